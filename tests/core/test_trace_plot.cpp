// Where a trace's points fall on the display's pixels.

#include <vector>

#include <gtest/gtest.h>

#include "display/trace_plot.h"

namespace {

using Point = std::pair<int, int>;

struct Plot {
    ktr::PlotStatus status;
    std::vector<Point> points;
};

template <class Row>
Plot plot(const Row& row, long long n, const ktr::TraceGeometry& g)
{
    std::vector<ktr::PointF> out(ktr::max_trace_points);
    std::size_t count = 0;
    Plot p;
    p.status = ktr::plot_trace(row, n, g, out.data(), count);
    // The pixels the points fall in, as the line walk rounds them.
    for (std::size_t i = 0; i < count; ++i)
        p.points.emplace_back(ktr::pixel_coordinate(out[i].x), ktr::pixel_coordinate(out[i].y));
    return p;
}

// The start-up positions at 10 dB/div: v_gain 84, v_offset -102, with h_gain 20.
ktr::TraceGeometry startup(int step = 1) { return {20, 84, 0, -102, step}; }

TEST(TracePlot, TheWorkedExampleLandsOnTheCentreLine)
{
    auto row = std::make_unique<ktr::VariantRow>();
    (*row)[250] = ktr::Cell::int16(144);
    const Plot p = plot(*row, 500, startup());
    ASSERT_EQ(p.status, ktr::PlotStatus::drawn);
    ASSERT_EQ(p.points.size(), 502u) << "the start point and cells 0 to 500";
    EXPECT_EQ(p.points[251], Point(165, 66)) << "cell 250 of value 144";
    // The polyline starts at (0, 0) of the trace scale: mid-height, left end of the samples.
    EXPECT_EQ(p.points[0], Point(12, 133));
}

TEST(TracePlot, StepDecidesWhichCellsAreDrawn)
{
    auto row = std::make_unique<ktr::IntRow>();
    struct Case { int step; long long n; std::vector<int> first_indices; int last_index; std::size_t count; };
    const Case cases[] = {
        {1, 500, {0, 1, 2}, 500, 502},
        {2, 500, {0, 2, 4}, 500, 252},
        {6, 500, {0, 6, 12}, 498, 85},  // 500 is no multiple of 6: not drawn
        {6, 498, {0, 6, 12}, 498, 85},
        {1, 0, {0}, 0, 2},              // a count of 0: one segment from (0, 0)
    };
    for (const auto& c : cases) {
        ktr::TraceGeometry g{20, 100, 0, 0, c.step};
        // Cells hold their own index (mod 200) so a point tells which cell made it.
        for (int i = 0; i <= 500; ++i) (*row)[i] = static_cast<std::int16_t>(i % 200);
        const Plot p = plot(*row, c.n, g);
        ASSERT_EQ(p.points.size(), c.count) << c.step << " " << c.n;
        const ktr::UserScale scale = ktr::trace_scale(c.n, g);
        for (std::size_t k = 0; k < c.first_indices.size(); ++k) {
            const int i = c.first_indices[k];
            const auto px = scale.to_pixel(i, i % 200);
            EXPECT_EQ(p.points[k + 1], Point(ktr::pixel_coordinate(px.column), ktr::pixel_coordinate(px.row)));
        }
        const auto last = scale.to_pixel(c.last_index, c.last_index % 200);
        EXPECT_EQ(p.points.back(), Point(ktr::pixel_coordinate(last.column), ktr::pixel_coordinate(last.row)));
    }
}

TEST(TracePlot, ACountPastTheRowStopsAtItsLastCell)
{
    auto row = std::make_unique<ktr::VariantRow>();
    const Plot p = plot(*row, 20005, startup());
    EXPECT_EQ(p.status, ktr::PlotStatus::beyond_row);
    EXPECT_EQ(p.points.size(), 20002u) << "the start point and cells 0 to 20000";
    EXPECT_EQ(plot(*row, 20000, startup()).status, ktr::PlotStatus::drawn);
}

TEST(TracePlot, AScaleWithoutExtentDrawsNothing)
{
    auto row = std::make_unique<ktr::VariantRow>();
    EXPECT_EQ(plot(*row, 500, {20, 0, 0, 0, 1}).status, ktr::PlotStatus::no_extent);
    EXPECT_EQ(plot(*row, 40, {-20, 84, 0, 0, 1}).status, ktr::PlotStatus::no_extent);
    EXPECT_TRUE(plot(*row, 500, {20, 0, 0, 0, 1}).points.empty());
}

TEST(TracePlot, GainAndOffsetsMoveAndTurnTheTrace)
{
    auto row = std::make_unique<ktr::IntRow>();
    (*row)[250] = 144;
    auto at = [&](const ktr::TraceGeometry& g) { return plot(*row, 500, g).points[251]; };
    // h_offset moves the trace sideways by whole samples.
    EXPECT_GT(at({20, 84, 50, -102, 1}).first, at(startup()).first);
    // A negative gain term draws upside down: the peak falls below mid-height.
    EXPECT_GT(at({20, -16, 0, -102, 1}).second, 133);
    // A negative h_gain stretches: the sample axis runs from 100 to 400 across the picture.
    EXPECT_EQ(at({-100, 84, 0, -102, 1}).first, 165);
    EXPECT_EQ(plot(*row, 500, {-100, 84, 0, -102, 1}).points[101].first, 0);
}

TEST(TracePlot, VerticalScalingStepAndMask)
{
    const auto ten = ktr::vertical_scaling(100, -12, false);
    EXPECT_EQ(ten.v_gain, 84);
    EXPECT_EQ(ten.v_offset, -102);
    EXPECT_EQ(ten.level_offset_db, 0.0);
    EXPECT_EQ(ten.units_per_db, 3.2);
    const auto two = ktr::vertical_scaling(100, -12, true);
    EXPECT_EQ(two.v_gain, 18);
    EXPECT_EQ(two.v_offset, -52);
    EXPECT_EQ(two.level_offset_db, 52.0);
    EXPECT_EQ(two.units_per_db, 16.0);
    // At 2 dB/div sample 70 reaches the top edge and 34 the bottom one.
    const ktr::TraceGeometry g{20, two.v_gain, 0, two.v_offset, 1};
    EXPECT_NEAR(ktr::trace_scale(500, g).to_pixel(0, two.v_offset + 70).row, 0.0, 1e-9);
    EXPECT_NEAR(ktr::trace_scale(500, g).to_pixel(0, two.v_offset + 34).row, 265.0, 1e-9);

    struct Step { int bar; int step; };
    for (const Step c : {Step{10, 1}, Step{19, 1}, Step{20, 2}, Step{27, 2}, Step{59, 5}, Step{60, 6}})
        EXPECT_EQ(ktr::plotting_step(c.bar * 0.1), c.step) << c.bar;

    struct Mask { double span; const char* previous; const char* mask; };
    const Mask masks[] = {{99.5, "", "#####.00"}, {100, "", "#####.0"}, {2000, "#####.00", "#####.0"},
                          {2500, "#####.00", "#####.00"}, {2500, "", ""}, {0, "#####.0", "#####.00"}};
    for (const auto& m : masks) EXPECT_EQ(ktr::frequency_mask(m.span, m.previous), m.mask) << m.span;
}

}  // namespace

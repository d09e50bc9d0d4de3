// One-pixel lines into a 32-bit picture: both ends drawn, the walk of the
// steep and the shallow case, and clipping that never writes outside.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "adapter/analyzer_model.h"
#include "display/raster_lines.h"
#include "display/trace_plot.h"

namespace {

constexpr std::uint32_t ground = 0xFFFFFFFF;
constexpr std::uint32_t ink = 0xFF0000FF;

// A 20 x 10 picture inside a larger block, so that any write outside the
// picture shows in the guard around it.
struct Picture {
    static constexpr int guard = 8;
    static constexpr int width = 20, height = 10, stride = width + 2 * guard;
    std::vector<std::uint32_t> block = std::vector<std::uint32_t>(static_cast<std::size_t>(stride * (height + 2 * guard)), ground);
    ktr::PixelBuffer buffer() { return {block.data() + guard * stride + guard, width, height, stride}; }
    std::uint32_t at(int x, int y) const { return block[static_cast<std::size_t>((y + guard) * stride + x + guard)]; }
    int inked() const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += at(x, y) == ink;
        return n;
    }
    bool guard_clean() const
    {
        for (int y = -guard; y < height + guard; ++y)
            for (int x = -guard; x < width + guard; ++x)
                if ((x < 0 || y < 0 || x >= width || y >= height) && at(x, y) != ground) return false;
        return true;
    }
};

TEST(RasterLines, BothEndsAndEveryStepBetween)
{
    struct Case { ktr::PixelPos a, b; std::vector<ktr::PixelPos> pixels; };
    const Case cases[] = {
        {{2, 3}, {2, 3}, {{2, 3}}},
        {{1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        {{4, 6}, {4, 2}, {{4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}}},
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        // Nearly upright: half the run in each column.
        {{7, 2}, {8, 7}, {{7, 2}, {7, 3}, {7, 4}, {8, 5}, {8, 6}, {8, 7}}},
        {{8, 7}, {7, 2}, {{8, 7}, {8, 6}, {8, 5}, {7, 4}, {7, 3}, {7, 2}}},
        // Shallow: the walk along x.
        {{0, 0}, {6, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
    };
    for (const auto& c : cases) {
        Picture p;
        ktr::draw_line(p.buffer(), c.a, c.b, ink);
        EXPECT_EQ(p.inked(), static_cast<int>(c.pixels.size())) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
        for (const auto& px : c.pixels) EXPECT_EQ(p.at(px.x, px.y), ink) << px.x << "," << px.y;
    }
}

TEST(RasterLines, ClippedToThePictureAndNeverBeyond)
{
    struct Case { ktr::PixelPos a, b; int inked; };
    const Case cases[] = {
        {{-5, 4}, {25, 4}, 20},                 // across the whole width
        {{3, -1000000}, {3, 1000000}, 10},      // far beyond both edges
        {{-10, -10}, {-1, 30}, 0},              // wholly outside
        {{25, 0}, {40, 9}, 0},
        {{0, 9}, {0, 10}, 1},                   // ends one row below the picture
        {{-1000000, -1000000}, {1000000, 1000000}, 10},
    };
    for (const auto& c : cases) {
        Picture p;
        ktr::draw_line(p.buffer(), c.a, c.b, ink);
        EXPECT_EQ(p.inked(), c.inked) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
        EXPECT_TRUE(p.guard_clean());
    }
}

TEST(RasterLines, UnroundedEndsAreCutAtTheEdgeBeforeRounding)
{
    // An end less than a pixel beyond an edge rounds to the pixel beyond;
    // cut at the edge first, the segment keeps its run along the last
    // column or row.
    struct Case { ktr::PointF a, b; std::vector<ktr::PixelPos> pixels; };
    const Case cases[] = {
        // Steep, leaving the right edge: down column 19 to where x reaches 19.5.
        {{18.8, 0.2}, {19.9, 9.0}, {{19, 0}, {19, 1}, {19, 2}, {19, 3}, {19, 4}, {19, 5}, {19, 6}}},
        // Shallow, leaving the bottom edge: along row 9 to where y reaches 9.5.
        {{2.0, 8.8}, {18.0, 10.4}, {{2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 9}, {7, 9}, {8, 9}, {9, 9}}},
        // The same at the left and the top edge.
        {{0.2, 0.2}, {-0.9, 9.0}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}}},
        {{18.0, 0.2}, {2.0, -1.4}, {{11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {16, 0}, {17, 0}, {18, 0}}},
        // Entering from outside: the cut end is the first pixel inside.
        {{19.9, 9.0}, {18.8, 0.2}, {{19, 0}, {19, 1}, {19, 2}, {19, 3}, {19, 4}, {19, 5}, {19, 6}}},
        // Both ends beyond, across the whole height.
        {{5.0, -0.7}, {5.4, 10.6}, {{5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 9}}},
        // Far beyond both edges.
        {{3.2, -1.0e9}, {3.4, 1.0e9}, {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}, {3, 8}, {3, 9}}},
        // On the border with the column beyond, which -0.5 rounds to: no pixel.
        {{-0.5, 1.0}, {-0.5, 8.0}, {}},
        // Above the top edge all along.
        {{-3.0, -2.0}, {25.0, -0.6}, {}},
    };
    for (const auto& c : cases) {
        Picture p;
        ktr::draw_line(p.buffer(), c.a, c.b, ink);
        const auto where = [&] { return ::testing::Message() << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y; };
        EXPECT_EQ(p.inked(), static_cast<int>(c.pixels.size())) << where();
        for (const auto& px : c.pixels) EXPECT_EQ(p.at(px.x, px.y), ink) << px.x << "," << px.y << " " << where();
        EXPECT_TRUE(p.guard_clean()) << where();
    }
}

TEST(RasterLines, UnroundedEndsWithinThePictureDrawAsRoundedOnes)
{
    // Rounding both ends and walking gives the same pixels, segment by
    // segment and along a polyline (long enough to be rounded in several
    // blocks).
    std::vector<ktr::PointF> points;
    std::vector<ktr::PixelPos> rounded;
    unsigned seed = 12345;
    auto next = [&](double extent) {
        seed = seed * 1103515245u + 12345u;
        return -0.49 + (extent - 0.02) * ((seed >> 8) & 0xFFFF) / 65535.0;
    };
    for (int i = 0; i < 400; ++i) {
        points.push_back({next(Picture::width), next(Picture::height)});
        rounded.push_back(ktr::pixel_of(points.back()));
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        Picture unrounded, whole;
        ktr::draw_line(unrounded.buffer(), points[i - 1], points[i], ink);
        ktr::draw_line(whole.buffer(), rounded[i - 1], rounded[i], ink);
        ASSERT_EQ(unrounded.block, whole.block) << points[i - 1].x << "," << points[i - 1].y << " " << points[i].x
                                                << "," << points[i].y;
    }
    Picture unrounded, whole;
    ktr::draw_polyline(unrounded.buffer(), points.data(), points.size(), ink);
    ktr::draw_polyline(whole.buffer(), rounded.data(), rounded.size(), ink);
    EXPECT_EQ(unrounded.block, whole.block);
}

TEST(RasterLines, AnUnroundedPolylineDrawsWhatItsSegmentsDo)
{
    // Points in and around the picture, many beyond an edge or two.
    std::vector<ktr::PointF> points;
    unsigned seed = 777;
    auto next = [&](double low, double high) {
        seed = seed * 1103515245u + 12345u;
        return low + (high - low) * ((seed >> 8) & 0xFFFF) / 65535.0;
    };
    for (int i = 0; i < 600; ++i) points.push_back({next(-3.0, 23.0), next(-3.0, 13.0)});
    Picture polyline, segments;
    ktr::draw_polyline(polyline.buffer(), points.data(), points.size(), ink);
    for (std::size_t i = 1; i < points.size(); ++i) ktr::draw_line(segments.buffer(), points[i - 1], points[i], ink);
    EXPECT_EQ(polyline.block, segments.block);
    EXPECT_TRUE(polyline.guard_clean());
}

TEST(RasterLines, AnUnroundedPolylineKeepsItsLastRunAtTheEdge)
{
    // A trace closing with a steep drop just past the right edge.
    Picture p;
    const ktr::PointF points[] = {{10.0, 0.0}, {19.3, 0.0}, {20.4, 9.6}};
    ktr::draw_polyline(p.buffer(), points, 3, ink);
    for (int x = 10; x <= 19; ++x) EXPECT_EQ(p.at(x, 0), ink) << x;
    EXPECT_EQ(p.at(19, 1), ink);
    EXPECT_EQ(p.at(19, 2), ink);
    EXPECT_EQ(p.inked(), 12);
    EXPECT_TRUE(p.guard_clean());
    Picture q;
    ktr::draw_polyline(q.buffer(), points, 1, ink);
    EXPECT_EQ(q.inked(), 0) << "one point is no segment";
}

TEST(RasterLines, APolylineJoinsItsPoints)
{
    Picture p;
    const ktr::PixelPos points[] = {{0, 5}, {5, 0}, {10, 9}, {19, 9}};
    ktr::draw_polyline(p.buffer(), points, 4, ink);
    for (const auto& pt : points) EXPECT_EQ(p.at(pt.x, pt.y), ink);
    EXPECT_EQ(p.at(15, 9), ink);
    EXPECT_TRUE(p.guard_clean());
    Picture q;
    ktr::draw_polyline(q.buffer(), points, 1, ink);
    EXPECT_EQ(q.inked(), 0) << "one point is no segment";
}

}  // namespace

namespace {

// A trace as the display draws it, long enough for dozens of points to a
// pixel column, drawn as one polyline and segment by segment into the
// display's 330 x 265 picture: the same pixels, at every length and
// plotting step, for noise, a simulated analyzer's sweep with its carriers,
// and a trace that leaves the picture at the top and the bottom.
TEST(RasterLines, ATraceDrawsWhatItsSegmentsDoAtEveryLengthAndStep)
{
    auto row = std::make_unique<ktr::IntRow>();
    std::vector<ktr::PointF> points(ktr::max_trace_points);
    unsigned seed = 4242;
    auto next = [&](int low, int high) {
        seed = seed * 1103515245u + 12345u;
        return low + static_cast<int>((seed >> 8) % static_cast<unsigned>(high - low + 1));
    };
    ktr::AnalyzerModel analyzer(ktr::AnalyzerSettings{20001, 0.0, 3});
    enum Shape { noise, sweep, beyond_edges };
    for (Shape shape : {noise, sweep, beyond_edges}) {
        for (int i = 0; i <= ktr::IntRow::last_index; ++i) {
            const int v = shape == noise         ? next(20, 60)
                          : shape == sweep       ? analyzer.byte_at(static_cast<std::uint64_t>(i))
                                                 : next(-400, 400);
            (*row)[i] = static_cast<std::int16_t>(v);
        }
        for (long long n : {500LL, 5000LL, 20000LL}) {
            for (int step = 1; step <= 6; ++step) {
                ktr::TraceGeometry g;
                g.h_gain = static_cast<int>(n / 25);
                g.v_gain = 84;
                g.v_offset = -102;
                g.step = step;
                std::size_t count = 0;
                ktr::plot_trace(*row, n, g, points.data(), count);
                std::vector<std::uint32_t> a(330 * 265, ground), b(330 * 265, ground);
                const ktr::PixelBuffer pa{a.data(), 330, 265, 330}, pb{b.data(), 330, 265, 330};
                ktr::draw_polyline(pa, points.data(), count, ink);
                for (std::size_t i = 1; i < count; ++i) ktr::draw_line(pb, points[i - 1], points[i], ink);
                ASSERT_EQ(a, b) << "shape " << shape << ", " << n << " cells, step " << step;
            }
        }
    }
}

}  // namespace

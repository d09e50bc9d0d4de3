// The waterfall's arithmetic: colours of byte values, the cells each column
// shows, the sweeps kept, and a recording folded into fewer rows.

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <vector>

#include "display/waterfall.h"

namespace {

TEST(Waterfall, ColoursRunTheMapBetweenTheBoundsAndEqualValuesGiveEqualColours)
{
    EXPECT_EQ(ktr::waterfall_colours.front(), 0x470155u) << "viridis starts dark violet";
    EXPECT_EQ(ktr::waterfall_colours.back(), 0xFCE721u) << "and ends yellow";
    // Light grows along the map: the sum of the channels, loosely.
    const auto light = [](std::uint32_t c) { return ((c >> 16) & 0xFF) * 3 + ((c >> 8) & 0xFF) * 6 + (c & 0xFF); };
    for (std::size_t i = 8; i < 256; i += 8)
        EXPECT_GT(light(ktr::waterfall_colours[i]), light(ktr::waterfall_colours[i - 8])) << i;

    EXPECT_EQ(ktr::waterfall_colour(0, 0, 255), ktr::waterfall_colours[0]);
    EXPECT_EQ(ktr::waterfall_colour(255, 0, 255), ktr::waterfall_colours[255]);
    EXPECT_EQ(ktr::waterfall_colour(128, 0, 255), ktr::waterfall_colours[128]);
    // Narrowed bounds: below takes the first colour, above the last.
    EXPECT_EQ(ktr::waterfall_colour(30, 40, 200), ktr::waterfall_colours[0]);
    EXPECT_EQ(ktr::waterfall_colour(220, 40, 200), ktr::waterfall_colours[255]);
    EXPECT_EQ(ktr::waterfall_colour(120, 40, 200), ktr::waterfall_colours[127]);
    // Bounds the wrong way round split at the low one, never divide by zero.
    EXPECT_EQ(ktr::waterfall_colour(99, 100, 100), ktr::waterfall_colours[0]);
    EXPECT_EQ(ktr::waterfall_colour(101, 100, 50), ktr::waterfall_colours[255]);
}

TEST(Waterfall, ColumnsShowTheCellsTheTracesDrawThere)
{
    std::vector<ktr::ColumnCells> columns;
    // 501 cells widened by 20 at both ends over 541 columns: a column a cell,
    // the first 20 before the sweep.
    ktr::TraceGeometry g;
    g.h_gain = 20;
    ktr::waterfall_columns(541, 501, g, columns);
    ASSERT_EQ(columns.size(), 541u);
    EXPECT_LT(columns[19].last, columns[19].first) << "left of cell 0: nothing";
    EXPECT_EQ(columns[20].first, 0);
    EXPECT_EQ(columns[20].last, 0);
    EXPECT_EQ(columns[270].first, 250);
    // Half as many columns: two cells a column, the highest drawn.
    ktr::waterfall_columns(270, 500, ktr::TraceGeometry{}, columns);
    EXPECT_EQ(columns[0].first, 0);
    EXPECT_EQ(columns[0].last, 1);
    EXPECT_EQ(columns[135].first, 250);
    // The horizontal position moves the sweep as it moves the traces.
    g.h_gain = 0;
    g.h_offset = 10;
    ktr::waterfall_columns(500, 500, g, columns);
    EXPECT_EQ(columns[110].first, 100);
    // Twice as many columns as cells: each cell in the two columns nearest
    // its point (cell 100's point is the left edge of column 200).
    ktr::waterfall_columns(1000, 500, ktr::TraceGeometry{}, columns);
    EXPECT_EQ(columns[199].first, 100);
    EXPECT_EQ(columns[200].first, 100);
    EXPECT_EQ(columns[201].first, 101);

    // A row: the highest cell of each column, empty past the sweep's end.
    std::vector<std::uint8_t> sweep(6, 10);
    sweep[3] = 200;
    ktr::waterfall_columns(4, 8, ktr::TraceGeometry{}, columns);
    std::array<std::uint32_t, 4> row{};
    ktr::waterfall_row(sweep, columns, 0, 255, row.data());
    EXPECT_EQ(row[0], ktr::waterfall_colour(10, 0, 255));
    EXPECT_EQ(row[1], ktr::waterfall_colour(200, 0, 255));
    EXPECT_EQ(row[2], ktr::waterfall_colour(10, 0, 255));
    EXPECT_EQ(row[3], ktr::waterfall_empty);
}

TEST(Waterfall, TheHistoryKeepsTheNewestSweepsFirstWithinItsRoom)
{
    ktr::SweepHistory h;
    h.reset(3, 4);
    for (std::uint8_t k = 1; k <= 5; ++k) {
        const std::vector<std::uint8_t> sweep(6, k);  // longer than the room: cut to 4
        h.add(sweep, k * 0.5);
    }
    ASSERT_EQ(h.size(), 3);
    EXPECT_EQ(h.sweep(0).size(), 4u);
    EXPECT_EQ(h.sweep(0)[0], 5);
    EXPECT_EQ(h.sweep(2)[0], 3);
    EXPECT_DOUBLE_EQ(h.time(0) - h.time(2), 1.0);
}

TEST(Waterfall, FoldingKeepsAOneSweepSpikeAndTheOrderOfTime)
{
    std::vector<std::vector<std::uint8_t>> sweeps(10, std::vector<std::uint8_t>(8, 40));
    sweeps[7][5] = 250;    // one sweep's spike
    sweeps[9].resize(12, 60);  // the longest sweep sets the width
    std::vector<std::span<const std::uint8_t>> views(sweeps.begin(), sweeps.end());
    const ktr::FoldedSweeps f = ktr::fold_sweeps(views, 3);
    ASSERT_EQ(f.rows, 3);
    ASSERT_EQ(f.width, 12);
    EXPECT_EQ(f.first_sweep, (std::vector<int>{0, 3, 6}));
    const auto at = [&](int r, int c) { return f.levels[static_cast<std::size_t>(r * f.width + c)]; };
    EXPECT_EQ(at(2, 5), 250) << "the spike of sweep 7 stays in the row of sweeps 6 to 9";
    EXPECT_EQ(at(1, 5), 40);
    EXPECT_EQ(at(0, 10), -1) << "no sweep of the first row reaches cell 10";
    EXPECT_EQ(at(2, 10), 60);
    // More rows than sweeps: one row a sweep.
    EXPECT_EQ(ktr::fold_sweeps(views, 50).rows, 10);
    EXPECT_EQ(ktr::fold_sweeps(views, 0).rows, 10);
}

}  // namespace

/*
 * Checks the grid picture returned by make_graticule: a row-major vector of 330 by 265 pixel
 * values in three colours. expected_colour restates every pixel as a rule of its own, using the
 * same tables of solid and dashed positions that the targeted tests use. The fixture builds a
 * fresh picture for each test, and at() reads it by column and row. The targeted tests probe line
 * ends, dash boundaries and the grey edge, while the last test compares the whole picture against
 * the rule pixel by pixel.
 */
#include "resources/graticule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using ktr::graticule_edge;
using ktr::graticule_ground;
using ktr::graticule_line;
using ktr::graticule_height;
using ktr::graticule_width;

const std::vector<int> solid_columns{13, 44, 74, 104, 134, 196, 226, 256, 286, 317};
// Solid rows are 33 apart, from 16 to 247, and they bound every vertical line; columns 13 and 317
// bound every horizontal line in the same way.
const std::vector<int> solid_rows{16, 49, 82, 115, 148, 181, 214, 247};
const std::vector<int> dashed_rows{224, 236};
constexpr int dashed_column = 165;

bool listed(const std::vector<int>& values, int v) { return std::find(values.begin(), values.end(), v) != values.end(); }

// The picture as a rule for each pixel, written independently of the drawing.
std::uint32_t expected_colour(int column, int row)
{
    // The edge checks come first, so the right-hand column and row 263 take the edge colour even
    // where a grid line would cross them.
    if (column == 329 && row <= 263) return graticule_edge;
    if (row == 263) return graticule_edge;
    const bool in_rows = row >= 16 && row <= 247;
    const bool in_columns = column >= 13 && column <= 317;
    if (in_rows && listed(solid_columns, column)) return graticule_line;
    // Dashes run four pixels on and four off, counted from the top line. Row 24 gives (24 - 16) %
    // 8 = 0, a dash, while row 20 gives 4, a gap.
    if (in_rows && column == dashed_column && (row - 16) % 8 < 4) return graticule_line;
    if (in_columns && listed(solid_rows, row)) return graticule_line;
    // Horizontal dashes count from column 13 in the same way: column 14 gives 1, a dash, and
    // column 17 gives 4, a gap.
    if (in_columns && listed(dashed_rows, row) && (column - 13) % 8 < 4) return graticule_line;
    return graticule_ground;
}

class Graticule : public ::testing::Test {
protected:
    std::uint32_t at(int column, int row) const
    {
        // Pixels are stored row by row, so pixel (column, row) sits at row * 330 + column.
        return picture[static_cast<std::size_t>(row * graticule_width + column)];
    }

    std::vector<std::uint32_t> picture = ktr::make_graticule();
};

TEST_F(Graticule, HasThePictureSizeAndColours)
{
    EXPECT_EQ(graticule_width, 330);
    EXPECT_EQ(graticule_height, 265);
    ASSERT_EQ(picture.size(), static_cast<std::size_t>(330 * 265));
    EXPECT_EQ(graticule_ground, 0xFFFFFFu);
    EXPECT_EQ(graticule_line, 0xBFBFFFu);
    EXPECT_EQ(graticule_edge, 0xDFDFDFu);
}

TEST_F(Graticule, SolidLinesSpanTheGridAndStopAtItsEnds)
{
    for (int column : solid_columns) {
        for (int row = 16; row <= 247; ++row) EXPECT_EQ(at(column, row), graticule_line) << column << ',' << row;
        EXPECT_EQ(at(column, 15), graticule_ground) << column;
        EXPECT_EQ(at(column, 248), graticule_ground) << column;
    }
    for (int row : solid_rows) {
        for (int column = 13; column <= 317; ++column) EXPECT_EQ(at(column, row), graticule_line) << column << ',' << row;
        EXPECT_EQ(at(12, row), graticule_ground) << row;
        EXPECT_EQ(at(318, row), graticule_ground) << row;
    }
}

TEST_F(Graticule, CentreLineIsDashedFourOnFourOff)
{
    // Rows of dashes and gaps between the horizontal lines 16 and 49.
    for (int row : {16, 17, 18, 19, 24, 27, 32, 35}) EXPECT_EQ(at(dashed_column, row), graticule_line) << row;
    for (int row : {20, 21, 22, 23, 28, 31, 36, 39}) EXPECT_EQ(at(dashed_column, row), graticule_ground) << row;
    // The last dash ends on the bottom line; the column stops there.
    for (int row : {240, 243}) EXPECT_EQ(at(dashed_column, row), graticule_line) << row;
    // Rows 240 and 243 fall inside the last dash ((243 - 16) % 8 = 3), and rows 244 and 246 fall
    // in the gap after it.
    for (int row : {244, 246}) EXPECT_EQ(at(dashed_column, row), graticule_ground) << row;
    EXPECT_EQ(at(dashed_column, 15), graticule_ground);
    EXPECT_EQ(at(dashed_column, 248), graticule_ground);
}

TEST_F(Graticule, LowerRowsAreDashedFourOnFourOff)
{
    for (int row : dashed_rows) {
        for (int column : {14, 15, 16, 21, 24, 53, 56}) EXPECT_EQ(at(column, row), graticule_line) << column << ',' << row;
        for (int column : {17, 18, 19, 20, 25, 28, 57, 60}) EXPECT_EQ(at(column, row), graticule_ground) << column << ',' << row;
        // The last full dash and gap before the right-hand line.
        for (int column : {309, 310, 311, 312}) EXPECT_EQ(at(column, row), graticule_line) << column << ',' << row;
        // Column 312 gives (312 - 13) % 8 = 3, the end of a dash, and 313 gives 4, so a gap runs
        // up to the solid column at 317.
        for (int column : {313, 314, 315, 316}) EXPECT_EQ(at(column, row), graticule_ground) << column << ',' << row;
        EXPECT_EQ(at(12, row), graticule_ground) << row;
        EXPECT_EQ(at(318, row), graticule_ground) << row;
    }
}

TEST_F(Graticule, GreyEdgeRunsDownTheRightAndAlongTheBottom)
{
    for (int row = 0; row <= 263; ++row) EXPECT_EQ(at(329, row), graticule_edge) << row;
    for (int column = 0; column < graticule_width; ++column) {
        EXPECT_EQ(at(column, 263), graticule_edge) << column;
        EXPECT_EQ(at(column, 264), graticule_ground) << column;
    }
    // Each of these pixels lies just inside the grey edge but not on it, so it must stay ground.
    EXPECT_EQ(at(328, 0), graticule_ground);
    EXPECT_EQ(at(0, 262), graticule_ground);
}

TEST_F(Graticule, EveryOtherPixelIsGround)
{
    // differing counts pixels where the picture and the rule disagree; the two marked counts
    // compare how many non-ground pixels each of them holds.
    int differing = 0;
    int expected_marked = 0;
    int marked = 0;
    for (int row = 0; row < graticule_height; ++row) {
        for (int column = 0; column < graticule_width; ++column) {
            const std::uint32_t want = expected_colour(column, row);
            if (at(column, row) != want) ++differing;
            if (want != graticule_ground) ++expected_marked;
            if (at(column, row) != graticule_ground) ++marked;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(marked, expected_marked);
}

}  // namespace

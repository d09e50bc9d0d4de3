/*
 * Draws the fixed graticule picture into a 330 by 265 pixel buffer, row by row from the top.
 * Picture holds the pixels, filled with the ground colour, and draws single-pixel vertical or
 * horizontal lines, solid or dashed. make_graticule draws solid division lines first, then a
 * dashed centre column and two dashed rows. The grey right edge and bottom edge come last, so they
 * cover any line they cross.
 */
#include "resources/graticule.h"

#include <array>
#include <utility>

namespace ktr {

namespace {

// Bounds of the grid inside the picture.
constexpr int grid_left = 13;
constexpr int grid_right = 317;
constexpr int grid_top = 16;
constexpr int grid_bottom = 247;

// Column 165 is missing here because the centre column is drawn dashed on its own.
constexpr std::array<int, 10> division_columns{13, 44, 74, 104, 134, 196, 226, 256, 286, 317};
constexpr int centre_column = 165;
constexpr std::array<int, 8> division_rows{16, 49, 82, 115, 148, 181, 214, 247};
constexpr std::array<int, 2> dashed_rows{224, 236};

// Dashed lines are 4 pixels on, 4 off, starting with a dash.
constexpr int dash_length = 4;

// The last column of the picture, 329.
constexpr int edge_column = graticule_width - 1;
// Row 264, below the bottom edge, is left in the ground colour.
constexpr int edge_row = 263;

class Picture {
public:
    Picture() : pixels_(graticule_width * graticule_height, graticule_ground) {}

    void vertical(int column, int top, int bottom, std::uint32_t colour, bool dashed = false)
    {
        // Both ends are inclusive; the dash pattern counts from `top`.
        for (int row = top; row <= bottom; ++row)
            if (!dashed || on_dash(row - top)) at(column, row) = colour;
    }

    void horizontal(int row, int left, int right, std::uint32_t colour, bool dashed = false)
    {
        for (int column = left; column <= right; ++column)
            if (!dashed || on_dash(column - left)) at(column, row) = colour;
    }

    // Moves the pixels out and leaves the Picture empty, so it is called once, at the end.
    std::vector<std::uint32_t> take() { return std::move(pixels_); }

private:
    // Offsets 0 to 3 are on and 4 to 7 are off, repeating; for example offset 9 gives 9 % 8 = 1,
    // which is on.
    static bool on_dash(int offset) { return offset % (2 * dash_length) < dash_length; }
    std::uint32_t& at(int column, int row)
    {
        // Row-major order: pixel (column, row) is at row * 330 + column.
        return pixels_[static_cast<std::size_t>(row * graticule_width + column)];
    }

    std::vector<std::uint32_t> pixels_;
};

}  // namespace

std::vector<std::uint32_t> make_graticule()
{
    Picture p;
    for (int column : division_columns) p.vertical(column, grid_top, grid_bottom, graticule_line);
    p.vertical(centre_column, grid_top, grid_bottom, graticule_line, true);
    for (int row : division_rows) p.horizontal(row, grid_left, grid_right, graticule_line);
    for (int row : dashed_rows) p.horizontal(row, grid_left, grid_right, graticule_line, true);

    // The grey edge goes over everything else.
    p.vertical(edge_column, 0, edge_row, graticule_edge);
    p.horizontal(edge_row, 0, graticule_width - 1, graticule_edge);
    return p.take();
}

}  // namespace ktr

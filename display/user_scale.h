// User scales of the display: a coordinate system (x1, y1)-(x2, y2) that puts
// (x1, y1) at the top left corner of the picture and (x2, y2) at its bottom
// right corner.
#pragma once

#include <optional>

namespace ktr {

inline constexpr int picture_width = 330;
inline constexpr int picture_height = 265;

struct PixelPoint {
    double column;
    double row;
};

struct ScalePoint {
    double x;
    double y;
};

struct UserScale {
    double x1 = 0, y1 = 0, x2 = picture_width, y2 = picture_height;

    // A scale without extent in x or y maps nothing.
    bool has_extent() const { return x2 != x1 && y2 != y1; }

    // Pixel column and row of a point (fractional; the caller rounds).
    PixelPoint to_pixel(double x, double y) const;
    // The point of the scale at a pixel position.
    ScalePoint from_pixel(double column, double row) const;
};

// The fixed display scale of the graticule, markers, level lines and mouse.
inline constexpr UserScale fixed_display_scale{-40, 256, 1040, 0};
// The scale start-up sets before the first redraw.
inline constexpr UserScale startup_display_scale{0, 256, 1100, 0};

}  // namespace ktr

// One-pixel lines straight into a 32-bit picture: the traces are thousands
// of short segments a pass, which a general painter strokes far slower than
// a line walk does.
#pragma once

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>

namespace ktr {

struct PixelPos {
    int x;
    int y;
    bool operator==(const PixelPos&) const = default;
};

// A point in pixels, not yet rounded: pixel (x, y) covers the positions that
// round to it, so a segment can be cut at the picture's edge before rounding.
struct PointF {
    double x;
    double y;
};

struct PixelBuffer {
    std::uint32_t* pixels;  // row after row
    int width;
    int height;
    std::ptrdiff_t stride;  // pixels from one row to the next
};

// The farthest from the picture a position is taken: a point far outside
// still gives the right segment, and every rounded position fits an int.
inline constexpr double max_pixel_coordinate = 1.0e6;

// A position kept within +-max_pixel_coordinate (one that is no number goes
// to the far negative end).
inline double clamp_coordinate(double v)
{
    v = v > -max_pixel_coordinate ? v : -max_pixel_coordinate;
    return v < max_pixel_coordinate ? v : max_pixel_coordinate;
}

// The pixel a position falls in, halves away from zero, clamped as above.
inline int pixel_coordinate(double v)
{
    // Inline, without a library call or a branch: a redraw rounds thousands
    // of points, on both sides of the picture's top edge.
    v = clamp_coordinate(v);
    return static_cast<int>(v + std::copysign(0.5, v));
}

inline PixelPos pixel_of(PointF p) { return {pixel_coordinate(p.x), pixel_coordinate(p.y)}; }

// Draws the line from a to b, both ends included, clipped to the picture.
void draw_line(const PixelBuffer& picture, PixelPos a, PixelPos b, std::uint32_t pixel);

// Draws the segments from each point to the next.
void draw_polyline(const PixelBuffer& picture, const PixelPos* points, std::size_t count, std::uint32_t pixel);

// The line from a to b cut to the part whose pixels lie in the picture, then
// its ends rounded and walked as above. Within the picture this draws what
// rounding both ends first would; at an edge it keeps the run up to it.
void draw_line_unrounded(const PixelBuffer& picture, PointF a, PointF b, std::uint32_t pixel);

// The same for PointF ends. A template only so that a braced pair of ints
// still means a PixelPos.
template <std::same_as<PointF> P>
void draw_line(const PixelBuffer& picture, P a, P b, std::uint32_t pixel)
{
    draw_line_unrounded(picture, a, b, pixel);
}

// Draws the segments from each point to the next, each cut as draw_line does.
void draw_polyline(const PixelBuffer& picture, const PointF* points, std::size_t count, std::uint32_t pixel);

}  // namespace ktr

// One-pixel lines straight into a 32-bit picture: the traces are thousands
// of short segments a pass, which a general painter strokes far slower than
// a line walk does.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ktr {

struct PixelPos {
    int x;
    int y;
    bool operator==(const PixelPos&) const = default;
};

struct PixelBuffer {
    std::uint32_t* pixels;  // row after row
    int width;
    int height;
    std::ptrdiff_t stride;  // pixels from one row to the next
};

// Draws the line from a to b, both ends included, clipped to the picture.
void draw_line(const PixelBuffer& picture, PixelPos a, PixelPos b, std::uint32_t pixel);

// Draws the segments from each point to the next.
void draw_polyline(const PixelBuffer& picture, const PixelPos* points, std::size_t count, std::uint32_t pixel);

}  // namespace ktr

#include "display/user_scale.h"

namespace ktr {

// A direction without extent maps to the first pixel rather than to an
// infinity that no pixel position could hold.

PixelPoint UserScale::to_pixel(double x, double y) const
{
    const double column = x2 != x1 ? (x - x1) * picture_width / (x2 - x1) : 0.0;
    const double row = y2 != y1 ? (y - y1) * picture_height / (y2 - y1) : 0.0;
    return {column, row};
}

ScalePoint UserScale::from_pixel(double column, double row) const
{
    return {x1 + column * (x2 - x1) / picture_width, y1 + row * (y2 - y1) / picture_height};
}

}  // namespace ktr

#include "display/raster_lines.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace ktr {
namespace {

// Cuts the segment down to the picture (Liang-Barsky); false when none of
// it lies inside.
bool clip(const PixelBuffer& p, PixelPos& a, PixelPos& b)
{
    const bool inside_a = a.x >= 0 && a.x < p.width && a.y >= 0 && a.y < p.height;
    const bool inside_b = b.x >= 0 && b.x < p.width && b.y >= 0 && b.y < p.height;
    if (inside_a && inside_b) return true;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    double t0 = 0.0, t1 = 1.0;
    auto edge = [&](double q_den, double q_num) {
        // The part of the segment with q_den * t <= q_num lies on the inner side.
        if (q_den == 0) return q_num >= 0;
        const double t = q_num / q_den;
        if (q_den < 0) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
        return true;
    };
    if (!edge(-dx, a.x - 0.0) || !edge(dx, (p.width - 1.0) - a.x) || !edge(-dy, a.y - 0.0) ||
        !edge(dy, (p.height - 1.0) - a.y))
        return false;
    const PixelPos from = a;
    if (t1 < 1.0) b = {static_cast<int>(std::lround(from.x + t1 * dx)), static_cast<int>(std::lround(from.y + t1 * dy))};
    if (t0 > 0.0) a = {static_cast<int>(std::lround(from.x + t0 * dx)), static_cast<int>(std::lround(from.y + t0 * dy))};
    return true;
}

// Inlined into the polyline's loop: a trace is hundreds of short segments.
[[gnu::always_inline]] inline void segment(const PixelBuffer& p, PixelPos a, PixelPos b, std::uint32_t pixel)
{
    if (!clip(p, a, b)) return;
    int dx = std::abs(b.x - a.x);
    int dy = std::abs(b.y - a.y);
    const std::ptrdiff_t step_x = b.x >= a.x ? 1 : -1;
    const std::ptrdiff_t step_y = b.y >= a.y ? p.stride : -p.stride;
    std::uint32_t* at = p.pixels + a.y * p.stride + a.x;
    if (dx <= 1 && dy > dx) {
        // Nearly upright, as most trace segments are: one run down the first
        // column and the rest down the next, as the walk below would go.
        const int first = dx == 0 ? dy + 1 : dy / 2 + 1;
        for (int i = 0; i < first; ++i) at[i * step_y] = pixel;
        if (dx == 0) return;
        at += step_x;
        for (int i = first; i <= dy; ++i) at[i * step_y] = pixel;
        return;
    }
    // Walk the longer axis one pixel at a time, stepping the other when the
    // error says so (Bresenham).
    std::ptrdiff_t major = step_x, minor = step_y;
    if (dy > dx) {
        std::swap(dx, dy);
        std::swap(major, minor);
    }
    int error = dx / 2;
    for (int i = 0;; ++i) {
        *at = pixel;
        if (i == dx) break;
        at += major;
        error -= dy;
        if (error < 0) {
            at += minor;
            error += dx;
        }
    }
}

}  // namespace

void draw_line(const PixelBuffer& p, PixelPos a, PixelPos b, std::uint32_t pixel)
{
    segment(p, a, b, pixel);
}

void draw_polyline(const PixelBuffer& p, const PixelPos* points, std::size_t count, std::uint32_t pixel)
{
    for (std::size_t i = 1; i < count; ++i) segment(p, points[i - 1], points[i], pixel);
}

}  // namespace ktr

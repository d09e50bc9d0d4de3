#include "display/raster_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ktr {
namespace {

bool inside(const PixelBuffer& p, PixelPos a)
{
    // One compare an axis: a negative position wraps to a large unsigned one.
    return static_cast<unsigned>(a.x) < static_cast<unsigned>(p.width) &&
           static_cast<unsigned>(a.y) < static_cast<unsigned>(p.height);
}

// Which sides of the picture a pixel lies beyond, a bit each; 0 inside.
enum : unsigned { beyond_left = 1, beyond_right = 2, beyond_top = 4, beyond_bottom = 8 };
unsigned beyond(const PixelBuffer& p, PixelPos a)
{
    return (a.x < 0 ? beyond_left : 0u) | (a.x >= p.width ? beyond_right : 0u) | (a.y < 0 ? beyond_top : 0u) |
           (a.y >= p.height ? beyond_bottom : 0u);
}

// Cuts the segment down to the picture (Liang-Barsky); false when none of
// it lies inside.
bool clip(const PixelBuffer& p, PixelPos& a, PixelPos& b)
{
    if (inside(p, a) && inside(p, b)) return true;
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

// Cuts the unrounded segment from a to b, whose rounded ends are `from` and
// `to`, to the positions that round into the picture, (-0.5, width - 0.5) x
// (-0.5, height - 0.5), and gives the rounded ends of what is left; false
// when nothing is.
[[gnu::always_inline]] inline bool clip_unrounded(const PixelBuffer& p, PointF a, PointF b, PixelPos& from,
                                                  PixelPos& to)
{
    const unsigned from_beyond = beyond(p, from), to_beyond = beyond(p, to);
    // Both ends beyond one side: rounding keeps order, so every position
    // between rounds beyond it too.
    if (from_beyond & to_beyond) return false;
    // Only the sides an end lies beyond can cut: an end that rounds inside
    // on an axis lies strictly within that axis' bounds, and so does all of
    // the segment. Most cut trace segments cross the top or bottom edge only,
    // which saves the divisions of the others.
    const unsigned sides = from_beyond | to_beyond;
    a = {clamp_coordinate(a.x), clamp_coordinate(a.y)};
    b = {clamp_coordinate(b.x), clamp_coordinate(b.y)};
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    double t0 = 0.0, t1 = 1.0;
    auto edge = [&](double q_den, double q_num) {
        // The part of the segment with q_den * t < q_num lies on the inner
        // side; a segment that only touches an edge has no pixel inside.
        if (q_den == 0) return q_num > 0;
        const double t = q_num / q_den;
        if (q_den < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 < t1;
    };
    if ((sides & beyond_left) && !edge(-dx, a.x + 0.5)) return false;
    if ((sides & beyond_right) && !edge(dx, (p.width - 0.5) - a.x)) return false;
    if ((sides & beyond_top) && !edge(-dy, a.y + 0.5)) return false;
    if ((sides & beyond_bottom) && !edge(dy, (p.height - 0.5) - a.y)) return false;
    // A cut end lies on the border between the last pixel and the one
    // beyond; it belongs to the last (as does one within rounding error of
    // the border).
    auto keep = [&](double t) {
        return PixelPos{std::clamp(pixel_coordinate(a.x + t * dx), 0, p.width - 1),
                        std::clamp(pixel_coordinate(a.y + t * dy), 0, p.height - 1)};
    };
    if (from_beyond) from = keep(t0);
    if (to_beyond) to = keep(t1);
    return true;
}

// Walks from a to b, both inside the picture. Inlined into the polylines'
// loops: a trace is thousands of short segments.
[[gnu::always_inline]] inline void walk(const PixelBuffer& p, PixelPos a, PixelPos b, std::uint32_t pixel)
{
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

[[gnu::always_inline]] inline void segment(const PixelBuffer& p, PixelPos a, PixelPos b, std::uint32_t pixel)
{
    if (clip(p, a, b)) walk(p, a, b, pixel);
}

// The segment from a to b, whose rounded ends are `from` and `to`: walked
// as it is when both lie inside, else cut first.
[[gnu::always_inline]] inline void unrounded_segment(const PixelBuffer& p, PointF a, PointF b, PixelPos from,
                                                     PixelPos to, std::uint32_t pixel)
{
    if (inside(p, from) && inside(p, to))
        walk(p, from, to, pixel);
    else if (clip_unrounded(p, a, b, from, to))
        walk(p, from, to, pixel);
}

// Rounds n points exactly as pixel_of does; with SSE2 both coordinates of a
// point at once and without a branch (a redraw rounds tens of thousands).
inline void round_points(const PointF* in, std::size_t n, PixelPos* out)
{
#if defined(__SSE2__)
    const __m128d low = _mm_set1_pd(-max_pixel_coordinate), high = _mm_set1_pd(max_pixel_coordinate);
    const __m128d sign = _mm_set1_pd(-0.0), half = _mm_set1_pd(0.5);
    for (std::size_t i = 0; i < n; ++i) {
        __m128d v = _mm_loadu_pd(&in[i].x);
        v = _mm_min_pd(_mm_max_pd(v, low), high);
        v = _mm_add_pd(v, _mm_or_pd(_mm_and_pd(v, sign), half));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_cvttpd_epi32(v));
    }
#else
    for (std::size_t i = 0; i < n; ++i) out[i] = pixel_of(in[i]);
#endif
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

void draw_line_unrounded(const PixelBuffer& p, PointF a, PointF b, std::uint32_t pixel)
{
    unrounded_segment(p, a, b, pixel_of(a), pixel_of(b), pixel);
}

void draw_polyline(const PixelBuffer& p, const PointF* points, std::size_t count, std::uint32_t pixel)
{
    // The points are rounded a block at a time ahead of the walk: that keeps
    // the rounding out of the way of the walk's hard-to-guess branches, and
    // each point is rounded once for the two segments it ends.
    constexpr std::size_t block = 256;
    PixelPos rounded[block + 1];
    for (std::size_t first = 0; first + 1 < count; first += block) {
        const PointF* at = points + first;
        const std::size_t n = std::min(block + 1, count - first);
        round_points(at, n, rounded);
        for (std::size_t i = 1; i < n; ++i) {
            const PixelPos a = rounded[i - 1];
            if (rounded[i].x == a.x && inside(p, a) && inside(p, rounded[i])) {
                // Points that round into one column of the picture, one
                // after another (a long trace has dozens to a column): the
                // upright segments between them cover the column from their
                // lowest to their highest row and nothing else, so the column
                // is filled once.
                int low = std::min(a.y, rounded[i].y), high = std::max(a.y, rounded[i].y);
                while (i + 1 < n && rounded[i + 1].x == a.x && inside(p, rounded[i + 1])) {
                    ++i;
                    low = std::min(low, rounded[i].y);
                    high = std::max(high, rounded[i].y);
                }
                std::uint32_t* column = p.pixels + low * p.stride + a.x;
                for (int y = low; y <= high; ++y, column += p.stride) *column = pixel;
                continue;
            }
            unrounded_segment(p, at[i - 1], at[i], a, rounded[i], pixel);
        }
    }
}

}  // namespace ktr

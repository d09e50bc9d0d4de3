#include "display/peak_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "display/redraw.h"
#include "display/sample_readout.h"
#include "traces/trace_memory.h"

namespace ktr {
namespace {

// Where each set cell of the trace is drawn: its marker position and its
// height in the fixed display scale (higher reads a higher level).
struct DrawnPoint {
    int position;
    double height;
};

std::vector<DrawnPoint> drawn_points(const InstrumentState& s, int step)
{
    std::vector<DrawnPoint> points;
    bool trace_b = false;
    std::optional<long long> n = drawn_count(s, false);
    if (!n) {
        trace_b = true;
        n = drawn_count(s, true);
    }
    if (!n || *n < 0) return points;
    TraceGeometry g = trace_geometry(s);
    g.step = std::max(1, step);
    const long long last = std::min<long long>(*n, VariantRow::last_index);
    points.reserve(static_cast<std::size_t>(last / g.step + 1));
    for (long long i = 0; i <= last; i += g.step) {
        const auto value = drawn_sample(s, trace_b, static_cast<int>(i));
        if (!value) continue;
        const ScalePoint at = sample_point(*n, g, static_cast<double>(i), *value);
        if (!std::isfinite(at.x) || !std::isfinite(at.y)) continue;
        const double p = std::clamp(std::round(at.x - g.h_offset), -50.0, 1050.0);  // the bar's ends
        points.push_back({static_cast<int>(p), at.y});
    }
    return points;
}

std::optional<int> highest(const std::vector<DrawnPoint>& points, bool (*keep)(const std::vector<DrawnPoint>&,
                                                                               std::size_t, int), int from)
{
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!keep(points, i, from)) continue;
        if (!best || points[i].height > points[*best].height) best = i;
    }
    if (!best) return std::nullopt;
    return points[*best].position;
}

bool far_enough(const std::vector<DrawnPoint>& points, std::size_t i, int from)
{
    return std::abs(points[i].position - from) >= marker_division;
}

// Far enough, and no point within half a division of it is higher.
bool far_peak(const std::vector<DrawnPoint>& points, std::size_t i, int from)
{
    if (!far_enough(points, i, from)) return false;
    // The points run along the axis in order, so the neighbourhood is the
    // points on both sides up to the first one outside it.
    const auto tops = [&](std::size_t k) {
        return points[k].height > points[i].height;
    };
    const auto near = [&](std::size_t k) {
        return std::abs(points[k].position - points[i].position) <= marker_division / 2;
    };
    for (std::size_t k = i; k-- > 0 && near(k);)
        if (tops(k)) return false;
    for (std::size_t k = i + 1; k < points.size() && near(k); ++k)
        if (tops(k)) return false;
    return true;
}

bool any(const std::vector<DrawnPoint>&, std::size_t, int) { return true; }

}  // namespace

std::optional<int> peak_marker_position(const InstrumentState& s, int step)
{
    return highest(drawn_points(s, step), any, 0);
}

std::optional<int> next_peak_marker_position(const InstrumentState& s, int step, int from)
{
    const auto points = drawn_points(s, step);
    if (auto p = highest(points, far_peak, from)) return p;
    return highest(points, far_enough, from);
}

}  // namespace ktr

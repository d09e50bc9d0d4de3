#include "display/sample_readout.h"

#include <cmath>

#include "display/markers.h"
#include "traces/trace_memory.h"

namespace ktr {

ScalePoint sample_point(long long n, const TraceGeometry& g, double index, double value)
{
    const UserScale scale = trace_scale(n, g);
    // A scale without extent draws nothing: the sample stands nowhere.
    if (!scale.has_extent()) return {std::nan(""), std::nan("")};
    const PixelPoint p = scale.to_pixel(index + g.h_offset, value + g.v_offset);
    return fixed_display_scale.from_pixel(p.column, p.row);
}

SampleReading read_point(const ScalePoint& at, const RedrawReadings& r, double reference, int h_offset)
{
    // A marker at bar position p stands at p + h_offset; a level line at q at q.
    return {marker_frequency(r.start, r.span, at.x - h_offset),
            line_level(reference, r.level_offset_db, r.units_per_db, at.y)};
}

std::optional<long long> drawn_count(const InstrumentState& s, bool trace_b)
{
    const TraceMode mode = trace_mode(trace_b ? s.display_b : s.display_a);
    double count = 0;
    switch (mode) {
    case mode_blank: return std::nullopt;
    case mode_clear_write: count = s.sweep_len.number(); break;
    case mode_min_hold:
    case mode_max_hold:
    case mode_view: count = trace_b ? s.stored_b_n : s.stored_a_n.number(); break;
    }
    return plotted_count(count);
}

std::optional<double> drawn_sample(const InstrumentState& s, bool trace_b, int i)
{
    const TraceMode mode = trace_mode(trace_b ? s.display_b : s.display_a);
    if (mode == mode_blank) return std::nullopt;
    if (trace_b && mode == mode_clear_write) return s.trace_b[i];
    const Cell& c = trace_b ? s.stored_b[i] : mode == mode_clear_write ? s.trace_a[i] : s.stored_a[i];
    if (c.is_unset()) return std::nullopt;
    return c.number();
}

}  // namespace ktr

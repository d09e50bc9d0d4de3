/*
 * Maps cells of the trace on display to points in the fixed display scale and to marker and level
 * readings. sample_point builds the row's trace scale, takes the cell to a pixel and reads that
 * pixel back in the fixed display scale. drawn_count and drawn_sample pick the count and row by
 * mode as the redraw's routines do. marker_level joins them: it takes trace A, or B when A is
 * blank, finds the cell nearest the marker from the spacing of cells 0 and 1, and reads the level
 * where that cell is drawn.
 */
#include "display/sample_readout.h"

#include <algorithm>
#include <cmath>
#include <optional>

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
    // The hold and view modes read the memory's count, as draw_memory_a and draw_memory_b plot it.
    case mode_view: count = trace_b ? s.stored_b_n : s.stored_a_n.number(); break;
    }
    return plotted_count(count);
}

std::optional<double> drawn_sample(const InstrumentState& s, bool trace_b, int i)
{
    const TraceMode mode = trace_mode(trace_b ? s.display_b : s.display_a);
    if (mode == mode_blank) return std::nullopt;
    // Trace B's live row holds plain numbers, read without an unset check.
    if (trace_b && mode == mode_clear_write) return s.trace_b[i];
    const Cell& c = trace_b ? s.stored_b[i] : mode == mode_clear_write ? s.trace_a[i] : s.stored_a[i];
    if (c.is_unset()) return std::nullopt;
    return c.number();
}

std::optional<MarkerLevel> marker_level(const InstrumentState& s, const RedrawReadings& r, double reference, int p)
{
    bool trace_b = false;
    std::optional<long long> n = drawn_count(s, false);
    if (!n) {
        trace_b = true;
        n = drawn_count(s, true);
    }
    if (!n || *n < 0) return std::nullopt;
    const TraceGeometry g = trace_geometry(s);
    // The cells stand evenly along the axis: the nearest one to the marker
    // (the marker stands at p + h_offset, as a cell's place reads back).
    const double x0 = sample_point(*n, g, 0, 0).x - g.h_offset;
    const double x1 = sample_point(*n, g, 1, 0).x - g.h_offset;
    if (!std::isfinite(x0) || !std::isfinite(x1) || x1 == x0) return std::nullopt;
    // With x0 = 10 and x1 = 12, a marker at 15 gives 2.5, which rounds to cell 3.
    const double at = std::round((p - x0) / (x1 - x0));
    const long long last = std::min<long long>(*n, VariantRow::last_index);
    // A cell before 0 or past the smaller of the count and the row's last index gives no reading.
    if (!(at >= 0 && at <= static_cast<double>(last))) return std::nullopt;
    const int cell = static_cast<int>(at);
    const auto value = drawn_sample(s, trace_b, cell);
    if (!value) return std::nullopt;
    // The level is read where the chosen cell is drawn, not at the marker's own position.
    const double level = read_point(sample_point(*n, g, cell, *value), r, reference, g.h_offset).level;
    if (!std::isfinite(level)) return std::nullopt;
    return MarkerLevel{trace_b, cell, level};
}

}  // namespace ktr

/*
 * Reads the redraw's settings from the form into the instrument state, then draws traces A, B and
 * the raw sweep through one shared TracePass. read_redraw_settings has to run first, since
 * trace_geometry reads the filter, v_gain and v_offset it sets. Every trace routine goes through
 * draw_row, which builds the geometry, rounds the count, records the scale in the pass and hands
 * the row to the pass's painter. Once a painter draw reports beyond_row, pass.failed makes every
 * later routine return at once. draw_trace_memories picks the routines by each trace's mode.
 */
#include "display/redraw.h"

#include <algorithm>
#include <cmath>

#include "state/number_text.h"
#include "traces/trace_memory.h"

namespace ktr {

RedrawReadings read_redraw_settings(const Form& form, InstrumentState& s)
{
    // The bar is taken in tenths, so a bar value of 25 stores 2.5; trace_geometry turns this into
    // the plotting step.
    s.filter.assign(Cell::real(form.value(ctl::HScroll1) * 0.1));

    RedrawReadings r;
    r.span = read_number(form.text(ctl::Text7));
    r.start = static_cast<float>(read_number(form.text(ctl::Text4)));

    // A greyed box counts as ticked.
    const bool two_db = form.value(ctl::Check1) != 0;
    s.setup.two_db_per_div = two_db ? 1 : 0;
    // The two vertical bars and the 2 dB/div choice give both the stored gain and offset and the
    // readout terms handed back in r.
    const VerticalScaling v = vertical_scaling(form.value(ctl::VScroll3), form.value(ctl::VScroll1), two_db);
    s.v_gain = to_int16(v.v_gain);
    s.v_offset.assign(Cell::int16(to_int16(v.v_offset)));
    r.level_offset_db = v.level_offset_db;
    r.units_per_db = v.units_per_db;

    // The masks are compared as text and freq_format is only replaced when the mask changes.
    const std::string previous_mask = s.freq_format.to_text();
    const std::string_view mask = frequency_mask(r.span, previous_mask);
    if (mask != previous_mask) s.freq_format = Variant::text(std::string(mask));
    return r;
}

long long plotted_count(double count)
{
    // Clamping before rounding keeps the result within long long, so 1e12 becomes 1000000000 and
    // 300.6 becomes 301.
    return std::llround(std::clamp(count, -1.0e9, 1.0e9));
}

TraceGeometry trace_geometry(const InstrumentState& s)
{
    TraceGeometry g;
    g.h_gain = to_int16(s.h_gain.number());
    g.v_gain = s.v_gain;
    g.h_offset = s.h_offset;
    g.v_offset = to_int16(s.v_offset.number());
    // The step comes from the filter value read_redraw_settings stored, so the geometry follows
    // that call's readings.
    g.step = plotting_step(s.filter.number());
    return g;
}

namespace {

// One trace routine: the trace scale of the row, then its polyline.
template <class Row>
void draw_row(const InstrumentState& s, TracePass& pass, const Row& row, double count, std::int32_t colour)
{
    if (pass.failed) return;
    const TraceGeometry g = trace_geometry(s);
    const long long n = plotted_count(count);
    // The scale is recorded before the draw, so a pass that fails on this row still keeps this
    // row's scale.
    pass.scale = trace_scale(n, g);
    // A scale without extent has nothing to draw the row in: the row is
    // left out and the redraw goes on.
    if (pass.painter.draw(row, n, g, colour) == PlotStatus::beyond_row) pass.failed = true;
}

// MIN HOLD, MAX HOLD and VIEW all show the memory as it stands.
void draw_memory_a(const InstrumentState& s, TracePass& pass)
{
    draw_row(s, pass, s.stored_a, s.stored_a_n.number(), s.setup.trace_a_rgb);
}

void draw_memory_b(const InstrumentState& s, TracePass& pass)
{
    draw_row(s, pass, s.stored_b, s.stored_b_n, s.setup.trace_b_rgb);
}

}  // namespace

void draw_Trace_a(const InstrumentState& s, TracePass& pass)
{
    draw_row(s, pass, s.trace_a, s.sweep_len.number(), s.setup.trace_a_rgb);
}

void draw_peak_detected_a(const InstrumentState& s, TracePass& pass) { draw_memory_a(s, pass); }
void draw_stored_trace_a(const InstrumentState& s, TracePass& pass) { draw_memory_a(s, pass); }

void draw_trace_b(const InstrumentState& s, TracePass& pass)
{
    draw_row(s, pass, s.trace_b, s.sweep_len.number(), s.setup.trace_b_rgb);
}

void draw_peak_detected_b(const InstrumentState& s, TracePass& pass) { draw_memory_b(s, pass); }
void draw_stored_trace_b(const InstrumentState& s, TracePass& pass) { draw_memory_b(s, pass); }

void draw_Trace_c(const InstrumentState& s, TracePass& pass)
{
    // The raw sweep is drawn in colour 0 whatever the setup's trace colours are.
    draw_row(s, pass, s.sweep_raw, s.sweep_len.number(), 0);
}

void draw_trace_memories(const InstrumentState& s, TracePass& pass)
{
    const TraceMode a = trace_mode(s.display_a);
    const TraceMode b = trace_mode(s.display_b);
    switch (a) {
    case mode_clear_write: draw_Trace_a(s, pass); break;
    case mode_min_hold:
    case mode_max_hold: draw_peak_detected_a(s, pass); break;
    case mode_view: draw_stored_trace_a(s, pass); break;
    case mode_blank: break;
    }
    switch (b) {
    case mode_clear_write: draw_trace_b(s, pass); break;
    case mode_min_hold:
    case mode_max_hold: draw_peak_detected_b(s, pass); break;
    case mode_view: draw_stored_trace_b(s, pass); break;
    case mode_blank: break;
    }
    // Runs after both traces, so the raw sweep lies over them.
    if ((a == mode_min_hold && b == mode_max_hold) || (a == mode_max_hold && b == mode_min_hold)) draw_Trace_c(s, pass);
}

}  // namespace ktr

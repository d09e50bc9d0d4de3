// One redraw of the traces: what it reads from the boxes and bars, and the
// trace routines that draw A, B and the raw sweep by their modes.
//
// A redraw that fails (a count that runs past a row's last cell) ends at
// once and without a message: what was drawn stays, the steps after it (the
// other trace, the markers and level lines) wait for the next redraw, and
// the display's user scale stays the trace scale last set.
#pragma once

#include <optional>

#include "display/trace_painter.h"
#include "display/trace_plot.h"
#include "display/user_scale.h"
#include "state/form.h"
#include "state/instrument_state.h"

namespace ktr {

// What a redraw read from the boxes, for the marker and level readouts.
struct RedrawReadings {
    double span = 0;              // Text7
    float start = 0;              // Text4
    double level_offset_db = 0;   // what the top line reads below the reference level
    double units_per_db = 3.2;    // sample units a dB
};

// Reads the Video Filter bar, the span and start boxes, the 2 dB/div box and
// the vertical bars, and sets the members they drive: filter, v_gain,
// v_offset, setup.two_db_per_div and freq_format.
RedrawReadings read_redraw_settings(const Form& form, InstrumentState& s);

// A row's count as the trace scale takes it: rounded, and kept within what
// the scale can hold.
long long plotted_count(double count);

// The terms that place every trace, as the redraw's readings left them.
TraceGeometry trace_geometry(const InstrumentState& s);

// One pass of the trace routines over the display's picture.
struct TracePass {
    TracePainter painter;
    bool failed = false;
    // The trace scale last set; none when no trace was drawn.
    std::optional<UserScale> scale;
};

// The trace routines. A routine that runs after the pass failed does nothing.
void draw_Trace_a(const InstrumentState& s, TracePass& pass);         // the live sweep as trace A
void draw_peak_detected_a(const InstrumentState& s, TracePass& pass); // A's MIN or MAX HOLD memory
void draw_stored_trace_a(const InstrumentState& s, TracePass& pass);  // A's memory in VIEW
void draw_trace_b(const InstrumentState& s, TracePass& pass);
void draw_peak_detected_b(const InstrumentState& s, TracePass& pass);
void draw_stored_trace_b(const InstrumentState& s, TracePass& pass);
void draw_Trace_c(const InstrumentState& s, TracePass& pass);         // the raw sweep, black

// Traces A and B by their modes; when one holds the minima and the other the
// maxima, the latest raw sweep over both.
void draw_trace_memories(const InstrumentState& s, TracePass& pass);

}  // namespace ktr

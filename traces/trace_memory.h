// What an accepted sweep does to the memories of traces A and B, by their
// modes.
#pragma once

#include "state/instrument_state.h"

namespace ktr {

// The mode a trace mode member stands for; anything but 1 to 4 (unset
// included) is BLANK.
TraceMode trace_mode(const Variant& code);

// The mode as its button says it: "CLEAR-WRITE", "MAX HOLD", ...
const char* trace_mode_name(TraceMode mode);

// Updates trace A, then trace B, from the sweep just captured into
// sweep_raw, trace_a and trace_b. Every loop runs from 0 up to and including
// its bound, and never beyond the rows' last cell.
void Store_traces(InstrumentState& s);

}  // namespace ktr

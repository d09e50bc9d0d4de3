// The trace mode buttons of traces A and B.
#pragma once

#include "state/instrument_state.h"

namespace ktr {

// What the display needs after a mode button, while paused.
enum class ModeRedraw {
    none,         // CLEAR-WRITE shows nothing until the next sweep
    traces_only,  // MIN HOLD draws the memory over what the display shows
    full,         // the others redraw
};

// A mode button sets the trace's mode (`display` is display_a or
// display_b). A mode change never fills or clears a memory by itself; while
// acquisition runs the next pass shows it, so nothing is drawn now.
ModeRedraw press_mode_button(InstrumentState& s, Variant& display, TraceMode mode);

}  // namespace ktr

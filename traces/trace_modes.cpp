/*
 * Stores the pressed trace mode, then tells the caller what to redraw, which is only needed while
 * paused.
 */
#include "traces/trace_modes.h"

namespace ktr {

ModeRedraw press_mode_button(InstrumentState& s, Variant& display, TraceMode mode)
{
    display.assign(Cell::int16(mode));
    // The mode is already stored either way; only the redraw answer depends on running.
    if (s.running.number() != 0) return ModeRedraw::none;
    switch (mode) {
    case mode_clear_write: return ModeRedraw::none;
    case mode_min_hold: return ModeRedraw::traces_only;
    default: return ModeRedraw::full;
    }
}

}  // namespace ktr

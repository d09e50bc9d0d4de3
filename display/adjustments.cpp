/*
 * Reads two positioning bars from the form into the instrument state, where the trace redraw takes
 * them as horizontal offset and gain.
 */
#include "display/adjustments.h"

namespace ktr {

void horizontal_position_changed(const Form& form, InstrumentState& s)
{
    // For example, a bar at 80 gives an offset of 30, and a bar at 0 gives -50.
    s.h_offset = static_cast<std::int16_t>(form.value(ctl::VScroll2) - 50);
}

void horizontal_gain_changed(const Form& form, InstrumentState& s)
{
    s.h_gain.assign(Cell::int16(static_cast<std::int16_t>(form.value(ctl::VScroll4))));
}

}  // namespace ktr

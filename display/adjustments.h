// The positioning bars that keep a term of their own for the redraw.
#pragma once

#include "state/form.h"
#include "state/instrument_state.h"

namespace ktr {

// Horizontal Position: h_offset is the bar's value less 50.
void horizontal_position_changed(const Form& form, InstrumentState& s);
// Horizontal Gain: h_gain is the bar's value.
void horizontal_gain_changed(const Form& form, InstrumentState& s);

}  // namespace ktr

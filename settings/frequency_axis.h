// The frequency axis: band, centre, span, start and stop.
//
// The texts of the boxes are the axis's state: every rule reads its inputs
// back from the boxes and writes its results into them. A text box's change
// rule runs whenever its text is written and the span control's whenever its
// value changes, so the rules cascade through the form: writing Text5 runs
// the centre change, writing Text7 the span change.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "state/form.h"
#include "state/instrument_state.h"

namespace ktr {

struct Band {
    std::string_view item;  // the list's text; the blanks line the columns up
    std::int16_t base;      // lower edge in MHz; each band is 500 MHz wide
};

inline constexpr std::array<Band, 5> bands{{
    {"   0 -  500 MHz", 0},
    {" 500 - 1000 MHz", 500},
    {" 950 - 1450 MHz", 950},
    {"1250 - 1750 MHz", 1250},
    {"3700 - 4200 MHz", 3700},
}};

// Band selection for the newly selected list position: keeps the centre's
// offset within the band, takes the band's base (a position outside the
// table leaves it) and sets start and stop. The caller redraws while paused.
void select_band(Form& form, InstrumentState& s, int position);

// Makes the centre absolute within the band and sets start and stop.
void set_start_stop(Form& form, InstrumentState& s);

// The change rules of the centre box, the span box and the span control.
void centre_changed(Form& form);
void span_changed(Form& form);
void span_control_changed(Form& form);

}  // namespace ktr

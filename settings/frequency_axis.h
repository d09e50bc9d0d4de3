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
#include <string>
#include <string_view>
#include <vector>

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

// What the centre box takes from the keyboard: a centre within
// centre_limit_mhz either way, to the kHz (at most centre_decimals decimals
// as the box's text shows it). A band change carries the centre by as much
// as the bands' bases lie apart.
inline constexpr double centre_limit_mhz = 99999.999;
inline constexpr int centre_decimals = 3;
bool centre_within_limits(double centre_mhz);

// What the span/div box takes from the keyboard: a span per division within
// span_per_division_limit_mhz either way (the span control's whole span),
// to 10 kHz. A band change takes the half span from it.
inline constexpr double span_per_division_limit_mhz = 50;
inline constexpr int span_per_division_decimals = 2;
bool span_per_division_within_limits(double mhz_per_division);

// The widest texts each frequency box comes to hold, with the centre and the
// span/div typed within their limits, in any band and at any span of the
// span control: the centre typed at its limit and carried by a band change
// as far again as the bases lie apart, start and stop half the widest span
// beyond it. A box shows any other text it holds in no more characters.
struct FrequencyBoxTexts {
    std::vector<std::string> centre;             // Text5
    std::vector<std::string> start_stop;         // Text4 and Text6
    std::vector<std::string> span;               // Text7
    std::vector<std::string> span_per_division;  // Text8
};
FrequencyBoxTexts widest_frequency_texts();

// The farthest a band change carries the centre: the distance between the
// lowest and the highest band's bases.
double widest_band_distance_mhz();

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

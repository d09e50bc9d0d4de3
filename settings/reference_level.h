// The reference level and its unit, dBm or dBmv. The unit table is the one
// source of every text that depends on the unit. A unit switch exchanges the
// lists and keeps the position; no value is ever converted.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "state/form.h"
#include "state/instrument_state.h"

namespace ktr {

struct UnitRow {
    int option_index;  // of Option2
    std::int16_t ref_unit;
    std::string_view suffix;  // behind every level printed on the display
    std::string_view line1_heading;
    std::string_view line2_heading;
    // The analyzer's three reference-level settings; the same position in
    // both lists is the same setting.
    std::array<std::string_view, 3> items;
};

inline constexpr UnitRow dbm_row{1, 1, " dBm", "DL 1 dBm", "DL 2 dBm", {"  0", "-20", "-40"}};
inline constexpr UnitRow dbmv_row{0, 0, " dBmv", "DL 1 dBmv", "DL 2 dBmv", {"49", "29", " 9"}};

// The row of an Option2 index: dBm for 1, dBmv for any other.
constexpr const UnitRow& unit_row(int option_index)
{
    return option_index == 1 ? dbm_row : dbmv_row;
}

// What the reference-level box takes from the keyboard: a level within
// reference_limit either way, in either unit (three digits and a sign, as
// wide as the box is made).
inline constexpr double reference_limit = 999;
bool reference_within_limits(double level);

// The widest texts the reference-level box comes to hold: the items of
// both units and the levels typed at the limits.
std::vector<std::string> widest_reference_texts();

// The unit switch, given the index of the newly selected unit option. A
// typed value gives way to the remembered item. The caller redraws while
// paused.
void switch_unit(Form& form, InstrumentState& s, int option_index);

// The reference-level change: selects the unit option of ref_unit, which
// runs the unit switch if it was not selected. The caller redraws while
// paused.
void reference_level_changed(Form& form, const InstrumentState& s);

// The reference level as a number, in the selected unit.
double reference_level(const Form& form);

}  // namespace ktr

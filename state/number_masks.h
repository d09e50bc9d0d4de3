// The number masks of the marker and level readouts.
#pragma once

#include <string>
#include <string_view>

namespace ktr {

inline constexpr std::string_view mask_two_decimals = "#####.00";  // spans below 100 MHz
inline constexpr std::string_view mask_one_decimal = "#####.0";    // spans 100 to 2000 MHz
inline constexpr std::string_view mask_level = "#0.0";             // levels in dB

// Writes value with the given mask. Halves round away from zero under every
// mask (levels fall on sixteenths of a dB at 2 dB/div, so exact ties are
// common, and -52.25 reads -52.3). "#####.00" and "#####.0" round to two or
// one decimals and write no digit before the point when the integer part is
// 0 (".50", "-.5"); "#0.0" writes at least one digit before it ("0.0",
// "-52.0"). A value that rounds to zero is written without a minus sign.
// Any other mask writes the value in number_text form.
std::string format_mask(double value, std::string_view mask);

}  // namespace ktr

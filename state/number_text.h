// How numbers are read back from the boxes and written into them.
#pragma once

#include <string>
#include <string_view>

namespace ktr {

// The number a text reads as: leading blanks are skipped and blanks inside
// are ignored; an optional sign, digits with at most one decimal point and an
// optional exponent (e or E) are read; reading stops at the first other
// character. A text without a number, or one whose number does not fit in a
// double, reads as 0.
double read_number(std::string_view text);

// Decimal with a point, up to `digits` significant digits (15 for doubles,
// 7 for single precision), no trailing zeros, no exponent, no thousands
// separators, a minus sign for negative values and no leading blank.
std::string number_text(double value, int digits = 15);

// The same with one leading blank when the value is not negative.
std::string signed_number_text(double value, int digits = 15);

// The sum a + b as signed_number_text shows it, rounded to 15 significant
// digits of the larger of a and b: what is left of a difference of two
// nearly equal numbers past those digits is rounding, not a digit
// (2.497 - 2.5 shows -0.003, not -0.00300000000000011).
std::string signed_sum_text(double a, double b);

}  // namespace ktr

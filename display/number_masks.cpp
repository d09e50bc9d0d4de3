#include "display/number_masks.h"

#include <array>
#include <charconv>
#include <cmath>

#include "app/number_text.h"

namespace ktr {

std::string format_mask(double value, std::string_view mask)
{
    int decimals = 0;
    bool digit_before_point = false;
    if (mask == mask_two_decimals) {
        decimals = 2;
    } else if (mask == mask_one_decimal) {
        decimals = 1;
    } else if (mask == mask_level) {
        decimals = 1;
        digit_before_point = true;
    } else {
        return number_text(value);
    }
    if (!std::isfinite(value)) value = 0.0;

    // Fixed notation with a precision rounds the binary value correctly; the
    // largest double needs 309 digits before the point.
    std::array<char, 400> buf{};
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                                      std::chars_format::fixed, decimals);
    std::string digits(buf.data(), result.ptr);

    if (!digit_before_point && digits.front() == '0') digits.erase(digits.begin());
    // Only a value that is still nonzero after rounding keeps its minus sign.
    const bool shows_nonzero = digits.find_first_of("123456789") != std::string::npos;
    return (value < 0 && shows_nonzero) ? "-" + digits : digits;
}

}  // namespace ktr

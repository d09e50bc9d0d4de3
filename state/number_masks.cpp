#include "state/number_masks.h"

#include <array>
#include <charconv>
#include <cmath>

#include "state/number_text.h"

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

    // Halves round away from zero, as a reader of the readouts expects:
    // levels fall on sixteenths of a dB, so exact ties are common.
    const double scale = decimals == 2 ? 100.0 : 10.0;
    const double scaled = std::round(std::fabs(value) * scale);
    std::string digits;
    if (scaled < 1e15) {
        const auto whole = static_cast<long long>(scaled);
        const auto unit = static_cast<long long>(scale);
        std::string fraction = std::to_string(whole % unit);
        fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
        digits = std::to_string(whole / unit) + "." + fraction;
    } else {
        // Far beyond any frequency or level: the largest double needs 309 digits.
        std::array<char, 400> buf{};
        const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                                          std::chars_format::fixed, decimals);
        digits.assign(buf.data(), result.ptr);
    }

    if (!digit_before_point && digits.front() == '0') digits.erase(digits.begin());
    // Only a value that is still nonzero after rounding keeps its minus sign.
    const bool shows_nonzero = digits.find_first_of("123456789") != std::string::npos;
    return (value < 0 && shows_nonzero) ? "-" + digits : digits;
}

}  // namespace ktr

#include "state/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace ktr {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Walks a text the way the boxes are read: blanks anywhere are passed over.
class BlankSkipper {
public:
    explicit BlankSkipper(std::string_view text) : text_(text) { skip(); }

    bool at_end() const { return pos_ >= text_.size(); }
    char peek() const { return at_end() ? '\0' : text_[pos_]; }
    void advance()
    {
        ++pos_;
        skip();
    }

private:
    void skip()
    {
        while (!at_end() && is_blank(text_[pos_])) ++pos_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

double read_number(std::string_view text)
{
    // The number is gathered without its blanks into a plain form that
    // std::from_chars reads whatever the C locale of the program is.
    BlankSkipper in(text);
    std::string plain;

    if (in.peek() == '+' || in.peek() == '-') {
        if (in.peek() == '-') plain += '-';
        in.advance();
    }

    bool has_digit = false;
    bool has_point = false;
    for (;; in.advance()) {
        const char c = in.peek();
        if (is_digit(c)) {
            has_digit = true;
        } else if (c == '.' && !has_point) {
            has_point = true;
        } else {
            break;
        }
        plain += c;
    }
    if (!has_digit) return 0.0;

    // An exponent counts only when digits follow the e and its sign.
    if (in.peek() == 'e' || in.peek() == 'E') {
        BlankSkipper exponent = in;
        exponent.advance();
        std::string part = "e";
        if (exponent.peek() == '+' || exponent.peek() == '-') {
            part += exponent.peek();
            exponent.advance();
        }
        if (is_digit(exponent.peek())) {
            for (; is_digit(exponent.peek()); exponent.advance()) part += exponent.peek();
            plain += part;
        }
    }

    double value = 0.0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return 0.0;
    return value;
}

std::string number_text(double value, int digits)
{
    if (!std::isfinite(value)) return "0";
    // Beyond 17 significant digits a double has nothing more to tell.
    const int precision = digits < 1 ? 1 : (digits > 17 ? 17 : digits);

    // Scientific form rounds to the significant digits; it is then spelled
    // out in fixed notation, as the boxes never show an exponent.
    std::array<char, 64> buf{};
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                                      std::chars_format::scientific, precision - 1);
    const std::string_view sci(buf.data(), static_cast<std::size_t>(result.ptr - buf.data()));
    const std::size_t e = sci.find('e');

    std::string mantissa;
    for (char c : sci.substr(0, e))
        if (is_digit(c)) mantissa += c;
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    if (mantissa == "0") return "0";

    std::string_view exp_text = sci.substr(e + 1);
    const bool exp_negative = exp_text.front() == '-';
    exp_text.remove_prefix(1);  // to_chars always writes the exponent's sign
    int exponent = 0;
    std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
    if (exp_negative) exponent = -exponent;

    // Digits before the point.
    const int whole = exponent + 1;
    const auto count = static_cast<int>(mantissa.size());
    std::string text = value < 0 ? "-" : "";
    if (whole <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-whole), '0');
        text += mantissa;
    } else if (whole >= count) {
        text += mantissa;
        text.append(static_cast<std::size_t>(whole - count), '0');
    } else {
        text += mantissa.substr(0, static_cast<std::size_t>(whole));
        text += '.';
        text += mantissa.substr(static_cast<std::size_t>(whole));
    }
    return text;
}

std::string signed_number_text(double value, int digits)
{
    std::string text = number_text(value, digits);
    if (text.front() != '-') text.insert(text.begin(), ' ');
    return text;
}

std::string signed_sum_text(double a, double b)
{
    const double sum = a + b;
    const double larger = std::max(std::fabs(a), std::fabs(b));
    if (!std::isfinite(sum) || larger == 0 || sum == 0) return signed_number_text(sum);
    // The place of the last of 15 significant digits of the larger term.
    const int last_place = static_cast<int>(std::floor(std::log10(larger))) - 14;
    const double unit = std::pow(10.0, last_place);
    const double rounded = std::round(sum / unit) * unit;
    // Terms too small for the place to be a number (subnormal): as they are.
    if (unit == 0 || !std::isfinite(rounded)) return signed_number_text(sum);
    // The digits the sum itself has left after the rounding.
    if (rounded == 0) return signed_number_text(0);
    const int digits = static_cast<int>(std::floor(std::log10(std::fabs(rounded)))) - last_place + 1;
    return signed_number_text(rounded, std::clamp(digits, 1, 15));
}

}  // namespace ktr

#include "state/variant.h"

#include <cmath>

#include "state/number_text.h"

namespace ktr {

const char* type_name(VarType t)
{
    switch (t) {
    case VarType::Unset: return "unset";
    case VarType::Int16: return "int16";
    case VarType::Int32: return "int32";
    case VarType::Float: return "float";
    case VarType::Double: return "double";
    case VarType::Date: return "date";
    case VarType::Text: return "text";
    }
    return "unset";
}

double Variant::number() const { return is_text_ ? read_number(text_) : cell_.number(); }

std::int16_t Variant::to_int16() const { return ktr::to_int16(number()); }

std::string Variant::to_text() const
{
    if (is_text_) return text_;
    if (cell_.is_unset()) return {};
    // A single-precision value shows only the digits it holds.
    return number_text(cell_.number(), cell_.type() == VarType::Float ? 7 : 15);
}

std::int16_t to_int16(double v)
{
    if (std::isnan(v)) return 0;
    // Halves go to the even neighbour whatever the floating-point rounding
    // mode, so the result never depends on the environment.
    double r = std::floor(v);
    const double rest = v - r;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    if (r >= 32767.0) return 32767;
    if (r <= -32768.0) return -32768;
    return static_cast<std::int16_t>(r);
}

}  // namespace ktr

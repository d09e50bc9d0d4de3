// Loosely typed values of the instrument state and of the trace memories.
//
// A value is unset, a 16-bit or 32-bit integer, a float, a double, a date or a
// text. Unset reads as 0 in arithmetic and comparisons and as an empty text.
// The type of each value is kept because the trace and defaults files write
// values with their type tags.
#pragma once

#include <cstdint>
#include <string>

namespace ktr {

// The numbers are the type tags used in trace files.
enum class VarType : std::uint8_t {
    Unset = 0,
    Int16 = 2,
    Int32 = 3,
    Float = 4,
    Double = 5,
    Date = 7,
    Text = 8,
};

// Name of a type as scripts and state dumps show it: "unset", "int16", ...
const char* type_name(VarType t);

// A numeric value with its type: what a cell of a sample row holds.
// Dates are days since 30 December 1899, the fraction being the time of day.
class Cell {
public:
    constexpr Cell() = default;

    static constexpr Cell int16(std::int16_t v) { Cell c; c.type_ = VarType::Int16; c.i_ = v; return c; }
    static constexpr Cell int32(std::int32_t v) { Cell c; c.type_ = VarType::Int32; c.i_ = v; return c; }
    static constexpr Cell single(float v) { Cell c; c.type_ = VarType::Float; c.d_ = v; return c; }
    static constexpr Cell real(double v) { Cell c; c.type_ = VarType::Double; c.d_ = v; return c; }
    static constexpr Cell date(double days) { Cell c; c.type_ = VarType::Date; c.d_ = days; return c; }

    constexpr VarType type() const { return type_; }
    constexpr bool is_unset() const { return type_ == VarType::Unset; }
    constexpr bool is_integer() const { return type_ == VarType::Int16 || type_ == VarType::Int32; }

    // The value as a number; unset reads as 0.
    constexpr double number() const { return is_integer() ? static_cast<double>(i_) : d_; }

    friend constexpr bool operator==(const Cell& a, const Cell& b)
    {
        return a.type_ == b.type_ && (a.is_integer() ? a.i_ == b.i_ : a.d_ == b.d_);
    }

private:
    VarType type_ = VarType::Unset;
    std::int32_t i_ = 0;
    double d_ = 0.0;
};

// A member of the instrument state: a cell, or a text.
class Variant {
public:
    Variant() = default;
    Variant(const Cell& c) : cell_(c) {}  // NOLINT: a cell is a variant

    static Variant int16(std::int16_t v) { return Cell::int16(v); }
    static Variant int32(std::int32_t v) { return Cell::int32(v); }
    static Variant single(float v) { return Cell::single(v); }
    static Variant real(double v) { return Cell::real(v); }
    static Variant date(double days) { return Cell::date(days); }
    static Variant text(std::string s)
    {
        Variant v;
        v.is_text_ = true;
        v.text_ = std::move(s);
        return v;
    }

    VarType type() const { return is_text_ ? VarType::Text : cell_.type(); }
    bool is_unset() const { return !is_text_ && cell_.is_unset(); }

    // As a number: unset reads 0, a text reads as read_number of it.
    double number() const;
    // As a 16-bit integer, rounded halves to even as a conversion does;
    // a number outside the 16-bit range saturates.
    std::int16_t to_int16() const;
    // As a text: unset reads empty, a number in number_text form.
    std::string to_text() const;

    // Makes this variant hold a number (or nothing); cheaper than assigning
    // a whole variant where the value is written once per byte.
    void assign(const Cell& c)
    {
        cell_ = c;
        if (is_text_) {
            is_text_ = false;
            text_.clear();
        }
    }

    // The cell of a numeric value (unset for a text).
    const Cell& cell() const { return cell_; }

    friend bool operator==(const Variant& a, const Variant& b)
    {
        return a.is_text_ == b.is_text_ && a.cell_ == b.cell_ && a.text_ == b.text_;
    }

private:
    Cell cell_;
    bool is_text_ = false;
    std::string text_;
};

// Comparisons as numbers, unset counting as 0.
inline bool operator<=(const Cell& a, const Cell& b) { return a.number() <= b.number(); }
inline bool operator>=(const Cell& a, const Cell& b) { return a.number() >= b.number(); }

// Conversion of a number to a 16-bit integer: halves to even, saturating.
std::int16_t to_int16(double v);

}  // namespace ktr

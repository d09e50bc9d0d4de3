/*
 * Turns state members into the text scripts compare and finds a member by its script name. Names
 * beginning with "setup." go to the setup record's own visitor and must match one of its member
 * names whole; any other name is split into a member and an optional "(index)" and matched against
 * each member that visit_state_members reports, a row yielding one cell and any other member only
 * when no index is given. value_text picks the form by type: float through number_text with 7,
 * other numbers as double, the rest through member_text.
 */
#include "state/instrument_state.h"

#include <charconv>
#include <type_traits>

#include "state/number_text.h"

namespace ktr {

namespace {

template <class T>
struct is_sample_row : std::false_type {};
template <class T>
struct is_sample_row<SampleRow<T>> : std::true_type {};

// The text of a single value: cells, variants, texts and plain numbers.
template <class T>
std::string value_text(const T& v)
{
    if constexpr (std::is_same_v<T, float>) {
        return number_text(v, 7);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return number_text(static_cast<double>(v));
    } else {
        return member_text(v);
    }
}

// A script name split into the member and, for a row, the cell index.
struct MemberName {
    std::string_view member;
    bool has_index = false;
    bool index_valid = false;
    long long index = 0;
};

MemberName split_name(std::string_view name)
{
    MemberName result;
    const std::size_t open = name.find('(');
    if (open == std::string_view::npos) {
        result.member = name;
        return result;
    }
    result.member = name.substr(0, open);
    result.has_index = true;
    // A name such as "stored_a(250" has an index but no valid one, so it matches no row cell and
    // no plain member, and the lookup returns nothing.
    if (name.back() != ')') return result;
    const std::string_view digits = name.substr(open + 1, name.size() - open - 2);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), result.index);
    // A parse error and trailing text both leave index_valid false: "stored_a(2x)" stops at the x,
    // and "stored_a()" has no digits at all. A sign is parsed, so "-1" is valid here and is
    // refused later by contains.
    result.index_valid = ec == std::errc() && end == digits.data() + digits.size();
    return result;
}

std::optional<std::string> lookup_setup_text(const SetupRecord& r, std::string_view name)
{
    std::optional<std::string> text;
    visit_setup_members(r, [&](std::string_view member_name, const auto& member) {
        if (member_name == name) text = value_text(member);
    });
    return text;
}

}  // namespace

std::unique_ptr<InstrumentState> make_instrument_state() { return std::make_unique<InstrumentState>(); }

std::string member_text(const Variant& v) { return v.is_unset() ? "unset" : v.to_text(); }

std::string member_text(const Cell& c)
{
    if (c.is_unset()) return "unset";
    return number_text(c.number(), c.type() == VarType::Float ? 7 : 15);
}

std::string member_text(double v) { return number_text(v); }

std::string member_text(const std::string& s) { return s; }

std::optional<std::string> lookup_member_text(const InstrumentState& s, std::string_view name)
{
    constexpr std::string_view setup_prefix = "setup.";
    // A name such as "setup.x(1)" is compared whole against the setup members, so it finds
    // nothing.
    if (name.starts_with(setup_prefix)) return lookup_setup_text(s.setup, name.substr(setup_prefix.size()));

    const MemberName wanted = split_name(name);
    std::optional<std::string> text;
    visit_state_members(s, [&](std::string_view member_name, const auto& member) {
        using T = std::remove_cvref_t<decltype(member)>;
        if (member_name != wanted.member) return;
        // The range check keeps the cell access inside the array: "stored_a(20000)" reads the last
        // cell, while "stored_a(20001)" and "stored_a(-1)" return nothing.
        if constexpr (is_sample_row<T>::value) {
            // A row is read one cell at a time.
            if (wanted.index_valid && T::contains(wanted.index))
                text = value_text(member[static_cast<int>(wanted.index)]);
        } else if constexpr (!std::is_same_v<T, SetupRecord>) {
            // An indexed name of a member that is not a row, such as "sweep_len(1)", finds
            // nothing; the setup record itself is never matched here, only through the "setup."
            // prefix.
            if (!wanted.has_index) text = value_text(member);
        }
    });
    return text;
}

}  // namespace ktr

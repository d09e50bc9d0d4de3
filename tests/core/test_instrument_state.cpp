/*
 * Checks the instrument state from outside. A fresh state holds nothing: unset variants, empty
 * rows, empty strings, zeros and a default setup record. member_text turns each kind of value into
 * the text a lookup returns. lookup_member_text finds a member by its exact name, a row cell by
 * name(index), and a setup field by setup.name, giving nullopt for any other name. The last test
 * walks every member through visit_state_members and visit_setup_members and looks each one up by
 * the name the visitor gives, so the visitor and the lookup must agree on names.
 */
#include "state/instrument_state.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

using ktr::Cell;
using ktr::Variant;

// The two row types, whose members are looked up with an index such as name(0) rather than by
// their bare name.
template <class T>
constexpr bool is_row = std::is_same_v<T, ktr::VariantRow> || std::is_same_v<T, ktr::IntRow>;

TEST(InstrumentState, StartsEmpty)
{
    const auto state = ktr::make_instrument_state();
    ASSERT_NE(state, nullptr);
    // The visitor passes each member with its own type, so if constexpr picks the "empty" check
    // per type. A member of any type not listed falls to the last branch and must compare equal to
    // 0.
    ktr::visit_state_members(*state, [](const char* name, const auto& member) {
        using T = std::remove_cvref_t<decltype(member)>;
        if constexpr (std::is_same_v<T, Variant>) {
            EXPECT_TRUE(member.is_unset()) << name;
        } else if constexpr (std::is_same_v<T, ktr::VariantRow>) {
            // An ASSERT inside the lambda returns only from the lambda, so the first bad cell ends
            // that row's check while the visit goes on to the next member.
            for (const Cell& c : member.cells) ASSERT_TRUE(c.is_unset()) << name;
        } else if constexpr (std::is_same_v<T, ktr::IntRow>) {
            for (auto v : member.cells) ASSERT_EQ(v, 0) << name;
        } else if constexpr (std::is_same_v<T, ktr::SetupRecord>) {
            EXPECT_EQ(member, ktr::SetupRecord{}) << name;
        } else if constexpr (std::is_same_v<T, std::string>) {
            EXPECT_TRUE(member.empty()) << name;
        } else {
            EXPECT_EQ(member, 0) << name;
        }
    });
}

TEST(InstrumentState, MemberTextOfEachKind)
{
    // An unset value reads "unset", while an empty text reads "", so a lookup can tell an empty
    // string from a member never set.
    EXPECT_EQ(ktr::member_text(Variant()), "unset");
    EXPECT_EQ(ktr::member_text(Variant::text("")), "");
    EXPECT_EQ(ktr::member_text(Variant::int16(250)), "250");
    // Floating values come out short: 0.1f reads "0.1", not its full binary expansion.
    EXPECT_EQ(ktr::member_text(Variant::single(0.1f)), "0.1");
    EXPECT_EQ(ktr::member_text(Cell()), "unset");
    EXPECT_EQ(ktr::member_text(Cell::single(433.92f)), "433.92");
    EXPECT_EQ(ktr::member_text(Cell::real(-52.5)), "-52.5");
    EXPECT_EQ(ktr::member_text(Cell::int16(0)), "0");
    // 0.1 + 0.2 reads "0.3", so a double is not written at full round-trip precision.
    EXPECT_EQ(ktr::member_text(0.1 + 0.2), "0.3");
    EXPECT_EQ(ktr::member_text(std::string("KTR-58")), "KTR-58");
    // Byte arrays print each byte as an unsigned number, joined by single spaces.
    EXPECT_EQ(ktr::member_text(std::array<std::uint8_t, 4>{1, 0, 255, 7}), "1 0 255 7");
}

TEST(InstrumentState, LooksUpMembersByName)
{
    auto state = ktr::make_instrument_state();
    state->sweep_len = Variant::int16(250);
    state->inval = -125;
    state->caption_base = "KTR-58 - trace.dat";
    state->file_path = Variant::text("C:\\traces\\a.dat");
    state->centre_mhz = Variant::single(433.92f);

    // Members never written still resolve: "running" and "last_path" are unset variants and read
    // "unset", while "v_gain" is numeric and reads "0".
    const std::vector<std::pair<std::string, std::string>> cases{
        {"sweep_len", "250"},
        {"inval", "-125"},
        {"caption_base", "KTR-58 - trace.dat"},
        {"file_path", "C:\\traces\\a.dat"},
        {"centre_mhz", "433.92"},
        {"running", "unset"},
        {"v_gain", "0"},
        {"last_path", "unset"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(ktr::lookup_member_text(*state, name), expected) << name;
}

TEST(InstrumentState, LooksUpRowCellsInsideTheRow)
{
    auto state = ktr::make_instrument_state();
    // stored_a, trace_a, stored_b and sweep_raw hold cells that start unset; trace_b holds plain
    // integers that start at 0, hence "0" for trace_b(20) but "unset" for stored_b(20000).
    state->stored_a[250] = Cell::single(0.1f);
    state->trace_a[20000] = Cell::real(-52.5);
    state->trace_b[20000] = -84;
    state->sweep_raw[0] = Cell::int16(17);

    // Index 20000 is the last good one and 20001 is out of range. A negative index, one too large
    // for any integer, no parentheses, empty or unclosed parentheses, non-digits, or an index on a
    // member that is not a row all give nullopt.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"stored_a(250)", "0.1"},
        {"stored_a(251)", "unset"},
        {"trace_a(20000)", "-52.5"},
        {"trace_b(20000)", "-84"},
        {"trace_b(20)", "0"},
        {"sweep_raw(0)", "17"},
        {"stored_b(20000)", "unset"},
        {"trace_b(20001)", std::nullopt},
        {"stored_a(20001)", std::nullopt},
        {"stored_a(-1)", std::nullopt},
        {"stored_a(99999999999999999999)", std::nullopt},
        {"stored_a", std::nullopt},
        {"stored_a()", std::nullopt},
        {"stored_a(250", std::nullopt},
        {"stored_a(2x)", std::nullopt},
        {"sweep_len(3)", std::nullopt},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(ktr::lookup_member_text(*state, name), expected) << name;
}

TEST(InstrumentState, LooksUpSetupMembers)
{
    // Setup fields sit in their own record and are reached only through the "setup." prefix.
    auto state = ktr::make_instrument_state();
    state->setup.sweep_len = 500;
    state->setup.trace_a_rgb = ktr::default_trace_a_rgb;
    state->setup.centre_mhz = 433.92f;
    state->setup.span_mhz = 0.1f;
    state->setup.date_saved = 45000.75;
    state->setup.note_text = "roof antenna";
    state->setup.reserved_2 = {1, 2, 3, 255};
    state->setup.ref_unit = 1;

    // A colour prints as a decimal integer, byte arrays as spaced bytes (reserved_1 untouched
    // reads "0 0"), and "setup" or "setup." with no field name is not found.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"setup.sweep_len", "500"},
        {"setup.trace_a_rgb", "16714764"},
        {"setup.centre_mhz", "433.92"},
        {"setup.span_mhz", "0.1"},
        {"setup.date_saved", "45000.75"},
        {"setup.note_text", "roof antenna"},
        {"setup.reserved_1", "0 0"},
        {"setup.reserved_2", "1 2 3 255"},
        {"setup.ref_unit", "1"},
        {"setup.two_db_per_div", "0"},
        {"setup.no_such_member", std::nullopt},
        {"setup", std::nullopt},
        {"setup.", std::nullopt},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(ktr::lookup_member_text(*state, name), expected) << name;
}

TEST(InstrumentState, UnknownNamesAreNotFound)
{
    const auto state = ktr::make_instrument_state();
    // Matching is exact: a change of case, a trailing space, an unknown row name or an index with
    // no name all miss.
    for (const char* name : {"", "nosuch", "Sweep_len", "sweep_len ", "stored_c(1)", "(1)"})
        EXPECT_EQ(ktr::lookup_member_text(*state, name), std::nullopt) << '"' << name << '"';
}

TEST(InstrumentState, EveryMemberCanBeLookedUp)
{
    const auto state = ktr::make_instrument_state();
    // EXPECT_TRUE on the optional checks only that the lookup found something. Rows are tried at
    // both ends, 0 and 20000. The setup record itself is skipped, since "setup" alone is not a
    // name the lookup knows; its fields are checked through visit_setup_members below.
    ktr::visit_state_members(*state, [&](const char* name, const auto& member) {
        using T = std::remove_cvref_t<decltype(member)>;
        if constexpr (is_row<T>) {
            EXPECT_TRUE(ktr::lookup_member_text(*state, std::string(name) + "(0)")) << name;
            EXPECT_TRUE(ktr::lookup_member_text(*state, std::string(name) + "(20000)")) << name;
        } else if constexpr (!std::is_same_v<T, ktr::SetupRecord>) {
            EXPECT_TRUE(ktr::lookup_member_text(*state, name)) << name;
        }
    });
    ktr::visit_setup_members(state->setup, [&](const char* name, const auto&) {
        EXPECT_TRUE(ktr::lookup_member_text(*state, std::string("setup.") + name)) << name;
    });
}

}  // namespace

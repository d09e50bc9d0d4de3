// The control list and the form's range rule, as core procedures see them.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "fake_form.h"
#include "state/controls.h"

namespace {

using ktr::ControlKind;
using ktr::ControlEntry;
using ktr::control_list;
namespace ctl = ktr::ctl;

// Walks the whole table. insert(...).second is false on a repeated name, control_named must map
// each name back to its id, and control_entry must return a reference into control_list itself
// rather than an equal copy, so the addresses match.
TEST(ControlList, EachNameIsFoundAgainAndOnlyOnce)
{
    std::set<std::string_view> names;
    for (const ControlEntry& c : control_list) {
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
        EXPECT_EQ(ktr::control_named(c.name), c.id) << c.name;
        EXPECT_EQ(&ktr::control_entry(c.id), &c) << c.name;
    }
    // These lookups must miss: an unknown number, a bare array name whose members exist only with
    // an index suffix such as "Option3(0)", and the empty name.
    EXPECT_FALSE(ktr::control_named("HScroll99").has_value());
    EXPECT_FALSE(ktr::control_named("Option3").has_value());
    EXPECT_FALSE(ktr::control_named("").has_value());
}

TEST(ControlList, OptionArraysAreNamedByIndex)
{
    // Pairs a base name with a four-id selector, so one loop checks that id i of that selector
    // carries the name base(i) and is an option button.
    const struct {
        const char* array;
        const std::array<ktr::ControlId, 4>* ids;
    } arrays[] = {{"Option1", &ktr::line_selector}, {"Option3", &ktr::marker_selector}};
    for (const auto& a : arrays)
        for (std::size_t i = 0; i < 4; ++i) {
            const ControlEntry& c = ktr::control_entry((*a.ids)[i]);
            EXPECT_EQ(c.name, std::string(a.array) + "(" + std::to_string(i) + ")");
            EXPECT_EQ(c.kind, ControlKind::option);
        }
    // The unit selector is checked for its first two members only.
    EXPECT_EQ(ktr::control_entry(ktr::unit_selector[0]).name, "Option2(0)");
    EXPECT_EQ(ktr::control_entry(ktr::unit_selector[1]).name, "Option2(1)");
}

TEST(ControlList, OnlyScrollBarsHaveARange)
{
    // Every scroll bar needs two distinct ends and a positive small step, with the large step at
    // least as big; every other kind keeps both ends at 0.
    for (const ControlEntry& c : control_list) {
        if (c.kind == ControlKind::scroll) {
            EXPECT_NE(c.start_value, c.end_value) << c.name;
            EXPECT_GT(c.small_step, 0) << c.name;
            EXPECT_GE(c.large_step, c.small_step) << c.name;
        } else {
            EXPECT_EQ(c.start_value, 0) << c.name;
            EXPECT_EQ(c.end_value, 0) << c.name;
        }
    }
    // Bars whose larger value is at the top keep their ends apart.
    EXPECT_EQ(ktr::control_entry(ctl::VScroll1).start_value, 200);
    // minimum() and maximum() give the lower and upper end whichever way round start and end lie:
    // VScroll1 starts at 200, yet its minimum is -200.
    EXPECT_EQ(ktr::control_entry(ctl::VScroll1).minimum(), -200);
    EXPECT_EQ(ktr::control_entry(ctl::VScroll2).maximum(), 100);
}

TEST(Form, ASetOutsideTheControlsRangeIsRefusedAndChangesNothing)
{
    // The cases sit on both sides of each end: HScroll1 takes 10 through 60, VScroll1 takes -200
    // through 200, and HScroll5 goes down to -50. Check1 takes 0 to 2 although both of its table
    // ends are 0, while a text box or a label refuses any value.
    const struct {
        ktr::ControlId control;
        int value;
        bool taken;
    } cases[] = {
        {ctl::HScroll1, 9, false},  {ctl::HScroll1, 10, true},   {ctl::HScroll1, 60, true},
        {ctl::HScroll1, 61, false}, {ctl::VScroll1, -200, true}, {ctl::VScroll1, 200, true},
        {ctl::VScroll1, 201, false}, {ctl::VScroll2, -1, false}, {ctl::VScroll4, -100, true},
        {ctl::HScroll5, -50, true}, {ctl::HScroll5, -51, false}, {ctl::HScroll5, 1050, true},
        {ctl::HScroll3, 256, true}, {ctl::HScroll3, 257, false}, {ctl::Check1, 0, true},
        {ctl::Check1, 2, true},     {ctl::Check1, 3, false},     {ctl::Check1, -1, false},
        {ctl::Text5, 0, false},     {ctl::Label39, 1, false},
    };
    for (const auto& c : cases) {
        // A fresh form for each case means a refused set is compared against the start-up value
        // and leaves exactly one log line, which starts with "refused".
        ktr::test::FakeForm form;
        const int before = form.value(c.control);
        EXPECT_EQ(form.set_value(c.control, c.value), c.taken) << ktr::control_entry(c.control).name << " " << c.value;
        EXPECT_EQ(form.value(c.control), c.taken ? c.value : before) << ktr::control_entry(c.control).name;
        ASSERT_EQ(form.sets.size(), 1u);
        EXPECT_EQ(form.sets[0].rfind("refused", 0) == 0, !c.taken) << form.sets[0];
    }
}

TEST(Form, AListTakesItsPositionsAndMinusOne)
{
    ktr::test::FakeForm form;
    // With five items the valid indices are 0 through 4, plus -1 for no selection. The values 5
    // and -2 are refused and logged with the prefix, and they leave the index at the -1 set before
    // them.
    form.at(ctl::Combo1).list_count = 5;
    EXPECT_TRUE(form.set_list_index(ctl::Combo1, 4));
    EXPECT_TRUE(form.set_list_index(ctl::Combo1, -1));
    EXPECT_FALSE(form.set_list_index(ctl::Combo1, 5));
    EXPECT_FALSE(form.set_list_index(ctl::Combo1, -2));
    EXPECT_EQ(form.list_index(ctl::Combo1), -1);
    EXPECT_EQ(form.sets, (std::vector<std::string>{"set_list_index Combo1 4", "set_list_index Combo1 -1",
                                                   "refused set_list_index Combo1 5",
                                                   "refused set_list_index Combo1 -2"}));
}

}  // namespace

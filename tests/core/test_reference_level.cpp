// The reference level and its unit over a fake form: the unit table, the
// unit switch and the reference-level change.

#include <gtest/gtest.h>

#include "state/number_text.h"
#include "wired_form.h"

namespace {

namespace ctl = ktr::ctl;
using ktr::test::WiredForm;

void expect_unit(const WiredForm& w, const ktr::UnitRow& row, const char* what)
{
    EXPECT_EQ(w.s->unit_suffix.to_text(), row.suffix) << what;
    EXPECT_EQ(w.text(ctl::Label37), row.line1_heading) << what;
    EXPECT_EQ(w.text(ctl::Label7), row.line2_heading) << what;
    EXPECT_EQ(w.s->setup.ref_unit, row.ref_unit) << what;
    EXPECT_EQ(w.form.at(ctl::Combo2).items, (std::vector<std::string>(row.items.begin(), row.items.end()))) << what;
    EXPECT_TRUE(w.form.checked(ktr::unit_selector[static_cast<std::size_t>(row.option_index)])) << what;
}

TEST(ReferenceLevel, TheUnitTableHoldsTheAnalyzersSettings)
{
    EXPECT_EQ(ktr::dbm_row.items, (std::array<std::string_view, 3>{"  0", "-20", "-40"}));
    EXPECT_EQ(ktr::dbmv_row.items, (std::array<std::string_view, 3>{"49", "29", " 9"}));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(ktr::read_number(ktr::dbmv_row.items[i]), ktr::read_number(ktr::dbm_row.items[i]) + 49);
    EXPECT_EQ(&ktr::unit_row(1), &ktr::dbm_row);
    EXPECT_EQ(&ktr::unit_row(0), &ktr::dbmv_row);
    EXPECT_EQ(&ktr::unit_row(7), &ktr::dbmv_row);
}

TEST(ReferenceLevel, StartUpComesUpInDbmWithZeroSelected)
{
    WiredForm w;
    w.start();
    expect_unit(w, ktr::dbm_row, "start-up");
    EXPECT_EQ(w.form.list_index(ctl::Combo2), 0);
    EXPECT_EQ(w.text(ctl::Combo2), "  0");
    EXPECT_EQ(w.s->ref_index, 0);
}

TEST(ReferenceLevel, ASwitchKeepsThePositionAndNeverConverts)
{
    WiredForm w;
    w.start();
    ASSERT_TRUE(w.form.set_list_index(ctl::Combo2, 1));
    w.form.set_checked(ctl::Option2_0, true);
    expect_unit(w, ktr::dbmv_row, "to dBmv");
    EXPECT_EQ(w.text(ctl::Combo2), "29");
    EXPECT_EQ(w.s->ref_index, 1);
    w.form.set_checked(ctl::Option2_1, true);
    expect_unit(w, ktr::dbm_row, "back to dBm");
    EXPECT_EQ(w.text(ctl::Combo2), "-20");
    EXPECT_EQ(w.s->ref_index, 1);
    // Selecting the unit already selected does nothing.
    const int redraws = w.redraws;
    w.form.set_checked(ctl::Option2_1, true);
    EXPECT_EQ(w.redraws, redraws);
}

TEST(ReferenceLevel, ATypedValueGivesWayToTheItemRememberedAtTheLastSwitch)
{
    WiredForm w;
    w.start();
    ASSERT_TRUE(w.form.set_list_index(ctl::Combo2, 2));  // picked: not remembered
    w.form.at(ctl::Combo2).list_index = -1;               // then typed over
    w.form.at(ctl::Combo2).text = "-7";
    EXPECT_EQ(ktr::reference_level(w.form), -7);
    w.form.set_checked(ctl::Option2_0, true);
    EXPECT_EQ(w.text(ctl::Combo2), "49");
    EXPECT_EQ(w.s->ref_index, 0);
}

TEST(ReferenceLevel, TheChangeSelectsTheUnitOfRefUnit)
{
    const struct {
        std::int16_t ref_unit;
        const ktr::UnitRow* row;
    } cases[] = {{1, &ktr::dbm_row}, {0, &ktr::dbmv_row}, {5, &ktr::dbmv_row}};
    for (const auto& c : cases) {
        WiredForm w;
        w.start();
        w.s->setup.ref_unit = c.ref_unit;  // as a file reader leaves it
        ktr::reference_level_changed(w.form, *w.s);
        expect_unit(w, *c.row, std::to_string(c.ref_unit).c_str());
    }
}

TEST(ReferenceLevel, NoSelectionStaysEmptyThroughSwitches)
{
    WiredForm w;
    w.start();
    ASSERT_TRUE(w.form.set_list_index(ctl::Combo2, -1));
    w.s->ref_index = -1;  // as a file storing position -1 leaves it
    w.form.set_checked(ctl::Option2_0, true);
    EXPECT_EQ(w.text(ctl::Combo2), "");
    EXPECT_EQ(w.form.list_index(ctl::Combo2), -1);
    EXPECT_EQ(ktr::reference_level(w.form), 0);
}

}  // namespace

// The reference level and its unit on a started instrument: the unit switch
// and the reference-level change, run by the program's own handlers.

#include <gtest/gtest.h>

#include "instrument_fixture.h"
#include "settings/reference_level.h"
#include "state/number_text.h"

namespace {

namespace ctl = ktr::ctl;
using ktr::test::RedrawWatch;
using ktr::test::StartedInstrument;

void expect_unit(const StartedInstrument& w, const ktr::UnitRow& row, const char* what)
{
    EXPECT_EQ(w.s().unit_suffix.to_text(), row.suffix) << what;
    EXPECT_EQ(w.text(ctl::Label37), row.line1_heading) << what;
    EXPECT_EQ(w.text(ctl::Label7), row.line2_heading) << what;
    EXPECT_EQ(w.s().setup.ref_unit, row.ref_unit) << what;
    EXPECT_EQ(w.panel().list_items(ctl::Combo2), (std::vector<std::string>(row.items.begin(), row.items.end())))
        << what;
    EXPECT_TRUE(w.panel().checked(ktr::unit_selector[static_cast<std::size_t>(row.option_index)])) << what;
    EXPECT_FALSE(w.panel().checked(ktr::unit_selector[static_cast<std::size_t>(1 - row.option_index)])) << what;
}

TEST(ReferenceLevel, StartUpComesUpInDbmWithZeroSelected)
{
    StartedInstrument w;
    expect_unit(w, ktr::dbm_row, "start-up");
    EXPECT_EQ(w.panel().list_index(ctl::Combo2), 0);
    EXPECT_EQ(w.text(ctl::Combo2), "  0");
    EXPECT_EQ(w.s().ref_index, 0);
}

TEST(ReferenceLevel, ASwitchKeepsThePositionAndNeverConverts)
{
    StartedInstrument w;
    ASSERT_TRUE(w.panel().set_list_index(ctl::Combo2, 1));
    RedrawWatch redraws(w);
    w.panel().set_checked(ctl::Option2_0, true);
    expect_unit(w, ktr::dbmv_row, "to dBmv");
    EXPECT_EQ(w.text(ctl::Combo2), "29");
    EXPECT_EQ(w.s().ref_index, 1);
    EXPECT_EQ(redraws.redraws(), 1) << "a unit switch redraws while paused";
    w.panel().set_checked(ctl::Option2_1, true);
    expect_unit(w, ktr::dbm_row, "back to dBm");
    EXPECT_EQ(w.text(ctl::Combo2), "-20");
    EXPECT_EQ(w.s().ref_index, 1);
    // Selecting the unit already selected does nothing.
    redraws.restart();
    w.panel().set_checked(ctl::Option2_1, true);
    EXPECT_EQ(redraws.redraws(), 0);
    EXPECT_FALSE(redraws.canvas_repainted());
    expect_unit(w, ktr::dbm_row, "dBm selected again");
}

TEST(ReferenceLevel, ATypedValueGivesWayToTheItemRememberedAtTheLastSwitch)
{
    StartedInstrument w;
    ASSERT_TRUE(w.panel().set_list_index(ctl::Combo2, 2));  // picked: not remembered
    w.type_into_list(ctl::Combo2, "-7");                     // then typed over
    EXPECT_EQ(w.panel().list_index(ctl::Combo2), -1);
    EXPECT_EQ(ktr::reference_level(w.panel()), -7);
    w.panel().set_checked(ctl::Option2_0, true);
    EXPECT_EQ(w.text(ctl::Combo2), "49");
    EXPECT_EQ(w.s().ref_index, 0);
}

TEST(ReferenceLevel, TheChangeSelectsTheUnitOfRefUnit)
{
    const struct {
        std::int16_t ref_unit;
        const ktr::UnitRow* row;
    } cases[] = {{1, &ktr::dbm_row}, {0, &ktr::dbmv_row}, {5, &ktr::dbmv_row}};
    for (const auto& c : cases) {
        StartedInstrument w;
        w.s().setup.ref_unit = c.ref_unit;  // as a file reader leaves it
        ktr::reference_level_changed(w.panel(), w.s());
        expect_unit(w, *c.row, std::to_string(c.ref_unit).c_str());
    }
}

TEST(ReferenceLevel, TypingTheLevelRunsTheChangeAndRedrawsWhilePaused)
{
    StartedInstrument w;
    w.s().setup.ref_unit = 0;  // as a file reader leaves it
    RedrawWatch redraws(w);
    w.type_into_list(ctl::Combo2, "-3");
    expect_unit(w, ktr::dbmv_row, "after typing");
    EXPECT_EQ(w.text(ctl::Combo2), "-3") << "the second key typed over the item the switch selected";
    EXPECT_EQ(w.panel().list_index(ctl::Combo2), -1);
    // Each key: the change's own redraw; the first key's unit switch one more.
    EXPECT_EQ(redraws.redraws(), 3);
    EXPECT_TRUE(redraws.canvas_repainted());
}

TEST(ReferenceLevel, NoSelectionStaysEmptyThroughSwitches)
{
    StartedInstrument w;
    ASSERT_TRUE(w.panel().set_list_index(ctl::Combo2, -1));
    w.s().ref_index = -1;  // as a file storing position -1 leaves it
    w.panel().set_checked(ctl::Option2_0, true);
    EXPECT_EQ(w.text(ctl::Combo2), "");
    EXPECT_EQ(w.panel().list_index(ctl::Combo2), -1);
    EXPECT_EQ(ktr::reference_level(w.panel()), 0);
}

}  // namespace

namespace {

// Paused, a reference level picked from the list moves the level lines'
// readouts at once, in one redraw; acquiring, the next pass shows it.
TEST(ReferenceLevel, AnItemPickedWhilePausedMovesTheLevelReadoutsAtOnce)
{
    ktr::test::StartedInstrument w;
    w.panel().set_checked(ktr::line_selector[0], true);  // level lines ON
    ASSERT_GE(w.panel().list_count(ktr::ctl::Combo2), 3);
    const std::string before = w.text(ktr::ctl::Label43);
    ktr::test::RedrawWatch redraws(w);
    w.panel().pick_list_item(ktr::ctl::Combo2, 2);
    EXPECT_NE(w.text(ktr::ctl::Label43), before);
    EXPECT_EQ(redraws.redraws(), 1);

    w.press_run();
    redraws.restart();
    w.panel().pick_list_item(ktr::ctl::Combo2, 1);
    EXPECT_EQ(redraws.redraws(), 0);
}

}  // namespace

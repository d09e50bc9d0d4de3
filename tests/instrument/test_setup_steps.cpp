// The setup record between the controls and a file on a started instrument:
// capture_setup and the numbered steps of apply_setup over the program's own
// panel, where each set runs the control's handler.

#include <gtest/gtest.h>

#include "files/setup_steps.h"
#include "instrument_fixture.h"

namespace {

namespace ctl = ktr::ctl;
using ktr::test::RecordedPanel;
using ktr::test::RedrawWatch;
using ktr::test::StartedInstrument;

// A record the controls take: the start-up settings, a 500-sample sweep.
ktr::SetupRecord good_record()
{
    // Every field below passes its control's check, so apply_setup returns 0 for this record; each
    // case in the next test breaks just one field to find the step that refuses it.
    ktr::SetupRecord r;
    r.sweep_len = 500;
    r.trace_a_rgb = 0x00112233;
    r.trace_b_rgb = 0x00445566;
    r.video_filter = 27;
    r.vertical_position = -22;
    r.vertical_gain = 100;
    r.line1_position = 241;
    r.line2_position = 49;
    r.band_index = 2;
    r.ref_level_index = 1;
    r.centre_mhz = 250;
    r.span_mhz = 250;
    r.line_mode = 3;
    r.marker_mode = 3;
    r.sweep_rate = 30;
    r.marker1_position = 200;
    r.marker2_position = 300;
    r.display_a = 1;
    r.display_b = 4;
    r.note_text = "bench 2";
    r.date_saved = 46000.5;  // 2025-12-09 at noon
    return r;
}

// apply_setup returns the number of the first step whose value a control refuses, or 0 when every
// step succeeds; each case expects that number.
TEST(ApplySetup, StopsAtTheFirstValueAControlRefuses)
{
    // failed_step is the step apply_setup should report for the changed record, with 0 meaning
    // success.
    const struct {
        const char* what;
        void (*change)(ktr::SetupRecord&);
        int failed_step;
    } cases[] = {
        {"a good record", [](ktr::SetupRecord&) {}, 0},
        {"a record of zeros", [](ktr::SetupRecord& r) { r = ktr::SetupRecord(); }, 2},
        {"sweep_len above 20000", [](ktr::SetupRecord& r) { r.sweep_len = 20001; }, 1},
        {"vertical position 191", [](ktr::SetupRecord& r) { r.vertical_position = 191; }, 4},
        {"a vertical sum past 16 bits", [](ktr::SetupRecord& r) { r.vertical_position = 32767; }, 4},
        {"horizontal position -51", [](ktr::SetupRecord& r) { r.horizontal_position = -51; }, 6},
        {"horizontal gain 101", [](ktr::SetupRecord& r) { r.horizontal_gain = 101; }, 7},
        {"band 5", [](ktr::SetupRecord& r) { r.band_index = 5; }, 11},
        {"reference position -2", [](ktr::SetupRecord& r) { r.ref_level_index = -2; }, 12},
        {"line_mode 4", [](ktr::SetupRecord& r) { r.line_mode = 4; }, 18},
        {"marker_mode -1", [](ktr::SetupRecord& r) { r.marker_mode = -1; }, 20},
        {"sweep rate 9", [](ktr::SetupRecord& r) { r.sweep_rate = 9; }, 21},
        {"marker 1 at 1051", [](ktr::SetupRecord& r) { r.marker1_position = 1051; }, 22},
        {"line 2 at 257", [](ktr::SetupRecord& r) { r.line2_position = 257; }, 24},
        {"2 dB/div 3", [](ktr::SetupRecord& r) { r.two_db_per_div = 3; }, 30},
    };
    // Acquiring, the handlers leave their redraws to the next pass; paused,
    // each bar and option the steps move redraws at once.
    for (const bool acquiring : {true, false}) {
        // A fresh instrument per case and per mode, so no state from an earlier apply leaks into
        // the next.
        for (const auto& c : cases) {
            const std::string what = std::string(c.what) + (acquiring ? ", acquiring" : ", paused");
            StartedInstrument w;
            if (acquiring) w.press_run();
            // 77 is a marker value: if step 1 refuses sweep_len it stays 77, otherwise it must
            // equal the record's sweep_len.
            w.s().sweep_len = ktr::Variant::int16(77);
            w.s().setup = good_record();
            // The case's change runs after the good record is copied in, so only the one field
            // differs.
            c.change(w.s().setup);
            EXPECT_EQ(ktr::apply_setup(w.panel(), w.s()), c.failed_step) << what;
            // sweep_len is applied at step 1, unless refused there.
            EXPECT_EQ(w.s().sweep_len.number(), c.failed_step == 1 ? 77 : w.s().setup.sweep_len) << what;
        }
    }
}

// A refusal does not roll back earlier steps: the controls set before the failing step keep their
// new values.
TEST(ApplySetup, TheStepsBeforeAFailureStayDone)
{
    // Acquiring: no redraw reads the level-line buttons back into line_mode.
    StartedInstrument w;
    // Running keeps a paused redraw from reading the level-line buttons back into line_mode, which
    // would hide whether step 9 stored the record's value.
    w.press_run();
    w.s().setup = good_record();
    w.s().setup.line_mode = 4;
    // Cleared so that any write by step 19 would show; the refusal at step 18 must leave it unset.
    w.s().stored_a_n = ktr::Variant();
    // Step 18 is the line_mode step, as in the case table above, so line_mode 4 is refused there.
    ASSERT_EQ(ktr::apply_setup(w.panel(), w.s()), 18);
    EXPECT_EQ(w.s().line_mode.number(), 4) << "step 9 done";
    EXPECT_EQ(w.text(ctl::Text1), "bench 2") << "step 13 done";
    EXPECT_EQ(w.panel().list_index(ctl::Combo1), 2) << "step 11 done";
    EXPECT_TRUE(w.s().stored_a_n.is_unset()) << "step 19 not reached";
}

TEST(ApplySetup, AGoodRecordReachesEveryControlInOrder)
{
    // Acquiring, and paused, where each bar and option the steps move
    // redraws at once (and a redraw writes the 2 dB/div box into the record).
    for (const bool acquiring : {true, false}) {
        SCOPED_TRACE(acquiring ? "acquiring" : "paused");
        StartedInstrument w;
        if (acquiring) w.press_run();
        // The caption is checked against this base, so it must be the start-up value for the
        // expected caption below to be base, a space, then the file path.
        ASSERT_EQ(w.s().caption_base, "TELVO  KTR-58 SPECTRUM ANALYZER ") << "as start-up leaves it";
        w.s().file_path = ktr::Variant::text("a.trc");
        w.s().setup = good_record();
        w.s().setup.two_db_per_div = 2;
        // RecordedPanel wraps the real panel and keeps each set as text in sets, so the order of
        // the steps can be checked while the sets still reach the controls.
        RecordedPanel form(w.panel());
        ASSERT_EQ(ktr::apply_setup(form, w.s()), 0);
        EXPECT_EQ(w.panel().value(ctl::HScroll1), 27);
        // The expectations here and in EdgeValuesTheBarsTake fit VScroll1 as vertical_position
        // plus 10: -22 gives -12, 190 gives 200, -210 gives -200.
        EXPECT_EQ(w.panel().value(ctl::VScroll1), -12);
        // The record leaves horizontal_position at its default; the edge cases fit VScroll2 as
        // horizontal_position plus 50, so -50 gives 0 and 50 gives 100.
        EXPECT_EQ(w.panel().value(ctl::VScroll2), 50);
        EXPECT_EQ(w.text(ctl::Combo2), "-20");
        EXPECT_EQ(w.s().ref_index, 1);
        EXPECT_EQ(w.text(ctl::Text5), "250");
        EXPECT_EQ(w.text(ctl::Text7), "250");
        EXPECT_EQ(w.text(ctl::Text3), "2025-12-09 12:00:00");
        EXPECT_EQ(w.s().band_base, 950);
        EXPECT_TRUE(w.panel().checked(ctl::Option1_3));
        EXPECT_TRUE(w.panel().checked(ctl::Option3_3));
        EXPECT_EQ(w.s().stored_a_n.number(), 500);
        EXPECT_EQ(w.s().stored_b_n, 500);
        EXPECT_EQ(w.s().display_a.number(), 1);
        EXPECT_EQ(w.s().display_b.number(), 4);
        EXPECT_EQ(w.s().centre_mhz.number(), 250);
        EXPECT_EQ(w.panel().caption(), "TELVO  KTR-58 SPECTRUM ANALYZER  a.trc");
        EXPECT_EQ(w.panel().fill_colour(ctl::Shape8), 0x00112233);
        EXPECT_EQ(w.panel().fill_colour(ctl::Shape7), 0x00445566);
        // two_db_per_div was set to 2 above, which the check box shows as its greyed state.
        EXPECT_EQ(w.panel().value(ctl::Check1), 2) << "greyed";
        // The bars and lists in the order of the steps.
        std::vector<std::string> order;
        // A set counts when it starts with set_value or set_list_index and contains the name
        // between spaces, so HScroll1 cannot match HScroll10; repeated sets of the same control in
        // a row collapse to one entry.
        for (const auto& set : form.sets)
            for (const char* name : {"HScroll1 ", "HScroll3 ", "VScroll1 ", "VScroll3 ", "VScroll2 ", "VScroll4 ",
                                     "Combo1 ", "Combo2 ", "HScroll2 ", "HScroll5 ", "HScroll6 ", "HScroll7 ",
                                     "Check1 "})
                if (set.find(std::string(" ") + name) != std::string::npos && set.rfind("set_", 0) == 0 &&
                    (set.rfind("set_value", 0) == 0 || set.rfind("set_list_index", 0) == 0) &&
                    (order.empty() || order.back() != name))
                    order.emplace_back(name);
        EXPECT_EQ(order, (std::vector<std::string>{"HScroll1 ", "HScroll3 ", "VScroll1 ", "VScroll3 ", "VScroll2 ",
                                                   "VScroll4 ", "Combo1 ", "Combo2 ", "HScroll2 ", "HScroll5 ",
                                                   "HScroll6 ", "HScroll7 ", "Check1 "}));
    }
}

// The limits on both sides, the ones just inside the refusals in the case table: vertical position
// 190 and horizontal position -50 are taken where 191 and -51 fail.
TEST(ApplySetup, EdgeValuesTheBarsTake)
{
    const struct {
        std::int16_t horizontal_position, vertical_position, ref_level_index;
        int vscroll2, vscroll1, combo2;
    } cases[] = {{-50, 190, -1, 0, 200, -1}, {50, -210, 2, 100, -200, 2}};
    for (const auto& c : cases) {
        StartedInstrument w;
        w.s().setup = good_record();
        w.s().setup.horizontal_position = c.horizontal_position;
        w.s().setup.vertical_position = c.vertical_position;
        w.s().setup.ref_level_index = c.ref_level_index;
        ASSERT_EQ(ktr::apply_setup(w.panel(), w.s()), 0);
        EXPECT_EQ(w.panel().value(ctl::VScroll2), c.vscroll2);
        EXPECT_EQ(w.panel().value(ctl::VScroll1), c.vscroll1);
        EXPECT_EQ(w.panel().list_index(ctl::Combo2), c.combo2);
    }
}

// The instrument's apply wraps apply_setup, returns whether it succeeded, and adds one redraw at
// the end only on success.
TEST(ApplySetup, TheInstrumentsApplyEndsWithARedraw)
{
    StartedInstrument w;
    w.s().setup = good_record();
    // Turning markers and level lines off keeps their own redraws out of the counts, so only bar
    // moves and the closing redraw remain.
    w.s().setup.marker_mode = 1;  // markers OFF: no redraw of their own
    w.s().setup.line_mode = 1;    // level lines OFF
    RedrawWatch redraws(w);
    ASSERT_TRUE(w.instrument().files().apply_setup());
    EXPECT_TRUE(redraws.canvas_repainted());
    // Each bar that moves redraws while paused; the end adds one more.
    const int moved_before = redraws.redraws();
    redraws.restart();
    ASSERT_TRUE(w.instrument().files().apply_setup()) << "the same record again moves nothing";
    EXPECT_EQ(redraws.redraws(), 1) << "the 2 dB/div box's click behaviour: one redraw";
    EXPECT_GT(moved_before, 1);
    w.s().setup.line_mode = 4;
    redraws.restart();
    // line_mode 4 fails at step 18, so the apply returns false and the closing redraw never runs.
    EXPECT_FALSE(w.instrument().files().apply_setup());
    EXPECT_EQ(redraws.redraws(), 0) << "a refused value ends the apply without the redraw";
}

// capture_setup reads the controls and live settings into s.setup, stamps the date it is given,
// and keeps fields no control feeds, such as the colours, ref_unit and reserved_2.
TEST(CaptureSetup, TakesTheControlsAndLeavesTheLiveMembers)
{
    StartedInstrument w;
    auto& s = w.s();
    s.sweep_len = ktr::Variant::int16(500);
    s.display_a = ktr::Variant::int16(3);
    s.display_b = ktr::Variant();  // unset, as no trace B button has been pressed
    // The level lines ON and the markers d/F: each redraw takes the modes
    // off these buttons.
    w.panel().set_checked(ktr::line_selector[0], true);
    w.panel().set_checked(ktr::marker_selector[3], true);
    // The checks before capturing show that the redraws already copied the button modes into
    // line_mode and marker_mode.
    ASSERT_EQ(s.line_mode.number(), 0);
    ASSERT_EQ(s.marker_mode.number(), 3);
    s.spare_setting = ktr::Variant::int16(-9);
    w.panel().set_value(ctl::HScroll1, 33);
    w.panel().set_value(ctl::VScroll1, -12);
    w.panel().set_value(ctl::VScroll2, 40);
    w.panel().set_value(ctl::HScroll5, 123);
    w.panel().set_text(ctl::Text1, "note");
    // Typed rather than set, so the box's own handler runs as it would for a user; capture then
    // reads 1200.5 as the centre.
    w.type(ctl::Text5, "1200.5");
    s.setup.trace_a_rgb = 0x00ABCDEF;
    s.setup.ref_unit = 0;
    s.setup.reserved_2 = {1, 2, 3, 4};
    // The date argument is stored unchanged in date_saved.
    ktr::capture_setup(w.panel(), s, 45000.25);
    const ktr::SetupRecord& r = s.setup;
    EXPECT_EQ(r.sweep_len, 500);
    EXPECT_EQ(r.ref_level_index, 0);
    EXPECT_EQ(r.date_saved, 45000.25);
    EXPECT_EQ(r.display_a, 3);
    EXPECT_EQ(r.display_b, 0) << "unset gives 0";
    EXPECT_EQ(r.centre_mhz, 1200.5f);
    EXPECT_EQ(r.span_mhz, 250.0f);
    EXPECT_EQ(r.band_index, 0);
    EXPECT_EQ(r.video_filter, 33);
    // The inverse of the apply offsets: VScroll1 at -12 gives -22 and VScroll2 at 40 gives -10.
    EXPECT_EQ(r.vertical_position, -22);
    EXPECT_EQ(r.horizontal_position, -10);
    EXPECT_EQ(r.spare_setting, -9);
    EXPECT_EQ(r.note_text, "note");
    EXPECT_EQ(r.marker_mode, 3);
    EXPECT_EQ(r.line_mode, 0);
    EXPECT_EQ(r.marker1_position, 123);
    EXPECT_EQ(r.trace_a_rgb, 0x00ABCDEF);
    EXPECT_EQ(r.ref_unit, 0);
    EXPECT_EQ(r.reserved_2, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
}

}  // namespace

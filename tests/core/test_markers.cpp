// Markers and level lines without a window: the readout arithmetic, and what
// the marker and level-line steps write into the form and draw.

#include <gtest/gtest.h>

#include "display/markers.h"
#include "fake_form.h"
#include "state/number_masks.h"
#include "state/number_text.h"

namespace {

namespace ctl = ktr::ctl;
using ktr::test::FakeForm;

TEST(MarkerReadouts, FrequencyAndLevelOfAPosition)
{
    // The frequency is start + span * p / 1000: with start 125 and span 250, p = 200 gives 175.
    // Positions outside 0 to 1000 are not clamped (-50 gives 112.5), and a zero span always gives
    // the start. Mask "#####.00" drops the leading zero, as in ".50", and an empty mask prints an
    // integer: 125 + 3000 / 1000 = 128.
    const struct {
        float start;
        double span;
        int p;
        const char* mask;
        const char* text;
    } frequencies[] = {
        {125, 250, 200, "#####.0", "175.0"}, {125, 250, 300, "#####.0", "200.0"},
        {125, 250, -50, "#####.0", "112.5"}, {125, 250, 1050, "#####.0", "387.5"},
        {0, 5, 100, "#####.00", ".50"},      {250, 0, 700, "#####.00", "250.00"},
        {1075, 250, 500, "#####.0", "1200.0"}, {125, 3000, 1, "", "128"},
    };
    for (const auto& f : frequencies)
        EXPECT_EQ(ktr::format_mask(ktr::marker_frequency(f.start, f.span, f.p), f.mask), f.text) << f.p;

    // The level is reference - offset + (q - 241) / units. With units 3.2, q = 49 gives (49 - 241)
    // / 3.2 = -60. With offset 52 and units 16, q = 49 gives -52 - 12 = -64. With reference 49, q
    // = 209 gives 49 - 10 = 39.
    const struct {
        double reference, offset, units;
        int q;
        const char* text;
    } levels[] = {
        {0, 0, 3.2, 241, "0.0"},    {0, 0, 3.2, 49, "-60.0"},  {0, 0, 3.2, 256, "4.7"},
        {0, 0, 3.2, 0, "-75.3"},    {0, 52, 16, 241, "-52.0"}, {0, 52, 16, 49, "-64.0"},
        {49, 0, 3.2, 209, "39.0"},  {-7, 0, 3.2, 241, "-7.0"},
    };
    for (const auto& l : levels)
        EXPECT_EQ(ktr::format_mask(ktr::line_level(l.reference, l.offset, l.units, l.q), ktr::mask_level), l.text)
            << l.q;
}

class MarkerSteps : public ::testing::Test {
protected:
    FakeForm form;
    std::unique_ptr<ktr::InstrumentState> s = ktr::make_instrument_state();
    // Span 250 MHz from 125 MHz, offset 0 and units 3.2, in the order the later reassignments use.
    ktr::RedrawReadings r{250, 125, 0, 3.2};

    void SetUp() override
    {
        s->freq_format = ktr::Variant::text("#####.0");
        s->unit_suffix = ktr::Variant::text(" dBm");
        s->setup.trace_a_rgb = ktr::default_trace_a_rgb;
        s->setup.trace_b_rgb = ktr::default_trace_b_rgb;
        s->setup.line_rgb = 0x00123456;
        form.at(ctl::Combo2).text = "  0";
    }
};

TEST_F(MarkerSteps, DeltaFrequencyShowsBothMarkersAndTheirDifference)
{
    // The fourth marker option is the delta mode, kept as marker mode 3. Markers at 200 and 300
    // read 175.0 and 200.0, and their delta is 25.0.
    form.set_checked(ctl::Option3_3, true);
    const ktr::DisplayMarks m = ktr::marker_step(form, *s, r, 200, 300);
    EXPECT_EQ(form.text(ctl::Label39), "175.0");
    EXPECT_EQ(form.text(ctl::Label41), "200.0");
    EXPECT_EQ(form.text(ctl::Label40), "25.0");
    EXPECT_EQ(s->marker_mode, ktr::Variant::int16(3));
    EXPECT_TRUE(form.enabled(ctl::HScroll5));
    EXPECT_TRUE(form.enabled(ctl::HScroll6));
    ASSERT_EQ(m.line_count, 2);
    // Each marker is a full-height vertical line from 0 to 260, in the trace A and trace B
    // colours. Label "1" sits 20 left of its line and "2" sits 6 right of its line, both at y 15.
    EXPECT_EQ(m.lines[0].x1, 200);
    EXPECT_EQ(m.lines[0].y1, 0);
    EXPECT_EQ(m.lines[0].y2, 260);
    EXPECT_EQ(m.lines[0].rgb, ktr::default_trace_a_rgb);
    EXPECT_EQ(m.lines[1].x1, 300);
    EXPECT_EQ(m.lines[1].rgb, ktr::default_trace_b_rgb);
    ASSERT_EQ(m.text_count, 2);
    EXPECT_EQ(m.texts[0].x, 180);
    EXPECT_EQ(m.texts[0].y, 15);
    EXPECT_EQ(m.texts[0].text, "1");
    EXPECT_EQ(m.texts[1].x, 306);
    EXPECT_EQ(m.texts[1].text, "2");
}

TEST_F(MarkerSteps, TheDeltaComesFromTheReadoutsAsShown)
{
    // 125.04 and 125.26 show as 125.0 and 125.3: the delta reads .3, not .2.
    form.set_checked(ctl::Option3_3, true);
    r = {1, 125.04f, 0, 3.2};
    ktr::marker_step(form, *s, r, 0, 220);
    EXPECT_EQ(form.text(ctl::Label39), "125.0");
    EXPECT_EQ(form.text(ctl::Label41), "125.3");
    EXPECT_EQ(form.text(ctl::Label40), ".3");
}

TEST_F(MarkerSteps, HorizontalOffsetMovesTheLinesNotTheReadouts)
{
    // The 10 shifts both the line (200 to 210) and its label (180 to 190), but the readout is
    // still taken from position 200.
    s->h_offset = 10;
    // With a single marker the delta readout is left empty and the second marker's bar is
    // disabled.
    form.set_checked(ctl::Option3_0, true);
    const ktr::DisplayMarks m = ktr::marker_step(form, *s, r, 200, 300);
    EXPECT_EQ(form.text(ctl::Label39), "175.0");
    ASSERT_EQ(m.line_count, 1);
    EXPECT_EQ(m.lines[0].x1, 210);
    EXPECT_EQ(m.texts[0].x, 190);
    EXPECT_EQ(form.text(ctl::Label40), "");
    EXPECT_FALSE(form.enabled(ctl::HScroll6));
}

TEST_F(MarkerSteps, OffEmptiesTheReadoutsAndDrawsNothing)
{
    form.at(ctl::Label39).text = "1";
    form.at(ctl::Label40).text = "2";
    form.at(ctl::Label41).text = "3";
    // Turning markers and level lines off clears all six readouts, disables the four bars and sets
    // both modes to 1, while nothing is drawn.
    form.set_checked(ctl::Option3_1, true);
    form.set_checked(ctl::Option1_1, true);
    EXPECT_EQ(ktr::marker_step(form, *s, r, 200, 300).line_count, 0);
    EXPECT_EQ(ktr::level_line_step(form, *s, r, 241, 49).line_count, 0);
    for (auto c : {ctl::Label39, ctl::Label40, ctl::Label41, ctl::Label43, ctl::Label38, ctl::Label42})
        EXPECT_EQ(form.text(c), "") << ktr::control_entry(c).name;
    for (auto c : {ctl::HScroll5, ctl::HScroll6, ctl::HScroll3, ctl::HScroll7})
        EXPECT_FALSE(form.enabled(c)) << ktr::control_entry(c).name;
    EXPECT_EQ(s->marker_mode, ktr::Variant::int16(1));
    EXPECT_EQ(s->line_mode, ktr::Variant::int16(1));
}

TEST_F(MarkerSteps, DeltaLevelShowsBothLinesTheirTextsAndTheDifference)
{
    form.set_checked(ctl::Option1_3, true);
    const ktr::DisplayMarks m = ktr::level_line_step(form, *s, r, 241, 49);
    EXPECT_EQ(form.text(ctl::Label43), "0.0");
    EXPECT_EQ(form.text(ctl::Label42), "-60.0");
    EXPECT_EQ(form.text(ctl::Label38), "60.0");
    EXPECT_EQ(s->line_mode, ktr::Variant::int16(3));
    // Level lines are horizontal at their q rows and run from -40 to 1040.
    ASSERT_EQ(m.line_count, 2);
    EXPECT_EQ(m.lines[0].x1, -40);
    EXPECT_EQ(m.lines[0].x2, 1040);
    EXPECT_EQ(m.lines[0].y1, 241);
    EXPECT_EQ(m.lines[1].y1, 49);
    EXPECT_EQ(m.lines[1].rgb, 0x00123456);
    // The first line's text carries "1" and the value, 10 right of the line's start. The second
    // line's value is at 830 and its "2" at 1010, both 2 above their line.
    ASSERT_EQ(m.text_count, 3);
    EXPECT_EQ(m.texts[0].text, "1   0.0 dBm");
    EXPECT_EQ(m.texts[0].x, -30);
    EXPECT_EQ(m.texts[0].y, 239);
    EXPECT_EQ(m.texts[1].text, "-60.0 dBm");
    EXPECT_EQ(m.texts[1].x, 830);
    EXPECT_EQ(m.texts[1].y, 47);
    EXPECT_EQ(m.texts[2].text, "2");
    EXPECT_EQ(m.texts[2].x, 1010);
    EXPECT_EQ(m.texts[2].y, 47);

    // With offset 52 and units 16 the same rows read -52.0 and -64.0, and the delta is 12.0.
    r = {250, 125, 52, 16};  // 2 dB/div
    ktr::level_line_step(form, *s, r, 241, 49);
    EXPECT_EQ(form.text(ctl::Label43), "-52.0");
    EXPECT_EQ(form.text(ctl::Label42), "-64.0");
    EXPECT_EQ(form.text(ctl::Label38), "12.0");
}

TEST_F(MarkerSteps, CentreAndReferenceAreOneShotActions)
{
    // In the window each set runs its handler, which redraws while paused:
    // here the redraws are counted and see the state each set left.
    int redraws = 0;
    form.changed = [&](ktr::ControlId) { ++redraws; };
    form.set_checked(ctl::Option3_2, true);
    form.set_checked(ctl::Option1_2, true);
    // Redraws and recorded sets from this setup are cleared, so only those caused by the two steps
    // are counted.
    redraws = 0;
    ASSERT_TRUE(form.set_value(ctl::HScroll5, 100));
    ASSERT_TRUE(form.set_value(ctl::HScroll3, 10));
    redraws = 0;
    form.sets.clear();
    const ktr::DisplayMarks markers = ktr::marker_step(form, *s, r, 100, 300);
    EXPECT_EQ(markers.line_count, 0) << "CF draws nothing itself";
    // The centre action sets the marker bar to 500, then switches back to the single-marker
    // option, which makes marker mode 0.
    EXPECT_EQ(form.value(ctl::HScroll5), 500);
    EXPECT_TRUE(form.checked(ctl::Option3_0));
    EXPECT_FALSE(form.checked(ctl::Option3_2));
    EXPECT_EQ(s->marker_mode, ktr::Variant::int16(0));
    const ktr::DisplayMarks lines = ktr::level_line_step(form, *s, r, 10, 49);
    EXPECT_EQ(lines.line_count, 0) << "RL draws nothing itself";
    // The reference action sets the level bar to 241, the row that reads as the reference level,
    // and switches back to the single-line option.
    EXPECT_EQ(form.value(ctl::HScroll3), 241);
    EXPECT_TRUE(form.checked(ctl::Option1_0));
    EXPECT_EQ(s->line_mode, ktr::Variant::int16(0));
    EXPECT_EQ(redraws, 4) << "the bar and the ON button of each";
    // In each step the bar is set before its button.
    EXPECT_EQ(form.sets, (std::vector<std::string>{"set_value HScroll5 500", "set_checked Option3(0) 1",
                                                   "set_value HScroll3 241", "set_checked Option1(0) 1"}));
}

}  // namespace

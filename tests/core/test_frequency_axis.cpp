// The frequency axis over a fake form: the band selection, set_start_stop
// and the cascades of the centre, span and span-control rules.

#include <gtest/gtest.h>

#include "wired_form.h"

namespace {

namespace ctl = ktr::ctl;
using ktr::test::WiredForm;

// Expected texts of the five readouts, in the order expect_axis compares them with Text4 through
// Text8.
struct Axis {
    const char *start, *centre, *stop, *span, *per_division;
};

void expect_axis(const WiredForm& w, const Axis& a, const char* what)
{
    EXPECT_EQ(w.text(ctl::Text4), a.start) << what;
    EXPECT_EQ(w.text(ctl::Text5), a.centre) << what;
    EXPECT_EQ(w.text(ctl::Text6), a.stop) << what;
    EXPECT_EQ(w.text(ctl::Text7), a.span) << what;
    EXPECT_EQ(w.text(ctl::Text8), a.per_division) << what;
}

TEST(FrequencyAxis, StartUpComesUpAt125To375)
{
    WiredForm w;
    w.start();
    // Centre 250 and span 250 give start 250 - 125 = 125 and stop 375, with each division span /
    // 10 = 25. Start, stop and span carry a leading space when they are not negative; the centre
    // and division texts do not.
    expect_axis(w, {" 125", "250", " 375", " 250", "25"}, "start-up");
    EXPECT_EQ(w.s->band_base, 0);
}

TEST(FrequencyAxis, ABandChangeKeepsTheCentresOffsetWithinTheBand)
{
    const struct {
        int band;
        Axis axis;
        std::int16_t base;
    } steps[] = {
        {2, {" 1075", "1200", " 1325", " 250", "25"}, 950},
        {4, {" 3825", "3950", " 4075", " 250", "25"}, 3700},
        {0, {" 125", "250", " 375", " 250", "25"}, 0},
    };
    // Each band keeps the centre's offset of 250 from the band base. Band 2 has base 950, so the
    // centre becomes 950 + 250 = 1200 and start and stop move with it; going back to band 0
    // restores 250.
    WiredForm w;
    w.start();
    for (const auto& step : steps) {
        const int redraws = w.redraws;
        ASSERT_TRUE(w.form.set_list_index(ctl::Combo1, step.band));
        expect_axis(w, step.axis, ktr::bands[static_cast<std::size_t>(step.band)].item.data());
        EXPECT_EQ(w.s->band_base, step.base);
        EXPECT_EQ(w.redraws, redraws + 1) << "a band change redraws while paused";
    }
    // While acquiring, the band change leaves the redraw to the next pass.
    w.s->running = ktr::Variant::int16(1);
    const int redraws = w.redraws;
    ASSERT_TRUE(w.form.set_list_index(ctl::Combo1, 1));
    EXPECT_EQ(w.redraws, redraws);
}

TEST(FrequencyAxis, ReadoutsFollowEveryChangeOfCentreAndSpan)
{
    // Span control 5 gives a half span of 2.5 around 250, so 247.5 to 252.5 at 0.5 a division. The
    // text "MHz" counts as centre 0, giving -125 to 125, while the centre box keeps the text as
    // typed.
    const struct {
        const char* what;
        const char* centre;  // typed key by key; nullptr: not typed
        int span_control;    // -1: not moved
        Axis axis;
    } cases[] = {
        {"centre typed key by key", "1000", -1, {" 875", "1000", " 1125", " 250", "25"}},
        {"span control at 5", nullptr, 5, {" 247.5", "250", " 252.5", " 5", "0.5"}},
        {"span 0: start and stop at the centre", nullptr, 0, {" 250", "250", " 250", " 0", "0"}},
        {"a centre without digits reads 0", "MHz", -1, {"-125", "MHz", " 125", " 250", "25"}},
        {"a negative centre is shown as it is", "-30", 100, {"-80", "-30", " 20", " 100", "10"}},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh start-up form, so every span and centre change is measured
        // from 250 and 250.
        WiredForm w;
        w.start();
        const int redraws = w.redraws;
        if (c.span_control >= 0) {
            ASSERT_TRUE(w.form.set_value(ctl::HScroll4, c.span_control));
        }
        if (c.centre) w.type(ctl::Text5, c.centre);
        expect_axis(w, c.axis, c.what);
        EXPECT_EQ(w.redraws, redraws) << c.what << ": the centre and span changes do not redraw";
    }
}

TEST(FrequencyAxis, EachKeyOfTheCentreMovesStartAndStop)
{
    WiredForm w;
    w.start();
    // Each prefix of "1000" is a new centre: 1, 10, 100 and 1000 minus half of the 250 span give
    // -124, -115, -25 and 875.
    const char* starts[] = {"-124", "-115", "-25", " 875"};
    const char* stops[] = {" 126", " 135", " 225", " 1125"};
    std::string typed;
    for (int i = 0; i < 4; ++i) {
        typed += "1000"[i];
        w.form.set_text(ctl::Text5, typed);
        EXPECT_EQ(w.text(ctl::Text4), starts[i]) << typed;
        EXPECT_EQ(w.text(ctl::Text6), stops[i]) << typed;
    }
}

TEST(FrequencyAxis, SetStartStopTakesTheHalfSpanFromTheDivisionBoxThenTheSpanBox)
{
    // The division box typed into by hand has no lasting effect: the centre
    // change that set_start_stop ends with recomputes from the span box.
    WiredForm w;
    w.start();
    w.form.set_text(ctl::Text8, "3");
    // Clearing the log makes the indices below count from the first write made by set_start_stop.
    w.form.sets.clear();
    ktr::set_start_stop(w.form, *w.s);
    ASSERT_GE(w.form.sets.size(), 5u);
    // Division text 3 gives a half span of 5 × 3 = 15, so start and stop are written as 250 - 15
    // and 250 + 15 before the centre write.
    EXPECT_EQ(w.form.sets[0], "set_text Text4  235");
    EXPECT_EQ(w.form.sets[1], "set_text Text6  265");
    EXPECT_EQ(w.form.sets[2], "set_text Text5 250");
    // Start and stop are back at 125 and 375, taken from the span box, while the division box
    // keeps its hand-typed "3".
    expect_axis(w, {" 125", "250", " 375", " 250", "3"}, "after set_start_stop");
}

}  // namespace

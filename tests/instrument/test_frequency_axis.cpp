// The frequency axis on a started instrument: the band selection,
// set_start_stop and the cascades of the centre, span and span-control
// rules, each run by the program's own handler table.

#include <algorithm>
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "instrument_fixture.h"
#include "settings/frequency_axis.h"

namespace {

namespace ctl = ktr::ctl;
using ktr::test::RecordedPanel;
using ktr::test::RedrawWatch;
using ktr::test::StartedInstrument;

struct Axis {
    const char *start, *centre, *stop, *span, *per_division;
};

void expect_axis(const StartedInstrument& w, const Axis& a, const char* what)
{
    EXPECT_EQ(w.text(ctl::Text4), a.start) << what;
    EXPECT_EQ(w.text(ctl::Text5), a.centre) << what;
    EXPECT_EQ(w.text(ctl::Text6), a.stop) << what;
    EXPECT_EQ(w.text(ctl::Text7), a.span) << what;
    EXPECT_EQ(w.text(ctl::Text8), a.per_division) << what;
}

TEST(FrequencyAxis, StartUpComesUpAt125To375)
{
    StartedInstrument w;
    expect_axis(w, {" 125", "250", " 375", " 250", "25"}, "start-up");
    EXPECT_EQ(w.s().band_base, 0);
}

// The waterfall's columns read as the display's frequencies, as a marker
// would read them: rising from left to right, the display's start, centre
// and stop each over a column, and following a new centre at once.
TEST(FrequencyAxis, TheWaterfallsColumnsReadAsTheDisplaysFrequencies)
{
    StartedInstrument w;
    w.panel().click(ctl::show_waterfall);
    const int columns = w.instrument().waterfall_feed().pane().width();
    ASSERT_GT(columns, 100);
    const auto nearest = [&](double mhz) {
        double best = 1e9;
        for (int c = 0; c < columns; ++c)
            if (const auto f = w.instrument().waterfall_frequency(c)) best = std::min(best, std::abs(*f - mhz));
        return best;
    };
    std::optional<double> before;
    int shown = 0;
    for (int c = 0; c < columns; ++c) {
        const auto f = w.instrument().waterfall_frequency(c);
        if (!f) continue;
        ++shown;
        if (before) {
            EXPECT_GE(*f, *before) << "column " << c;
        }
        before = f;
    }
    EXPECT_GT(shown, columns * 9 / 10) << "the sweep fills the pane but its margins";
    for (const double mhz : {125.0, 250.0, 375.0}) EXPECT_LT(nearest(mhz), 1.0) << mhz;
    w.type(ctl::Text5, "300");
    ASSERT_EQ(w.text(ctl::Text6), " 425");
    for (const double mhz : {175.0, 300.0, 425.0}) EXPECT_LT(nearest(mhz), 1.0) << mhz;
    EXPECT_GT(nearest(125.0), 10.0) << "the old start is off the pane";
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
    StartedInstrument w;
    RedrawWatch redraws(w);
    for (const auto& step : steps) {
        redraws.restart();
        ASSERT_TRUE(w.panel().set_list_index(ctl::Combo1, step.band));
        expect_axis(w, step.axis, ktr::bands[static_cast<std::size_t>(step.band)].item.data());
        EXPECT_EQ(w.s().band_base, step.base);
        EXPECT_EQ(redraws.redraws(), 1) << "a band change redraws while paused";
        EXPECT_TRUE(redraws.canvas_repainted());
    }
    // While acquiring, the band change leaves the redraw to the next pass.
    w.press_run();
    redraws.restart();
    ASSERT_TRUE(w.panel().set_list_index(ctl::Combo1, 1));
    EXPECT_EQ(w.s().band_base, 500);
    EXPECT_EQ(redraws.redraws(), 0);
    EXPECT_FALSE(redraws.canvas_repainted());
}

// Paused, the readouts of the markers and level lines follow the new axis
// at once: one redraw for each key of the centre and for the span control.
TEST(FrequencyAxis, ReadoutsFollowEveryChangeOfCentreAndSpan)
{
    const struct {
        const char* what;
        const char* centre;  // typed key by key; nullptr: not typed
        int span_control;    // -1: not moved
        Axis axis;
        int redraws;         // one for each key and for the span control
    } cases[] = {
        {"centre typed key by key", "1000", -1, {" 875", "1000", " 1125", " 250", "25"}, 4},
        {"span control at 5", nullptr, 5, {" 247.5", "250", " 252.5", " 5", "0.5"}, 1},
        {"span 0: start and stop at the centre", nullptr, 0, {" 250", "250", " 250", " 0", "0"}, 1},
        {"a centre without digits reads 0", "MHz", -1, {"-125", "MHz", " 125", " 250", "25"}, 3},
        {"a negative centre is shown as it is", "-30", 100, {"-80", "-30", " 20", " 100", "10"}, 4},
    };
    for (const auto& c : cases) {
        StartedInstrument w;
        RedrawWatch redraws(w);
        if (c.span_control >= 0) {
            ASSERT_TRUE(w.panel().set_value(ctl::HScroll4, c.span_control));
        }
        if (c.centre) w.type(ctl::Text5, c.centre);
        expect_axis(w, c.axis, c.what);
        EXPECT_EQ(redraws.redraws(), c.redraws) << c.what << ": the readouts follow at once";
        EXPECT_TRUE(redraws.canvas_repainted()) << c.what;
    }
    // While acquiring, the next pass shows them.
    StartedInstrument w;
    w.press_run();
    RedrawWatch redraws(w);
    redraws.restart();
    w.type(ctl::Text5, "300");
    w.panel().set_value(ctl::HScroll4, 40);
    EXPECT_EQ(redraws.redraws(), 0);
    EXPECT_FALSE(redraws.canvas_repainted());
}

TEST(FrequencyAxis, EachKeyOfTheCentreMovesStartAndStop)
{
    StartedInstrument w;
    const char* starts[] = {"-124", "-115", "-25", " 875"};
    const char* stops[] = {" 126", " 135", " 225", " 1125"};
    std::string typed;
    for (int i = 0; i < 4; ++i) {
        typed += "1000"[i];
        w.panel().set_text(ctl::Text5, typed);
        EXPECT_EQ(w.text(ctl::Text4), starts[i]) << typed;
        EXPECT_EQ(w.text(ctl::Text6), stops[i]) << typed;
    }
}

TEST(FrequencyAxis, SetStartStopTakesTheHalfSpanFromTheDivisionBoxThenTheSpanBox)
{
    // The division box typed into by hand has no lasting effect: the centre
    // change that set_start_stop ends with recomputes from the span box.
    StartedInstrument w;
    w.panel().set_text(ctl::Text8, "3");
    RecordedPanel form(w.panel());
    ktr::set_start_stop(form, w.s());
    EXPECT_EQ(form.sets, (std::vector<std::string>{"set_text Text4  235", "set_text Text6  265",
                                                   "set_text Text5 250"}));
    // The centre box's own handler ran on the last write.
    expect_axis(w, {" 125", "250", " 375", " 250", "3"}, "after set_start_stop");
}

}  // namespace

// The display as pixels, on the instrument started as the program starts
// and driven through its panel: where the traces are drawn, in which colour
// and order, at which step and scaling; and the redraws the controls ask
// for, paused and with the run loop ticking.

#include <QColor>
#include <QImage>

#include <cmath>

#include <gtest/gtest.h>

#include "display/user_scale.h"
#include "instrument_fixture.h"

namespace {

namespace ctl = ktr::ctl;

const QColor blue(12, 12, 255);  // trace A
const QColor red(255, 0, 0);     // trace B
const QColor black(0, 0, 0);     // the raw sweep

class DisplayView : public ktr::test::StartedProgram {
protected:
    QColor pixel(int column, int row) { return instrument().display().canvas().image().pixelColor(column, row); }
    // A full redraw with nothing changed: a bar moved and moved back.
    void redraw()
    {
        const int v = panel().value(ctl::VScroll1);
        panel().set_value(ctl::VScroll1, v == 200 ? v - 1 : v + 1);
        panel().set_value(ctl::VScroll1, v);
    }
    // Fills cells 0 to 500 of a variant row.
    void fill(ktr::VariantRow& row, std::int16_t value)
    {
        for (int i = 0; i <= 500; ++i) row[i] = ktr::Cell::int16(value);
    }
    void fill(ktr::IntRow& row, std::int16_t value)
    {
        for (int i = 0; i <= 500; ++i) row[i] = value;
    }
    int count(const QColor& colour)
    {
        const QImage& image = instrument().display().canvas().image();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
        return n;
    }
    void SetUp() override
    {
        StartedProgram::SetUp();
        // The factory settings' 500 samples across the graticule, set again
        // so that the cases below do not depend on them.
        panel().set_value(ctl::VScroll4, 20);
        s().sweep_len = ktr::Variant::int16(500);
    }
};

TEST_F(DisplayView, CellOf144AtIndex250LandsOnTheCentreLine)
{
    s().trace_a[250] = ktr::Cell::int16(144);
    panel().click(ctl::Command22);  // trace A CLEAR-WRITE: no redraw yet
    EXPECT_EQ(count(blue), 0);
    redraw();
    EXPECT_EQ(pixel(165, 66), blue);
    // The peak is the only part of trace A inside the picture.
    EXPECT_EQ(pixel(165, 60), QColor(Qt::white));
}

TEST_F(DisplayView, EveryTraceStartsAtMidHeight)
{
    fill(s().trace_a, 0);
    s().trace_a[0] = ktr::Cell::int16(180);
    panel().click(ctl::Command22);
    redraw();
    // The first segment runs up the left end of the sample axis from mid-height (row 133).
    for (int row : {20, 70, 120, 130}) EXPECT_EQ(pixel(12, row), blue) << row;
}

TEST_F(DisplayView, VideoFilterStepLeavesOutTheCellsBetween)
{
    fill(s().trace_a, 60);
    s().trace_a[251] = ktr::Cell::int16(170);  // an odd cell, far above the rest
    panel().click(ctl::Command22);
    panel().set_value(ctl::HScroll1, 10);  // every cell
    // Cell 251 at column (251 + 20) * 330 / 540 = 166, row (186 - 170) * 265 / 168 = 25.
    EXPECT_EQ(pixel(166, 25), blue);
    panel().set_value(ctl::HScroll1, 27);  // every second cell
    EXPECT_NE(pixel(166, 25), blue);
    EXPECT_EQ(pixel(166, 199), blue) << "the cells around it are drawn";
}

TEST_F(DisplayView, TraceBLiesOverTraceA)
{
    fill(s().trace_a, 120);
    fill(s().trace_b, 120);
    panel().click(ctl::Command22);
    panel().click(ctl::Command23);
    redraw();
    // Row of sample 120 at the start-up scaling: (84 + 102 - 120) * 265 / 168 = 104.
    EXPECT_EQ(pixel(100, 104), red);
    EXPECT_EQ(count(blue), 0) << "B, drawn over the same points, covers A wholly";
}

TEST_F(DisplayView, RawSweepOnlyOverAMinAndAMaxHoldPair)
{
    fill(s().stored_a, 60);
    fill(s().stored_b, 150);
    fill(s().sweep_raw, 100);
    s().stored_a_n = ktr::Variant::int16(500);
    s().stored_b_n = 500;
    // Row of sample 100 at the start-up scaling: (186 - 100) * 265 / 168 = 135.65.
    struct Case {
        const char* a;
        const char* b;
        ktr::ControlId a_button;
        ktr::ControlId b_button;
        bool black;
    };
    const Case cases[] = {
        {"Command5", "Command20", ctl::Command5, ctl::Command20, true},     // A MIN HOLD, B MAX HOLD
        {"Command29", "Command4", ctl::Command29, ctl::Command4, true},     // A MAX HOLD, B MIN HOLD
        {"Command29", "Command20", ctl::Command29, ctl::Command20, false},  // both MAX HOLD
        {"Command18", "Command4", ctl::Command18, ctl::Command4, false},    // A VIEW, B MIN HOLD
    };
    for (const auto& c : cases) {
        panel().click(c.a_button);
        panel().click(c.b_button);
        redraw();
        EXPECT_EQ(pixel(200, 136) == black, c.black) << c.a << " " << c.b;
        EXPECT_EQ(pixel(200, 199), blue) << "A's memory, sample 60";
        EXPECT_EQ(pixel(200, 57), red) << "B's memory, sample 150";
    }
}

TEST_F(DisplayView, TwoDbPerDivisionSpreadsSamples34To70OverThePicture)
{
    fill(s().trace_a, 70);
    panel().click(ctl::Command22);
    redraw();
    EXPECT_EQ(pixel(165, 183), blue) << "10 dB/div: (186 - 70) * 265 / 168 = 183";
    panel().set_value(ctl::Check1, 1);  // the 2 dB/div box ticked
    EXPECT_EQ(s().setup.two_db_per_div, 1);
    EXPECT_EQ(s().v_gain, 18);
    EXPECT_EQ(s().v_offset, ktr::Variant::int16(-52));
    EXPECT_EQ(pixel(165, 0), blue) << "sample 70 at the top edge";
    fill(s().trace_a, 34);
    redraw();
    // Sample 34 lies on the bottom edge, just below the last row: only the
    // first segment, down the left end of the sample axis, shows.
    int in_column_12 = 0;
    for (int row = 0; row < 265; ++row) in_column_12 += pixel(12, row) == blue;
    EXPECT_GT(in_column_12, 100);
    EXPECT_EQ(count(blue), in_column_12);
}

TEST_F(DisplayView, ANegativeGainTermDrawsUpsideDown)
{
    fill(s().trace_a, 100);
    s().trace_a[250] = ktr::Cell::int16(110);
    panel().click(ctl::Command22);
    panel().set_value(ctl::VScroll3, 0);  // gain term -16
    EXPECT_EQ(s().v_gain, -16);
    // Sample 100 at row (100 - 86) * 265 / 32 = 116; the higher peak lies lower, at 199.
    EXPECT_EQ(pixel(100, 116), blue);
    EXPECT_EQ(pixel(165, 199), blue);
}

TEST_F(DisplayView, AMemoryCountPastTheRowEndsTheRedrawAtThatTrace)
{
    fill(s().stored_a, 100);
    fill(s().trace_b, 120);
    s().stored_a_n = ktr::Variant::int16(20005);
    panel().click(ctl::Command23);  // B CLEAR-WRITE
    panel().click(ctl::Command18);  // A VIEW: redraws, and fails in trace A
    EXPECT_EQ(count(red), 0) << "trace B, drawn after A, is left out";
    EXPECT_EQ(instrument().display().canvas().scale().x2, 20005 + 20) << "the trace scale stays in force";
    // Back within the row: the next redraw completes and ends in the fixed scale.
    s().stored_a_n = ktr::Variant::int16(500);
    redraw();
    EXPECT_GT(count(red), 0);
    EXPECT_EQ(instrument().display().canvas().scale().x2, 1040);
}

TEST_F(DisplayView, ModeButtonsRedrawAsTheirKindAsks)
{
    fill(s().trace_a, 100);
    fill(s().stored_a, 60);
    s().stored_a_n = ktr::Variant::int16(500);
    panel().click(ctl::Command22);
    redraw();
    const QImage clear_write = instrument().display().canvas().image().copy();
    // CLEAR-WRITE while paused changes nothing on the screen.
    panel().click(ctl::Command30);  // BLANK: full redraw, the trace goes
    EXPECT_EQ(count(blue), 0);
    panel().click(ctl::Command22);
    EXPECT_EQ(count(blue), 0);
    redraw();
    EXPECT_EQ(instrument().display().canvas().image(), clear_write);
    // MIN HOLD draws the memory over what is shown, without restoring the background.
    panel().click(ctl::Command5);
    EXPECT_EQ(pixel(200, 136), blue) << "the CLEAR-WRITE trace stays";
    EXPECT_EQ(pixel(200, 199), blue) << "the memory is drawn over it";
    // A full redraw shows the memory alone.
    redraw();
    EXPECT_NE(pixel(200, 136), blue);
}

TEST_F(DisplayView, ColourChoiceRedrawsAndACancelChangesNothing)
{
    fill(s().trace_a, 100);
    panel().click(ctl::Command22);
    answer(ktr::DialogKind::color, QStringLiteral("0x0000C000"));
    panel().click(ctl::a_color);
    EXPECT_EQ(s().setup.trace_a_rgb, 0x0000C000);
    EXPECT_EQ(panel().fill_colour(ctl::Shape8), 0x0000C000);
    EXPECT_EQ(pixel(200, 136), QColor(0, 192, 0)) << "drawn at once";

    answer(ktr::DialogKind::color, QStringLiteral("cancel"));
    panel().click(ctl::b_color);
    EXPECT_EQ(s().setup.trace_b_rgb, 0x000000FF) << "a cancelled chooser is no choice of black";
    EXPECT_EQ(panel().fill_colour(ctl::Shape7), 0x000000FF);

    answer(ktr::DialogKind::color, QStringLiteral("0x00123456"));
    panel().click(ctl::line_color);
    EXPECT_EQ(s().setup.line_rgb, 0x00123456);
    EXPECT_EQ(panel().fill_colour(ctl::Shape8), 0x0000C000) << "the line colour has no swatch";
}

TEST_F(DisplayView, PositioningBarsSetTheirTermsAtOnce)
{
    panel().set_value(ctl::VScroll2, 100);
    EXPECT_EQ(s().h_offset, 50);
    panel().set_value(ctl::VScroll2, 0);
    EXPECT_EQ(s().h_offset, -50);
    panel().set_value(ctl::VScroll4, -100);
    EXPECT_EQ(s().h_gain, ktr::Variant::int16(-100));
}

TEST_F(DisplayView, TwoDbPerDivAndAColourWhileRunningRedrawAndAcquisitionGoesOn)
{
    panel().click(ctl::Command22);
    panel().click(ctl::RUN_BUTTON);
    ASSERT_TRUE(tick_until([&] { return instrument().sweeps_captured() >= 1; }));
    // The 2 dB/div box redraws at once, and the run loop goes on waiting
    // for the next sweep.
    panel().set_value(ctl::Check1, 1);  // the 2 dB/div box ticked
    EXPECT_EQ(s().setup.two_db_per_div, 1) << "drawn at once";
    const auto after_box = instrument().sweeps_captured();
    EXPECT_TRUE(tick_until([&] { return instrument().sweeps_captured() > after_box; }));
    EXPECT_EQ(s().running.number(), 1);
    // The same after a colour is chosen while acquiring.
    answer(ktr::DialogKind::color, QStringLiteral("0x0000C000"));
    panel().click(ctl::a_color);
    const auto after_colour = instrument().sweeps_captured();
    EXPECT_TRUE(tick_until([&] { return instrument().sweeps_captured() > after_colour; }));
    panel().click(ctl::STOP_BUTTON);
}

TEST_F(DisplayView, WhileRunningTheNextPassShowsAChange)
{
    panel().click(ctl::Command22);
    panel().click(ctl::RUN_BUTTON);
    ASSERT_TRUE(tick_until([&] { return instrument().sweeps_captured() >= 2; }));
    EXPECT_GT(count(blue), 100) << "trace A follows the simulated analyzer";
    panel().click(ctl::Command30);  // BLANK while running: no redraw of its own
    ASSERT_TRUE(tick_until([&] { return count(blue) == 0; })) << "the next pass leaves trace A out";
    panel().click(ctl::STOP_BUTTON);
}

// Level line 2's reading is written left of its digit "2"; in dBmv, the
// longer unit, it must still end before the digit.
TEST_F(DisplayView, LevelLineTwoReadingEndsBeforeItsDigitInEitherUnit)
{
    panel().set_checked(ctl::Option1_3, true);  // d/Db: both level lines with their readings
    const struct {
        const char* name;
        ktr::ControlId option;
    } units[] = {{"dBm", ctl::Option2_1}, {"dBmv", ctl::Option2_0}};
    for (const auto& [unit, option] : units) {
        panel().set_checked(option, true);
        panel().set_value(ctl::HScroll7, 49);  // -11.0 dBmv, the widest reading
        const auto digit = ktr::fixed_display_scale.to_pixel(1010, 49 - 2);
        // A blank's width (three free columns at least) between reading and digit.
        const int gap = static_cast<int>(std::floor(digit.column)) - 2;
        const int top = static_cast<int>(std::floor(digit.row));
        int ink_left_of_gap = 0;
        for (int row = top + 1; row < top + 11; ++row) {
            for (int column = gap; column <= gap + 2; ++column)
                EXPECT_NE(pixel(column, row), black) << unit << ": the reading runs into the digit at " << column << ","
                                                     << row;
            for (int column = gap - 12; column < gap; ++column) ink_left_of_gap += pixel(column, row) == black;
        }
        EXPECT_GT(ink_left_of_gap, 0) << unit << ": the reading is drawn up to the gap";
    }
}

}  // namespace

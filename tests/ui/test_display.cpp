// The display as pixels: where the traces are drawn, in which colour and
// order, at which step and scaling; and the redraws the controls ask for.

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

#include "app/controls.h"
#include "app/dialog_service.h"
#include "app/display_surface.h"
#include "display/user_scale.h"
#include "window_fixture.h"

namespace {

const QColor blue(12, 12, 255);  // trace A
const QColor red(255, 0, 0);     // trace B
const QColor black(0, 0, 0);     // the raw sweep

class Display : public StartedWindow {
protected:
    bool script_dialogs() const override { return true; }

    ktr::InstrumentState& s() { return window().state(); }
    void press(const char* name) { qobject_cast<QAbstractButton*>(control(name))->click(); }
    void choose(const char* name) { qobject_cast<QAction*>(control(name))->trigger(); }
    QScrollBar* bar(const char* name) { return qobject_cast<QScrollBar*>(control(name)); }
    QColor pixel(int column, int row) { return window().display().image().pixelColor(column, row); }
    // A full redraw with nothing changed: a bar moved and moved back.
    void redraw()
    {
        QScrollBar* b = bar("VScroll1");
        const int v = b->value();
        b->setValue(v == 200 ? v - 1 : v + 1);
        b->setValue(v);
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
        const QImage& image = window().display().image();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
        return n;
    }
    void SetUp() override
    {
        StartedWindow::SetUp();
        // The factory settings' 500 samples across the graticule, set again
        // so that the cases below do not depend on them.
        bar("VScroll4")->setValue(20);
        s().sweep_len = ktr::Variant::int16(500);
    }
};

TEST_F(Display, CellOf144AtIndex250LandsOnTheCentreLine)
{
    s().trace_a[250] = ktr::Cell::int16(144);
    press("Command22");  // trace A CLEAR-WRITE: no redraw yet
    EXPECT_EQ(count(blue), 0);
    redraw();
    EXPECT_EQ(pixel(165, 66), blue);
    // The peak is the only part of trace A inside the picture.
    EXPECT_EQ(pixel(165, 60), QColor(Qt::white));
}

TEST_F(Display, EveryTraceStartsAtMidHeight)
{
    fill(s().trace_a, 0);
    s().trace_a[0] = ktr::Cell::int16(180);
    press("Command22");
    redraw();
    // The first segment runs up the left end of the sample axis from mid-height (row 133).
    for (int row : {20, 70, 120, 130}) EXPECT_EQ(pixel(12, row), blue) << row;
}

TEST_F(Display, VideoFilterStepLeavesOutTheCellsBetween)
{
    fill(s().trace_a, 60);
    s().trace_a[251] = ktr::Cell::int16(170);  // an odd cell, far above the rest
    press("Command22");
    bar("HScroll1")->setValue(10);  // every cell
    // Cell 251 at column (251 + 20) * 330 / 540 = 166, row (186 - 170) * 265 / 168 = 25.
    EXPECT_EQ(pixel(166, 25), blue);
    bar("HScroll1")->setValue(27);  // every second cell
    EXPECT_NE(pixel(166, 25), blue);
    EXPECT_EQ(pixel(166, 199), blue) << "the cells around it are drawn";
}

TEST_F(Display, TraceBLiesOverTraceA)
{
    fill(s().trace_a, 120);
    fill(s().trace_b, 120);
    press("Command22");
    press("Command23");
    redraw();
    // Row of sample 120 at the start-up scaling: (84 + 102 - 120) * 265 / 168 = 104.
    EXPECT_EQ(pixel(100, 104), red);
    EXPECT_EQ(count(blue), 0) << "B, drawn over the same points, covers A wholly";
}

TEST_F(Display, RawSweepOnlyOverAMinAndAMaxHoldPair)
{
    fill(s().stored_a, 60);
    fill(s().stored_b, 150);
    fill(s().sweep_raw, 100);
    s().stored_a_n = ktr::Variant::int16(500);
    s().stored_b_n = 500;
    // Row of sample 100 at the start-up scaling: (186 - 100) * 265 / 168 = 135.65.
    struct Case { const char* a; const char* b; bool black; };
    const Case cases[] = {
        {"Command5", "Command20", true},    // A MIN HOLD, B MAX HOLD
        {"Command29", "Command4", true},    // A MAX HOLD, B MIN HOLD
        {"Command29", "Command20", false},  // both MAX HOLD
        {"Command18", "Command4", false},   // A VIEW, B MIN HOLD
    };
    for (const auto& c : cases) {
        press(c.a);
        press(c.b);
        redraw();
        EXPECT_EQ(pixel(200, 136) == black, c.black) << c.a << " " << c.b;
        EXPECT_EQ(pixel(200, 199), blue) << "A's memory, sample 60";
        EXPECT_EQ(pixel(200, 57), red) << "B's memory, sample 150";
    }
}

TEST_F(Display, TwoDbPerDivisionSpreadsSamples34To70OverThePicture)
{
    fill(s().trace_a, 70);
    press("Command22");
    redraw();
    EXPECT_EQ(pixel(165, 183), blue) << "10 dB/div: (186 - 70) * 265 / 168 = 183";
    qobject_cast<QAbstractButton*>(control("Check1"))->click();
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

TEST_F(Display, ANegativeGainTermDrawsUpsideDown)
{
    fill(s().trace_a, 100);
    s().trace_a[250] = ktr::Cell::int16(110);
    press("Command22");
    bar("VScroll3")->setValue(0);  // gain term -16
    EXPECT_EQ(s().v_gain, -16);
    // Sample 100 at row (100 - 86) * 265 / 32 = 116; the higher peak lies lower, at 199.
    EXPECT_EQ(pixel(100, 116), blue);
    EXPECT_EQ(pixel(165, 199), blue);
}

TEST_F(Display, AMemoryCountPastTheRowEndsTheRedrawAtThatTrace)
{
    fill(s().stored_a, 100);
    fill(s().trace_b, 120);
    s().stored_a_n = ktr::Variant::int16(20005);
    press("Command23");  // B CLEAR-WRITE
    press("Command18");  // A VIEW: redraws, and fails in trace A
    EXPECT_EQ(count(red), 0) << "trace B, drawn after A, is left out";
    EXPECT_EQ(window().display().scale().x2, 20005 + 20) << "the trace scale stays in force";
    // Back within the row: the next redraw completes and ends in the fixed scale.
    s().stored_a_n = ktr::Variant::int16(500);
    redraw();
    EXPECT_GT(count(red), 0);
    EXPECT_EQ(window().display().scale().x2, 1040);
}

TEST_F(Display, ModeButtonsRedrawAsTheirKindAsks)
{
    fill(s().trace_a, 100);
    fill(s().stored_a, 60);
    s().stored_a_n = ktr::Variant::int16(500);
    press("Command22");
    redraw();
    const QImage clear_write = window().display().image().copy();
    // CLEAR-WRITE while paused changes nothing on the screen.
    press("Command30");  // BLANK: full redraw, the trace goes
    EXPECT_EQ(count(blue), 0);
    press("Command22");
    EXPECT_EQ(count(blue), 0);
    redraw();
    EXPECT_EQ(window().display().image(), clear_write);
    // MIN HOLD draws the memory over what is shown, without restoring the background.
    press("Command5");
    EXPECT_EQ(pixel(200, 136), blue) << "the CLEAR-WRITE trace stays";
    EXPECT_EQ(pixel(200, 199), blue) << "the memory is drawn over it";
    // A full redraw shows the memory alone.
    redraw();
    EXPECT_NE(pixel(200, 136), blue);
}

TEST_F(Display, ColourChoiceRedrawsAndACancelChangesNothing)
{
    fill(s().trace_a, 100);
    press("Command22");
    window().common_dialog().queue_answer(ktr::DialogKind::color, QStringLiteral("0x0000C000"));
    choose("a_color");
    EXPECT_EQ(s().setup.trace_a_rgb, 0x0000C000);
    EXPECT_EQ(property("Shape8", "value"), QString::number(0x0000C000));
    EXPECT_EQ(pixel(200, 136), QColor(0, 192, 0)) << "drawn at once";

    window().common_dialog().queue_answer(ktr::DialogKind::color, QStringLiteral("cancel"));
    choose("b_color");
    EXPECT_EQ(s().setup.trace_b_rgb, 0x000000FF) << "a cancelled chooser is no choice of black";
    EXPECT_EQ(property("Shape7", "value"), QString::number(0x000000FF));

    window().common_dialog().queue_answer(ktr::DialogKind::color, QStringLiteral("0x00123456"));
    choose("line_color");
    EXPECT_EQ(s().setup.line_rgb, 0x00123456);
    EXPECT_EQ(property("Shape8", "value"), QString::number(0x0000C000)) << "the line colour has no swatch";
}

TEST_F(Display, PositioningBarsSetTheirTermsAtOnce)
{
    bar("VScroll2")->setValue(100);
    EXPECT_EQ(s().h_offset, 50);
    bar("VScroll2")->setValue(0);
    EXPECT_EQ(s().h_offset, -50);
    bar("VScroll4")->setValue(-100);
    EXPECT_EQ(s().h_gain, ktr::Variant::int16(-100));
}

TEST_F(Display, TwoDbPerDivAndAColourWhileRunningRedrawAndAcquisitionGoesOn)
{
    press("Command22");
    press("RUN_BUTTON");
    ASSERT_TRUE(process_until(3000, [&] { return window().sweeps_captured() >= 1; }));
    // The 2 dB/div box redraws at once, and the run loop goes on waiting
    // for the next sweep.
    qobject_cast<QAbstractButton*>(control("Check1"))->click();
    EXPECT_EQ(s().setup.two_db_per_div, 1) << "drawn at once";
    const auto after_box = window().sweeps_captured();
    EXPECT_TRUE(process_until(3000, [&] { return window().sweeps_captured() > after_box; }));
    EXPECT_EQ(s().running.number(), 1);
    // The same after a colour is chosen while acquiring.
    window().common_dialog().queue_answer(ktr::DialogKind::color, QStringLiteral("0x0000C000"));
    choose("a_color");
    const auto after_colour = window().sweeps_captured();
    EXPECT_TRUE(process_until(3000, [&] { return window().sweeps_captured() > after_colour; }));
    press("STOP_BUTTON");
}

TEST_F(Display, WhileRunningTheNextPassShowsAChange)
{
    press("Command22");
    press("RUN_BUTTON");
    ASSERT_TRUE(process_until(3000, [&] { return window().sweeps_captured() >= 2; }));
    EXPECT_GT(count(blue), 100) << "trace A follows the simulated analyzer";
    press("Command30");  // BLANK while running: no redraw of its own
    ASSERT_TRUE(process_until(3000, [&] { return count(blue) == 0; })) << "the next pass leaves trace A out";
    press("STOP_BUTTON");
}

// Level line 2's reading is written left of its digit "2"; in dBmv, the
// longer unit, it must still end before the digit.
TEST_F(Display, LevelLineTwoReadingEndsBeforeItsDigitInEitherUnit)
{
    press("Option1(3)");  // d/Db: both level lines with their readings
    for (const char* unit : {"Option2(1)", "Option2(0)"}) {  // dBm, dBmv
        press(unit);
        bar("HScroll7")->setValue(49);  // -11.0 dBmv, the widest reading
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

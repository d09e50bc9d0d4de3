// The markers and level lines as pixels: lines in their colours at their
// columns and rows, the digits and level texts in black beside them.

#include <QAbstractButton>
#include <QScrollBar>

#include "app/dialog_service.h"
#include "app/display_surface.h"
#include "window_fixture.h"

namespace {

const QColor blue(12, 12, 255);  // trace A, marker 1
const QColor red(255, 0, 0);     // trace B, marker 2
const QColor black(0, 0, 0);     // level lines (line_rgb 0) and texts

class MarkerPixels : public StartedWindow {
protected:
    void click(const char* name) { qobject_cast<QAbstractButton*>(control(name))->click(); }
    void set(const char* name, int v) { qobject_cast<QScrollBar*>(control(name))->setValue(v); }
    const QImage& picture() { return window().display().image(); }
    // Pixels of `colour` in the box of columns [x0, x1) and rows [y0, y1).
    int count(const QColor& colour, int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += picture().pixelColor(x, y) == colour;
        return n;
    }
};

TEST_F(MarkerPixels, MarkersStandAtTheirColumnsWithTheirDigitsBelowTheGraticule)
{
    set("HScroll5", 200);
    set("HScroll6", 300);
    click("Option3(3)");
    // x 200 is column 73, x 300 column 104: whole columns in the markers' colours.
    EXPECT_EQ(count(blue, 73, 0, 74, 265), 265);
    EXPECT_EQ(count(red, 104, 0, 105, 265), 265);
    // The digits: "1" from (180, 15), column 67, row 249; "2" from (306, 15), column 106.
    EXPECT_GT(count(black, 67, 249, 73, 262), 4);
    EXPECT_GT(count(black, 106, 249, 112, 262), 4);
    EXPECT_EQ(count(black, 74, 249, 104, 262), 0) << "nothing between the digits";
    EXPECT_EQ(count(black, 60, 240, 67, 249), 0) << "nothing above and left of digit 1";
}

TEST_F(MarkerPixels, LevelLinesRunAcrossWithTheirTexts)
{
    set("HScroll7", 49);
    click("Option1(3)");
    // Line 1 at 241 is row 16, line 2 at 49 row 214; both in line_rgb, black.
    EXPECT_EQ(count(black, 0, 16, 330, 17), 330);
    EXPECT_EQ(count(black, 0, 214, 330, 215), 330);
    // "1   0.0 dBm" from (-30, 239): column 3, row 18, in the left margin and on.
    EXPECT_GT(count(black, 3, 18, 70, 30), 20);
    // "-60.0 dBm" from (830, 47): column 266, row 216; "2" from x 1010, column 321.
    EXPECT_GT(count(black, 266, 216, 318, 228), 20);
    EXPECT_GT(count(black, 321, 216, 330, 228), 3);
    // Below the texts, nothing.
    EXPECT_EQ(count(black, 0, 30, 330, 60), 0);
}

TEST_F(MarkerPixels, OffLeavesTheCleanDisplay)
{
    click("Option3(3)");
    click("Option1(3)");
    click("Option3(1)");
    click("Option1(1)");
    EXPECT_EQ(picture(), window().background_store());
}

}  // namespace

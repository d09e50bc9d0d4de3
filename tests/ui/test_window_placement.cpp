// The waterfall's window opens wholly on the screen that shows the main
// window: beside it where there is room, over it where there is not, shrunk
// to a screen smaller than itself.

#include <QScreen>

#include "app/waterfall_window.h"
#include "app/window_placement.h"
#include "window_fixture.h"

namespace {

// The placement is a pure rectangle calculation, so every case runs on made-up screens with no
// window shown; each expected rectangle is traced from the main window's frame, the waterfall's
// size and the screen's room.
TEST(WindowPlacement, BesideTheMainWindowWhereThereIsRoomAndAlwaysOnItsScreen)
{
    struct Case {
        const char* what;
        QRect screen;  // its available room
        QRect main;    // the main window's frame
        QSize size;    // the waterfall's, frame included
        QRect placed;
    };
    // The waterfall's frame size shared by every case; only the screen and the main window change.
    const QSize waterfall(669, 357);
    // Traced: 500+634+8 gives 1142 on the right; 1286−8−669 gives 609 on the left; 1366−669 gives
    // 697 at the right edge; 1050−357 gives 693 when the window sits low; the left-hand screen has
    // 366 pixels on the main window's right against 280 on its left, so it takes the right edge at
    // −669, and y is raised to the screen's top of 200.
    const Case cases[] = {
        {"1920x1080, the main window in the middle: room on its right", QRect(0, 0, 1920, 1050),
         QRect(500, 300, 634, 426), waterfall, QRect(1142, 300, 669, 357)},
        {"1366x768, the main window in the middle: no room either side, over it at the right edge",
         QRect(0, 0, 1366, 740), QRect(366, 157, 634, 426), waterfall, QRect(697, 157, 669, 357)},
        {"1920x1080 at twice the scale (960x540): over the main window, at the right edge",
         QRect(0, 0, 960, 525), QRect(163, 49, 634, 426), waterfall, QRect(291, 49, 669, 357)},
        {"the main window at the screen's right edge: on its left", QRect(0, 0, 1920, 1050),
         QRect(1286, 100, 634, 426), waterfall, QRect(609, 100, 669, 357)},
        {"more room on the left than on the right, neither enough: over it at the left edge",
         QRect(0, 0, 1366, 740), QRect(600, 100, 634, 426), waterfall, QRect(0, 100, 669, 357)},
        {"the main window low on the screen: moved up to stay on it", QRect(0, 0, 1920, 1050),
         QRect(300, 800, 634, 426), waterfall, QRect(942, 693, 669, 357)},
        {"a second screen to the right of the first, with room on the main window's right",
         QRect(1920, 0, 1920, 1050), QRect(1960, 40, 634, 426), waterfall, QRect(2602, 40, 669, 357)},
        {"a second screen to the left of the first and below its top, no room either side",
         QRect(-1280, 200, 1280, 800), QRect(-1000, 150, 634, 426), waterfall, QRect(-669, 200, 669, 357)},
        {"a screen smaller than the window: shrunk to it", QRect(0, 0, 400, 300), QRect(-117, -63, 634, 426),
         waterfall, QRect(0, 0, 400, 300)},
    };
    for (const Case& c : cases) {
        // The 8 is the distance kept between the two windows, as 1134+8=1142 in the first case
        // shows.
        const QRect placed = ktr::place_beside(c.main, c.size, c.screen, 8);
        EXPECT_EQ(placed, c.placed) << c.what;
        // Checked apart from the exact rectangle, so a wrong expected value that still fits the
        // screen does not hide an off-screen placement.
        EXPECT_TRUE(c.screen.contains(placed)) << c.what;
    }
}

using WaterfallWindowPlace = StartedWindow;

TEST_F(WaterfallWindowPlace, OpensWhollyOnTheMainWindowsScreen)
{
    window().form().click(ktr::ctl::show_waterfall);
    ktr::WaterfallWindow* waterfall = window().waterfall_window();
    // Showing the window goes through the event loop, so the test waits up to 5 seconds for it to
    // become visible before reading its frame.
    ASSERT_TRUE(process_until(5000, [&] { return waterfall->isVisible(); }));
    process_for(50);
    // Only the screen that shows the main window counts, not any other screen.
    const QRect screen = window().screen()->availableGeometry();
    const QRect frame = waterfall->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << "the waterfall's window at (" << frame.x() << ", " << frame.y() << ") "
                                        << frame.width() << "x" << frame.height() << " on a screen of "
                                        << screen.width() << "x" << screen.height() << " at (" << screen.x()
                                        << ", " << screen.y() << ")";
    // Closed and opened again, it comes back on the screen.
    window().form().click(ktr::ctl::show_waterfall);
    // The same control hides and shows the waterfall, so the two clicks together close it and open
    // it again.
    window().form().click(ktr::ctl::show_waterfall);
    ASSERT_TRUE(process_until(5000, [&] { return waterfall->isVisible(); }));
    EXPECT_TRUE(screen.contains(waterfall->frameGeometry()));
}

}  // namespace

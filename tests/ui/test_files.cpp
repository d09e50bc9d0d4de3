// Files through the window: the close box goes through the unsaved-display
// guard. What the guard and the files do is the instrument's, tested on it
// without a window (tests/instrument/test_trace_files.cpp).

#include <QAbstractButton>
#include <QAction>

#include "app/dialog_service.h"
#include "window_fixture.h"

namespace {

using ktr::DialogKind;

class Files : public AnsweredWindow {
protected:
    // RUN and PAUSE at once: the display counts as changed.
    void changed_display()
    {
        click("RUN_BUTTON");
        click("STOP_BUTTON");
        ASSERT_EQ(s().display_changed, -1);
    }
    int messages_titled(const char* title)
    {
        int n = 0;
        for (const auto& d : window().common_dialog().history())
            n += d.kind == DialogKind::message && d.title == QLatin1String(title);
        return n;
    }
};

// The window's close box asks the guard: Cancel keeps the window and the
// program, No closes the window and ends the program.
TEST_F(Files, TheCloseBoxOfTheWindowGoesThroughTheGuard)
{
    changed_display();
    answer(DialogKind::message, QStringLiteral("cancel"));
    EXPECT_FALSE(window().close());
    EXPECT_FALSE(window().program_ended());
    EXPECT_EQ(messages_titled("display has changed"), 1);
    EXPECT_EQ(s().display_changed, -1);

    answer(DialogKind::message, QStringLiteral("no"));
    EXPECT_TRUE(window().close());
    EXPECT_TRUE(window().program_ended());
    EXPECT_EQ(messages_titled("display has changed"), 2);
}

}  // namespace

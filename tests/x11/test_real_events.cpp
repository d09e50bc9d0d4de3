// The window driven by real X events: keys typed into the lists, a marker
// dragged on the display and RUN and PAUSE clicked with the pointer, each
// through the X server as a person's hands would, on the xcb platform.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>

#include <cmath>
#include <optional>

#include "app/controls.h"
#include "app/display_surface.h"
#include "real_events.h"
#include "display/user_scale.h"
#include "state/controls.h"

namespace {

using ktr::ctl::Combo1;
using ktr::ctl::Combo2;
using ktr::ctl::HScroll3;
using ktr::ctl::HScroll5;
using ktr::ctl::HScroll6;
using ktr::ctl::HScroll7;
using ktr::ctl::Label39;
using ktr::ctl::Text5;

class RealEvents : public RealWindow {
protected:
    template <class W>
    W* widget(ktr::ControlId id)
    {
        return qobject_cast<W*>(window().control(id));
    }

    // Clicks into the text box of a list, selects all of its text, types
    // `text` and leaves it with Tab.
    void type_into_list(ktr::ControlId id, const QString& text)
    {
        auto* list = widget<ktr::ListCombo>(id);
        ASSERT_NE(list, nullptr);
        QLineEdit* box = list->lineEdit();
        ASSERT_TRUE(click_on(box));
        ASSERT_TRUE(process_until(10000, [&] { return box->hasFocus(); })) << "the click puts the focus in the box";
        ASSERT_TRUE(press_keys({QStringLiteral("ctrl+a")}));
        ASSERT_TRUE(process_until(10000, [&] { return box->selectedText() == box->text(); }));
        ASSERT_TRUE(type_text(text));
        ASSERT_TRUE(process_until(10000, [&] { return box->text() == text; }))
            << "the box shows what was typed: " << box->text().toStdString();
        ASSERT_TRUE(press_keys({QStringLiteral("Tab")}));
        ASSERT_TRUE(process_until(10000, [&] { return !box->hasFocus(); })) << "Tab leaves the box";
        // Anything the focus change brings along comes in now.
        process_for(100);
    }

    // The column of the display's picture where a marker line stands: the one
    // column that differs from the background behind the marks in most rows.
    std::optional<int> marker_column()
    {
        const QImage picture = window().display().image().convertToFormat(QImage::Format_RGB32);
        const QImage& background = window().background_store();
        std::optional<int> found;
        for (int column = 0; column < picture.width(); ++column) {
            int differing = 0;
            for (int row = 0; row < picture.height(); ++row)
                differing += (picture.pixel(column, row) & 0xFFFFFFu) != (background.pixel(column, row) & 0xFFFFFFu);
            if (differing < picture.height() * 3 / 4) continue;
            if (found) return std::nullopt;  // more than one
            found = column;
        }
        return found;
    }
};

// A level typed into the reference-level list stays as typed: "-2" is not
// completed to the item "-20", and no item is selected.
TEST_F(RealEvents, ReferenceLevelTypedWithKeysStaysAsTyped)
{
    auto* list = widget<ktr::ListCombo>(Combo2);
    ASSERT_NE(list, nullptr);
    const int items = list->count();
    ASSERT_EQ(window().form().list_index(Combo2), 0);

    type_into_list(Combo2, QStringLiteral("-2"));
    if (HasFatalFailure()) return;

    EXPECT_EQ(list->currentText(), QStringLiteral("-2"));
    EXPECT_EQ(list->lineEdit()->text(), QStringLiteral("-2"));
    EXPECT_EQ(window().form().text(Combo2), "-2");
    EXPECT_EQ(window().form().list_index(Combo2), -1) << "a typed level selects no item";
    EXPECT_EQ(list->list_index(), -1);
    EXPECT_EQ(list->count(), items) << "nothing is added to the list";
}

// A text typed into the band list that begins like a band's item selects no
// band: the centre frequency stays where it was.
TEST_F(RealEvents, BandListTypedWithKeysSelectsNoBand)
{
    auto* list = widget<ktr::ListCombo>(Combo1);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(window().form().list_index(Combo1), 0);
    ASSERT_EQ(window().form().text(Text5), "250");

    type_into_list(Combo1, QStringLiteral(" 9"));
    if (HasFatalFailure()) return;

    EXPECT_EQ(list->currentText(), QStringLiteral(" 9"));
    EXPECT_EQ(window().form().text(Combo1), " 9");
    EXPECT_EQ(window().form().list_index(Combo1), -1) << "a typed text selects no band";
    EXPECT_EQ(list->list_index(), -1);
    EXPECT_EQ(window().form().text(Text5), "250") << "no band was selected";
    EXPECT_EQ(widget<QLineEdit>(Text5)->text(), QStringLiteral("250"));
}

// Marker 1 pressed on the display with the left button follows the pointer
// while it moves, and stays where the button is released.
TEST_F(RealEvents, MarkerDraggedWithThePointerMovesItsBar)
{
    auto& form = window().form();
    // Marker 1 away from marker 2, which a press near both would take instead.
    ASSERT_TRUE(form.set_value(HScroll5, 300));
    form.set_checked(ktr::marker_selector[0], true);
    process_for(100);
    ktr::DisplaySurface& display = window().display();
    const auto column = marker_column();
    ASSERT_TRUE(column.has_value()) << "marker 1 stands as one column on the display";
    const ktr::UserScale scale = display.scale();
    ASSERT_NEAR(scale.from_pixel(*column, 0).x, 300, 5) << "at its bar's value";
    ASSERT_GE(std::abs(form.value(HScroll6) - 300), 60) << "marker 2 out of reach";

    // A row away from both level lines, which a press also takes by y.
    const int row = 130;
    const double y = scale.from_pixel(*column, row).y;
    ASSERT_GE(std::abs(y - form.value(HScroll3)), 20);
    ASSERT_GE(std::abs(y - form.value(HScroll7)), 20);

    const QString readout_before = widget<QLabel>(Label39)->text();
    ASSERT_FALSE(readout_before.isEmpty()) << "marker 1's frequency is shown";
    const int shift = 60;  // pixels to the right
    const QPoint start(*column + ktr::DisplaySurface::border, row + ktr::DisplaySurface::border);
    QStringList drag{QStringLiteral("mousemove"), QStringLiteral("--sync")};
    drag << screen_point(&display, start) << QStringLiteral("sleep") << QStringLiteral("0.1")
         << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.1");
    for (int step = 1; step <= 3; ++step)
        drag << QStringLiteral("mousemove") << QStringLiteral("--sync")
             << screen_point(&display, start + QPoint(shift * step / 3, 0)) << QStringLiteral("sleep")
             << QStringLiteral("0.1");
    drag << QStringLiteral("mouseup") << QStringLiteral("1");
    ASSERT_TRUE(xdotool(drag));
    ASSERT_TRUE(process_until(10000, [&] { return window().state().drag_mode.number() == 0; }))
        << "the release ends the drag";
    process_for(100);

    const double expected = scale.from_pixel(*column + shift, row).x;
    const int moved_to = form.value(HScroll5);
    EXPECT_GT(moved_to, 300 + 100) << "the bar followed the pointer to the right";
    EXPECT_NEAR(moved_to, expected, 4) << "to where the button was released";
    EXPECT_EQ(widget<QScrollBar>(HScroll5)->value(), moved_to);
    EXPECT_NE(widget<QLabel>(Label39)->text(), readout_before) << "the readout follows the marker";
    EXPECT_EQ(widget<QLabel>(Label39)->text(), QString::fromStdString(form.text(Label39)));
    const auto column_after = marker_column();
    ASSERT_TRUE(column_after.has_value());
    EXPECT_NEAR(*column_after, *column + shift, 2) << "the marker is drawn where it was dropped";
}

// RUN clicked with the pointer starts the sweeps; PAUSE clicked stops them;
// the screen shows the last sweep drawn.
TEST_F(RealEvents, RunAndPauseClickedWithThePointer)
{
    auto* run = widget<QAbstractButton>(ktr::ctl::RUN_BUTTON);
    auto* pause = widget<QAbstractButton>(ktr::ctl::STOP_BUTTON);
    ASSERT_NE(run, nullptr);
    ASSERT_NE(pause, nullptr);
    // Trace A in CLEAR-WRITE, so that every pass draws a new sweep.
    ASSERT_TRUE(click_on(widget<QAbstractButton>(ktr::ctl::Command22)));
    ASSERT_TRUE(process_until(10000, [&] { return window().state().display_a.number() == static_cast<int>(ktr::mode_clear_write); }));
    const auto before = window().sweeps_captured();

    ASSERT_TRUE(click_on(run));
    ASSERT_TRUE(process_until(10000, [&] { return window().sweeps_captured() >= before + 2; }))
        << "sweeps come in after RUN (" << window().sweeps_captured() - before << ")";
    EXPECT_NE(window().state().running.number(), 0);

    ASSERT_TRUE(click_on(pause));
    ASSERT_TRUE(process_until(10000, [&] { return window().state().running.number() == 0; }))
        << "PAUSE stops the run";
    const auto at_pause = window().sweeps_captured();
    process_for(300);
    EXPECT_EQ(window().sweeps_captured(), at_pause) << "no sweep after PAUSE";

    // Each pass repaints the picture alone; what the X server shows of the
    // display is still what a whole repaint of it draws, border and all.
    ktr::DisplaySurface& display = window().display();
    const QPoint at = display.mapTo(&window(), QPoint(0, 0));
    const QImage on_screen = display.screen()
                                 ->grabWindow(window().winId(), at.x(), at.y(), display.width(), display.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
    const QImage whole = display.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(on_screen.size(), whole.size());
    EXPECT_TRUE(on_screen == whole) << "the display on the screen differs from its whole repaint";
    if (on_screen.devicePixelRatio() == 1.0) {
        EXPECT_TRUE(on_screen.copy(display.picture_rect()) == display.image().convertToFormat(QImage::Format_RGB32))
            << "the screen shows the last redraw";
    }
}

}  // namespace

// The window's form: every control of the list is built, named and of its
// kind, and a set through the form behaves as the program setting the
// control from code: the control's handler runs, and what the control does
// not take is refused.

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QProgressBar>
#include <QScrollBar>
#include <QTimer>

#include "app/controls.h"
#include "app/dialog_service.h"
#include "app/display_surface.h"
#include "window_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

namespace ctl = ktr::ctl;
using ktr::ControlKind;

// Maps each ControlKind to the Qt class its widget must have. A kind value that no case names
// falls to the closing false.
bool is_of_kind(const QObject* o, ControlKind kind)
{
    switch (kind) {
    // QRadioButton and QCheckBox derive from QAbstractButton, so without these two exclusions an
    // option or check widget would also pass as a button.
    case ControlKind::button: return qobject_cast<const QAbstractButton*>(o) && !qobject_cast<const QRadioButton*>(o) &&
                                     !qobject_cast<const QCheckBox*>(o);
    case ControlKind::option: return qobject_cast<const QRadioButton*>(o);
    // Only ktr::StateCheckBox counts here, so a plain QCheckBox under a check entry fails the kind
    // test.
    case ControlKind::check: return qobject_cast<const ktr::StateCheckBox*>(o);
    // A bar the user moves, or one that only shows a value (a progress).
    case ControlKind::scroll: return qobject_cast<const QScrollBar*>(o) || qobject_cast<const QProgressBar*>(o);
    case ControlKind::list: return qobject_cast<const ktr::ListCombo*>(o);
    case ControlKind::listbox: return qobject_cast<const QListWidget*>(o);
    case ControlKind::text: return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QPlainTextEdit*>(o);
    case ControlKind::label: return qobject_cast<const QLabel*>(o);
    case ControlKind::frame: return qobject_cast<const QGroupBox*>(o);
    case ControlKind::shape: return qobject_cast<const ktr::Swatch*>(o);
    case ControlKind::picture: return qobject_cast<const ktr::DisplaySurface*>(o);
    case ControlKind::timer: return qobject_cast<const QTimer*>(o);
    case ControlKind::menu: return qobject_cast<const QMenu*>(o);
    case ControlKind::menu_item: return qobject_cast<const QAction*>(o) != nullptr;
    }
    return false;
}

using WindowForm = StartedWindow;

// Walks every entry of control_list and looks each one up by its id. Its object name must equal
// the entry's name, the fixture's lookup by that name must return the same object, and the widget
// must be of the entry's kind.
TEST_F(WindowForm, EveryControlOfTheListIsBuiltUnderItsNameAndOfItsKind)
{
    for (const ktr::ControlEntry& c : ktr::control_list) {
        const QObject* o = window().control(c.id);
        ASSERT_NE(o, nullptr) << c.name;
        EXPECT_EQ(o->objectName().toStdString(), c.name);
        EXPECT_TRUE(is_of_kind(o, c.kind)) << c.name;
        EXPECT_EQ(control(std::string(c.name).c_str()), o) << c.name;
        // Only real scroll bars carry range and steps to compare. A progress bar passes as scroll
        // in is_of_kind but skips these checks.
        if (auto* bar = qobject_cast<const QScrollBar*>(o)) {
            EXPECT_EQ(ktr::scroll_start_value(bar), c.start_value) << c.name;
            EXPECT_EQ(ktr::scroll_end_value(bar), c.end_value) << c.name;
            EXPECT_EQ(bar->singleStep(), c.small_step) << c.name;
            EXPECT_EQ(bar->pageStep(), c.large_step) << c.name;
        }
    }
}

TEST_F(WindowForm, ASetRunsTheControlsHandlerAndARefusedOneChangesNothing)
{
    ktr::Form& form = window().form();
    // Horizontal Position: h_offset follows the bar through its handler.
    EXPECT_TRUE(form.set_value(ctl::VScroll2, 60));
    EXPECT_EQ(window().state().h_offset, 10);
    // 101 and -1 lie just outside the bar's range. A refused set must leave both the value (60)
    // and h_offset (10) unchanged, which shows the handler did not run.
    EXPECT_FALSE(form.set_value(ctl::VScroll2, 101));
    EXPECT_FALSE(form.set_value(ctl::VScroll2, -1));
    EXPECT_EQ(form.value(ctl::VScroll2), 60);
    EXPECT_EQ(window().state().h_offset, 10);

    // A check takes a third state, 2, but refuses 3.
    EXPECT_TRUE(form.set_value(ctl::Check1, 2));
    EXPECT_EQ(property("Check1", "value"), QStringLiteral("2"));
    EXPECT_FALSE(form.set_value(ctl::Check1, 3));
    EXPECT_EQ(form.value(ctl::Check1), 2);

    // Combo1 holds five entries, so 5 is one past the end and is refused, as is -2.
    EXPECT_EQ(form.list_count(ctl::Combo1), 5);
    EXPECT_FALSE(form.set_list_index(ctl::Combo1, 5));
    EXPECT_FALSE(form.set_list_index(ctl::Combo1, -2));
    EXPECT_TRUE(form.set_list_index(ctl::Combo1, 3));
    EXPECT_EQ(property("Combo1", "listindex"), QStringLiteral("3"));

    // Texts, captions, check marks and fill colours.
    form.set_text(ctl::Text1, "note \xC3\xA9");
    EXPECT_EQ(form.text(ctl::Text1), "note \xC3\xA9");
    EXPECT_EQ(form.text(ctl::Frame1), "Reference Level");
    form.set_checked(ctl::LPT2_address, true);
    EXPECT_TRUE(form.checked(ctl::LPT2_address));
    form.set_fill_colour(ctl::Shape8, 0x00123456);
    // The property reports the fill colour as a decimal string, so the expected value is built
    // with QString::number.
    EXPECT_EQ(property("Shape8", "value"), QString::number(0x00123456));
}

TEST_F(WindowForm, SelectingAnOptionButtonClearsTheOthersOfItsArray)
{
    ktr::Form& form = window().form();
    // Option1_3 and Option1_1 belong to the same array. Checking one must clear the other both in
    // the form and in the widget's checked property.
    form.set_checked(ctl::Option1_3, true);
    EXPECT_TRUE(form.checked(ctl::Option1_3));
    EXPECT_FALSE(form.checked(ctl::Option1_1));
    EXPECT_EQ(property("Option1(1)", "checked"), QStringLiteral("0"));
}

// Where a widget shows something else than its panel entry: one line each.
std::vector<std::string> disagreements(ktr::MainWindow& w)
{
    std::vector<std::string> out;
    const ktr::Panel& p = w.form();
    // Records one line per property whose widget text differs from the panel's. The collected
    // lines show up in a failing EXPECT_EQ against an empty vector.
    auto differ = [&](const ktr::ControlEntry& c, const char* what, const QString& shown, const QString& held) {
        if (shown != held)
            out.push_back(std::string(c.name) + " " + what + ": shows \"" + shown.toStdString() + "\", holds \"" +
                          held.toStdString() + "\"");
    };
    // Booleans are written as "-1" for true and "0" for false, matching the text control_property
    // gives for the widget.
    auto truth = [](bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); };
    for (const ktr::ControlEntry& c : ktr::control_list) {
        if (c.id == ctl::Timer1 || c.id == ctl::record_status) continue;
        const QObject* o = w.control(c.id);
        const auto shown = [&](const char* prop) {
            return ktr::control_property(o, QString::fromLatin1(prop)).value_or(QStringLiteral("<none>"));
        };
        differ(c, "enabled", shown("enabled"), truth(p.enabled(c.id)));
        differ(c, "visible", shown("visible"), truth(p.visible(c.id)));
        // The value compared depends on the kind. Shapes compare their fill colour through
        // "value", and labels, buttons and frames compare their caption with the panel's text.
        // Picture, timer and menu entries are checked for enabled and visible only.
        switch (c.kind) {
        case ControlKind::scroll:
        case ControlKind::check: differ(c, "value", shown("value"), QString::number(p.value(c.id))); break;
        case ControlKind::shape: differ(c, "fill", shown("value"), QString::number(p.fill_colour(c.id))); break;
        case ControlKind::text:
            differ(c, "text", shown("text"), QString::fromStdString(p.text(c.id)));
            break;
        case ControlKind::list:
        case ControlKind::listbox:
            differ(c, "listindex", shown("listindex"), QString::number(p.list_index(c.id)));
            // Only a list (combo) also compares its text; a listbox is checked by index alone.
            if (c.kind == ControlKind::list) differ(c, "text", shown("text"), QString::fromStdString(p.text(c.id)));
            break;
        case ControlKind::option:
        case ControlKind::menu_item: differ(c, "checked", shown("checked"), truth(p.checked(c.id))); break;
        case ControlKind::label:
        case ControlKind::button:
        case ControlKind::frame: differ(c, "caption", shown("caption"), QString::fromStdString(p.text(c.id))); break;
        default: break;
        }
    }
    // The window title must match the panel's caption as well.
    if (w.windowTitle().toStdString() != p.caption()) out.push_back("caption: " + w.windowTitle().toStdString());
    return out;
}

TEST_F(WindowForm, EveryWidgetShowsItsPanelEntryAfterStartUpAndAfterHandlersRan)
{
    // This first pass checks the state right after start-up, before any handler has run.
    EXPECT_EQ(disagreements(window()), std::vector<std::string>{});
    // Handlers that change many controls at once: a band, the unit, the
    // panels, a trace mode, RUN and PAUSE.
    ktr::Panel& panel = window().form();
    panel.set_list_index(ctl::Combo1, 4);
    panel.set_checked(ktr::unit_selector[0], true);
    panel.click(ctl::vert_offset);
    panel.click(ctl::Information);
    panel.click(ctl::Command29);
    panel.click(ctl::no_LDX);
    panel.click(ctl::RUN_BUTTON);
    // Waits up to 5000 ms for two sweeps, so RUN has gone through its handler before STOP.
    ASSERT_TRUE(process_until(5000, [&] { return window().sweeps_captured() >= 2; }));
    panel.click(ctl::STOP_BUTTON);
    EXPECT_EQ(disagreements(window()), std::vector<std::string>{});
}

TEST_F(WindowForm, AUsersEditReachesThePanelAndRunsTheHandlerOnce)
{
    // Shows the window and waits until it is exposed, so the synthetic key and mouse events reach
    // live widgets.
    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    ktr::Panel& panel = window().form();
    // Typing a centre: the panel holds each keystroke's text, and the
    // start and stop boxes follow through the centre's handler.
    auto* centre = qobject_cast<QLineEdit*>(control("Text5"));
    // Selecting all first makes the typed "300" replace the old centre instead of being appended
    // to it.
    centre->selectAll();
    QTest::keyClicks(centre, "300");
    EXPECT_EQ(panel.text(ctl::Text5), "300");
    // The stop box is compared with what its widget shows rather than with a fixed number. It must
    // also be non-empty, which shows the centre's handler filled it.
    EXPECT_EQ(panel.text(ctl::Text4), property("Text4", "text").toStdString());
    EXPECT_NE(panel.text(ctl::Text4), "");
    // Dragging a bar by its keys: the panel's value, and h_offset through
    // the bar's handler.
    auto* bar = qobject_cast<QScrollBar*>(control("VScroll2"));
    bar->setFocus();
    // PageDown moves the bar by its page step. The expectations read the bar's resulting value
    // instead of assuming the step size.
    QTest::keyClick(bar, Qt::Key_PageDown);
    EXPECT_EQ(panel.value(ctl::VScroll2), bar->value());
    EXPECT_EQ(window().state().h_offset, bar->value() - 50);
    // Clicking a trace button and an option button.
    QTest::mouseClick(qobject_cast<QAbstractButton*>(control("Command29")), Qt::LeftButton);
    EXPECT_EQ(window().state().display_a.number(), ktr::mode_max_hold);
    QTest::mouseClick(qobject_cast<QAbstractButton*>(control("Option3(0)")), Qt::LeftButton);
    EXPECT_TRUE(panel.checked(ctl::Option3_0));
    EXPECT_FALSE(panel.checked(ctl::Option3_1));
    // Choosing a checked port item again leaves its check mark, as the
    // handler sets it.
    auto* lpt1 = qobject_cast<QAction*>(control("LPT1_address"));
    // The first trigger must leave the item checked before the second one is meaningful.
    // Triggering a checkable QAction that is already checked unchecks it, so the handler is
    // expected to set the mark back.
    lpt1->trigger();
    ASSERT_TRUE(panel.checked(ctl::LPT1_address));
    lpt1->trigger();
    EXPECT_TRUE(panel.checked(ctl::LPT1_address));
    EXPECT_TRUE(lpt1->isChecked());
    // After these real user edits, every widget must still agree with its panel entry.
    EXPECT_EQ(disagreements(window()), std::vector<std::string>{});
}

}  // namespace

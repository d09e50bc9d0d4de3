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
#include <QScrollBar>
#include <QTimer>

#include "app/controls.h"
#include "app/dialog_service.h"
#include "app/display_surface.h"
#include "window_fixture.h"

namespace {

namespace ctl = ktr::ctl;
using ktr::ControlKind;

bool is_of_kind(const QObject* o, ControlKind kind)
{
    switch (kind) {
    case ControlKind::button: return qobject_cast<const QAbstractButton*>(o) && !qobject_cast<const QRadioButton*>(o) &&
                                     !qobject_cast<const QCheckBox*>(o);
    case ControlKind::option: return qobject_cast<const QRadioButton*>(o);
    case ControlKind::check: return qobject_cast<const ktr::StateCheckBox*>(o);
    case ControlKind::scroll: return qobject_cast<const QScrollBar*>(o);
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

TEST_F(WindowForm, EveryControlOfTheListIsBuiltUnderItsNameAndOfItsKind)
{
    for (const ktr::ControlEntry& c : ktr::control_list) {
        const QObject* o = window().control(c.id);
        ASSERT_NE(o, nullptr) << c.name;
        EXPECT_EQ(o->objectName().toStdString(), c.name);
        EXPECT_TRUE(is_of_kind(o, c.kind)) << c.name;
        EXPECT_EQ(control(std::string(c.name).c_str()), o) << c.name;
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
    EXPECT_FALSE(form.set_value(ctl::VScroll2, 101));
    EXPECT_FALSE(form.set_value(ctl::VScroll2, -1));
    EXPECT_EQ(form.value(ctl::VScroll2), 60);
    EXPECT_EQ(window().state().h_offset, 10);

    EXPECT_TRUE(form.set_value(ctl::Check1, 2));
    EXPECT_EQ(property("Check1", "value"), QStringLiteral("2"));
    EXPECT_FALSE(form.set_value(ctl::Check1, 3));
    EXPECT_EQ(form.value(ctl::Check1), 2);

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
    EXPECT_EQ(property("Shape8", "value"), QString::number(0x00123456));
}

TEST_F(WindowForm, SelectingAnOptionButtonClearsTheOthersOfItsArray)
{
    ktr::Form& form = window().form();
    form.set_checked(ctl::Option1_3, true);
    EXPECT_TRUE(form.checked(ctl::Option1_3));
    EXPECT_FALSE(form.checked(ctl::Option1_1));
    EXPECT_EQ(property("Option1(1)", "checked"), QStringLiteral("0"));
}

}  // namespace

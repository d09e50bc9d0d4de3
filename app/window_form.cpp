/*
 * Implements the Form interface over Qt objects: each control id has one slot holding the QObject
 * registered for it. Every read or write finds the object's kind with qobject_cast and makes the
 * matching Qt call. When the object is of no kind the call knows, the call gives a neutral answer:
 * 0, empty text, -1 or false. An id not yet added holds null, which each call treats the same way.
 * A menu is handled through the action that opens it, and a timer counts as enabled while it runs.
 */
#include "app/window_form.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include "app/controls.h"

namespace ktr {
namespace {

// Passes the view's size explicitly, since a string_view need not end in a null character.
QString qt_text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Menus are enabled, shown and checked through the item that opens them.
QAction* as_action(QObject* c)
{
    if (auto* m = qobject_cast<QMenu*>(c)) return m->menuAction();
    return qobject_cast<QAction*>(c);
}

// Casts away const only to share the lookup above; the callers that use this overload only read
// through the result.
const QAction* as_action(const QObject* c)
{
    return as_action(const_cast<QObject*>(c));
}

}  // namespace

void WindowForm::add(ControlId id, QObject* control)
{
    // The id's design name from the control list goes on the object, then the object takes the
    // id's slot. Adding an id a second time replaces the earlier object.
    name_control(control, control_entry(id).name.data());
    controls_[index_of(id)] = control;
}

int WindowForm::value(ControlId c) const
{
    const QObject* o = control(c);
    // Only scroll bars and state check boxes carry a value; any other control, or none, reads 0.
    if (auto* bar = qobject_cast<const QScrollBar*>(o)) return bar->value();
    if (auto* box = qobject_cast<const StateCheckBox*>(o)) return box->state_value();
    return 0;
}

bool WindowForm::set_value(ControlId c, int value)
{
    // takes_value decides first whether this control accepts the number. A refused value leaves
    // the control untouched and returns false, as does a control of no value-bearing kind.
    if (!takes_value(c, value)) return false;
    QObject* o = control(c);
    if (auto* bar = qobject_cast<QScrollBar*>(o)) {
        bar->setValue(value);
        return true;
    }
    if (auto* box = qobject_cast<StateCheckBox*>(o)) {
        box->set_state_value(value);
        return true;
    }
    return false;
}

std::string WindowForm::text(ControlId c) const
{
    const QObject* o = control(c);
    QString t;
    // Each kind gives the text a user sees. A list widget gives its current row's text, or empty
    // when no row is current. Any other kind gives empty.
    if (auto* w = qobject_cast<const QLineEdit*>(o)) t = w->text();
    else if (auto* w = qobject_cast<const QPlainTextEdit*>(o)) t = w->toPlainText();
    else if (auto* w = qobject_cast<const QComboBox*>(o)) t = w->currentText();
    else if (auto* w = qobject_cast<const QLabel*>(o)) t = w->text();
    else if (auto* w = qobject_cast<const QAbstractButton*>(o)) t = w->text();
    else if (auto* w = qobject_cast<const QGroupBox*>(o)) t = w->title();
    else if (auto* w = qobject_cast<const QListWidget*>(o)) t = w->currentItem() ? w->currentItem()->text() : QString();
    return t.toStdString();
}

void WindowForm::set_text(ControlId c, std::string_view text)
{
    QObject* o = control(c);
    const QString t = qt_text(text);
    if (auto* w = qobject_cast<QLineEdit*>(o)) {
        // A text box's change rule runs whenever its text is written, even
        // with the text it holds (Qt reports only a different text).
        if (w->text() == t) emit w->textChanged(t);
        else w->setText(t);
    }
    else if (auto* w = qobject_cast<QPlainTextEdit*>(o)) w->setPlainText(t);
    else if (auto* w = qobject_cast<ListCombo*>(o)) w->set_text(t);
    else if (auto* w = qobject_cast<QLabel*>(o)) w->setText(t);
    else if (auto* w = qobject_cast<QAbstractButton*>(o)) w->setText(t);
    else if (auto* w = qobject_cast<QGroupBox*>(o)) w->setTitle(t);
}

int WindowForm::list_index(ControlId c) const
{
    const QObject* o = control(c);
    if (auto* l = qobject_cast<const ListCombo*>(o)) return l->list_index();
    if (auto* l = qobject_cast<const QListWidget*>(o)) return l->currentRow();
    return -1;
}

bool WindowForm::set_list_index(ControlId c, int index)
{
    // Allows -1, meaning no selection, up to the last item. list_count is 0 for a control that is
    // not a list, so it refuses any index but -1 there, and -1 then falls through to the final
    // false.
    if (index < -1 || index >= list_count(c)) return false;
    QObject* o = control(c);
    if (auto* l = qobject_cast<ListCombo*>(o)) {
        l->set_list_index(index);
        return true;
    }
    if (auto* l = qobject_cast<QListWidget*>(o)) {
        l->setCurrentRow(index);
        return true;
    }
    return false;
}

int WindowForm::list_count(ControlId c) const
{
    const QObject* o = control(c);
    if (auto* l = qobject_cast<const QComboBox*>(o)) return l->count();
    if (auto* l = qobject_cast<const QListWidget*>(o)) return l->count();
    return 0;
}

void WindowForm::set_list_items(ControlId c, const std::vector<std::string_view>& items)
{
    QStringList texts;
    for (std::string_view item : items) texts.append(qt_text(item));
    QObject* o = control(c);
    if (auto* l = qobject_cast<ListCombo*>(o)) {
        // Emptying the list is no selection and no typing.
        const QSignalBlocker quiet(l);
        // The selection is cleared before the items, with signals blocked, so the list reports
        // neither an index change nor typed text while it is emptied and refilled.
        l->set_list_index(-1);
        l->clear();
        l->add_items(texts);
    } else if (auto* l = qobject_cast<QListWidget*>(o)) {
        l->clear();
        l->addItems(texts);
    }
}

bool WindowForm::checked(ControlId c) const
{
    const QObject* o = control(c);
    // Menus and actions are tried first; a submenu answers through its menuAction, so checking a
    // submenu's id checks the entry that opens it.
    if (auto* a = as_action(o)) return a->isChecked();
    if (auto* b = qobject_cast<const QAbstractButton*>(o)) return b->isChecked();
    return false;
}

void WindowForm::set_checked(ControlId c, bool on)
{
    QObject* o = control(c);
    if (auto* a = as_action(o)) a->setChecked(on);
    else if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setChecked(on);
}

bool WindowForm::enabled(ControlId c) const { return own_enabled(control(c)); }

void WindowForm::set_enabled(ControlId c, bool on)
{
    QObject* o = control(c);
    // A timer has no enabled flag: enabling starts it and disabling stops it, and own_enabled
    // reads this back as isActive.
    if (auto* t = qobject_cast<QTimer*>(o)) {
        if (on) t->start();
        else t->stop();
    } else if (auto* a = as_action(o)) a->setEnabled(on);
    else if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(on);
}

bool WindowForm::visible(ControlId c) const { return own_visible(control(c)); }

void WindowForm::set_visible(ControlId c, bool on)
{
    QObject* o = control(c);
    if (auto* a = as_action(o)) a->setVisible(on);
    else if (auto* w = qobject_cast<QWidget*>(o)) w->setVisible(on);
}

std::string WindowForm::caption() const
{
    // With no window set, the caption reads empty and set_caption does nothing.
    return window_ ? window_->windowTitle().toStdString() : std::string();
}

void WindowForm::set_caption(std::string_view text)
{
    if (window_) window_->setWindowTitle(qt_text(text));
}

std::int32_t WindowForm::fill_colour(ControlId c) const
{
    // Only a Swatch has a fill; any other control reads 0 and ignores a write.
    if (auto* s = qobject_cast<const Swatch*>(control(c))) return s->fill_rgb();
    return 0;
}

void WindowForm::set_fill_colour(ControlId c, std::int32_t rgb)
{
    if (auto* s = qobject_cast<Swatch*>(control(c))) s->set_fill_rgb(rgb);
}

bool own_enabled(const QObject* c)
{
    if (auto* a = as_action(c)) return a->isEnabled();
    if (auto* t = qobject_cast<const QTimer*>(c)) return t->isActive();
    // WA_ForceDisabled is set only by setEnabled(false) called on this widget itself, so a
    // disabled parent does not count.
    if (auto* w = qobject_cast<const QWidget*>(c)) return !w->testAttribute(Qt::WA_ForceDisabled);
    // Anything else, a null control included, reads enabled.
    return true;
}

bool own_visible(const QObject* c)
{
    if (auto* a = as_action(c)) return a->isVisible();
    // A widget reads hidden only when hidden explicitly: ExplicitShowHide marks that show or hide
    // was called on it, and Hidden marks that the last call was a hide. A widget never shown or
    // hidden, or one under a hidden parent, reads visible.
    if (auto* w = qobject_cast<const QWidget*>(c))
        return !(w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden));
    return true;
}

}  // namespace ktr

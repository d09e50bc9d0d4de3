/*
 * Mirrors a Panel onto the Qt widgets, actions and menus registered with add, and turns the user's
 * edits back into panel calls. bind hands each control's designed caption to the panel, pushes
 * every property out through show, then hooks panel.on_shown so later panel changes reach show,
 * and finally connects each control's edit signals to panel setters. show writes a control only
 * when it differs from the panel, and blocks the signals of controls that report edits while it
 * writes, so a push never comes back as a user edit. Controls must be added before bind; later
 * ones are neither shown nor connected.
 */
#include "app/panel_binding.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include "app/controls.h"

namespace ktr {
namespace {

QString qt_text(std::string_view text)
{
    // A string_view carries no terminator, so the length is passed explicitly.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Menus are enabled, shown and checked through the item that opens them.
QAction* as_action(QObject* c)
{
    // A menu's own item in its parent menu or menu bar is what gets disabled, hidden or checked;
    // anything neither menu nor action yields null.
    if (auto* m = qobject_cast<QMenu*>(c)) return m->menuAction();
    return qobject_cast<QAction*>(c);
}

const QAction* as_action(const QObject* c)
{
    // Only reuses the non-const overload; as_action changes nothing.
    return as_action(const_cast<QObject*>(c));
}

QStringList qt_items(const std::vector<std::string>& items)
{
    QStringList texts;
    for (const std::string& item : items) texts.append(QString::fromStdString(item));
    return texts;
}

}  // namespace

std::optional<QString> control_caption(const QObject* o)
{
    // Only labels, buttons, group boxes, menus and actions have a caption; edits, lists and scroll
    // bars give nullopt and so hand bind no design text.
    if (auto* w = qobject_cast<const QLabel*>(o)) return w->text();
    if (auto* w = qobject_cast<const QAbstractButton*>(o)) return w->text();
    if (auto* w = qobject_cast<const QGroupBox*>(o)) return w->title();
    if (auto* m = qobject_cast<const QMenu*>(o)) return m->title();
    if (auto* a = qobject_cast<const QAction*>(o)) return a->text();
    return std::nullopt;
}

void PanelBinding::add(ControlId id, QObject* control)
{
    name_control(control, control_entry(id).name.data());
    // What the control is, for screen readers and for anyone inspecting the
    // window: "centre MHz" rather than "Text5".
    const std::string_view role = control_entry(id).role;
    if (auto* w = qobject_cast<QWidget*>(control))
        w->setAccessibleName(QString::fromUtf8(role.data(), static_cast<qsizetype>(role.size())));
    else if (auto* a = qobject_cast<QAction*>(control))
        a->setWhatsThis(QString::fromUtf8(role.data(), static_cast<qsizetype>(role.size())));
    // One slot per id, so a second add for the same id replaces the first.
    controls_[index_of(id)] = control;
}

void PanelBinding::bind(Panel& panel)
{
    // Kept for show and copied into every edit handler, so the panel must stay alive as long as
    // these widgets can emit.
    panel_ = &panel;
    // First pass, before anything is pushed: the text the build functions put in each widget
    // becomes the panel's design text.
    for (const ControlEntry& e : control_list) {
        if (const auto text = control(e.id) ? control_caption(control(e.id)) : std::nullopt)
            panel.take_design_text(e.id, text->toStdString());
    }
    for (const ControlEntry& e : control_list) {
        if (!control(e.id)) continue;
        // Second pass pushes seven properties to each registered control; the caption belongs to
        // the window, so it is pushed once below.
        for (PanelProperty p : {PanelProperty::value, PanelProperty::text, PanelProperty::list, PanelProperty::checked,
                                PanelProperty::enabled, PanelProperty::visible, PanelProperty::fill_colour})
            show(e.id, p);
    }
    show(ctl::Picture1, PanelProperty::caption);
    // Set only after the initial push; from here each panel change arrives through show.
    panel.on_shown = [this](ControlId c, PanelProperty p) { show(c, p); };
    // Connected last, so none of the pushes above can reach a handler as a user edit.
    for (const ControlEntry& e : control_list)
        if (control(e.id)) connect_user_edits(e.id);
}

void PanelBinding::show(ControlId c, PanelProperty property)
{
    const Panel& p = *panel_;
    if (property == PanelProperty::caption) {
        const QString t = qt_text(p.caption());
        // The caption is the window title whatever c is; nothing happens before set_window has
        // given a window.
        if (window_ && window_->windowTitle() != t) window_->setWindowTitle(t);
        return;
    }
    QObject* o = control(c);
    // The timer is the host's; the recording status is laid out by the window.
    if (!o || c == ctl::Timer1 || c == ctl::record_status) return;
    switch (property) {
    case PanelProperty::value:
        // Blocked so valueChanged does not call set_value back; a progress bar has no edit handler
        // and is written without a check.
        if (auto* bar = qobject_cast<QScrollBar*>(o); bar && bar->value() != p.value(c)) {
            const QSignalBlocker quiet(bar);
            bar->setValue(p.value(c));
        } else if (auto* shown = qobject_cast<QProgressBar*>(o)) {
            shown->setValue(p.value(c));
        } else if (auto* box = qobject_cast<StateCheckBox*>(o); box && box->state_value() != p.value(c)) {
            const QSignalBlocker quiet(box);
            box->set_state_value(p.value(c));
        }
        break;
    case PanelProperty::text: {
        const QString t = qt_text(p.text(c));
        if (auto* w = qobject_cast<QLineEdit*>(o)) {
            if (w->text() != t) {
                const QSignalBlocker quiet(w);
                w->setText(t);
            }
        } else if (auto* w = qobject_cast<QPlainTextEdit*>(o)) {
            if (w->toPlainText() != t) {
                const QSignalBlocker quiet(w);
                w->setPlainText(t);
            }
        } else if (qobject_cast<ListCombo*>(o)) {
            show(c, PanelProperty::list);
        } else if (auto* w = qobject_cast<QLabel*>(o)) {
            if (w->text() != t) w->setText(t);
        } else if (auto* w = qobject_cast<QAbstractButton*>(o)) {
            if (w->text() != t) w->setText(t);
        } else if (auto* w = qobject_cast<QGroupBox*>(o)) {
            if (w->title() != t) w->setTitle(t);
        } else if (auto* a = qobject_cast<QAction*>(o)) {
            if (a->text() != t) a->setText(t);
        }
        break;
    }
    case PanelProperty::list:
        if (auto* l = qobject_cast<ListCombo*>(o)) {
            l->show_state(qt_items(p.list_items(c)), p.list_index(c), qt_text(p.text(c)));
        } else if (auto* l = qobject_cast<QListWidget*>(o)) {
            // Rebuilt only when the items differ, so panel items {"A","B"} against shown {"A","B"}
            // leave the list and its scroll position alone.
            const QStringList items = qt_items(p.list_items(c));
            QStringList shown;
            for (int i = 0; i < l->count(); ++i) shown << l->item(i)->text();
            // Covers both the rebuild and setCurrentRow, so neither reaches set_list_index.
            const QSignalBlocker quiet(l);
            if (shown != items) {
                l->clear();
                l->addItems(items);
            }
            if (l->currentRow() != p.list_index(c)) l->setCurrentRow(p.list_index(c));
        }
        break;
    case PanelProperty::checked:
        // Tried first, so a menu's check goes to its item.
        if (auto* a = as_action(o)) {
            if (a->isChecked() != p.checked(c)) {
                const QSignalBlocker quiet(a);
                a->setChecked(p.checked(c));
            }
        } else if (auto* b = qobject_cast<QAbstractButton*>(o);
                   b && !qobject_cast<StateCheckBox*>(o) && b->isChecked() != p.checked(c)) {
            // A check box shows its value (above), not a checked mark. An
            // option button is cleared by the one of its array that is
            // selected; Qt clears it the same way.
            if (p.checked(c) || !b->autoExclusive()) {
                const QSignalBlocker quiet(b);
                b->setChecked(p.checked(c));
            }
        }
        break;
    case PanelProperty::enabled:
        // Compared with the control's own flag, not isEnabled: a widget inside a disabled group
        // reports isEnabled false yet needs no write.
        if (own_enabled(o) == p.enabled(c)) break;
        if (auto* a = as_action(o)) a->setEnabled(p.enabled(c));
        else if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(p.enabled(c));
        break;
    case PanelProperty::visible:
        // Likewise own_visible ignores hidden parents and windows not yet shown, which isVisible
        // would count as hidden.
        if (own_visible(o) == p.visible(c)) break;
        if (auto* a = as_action(o)) a->setVisible(p.visible(c));
        else if (auto* w = qobject_cast<QWidget*>(o)) w->setVisible(p.visible(c));
        break;
    case PanelProperty::fill_colour:
        if (auto* s = qobject_cast<Swatch*>(o); s && s->fill_rgb() != p.fill_colour(c)) {
            s->set_fill_rgb(p.fill_colour(c));
        } else if (auto* l = qobject_cast<QLabel*>(o)) {
            // A label filled (the limit verdict's red) or not (negative).
            const std::int32_t rgb = p.fill_colour(c);
            // The low byte is red: rgb 255 gives QColor(255, 0, 0), named "#ff0000".
            const QColor fill = QColor::fromRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
            // Zero or negative drops the style sheet and the label returns to its default look;
            // any positive colour fills it with white text.
            l->setStyleSheet(rgb < 0 || rgb == 0 ? QString()
                                                 : QStringLiteral("background:%1; color:white;").arg(fill.name()));
        }
        break;
    case PanelProperty::caption: break;
    }
}

void PanelBinding::connect_user_edits(ControlId c)
{
    QObject* o = control(c);
    Panel* panel = panel_;
    switch (control_entry(c).kind) {
    case ControlKind::button:
        // The kind in the control list decides the cast, so each registered control must be of the
        // type its kind names.
        QObject::connect(static_cast<QAbstractButton*>(o), &QAbstractButton::clicked, o,
                         [panel, c] { panel->click(c); });
        break;
    case ControlKind::option:
        // An option button runs its click handler when it becomes selected.
        QObject::connect(static_cast<QAbstractButton*>(o), &QAbstractButton::toggled, o, [panel, c](bool selected) {
            // Deselection is ignored: the button that becomes selected reports the change with its
            // own toggled(true).
            if (selected) panel->set_checked(c, true);
        });
        break;
    case ControlKind::check: {
        auto* box = static_cast<StateCheckBox*>(o);
        QObject::connect(box, &QCheckBox::stateChanged, box,
                         [panel, c, box] { panel->set_value(c, box->state_value()); });
        break;
    }
    case ControlKind::scroll:
        // A progress bar only shows its value.
        if (auto* bar = qobject_cast<QScrollBar*>(o))
            QObject::connect(bar, &QScrollBar::valueChanged, o, [panel, c](int value) { panel->set_value(c, value); });
        break;
    case ControlKind::text:
        if (auto* t = qobject_cast<QLineEdit*>(o)) {
            QObject::connect(t, &QLineEdit::textChanged, t,
                             [panel, c](const QString& text) { panel->set_text(c, text.toStdString()); });
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(o)) {
            QObject::connect(t, &QPlainTextEdit::textChanged, t,
                             [panel, c, t] { panel->set_text(c, t->toPlainText().toStdString()); });
        }
        break;
    case ControlKind::list: {
        // A list's click is an item picked; its change is typing.
        auto* l = static_cast<ListCombo*>(o);
        QObject::connect(l, &ListCombo::list_index_set, l, [panel, c](int index) { panel->pick_list_item(c, index); });
        QObject::connect(l, &ListCombo::text_typed, l,
                         [panel, c](const QString& text) { panel->type_list_text(c, text.toStdString()); });
        break;
    }
    case ControlKind::listbox: {
        auto* l = static_cast<QListWidget*>(o);
        // Blocked during show, so only the user's row changes reach the panel.
        QObject::connect(l, &QListWidget::currentRowChanged, l, [panel, c](int row) { panel->set_list_index(c, row); });
        break;
    }
    case ControlKind::menu_item: {
        auto* a = static_cast<QAction*>(o);
        QObject::connect(a, &QAction::triggered, a, [panel, c, a] {
            // A checkable item's check mark is the handler's to set.
            if (a->isCheckable() && a->isChecked() != panel->checked(c)) {
                const QSignalBlocker quiet(a);
                a->setChecked(panel->checked(c));
            }
            panel->click(c);
        });
        break;
    }
    default: break;
    }
}

bool own_enabled(const QObject* c)
{
    if (auto* a = as_action(c)) return a->isEnabled();
    // A timer counts as enabled while it runs.
    if (auto* t = qobject_cast<const QTimer*>(c)) return t->isActive();
    // WA_ForceDisabled marks only an explicit setEnabled(false), not one inherited from a parent.
    if (auto* w = qobject_cast<const QWidget*>(c)) return !w->testAttribute(Qt::WA_ForceDisabled);
    return true;
}

bool own_visible(const QObject* c)
{
    if (auto* a = as_action(c)) return a->isVisible();
    // Hidden only when hide was called on the widget itself; one never shown or hidden counts as
    // visible.
    if (auto* w = qobject_cast<const QWidget*>(c))
        return !(w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden));
    return true;
}

}  // namespace ktr

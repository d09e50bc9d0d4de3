/*
 * Reads the window's controls and state for scripts: finding controls by name, naming their kind,
 * reading one property as text, judging whether a user could act on one, and building the JSON
 * dump. Controls in the control list are reached through their ids. Other named children, such as
 * the About box's controls, are found by object name. control_property gives the texts that the
 * runner's expect compares, with truths as "-1" and "0". dump_window gathers the state, the setup
 * record, every named control's properties and items, the caption, the waterfall row count and the
 * dialog history into one object.
 */
#include "script/state_dump.h"

#include <QAction>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QProgressBar>
#include <QScrollBar>
#include <QTimer>

#include <type_traits>

#include "app/controls.h"
#include "app/dialog_service.h"
#include "app/main_window.h"
#include "app/panel_binding.h"
#include "app/display_surface.h"

namespace ktr {
namespace {

// True is "-1" and false is "0", so scripts compare against those strings.
QString truth(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }

// Each value becomes {type, value}: an unset value gives null, Text gives a string, and any other
// type gives its number.
QJsonObject json_variant(const Variant& v)
{
    QJsonObject o;
    o[QStringLiteral("type")] = QString::fromLatin1(type_name(v.type()));
    if (v.is_unset()) {
        o[QStringLiteral("value")] = QJsonValue::Null;
    } else if (v.type() == VarType::Text) {
        o[QStringLiteral("value")] = QString::fromStdString(v.to_text());
    } else {
        o[QStringLiteral("value")] = QJsonValue(v.number());
    }
    return o;
}

template <class T>
QJsonValue json_member(const T& m)
{
    // The form is chosen by the member's type at compile time. A Cell goes through Variant, rows
    // become bare arrays, and the setup record becomes an object keyed by member name.
    if constexpr (std::is_same_v<T, Variant>) {
        return json_variant(m);
    } else if constexpr (std::is_same_v<T, Cell>) {
        return json_variant(Variant(m));
    } else if constexpr (std::is_same_v<T, std::string>) {
        QJsonObject o;
        o[QStringLiteral("type")] = QStringLiteral("string");
        o[QStringLiteral("value")] = QString::fromStdString(m);
        return o;
    } else if constexpr (std::is_same_v<T, VariantRow>) {
        QJsonArray cells;
        for (const auto& c : m.cells) cells.append(json_variant(Variant(c)));
        return cells;
    } else if constexpr (std::is_same_v<T, IntRow>) {
        QJsonArray cells;
        for (auto c : m.cells) cells.append(c);
        return cells;
    } else if constexpr (std::is_same_v<T, SetupRecord>) {
        QJsonObject o;
        visit_setup_members(m, [&o](const char* name, const auto& member) {
            using M = std::decay_t<decltype(member)>;
            if constexpr (std::is_same_v<M, std::string>) {
                o[QString::fromLatin1(name)] = QString::fromStdString(member);
            } else if constexpr (std::is_arithmetic_v<M>) {
                o[QString::fromLatin1(name)] = QJsonValue(static_cast<double>(member));
            } else {
                // Setup members that are neither strings nor numbers are written as arrays of
                // their elements.
                QJsonArray bytes;
                for (auto b : member) bytes.append(b);
                o[QString::fromLatin1(name)] = bytes;
            }
        });
        return o;
    } else {
        // Any member type not matched above is written as int16 with its numeric value.
        QJsonObject o;
        o[QStringLiteral("type")] = QStringLiteral("int16");
        o[QStringLiteral("value")] = QJsonValue(static_cast<double>(m));
        return o;
    }
}

}  // namespace

QList<QObject*> named_controls(const MainWindow& window)
{
    QList<QObject*> list;
    // Controls in the list come first, in list order.
    for (const ControlEntry& c : control_list) list.append(window.control(c.id));
    // The About box is a form of its own, with its own names.
    for (QObject* o : window.findChildren<QObject*>())
        if (is_named_control(o) && !control_named(o->objectName().toStdString())) list.append(o);
    return list;
}

QObject* find_control(const MainWindow& window, const QString& name)
{
    // A name in the control list wins; otherwise the first named child with that object name is
    // returned, in findChildren order.
    if (const auto id = control_named(name.toStdString())) return window.control(*id);
    for (QObject* o : window.findChildren<QObject*>(name))
        if (is_named_control(o)) return o;
    return nullptr;
}

QString control_kind(const QObject* c)
{
    // A list control's kind comes from its entry; other controls are named by their widget type.
    if (is_named_control(c)) {
        if (const auto id = control_named(c->objectName().toStdString())) {
            switch (control_entry(*id).kind) {
            case ControlKind::button: return QStringLiteral("button");
            case ControlKind::option: return QStringLiteral("option");
            case ControlKind::check: return QStringLiteral("check");
            case ControlKind::scroll: return QStringLiteral("scroll");
            case ControlKind::list: return QStringLiteral("list");
            case ControlKind::listbox: return QStringLiteral("listbox");
            case ControlKind::text: return QStringLiteral("text");
            case ControlKind::label: return QStringLiteral("label");
            case ControlKind::frame: return QStringLiteral("frame");
            case ControlKind::shape: return QStringLiteral("shape");
            case ControlKind::picture: return QStringLiteral("picture");
            case ControlKind::timer: return QStringLiteral("timer");
            case ControlKind::menu: return QStringLiteral("menu");
            case ControlKind::menu_item: return QStringLiteral("menu item");
            }
        }
    }
    // The About box's controls, which are not the main window's.
    if (qobject_cast<const QAbstractButton*>(c)) return QStringLiteral("button");
    if (qobject_cast<const QLabel*>(c)) return QStringLiteral("label");
    // Anything that is neither a button nor a label is reported as "window".
    return QStringLiteral("window");
}

std::optional<QString> control_property(const QObject* c, const QString& property)
{
    // A property that is unknown, or that the control's type lacks, gives nothing, so the dump
    // leaves it out and expect reports an error.
    if (property == QLatin1String("enabled")) return truth(own_enabled(c));
    if (property == QLatin1String("visible")) return truth(own_visible(c));
    if (property == QLatin1String("tooltip")) {
        if (auto* w = qobject_cast<const QWidget*>(c)) return w->toolTip();
        return std::nullopt;
    }
    if (property == QLatin1String("value")) {
        if (auto* b = qobject_cast<const QScrollBar*>(c)) return QString::number(b->value());
        if (auto* b = qobject_cast<const QProgressBar*>(c)) return QString::number(b->value());
        if (auto* b = qobject_cast<const StateCheckBox*>(c)) return QString::number(b->state_value());
        // A timer's value is its interval, and a swatch's value is its fill colour.
        if (auto* t = qobject_cast<const QTimer*>(c)) return QString::number(t->interval());
        if (auto* s = qobject_cast<const Swatch*>(c)) return QString::number(s->fill_rgb());
        return std::nullopt;
    }
    if (property == QLatin1String("text")) {
        if (auto* t = qobject_cast<const QLineEdit*>(c)) return t->text();
        if (auto* t = qobject_cast<const QPlainTextEdit*>(c)) return t->toPlainText();
        if (auto* l = qobject_cast<const QComboBox*>(c)) return l->currentText();
        if (auto* l = qobject_cast<const QListWidget*>(c))
            return l->currentItem() ? l->currentItem()->text() : QString();
        return std::nullopt;
    }
    if (property == QLatin1String("caption")) return control_caption(c);
    if (property == QLatin1String("listindex")) {
        if (auto* l = qobject_cast<const ListCombo*>(c)) return QString::number(l->list_index());
        if (auto* l = qobject_cast<const QListWidget*>(c)) return QString::number(l->currentRow());
        return std::nullopt;
    }
    if (property == QLatin1String("checked")) {
        // A menu reports the checked state of its own action.
        if (auto* m = qobject_cast<const QMenu*>(c)) return truth(m->menuAction()->isChecked());
        if (auto* a = qobject_cast<const QAction*>(c)) return truth(a->isChecked());
        if (auto* r = qobject_cast<const QRadioButton*>(c)) return truth(r->isChecked());
        return std::nullopt;
    }
    return std::nullopt;
}

bool control_accepts_input(const QObject* c)
{
    // An action must be enabled and visible, and so must the action of every menu above it in the
    // parent chain.
    if (auto* a = qobject_cast<const QAction*>(c)) {
        if (!a->isEnabled() || !a->isVisible()) return false;
        // Every menu above the item must be open to the user as well.
        for (QObject* p = a->parent(); p; p = p->parent()) {
            if (auto* m = qobject_cast<const QMenu*>(p))
                if (!m->menuAction()->isEnabled() || !m->menuAction()->isVisible()) return false;
        }
        return true;
    }
    // A menu checks its own action and, when it sits inside another menu, that menu in turn.
    if (auto* m = qobject_cast<const QMenu*>(c)) return control_accepts_input(m->menuAction()) &&
                                                         (!m->parent() || !qobject_cast<const QMenu*>(m->parent()) ||
                                                          control_accepts_input(m->parent()));
    // isVisible is false while any ancestor is hidden. Objects that are neither actions nor
    // widgets, such as timers, never accept input.
    if (auto* w = qobject_cast<const QWidget*>(c)) return w->isEnabled() && w->isVisible();
    return false;
}

QJsonObject dump_window(MainWindow& window)
{
    QJsonObject root;

    QJsonObject state;
    // Each state member is keyed by its own name.
    visit_state_members(window.state(), [&state](const char* name, const auto& member) {
        state[QString::fromLatin1(name)] = json_member(member);
    });
    root[QStringLiteral("state")] = state;
    root[QStringLiteral("setup")] = json_member(window.state().setup);

    QJsonObject controls;
    for (QObject* c : named_controls(window)) {
        QJsonObject o;
        o[QStringLiteral("kind")] = control_kind(c);
        // A role appears only for controls in the control list.
        if (const auto id = control_named(c->objectName().toStdString()))
            o[QStringLiteral("role")] = QString::fromUtf8(control_entry(*id).role.data(),
                                                          static_cast<qsizetype>(control_entry(*id).role.size()));
        // Every property control_property knows is tried; the ones it gives nothing for are left
        // out.
        for (const char* p : {"value", "text", "caption", "listindex", "checked", "enabled", "visible", "tooltip"}) {
            const auto v = control_property(c, QString::fromLatin1(p));
            if (v) o[QString::fromLatin1(p)] = *v;
        }
        if (auto* l = qobject_cast<const QComboBox*>(c)) {
            QJsonArray items;
            for (int i = 0; i < l->count(); ++i) items.append(l->itemText(i));
            o[QStringLiteral("items")] = items;
        } else if (auto* l = qobject_cast<const QListWidget*>(c)) {
            QJsonArray items;
            for (int i = 0; i < l->count(); ++i) items.append(l->item(i)->text());
            o[QStringLiteral("items")] = items;
        }
        // Controls are keyed by object name, so a later control with the same name replaces an
        // earlier one.
        controls[c->objectName()] = o;
    }
    root[QStringLiteral("controls")] = controls;
    root[QStringLiteral("caption")] = window.windowTitle();
    root[QStringLiteral("waterfall_rows")] = waterfall_rows_shown(window);

    QJsonArray dialogs;
    // Every dialog opened so far, with the answer it was given, in history order.
    for (const auto& d : window.common_dialog().history()) {
        QJsonObject o;
        o[QStringLiteral("kind")] = QString::fromLatin1(dialog_kind_name(d.kind));
        o[QStringLiteral("title")] = d.title;
        o[QStringLiteral("text")] = d.text;
        o[QStringLiteral("buttons")] = QJsonArray::fromStringList(d.buttons);
        o[QStringLiteral("filter")] = d.filter;
        o[QStringLiteral("answer")] = d.answer;
        dialogs.append(o);
    }
    root[QStringLiteral("dialogs")] = dialogs;
    return root;
}

int waterfall_rows_shown(MainWindow& window)
{
    const Instrument& instrument = window.instrument();
    // 0 while the show-waterfall check is off, whatever the pane holds.
    return instrument.panel().checked(ctl::show_waterfall) ? instrument.waterfall_feed().pane().rows_filled() : 0;
}

}  // namespace ktr

// Looking at the window from outside: the named controls, their properties
// as scripts read them, and the whole state as JSON.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class QObject;

namespace ktr {

class MainWindow;

// Every named control and menu item of the window, in creation order.
QList<QObject*> named_controls(const MainWindow& window);
QObject* find_control(const MainWindow& window, const QString& name);

// "button", "option", "check", "scroll", "list", "listbox", "text", "label",
// "frame", "shape", "picture", "timer", "menu", "menu item", "window".
QString control_kind(const QObject* control);

// A property as scripts compare it: value, text, caption, listindex,
// checked, enabled, visible, tooltip. Nothing when the control has no such
// property. Truth values are -1 and 0.
std::optional<QString> control_property(const QObject* control, const QString& property);

// Whether a person could click or type into the control now: enabled and
// shown, together with every frame or menu that holds it.
bool control_accepts_input(const QObject* control);

// Everything a script's dump writes.
QJsonObject dump_window(MainWindow& window);

// The rows of sweeps the waterfall shows: 0 while its window is closed.
int waterfall_rows_shown(MainWindow& window);

}  // namespace ktr

// The binding between the panel and the window's widgets, both ways: each
// control of the list is registered under its id and named by it; a change
// of the panel is shown in its widget without firing anything, and a user's
// edit of a widget becomes a set of the panel, which runs the handler.
#pragma once

#include <QString>

#include <array>
#include <optional>

#include "state/panel.h"

class QObject;
class QWidget;

namespace ktr {

class PanelBinding {
public:
    // The window whose caption the panel holds.
    void set_window(QWidget* window) { window_ = window; }
    // Gives the control its design name and registers it under its id.
    void add(ControlId id, QObject* control);
    // The widget, action, menu or timer of a control (null before it is built).
    QObject* control(ControlId id) const { return controls_[index_of(id)]; }

    // Binds the built widgets to `panel`: the panel takes the captions the
    // design gives labels, buttons and frames, every widget shows its panel
    // entry, and from now on each shows the panel's changes and turns the
    // user's edits into panel sets.
    void bind(Panel& panel);
    // Shows a property of a control's panel entry in its widget, firing nothing.
    void show(ControlId c, PanelProperty property);

private:
    void connect_user_edits(ControlId c);

    std::array<QObject*, control_count> controls_{};
    QWidget* window_ = nullptr;
    Panel* panel_ = nullptr;
};

// The caption a control shows (a label's or button's text, a frame's or
// menu's title, a menu item's text); nothing for a control without one.
std::optional<QString> control_caption(const QObject* control);

// A control's own enabled and visible settings, whatever the frame or menu
// around it says (a timer is enabled while it runs).
bool own_enabled(const QObject* control);
bool own_visible(const QObject* control);

}  // namespace ktr

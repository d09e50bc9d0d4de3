// The form over the window's widgets: each control of the list, registered
// under its id, named by it, and read and set through the Form interface.
#pragma once

#include <array>

#include "state/form.h"

class QObject;
class QWidget;

namespace ktr {

class WindowForm : public Form {
public:
    // The window whose caption the form holds.
    void set_window(QWidget* window) { window_ = window; }
    // Gives the control its design name and registers it under its id.
    void add(ControlId id, QObject* control);
    // The widget, action, menu or timer of a control (null before it is built).
    QObject* control(ControlId id) const { return controls_[index_of(id)]; }

    int value(ControlId c) const override;
    bool set_value(ControlId c, int value) override;
    std::string text(ControlId c) const override;
    void set_text(ControlId c, std::string_view text) override;
    int list_index(ControlId c) const override;
    bool set_list_index(ControlId c, int index) override;
    int list_count(ControlId c) const override;
    void set_list_items(ControlId c, const std::vector<std::string_view>& items) override;
    bool checked(ControlId c) const override;
    void set_checked(ControlId c, bool on) override;
    bool enabled(ControlId c) const override;
    void set_enabled(ControlId c, bool on) override;
    bool visible(ControlId c) const override;
    void set_visible(ControlId c, bool on) override;
    std::string caption() const override;
    void set_caption(std::string_view text) override;
    std::int32_t fill_colour(ControlId c) const override;
    void set_fill_colour(ControlId c, std::int32_t rgb) override;

private:
    std::array<QObject*, control_count> controls_{};
    QWidget* window_ = nullptr;
};

// A control's own enabled and visible settings, whatever the frame or menu
// around it says (a timer is enabled while it runs).
bool own_enabled(const QObject* control);
bool own_visible(const QObject* control);

}  // namespace ktr

// The panel: every control of the window as the program sees it, without a
// window. It holds each control's value, text, list items and position,
// checked, enabled and visible state and fill colour, takes and refuses
// what the real control takes and refuses, and runs the one cascade rule of
// the program: a set that changes a control's value runs that control's
// handler at once, before the set returns (a text box's handler runs on
// every write of its text, even the text it holds).
//
// The instrument listens to `on_event` (its handler table); the window
// listens to `on_shown` and shows the new value in its widget, firing
// nothing. A user's acts arrive through the same sets, or through `click`,
// `pick_list_item` and `type_list_text`, so they cascade exactly as program
// sets do.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "state/form.h"

namespace ktr {

enum class ControlEvent : std::uint8_t { click, change };

// What a notification to the window is about.
enum class PanelProperty : std::uint8_t { value, text, list, checked, enabled, visible, fill_colour, caption };

class Panel : public Form {
public:
    // The controls as the window's design has them, before start-up: bars at
    // the lower end of their range (the horizontal gain at 0), the help
    // list, its button, the Adjustments frame and the recording status
    // hidden, Stop recording disabled, the trace swatches grey.
    Panel();

    // Runs the handler of (control, event); set by the instrument.
    std::function<void(ControlId, ControlEvent)> on_event;
    // A property of a control (or the caption) changed; set by the window.
    std::function<void(ControlId, PanelProperty)> on_shown;

    int value(ControlId c) const override { return at(c).value; }
    bool set_value(ControlId c, int value) override;
    std::string text(ControlId c) const override { return at(c).text; }
    void set_text(ControlId c, std::string_view text) override;
    int list_index(ControlId c) const override { return at(c).list_index; }
    bool set_list_index(ControlId c, int index) override;
    int list_count(ControlId c) const override { return static_cast<int>(at(c).items.size()); }
    void set_list_items(ControlId c, const std::vector<std::string_view>& items) override;
    bool checked(ControlId c) const override { return at(c).checked; }
    void set_checked(ControlId c, bool on) override;
    bool enabled(ControlId c) const override { return at(c).enabled; }
    void set_enabled(ControlId c, bool on) override;
    bool visible(ControlId c) const override { return at(c).visible; }
    void set_visible(ControlId c, bool on) override;
    std::string caption() const override { return caption_; }
    void set_caption(std::string_view text) override;
    std::int32_t fill_colour(ControlId c) const override { return at(c).fill; }
    void set_fill_colour(ControlId c, std::int32_t rgb) override;

    const std::vector<std::string>& list_items(ControlId c) const { return at(c).items; }

    // A user's acts that are no set of a value.
    // A button or menu item pressed: its click handler.
    void click(ControlId c);
    // An item picked from a list: selected, its text shown, and the list's
    // click handler runs even when the item was selected already.
    void pick_list_item(ControlId c, int index);
    // Text typed into a list: no item is selected any more, and the list's
    // change handler runs.
    void type_list_text(ControlId c, std::string_view text);

    // Puts every control back as `before` holds it (a copy taken earlier)
    // and shows them all; no handler runs.
    void restore(const Panel& before);

    // A caption the window's design gives a label, button or frame: no
    // handler runs and nothing is shown anew.
    void take_design_text(ControlId c, std::string_view text) { at(c).text = std::string(text); }

private:
    struct Control {
        int value = 0;
        std::string text;
        int list_index = -1;
        std::vector<std::string> items;
        bool checked = false;
        bool enabled = true;
        bool visible = true;
        std::int32_t fill = 0;
    };
    Control& at(ControlId c) { return controls_[index_of(c)]; }
    const Control& at(ControlId c) const { return controls_[index_of(c)]; }
    void shown(ControlId c, PanelProperty p)
    {
        if (on_shown) on_shown(c, p);
    }
    void fire(ControlId c, ControlEvent e)
    {
        if (on_event) on_event(c, e);
    }

    std::array<Control, control_count> controls_{};
    std::string caption_;
};

}  // namespace ktr

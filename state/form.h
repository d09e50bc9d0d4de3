// The form: how procedures outside the window read and set its controls.
//
// A set behaves as the program setting a control from code: in the window
// it fires the control's change or click handler when the value changes,
// exactly as a user action would (a bar set to the value it holds reports no
// change; selecting an option button that is already selected does
// nothing). A set that the control does not take (a bar value outside its
// range, a list position it does not have, a check state other than 0, 1
// and 2) is refused: it returns false and changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "state/controls.h"

namespace ktr {

class Form {
public:
    virtual ~Form() = default;

    // Scroll bars: the position; the check box: 0 clear, 1 ticked, 2 greyed.
    virtual int value(ControlId c) const = 0;
    virtual bool set_value(ControlId c, int value) = 0;

    // Text boxes and the text of lists; the caption of labels, buttons and
    // frames.
    virtual std::string text(ControlId c) const = 0;
    virtual void set_text(ControlId c, std::string_view text) = 0;

    // Lists: the selected position, -1 for none or a typed text.
    virtual int list_index(ControlId c) const = 0;
    virtual bool set_list_index(ControlId c, int index) = 0;
    virtual int list_count(ControlId c) const = 0;
    // Empties the list (its text and selection too) and fills it with
    // `items`, selecting none.
    virtual void set_list_items(ControlId c, const std::vector<std::string_view>& items) = 0;

    // Option buttons and menu items. Selecting an option button clears the
    // others of its array.
    virtual bool checked(ControlId c) const = 0;
    virtual void set_checked(ControlId c, bool on) = 0;

    // The control's own settings, whatever the frame around it says.
    virtual bool enabled(ControlId c) const = 0;
    virtual void set_enabled(ControlId c, bool on) = 0;
    virtual bool visible(ControlId c) const = 0;
    virtual void set_visible(ControlId c, bool on) = 0;

    // The window's caption.
    virtual std::string caption() const = 0;
    virtual void set_caption(std::string_view text) = 0;

    // Shapes: the fill colour 0x00BBGGRR.
    virtual std::int32_t fill_colour(ControlId c) const = 0;
    virtual void set_fill_colour(ControlId c, std::int32_t rgb) = 0;

    // Whether the control takes `value` by set_value.
    static bool takes_value(ControlId c, int value)
    {
        const ControlEntry& s = control_entry(c);
        if (s.kind == ControlKind::scroll) return value >= s.minimum() && value <= s.maximum();
        if (s.kind == ControlKind::check) return value >= 0 && value <= 2;
        return false;
    }
};

}  // namespace ktr

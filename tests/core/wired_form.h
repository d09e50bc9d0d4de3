// A fake form wired as the window wires its controls: the change rules of
// the frequency axis and the unit options run on the changes that run them
// in the window, and the redraws a paused window would make are counted.
#pragma once

#include <memory>

#include "fake_form.h"
#include "settings/frequency_axis.h"
#include "settings/reference_level.h"

namespace ktr::test {

struct WiredForm {
    FakeForm form;
    std::unique_ptr<InstrumentState> s = make_instrument_state();
    int redraws = 0;

    WiredForm()
    {
        form.at(ctl::Combo1).list_count = static_cast<int>(bands.size());
        for (const Band& b : bands) form.at(ctl::Combo1).items.emplace_back(b.item);
        form.changed = [this](ControlId c) {
            if (c == ctl::Text5) centre_changed(form);
            else if (c == ctl::Text7) span_changed(form);
            else if (c == ctl::HScroll4) span_control_changed(form);
            else if (c == ctl::Combo1) {
                select_band(form, *s, form.list_index(ctl::Combo1));
                redraw_if_paused();
            } else if (c == unit_selector[0] || c == unit_selector[1]) {
                switch_unit(form, *s, c == unit_selector[1] ? 1 : 0);
                redraw_if_paused();
            }
        };
    }
    void redraw_if_paused()
    {
        if (s->running.number() == 0) ++redraws;
    }
    // The start-up steps of the axis and the units, in their order.
    void start()
    {
        form.set_list_index(ctl::Combo1, 0);
        form.set_list_items(ctl::Combo2, {" 49"});
        form.set_list_index(ctl::Combo2, 0);
        form.set_checked(unit_selector[1], true);
        form.set_text(ctl::Text4, "");
        form.set_text(ctl::Text5, "250");
        form.set_text(ctl::Text6, "");
        form.set_value(ctl::HScroll4, 250);
    }
    // Typing a text one key after the other, each key a write of the box.
    void type(ControlId box, std::string_view text)
    {
        std::string typed;
        for (char c : text) {
            typed += c;
            form.set_text(box, typed);
        }
    }
    std::string text(ControlId c) const { return form.text(c); }
};

}  // namespace ktr::test

/*
 * Applies a port choice and the adapter test's outcome to the form and the instrument state.
 * select_port derives both register addresses from one base. The other two helpers only set the
 * check marks, texts, visibility and enabled state of the port menu, the status label, Test Port,
 * the help list and RUN.
 */
#include "adapter/port_selection.h"

namespace ktr {

void check_port_item(Form& form, ControlId item)
{
    // Every item is set, not only the new one, so the previous check mark is cleared.
    for (ControlId c : port_items) form.set_checked(c, c == item);
}

void select_port(InstrumentState& s, std::int16_t base)
{
    s.Dataport = Variant::int16(base);
    // The status register sits one above the data register: base 0x378 gives 0x378 and 0x379.
    s.Systemport = Variant::int16(static_cast<std::int16_t>(base + 1));
}

void show_adapter_verdict(Form& form, AdapterVerdict verdict)
{
    switch (verdict) {
    case AdapterVerdict::not_detected:
        form.set_text(ctl::Label15, "LDX-40 Not Detected");
        form.set_visible(ctl::Command6, true);
        form.set_visible(ctl::List1, true);
        form.set_enabled(ctl::RUN_BUTTON, false);
        break;
    case AdapterVerdict::detected:
        form.set_text(ctl::Label15, "LDX-40 Detected");
        form.set_visible(ctl::List1, false);
        form.set_enabled(ctl::RUN_BUTTON, true);
        form.set_visible(ctl::Command6, false);
        // The next redraw enables the reference level again.
        form.set_enabled(ctl::Frame1, false);
        break;
    case AdapterVerdict::line_low:
        // line_low only hides Test Port and enables RUN, leaving the label, the help list and
        // Frame1 as they were.
        form.set_visible(ctl::Command6, false);
        form.set_enabled(ctl::RUN_BUTTON, true);
        break;
    }
}

}  // namespace ktr

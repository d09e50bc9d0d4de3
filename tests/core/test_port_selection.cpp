// What the adapter test shows, and the port menu's check marks, over a form
// without a window.

#include <gtest/gtest.h>

#include "adapter/port_selection.h"
#include "fake_form.h"

namespace {

namespace ctl = ktr::ctl;
using ktr::AdapterVerdict;

// Each case starts Label15 at before, with the help list hidden and the test button shown, so a
// verdict's effects are visible. line_low leaves the status text as it was and enables both Run
// and the reference-level frame.
TEST(PortSelection, EachVerdictShowsItsStatusAndControls)
{
    const struct {
        AdapterVerdict verdict;
        const char* status;  // the status line, as it was before for line_low
        bool help_shown;
        bool test_port_shown;
        bool run_enabled;
        bool reference_level_enabled;
    } cases[] = {
        {AdapterVerdict::not_detected, "LDX-40 Not Detected", true, true, false, true},
        {AdapterVerdict::detected, "LDX-40 Detected", false, false, true, false},
        {AdapterVerdict::line_low, "before", false, false, true, true},
    };
    for (const auto& c : cases) {
        ktr::test::FakeForm form;
        form.at(ctl::Label15).text = "before";
        form.at(ctl::List1).visible = false;
        form.at(ctl::Command6).visible = true;
        ktr::show_adapter_verdict(form, c.verdict);
        EXPECT_EQ(form.text(ctl::Label15), c.status);
        EXPECT_EQ(form.visible(ctl::List1), c.help_shown) << c.status;
        EXPECT_EQ(form.visible(ctl::Command6), c.test_port_shown) << c.status;
        EXPECT_EQ(form.enabled(ctl::RUN_BUTTON), c.run_enabled) << c.status;
        EXPECT_EQ(form.enabled(ctl::Frame1), c.reference_level_enabled) << c.status;
    }
}

TEST(PortSelection, TheCheckMarkStaysOnOneItem)
{
    ktr::test::FakeForm form;
    // Checking each port item in turn must leave exactly that item checked and clear the mark from
    // every other.
    for (ktr::ControlId item : ktr::port_items) {
        ktr::check_port_item(form, item);
        for (ktr::ControlId other : ktr::port_items)
            EXPECT_EQ(form.checked(other), other == item) << ktr::control_entry(item).name << " " << ktr::control_entry(other).name;
    }
}

TEST(PortSelection, APortBaseSetsTheDataAndStatusRegisters)
{
    auto s = ktr::make_instrument_state();
    // select_port stores the base as the data register and the base plus one as the status
    // register, for each of the three menu bases.
    for (std::int16_t base : {ktr::lpt1_base, ktr::lpt2_base, ktr::lpt3_base}) {
        ktr::select_port(*s, base);
        EXPECT_EQ(s->Dataport, ktr::Variant::int16(base));
        EXPECT_EQ(s->Systemport, ktr::Variant::int16(static_cast<std::int16_t>(base + 1)));
    }
}

}  // namespace

// Adapter link: the port menu, the adapter test and the capture of one sweep.

#include "adapter/handshake.h"
#include "adapter/port_selection.h"
#include "instrument/instrument.h"
#include "traces/trace_memory.h"

#include <algorithm>
#include <string>

namespace ktr {

void Instrument::PortOut(std::uint16_t port, std::uint8_t value)
{
    port_->out(port, value);
}

std::uint8_t Instrument::PortIn(std::uint16_t port)
{
    return port_->in(port);
}

void Instrument::test_port()
{
    const AdapterVerdict verdict = test_adapter(*port_, registers_of(*state_), *state_);
    show_adapter_verdict(panel_, verdict);
    // The help list shows before anything else happens.
    if (verdict == AdapterVerdict::not_detected) host_.process_events();
    report_port_problem();
}

// A device that exists but cannot be used is worth one message; an address
// with nothing behind it only says "LDX-40 Not Detected".
void Instrument::report_port_problem()
{
    const std::string problem = port_->take_problem();
    if (problem.empty()) return;
    dialogs_.message(QString::fromStdString(problem), QStringLiteral("Parallel Port"), MessageButtons::ok,
                     MessageIcon::warning);
}

// A port the user tests tries again a device that failed before: the advice
// given then (load the module, join the group lp, free the port) may have
// been followed since.
void Instrument::retest_port()
{
    port_->reopen_unusable();
    test_port();
}

// An LPT item: its check mark alone among the four, its addresses, and the test.
void Instrument::choose_port(ControlId item, std::int16_t base)
{
    check_port_item(panel_, item);
    select_port(*state_, base);
    panel_.set_visible(ctl::Command6, true);
    retest_port();
}

void Instrument::LPT1_address_Click() { choose_port(ctl::LPT1_address, lpt1_base); }
void Instrument::LPT2_address_Click() { choose_port(ctl::LPT2_address, lpt2_base); }
void Instrument::LPT3_address_Click() { choose_port(ctl::LPT3_address, lpt3_base); }

void Instrument::no_LDX_Click()
{
    check_port_item(panel_, ctl::no_LDX);
    panel_.set_visible(ctl::Command6, false);
    panel_.set_visible(ctl::List1, false);
}

void Instrument::Command6_Click()
{
    retest_port();
}

void Instrument::get_sweep()
{
    host_.stop_tick();
    panel_.set_enabled(ctl::Timer1, false);
    switch (sweep_reader_.capture(*port_, *state_)) {
    case CaptureResult::accepted: {
        Store_traces(*state_);
        // A memory that took the sweep holds what no file holds yet, even
        // when the display was saved a moment ago.
        const auto stores = [](const Variant& display) {
            const TraceMode m = trace_mode(display);
            return m == mode_clear_write || m == mode_max_hold || m == mode_min_hold;
        };
        if (stores(state_->display_a) || stores(state_->display_b)) state_->display_changed = -1;
        ++sweeps_captured_;
        recording_.sweep_captured();
        waterfall_.add_captured_sweep();
        host_.after_sweep();
        break;
    }
    case CaptureResult::length_changed:
        ++sweeps_captured_;
        recording_.sweep_captured();
        waterfall_.add_captured_sweep();
        host_.after_sweep();
        break;
    case CaptureResult::adapter_silent:
        adapter_stopped_answering();
        break;
    case CaptureResult::no_sweeps:
        // The adapter answers, but what it reads is no sweep: the
        // analyzer's video output is off, or not on the adapter.
        pause();
        panel_.set_text(ctl::Label15,
                        "LDX-40 answers but sends no sweeps - paused. Check the analyzer's video output, then RUN.");
        break;
    }
}

// The adapter went quiet (cable pulled, analyzer switched off) or sends no
// sweeps: acquisition pauses as PAUSE does, the memories keep what they
// held, and the status line says why. A port lost on the way (its device
// unplugged, its driver unloaded) is named there at once, with Test Port
// at hand to open it again.
void Instrument::adapter_stopped_answering()
{
    pause();
    std::string problem = port_->take_problem();
    if (problem.empty()) {
        panel_.set_text(ctl::Label15, "LDX-40 stopped answering - paused. Check cable and analyzer, then RUN.");
        return;
    }
    std::replace(problem.begin(), problem.end(), '\n', ' ');
    panel_.set_text(ctl::Label15, "Paused. " + problem);
    panel_.set_visible(ctl::Command6, true);
}

}  // namespace ktr

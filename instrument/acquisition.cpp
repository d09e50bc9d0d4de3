// RUN and PAUSE, the run loop, the adapter test and the capture of a sweep.
//
// The run loop lives on the host's event loop: each pass shows what the
// pass before captured (the display's redraw), starts the 5 ms timer, and
// the timer's tick captures one sweep and starts the next pass. Whatever
// stops the timer in between (a redraw run from a handler, printing, bitmap
// export) leaves the loop waiting until RUN is pressed again, and PAUSE
// ends it.

#include "instrument/acquisition.h"

#include <algorithm>
#include <string>

#include "adapter/handshake.h"
#include "adapter/port_selection.h"
#include "traces/trace_memory.h"

namespace ktr {

Acquisition::Acquisition(InstrumentState& state, Panel& panel, Host& host, Dialogs& dialogs, RunTimer& timer,
                         std::unique_ptr<PortIo> port, Listeners listeners)
    : state_(state),
      panel_(panel),
      host_(host),
      dialogs_(dialogs),
      timer_(timer),
      port_(std::move(port)),
      listeners_(std::move(listeners))
{
    // A tick that came while a dialog was open goes on once the last one
    // has closed, after the handler that opened it has returned.
    dialogs_.on_all_closed = [this] { host_.post([this] { resume_held_pass(); }); };
}

Acquisition::~Acquisition()
{
    dialogs_.on_all_closed = nullptr;
}

void Acquisition::run()
{
    state_.running = Variant::int16(1);
    listeners_.started();
    panel_.set_text(ctl::Label15, "Non-Interactive Data Display and Recording.");
    // The port can no longer be changed once acquisition has started.
    panel_.set_enabled(ctl::Check_Port_address, false);
    state_.display_changed = -1;
    timer_.forget_held_tick();
    run_pass();
}

// A pass: show what the previous pass captured, then wait for the tick.
void Acquisition::run_pass()
{
    listeners_.show_pass();
    state_.tick_seen = 0;
    timer_.start(5);
}

void Acquisition::pause()
{
    state_.running = Variant::int16(0);
    timer_.stop();
    PortOut(registers_of(state_).data, port_idle);
}

void Acquisition::end()
{
    state_.running = Variant::int16(0);
    timer_.stop();
}

void Acquisition::tick()
{
    state_.tick_seen = 1;
    continue_run_loop();
}

// The pass whose tick came while the loop was held goes on, unless
// something stopped the timer meanwhile.
void Acquisition::resume_held_pass()
{
    if (!timer_.tick_held() || held_ || dialogs_.open_dialogs() > 0) return;
    timer_.forget_held_tick();
    continue_run_loop();
}

void Acquisition::hold(bool hold)
{
    held_ = hold;
    if (!hold && timer_.tick_held()) host_.post([this] { resume_held_pass(); });
}

// The end of a pass's wait: capture one sweep and go round again.
void Acquisition::continue_run_loop()
{
    timer_.stop();
    if (state_.running.number() == 0) return;
    if (dialogs_.open_dialogs() > 0 || held_) {
        // A modal dialog holds the loop in its wait until it closes.
        timer_.hold_tick();
        return;
    }
    get_sweep();
    if (state_.running.number() != 0) run_pass();
}

void Acquisition::get_sweep()
{
    timer_.stop();
    switch (sweep_reader_.capture(*port_, state_)) {
    case CaptureResult::accepted: {
        Store_traces(state_);
        // A memory that took the sweep holds what no file holds yet, even
        // when the display was saved a moment ago.
        const auto stores = [](const Variant& display) {
            const TraceMode m = trace_mode(display);
            return m == mode_clear_write || m == mode_max_hold || m == mode_min_hold;
        };
        if (stores(state_.display_a) || stores(state_.display_b)) state_.display_changed = -1;
        ++sweeps_captured_;
        listeners_.sweep_captured();
        break;
    }
    case CaptureResult::length_changed:
        ++sweeps_captured_;
        listeners_.sweep_captured();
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
void Acquisition::adapter_stopped_answering()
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

void Acquisition::PortOut(std::uint16_t port, std::uint8_t value)
{
    port_->out(port, value);
}

void Acquisition::test_port()
{
    const AdapterVerdict verdict = test_adapter(*port_, registers_of(state_), state_);
    show_adapter_verdict(panel_, verdict);
    // The help list shows before anything else happens.
    if (verdict == AdapterVerdict::not_detected) host_.process_events();
    report_port_problem();
}

// A device that exists but cannot be used is worth one message; an address
// with nothing behind it only says "LDX-40 Not Detected".
void Acquisition::report_port_problem()
{
    const std::string problem = port_->take_problem();
    if (problem.empty()) return;
    dialogs_.message(QString::fromStdString(problem), QStringLiteral("Parallel Port"), MessageButtons::ok,
                     MessageIcon::warning);
}

void Acquisition::retest_port()
{
    port_->reopen_unusable();
    test_port();
}

void Acquisition::choose_port(ControlId item, std::int16_t base)
{
    check_port_item(panel_, item);
    select_port(state_, base);
    panel_.set_visible(ctl::Command6, true);
    retest_port();
}

void Acquisition::no_adapter()
{
    check_port_item(panel_, ctl::no_LDX);
    panel_.set_visible(ctl::Command6, false);
    panel_.set_visible(ctl::List1, false);
}

// The port is used only by a pass's capture and the adapter test, each of
// which runs to its end before any handler can; between passes, paused,
// the port can be replaced.
void Acquisition::replace_port(std::unique_ptr<PortIo> port)
{
    pause();
    port_ = std::move(port);
}

}  // namespace ktr

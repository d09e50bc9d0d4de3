// RUN and PAUSE, the acquisition timer and the redraw cycle.
//
// The run loop lives on the host's event loop: each pass redraws, starts the
// 5 ms timer, and the timer's tick captures one sweep and starts the next
// pass. Whatever stops the timer in between (a redraw run from a handler,
// printing, bitmap export) leaves the loop waiting until RUN is pressed
// again, and PAUSE ends it.

#include "adapter/handshake.h"
#include "instrument/instrument.h"

namespace ktr {

void Instrument::RUN_BUTTON_Click()
{
    auto& s = *state_;
    s.running = Variant::int16(1);
    waterfall_.drop_pick();
    panel_.set_text(ctl::Label15, "Non-Interactive Data Display and Recording.");
    // The port can no longer be changed once acquisition has started.
    panel_.set_enabled(ctl::Check_Port_address, false);
    s.display_changed = -1;
    pass_deferred_ = false;
    run_pass();
}

// A pass: show what the previous pass captured, then wait for the tick.
void Instrument::run_pass()
{
    step_program();
    state_->tick_seen = 0;
    start_timer(5);
}

void Instrument::start_timer(int ms)
{
    panel_.set_enabled(ctl::Timer1, true);
    host_.start_tick(ms);
}

// Whatever stops the timer while the loop waits leaves it waiting until RUN,
// even when the tick already came while a dialog was open.
void Instrument::stop_acquisition_timer()
{
    host_.stop_tick();
    panel_.set_enabled(ctl::Timer1, false);
    pass_deferred_ = false;
}

// The pass whose tick came while the loop was held goes on, unless
// something stopped the timer meanwhile.
void Instrument::resume_deferred_pass()
{
    if (!pass_deferred_ || run_loop_held_ || dialogs_.open_dialogs() > 0) return;
    pass_deferred_ = false;
    continue_run_loop();
}

void Instrument::hold_run_loop(bool hold)
{
    run_loop_held_ = hold;
    if (!hold && pass_deferred_) host_.post([this] { resume_deferred_pass(); });
}

// The handlers that change something drawn show it at once only while
// paused; while acquiring, the next pass shows it.
void Instrument::redraw_if_paused()
{
    if (state_->running.number() == 0) step_program();
}

// A redraw while paused, once the handler the user's act ran (and every
// handler it ran in turn) has returned, unless one of them redrew since.
void Instrument::redraw_when_done()
{
    if (state_->running.number() != 0) return;
    if (handling_ == 0) {
        step_program();
        return;
    }
    redraw_wanted_ = true;
}

void Instrument::STOP_BUTTON_Click() { pause(); }  // PAUSE

// Acquisition ends: the loop's timer stops and the adapter is left idle.
void Instrument::pause()
{
    state_->running = Variant::int16(0);
    host_.stop_tick();
    panel_.set_enabled(ctl::Timer1, false);
    PortOut(registers_of(*state_).data, port_idle);
}

void Instrument::Timer1_Timer()
{
    state_->tick_seen = 1;
    continue_run_loop();
}

// The end of a pass's wait: capture one sweep and go round again.
void Instrument::continue_run_loop()
{
    host_.stop_tick();
    panel_.set_enabled(ctl::Timer1, false);
    if (state_->running.number() == 0) return;
    if (dialogs_.open_dialogs() > 0 || run_loop_held_) {
        // A modal dialog holds the loop in its wait until it closes.
        pass_deferred_ = true;
        return;
    }
    get_sweep();
    if (state_->running.number() != 0) run_pass();
}

void Instrument::step_program()
{
    // Without an adapter and paused, only the stored display can be looked at.
    const bool stored_only = state_->running.number() == 0 && panel_.checked(ctl::no_LDX);
    for (ControlId c : {ctl::save_traces, ctl::HScroll4, ctl::Text8, ctl::Text5, ctl::Frame1, ctl::Frame4, ctl::Frame5,
                        ctl::Frame7})
        panel_.set_enabled(c, !stored_only);
    if (!stored_only) {
        for (ControlId c : {ctl::Frame3, ctl::Frame9, ctl::Picture1}) panel_.set_enabled(c, true);
    }
    stop_acquisition_timer();
    redraw_wanted_ = false;
    canvas_.restore_background(Picture2_);
    display_changed();
    draw_traces();
}

}  // namespace ktr

// RUN and PAUSE, the acquisition timer and the redraw cycle.
//
// The run loop lives on the event loop: each pass redraws, starts the 5 ms
// timer, and the timer's tick captures one sweep and starts the next pass.
// Whatever stops the timer in between (a redraw run from a handler,
// printing, bitmap export) leaves the loop waiting until RUN is pressed
// again, and PAUSE ends it.

#include <QLabel>
#include <QTimer>

#include "adapter/handshake.h"
#include "app/dialog_service.h"
#include "app/main_window.h"
#include "app/display_surface.h"

namespace ktr {

void MainWindow::RUN_BUTTON_Click()
{
    auto& s = *state_;
    s.running = Variant::int16(1);
    Label15_->setText(QStringLiteral("Non-Interactive Data Display and Recording."));
    // The port can no longer be changed once acquisition has started.
    form_.set_enabled(ctl::Check_Port_address, false);
    s.display_changed = -1;
    pass_deferred_ = false;
    run_pass();
}

// A pass: show what the previous pass captured, then wait for the tick.
void MainWindow::run_pass()
{
    step_program();
    state_->tick_seen = 0;
    Timer1_->setInterval(5);
    Timer1_->start();
}

// Whatever stops the timer while the loop waits leaves it waiting until RUN,
// even when the tick already came while a dialog was open.
void MainWindow::stop_acquisition_timer()
{
    Timer1_->stop();
    pass_deferred_ = false;
}

// The pass whose tick came while the loop was held goes on, unless
// something stopped the timer meanwhile.
void MainWindow::resume_deferred_pass()
{
    if (!pass_deferred_ || run_loop_held_ || CommonDialog1_->open_dialogs() > 0) return;
    pass_deferred_ = false;
    continue_run_loop();
}

void MainWindow::hold_run_loop(bool hold)
{
    run_loop_held_ = hold;
    if (!hold && pass_deferred_) QTimer::singleShot(0, this, &MainWindow::resume_deferred_pass);
}

// The handlers that change something drawn show it at once only while
// paused; while acquiring, the next pass shows it.
void MainWindow::redraw_if_paused()
{
    if (state_->running.number() == 0) step_program();
}

void MainWindow::STOP_BUTTON_Click()
{
    state_->running = Variant::int16(0);
    Timer1_->stop();
    PortOut(registers_of(*state_).data, port_idle);
}

void MainWindow::Timer1_Timer()
{
    state_->tick_seen = 1;
    continue_run_loop();
}

// The end of a pass's wait: capture one sweep and go round again.
void MainWindow::continue_run_loop()
{
    if (state_->running.number() == 0) {
        Timer1_->stop();
        return;
    }
    if (CommonDialog1_->open_dialogs() > 0 || run_loop_held_) {
        // A modal dialog holds the loop in its wait until it closes.
        Timer1_->stop();
        pass_deferred_ = true;
        return;
    }
    Timer1_->stop();
    get_sweep();
    if (state_->running.number() != 0) run_pass();
}

void MainWindow::step_program()
{
    // Without an adapter and paused, only the stored display can be looked at.
    const bool stored_only = state_->running.number() == 0 && form_.checked(ctl::no_LDX);
    for (ControlId c : {ctl::save_traces, ctl::HScroll4, ctl::Text8, ctl::Text5, ctl::Frame1, ctl::Frame4, ctl::Frame5,
                        ctl::Frame7})
        form_.set_enabled(c, !stored_only);
    if (!stored_only) {
        for (ControlId c : {ctl::Frame3, ctl::Frame9, ctl::Picture1}) form_.set_enabled(c, true);
    }
    stop_acquisition_timer();
    Picture1_->restore_background(Picture2_);
    draw_traces();
}

}  // namespace ktr

// Timer1, the run loop's tick: the host's tick, the timer's Enabled in the
// panel, and a tick that came while the loop was held (a dialog open, a
// script acting on what it saw), which goes on once that is over. The
// acquisition runs its loop on it; every redraw of the display stops it, so
// that the loop waits until RUN, and a redraw at once while acquiring starts
// it again.
#pragma once

#include "instrument/host.h"
#include "state/panel.h"

namespace ktr {

class RunTimer {
public:
    RunTimer(Panel& panel, Host& host) : panel_(panel), host_(host) {}
    RunTimer(const RunTimer&) = delete;
    RunTimer& operator=(const RunTimer&) = delete;

    void start(int ms)
    {
        panel_.set_enabled(ctl::Timer1, true);
        host_.start_tick(ms);
    }
    void stop()
    {
        host_.stop_tick();
        panel_.set_enabled(ctl::Timer1, false);
    }
    // Stopped, and a tick held meanwhile forgotten: the loop waits until RUN.
    void stop_waiting()
    {
        stop();
        held_tick_ = false;
    }

    // A tick that came while the loop was held.
    void hold_tick() { held_tick_ = true; }
    bool tick_held() const { return held_tick_; }
    void forget_held_tick() { held_tick_ = false; }

private:
    Panel& panel_;
    Host& host_;
    bool held_tick_ = false;
};

}  // namespace ktr

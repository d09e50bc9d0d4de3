// Acquisition: the port, the capture of sweeps and the run loop on Timer1.
// It writes the state's acquisition (running, the sweep captured and the
// memories it goes into, the port's addresses), sets the status line, the
// adapter's controls and Timer1, and asks the dialogs only whether one is
// open (an open dialog holds the loop) and to tell a port's problem. Who
// listens is given at construction: the pass's redraw, RUN, and each sweep
// captured, which is announced in one place.
//
// While acquiring, a reader thread owns the port and hands whole sweeps
// over (adapter/sweep_stream.h); everything else that uses the port (the
// adapter test, PAUSE's idle write, a replay taking the port's place) goes
// through this part: PAUSE ends the reader first, and while it reads, the
// sweeps it hands over answer the adapter test.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "adapter/capture.h"
#include "adapter/port_io.h"
#include "adapter/sweep_stream.h"
#include "instrument/dialogs.h"
#include "instrument/host.h"
#include "instrument/run_timer.h"
#include "state/instrument_state.h"
#include "state/panel.h"

namespace ktr {

class Acquisition {
public:
    struct Listeners {
        // Each pass of the run loop shows what was captured (`news`: sweeps
        // came since the last pass).
        std::function<void(bool news)> show_pass;
        // RUN was pressed.
        std::function<void()> started;
        // A sweep reached the live rows, stored or not, read from the port
        // at `read_at`; `bytes` as they were written into the live rows
        // (with the closing 0, unless the sweep was cut at the longest).
        std::function<void(SimClock::time_point read_at, std::span<const std::uint8_t> bytes)> sweep_captured;
    };

    // `port` is how the adapter is reached: the parallel-port device,
    // direct port I/O or the simulated adapter.
    Acquisition(InstrumentState& state, Panel& panel, Host& host, Dialogs& dialogs, RunTimer& timer,
                std::unique_ptr<PortIo> port, Listeners listeners);
    ~Acquisition();
    Acquisition(const Acquisition&) = delete;
    Acquisition& operator=(const Acquisition&) = delete;

    const PortIo& port() const { return *port_; }
    // Sweeps captured since start (scripts wait on it).
    std::uint64_t sweeps_captured() const { return sweeps_captured_; }
    // Sweeps the reader read but the window never took, because it fell
    // too far behind (while held by a dialog or suspended, mostly).
    std::uint64_t sweeps_dropped() const { return stream_ ? stream_->dropped() + dropped_before_ : dropped_before_; }
    // For hosts whose ticks come without time passing (tests): waits until
    // the reader has handed a sweep over or ended, at most `limit`.
    void wait_for_sweep(std::chrono::nanoseconds limit);

    // RUN: the loop starts with a pass.
    void run();
    // PAUSE: acquisition ends, the loop's timer stops and the adapter is left idle.
    void pause();
    // The program ends: no pass runs any more.
    void end();
    // Timer1's tick: the sweeps handed over meanwhile are taken in order
    // and the loop goes round again.
    void tick();
    // Holds the loop in its wait, as an open dialog does; a tick that came
    // meanwhile goes on once released.
    void hold(bool hold);

    // The adapter test on the port selected, shown in the adapter's
    // controls; a device that exists but cannot be used is told once.
    void test_port();
    // The same after a device that failed before is tried again (the user
    // may have followed the advice given then).
    void retest_port();
    // An LPT item: its check mark alone among the four, its addresses, and the test.
    void choose_port(ControlId item, std::int16_t base);
    // "No LDX-40": only stored displays are looked at.
    void no_adapter();
    // Another source takes the port's place (a replay), paused; the test
    // then finds it where the adapter was.
    void replace_port(std::unique_ptr<PortIo> port);

private:
    void PortOut(std::uint16_t port, std::uint8_t value);
    void run_pass(bool news);
    void continue_run_loop();
    void resume_held_pass();
    int take_sweeps();
    void take_sweep(const SweepStream::Sweep& sweep);
    void stop_reading();
    bool reading() const;
    bool hold_port();
    void release_port(bool was_reading);
    void adapter_stopped_answering();
    void report_port_problem();

    InstrumentState& state_;
    Panel& panel_;
    Host& host_;
    Dialogs& dialogs_;
    RunTimer& timer_;
    std::unique_ptr<PortIo> port_;
    Listeners listeners_;
    // The reader for the port, made at the first RUN; stopped whenever
    // anything else uses the port, and made anew for another port.
    std::unique_ptr<SweepStream> stream_;
    SweepStream::Sweep sweep_;
    SweepLengths lengths_;
    std::uint64_t sweeps_captured_ = 0;
    std::uint64_t dropped_before_ = 0;
    bool held_ = false;
};

}  // namespace ktr

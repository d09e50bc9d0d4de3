// RUN and PAUSE, the run loop, the adapter test and the capture of sweeps.
//
// The run loop lives on the host's event loop: each pass shows what was
// captured (the display's redraw), starts the 5 ms timer, and the timer's
// tick takes the sweeps the reader handed over meanwhile and starts the
// next pass. Whatever stops the timer in between (a redraw run from a
// handler, printing, bitmap export) leaves the loop waiting until RUN is
// pressed again, and PAUSE ends it.
//
// The reader thread reads the adapter without a gap while acquiring, so no
// sweep goes by unread while the window draws or waits; the window takes
// the sweeps one at a time, in order, on its own thread: the length rule,
// the trace memories, the recorder and the waterfall see each of them, and
// a script that holds the loop after a sweep holds it before the next.

#include "instrument/acquisition.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "adapter/handshake.h"
#include "adapter/port_selection.h"
#include "traces/trace_memory.h"

namespace ktr {
namespace {

using namespace std::chrono_literals;

// The reader sleeps in steps of 200 µs while the adapter has nothing ready
// (between the analyzer's samples, and in its retrace): a few thousand
// wake-ups a second instead of a core spinning. The adapter keeps what the
// analyzer sent meanwhile (at 100 sweeps a second of 500 samples, a step
// is ten samples of the sweep it keeps), and the reader takes it at the
// bus's speed once it wakes.
CaptureLimits reader_limits()
{
    CaptureLimits limits;
    limits.waiting.idle_step = 200us;
    return limits;
}

// The most a tick spends taking sweeps (a backlog after a dialog closed)
// before the display is drawn and the window's events come again; the rest
// waits for the next tick.
constexpr auto take_budget = 4ms;

}  // namespace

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
    // The reader starts, unless it reads already (RUN while suspended):
    // then what it handed over meanwhile is taken at the next tick.
    if (!stream_ || !stream_->reading()) {
        if (stream_) dropped_before_ += stream_->dropped();
        stream_ = std::make_unique<SweepStream>(*port_, registers_of(state_), reader_limits());
        lengths_.forget();
        stream_->start();
    } else if (stream_->end() != SweepStream::End::reading) {
        // The reader ended by itself while the loop stood still: it reads
        // again, after what it had read, which stays queued.
        stream_->stop();
        stream_->start();
    }
    run_pass(true);
}

// A pass: show what was captured, then wait for the tick.
void Acquisition::run_pass(bool news)
{
    listeners_.show_pass(news);
    state_.tick_seen = 0;
    timer_.start(5);
}

// The reader ends, and what it handed over that the window has not taken
// goes with it: it came after the user paused.
void Acquisition::stop_reading()
{
    if (!stream_) return;
    stream_->stop();
    stream_->clear();
}

void Acquisition::pause()
{
    state_.running = Variant::int16(0);
    timer_.stop();
    stop_reading();
    PortOut(registers_of(state_).data, port_idle);
}

void Acquisition::end()
{
    state_.running = Variant::int16(0);
    timer_.stop();
    stop_reading();
}

void Acquisition::wait_for_sweep(std::chrono::nanoseconds limit)
{
    if (stream_) stream_->wait(limit);
}

// While the reader reads, the adapter answers: it is the reader's to test.
bool Acquisition::reading() const
{
    return stream_ && stream_->reading() && stream_->end() == SweepStream::End::reading;
}

// The reader has let go of the port (it was reading: true), for a use of
// its own; the use over, it reads again if acquisition goes on.
bool Acquisition::hold_port()
{
    if (!stream_ || !stream_->reading()) return false;
    stream_->stop();
    return true;
}

void Acquisition::release_port(bool was_reading)
{
    if (was_reading && state_.running.number() != 0) stream_->start();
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

// The end of a pass's wait: take the sweeps handed over and go round again.
void Acquisition::continue_run_loop()
{
    timer_.stop();
    if (state_.running.number() == 0) return;
    if (dialogs_.open_dialogs() > 0 || held_) {
        // A modal dialog holds the loop in its wait until it closes.
        timer_.hold_tick();
        return;
    }
    const int taken = take_sweeps();
    if (state_.running.number() != 0) run_pass(taken > 0);
}

// The sweeps handed over, oldest first, until none is left, the loop is
// held or paused, or the tick's budget is spent. Once the reader has ended
// by itself and everything it read is taken, acquisition pauses and says
// why.
int Acquisition::take_sweeps()
{
    if (!stream_) return 0;
    const auto until = std::chrono::steady_clock::now() + take_budget;
    int taken = 0;
    while (state_.running.number() != 0 && !held_ && dialogs_.open_dialogs() == 0) {
        // Looked at before the queue: a reader that ended had queued all it read.
        const SweepStream::End end = stream_->end();
        if (!stream_->take(sweep_)) {
            if (end == SweepStream::End::adapter_silent) adapter_stopped_answering();
            if (end == SweepStream::End::no_sweeps) {
                // The adapter answers, but what it reads is no sweep: the
                // analyzer's video output is off, or not on the adapter.
                pause();
                panel_.set_text(ctl::Label15, "LDX-40 answers but sends no sweeps - paused. Check the analyzer's "
                                              "video output, then RUN.");
            }
            break;
        }
        take_sweep(sweep_);
        ++taken;
        if (std::chrono::steady_clock::now() >= until) break;
    }
    return taken;
}

void Acquisition::take_sweep(const SweepStream::Sweep& sweep)
{
    state_.length_change = 0;
    keep_byte_read(state_, sweep.last_byte);
    switch (lengths_.take(state_, sweep.bytes)) {
    case CaptureResult::accepted:
    case CaptureResult::length_changed: {
        Store_traces(state_);
        // A memory that took the sweep holds what no file holds yet, even
        // when the display was saved a moment ago.
        const auto stores = [](const Variant& display) {
            const TraceMode m = trace_mode(display);
            return m == mode_clear_write || m == mode_max_hold || m == mode_min_hold;
        };
        if (stores(state_.display_a) || stores(state_.display_b)) state_.display_changed = -1;
        break;
    }
    case CaptureResult::refused:
    case CaptureResult::adapter_silent:
    case CaptureResult::no_sweeps: break;
    }
    ++sweeps_captured_;
    listeners_.sweep_captured(sweep.read_at, sweep.bytes);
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
    // Acquiring, once the reader has handed sweeps over, the adapter is
    // answering: those sweeps are the test, and the port stays the
    // reader's. (A handshake of its own would find the adapter between two
    // samples, with no byte ready, as the reader keeps up with the
    // analyzer.) Before the first sweep the reader lets go of the port for
    // the test.
    if (reading() && stream_->handed_over() > 0) {
        show_adapter_verdict(panel_, AdapterVerdict::detected);
        return;
    }
    const bool was_reading = hold_port();
    const AdapterVerdict verdict = test_adapter(*port_, registers_of(state_), state_);
    show_adapter_verdict(panel_, verdict);
    // The help list shows before anything else happens.
    if (verdict == AdapterVerdict::not_detected) host_.process_events();
    report_port_problem();
    release_port(was_reading);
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
    if (!reading()) {
        const bool was_reading = hold_port();
        port_->reopen_unusable();
        release_port(was_reading);
    }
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

// Paused, the reader has let go of the port, which can be replaced; the
// next RUN reads the new one.
void Acquisition::replace_port(std::unique_ptr<PortIo> port)
{
    pause();
    if (stream_) dropped_before_ += stream_->dropped();
    stream_.reset();
    port_ = std::move(port);
}

}  // namespace ktr

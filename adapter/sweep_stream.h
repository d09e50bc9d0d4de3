// A reader of its own for the adapter while acquiring: a thread that owns
// the port, reads the adapter's stream without a gap, cuts it into sweeps
// and hands each whole sweep over through a bounded queue. The window's
// thread takes them in order; nothing else is shared between the two.
//
// The queue holds at most `max_bytes` of sweeps (and always the newest):
// when the window falls that far behind, the oldest sweeps not yet taken
// are dropped and counted, and the reader never waits for the window.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "adapter/capture.h"
#include "adapter/port_io.h"
#include "adapter/simulated_adapter.h"

namespace ktr {

class SweepStream {
public:
    struct Sweep {
        std::vector<std::uint8_t> bytes;  // closing 0 included
        SimClock::time_point read_at;     // when its last byte was read
        ByteRead last_byte;               // the registers its closing byte left
    };
    enum class End {
        reading,         // the reader goes on, or was stopped
        adapter_silent,  // the adapter stopped answering (or the port was lost)
        no_sweeps,       // the adapter answers, but its bytes frame no sweep
    };

    // About ten seconds of 500-sample sweeps at 100 a second, or 400 of
    // the longest.
    static constexpr std::size_t default_max_bytes = std::size_t{8} << 20;

    // `io` is not touched by anybody else between start() and stop().
    SweepStream(PortIo& io, PortRegisters ports, CaptureLimits limits,
                std::size_t max_bytes = default_max_bytes);
    ~SweepStream();
    SweepStream(const SweepStream&) = delete;
    SweepStream& operator=(const SweepStream&) = delete;

    // The reader starts (again) on its thread, looking for the end of the
    // sweep under way; the sweeps still queued stay.
    void start();
    // The reader ends and lets go of the port before this returns; what it
    // had handed over stays queued.
    void stop();
    bool reading() const { return thread_.joinable(); }

    // The oldest sweep handed over and not taken yet, into `into` (whose
    // buffer is given back to the reader); false when none is queued.
    bool take(Sweep& into);
    // The queue emptied, the sweeps in it dropped.
    void clear();
    // Why the reader ended by itself (once it has; reading until then).
    End end() const;
    // Sweeps dropped because the window fell behind.
    std::uint64_t dropped() const;
    // Sweeps handed over since the reader last started.
    std::uint64_t handed_over() const;
    // Waits until a sweep is queued or the reader has ended by itself, at
    // most `limit`; for hosts whose ticks do not come with time (tests).
    bool wait(std::chrono::nanoseconds limit);

private:
    void read();

    PortIo& io_;
    const PortRegisters ports_;
    SweepFramer framer_;
    const std::size_t max_bytes_;
    std::atomic<bool> stop_{false};

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Sweep> queue_;
    std::size_t queued_bytes_ = 0;
    std::vector<std::vector<std::uint8_t>> spare_;
    std::uint64_t dropped_ = 0;
    std::uint64_t handed_over_ = 0;
    End end_ = End::reading;

    std::thread thread_;
};

}  // namespace ktr

// Cutting the adapter's byte stream into sweeps, and the sweep length the
// program expects. A sweep is a run of non-zero bytes closed by one byte 0.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "adapter/handshake.h"
#include "adapter/port_io.h"
#include "state/instrument_state.h"

namespace ktr {

enum class CaptureResult {
    accepted,        // within 9 of sweep_len: the trace memories take it
    length_changed,  // it and the sweep before agree on a new length, which sweep_len takes; the memories take it
    refused,         // 10 or more off sweep_len: the memories are left alone, sweep_len keeps its value
    adapter_silent,  // the adapter stopped answering
    no_sweeps,       // the adapter answers, but its bytes frame no sweep
};

struct CaptureLimits {
    // How a byte's handshake waits (the timeout that makes an adapter
    // silent, sleeping between polls, a stop flag).
    Waiting waiting;
    // The search for the end of the current sweep and the skip of the
    // separator give up after more bytes than two of the longest sweeps: a
    // stream of only zeros, or with no zero at all, is no adapter at work.
    int max_search_bytes = 2 * VariantRow::size;
};

// The longest sweep that fits the rows with room for the inclusive loops
// from 0 to sweep_len.
inline constexpr int longest_sweep = VariantRow::last_index;

// Cuts the stream into sweeps as it is read, one after the other without a
// gap: the end of the sweep under way when reading starts is looked for
// first (that partial sweep is not kept); then, after each closing 0, the
// separator is skipped (further zeros and the first non-zero byte, which is
// not kept) and the sweep's bytes follow, closing 0 included. A sweep that
// reaches cell 19999 without its closing 0 ends there with 20000 bytes, and
// the next one is looked for from the end of the one under way.
class SweepFramer {
public:
    explicit SweepFramer(CaptureLimits limits = {}) : limits_(limits) {}

    enum class Next { sweep, adapter_silent, no_sweeps, stopped };
    // Reads the next whole sweep into `sweep`. Anything but a sweep leaves
    // `sweep` as it was and starts the next call from the search for a
    // sweep's end.
    Next next_sweep(PortIo& io, const PortRegisters& ports, std::vector<std::uint8_t>& sweep);
    // The last byte read and the registers its handshake left.
    const ByteRead& last_byte() const { return byte_; }
    // The next sweep is looked for from the end of the one under way.
    void restart() { at_sweep_end_ = false; }

private:
    CaptureLimits limits_;
    ByteRead byte_;
    bool at_sweep_end_ = false;
};

// The sweep length the program expects. A sweep within 9 samples of
// sweep_len is stored. One 10 or more off is not, and sweep_len keeps its
// value, unless the sweep just before was off too and the two agree (within
// 9 of each other): then the analyzer's sweep really changed, sweep_len
// takes this sweep's length and this sweep is stored. A sweep cut short
// or stretched by a glitch costs only itself.
class SweepLengths {
public:
    // The sweep (closing 0 included) into the live rows sweep_raw, trace_a
    // and trace_b, `n` and `length_change`, and the decision.
    CaptureResult take(InstrumentState& s, std::span<const std::uint8_t> sweep);
    // Nothing seen yet: the next sweep is compared with sweep_len alone.
    void forget() { off_length_.reset(); }

private:
    // The length of the last sweep when it was off sweep_len.
    std::optional<int> off_length_;
};

// Reads one whole sweep from the port, as a framer and the length rule do
// it together: a reader on the window's thread (the file verbs' tests, the
// fuzzer, the benchmarks of the capture alone). The sweep is read whole
// before it reaches the live rows, so an adapter that falls silent mid-sweep
// leaves the rows as they were.
class SweepReader {
public:
    explicit SweepReader(CaptureLimits limits = {}) : framer_(limits) {}
    CaptureResult capture(PortIo& io, InstrumentState& s);

private:
    SweepFramer framer_;
    SweepLengths lengths_;
    std::vector<std::uint8_t> sweep_;
};

// sweep_len, the length the next sweep is compared with, is acquisition's:
// a captured sweep of another length sets it here, and so does everything
// else that decides what length to expect (start-up, a replay, a trace
// file's record, trace B's VIEW memory), each with the checks of its own.
void expect_sweep_len(InstrumentState& s, Cell length);

}  // namespace ktr

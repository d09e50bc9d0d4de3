// Cutting the adapter's byte stream into sweeps. A sweep is a run of
// non-zero bytes closed by one byte 0.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

#include "adapter/handshake.h"
#include "adapter/port_io.h"
#include "state/instrument_state.h"

namespace ktr {

enum class CaptureResult {
    accepted,        // within 9 of sweep_len: the trace memories take it
    length_changed,  // sweep_len took the new length; the memories are left alone
    adapter_silent,  // the adapter stopped answering
    no_sweeps,       // the adapter answers, but its bytes frame no sweep
};

struct CaptureLimits {
    std::chrono::nanoseconds answer_timeout = default_answer_timeout;
    // The search for the end of the current sweep and the skip of the
    // separator give up after more bytes than two of the longest sweeps: a
    // stream of only zeros, or with no zero at all, is no adapter at work.
    int max_search_bytes = 2 * VariantRow::size;
};

// Reads one whole sweep into the live rows sweep_raw, trace_a and trace_b
// and checks its length against sweep_len. The sweep is read into `buffer`
// first and reaches the live rows only once it is complete, so an adapter
// that falls silent mid-sweep leaves the rows as they were. A sweep that
// reaches cell 19999 without its closing 0 ends there with n = 20000.
class SweepReader {
public:
    explicit SweepReader(CaptureLimits limits = {}) : limits_(limits) {}
    CaptureResult capture(PortIo& io, InstrumentState& s);

private:
    CaptureLimits limits_;
    std::array<std::uint8_t, VariantRow::size> buffer_{};
};

// sweep_len, the length the next sweep is compared with, is acquisition's:
// a captured sweep of another length sets it here, and so does everything
// else that decides what length to expect (start-up, a replay, a trace
// file's record, trace B's VIEW memory), each with the checks of its own.
void expect_sweep_len(InstrumentState& s, Cell length);

// The longest sweep that fits the rows with room for the inclusive loops
// from 0 to sweep_len.
inline constexpr int longest_sweep = VariantRow::last_index;

}  // namespace ktr

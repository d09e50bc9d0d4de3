/*
 * Cuts the adapter's byte stream into sweeps and decides whether each one reaches the trace
 * memories. SweepReader::capture takes the port registers from the state and asks SweepFramer for
 * one whole sweep. It then copies the last byte's handshake registers into the state and hands the
 * sweep to SweepLengths, which writes the rows and weighs the length against sweep_len. State
 * carries between calls in the framer's at_sweep_end_ and in off_length_; any failure clears
 * at_sweep_end_, so the next call first looks for a sweep's end.
 */
#include "adapter/capture.h"

#include <cmath>
#include <cstdlib>

namespace ktr {

SweepFramer::Next SweepFramer::next_sweep(PortIo& io, const PortRegisters& ports, std::vector<std::uint8_t>& sweep)
{
    // A failed read leaves the stream somewhere inside a sweep, so the next call must find an end
    // first.
    const auto failed = [this](ByteResult r) {
        at_sweep_end_ = false;
        return r == ByteResult::stopped ? Next::stopped : Next::adapter_silent;
    };
    const auto search_failed = [this] {
        at_sweep_end_ = false;
        return Next::no_sweeps;
    };

    // The end of the sweep under way.
    if (!at_sweep_end_) {
        for (int count = 0;; ++count) {
            if (count >= limits_.max_search_bytes) return search_failed();
            if (const auto r = read_byte(io, ports, byte_, limits_.waiting); r != ByteResult::read) return failed(r);
            if (byte_.sample == 0) break;
        }
    }
    // The separator; the first non-zero byte is not kept.
    for (int count = 0;; ++count) {
        if (count >= limits_.max_search_bytes) return search_failed();
        if (const auto r = read_byte(io, ports, byte_, limits_.waiting); r != ByteResult::read) return failed(r);
        if (byte_.sample > 0) break;
    }
    // The sweep, closing 0 included, read whole before it is handed on.
    std::array<std::uint8_t, longest_sweep> bytes;
    int n = 0;
    // If longest_sweep bytes pass without a 0, the sweep ends there and at_sweep_end_ stays false,
    // so the next call skips the rest of that overlong sweep.
    do {
        if (const auto r = read_byte(io, ports, byte_, limits_.waiting); r != ByteResult::read) return failed(r);
        bytes[static_cast<std::size_t>(n)] = byte_.sample;
        ++n;
    } while (byte_.sample != 0 && n < longest_sweep);
    at_sweep_end_ = byte_.sample == 0;
    sweep.assign(bytes.begin(), bytes.begin() + n);
    return Next::sweep;
}

CaptureResult SweepLengths::take(InstrumentState& s, std::span<const std::uint8_t> sweep)
{
    const int n = static_cast<int>(sweep.size());
    for (int i = 0; i < n; ++i) {
        // n is at most longest_sweep, so it fits the int16 rows and s.n.
        const auto v = static_cast<std::int16_t>(sweep[static_cast<std::size_t>(i)]);
        s.sweep_raw[i] = Cell::int16(v);
        s.trace_a[i] = Cell::int16(v);
        s.trace_b[i] = v;
    }
    s.n = static_cast<std::int16_t>(n);
    s.tick_seen = 0;

    // A sweep length read from a file may be anything; the difference is kept within 16 bits.
    const double difference = std::abs(s.sweep_len.number() - n);
    s.length_change = static_cast<std::int16_t>(difference < 32767 ? difference : 32767);
    // For example, with sweep_len 500, a sweep of 495 differs by 5 and is accepted; one of 490
    // differs by 10 and goes to the agreement test.
    if (s.length_change < 10) {
        off_length_.reset();
        return CaptureResult::accepted;
    }
    // For example, an off sweep of 300 followed by 305 agrees (5 < 10) and changes the length; 300
    // followed by 320 is refused, and 320 becomes the one the next sweep must agree with.
    const bool agrees = off_length_ && std::abs(*off_length_ - n) < 10;
    if (!agrees) {
        off_length_ = n;
        return CaptureResult::refused;
    }
    off_length_.reset();
    expect_sweep_len(s, Cell::int16(s.n));
    return CaptureResult::length_changed;
}

CaptureResult SweepReader::capture(PortIo& io, InstrumentState& s)
{
    const PortRegisters ports = registers_of(s);
    // Cleared before reading, so a capture that fails leaves both at 0.
    s.length_change = 0;
    s.tick_seen = 0;
    const SweepFramer::Next next = framer_.next_sweep(io, ports, sweep_);
    const ByteRead& byte = framer_.last_byte();
    // The handshake line is kept even when no sweep came, whereas the other registers are kept
    // only after a sweep.
    s.inval = byte.inval;
    switch (next) {
    case SweepFramer::Next::sweep: break;
    case SweepFramer::Next::no_sweeps: return CaptureResult::no_sweeps;
    case SweepFramer::Next::adapter_silent:
    case SweepFramer::Next::stopped: return CaptureResult::adapter_silent;
    }
    keep_byte_read(s, byte);
    return lengths_.take(s, sweep_);
}

void expect_sweep_len(InstrumentState& s, Cell length)
{
    s.sweep_len.assign(length);
}

}  // namespace ktr

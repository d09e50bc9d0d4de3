#include "adapter/capture.h"

#include <cmath>

namespace ktr {

CaptureResult SweepReader::capture(PortIo& io, InstrumentState& s)
{
    const PortRegisters ports = registers_of(s);
    const auto timeout = limits_.answer_timeout;
    auto next = [&](std::int16_t& value) {
        if (!read_byte(io, ports, s, timeout)) return false;
        value = static_cast<std::int16_t>(s.sample.number());
        return true;
    };

    s.length_change = 0;
    s.tick_seen = 0;
    std::int16_t value = 0;

    // Find the end of the current sweep.
    for (int count = 0;; ++count) {
        if (count >= limits_.max_search_bytes) return CaptureResult::no_sweeps;
        if (!next(value)) return CaptureResult::adapter_silent;
        if (value == 0) break;
    }
    // Skip the separator; the first non-zero byte is not stored.
    for (int count = 0;; ++count) {
        if (count >= limits_.max_search_bytes) return CaptureResult::no_sweeps;
        if (!next(value)) return CaptureResult::adapter_silent;
        if (value > 0) break;
    }
    // The sweep, closing 0 included.
    int n = 0;
    do {
        if (!next(value)) return CaptureResult::adapter_silent;
        buffer_[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(value);
        ++n;
    } while (value != 0 && n < longest_sweep);

    for (int i = 0; i < n; ++i) {
        const auto v = static_cast<std::int16_t>(buffer_[static_cast<std::size_t>(i)]);
        s.sweep_raw[i] = Cell::int16(v);
        s.trace_a[i] = Cell::int16(v);
        s.trace_b[i] = v;
    }
    s.n = static_cast<std::int16_t>(n);

    // A sweep length read from a file may be anything; the difference is kept within 16 bits.
    const double difference = std::abs(s.sweep_len.number() - n);
    s.length_change = static_cast<std::int16_t>(difference < 32767 ? difference : 32767);
    if (s.length_change < 10) return CaptureResult::accepted;
    expect_sweep_len(s, Cell::int16(s.n));
    return CaptureResult::length_changed;
}

void expect_sweep_len(InstrumentState& s, Cell length)
{
    s.sweep_len.assign(length);
}

}  // namespace ktr

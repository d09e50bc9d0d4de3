// The nibble handshake with the LDX-40 and the adapter test.
//
// The adapter hands over one byte as two nibbles on status bits 7-4, low
// nibble first, under a request/acknowledge handshake: the program drives
// the request line (data bit 7), the adapter answers on status bit 3.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "adapter/port_io.h"
#include "state/instrument_state.h"

namespace ktr {

// Values written to the data register.
inline constexpr std::uint8_t request_high = 224;  // bits 7, 6, 5: resting value
inline constexpr std::uint8_t request_low = 96;    // bits 6, 5: ask for the next nibble
inline constexpr std::uint8_t port_idle = 0;       // written when acquisition pauses

inline constexpr std::uint8_t handshake_mask = 8;   // status bit 3
inline constexpr std::uint8_t nibble_mask = 240;    // status bits 7-4
inline constexpr std::uint8_t inverted_bits = 136;  // status bit 7 of each nibble arrives inverted

// How long a handshake waits for the adapter's answer before giving up. A
// real adapter answers within microseconds; the analyzer's retrace between
// two sweeps is the longest pause a working adapter makes (a few
// milliseconds at the fastest sweep rates; a fifth of the sweep period in
// the simulation, at most 200 ms at its slowest rate of 1 sweep a second).
inline constexpr std::chrono::milliseconds default_answer_timeout{250};

// The two register addresses of the selected port.
struct PortRegisters {
    std::uint16_t data;
    std::uint16_t status;
};
PortRegisters registers_of(const InstrumentState& s);

// How a handshake waits while the adapter has no byte ready.
struct Waiting {
    // Longer than this without an answer: the adapter is silent.
    std::chrono::nanoseconds timeout = default_answer_timeout;
    // Zero: the wait polls without a break, as a read on the window's
    // thread must. Otherwise, once a short spin has found nothing, the wait
    // sleeps this long between polls: a reader of its own then costs
    // little processor time while the analyzer is slower than the bus, and
    // loses nothing, since the adapter keeps what the analyzer sent
    // meanwhile and the reader takes it at the bus's speed once it wakes.
    std::chrono::microseconds idle_step{0};
    // Set by another thread: the read ends before its next byte, or at the
    // wait's next look at the clock.
    const std::atomic<bool>* stop = nullptr;
};

// What reading one byte leaves behind: the byte and the registers the
// handshake went through.
struct ByteRead {
    std::int16_t inval = 0;  // the handshake line at the last poll (0 or 8)
    std::int16_t low_nibble = 0;
    std::int16_t high_nibble = 0;
    std::uint8_t sample = 0;
};

enum class ByteResult {
    read,     // `sample` holds the byte
    silent,   // the adapter did not answer within the timeout
    stopped,  // the stop flag was set while waiting
};

// Reads one byte: on success `sample` holds it (0..255), `low_nibble` and
// `high_nibble` its halves as read, and the data register holds 224. A byte
// whose wait failed is abandoned.
ByteResult read_byte(PortIo& io, const PortRegisters& ports, ByteRead& byte, const Waiting& waiting);

// A byte read whole, into the state's `sample`, `low_nibble`,
// `high_nibble` and `inval`, as the program keeps the last one read.
void keep_byte_read(InstrumentState& s, const ByteRead& byte);

// The same into the state's `sample`, `low_nibble`, `high_nibble` and
// `inval`; false when the adapter did not answer within `timeout`.
bool read_byte(PortIo& io, const PortRegisters& ports, InstrumentState& s,
               std::chrono::nanoseconds timeout = default_answer_timeout);

// The adapter test: single reads, no polling, no delay.
enum class AdapterVerdict {
    detected,      // the handshake line followed the request
    not_detected,  // it stayed high after both writes
    line_low,      // it was low right after the write of 224
};
AdapterVerdict test_adapter(PortIo& io, const PortRegisters& ports, InstrumentState& s);

}  // namespace ktr

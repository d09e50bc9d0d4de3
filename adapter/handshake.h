// The nibble handshake with the LDX-40 and the adapter test.
//
// The adapter hands over one byte as two nibbles on status bits 7-4, low
// nibble first, under a request/acknowledge handshake: the program drives
// the request line (data bit 7), the adapter answers on status bit 3.
#pragma once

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

// Reads one byte: on success `sample` holds it (0..255), `low_nibble` and
// `high_nibble` its halves as read, and the data register holds 224.
// Returns false when the adapter did not answer within `timeout`; the
// byte read is then abandoned.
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

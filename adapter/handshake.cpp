#include "adapter/handshake.h"

namespace ktr {
namespace {

using Clock = std::chrono::steady_clock;

// Polls the status register until the handshake line reads `wanted`
// (8 high, 0 low). The clock is only consulted once the first few polls
// have failed, so a prompt adapter costs no clock reads at all.
bool wait_for_line(PortIo& io, std::uint16_t status, std::int16_t& inval, std::uint8_t wanted,
                   std::chrono::nanoseconds timeout)
{
    constexpr unsigned polls_between_clock_reads = 64;
    Clock::time_point deadline{};
    for (unsigned polls = 0;; ++polls) {
        inval = static_cast<std::int16_t>(io.in(status) & handshake_mask);
        if (inval == wanted) return true;
        if (polls % polls_between_clock_reads == polls_between_clock_reads - 1) {
            const auto now = Clock::now();
            if (deadline == Clock::time_point{}) {
                deadline = now + timeout;
            } else if (now >= deadline) {
                return false;
            }
        }
    }
}

// One nibble: request high, wait for the answer, request low, wait for the
// answer, then a fresh read that carries the nibble on bits 7-4.
bool read_nibble(PortIo& io, const PortRegisters& ports, std::int16_t& inval, std::uint8_t& status_read,
                 std::chrono::nanoseconds timeout)
{
    io.out(ports.data, request_high);
    if (!wait_for_line(io, ports.status, inval, handshake_mask, timeout)) return false;
    io.out(ports.data, request_low);
    if (!wait_for_line(io, ports.status, inval, 0, timeout)) return false;
    status_read = io.in(ports.status);
    return true;
}

}  // namespace

PortRegisters registers_of(const InstrumentState& s)
{
    return {static_cast<std::uint16_t>(s.Dataport.to_int16()), static_cast<std::uint16_t>(s.Systemport.to_int16())};
}

bool read_byte(PortIo& io, const PortRegisters& ports, InstrumentState& s, std::chrono::nanoseconds timeout)
{
    std::uint8_t status = 0;
    if (!read_nibble(io, ports, s.inval, status, timeout)) return false;
    s.inval = static_cast<std::int16_t>(status & nibble_mask);
    const auto low = static_cast<std::int16_t>(s.inval / 16);
    s.low_nibble.assign(Cell::int16(low));

    // The second nibble stays in place; inval keeps the 0 of the last poll.
    if (!read_nibble(io, ports, s.inval, status, timeout)) return false;
    const auto high = static_cast<std::int16_t>(status & nibble_mask);
    s.high_nibble.assign(Cell::int16(high));

    io.out(ports.data, request_high);
    s.sample.assign(Cell::int16(static_cast<std::int16_t>((high + low) ^ inverted_bits)));
    return true;
}

AdapterVerdict test_adapter(PortIo& io, const PortRegisters& ports, InstrumentState& s)
{
    io.out(ports.data, request_high);
    s.inval = static_cast<std::int16_t>(io.in(ports.status) & handshake_mask);
    if (s.inval == handshake_mask) {
        io.out(ports.data, request_low);
        s.inval = static_cast<std::int16_t>(io.in(ports.status) & handshake_mask);
        return s.inval == handshake_mask ? AdapterVerdict::not_detected : AdapterVerdict::detected;
    }
    io.out(ports.data, request_high);
    io.out(ports.data, request_low);
    io.out(ports.data, request_high);
    s.inval = static_cast<std::int16_t>(io.in(ports.status) & handshake_mask);
    return AdapterVerdict::line_low;
}

}  // namespace ktr

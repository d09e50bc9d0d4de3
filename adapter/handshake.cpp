#include "adapter/handshake.h"

#include <thread>

namespace ktr {
namespace {

using Clock = std::chrono::steady_clock;

// Polls the status register until the handshake line reads `wanted`
// (8 high, 0 low). The clock is only consulted once the first few polls
// have failed, so a prompt adapter costs no clock reads at all; past the
// spin, a waiting that asks for it sleeps between polls.
ByteResult wait_for_line(PortIo& io, std::uint16_t status, std::int16_t& inval, std::uint8_t wanted,
                         const Waiting& waiting)
{
    constexpr unsigned polls_between_clock_reads = 64;
    // A wait that may sleep spins only a few polls first: on a real port a
    // poll is a bus cycle of about a microsecond, and a long spin between
    // the analyzer's samples would cost what the sleep saves.
    constexpr unsigned spin_polls = 8;
    Clock::time_point deadline{};
    for (unsigned polls = 0;; ++polls) {
        inval = static_cast<std::int16_t>(io.in(status) & handshake_mask);
        if (inval == wanted) return ByteResult::read;
        const bool sleeping = waiting.idle_step.count() > 0 && polls >= spin_polls;
        if (!sleeping && polls % polls_between_clock_reads != polls_between_clock_reads - 1) continue;
        if (waiting.stop && waiting.stop->load(std::memory_order_relaxed)) return ByteResult::stopped;
        const auto now = Clock::now();
        if (deadline == Clock::time_point{}) {
            deadline = now + waiting.timeout;
        } else if (now >= deadline) {
            return ByteResult::silent;
        }
        if (sleeping) std::this_thread::sleep_for(waiting.idle_step);
    }
}

// One nibble: request high, wait for the answer, request low, wait for the
// answer, then a fresh read that carries the nibble on bits 7-4.
ByteResult read_nibble(PortIo& io, const PortRegisters& ports, std::int16_t& inval, std::uint8_t& status_read,
                       const Waiting& waiting)
{
    io.out(ports.data, request_high);
    if (const auto r = wait_for_line(io, ports.status, inval, handshake_mask, waiting); r != ByteResult::read)
        return r;
    io.out(ports.data, request_low);
    if (const auto r = wait_for_line(io, ports.status, inval, 0, waiting); r != ByteResult::read) return r;
    status_read = io.in(ports.status);
    return ByteResult::read;
}

}  // namespace

PortRegisters registers_of(const InstrumentState& s)
{
    return {static_cast<std::uint16_t>(s.Dataport.to_int16()), static_cast<std::uint16_t>(s.Systemport.to_int16())};
}

ByteResult read_byte(PortIo& io, const PortRegisters& ports, ByteRead& byte, const Waiting& waiting)
{
    // An adapter that always has a byte ready never makes the handshake
    // wait, so the stop flag is looked at before each byte as well.
    if (waiting.stop && waiting.stop->load(std::memory_order_relaxed)) return ByteResult::stopped;
    std::uint8_t status = 0;
    if (const auto r = read_nibble(io, ports, byte.inval, status, waiting); r != ByteResult::read) return r;
    byte.inval = static_cast<std::int16_t>(status & nibble_mask);
    byte.low_nibble = static_cast<std::int16_t>(byte.inval / 16);

    // The second nibble stays in place; inval keeps the 0 of the last poll.
    if (const auto r = read_nibble(io, ports, byte.inval, status, waiting); r != ByteResult::read) return r;
    byte.high_nibble = static_cast<std::int16_t>(status & nibble_mask);

    io.out(ports.data, request_high);
    byte.sample = static_cast<std::uint8_t>((byte.high_nibble + byte.low_nibble) ^ inverted_bits);
    return ByteResult::read;
}

bool read_byte(PortIo& io, const PortRegisters& ports, InstrumentState& s, std::chrono::nanoseconds timeout)
{
    ByteRead byte;
    byte.inval = s.inval;
    byte.low_nibble = static_cast<std::int16_t>(s.low_nibble.number());
    byte.high_nibble = static_cast<std::int16_t>(s.high_nibble.number());
    const ByteResult r = read_byte(io, ports, byte, Waiting{.timeout = timeout});
    s.inval = byte.inval;
    if (r != ByteResult::read) return false;
    keep_byte_read(s, byte);
    return true;
}

void keep_byte_read(InstrumentState& s, const ByteRead& byte)
{
    s.inval = byte.inval;
    s.low_nibble.assign(Cell::int16(byte.low_nibble));
    s.high_nibble.assign(Cell::int16(byte.high_nibble));
    s.sample.assign(Cell::int16(byte.sample));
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

// The two port operations the program uses, behind one small interface:
// write a byte to an I/O address, read a byte from one. The status register
// reads as the hardware presents it (status bit 7 inverted); the byte
// handshake corrects that, nothing below it does.
#pragma once

#include <cstdint>
#include <string>

namespace ktr {

class PortIo {
public:
    virtual ~PortIo() = default;

    virtual void out(std::uint16_t port, std::uint8_t value) = 0;
    virtual std::uint8_t in(std::uint16_t port) = 0;

    // What the user should be told about this port access, once: a device
    // that exists but cannot be used, a refused permission. Empty otherwise.
    // Taking it clears it.
    virtual std::string take_problem() { return {}; }

    // Test Port's second chance: a device that could not be opened or was
    // lost is tried again at its next use (after the user loaded a module,
    // joined a group or freed the port). Whatever works is kept.
    virtual void reopen_unusable() {}

    // A short name of the implementation for the window ("simulated adapter").
    virtual std::string description() const = 0;
};

// What an address with nothing behind it reads.
inline constexpr std::uint8_t empty_port_status = 0xFF;

}  // namespace ktr

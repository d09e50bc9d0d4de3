// The adapter on a real parallel port by direct port I/O (--direct-io), for
// systems without the ppdev driver. It needs root or CAP_SYS_RAWIO, a kernel
// that is not in lockdown (Secure Boot puts it there, and then not even root
// gets port access), and exists only on x86; elsewhere every port is refused
// with a problem text.
#pragma once

#include "adapter/port_io.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace ktr {

class DirectPort : public PortIo {
public:
    // The three machine operations, and the kernel's lockdown mode that a
    // refusal may be down to, replaceable so that tests never touch real
    // ports. An empty permit means direct I/O does not exist here.
    struct Hardware {
        std::function<int(unsigned long from, unsigned long num, int on)> permit;  // ioperm
        std::function<void(std::uint16_t port, std::uint8_t value)> write;        // outb
        std::function<std::uint8_t(std::uint16_t port)> read;                     // inb
        std::function<std::string()> lockdown;  // lockdown_mode(); empty: not known
    };
    static Hardware machine();

    DirectPort();
    explicit DirectPort(Hardware hardware);

    // out(base) writes the data register, in(base + 1) reads the status
    // register. A base is granted its three registers at its first access.
    void out(std::uint16_t port, std::uint8_t value) override;
    std::uint8_t in(std::uint16_t port) override;

    std::string take_problem() override;
    std::string description() const override { return "direct port I/O"; }

private:
    std::string refusal(std::uint16_t base, int error) const;
    bool usable(std::uint16_t base);
    void report(const std::string& text);

    Hardware hardware_;
    std::set<std::uint16_t> refused_;
    std::string problem_;
};

inline constexpr const char* kernel_lockdown_file = "/sys/kernel/security/lockdown";

// The mode the kernel's lockdown file marks as in force, "[integrity]" of
// "none [integrity] confidentiality": "none", "integrity" or
// "confidentiality"; empty when the file cannot be read.
std::string lockdown_mode(const std::string& path = kernel_lockdown_file);

}  // namespace ktr

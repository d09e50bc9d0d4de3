#include "adapter/direct_port.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define KTR58_HAS_PORT_IO 1
#else
#define KTR58_HAS_PORT_IO 0
#endif

namespace ktr {
namespace {

constexpr unsigned long registers_per_port = 3;  // data, status, control

std::string hex_address(std::uint16_t base)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "%XH", static_cast<unsigned>(base));
    return hex;
}

}  // namespace

DirectPort::Hardware DirectPort::machine()
{
#if KTR58_HAS_PORT_IO
    return {
        [](unsigned long from, unsigned long num, int on) { return ::ioperm(from, num, on); },
        [](std::uint16_t port, std::uint8_t value) { ::outb(value, port); },
        [](std::uint16_t port) { return static_cast<std::uint8_t>(::inb(port)); },
    };
#else
    return {};
#endif
}

DirectPort::DirectPort() : DirectPort(machine()) {}

DirectPort::DirectPort(Hardware hardware) : hardware_(std::move(hardware)) {}

void DirectPort::out(std::uint16_t port, std::uint8_t value)
{
    if (usable(port)) hardware_.write(port, value);
}

std::uint8_t DirectPort::in(std::uint16_t port)
{
    if (port == 0) return empty_port_status;
    if (!usable(static_cast<std::uint16_t>(port - 1))) return empty_port_status;
    return hardware_.read(port);
}

std::string DirectPort::take_problem()
{
    return std::exchange(problem_, {});
}

bool DirectPort::usable(std::uint16_t base)
{
    if (refused_.count(base) != 0) return false;
    const auto key = std::make_pair(std::this_thread::get_id(), base);
    if (granted_.count(key) != 0) return true;

    if (!hardware_.permit || !hardware_.write || !hardware_.read) {
        refused_.insert(base);
        report("Direct port access to " + hex_address(base) +
               " is not available on this processor. Without --direct-io the program uses /dev/parportN.");
        return false;
    }
    if (hardware_.permit(base, registers_per_port, 1) != 0) {
        const int error = errno;
        refused_.insert(base);
        report("Direct port access to " + hex_address(base) + " was refused (" +
               std::generic_category().message(error) +
               "); it needs root or the CAP_SYS_RAWIO capability. Without --direct-io the program uses "
               "/dev/parportN.");
        return false;
    }
    granted_.insert(key);
    return true;
}

void DirectPort::report(const std::string& text)
{
    if (!problem_.empty()) problem_ += '\n';
    problem_ += text;
}

}  // namespace ktr

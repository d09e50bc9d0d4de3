/*
 * Gives PortIo access to a real parallel port through the processor's port instructions, held in a
 * replaceable Hardware. Each out or in first asks usable about the port's base. A base refused
 * once stays in refused_ and is never tried again. Since the kernel grants access per thread,
 * grants are remembered in a thread-local set keyed by object and base. Each refusal adds a text
 * to problem_, and take_problem hands the collected texts over once. Without port I/O, machine
 * returns empty operations, so every base is refused with a text.
 */
#include "adapter/direct_port.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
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
    // For example, base 888 becomes "378H".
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
        [] { return lockdown_mode(); },
    };
#else
    // Empty operations: usable refuses every base.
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
    // The status register is base + 1; port 0 has no base below it, so it reads as an empty port
    // without any access.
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
    // A refused base answers at once, without asking the kernel again or repeating its text.
    if (refused_.count(base) != 0) return false;
    // The kernel grants port access per thread, and each reader of the port
    // is a thread of its own (a thread's id may come again after it ended,
    // its grant not): the grants are kept by the thread that holds them.
    thread_local std::set<std::pair<const DirectPort*, std::uint16_t>> granted;
    const auto key = std::make_pair(static_cast<const DirectPort*>(this), base);
    if (granted.count(key) != 0) return true;

    if (!hardware_.permit || !hardware_.write || !hardware_.read) {
        refused_.insert(base);
        report("Direct port access to " + hex_address(base) +
               " is not available on this processor. Without --direct-io the program uses /dev/parportN.");
        return false;
    }
    if (hardware_.permit(base, registers_per_port, 1) != 0) {
        // errno is saved at once, before building the text can change it.
        const int error = errno;
        refused_.insert(base);
        report(refusal(base, error));
        return false;
    }
    granted.insert(key);
    return true;
}

// Why, as far as the program can tell: the rights, or a kernel in lockdown,
// which refuses port access to root too.
std::string DirectPort::refusal(std::uint16_t base, int error) const
{
    // An empty lockdown operation counts as a mode not known.
    const std::string mode = hardware_.lockdown ? hardware_.lockdown() : std::string();
    std::string text = "Direct port access to " + hex_address(base) + " was refused (" +
                       std::generic_category().message(error) + "); ";
    // A named mode other than "none" blames lockdown; an unknown mode names both causes; "none"
    // names the rights alone.
    if (!mode.empty() && mode != "none")
        text += "the kernel is in lockdown (" + mode + "), as under Secure Boot, which refuses it even to root.";
    else if (mode.empty())
        text += "it needs root or the CAP_SYS_RAWIO capability, and a kernel in lockdown (as under Secure Boot)"
                " refuses it even to root.";
    else
        text += "it needs root or the CAP_SYS_RAWIO capability.";
    text += " Without --direct-io the program uses /dev/parportN.";
    return text;
}

std::string lockdown_mode(const std::string& path)
{
    std::ifstream file(path);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // For example, "none [integrity] confidentiality" has '[' at 5 and ']' at 15, giving substr(6,
    // 9) = "integrity". An unreadable file gives empty text, and both finds return npos.
    const auto open = text.find('[');
    const auto close = text.find(']', open);
    if (open == std::string::npos || close == std::string::npos) return {};
    return text.substr(open + 1, close - open - 1);
}

void DirectPort::report(const std::string& text)
{
    // Several refusals are joined line by line until take_problem empties them.
    if (!problem_.empty()) problem_ += '\n';
    problem_ += text;
}

}  // namespace ktr

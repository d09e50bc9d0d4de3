#include "adapter/ppdev_port.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <linux/ppdev.h>  // after sys/ioctl.h, which it needs

namespace ktr {
namespace {

std::string error_text(int error)
{
    return std::generic_category().message(error);
}

// "LPT1 address 378H", as the port menu names it; other bases by address only.
std::string port_name(std::uint16_t base)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "%XH", static_cast<unsigned>(base));
    switch (base) {
    case 0x378: return std::string("LPT1 address ") + hex;
    case 0x278: return std::string("LPT2 address ") + hex;
    case 0x3BC: return std::string("LPT3 address ") + hex;
    default: return std::string("address ") + hex;
    }
}

// What the user can do about a device that cannot be used.
std::string advice(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return " Add your user to the group lp (sudo adduser $USER lp) and log in again.";
    case ENOENT:
        return " Load the parallel-port device driver (sudo modprobe ppdev).";
    default:
        return {};
    }
}

}  // namespace

PpdevPort::Ioctl PpdevPort::system_ioctl()
{
    return [](int fd, unsigned long request, void* arg) { return ::ioctl(fd, request, arg); };
}

PpdevPort::PpdevPort(std::string proc_root, std::string dev_root, Ioctl device_control)
    : proc_root_(std::move(proc_root)),
      dev_root_(std::move(dev_root)),
      ioctl_(device_control ? std::move(device_control) : system_ioctl())
{
}

PpdevPort::~PpdevPort()
{
    for (auto& [base, device] : devices_) {
        if (device.fd >= 0) {
            control(device.fd, PPRELEASE, nullptr);
            ::close(device.fd);
        }
    }
}

// PPCLAIM may sleep while another user holds the port, so a signal can cut it short.
int PpdevPort::control(int fd, unsigned long request, void* arg)
{
    int result;
    do {
        result = ioctl_(fd, request, arg);
    } while (result < 0 && errno == EINTR);
    return result;
}

void PpdevPort::out(std::uint16_t port, std::uint8_t value)
{
    Device& device = device_for(port);
    if (device.fd < 0) return;
    unsigned char data = value;
    if (control(device.fd, PPWDATA, &data) < 0) lose(device, port, errno);
}

std::uint8_t PpdevPort::in(std::uint16_t port)
{
    if (port == 0) return empty_port_status;
    const auto base = static_cast<std::uint16_t>(port - 1);
    Device& device = device_for(base);
    if (device.fd < 0) return empty_port_status;
    unsigned char status = 0;
    if (control(device.fd, PPRSTATUS, &status) < 0) {
        lose(device, base, errno);
        return empty_port_status;
    }
    return status;
}

std::string PpdevPort::take_problem()
{
    return std::exchange(problem_, {});
}

PpdevPort::Device& PpdevPort::device_for(std::uint16_t base)
{
    auto found = devices_.find(base);
    if (found == devices_.end()) found = devices_.emplace(base, open_device(base)).first;
    return found->second;
}

PpdevPort::Device PpdevPort::open_device(std::uint16_t base)
{
    Device device;
    const int number = find_parport(base);
    if (number < 0) return device;  // nothing there: an empty port, nothing to report

    device.path = dev_root_ + "/parport" + std::to_string(number);
    const int fd = ::open(device.path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        report("Cannot open " + device.path + " (" + port_name(base) + "): " + error_text(error) + "." +
               advice(error));
        return device;
    }
    if (control(fd, PPCLAIM, nullptr) < 0) {
        const int error = errno;
        ::close(fd);
        report("Cannot claim " + device.path + " (" + port_name(base) + "): " + error_text(error) + "." +
               advice(error));
        return device;
    }
    device.fd = fd;
    return device;
}

int PpdevPort::find_parport(std::uint16_t base) const
{
    // Entries are parport0, parport1, ... next to "default"; several ports
    // with one base are unlikely, and then the lowest number wins.
    std::vector<int> numbers;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(proc_root_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string prefix = "parport";
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        numbers.push_back(std::stoi(digits));
    }
    std::sort(numbers.begin(), numbers.end());

    for (int number : numbers) {
        std::ifstream file(proc_root_ + "/parport" + std::to_string(number) + "/base-addr");
        unsigned long address = 0;
        if (file >> address && address == base) return number;
    }
    return -1;
}

void PpdevPort::lose(Device& device, std::uint16_t base, int error)
{
    control(device.fd, PPRELEASE, nullptr);
    ::close(device.fd);
    device.fd = -1;
    report("Lost " + device.path + " (" + port_name(base) + "): " + error_text(error) +
           ". The port reads as empty from now on.");
}

void PpdevPort::report(const std::string& text)
{
    // Several ports may fail before the window asks; none is dropped.
    if (!problem_.empty()) problem_ += '\n';
    problem_ += text;
}

}  // namespace ktr

#include "adapter/ppdev_port.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <linux/major.h>
#include <linux/ppdev.h>  // after sys/ioctl.h, which it needs

#include "adapter/parport_list.h"

namespace ktr {
namespace {

std::string error_text(int error)
{
    return std::generic_category().message(error);
}

// "LPT1 address 378H", as the port menu names it; other bases by address only.
std::string port_name(std::uint16_t base)
{
    std::string name;
    switch (base) {
    case 0x378: name = "LPT1 "; break;
    case 0x278: name = "LPT2 "; break;
    case 0x3BC: name = "LPT3 "; break;
    default: break;
    }
    name += "address ";
    name += port_address_text(base);
    return name;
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

// The same for a device the user named, which may be no parallel port at all.
std::string given_device_advice(int error)
{
    switch (error) {
    case ENOENT:
        return " Name a parallel-port device with --parport or KTR58_PARPORT; ktr58 ports lists them"
               " once the ppdev module is loaded (sudo modprobe ppdev).";
    case ENOTDIR:
    case EISDIR:
    case ENOTTY:
    case ENODEV:
    case ENXIO:
        return " Name a parallel-port device with --parport or KTR58_PARPORT; ktr58 ports lists them.";
    default:
        return advice(error);
    }
}

// "Cannot open /dev/parport1 (LPT2 address 278H): Permission denied. ..."
std::string device_problem(const char* what, const std::string& path, std::uint16_t base, const std::string& cause,
                           const std::string& what_to_do)
{
    std::string text = what;
    text += ' ';
    text += path;
    text += " (";
    text += port_name(base);
    text += "): ";
    text += cause;
    text += '.';
    text += what_to_do;
    return text;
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

PpdevPort::PpdevPort(GivenDevice device, Ioctl device_control)
    : ioctl_(device_control ? std::move(device_control) : system_ioctl()), given_path_(std::move(device.path))
{
}

PpdevPort::~PpdevPort()
{
    for (auto& [base, device] : devices_) release(device);
    if (given_device_) release(*given_device_);
}

void PpdevPort::release(Device& device)
{
    if (device.fd < 0) return;
    control(device.fd, PPRELEASE, nullptr);
    ::close(device.fd);
    device.fd = -1;
}

std::string PpdevPort::description() const
{
    std::string text = "parallel-port device";
    if (!given_path_.empty()) {
        text += ' ';
        text += given_path_;
    }
    return text;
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
    // One descriptor for every base: a second PPCLAIM of the same port from
    // this program would wait for the first forever.
    if (!given_path_.empty()) {
        if (!given_device_) given_device_ = open_given_device(base);
        return *given_device_;
    }
    auto found = devices_.find(base);
    if (found == devices_.end()) found = devices_.emplace(base, open_device(base)).first;
    return found->second;
}

PpdevPort::Device PpdevPort::open_device(std::uint16_t base)
{
    const int number = find_parport(base);
    if (number < 0) return {};  // nothing there: an empty port, nothing to report
    std::string path = dev_root_;
    path += "/parport";
    path += std::to_string(number);
    return open_and_claim(std::move(path), base, advice);
}

PpdevPort::Device PpdevPort::open_given_device(std::uint16_t base)
{
    // Another device is not opened at all: opening one may wait (a serial
    // line) or do something (a watchdog).
    struct stat info {};
    if (::stat(given_path_.c_str(), &info) == 0 &&
        (S_ISBLK(info.st_mode) || (S_ISCHR(info.st_mode) && major(info.st_rdev) != PP_MAJOR))) {
        Device device;
        device.path = given_path_;
        report(device_problem("Cannot use", given_path_, base, "it is not a parallel-port device",
                              given_device_advice(ENODEV)));
        return device;
    }
    return open_and_claim(given_path_, base, given_device_advice);
}

PpdevPort::Device PpdevPort::open_and_claim(std::string path, std::uint16_t base, std::string (*advice)(int error))
{
    Device device;
    device.path = std::move(path);
    const int fd = ::open(device.path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        report(device_problem("Cannot open", device.path, base, error_text(error), advice(error)));
        return device;
    }
    if (control(fd, PPCLAIM, nullptr) < 0) {
        const int error = errno;
        ::close(fd);
        report(device_problem("Cannot claim", device.path, base, error_text(error), advice(error)));
        return device;
    }
    device.fd = fd;
    return device;
}

int PpdevPort::find_parport(std::uint16_t base) const
{
    // Several ports with one base are unlikely, and then the lowest number wins.
    for (int number : parport_numbers(proc_root_)) {
        const auto address = parport_base(proc_root_, number);
        if (address && *address == base) return number;
    }
    return -1;
}

void PpdevPort::lose(Device& device, std::uint16_t base, int error)
{
    release(device);
    report(device_problem("Lost", device.path, base, error_text(error), " The port reads as empty from now on."));
}

void PpdevPort::report(const std::string& text)
{
    // Several ports may fail before the window asks; none is dropped.
    if (!problem_.empty()) problem_ += '\n';
    problem_ += text;
}

}  // namespace ktr

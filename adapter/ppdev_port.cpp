#include "adapter/ppdev_port.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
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
    case ENXIO:
        return " Another driver holds the port for itself, or the port's own driver is not loaded"
               " (sudo modprobe parport_pc).";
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

// "Cannot claim /dev/parport0 (LPT1 address 378H): in use by lp0. ..."
std::string in_use_problem(const std::string& path, std::uint16_t base, const std::string& holder)
{
    return device_problem("Cannot claim", path, base,
                          "in use by " + (holder.empty() ? std::string("another program or driver") : holder),
                          " Close what holds it (another copy of this program, a print job waiting for its"
                          " printer), then Test Port.");
}

// The signal that cuts a sleeping claim short. Its handler does nothing and
// is installed without SA_RESTART, so the claim returns EINTR; it stays
// installed, so a signal still on its way once the claim has returned does
// no harm.
constexpr int claim_signal = SIGALRM;

void claim_signal_arrived(int) {}

bool claim_signal_handled()
{
    static const bool handled = [] {
        struct sigaction action {};
        action.sa_handler = claim_signal_arrived;
        sigemptyset(&action.sa_mask);
        return ::sigaction(claim_signal, &action, nullptr) == 0;
    }();
    return handled;
}

timespec timespec_of(std::chrono::nanoseconds time)
{
    timespec t{};
    t.tv_sec = static_cast<time_t>(time.count() / 1'000'000'000);
    t.tv_nsec = static_cast<long>(time.count() % 1'000'000'000);
    return t;
}

// A timer of the calling thread alone that sends claim_signal after `wait`,
// and again every tenth of a second after, in case the first came before
// the claim went to sleep. The signal is let through to this thread while
// the timer runs. Should the timer not start, the claim goes unbounded, with
// only the look at /proc before it.
class ClaimTimer {
public:
    explicit ClaimTimer(std::chrono::nanoseconds wait)
    {
        if (!claim_signal_handled()) return;
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = claim_signal;
        event._sigev_un._tid = ::gettid();
        if (::timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) return;
        sigset_t signal;
        sigemptyset(&signal);
        sigaddset(&signal, claim_signal);
        ::pthread_sigmask(SIG_UNBLOCK, &signal, &mask_);
        itimerspec times{};
        times.it_value = timespec_of(wait);
        times.it_interval = timespec_of(std::chrono::milliseconds(100));
        ::timer_settime(timer_, 0, &times, nullptr);
        running_ = true;
    }
    ~ClaimTimer()
    {
        if (!running_) return;
        ::timer_delete(timer_);
        ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    }
    ClaimTimer(const ClaimTimer&) = delete;
    ClaimTimer& operator=(const ClaimTimer&) = delete;

private:
    timer_t timer_{};
    sigset_t mask_{};
    bool running_ = false;
};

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

PpdevPort::PpdevPort(GivenDevice device, Ioctl device_control, std::string proc_root)
    : proc_root_(std::move(proc_root)),
      ioctl_(device_control ? std::move(device_control) : system_ioctl()),
      given_path_(std::move(device.path))
{
}

PpdevPort::~PpdevPort()
{
    for (auto& [base, device] : devices_) release(device);
    if (given_device_) release(*given_device_);
}

// Closing the descriptor releases the port. PPRELEASE is not used: it waits
// for the driver's lock, which a claim of another descriptor, asleep until
// its port is free, holds.
void PpdevPort::release(Device& device)
{
    if (device.fd < 0) return;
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

int PpdevPort::control(int fd, unsigned long request, void* arg)
{
    return ioctl_(fd, request, arg);
}

// PPCLAIM sleeps while another user holds the port, as long as they hold it,
// with the driver's one lock held: every other ppdev descriptor of the
// machine, this program's own included, waits with it. So it is tried once,
// and cut short by the claim timer after claim_wait.
int PpdevPort::claim(int fd)
{
    int result = 0;
    int error = 0;
    {
        const ClaimTimer timer(claim_wait);
        result = ioctl_(fd, PPCLAIM, nullptr);
        error = errno;
    }
    errno = error;  // as the claim left it, whatever stopping the timer did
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

void PpdevPort::reopen_unusable()
{
    std::erase_if(devices_, [](const auto& entry) { return entry.second.fd < 0; });
    if (given_device_ && given_device_->fd < 0) given_device_.reset();
}

PpdevPort::Device& PpdevPort::device_for(std::uint16_t base)
{
    // One descriptor for every base: a second PPCLAIM of the same port from
    // this program would find it held by the first.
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
    return open_and_claim(std::move(path), number, base, advice);
}

PpdevPort::Device PpdevPort::open_given_device(std::uint16_t base)
{
    // Another device is not opened at all: opening one may wait (a serial
    // line) or do something (a watchdog).
    struct stat info {};
    const bool found = ::stat(given_path_.c_str(), &info) == 0;
    if (found && (S_ISBLK(info.st_mode) || S_ISSOCK(info.st_mode) ||
                  (S_ISCHR(info.st_mode) && major(info.st_rdev) != PP_MAJOR))) {
        Device device;
        device.path = given_path_;
        report(device_problem("Cannot use", given_path_, base, "it is not a parallel-port device",
                              given_device_advice(ENODEV)));
        return device;
    }
    // A ppdev device's minor number is its port's number.
    const int number = found && S_ISCHR(info.st_mode) ? static_cast<int>(minor(info.st_rdev)) : -1;
    return open_and_claim(given_path_, number, base, given_device_advice);
}

PpdevPort::Device PpdevPort::open_and_claim(std::string path, int number, std::uint16_t base,
                                            std::string (*advice)(int error))
{
    Device device;
    device.path = std::move(path);
    // A port somebody holds is not claimed at all: the claim would sleep
    // until they let go.
    if (number >= 0) {
        if (const std::string who = parport_holder(proc_root_, number); !who.empty()) {
            report(in_use_problem(device.path, base, who));
            return device;
        }
    }
    const int fd = ::open(device.path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        report(device_problem("Cannot open", device.path, base, error_text(error), advice(error)));
        return device;
    }
    if (claim(fd) < 0) {
        const int error = errno;
        // Closing also takes an interrupted claim off the port's waiting list.
        ::close(fd);
        if (error == EINTR)
            report(in_use_problem(device.path, base, number >= 0 ? parport_holder(proc_root_, number) : ""));
        else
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
    report(device_problem("Lost", device.path, base, error_text(error), " Test Port opens it again."));
}

void PpdevPort::report(const std::string& text)
{
    // Several ports may fail before the window asks; none is dropped.
    if (!problem_.empty()) problem_ += '\n';
    problem_ += text;
}

}  // namespace ktr

// The adapter on a real parallel port, through the Linux ppdev driver
// (/dev/parportN), so the program needs no root rights: membership of the
// group lp is enough. A base's device is the one whose base-addr in /proc
// names it, or one device given by the user (--parport, KTR58_PARPORT) that
// every base reaches: a PCIe or ExpressCard port sits at an address the
// port menu does not offer.
//
// A port another user holds (a second copy of the program, another ppdev
// program, lp printing to an off-line printer) is never waited for: /proc
// names its holder before the claim, and a claim that still sleeps after
// claim_wait is cut short. Either way the port is reported in use.
#pragma once

#include "adapter/parport_list.h"
#include "adapter/port_io.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace ktr {

class PpdevPort : public PortIo {
public:
    // Device control, ::ioctl by default; replaceable so that tests can stand
    // in for a driver that claims, reads and fails, or whose claim sleeps
    // until a signal interrupts it.
    using Ioctl = std::function<int(int fd, unsigned long request, void* arg)>;
    static Ioctl system_ioctl();

    // How long a claim may sleep waiting for another holder of the port.
    static constexpr std::chrono::milliseconds claim_wait{500};

    // The roots are parameters so that tests can point them at a fake tree.
    explicit PpdevPort(std::string proc_root = kernel_parport_root, std::string dev_root = device_root,
                       Ioctl device_control = system_ioctl());

    // Every base reaches this one device, whatever /proc says; /proc only
    // tells who holds it.
    struct GivenDevice {
        std::string path;
    };
    explicit PpdevPort(GivenDevice device, Ioctl device_control = system_ioctl(),
                       std::string proc_root = kernel_parport_root);
    ~PpdevPort() override;

    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    // out(base) writes the data register of the port at that base,
    // in(base + 1) reads its status register raw. Every other address, and
    // every base without a usable device, acts as an empty port.
    void out(std::uint16_t port, std::uint8_t value) override;
    std::uint8_t in(std::uint16_t port) override;

    std::string take_problem() override;
    // Every device that could not be opened, claimed or was lost is looked
    // for again at its next use; a claimed device stays as it is.
    void reopen_unusable() override;
    // "parallel-port device", or with a given device its path after it.
    std::string description() const override;

private:
    struct Device {
        int fd = -1;  // claimed descriptor; -1 when the base acts as an empty port
        std::string path;
    };

    // The device of a base, opened and claimed at its first use. The answer,
    // good or bad, is kept until reopen_unusable, so the capture loop never
    // rescans /proc.
    Device& device_for(std::uint16_t base);
    Device open_device(std::uint16_t base);
    Device open_given_device(std::uint16_t base);
    // `number` is the device's parportN, whose /proc entry names a holder; -1
    // when it is not known.
    Device open_and_claim(std::string path, int number, std::uint16_t base, std::string (*advice)(int error));
    // PPCLAIM, cut short with EINTR once it has slept for claim_wait.
    int claim(int fd);
    // Who holds parportN, as /proc/sys/dev/parport/parportN/devices/active
    // says: its name, or empty when nobody does or it cannot be told.
    std::string holder(int number) const;
    // The parport number whose base-addr names this base, or -1.
    int find_parport(std::uint16_t base) const;
    void release(Device& device);
    void lose(Device& device, std::uint16_t base, int error);
    void report(const std::string& text);
    int control(int fd, unsigned long request, void* arg);

    std::string proc_root_;
    std::string dev_root_;
    Ioctl ioctl_;
    std::map<std::uint16_t, Device> devices_;  // by base, found through /proc
    std::string given_path_;                   // empty: each base finds its own device
    std::optional<Device> given_device_;       // opened at the first use of any base
    std::string problem_;
};

}  // namespace ktr

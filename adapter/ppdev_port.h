// The adapter on a real parallel port, through the Linux ppdev driver
// (/dev/parportN), so the program needs no root rights: membership of the
// group lp is enough.
#pragma once

#include "adapter/port_io.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace ktr {

class PpdevPort : public PortIo {
public:
    // Device control, ::ioctl by default; replaceable so that tests can stand
    // in for a driver that claims, reads and fails.
    using Ioctl = std::function<int(int fd, unsigned long request, void* arg)>;
    static Ioctl system_ioctl();

    // The roots are parameters so that tests can point them at a fake tree.
    explicit PpdevPort(std::string proc_root = "/proc/sys/dev/parport",
                       std::string dev_root = "/dev", Ioctl device_control = system_ioctl());
    ~PpdevPort() override;

    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    // out(base) writes the data register of the port at that base,
    // in(base + 1) reads its status register raw. Every other address, and
    // every base without a usable device, acts as an empty port.
    void out(std::uint16_t port, std::uint8_t value) override;
    std::uint8_t in(std::uint16_t port) override;

    std::string take_problem() override;
    std::string description() const override { return "parallel-port device"; }

private:
    struct Device {
        int fd = -1;  // claimed descriptor; -1 when the base acts as an empty port
        std::string path;
    };

    // The device of a base, opened and claimed at its first use. The answer,
    // good or bad, is kept, so the capture loop never rescans /proc.
    Device& device_for(std::uint16_t base);
    Device open_device(std::uint16_t base);
    // The parport number whose base-addr names this base, or -1.
    int find_parport(std::uint16_t base) const;
    void lose(Device& device, std::uint16_t base, int error);
    void report(const std::string& text);
    int control(int fd, unsigned long request, void* arg);

    std::string proc_root_;
    std::string dev_root_;
    Ioctl ioctl_;
    std::map<std::uint16_t, Device> devices_;
    std::string problem_;
};

}  // namespace ktr

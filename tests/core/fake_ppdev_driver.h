// Stands in for the ppdev driver behind a device file that opens: claims,
// keeps the data byte, shows a status byte, fails on request, and can hold
// a claim asleep as the driver does while another user holds the port.
#pragma once

#include <poll.h>
#include <sys/ioctl.h>
#include <linux/ppdev.h>  // after sys/ioctl.h, which it needs

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "adapter/ppdev_port.h"

namespace ktr::testing {

struct FakeDriver {
    std::vector<unsigned long> requests;
    std::vector<unsigned char> data_written;
    unsigned char status = 0x87;
    // The status follows the request line as a working adapter's does: the
    // handshake line (status bit 3) high while data bit 7 is, low after.
    bool answers_as_adapter = false;
    int fail_claim = 0;     // errno for PPCLAIM; 0 succeeds
    int fail_io = 0;        // errno for PPWDATA and PPRSTATUS; 0 succeeds
    int interruptions = 0;  // EINTR answers to PPCLAIM before it goes through

    // PPCLAIM sleeps until a signal interrupts it (EINTR), as the driver's
    // does while someone else holds the port; `as_claim_sleeps` runs first.
    // A claim nobody interrupts gives up after `patience` with EBUSY and
    // sets `slept_through`, so that it fails a test rather than hanging it.
    bool claim_sleeps = false;
    std::function<void()> as_claim_sleeps;
    int patience_ms = 5000;
    bool slept_through = false;

    std::vector<std::string> claimed;  // the file behind each claimed descriptor

    PpdevPort::Ioctl ioctl()
    {
        return [this](int fd, unsigned long request, void* arg) {
            requests.push_back(request);
            int error = 0;
            if (request == PPCLAIM) {
                if (claim_sleeps) {
                    error = sleep_until_interrupted();
                } else if (interruptions > 0) {
                    --interruptions;
                    error = EINTR;
                } else {
                    error = fail_claim;
                }
                if (error == 0)
                    claimed.push_back(std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd)).string());
            } else if (request == PPWDATA || request == PPRSTATUS) {
                error = fail_io;
                if (error == 0 && request == PPWDATA) {
                    data_written.push_back(*static_cast<unsigned char*>(arg));
                    if (answers_as_adapter) status = (data_written.back() & 0x80) ? 0x08 : 0x00;
                }
                if (error == 0 && request == PPRSTATUS) *static_cast<unsigned char*>(arg) = status;
            }
            if (error == 0) return 0;
            errno = error;
            return -1;
        };
    }
    long count(unsigned long request) const { return std::count(requests.begin(), requests.end(), request); }

private:
    int sleep_until_interrupted()
    {
        if (as_claim_sleeps) as_claim_sleeps();
        if (::poll(nullptr, 0, patience_ms) < 0 && errno == EINTR) return EINTR;
        slept_through = true;
        return EBUSY;
    }
};

// How many descriptors of this process are open on `path`.
inline int descriptors_open_on(const std::string& path)
{
    int open = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code link_ec;
        if (std::filesystem::read_symlink(it->path(), link_ec).string() == path) ++open;
    }
    return open;
}

}  // namespace ktr::testing

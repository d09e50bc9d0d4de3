// The machine's parallel ports as the kernel lists them (`ktr58 ports`):
// each port's device, base address, modes and whether this user may open
// it. Also the small readers of /proc/sys/dev/parport that the ppdev port
// uses to find a base's device.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ktr {

inline constexpr const char* kernel_parport_root = "/proc/sys/dev/parport";
inline constexpr const char* device_root = "/dev";

// The numbers N of the entries parportN under proc_root, lowest first.
std::vector<int> parport_numbers(const std::string& proc_root);

// The base address in parportN/base-addr (its first number), or nothing
// when the entry cannot be read.
std::optional<unsigned long> parport_base(const std::string& proc_root, int number);

// Who holds parportN now, as parportN/devices/active names it ("lp0",
// "ppdev1"); empty when nobody does ("none") or the entry cannot be read.
std::string parport_holder(const std::string& proc_root, int number);

// An address as the program writes port addresses: "378H", "D010H".
std::string port_address_text(unsigned long address);

// Whether this user may open a device read/write: 0, or the errno that
// says why not. ::access by default; replaceable because tests may run as
// root, for whom access ignores the file's permissions.
using AccessCheck = std::function<int(const std::string& path)>;
AccessCheck system_access_check();

struct ParportEntry {
    int number = 0;
    std::string device;                 // dev_root/parportN
    std::optional<unsigned long> base;  // nothing when base-addr cannot be read
    std::string modes;                  // as the kernel lists them: "PCSPP,TRISTATE,EPP"
    int access_error = 0;               // 0: the user may open the device read/write
};

struct ParportListing {
    std::string proc_root;
    bool kernel_tree = false;  // proc_root exists: the kernel's parport module is loaded
    std::vector<ParportEntry> ports;
};

ParportListing list_parports(const std::string& proc_root = kernel_parport_root,
                             const std::string& dev_root = device_root,
                             const AccessCheck& may_open = system_access_check());

// What `ktr58 ports` prints: a block per port, or, with none, the usual causes.
std::string parport_listing_text(const ParportListing& listing);

}  // namespace ktr

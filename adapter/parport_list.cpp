/*
 * Reads the kernel's parport tree under a given root and turns it into a listing and its printed
 * text. parport_numbers finds the parportN entries, and parport_base and read_modes read each
 * entry's files. list_parports gathers these into ParportEntry values, checking each device
 * through the AccessCheck it is given. parport_listing_text then formats every entry through
 * append_port, or explains why none was found. Missing or unreadable files give empty or absent
 * values rather than errors, and the roots are parameters, so a fake tree can stand in for /proc
 * and /dev.
 */
#include "adapter/parport_list.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace ktr {
namespace {

constexpr const char* parport_prefix = "parport";

// The LPT item of the port menu that reaches this base, or nothing.
const char* menu_item(unsigned long base)
{
    // Only these three bases have a menu item. Any other base, such as a card at 0xD010, gets
    // nullptr, and append_port then points the user to --parport instead.
    switch (base) {
    case 0x378: return "LPT1";
    case 0x278: return "LPT2";
    case 0x3BC: return "LPT3";
    default: return nullptr;
    }
}

std::string read_modes(const std::string& path)
{
    std::ifstream file(path);
    std::string modes;
    std::getline(file, modes);
    // Trailing blanks and a stray carriage return are trimmed. An unreadable file leaves modes
    // empty, which append_port prints as unknown.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!modes.empty() && blank(modes.back())) modes.pop_back();
    return modes;
}

// "yes", or "no (why)" with what to do about it on a line of its own.
std::string access_text(int error)
{
    if (error == 0) return "yes";
    std::string text = "no (";
    text += std::generic_category().message(error);
    text += ")";
    // Only permission errors and a missing node get advice; other errors show their message alone.
    // The advice starts with 16 spaces, the width of "  read/write    ", so it lines up under the
    // value column.
    switch (error) {
    case EACCES:
    case EPERM:
        text += "\n                join the group lp (sudo adduser $USER lp), then log in again";
        break;
    case ENOENT:
        text += "\n                no device node: load the ppdev module (sudo modprobe ppdev)";
        break;
    default:
        break;
    }
    return text;
}

void append_port(std::string& text, const ParportEntry& port)
{
    text += port.device;
    text += "\n  base address  ";
    // item also stays null when the base is unknown, so an unreadable base-addr gets the --parport
    // hint as well.
    const char* item = port.base ? menu_item(*port.base) : nullptr;
    text += port.base ? port_address_text(*port.base) : std::string("unknown");
    if (item) {
        text += " (";
        text += item;
        text += " in the port menu)";
    } else {
        text += " (not in the port menu: use --parport=";
        text += port.device;
        text += ")";
    }
    text += "\n  modes         ";
    text += port.modes.empty() ? std::string("unknown") : port.modes;
    text += "\n  read/write    ";
    text += access_text(port.access_error);
    text += '\n';
}

}  // namespace

std::vector<int> parport_numbers(const std::string& proc_root)
{
    // Entries are parport0, parport1, ... next to "default".
    std::vector<int> numbers;
    const std::string prefix = parport_prefix;
    std::error_code ec;
    // The error_code overloads end the loop quietly on a missing or unreadable root, or a failed
    // step, keeping the numbers found so far instead of throwing.
    for (std::filesystem::directory_iterator it(proc_root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The name must be longer than the prefix, so a bare "parport" is skipped, and so is
        // "default", which lacks the prefix.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        // At most six decimal digits are allowed, so stoi can neither throw nor overflow:
        // parport12 gives 12, while parport1a is skipped.
        if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        numbers.push_back(std::stoi(digits));
    }
    // Directory order is unspecified, so the sort gives the lowest-first order that find_parport
    // relies on when two ports share a base.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::optional<unsigned long> parport_base(const std::string& proc_root, int number)
{
    std::string path = proc_root;
    path += '/';
    path += parport_prefix;
    path += std::to_string(number);
    path += "/base-addr";
    std::ifstream file(path);
    unsigned long address = 0;
    // The number is parsed as decimal: a line "888 1912" gives 888, that is 0x378. A missing file
    // or a non-numeric first field fails the extraction.
    if (file >> address) return address;
    return std::nullopt;
}

std::string parport_holder(const std::string& proc_root, int number)
{
    std::string path = proc_root;
    path += '/';
    path += parport_prefix;
    path += std::to_string(number);
    path += "/devices/active";
    std::ifstream file(path);
    std::string name;
    file >> name;
    return name == "none" ? std::string() : name;
}

std::string port_address_text(unsigned long address)
{
    char hex[24];
    // %lX writes uppercase hex without leading zeros: 0x3BC gives 3BCH. The 24-byte buffer holds
    // 16 hex digits, the H and the terminator.
    std::snprintf(hex, sizeof hex, "%lXH", address);
    return hex;
}

AccessCheck system_access_check()
{
    // errno is read right after the failed access, before any other call can change it.
    return [](const std::string& path) { return ::access(path.c_str(), R_OK | W_OK) == 0 ? 0 : errno; };
}

ParportListing list_parports(const std::string& proc_root, const std::string& dev_root, const AccessCheck& may_open)
{
    ParportListing listing;
    listing.proc_root = proc_root;
    std::error_code ec;
    // kernel_tree lets parport_listing_text tell a missing root from a root with no entries. On an
    // error it stays false.
    listing.kernel_tree = std::filesystem::is_directory(proc_root, ec);
    for (int number : parport_numbers(proc_root)) {
        ParportEntry port;
        port.number = number;
        std::string name = parport_prefix;
        name += std::to_string(number);
        port.device = dev_root;
        port.device += '/';
        port.device += name;
        port.base = parport_base(proc_root, number);
        std::string modes_path = proc_root;
        modes_path += '/';
        modes_path += name;
        modes_path += "/modes";
        port.modes = read_modes(modes_path);
        // With no check given, every port is shown as openable (0).
        port.access_error = may_open ? may_open(port.device) : 0;
        listing.ports.push_back(std::move(port));
    }
    return listing;
}

std::string parport_listing_text(const ParportListing& listing)
{
    std::string text;
    if (listing.ports.empty()) {
        text += "No parallel port: ";
        text += listing.proc_root;
        text += listing.kernel_tree ? " lists none.\n" : " does not exist.\n";
        text += "The usual causes:\n"
                "  - the machine has no parallel port, and no PCIe or ExpressCard parallel card\n"
                "    is plugged in;\n"
                "  - the kernel's parallel-port modules are not loaded\n"
                "    (sudo modprobe parport_pc ppdev);\n"
                "  - the port is a USB-to-parallel printer cable: the kernel makes it a USB\n"
                "    printer, not a parallel port with registers, and it cannot carry the\n"
                "    LDX-40 adapter.\n";
        return text;
    }
    text += "Parallel ports, as ";
    text += listing.proc_root;
    text += " lists them:\n";
    for (const auto& port : listing.ports) {
        // A blank line goes before each block, separating it from the heading and from the
        // previous port.
        text += '\n';
        append_port(text, port);
    }
    return text;
}

}  // namespace ktr

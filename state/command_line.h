// The program's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ktr {

enum class PortAccess {
    parallel_port_device,  // /dev/parportN through the kernel's ppdev driver (the default)
    direct_io,             // ioperm/inb/outb, only when asked for
    simulated,             // the built-in simulated adapter
};

struct SimulationOptions {
    std::string stream_path;     // empty: the analyzer model
    // --replay: a sweep recording played back instead of the model or a
    // stream (empty: none).
    std::string replay_path;
    std::uint16_t base = 888;    // the port the simulated adapter hangs on (378H)
    int sweep_length = 500;      // bytes per sweep, the closing 0 included
    double sweep_rate = 20.0;    // sweeps per second; 0 unpaced
    std::uint64_t seed = 1;
};

struct CommandLine {
    PortAccess access = PortAccess::parallel_port_device;
    SimulationOptions simulation;
    // --parport or KTR58_PARPORT: every LPT item reaches this device. Empty:
    // each item finds the device whose base address it names.
    std::string parport_device;
    std::string script_path;  // --script FILE: run a scenario script, then exit
    bool show_help = false;
    bool show_version = false;
};

struct CommandLineResult {
    CommandLine options;
    std::string error;  // empty when the command line was understood
};

// `parport_variable` is KTR58_PARPORT's value (empty when unset): the device
// when the command line names none, and only for the parallel-port device
// access (--simulate and --direct-io leave it aside).
CommandLineResult parse_command_line(const std::vector<std::string>& args,
                                     const std::string& parport_variable = {});

// A port address as the user writes it: "378H", "0x378" or "888".
bool parse_port_address(const std::string& text, std::uint16_t& address);

// The text --help prints.
std::string command_line_help();

}  // namespace ktr

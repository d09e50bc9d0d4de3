// The program's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ktr {

struct CommandLine {
    bool simulate = false;        // run on the built-in simulated adapter
    std::string script_path;      // --script FILE: run a scenario script, then exit
    bool show_help = false;
    bool show_version = false;
};

struct CommandLineResult {
    CommandLine options;
    std::string error;  // empty when the command line was understood
};

CommandLineResult parse_command_line(const std::vector<std::string>& args);

// The text --help prints.
std::string command_line_help();

}  // namespace ktr

// The program: parses the command line, makes the port access it asks for,
// opens the window, and runs either the window for a person or a scenario
// script. Returns the exit status.
#pragma once

namespace ktr {

int run_program(int argc, char* argv[]);

}  // namespace ktr

// Choosing the port access the command line asks for.
#pragma once

#include <memory>
#include <string>

#include "adapter/port_io.h"
#include "state/command_line.h"

namespace ktr {

// The port access of the command line, or nothing with `error` set (a
// byte-stream file that cannot be read). A device named with --parport is
// not opened here: like every device, at the adapter's first use.
std::unique_ptr<PortIo> make_port(const CommandLine& options, std::string& error);

}  // namespace ktr

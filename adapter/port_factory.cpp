/*
 * Builds the PortIo the command line selects: direct I/O, a simulated adapter, or a ppdev port.
 * The simulated adapter is fed either by the analyzer model or by a recorded byte stream. The
 * function fails only when the stream file cannot be read; it then returns nullptr, with error
 * passed through read_byte_stream.
 */
#include "adapter/port_factory.h"

#include "adapter/analyzer_model.h"
#include "adapter/direct_port.h"
#include "adapter/ppdev_port.h"
#include "adapter/simulated_adapter.h"

namespace ktr {

std::unique_ptr<PortIo> make_port(const CommandLine& options, std::string& error)
{
    switch (options.access) {
    case PortAccess::direct_io:
        return std::make_unique<DirectPort>();
    case PortAccess::simulated: {
        const auto& sim = options.simulation;
        std::unique_ptr<ByteSource> source;
        // An empty stream path means the generated analyzer model drives the simulation, using the
        // sweep settings and seed from the command line.
        if (sim.stream_path.empty()) {
            source = std::make_unique<AnalyzerModel>(AnalyzerSettings{sim.sweep_length, sim.sweep_rate, sim.seed});
        } else {
            auto bytes = read_byte_stream(sim.stream_path, error);
            if (!bytes) return nullptr;
            source = std::make_unique<StreamSource>(std::move(*bytes));
        }
        return std::make_unique<SimulatedAdapter>(std::move(source), sim.base);
    }
    case PortAccess::parallel_port_device:
        break;
    }
    // Any access value not returned above, parallel_port_device included, ends up here. It uses
    // the named device when one was given, and otherwise finds each base's device through /proc.
    if (!options.parport_device.empty())
        return std::make_unique<PpdevPort>(PpdevPort::GivenDevice{options.parport_device});
    return std::make_unique<PpdevPort>();
}

}  // namespace ktr

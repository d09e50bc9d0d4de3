// Ports for the adapter tests: a simulated adapter fed from a list of bytes,
// and a port whose status register answers as a test tells it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "adapter/simulated_adapter.h"
#include "state/instrument_state.h"

namespace ktr::testing {

inline std::unique_ptr<SimulatedAdapter> adapter_with(std::vector<std::uint8_t> bytes, std::uint16_t base = 888)
{
    return std::make_unique<SimulatedAdapter>(std::make_unique<StreamSource>(std::move(bytes)), base);
}

// A port that records every write and answers reads from a function of the
// data register's last value.
class ScriptedPort : public PortIo {
public:
    explicit ScriptedPort(std::function<std::uint8_t(std::uint8_t data, int read_number)> status)
        : status_(std::move(status)) {}
    void out(std::uint16_t port, std::uint8_t value) override
    {
        writes.push_back({port, value});
        if (port == 888) data = value;
    }
    std::uint8_t in(std::uint16_t port) override
    {
        ++reads;
        return port == 889 ? status_(data, reads) : empty_port_status;
    }
    std::string description() const override { return "scripted port"; }

    struct Write {
        std::uint16_t port;
        std::uint8_t value;
        bool operator==(const Write&) const = default;
    };
    std::vector<Write> writes;
    std::uint8_t data = 0;
    int reads = 0;

private:
    std::function<std::uint8_t(std::uint8_t, int)> status_;
};

inline std::unique_ptr<InstrumentState> lpt1_state()
{
    auto s = make_instrument_state();
    s->Dataport = Variant::int16(888);
    s->Systemport = Variant::int16(889);
    s->sweep_len = Variant::int16(500);
    return s;
}

}  // namespace ktr::testing

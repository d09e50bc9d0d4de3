// A port that charges a fixed time for every operation, as a real parallel
// port does on the ISA/LPC bus (about 1 µs a read or write).
#pragma once

#include <chrono>
#include <memory>

#include "adapter/port_io.h"

namespace ktr::bench {

class ChargedPort : public PortIo {
public:
    ChargedPort(std::unique_ptr<PortIo> inner, std::chrono::nanoseconds per_operation)
        : inner_(std::move(inner)), cost_(per_operation) {}

    void out(std::uint16_t port, std::uint8_t value) override
    {
        charge();
        inner_->out(port, value);
    }
    std::uint8_t in(std::uint16_t port) override
    {
        charge();
        return inner_->in(port);
    }
    std::string description() const override { return inner_->description(); }
    std::uint64_t operations() const { return operations_; }

private:
    void charge()
    {
        ++operations_;
        const auto until = std::chrono::steady_clock::now() + cost_;
        while (std::chrono::steady_clock::now() < until) {
        }
    }

    std::unique_ptr<PortIo> inner_;
    std::chrono::nanoseconds cost_;
    std::uint64_t operations_ = 0;
};

}  // namespace ktr::bench

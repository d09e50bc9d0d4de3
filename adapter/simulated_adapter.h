// The simulated LDX-40: it plays the adapter's side of the handshake on one
// base address, handing over bytes from a source (a byte-stream file, or the
// model of an analyzer sweeping). The program runs on it without hardware,
// and every acquisition test runs on it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adapter/port_io.h"

namespace ktr {

using SimClock = std::chrono::steady_clock;

// Where the simulated adapter's bytes come from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The byte the adapter would hand over now; nothing while none is ready
    // yet (the analyzer has not swept to it) or ever again (silent).
    virtual std::optional<std::uint8_t> ready_byte(SimClock::time_point now) = 0;
    // Whether ready_byte looks at `now`; a source that does not is spared a
    // clock read for every byte.
    virtual bool follows_clock() const { return true; }
    // That byte has been handed over in full.
    virtual void consume() = 0;
};

// Bytes from memory, served in order; then the adapter falls silent.
class StreamSource : public ByteSource {
public:
    explicit StreamSource(std::vector<std::uint8_t> bytes, bool repeat = false)
        : bytes_(std::move(bytes)), repeat_(repeat) {}
    std::optional<std::uint8_t> ready_byte(SimClock::time_point) override
    {
        if (next_ >= bytes_.size()) return std::nullopt;
        return bytes_[next_];
    }
    bool follows_clock() const override { return false; }
    void consume() override
    {
        if (++next_ >= bytes_.size() && repeat_) next_ = 0;
    }

private:
    std::vector<std::uint8_t> bytes_;
    bool repeat_;
    std::size_t next_ = 0;
};

// Reads a byte-stream file. A name ending in ".txt" holds the bytes as
// decimal numbers separated by blanks, commas or line ends, "#" starting a
// comment, and VALUE:COUNT for COUNT bytes of VALUE; any other file is read
// as raw bytes. Nothing, and `error` set, when the file cannot be read.
std::optional<std::vector<std::uint8_t>> read_byte_stream(const std::string& path, std::string& error);

class SimulatedAdapter : public PortIo {
public:
    SimulatedAdapter(std::unique_ptr<ByteSource> source, std::uint16_t base);

    void out(std::uint16_t port, std::uint8_t value) override;
    std::uint8_t in(std::uint16_t port) override;
    std::string description() const override { return "simulated adapter"; }

    std::uint16_t base() const { return base_; }
    std::uint8_t data_register() const { return data_; }
    // Bytes handed over in full since start.
    std::uint64_t bytes_delivered() const { return bytes_delivered_; }
    // Port operations since start, for the benchmarks.
    std::uint64_t writes() const { return writes_; }
    std::uint64_t reads() const { return reads_; }

private:
    std::unique_ptr<ByteSource> source_;
    std::uint16_t base_;
    bool follows_clock_;
    std::uint8_t data_ = 0;
    bool request_low_ = false;
    // The byte being handed over, fixed from its first nibble on.
    std::optional<std::uint8_t> byte_;
    int nibble_ = 0;  // 0: low nibble, 1: high nibble
    // Status reads since the handshake line went low for this request; the
    // second one carries the nibble and counts it as delivered.
    int reads_since_answer_ = 0;
    bool answered_ = false;
    std::uint64_t bytes_delivered_ = 0;
    std::uint64_t writes_ = 0;
    std::uint64_t reads_ = 0;
};

}  // namespace ktr

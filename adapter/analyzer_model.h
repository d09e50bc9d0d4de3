// A model of the KTR-58 sweeping, as the simulated adapter sees it: sweeps
// of a set length (the closing 0 included) paced by a monotonic clock at a
// set sweep rate, over a noise floor with three carriers shaped by the
// resolution filter: one steady, one drifting slowly, one that comes and
// goes. A seed makes the noise repeatable.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "adapter/simulated_adapter.h"

namespace ktr {

struct AnalyzerSettings {
    int sweep_length = 500;     // bytes per sweep, the closing 0 included
    double sweep_rate = 20.0;   // sweeps per second; 0 hands over bytes unpaced
    std::uint64_t seed = 1;
};

class AnalyzerModel : public ByteSource {
public:
    explicit AnalyzerModel(AnalyzerSettings settings, SimClock::time_point start = SimClock::now());

    std::optional<std::uint8_t> ready_byte(SimClock::time_point now) override;
    void consume() override { ++next_; }
    // An unpaced analyzer hands over its bytes whenever asked.
    bool follows_clock() const override { return settings_.sweep_rate > 0; }

    // The byte at a position of the endless stream (sweep = position /
    // sweep_length); exposed for tests.
    std::uint8_t byte_at(std::uint64_t position);
    // The level in dB below the reference level (the top graticule line)
    // of sample i of sweep k, before the noise.
    double signal_db(std::uint64_t sweep, int i) const;

    const AnalyzerSettings& settings() const { return settings_; }

private:
    // The newest position the analyzer has swept to at `now`.
    std::uint64_t swept_to(SimClock::time_point now) const;

    AnalyzerSettings settings_;
    SimClock::time_point start_;
    std::uint64_t next_ = 0;
    // The sweep last computed, since a sweep is read byte after byte: its
    // first position and its bytes (none before the first).
    std::uint64_t cached_start_ = 0;
    std::vector<std::uint8_t> cached_;
};

// The sample value (1..255) of a level in dB relative to the reference
// level, scaled so that with the start-up positioning the reference level
// lies on the top graticule line and 70 dB below it on the bottom one.
std::uint8_t sample_of_level(double db);

}  // namespace ktr

#include "adapter/analyzer_model.h"

#include <algorithm>
#include <cmath>

namespace ktr {
namespace {

// Part of each sweep period in which the analyzer sweeps; the rest is the
// retrace, during which no sample is ready.
constexpr double active_fraction = 0.8;
constexpr double noise_floor_db = -66.0;

std::uint64_t splitmix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Uniform in (0, 1], repeatable for a seed and a position.
double uniform(std::uint64_t seed, std::uint64_t position)
{
    return (static_cast<double>(splitmix(seed ^ splitmix(position)) >> 11) + 1.0) / 9007199254740992.0;
}

double power_of(double db) { return std::pow(10.0, db / 10.0); }

}  // namespace

std::uint8_t sample_of_level(double db)
{
    // 2.093 sample units a dB puts 0 dB on sample 176 (the top line) and
    // -70 dB on sample 29 (the bottom line) at the start-up positions.
    const double s = std::round(176.0 + 2.093 * db);
    return static_cast<std::uint8_t>(std::clamp(s, 1.0, 255.0));
}

AnalyzerModel::AnalyzerModel(AnalyzerSettings settings, SimClock::time_point start)
    : settings_(settings), start_(start)
{
    settings_.sweep_length = std::max(2, settings_.sweep_length);
}

namespace {

// The carriers of one sweep: where they stand and how strong they are.
struct Carrier {
    double centre;  // 0 at the left edge of the sweep, 1 at the right
    double peak_power;
};

struct SweepScene {
    Carrier carriers[3];
    int count;
};

SweepScene scene_of(std::uint64_t sweep, double sweep_rate)
{
    const double seconds = static_cast<double>(sweep) / (sweep_rate > 0 ? sweep_rate : 20.0);
    SweepScene scene{{{0.30, power_of(-12.0)},                                                // steady
                      {0.60 + 0.08 * std::sin(2 * M_PI * seconds / 20.0), power_of(-28.0)},  // drifting slowly
                      {0.82, power_of(-22.0)}},                                              // comes and goes
                     2};
    if (std::fmod(seconds, 3.0) < 1.5) scene.count = 3;
    return scene;
}

// Power of the carriers at x: the resolution filter is a Gaussian in power,
// a few samples wide; beyond eight widths it adds nothing worth computing.
double carrier_power(const SweepScene& scene, double x)
{
    constexpr double width = 1.0 / 120.0;
    double power = 0.0;
    for (int c = 0; c < scene.count; ++c) {
        const double d = (x - scene.carriers[c].centre) / width;
        if (d > -8.0 && d < 8.0) power += scene.carriers[c].peak_power * std::exp(-0.5 * d * d);
    }
    return power;
}

}  // namespace

double AnalyzerModel::signal_db(std::uint64_t sweep, int i) const
{
    const double x = i / static_cast<double>(settings_.sweep_length - 1);
    return 10.0 * std::log10(power_of(noise_floor_db) + carrier_power(scene_of(sweep, settings_.sweep_rate), x));
}

std::uint8_t AnalyzerModel::byte_at(std::uint64_t position)
{
    const auto length = static_cast<std::uint64_t>(settings_.sweep_length);
    const std::uint64_t sweep = position / length;
    const int i = static_cast<int>(position % length);
    if (sweep != cached_sweep_) {
        cached_.resize(length);
        const SweepScene scene = scene_of(sweep, settings_.sweep_rate);
        const double floor_power = power_of(noise_floor_db);
        const double last = static_cast<double>(settings_.sweep_length - 1);
        for (int j = 0; j + 1 < settings_.sweep_length; ++j) {
            // The noise power of the floor is exponentially distributed
            // around its mean; the carriers stand clean above it.
            const double noise = -std::log(uniform(settings_.seed, sweep * length + static_cast<std::uint64_t>(j)));
            const double power = carrier_power(scene, j / last) + floor_power * noise;
            cached_[static_cast<std::size_t>(j)] = sample_of_level(10.0 * std::log10(power));
        }
        cached_.back() = 0;  // the zero byte that closes the sweep
        cached_sweep_ = sweep;
    }
    return cached_[static_cast<std::size_t>(i)];
}

std::uint64_t AnalyzerModel::swept_to(SimClock::time_point now) const
{
    const double t = std::chrono::duration<double>(now - start_).count();
    if (t < 0) return 0;
    const double period = 1.0 / settings_.sweep_rate;
    const auto sweep = static_cast<std::uint64_t>(t / period);
    const double into = t - static_cast<double>(sweep) * period;
    const double per_sample = period * active_fraction / settings_.sweep_length;
    const auto i = std::min<std::uint64_t>(static_cast<std::uint64_t>(into / per_sample),
                                           static_cast<std::uint64_t>(settings_.sweep_length - 1));
    return sweep * static_cast<std::uint64_t>(settings_.sweep_length) + i;
}

std::optional<std::uint8_t> AnalyzerModel::ready_byte(SimClock::time_point now)
{
    if (settings_.sweep_rate > 0) {
        const std::uint64_t newest = swept_to(now);
        // The adapter keeps up to one sweep that the program has not read
        // yet; a program further behind (paused, busy) starts again from
        // what the analyzer shows now.
        if (next_ + static_cast<std::uint64_t>(settings_.sweep_length) < newest) next_ = newest;
        if (next_ > newest) return std::nullopt;
    }
    return byte_at(next_);
}

}  // namespace ktr

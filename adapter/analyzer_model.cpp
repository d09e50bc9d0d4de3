#include "adapter/analyzer_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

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

// The sweep's samples are worked out from tables, with no logarithm or
// exponential per sample: such calls run many times slower after the
// platform's painting has left the vector unit in its wide state, and the
// loop would pay for the paint in every sweep.

double power_of(double db) { return std::pow(10.0, db / 10.0); }

// -ln(k / 512) for k = 0..512 (k = 0 is never looked up): 4 KB, small
// enough to stay in the first-level cache while a sweep is worked out.
constexpr int log_bits = 9;
constexpr int log_steps = 1 << log_bits;
const std::array<double, log_steps + 1>& minus_log_table()
{
    static const auto table = [] {
        std::array<double, log_steps + 1> t{};
        for (int k = 1; k <= log_steps; ++k) t[static_cast<std::size_t>(k)] = -std::log(k / double(log_steps));
        return t;
    }();
    return table;
}

// Exponentially distributed with mean 1, repeatable for a seed and a
// position: -ln u of a uniform u in (0, 1] of 53 bits, from the table with
// the steps between its entries taken as straight, and 9 bits at a time
// for the smallest u (each adding 9 ln 2).
double exponential_noise(std::uint64_t seed, std::uint64_t position)
{
    constexpr int fraction_bits = 53 - log_bits;  // 53 bits in all: 9 for the table, 44 between its entries
    constexpr std::uint64_t one = std::uint64_t{1} << 53;
    std::uint64_t v = (splitmix(seed ^ splitmix(position)) >> 11) + 1;  // u = v / 2^53, in (0, 1]
    if (v >= one) return 0.0;
    const auto& table = minus_log_table();
    double sum = 0.0;
    while (v < (std::uint64_t{1} << fraction_bits)) {
        sum += log_bits * 0.69314718055994530942;
        v <<= log_bits;
    }
    const auto k = static_cast<std::size_t>(v >> fraction_bits);
    const double between = static_cast<double>(v & ((std::uint64_t{1} << fraction_bits) - 1)) /
                           static_cast<double>(std::uint64_t{1} << fraction_bits);
    return sum + table[k] + (table[k + 1] - table[k]) * between;
}

// The Gaussian of the resolution filter, exp(-d^2 / 2) for d from 0 to 8 in
// steps of 1/128, the steps between taken as straight.
constexpr int gauss_per_unit = 128;
constexpr int gauss_reach = 8;
const std::array<double, gauss_per_unit * gauss_reach + 2>& gauss_table()
{
    static const auto table = [] {
        std::array<double, gauss_per_unit * gauss_reach + 2> t{};
        for (std::size_t i = 0; i < t.size(); ++i) {
            const double d = static_cast<double>(i) / gauss_per_unit;
            t[i] = std::exp(-0.5 * d * d);
        }
        return t;
    }();
    return table;
}

double gaussian(double d)
{
    const double at = std::fabs(d) * gauss_per_unit;
    const auto i = static_cast<std::size_t>(at);
    const auto& table = gauss_table();
    return table[i] + (table[i + 1] - table[i]) * (at - static_cast<double>(i));
}

// The power at which sample_of_level's rounding moves up to each value:
// thresholds[b] is the least power that gives sample b + 1 (b = 0..253);
// the last two, never reached, round the table up to 256.
const std::array<double, 256>& sample_thresholds()
{
    static const auto table = [] {
        std::array<double, 256> t{};
        for (int b = 1; b <= 254; ++b)
            t[static_cast<std::size_t>(b - 1)] = std::pow(10.0, ((b + 0.5) - 176.0) / 2.093 / 10.0);
        t[254] = t[255] = std::numeric_limits<double>::infinity();
        return t;
    }();
    return table;
}

// sample_of_level(10 log10(power)) by the thresholds, without the logarithm:
// 1 + the count of thresholds at or below the power, found in eight halvings
// that the processor need not guess (noise makes every branch a coin toss).
std::uint8_t sample_of_power(double power)
{
    const auto& t = sample_thresholds();
    std::size_t below = 0;
    for (std::size_t step = 128; step > 0; step /= 2)
        below += static_cast<std::size_t>(t[below + step - 1] <= power) * step;
    return static_cast<std::uint8_t>(1 + below);
}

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
        if (d > -8.0 && d < 8.0) power += scene.carriers[c].peak_power * gaussian(d);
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
    // Within the sweep last computed (a position before it wraps round to
    // a large offset): no division for each byte.
    const std::uint64_t offset = position - cached_start_;
    if (offset < cached_.size()) return cached_[static_cast<std::size_t>(offset)];
    const auto length = static_cast<std::uint64_t>(settings_.sweep_length);
    const std::uint64_t sweep = position / length;
    cached_.resize(length);
    const SweepScene scene = scene_of(sweep, settings_.sweep_rate);
    const double floor_power = power_of(noise_floor_db);
    const double last = static_cast<double>(settings_.sweep_length - 1);
    for (int j = 0; j + 1 < settings_.sweep_length; ++j) {
        // The noise power of the floor is exponentially distributed
        // around its mean; the carriers stand clean above it.
        const double noise = exponential_noise(settings_.seed, sweep * length + static_cast<std::uint64_t>(j));
        const double power = carrier_power(scene, j / last) + floor_power * noise;
        cached_[static_cast<std::size_t>(j)] = sample_of_power(power);
    }
    cached_.back() = 0;  // the zero byte that closes the sweep
    cached_start_ = sweep * length;
    return cached_[static_cast<std::size_t>(position - cached_start_)];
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

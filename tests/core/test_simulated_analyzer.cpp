// The simulated analyzer: sweeps of the set length, paced by the clock, with
// carriers that make the hold modes differ; and the byte-stream files.

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include "adapter/analyzer_model.h"
#include "adapter/capture.h"
#include "fake_ports.h"

namespace {

using namespace std::chrono_literals;

TEST(AnalyzerModel, SweepsOfTheSetLengthClosedByOneZero)
{
    for (int length : {500, 2, 1001}) {
        ktr::AnalyzerModel model({length, 0.0, 7});
        for (std::uint64_t sweep = 0; sweep < 3; ++sweep) {
            for (int i = 0; i + 1 < length; ++i)
                ASSERT_GT(model.byte_at(sweep * static_cast<std::uint64_t>(length) + static_cast<std::uint64_t>(i)), 0)
                    << length << " " << i;
            EXPECT_EQ(model.byte_at((sweep + 1) * static_cast<std::uint64_t>(length) - 1), 0);
        }
    }
}

TEST(AnalyzerModel, CaptureThroughTheSimulatedPortIsAcceptedAtTheStartLength)
{
    ktr::SimulatedAdapter adapter(std::make_unique<ktr::AnalyzerModel>(ktr::AnalyzerSettings{500, 0.0, 1}), 888);
    auto s = ktr::testing::lpt1_state();
    ktr::SweepReader reader;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(reader.capture(adapter, *s), ktr::CaptureResult::accepted);
        // The first byte after the separator is not stored.
        EXPECT_EQ(s->n, 499);
    }
}

TEST(AnalyzerModel, TheSameSeedGivesTheSameSweeps)
{
    ktr::AnalyzerModel a({500, 0.0, 42}), b({500, 0.0, 42}), c({500, 0.0, 43});
    int differ = 0;
    for (std::uint64_t p = 0; p < 5000; ++p) {
        ASSERT_EQ(a.byte_at(p), b.byte_at(p));
        differ += a.byte_at(p) != c.byte_at(p);
    }
    EXPECT_GT(differ, 1000) << "another seed, other noise";
}

TEST(AnalyzerModel, CarriersStandAboveTheFloorAndMove)
{
    ktr::AnalyzerModel model({500, 20.0, 1});
    auto peak_index = [&](std::uint64_t sweep, double from, double to) {
        int best = static_cast<int>(from * 499);
        for (int i = best; i < static_cast<int>(to * 499); ++i)
            if (model.signal_db(sweep, i) > model.signal_db(sweep, best)) best = i;
        return best;
    };
    // The steady carrier is well above the floor near 30 % of the sweep.
    EXPECT_GT(model.signal_db(0, peak_index(0, 0.25, 0.35)), -15.0);
    EXPECT_LT(model.signal_db(0, 40), -60.0);
    // The drifting one moves: 5 s apart (100 sweeps at 20 a second).
    EXPECT_NE(peak_index(0, 0.5, 0.7), peak_index(100, 0.5, 0.7));
    // The third comes and goes: on in the first 1.5 s of every 3 s.
    const int i = static_cast<int>(0.82 * 499);
    EXPECT_GT(model.signal_db(10, i), -30.0);  // 0.5 s
    EXPECT_LT(model.signal_db(40, i), -60.0);  // 2.0 s
    // Levels map onto the display: the reference on the top line, 70 dB below on the bottom.
    EXPECT_EQ(ktr::sample_of_level(0.0), 176);
    EXPECT_EQ(ktr::sample_of_level(-70.0), 29);
    EXPECT_EQ(ktr::sample_of_level(-200.0), 1) << "never the zero that closes a sweep";
    EXPECT_EQ(ktr::sample_of_level(100.0), 255);
}

// The noise floor's samples, worked out from tables, fall into each sample
// value as often as the exact model (power exponentially distributed about
// the floor at -66 dB, then sample_of_level of its dB) says they should.
TEST(AnalyzerModel, TheNoiseFloorHasTheStatisticsOfTheExactModel)
{
    ktr::AnalyzerModel model(ktr::AnalyzerSettings{500, 0.0, 11});
    std::array<int, 256> seen{};
    int count = 0;
    for (std::uint64_t sweep = 0; sweep < 400; ++sweep)
        for (int i = 0; i < 100; ++i) {  // x up to 0.2: no carrier within eight widths
            ++seen[model.byte_at(sweep * 500 + static_cast<std::uint64_t>(i))];
            ++count;
        }
    const double floor_power = std::pow(10.0, -6.6);
    // The least power that gives sample b (sample_of_level rounds half up).
    const auto least_power = [](int b) { return std::pow(10.0, ((b - 0.5) - 176.0) / 2.093 / 10.0); };
    const auto cdf = [&](double p) { return 1.0 - std::exp(-p / floor_power); };
    double mean_seen = 0, mean_expected = 0;
    for (int b = 1; b <= 255; ++b) {
        const double lo = b == 1 ? 0.0 : cdf(least_power(b));
        const double hi = b == 255 ? 1.0 : cdf(least_power(b + 1));
        const double expected = (hi - lo) * count;
        mean_expected += b * (hi - lo);
        mean_seen += b * static_cast<double>(seen[static_cast<std::size_t>(b)]) / count;
        if (expected > 50)
            EXPECT_NEAR(seen[static_cast<std::size_t>(b)], expected, 5 * std::sqrt(expected)) << "sample " << b;
        else
            EXPECT_LE(seen[static_cast<std::size_t>(b)], expected + 5 * std::sqrt(expected) + 5) << "sample " << b;
    }
    EXPECT_NEAR(mean_seen, mean_expected, 0.05);
}

TEST(AnalyzerModel, ASampleIsReadyOnlyOnceTheAnalyzerHasSweptToIt)
{
    const auto start = ktr::SimClock::now();
    // 10 sweeps a second of 100 bytes: 80 ms of sweep, 0.8 ms a sample, 20 ms retrace.
    ktr::AnalyzerModel model({100, 10.0, 1}, start);
    ASSERT_TRUE(model.ready_byte(start).has_value());
    model.consume();
    EXPECT_FALSE(model.ready_byte(start + 500us).has_value());
    EXPECT_TRUE(model.ready_byte(start + 900us).has_value());
    // The closing zero at 79.2 ms, then nothing during the retrace.
    for (int i = 1; i < 99; ++i) model.consume();
    EXPECT_EQ(model.ready_byte(start + 79500us), std::optional<std::uint8_t>(0));
    model.consume();
    EXPECT_FALSE(model.ready_byte(start + 95ms).has_value());
    EXPECT_TRUE(model.ready_byte(start + 100ms).has_value());
    // A program far behind starts again from what the analyzer shows now.
    model.consume();
    const auto later = start + 10s + 40ms;  // sweep 100, halfway
    EXPECT_TRUE(model.ready_byte(later).has_value());
    model.consume();
    EXPECT_FALSE(model.ready_byte(later).has_value()) << "the next sample is not swept yet";
}

TEST(ByteStreamFile, TextAndRawForms)
{
    const std::string text = ::testing::TempDir() + "stream_test.txt";
    {
        std::ofstream f(text);
        f << "# the examples\n7, 7, 0, 0, 5, 6, 8, 0, 9\n100:3 0\n";
    }
    std::string error;
    auto bytes = ktr::read_byte_stream(text, error);
    ASSERT_TRUE(bytes.has_value()) << error;
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{7, 7, 0, 0, 5, 6, 8, 0, 9, 100, 100, 100, 0}));

    const std::string raw = ::testing::TempDir() + "stream_test.bin";
    {
        std::ofstream f(raw, std::ios::binary);
        f << std::string("\x07\x00\xff", 3);
    }
    bytes = ktr::read_byte_stream(raw, error);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{7, 0, 255}));

    for (const char* bad : {"256", "-1", "7x", "5:", "a:3"}) {
        {
            std::ofstream f(text);
            f << "1 " << bad << "\n";
        }
        error.clear();
        EXPECT_FALSE(ktr::read_byte_stream(text, error).has_value()) << bad;
        EXPECT_NE(error.find(":1:"), std::string::npos) << error;
    }
    error.clear();
    EXPECT_FALSE(ktr::read_byte_stream("/no/such/folder/stream.txt", error).has_value());
    EXPECT_NE(error.find("cannot open the byte-stream file /no/such/folder/stream.txt"), std::string::npos) << error;
    std::remove(text.c_str());
    std::remove(raw.c_str());
}

}  // namespace

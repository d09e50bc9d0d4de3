// The reader thread on its own: every sweep of the stream handed over in
// order, a window that falls behind losing the oldest sweeps and never
// holding up the reader, and a stop that lets go of the port at once,
// whether the adapter has bytes ready all the time or none at all.

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "adapter/analyzer_model.h"
#include "adapter/sweep_stream.h"
#include "core/fake_ports.h"

namespace {

using namespace std::chrono_literals;
using ktr::SweepStream;

const ktr::PortRegisters lpt1{888, 889};

ktr::CaptureLimits quick_limits()
{
    ktr::CaptureLimits limits;
    limits.waiting.timeout = 20ms;
    limits.waiting.idle_step = 200us;
    return limits;
}

// Sweeps k = 1..count of 100 bytes, each of the value k (the first after the
// separator not kept), after the end of a sweep under way.
std::vector<std::uint8_t> numbered_sweeps(int count)
{
    std::vector<std::uint8_t> out{5, 5, 0};
    for (int k = 1; k <= count; ++k) {
        out.push_back(9);
        out.insert(out.end(), 99, static_cast<std::uint8_t>(k));
        out.push_back(0);
    }
    return out;
}

// Everything the stream hands over until its reader has ended by itself.
std::vector<SweepStream::Sweep> drain(SweepStream& stream)
{
    std::vector<SweepStream::Sweep> taken;
    for (;;) {
        const SweepStream::End end = stream.end();
        SweepStream::Sweep sweep;
        if (stream.take(sweep)) {
            taken.push_back(std::move(sweep));
            continue;
        }
        if (end != SweepStream::End::reading) return taken;
        stream.wait(1s);
    }
}

TEST(SweepStream, HandsOverEverySweepInOrderThenSaysTheAdapterFellSilent)
{
    auto adapter = ktr::testing::adapter_with(numbered_sweeps(200));
    SweepStream stream(*adapter, lpt1, quick_limits());
    stream.start();
    const auto taken = drain(stream);
    ASSERT_EQ(taken.size(), 200u);
    for (std::size_t k = 0; k < taken.size(); ++k) {
        ASSERT_EQ(taken[k].bytes.size(), 100u) << k;
        EXPECT_EQ(taken[k].bytes.front(), k + 1) << k;
        EXPECT_EQ(taken[k].bytes.back(), 0) << k;
        if (k > 0) {
            EXPECT_LE(taken[k - 1].read_at, taken[k].read_at) << k;
        }
    }
    EXPECT_EQ(stream.end(), SweepStream::End::adapter_silent);
    EXPECT_EQ(stream.dropped(), 0u);
    stream.stop();
    EXPECT_EQ(adapter->bytes_delivered(), numbered_sweeps(200).size()) << "every byte read";
}

TEST(SweepStream, AStreamWithoutSweepsEndsTheReaderSaySo)
{
    auto adapter = ktr::testing::adapter_with(std::vector<std::uint8_t>(60000, 0));
    SweepStream stream(*adapter, lpt1, quick_limits());
    stream.start();
    EXPECT_TRUE(drain(stream).empty());
    EXPECT_EQ(stream.end(), SweepStream::End::no_sweeps);
}

// A window that takes nothing: the queue keeps the newest sweeps up to its
// bound, the older ones are dropped and counted, and the reader reads on.
TEST(SweepStream, AWindowThatFallsBehindLosesTheOldestSweepsNotTheReader)
{
    auto adapter = ktr::testing::adapter_with(numbered_sweeps(200));
    SweepStream stream(*adapter, lpt1, quick_limits(), 10 * 100);
    stream.start();
    while (stream.end() == SweepStream::End::reading) stream.wait(1s);
    EXPECT_EQ(stream.dropped(), 190u);
    const auto taken = drain(stream);
    ASSERT_EQ(taken.size(), 10u);
    for (std::size_t k = 0; k < taken.size(); ++k) EXPECT_EQ(taken[k].bytes.front(), 191 + k) << k;
}

// A port the reader never waits on (bytes always ready) and one it always
// waits on (silent, with a long timeout): stop() returns in both, and the
// port is then this thread's. A restart looks for a sweep's end again.
TEST(SweepStream, StopLetsGoOfThePortWhetherTheAdapterIsBusyOrSilent)
{
    ktr::SimulatedAdapter unpaced(std::make_unique<ktr::AnalyzerModel>(ktr::AnalyzerSettings{500, 0.0, 1}), 888);
    ktr::CaptureLimits patient = quick_limits();
    patient.waiting.timeout = 1h;
    SweepStream busy(unpaced, lpt1, patient);
    for (int round = 0; round < 3; ++round) {
        busy.start();
        busy.wait(10s);
        busy.stop();
        EXPECT_FALSE(busy.reading());
        const auto delivered = unpaced.bytes_delivered();
        std::this_thread::sleep_for(5ms);
        EXPECT_EQ(unpaced.bytes_delivered(), delivered) << "nothing reads the port after stop()";
    }
    SweepStream::Sweep sweep;
    ASSERT_TRUE(busy.take(sweep));
    EXPECT_EQ(sweep.bytes.size(), 499u) << "whole sweeps only, however often the reader stopped";

    auto silent = ktr::testing::adapter_with({});
    SweepStream waiting(*silent, lpt1, patient);
    waiting.start();
    std::this_thread::sleep_for(20ms);
    waiting.stop();
    EXPECT_EQ(waiting.end(), SweepStream::End::reading) << "stopped, not fallen silent";
}

}  // namespace

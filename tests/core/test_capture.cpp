// Cutting the byte stream into sweeps: framing at the zero bytes, the
// hysteresis of the expected length, the bounds on a stream that is no
// adapter at work, and rows that are never touched beyond their ends.

#include <chrono>

#include <gtest/gtest.h>

#include "adapter/capture.h"
#include "fake_ports.h"

namespace {

using namespace std::chrono_literals;
using ktr::CaptureResult;
using ktr::testing::adapter_with;
using ktr::testing::lpt1_state;

std::vector<std::uint8_t> bytes(std::initializer_list<std::pair<std::uint8_t, int>> runs)
{
    std::vector<std::uint8_t> out;
    for (auto [value, count] : runs) out.insert(out.end(), static_cast<std::size_t>(count), value);
    return out;
}

// Sweeps of these lengths one after the other, as an analyzer sends them:
// each closing 0 is followed by the next sweep's first (unkept) sample.
std::vector<std::uint8_t> sweeps_of_lengths(std::initializer_list<int> lengths)
{
    std::vector<std::uint8_t> out{0};
    for (int n : lengths) {
        out.push_back(9);
        out.insert(out.end(), static_cast<std::size_t>(n - 1), 100);
        out.push_back(0);
    }
    return out;
}

ktr::SweepReader quick_reader()
{
    ktr::CaptureLimits limits;
    limits.waiting.timeout = 20ms;
    return ktr::SweepReader(limits);
}

TEST(Capture, FramesTheSweepBetweenZeroBytes)
{
    {
        auto reader = quick_reader();
        auto adapter = adapter_with({7, 7, 0, 0, 5, 6, 8, 0, 9});
        auto s = lpt1_state();
        s->sweep_len = ktr::Variant::int16(3);
        EXPECT_EQ(reader.capture(*adapter, *s), CaptureResult::accepted);
        EXPECT_EQ(s->n, 3);
        EXPECT_EQ(s->sweep_raw[0], ktr::Cell::int16(6));
        EXPECT_EQ(s->sweep_raw[1], ktr::Cell::int16(8));
        EXPECT_EQ(s->sweep_raw[2], ktr::Cell::int16(0));
        EXPECT_EQ(s->trace_a[1], ktr::Cell::int16(8));
        EXPECT_EQ(s->trace_b[1], 8);
        EXPECT_TRUE(s->sweep_raw[3].is_unset()) << "cells from n upward keep what they held";
        EXPECT_EQ(adapter->bytes_delivered(), 8u) << "the 9 stays unread";
        EXPECT_EQ(s->sample.number(), 0) << "the closing byte is the last read";
    }
    {
        auto reader = quick_reader();
        auto adapter = adapter_with({0, 4, 0, 3, 3, 0});
        auto s = lpt1_state();
        s->sweep_len = ktr::Variant::int16(1);
        EXPECT_EQ(reader.capture(*adapter, *s), CaptureResult::accepted);
        EXPECT_EQ(s->n, 1);
        EXPECT_EQ(s->sweep_raw[0], ktr::Cell::int16(0));
        // The next sweep follows this one's closing 0: its first 3 is the
        // sample that is not kept.
        EXPECT_EQ(reader.capture(*adapter, *s), CaptureResult::accepted);
        EXPECT_EQ(s->n, 2);
        EXPECT_EQ(s->sweep_raw[0], ktr::Cell::int16(3));
    }
}

// Once the end of the first sweep is found, every sweep after it is read
// whole: none goes by between two captures.
TEST(Capture, SweepsFollowOneAnotherWithoutAGap)
{
    auto reader = quick_reader();
    std::vector<std::uint8_t> stream{5, 5, 0};
    for (std::uint8_t k = 1; k <= 5; ++k) {
        stream.push_back(9);
        stream.insert(stream.end(), 499, k);
        stream.push_back(0);
    }
    auto adapter = adapter_with(stream);
    auto s = lpt1_state();
    for (int k = 1; k <= 5; ++k) {
        ASSERT_EQ(reader.capture(*adapter, *s), CaptureResult::accepted) << k;
        EXPECT_EQ(s->n, 500);
        EXPECT_EQ(s->sweep_raw[0].number(), k);
        EXPECT_EQ(s->sweep_raw[498].number(), k);
    }
    EXPECT_EQ(adapter->bytes_delivered(), stream.size());
    EXPECT_EQ(reader.capture(*adapter, *s), CaptureResult::adapter_silent);
}

// A sweep within 9 of sweep_len is stored. One 10 or more off is not, and
// sweep_len stays, unless the sweep before was off too and the two agree:
// then sweep_len takes the new length and the sweep is stored. A glitch
// costs only itself; a real change of the analyzer's sweep costs one.
TEST(Capture, TheExpectedLengthMovesWhenTwoSweepsInARowAgree)
{
    constexpr auto ok = CaptureResult::accepted;
    constexpr auto off = CaptureResult::refused;
    constexpr auto moved = CaptureResult::length_changed;
    struct Case {
        std::initializer_list<int> lengths;
        std::vector<CaptureResult> results;
        int sweep_len_after;
        int length_change_after;
    };
    const Case cases[] = {
        {{500}, {ok}, 500, 0},
        {{491, 509}, {ok, ok}, 500, 9},
        {{490}, {off}, 500, 10},
        {{510}, {off}, 500, 10},
        {{490, 500}, {off, ok}, 500, 0},                // a short glitch costs only itself
        {{250, 500, 500}, {off, ok, ok}, 500, 0},       // a late read: the good sweep after it is kept
        {{480, 485}, {off, moved}, 485, 15},            // the analyzer changed: two agree
        {{700, 709, 700}, {off, moved, ok}, 709, 9},
        {{300, 700, 700, 700}, {off, off, moved, ok}, 700, 0},
        {{1, 1}, {off, moved}, 1, 499},
        {{20000, 20000}, {off, moved}, 20000, 19500},
    };
    for (const auto& c : cases) {
        auto reader = quick_reader();
        auto adapter = adapter_with(sweeps_of_lengths(c.lengths));
        auto s = lpt1_state();
        std::vector<CaptureResult> results;
        for (std::size_t k = 0; k < c.lengths.size(); ++k) results.push_back(reader.capture(*adapter, *s));
        const std::string what = ::testing::PrintToString(std::vector<int>(c.lengths));
        EXPECT_EQ(results, c.results) << what;
        EXPECT_EQ(s->n, *(c.lengths.end() - 1)) << what;
        EXPECT_EQ(s->sweep_len.number(), c.sweep_len_after) << what;
        EXPECT_EQ(s->length_change, c.length_change_after) << what;
        EXPECT_EQ(s->sweep_len.type(), ktr::VarType::Int16);
    }
}

TEST(Capture, ASweepBeyondTheRowsEndsAtCell19999)
{
    auto reader = quick_reader();
    // 25000 samples without a closing 0, then a short sweep.
    auto stream = bytes({{0, 1}, {9, 1}, {100, 25000}, {0, 1}, {7, 1}, {55, 50}, {0, 1}});
    auto adapter = adapter_with(stream);
    auto s = lpt1_state();
    s->sweep_raw[20000] = ktr::Cell::int16(77);
    EXPECT_EQ(reader.capture(*adapter, *s), CaptureResult::refused);
    EXPECT_EQ(s->n, 20000);
    EXPECT_EQ(s->sweep_len.number(), 500);
    EXPECT_EQ(s->sweep_raw[19999], ktr::Cell::int16(100));
    EXPECT_EQ(s->sweep_raw[20000], ktr::Cell::int16(77)) << "the last cell is not written";
    // The rest of the long sweep is skipped by the next search for its end.
    EXPECT_EQ(reader.capture(*adapter, *s), CaptureResult::refused);
    EXPECT_EQ(s->n, 51);
    EXPECT_EQ(s->sweep_raw[0], ktr::Cell::int16(55));
}

TEST(Capture, AStreamThatIsNoAdapterAtWorkEndsTheCaptureAndLeavesTheRows)
{
    struct Case { const char* what; std::vector<std::uint8_t> stream; CaptureResult result; };
    constexpr auto silent = CaptureResult::adapter_silent;
    constexpr auto no_sweeps = CaptureResult::no_sweeps;
    const Case cases[] = {
        {"silent from the start", {}, silent},
        {"silent in the search for the end of the sweep", bytes({{5, 100}}), silent},
        {"silent in the separator", bytes({{5, 10}, {0, 3}}), silent},
        {"silent mid-sweep", bytes({{0, 1}, {9, 1}, {100, 250}}), silent},
        {"no zero byte for 30000 bytes, then silent", bytes({{5, 30000}}), silent},
        {"no zero byte for 45000 bytes: the search gives up", bytes({{5, 45000}, {0, 1}, {7, 1}, {5, 10}, {0, 1}}),
         no_sweeps},
        {"only zero bytes", bytes({{0, 60000}}), no_sweeps},
    };
    for (const auto& c : cases) {
        auto reader = quick_reader();
        auto adapter = adapter_with(c.stream);
        auto s = lpt1_state();
        s->sweep_raw[0] = ktr::Cell::int16(33);
        s->trace_b[0] = 33;
        EXPECT_EQ(reader.capture(*adapter, *s), c.result) << c.what;
        EXPECT_EQ(s->sweep_raw[0], ktr::Cell::int16(33)) << c.what;
        EXPECT_EQ(s->trace_b[0], 33) << c.what;
        EXPECT_TRUE(s->trace_a[0].is_unset()) << c.what;
        EXPECT_EQ(s->sweep_len.number(), 500) << c.what;
        EXPECT_LE(adapter->bytes_delivered(), 2u * 20001u + 2u) << c.what;
    }
}

TEST(Capture, AnOddExpectedLengthFromAFileIsNoTrouble)
{
    auto reader = quick_reader();
    auto adapter = adapter_with(sweeps_of_lengths({400, 400}));
    auto s = lpt1_state();
    s->sweep_len = ktr::Variant::int16(-32768);
    EXPECT_EQ(reader.capture(*adapter, *s), CaptureResult::refused);
    EXPECT_EQ(s->length_change, 32767);
    EXPECT_EQ(reader.capture(*adapter, *s), CaptureResult::length_changed);
    EXPECT_EQ(s->sweep_len.number(), 400);
}

}  // namespace

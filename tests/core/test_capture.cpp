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

// A stream whose next capture stores exactly n bytes (the closing 0 included).
std::vector<std::uint8_t> sweep_of_length(int n)
{
    return bytes({{0, 1}, {9, 1}, {100, n - 1}, {0, 1}});
}

ktr::SweepReader quick_reader()
{
    ktr::CaptureLimits limits;
    limits.answer_timeout = 20ms;
    return ktr::SweepReader(limits);
}

TEST(Capture, FramesTheSweepBetweenZeroBytes)
{
    auto reader = quick_reader();
    {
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
    }
    {
        auto adapter = adapter_with({0, 4, 0, 3, 3, 0});
        auto s = lpt1_state();
        EXPECT_EQ(reader.capture(*adapter, *s), CaptureResult::length_changed);
        EXPECT_EQ(s->n, 1);
        EXPECT_EQ(s->sweep_raw[0], ktr::Cell::int16(0));
        EXPECT_EQ(s->sweep_len, ktr::Variant::int16(1));
    }
}

TEST(Capture, LengthWithinNineIsStoredAndAnyOtherBecomesTheNewLength)
{
    struct Case { int n; CaptureResult result; int sweep_len_after; int length_change; };
    const Case cases[] = {
        {500, CaptureResult::accepted, 500, 0},        {491, CaptureResult::accepted, 500, 9},
        {509, CaptureResult::accepted, 500, 9},        {490, CaptureResult::length_changed, 490, 10},
        {510, CaptureResult::length_changed, 510, 10}, {1, CaptureResult::length_changed, 1, 499},
    };
    auto reader = quick_reader();
    for (const auto& c : cases) {
        auto adapter = adapter_with(sweep_of_length(c.n));
        auto s = lpt1_state();
        EXPECT_EQ(reader.capture(*adapter, *s), c.result) << c.n;
        EXPECT_EQ(s->n, c.n);
        EXPECT_EQ(s->sweep_len.number(), c.sweep_len_after) << c.n;
        EXPECT_EQ(s->length_change, c.length_change) << c.n;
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
    EXPECT_EQ(reader.capture(*adapter, *s), CaptureResult::length_changed);
    EXPECT_EQ(s->n, 20000);
    EXPECT_EQ(s->sweep_len.number(), 20000);
    EXPECT_EQ(s->sweep_raw[19999], ktr::Cell::int16(100));
    EXPECT_EQ(s->sweep_raw[20000], ktr::Cell::int16(77)) << "the last cell is not written";
    // The rest of the long sweep is skipped by the next search for its end.
    EXPECT_EQ(reader.capture(*adapter, *s), CaptureResult::length_changed);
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
    auto reader = quick_reader();
    for (const auto& c : cases) {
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
    auto adapter = adapter_with(sweep_of_length(400));
    auto s = lpt1_state();
    s->sweep_len = ktr::Variant::int16(-32768);
    EXPECT_EQ(reader.capture(*adapter, *s), CaptureResult::length_changed);
    EXPECT_EQ(s->length_change, 32767);
    EXPECT_EQ(s->sweep_len.number(), 400);
}

}  // namespace

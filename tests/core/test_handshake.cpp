// The nibble handshake and the adapter test, against the simulated adapter
// and against ports that answer as a test tells them.

#include <chrono>

#include <gtest/gtest.h>

#include "adapter/handshake.h"
#include "fake_ports.h"

namespace {

using namespace std::chrono_literals;
using ktr::testing::adapter_with;
using ktr::testing::lpt1_state;
using ktr::testing::ScriptedPort;

// Data and status register addresses used throughout; an adapter from adapter_with answers on this
// base unless it is given another.
const ktr::PortRegisters lpt1{888, 889};

TEST(ReadByte, EveryByteArrivesWholeWithItsNibblesAsRead)
{
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    auto adapter = adapter_with(all);
    auto s = lpt1_state();
    // All 256 byte values arrive in order, one per read_byte call. The raw nibbles keep the
    // inverted top bit: for i = 0xB2 the low nibble reads 0x2 ^ 0x8 = 10 and the high nibble 0xB0
    // ^ 0x80 = 48.
    for (int i = 0; i < 256; ++i) {
        ASSERT_TRUE(ktr::read_byte(*adapter, lpt1, *s)) << i;
        EXPECT_EQ(s->sample, ktr::Variant::int16(static_cast<std::int16_t>(i))) << i;
        // The halves as they come off the status lines, top bit still inverted.
        EXPECT_EQ(s->low_nibble.number(), (i & 0x0F) ^ 0x08) << i;
        EXPECT_EQ(s->high_nibble.number(), (i & 0xF0) ^ 0x80) << i;
        EXPECT_EQ(adapter->data_register(), ktr::request_high) << "the request line rests high after a byte";
        EXPECT_EQ(s->inval, 0) << "the second nibble leaves the 0 of the last poll";
    }
}

TEST(ReadByte, WorkedExamplesOfTheStatusLines)
{
    // Status at the first and the second nibble read, and the byte they make.
    struct Case { std::uint8_t first, second; int sample, low, high; };
    // The sample is (low ^ 8) | (high ^ 0x80). For 0xA0 then 0x30, low 10 gives 2 and high 48
    // gives 0xB0, so the byte is 0xB2 = 178; for 0xF0 twice the byte is 7 | 0x70 = 119.
    const Case cases[] = {
        {0xA0, 0x30, 178, 10, 48},
        {0x80, 0x80, 0, 8, 128},    // the byte that separates sweeps
        {0xF0, 0xF0, 119, 15, 240},
        {0xA7, 0x3F, 178, 10, 48},  // bits 3-0 never reach the sample
    };
    for (const auto& c : cases) {
        int nibble = 0;
        bool was_low = false;
        // The script tells the nibbles apart by counting falls of data bit 7, the request line:
        // the first fall answers with the first status, later falls with the second. Status bit 3
        // echoes the request, clear while the request is low, and that is the acknowledge
        // read_byte waits for.
        ScriptedPort port([&](std::uint8_t data, int) -> std::uint8_t {
            const bool low = (data & 0x80) == 0;
            if (low && !was_low) ++nibble;
            was_low = low;
            const std::uint8_t lines = nibble == 1 ? c.first : c.second;
            return static_cast<std::uint8_t>((lines & 0xF7) | (low ? 0 : 8));
        });
        auto s = lpt1_state();
        ASSERT_TRUE(ktr::read_byte(port, lpt1, *s));
        EXPECT_EQ(s->sample.number(), c.sample);
        EXPECT_EQ(s->low_nibble.number(), c.low);
        EXPECT_EQ(s->high_nibble.number(), c.high);
        // Five writes: 224, 96 for each nibble, and 224 to rest.
        std::vector<ScriptedPort::Write> expected{{888, 224}, {888, 96}, {888, 224}, {888, 96}, {888, 224}};
        EXPECT_EQ(port.writes, expected);
        EXPECT_EQ(port.reads, 6) << "two polls and a fresh read for each nibble";
    }
}

TEST(ReadByte, FivePortWritesAndSixReadsAByteFromAPromptAdapter)
{
    auto adapter = adapter_with(std::vector<std::uint8_t>(100, 42));
    auto s = lpt1_state();
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(ktr::read_byte(*adapter, lpt1, *s));
    // Each byte takes five writes and six reads, so 100 bytes cost 500 and 600 with no retries.
    EXPECT_EQ(adapter->writes(), 500u);
    EXPECT_EQ(adapter->reads(), 600u);
    EXPECT_EQ(adapter->bytes_delivered(), 100u);
}

TEST(ReadByte, GivesUpWhenTheAdapterDoesNotAnswer)
{
    // Each script receives the value last written and a count of reads, and the 20 ms timeout
    // passed below bounds the wait.
    struct Case { const char* what; std::function<std::uint8_t(std::uint8_t, int)> status; };
    const Case cases[] = {
        {"silent: the line stays high", [](std::uint8_t, int) -> std::uint8_t { return 0xFF; }},
        {"the line stays low", [](std::uint8_t, int) -> std::uint8_t { return 0x00; }},
        {"answers the first nibble, then falls silent",
         [](std::uint8_t data, int reads) -> std::uint8_t { return reads <= 3 && !(data & 0x80) ? 0x00 : 0x08; }},
    };
    for (const auto& c : cases) {
        ScriptedPort port(c.status);
        auto s = lpt1_state();
        EXPECT_FALSE(ktr::read_byte(port, lpt1, *s, 20ms)) << c.what;
        // A failed read leaves the sample unset instead of holding part of a byte.
        EXPECT_TRUE(s->sample.is_unset()) << c.what;
    }
    // An adapter with nothing left to send holds its line high.
    auto adapter = adapter_with({});
    auto s = lpt1_state();
    EXPECT_FALSE(ktr::read_byte(*adapter, lpt1, *s, 20ms));
}

TEST(AdapterTest, VerdictFollowsTheHandshakeLine)
{
    struct Case {
        bool high_after_224, high_after_96;
        ktr::AdapterVerdict verdict;
        std::vector<std::uint8_t> writes;
        std::int16_t inval;
    };
    // The adapter is detected when the line is high after 224 and low after 96. High after both
    // gives not_detected with inval 8. A low line after the first 224 gives line_low in both low
    // cases, and on that path 224 is written again, then 96, then 224.
    const Case cases[] = {
        {true, false, ktr::AdapterVerdict::detected, {224, 96}, 0},
        {true, true, ktr::AdapterVerdict::not_detected, {224, 96}, 8},
        {false, false, ktr::AdapterVerdict::line_low, {224, 224, 96, 224}, 0},
        {false, true, ktr::AdapterVerdict::line_low, {224, 224, 96, 224}, 0},
    };
    for (const auto& c : cases) {
        ScriptedPort port([&](std::uint8_t data, int) -> std::uint8_t {
            const bool high = data == 224 ? c.high_after_224 : c.high_after_96;
            return high ? 0x08 : 0x00;
        });
        auto s = lpt1_state();
        EXPECT_EQ(ktr::test_adapter(port, lpt1, *s), c.verdict);
        std::vector<std::uint8_t> values;
        for (const auto& w : port.writes) values.push_back(w.value);
        EXPECT_EQ(values, c.writes);
        EXPECT_EQ(s->inval, c.inval);
        EXPECT_LE(port.reads, 2) << "single reads, no polling";
    }
}

TEST(AdapterTest, ConsumesNothingAndKeepsTheAdapterInStep)
{
    // A test between reads must not take a byte from the adapter's queue. The first read after two
    // tests still yields 11, and 22 follows after another test and an idle write.
    auto adapter = adapter_with({11, 22, 33});
    auto s = lpt1_state();
    EXPECT_EQ(ktr::test_adapter(*adapter, lpt1, *s), ktr::AdapterVerdict::detected);
    EXPECT_EQ(ktr::test_adapter(*adapter, lpt1, *s), ktr::AdapterVerdict::detected);
    ASSERT_TRUE(ktr::read_byte(*adapter, lpt1, *s));
    EXPECT_EQ(s->sample.number(), 11);
    // A test and an idle write between two bytes change nothing either.
    ktr::test_adapter(*adapter, lpt1, *s);
    adapter->out(888, ktr::port_idle);
    ASSERT_TRUE(ktr::read_byte(*adapter, lpt1, *s));
    EXPECT_EQ(s->sample.number(), 22);
}

TEST(SimulatedAdapter, HangsOnOneBaseAndTheOthersReadEmpty)
{
    // An adapter on base 632 leaves lpt1 silent, and status reads at other addresses return
    // empty_port_status.
    auto adapter = adapter_with({1, 2, 3}, 632);  // 278H
    auto s = lpt1_state();
    EXPECT_EQ(ktr::test_adapter(*adapter, lpt1, *s), ktr::AdapterVerdict::not_detected);
    EXPECT_EQ(adapter->in(889), ktr::empty_port_status);
    EXPECT_EQ(adapter->in(957), ktr::empty_port_status);
    EXPECT_EQ(ktr::test_adapter(*adapter, {632, 633}, *s), ktr::AdapterVerdict::detected);
    ASSERT_TRUE(ktr::read_byte(*adapter, {632, 633}, *s));
    EXPECT_EQ(s->sample.number(), 1);
    // A silent adapter is not detected.
    auto silent = adapter_with({});
    // With an empty queue the line stays high, which test_adapter reports as not_detected, as in
    // the case where the line is high after both writes.
    EXPECT_EQ(ktr::test_adapter(*silent, lpt1, *s), ktr::AdapterVerdict::not_detected);
}

}  // namespace

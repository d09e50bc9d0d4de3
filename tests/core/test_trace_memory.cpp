// What an accepted sweep does to the trace memories, by mode and by the
// state of the memory's cells (never written, cleared by New, acquired).

#include <gtest/gtest.h>

#include "fake_ports.h"
#include "traces/trace_memory.h"

namespace {

using ktr::Cell;
using ktr::Variant;

enum class CellState { unset, cleared, acquired };

// A state holding a captured sweep of sample value `sample` in cells 0 to
// 500, and memories whose cells 0 to 500 are in `memory` state (acquired
// cells hold 100).
std::unique_ptr<ktr::InstrumentState> with_sweep(std::int16_t sample, CellState memory)
{
    auto s = ktr::testing::lpt1_state();
    for (int i = 0; i <= 500; ++i) {
        s->sweep_raw[i] = Cell::int16(sample);
        s->trace_a[i] = Cell::int16(sample);
        s->trace_b[i] = sample;
        if (memory == CellState::cleared) {
            s->stored_a[i] = Cell::int16(0);
            s->stored_b[i] = Cell::int16(0);
        } else if (memory == CellState::acquired) {
            s->stored_a[i] = Cell::int16(100);
            s->stored_b[i] = Cell::int16(100);
        }
    }
    return s;
}

TEST(StoreTraces, ModesOverEveryStateOfTheMemory)
{
    struct Case {
        std::int16_t mode;
        CellState memory;
        std::int16_t sample;
        Cell expected;  // both memories, cell 250
    };
    const Case cases[] = {
        // CLEAR-WRITE replaces the memory, whatever it held.
        {1, CellState::unset, 70, Cell::int16(70)},
        {1, CellState::acquired, 170, Cell::int16(170)},
        // MIN HOLD: a memory that New cleared stays 0; an unset one counts as 0 too.
        {2, CellState::cleared, 70, Cell::int16(0)},
        {2, CellState::unset, 70, Cell()},
        {2, CellState::acquired, 70, Cell::int16(70)},
        {2, CellState::acquired, 170, Cell::int16(100)},
        // MAX HOLD: every first sample is at least 0.
        {3, CellState::unset, 70, Cell::int16(70)},
        {3, CellState::cleared, 70, Cell::int16(70)},
        {3, CellState::acquired, 70, Cell::int16(100)},
        {3, CellState::acquired, 170, Cell::int16(170)},
        // VIEW and BLANK leave the memory alone; so does any other code.
        {4, CellState::acquired, 170, Cell::int16(100)},
        {0, CellState::acquired, 170, Cell::int16(100)},
        {7, CellState::acquired, 170, Cell::int16(100)},
        {-1, CellState::unset, 170, Cell()},
    };
    for (const auto& c : cases) {
        auto s = with_sweep(c.sample, c.memory);
        s->display_a = Variant::int16(c.mode);
        s->display_b = Variant::int16(c.mode);
        s->stored_b_n = 501;
        ktr::Store_traces(*s);
        EXPECT_EQ(s->stored_a[250], c.expected) << "mode " << c.mode << " sample " << c.sample;
        EXPECT_EQ(s->stored_b[250], c.expected) << "mode " << c.mode << " sample " << c.sample;
    }
}

TEST(StoreTraces, UnsetModeIsBlank)
{
    auto s = with_sweep(70, CellState::unset);
    ktr::Store_traces(*s);
    EXPECT_TRUE(s->stored_a[0].is_unset());
    EXPECT_TRUE(s->stored_a_n.is_unset());
    EXPECT_EQ(s->sweep_len.number(), 500);
}

TEST(StoreTraces, ClearWriteCopiesUpToTheExpectedLengthAndCountsIt)
{
    auto s = with_sweep(70, CellState::unset);
    s->sweep_len = Variant::int16(300);
    s->trace_a[301] = Cell::int16(9);
    s->display_a = Variant::int16(1);
    s->display_b = Variant::int16(1);
    ktr::Store_traces(*s);
    EXPECT_EQ(s->stored_a[300], Cell::int16(70)) << "cells 0 to 300: 301 cells";
    EXPECT_TRUE(s->stored_a[301].is_unset());
    EXPECT_EQ(s->stored_a_n, Variant::int16(301));
    EXPECT_EQ(s->stored_b_n, 301);
    EXPECT_EQ(s->stored_b[300], Cell::int16(70)) << "trace B's plain cells become int16 variants";
}

TEST(StoreTraces, ViewCopiesTheMemoryBackIntoTheLiveRow)
{
    auto s = with_sweep(70, CellState::acquired);
    s->stored_a[3] = Cell();  // a never-written cell travels as it is
    s->display_a = Variant::int16(4);
    s->display_b = Variant::int16(4);
    s->stored_b_n = 400;
    s->stored_b[400] = Cell::int16(33);
    ktr::Store_traces(*s);
    EXPECT_EQ(s->trace_a[250], Cell::int16(100));
    EXPECT_TRUE(s->trace_a[3].is_unset());
    EXPECT_EQ(s->trace_b[250], 100);
    EXPECT_EQ(s->trace_b[400], 33);
    EXPECT_EQ(s->trace_b[401], 70) << "B copies up to its own count";
    EXPECT_EQ(s->sweep_len, Variant::int16(400)) << "B's VIEW sets the length the next sweep is compared with";
    EXPECT_EQ(s->stored_a[250], Cell::int16(100));
}

TEST(StoreTraces, BoundsBeyondTheRowsStopAtTheLastCell)
{
    auto s = with_sweep(70, CellState::unset);
    s->sweep_len = Variant::int16(30000);
    s->display_a = Variant::int16(1);
    s->display_b = Variant::int16(4);
    s->stored_b_n = 32000;
    ktr::Store_traces(*s);  // under the sanitizers: no access past cell 20000
    EXPECT_EQ(s->stored_a[20000], s->trace_a[20000]);
    EXPECT_EQ(s->sweep_len, Variant::int16(20000)) << "the expected length never passes the rows";
}

}  // namespace

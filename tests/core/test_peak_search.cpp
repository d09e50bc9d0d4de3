// Peak search over the trace as the redraw draws it: which cells count, the
// highest on the display whichever way the vertical scale runs, and the
// next peak a division away.

#include <gtest/gtest.h>

#include "display/peak_search.h"
#include "state/instrument_state.h"

namespace {

// Trace A in VIEW over 500 cells of noise at 40, 500 cells across the
// picture with margins of 20: cell i stands at marker position 2 i.
struct PeakFixture {
    std::unique_ptr<ktr::InstrumentState> s = ktr::make_instrument_state();
    PeakFixture()
    {
        s->display_a = ktr::Variant::int16(ktr::mode_view);
        s->display_b = ktr::Variant::int16(ktr::mode_blank);
        s->stored_a_n = ktr::Variant::int16(500);
        s->sweep_len = ktr::Variant::int16(500);
        s->h_gain = ktr::Variant::int16(20);
        s->v_gain = 84;
        s->v_offset = ktr::Variant::int16(-102);
        for (int i = 0; i <= 500; ++i) s->stored_a[i] = ktr::Cell::int16(40);
    }
    void cell(int i, std::int16_t v) { s->stored_a[i] = ktr::Cell::int16(v); }
};

TEST(PeakSearch, TheHighestDrawnPointAndTheNextPeakADivisionAway)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::int16_t>> cells;
        int step;
        std::optional<int> peak, next;
    };
    // A slope down from the peak at cell 150 (170) to 120 at cell 200, a
    // division away: topped all along by its neighbour nearer the peak.
    std::vector<std::pair<int, std::int16_t>> slope;
    for (int k = 0; k <= 50; ++k) slope.emplace_back(150 + k, static_cast<std::int16_t>(170 - k));
    slope.emplace_back(400, 110);
    const Case cases[] = {
        {"one peak and a lower one", {{150, 170}, {400, 120}}, 1, 300, 800},
        {"a shoulder inside a division is passed over", {{150, 170}, {170, 160}, {400, 120}}, 1, 300, 800},
        {"a point on the peak's slope a division away is no peak", slope, 1, 300, 800},
        {"an odd cell the step leaves out is not seen", {{151, 200}, {300, 120}}, 2, 600, 0},
        {"the same cell with every cell drawn", {{151, 200}, {300, 120}}, 1, 302, 600},
        {"equal peaks: the first", {{100, 150}, {300, 150}}, 1, 200, 600},
    };
    for (const auto& c : cases) {
        PeakFixture f;
        for (const auto& [i, v] : c.cells) f.cell(i, v);
        const auto peak = ktr::peak_marker_position(*f.s, c.step);
        EXPECT_EQ(peak, c.peak) << c.what;
        if (peak) {
            EXPECT_EQ(ktr::next_peak_marker_position(*f.s, c.step, *peak), c.next) << c.what;
        }
    }
}

TEST(PeakSearch, HighestOnTheDisplayWhenTheVerticalScaleRunsDownwards)
{
    PeakFixture f;
    f.cell(100, 170);  // the highest value ...
    f.cell(300, 5);    // ... and the lowest, which a negative gain draws on top
    EXPECT_EQ(ktr::peak_marker_position(*f.s, 1), 200);
    f.s->v_gain = -84;
    EXPECT_EQ(ktr::peak_marker_position(*f.s, 1), 600);
}

TEST(PeakSearch, UnsetCellsBlankTracesAndTraceB)
{
    PeakFixture f;
    for (int i = 0; i <= 500; ++i) f.s->stored_a[i] = ktr::Cell();
    EXPECT_EQ(ktr::peak_marker_position(*f.s, 1), std::nullopt) << "no set cell, no point";
    f.cell(250, 90);
    EXPECT_EQ(ktr::peak_marker_position(*f.s, 1), 500);

    f.s->display_a = ktr::Variant::int16(ktr::mode_blank);
    EXPECT_EQ(ktr::peak_marker_position(*f.s, 1), std::nullopt) << "both blank";
    f.s->display_b = ktr::Variant::int16(ktr::mode_clear_write);
    for (int i = 0; i <= 500; ++i) f.s->trace_b[i] = 30;
    f.s->trace_b[50] = 100;
    EXPECT_EQ(ktr::peak_marker_position(*f.s, 1), 100) << "A blank: B's live row";
}

}  // namespace

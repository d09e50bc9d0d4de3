// The trace mode buttons: the mode they set and the redraw they ask for.

#include <gtest/gtest.h>

#include "traces/trace_modes.h"

namespace {

using ktr::ModeRedraw;

TEST(TraceModes, AButtonSetsItsModeAndAsksForTheRedrawOfItsKind)
{
    const struct {
        ktr::TraceMode mode;
        ModeRedraw paused;
    } cases[] = {
        {ktr::mode_clear_write, ModeRedraw::none}, {ktr::mode_min_hold, ModeRedraw::traces_only},
        {ktr::mode_max_hold, ModeRedraw::full},    {ktr::mode_view, ModeRedraw::full},
        {ktr::mode_blank, ModeRedraw::full},
    };
    for (const auto& c : cases) {
        for (bool running : {false, true}) {
            auto s = ktr::make_instrument_state();
            s->running = ktr::Variant::int16(running ? 1 : 0);
            s->stored_a[3] = ktr::Cell::int16(77);
            const ModeRedraw r = ktr::press_mode_button(*s, s->display_b, c.mode);
            EXPECT_EQ(r, running ? ModeRedraw::none : c.paused) << c.mode << " running " << running;
            EXPECT_EQ(s->display_b, ktr::Variant::int16(c.mode));
            EXPECT_TRUE(s->display_a.is_unset());
            // A mode change neither fills nor clears a memory.
            EXPECT_EQ(s->stored_a[3], ktr::Cell::int16(77));
            EXPECT_TRUE(s->stored_b[3].is_unset());
        }
    }
}

}  // namespace

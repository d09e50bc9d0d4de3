// One redraw without a window: what it reads from the controls, and which
// trace routines the modes run, into a plain picture.

#include <vector>

#include <gtest/gtest.h>

#include "display/redraw.h"
#include "fake_form.h"
#include "state/number_masks.h"
#include "state/number_text.h"

namespace {

namespace ctl = ktr::ctl;

// Each case sets the same bars (HScroll1 at 27, VScroll3 at 100, VScroll1 at -12) and the same
// start text, and changes only Check1 and the span text. It then checks what read_redraw_settings
// writes into the state and what it returns. With Check1 at 0 the expected gain and offset are 84
// and -102, with 3.2 units a dB. Ticked or greyed gives 18, -52, a 52 dB level offset, 16 units a
// dB and two_db_per_div set.
TEST(RedrawSettings, TheBoxesAndBarsGiveTheRedrawsTerms)
{
    // check1 and span are what the form is given; every other member is a value the redraw is
    // expected to produce.
    const struct {
        int check1;
        const char* span;
        double filter;
        int v_gain, v_offset;
        double level_offset_db, units_per_db;
        std::int16_t two_db;
        const char* mask;
    } cases[] = {
        {0, "150", 2.7, 84, -102, 0.0, 3.2, 0, "#####.0"},
        {1, "50", 2.7, 18, -52, 52.0, 16.0, 1, "#####.00"},
        // Greyed counts as ticked; a span above 2000 keeps the mask it had.
        {2, "3000", 2.7, 18, -52, 52.0, 16.0, 1, ""},
    };
    // A fresh form and state for each case, so no case starts from what the one before it left.
    for (const auto& c : cases) {
        ktr::test::FakeForm form;
        ASSERT_TRUE(form.set_value(ctl::HScroll1, 27));
        ASSERT_TRUE(form.set_value(ctl::VScroll3, 100));
        ASSERT_TRUE(form.set_value(ctl::VScroll1, -12));
        ASSERT_TRUE(form.set_value(ctl::Check1, c.check1));
        form.set_text(ctl::Text7, c.span);
        form.set_text(ctl::Text4, " -12.5");
        auto s = ktr::make_instrument_state();
        const ktr::RedrawReadings r = ktr::read_redraw_settings(form, *s);
        EXPECT_DOUBLE_EQ(s->filter.number(), c.filter);
        EXPECT_EQ(s->v_gain, c.v_gain) << c.check1;
        EXPECT_EQ(s->v_offset.number(), c.v_offset) << c.check1;
        EXPECT_EQ(s->setup.two_db_per_div, c.two_db);
        EXPECT_EQ(s->freq_format.to_text(), c.mask);
        EXPECT_EQ(r.level_offset_db, c.level_offset_db);
        EXPECT_EQ(r.units_per_db, c.units_per_db);
        // The span must match what read_number makes of the same text, "3000" included.
        EXPECT_EQ(r.span, ktr::read_number(c.span));
        // The start comes from Text4's " -12.5", leading space and all.
        EXPECT_EQ(r.start, -12.5f);
    }
}

// Each test paints the trace memories once into a white picture of picture_width by picture_height
// pixels and then counts the pixels of a colour. The state starts from SetUp, with only the
// display modes and counts changed by each test.
class TracePass : public ::testing::Test {
protected:
    static constexpr int width = ktr::picture_width;
    static constexpr int height = ktr::picture_height;
    static constexpr std::uint32_t white = 0xFFFFFFFFu;

    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(width * height, white);
    std::vector<ktr::PointF> points = std::vector<ktr::PointF>(ktr::max_trace_points);
    std::unique_ptr<ktr::InstrumentState> s = ktr::make_instrument_state();

    void SetUp() override
    {
        // The start-up positioning: 500 samples across the graticule.
        s->sweep_len = ktr::Variant::int16(500);
        s->stored_a_n = ktr::Variant::int16(501);
        s->stored_b_n = 501;
        s->filter = ktr::Variant::int16(1);
        s->h_gain = ktr::Variant::int16(20);
        s->v_gain = 84;
        s->v_offset = ktr::Variant::int16(-102);
        s->setup.trace_a_rgb = ktr::default_trace_a_rgb;
        s->setup.trace_b_rgb = ktr::default_trace_b_rgb;
        // Positions 0 to 501 inclusive, one past the counts of 501. Each memory gets its own
        // level: A at 60, B at 160, the raw sweep and the working traces at 110.
        for (int i = 0; i <= 501; ++i) {
            s->stored_a[i] = ktr::Cell::int16(60);
            s->stored_b[i] = ktr::Cell::int16(160);
            s->sweep_raw[i] = ktr::Cell::int16(110);
            s->trace_a[i] = ktr::Cell::int16(110);
            s->trace_b[i] = 110;
        }
    }
    ktr::TracePass run()
    {
        // The pass starts with failed false and no scale; the painter writes into pixels with a
        // row stride of width.
        ktr::TracePass pass{ktr::TracePainter({pixels.data(), width, height, width}, points.data()), false,
                            std::nullopt};
        ktr::draw_trace_memories(*s, pass);
        return pass;
    }
    // The colour goes through pixel_of first, so a value like 0x00FFFFFF is compared in the
    // picture's pixel form.
    int count(std::int32_t colour) const
    {
        const std::uint32_t p = ktr::TracePainter::pixel_of(colour);
        int n = 0;
        for (auto v : pixels) n += v == p;
        return n;
    }
};

// A is in min hold and B in max hold, so each trace colour and colour 0 must each cover more than
// 300 pixels.
TEST_F(TracePass, MinimaUnderMaximaBringTheRawSweepOverBoth)
{
    s->display_a = ktr::Variant::int16(ktr::mode_min_hold);
    s->display_b = ktr::Variant::int16(ktr::mode_max_hold);
    const ktr::TracePass pass = run();
    EXPECT_FALSE(pass.failed);
    EXPECT_GT(count(ktr::default_trace_a_rgb), 300);
    EXPECT_GT(count(ktr::default_trace_b_rgb), 300);
    EXPECT_GT(count(0), 300);
    ASSERT_TRUE(pass.scale.has_value());
    // The raw sweep was drawn last, in the scale of sweep_len.
    EXPECT_EQ(pass.scale->x2, 500 + 20);
}

// With the display modes as make_instrument_state leaves them, no pixel may change and no scale
// may be set.
TEST_F(TracePass, BlankTracesDrawNothingAndSetNoScale)
{
    const ktr::TracePass pass = run();
    EXPECT_FALSE(pass.failed);
    EXPECT_FALSE(pass.scale.has_value());
    // Every pixel must still match 0x00FFFFFF, the white the picture was filled with.
    EXPECT_EQ(count(0x00FFFFFF), width * height);
}

// An int32 count of 20001 for A makes the pass fail after A is painted: B, in clear-write, paints
// nothing.
TEST_F(TracePass, ACountPastTheRowEndsTheRedrawBeforeTraceB)
{
    s->display_a = ktr::Variant::int16(ktr::mode_view);
    s->display_b = ktr::Variant::int16(ktr::mode_clear_write);
    s->stored_a_n = ktr::Variant::int32(20001);
    const ktr::TracePass pass = run();
    EXPECT_TRUE(pass.failed);
    EXPECT_GT(count(ktr::default_trace_a_rgb), 0);
    EXPECT_EQ(count(ktr::default_trace_b_rgb), 0);
    // The scale stays the one trace A set.
    ASSERT_TRUE(pass.scale.has_value());
    EXPECT_EQ(pass.scale->x2, 20001 + 20);
}

}  // namespace

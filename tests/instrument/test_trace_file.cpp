// Trace files and the defaults file on a started instrument: their bytes,
// and their readers over the program's own panel, where each set runs the
// control's handler; the current layout, the older layout it hands over to,
// the defaults, and a file opened as the instrument opens it.

#include <gtest/gtest.h>

#include <cstring>

#include "files/setup_codec.h"
#include "files/setup_steps.h"
#include "files/trace_file.h"
#include "instrument_fixture.h"
#include "settings/reference_level.h"

namespace {

namespace ctl = ktr::ctl;
using ktr::test::RedrawWatch;
using ktr::test::StartedInstrument;

// Bytes written by hand, field by field.
struct Bytes {
    std::vector<std::uint8_t> b;
    Bytes& i16(int v) { return put(static_cast<std::uint16_t>(v), 2); }
    Bytes& i32(std::int32_t v) { return put(static_cast<std::uint32_t>(v), 4); }
    Bytes& f64(double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return put(bits, 8);
    }
    Bytes& put(std::uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
};

// A display acquired with 500-sample sweeps and every setting of start-up.
void acquire(StartedInstrument& w)
{
    auto& s = w.s();
    s.sweep_len = ktr::Variant::int16(500);
    for (int n = 0; n <= 500; ++n) {
        s.stored_a[n] = ktr::Cell::int16(static_cast<std::int16_t>(n % 256));
        s.stored_b[n] = ktr::Cell::int16(static_cast<std::int16_t>(255 - n % 256));
    }
    w.panel().set_value(ctl::HScroll1, 27);
    w.panel().set_value(ctl::VScroll1, -12);
    w.panel().set_value(ctl::VScroll2, 50);
    w.panel().set_value(ctl::VScroll3, 100);
    w.panel().set_value(ctl::HScroll2, 27);
    w.panel().set_value(ctl::HScroll3, 241);
    w.panel().set_checked(ctl::Option1_1, true);
    w.panel().set_checked(ctl::Option3_1, true);
    s.line_mode = ktr::Variant::int16(1);
    s.marker_mode = ktr::Variant::int16(1);
    s.display_a = ktr::Variant::int16(1);
    s.display_b = ktr::Variant::int16(3);
    s.Dataport = ktr::Variant::int16(ktr::lpt1_base);
    s.port_word = ktr::lpt1_base;
}

// The display of `a` saved: settings taken off its controls, then the bytes.
std::vector<std::uint8_t> saved_display(StartedInstrument& a)
{
    acquire(a);
    a.panel().set_list_index(ctl::Combo1, 2);
    a.type(ctl::Text5, "1100");
    a.panel().set_value(ctl::HScroll4, 120);
    a.panel().set_text(ctl::Text1, "antenna 3, \xE2\x82\xAC 12");
    a.panel().set_checked(ctl::Option2_0, true);  // dBmv
    a.panel().set_list_index(ctl::Combo2, 2);
    a.s().setup.reserved_4 = {9, 8, 7, 6};
    ktr::capture_setup(a.panel(), a.s(), 46000.25);
    return ktr::trace_file_bytes(a.s());
}

TEST(TraceFile, SizesAndTheDefaultsPortWord)
{
    StartedInstrument w;
    acquire(w);
    ktr::capture_setup(w.panel(), w.s(), 46000);
    EXPECT_EQ(ktr::trace_file_bytes(w.s()).size(), 84u + 4008u);
    const auto defaults = ktr::defaults_file_bytes(w.s());
    ASSERT_EQ(defaults.size(), 84u + 4008u + 2u);
    EXPECT_EQ(defaults[defaults.size() - 2], 0x78);
    EXPECT_EQ(defaults[defaults.size() - 1], 0x03);

    // Before any acquisition every cell is a 2-byte tag-0 value.
    StartedInstrument fresh;
    fresh.s().sweep_len = ktr::Variant::int16(500);
    ktr::capture_setup(fresh.panel(), fresh.s(), 46000);
    const auto empty = ktr::trace_file_bytes(fresh.s());
    ASSERT_EQ(empty.size(), 84u + 501u * 2u * 2u);
    for (std::size_t i = 84; i < empty.size(); ++i) ASSERT_EQ(empty[i], 0) << i;
    // A sweep_len past the rows gives no file at all.
    fresh.s().setup.sweep_len = 20001;
    EXPECT_TRUE(ktr::trace_file_bytes(fresh.s()).empty());
}

TEST(TraceFile, ADisplaySavedAndReadBackIsTheSame)
{
    StartedInstrument a;
    const auto bytes = saved_display(a);

    StartedInstrument b;
    b.s().file_path = ktr::Variant::text("x.trc");
    ktr::ByteReader r(bytes);
    ASSERT_TRUE(ktr::read_current_layout(r, b.panel(), b.s()));
    ASSERT_TRUE(ktr::set_span_control_from_readout(b.panel()));
    EXPECT_EQ(b.s().setup, a.s().setup);
    for (auto c : {ctl::Text4, ctl::Text5, ctl::Text6, ctl::Text7, ctl::Text1})
        EXPECT_EQ(b.text(c), a.text(c)) << ktr::control_entry(c).name;
    for (auto c : {ctl::HScroll1, ctl::VScroll1, ctl::VScroll2, ctl::VScroll3, ctl::HScroll3, ctl::HScroll4})
        EXPECT_EQ(b.panel().value(c), a.panel().value(c)) << ktr::control_entry(c).name;
    EXPECT_EQ(b.panel().list_index(ctl::Combo1), 2);
    EXPECT_EQ(b.s().band_base, 950);
    for (int n : {0, 1, 255, 500}) {
        EXPECT_EQ(b.s().stored_a[n], a.s().stored_a[n]) << n;
        EXPECT_EQ(b.s().stored_b[n], a.s().stored_b[n]) << n;
    }
    EXPECT_TRUE(b.s().stored_a[501].is_unset());
    EXPECT_EQ(b.s().display_b.number(), 3);
    // The unit options follow ref_unit only at the reference-level change.
    EXPECT_EQ(b.s().setup.ref_unit, 0);
    EXPECT_TRUE(b.panel().checked(ctl::Option2_1));
    EXPECT_EQ(b.text(ctl::Combo2), "-40") << "the stored position, in the unit still shown";
    ktr::reference_level_changed(b.panel(), b.s());
    EXPECT_TRUE(b.panel().checked(ctl::Option2_0));
    EXPECT_EQ(b.text(ctl::Combo2), " 9");
}

// A file of the older layout, sweep length 2.
std::vector<std::uint8_t> older_layout_file()
{
    // Fields 1, 5, 6, 7 tagged 2, 7, 5, 5; a whole span: the bytes where the
    // record keeps video_filter (38, 39) are 0, and its ref_unit (36, 37)
    // reads the span's tag 5.
    Bytes f;
    f.i16(2).i16(2);                                     // 1 sweep length 2
    f.i32(0x00FF0C0C).i32(0x000000FF).i32(0x00008000);   // 2 to 4 colours
    f.i16(7).f64(46000.5);                               // 5 date
    f.i16(5).f64(250);                                   // 6 centre within the band
    f.i16(5).f64(100);                                   // 7 span control
    f.i16(2).i16(0);                                     // 8 unused
    f.i16(2).i16(-22);                                   // 9 vertical position term
    f.i16(100);                                          // 10 vertical gain
    f.i16(10);                                           // 11 horizontal position term
    f.i16(2).i16(200);                                   // 12 level line 1
    for (int n = 0; n <= 2; ++n) f.i16(2).i16(10 + n).i16(2).i16(20 + n);
    return f.b;
}

TEST(TraceFile, TheInstrumentOpensASavedDisplayInItsUnitWithTraceAOnView)
{
    StartedInstrument a;
    const auto bytes = saved_display(a);

    StartedInstrument b;
    RedrawWatch redraws(b);
    std::string problem;
    ASSERT_TRUE(b.instrument().files().open_bytes(QStringLiteral("x.trc"), bytes, problem)) << problem;
    EXPECT_TRUE(problem.empty());
    EXPECT_EQ(b.s().setup, a.s().setup);
    for (auto c : {ctl::Text4, ctl::Text5, ctl::Text6, ctl::Text7, ctl::Text1, ctl::Combo2})
        EXPECT_EQ(b.text(c), a.text(c)) << ktr::control_entry(c).name;
    for (auto c : {ctl::HScroll1, ctl::VScroll1, ctl::VScroll2, ctl::VScroll3, ctl::HScroll3, ctl::HScroll4})
        EXPECT_EQ(b.panel().value(c), a.panel().value(c)) << ktr::control_entry(c).name;
    EXPECT_TRUE(b.panel().checked(ctl::Option2_0)) << "dBmv, as the file's ref_unit says";
    EXPECT_EQ(b.s().display_a.number(), ktr::mode_view);
    EXPECT_EQ(b.s().display_b.number(), 3);
    EXPECT_EQ(b.panel().caption(), "TELVO  KTR-58 SPECTRUM ANALYZER  x.trc");
    EXPECT_EQ(b.s().old_layout_retry, 0) << "read in the current layout";
    EXPECT_TRUE(redraws.canvas_repainted());
    EXPECT_GT(redraws.picture_changes(), 0);
}

TEST(TraceFile, AnOlderLayoutFileFailsTheCurrentAttemptThenOpensInDbmv)
{
    const std::vector<std::uint8_t> f = older_layout_file();
    ASSERT_EQ(f[36], 5);
    ASSERT_EQ(f[38], 0);
    ASSERT_EQ(f[39], 0);

    // Acquiring, where no handler redraws between the parts, and paused,
    // where each bar the parts set redraws at once.
    for (const bool acquiring : {true, false}) {
        SCOPED_TRACE(acquiring ? "acquiring" : "paused");
        StartedInstrument w;
        if (acquiring) w.press_run();
        ASSERT_EQ(w.s().caption_base, "TELVO  KTR-58 SPECTRUM ANALYZER ") << "as start-up leaves it";
        w.s().file_path = ktr::Variant::text("old.trc");
        const int video_filter = w.panel().value(ctl::HScroll1);
        ktr::ByteReader current(f);
        EXPECT_FALSE(ktr::read_current_layout(current, w.panel(), w.s()));
        EXPECT_EQ(w.s().sweep_len.number(), 2) << "step 1 done";
        EXPECT_EQ(w.panel().value(ctl::HScroll1), video_filter) << "step 2 refused";
        EXPECT_EQ(w.s().setup.ref_unit, 5);

        ktr::ByteReader older(f);
        ASSERT_TRUE(ktr::read_older_layout_fields(older, w.panel(), w.s()));
        ktr::reference_level_changed(w.panel(), w.s());
        ASSERT_TRUE(ktr::read_older_layout_block(older, w.panel(), w.s()));
        EXPECT_TRUE(w.panel().checked(ctl::Option2_0)) << "dBmv";
        EXPECT_EQ(w.s().unit_suffix.to_text(), " dBmv");
        EXPECT_EQ(w.panel().fill_colour(ctl::Shape8), 0x00FF0C0C);
        EXPECT_EQ(w.s().setup.line_rgb, 0x00008000);
        EXPECT_EQ(w.panel().value(ctl::HScroll3), 200);
        EXPECT_EQ(w.panel().value(ctl::VScroll2), 60);
        EXPECT_EQ(w.panel().value(ctl::VScroll1), -12);
        EXPECT_EQ(w.panel().value(ctl::VScroll3), 100);
        EXPECT_EQ(w.panel().value(ctl::HScroll4), 100);
        EXPECT_EQ(w.text(ctl::Text3), "2025-12-09 12:00:00");
        EXPECT_EQ(w.text(ctl::Text5), "250");
        EXPECT_EQ(w.text(ctl::Text4), " 200");
        EXPECT_EQ(w.text(ctl::Text6), " 300");
        EXPECT_EQ(w.s().stored_a_n.number(), 2);
        EXPECT_EQ(w.s().stored_b_n, 2);
        EXPECT_EQ(w.s().stored_a[2], ktr::Cell::int16(12));
        EXPECT_EQ(w.s().stored_b[0], ktr::Cell::int16(20));
        EXPECT_EQ(w.panel().caption(), "TELVO  KTR-58 SPECTRUM ANALYZER  old.trc");
    }
}

TEST(TraceFile, TheInstrumentOpensAnOlderLayoutFileThroughBothAttempts)
{
    StartedInstrument o;
    RedrawWatch redraws(o);
    std::string problem;
    ASSERT_TRUE(o.instrument().files().open_bytes(QStringLiteral("old.trc"), older_layout_file(), problem)) << problem;
    EXPECT_EQ(o.s().old_layout_retry, -1) << "the current layout was tried first";
    EXPECT_TRUE(o.panel().checked(ctl::Option2_0)) << "dBmv";
    EXPECT_EQ(o.s().unit_suffix.to_text(), " dBmv");
    EXPECT_EQ(o.panel().fill_colour(ctl::Shape8), 0x00FF0C0C);
    EXPECT_EQ(o.panel().value(ctl::HScroll3), 200);
    EXPECT_EQ(o.panel().value(ctl::VScroll2), 60);
    // Paused, the bars set before the vertical ones redraw, and a redraw
    // writes v_offset and v_gain from the bars as they stand: the file's own
    // terms still reach VScroll1 and VScroll3.
    EXPECT_EQ(o.panel().value(ctl::VScroll1), -12);
    EXPECT_EQ(o.panel().value(ctl::VScroll3), 100);
    EXPECT_EQ(o.panel().value(ctl::HScroll4), 100);
    EXPECT_EQ(o.text(ctl::Text3), "2025-12-09 12:00:00");
    EXPECT_EQ(o.text(ctl::Text5), "250");
    EXPECT_EQ(o.text(ctl::Text4), " 200");
    EXPECT_EQ(o.text(ctl::Text6), " 300");
    EXPECT_EQ(o.s().stored_a[2], ktr::Cell::int16(12));
    EXPECT_EQ(o.s().stored_b[0], ktr::Cell::int16(20));
    EXPECT_EQ(o.s().display_a.number(), ktr::mode_view);
    EXPECT_EQ(o.panel().caption(), "TELVO  KTR-58 SPECTRUM ANALYZER  old.trc");
    EXPECT_TRUE(redraws.canvas_repainted());
}

// Opened while paused, every bar apply_setup moves before its last step
// redraws, and a redraw writes the 2 dB/div box's state into the record:
// the file's own setting still reaches the box.
TEST(TraceFile, ASavedTwoDbPerDivReopensWhilePausedAsSaved)
{
    StartedInstrument a;
    a.panel().set_value(ctl::Check1, 1);
    ASSERT_EQ(a.s().setup.two_db_per_div, 1) << "the redraw took the box";
    const auto bytes = saved_display(a);

    StartedInstrument b;
    std::string problem;
    ASSERT_TRUE(b.instrument().files().open_bytes(QStringLiteral("x.trc"), bytes, problem)) << problem;
    EXPECT_EQ(b.panel().value(ctl::Check1), 1);
    EXPECT_EQ(b.s().setup.two_db_per_div, 1);
}

TEST(DefaultsFile, ReadBackGivesThePortWordAndAnEmptyFileIsCutShort)
{
    StartedInstrument a;
    acquire(a);
    a.s().port_word = ktr::lpt2_base;
    ktr::capture_setup(a.panel(), a.s(), 46000);
    const auto bytes = ktr::defaults_file_bytes(a.s());
    StartedInstrument b;
    ktr::ByteReader r(bytes);
    ASSERT_EQ(ktr::read_defaults(r, b.panel(), b.s()), "");
    EXPECT_EQ(b.s().port_word, ktr::lpt2_base);
    EXPECT_EQ(b.s().stored_b[7], a.s().stored_b[7]);

    // An empty file is cut short before anything is applied.
    StartedInstrument c;
    c.s().sweep_len = ktr::Variant::int16(500);
    const int video_filter = c.panel().value(ctl::HScroll1);
    ktr::ByteReader nothing(nullptr, 0);
    EXPECT_EQ(ktr::read_defaults(nothing, c.panel(), c.s()), "it is cut short");
    EXPECT_EQ(c.s().sweep_len.number(), 500);
    EXPECT_EQ(c.panel().value(ctl::HScroll1), video_filter) << "the bar as it was";
}

}  // namespace

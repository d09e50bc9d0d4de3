// Trace files and the defaults file as bytes, and their readers over a fake
// form: the current layout, the older layout it hands over to, the defaults.

#include <gtest/gtest.h>

#include "files/setup_codec.h"
#include "files/setup_steps.h"
#include "files/trace_file.h"
#include "wired_form.h"

namespace {

namespace ctl = ktr::ctl;
using ktr::test::WiredForm;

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
void acquire(WiredForm& w)
{
    auto& s = *w.s;
    s.sweep_len = ktr::Variant::int16(500);
    for (int n = 0; n <= 500; ++n) {
        s.stored_a[n] = ktr::Cell::int16(static_cast<std::int16_t>(n % 256));
        s.stored_b[n] = ktr::Cell::int16(static_cast<std::int16_t>(255 - n % 256));
    }
    w.form.set_value(ctl::HScroll1, 27);
    w.form.set_value(ctl::VScroll1, -12);
    w.form.set_value(ctl::VScroll2, 50);
    w.form.set_value(ctl::VScroll3, 100);
    w.form.set_value(ctl::HScroll2, 27);
    w.form.set_value(ctl::HScroll3, 241);
    w.form.set_checked(ctl::Option1_1, true);
    w.form.set_checked(ctl::Option3_1, true);
    s.line_mode = ktr::Variant::int16(1);
    s.marker_mode = ktr::Variant::int16(1);
    s.display_a = ktr::Variant::int16(1);
    s.display_b = ktr::Variant::int16(3);
    s.Dataport = ktr::Variant::int16(ktr::lpt1_base);
    s.port_word = ktr::lpt1_base;
}

TEST(TraceFile, SizesAndTheDefaultsPortWord)
{
    WiredForm w;
    w.start();
    acquire(w);
    ktr::capture_setup(w.form, *w.s, 46000);
    EXPECT_EQ(ktr::trace_file_bytes(*w.s).size(), 84u + 4008u);
    const auto defaults = ktr::defaults_file_bytes(*w.s);
    ASSERT_EQ(defaults.size(), 84u + 4008u + 2u);
    EXPECT_EQ(defaults[defaults.size() - 2], 0x78);
    EXPECT_EQ(defaults[defaults.size() - 1], 0x03);

    // Before any acquisition every cell is a 2-byte tag-0 value.
    WiredForm fresh;
    fresh.start();
    fresh.s->sweep_len = ktr::Variant::int16(500);
    ktr::capture_setup(fresh.form, *fresh.s, 46000);
    const auto empty = ktr::trace_file_bytes(*fresh.s);
    ASSERT_EQ(empty.size(), 84u + 501u * 2u * 2u);
    for (std::size_t i = 84; i < empty.size(); ++i) ASSERT_EQ(empty[i], 0) << i;
    // A sweep_len past the rows gives no file at all.
    fresh.s->setup.sweep_len = 20001;
    EXPECT_TRUE(ktr::trace_file_bytes(*fresh.s).empty());
}

TEST(TraceFile, ADisplaySavedAndReadBackIsTheSame)
{
    WiredForm a;
    a.start();
    acquire(a);
    a.form.set_list_index(ctl::Combo1, 2);
    a.type(ctl::Text5, "1100");
    a.form.set_value(ctl::HScroll4, 120);
    a.form.set_text(ctl::Text1, "antenna 3, \xE2\x82\xAC 12");
    a.form.set_checked(ctl::Option2_0, true);  // dBmv
    a.form.set_list_index(ctl::Combo2, 2);
    a.s->setup.reserved_4 = {9, 8, 7, 6};
    ktr::capture_setup(a.form, *a.s, 46000.25);
    const auto bytes = ktr::trace_file_bytes(*a.s);

    WiredForm b;
    b.start();
    b.s->file_path = ktr::Variant::text("x.trc");
    ktr::ByteReader r(bytes);
    ASSERT_TRUE(ktr::read_current_layout(r, b.form, *b.s));
    ASSERT_TRUE(ktr::set_span_control_from_readout(b.form));
    EXPECT_EQ(b.s->setup, a.s->setup);
    for (auto c : {ctl::Text4, ctl::Text5, ctl::Text6, ctl::Text7, ctl::Text1})
        EXPECT_EQ(b.text(c), a.text(c)) << ktr::control_entry(c).name;
    for (auto c : {ctl::HScroll1, ctl::VScroll1, ctl::VScroll2, ctl::VScroll3, ctl::HScroll3, ctl::HScroll4})
        EXPECT_EQ(b.form.value(c), a.form.value(c)) << ktr::control_entry(c).name;
    EXPECT_EQ(b.form.list_index(ctl::Combo1), 2);
    EXPECT_EQ(b.s->band_base, 950);
    for (int n : {0, 1, 255, 500}) {
        EXPECT_EQ(b.s->stored_a[n], a.s->stored_a[n]) << n;
        EXPECT_EQ(b.s->stored_b[n], a.s->stored_b[n]) << n;
    }
    EXPECT_TRUE(b.s->stored_a[501].is_unset());
    EXPECT_EQ(b.s->display_b.number(), 3);
    // The unit options follow ref_unit only at the reference-level change.
    EXPECT_EQ(b.s->setup.ref_unit, 0);
    EXPECT_TRUE(b.form.checked(ctl::Option2_1));
    EXPECT_EQ(b.text(ctl::Combo2), "-40") << "the stored position, in the unit still shown";
    ktr::reference_level_changed(b.form, *b.s);
    EXPECT_TRUE(b.form.checked(ctl::Option2_0));
    EXPECT_EQ(b.text(ctl::Combo2), " 9");
}

TEST(TraceFile, AnOlderLayoutFileFailsTheCurrentAttemptThenOpensInDbmv)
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
    ASSERT_EQ(f.b[36], 5);
    ASSERT_EQ(f.b[38], 0);
    ASSERT_EQ(f.b[39], 0);

    WiredForm w;
    w.start();
    w.s->caption_base = "TELVO  KTR-58 SPECTRUM ANALYZER ";
    w.s->file_path = ktr::Variant::text("old.trc");
    ktr::ByteReader current(f.b);
    EXPECT_FALSE(ktr::read_current_layout(current, w.form, *w.s));
    EXPECT_EQ(w.s->sweep_len.number(), 2) << "step 1 done";
    EXPECT_EQ(w.form.value(ctl::HScroll1), 10) << "step 2 refused";
    EXPECT_EQ(w.s->setup.ref_unit, 5);

    ktr::ByteReader older(f.b);
    ASSERT_TRUE(ktr::read_older_layout_fields(older, w.form, *w.s));
    ktr::reference_level_changed(w.form, *w.s);
    ASSERT_TRUE(ktr::read_older_layout_block(older, w.form, *w.s));
    EXPECT_TRUE(w.form.checked(ctl::Option2_0)) << "dBmv";
    EXPECT_EQ(w.s->unit_suffix.to_text(), " dBmv");
    EXPECT_EQ(w.form.fill_colour(ctl::Shape8), 0x00FF0C0C);
    EXPECT_EQ(w.s->setup.line_rgb, 0x00008000);
    EXPECT_EQ(w.form.value(ctl::HScroll3), 200);
    EXPECT_EQ(w.form.value(ctl::VScroll2), 60);
    EXPECT_EQ(w.form.value(ctl::VScroll1), -12);
    EXPECT_EQ(w.form.value(ctl::VScroll3), 100);
    EXPECT_EQ(w.form.value(ctl::HScroll4), 100);
    EXPECT_EQ(w.text(ctl::Text3), "2025-12-09 12:00:00");
    EXPECT_EQ(w.text(ctl::Text5), "250");
    EXPECT_EQ(w.text(ctl::Text4), " 200");
    EXPECT_EQ(w.text(ctl::Text6), " 300");
    EXPECT_EQ(w.s->stored_a_n.number(), 2);
    EXPECT_EQ(w.s->stored_b_n, 2);
    EXPECT_EQ(w.s->stored_a[2], ktr::Cell::int16(12));
    EXPECT_EQ(w.s->stored_b[0], ktr::Cell::int16(20));
    EXPECT_EQ(w.form.caption(), "TELVO  KTR-58 SPECTRUM ANALYZER  old.trc");
}

TEST(TraceFile, TheSpanControlTakesTheReadoutRoundedHalvesToEven)
{
    const struct {
        const char* span;
        bool taken;
        int value;
    } cases[] = {{"250", true, 250}, {"12.5", true, 12}, {"13.5", true, 14}, {" 500", true, 500},
                 {"500.5", true, 500}, {"501", false, 0}, {"-1", false, 0}, {"1e9", false, 0}};
    for (const auto& c : cases) {
        ktr::test::FakeForm form;
        form.at(ctl::Text7).text = c.span;
        EXPECT_EQ(ktr::set_span_control_from_readout(form), c.taken) << c.span;
        if (c.taken) {
            EXPECT_EQ(form.value(ctl::HScroll4), c.value) << c.span;
        }
    }
}

TEST(DefaultsFile, ReadBackGivesThePortWordAndAnEmptyFileStopsAtStepTwo)
{
    WiredForm a;
    a.start();
    acquire(a);
    a.s->port_word = ktr::lpt2_base;
    ktr::capture_setup(a.form, *a.s, 46000);
    const auto bytes = ktr::defaults_file_bytes(*a.s);
    WiredForm b;
    b.start();
    ktr::ByteReader r(bytes);
    ASSERT_TRUE(ktr::read_defaults(r, b.form, *b.s));
    EXPECT_EQ(b.s->port_word, ktr::lpt2_base);
    EXPECT_EQ(b.s->stored_b[7], a.s->stored_b[7]);

    // No file: the record keeps its members, sweep_len 0 goes in, the video
    // filter of 0 stops the apply; the start-up colours stay.
    WiredForm c;
    c.start();
    c.s->setup.trace_a_rgb = ktr::default_trace_a_rgb;
    c.s->sweep_len = ktr::Variant::int16(500);
    ktr::ByteReader nothing(nullptr, 0);
    EXPECT_FALSE(ktr::read_defaults(nothing, c.form, *c.s));
    EXPECT_EQ(c.s->sweep_len.number(), 0);
    EXPECT_EQ(c.s->setup.trace_a_rgb, ktr::default_trace_a_rgb);
    EXPECT_EQ(c.form.value(ctl::HScroll1), 10) << "the bar as it was";
}

}  // namespace

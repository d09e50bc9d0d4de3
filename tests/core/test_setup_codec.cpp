// The setup record, tagged values and the sample block against bytes
// written out by hand from the layout of trace files: every member at its
// offset, the note in Windows-1252, every tag, and what a file that ends
// early leaves alone.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "files/setup_codec.h"

namespace {

using ktr::ByteReader;
using ktr::ByteWriter;
using ktr::Cell;
using ktr::SetupRecord;
using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------- helpers

// The little-endian bytes of an integer of `n` bytes.
Bytes le(std::uint64_t v, int n)
{
    Bytes b;
    // Byte i is v shifted right by 8*i and cut to 8 bits, so bits above 8*n are dropped. le(500,
    // 2) gives 0xF4 0x01, the sweep_len bytes in the table below. A negative value cast to uint16
    // gives its two's-complement bytes.
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return b;
}

// Joins the parts in the order given, building expected bytes from pieces.
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Each char becomes one byte as it is, with no change of encoding.
Bytes text_bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes slice(const Bytes& b, std::size_t offset, std::size_t size)
{
    // An offset past the end gives nothing, and the end is clipped to the size, so slicing 4 bytes
    // at 86 of an 88-byte file gives 2 bytes and the comparison fails rather than reading past the
    // vector.
    if (offset > b.size()) return {};
    const std::size_t end = std::min(b.size(), offset + size);
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(offset), b.begin() + static_cast<std::ptrdiff_t>(end));
}

// Encodes the record into a new vector through a ByteWriter over it.
Bytes written_record(const SetupRecord& r)
{
    Bytes out;
    ByteWriter w(out);
    ktr::write_record(w, r);
    return out;
}

Bytes written_cell(const Cell& c)
{
    Bytes out;
    ByteWriter w(out);
    ktr::write_tagged(w, c);
    return out;
}

// ------------------------------------------------------ the record layout

// A record with a different value in every member, as a saved trace file
// might hold it.
SetupRecord sample_record()
{
    // Every member is set to a value that is neither zero nor shared with old_record(), so a
    // member read from the wrong offset, or not at all, shows. The note is empty, so members after
    // it sit at the table's offsets.
    SetupRecord r;
    r.sweep_len = 500;
    r.trace_a_rgb = 0x00FF0C0C;
    r.trace_b_rgb = 0x000000FF;
    r.line_rgb = 0x00123456;
    r.ref_level_index = 7;
    // The same double and bytes appear as the date cell in tagged_cases().
    r.date_saved = 45000.5;  // 15 March 2023, noon
    r.centre_mhz = 250.0f;
    r.reserved_1 = {0xA1, 0xA2};
    r.span_mhz = 500.0f;
    r.band_index = 2;
    r.ref_unit = 1;
    r.video_filter = 35;
    r.vertical_position = -20;
    r.vertical_gain = 120;
    r.horizontal_position = 40;
    r.horizontal_gain = -5;
    r.line1_position = 100;
    r.line2_position = 200;
    r.spare_setting = 3;
    r.reserved_2 = {0xB1, 0xB2, 0xB3, 0xB4};
    r.sweep_rate = 25;
    r.reserved_3 = {0xC1, 0xC2, 0xC3, 0xC4};
    r.note_text = "";
    r.marker_mode = 2;
    r.line_mode = 1;
    // -50 as int16 is 0xFFCE, stored 0xCE 0xFF; 1050 below is 0x041A, stored 0x1A 0x04.
    r.marker1_position = -50;
    r.marker2_position = 1050;
    r.reserved_4 = {0xD1, 0xD2, 0xD3, 0xD4};
    r.display_a = 3;
    r.display_b = 2;
    r.two_db_per_div = 1;
    return r;
}

// Another record, differing from the sample in every member: what a record
// held before a file was read into it.
SetupRecord old_record()
{
    // It differs from sample_record() in every member, the note included, so any member a read
    // does not replace is seen in the comparison.
    SetupRecord r;
    r.sweep_len = -1;
    r.trace_a_rgb = 1;
    r.trace_b_rgb = 2;
    r.line_rgb = 3;
    r.ref_level_index = 4;
    r.date_saved = 5.25;
    r.centre_mhz = 6.5f;
    r.reserved_1 = {7, 7};
    r.span_mhz = 8.5f;
    r.band_index = 9;
    r.ref_unit = 10;
    r.video_filter = 11;
    r.vertical_position = 12;
    r.vertical_gain = 13;
    r.horizontal_position = 14;
    r.horizontal_gain = 15;
    r.line1_position = 16;
    r.line2_position = 17;
    r.spare_setting = 18;
    r.reserved_2 = {19, 19, 19, 19};
    r.sweep_rate = 20;
    r.reserved_3 = {21, 21, 21, 21};
    r.note_text = "old note";
    r.marker_mode = 22;
    r.line_mode = 23;
    r.marker1_position = 24;
    r.marker2_position = 25;
    r.reserved_4 = {26, 26, 26, 26};
    r.display_a = 27;
    r.display_b = 28;
    r.two_db_per_div = 29;
    return r;
}

// A member of the record: its offset in the file (for a member after the
// note, the offset with an empty note), and its bytes in sample_record().
struct Field {
    // Used in failure messages and to find the reserved members by name.
    const char* name;
    std::size_t offset;
    // True when the note's size in bytes must be added to offset to find the member in a file.
    bool after_note;
    Bytes bytes;
    // Copies just this member from one record to another.
    void (*copy)(SetupRecord& to, const SetupRecord& from);
};

// Turns the member name into its text, the remaining arguments into the byte vector, and a
// capture-less lambda into the copy function pointer.
#define FIELD(member, offset, after_note, ...) \
    Field{#member, offset, after_note, Bytes{__VA_ARGS__}, [](SetupRecord& to, const SetupRecord& from) { to.member = from.member; }}

// clang-format off
const std::vector<Field>& fields()
{
    // Members in file order, with the offsets an empty note gives. Bytes 64 and 65 hold the note's
    // length and are no Field. The last member ends at 84, the size of a record with an empty
    // note.
    static const std::vector<Field> table{
        FIELD(sweep_len,           0,  false, 0xF4, 0x01),
        FIELD(trace_a_rgb,         2,  false, 0x0C, 0x0C, 0xFF, 0x00),
        FIELD(trace_b_rgb,         6,  false, 0xFF, 0x00, 0x00, 0x00),
        FIELD(line_rgb,            10, false, 0x56, 0x34, 0x12, 0x00),
        FIELD(ref_level_index,     14, false, 0x07, 0x00),
        FIELD(date_saved,          16, false, 0x00, 0x00, 0x00, 0x00, 0x10, 0xF9, 0xE5, 0x40),
        FIELD(centre_mhz,          24, false, 0x00, 0x00, 0x7A, 0x43),
        FIELD(reserved_1,          28, false, 0xA1, 0xA2),
        FIELD(span_mhz,            30, false, 0x00, 0x00, 0xFA, 0x43),
        FIELD(band_index,          34, false, 0x02, 0x00),
        FIELD(ref_unit,            36, false, 0x01, 0x00),
        FIELD(video_filter,        38, false, 0x23, 0x00),
        FIELD(vertical_position,   40, false, 0xEC, 0xFF),
        FIELD(vertical_gain,       42, false, 0x78, 0x00),
        FIELD(horizontal_position, 44, false, 0x28, 0x00),
        FIELD(horizontal_gain,     46, false, 0xFB, 0xFF),
        FIELD(line1_position,      48, false, 0x64, 0x00),
        FIELD(line2_position,      50, false, 0xC8, 0x00),
        FIELD(spare_setting,       52, false, 0x03, 0x00),
        FIELD(reserved_2,          54, false, 0xB1, 0xB2, 0xB3, 0xB4),
        FIELD(sweep_rate,          58, false, 0x19, 0x00),
        FIELD(reserved_3,          60, false, 0xC1, 0xC2, 0xC3, 0xC4),
        // note: 64, a uint16 length then its bytes
        FIELD(marker_mode,         66, true,  0x02, 0x00),
        FIELD(line_mode,           68, true,  0x01, 0x00),
        FIELD(marker1_position,    70, true,  0xCE, 0xFF),
        FIELD(marker2_position,    72, true,  0x1A, 0x04),
        FIELD(reserved_4,          74, true,  0xD1, 0xD2, 0xD3, 0xD4),
        FIELD(display_a,           78, true,  0x03, 0x00),
        FIELD(display_b,           80, true,  0x02, 0x00),
        FIELD(two_db_per_div,      82, true,  0x01, 0x00),
    };
    return table;
}
// clang-format on

constexpr std::size_t note_offset = 64;

// With a 4-byte note, marker_mode at 66 moves to 70; members before the note keep their offsets.
std::size_t offset_in_file(const Field& f, std::size_t note_size) { return f.offset + (f.after_note ? note_size : 0); }

// The bytes of sample_record() with a note of `note` (already in
// Windows-1252), laid out from the table above.
Bytes record_fixture(const Bytes& note)
{
    // Filled with 0xEE, so any byte no member writes would stand out. The coverage test below
    // checks that none is left.
    Bytes out(84 + note.size(), 0xEE);
    for (const Field& f : fields()) {
        const std::size_t at = offset_in_file(f, note.size());
        std::copy(f.bytes.begin(), f.bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // The note's size as two little-endian bytes at 64, then the note itself from 66; the members
    // after it were already placed past its end.
    const Bytes length = le(note.size(), 2);
    std::copy(length.begin(), length.end(), out.begin() + note_offset);
    std::copy(note.begin(), note.end(), out.begin() + note_offset + 2);
    return out;
}

// visit_setup_members counts the record's members; the table must hold all of them but the note.
// Each of the 84 bytes must then be claimed exactly once: an overlap counts 2, a gap 0.
TEST(SetupCodecRecord, TheTableCoversEveryMemberAndEveryByteOnce)
{
    int members = 0;
    SetupRecord r;
    ktr::visit_setup_members(r, [&](const char*, auto&) { ++members; });
    EXPECT_EQ(members, static_cast<int>(fields().size()) + 1) << "every member but the note is in the table";

    std::vector<int> covered(84, 0);
    // The note's length bytes are counted here, as no Field holds them.
    covered[note_offset] = covered[note_offset + 1] = 1;
    for (const Field& f : fields())
        for (std::size_t i = 0; i < f.bytes.size(); ++i) ++covered[f.offset + i];
    for (std::size_t i = 0; i < covered.size(); ++i) EXPECT_EQ(covered[i], 1) << "byte " << i;
}

// ------------------------------------------------------------ the record

struct NoteCase {
    const char* label;
    std::string utf8;
    Bytes file;  // the note as the file holds it
};

const std::vector<NoteCase>& note_cases()
{
    // ASCII passes as it is, é and € become one byte each, and CR LF is kept.
    static const std::vector<NoteCase> cases{
        {"empty note", "", {}},
        {"plain note", "Antenna 2, roof", text_bytes("Antenna 2, roof")},
        {"accents and the euro sign", "caf\u00E9 \u20AC5", {'c', 'a', 'f', 0xE9, ' ', 0x80, '5'}},
        {"lines", "a\r\nb", {'a', '\r', '\n', 'b'}},
    };
    return cases;
}

// For each note the written record is 84 bytes plus the note's file bytes. Every member must be at
// its shifted offset, and the whole output must equal the fixture, so nothing stray is written.
TEST(SetupCodecRecord, WritesEveryMemberAtItsOffset)
{
    for (const NoteCase& c : note_cases()) {
        SCOPED_TRACE(c.label);
        SetupRecord r = sample_record();
        r.note_text = c.utf8;
        const Bytes out = written_record(r);
        const std::size_t n = c.file.size();
        ASSERT_EQ(out.size(), 84 + n);
        for (const Field& f : fields())
            EXPECT_EQ(slice(out, offset_in_file(f, n), f.bytes.size()), f.bytes) << f.name;
        EXPECT_EQ(slice(out, note_offset, 2), le(n, 2)) << "note length";
        EXPECT_EQ(slice(out, note_offset + 2, n), c.file) << "note bytes";
        EXPECT_EQ(out, record_fixture(c.file));
    }
}

// Read over old_record(), the fixture must give the sample with the note back in UTF-8, replacing
// every old value. The reader must end exactly at the file's end.
TEST(SetupCodecRecord, ReadsEveryMemberFromItsOffset)
{
    for (const NoteCase& c : note_cases()) {
        SCOPED_TRACE(c.label);
        const Bytes file = record_fixture(c.file);
        SetupRecord expected = sample_record();
        expected.note_text = c.utf8;
        SetupRecord read = old_record();
        ByteReader r(file);
        ktr::read_record(r, read);
        EXPECT_EQ(read, expected);
        EXPECT_EQ(r.position(), file.size());
    }
}

// Each member is written alone over a default record. ASSERT_NE guards that the sample value
// differs from the default, so a member that was dropped would show. Reading back over
// old_record() must give the lone member and zeros everywhere else, so zeros replace old values
// too. The note alone is tried last.
TEST(SetupCodecRecord, EveryMemberRoundTripsOnItsOwn)
{
    const SetupRecord sample = sample_record();
    for (const Field& f : fields()) {
        SetupRecord one;  // all zero but this member
        f.copy(one, sample);
        ASSERT_NE(one, SetupRecord()) << f.name;
        const Bytes out = written_record(one);
        ASSERT_EQ(out.size(), 84u);
        EXPECT_EQ(slice(out, f.offset, f.bytes.size()), f.bytes) << f.name;
        SetupRecord back = old_record();
        ByteReader r(out);
        ktr::read_record(r, back);
        EXPECT_EQ(back, one) << f.name;
    }
    SetupRecord with_note;
    with_note.note_text = "only the note";
    SetupRecord back = old_record();
    const Bytes out = written_record(with_note);
    ByteReader r(out);
    ktr::read_record(r, back);
    EXPECT_EQ(back, with_note);
}

// Members are set by type: the lowest record gets int16 and int32 minimums, the most negative
// float, a NaN double, a note of one NUL and zero bytes. The highest record gets the maximums, the
// smallest denormal float, minus infinity, ÿ and 0xFF bytes.
TEST(SetupCodecRecord, ExtremeValuesComeBackBitForBit)
{
    using i16 = std::numeric_limits<std::int16_t>;
    using i32 = std::numeric_limits<std::int32_t>;
    SetupRecord lowest;
    SetupRecord highest;
    ktr::visit_setup_members(lowest, [](const char*, auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, std::int16_t>) m = i16::min();
        else if constexpr (std::is_same_v<T, std::int32_t>) m = i32::min();
        else if constexpr (std::is_same_v<T, float>) m = -std::numeric_limits<float>::max();
        else if constexpr (std::is_same_v<T, double>) m = std::numeric_limits<double>::quiet_NaN();
        else if constexpr (std::is_same_v<T, std::string>) m = std::string(1, '\0');
        else m.fill(0x00);
    });
    ktr::visit_setup_members(highest, [](const char*, auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, std::int16_t>) m = i16::max();
        else if constexpr (std::is_same_v<T, std::int32_t>) m = i32::max();
        else if constexpr (std::is_same_v<T, float>) m = std::numeric_limits<float>::denorm_min();
        else if constexpr (std::is_same_v<T, double>) m = -std::numeric_limits<double>::infinity();
        else if constexpr (std::is_same_v<T, std::string>) m = "\u00FF";
        else m.fill(0xFF);
    });
    for (const SetupRecord& record : {lowest, highest}) {
        const Bytes out = written_record(record);
        SetupRecord back = old_record();
        ByteReader r(out);
        ktr::read_record(r, back);
        // The records are compared through their bytes, because a NaN never compares equal to
        // itself and a record comparison would fail.
        EXPECT_EQ(written_record(back), out);
        EXPECT_EQ(back.sweep_len, record.sweep_len);
        EXPECT_EQ(back.trace_a_rgb, record.trace_a_rgb);
        EXPECT_EQ(back.note_text, record.note_text);
    }
}

// The note 'o', 'k', 0x81, 0x8D, 0x9D holds bytes Windows-1252 leaves undefined. Writing the read
// record must give the file back unchanged, note included.
TEST(SetupCodecRecord, ReservedBytesSurviveAReadThenAWrite)
{
    // Bytes the program does not use come back as the file had them, even
    // over a record that held others.
    const Bytes file = record_fixture({'o', 'k', 0x81, 0x8D, 0x9D});
    SetupRecord r = old_record();
    ByteReader reader(file);
    ktr::read_record(reader, r);
    const Bytes again = written_record(r);
    EXPECT_EQ(again, file);
    for (const char* name : {"reserved_1", "reserved_2", "reserved_3", "reserved_4"}) {
        for (const Field& f : fields()) {
            if (std::string_view(f.name) != name) continue;
            // 5 is the size of the note above, which shifts the fourth reserved member.
            const std::size_t at = offset_in_file(f, 5);
            EXPECT_EQ(slice(again, at, f.bytes.size()), f.bytes) << name;
        }
    }
}

// Which members a record cut to `k` bytes takes from the file: those whose
// bytes it holds whole, and the note as far as the file goes once its
// length is there. The others keep what they held.
SetupRecord expected_after_cut(std::size_t k, const std::string& note_utf8, const Bytes& note_file)
{
    // Starts from what the record held and takes from the sample only the members whose last byte
    // is within k. The note is taken once both length bytes are there. With the 4-byte "roof" and
    // k = 70, the note (66 to 69) is whole, but marker_mode (70 to 71) is not, so marker_mode
    // keeps 22.
    SetupRecord expected = old_record();
    const SetupRecord sample = sample_record();
    for (const Field& f : fields())
        if (offset_in_file(f, note_file.size()) + f.bytes.size() <= k) f.copy(expected, sample);
    if (k >= note_offset + 2) {
        const std::size_t have = std::min(note_file.size(), k - note_offset - 2);
        // A partial note is expected as its raw bytes; this equals its UTF-8 text only because
        // "roof" is ASCII.
        expected.note_text = have == note_file.size() ? note_utf8 : std::string(note_file.begin(), note_file.begin() + static_cast<std::ptrdiff_t>(have));
    }
    return expected;
}

// The cuts fall one short of, at and one past the ends of members, so each member is tried both
// whole and split. After each read the reader must be at the cut's end.
TEST(SetupCodecRecord, ARecordCutShortKeepsWhatTheFileDoesNotHold)
{
    const std::string note = "roof";
    const Bytes note_file = text_bytes(note);
    const Bytes file = record_fixture(note_file);  // 88 bytes
    // The 88 bytes are 84 plus the 4 of "roof".
    const std::size_t cuts[] = {0, 1, 2, 3, 5, 6, 15, 16, 23, 24, 27, 28, 29, 30, 33, 34,
                                53, 54, 57, 58, 60, 63, 64, 65, 66, 67, 69, 70, 71, 72,
                                77, 78, 79, 82, 83, 86, 87, 88};
    for (std::size_t k : cuts) {
        const Bytes cut = slice(file, 0, k);
        SetupRecord r = old_record();
        ByteReader reader(cut);
        ktr::read_record(reader, r);
        EXPECT_EQ(r, expected_after_cut(k, note, note_file)) << "record cut to " << k << " bytes";
        EXPECT_TRUE(reader.at_end());
    }
}

TEST(SetupCodecRecord, AOneByteFileChangesNothing)
{
    // One byte is too few for sweep_len's two bytes, so the record is left as it was.
    const Bytes one{0x34};
    SetupRecord r = old_record();
    ByteReader reader(one);
    ktr::read_record(reader, r);
    EXPECT_EQ(r, old_record());

    auto s = ktr::make_instrument_state();
    s->stored_a[0] = Cell::int16(11);
    s->stored_b[0] = Cell::real(2.5);
    // A single byte is too few for a tag. The block read still reports success and leaves both
    // first cells as they were.
    ByteReader block(one);
    EXPECT_TRUE(ktr::read_sample_block(block, *s, 500));
    EXPECT_EQ(s->stored_a[0], Cell::int16(11));
    EXPECT_EQ(s->stored_b[0], Cell::real(2.5));
}

// -------------------------------------------------------------- the note

TEST(SetupCodecNote, StoredInWindows1252)
{
    struct Case {
        std::string utf8;
        Bytes file;
        std::string back;  // what reading the file's bytes gives
    };
    // The Latin-1 range maps to itself and € Š ™ Ÿ to their single bytes. A character outside the
    // code page, a byte that is not UTF-8 and a sequence cut short each give one "?", however many
    // UTF-8 bytes they took. U+0081 keeps its byte.
    const Case cases[] = {
        {"", {}, ""},
        {"Level 3", text_bytes("Level 3"), "Level 3"},
        {"\u00E9", {0xE9}, "\u00E9"},                       // é: one byte
        {"\u20AC", {0x80}, "\u20AC"},                       // €
        {"\u0160\u2122\u0178", {0x8A, 0x99, 0x9F}, "\u0160\u2122\u0178"},  // Š ™ Ÿ
        {"\u00A0\u00FF", {0xA0, 0xFF}, "\u00A0\u00FF"},     // the Latin-1 half as it is
        {"\u03A9", {'?'}, "?"},                             // Ω is outside it
        {"a\u4E2Db", {'a', '?', 'b'}, "a?b"},               // three UTF-8 bytes, one "?"
        {"\U0001F600", {'?'}, "?"},                         // four UTF-8 bytes, one "?"
        {"\u0081", {0x81}, "\u0081"},                       // a byte it leaves undefined
        {std::string("x\xFFy"), {'x', '?', 'y'}, "x?y"},    // not UTF-8 at all
        {std::string("\xC3"), {'?'}, "?"},                  // a sequence cut short
    };
    for (const Case& c : cases) {
        const std::string file = ktr::note_to_file(c.utf8);
        EXPECT_EQ(Bytes(file.begin(), file.end()), c.file) << c.utf8;
        EXPECT_EQ(ktr::note_from_file(file), c.back) << c.utf8;
    }
}

// Every byte value, the undefined ones included, decodes and re-encodes to itself, so a note read
// from a file is written back unchanged.
TEST(SetupCodecNote, EveryByteComesBackAsRead)
{
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(ktr::note_to_file(ktr::note_from_file(all)), all);
}

// The length field has 16 bits, so the note is cut to 65535 bytes of the file's encoding, not of
// UTF-8. 32768 é are 65536 UTF-8 bytes but only 32768 file bytes, kept whole; 70000 € are 70000
// file bytes, cut to 65535.
TEST(SetupCodecNote, ALongNoteIsCutTo65535BytesAndItsLengthNeverWraps)
{
    struct Case {
        const char* label;
        std::string utf8;
        std::size_t stored;  // bytes in the file
        std::uint8_t byte;   // each of them
    };
    const Case cases[] = {
        {"65535 letters", std::string(65535, 'a'), 65535, 'a'},
        {"65536 letters", std::string(65536, 'b'), 65535, 'b'},
        {"200000 letters", std::string(200000, 'c'), 65535, 'c'},
        {"32768 e-acute, 65536 UTF-8 bytes", [] { std::string s; for (int i = 0; i < 32768; ++i) s += "\u00E9"; return s; }(), 32768, 0xE9},
        {"70000 euro signs", [] { std::string s; for (int i = 0; i < 70000; ++i) s += "\u20AC"; return s; }(), 65535, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetupRecord r = sample_record();
        r.note_text = c.utf8;
        const Bytes out = written_record(r);
        ASSERT_EQ(out.size(), 84 + c.stored);
        // 65535 is stored as 0xFF 0xFF; 65536 written unchecked would wrap to 0.
        EXPECT_EQ(slice(out, note_offset, 2), le(c.stored, 2));
        const Bytes note = slice(out, note_offset + 2, c.stored);
        EXPECT_EQ(note, Bytes(c.stored, c.byte));
        // marker_mode right after the cut note, and two_db_per_div read back below, show that the
        // members after the note stay in line.
        EXPECT_EQ(slice(out, 66 + c.stored, 2), (Bytes{0x02, 0x00})) << "marker_mode follows the note";

        SetupRecord back = old_record();
        ByteReader reader(out);
        ktr::read_record(reader, back);
        EXPECT_EQ(ktr::note_to_file(back.note_text).size(), c.stored);
        EXPECT_EQ(back.two_db_per_div, 1);
    }
}

// --------------------------------------------------------- tagged values

struct TaggedCase {
    // One tagged value: a 16-bit little-endian tag, then the value's bytes.
    const char* label;
    Cell cell;
    Bytes bytes;
};

const std::vector<TaggedCase>& tagged_cases()
{
    // Tag 0 has no value bytes. Tag 2 is an int16, 3 an int32, 4 a single, 5 a double and 7 a date
    // held as a double. For example, -100000 is 0xFFFE7960, stored 60 79 FE FF after the tag.
    static const std::vector<TaggedCase> cases{
        {"unset, tag 0", Cell(), {0x00, 0x00}},
        {"int16, tag 2", Cell::int16(-2), {0x02, 0x00, 0xFE, 0xFF}},
        {"int16 highest", Cell::int16(32767), {0x02, 0x00, 0xFF, 0x7F}},
        {"int32, tag 3", Cell::int32(-100000), {0x03, 0x00, 0x60, 0x79, 0xFE, 0xFF}},
        {"int32 highest", Cell::int32(0x12345678), {0x03, 0x00, 0x78, 0x56, 0x34, 0x12}},
        {"single, tag 4", Cell::single(1.5f), {0x04, 0x00, 0x00, 0x00, 0xC0, 0x3F}},
        {"double, tag 5", Cell::real(-2.25), {0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xC0}},
        {"date, tag 7", Cell::date(45000.5), {0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0xF9, 0xE5, 0x40}},
    };
    return cases;
}

TEST(SetupCodecTagged, EveryTagOutAndInWithItsSize)
{
    // Indexed by the cell's type value, which this test takes to equal its tag. Each size is 2 for
    // the tag plus the value's bytes, and tags 1 and 6 have no case.
    const std::size_t size_of_tag[8] = {2, 0, 4, 6, 6, 10, 0, 10};
    for (const TaggedCase& c : tagged_cases()) {
        SCOPED_TRACE(c.label);
        const Bytes out = written_cell(c.cell);
        EXPECT_EQ(out, c.bytes);
        EXPECT_EQ(out.size(), size_of_tag[static_cast<int>(c.cell.type())]);
        // int32 99 matches no case, so the read must replace both the value and the type.
        Cell back = Cell::int32(99);
        ByteReader r(c.bytes);
        EXPECT_TRUE(ktr::read_tagged(r, back));
        EXPECT_EQ(back, c.cell);
        EXPECT_EQ(back.type(), c.cell.type());
        EXPECT_EQ(r.position(), c.bytes.size());
    }
}

TEST(SetupCodecTagged, AnUnknownTagFailsAndLeavesTheCell)
{
    // Tags beyond 7 are included, as are 258 (0x0102) and 263 (0x0107), whose low byte is a known
    // tag, so the whole 16 bits must be checked. Negative tags are included too.
    const std::int16_t tags[] = {1, 6, 8, 9, 10, 11, 17, 258, 263, 32767, -1, -32768};
    for (std::int16_t tag : tags) {
        // Eight bytes follow the tag, enough for any value had the tag been taken.
        const Bytes file = cat({le(static_cast<std::uint16_t>(tag), 2), Bytes(8, 0x11)});
        Cell c = Cell::int16(5);
        ByteReader r(file);
        EXPECT_FALSE(ktr::read_tagged(r, c)) << "tag " << tag;
        EXPECT_EQ(c, Cell::int16(5)) << "tag " << tag;
    }
}

// Every prefix shorter than the whole value, the empty one included, reads as success and leaves
// the cell and its type as they were.
TEST(SetupCodecTagged, AValueCutByTheEndLeavesTheCell)
{
    for (const TaggedCase& c : tagged_cases()) {
        for (std::size_t k = 0; k < c.bytes.size(); ++k) {
            const Bytes cut = slice(c.bytes, 0, k);
            Cell held = Cell::real(-7.75);
            ByteReader r(cut);
            EXPECT_TRUE(ktr::read_tagged(r, held)) << c.label << ", " << k << " bytes";
            EXPECT_EQ(held, Cell::real(-7.75)) << c.label << ", " << k << " bytes";
            EXPECT_TRUE(r.at_end());
        }
    }
}

// ------------------------------------------------------- the sample block

Bytes written_block(const ktr::InstrumentState& s, double sweep_len, bool& ok)
{
    // The block's bytes are returned, and the writer's result is handed back through ok.
    Bytes out;
    ByteWriter w(out);
    ok = ktr::write_sample_block(w, s, sweep_len);
    return out;
}

// Memories as after acquisitions of 501 positions: int16 cells.
std::unique_ptr<ktr::InstrumentState> acquired_501()
{
    auto s = ktr::make_instrument_state();
    // A runs from -700 to 800 and B from 1000 down to 500, all int16 cells.
    for (int n = 0; n <= 500; ++n) {
        s->stored_a[n] = Cell::int16(static_cast<std::int16_t>(3 * n - 700));
        s->stored_b[n] = Cell::int16(static_cast<std::int16_t>(1000 - n));
    }
    return s;
}

// 501 positions, each holding A then B, each cell a 2-byte tag and a 2-byte value: 501 × 8 = 4008.
// Read back with sweep_len 500, positions 0 to 500 are filled and position 501 stays unset.
TEST(SetupCodecBlock, FiveHundredAndOnePositionsOfInt16CellsTake4008Bytes)
{
    const auto s = acquired_501();
    bool ok = false;
    const Bytes out = written_block(*s, 500, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(out.size(), 4008u);
    for (int n = 0; n <= 500; ++n) {
        const Bytes expected = cat({{0x02, 0x00}, le(static_cast<std::uint16_t>(3 * n - 700), 2),
                                    {0x02, 0x00}, le(static_cast<std::uint16_t>(1000 - n), 2)});
        // Position n starts at byte 8n.
        ASSERT_EQ(slice(out, 8 * static_cast<std::size_t>(n), 8), expected) << "position " << n;
    }

    auto back = ktr::make_instrument_state();
    ByteReader r(out);
    ASSERT_TRUE(ktr::read_sample_block(r, *back, 500));
    for (int n = 0; n <= 500; ++n) {
        ASSERT_EQ(back->stored_a[n], s->stored_a[n]) << n;
        ASSERT_EQ(back->stored_b[n], s->stored_b[n]) << n;
    }
    EXPECT_TRUE(back->stored_a[501].is_unset());
    EXPECT_TRUE(back->stored_b[501].is_unset());
}

// The block is encoded in one pass: every kind of cell, one after another in
// both rows, gives exactly the bytes of the cell-by-cell writer.
TEST(SetupCodecBlock, EveryKindOfCellIsWrittenAsTheCellWriterWritesIt)
{
    // Positions 0 to 40 cycle through the eight kinds. B is picked by 7n + 3 mod 8, so it differs
    // from A at each position. The block must equal the cells written one by one, A then B.
    auto s = ktr::make_instrument_state();
    const auto& cases = tagged_cases();
    Bytes expected;
    for (int n = 0; n <= 40; ++n) {
        const Cell a = cases[static_cast<std::size_t>(n) % cases.size()].cell;
        const Cell b = cases[static_cast<std::size_t>(n * 7 + 3) % cases.size()].cell;
        s->stored_a[n] = a;
        s->stored_b[n] = b;
        const Bytes ca = written_cell(a), cb = written_cell(b);
        expected.insert(expected.end(), ca.begin(), ca.end());
        expected.insert(expected.end(), cb.begin(), cb.end());
    }
    bool ok = false;
    EXPECT_EQ(written_block(*s, 40, ok), expected);
    EXPECT_TRUE(ok);
}

// A fresh state's cells are unset and written as tag 0 alone: 501 × 2 × 2 = 2004 zero bytes.
TEST(SetupCodecBlock, CellsBeforeAnyAcquisitionAreTag0OfTwoBytes)
{
    const auto fresh = ktr::make_instrument_state();
    bool ok = false;
    const Bytes out = written_block(*fresh, 500, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(out, Bytes(2004, 0x00));

    // Read over acquired memories, they become unset again.
    auto s = acquired_501();
    ByteReader r(out);
    ASSERT_TRUE(ktr::read_sample_block(r, *s, 500));
    for (int n = 0; n <= 500; ++n) {
        ASSERT_TRUE(s->stored_a[n].is_unset()) << n;
        ASSERT_TRUE(s->stored_b[n].is_unset()) << n;
    }
}

// The eight cases fill positions 0 to 3, even indexes as A and odd as B; sweep_len 3 means 4
// positions. Position 4 keeps its int16 1. Writing the block back must give the same bytes, so a
// single stays a single and a date a date.
TEST(SetupCodecBlock, TagsAreKeptAsRead)
{
    // Positions 0 to 3, one cell of each tag and an unset one, A then B.
    const std::vector<TaggedCase>& t = tagged_cases();
    Bytes file;
    for (const TaggedCase& c : t) file = cat({file, c.bytes});
    ASSERT_EQ(t.size(), 8u);
    auto s = ktr::make_instrument_state();
    for (int n = 0; n <= 4; ++n) s->stored_a[n] = s->stored_b[n] = Cell::int16(1);
    ByteReader r(file);
    ASSERT_TRUE(ktr::read_sample_block(r, *s, 3));
    for (int n = 0; n <= 3; ++n) {
        EXPECT_EQ(s->stored_a[n], t[static_cast<std::size_t>(2 * n)].cell) << t[static_cast<std::size_t>(2 * n)].label;
        EXPECT_EQ(s->stored_b[n], t[static_cast<std::size_t>(2 * n + 1)].cell) << t[static_cast<std::size_t>(2 * n + 1)].label;
    }
    EXPECT_EQ(s->stored_a[4], Cell::int16(1));
    bool ok = false;
    EXPECT_EQ(written_block(*s, 3, ok), file) << "written back with the tags they were read with";
    EXPECT_TRUE(ok);
}

TEST(SetupCodecBlock, PositionsZeroToSweepLenAndNoMore)
{
    struct Case {
        double sweep_len;
        bool ok;
        std::size_t positions;
    };
    // A sweep_len of 0 to 20000 writes sweep_len + 1 positions. A negative one writes nothing and
    // succeeds; one above 20000 writes nothing and fails.
    const Case cases[] = {
        {-32768, true, 0}, {-1, true, 0}, {0, true, 1}, {1, true, 2}, {500, true, 501},
        {19999, true, 20000}, {20000, true, 20001}, {20001, false, 0}, {32767, false, 0},
    };
    const auto fresh = ktr::make_instrument_state();
    for (const Case& c : cases) {
        Bytes out{0x55, 0x66, 0x77};  // what the file held before the block
        ByteWriter w(out);
        EXPECT_EQ(ktr::write_sample_block(w, *fresh, c.sweep_len), c.ok) << c.sweep_len;
        // Unset cells take 2 bytes each, so 4 a position; sweep_len 500 adds 2004 bytes to the 3
        // already there.
        EXPECT_EQ(out.size(), 3 + 4 * c.positions) << c.sweep_len;
        // The writer appends; the bytes already in the vector stay.
        EXPECT_EQ(slice(out, 0, 3), (Bytes{0x55, 0x66, 0x77}));
    }
}

TEST(SetupCodecBlock, AReadAbove20000IsRefusedAndANegativeOneReadsNothing)
{
    const auto source = acquired_501();
    bool ok = false;
    const Bytes file = written_block(*source, 500, ok);
    struct Case {
        double sweep_len;
        bool ok;
    };
    // Above 20000 the read fails and a negative sweep_len succeeds. In all four the reader does
    // not move and no cell changes.
    for (const Case c : {Case{20001, false}, Case{32767, false}, Case{-1, true}, Case{-32768, true}}) {
        auto s = ktr::make_instrument_state();
        s->stored_a[0] = Cell::real(0.5);
        ByteReader r(file);
        EXPECT_EQ(ktr::read_sample_block(r, *s, c.sweep_len), c.ok) << c.sweep_len;
        EXPECT_EQ(r.position(), 0u) << c.sweep_len;
        EXPECT_EQ(s->stored_a[0], Cell::real(0.5)) << c.sweep_len;
        EXPECT_TRUE(s->stored_b[0].is_unset()) << c.sweep_len;
    }
}

// Each int16 cell takes 4 bytes, and a cell changes only when all 4 are there. A cut to 7 bytes
// takes only A at 0, and a cut to 8 takes B at 0 too. The read still reports success.
TEST(SetupCodecBlock, ABlockCutShortKeepsTheCellsItDoesNotHold)
{
    const auto source = acquired_501();
    bool ok = false;
    const Bytes file = written_block(*source, 500, ok);
    const std::size_t cuts[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 100, 102, 2000, 4006, 4007, 4008};
    for (std::size_t k : cuts) {
        auto s = ktr::make_instrument_state();
        for (int n = 0; n <= 501; ++n) s->stored_a[n] = s->stored_b[n] = Cell::real(-1);
        const Bytes cut = slice(file, 0, k);
        ByteReader r(cut);
        EXPECT_TRUE(ktr::read_sample_block(r, *s, 500)) << k;
        // The cells in file order, A then B at each position, 4 bytes each.
        for (std::size_t i = 0; i < 2 * 502; ++i) {
            const int n = static_cast<int>(i / 2);
            const Cell& got = i % 2 == 0 ? s->stored_a[n] : s->stored_b[n];
            const Cell& whole = i % 2 == 0 ? source->stored_a[n] : source->stored_b[n];
            const bool held = 4 * (i + 1) <= k;
            ASSERT_EQ(got, held ? whole : Cell::real(-1)) << "cut to " << k << " bytes, cell " << i;
        }
    }
}

TEST(SetupCodecBlock, AnUnknownTagStopsTheBlockWithTheCellsBeforeItRead)
{
    // Positions 0 to 2 read; B of position 3 has tag 6.
    Bytes file;
    // Positions 0 to 2 each hold A as int16 n and B as int32 n: 4 + 6 = 10 bytes.
    for (int n = 0; n < 3; ++n) file = cat({file, {0x02, 0x00}, le(static_cast<std::uint16_t>(n), 2), {0x03, 0x00}, le(static_cast<std::uint32_t>(n), 4)});
    // Position 3's A, int16 9, is read. B's tag 6 stops the read with failure, so the int16 4
    // after it is never read. B at 3 and every later cell keep date 1.5.
    file = cat({file, {0x02, 0x00, 0x09, 0x00}, {0x06, 0x00, 0x01, 0x00}, {0x02, 0x00, 0x04, 0x00}});
    auto s = ktr::make_instrument_state();
    for (int n = 0; n <= 5; ++n) s->stored_a[n] = s->stored_b[n] = Cell::date(1.5);
    ByteReader r(file);
    EXPECT_FALSE(ktr::read_sample_block(r, *s, 10));
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(s->stored_a[n], Cell::int16(static_cast<std::int16_t>(n)));
        EXPECT_EQ(s->stored_b[n], Cell::int32(n));
    }
    EXPECT_EQ(s->stored_a[3], Cell::int16(9));
    EXPECT_EQ(s->stored_b[3], Cell::date(1.5));
    EXPECT_EQ(s->stored_a[4], Cell::date(1.5));
}

// The record with an empty note takes 84 bytes, and its sweep_len of 500 calls for 501 positions
// of 8 bytes: 4092 in all. The block is then read with the sweep_len the record gave, and must end
// exactly at the file's end.
TEST(SetupCodecBlock, ATraceFileIsTheRecordThenTheBlock)
{
    // The record's sweep_len says how many positions follow it.
    auto s = acquired_501();
    s->setup = sample_record();
    Bytes file;
    ByteWriter w(file);
    ktr::write_record(w, s->setup);
    ASSERT_TRUE(ktr::write_sample_block(w, *s, s->setup.sweep_len));
    ASSERT_EQ(file.size(), 84u + 4008u);
    EXPECT_EQ(slice(file, 0, 84), record_fixture({}));
    // -700 as int16 is 0xFD44, stored 0x44 0xFD after tag 2.
    EXPECT_EQ(slice(file, 84, 4), (Bytes{0x02, 0x00, 0x44, 0xFD}));  // A at 0: -700

    auto back = ktr::make_instrument_state();
    ByteReader r(file);
    ktr::read_record(r, back->setup);
    EXPECT_EQ(back->setup, s->setup);
    ASSERT_TRUE(ktr::read_sample_block(r, *back, back->setup.sweep_len));
    EXPECT_EQ(back->stored_b[500], Cell::int16(500));
    EXPECT_TRUE(r.at_end());
}

}  // namespace

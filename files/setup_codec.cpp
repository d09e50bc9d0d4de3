/*
 * Encodes the setup record, tagged cells and sample blocks into bytes and decodes them back. Both
 * directions walk the record through visit_setup_members, so writing and reading share one member
 * order and one form per type, and the note is converted between UTF-8 and Windows-1252 on the
 * way. For each position, a sample block holds a tagged trace A cell and then a tagged trace B
 * cell; writing totals the block's size first and encodes into one extension of the writer.
 * Reading stops without failing at the end of the input; only an unknown tag or a refused block
 * length fails it.
 */
#include "files/setup_codec.h"

#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace ktr {
namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five it leaves undefined stand for
// the control characters of the same number, so that they come back as read.
constexpr std::array<char32_t, 32> cp1252_high{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The largest length the note's 16-bit length field can hold; note_to_file stops adding bytes once
// the note reaches it.
constexpr std::size_t longest_note = 65535;

// Writes one to three bytes, enough for every value below U+10000, which covers all that
// note_from_file passes: the bytes 0x00–0xFF and the table entries. For example, U+20AC gives E2
// 82 AC.
void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The next character of a UTF-8 text; an ill-formed sequence is one
// character U+FFFD.
char32_t next_utf8(std::string_view s, std::size_t& i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i++);
    if (b < 0x80) return b;
    // The lead byte gives the count of continuation bytes; a stray continuation byte (0x80–0xBF)
    // in the lead position gives U+FFFD at once.
    int more = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (more < 0) return 0xFFFD;
    // 0x3F >> more keeps the lead's payload bits: 0x1F for one more byte, 0x0F for two, 0x07 for
    // three. For example, C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
    char32_t c = b & (0x3F >> more);
    for (; more > 0; --more) {
        // i is not advanced on this return, so the byte that broke the sequence starts the next
        // character.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (byte(i++) & 0x3F);
    }
    return c;
}

unsigned char cp1252_byte(char32_t c)
{
    // ASCII and 0xA0–0xFF map to the same byte; otherwise table position k gives byte 0x80 + k, so
    // U+20AC becomes 0x80.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (std::size_t k = 0; k < cp1252_high.size(); ++k)
        if (cp1252_high[k] == c) return static_cast<unsigned char>(0x80 + k);
    return '?';
}

// When fewer bytes remain than asked for, the reserved bytes keep their values.
void read_bytes(ByteReader& r, std::array<std::uint8_t, 2>& b) { auto v = r.bytes(2); if (v.size() == 2) std::memcpy(b.data(), v.data(), 2); }
void read_bytes(ByteReader& r, std::array<std::uint8_t, 4>& b) { auto v = r.bytes(4); if (v.size() == 4) std::memcpy(b.data(), v.data(), 4); }

// The last position of a block, or nothing when the block is refused.
bool block_end(double sweep_len, long& last)
{
    // Written as a negated comparison so that a NaN length is refused too. A negative length gives
    // last -1, so the callers' loops run no times; 400.7 gives last 400, which is 401 positions.
    if (!(sweep_len <= longest_block)) return false;
    last = sweep_len < 0 ? -1 : static_cast<long>(std::floor(sweep_len));
    return true;
}

}  // namespace

std::string note_to_file(std::string_view utf8)
{
    std::string out;
    // Each character gives exactly one byte, so checking the size before each one keeps the result
    // to at most longest_note bytes.
    for (std::size_t i = 0; i < utf8.size() && out.size() < longest_note;)
        out += static_cast<char>(cp1252_byte(next_utf8(utf8, i)));
    return out;
}

std::string note_from_file(std::string_view cp1252)
{
    std::string out;
    out.reserve(cp1252.size());
    for (char ch : cp1252) {
        const auto b = static_cast<unsigned char>(ch);
        // Only 0x80–0x9F differ from their code point; every other byte is the character of the
        // same number.
        append_utf8(out, b >= 0x80 && b < 0xA0 ? cp1252_high[b - 0x80] : b);
    }
    return out;
}

// The record's members, in record order, each in the form of its type: the
// one list of fields is visit_setup_members (state/setup_record.h).
void write_record(ByteWriter& w, const SetupRecord& r)
{
    visit_setup_members(r, [&w](const char*, const auto& member) {
        using T = std::remove_cvref_t<decltype(member)>;
        if constexpr (std::is_same_v<T, std::int16_t>) {
            w.i16(member);
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            w.i32(member);
        } else if constexpr (std::is_same_v<T, double>) {
            w.f64(member);
        } else if constexpr (std::is_same_v<T, float>) {
            w.f32(member);
        } else if constexpr (std::is_same_v<T, std::string>) {
            // The note: its length, then its bytes in Windows-1252.
            const std::string note = note_to_file(member);
            // The cast cannot cut the length, because note_to_file caps the note at 65535 bytes.
            w.u16(static_cast<std::uint16_t>(note.size()));
            w.bytes(reinterpret_cast<const std::uint8_t*>(note.data()), note.size());
        } else {
            w.bytes(member.data(), member.size());  // reserved bytes
        }
    });
}

void read_record(ByteReader& r, SetupRecord& s)
{
    visit_setup_members(s, [&r](const char*, auto& member) {
        using T = std::remove_cvref_t<decltype(member)>;
        if constexpr (std::is_same_v<T, std::int16_t>) {
            r.i16(member);
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            r.i32(member);
        } else if constexpr (std::is_same_v<T, double>) {
            r.f64(member);
        } else if constexpr (std::is_same_v<T, float>) {
            r.f32(member);
        } else if constexpr (std::is_same_v<T, std::string>) {
            std::uint16_t length = 0;
            if (r.u16(length)) member = note_from_file(r.bytes(length));
        } else {
            read_bytes(r, member);
        }
    });
}

void write_tagged(ByteWriter& w, const Cell& c)
{
    w.i16(static_cast<std::int16_t>(c.type()));
    switch (c.type()) {
    case VarType::Int16: w.i16(static_cast<std::int16_t>(c.number())); break;
    case VarType::Int32: w.i32(static_cast<std::int32_t>(c.number())); break;
    case VarType::Float: w.f32(static_cast<float>(c.number())); break;
    case VarType::Double:
    case VarType::Date: w.f64(c.number()); break;
    default: break;
    }
}

bool read_tagged(ByteReader& r, Cell& c)
{
    std::int16_t tag = 0;
    // No tag left: the cell keeps its value and the read still succeeds.
    if (!r.i16(tag)) return true;
    switch (tag) {
    case 0: c = Cell(); return true;
    case 2: {
        std::int16_t v;
        // A tag without its value leaves the cell as it was; success depends only on whether the
        // tag is known.
        if (r.i16(v)) c = Cell::int16(v);
        return true;
    }
    case 3: {
        std::int32_t v;
        if (r.i32(v)) c = Cell::int32(v);
        return true;
    }
    case 4: {
        float v;
        if (r.f32(v)) c = Cell::single(v);
        return true;
    }
    case 5:
    case 7: {
        double v;
        if (r.f64(v)) c = tag == 5 ? Cell::real(v) : Cell::date(v);
        return true;
    }
    // Any other tag fails, and read_sample_block stops at the cell that holds it.
    default: return false;
    }
}

namespace {

// The bytes write_tagged gives a cell: its tag and its value.
std::size_t tagged_size(const Cell& c)
{
    // A 2-byte tag plus 2, 4 or 8 value bytes; these must agree with encode_tagged, whose pointer
    // runs through exactly the space summed from them.
    switch (c.type()) {
    case VarType::Int16: return 4;
    case VarType::Int32:
    case VarType::Float: return 6;
    case VarType::Double:
    case VarType::Date: return 10;
    default: return 2;
    }
}

std::uint8_t* put_le(std::uint8_t* p, std::uint64_t v, int n)
{
    // Least significant byte first: 0x1234 with n = 2 gives 34 12.
    for (int i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    return p + n;
}

// write_tagged into memory already there.
std::uint8_t* encode_tagged(std::uint8_t* p, const Cell& c)
{
    p = put_le(p, static_cast<std::uint16_t>(c.type()), 2);
    switch (c.type()) {
    // Cast through int16 to uint16 so that a negative value keeps its two's-complement bits: -1
    // gives FF FF.
    case VarType::Int16: return put_le(p, static_cast<std::uint16_t>(static_cast<std::int16_t>(c.number())), 2);
    case VarType::Int32: return put_le(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(c.number())), 4);
    case VarType::Float: {
        const float v = static_cast<float>(c.number());
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return put_le(p, bits, 4);
    }
    case VarType::Double:
    case VarType::Date: {
        const double v = c.number();
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return put_le(p, bits, 8);
    }
    default: return p;
    }
}

}  // namespace

// The block's size is worked out first and the cells encoded in one pass
// into it, as the reader takes them in one pass.
bool write_sample_block(ByteWriter& w, const InstrumentState& s, double sweep_len)
{
    long last = -1;
    if (!block_end(sweep_len, last)) return false;
    std::size_t size = 0;
    for (long n = 0; n <= last; ++n)
        size += tagged_size(s.stored_a[static_cast<int>(n)]) + tagged_size(s.stored_b[static_cast<int>(n)]);
    // The second loop fills the extension cell by cell, in the same order in which the sizes were
    // summed.
    std::uint8_t* p = w.extend(size);
    for (long n = 0; n <= last; ++n) {
        p = encode_tagged(p, s.stored_a[static_cast<int>(n)]);
        p = encode_tagged(p, s.stored_b[static_cast<int>(n)]);
    }
    return true;
}

bool read_sample_block(ByteReader& r, InstrumentState& s, double sweep_len, bool* whole)
{
    long last = -1;
    if (whole) *whole = false;
    if (!block_end(sweep_len, last)) return false;
    long n = 0;
    for (; n <= last; ++n) {
        if (!read_tagged(r, s.stored_a[static_cast<int>(n)])) return false;
        if (!read_tagged(r, s.stored_b[static_cast<int>(n)])) return false;
        if (r.at_end()) break;  // the rest would leave every cell as it is
    }
    // When the input ends right after the last position, the loop breaks with n == last; when the
    // loop runs through every position, n is last + 1. Either counts as whole unless the reader
    // reports it ran out. With last 400, input ending after position 399 leaves n at 399 and the
    // block not whole. A negative sweep_len gives last -1 and a whole empty block.
    if (whole) *whole = n >= last && !r.ran_out();
    return true;
}

}  // namespace ktr

// Little-endian bytes in and out: each width written and read back, the
// bytes each writes, and a read that would pass the end.

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "state/byte_io.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using ktr::ByteReader;
using ktr::ByteWriter;

// Each width is stored low byte first. For example, 0x01020304 comes out as 04 03 02 01. The value
// -2, in 64-bit two's complement, is FE followed by seven FF bytes, so its low byte leads as well.
// The u64 reverses its eight bytes in the same way.
TEST(ByteIo, WidersAreWrittenLowByteFirst)
{
    Bytes out;
    ByteWriter w(out);
    w.u32(0x01020304u);
    w.i64(-2);
    w.u64(0x1122334455667788u);
    EXPECT_EQ(out, (Bytes{0x04, 0x03, 0x02, 0x01,                          //
                          0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
                          0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}));
}

// Each signed and unsigned width is tried at an extreme of its range, where a lost sign or a
// cut-off top bit would show. The two floats check that their bits pass through unchanged.
TEST(ByteIo, EveryWidthComesBackAsWritten)
{
    Bytes out;
    ByteWriter w(out);
    w.i16(-12345);
    w.u16(0xBEEF);
    w.i32(std::numeric_limits<std::int32_t>::min());
    w.u32(std::numeric_limits<std::uint32_t>::max());
    w.i64(std::numeric_limits<std::int64_t>::min());
    w.u64(std::numeric_limits<std::uint64_t>::max() - 1);
    w.f32(-1.5f);
    w.f64(1e300);
    // The widths add up to 40 bytes. This shows that each call writes exactly its own width, with
    // no padding and no length in front.
    ASSERT_EQ(out.size(), 2u + 2 + 4 + 4 + 8 + 8 + 4 + 8);

    ByteReader r(out);
    std::int16_t a = 0;
    std::uint16_t b = 0;
    std::int32_t c = 0;
    std::uint32_t d = 0;
    std::int64_t e = 0;
    std::uint64_t f = 0;
    float g = 0;
    double h = 0;
    // The reads follow the order of the writes. Because && stops at the first false, a failed read
    // leaves every later target at 0, and the expectations below then show where it went wrong.
    ASSERT_TRUE(r.i16(a) && r.u16(b) && r.i32(c) && r.u32(d) && r.i64(e) && r.u64(f) && r.f32(g) && r.f64(h));
    EXPECT_EQ(a, -12345);
    EXPECT_EQ(b, 0xBEEF);
    EXPECT_EQ(c, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(d, std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(e, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(f, std::numeric_limits<std::uint64_t>::max() - 1);
    EXPECT_EQ(g, -1.5f);
    EXPECT_EQ(h, 1e300);
    // Being at the end after the last read shows that the reader took exactly the 40 bytes and no
    // more.
    EXPECT_TRUE(r.at_end());
}

// A read of 8 bytes from 7 fails without touching its target, which keeps 99. The position still
// moves to the end, 7, so the i64 read after it fails as well.
TEST(ByteIo, AReadPastTheEndLeavesItsTargetAndStopsAtTheEnd)
{
    const Bytes seven{1, 2, 3, 4, 5, 6, 7};
    ByteReader r(seven);
    std::uint64_t wide = 99;
    std::int64_t signed_wide = -99;
    EXPECT_FALSE(r.u64(wide));
    EXPECT_EQ(wide, 99u);
    EXPECT_TRUE(r.at_end());
    EXPECT_EQ(r.position(), seven.size());
    EXPECT_FALSE(r.i64(signed_wide));
    EXPECT_EQ(signed_wide, -99);

    // The pointer-and-count form sees only the first 3 of the seven bytes. Once the failed u32 has
    // moved the reader to its end, bytes(4) has nothing left to hand over.
    ByteReader three(seven.data(), 3);
    std::uint32_t narrow = 7;
    EXPECT_FALSE(three.u32(narrow));
    EXPECT_EQ(narrow, 7u);
    EXPECT_TRUE(three.bytes(4).empty());
}

// The first call takes the four letters. The second asks for 4 bytes with only 1 left and gets
// that one byte, where the fixed-width reads get nothing.
TEST(ByteIo, BytesHandsOverWhatIsLeftWhenTheEndComesFirst)
{
    const Bytes five{'S', 'W', 'E', 'P', 9};
    ByteReader r(five);
    EXPECT_EQ(r.bytes(4), "SWEP");
    EXPECT_EQ(r.bytes(4).size(), 1u);
    EXPECT_TRUE(r.at_end());
}

}  // namespace

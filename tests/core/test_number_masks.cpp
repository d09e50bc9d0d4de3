/*
 * Checks format_mask, which writes a value through a display mask. The two named decimal masks
 * drop the zero before the point, while the level mask keeps it. Halves round away from zero, and
 * any other mask string falls back to plain number text. Each case pairs a value with the exact
 * string expected.
 */
#include "state/number_masks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MaskCase {
    double value;
    std::string expected;
};

void expect_masked(std::string_view mask, const std::vector<MaskCase>& cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(ktr::format_mask(c.value, mask), c.expected) << "value " << c.value << " mask " << mask;
}

TEST(FormatMask, TwoDecimalsWithoutALeadingZero)
{
    // A small negative such as -0.004 rounds to zero and shows with no sign, as .00, while
    // -0.005001 rounds to a nonzero -.01 and keeps it.
    expect_masked(ktr::mask_two_decimals, {
        {0.5, ".50"}, {-0.5, "-.50"}, {0, ".00"}, {25, "25.00"}, {12.345678, "12.35"},
        {99.999, "100.00"}, {1.005, "1.00"},  // 1.005 is just below the half in binary
        {-0.004, ".00"}, {-0.005001, "-.01"}, {12345678, "12345678.00"},
    });
}

TEST(FormatMask, OneDecimalWithoutALeadingZero)
{
    expect_masked(ktr::mask_one_decimal, {
        {-0.5, "-.5"}, {0.5, ".5"}, {0, ".0"}, {175, "175.0"}, {25, "25.0"}, {112.5, "112.5"},
        {0.96, "1.0"}, {-0.04, ".0"},
        {1999.95, "2000.0"}, {0.15, ".2"},  // read as the decimals they are written with
    });
}

TEST(FormatMask, LevelMaskKeepsADigitBeforeThePoint)
{
    // -0.04 and -0.0 both show as 0.0 with no minus, but -0.06 keeps its sign once it rounds to
    // -0.1.
    expect_masked(ktr::mask_level, {
        {0, "0.0"}, {-52, "-52.0"}, {4.6875, "4.7"}, {-75.3125, "-75.3"}, {60, "60.0"},
        {0.26, "0.3"}, {-0.04, "0.0"}, {-0.0, "0.0"}, {-0.06, "-0.1"}, {0.5, "0.5"},
    });
}

TEST(FormatMask, HalvesRoundAwayFromZero)
{
    // Levels fall on sixteenths of a dB (2 dB/div), so exact halves are common.
    expect_masked(ktr::mask_level, {{-52.25, "-52.3"}, {-1.25, "-1.3"}, {0.25, "0.3"}, {-0.05, "-0.1"}});
    expect_masked(ktr::mask_two_decimals, {{0.125, ".13"}, {-2.375, "-2.38"}});
    expect_masked(ktr::mask_one_decimal, {{112.25, "112.3"}, {-0.25, "-.3"}});
}

TEST(FormatMask, OtherMasksWriteNumberText)
{
    // The empty mask and the other masks give plain text: -125 gets no decimals, and 0.5 keeps its
    // leading zero.
    EXPECT_EQ(ktr::format_mask(2.5, ""), "2.5");
    EXPECT_EQ(ktr::format_mask(-125, "0.000"), "-125");
    EXPECT_EQ(ktr::format_mask(0.5, "#####.000"), "0.5");
}

}  // namespace

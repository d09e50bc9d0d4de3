/*
 * Checks both directions of number text. read_number takes one sign, digits, a point and an
 * optional exponent, skipping blanks and stopping at the first other character. It gives zero for
 * text with no number or beyond a double. number_text writes fixed notation to a count of
 * significant digits without trailing zeros, signed_number_text puts a blank before non-negative
 * values, and signed_sum_text rounds a sum at its larger term's last digit. A round trip ties
 * writing back to reading.
 */
#include "state/number_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ReadCase {
    std::string text;
    double expected;
};

void expect_reads(const std::vector<ReadCase>& cases)
{
    for (const auto& c : cases) EXPECT_EQ(ktr::read_number(c.text), c.expected) << "text: \"" << c.text << '"';
}

TEST(ReadNumber, ReadsSignDigitsAndPoint)
{
    expect_reads({
        {".50", 0.5},    {"-.5", -0.5},  {"-52.0", -52.0}, {"2.5", 2.5},   {"175.0", 175.0},
        {"-20", -20.0},  {"+7", 7.0},    {"0", 0.0},       {"5.", 5.0},    {"0.125", 0.125},
    });
}

TEST(ReadNumber, SkipsLeadingBlanksAndIgnoresInnerBlanks)
{
    // Blanks are skipped even inside the number, so "1 2 3" reads 123 and "2 . 5" reads 2.5, and
    // the number ends only at another character.
    expect_reads({
        {" 250", 250.0}, {"  0", 0.0}, {" 9", 9.0},     {" -125", -125.0}, {"\t42", 42.0},
        {"1 2 3", 123.0}, {"- 5", -5.0}, {"1\t2", 12.0}, {"2 . 5", 2.5},    {"12 34abc", 1234.0},
    });
}

TEST(ReadNumber, StopsAtTheFirstOtherCharacter)
{
    expect_reads({
        {"1.2.3", 1.2}, {"12 34abc", 1234.0}, {"42MHz", 42.0}, {"3,5", 3.0}, {"7-3", 7.0},
    });
}

TEST(ReadNumber, ReadsAnExponentOnlyWithDigits)
{
    // An e counts only when digits follow, perhaps after a sign and blanks: "1e" and "1E-" read 1
    // and "1e 2" reads 100. The exponent takes no point, so "1e2.5" stops at it and reads 100.
    expect_reads({
        {"1e3", 1000.0}, {"2.5E-1", 0.25}, {"1e+2", 100.0}, {"1e", 1.0},  {"1e+", 1.0},
        {"1E-", 1.0},    {"1ex", 1.0},     {"1e 2", 100.0}, {".5e1", 5.0}, {"1e2.5", 100.0},
    });
}

TEST(ReadNumber, TextWithoutANumberReadsZero)
{
    // Only one sign may lead, so "--5" and "+-3" read zero, and a lone point, sign or exponent has
    // no digit to read.
    expect_reads({
        {"abc", 0.0}, {"", 0.0}, {"   ", 0.0}, {"--5", 0.0}, {"-", 0.0}, {".", 0.0}, {"+-3", 0.0}, {"e5", 0.0},
    });
}

TEST(ReadNumber, NumberBeyondADoubleReadsZero)
{
    // 1e308 still fits a double and reads as itself, while 1e400 overflows and reads zero, not
    // infinity.
    expect_reads({{"1e400", 0.0}, {"-1e400", 0.0}, {"1e308", 1e308}});
}

TEST(ReadNumber, ReadsDigitsBeyondADoublesPrecisionCorrectly)
{
    // The first text is a long prefix of 0.1's exact binary value, and the integer is above 2^53.
    // Both must round to the nearest double.
    expect_reads({{"0.1000000000000000055511151231257827", 0.1}, {"123456789012345678", 123456789012345678.0}});
}

struct WriteCase {
    double value;
    int digits;
    std::string expected;
};

TEST(NumberText, WritesFixedNotationWithoutTrailingZeros)
{
    // digits counts significant digits: 123456789012345678 at 15 becomes 123456789012346000, and
    // 9.9999999 at 7 rounds up to 10. Floats widened to double need 7 digits so that 0.1f and
    // 433.92f lose their binary tail.
    const std::vector<WriteCase> cases{
        {2.5, 15, "2.5"},
        {250, 15, "250"},
        {-125, 15, "-125"},
        {0.5, 15, "0.5"},
        {-0.25, 15, "-0.25"},
        {1200, 15, "1200"},
        {1e-7, 15, "0.0000001"},
        {-1.5e-5, 15, "-0.000015"},
        {1e20, 15, "100000000000000000000"},
        {123456789012345678.0, 15, "123456789012346000"},
        {0.1 + 0.2, 15, "0.3"},
        {static_cast<double>(0.1f), 7, "0.1"},
        {static_cast<double>(433.92f), 7, "433.92"},
        {2.0 / 3.0, 15, "0.666666666666667"},
        {9.9999999, 7, "10"},
        {-52.04, 15, "-52.04"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ktr::number_text(c.value, c.digits), c.expected) << "value " << c.value << " digits " << c.digits;
}

TEST(NumberText, ZeroAndValuesThatAreNotNumbersWriteZero)
{
    // Negative zero, NaN and both infinities all write "0", so the text never carries a sign on
    // zero or a word for a non-number.
    EXPECT_EQ(ktr::number_text(0.0), "0");
    EXPECT_EQ(ktr::number_text(-0.0), "0");
    EXPECT_EQ(ktr::number_text(std::numeric_limits<double>::quiet_NaN()), "0");
    EXPECT_EQ(ktr::number_text(std::numeric_limits<double>::infinity()), "0");
    EXPECT_EQ(ktr::number_text(-std::numeric_limits<double>::infinity()), "0");
}

TEST(NumberText, ReadsBackAsTheSameNumber)
{
    // Each value written with the default digits must parse back to the identical double, so
    // 433.92 and 123456.789 may lose no digit.
    for (double v : {2.5, -125.0, 0.3, 1e-7, 433.92, -52.0, 123456.789})
        EXPECT_EQ(ktr::read_number(ktr::number_text(v)), v) << ktr::number_text(v);
}

TEST(SignedNumberText, LeadsWithABlankUnlessNegative)
{
    const std::vector<std::pair<double, std::string>> cases{
        {250, " 250"}, {-125, "-125"}, {0, " 0"}, {-0.0, " 0"}, {0.5, " 0.5"}, {-0.5, "-0.5"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(ktr::signed_number_text(value), expected);
    EXPECT_EQ(ktr::signed_number_text(static_cast<double>(0.1f), 7), " 0.1");
}

}  // namespace

namespace {

// Start and stop are sums of the centre and half a span: the rounding of a
// difference of nearly equal numbers shows as no digits.
TEST(NumberText, ASumShowsTheDigitsOfItsLargerTermAndNoMore)
{
    const struct {
        double a, b;
        const char* text;
    } cases[] = {
        {2.497, -2.5, "-0.003"},
        {2.497, 2.5, " 4.997"},
        {250, -125, " 125"},
        {1100, 60, " 1160"},
        {-30, -50, "-80"},
        {0.1, 0.2, " 0.3"},
        {1e-9, 2e-9, " 0.000000003"},
        {2.5, -2.5, " 0"},
        {0, 0, " 0"},
        {123456.789, -0.001, " 123456.788"},
    };
    // For 2.497 + -2.5 the larger term has three decimals, so the sum rounds there and shows
    // -0.003 rather than a long binary tail; 0.1 + 0.2 likewise shows 0.3.
    for (const auto& c : cases) EXPECT_EQ(ktr::signed_sum_text(c.a, c.b), c.text) << c.a << " + " << c.b;
    // Subnormal terms (a damaged file's centre and span) have no place to
    // round to: the sum is shown as it is.
    EXPECT_EQ(ktr::signed_sum_text(1e-320, 1e-320), ktr::signed_number_text(2e-320));
}

}  // namespace

/*
 * Tests the tagged value and its numeric cell: type tags and names, equality that counts the type,
 * reading as a number or as text, rounding to int16, and how cells compare.
 */
#include "state/variant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using ktr::Cell;
using ktr::Variant;
using ktr::VarType;

TEST(Variant, TypeTagsAndNamesAreThoseOfTheFiles)
{
    // Each type's numeric tag and the name type_name prints for it.
    struct TypeCase {
        VarType type;
        int tag;
        std::string name;
    };
    const std::vector<TypeCase> cases{
        {VarType::Unset, 0, "unset"}, {VarType::Int16, 2, "int16"},   {VarType::Int32, 3, "int32"},
        {VarType::Float, 4, "float"}, {VarType::Double, 5, "double"}, {VarType::Date, 7, "date"},
        {VarType::Text, 8, "text"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(c.type), c.tag) << c.name;
        EXPECT_EQ(ktr::type_name(c.type), c.name);
    }
}

TEST(Variant, EachKindKeepsItsType)
{
    EXPECT_EQ(Variant().type(), VarType::Unset);
    EXPECT_EQ(Variant::int16(1).type(), VarType::Int16);
    EXPECT_EQ(Variant::int32(1).type(), VarType::Int32);
    EXPECT_EQ(Variant::single(1).type(), VarType::Float);
    EXPECT_EQ(Variant::real(1).type(), VarType::Double);
    EXPECT_EQ(Variant::date(1).type(), VarType::Date);
    EXPECT_EQ(Variant::text("1").type(), VarType::Text);
    EXPECT_TRUE(Variant().is_unset());
    EXPECT_FALSE(Variant::text("").is_unset());
    EXPECT_FALSE(Variant::int16(0).is_unset());
    // A cell holds no text: the cell of a text variant comes back unset.
    EXPECT_TRUE(Variant::text("5").cell().is_unset());

    // The same number in another type is another value.
    EXPECT_NE(Variant::int16(5), Variant::int32(5));
    EXPECT_NE(Variant::real(5), Variant::single(5));
    EXPECT_NE(Variant::text("5"), Variant::int16(5));
    EXPECT_NE(Variant(), Variant::int16(0));
    EXPECT_EQ(Variant::int32(70000), Variant::int32(70000));
    // A variant built from a cell keeps the cell's type and value.
    EXPECT_EQ(Variant(Cell::real(2.5)), Variant::real(2.5));
}

TEST(Variant, ReadsAsANumber)
{
    // Unset reads as 0; text is parsed as a number, a leading space and a bare decimal point
    // accepted, and text that does not parse, or is empty, reads as 0.
    const std::vector<std::pair<Variant, double>> cases{
        {Variant(), 0.0},
        {Variant::int16(-125), -125.0},
        {Variant::int32(70000), 70000.0},
        {Variant::single(0.5f), 0.5},
        {Variant::real(433.92), 433.92},
        {Variant::date(45000.25), 45000.25},
        {Variant::text(" 250"), 250.0},
        {Variant::text("-.5"), -0.5},
        {Variant::text("abc"), 0.0},
        {Variant::text(""), 0.0},
    };
    for (const auto& [v, expected] : cases) EXPECT_EQ(v.number(), expected) << ktr::type_name(v.type());
}

TEST(Variant, ReadsAsText)
{
    // Text comes back verbatim, spaces included; numbers print without binary noise (0.1f reads
    // 0.1, 0.1 + 0.2 reads 0.3) and without an exponent, so 1e-7 reads 0.0000001.
    const std::vector<std::pair<Variant, std::string>> cases{
        {Variant(), ""},
        {Variant::int16(-125), "-125"},
        {Variant::int32(70000), "70000"},
        {Variant::single(0.1f), "0.1"},
        {Variant::single(433.92f), "433.92"},
        {Variant::real(0.1 + 0.2), "0.3"},
        {Variant::real(1e-7), "0.0000001"},
        {Variant::date(45000.5), "45000.5"},
        {Variant::text(" 12 MHz "), " 12 MHz "},
        {Variant::text(""), ""},
    };
    for (const auto& [v, expected] : cases) EXPECT_EQ(v.to_text(), expected) << ktr::type_name(v.type());
}

// Halves go to the even neighbour (2.5 to 2, 3.5 to 4, -0.5 to 0) and anything outside -32768 to
// 32767 clamps to the nearer bound, so 32767.5 stays 32767.
TEST(Variant, ConvertsToInt16HalvesToEvenAndSaturating)
{
    const std::vector<std::pair<double, std::int16_t>> cases{
        {0.0, 0},         {2.4, 2},         {2.5, 2},          {3.5, 4},          {2.6, 3},
        {-2.5, -2},       {-3.5, -4},       {-0.5, 0},         {0.5, 0},          {1.5, 2},
        {-1.4, -1},       {32767.0, 32767}, {32767.4, 32767},  {32767.5, 32767},  {40000.0, 32767},
        {-32768.0, -32768}, {-32768.5, -32768}, {-40000.0, -32768}, {1e300, 32767}, {-1e300, -32768},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(ktr::to_int16(value), expected) << value;
        EXPECT_EQ(Variant::real(value).to_int16(), expected) << value;
    }
    // Other types go through their numeric value first: text "-7.6" rounds to -8 and int32 70000
    // clamps to 32767.
    EXPECT_EQ(Variant().to_int16(), 0);
    EXPECT_EQ(Variant::text("2.5").to_int16(), 2);
    EXPECT_EQ(Variant::text("-7.6").to_int16(), -8);
    EXPECT_EQ(Variant::int32(70000).to_int16(), 32767);
}

// Cells compare by numeric value across types, an unset cell counting as 0, so -1 lies below unset
// and 5 above it.
TEST(Cell, ComparesAsNumbersWithUnsetAsZero)
{
    EXPECT_TRUE(Cell() <= Cell::int16(0));
    EXPECT_TRUE(Cell() >= Cell::int16(0));
    EXPECT_TRUE(Cell::int16(5) >= Cell());
    EXPECT_FALSE(Cell::int16(5) <= Cell());
    EXPECT_TRUE(Cell::int16(-1) <= Cell());
    EXPECT_TRUE(Cell::single(2.5f) >= Cell::int32(2));
    EXPECT_TRUE(Cell::real(-52.0) <= Cell::int16(-52));
    EXPECT_TRUE(Cell::date(1.0) >= Cell::real(1.0));
    EXPECT_EQ(Cell().number(), 0.0);
    // is_integer follows the type, not the value: real 3 is not an integer.
    EXPECT_TRUE(Cell::int32(3).is_integer());
    EXPECT_FALSE(Cell::real(3).is_integer());
}

}  // namespace

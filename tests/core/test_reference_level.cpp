// The reference level's unit table. The unit switch and the reference-level
// change run on a started instrument (tests/instrument).

#include <gtest/gtest.h>

#include "settings/reference_level.h"
#include "state/number_text.h"

namespace {

TEST(ReferenceLevel, TheUnitTableHoldsTheAnalyzersSettings)
{
    EXPECT_EQ(ktr::dbm_row.items, (std::array<std::string_view, 3>{"  0", "-20", "-40"}));
    EXPECT_EQ(ktr::dbmv_row.items, (std::array<std::string_view, 3>{"49", "29", " 9"}));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(ktr::read_number(ktr::dbmv_row.items[i]), ktr::read_number(ktr::dbm_row.items[i]) + 49);
    EXPECT_EQ(&ktr::unit_row(1), &ktr::dbm_row);
    EXPECT_EQ(&ktr::unit_row(0), &ktr::dbmv_row);
    EXPECT_EQ(&ktr::unit_row(7), &ktr::dbmv_row);
}

}  // namespace

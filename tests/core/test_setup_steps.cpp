// The dates of the setup record as the date box shows them. capture_setup
// and the steps of apply_setup run on a started instrument
// (tests/instrument).

#include <gtest/gtest.h>

#include <limits>

#include "files/setup_steps.h"

namespace {

TEST(DateText, TheGeneralDateFormAndWhatIsNoDate)
{
    const struct {
        double days;
        const char* text;
    } cases[] = {
        {0.0, "1899-12-30 00:00:00"},
        {2.0, "1900-01-01 00:00:00"},
        {46000.5, "2025-12-09 12:00:00"},
        {45000.999999, "2023-03-16 00:00:00"},  // rounds to the next second, the next day
        {-1.25, "1899-12-28 18:00:00"},
        {2958465.5, "9999-12-31 12:00:00"},
        {1.0e300, ""},
        {-1.0e9, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ktr::general_date_text(c.days), c.text) << c.days;
    EXPECT_GT(ktr::date_now(), 45000.0);
}

}  // namespace

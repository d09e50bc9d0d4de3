// What the centre, span/div and reference-level boxes take from the
// keyboard, and the widest texts the boxes and readouts come to show from
// values within those limits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "display/markers.h"
#include "settings/frequency_axis.h"
#include "settings/reference_level.h"

namespace {

TEST(BoxLimits, TypedValuesWithinTheLimitsAndTheirDecimals)
{
    struct Case {
        const char* what;
        std::function<bool(double)> within;
        double value;
        bool taken;
    };
    const Case cases[] = {
        {"centre at its limit", ktr::centre_within_limits, 99999.999, true},
        {"centre at its lower limit", ktr::centre_within_limits, -99999.999, true},
        {"centre beyond its limit", ktr::centre_within_limits, 100000, false},
        {"centre to the kHz", ktr::centre_within_limits, 250.125, true},
        {"centre finer than the kHz", ktr::centre_within_limits, 1.2345, false},
        {"centre of a thousand-millionth", ktr::centre_within_limits, 1e-9, false},
        {"no centre at all", ktr::centre_within_limits, 0, true},
        {"centre not a number", ktr::centre_within_limits, std::nan(""), false},
        {"span/div of the widest span", ktr::span_per_division_within_limits, 50, true},
        {"span/div beyond it", ktr::span_per_division_within_limits, 50.01, false},
        {"span/div to 10 kHz", ktr::span_per_division_within_limits, -49.99, true},
        {"span/div finer", ktr::span_per_division_within_limits, 0.005, false},
        {"reference at its limit", ktr::reference_within_limits, -999, true},
        {"reference beyond it", ktr::reference_within_limits, 1000, false},
        {"reference with decimals", ktr::reference_within_limits, -2.25, true},
        {"reference of infinity", ktr::reference_within_limits, HUGE_VAL, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.within(c.value), c.taken) << c.what;
}

bool holds(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::size_t longest(const std::vector<std::string>& texts)
{
    std::size_t n = 0;
    for (const std::string& t : texts) n = std::max(n, t.size());
    return n;
}

TEST(BoxLimits, TheWidestTextsComeFromTheLimitsCarriedByABandChange)
{
    // 99999.999 typed in one band and carried 3700 MHz by a band change, and
    // half of the 500 MHz span beyond it.
    EXPECT_DOUBLE_EQ(ktr::widest_band_distance_mhz(), 3700);
    const ktr::FrequencyBoxTexts f = ktr::widest_frequency_texts();
    EXPECT_TRUE(holds(f.centre, "-103699.999"));
    EXPECT_TRUE(holds(f.start_stop, "-103949.999"));
    EXPECT_TRUE(holds(f.start_stop, " 103949.999"));
    EXPECT_EQ(f.span, std::vector<std::string>{" 500"});
    EXPECT_TRUE(holds(f.span_per_division, "-49.99"));

    // Two decimals up to a span of 99 MHz, a marker 50 positions before the
    // start; the markers at the bars' two ends 1100 positions apart.
    const ktr::ReadoutTexts r = ktr::widest_readout_texts();
    EXPECT_EQ(longest(r.marker), std::string("-103754.45").size());
    EXPECT_EQ(longest(r.marker_delta), std::string("108.90").size());
    // The reference at -999 with the line at the bar's end: 75.3 dB below.
    EXPECT_TRUE(holds(r.level, "-1074.3"));
    EXPECT_EQ(longest(r.level), std::string("-1074.3").size());
    EXPECT_TRUE(holds(r.level_delta, "80.0"));
    EXPECT_TRUE(holds(ktr::widest_reference_texts(), "-999"));
}

}  // namespace

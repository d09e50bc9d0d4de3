// The level each marker reads on the trace under it, on the instrument
// started as the program starts: the same number the display's CSV gives
// at the marker's frequency, in either unit; trace B's when A is BLANK; the
// Markers menu's item takes them off the picture again.

#include <QImage>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/markers.h"
#include "files/csv_export.h"
#include "instrument_fixture.h"
#include "state/number_masks.h"
#include "state/number_text.h"

namespace {

namespace ctl = ktr::ctl;

class MarkerLevels : public ktr::test::StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        s().sweep_len = ktr::Variant::int16(500);
        // Known levels in both memories, rising and falling, in VIEW.
        for (int i = 0; i <= 500; ++i) {
            s().stored_a[i] = ktr::Cell::int16(static_cast<std::int16_t>(60 + (i * 37) % 120));
            s().stored_b[i] = ktr::Cell::int16(static_cast<std::int16_t>(200 - (i * 13) % 90));
        }
        s().stored_a_n = ktr::Variant::int16(500);
        s().stored_b_n = 500;
        panel().click(ctl::Command18);  // A VIEW
        panel().click(ctl::Command19);  // B VIEW
        panel().set_checked(ctl::Option3_3, true);  // d/F: both markers
    }

    // The marker step as the last redraw made it: its texts.
    std::vector<std::string> texts()
    {
        const ktr::DisplayMarks m = ktr::marker_step(panel(), s(), *instrument().display().last_readings(),
                                                     panel().value(ctl::HScroll5), panel().value(ctl::HScroll6));
        std::vector<std::string> out;
        for (int i = 0; i < m.text_count; ++i) out.push_back(m.texts[static_cast<std::size_t>(i)].text);
        return out;
    }

    // The CSV's level of trace A (column 3) or B (column 6) in the row whose
    // frequency is nearest `mhz`.
    double csv_level(double mhz, bool trace_b)
    {
        std::istringstream csv(ktr::trace_csv(panel(), s()));
        std::string line;
        double best = 1e300, level = std::nan("");
        while (std::getline(csv, line)) {
            if (line.empty() || line[0] == '#' || line[0] == 'p') continue;
            std::vector<std::string> f;
            std::stringstream cells(line);
            for (std::string c; std::getline(cells, c, ',');) f.push_back(c);
            const std::size_t at = trace_b ? 4 : 1;
            if (f.size() < at + 3 || f[at].empty() || f[at + 2].empty()) continue;
            const double d = std::fabs(std::stod(f[at]) - mhz);
            if (d < best) best = d, level = std::stod(f[at + 2]);
        }
        return level;
    }

    QImage picture() { return instrument().display().canvas().image().copy(); }
};

TEST_F(MarkerLevels, EachMarkerReadsTheCsvLevelAtItsFrequencyInEitherUnit)
{
    const struct {
        const char* unit;
        ktr::ControlId option;
        const char* suffix;
    } units[] = {{"dBm", ctl::Option2_1, " dBm"}, {"dBmv", ctl::Option2_0, " dBmv"}};
    for (const auto& u : units) {
        panel().set_checked(u.option, true);
        for (const int p : {0, 1, 137, 333, 500, 998, 1000}) {
            panel().set_value(ctl::HScroll5, p);
            panel().set_value(ctl::HScroll6, 1000 - p);
            const auto t = texts();
            ASSERT_EQ(t.size(), 5u) << "two digits, two levels and their difference";
            const double f1 = ktr::read_number(panel().text(ctl::Label39));
            const double f2 = ktr::read_number(panel().text(ctl::Label41));
            const std::string want1 = "A " + ktr::format_mask(csv_level(f1, false), ktr::mask_level) + u.suffix;
            const std::string want2 = "A " + ktr::format_mask(csv_level(f2, false), ktr::mask_level) + u.suffix;
            EXPECT_EQ(t[2], want1) << u.unit << " marker 1 at " << p;
            EXPECT_EQ(t[3], want2) << u.unit << " marker 2 at " << 1000 - p;
            const double delta = ktr::read_number(t[3].substr(2)) - ktr::read_number(t[2].substr(2));
            EXPECT_EQ(t[4], "\u0394 " + ktr::format_mask(delta, ktr::mask_level) + " dB") << u.unit << " at " << p;
        }
    }
}

TEST_F(MarkerLevels, TraceBIsReadWhenABlankAndNoLevelBeyondTheTrace)
{
    panel().click(ctl::Command30);  // A BLANK
    panel().set_value(ctl::HScroll5, 250);
    panel().set_value(ctl::HScroll6, 1050);  // past the stop frequency: no cell there
    const auto t = texts();
    ASSERT_EQ(t.size(), 4u) << "no difference without marker 2's level";
    const double f1 = ktr::read_number(panel().text(ctl::Label39));
    EXPECT_EQ(t[2], "B " + ktr::format_mask(csv_level(f1, true), ktr::mask_level) + " dBm");
    EXPECT_EQ(t[3], "no level");
}

TEST_F(MarkerLevels, PeakSearchShowsThePeakLevelAtOnceAndTheMenuItemTakesLevelsAway)
{
    panel().set_checked(ctl::Option3_1, true);  // markers OFF
    panel().set_value(ctl::HScroll1, 10);       // every cell a point of the line: the peak is the highest cell
    const QImage without_markers = picture();
    panel().click(ctl::marker_to_peak);  // Ctrl+1: marker 1 ON at the peak, redrawn while paused
    EXPECT_TRUE(panel().checked(ctl::Option3_0));
    const auto t = texts();
    ASSERT_EQ(t.size(), 2u);
    // The level the CSV gives the highest sample of A.
    double highest = -1e300;
    std::istringstream csv(ktr::trace_csv(panel(), s()));
    for (std::string line; std::getline(csv, line);) {
        std::vector<std::string> f;
        std::stringstream cells(line);
        for (std::string c; std::getline(cells, c, ',');) f.push_back(c);
        if (line[0] != '#' && line[0] != 'p' && f.size() > 3 && !f[3].empty()) highest = std::max(highest, std::stod(f[3]));
    }
    EXPECT_EQ(t[1], "A " + ktr::format_mask(highest, ktr::mask_level) + " dBm");
    const QImage with_level = picture();

    panel().click(ctl::marker_levels);
    EXPECT_FALSE(panel().checked(ctl::marker_levels));
    ASSERT_EQ(texts().size(), 1u) << "only the marker's digit";
    const QImage without_level = picture();
    EXPECT_NE(without_level, with_level);
    panel().click(ctl::marker_levels);
    EXPECT_EQ(picture(), with_level);
    panel().click(ctl::marker_levels);
    EXPECT_EQ(picture(), without_level) << "turned off, the picture is the one without levels again";
    EXPECT_NE(without_level, without_markers);
}

}  // namespace

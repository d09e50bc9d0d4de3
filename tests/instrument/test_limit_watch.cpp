// Limit lines on the instrument started as the program starts: loaded from
// a file, drawn, refused with one message when damaged, and the verdict of
// the trace checked, as the display's CSV reads its levels; live, every
// sweep counted, red from a FAIL to the next PASS, an alarm on each new
// failure.

#include <QColor>
#include <QImage>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/sample_readout.h"
#include "files/csv_export.h"
#include "files/limit_lines.h"
#include "instrument_fixture.h"
#include "output/display_picture.h"
#include "state/number_text.h"

namespace {

namespace ctl = ktr::ctl;

class LimitWatch : public ktr::test::StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        s().sweep_len = ktr::Variant::int16(500);
        for (int i = 0; i <= 500; ++i) s().stored_a[i] = ktr::Cell::int16(static_cast<std::int16_t>(60 + (i * 37) % 120));
        s().stored_a_n = ktr::Variant::int16(500);
        panel().click(ctl::Command18);  // A VIEW
    }

    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = name;  // the test's own working folder
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The highest level of trace A the CSV gives, and its frequency.
    std::pair<double, double> csv_peak()
    {
        std::istringstream csv(ktr::trace_csv(panel(), s()));
        double level = -1e300, mhz = 0;
        for (std::string line; std::getline(csv, line);) {
            if (line.empty() || line[0] == '#' || line[0] == 'p') continue;
            std::vector<std::string> f;
            std::stringstream cells(line);
            for (std::string c; std::getline(cells, c, ',');) f.push_back(c);
            if (f.size() > 3 && !f[3].empty() && std::stod(f[3]) > level) level = std::stod(f[3]), mhz = std::stod(f[1]);
        }
        return {level, mhz};
    }

    // A flat upper limit over the whole band, `db` above the peak, in `unit`
    // (the peak read in the display's unit, dBm here).
    std::string flat_upper(const char* unit, double level)
    {
        std::ostringstream t;
        t.precision(10);
        t << "unit," << unit << "\n0," << level << ",\n5000," << level << ",\n";
        return t.str();
    }

    const ktr::LimitWatch& watch() { return instrument().limit_watch(); }
    std::string status() { return panel().text(ctl::limit_status); }
};

TEST_F(LimitWatch, ALimitADbAboveThePeakPassesAndADbBelowFailsThereInEitherUnit)
{
    // The CSV's levels carry 4 decimals: margins agree to half the last.
    const auto [peak, at] = csv_peak();
    char where[32];
    std::snprintf(where, sizeof where, "%.3f MHz", at);
    const struct {
        const char* unit;
        double offset;  // the analyzer's 0 dBm is 49 dBmV
    } units[] = {{"dBm", 0}, {"dBmV", 49}};
    for (const auto& u : units) {
        ASSERT_TRUE(instrument().limit_watch().load(write("above.csv", flat_upper(u.unit, peak + 1 + u.offset))));
        ASSERT_TRUE(watch().last_verdict());
        EXPECT_TRUE(watch().last_verdict()->pass) << u.unit;
        EXPECT_NEAR(watch().last_verdict()->worst_margin_db, 1.0, 5e-5) << u.unit;
        EXPECT_NEAR(watch().last_verdict()->worst_mhz, at, 1e-6) << u.unit;
        EXPECT_NE(status().find("PASS, worst margin 1.0 dB at " + std::string(where)), std::string::npos) << status();

        ASSERT_TRUE(instrument().limit_watch().load(write("below.csv", flat_upper(u.unit, peak - 1 + u.offset))));
        EXPECT_FALSE(watch().last_verdict()->pass) << u.unit;
        EXPECT_NEAR(watch().last_verdict()->worst_margin_db, -1.0, 5e-5) << u.unit;
        EXPECT_NE(status().find("FAIL, 1.0 dB over the upper limit at " + std::string(where)), std::string::npos)
            << status();
        EXPECT_EQ(panel().fill_colour(ctl::limit_status), ktr::limit_fail_rgb);
    }
    // The display switched to dBmv while paused: judged again at the
    // redraw, the same verdict; a reference typed 10 dB lower reads every
    // level 10 dB lower.
    ASSERT_TRUE(instrument().limit_watch().load(write("above.csv", flat_upper("dBm", peak + 1))));
    panel().set_checked(ctl::Option2_0, true);
    EXPECT_TRUE(watch().last_verdict()->pass);
    EXPECT_NEAR(watch().last_verdict()->worst_margin_db, 1.0, 5e-5);
    panel().set_checked(ctl::Option2_1, true);
    panel().type_list_text(ctl::Combo2, "-10");
    EXPECT_NEAR(watch().last_verdict()->worst_margin_db, 11.0, 5e-5);
    EXPECT_EQ(panel().text(ctl::remove_limit_lines), "&Remove limit lines (above.csv)");
}

TEST_F(LimitWatch, TheLinesAreDrawnAndRemovedAndADamagedFileChangesNothing)
{
    const QImage before = instrument().display().canvas().image().copy();
    ASSERT_TRUE(instrument().limit_watch().load(write("mask.csv", "unit,dBm\n0,-20,-70\n5000,-20,-70\n")));
    const QImage drawn = instrument().display().canvas().image().copy();
    const QColor limit = QColor::fromRgb(ktr::TracePainter::pixel_of(ktr::limit_line_rgb));
    int pixels = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) pixels += drawn.pixelColor(x, y) == limit;
    EXPECT_GT(pixels, 2 * 250) << "two lines across the picture";
    EXPECT_TRUE(panel().enabled(ctl::remove_limit_lines));

    // Damage: one message naming the line; the lines loaded stay.
    EXPECT_FALSE(instrument().limit_watch().load(write("bad.csv", "unit,dBm\n100,-20,\n90,-30,\n")));
    ASSERT_EQ(dialogs().history().size(), 1u);
    EXPECT_NE(dialogs().history().back().text.toStdString().find("line 3"), std::string::npos)
        << dialogs().history().back().text.toStdString();
    EXPECT_EQ(watch().path(), "mask.csv");
    EXPECT_EQ(instrument().display().canvas().image(), drawn);

    panel().click(ctl::remove_limit_lines);
    EXPECT_FALSE(watch().limits());
    EXPECT_FALSE(panel().enabled(ctl::remove_limit_lines));
    EXPECT_FALSE(panel().visible(ctl::limit_status));
    EXPECT_EQ(instrument().display().canvas().image(), before);
}

// At a narrow span a limit's segment reaches far past the picture on both
// sides: it is drawn where the verdict reads it, not bent at the edges.
TEST_F(LimitWatch, ALineFarLongerThanThePictureKeepsItsSlope)
{
    panel().set_value(ctl::HScroll4, 1);  // span 1 MHz
    panel().set_text(ctl::Text5, "100");
    ASSERT_EQ(ktr::read_number(panel().text(ctl::Text7)), 1) << panel().text(ctl::Text7);
    ASSERT_EQ(ktr::read_number(panel().text(ctl::Text4)), 99.5) << panel().text(ctl::Text4);
    // From -50 dBm at 0 to 0 dBm at 100 GHz: 10^8 display units across.
    ASSERT_TRUE(instrument().limit_watch().load(write("slope.csv", "unit,dBm\n0,-50,\n100000,0,\n")));
    const QImage drawn = instrument().display().canvas().image();
    const QColor limit = QColor::fromRgb(ktr::TracePainter::pixel_of(ktr::limit_line_rgb));
    // -49.95 dBm at 100 MHz: 241 - 49.95 * 3.2 in the display's scale.
    const auto at = ktr::fixed_display_scale.to_pixel(500, 241 - (50 - 100 * 50 / 100000.0) * 3.2);
    const int column = static_cast<int>(std::lround(at.column));
    int row = -1;
    for (int y = 0; y < drawn.height(); ++y)
        if (drawn.pixelColor(column, y) == limit) row = y;
    EXPECT_NEAR(row, at.row, 1.0);
}

TEST_F(LimitWatch, LiveEverySweepIsCountedRedUntilTheNextPassAndAnAlarmOnEachNewFailure)
{
    panel().click(ctl::Command22);  // A CLEAR-WRITE
    panel().click(ctl::limit_alarm);
    // The limit file has the name the log would take: the log takes another.
    const std::string low = "unit,dBm\n0,-500,\n5000,-500,\n";
    ASSERT_TRUE(instrument().limit_watch().load(write("live.limits.csv", low)));
    answer(ktr::DialogKind::file, QStringLiteral("live.ktrec"));
    panel().click(ctl::record_sweeps);
    panel().click(ctl::RUN_BUTTON);
    const auto start = instrument().sweeps_captured();
    ASSERT_TRUE(ktr::test::tick_until(headless(), [&] { return instrument().sweeps_captured() >= start + 4; }));
    panel().click(ctl::stop_recording);
    // The recording's log: a line for every sweep recorded, each a FAIL.
    std::ifstream limit_file("live.limits.csv", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(limit_file), {}), low) << "the limit file is left alone";
    std::ifstream log("live.limits-2.csv", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 2u + 4u);
    EXPECT_EQ(lines[0], "# TELVO KTR-58 limit verdicts of live.ktrec against live.limits.csv, trace A as shown after "
                        "each sweep\r");
    EXPECT_EQ(lines[1], "time,sweep,verdict,worst_margin_dB,worst_MHz\r");
    for (std::size_t i = 2; i < lines.size(); ++i) {
        std::string sweep_failed = ",";
        sweep_failed += std::to_string(i - 1);
        sweep_failed += ",FAIL,";
        EXPECT_NE(lines[i].find(sweep_failed), std::string::npos) << lines[i];
    }
    EXPECT_EQ(watch().failing_sweeps(), watch().checked_sweeps());
    EXPECT_GE(watch().failing_sweeps(), 4);
    EXPECT_EQ(host().alarms, 1) << "one alarm for the failures in a row";
    EXPECT_FALSE(watch().first_failure().empty());
    EXPECT_EQ(panel().fill_colour(ctl::limit_status), ktr::limit_fail_rgb);
    EXPECT_NE(status().find("sweeps failed since RUN, the first at " + watch().first_failure()), std::string::npos)
        << status();

    // A limit every sweep keeps: the next sweep passes and the red goes;
    // the count belongs to the lines and starts afresh with them.
    ASSERT_TRUE(instrument().limit_watch().load(write("high.csv", "unit,dBm\n0,500,\n5000,500,\n")));
    const auto now = instrument().sweeps_captured();
    ASSERT_TRUE(ktr::test::tick_until(headless(), [&] { return instrument().sweeps_captured() >= now + 2; }));
    EXPECT_EQ(watch().failing_sweeps(), 0);
    EXPECT_GE(watch().checked_sweeps(), 2);
    EXPECT_TRUE(watch().first_failure().empty());
    EXPECT_TRUE(watch().last_verdict()->pass);
    EXPECT_NE(panel().fill_colour(ctl::limit_status), ktr::limit_fail_rgb);

    // Failing again is a new failure: a second alarm. RUN again counts afresh.
    ASSERT_TRUE(instrument().limit_watch().load(write("low.csv", "unit,dBm\n0,-500,\n5000,-500,\n")));
    const auto again = instrument().sweeps_captured();
    ASSERT_TRUE(ktr::test::tick_until(headless(), [&] { return instrument().sweeps_captured() >= again + 2; }));
    EXPECT_EQ(host().alarms, 2);
    panel().click(ctl::STOP_BUTTON);
    panel().click(ctl::RUN_BUTTON);
    EXPECT_EQ(watch().failing_sweeps(), 0);
    EXPECT_TRUE(watch().first_failure().empty());
    panel().click(ctl::STOP_BUTTON);
}

// A live sweep is judged from its bytes as the capture wrote them, through a
// table of levels; paused, the same trace is judged from its cells: the two
// verdicts are one, to the last bit, for trace A and for trace B.
TEST_F(LimitWatch, ALiveSweepIsJudgedFromItsBytesAsItsCellsAreJudgedPaused)
{
    // A step in the middle of the band and both kinds of limit, so that the
    // worst cell may be anywhere and of either kind.
    ASSERT_TRUE(instrument().limit_watch().load(
        write("mid.csv", "unit,dBm\n0,-50,-95\n1000,-50,-95\n1000,-30,-75\n5000,-30,-75\n")));
    struct Case {
        const char* what;
        ktr::ControlId clear_write;
        bool trace_b;
    };
    for (const Case c : {Case{"trace A", ctl::Command22, false}, Case{"trace B", ctl::Command23, true}}) {
        SCOPED_TRACE(c.what);
        panel().click(c.clear_write);
        if (panel().checked(ctl::limit_trace_b) != c.trace_b) panel().click(ctl::limit_trace_b);
        panel().click(ctl::RUN_BUTTON);
        const auto start = instrument().sweeps_captured();
        ASSERT_TRUE(ktr::test::tick_until(headless(), [&] { return instrument().sweeps_captured() >= start + 3; }));
        panel().click(ctl::STOP_BUTTON);
        ASSERT_TRUE(watch().last_verdict());
        const ktr::LimitVerdict live = *watch().last_verdict();
        ASSERT_TRUE(live.checked);
        // Paused, a redraw judges what it shows, from the rows' cells.
        instrument().display().redraw();
        ASSERT_TRUE(watch().last_verdict());
        const ktr::LimitVerdict paused = *watch().last_verdict();
        EXPECT_EQ(live.pass, paused.pass);
        EXPECT_EQ(live.worst_margin_db, paused.worst_margin_db);
        EXPECT_EQ(live.worst_mhz, paused.worst_mhz);
        EXPECT_EQ(live.worst_is_upper, paused.worst_is_upper);
    }
}

// The levels a check reads: a CLEAR-WRITE trace's first cells from the sweep
// just captured, the cells past it from the row; a trace in another mode
// from its memory, whatever was captured. The row and the bytes are told
// apart here, as they never are in the program.
TEST_F(LimitWatch, TheLiveSweepsBytesAreReadWhereTheLiveRowShowsThem)
{
    const std::vector<std::uint8_t> taken = {50, 60, 0};
    const auto levels = [&](bool trace_b, std::span<const std::uint8_t> bytes) {
        return ktr::with_drawn_levels(
            s(), trace_b, -100.0, 0.5,
            [](auto level_of) { return std::vector<double>{level_of(0), level_of(1), level_of(2), level_of(3)}; },
            bytes);
    };
    const auto row_of_100 = [&] {
        for (int i = 0; i < 4; ++i) {
            s().trace_a[i] = ktr::Cell::int16(100);
            s().trace_b[i] = 100;
            s().stored_a[i] = ktr::Cell::int16(100);
            s().stored_b[i] = ktr::Cell::int16(100);
        }
    };
    const auto expect_levels = [](const std::vector<double>& got, const std::vector<double>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            if (std::isnan(want[i])) EXPECT_TRUE(std::isnan(got[i])) << "cell " << i;
            else EXPECT_EQ(got[i], want[i]) << "cell " << i;
        }
    };
    const double none = std::numeric_limits<double>::quiet_NaN();
    for (const bool trace_b : {false, true}) {
        SCOPED_TRACE(trace_b ? "trace B" : "trace A");
        panel().click(trace_b ? ctl::Command23 : ctl::Command22);  // CLEAR-WRITE
        row_of_100();
        expect_levels(levels(trace_b, taken), {-75, -70, none, -50});
        expect_levels(levels(trace_b, {}), {-50, -50, -50, -50});
        panel().click(trace_b ? ctl::Command19 : ctl::Command18);  // VIEW
        row_of_100();
        expect_levels(levels(trace_b, taken), {-50, -50, -50, -50});
    }
}

}  // namespace

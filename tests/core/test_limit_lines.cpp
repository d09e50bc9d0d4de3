// Limit lines: reading the file and telling its damage by line, the limits
// at a frequency (lines, gaps and steps), the unit offset, the lines to
// draw, and the verdict of sweeps checked against a mask.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "files/limit_lines.h"

namespace ktr {

// Kept in namespace ktr so GoogleTest finds it by argument-dependent lookup when a LimitPoint
// comparison fails; a missing limit prints as "-".
void PrintTo(const LimitPoint& p, std::ostream* os)
{
    *os << "{" << p.mhz << ", " << (p.upper ? std::to_string(*p.upper) : "-") << ", "
        << (p.lower ? std::to_string(*p.lower) : "-") << "}";
}

}  // namespace ktr

namespace {

using ktr::LimitLines;
using ktr::LimitPoint;
using ktr::LimitVerdict;
using ktr::LimitVertex;
// Serves both as a frequency with no limits and as a level cell with no sample.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::nullopt_t none = std::nullopt;

// On a parse failure the error text is reported as a test failure, and an empty LimitLines is
// returned so the caller's checks fail instead of crashing.
LimitLines parsed(std::string_view text)
{
    std::string error;
    const auto l = ktr::parse_limit_lines(text, error);
    EXPECT_TRUE(l) << error;
    return l.value_or(LimitLines{});
}

// Accepted forms: the unit keyword and the unit name in any case, with the unit written back in
// its canonical spelling ("dbmv" to "dBmV", "DBM" to "dBm"); a UTF-8 BOM; CRLF; spaces around
// fields; a leading plus; exponents; a leading dot. An empty upper or lower field leaves that
// limit absent, and a lone frequency gives a point with neither.
TEST(LimitFile, ReadsGoodFiles)
{
    const struct {
        const char* what;
        std::string text;
        const char* unit;
        std::vector<LimitPoint> points;
    } cases[] = {
        {"dBm with a gap in the lower limit", "unit,dBm\n1000,-30,-60\n1100,-30,\n1200,-20,-50\n", "dBm",
         {{1000, -30, -60}, {1100, -30, none}, {1200, -20, -50}}},
        {"dBmV in any case, a BOM, CRLF, blanks, signs and exponents",
         "\xEF\xBB\xBF Unit , dbmv \r\n1150.5 , +5 , -1e1\r\n1160,10\r\n", "dBmV",
         {{1150.5, 5, -10}, {1160, 10, none}}},
        {"comments, empty lines and a spreadsheet's empty row around a step",
         "# band 2\n\nunit,DBM\n  # the step\n100,-30\n,,\n \t\n100,-20\n200,-20\n", "dBm",
         {{100, -30, none}, {100, -20, none}, {200, -20, none}}},
        {"frequencies alone and no closing line end", "unit,dBm\n100,,-70\n150\n200,,-70\n300,,-60.25", "dBm",
         {{100, none, -70}, {150, none, none}, {200, none, -70}, {300, none, -60.25}}},
        {"comments before the unit line and a spreadsheet's closing comma", "# from a sheet\r\nunit,dBmV,\r\n0,1,\r\n.5,2,\r\n",
         "dBmV", {{0, 1, none}, {0.5, 2, none}}},
    };
    // SCOPED_TRACE tags any failure inside the loop with the case's description.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LimitLines l = parsed(c.text);
        EXPECT_EQ(l.unit, c.unit);
        EXPECT_EQ(l.points, c.points);
    }
}

TEST(LimitFile, NamesTheLineOfDamage)
{
    const std::string start = "a limit file starts with the line unit,dBm or unit,dBmV";
    const std::string no_line =
        "the file gives no limit line: that needs two points in a row that both give an upper limit, or both a "
        "lower one";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "the file is empty; " + start},
        {"# only a comment\n\n", "the file is empty; " + start},
        {"1000,-30,-60\n", "line 1: " + start},
        {"# limits\nunits,dBm\n", "line 2: " + start},
        {"unit,dBm,-30\n", "line 1: " + start},
        {"unit,dBuV\n", "line 1: \"dBuV\" is not a unit; " + start},
        {"unit,dBm\n", "the file holds no points, only its unit line"},
        {"unit,dBm\n1000,-30\n1100,12x\n", "line 3: \"12x\" is not a level in dBm"},
        {"unit,dBmV\n1000,-30\n1100,,nan\n", "line 3: \"nan\" is not a level in dBmV"},
        {"unit,dBm\r\n100,-30\r\n200,- 30\r\n", "line 3: \"- 30\" is not a level in dBm"},
        {"unit,dBm\n100,-30\n200,1,2e6\n", "line 3: \"2e6\" is not a level in dBm"},
        {"unit,dBm\n100,-30\n200,abcdefghijklmnopqrstuvwxyz0123\n",
         "line 3: \"abcdefghijklmnopqrstuvwx...\" is not a level in dBm"},
        {"unit,dBm\n1000,-30\n1e999,-30\n", "line 3: \"1e999\" is not a frequency in MHz"},
        {"unit,dBm\n+-5,-30\n", "line 2: \"+-5\" is not a frequency in MHz"},
        {"unit,dBm\n0x10,-30\n", "line 2: \"0x10\" is not a frequency in MHz"},
        {"unit,dBm\n-5,-30\n", "line 2: \"-5\" is not a frequency in MHz"},
        {"unit,dBm\n1\t2,-30\n", "line 2: \"1?2\" is not a frequency in MHz"},
        {"unit,dBm\n,-30,-60\n", "line 2: no frequency; a line is MHz,upper,lower"},
        {"unit,dBm\n# rising\n120,-30\n100,-30\n", "line 4: 100 MHz comes after 120 MHz; the frequencies must rise"},
        {"unit,dBm\n100,-30,-60,0\n", "line 2: 4 fields, where a line holds at most three: MHz,upper,lower"},
        {"unit,dBm\n100,-30\n200,-30\n300,,,\n", "line 4: 4 fields, where a line holds at most three: MHz,upper,lower"},
        {std::string("unit,dBm\n100,-30\n200,-3\0\n", 25), "line 3: a NUL byte; a limit file is plain text"},
        {std::string("unit,dBm\n# \0\n100,-30\n200,-30\n", 29), "line 2: a NUL byte; a limit file is plain text"},
        {"unit,dBm\n100\n200\n", no_line},
        {"unit,dBm\n100,-30\n200,,-60\n300,-30\n", no_line},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The error is filled beforehand so the check proves that the parser overwrites it on
        // failure.
        std::string error = "left over";
        EXPECT_FALSE(ktr::parse_limit_lines(c.text, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(LimitFile, RefusesTooLargeFilesAndTooManyPoints)
{
    std::string error;
    std::string large = "unit,dBm\n1,-30\n2,-30\n";
    // Padding with newlines keeps the content valid, so only the size decides. One byte over the
    // limit is refused, and exactly the limit is accepted.
    large.resize(ktr::longest_limit_file + 1, '\n');
    EXPECT_FALSE(ktr::parse_limit_lines(large, error));
    EXPECT_EQ(error, "the file is larger than 1 MB, too large for a limit file");
    large.resize(ktr::longest_limit_file);
    EXPECT_TRUE(ktr::parse_limit_lines(large, error)) << error;

    std::string many = "unit,dBm\n";
    for (std::size_t i = 0; i < ktr::most_limit_points; ++i) many += "1,1\n";
    EXPECT_EQ(ktr::parse_limit_lines(many, error)->points.size(), ktr::most_limit_points);
    many += "1,1\n";
    EXPECT_FALSE(ktr::parse_limit_lines(many, error));
    EXPECT_EQ(error, "line 100002: more than 100000 points");
}

TEST(LimitFile, ReadsFromDisk)
{
    // The process id in the name keeps runs in parallel from sharing one file.
    const std::string path = ::testing::TempDir() + "limit_lines_test_" + std::to_string(::getpid()) + ".csv";
    std::string error;
    {
        // The temporary stream is flushed and closed at the end of this statement, before the file
        // is read.
        std::ofstream(path, std::ios::binary) << "unit,dBmV\r\n100,10,0\r\n200,10,0\r\n";
    }
    const auto l = ktr::read_limit_file(path, error);
    ASSERT_TRUE(l) << error;
    EXPECT_EQ(l->unit, "dBmV");
    EXPECT_EQ(l->points.size(), 2u);
    {
        std::ofstream(path, std::ios::binary) << std::string(ktr::longest_limit_file + 10, '#');
    }
    // Reading from disk applies the same size limit, with the same message, as parsing text.
    EXPECT_FALSE(ktr::read_limit_file(path, error));
    EXPECT_EQ(error, "the file is larger than 1 MB, too large for a limit file");
    ::unlink(path.c_str());
    // Once the file is deleted, the error passes on the system's "no such file" reason.
    EXPECT_FALSE(ktr::read_limit_file(path, error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
}

// Upper and lower limits with a step at 200 MHz, each with a gap.
const LimitLines stepped{"dBm",
                         {{100, -30, -60},
                          {200, -20, -60},
                          {200, -25, -50},
                          {300, -25, none},
                          {400, none, -70},
                          {500, -10, -70}}};

// Between points each limit is interpolated: at 150 the upper limit is halfway from -30 to -20,
// which is -25. At the step at 200 the stricter value wins: upper -25 (not -20) and lower -50 (not
// -60). A limit exists only on a segment where both ends give it, so 250 has no lower limit, 350
// none at all, and 500 no upper limit even though the point at 500 gives -10. Outside 100 to 500,
// and for NaN or minus infinity, there is no limit.
TEST(LimitLevels, FollowTheLinesGapsAndSteps)
{
    const struct {
        double mhz;
        std::optional<double> upper, lower;
    } cases[] = {
        {50, none, none},  {100, -30, -60},   {150, -25, -60},  {200, -25, -50}, {250, -25, none},
        {300, -25, none},  {350, none, none}, {450, none, -70}, {500, none, -70}, {500.001, none, none},
        {nan, none, none}, {-std::numeric_limits<double>::infinity(), none, none},
    };
    for (const auto& c : cases) {
        const ktr::LimitsAt at = ktr::limits_at(stepped, c.mhz);
        EXPECT_EQ(at.upper, c.upper) << c.mhz;
        EXPECT_EQ(at.lower, c.lower) << c.mhz;
    }
    // A line that falls through a step: the lower of the two upper limits.
    const LimitLines falling{"dBm", {{0, 0, none}, {10, -10, none}, {10, 5, none}, {20, 5, none}}};
    EXPECT_EQ(ktr::limits_at(falling, 10).upper, -10);
    EXPECT_EQ(ktr::limits_at(falling, 5).upper, -5);
    EXPECT_EQ(ktr::limits_at(falling, 15).upper, 5);
}

// The offset converts the file's unit to the display unit: from dBm to dBmV it is +49, the other
// way -49. The display suffix is matched ignoring case and the spaces around it.
TEST(LimitLevels, UnitOffset)
{
    const LimitLines dbm{"dBm", {}};
    const LimitLines dbmv{"dBmV", {}};
    EXPECT_EQ(ktr::limit_unit_offset(dbm, " dBm"), 0);
    EXPECT_EQ(ktr::limit_unit_offset(dbm, " dBmv"), 49);
    EXPECT_EQ(ktr::limit_unit_offset(dbm, "DBMV"), 49);
    EXPECT_EQ(ktr::limit_unit_offset(dbmv, " dBm"), -49);
    EXPECT_EQ(ktr::limit_unit_offset(dbmv, "dBmV"), 0);
    EXPECT_EQ(ktr::limit_unit_offset(dbmv, " dBmv "), 0);
}

TEST(LimitLevels, PolylinesBreakAtGaps)
{
    using Lines = std::vector<std::vector<LimitVertex>>;
    // The upper line with the +49 offset: -30, -20 and -25 become 19, 29 and 24. It stops at 300
    // because 400 gives no upper limit, and the lone -10 at 500 has no neighbour to join. The
    // lower line breaks at the gap after 200 into two pieces, and the step at 200 stays as a
    // vertical drop.
    EXPECT_EQ(ktr::limit_polylines(stepped, true, 49), (Lines{{{100, 19}, {200, 29}, {200, 24}, {300, 24}}}));
    EXPECT_EQ(ktr::limit_polylines(stepped, false, 0),
              (Lines{{{100, -60}, {200, -60}, {200, -50}}, {{400, -70}, {500, -70}}}));
}

// A limit from 1100 to 1200 MHz, -30 dBm above and -60 dBm below, over
// cells every 10 MHz from 1000 to 1300 MHz.
class LimitMaskTest : public ::testing::Test {
protected:
    // The file is in dBm and the mask is built with display unit " dBm", so no unit offset
    // applies.
    const LimitLines band = parsed("unit,dBm\n1100,-30,-60\n1200,-30,-60\n");
    // Thirty-one cells, one every 10 MHz from 1000 to 1300. Every level starts at -45, which is 15
    // dB inside both limits.
    std::vector<double> mhz;
    std::vector<double> level;

    void SetUp() override
    {
        for (int i = 0; i <= 30; ++i) mhz.push_back(1000 + 10 * i);
        level.assign(mhz.size(), -45);
    }
    // Exact for the multiples of 10 MHz used here, e.g. 1150 gives cell 15.
    std::size_t cell(double f) const { return static_cast<std::size_t>((f - 1000) / 10); }
    LimitVerdict verdict() const { return ktr::LimitMask(band, " dBm", mhz).check(level); }
};

TEST_F(LimitMaskTest, ASweepUnderTheUpperLimitPasses)
{
    // -31 is 1 dB under the -30 upper limit, the smallest margin of any cell, so it decides the
    // verdict.
    level[cell(1150)] = -31;
    const LimitVerdict v = verdict();
    EXPECT_TRUE(v.checked);
    EXPECT_TRUE(v.pass);
    EXPECT_EQ(v.worst_margin_db, 1.0);
    EXPECT_EQ(v.worst_mhz, 1150);
    EXPECT_TRUE(v.worst_is_upper);
}

TEST_F(LimitMaskTest, ASweepOverTheUpperLimitFails)
{
    // A negative margin means failure; margin_text states its size as "over" and prints the
    // frequency with three decimals.
    level[cell(1150)] = -29;
    const LimitVerdict v = verdict();
    EXPECT_FALSE(v.pass);
    EXPECT_EQ(v.worst_margin_db, -1.0);
    EXPECT_EQ(v.worst_mhz, 1150);
    EXPECT_TRUE(v.worst_is_upper);
    EXPECT_EQ(ktr::margin_text(v), "FAIL, 1.0 dB over the upper limit at 1150.000 MHz");
}

TEST_F(LimitMaskTest, ASweepUnderTheLowerLimitFailsAndTiesKeepTheLowestFrequency)
{
    // Both cells are 1 dB out, one under the lower limit and one over the upper. The tie goes to
    // the lower frequency, 1130.
    level[cell(1130)] = -61;
    level[cell(1170)] = -29;
    LimitVerdict v = verdict();
    EXPECT_FALSE(v.pass);
    EXPECT_EQ(v.worst_margin_db, -1.0);
    EXPECT_EQ(v.worst_mhz, 1130);
    EXPECT_FALSE(v.worst_is_upper);

    level[cell(1130)] = -45;
    level[cell(1100)] = -60;  // on the lower limit: a pass with no margin
    level[cell(1170)] = -45;
    v = verdict();
    EXPECT_TRUE(v.pass);
    EXPECT_EQ(v.worst_margin_db, 0.0);
    EXPECT_EQ(v.worst_mhz, 1100);
    EXPECT_FALSE(v.worst_is_upper);
}

// Equal worst margins anywhere in the band: the lowest frequency of them is
// told, whichever of the four cells taken at a time they fall on, in the
// cells left over after the last four, and of either kind.
TEST_F(LimitMaskTest, OfEqualWorstMarginsTheLowestFrequencyIsTold)
{
    const struct {
        double first, second;
    } cases[] = {
        {1110, 1150},  // four cells apart
        {1130, 1140},  // neighbours
        {1110, 1180},  // the second after the last four
        {1140, 1190},
        {1180, 1200},  // both after the last four
        {1100, 1200},  // the band's ends
    };
    for (const auto& c : cases)
        for (const bool upper : {true, false}) {
            SCOPED_TRACE(std::to_string(c.first) + " and " + std::to_string(c.second) + (upper ? ", over" : ", under"));
            level.assign(mhz.size(), -45);
            const double out = upper ? -29 : -61;
            // The higher frequency is written first, so the order of writing cannot be what picks
            // the result.
            level[cell(c.second)] = out;
            level[cell(c.first)] = out;
            const LimitVerdict v = verdict();
            EXPECT_EQ(v.worst_margin_db, -1.0);
            EXPECT_EQ(v.worst_mhz, c.first);
            EXPECT_EQ(v.worst_is_upper, upper);
        }
    // A flat sweep: every cell 15 dB from both limits; the first cell, and
    // at one cell the upper limit.
    level.assign(mhz.size(), -45);
    // All cells tie at 15 dB from both limits: the first in-band cell, 1100, is told, and at that
    // cell the upper limit is told before the lower.
    const LimitVerdict flat = verdict();
    EXPECT_EQ(flat.worst_margin_db, 15.0);
    EXPECT_EQ(flat.worst_mhz, 1100);
    EXPECT_TRUE(flat.worst_is_upper);
}

TEST_F(LimitMaskTest, CellsOutsideTheLimitsAndWithoutSamplesAreSkipped)
{
    // These cells lie outside 1100 to 1200 and would fail the upper limit at +10 if they were
    // checked. The NaN at 1150 counts as a cell with no sample.
    for (double f : {1000.0, 1090.0, 1210.0, 1300.0}) level[cell(f)] = 10;
    level[cell(1150)] = nan;
    EXPECT_TRUE(verdict().pass);
    EXPECT_EQ(verdict().worst_margin_db, 15);
    EXPECT_EQ(verdict().worst_mhz, 1100);

    // With no sampled cell inside the band the verdict is unchecked, still passes, and gives NaN
    // as the worst frequency.
    for (double f = 1100; f <= 1200; f += 10) level[cell(f)] = nan;
    const LimitVerdict v = verdict();
    EXPECT_FALSE(v.checked);
    EXPECT_TRUE(v.pass);
    EXPECT_TRUE(std::isnan(v.worst_mhz));

    // A sweep that ends before the limits begin.
    level.assign(mhz.size(), 10);
    // A level span shorter than the frequency list is checked only over its own cells. The first
    // 10 cells end at 1090, so nothing is checked. The first 11 cells reach 1100, whose +10 level
    // fails.
    EXPECT_FALSE(ktr::LimitMask(band, " dBm", mhz).check(std::span(level).first(cell(1100))).checked);
    EXPECT_FALSE(ktr::LimitMask(band, " dBm", mhz).check(std::span(level).first(cell(1110))).pass);

    // 1099.9 lies just below the band's first point, so this list meets no limit.
    const std::vector<double> below{900, 950, 1099.9};
    EXPECT_FALSE(ktr::LimitMask(band, " dBm", below).covers_any());
    EXPECT_TRUE(ktr::LimitMask(band, " dBm", mhz).covers_any());
}

TEST_F(LimitMaskTest, LimitsComeInTheDisplayUnit)
{
    // With display unit " dBmv" the limits shift by +49: -30 becomes 19 and -60 becomes -11. A
    // cell outside the band gets NaN.
    const ktr::LimitMask mask(band, " dBmv", mhz);
    EXPECT_EQ(mask.upper(cell(1150)), 19);
    EXPECT_EQ(mask.lower(cell(1150)), -11);
    EXPECT_TRUE(std::isnan(mask.upper(cell(1050))));
    // A level of 4 sits 15 dB inside both shifted limits. The 20 at 1200 is 1 dB over 19, which
    // shows that the band's top end is checked.
    level.assign(mhz.size(), 4);
    EXPECT_TRUE(mask.check(level).pass);
    level[cell(1200)] = 20;
    EXPECT_EQ(mask.check(level).worst_margin_db, -1);
    EXPECT_EQ(mask.check(level).worst_mhz, 1200);
}

TEST_F(LimitMaskTest, BytesThroughALevelTableReadAsTheirLevels)
{
    std::array<double, 256> table{};
    for (int b = 0; b < 256; ++b) table[b] = -80 + 0.5 * b;  // 100 reads -30, 40 reads -60
    // The byte overload with a level table must give exactly the verdict of converting each byte
    // through the table and checking the levels.
    const ktr::LimitMask mask(band, " dBm", mhz);
    // A fixed seed makes the random sweeps the same on every run. The lengths vary with sweep % 5
    // so that shorter sweeps, and the cells left after groups of four, are covered.
    std::uint32_t seed = 12345;
    for (int sweep = 0; sweep < 200; ++sweep) {
        std::vector<std::uint8_t> bytes(mhz.size() - sweep % 5);
        for (auto& b : bytes) {
            seed = seed * 1664525 + 1013904223;
            b = static_cast<std::uint8_t>(38 + (seed >> 24) % 65);  // -61 to -29
        }
        std::vector<double> levels;
        for (const std::uint8_t b : bytes) levels.push_back(table[b]);
        const LimitVerdict a = mask.check(bytes, table);
        const LimitVerdict b = mask.check(levels);
        EXPECT_EQ(a.checked, b.checked);
        EXPECT_EQ(a.pass, b.pass);
        EXPECT_EQ(a.worst_margin_db, b.worst_margin_db);
        EXPECT_EQ(a.worst_mhz, b.worst_mhz);
        EXPECT_EQ(a.worst_is_upper, b.worst_is_upper);
    }
}

TEST(LimitVerdicts, FoldKeepsTheWorst)
{
    // Filled with the verdicts' brace order: checked, pass, worst margin in dB, worst MHz, worst
    // is upper.
    LimitVerdict total;
    // Folding in an unchecked verdict leaves the total unchecked.
    ktr::fold_verdict(total, LimitVerdict{});
    EXPECT_FALSE(total.checked);
    ktr::fold_verdict(total, {true, true, 3, 1100, true});
    // Once any folded verdict fails, the total fails, and the lowest margin wins. The tie at -2
    // between 1150 and 1190 keeps 1150, which is both the one folded first and the lower
    // frequency.
    ktr::fold_verdict(total, {true, false, -2, 1150, false});
    ktr::fold_verdict(total, {true, true, 1, 1120, true});
    ktr::fold_verdict(total, {true, false, -2, 1190, true});
    EXPECT_TRUE(total.checked);
    EXPECT_FALSE(total.pass);
    EXPECT_EQ(total.worst_margin_db, -2);
    EXPECT_EQ(total.worst_mhz, 1150);
    EXPECT_FALSE(total.worst_is_upper);
}

TEST(LimitVerdicts, MarginText)
{
    // An unchecked verdict gives the no-limit text. Margins print with one decimal and frequencies
    // with three, and a failing margin is told as its size, over or under.
    const struct {
        LimitVerdict v;
        const char* text;
    } cases[] = {
        {{}, "no limit over the sweep's frequencies"},
        {{true, true, 3.2, 1180.4, true}, "PASS, worst margin 3.2 dB at 1180.400 MHz"},
        {{true, true, 0, 1180.4, false}, "PASS, worst margin 0.0 dB at 1180.400 MHz"},
        {{true, false, -1, 1180.4, true}, "FAIL, 1.0 dB over the upper limit at 1180.400 MHz"},
        {{true, false, -2.5, 95.25, false}, "FAIL, 2.5 dB under the lower limit at 95.250 MHz"},
    };
    for (const auto& c : cases) EXPECT_EQ(ktr::margin_text(c.v), c.text);
}

}  // namespace

// Limit lines: a plain text file the user writes in an editor or a
// spreadsheet, and the check of sweeps against it.
//
//   unit,dBm                 the unit of the levels below: dBm or dBmV
//   # a comment              empty lines and lines starting with # are skipped
//   1100,-30,-60             MHz, upper limit, lower limit
//   1150.5,,-60              an empty field: no limit of that kind here
//   1150.5,-20               fewer fields: the missing ones are empty
//
// Frequencies (0 MHz or more) rise; the same frequency twice is a step, where the line jumps.
// Between neighbouring points the limits are straight lines: an upper limit
// runs from one point to the next only when both give one (likewise a lower
// limit); outside the first and last frequency there is no limit. Numbers
// are read with "." decimals whatever the locale; lines end in LF or CRLF,
// and a UTF-8 BOM may open the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/redraw.h"
#include "display/user_scale.h"

namespace ktr {

// The most a limit file holds: 1 MB, and 100000 points.
inline constexpr std::size_t longest_limit_file = 1 << 20;
inline constexpr std::size_t most_limit_points = 100000;
// Levels beyond this many dB either way are no level a limit can mean; the
// bound keeps every margin a finite number.
inline constexpr double widest_limit_level = 1e6;

struct LimitPoint {
    double mhz = 0;
    std::optional<double> upper;
    std::optional<double> lower;
    bool operator==(const LimitPoint&) const = default;
};

struct LimitLines {
    std::string unit;  // "dBm" or "dBmV" (the file may write either in any case)
    std::vector<LimitPoint> points;
    bool operator==(const LimitLines&) const = default;
};

// The limits of a file's text, or nothing with `error` saying in one line
// what is wrong and on which line: `line 4: "12x" is not a level in dBm`.
// A file that gives no limit line at all (no two points in a row that both
// give an upper, or both a lower limit) is refused too.
std::optional<LimitLines> parse_limit_lines(std::string_view text, std::string& error);
// The same read from the file `path` (opened for reading only).
std::optional<LimitLines> read_limit_file(const std::string& path, std::string& error);

// What takes a level in the file's unit to one in `display_unit` ("dBm",
// "dBmv", " dBmV" ...: blanks and case do not matter; any other text reads
// as dBm). The analyzer puts 0 dBm at 49 dBmV: dBm to dBmV is +49, back -49.
double limit_unit_offset(const LimitLines& l, std::string_view display_unit);

// The limits at `mhz`, in the file's unit: for each kind the value on the
// line through that frequency, none where no line of that kind passes. At a
// step the stricter of the two: the lower of the upper limits, the higher of
// the lower ones.
struct LimitsAt {
    std::optional<double> upper, lower;
};
LimitsAt limits_at(const LimitLines& l, double mhz);

// The lines to draw, in (MHz, level in the file's unit + `unit_offset`):
// one polyline for each unbroken run of the upper (or lower) limit. A step
// is a vertical piece of its polyline.
struct LimitVertex {
    double mhz;
    double level;
    bool operator==(const LimitVertex&) const = default;
};
std::vector<std::vector<LimitVertex>> limit_polylines(const LimitLines& l, bool upper, double unit_offset);

// How a sweep, or many, stood against the limits. The margin is upper
// limit - level or level - lower limit, in dB; negative where it fails.
struct LimitVerdict {
    bool checked = false;  // some cell with a sample lay under a limit
    bool pass = true;      // no cell above its upper nor below its lower limit
    double worst_margin_db = std::numeric_limits<double>::infinity();
    double worst_mhz = std::numeric_limits<double>::quiet_NaN();
    bool worst_is_upper = true;
};

// Folds one verdict into those before it: checked and failed when either
// was, the smaller margin (on a tie the earlier one's). Counting the
// failing sweeps is the caller's.
void fold_verdict(LimitVerdict& into, const LimitVerdict& v);

// In words for the user: "PASS, worst margin 3.2 dB at 1180.400 MHz",
// "FAIL, 1.0 dB over the upper limit at 1180.400 MHz", "FAIL, 2.5 dB under
// the lower limit at 1180.400 MHz", or "no limit over the sweep's
// frequencies". Margins are in dB whatever the unit.
std::string margin_text(const LimitVerdict& v);

// The limits worked out once for the cells of a sweep (the frequency of
// each cell in MHz), in the display's unit, so that checking a sweep is one
// pass over its cells.
class LimitMask {
public:
    LimitMask(const LimitLines& l, std::string_view display_unit, std::span<const double> cell_mhz);

    bool covers_any() const { return first_ < end_; }  // some cell lies under a limit
    std::size_t cells() const { return upper_.size(); }
    // The limits of cell i in the display's unit, NaN where there is none.
    double upper(std::size_t i) const { return upper_[i]; }
    double lower(std::size_t i) const { return lower_[i]; }

    // The verdict of one sweep: `level[i]` the level of cell i in the
    // display's unit, NaN for a cell without a sample (skipped). A sweep
    // shorter than the mask is checked over its own cells; cells past the
    // mask's are not looked at.
    LimitVerdict check(std::span<const double> level) const;
    // The same over a sweep's bytes, byte i the sample of cell i (without
    // the closing 0), read through `level`, the level of each byte value.
    LimitVerdict check(std::span<const std::uint8_t> bytes, const std::array<double, 256>& level) const;
    // The same with the level of cell i given by `level_of(i)` (NaN for
    // none), for levels worked out as they are judged.
    template <class LevelOf>
    LimitVerdict check_each(std::size_t count, LevelOf level_of) const
    {
        return verdict(count, level_of);
    }

private:
    template <class LevelOf>
    LimitVerdict verdict(std::size_t count, LevelOf level_of) const;

    std::vector<double> mhz_;
    std::vector<double> upper_;
    std::vector<double> lower_;
    std::size_t first_ = 0;  // the cells under some limit lie in [first_, end_)
    std::size_t end_ = 0;
};

// The colour the limit lines are drawn in on the display, 0x00BBGGRR.
inline constexpr std::int32_t limit_line_rgb = 0x000080FF;

// The limit lines as the display draws them, in its fixed scale: the
// frequency where a marker reads it (the horizontal position term added, as
// to the markers' lines) and the level where a level line reads it, under
// the redraw's readings, the reference level and the display's unit (its
// text, " dBm" or " dBmv"). Nothing at a span of 0, where every place reads
// the same frequency.
std::vector<std::vector<ScalePoint>> limit_display_lines(const LimitLines& l, const RedrawReadings& r,
                                                         double reference, std::string_view display_unit,
                                                         int h_offset);

// Over the cells under a limit. A cell without a limit of a kind, or
// without a sample, has a NaN margin of that kind, which is never the
// smallest: no test needed. On a tie the lower cell, and at one cell the
// upper limit, keeps the worst.
template <class LevelOf>
LimitVerdict LimitMask::verdict(std::size_t count, LevelOf level_of) const
{
    // The smallest margin of each kind and its first cell, apart: a NaN
    // (no limit, no sample) compares false and is passed over. On a tie
    // between the kinds at one cell the upper one is told, as is the first
    // cell of equal margins.
    // One pass, four cells at a time in four lanes of running minima (no
    // one comparison waits for the last), each lane keeping the first cell
    // of its smallest margin; then the first of those cells among the lanes
    // that hold the smallest. Margins are finite wherever they are numbers,
    // so a minimum still infinite means no cell of that kind.
    LimitVerdict v;
    const std::size_t end = std::min(count, end_);
    constexpr double inf = std::numeric_limits<double>::infinity();
    const std::size_t none = cells();
    double over_min[4] = {inf, inf, inf, inf}, under_min[4] = {inf, inf, inf, inf};
    std::size_t over_cell[4] = {none, none, none, none}, under_cell[4] = {none, none, none, none};
    const auto take = [&](std::size_t k, std::size_t i) {
        const double level = level_of(i);
        const double over = upper_[i] - level, under = level - lower_[i];
        if (over < over_min[k]) {
            over_min[k] = over;
            over_cell[k] = i;
        }
        if (under < under_min[k]) {
            under_min[k] = under;
            under_cell[k] = i;
        }
    };
    std::size_t i = first_;
    for (; i + 4 <= end; i += 4)
        for (std::size_t k = 0; k < 4; ++k) take(k, i + k);
    // The cells after the last four: in lane 0, which keeps its own first.
    for (; i < end; ++i) take(0, i);
    const auto first_of_smallest = [none](const double (&min)[4], const std::size_t (&cell)[4], double& smallest) {
        smallest = std::min(std::min(min[0], min[1]), std::min(min[2], min[3]));
        std::size_t first = none;
        for (std::size_t k = 0; k < 4; ++k)
            if (min[k] == smallest && cell[k] < first) first = cell[k];
        return smallest < inf ? first : none;
    };
    double worst_over = inf, worst_under = inf;
    const std::size_t at_over = first_of_smallest(over_min, over_cell, worst_over);
    const std::size_t at_under = first_of_smallest(under_min, under_cell, worst_under);
    v.checked = at_over < cells() || at_under < cells();
    std::size_t worst = cells();
    if (at_over < cells() && (worst_over < worst_under || (worst_over == worst_under && at_over <= at_under))) {
        v.worst_margin_db = worst_over;
        worst = at_over;
        v.worst_is_upper = true;
    } else if (at_under < cells()) {
        v.worst_margin_db = worst_under;
        worst = at_under;
        v.worst_is_upper = false;
    }
    if (worst < cells()) v.worst_mhz = mhz_[worst];
    v.pass = !(v.worst_margin_db < 0);
    return v;
}

}  // namespace ktr

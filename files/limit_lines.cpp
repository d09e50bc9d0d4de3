/*
 * Reads a limit file's text line by line into LimitLines, refusing the whole file at the first bad
 * line with a message naming it, and answers questions about the result. The unit line must come
 * first, then points of non-falling frequency. limits_at finds the segments through a frequency by
 * binary search and interpolates them. LimitMask works those limits out once per cell in the
 * display's unit, so that verdict judges a sweep in one pass. limit_polylines cuts each kind into
 * unbroken runs, which limit_display_lines maps into the display's scale. fold_verdict and
 * margin_text combine verdicts and put them in words.
 */
#include "files/limit_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "files/file_io.h"

namespace ktr {

namespace {

// Marks a cell without a limit of a kind in LimitMask, so its margin compares false and is never
// taken as the smallest.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::string_view unit_line_help = "a limit file starts with the line unit,dBm or unit,dBmV";

std::string_view trimmed(std::string_view t)
{
    // Only blanks and tabs are cut; a field of nothing else becomes empty, which the parser treats
    // as an empty field.
    const auto first = t.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return t.substr(first, t.find_last_not_of(" \t") - first + 1);
}

bool same_letters(std::string_view a, std::string_view b)
{
    // Folds A to Z only, so any other byte must match exactly; with both ends given, std::equal is
    // false for different lengths.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

// "dBm" or "dBmV" for a unit's name in any case, with blanks around it;
// nothing for any other text.
std::optional<std::string> unit_name(std::string_view t)
{
    t = trimmed(t);
    if (same_letters(t, "dBm")) return "dBm";
    if (same_letters(t, "dBmV")) return "dBmV";
    return {};
}

// A number as the file writes it: digits with "." decimals, a sign and an
// exponent if any, the whole field; a finite value only.
std::optional<double> number(std::string_view t)
{
    // from_chars takes no leading '+', so one is dropped: "+1.5e3" reads 1500, while "+-5" and a
    // lone "+" keep it and fail.
    if (t.size() > 1 && t[0] == '+' && t[1] != '-') t.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The whole field must be read, so "12x" fails at 'x'; "inf" and "nan" parse but are not
    // finite and are refused.
    if (t.empty() || ec != std::errc{} || end != t.data() + t.size() || !std::isfinite(value)) return {};
    return value;
}

// A field in a message, in quotes: cut short when long (at a whole UTF-8
// character), control bytes as "?".
std::string quoted(std::string_view t)
{
    constexpr std::size_t longest = 24;
    std::string out = "\"";
    std::size_t n = t.size();
    if (n > longest) {
        // If the byte at the cut is a UTF-8 continuation byte, step back until it is not, so a
        // two-byte character at bytes 23 and 24 is dropped whole and the cut lands at 23.
        n = longest;
        while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
    }
    // Compared as unsigned because char may be signed, so UTF-8 bytes above 0x7F pass through
    // unchanged.
    for (const char c : t.substr(0, n)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return out + (n < t.size() ? "...\"" : "\"");
}

std::string line_text(std::size_t line)
{
    return "line " + std::to_string(line) + ": ";
}

// The fields of a line: the number of them, and the first three.
std::size_t split_fields(std::string_view line, std::array<std::string_view, 3>& fields)
{
    // Fields past the third are still counted, so "1,2,3,4" reports 4 and is refused. Fields the
    // line lacks stay empty, and a line with no comma counts 1.
    fields = {};
    std::size_t count = 0;
    for (;;) {
        const auto comma = line.find(',');
        if (count < fields.size()) fields[count] = trimmed(line.substr(0, comma));
        ++count;
        if (comma == std::string_view::npos) return count;
        line.remove_prefix(comma + 1);
    }
}

// Whether some two points in a row both give an upper, or both a lower limit.
bool draws_a_line(const std::vector<LimitPoint>& points)
{
    for (std::size_t k = 1; k < points.size(); ++k) {
        const LimitPoint& a = points[k - 1];
        const LimitPoint& b = points[k];
        if ((a.upper && b.upper) || (a.lower && b.lower)) return true;
    }
    return false;
}

// The value at `mhz` of the line from a to b (a.mhz <= mhz <= b.mhz); at a
// step (a and b at one frequency) the stricter of the two ends.
double on_segment(double a_mhz, double a, double b_mhz, double b, double mhz, bool upper)
{
    // Equal frequencies would divide by zero, so a step takes the stricter end. Otherwise, from
    // 1100 MHz at -30 to 1200 MHz at -20, 1150 MHz gives -25.
    if (b_mhz == a_mhz) return upper ? std::min(a, b) : std::max(a, b);
    return std::lerp(a, b, (mhz - a_mhz) / (b_mhz - a_mhz));
}

std::string fixed(double v, int decimals)
{
    char buffer[64];
    // Adding 0.0 turns -0.0 into +0.0, so a zero is never written with a minus sign.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v + 0.0, std::chars_format::fixed, decimals);
    return std::string(buffer, r.ptr);
}

}  // namespace

std::optional<LimitLines> parse_limit_lines(std::string_view text, std::string& error)
{
    error.clear();
    // read_limit_file reads one byte past the limit, so a larger file is caught here rather than
    // parsed cut short.
    if (text.size() > longest_limit_file) {
        error = "the file is larger than 1 MB, too large for a limit file";
        return {};
    }
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

    std::optional<LimitLines> result;
    LimitLines& l = result.emplace();
    // Kept as written, so that the message for a falling frequency quotes the user's own text.
    std::string_view previous_mhz;  // the frequency of the point before, as written
    std::array<std::string_view, 3> f;
    std::size_t line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; npos then consumes the rest.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);

        const std::string at = line_text(line_number);
        if (line.find('\0') != std::string_view::npos) {
            error = at + "a NUL byte; a limit file is plain text";
            return {};
        }
        // A comment may start after blanks.
        if (trimmed(line).empty() || trimmed(line).starts_with('#')) continue;
        const std::size_t count = split_fields(line, f);
        // A spreadsheet writes an empty row as ",,".
        if (count <= f.size() && f[0].empty() && f[1].empty() && f[2].empty()) continue;

        // An empty unit means the unit line is not yet seen, so the first line not skipped must be
        // it. "Unit, DBMV" and "unit,dBm," pass, while "unit" alone, "unit,dBm,x" and a fourth
        // field are refused.
        if (l.unit.empty()) {
            const auto unit = unit_name(f[1]);
            if (!same_letters(f[0], "unit") || count > 3 || !f[2].empty() || f[1].empty()) {
                error = at + std::string(unit_line_help);
                return {};
            }
            if (!unit) {
                error = at + quoted(f[1]) + " is not a unit; " + std::string(unit_line_help);
                return {};
            }
            l.unit = *unit;
            continue;
        }

        // Any line holding a point has at most three fields; `count` says how many it had.
        if (count > 3) {
            error = at + std::to_string(count) + " fields, where a line holds at most three: MHz,upper,lower";
            return {};
        }
        if (f[0].empty()) {
            error = at + "no frequency; a line is MHz,upper,lower";
            return {};
        }
        LimitPoint p;
        const auto mhz = number(f[0]);
        // A frequency below 0 MHz is refused.
        if (!mhz || *mhz < 0) {
            error = at + quoted(f[0]) + " is not a frequency in MHz";
            return {};
        }
        p.mhz = *mhz;
        // An empty field leaves that kind unset, which breaks its line at this point.
        for (const bool upper : {true, false}) {
            const std::string_view field = f[upper ? 1 : 2];
            if (field.empty()) continue;
            const auto level = number(field);
            // The bound keeps every margin computed later finite.
            if (!level || std::abs(*level) > widest_limit_level) {
                error = at + quoted(field) + " is not a level in " + l.unit;
                return {};
            }
            (upper ? p.upper : p.lower) = *level;
        }
        // An equal frequency passes, making a step; only a falling one is refused.
        if (!l.points.empty() && p.mhz < l.points.back().mhz) {
            error = at + std::string(f[0]) + " MHz comes after " + std::string(previous_mhz) +
                    " MHz; the frequencies must rise";
            return {};
        }
        // Checked before the push, so a file holds at most most_limit_points points.
        if (l.points.size() == most_limit_points) {
            error = at + "more than " + std::to_string(most_limit_points) + " points";
            return {};
        }
        l.points.push_back(p);
        previous_mhz = f[0];
    }

    // Judged only after the last line, because the points must be complete before a line can be
    // checked.
    if (l.unit.empty()) error = "the file is empty; " + std::string(unit_line_help);
    else if (l.points.empty()) error = "the file holds no points, only its unit line";
    else if (!draws_a_line(l.points))
        error = "the file gives no limit line: that needs two points in a row that both give an upper limit, or "
                "both a lower one";
    if (!error.empty()) return {};
    return result;
}

std::optional<LimitLines> read_limit_file(const std::string& path, std::string& error)
{
    // One byte more than a limit file holds, to tell a larger file.
    const auto bytes = read_file(path, error, longest_limit_file + 1);
    if (!bytes) return {};
    return parse_limit_lines({reinterpret_cast<const char*>(bytes->data()), bytes->size()}, error);
}

double limit_unit_offset(const LimitLines& l, std::string_view display_unit)
{
    // unit_name trims and folds case, so " dBmv" counts as dBmV; any other display text counts as
    // dBm. A dBm file on a dBmV display gets +49.
    const bool file_dbmv = l.unit == "dBmV";
    const bool display_dbmv = unit_name(display_unit) == "dBmV";
    if (file_dbmv == display_dbmv) return 0;
    return display_dbmv ? 49 : -49;
}

LimitsAt limits_at(const LimitLines& l, double mhz)
{
    LimitsAt at;
    const auto& p = l.points;
    // A NaN frequency, or fewer than two points, gives no segment and so no limits.
    if (!std::isfinite(mhz) || p.size() < 2) return at;
    const auto by_mhz = [](const LimitPoint& point, double f) { return point.mhz < f; };
    // The segments k to k + 1 with p[k].mhz <= mhz <= p[k + 1].mhz: one
    // between two points, more at a point or a step.
    const auto from = std::lower_bound(p.begin(), p.end(), mhz, by_mhz) - p.begin();
    // `from` is the first point at or above mhz, `to` is one past the last at or below it. With
    // points 1100, 1150, 1150, 1200 and mhz 1150, from=1 and to=3, so k runs 0 to 2 over both
    // segments and the step.
    const auto to = std::upper_bound(p.begin(), p.end(), mhz, [](double f, const LimitPoint& point) {
                        return f < point.mhz;
                    }) - p.begin();
    const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(p.size()) - 2;
    // k is clamped to 0..size-2 so that k+1 stays in range. Below the first point, from=to=0 and
    // the loop runs no times; above the last, from=to=size and again no segment is taken.
    for (std::ptrdiff_t k = std::max<std::ptrdiff_t>(from - 1, 0); k <= std::min(to - 1, last); ++k) {
        const LimitPoint& a = p[k];
        const LimitPoint& b = p[k + 1];
        if (a.upper && b.upper) {
            const double v = on_segment(a.mhz, *a.upper, b.mhz, *b.upper, mhz, true);
            // Where several segments meet, the lowest upper limit and the highest lower limit win.
            at.upper = at.upper ? std::min(*at.upper, v) : v;
        }
        if (a.lower && b.lower) {
            const double v = on_segment(a.mhz, *a.lower, b.mhz, *b.lower, mhz, false);
            at.lower = at.lower ? std::max(*at.lower, v) : v;
        }
    }
    return at;
}

std::vector<std::vector<LimitVertex>> limit_polylines(const LimitLines& l, bool upper, double unit_offset)
{
    std::vector<std::vector<LimitVertex>> lines;
    std::vector<LimitVertex> run;
    // A lone point draws nothing, so runs shorter than two points are dropped. The clear leaves a
    // moved-from run empty before reuse.
    const auto end_run = [&] {
        if (run.size() >= 2) lines.push_back(std::move(run));
        run.clear();
    };
    for (const LimitPoint& p : l.points) {
        const std::optional<double>& level = upper ? p.upper : p.lower;
        if (level) run.push_back({p.mhz, *level + unit_offset});
        else end_run();
    }
    end_run();
    return lines;
}

void fold_verdict(LimitVerdict& into, const LimitVerdict& v)
{
    // An unchecked verdict changes nothing. The strict comparison keeps the earlier worst on a
    // tie.
    if (!v.checked) return;
    into.checked = true;
    into.pass = into.pass && v.pass;
    if (v.worst_margin_db < into.worst_margin_db) {
        into.worst_margin_db = v.worst_margin_db;
        into.worst_mhz = v.worst_mhz;
        into.worst_is_upper = v.worst_is_upper;
    }
}

std::string margin_text(const LimitVerdict& v)
{
    if (!v.checked) return "no limit over the sweep's frequencies";
    const std::string where = " at " + fixed(v.worst_mhz, 3) + " MHz";
    if (v.pass) return "PASS, worst margin " + fixed(v.worst_margin_db, 1) + " dB" + where;
    // A failing margin is negative, so it is shown negated as the amount over or under.
    return "FAIL, " + fixed(-v.worst_margin_db, 1) + (v.worst_is_upper ? " dB over the upper" : " dB under the lower") +
           " limit" + where;
}

LimitMask::LimitMask(const LimitLines& l, std::string_view display_unit, std::span<const double> cell_mhz)
    : mhz_(cell_mhz.begin(), cell_mhz.end()), upper_(cell_mhz.size(), nan), lower_(cell_mhz.size(), nan)
{
    const double offset = limit_unit_offset(l, display_unit);
    // Starting first_ at the cell count with end_ at 0 makes covers_any false until some cell gets
    // a limit. The cells between first_ and end_ may still lack one.
    first_ = cell_mhz.size();
    for (std::size_t i = 0; i < cell_mhz.size(); ++i) {
        const LimitsAt at = limits_at(l, cell_mhz[i]);
        if (at.upper) upper_[i] = *at.upper + offset;
        if (at.lower) lower_[i] = *at.lower + offset;
        if (at.upper || at.lower) {
            first_ = std::min(first_, i);
            end_ = i + 1;
        }
    }
}

LimitVerdict LimitMask::check(std::span<const double> level) const
{
    return verdict(level.size(), [&](std::size_t i) { return level[i]; });
}

LimitVerdict LimitMask::check(std::span<const std::uint8_t> bytes, const std::array<double, 256>& level) const
{
    // Each byte indexes the 256-entry table, so a cell costs one lookup.
    return verdict(bytes.size(), [&](std::size_t i) { return level[bytes[i]]; });
}

std::vector<std::vector<ScalePoint>> limit_display_lines(const LimitLines& l, const RedrawReadings& r,
                                                         double reference, std::string_view display_unit,
                                                         int h_offset)
{
    std::vector<std::vector<ScalePoint>> out;
    // Written as negations, these also refuse a NaN span or scale.
    if (!(r.span > 0) || !(r.units_per_db > 0)) return out;
    const double offset = limit_unit_offset(l, display_unit);
    // The inverses of a marker's frequency and a level line's level.
    const auto x_of = [&](double mhz) { return (mhz - r.start) * 1000.0 / r.span + h_offset; };
    // With reference -10, level_offset_db 0 and units_per_db 24, a level of -20 gives 241 - 10*24
    // = 1.
    const auto y_of = [&](double level) { return 241 - ((reference - r.level_offset_db) - level) * r.units_per_db; };
    // All upper polylines come before the lower ones.
    for (const bool upper : {true, false})
        for (const auto& line : limit_polylines(l, upper, offset)) {
            std::vector<ScalePoint> points;
            points.reserve(line.size());
            for (const LimitVertex& v : line) points.push_back({x_of(v.mhz), y_of(v.level)});
            out.push_back(std::move(points));
        }
    return out;
}

}  // namespace ktr

/*
 * Writes CSV text for export, with header lines of the form "# name: text" and CRLF line ends.
 * trace_csv renders the two display traces, one row per cell, each with frequency, raw sample and
 * level. sweep_units works out a frequency per cell and a level per byte value once.
 * RecordingTable uses these to stream a recording: construct it, call begin_part for each run of
 * settings and add for each sweep, then finish; text goes to put in pieces. In hold mode a part
 * becomes one max or min line per column, written when the part ends.
 */
#include "files/csv_export.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

#include "adapter/sweep_recording.h"
#include "display/redraw.h"
#include "display/sample_readout.h"
#include "settings/reference_level.h"
#include "traces/trace_memory.h"

namespace ktr {
namespace {

// A number with a fixed count of decimals and a "." whatever the locale.
void append_number(std::string& out, double v, int decimals)
{
    // A value whose fixed text overflows the 64-character buffer, such as 1e70, also leaves the
    // field empty.
    if (!std::isfinite(v)) return;  // an empty field rather than "inf"
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    if (r.ec == std::errc()) out.append(buffer, r.ptr);
}

void append_integer(std::string& out, long long v)
{
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, r.ptr);
}

std::string trimmed(std::string_view t)
{
    // Only spaces are trimmed; text made only of spaces gives an empty string.
    const auto first = t.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(t.substr(first, t.find_last_not_of(' ') - first + 1));
}

// A header line: "# name: text", the text on one line.
void header(std::string& out, const char* name, std::string_view text)
{
    out += "# ";
    out += name;
    out += ": ";
    std::string line;
    // Carriage returns and line feeds become spaces, so a multi-line note cannot start a new CSV
    // row.
    for (char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;
    out += trimmed(line);
    out += "\r\n";
}

// One trace's columns: its mode and the count it is plotted with.
struct TraceColumns {
    bool trace_b;
    TraceMode mode;
    // Empty when the trace has no count; that trace's columns then stay empty in every row.
    std::optional<long long> n;
};

TraceColumns columns_of(const InstrumentState& s, bool trace_b)
{
    return {trace_b, trace_mode(trace_b ? s.display_b : s.display_a), drawn_count(s, trace_b)};
}

}  // namespace

// Names and trimmed texts for the header lines, shared by trace_csv and sweep_units; the reference
// level carries the unit suffix.
std::vector<std::pair<std::string, std::string>> display_settings(const Form& form, const InstrumentState& s)
{
    std::string level = trimmed(form.text(ctl::Combo2));
    level += ' ';
    level += trimmed(s.unit_suffix.to_text());
    return {{"band", trimmed(form.text(ctl::Combo1))},
            {"centre MHz", trimmed(form.text(ctl::Text5))},
            {"span MHz", trimmed(form.text(ctl::Text7))},
            {"start MHz", trimmed(form.text(ctl::Text4))},
            {"stop MHz", trimmed(form.text(ctl::Text6))},
            {"reference level", level},
            {"dB/div", s.setup.two_db_per_div != 0 ? "2" : "10"}};
}

std::string trace_csv(const Form& form, InstrumentState& s)
{
    const RedrawReadings r = read_redraw_settings(form, s);
    const TraceGeometry g = trace_geometry(s);
    const double reference = reference_level(form);
    const std::string unit = trimmed(s.unit_suffix.to_text());
    const TraceColumns a = columns_of(s, false);
    const TraceColumns b = columns_of(s, true);

    std::string out;
    out += "# TELVO KTR-58 display\r\n";
    header(out, "date", form.text(ctl::Text3));
    header(out, "note", form.text(ctl::Text1));
    for (const auto& [what, text] : display_settings(form, s)) header(out, what.c_str(), text);
    header(out, "trace A", trace_mode_name(a.mode));
    header(out, "trace B", trace_mode_name(b.mode));

    // Without a unit suffix the level columns are named A_level and B_level.
    const std::string level_unit = unit.empty() ? std::string("level") : unit;
    out += "position";
    for (const char* t : {"A", "B"}) {
        out += ',';
        out += t;
        out += "_frequency_MHz,";
        out += t;
        out += "_sample,";
        out += t;
        out += '_';
        out += level_unit;
    }
    out += "\r\n";

    // Each trace is drawn with its own count, so each has its own
    // frequencies; the rows run to the last cell either trace draws (to the
    // sweep length when both are blank).
    const auto last_of = [](const TraceColumns& t) {
        // Gives -1 for a trace without a count, so max takes the other trace; a count past the row
        // is cut to its last cell.
        return t.n ? static_cast<int>(std::min<long long>(*t.n, VariantRow::last_index)) : -1;
    };
    const double len = s.sweep_len.number();
    int last = std::max(last_of(a), last_of(b));
    // A negative sweep length gives -1 here, so only the headers are written.
    if (!a.n && !b.n) last = len >= 0 ? static_cast<int>(std::min<double>(len, VariantRow::last_index)) : -1;
    for (int i = 0; i <= last; ++i) {
        append_integer(out, i);
        for (const TraceColumns* t : {&a, &b}) {
            // A cell beyond this trace's last keeps all three of its fields empty, while the other
            // trace may still fill its own.
            const bool drawn = t->n && i <= last_of(*t);
            out += ',';
            // The frequency depends only on the position, so the sample point is taken at value 0.
            if (drawn) append_number(out, read_point(sample_point(*t->n, g, i, 0), r, reference, g.h_offset).frequency, 6);
            // NaN for a cell without a sample: its fields stay empty.
            const double v = drawn ? drawn_sample(s, t->trace_b, i).value_or(std::nan("")) : std::nan("");
            out += ',';
            if (!std::isnan(v)) append_number(out, v, 0);
            out += ',';
            // The level is read from the same position, with the sample value in place of 0.
            if (!std::isnan(v)) append_number(out, read_point(sample_point(*t->n, g, i, v), r, reference, g.h_offset).level, 4);
        }
        out += "\r\n";
    }
    return out;
}

std::int64_t now_us()
{
    // Microseconds since the epoch on the system clock, the form local_date_time_text takes.
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string local_date_time_text(std::int64_t us, bool hundredths)
{
    // Rounded down to the second, with no product that could pass the
    // clock's range (the start comes from the file).
    std::int64_t micros = us % 1000000;
    // Floor division: -1500000 us gives micros 500000 and seconds -2, which is 1.5 s before the
    // epoch.
    if (micros < 0) micros += 1000000;
    const std::int64_t seconds = us / 1000000 - (micros != 0 && us < 0 ? 1 : 0);
    const std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm local{};
    char text[64];
    // Falls back to the raw count when the seconds do not fit time_t, the conversion fails, or the
    // year lies outside 0 to 9999 and would not print as four digits.
    if (static_cast<std::int64_t>(whole) != seconds || !localtime_r(&whole, &local) || local.tm_year > 9999 - 1900 ||
        local.tm_year < -1900) {
        std::snprintf(text, sizeof text, "%lld us since 1970", static_cast<long long>(us));
        return text;
    }
    // Micros 123456 prints as .123, or as .12 with hundredths.
    std::snprintf(text, sizeof text, hundredths ? "%04d-%02d-%02d %02d:%02d:%02d.%02d" : "%04d-%02d-%02d %02d:%02d:%02d.%03d",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(micros / (hundredths ? 10000 : 1000)));
    return text;
}

SweepUnits sweep_units(const Form& form, InstrumentState& s, std::size_t cells)
{
    const RedrawReadings r = read_redraw_settings(form, s);
    const TraceGeometry g = trace_geometry(s);
    const double reference = reference_level(form);
    const long long n = std::max<long long>(1, plotted_count(s.sweep_len.number()));
    SweepUnits u;
    u.unit = trimmed(s.unit_suffix.to_text());
    if (u.unit.empty()) u.unit = "level";
    // Frequencies per cell are taken at value 0. The level table covers all 256 byte values, so
    // value() can index it with any sample.
    u.mhz.resize(cells);
    for (std::size_t i = 0; i < cells; ++i)
        u.mhz[i] = read_point(sample_point(n, g, static_cast<double>(i), 0), r, reference, g.h_offset).frequency;
    for (int v = 0; v < 256; ++v)
        u.level[static_cast<std::size_t>(v)] = read_point(sample_point(n, g, 0, v), r, reference, g.h_offset).level;
    u.settings = display_settings(form, s);
    return u;
}

// These header lines wait in out_ until a flush passes them to put.
RecordingTable::RecordingTable(const std::string& name, std::int64_t start_us, std::size_t sweeps, RecordingHold hold,
                               std::function<bool(std::string_view piece)> put)
    : start_us_(start_us), hold_(hold), put_(std::move(put))
{
    out_ += "# TELVO KTR-58 sweep recording\r\n";
    header(out_, "file", name);
    header(out_, "started", local_date_time_text(start_us) + " (local time)");
    header(out_, "sweeps", std::to_string(sweeps));
}

std::int64_t RecordingTable::moment(std::uint64_t offset_us) const
{
    return recorded_moment_us(start_us_, offset_us);
}

bool RecordingTable::begin_part(const SweepUnits* units, std::size_t width, std::uint64_t from_us,
                                const std::string& why_none)
{
    // Closing the previous part first writes its held table, if any; a failing put stops here.
    if (!end_part()) return false;
    units_ = units;
    width_ = width;
    // Every column starts unheld at -1, so the first sweep's byte always takes it.
    held_.assign(width, -1);
    first_us_.reset();
    // A blank line between two parts.
    if (parts_++ > 0) out_ += "\r\n";
    part_open_ = true;
    if (units) {
        header(out_, "settings from", local_date_time_text(moment(from_us)) + " on");
        for (const auto& [what, text] : units->settings) header(out_, what.c_str(), text);
    } else {
        header(out_, "settings", why_none + ": columns are sample positions, values samples 0 to 255");
    }
    // In hold mode no time header is written here; end_part writes that part's table.
    if (hold_ != RecordingHold::none) return flush(false);
    out_ += "time";
    for (std::size_t i = 0; i < width; ++i) {
        out_ += ',';
        column_name(i);
    }
    out_ += "\r\n";
    return flush(false);
}

void RecordingTable::column_name(std::size_t i)
{
    // Columns beyond the units' frequencies fall back to their index.
    if (units_ && i < units_->mhz.size()) append_number(out_, units_->mhz[i], 6);
    else append_integer(out_, static_cast<long long>(i));
}

void RecordingTable::value(int sample)
{
    // The level table has an entry for every byte value, so any sample from 0 to 255 indexes it.
    if (units_) append_number(out_, units_->level[static_cast<std::size_t>(sample)], 4);
    else append_integer(out_, sample);
}

bool RecordingTable::add(std::uint64_t offset_us, std::span<const std::uint8_t> bytes)
{
    // A sweep's samples: its bytes without the closing 0.
    if (!bytes.empty() && bytes.back() == 0) bytes = bytes.first(bytes.size() - 1);
    // Bytes past the part's width are ignored; a shorter sweep leaves its last fields empty, or
    // those columns unheld.
    const std::size_t n = std::min(bytes.size(), width_);
    if (hold_ != RecordingHold::none) {
        const bool max = hold_ == RecordingHold::max;
        for (std::size_t i = 0; i < n; ++i)
            if (held_[i] < 0 || (max ? bytes[i] > held_[i] : bytes[i] < held_[i])) held_[i] = bytes[i];
        if (!first_us_) first_us_ = offset_us;
        last_us_ = offset_us;
        // A held sweep writes nothing yet, so there is nothing to flush.
        return true;
    }
    out_ += local_date_time_text(moment(offset_us));
    for (std::size_t i = 0; i < width_; ++i) {
        out_ += ',';
        if (i < n) value(bytes[i]);
    }
    out_ += "\r\n";
    return flush(false);
}

bool RecordingTable::end_part()
{
    // Only an open hold part has anything to write, so a second call after it closed does nothing.
    if (hold_ == RecordingHold::none || !part_open_) return true;
    part_open_ = false;
    const bool max = hold_ == RecordingHold::max;
    // The hold line naming the first and last sweep times appears only if some sweep was added.
    if (first_us_)
        header(out_, "hold", std::string(max ? "max" : "min") + " of the sweeps from " +
                                 local_date_time_text(moment(*first_us_)) + " to " + local_date_time_text(moment(last_us_)));
    if (units_) {
        out_ += "frequency_MHz,";
        out_ += max ? "max_" : "min_";
        out_ += units_->unit;
    } else {
        out_ += max ? "position,max" : "position,min";
    }
    out_ += "\r\n";
    // Writes one line per column, with an empty value where no sweep reached it; a flush is tried
    // after each line.
    for (std::size_t i = 0; i < held_.size(); ++i) {
        column_name(i);
        out_ += ',';
        if (held_[i] >= 0) value(held_[i]);
        out_ += "\r\n";
        if (!flush(false)) return false;
    }
    return true;
}

// Writes any pending hold table, then hands over whatever is left, however small.
bool RecordingTable::finish() { return end_part() && flush(true); }

// Text gathers until it reaches 1 MiB (1048576 bytes) unless all is set. out_ is cleared even when
// put fails, and the failure is returned.
bool RecordingTable::flush(bool all)
{
    // Handed on a megabyte at a time.
    if (!all && out_.size() < (std::size_t{1} << 20)) return true;
    const bool ok = put_(out_);
    out_.clear();
    return ok;
}

}  // namespace ktr

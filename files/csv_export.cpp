#include "files/csv_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

#include "display/redraw.h"
#include "display/sample_readout.h"
#include "settings/reference_level.h"
#include "traces/trace_memory.h"

namespace ktr {
namespace {

// A number with a fixed count of decimals and a "." whatever the locale.
void append_number(std::string& out, double v, int decimals)
{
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
    for (char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;
    out += trimmed(line);
    out += "\r\n";
}

// One trace's columns: its mode and the count it is plotted with.
struct TraceColumns {
    bool trace_b;
    TraceMode mode;
    std::optional<long long> n;
};

TraceColumns columns_of(const InstrumentState& s, bool trace_b)
{
    return {trace_b, trace_mode(trace_b ? s.display_b : s.display_a), drawn_count(s, trace_b)};
}

}  // namespace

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
    header(out, "band", trimmed(form.text(ctl::Combo1)));
    header(out, "centre MHz", form.text(ctl::Text5));
    header(out, "span MHz", form.text(ctl::Text7));
    header(out, "start MHz", form.text(ctl::Text4));
    header(out, "stop MHz", form.text(ctl::Text6));
    std::string level = trimmed(form.text(ctl::Combo2));
    level += ' ';
    level += unit;
    header(out, "reference level", level);
    header(out, "dB/div", s.setup.two_db_per_div != 0 ? "2" : "10");
    header(out, "trace A", trace_mode_name(a.mode));
    header(out, "trace B", trace_mode_name(b.mode));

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
        return t.n ? static_cast<int>(std::min<long long>(*t.n, VariantRow::last_index)) : -1;
    };
    const double len = s.sweep_len.number();
    int last = std::max(last_of(a), last_of(b));
    if (!a.n && !b.n) last = len >= 0 ? static_cast<int>(std::min<double>(len, VariantRow::last_index)) : -1;
    for (int i = 0; i <= last; ++i) {
        append_integer(out, i);
        for (const TraceColumns* t : {&a, &b}) {
            const bool drawn = t->n && i <= last_of(*t);
            out += ',';
            if (drawn) append_number(out, read_point(sample_point(*t->n, g, i, 0), r, reference, g.h_offset).frequency, 6);
            // NaN for a cell without a sample: its fields stay empty.
            const double v = drawn ? drawn_sample(s, t->trace_b, i).value_or(std::nan("")) : std::nan("");
            out += ',';
            if (!std::isnan(v)) append_number(out, v, 0);
            out += ',';
            if (!std::isnan(v)) append_number(out, read_point(sample_point(*t->n, g, i, v), r, reference, g.h_offset).level, 4);
        }
        out += "\r\n";
    }
    return out;
}

std::string local_date_time_text(std::int64_t us, bool hundredths)
{
    // Rounded down to the second, with no product that could pass the
    // clock's range (the start comes from the file).
    std::int64_t micros = us % 1000000;
    if (micros < 0) micros += 1000000;
    const std::int64_t seconds = us / 1000000 - (micros != 0 && us < 0 ? 1 : 0);
    const std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm local{};
    char text[64];
    if (static_cast<std::int64_t>(whole) != seconds || !localtime_r(&whole, &local) || local.tm_year > 9999 - 1900 ||
        local.tm_year < -1900) {
        std::snprintf(text, sizeof text, "%lld us since 1970", static_cast<long long>(us));
        return text;
    }
    std::snprintf(text, sizeof text, hundredths ? "%04d-%02d-%02d %02d:%02d:%02d.%02d" : "%04d-%02d-%02d %02d:%02d:%02d.%03d",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(micros / (hundredths ? 10000 : 1000)));
    return text;
}

bool recording_csv(const std::string& name, std::int64_t start_us, const RecordedSweeps& sweeps, RecordingHold hold,
                   const std::function<bool(std::string_view piece)>& put)
{
    // A sweep's samples: its bytes without the closing 0.
    const auto samples = [&](std::size_t k) {
        auto b = sweeps.bytes(k);
        if (!b.empty() && b.back() == 0) b = b.first(b.size() - 1);
        return b;
    };
    std::size_t width = 0;
    for (std::size_t k = 0; k < sweeps.size(); ++k) width = std::max(width, samples(k).size());
    const auto moment = [&](std::size_t k) {
        const std::uint64_t after = sweeps.offset_us(k);
        const std::int64_t limited = static_cast<std::int64_t>(std::min<std::uint64_t>(after, INT64_MAX));
        return start_us > INT64_MAX - limited ? INT64_MAX : start_us + limited;
    };

    std::string out;
    out += "# TELVO KTR-58 sweep recording\r\n";
    header(out, "file", name);
    header(out, "started", local_date_time_text(start_us) + " (local time)");
    header(out, "sweeps", std::to_string(sweeps.size()));
    header(out, "settings", "not in the file: columns are sample positions, values samples 0 to 255");
    if (hold == RecordingHold::none) {
        out += "time";
        for (std::size_t i = 0; i < width; ++i) {
            out += ',';
            append_integer(out, static_cast<long long>(i));
        }
        out += "\r\n";
        for (std::size_t k = 0; k < sweeps.size(); ++k) {
            out += local_date_time_text(moment(k));
            const auto s = samples(k);
            for (std::size_t i = 0; i < width; ++i) {
                out += ',';
                if (i < s.size()) append_integer(out, s[i]);
            }
            out += "\r\n";
            // Handed on a megabyte at a time.
            if (out.size() >= (std::size_t{1} << 20)) {
                if (!put(out)) return false;
                out.clear();
            }
        }
        return put(out);
    }
    const bool max = hold == RecordingHold::max;
    std::vector<int> held(width, -1);
    for (std::size_t k = 0; k < sweeps.size(); ++k) {
        const auto s = samples(k);
        for (std::size_t i = 0; i < s.size(); ++i)
            if (held[i] < 0 || (max ? s[i] > held[i] : s[i] < held[i])) held[i] = s[i];
    }
    if (!sweeps.empty())
        header(out, "hold", std::string(max ? "max" : "min") + " of the sweeps from " +
                                local_date_time_text(moment(0)) + " to " +
                                local_date_time_text(moment(sweeps.size() - 1)));
    out += max ? "position,max\r\n" : "position,min\r\n";
    for (std::size_t i = 0; i < width; ++i) {
        append_integer(out, static_cast<long long>(i));
        out += ',';
        if (held[i] >= 0) append_integer(out, held[i]);
        out += "\r\n";
    }
    return put(out);
}

}  // namespace ktr

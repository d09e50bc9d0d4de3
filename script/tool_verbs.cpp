#include "script/tool_verbs.h"

#include <QIODevice>
#include <QDateTime>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>

#include "adapter/port_factory.h"
#include "files/csv_export.h"
#include "files/file_io.h"
#include "files/limit_lines.h"
#include "files/setup_codec.h"
#include "files/trace_file.h"
#include "display/waterfall.h"
#include "instrument/instrument.h"
#include "instrument/recording_reading.h"
#include "instrument/renewed_instrument.h"
#include "output/waterfall_picture.h"
#include "traces/trace_memory.h"

namespace ktr {
namespace {

// A moment of a recording as --from and --to give it: seconds from its
// start, or a local time of day (seconds since midnight).
struct RecordingTime {
    bool of_day = false;
    double seconds = 0;
};

struct VerbArgs {
    std::vector<std::string> files;
    std::optional<RecordingTime> from, to;  // waterfall: the part drawn
    // waterfall: the colours' bounds in the recording's unit (sample values
    // for one without settings), automatic when none
    std::optional<std::pair<double, double>> range;
    RecordingHold hold = RecordingHold::none;  // csv of a recording: a hold of its sweeps
    std::string output;  // -o: a file for one input, a folder for several
    int scale = 1;
    int rows = 0;        // waterfall --rows: 0 for one row a sweep
    bool annotate = false;
    std::string limits;  // check: the limit file
    bool trace_b = false;  // check: trace B's verdict, not A's
};

const char* usage =
    "usage: ktr58 info FILE... (trace, defaults or recording files)\n"
    "       ktr58 csv FILE... [-o OUT] (a recording: [--hold max|min] [--from T] [--to T])\n"
    "       ktr58 png FILE... [-o OUT] [--scale K]\n"
    "       ktr58 waterfall REC.ktrec... [-o OUT] [--rows N] [--annotate] [--from T] [--to T]\n"
    "                                  [--range auto|LO:HI]\n"
    "       ktr58 check FILE... --limits L.csv [--trace a|b] (trace files and recordings;\n"
    "         a recording: [--from T] [--to T]; exit 0 all pass, 1 one fails, 2 unreadable)\n"
    "       ktr58 report FILE... [--limits L.csv] [--trace a|b] [-o OUT.pdf] (a one-page report)\n"
    "         (T: seconds from the recording's start, or a time of day HH:MM[:SS];\n"
    "          LO:HI: levels in the recording's unit, -80:-20; sample values 0 to 255 for a\n"
    "          recording without settings)\n";

// A whole number from `lowest` to `highest` written alone.
std::optional<int> whole_number(const std::string& value, int lowest, int highest)
{
    int k = 0;
    const auto r = std::from_chars(value.data(), value.data() + value.size(), k);
    if (value.empty() || r.ec != std::errc() || r.ptr != value.data() + value.size() || k < lowest || k > highest)
        return std::nullopt;
    return k;
}

// A finite number written alone ("-42.5").
std::optional<double> plain_number(const std::string& value)
{
    double x = 0;
    const auto r = std::from_chars(value.data(), value.data() + value.size(), x);
    if (value.empty() || r.ec != std::errc() || r.ptr != value.data() + value.size() || !std::isfinite(x))
        return std::nullopt;
    return x;
}

// "90", "90.5", "90s": seconds from the start; "14:02", "14:02:30",
// "14:02:30.5": a time of day.
std::optional<RecordingTime> recording_time(const std::string& text)
{
    RecordingTime t;
    const auto number = [](std::string_view v, double highest) -> std::optional<double> {
        double x = 0;
        const auto r = std::from_chars(v.data(), v.data() + v.size(), x);
        if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size() || !(x >= 0) || !(x <= highest))
            return std::nullopt;
        return x;
    };
    if (text.find(':') == std::string::npos) {
        std::string_view v = text;
        if (v.ends_with('s')) v.remove_suffix(1);
        const auto s = number(v, 1e12);
        if (!s) return std::nullopt;
        t.seconds = *s;
        return t;
    }
    std::vector<std::string_view> parts;
    std::string_view rest = text;
    for (std::size_t colon; (colon = rest.find(':')) != std::string_view::npos; rest.remove_prefix(colon + 1))
        parts.push_back(rest.substr(0, colon));
    parts.push_back(rest);
    if (parts.size() > 3) return std::nullopt;
    const auto hours = number(parts[0], 23);
    const auto minutes = number(parts[1], 59);
    const auto secs = parts.size() == 3 ? number(parts[2], 59.999) : std::optional<double>(0);
    if (!hours || !minutes || !secs || *hours != std::floor(*hours) || *minutes != std::floor(*minutes))
        return std::nullopt;
    t.of_day = true;
    t.seconds = *hours * 3600 + *minutes * 60 + *secs;
    return t;
}

// Seconds from the recording's start of a moment: a time of day is the
// first such time at or after the start (the next day's when earlier).
double seconds_from_start(const RecordingTime& t, std::int64_t start_us)
{
    if (!t.of_day) return t.seconds;
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(start_us / 1000).toLocalTime();
    if (!start.isValid()) return t.seconds;
    const double since_midnight = start.time().msecsSinceStartOfDay() / 1000.0 + (start_us % 1000) / 1e6;
    const double d = t.seconds - since_midnight;
    return d < 0 ? d + 86400 : d;
}

std::optional<VerbArgs> parse_args(const std::string& verb, const std::vector<std::string>& args, std::string& error)
{
    VerbArgs v;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "-o" || a == "--output") && verb != "info") {
            if (i + 1 >= args.size()) {
                error = a + " needs a file or folder name";
                return std::nullopt;
            }
            v.output = args[++i];
        } else if (a.rfind("--scale", 0) == 0 && verb == "png") {
            std::string value;
            if (a == "--scale" && i + 1 < args.size()) value = args[++i];
            else if (a.rfind("--scale=", 0) == 0) value = a.substr(8);
            int k = 0;
            const auto r = std::from_chars(value.data(), value.data() + value.size(), k);
            if (value.empty() || r.ec != std::errc() || r.ptr != value.data() + value.size() || k < 1 || k > 16) {
                error = "--scale takes a whole number from 1 to 16";
                return std::nullopt;
            }
            v.scale = k;
        } else if (a.rfind("--rows", 0) == 0 && verb == "waterfall") {
            std::string value;
            if (a == "--rows" && i + 1 < args.size()) value = args[++i];
            else if (a.rfind("--rows=", 0) == 0) value = a.substr(7);
            const auto rows = whole_number(value, 1, 1000000);
            if (!rows) {
                error = "--rows takes a whole number from 1 to 1000000";
                return std::nullopt;
            }
            v.rows = *rows;
        } else if (a == "--annotate" && verb == "waterfall") {
            v.annotate = true;
        } else if (a.rfind("--range", 0) == 0 && verb == "waterfall") {
            std::string value;
            if (a == "--range" && i + 1 < args.size()) value = args[++i];
            else if (a.rfind("--range=", 0) == 0) value = a.substr(8);
            const auto colon = value.find(':', 1);
            const auto low = colon == std::string::npos ? std::nullopt : plain_number(value.substr(0, colon));
            const auto high = colon == std::string::npos ? std::nullopt : plain_number(value.substr(colon + 1));
            if (value == "auto") {
                v.range.reset();
            } else if (low && high && *low < *high) {
                v.range = std::pair{*low, *high};
            } else {
                error = "--range takes auto or LO:HI, two levels in the recording's unit with LO below HI";
                return std::nullopt;
            }
        } else if (a.rfind("--hold", 0) == 0 && verb == "csv") {
            std::string value;
            if (a == "--hold" && i + 1 < args.size()) value = args[++i];
            else if (a.rfind("--hold=", 0) == 0) value = a.substr(7);
            if (value == "max") v.hold = RecordingHold::max;
            else if (value == "min") v.hold = RecordingHold::min;
            else {
                error = "--hold takes max or min";
                return std::nullopt;
            }
        } else if (a.rfind("--limits", 0) == 0 && (verb == "check" || verb == "report")) {
            if (a == "--limits" && i + 1 < args.size()) v.limits = args[++i];
            else if (a.rfind("--limits=", 0) == 0) v.limits = a.substr(9);
            else if (a != "--limits") {
                error = "unknown option " + a;
                return std::nullopt;
            } else v.limits.clear();
            if (v.limits.empty()) {
                error = "--limits needs a limit file";
                return std::nullopt;
            }
        } else if (a.rfind("--trace", 0) == 0 && (verb == "check" || verb == "report")) {
            std::string value;
            if (a == "--trace" && i + 1 < args.size()) value = args[++i];
            else if (a.rfind("--trace=", 0) == 0) value = a.substr(8);
            else if (a != "--trace") {
                error = "unknown option " + a;
                return std::nullopt;
            }
            if (value != "a" && value != "b" && value != "A" && value != "B") {
                error = "--trace takes a or b";
                return std::nullopt;
            }
            v.trace_b = value == "b" || value == "B";
        } else if ((a.rfind("--from", 0) == 0 || a.rfind("--to", 0) == 0) &&
                   (verb == "waterfall" || verb == "csv" || verb == "check")) {
            const bool from = a.rfind("--from", 0) == 0;
            const std::string name = from ? "--from" : "--to";
            std::string value;
            if (a == name && i + 1 < args.size()) value = args[++i];
            else if (a.rfind(name + "=", 0) == 0) value = a.substr(name.size() + 1);
            else if (a != name) {
                error = "unknown option " + a;
                return std::nullopt;
            }
            const auto t = recording_time(value);
            if (!t) {
                error = name + " takes seconds from the recording's start (90, 90.5) or a time of day "
                               "(HH:MM or HH:MM:SS)";
                return std::nullopt;
            }
            (from ? v.from : v.to) = t;
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return std::nullopt;
        } else {
            v.files.push_back(a);
        }
    }
    if (v.files.empty()) {
        error = "no file given";
        return std::nullopt;
    }
    if (verb == "check" && v.limits.empty()) {
        error = "check needs --limits L.csv";
        return std::nullopt;
    }
    if (v.from && v.to && v.from->of_day == v.to->of_day && !v.from->of_day && v.to->seconds < v.from->seconds) {
        error = "--to comes before --from";
        return std::nullopt;
    }
    if (v.files.size() > 1 && !v.output.empty() && !QFileInfo(QString::fromStdString(v.output)).isDir()) {
        error = "with several files, -o names an existing folder";
        return std::nullopt;
    }
    return v;
}

// Where the output of `file` goes: beside it with the verb's extension, or
// as -o says.
std::string output_name(const VerbArgs& v, const std::string& file, const char* extension)
{
    const QFileInfo in(QString::fromStdString(file));
    const QString name = in.completeBaseName() + QLatin1Char('.') + QLatin1String(extension);
    if (v.output.empty()) return in.dir().filePath(name).toStdString();
    const QFileInfo out(QString::fromStdString(v.output));
    if (out.isDir()) return QDir(out.filePath()).filePath(name).toStdString();
    return v.output;
}

int set_cells(const VariantRow& row, double len)
{
    int n = 0;
    const int last = len >= 0 ? static_cast<int>(std::min<double>(len, VariantRow::last_index)) : -1;
    for (int i = 0; i <= last; ++i) n += !row[i].is_unset();
    return n;
}

// Whether the file is named as the defaults file is.
bool is_defaults_name(const std::string& file)
{
    return QFileInfo(QString::fromStdString(file)).fileName() == QLatin1String(defaults_file_name);
}

// The port word a defaults file of the current layout holds after its
// sample block, read as start-up and RESTORE read it (Open stops before it):
// nothing when the file ends first.
std::optional<std::int16_t> defaults_port_word(const std::string& file, double sweep_len)
{
    std::string problem;
    const auto bytes = read_file(file, problem);
    if (!bytes) return std::nullopt;
    ByteReader r(*bytes);
    SetupRecord record;
    read_record(r, record);
    const auto scratch = make_instrument_state();
    std::int16_t port = 0;
    if (!read_sample_block(r, *scratch, sweep_len) || !r.i16(port)) return std::nullopt;
    return port;
}

// What Open took from the file. The older layout holds no note, band,
// reference level, trace modes, markers, second level line or port word:
// what the controls show of those after Open is no reading of the file
// (the current layout's attempt before it may have read them from the
// older layout's fields and samples), so they are left out.
void print_info(std::FILE* out, const std::string& file, const Instrument& w)
{
    const auto& s = w.state();
    const Form& f = w.panel();
    const bool defaults = is_defaults_name(file);
    const bool older = s.old_layout_retry != 0;
    std::string layout = older ? "older" : "current";
    layout += defaults ? " (defaults file)" : " (trace file)";
    std::fprintf(out, "%s\n", file.c_str());
    std::fprintf(out, "  layout:          %s\n", layout.c_str());
    if (defaults && !older) {
        const auto port = defaults_port_word(file, s.sweep_len.number());
        if (port) std::fprintf(out, "  port:            %d\n", static_cast<int>(*port));
        else std::fprintf(out, "  port:            none (the file ends before it)\n");
    }
    std::fprintf(out, "  date:            %s\n", f.text(ctl::Text3).c_str());
    if (!older) {
        std::string note = f.text(ctl::Text1);
        for (char& c : note)
            if (c == '\r' || c == '\n') c = ' ';
        std::fprintf(out, "  note:            %s\n", note.c_str());
        std::fprintf(out, "  band:            %s\n", f.text(ctl::Combo1).c_str());
    }
    std::fprintf(out, "  centre MHz:      %s\n", f.text(ctl::Text5).c_str());
    std::fprintf(out, "  span MHz:        %s\n", f.text(ctl::Text7).c_str());
    std::fprintf(out, "  start MHz:       %s\n", f.text(ctl::Text4).c_str());
    std::fprintf(out, "  stop MHz:        %s\n", f.text(ctl::Text6).c_str());
    if (!older)
        std::fprintf(out, "  reference level: %s%s, %s dB/div\n", f.text(ctl::Combo2).c_str(),
                     s.unit_suffix.to_text().c_str(), s.setup.two_db_per_div ? "2" : "10");
    std::fprintf(out, "  sweep length:    %s\n", s.sweep_len.to_text().c_str());
    const int samples_a = set_cells(s.stored_a, s.sweep_len.number());
    const int samples_b = set_cells(s.stored_b, s.sweep_len.number());
    if (older) {
        std::fprintf(out, "  trace A:         %d samples\n", samples_a);
        std::fprintf(out, "  trace B:         %d samples\n", samples_b);
        std::fprintf(out, "  level line 1:    %d (bar position)\n", f.value(ctl::HScroll3));
        std::fprintf(out, "  not in the file: note, band, reference level, trace modes, markers, level line 2%s\n",
                     defaults ? ", port" : "");
        return;
    }
    // Open shows trace A in VIEW whatever mode it was saved in.
    std::fprintf(out, "  trace A:         %s when saved, %d samples\n",
                 trace_mode_name(trace_mode(Variant::int16(s.setup.display_a))), samples_a);
    std::fprintf(out, "  trace B:         %s when saved, %d samples\n",
                 trace_mode_name(trace_mode(Variant::int16(s.setup.display_b))), samples_b);
    std::fprintf(out, "  markers:         %d, %d (bar positions)\n", f.value(ctl::HScroll5), f.value(ctl::HScroll6));
    std::fprintf(out, "  level lines:     %d, %d (bar positions)\n", f.value(ctl::HScroll3), f.value(ctl::HScroll7));
}

bool write_output(const std::string& name, const QByteArray& bytes, std::string& problem)
{
    return save_file(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), problem);
}

// A device that hands what is written to it on to a file written in
// pieces: the picture's PNG goes to its file as it is encoded, never held
// whole beside the picture.
class PiecesDevice : public QIODevice {
public:
    explicit PiecesDevice(const PutBytes& put) : put_(put) { open(QIODevice::WriteOnly); }
    bool failed() const { return failed_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (failed_ || !put_(reinterpret_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size))) {
            failed_ = true;
            return -1;
        }
        return size;
    }

private:
    const PutBytes& put_;
    bool failed_ = false;
};

// The picture as a PNG file.
bool write_png(const std::string& name, const QImage& picture, std::string& problem)
{
    return save_file_pieces(
        name,
        [&](const PutBytes& put) {
            PiecesDevice device(put);
            QImageWriter writer(&device, "png");
            return writer.write(picture) && !device.failed();
        },
        problem);
}

// The instrument the trace files are opened on, started at its first use
// as a fresh program and put back to its start before each file: what a
// verb prints and writes depends on the file alone. Nothing, and `problem`
// set, when it cannot start.
Instrument* renewed_instrument(std::unique_ptr<RenewedInstrument>& fresh, std::string& problem)
{
    if (!fresh) {
        std::string port_error;
        auto port = make_port(HeadlessInstrument::simulated(), port_error);
        if (!port) {
            problem = port_error;
            return nullptr;
        }
        fresh = std::make_unique<RenewedInstrument>(std::move(port));
    }
    return &fresh->renewed();
}

// A recording read for a verb, on the renewed instrument, and the part of it
// --from and --to ask for (all of it without either). Nothing, and `problem`
// set, when it is no recording or no sweep lies in the part.
struct RecordingPart {
    std::unique_ptr<RecordingReading> reading;
    RecordingSpan span;
};
std::optional<RecordingPart> recording_part(const VerbArgs& v, const std::string& file, std::string_view use,
                                            std::unique_ptr<RenewedInstrument>& fresh, std::string& problem)
{
    RecordingPart part{std::make_unique<RecordingReading>(
                           [&fresh](std::string& why) { return renewed_instrument(fresh, why); }),
                       {}};
    if (!part.reading->open(file, use, problem)) return std::nullopt;
    const std::int64_t start_us = part.reading->index().scan.header.start_time_us;
    const double from = v.from ? seconds_from_start(*v.from, start_us) : 0.0;
    const double to = v.to ? seconds_from_start(*v.to, start_us) : std::numeric_limits<double>::infinity();
    const auto span = part.reading->part(from, to, problem);
    if (!span) return std::nullopt;
    part.span = *span;
    return part;
}

// After a verb's output of a damaged recording: false, and `problem` saying
// where the damage is and that the output holds what came before.
bool whole_or_told(const RecordingReading& reading, const std::string& file, const char* holds, std::string& problem)
{
    const RecordingScan& scan = reading.index().scan;
    if (scan.damage.empty()) return true;
    problem = recording_damage_text(file, scan, holds);
    return false;
}

// A sweep recording as a table (RecordingTable), of the part asked for; a
// damaged one as far as its whole sweeps go, the damage told (false then).
bool run_recording_csv(const VerbArgs& v, const std::string& file, const std::string& output,
                       std::unique_ptr<RenewedInstrument>& fresh, std::string& problem)
{
    auto part = recording_part(v, file, "read", fresh, problem);
    if (!part) return false;
    const std::string name = QFileInfo(QString::fromStdString(file)).fileName().toStdString();
    std::string why;  // the recording's problem, not the output's
    const auto table = [&](const PutBytes& put) {
        return part->reading->table(part->span, v.hold, name, [&](std::string_view piece) {
            return put(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size());
        }, why);
    };
    if (!save_file_pieces(output, table, problem)) {
        if (!why.empty()) problem = why;
        return false;
    }
    return whole_or_told(*part->reading, file, "in the table", problem);
}

// A recording as a waterfall picture (RecordingReading::picture). A damaged
// recording gives the picture of its whole sweeps, and `problem` says where
// the damage is (false then too). A trace file given by mistake is named
// as one.
bool run_waterfall(const VerbArgs& v, const std::string& file, const std::string& output,
                   std::unique_ptr<RenewedInstrument>& fresh, std::string& problem)
{
    auto part = recording_part(v, file, "draw", fresh, problem);
    if (!part) {
        std::string ignored;
        Instrument* instrument = begins_as_recording(file) ? nullptr : renewed_instrument(fresh, ignored);
        if (instrument && instrument->files().open_named(QString::fromStdString(file), ignored))
            problem = std::string("it is a ") + (is_defaults_name(file) ? "defaults" : "trace") +
                      " file, not a sweep recording; ktr58 info, csv and png read it";
        return false;
    }
    RecordingReading& reading = *part->reading;
    std::string no_units;
    if (v.range && !reading.units(reading.index().settings_of(part->span.from), 1, &no_units) &&
        (v.range->first < 0 || v.range->second > 255 || v.range->first != std::floor(v.range->first) ||
         v.range->second != std::floor(v.range->second))) {
        problem = "its settings are " + no_units + ", so --range takes two sample values from 0 to 255";
        return false;
    }
    const auto picture = reading.picture(part->span, v.rows, v.annotate, v.range, problem);
    if (!picture) return false;
    if (!write_png(output, *picture, problem)) return false;
    return whole_or_told(reading, file, "in the picture", problem);
}

// What a sweep recording holds: when it started and ended, its sweeps and
// their lengths, and its settings. A damaged one is described as far as its
// whole sweeps go, and `problem` says where the damage is (the verb then
// fails).
bool print_recording_info(std::FILE* out, const std::string& file, std::unique_ptr<RenewedInstrument>& fresh,
                          std::string& problem)
{
    VerbArgs whole;
    auto part = recording_part(whole, file, "describe", fresh, problem);
    if (!part) return false;
    RecordingReading& reading = *part->reading;
    const RecordingIndex& index = reading.index();
    const std::size_t count = index.sizes.size();
    const auto [shortest, longest] = std::minmax_element(index.sizes.begin(), index.sizes.end());
    const std::uint64_t last_us = index.offsets_us.back();
    std::fprintf(out, "%s\n", file.c_str());
    std::fprintf(out, "  kind:            sweep recording (version %d)\n", static_cast<int>(index.scan.header.version));
    std::fprintf(out, "  started:         %s (local time)\n",
                 local_date_time_text(index.scan.header.start_time_us, true).c_str());
    std::fprintf(out, "  last sweep:      %s, %.2f s after the start\n",
                 local_date_time_text(reading.moment_us(count - 1), true).c_str(), static_cast<double>(last_us) * 1e-6);
    std::fprintf(out, "  sweeps:          %zu\n", count);
    if (*shortest == *longest)
        std::fprintf(out, "  sweep bytes:     %d each, the closing 0 included\n", static_cast<int>(*shortest));
    else
        std::fprintf(out, "  sweep bytes:     %d to %d, the closing 0 included\n", static_cast<int>(*shortest),
                     static_cast<int>(*longest));
    std::fprintf(out, "  sweep length:    %d expected at the start\n", static_cast<int>(index.scan.header.sweep_len));
    if (index.settings.empty())
        std::fprintf(out, "  settings:        not in the file (its sweeps read as sample positions and values)\n");
    for (std::size_t i = 0; i < index.settings.size(); ++i) {
        const RecordedSettings& r = index.settings[i];
        std::string why;
        const SweepUnits* u = reading.units(i, 1, &why);
        const std::string from = r.from_sweep < count ? local_date_time_text(reading.moment_us(r.from_sweep), true)
                                                      : std::string("after the last sweep");
        std::fprintf(out, "  settings from:   %s (sweep %zu on)\n", from.c_str(), r.from_sweep + 1);
        if (!u) {
            std::fprintf(out, "    %s\n", why.c_str());
            continue;
        }
        for (const auto& [what, text] : u->settings) std::fprintf(out, "    %-16s %s\n", (what + ":").c_str(), text.c_str());
    }
    if (!index.scan.damage.empty()) {
        std::fprintf(out, "  damage:          at byte %llu: %s\n", static_cast<unsigned long long>(index.scan.damage_at),
                     index.scan.damage.c_str());
        problem = recording_damage_text(file, index.scan, "described");
        return false;
    }
    return true;
}

// One file through the renewed instrument, as Open opens it. False with
// `problem` set; a sweep recording given by mistake is named as one.
bool run_one(const std::string& verb, const VerbArgs& v, const std::string& file, const std::string& output,
             std::FILE* out, std::unique_ptr<RenewedInstrument>& fresh, std::string& problem)
{
    if (verb == "waterfall") return run_waterfall(v, file, output, fresh, problem);
    if (verb == "info" && begins_as_recording(file)) return print_recording_info(out, file, fresh, problem);
    if (verb == "csv" && begins_as_recording(file)) return run_recording_csv(v, file, output, fresh, problem);
    if (verb == "report" && begins_as_recording(file)) {
        problem = "it is a sweep recording; ktr58 report takes a trace file (ktr58 check judges a recording)";
        return false;
    }
    if (verb == "csv" && (v.hold != RecordingHold::none || v.from || v.to)) {
        problem = "--hold, --from and --to take the sweeps of a recording; this is no sweep recording";
        return false;
    }
    Instrument* instrument = renewed_instrument(fresh, problem);
    if (!instrument) return false;
    if (!instrument->files().open_named(QString::fromStdString(file), problem)) {
        if (begins_as_recording(file))
            problem = "it is a sweep recording, not a trace file; ktr58 info describes it, ktr58 csv and waterfall "
                      "read it and ktr58 --replay=" + file + " replays it";
        return false;
    }
    if (verb == "info") {
        print_info(out, file, *instrument);
        return true;
    }
    if (verb == "report") {
        if (v.trace_b != instrument->panel().checked(ctl::limit_trace_b)) instrument->panel().click(ctl::limit_trace_b);
        if (!v.limits.empty()) {
            const auto limits = read_limit_file(v.limits, problem);
            if (!limits) {
                problem = v.limits + ": " + problem;
                return false;
            }
            instrument->limit_watch().set(*limits, v.limits);
        } else if (instrument->limit_watch().limits()) {
            instrument->limit_watch().remove();  // none from an earlier file
        }
        return instrument->report_desk().write(output, problem);
    }
    if (verb == "csv") {
        const std::string csv = instrument->files().display_csv();
        return write_output(output, QByteArray(csv.data(), static_cast<qsizetype>(csv.size())), problem);
    }
    QImage picture = instrument->display().canvas().image().convertToFormat(QImage::Format_RGB32);
    if (v.scale > 1)
        picture = picture.scaled(picture.size() * v.scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return write_png(output, picture, problem);
}

// A verdict in words: PASS or FAIL with the worst margin and where, or
// that nothing lay under a limit (of `what`: the trace's, the sweeps').
std::string verdict_text(const LimitVerdict& v, const char* what)
{
    return v.checked ? margin_text(v) : std::string("NOT CHECKED: no limit over ") + what + " frequencies";
}

// One file checked against the limit lines: its verdict line on `out`.
// 0 pass, 1 fail or nothing checked, 2 unreadable (`problem` set).
int run_check(const VerbArgs& v, const LimitLines& limits, const std::string& file, std::FILE* out,
              std::unique_ptr<RenewedInstrument>& fresh, std::string& problem)
{
    if (begins_as_recording(file)) {
        if (v.trace_b) {
            problem = "--trace takes a trace file's trace; a recording's sweeps are checked as recorded";
            return 2;
        }
        auto part = recording_part(v, file, "check", fresh, problem);
        if (!part) return 2;
        RecordingReading::LimitCheck c;
        if (!part->reading->check(part->span, limits, c, problem)) return 2;
        std::string line = file + ": " + verdict_text(c.worst, "the sweeps'");
        line += "; " + std::to_string(c.failed) + " of " + std::to_string(part->span.to - part->span.from) +
                " sweeps failed";
        if (c.first_failure)
            line += ", the first at " + local_date_time_text(part->reading->moment_us(*c.first_failure), true);
        std::fprintf(out, "%s\n", line.c_str());
        // Sweeps after damage were not checked: the verdict holds only for
        // those before it.
        if (!whole_or_told(*part->reading, file, "checked", problem)) return 2;
        return c.worst.checked && c.worst.pass ? 0 : 1;
    }
    if (v.from || v.to) {
        problem = "--from and --to take the sweeps of a recording; this is no sweep recording";
        return 2;
    }
    Instrument* instrument = renewed_instrument(fresh, problem);
    if (!instrument) return 2;
    if (!instrument->files().open_named(QString::fromStdString(file), problem)) return 2;
    if (v.trace_b != instrument->panel().checked(ctl::limit_trace_b)) instrument->panel().click(ctl::limit_trace_b);
    instrument->limit_watch().set(limits, v.limits);
    const auto& verdict = instrument->limit_watch().last_verdict();
    const char* trace = v.trace_b ? "trace B" : "trace A";
    if (!verdict) {
        std::fprintf(out, "%s: NOT CHECKED: %s shows nothing\n", file.c_str(), trace);
        return 1;
    }
    std::fprintf(out, "%s: %s (%s)\n", file.c_str(), verdict_text(*verdict, "the trace's").c_str(), trace);
    return verdict->checked && verdict->pass ? 0 : 1;
}

}  // namespace

bool is_file_verb(const std::string& verb)
{
    return std::find(file_verbs.begin(), file_verbs.end(), verb) != file_verbs.end();
}

int run_file_verb_in_app(const std::string& verb, const std::vector<std::string>& args, std::FILE* out,
                         std::FILE* errors)
{
    std::string error;
    const auto v = parse_args(verb, args, error);
    if (!v) {
        std::fprintf(errors, "ktr58 %s: %s\n%s", verb.c_str(), error.c_str(), usage);
        return 2;
    }
    if (verb == "check") {
        std::string problem;
        const auto limits = read_limit_file(v->limits, problem);
        if (!limits) {
            std::fprintf(errors, "ktr58 check: %s: %s\n", v->limits.c_str(), problem.c_str());
            return 2;
        }
        int worst = 0;
        std::unique_ptr<RenewedInstrument> fresh;
        for (const std::string& file : v->files) {
            problem.clear();
            const int status = run_check(*v, *limits, file, out, fresh, problem);
            if (!problem.empty()) std::fprintf(errors, "ktr58 check: %s: %s\n", file.c_str(), problem.c_str());
            worst = std::max(worst, status);
        }
        return worst;
    }
    int status = 0;
    // Two inputs of the same name would write one output; the second is
    // refused rather than replacing the first.
    std::set<QString> written;
    std::unique_ptr<RenewedInstrument> fresh;
    for (const std::string& file : v->files) {
        std::string problem;
        std::string output;
        if (verb != "info") {
            output = output_name(*v, file, verb == "csv" ? "csv" : verb == "report" ? "pdf" : "png");
            const QString key = QFileInfo(QString::fromStdString(output)).absoluteFilePath();
            if (!written.insert(key).second) {
                std::fprintf(errors, "ktr58 %s: %s: not written: %s was written from an earlier file\n",
                             verb.c_str(), file.c_str(), output.c_str());
                status = 1;
                continue;
            }
        }
        const bool done = run_one(verb, *v, file, output, out, fresh, problem);
        if (!done) {
            std::fprintf(errors, "ktr58 %s: %s: %s\n", verb.c_str(), file.c_str(), problem.c_str());
            status = 1;
        }
    }
    return status;
}

int run_file_verb(const std::string& verb, const std::vector<std::string>& args, int argc, char* argv[],
                  std::FILE* out, std::FILE* errors)
{
    // No display server is needed: the pictures are drawn off screen, and
    // what the platform says about that is of no use on a terminal.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "ktr58: %s\n", qPrintable(text));
    });
    QGuiApplication app(argc, argv);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    QGuiApplication::setFont(font);
    return run_file_verb_in_app(verb, args, out, errors);
}

}  // namespace ktr

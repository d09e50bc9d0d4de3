// The display as numbers and the verbs over saved files: the CSV reads what
// a marker and a level line read where each sample is drawn, parses back as
// numbers, and `png` of a saved file is the window's own picture after Open.

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTest>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iterator>
#include <sstream>

#include "adapter/sweep_recording.h"
#include "files/csv_export.h"
#include "app/dialog_service.h"
#include "app/display_surface.h"
#include "files/setup_codec.h"
#include "files/trace_file.h"
#include "instrument/instrument.h"
#include "instrument/recording_reading.h"
#include "script/tool_verbs.h"
#include "state/byte_io.h"
#include "state/command_line.h"
#include "state/number_masks.h"
#include "state/number_text.h"
#include "window_fixture.h"

namespace {

using ktr::DialogKind;

// A CSV line split at its commas (the data rows hold no quoted fields).
std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out;
    std::string f;
    std::istringstream in(line);
    while (std::getline(in, f, ',')) out.push_back(f);
    if (!line.empty() && line.back() == ',') out.emplace_back();
    return out;
}

std::optional<double> number(const std::string& f)
{
    double v = 0;
    const auto r = std::from_chars(f.data(), f.data() + f.size(), v);
    if (f.empty() || r.ec != std::errc() || r.ptr != f.data() + f.size()) return std::nullopt;
    return v;
}

// The data rows of a CSV: the lines after the comments and the column names.
std::vector<std::vector<std::string>> data_rows(const std::string& csv, std::string* columns = nullptr)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(csv);
    std::string line;
    bool named = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("#", 0) == 0) continue;
        if (!named) {
            named = true;
            if (columns) *columns = line;
            continue;
        }
        rows.push_back(fields(line));
    }
    return rows;
}

std::string text_of(std::FILE* f)
{
    std::rewind(f);
    std::string s;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, f)) s.append(buffer, n);
    return s;
}

void write_bytes(const QString& name, const std::vector<std::uint8_t>& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A trace file of the older layout: its twelve fields (sweep length,
// colours, date, centre, span position, an unused field, the vertical
// offset and gain, the horizontal offset, level line 1), then the sample
// block for positions 0 to the sweep length, A's sample n `sample(n)` and
// B's `sample(n + 1)`.
std::vector<std::uint8_t> older_layout_file(int sweep_len, const std::function<std::int16_t(int)>& sample)
{
    auto s = ktr::make_instrument_state();
    for (int n = 0; n <= sweep_len; ++n) {
        s->stored_a[n] = ktr::Cell::int16(sample(n));
        s->stored_b[n] = ktr::Cell::int16(sample(n + 1));
    }
    std::vector<std::uint8_t> out;
    ktr::ByteWriter w(out);
    ktr::write_tagged(w, ktr::Cell::int16(static_cast<std::int16_t>(sweep_len)));
    w.i32(ktr::default_trace_a_rgb);
    w.i32(ktr::default_trace_b_rgb);
    w.i32(0x0000C000);
    ktr::write_tagged(w, ktr::Cell::date(36000.25));
    ktr::write_tagged(w, ktr::Cell::real(250.0));
    ktr::write_tagged(w, ktr::Cell::real(250.0));
    ktr::write_tagged(w, ktr::Cell::int16(0));
    ktr::write_tagged(w, ktr::Cell::int16(0));
    w.i16(100);
    w.i16(0);
    ktr::write_tagged(w, ktr::Cell::int16(100));
    ktr::write_sample_block(w, *s, sweep_len);
    return out;
}

// What a verb gives for its arguments: its status, what it printed and
// what it said on the error stream.
struct VerbRun {
    int status;
    std::string printed;
    std::string said;
};
VerbRun run_verb(const std::string& verb, const std::vector<std::string>& args)
{
    std::FILE* out = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    VerbRun r{ktr::run_file_verb_in_app(verb, args, out, errors), text_of(out), text_of(errors)};
    std::fclose(out);
    std::fclose(errors);
    return r;
}

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

class FileVerbs : public AnsweredWindow {
protected:
    void set(const char* name, int v) { qobject_cast<QScrollBar*>(control(name))->setValue(v); }
    std::string readout(const char* name) { return property(name, "caption").toStdString(); }
    // Trace A in VIEW over a memory whose values climb through every level
    // the display shows, trace B in MAX HOLD over a falling one: what a
    // file holds and Open shows again.
    void fill_traces()
    {
        s().sweep_len = ktr::Variant::int16(500);
        s().stored_a_n = ktr::Variant::int16(500);
        s().stored_b_n = 450;  // B drawn with another count than A
        for (int i = 0; i <= 500; ++i) {
            s().stored_a[i] = ktr::Cell::int16(static_cast<std::int16_t>(i % 181));
            s().stored_b[i] = ktr::Cell::int16(static_cast<std::int16_t>(180 - i % 181));
        }
        s().stored_a[7] = ktr::Cell();  // an unset cell
        click("Command18");  // A VIEW
        click("Command20");  // B MAX HOLD
    }
};

// Each case: the vertical and horizontal bars, 2 dB/div, the unit.
struct ReadoutCase {
    const char* what;
    int v_position, v_gain, h_position, h_gain;
    bool two_db;
    bool dbmv;
};

TEST_F(FileVerbs, EachSampleReadsWhatAMarkerAndALevelLineReadWhereItIsDrawn)
{
    const ReadoutCase cases[] = {
        {"start-up bars, 10 dB/div, dBm", 0, 100, 100, 20, false, false},
        {"2 dB/div", 0, 100, 100, 20, true, false},
        {"dBmv", 0, 100, 100, 20, false, true},
        {"2 dB/div in dBmv", 0, 100, 100, 20, true, true},
        {"moved and stretched", 40, 120, 60, 20, false, false},
        {"other horizontal gain", -30, 90, 80, 70, false, true},
        {"2 dB/div moved", 17, 140, 30, -30, true, false},
    };
    fill_traces();
    click("Option3(0)");  // marker 1 ON
    click("Option1(0)");  // level line 1 ON
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set("VScroll1", c.v_position);
        set("VScroll3", c.v_gain);
        set("VScroll2", c.h_position);
        set("VScroll4", c.h_gain);
        qobject_cast<QAbstractButton*>(control(c.dbmv ? "Option2(0)" : "Option2(1)"))->click();
        if ((property("Check1", "value") == QLatin1String("1")) != c.two_db) click("Check1");

        std::string columns;
        const auto rows = data_rows(window().display_csv(), &columns);
        ASSERT_EQ(rows.size(), 501u);
        const std::string unit = c.dbmv ? "dBmv" : "dBm";
        EXPECT_EQ(columns, "position,A_frequency_MHz,A_sample,A_" + unit + ",B_frequency_MHz,B_sample,B_" + unit);
        EXPECT_EQ(rows[7][2], "") << "an unset cell stays empty";
        EXPECT_EQ(rows[7][3], "");
        // Samples drawn exactly on a bar position of marker 1 and of level
        // line 1: a marker at p reads start + span p / 1000, a line at q reads
        // the reference less the offset less (241 - q) / units per dB.
        const double start = ktr::read_number(property("Text4", "text").toStdString());
        const double span = ktr::read_number(property("Text7", "text").toStdString());
        const double reference = ktr::read_number(property("Combo2", "text").toStdString());
        const double offset = c.two_db ? 52 : 0;
        const double units_per_db = c.two_db ? 16 : 3.2;
        // A few cells against the display's geometry worked out here: cell i
        // of a row drawn with count N lies at x = -40 + (i + h_offset +
        // h_gain) 1080 / (N + 2 h_gain) of the fixed scale, where a marker
        // at p = x - h_offset reads start + span p / 1000; value v lies
        // (v_gain - v_offset - v) 256 / (2 v_gain) below its top (256), where
        // a level line at q reads the reference less the offset less
        // (241 - q) / units per dB.
        {
            const double h_offset = c.h_position - 50;
            const double h_gain = c.h_gain;
            const double v_gain = c.v_gain - (c.two_db ? 82 : 16);
            const double v_offset = c.v_position - (c.two_db ? 40 : 90);
            const double start_single = static_cast<float>(start);
            for (int i : {0, 10, 123, 250, 449}) {
                for (std::size_t t : {0u, 1u}) {
                    const double n = t == 0 ? 500 : 450;
                    const auto& row = rows[static_cast<std::size_t>(i)];
                    const auto freq = number(row[1 + 3 * t]);
                    const auto value = number(row[2 + 3 * t]);
                    const auto level = number(row[3 + 3 * t]);
                    ASSERT_TRUE(freq && value && level) << "cell " << i << " of trace " << t;
                    const double x = -40 + (i + h_offset + h_gain) * 1080 / (n + 2 * h_gain);
                    EXPECT_NEAR(*freq, start_single + span * (x - h_offset) / 1000, 1e-4)
                        << "cell " << i << " of trace " << t;
                    const double y = 256 - (v_gain - v_offset - *value) * 256 / (2 * v_gain);
                    EXPECT_NEAR(*level, reference - offset - (241 - y) / units_per_db, 1e-3)
                        << "cell " << i << " of trace " << t;
                }
            }
        }
        int frequencies = 0, levels = 0;
        for (const auto& row : rows) {
            for (std::size_t t : {0u, 1u}) {  // trace A's three fields, then B's
                const auto freq = number(row[1 + 3 * t]);
                const auto level = number(row[3 + 3 * t]);
                if (!freq || !level) continue;
                const double p = (*freq - start) * 1000 / span;
                const double q = 241 - (reference - offset - *level) * units_per_db;
                if (frequencies < 10 && std::fabs(p - std::round(p)) < 1e-4 && p >= -50 && p <= 1050) {
                    set("HScroll5", static_cast<int>(std::round(p)));
                    EXPECT_EQ(readout("Label39"), ktr::format_mask(*freq, s().freq_format.to_text()))
                        << "position " << row[0] << " of trace " << t;
                    ++frequencies;
                }
                if (levels < 10 && std::fabs(q - std::round(q)) < 1e-4 && q >= 0 && q <= 256) {
                    set("HScroll3", static_cast<int>(std::round(q)));
                    EXPECT_EQ(readout("Label43"), ktr::format_mask(*level, ktr::mask_level))
                        << "position " << row[0] << " of trace " << t;
                    ++levels;
                }
            }
        }
        EXPECT_GE(frequencies, 3) << "no sample lay on a marker position";
        EXPECT_GE(levels, 3) << "no sample lay on a level-line position";
    }
}

TEST_F(FileVerbs, TheCsvParsesBackAsNumbersWithTheSettingsAbove)
{
    fill_traces();
    window().form().set_text(ktr::ctl::Text1, "bench, run 2\n\"quoted\"");
    const std::string csv = window().display_csv();
    EXPECT_EQ(csv.rfind("# TELVO KTR-58 display\r\n", 0), 0u);
    for (const char* line : {"# note: bench, run 2 \"quoted\"\r\n", "# span MHz: 250\r\n", "# dB/div: 10\r\n",
                             "# trace A: VIEW\r\n", "# trace B: MAX HOLD\r\n", "# reference level: 0 dBm\r\n"})
        EXPECT_NE(csv.find(line), std::string::npos) << line;
    const auto rows = data_rows(csv);
    ASSERT_EQ(rows.size(), 501u) << "to A's last cell; B's memory ends at 450";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 7u) << i;
        EXPECT_EQ(number(rows[i][0]), static_cast<double>(i));
        for (std::size_t f = 1; f < 7; ++f) {
            const bool unset_a = i == 7 && (f == 2 || f == 3);
            const bool past_b = i > 450 && f >= 4;
            EXPECT_EQ(number(rows[i][f]).has_value(), !unset_a && !past_b) << i << "," << f;
        }
    }
    EXPECT_EQ(rows[10][2], "10");
    EXPECT_EQ(rows[10][5], "170");
    // Each trace's frequency climbs evenly across its own count widened by
    // the horizontal gain at both ends: A over 500 cells, B over 450.
    const double step_a = *number(rows[1][1]) - *number(rows[0][1]);
    const double step_b = *number(rows[1][4]) - *number(rows[0][4]);
    const double widened = 2 * s().h_gain.number();
    EXPECT_GT(step_a, 0);
    EXPECT_NEAR(step_b / step_a, (500.0 + widened) / (450.0 + widened), 1e-4);
    // The steps are differences of written numbers: their rounding adds up.
    EXPECT_NEAR(*number(rows[500][1]) - *number(rows[0][1]), 500 * step_a, 1e-3);
    EXPECT_NEAR(*number(rows[450][4]) - *number(rows[0][4]), 450 * step_b, 1e-3);
}

TEST_F(FileVerbs, SavingTheCsvLeavesTheFileNameAndCaption)
{
    fill_traces();
    answer(DialogKind::file, path("t.trc"));
    click("save_traces");
    const QString caption = window().windowTitle();
    answer(DialogKind::file, path("t.csv"));
    click("save_csv");
    EXPECT_EQ(window().windowTitle(), caption);
    EXPECT_EQ(s().file_path.to_text(), path("t.trc").toStdString());
    const auto bytes = bytes_of(path("t.csv"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), window().display_csv());
    answer(DialogKind::file, path("no/such/folder/t.csv"));
    answer(DialogKind::message, QStringLiteral("ok"));
    click("save_csv");
    EXPECT_EQ(window().common_dialog().history().back().title, QStringLiteral("File"));
}

TEST_F(FileVerbs, PngOfASavedFileIsTheWindowsPictureAfterOpenByteForByte)
{
    fill_traces();
    click("Option3(3)");
    set("HScroll5", 321);
    set("HScroll7", 60);
    click("Option1(3)");
    answer(DialogKind::file, path("saved.trc"));
    click("save_traces");
    click("file_new");
    answer(DialogKind::file, path("saved.trc"));
    click("open_traces");
    const QImage shown = window().display().image().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(shown.save(path("grab.png"), "PNG"));  // as the script's grab writes it

    std::FILE* out = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    ASSERT_EQ(ktr::run_file_verb_in_app("png", {path("saved.trc").toStdString(), "-o", path("verb.png").toStdString()},
                                        out, errors),
              0)
        << text_of(errors);
    EXPECT_TRUE(bytes_of(path("verb.png")) == bytes_of(path("grab.png")));
    ASSERT_EQ(ktr::run_file_verb_in_app("png", {path("saved.trc").toStdString(), "--scale", "3"}, out, errors), 0);
    const QImage big(path("saved.png"));
    ASSERT_EQ(big.size(), QSize(990, 795));
    EXPECT_EQ(big.pixelColor(3 * 100 + 1, 3 * 50 + 2), shown.pixelColor(100, 50));
    ASSERT_EQ(ktr::run_file_verb_in_app("csv", {path("saved.trc").toStdString()}, out, errors), 0);
    const auto csv = bytes_of(path("saved.csv"));
    EXPECT_TRUE(std::string(csv.begin(), csv.end()) == window().display_csv()) << "the CSV of the window after Open";
    std::fclose(out);
    std::fclose(errors);
}

TEST_F(FileVerbs, ManyFilesGoOnPastOneThatCannotBeRead)
{
    fill_traces();
    answer(DialogKind::file, path("good.trc"));
    click("save_traces");
    {
        QFile bad(path("bad.trc"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("no trace file");
    }
    std::FILE* out = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    const std::vector<std::string> files{path("bad.trc").toStdString(), path("missing.trc").toStdString(),
                                         path("good.trc").toStdString()};
    EXPECT_EQ(ktr::run_file_verb_in_app("csv", files, out, errors), 1);
    EXPECT_TRUE(QFile::exists(path("good.csv")));
    EXPECT_FALSE(QFile::exists(path("bad.csv")));
    const std::string said = text_of(errors);
    EXPECT_NE(said.find(files[0] + ": Cannot open"), std::string::npos) << said;
    EXPECT_NE(said.find(files[1] + ": Cannot open " + files[1] + ": no such file."), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;

    std::FILE* info = std::tmpfile();
    EXPECT_EQ(ktr::run_file_verb_in_app("info", {files[2]}, info, errors), 0);
    const std::string listed = text_of(info);
    for (const char* line : {"  layout:          current (trace file)\n", "  span MHz:        250\n",
                             "  trace A:         VIEW when saved, 500 samples\n",
                             "  trace B:         MAX HOLD when saved, 501 samples\n"})
        EXPECT_NE(listed.find(line), std::string::npos) << line << listed;

    // Two inputs of one name into one folder: the second is refused, not
    // written over the first.
    QDir().mkpath(path("a"));
    QDir().mkpath(path("out"));
    ASSERT_TRUE(QFile::copy(path("good.trc"), path("a/good.trc")));
    std::FILE* twice = std::tmpfile();
    EXPECT_EQ(ktr::run_file_verb_in_app("csv", {files[2], path("a/good.trc").toStdString(), "-o",
                                                path("out").toStdString()},
                                        out, twice),
              1);
    EXPECT_NE(text_of(twice).find("a/good.trc: not written"), std::string::npos) << text_of(twice);
    std::fclose(twice);

    // What a verb gives depends on the file alone: the working folder's
    // defaults file is never read, be it a folder or another display's.
    const std::string alone = listed;
    const auto run_in_folder = [&](const char* verb) {
        std::FILE* printed = std::tmpfile();
        std::FILE* said_here = std::tmpfile();
        EXPECT_EQ(ktr::run_file_verb_in_app(verb, {files[2], "-o", path("here.out").toStdString()}, printed, said_here),
                  0);
        EXPECT_EQ(text_of(said_here), "");
        std::fclose(said_here);
        std::string result = verb == std::string("info") ? text_of(printed) : "";
        std::fclose(printed);
        if (result.empty()) {
            std::ifstream in(path("here.out").toStdString(), std::ios::binary);
            result.assign(std::istreambuf_iterator<char>(in), {});
        }
        return result;
    };
    const auto run_info = [&] {
        std::FILE* printed = std::tmpfile();
        std::FILE* said_here = std::tmpfile();
        EXPECT_EQ(ktr::run_file_verb_in_app("info", {files[2]}, printed, said_here), 0);
        EXPECT_EQ(text_of(said_here), "");
        std::string result = text_of(printed);
        std::fclose(printed);
        std::fclose(said_here);
        return result;
    };
    const std::string csv_alone = run_in_folder("csv");
    const std::string png_alone = run_in_folder("png");
    // Another display's defaults: 2 dB/div, dBmv, other bars and markers.
    ASSERT_TRUE(window().form().set_value(ktr::ctl::VScroll1, 40));
    ASSERT_TRUE(window().form().set_value(ktr::ctl::HScroll5, 300));
    window().form().set_checked(ktr::unit_selector[0], true);
    click("Command9");  // YES: save the defaults
    ASSERT_TRUE(QFile::exists(path("default.dat")));
    EXPECT_EQ(run_info(), alone);
    EXPECT_EQ(run_in_folder("csv"), csv_alone);
    EXPECT_EQ(run_in_folder("png"), png_alone);
    ASSERT_TRUE(QFile::remove(path("default.dat")));
    QDir().mkpath(path("default.dat"));
    EXPECT_EQ(run_info(), alone);
    EXPECT_EQ(run_in_folder("csv"), csv_alone);
    EXPECT_EQ(run_in_folder("png"), png_alone);

    // An empty file is said to be empty, not shown as a trace file.
    {
        QFile empty(path("empty.trc"));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    std::FILE* printed = std::tmpfile();
    std::FILE* said_empty = std::tmpfile();
    EXPECT_EQ(ktr::run_file_verb_in_app("info", {path("empty.trc").toStdString()}, printed, said_empty), 1);
    EXPECT_EQ(text_of(printed), "");
    EXPECT_NE(text_of(said_empty).find("empty.trc: the file is empty."), std::string::npos) << text_of(said_empty);
    std::fclose(printed);
    std::fclose(said_empty);

    EXPECT_EQ(ktr::run_file_verb_in_app("png", {}, out, errors), 2);
    EXPECT_EQ(ktr::run_file_verb_in_app("png", {files[2], "--scale", "0"}, out, errors), 2);
    EXPECT_EQ(ktr::run_file_verb_in_app("csv", {files[2], files[2], "-o", "not-a-folder.csv"}, out, errors), 2);
    std::fclose(info);
    std::fclose(out);
    std::fclose(errors);
}

TEST_F(FileVerbs, InfoOfAnOlderLayoutFileListsOnlyWhatThatLayoutHolds)
{
    // Files alike but for their samples: the older layout holds no trace
    // modes, note, band, reference level or markers, so nothing info lists
    // may change with the samples (the current layout's attempt before the
    // older one reads its record from the same bytes).
    const struct {
        const char* name;
        std::function<std::int16_t(int)> sample;
    } cases[] = {
        {"flat.trc", [](int) { return std::int16_t{40}; }},
        {"climbing.trc", [](int n) { return static_cast<std::int16_t>(n % 181); }},
        {"alternating.trc", [](int n) { return static_cast<std::int16_t>(n % 2 ? 200 : 1); }},
        {"low.trc", [](int n) { return static_cast<std::int16_t>(n % 5); }},
    };
    std::string first;
    for (const auto& c : cases) {
        write_bytes(path(c.name), older_layout_file(500, c.sample));
        const VerbRun info = run_verb("info", {path(c.name).toStdString()});
        ASSERT_EQ(info.status, 0) << info.said;
        for (const char* line : {"  layout:          older (trace file)\n", "  date:            1998-07-24 06:00:00\n",
                                 "  sweep length:    500\n", "  trace A:         501 samples\n",
                                 "  trace B:         501 samples\n", "  level line 1:    100 (bar position)\n",
                                 "  not in the file: note, band, reference level, trace modes, markers, level line 2\n"})
            EXPECT_TRUE(has(info.printed, line)) << c.name << ": " << line << info.printed;
        for (const char* absent : {"when saved", "note:", "band:", "reference level:", "markers:", "port:"})
            EXPECT_FALSE(has(info.printed, absent)) << c.name << ": " << absent << "\n" << info.printed;
        const std::string lines = info.printed.substr(info.printed.find('\n'));
        if (first.empty()) first = lines;
        EXPECT_EQ(lines, first) << c.name << ": the samples changed what info lists";
    }
}

TEST_F(FileVerbs, InfoOfADefaultsFileGivesThePortItHolds)
{
    // The port word follows the sample block; Open stops before it.
    QDir().mkpath(path("lpt2"));
    QDir().mkpath(path("cut"));
    QDir().mkpath(path("older"));
    s().setup.sweep_len = 20;
    s().port_word = ktr::lpt2_base;
    std::vector<std::uint8_t> defaults = ktr::defaults_file_bytes(s());
    ASSERT_FALSE(defaults.empty());
    write_bytes(path("lpt2/default.dat"), defaults);
    defaults.resize(defaults.size() - 2);
    write_bytes(path("cut/default.dat"), defaults);
    write_bytes(path("older/default.dat"), older_layout_file(20, [](int) { return std::int16_t{40}; }));
    const struct {
        const char* file;
        const char* port_line;  // nullptr: none
    } cases[] = {
        {"lpt2/default.dat", "  port:            632\n"},
        {"cut/default.dat", "  port:            none (the file ends before it)\n"},
        {"older/default.dat", nullptr},
    };
    for (const auto& c : cases) {
        const VerbRun info = run_verb("info", {path(c.file).toStdString()});
        ASSERT_EQ(info.status, 0) << c.file << ": " << info.said;
        if (c.port_line) {
            EXPECT_TRUE(has(info.printed, c.port_line)) << c.file << "\n" << info.printed;
        } else {
            EXPECT_FALSE(has(info.printed, "port:")) << c.file << "\n" << info.printed;
            EXPECT_TRUE(has(info.printed, "level line 2, port\n")) << c.file << "\n" << info.printed;
        }
    }
}

TEST_F(FileVerbs, EachVerbNamesAFileOfTheOtherKindAndTheVerbsThatReadIt)
{
    fill_traces();
    answer(DialogKind::file, path("traces.trc"));
    click("save_traces");
    QDir().mkpath(path("d"));
    s().port_word = ktr::lpt1_base;
    write_bytes(path("d/default.dat"), ktr::defaults_file_bytes(s()));
    std::vector<std::uint8_t> recording = ktr::recording_header_bytes({500, 0});
    const std::vector<std::uint8_t> sweep{40, 41, 42, 0};
    for (int k = 0; k < 3; ++k) {
        const auto record = ktr::sweep_record_bytes(static_cast<std::uint64_t>(k) * 50000, sweep.data(), sweep.size());
        recording.insert(recording.end(), record.begin(), record.end());
    }
    write_bytes(path("sweeps.ktrec"), recording);
    write_bytes(path("notes.txt"), {'n', 'o', 't', 'e', 's', '\n'});
    const std::string rec = path("sweeps.ktrec").toStdString();

    const struct {
        const char* verb;
        const char* file;
        std::string said;   // after "ktr58 VERB: FILE: "
        const char* not_said;
    } cases[] = {
        {"png", "sweeps.ktrec",
         "it is a sweep recording, not a trace file; ktr58 info describes it, ktr58 csv and waterfall read it and "
         "ktr58 --replay=" + rec + " replays it\n",
         "damaged"},
        {"waterfall", "traces.trc", "it is a trace file, not a sweep recording; ktr58 info, csv and png read it\n",
         "replay"},
        {"waterfall", "d/default.dat",
         "it is a defaults file, not a sweep recording; ktr58 info, csv and png read it\n", "replay"},
        // Neither kind: the reason, as before, for the verb's own kind.
        {"waterfall", "notes.txt", "cannot draw " + path("notes.txt").toStdString() + ": it is not a sweep recording.",
         "trace file"},
        {"info", "notes.txt", "Cannot open " + path("notes.txt").toStdString() + ": it is not a trace file of either layout",
         "recording"},
    };
    for (const auto& c : cases) {
        const std::string file = path(c.file).toStdString();
        std::vector<std::string> args{file};
        if (std::string(c.verb) != "info") args.insert(args.end(), {"-o", path("out").toStdString()});
        const VerbRun r = run_verb(c.verb, args);
        EXPECT_EQ(r.status, 1) << c.verb << " " << c.file;
        EXPECT_TRUE(has(r.said, std::string("ktr58 ") + c.verb + ": " + file + ": " + c.said))
            << c.verb << " " << c.file << ": " << r.said;
        EXPECT_FALSE(has(r.said, c.not_said)) << c.verb << " " << c.file << ": " << r.said;
        EXPECT_FALSE(QFile::exists(path("out"))) << c.verb << " " << c.file << " wrote something";
    }
}

// A recording started 2026-12-14 08:00:00 UTC of three sweeps 50 ms apart,
// of 4, 4 and 6 bytes (the closing 0 included).
constexpr std::int64_t three_sweeps_start_us = 1797235200LL * 1000000;
const std::vector<std::vector<std::uint8_t>> three_sweeps{{40, 41, 42, 0}, {43, 44, 45, 0}, {1, 2, 3, 4, 5, 0}};
std::vector<std::uint8_t> three_sweep_recording()
{
    std::vector<std::uint8_t> recording = ktr::recording_header_bytes({500, three_sweeps_start_us});
    for (std::size_t k = 0; k < three_sweeps.size(); ++k) {
        const auto record = ktr::sweep_record_bytes(k * 50000, three_sweeps[k].data(), three_sweeps[k].size());
        recording.insert(recording.end(), record.begin(), record.end());
    }
    return recording;
}

// info of a sweep recording: when it started and when its last sweep came
// (in local time), its sweeps and their lengths, the length expected at its
// start, and that its settings are not in it. A damaged one is described up
// to the damage, which is named, and the verb fails.
TEST_F(FileVerbs, InfoOfARecordingGivesItsTimesSweepsAndLengths)
{
    const std::int64_t start_us = three_sweeps_start_us;
    std::vector<std::uint8_t> recording = three_sweep_recording();
    write_bytes(path("sweeps.ktrec"), recording);
    const auto local = [](std::int64_t us) {
        const QString text =
            QDateTime::fromMSecsSinceEpoch(us / 1000).toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        return text.chopped(1).toStdString();  // to the hundredth
    };
    const std::string file = path("sweeps.ktrec").toStdString();
    VerbRun r = run_verb("info", {file});
    EXPECT_EQ(r.status, 0) << r.said;
    EXPECT_EQ(r.printed, file + "\n"
                                "  kind:            sweep recording (version 2)\n"
                                "  started:         " + local(start_us) + " (local time)\n"
                                "  last sweep:      " + local(start_us + 100000) + ", 0.10 s after the start\n"
                                "  sweeps:          3\n"
                                "  sweep bytes:     4 to 6, the closing 0 included\n"
                                "  sweep length:    500 expected at the start\n"
                                "  settings:        not in the file (its sweeps read as sample positions and values)\n");

    // Cut in the middle of the last record: two whole sweeps, and the damage.
    recording.resize(recording.size() - 5);
    write_bytes(path("cut.ktrec"), recording);
    r = run_verb("info", {path("cut.ktrec").toStdString()});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.printed, "  sweeps:          2\n")) << r.printed;
    EXPECT_TRUE(has(r.printed, "  damage:          at byte ")) << r.printed;
    EXPECT_TRUE(has(r.said, "cut.ktrec")) << r.said;
}

// csv of a sweep recording: a row a sweep (its local date and time, then
// its samples by position, the closing 0 left out, empty past its end), or
// with --hold a row a position; --from and --to take a part of it.
TEST_F(FileVerbs, CsvOfARecordingGivesASweepARowOrAHoldOfAPart)
{
    const std::int64_t start_us = three_sweeps_start_us;
    std::vector<std::uint8_t> recording = three_sweep_recording();
    write_bytes(path("sweeps.ktrec"), recording);
    const std::string file = path("sweeps.ktrec").toStdString();
    const std::string csv = path("sweeps.csv").toStdString();
    const auto read = [&] {
        std::ifstream in(csv, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto at = [&](std::int64_t us) { return ktr::local_date_time_text(us); };
    const std::string head = "# TELVO KTR-58 sweep recording\r\n"
                             "# file: sweeps.ktrec\r\n"
                             "# started: " + at(start_us) + " (local time)\r\n";
    const std::string settings = "# settings: not in the file: columns are sample positions, values samples 0 to 255\r\n";

    VerbRun r = run_verb("csv", {file});
    ASSERT_EQ(r.status, 0) << r.said;
    EXPECT_EQ(read(), head + "# sweeps: 3\r\n" + settings +
                          "time,0,1,2,3,4\r\n" +
                          at(start_us) + ",40,41,42,,\r\n" +
                          at(start_us + 50000) + ",43,44,45,,\r\n" +
                          at(start_us + 100000) + ",1,2,3,4,5\r\n");
    EXPECT_EQ(at(start_us + 50000).substr(at(start_us).size() - 4), ".050") << "to the millisecond";

    r = run_verb("csv", {file, "--hold", "max", "--to", "0.06"});
    ASSERT_EQ(r.status, 0) << r.said;
    EXPECT_EQ(read(), head + "# sweeps: 2\r\n" + settings + "# hold: max of the sweeps from " + at(start_us) + " to " +
                          at(start_us + 50000) + "\r\n" + "position,max\r\n0,43\r\n1,44\r\n2,45\r\n");
    r = run_verb("csv", {file, "--hold=min"});
    ASSERT_EQ(r.status, 0) << r.said;
    EXPECT_TRUE(has(read(), "position,min\r\n0,1\r\n1,2\r\n2,3\r\n3,4\r\n4,5\r\n")) << read();

    // A start the file gives beyond any calendar is told as its number,
    // the times after it too.
    for (const std::int64_t odd : {INT64_MIN, INT64_MAX, std::int64_t{-1}}) {
        std::vector<std::uint8_t> far = ktr::recording_header_bytes({500, odd});
        const auto record = ktr::sweep_record_bytes(~std::uint64_t{0}, three_sweeps[0].data(), three_sweeps[0].size());
        far.insert(far.end(), record.begin(), record.end());
        write_bytes(path("far.ktrec"), far);
        r = run_verb("csv", {path("far.ktrec").toStdString(), "-o", csv});
        EXPECT_EQ(r.status, 0) << odd << r.said;
        r = run_verb("info", {path("far.ktrec").toStdString()});
        EXPECT_EQ(r.status, 0) << odd << r.said;
    }
    EXPECT_EQ(ktr::local_date_time_text(INT64_MIN), std::to_string(INT64_MIN) + " us since 1970");

    EXPECT_EQ(run_verb("csv", {file, "--hold", "mean"}).status, 2);
    EXPECT_EQ(run_verb("csv", {file, "--from", "9"}).status, 1);
    EXPECT_EQ(run_verb("png", {file, "--hold", "max"}).status, 2) << "--hold is csv's";
}

// A recording made by the program holds the settings of its sweeps: made
// at centre 1200 MHz and span 100 MHz (10 MHz a division), then at centre
// 1300, its csv reads in MHz and dBm in two parts, its last row the levels
// the display's CSV gives for the same sweep at the same settings; its
// waterfall's axis runs from 1150 to 1250 MHz; info names both settings.
TEST_F(FileVerbs, ARecordingReadsInTheFrequenciesAndLevelsOfItsSettings)
{
    window().form().set_list_index(ktr::ctl::Combo1, 2);  // 950 - 1450 MHz
    window().form().set_value(ktr::ctl::HScroll4, 100);   // span 100 MHz
    ASSERT_EQ(window().form().text(ktr::ctl::Text5), "1200");
    ASSERT_EQ(window().form().text(ktr::ctl::Text7), " 100");
    click("Command22");  // trace A CLEAR-WRITE
    answer(ktr::DialogKind::file, path("centres.ktrec"));
    click("record_sweeps");
    click("RUN_BUTTON");
    ASSERT_TRUE(process_until(5000, [&] { return window().sweeps_captured() >= 3; }));
    auto* centre = qobject_cast<QLineEdit*>(control("Text5"));
    centre->selectAll();
    QTest::keyClicks(centre, "1300");
    ASSERT_EQ(window().form().text(ktr::ctl::Text4), " 1250");
    const auto after = window().sweeps_captured();
    ASSERT_TRUE(process_until(5000, [&] { return window().sweeps_captured() >= after + 2; }));
    click("STOP_BUTTON");
    click("stop_recording");
    const std::string file = path("centres.ktrec").toStdString();

    VerbRun r = run_verb("info", {file});
    ASSERT_EQ(r.status, 0) << r.said;
    EXPECT_TRUE(has(r.printed, "centre MHz:      1200\n    span MHz:        100\n    start MHz:       1150\n"
                               "    stop MHz:        1250\n    reference level: 0 dBm\n"))
        << r.printed;
    EXPECT_TRUE(has(r.printed, "centre MHz:      1300\n")) << r.printed;

    const std::string csv = path("centres.csv").toStdString();
    r = run_verb("csv", {file, "-o", csv});
    ASSERT_EQ(r.status, 0) << r.said;
    std::ifstream in(csv, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.size() - 1));
    std::vector<std::size_t> header_rows;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].starts_with("time,")) header_rows.push_back(i);
    ASSERT_EQ(header_rows.size(), 2u) << "a part for each centre";
    const auto cells = [](const std::string& line) {
        std::vector<std::string> out;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, ',');) out.push_back(cell);
        return out;
    };
    const auto first = cells(lines[header_rows[0]]);
    ASSERT_GT(first.size(), 400u);
    EXPECT_EQ(first[1], "1150.000000") << "the first sample stands at the start";
    EXPECT_EQ(first[2], "1150.200000") << "10 MHz a division: 500 cells over 100 MHz";
    EXPECT_EQ(cells(lines[header_rows[1]])[1], "1250.000000");

    // The last row against the display's CSV of the same sweep: the same
    // frequencies and levels, position by position.
    std::stringstream display(window().display_csv());
    std::vector<std::vector<std::string>> display_rows;
    for (std::string line; std::getline(display, line);)
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            display_rows.push_back(cells(line.substr(0, line.size() - 1)));
    const auto second = cells(lines[header_rows[1]]);
    const auto last = cells(lines.back());
    ASSERT_EQ(last.size(), second.size());
    for (std::size_t i = 1; i < last.size(); ++i) {
        ASSERT_LT(i - 1, display_rows.size());
        EXPECT_EQ(second[i], display_rows[i - 1][1]) << "frequency at " << i - 1;
        EXPECT_EQ(last[i], display_rows[i - 1][3]) << "level at " << i - 1;
    }

    // The hold of the part at 1200 MHz: one row per frequency.
    r = run_verb("csv", {file, "-o", csv, "--hold", "max", "--to", "0.1"});
    ASSERT_EQ(r.status, 0) << r.said;
    std::ifstream hold(csv, std::ios::binary);
    const std::string held(std::istreambuf_iterator<char>(hold), {});
    EXPECT_TRUE(has(held, "frequency_MHz,max_dBm\r\n1150.000000,")) << held.substr(0, 800);

    // The waterfall, annotated: as wide as the sweeps plus its margins.
    r = run_verb("waterfall", {file, "--annotate", "-o", path("centres.png").toStdString(), "--range", "-80:-20"});
    ASSERT_EQ(r.status, 0) << r.said;
    const QImage picture(path("centres.png"));
    EXPECT_GT(picture.width(), 499);
    ktr::RecordingReading reading([&](std::string&) { return &window().instrument(); });
    std::string problem;
    ASSERT_TRUE(reading.open(file, "draw", problem)) << problem;
    const ktr::SweepUnits* units = reading.units(reading.index().settings_of(0), 501);
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->unit, "dBm");
    EXPECT_DOUBLE_EQ(units->mhz.front(), 1150.0);
    EXPECT_NEAR(units->mhz.back(), 1250.0, 1e-9) << "the axis reads 1150 to 1250 MHz";
    // Each count asked for reads the same frequencies, a narrow one after a
    // wide one and a wider one after that: the settings opened once serve
    // them all, and one wider than any sweep opens them again.
    const std::vector<double> wide = units->mhz;
    for (const std::size_t cells : {3, 501, 800}) {
        const ktr::SweepUnits* u = reading.units(reading.index().settings_of(0), cells);
        ASSERT_NE(u, nullptr);
        ASSERT_EQ(u->mhz.size(), cells);
        for (std::size_t i = 0; i < std::min<std::size_t>(cells, wide.size()); ++i)
            ASSERT_EQ(u->mhz[i], wide[i]) << cells << " cells, cell " << i;
    }

    // check over every sweep, each in its own settings: a limit 1 dB above
    // the highest level of the part at 1200 MHz passes that part with a
    // margin of 1.0 dB; a limit under every level fails every sweep, the
    // first at the first sweep's time.
    std::ifstream max_of(csv, std::ios::binary);
    double highest = -1e300;
    for (std::string line; std::getline(max_of, line);)
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) highest = std::max(highest, std::stod(cells(line)[1]));
    std::ofstream(path("limit.csv").toStdString()) << "unit,dBm\n1100," << std::setprecision(10) << highest + 1
                                                   << ",\n1260," << highest + 1 << ",\n";
    r = run_verb("check", {file, "--limits", path("limit.csv").toStdString(), "--to", "0.1"});
    EXPECT_EQ(r.status, 0) << r.printed << r.said;
    EXPECT_TRUE(has(r.printed, ": PASS, worst margin 1.0 dB at ")) << r.printed;
    std::ofstream(path("low.csv").toStdString()) << "unit,dBm\n0,-300,\n5000,-300,\n";
    r = run_verb("check", {file, "--limits", path("low.csv").toStdString()});
    EXPECT_EQ(r.status, 1) << r.said;
    const std::size_t sweeps = reading.index().offsets_us.size();
    EXPECT_TRUE(has(r.printed, "; " + std::to_string(sweeps) + " of " + std::to_string(sweeps) +
                                   " sweeps failed, the first at " +
                                   ktr::local_date_time_text(reading.moment_us(0), true) + "\n"))
        << r.printed;
}

// The highest level of a trace in a display CSV (A's, or B's), and where.
std::pair<double, std::string> csv_highest(const std::string& csv, bool trace_b = false)
{
    std::stringstream in(csv);
    double level = -1e300;
    std::string at;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
        std::vector<std::string> f;
        std::stringstream cells(line.substr(0, line.size() - 1));
        for (std::string c; std::getline(cells, c, ',');) f.push_back(c);
        const std::size_t k = trace_b ? 4 : 1;
        if (f.size() > k + 2 && !f[k + 2].empty() && std::stod(f[k + 2]) > level) {
            level = std::stod(f[k + 2]);
            at = f[k];
        }
    }
    return {level, at};
}

// check: a limit 1 dB above a trace's highest level passes and one 1 dB
// below fails at its frequency, in the unit the file was saved in or the
// other; the status says whether every file passed.
TEST_F(FileVerbs, CheckGivesEachFileItsVerdictAndTheStatusWhetherAllPassed)
{
    fill_traces();
    answer(DialogKind::file, path("dbm.trc"));
    click("save_traces");
    const auto [dbm_peak, dbm_at] = csv_highest(window().display_csv());
    click("Option2(0)");  // dBmv
    answer(DialogKind::file, path("dbmv.trc"));
    click("save_traces");
    const auto [dbmv_peak, dbmv_at] = csv_highest(window().display_csv());
    ASSERT_EQ(dbm_at, dbmv_at);
    ASSERT_NEAR(dbmv_peak - dbm_peak, 49, 1e-9);
    const std::string mhz = dbm_at.substr(0, dbm_at.find('.') + 4);  // the CSV's 6 decimals, as the verdict's 3

    const auto limit = [&](const char* name, const char* unit, double level) {
        std::ofstream(path(name).toStdString()) << "unit," << unit << "\n# flat over the band\n0," << std::setprecision(10)
                                                << level << ",\n5000," << level << ",\n";
        return path(name).toStdString();
    };
    const std::string dbm = path("dbm.trc").toStdString(), dbmv = path("dbmv.trc").toStdString();
    for (const auto& [unit, offset] : {std::pair{"dBm", 0.0}, std::pair{"dBmV", 49.0}}) {
        const std::string above = limit("above.csv", unit, dbm_peak + offset + 1);
        VerbRun r = run_verb("check", {dbm, dbmv, "--limits", above});
        EXPECT_EQ(r.status, 0) << r.printed << r.said;
        EXPECT_EQ(r.printed, dbm + ": PASS, worst margin 1.0 dB at " + mhz + " MHz (trace A)\n" + dbmv +
                                 ": PASS, worst margin 1.0 dB at " + mhz + " MHz (trace A)\n")
            << unit;
        const std::string below = limit("below.csv", unit, dbm_peak + offset - 1);
        r = run_verb("check", {dbm, "--limits=" + below});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.printed, dbm + ": FAIL, 1.0 dB over the upper limit at " + mhz + " MHz (trace A)\n") << unit;
        r = run_verb("check", {dbm, dbmv, "--limits", below});
        EXPECT_EQ(r.status, 1) << "one failing file fails the check";
    }

    // Trace B, in MAX HOLD over a falling memory: its own verdict.
    const auto [b_peak, b_at] = csv_highest(window().display_csv(), true);
    VerbRun r = run_verb("check", {dbmv, "--limits", limit("b.csv", "dBmV", b_peak + 2), "--trace", "b"});
    EXPECT_EQ(r.status, 0) << r.said;
    EXPECT_TRUE(has(r.printed, "PASS, worst margin 2.0 dB at ")) << r.printed;
    EXPECT_TRUE(has(r.printed, "(trace B)")) << r.printed;

    // A limit over other frequencies checks nothing, which is no pass.
    std::ofstream(path("far.csv").toStdString()) << "unit,dBm\n9000,0,\n9100,0,\n";
    r = run_verb("check", {dbm, "--limits", path("far.csv").toStdString()});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.printed, "NOT CHECKED: no limit over the trace's frequencies")) << r.printed;

    // Wrong arguments and unreadable input: 2.
    const std::string above = limit("above.csv", "dBm", dbm_peak + 1);
    EXPECT_EQ(run_verb("check", {dbm}).status, 2) << "no limits";
    EXPECT_EQ(run_verb("check", {dbm, "--limits", above, "--trace", "c"}).status, 2);
    EXPECT_EQ(run_verb("check", {dbm, "--limits", above, "--limitsX"}).status, 2);
    EXPECT_EQ(run_verb("check", {dbm, "--limits", above, "--to", "10"}).status, 2) << "--to is a recording's";
    r = run_verb("check", {dbm, path("missing.trc").toStdString(), "--limits", above});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(has(r.printed, dbm + ": PASS")) << "the readable file is still checked";
    EXPECT_TRUE(has(r.said, "missing.trc")) << r.said;
    std::ofstream(path("bad.csv").toStdString()) << "unit,dBm\n100,-20,\n90,x,\n";
    r = run_verb("check", {dbm, "--limits", path("bad.csv").toStdString()});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(has(r.said, "bad.csv: line 3")) << r.said;
    EXPECT_TRUE(r.printed.empty());
}

// The words of a PDF file as a reader finds them (pdftotext, as laid out).
std::string pdf_text(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return "pdftotext did not finish";
    return p.readAllStandardOutput().toStdString();
}

// The report of a trace file, from the verb and from File > Report...: its
// words are text, and they give the settings, the markers with their levels,
// the verdict against the limits at its frequency, the note and the file.
TEST_F(FileVerbs, TheReportIsOnePageOfTextWithTheVerdictMarkersSettingsAndNote)
{
    fill_traces();
    click("Option3(3)");  // d/F
    set("HScroll5", 250);
    set("HScroll6", 700);
    window().form().set_text(ktr::ctl::Text1, "Headend 3, output of amplifier B");
    answer(DialogKind::file, path("plant.trc"));
    click("save_traces");
    const auto [peak, at] = csv_highest(window().display_csv());
    std::ofstream(path("below.csv").toStdString()) << "unit,dBm\n0," << std::setprecision(10) << peak - 1 << ",\n5000,"
                                                   << peak - 1 << ",\n";
    const std::string mhz = at.substr(0, at.find('.') + 4);

    VerbRun r = run_verb("report", {path("plant.trc").toStdString(), "--limits", path("below.csv").toStdString(), "-o",
                                    path("plant.pdf").toStdString()});
    ASSERT_EQ(r.status, 0) << r.said;
    const std::string text = pdf_text(path("plant.pdf"));
    for (const std::string& piece :
         {std::string("TELVO KTR-58"), std::string("plant.trc"), "FAIL, 1.0 dB over the upper limit at " + mhz + " MHz",
          std::string("below.csv, checked on trace A"), "Marker 1: " + readout("Label39") + " MHz, ",
          "Marker 2: " + readout("Label41") + " MHz, ", std::string("Marker 2 less marker 1: "),
          std::string("Headend 3, output of amplifier B"), std::string("Report made"), std::string("centre MHz"),
          std::string("reference level")})
        EXPECT_TRUE(has(text, piece)) << piece << "\n" << text;
    // The marker's level as the CSV gives it at the marker's cell.
    EXPECT_TRUE(has(text, " dBm (trace A)")) << text;
    EXPECT_TRUE(QFile(path("plant.pdf")).size() < 200000);

    // The window's File > Report... writes the same words for what it shows.
    answer(DialogKind::file, path("window.pdf"));
    click("report");
    const std::string shown = pdf_text(path("window.pdf"));
    EXPECT_TRUE(has(shown, "Marker 1: " + readout("Label39") + " MHz, ")) << shown;
    EXPECT_TRUE(has(shown, "No limit lines loaded.")) << shown;
    EXPECT_EQ(run_verb("report", {path("none.ktrec").toStdString()}).status, 1);

    // A note longer than the page holds, with a word wider than the page:
    // still one page, the note cut and saying so, the foot of the page kept.
    std::string note(300, 'W');
    for (int i = 0; i < 200; ++i) note += "\r\nline " + std::to_string(i) + " of a long note";
    window().form().set_text(ktr::ctl::Text1, note);
    answer(DialogKind::file, path("long.pdf"));
    click("report");
    const std::string cut = pdf_text(path("long.pdf"));
    EXPECT_EQ(std::count(cut.begin(), cut.end(), '\f'), 1) << "one page";
    EXPECT_TRUE(has(cut, "more characters of the note)")) << cut;
    EXPECT_TRUE(has(cut, "Report made")) << cut;
    EXPECT_TRUE(has(cut, "line 0 of a long note")) << cut;
}

TEST(ProgramHelp, NamesEveryVerb)
{
    const std::string help = ktr::command_line_help();
    std::vector<std::string_view> verbs(ktr::file_verbs.begin(), ktr::file_verbs.end());
    verbs.push_back("ports");
    for (const std::string_view verb : verbs)
        EXPECT_TRUE(has(help, "\n       ktr58 " + std::string(verb) + " ")) << verb << "\n" << help;
    EXPECT_TRUE(has(help, "ktr58 waterfall REC.ktrec... [-o OUT] [--rows N] [--annotate] [--from T] [--to T]\n"
                          "                                            [--range auto|LO:HI]"))
        << help;
}

}  // namespace

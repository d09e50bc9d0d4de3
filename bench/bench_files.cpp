// Saving and opening a trace file through the instrument, beside writing and
// reading the same number of bytes with plain POSIX calls to the same
// folder, in one run.
//
// Every file benchmark drives the program's own instrument, started as the
// file verbs start one: a headless host, nobody to answer a dialog, the
// simulated adapter, no defaults file read. Save: Save as it runs once the
// display has a name (the setup taken from the panel, the file's bytes made,
// written beside the old file, synced and renamed into its place). Open: the
// file read, then everything Open does once the name is chosen (the record
// applied to the panel, every handler that runs on the way, the sample block
// read, the display cleared and redrawn). The raw write is shown unsynced
// and synced (the save syncs the file and the folder, so the synced write is
// the one of the same durability).
//
//   build/bench/bench_files [benchmark options]
//   build/bench/bench_files --write-trace-file PATH [--cells N]
//
// The second form writes the benchmarks' trace file of N cells (20000
// unless told) to PATH and ends, for timing the file verbs on it.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "adapter/port_factory.h"
#include "bench/bench_args.h"
#include "files/file_io.h"
#include "files/limit_lines.h"
#include "files/trace_file.h"
#include "instrument/headless_instrument.h"
#include "state/controls.h"

namespace {

namespace fs = std::filesystem;

// One folder for the run, removed at its end.
struct Folder {
    fs::path path;
    Folder()
    {
        std::string name = (fs::temp_directory_path() / "ktr58-bench-files-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) std::abort();
        path = name;
    }
    ~Folder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

const Folder& folder()
{
    static const Folder f;
    return f;
}

// A state as after a session: memories of N + 1 acquired int16 cells and
// settings the controls take. `variant` changes the centre, span, band and
// lines, so that opening the two variants one after the other changes the
// controls every time.
std::unique_ptr<ktr::InstrumentState> session(int sweep_len, int variant)
{
    auto s = ktr::make_instrument_state();
    ktr::SetupRecord& r = s->setup;
    r.sweep_len = static_cast<std::int16_t>(sweep_len);
    r.trace_a_rgb = ktr::default_trace_a_rgb;
    r.trace_b_rgb = ktr::default_trace_b_rgb;
    r.date_saved = 45000.5;
    r.centre_mhz = variant == 0 ? 250.0f : 700.0f;
    r.span_mhz = variant == 0 ? 200.0f : 100.0f;
    r.band_index = static_cast<std::int16_t>(variant);
    r.ref_unit = 1;
    r.video_filter = static_cast<std::int16_t>(30 + variant);
    r.vertical_gain = 100;
    r.line1_position = static_cast<std::int16_t>(100 + variant);
    r.line2_position = 150;
    r.sweep_rate = 20;
    r.note_text = "Roof antenna, caf\u00E9 side";
    r.marker_mode = 1;
    r.line_mode = 1;
    r.marker1_position = 200;
    r.marker2_position = 800;
    r.display_a = 1;
    r.display_b = 3;
    for (int n = 0; n <= sweep_len; ++n) {
        s->stored_a[n] = ktr::Cell::int16(static_cast<std::int16_t>(40 + (n * 7 + variant) % 90));
        s->stored_b[n] = ktr::Cell::int16(static_cast<std::int16_t>(35 + (n * 5 + variant) % 80));
    }
    return s;
}

std::vector<std::uint8_t> session_file(int sweep_len, int variant)
{
    return ktr::trace_file_bytes(*session(sweep_len, variant));
}

std::string saved_file(int sweep_len, int variant)
{
    const std::string path = folder().file("open-" + std::to_string(sweep_len) + "-" + std::to_string(variant) + ".trc");
    std::string error;
    if (!ktr::save_file(path, session_file(sweep_len, variant), error)) std::abort();
    return path;
}

std::size_t file_size(int sweep_len) { return session_file(sweep_len, 0).size(); }

// A fresh instrument as a file verb starts one: no window, no person to
// answer a dialog (any dialog is answered as cancelled), no defaults file
// and no port test.
std::unique_ptr<ktr::PortIo> simulated_port()
{
    std::string error;
    auto port = ktr::make_port(ktr::HeadlessInstrument::simulated(), error);
    if (!port) {
        std::fprintf(stderr, "bench_files: no simulated port: %s\n", error.c_str());
        std::abort();
    }
    return port;
}

struct HeadlessInstrument : ktr::HeadlessInstrument {
    HeadlessInstrument() : ktr::HeadlessInstrument(simulated_port()) {}

    // Opens `bytes` under `name`; false with the reason on `state`.
    bool open(const std::string& name, const std::vector<std::uint8_t>& bytes, benchmark::State& state)
    {
        std::string problem;
        if (instrument().files().open_bytes(QString::fromStdString(name), bytes, problem)) return true;
        state.SkipWithError(problem.c_str());
        return false;
    }
    // A dialog opened where none should have: the run is not the one meant.
    bool asked_nothing(benchmark::State& state)
    {
        if (!dialogs().take_unanswered() && dialogs().history().empty()) return true;
        state.SkipWithError("the instrument opened a dialog");
        return false;
    }
};

void count_bytes(benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

// Save as it runs on a display that has a name: the display opened from a
// session's file of that name, then saved over it again and again.
void BM_SaveTraceFile(benchmark::State& state)
{
    const int sweep_len = static_cast<int>(state.range(0));
    const std::string path = folder().file("save.trc");
    HeadlessInstrument in;
    if (!in.open(path, session_file(sweep_len, 0), state)) return;
    for (auto _ : state) {
        if (!in->files().save()) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    if (!in.asked_nothing(state)) return;
    std::error_code ec;
    count_bytes(state, static_cast<std::size_t>(fs::file_size(path, ec)));
}

// Open once the name is chosen: the file read and everything Open does
// with it, two different files in turn.
void BM_OpenTraceFile(benchmark::State& state)
{
    const int sweep_len = static_cast<int>(state.range(0));
    const QString paths[2] = {QString::fromStdString(saved_file(sweep_len, 0)),
                              QString::fromStdString(saved_file(sweep_len, 1))};
    HeadlessInstrument in;
    std::string problem;
    int k = 0;
    for (auto _ : state) {
        if (!in->files().open_named(paths[k], problem)) {
            state.SkipWithError(problem.c_str());
            break;
        }
        k ^= 1;
    }
    if (!in.asked_nothing(state)) return;
    count_bytes(state, file_size(sweep_len));
}

// The same without the file: the bytes already in memory, as a caller that
// holds them opens them.
void BM_OpenTraceFileFromMemory(benchmark::State& state)
{
    const int sweep_len = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> files[2] = {session_file(sweep_len, 0), session_file(sweep_len, 1)};
    const std::string names[2] = {folder().file("memory-0.trc"), folder().file("memory-1.trc")};
    HeadlessInstrument in;
    int k = 0;
    for (auto _ : state) {
        if (!in.open(names[k], files[k], state)) break;
        k ^= 1;
    }
    if (!in.asked_nothing(state)) return;
    count_bytes(state, files[0].size());
}

// The reading alone, to show what it costs within the open: the record and
// the sample block read from memory into the started instrument's panel
// with its handlers held back, so that no cascade and no redraw runs.
void BM_ReadTraceFileFromMemory(benchmark::State& state)
{
    const int sweep_len = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> files[2] = {session_file(sweep_len, 0), session_file(sweep_len, 1)};
    HeadlessInstrument in;
    ktr::Panel& panel = in->panel();
    const auto handlers = std::move(panel.on_event);
    panel.on_event = nullptr;
    int k = 0;
    for (auto _ : state) {
        ktr::ByteReader r(files[k]);
        if (!ktr::read_current_layout(r, panel, in->state())) {
            state.SkipWithError("the file did not read");
            break;
        }
        k ^= 1;
    }
    panel.on_event = handlers;
    count_bytes(state, files[0].size());
}

// The same number of bytes with open, write and close; synced when
// `state.range(1)` is 1, as the save syncs the file.
void BM_RawWrite(benchmark::State& state)
{
    const std::size_t bytes = file_size(static_cast<int>(state.range(0)));
    const bool synced = state.range(1) == 1;
    const std::vector<std::uint8_t> data(bytes, 0x5A);
    const std::string path = folder().file("raw.bin");
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size()) ||
            (synced && ::fsync(fd) != 0) || ::close(fd) != 0) {
            state.SkipWithError("raw write failed");
            break;
        }
    }
    count_bytes(state, bytes);
}

void BM_RawRead(benchmark::State& state)
{
    const std::size_t bytes = file_size(static_cast<int>(state.range(0)));
    const std::string path = folder().file("raw-read.bin");
    {
        const std::vector<std::uint8_t> data(bytes, 0x5A);
        std::string error;
        if (!ktr::save_file(path, data, error)) std::abort();
    }
    std::vector<std::uint8_t> data;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        data.resize(bytes);
        if (fd < 0 || ::read(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size()) || ::close(fd) != 0) {
            state.SkipWithError("raw read failed");
            break;
        }
        benchmark::DoNotOptimize(data.data());
        data.clear();
        data.shrink_to_fit();  // a new buffer each time, as read_file gives one
    }
    count_bytes(state, bytes);
}

// The display as CSV, as File, Save As, CSV makes it: a row of frequency
// and two levels for each sample of a display opened from a trace file,
// read through the same place-and-reading functions as the markers.
void BM_TraceCsv(benchmark::State& state)
{
    const int sweep_len = static_cast<int>(state.range(0));
    HeadlessInstrument in;
    if (!in.open(folder().file("csv.trc"), session_file(sweep_len, 0), state)) return;
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string csv = in->files().display_csv();
        size = csv.size();
        benchmark::DoNotOptimize(csv.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["csv_bytes"] = static_cast<double>(size);
}

// The benchmarks' limit lines, given to the instrument's limit watch: an
// upper and a lower line over the whole band with a step in the middle.
bool load_bench_limits(HeadlessInstrument& in, benchmark::State& state)
{
    std::string error;
    auto lines = ktr::parse_limit_lines("unit,dBm\n0,-10,-90\n250,-10,-90\n250,-20,-80\n5000,-20,-80\n", error);
    if (!lines) {
        state.SkipWithError(error.c_str());
        return false;
    }
    in->limit_watch().set(*lines, "bench.csv");
    return true;
}

// A redraw of a display opened from a trace file, as each pass of the run
// loop draws one, without limit lines (0) and with them (1): a mask of an
// upper and a lower line over the whole band with a step in the middle,
// drawn over the traces and every cell of trace A judged, as the pass's
// sweep is judged while acquiring.
void BM_RedrawJudged(benchmark::State& state)
{
    const int sweep_len = static_cast<int>(state.range(0));
    HeadlessInstrument in;
    if (!in.open(folder().file("judged.trc"), session_file(sweep_len, 0), state)) return;
    if (state.range(1) != 0 && !load_bench_limits(in, state)) return;
    for (auto _ : state) {
        in->display().redraw();
        benchmark::DoNotOptimize(in->display().canvas().image().constBits());
    }
    if (state.range(1) != 0 && !in->limit_watch().last_verdict()) state.SkipWithError("nothing was judged");
    state.SetLabel(state.range(1) != 0 ? "with limit lines" : "without");
}

// The live check of one sweep as a pass makes it after the capture: trace A
// in CLEAR-WRITE holding a sweep of the file's levels, judged against the
// same mask from the live row's cells (0: how a MAX/MIN HOLD or VIEW trace
// is read) or from the sweep's bytes as the capture handed them over (1:
// how the live sweep is read).
void BM_SweepJudged(benchmark::State& state)
{
    const int sweep_len = static_cast<int>(state.range(0));
    HeadlessInstrument in;
    if (!in.open(folder().file("judged.trc"), session_file(sweep_len, 0), state)) return;
    if (!load_bench_limits(in, state)) return;
    in->panel().click(ktr::ctl::Command22);  // A CLEAR-WRITE
    // The sweep: the file's samples and the closing 0, written into the
    // live row as the capture writes it.
    ktr::InstrumentState& s = in->state();
    std::vector<std::uint8_t> sweep(static_cast<std::size_t>(sweep_len) + 1, 0);
    for (int i = 0; i < sweep_len; ++i) {
        const double v = s.stored_a[i].number();
        sweep[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v < 1 ? 1 : v > 255 ? 255 : v);
    }
    for (std::size_t i = 0; i < sweep.size(); ++i) s.trace_a[static_cast<int>(i)] = ktr::Cell::int16(sweep[i]);
    in->display().redraw();
    const bool from_bytes = state.range(1) != 0;
    for (auto _ : state) {
        in->limit_watch().sweep_captured(from_bytes ? std::span<const std::uint8_t>(sweep) : std::span<const std::uint8_t>());
        benchmark::DoNotOptimize(in->limit_watch().last_verdict());
    }
    if (!in->limit_watch().last_verdict() || !in->limit_watch().last_verdict()->checked)
        state.SkipWithError("nothing was judged");
    state.SetLabel(from_bytes ? "from the sweep's bytes" : "from the row's cells");
}

BENCHMARK(BM_TraceCsv)->Arg(500)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawJudged)->Args({500, 0})->Args({500, 1})->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SweepJudged)->Args({500, 0})->Args({500, 1})->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveTraceFile)->Arg(500)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawWrite)->Args({500, 0})->Args({500, 1})->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenTraceFile)->Arg(500)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenTraceFileFromMemory)->Arg(500)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadTraceFileFromMemory)->Arg(500)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawRead)->Arg(500)->Arg(20000)->Unit(benchmark::kMicrosecond);

// --write-trace-file PATH [--cells N]: the benchmarks' trace file to PATH.
int write_trace_file(int argc, char** argv)
{
    std::string path;
    int cells = 20000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write-trace-file") == 0 && i + 1 < argc) path = argv[++i];
        else if (std::strcmp(argv[i], "--cells") == 0 && i + 1 < argc) cells = std::atoi(argv[++i]);
        else {
            path.clear();  // anything else: the usage
            break;
        }
    }
    if (path.empty() || cells < 1 || cells > ktr::VariantRow::last_index) {
        std::fprintf(stderr, "usage: bench_files --write-trace-file PATH [--cells N]\n");
        return 2;
    }
    std::string error;
    if (!ktr::save_file(path, session_file(cells, 0), error)) {
        std::fprintf(stderr, "bench_files: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--write-trace-file") == 0) return write_trace_file(argc, argv);
    // The instrument paints the display's texts: a Qt Gui application,
    // off screen, as the file verbs have.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return ktr::run_benchmarks(argc, argv);
}

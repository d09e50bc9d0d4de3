// Saving and opening a trace file, beside writing and reading the same
// number of bytes with plain POSIX calls to the same folder, in one run.
//
// Save: the file's bytes made from the state, then written beside the old
// file, synced and renamed into its place. Open: the file read, then the
// record applied to a started form and the sample block read. The raw
// write is shown unsynced and synced (the save syncs the file and the
// folder, so the synced write is the one of the same durability).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../tests/core/wired_form.h"
#include "files/csv_export.h"
#include "files/file_io.h"
#include "files/trace_file.h"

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

std::string saved_file(int sweep_len, int variant)
{
    const std::string path = folder().file("open-" + std::to_string(sweep_len) + "-" + std::to_string(variant) + ".trc");
    std::string error;
    if (!ktr::save_file(path, ktr::trace_file_bytes(*session(sweep_len, variant)), error)) std::abort();
    return path;
}

std::size_t file_size(int sweep_len) { return ktr::trace_file_bytes(*session(sweep_len, 0)).size(); }

void count_bytes(benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_SaveTraceFile(benchmark::State& state)
{
    const auto s = session(static_cast<int>(state.range(0)), 0);
    const std::string path = folder().file("save.trc");
    std::string error;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> file = ktr::trace_file_bytes(*s);
        if (!ktr::save_file(path, file, error)) state.SkipWithError(error.c_str());
        bytes = file.size();
    }
    count_bytes(state, bytes);
}

void BM_OpenTraceFile(benchmark::State& state)
{
    const int sweep_len = static_cast<int>(state.range(0));
    const std::string paths[2] = {saved_file(sweep_len, 0), saved_file(sweep_len, 1)};
    ktr::test::WiredForm w;
    w.start();
    std::string error;
    std::size_t bytes = 0;
    int k = 0;
    for (auto _ : state) {
        const auto file = ktr::read_file(paths[k], error);
        if (!file) {
            state.SkipWithError(error.c_str());
            break;
        }
        ktr::ByteReader r(*file);
        if (!ktr::read_current_layout(r, w.form, *w.s)) state.SkipWithError("the file did not open");
        w.form.sets.clear();  // the fake form's own log of sets, not the program's work
        bytes = file->size();
        k ^= 1;
    }
    count_bytes(state, bytes);
}

// The open without the file: the record and the block read from bytes
// already in memory, to show what the reading itself costs.
void BM_OpenTraceFileFromMemory(benchmark::State& state)
{
    const int sweep_len = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> files[2] = {ktr::trace_file_bytes(*session(sweep_len, 0)),
                                                ktr::trace_file_bytes(*session(sweep_len, 1))};
    ktr::test::WiredForm w;
    w.start();
    int k = 0;
    for (auto _ : state) {
        ktr::ByteReader r(files[k]);
        if (!ktr::read_current_layout(r, w.form, *w.s)) state.SkipWithError("the file did not open");
        w.form.sets.clear();
        k ^= 1;
    }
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

}  // namespace

// The display as CSV: a row of frequency and two levels for each sample,
// read through the same place-and-reading functions as the markers.
void BM_TraceCsv(benchmark::State& state)
{
    const int sweep_len = static_cast<int>(state.range(0));
    ktr::test::WiredForm w;
    w.start();
    const auto bytes = ktr::trace_file_bytes(*session(sweep_len, 0));
    ktr::ByteReader reader(bytes);
    if (!ktr::read_current_layout(reader, w.form, *w.s)) state.SkipWithError("the file did not open");
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string csv = ktr::trace_csv(w.form, *w.s);
        size = csv.size();
        benchmark::DoNotOptimize(csv.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["csv_bytes"] = static_cast<double>(size);
}

BENCHMARK(BM_TraceCsv)->Arg(500)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveTraceFile)->Arg(500)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawWrite)->Args({500, 0})->Args({500, 1})->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenTraceFile)->Arg(500)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenTraceFileFromMemory)->Arg(500)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawRead)->Arg(500)->Arg(20000)->Unit(benchmark::kMicrosecond);

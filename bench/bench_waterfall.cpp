// The waterfall's costs: one sweep made a row of the live pane (kept,
// mapped onto the pane's columns, coloured and written over the oldest
// row), showing the pane, and a long recording folded into a screen's rows.
//
//   build/bench/bench_waterfall [benchmark options]
//   build/bench/bench_waterfall --write-recording PATH [--sweeps N]
//
// The second form writes a recording of N sweeps of 500 bytes, 50 ms apart
// (72000 unless told: an hour at 20 sweeps a second, 37 MB), after the
// settings a display at centre 1200 MHz and span 100 MHz records, to PATH and
// ends, for timing the recording verbs on it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <random>
#include <span>
#include <vector>

#include "adapter/port_factory.h"
#include "adapter/sweep_recording.h"
#include "bench/bench_args.h"
#include "display/waterfall.h"
#include "files/recording_settings.h"
#include "files/setup_steps.h"
#include "instrument/headless_instrument.h"
#include "instrument/instrument.h"
#include "instrument/renewed_instrument.h"
#include "output/waterfall_picture.h"

namespace {

std::vector<std::uint8_t> noisy_sweep(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> level(20, 60);
    std::vector<std::uint8_t> s(static_cast<std::size_t>(n));
    for (auto& b : s) b = static_cast<std::uint8_t>(level(random));
    s[static_cast<std::size_t>(n / 3)] = 220;
    return s;
}

// What the instrument does for each sweep captured with the waterfall open:
// the sweep into the history, one row of the 500-column pane.
void BM_WaterfallRow(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    ktr::SweepHistory history;
    history.reset(256, 20001);
    ktr::WaterfallPane pane;
    pane.resize(500, 256);
    std::vector<ktr::ColumnCells> columns;
    ktr::TraceGeometry g;
    g.h_gain = n / 25;
    ktr::waterfall_columns(pane.width(), n, g, columns);
    const auto sweep = noisy_sweep(n, 1);
    double t = 0;
    for (auto _ : state) {
        history.add(sweep, t += 0.05);
        ktr::waterfall_row(history.sweep(0), columns, 0, 255, pane.push_row());
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(n) + " cells onto 500 columns");
}
BENCHMARK(BM_WaterfallRow)->Arg(500)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Showing the pane: its two parts one above the other, as the window paints it.
void BM_WaterfallShowPane(benchmark::State& state)
{
    ktr::WaterfallPane pane;
    pane.resize(500, 256);
    for (int k = 0; k < 300; ++k) pane.push_row();
    QImage target(500, 256, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&target);
        pane.paint(p, QPoint(0, 0));
    }
}
BENCHMARK(BM_WaterfallShowPane)->Unit(benchmark::kMicrosecond);

// An hour of 500-cell sweeps at 5 a second folded into 256 rows, and its
// picture.
void BM_WaterfallFoldAnHour(benchmark::State& state)
{
    std::vector<std::vector<std::uint8_t>> sweeps;
    for (int k = 0; k < 18000; ++k) sweeps.push_back(noisy_sweep(500, static_cast<unsigned>(k % 64)));
    const std::vector<std::span<const std::uint8_t>> views(sweeps.begin(), sweeps.end());
    for (auto _ : state) {
        const ktr::FoldedSweeps folded = ktr::fold_sweeps(views, 256);
        benchmark::DoNotOptimize(ktr::waterfall_picture(folded));
    }
    state.SetLabel("18000 sweeps of 500 cells into 256 rows");
}
BENCHMARK(BM_WaterfallFoldAnHour)->Unit(benchmark::kMillisecond);

std::unique_ptr<ktr::PortIo> simulated_port()
{
    std::string error;
    auto port = ktr::make_port(ktr::HeadlessInstrument::simulated(), error);
    if (!port) {
        std::fprintf(stderr, "bench_waterfall: %s\n", error.c_str());
        std::abort();
    }
    return port;
}

// A recording of `sweeps` sweeps of 500 bytes, 50 ms apart, after the
// settings a display at centre 1200 MHz and span 100 MHz records (from a
// fresh instrument set to the 950 - 1450 MHz band and span 100 MHz).
bool write_hour(const std::string& path, long sweeps)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto put = [&](const std::vector<std::uint8_t>& bytes) {
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    put(ktr::recording_header_bytes({500, 1797235200LL * 1000000}));
    {
        ktr::RenewedInstrument fresh(simulated_port());
        ktr::Instrument& w = fresh.renewed();
        w.panel().set_list_index(ktr::ctl::Combo1, 2);
        w.panel().set_value(ktr::ctl::HScroll4, 100);
        const auto settings = ktr::recording_settings_bytes(ktr::setup_of(w.panel(), w.state(), 0));
        put(ktr::settings_record_bytes(0, settings.data(), settings.size()));
    }
    for (long k = 0; k < sweeps; ++k) {
        std::vector<std::uint8_t> sweep = noisy_sweep(500, static_cast<unsigned>(k % 64));
        sweep.back() = 0;
        put(ktr::sweep_record_bytes(static_cast<std::uint64_t>(k) * 50000, sweep.data(), sweep.size()));
    }
    out.close();
    return static_cast<bool>(out);
}

// The hour's recording in a file of its own, written once for the run.
const std::string& hour_file()
{
    static const std::string path = [] {
        const std::string p = QDir::temp().absoluteFilePath(QStringLiteral("bench_waterfall_hour.ktrec")).toStdString();
        if (!write_hour(p, 72000)) std::abort();
        return p;
    }();
    return path;
}

// File > Open recording in the waterfall, answered with the hour's
// recording, as the window's timer polls it: the reading on its thread,
// then the first picture (the recording folded to the 256 rows of the pane
// and coloured, the display given its settings and redrawn).
void open_in_waterfall(ktr::HeadlessInstrument& h)
{
    h.dialogs().queue_answer(ktr::DialogKind::file, QString::fromStdString(hour_file()));
    h.instrument().panel().click(ktr::ctl::open_recording);
    h.instrument().waterfall_feed().wait_for_reading();
    h.instrument().recording_poll_Timer();
    h.host().run_posted();
}

void BM_OpenAnHourInTheWaterfall(benchmark::State& state)
{
    hour_file();
    ktr::HeadlessInstrument h(simulated_port());
    for (auto _ : state) {
        open_in_waterfall(h);
        if (!h.instrument().waterfall_feed().showing_recording()) state.SkipWithError("the recording was not shown");
    }
    state.SetLabel("72000 sweeps of 500, 37 MB, to the first picture");
}
BENCHMARK(BM_OpenAnHourInTheWaterfall)->Unit(benchmark::kMillisecond)->UseRealTime();

// A step of the time slider over the hour: its sweep found and the display
// redrawn with it in green.
void BM_ScrubAStep(benchmark::State& state)
{
    hour_file();
    ktr::HeadlessInstrument h(simulated_port());
    open_in_waterfall(h);
    int at = 0;
    for (auto _ : state) {
        at = (at + 97) % 32768;
        h.instrument().panel().set_value(ktr::ctl::recording_scrub, at);
        h.host().run_posted();
    }
}
BENCHMARK(BM_ScrubAStep)->Unit(benchmark::kMillisecond);

// --write-recording PATH [--sweeps N]: the recording to PATH.
int write_recording(int argc, char** argv)
{
    std::string path;
    long sweeps = 72000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write-recording") == 0 && i + 1 < argc) path = argv[++i];
        else if (std::strcmp(argv[i], "--sweeps") == 0 && i + 1 < argc) sweeps = std::atol(argv[++i]);
        else {
            path.clear();  // anything else: the usage
            break;
        }
    }
    if (path.empty() || sweeps < 1 || sweeps > 10'000'000) {
        std::fprintf(stderr, "usage: bench_waterfall --write-recording PATH [--sweeps N]\n");
        return 2;
    }
    if (!write_hour(path, sweeps)) {
        std::fprintf(stderr, "bench_waterfall: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--write-recording") == 0) return write_recording(argc, argv);
    return ktr::run_benchmarks(argc, argv);
}

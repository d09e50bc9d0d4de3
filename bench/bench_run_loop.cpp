// Passes of the run loop per second, with the window: an unpaced simulated
// analyzer of 500-byte sweeps beside the ceiling of a bare 5 ms timer
// restarted at each tick, and the same behind a port charging 1 µs an
// operation or with the waterfall open.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "adapter/analyzer_model.h"
#include "adapter/simulated_adapter.h"
#include "app/dialog_service.h"
#include "app/display_surface.h"
#include "app/event_pump.h"
#include "app/main_window.h"
#include "files/limit_lines.h"
#include "script/state_dump.h"
#include "charged_port.h"

namespace {

using namespace std::chrono_literals;

// A window started on a simulated analyzer of 500-byte sweeps handing over
// its bytes unpaced (behind a port charging 1 µs an operation when asked),
// optionally with the waterfall's window open beside it.
struct RunningWindow {
    QTemporaryDir folder;
    ktr::bench::ChargedPort* bus = nullptr;
    std::unique_ptr<ktr::MainWindow> window;
    QAbstractButton* run = nullptr;
    QAbstractButton* pause = nullptr;

    RunningWindow(bool charged, bool waterfall, int sweep_length = 500, double sweep_rate = 0.0)
    {
        QDir::setCurrent(folder.path());
        ktr::CommandLine options;
        options.access = ktr::PortAccess::simulated;
        std::unique_ptr<ktr::PortIo> port = std::make_unique<ktr::SimulatedAdapter>(
            std::make_unique<ktr::AnalyzerModel>(ktr::AnalyzerSettings{sweep_length, sweep_rate, 1}), ktr::lpt1_base);
        if (charged) {
            auto c = std::make_unique<ktr::bench::ChargedPort>(std::move(port), 1us);
            bus = c.get();
            port = std::move(c);
        }
        window = std::make_unique<ktr::MainWindow>(options, std::move(port));
        window->Form_Load();
        run = qobject_cast<QAbstractButton*>(ktr::find_control(*window, QStringLiteral("RUN_BUTTON")));
        pause = qobject_cast<QAbstractButton*>(ktr::find_control(*window, QStringLiteral("STOP_BUTTON")));
        // The waterfall's window open beside it: every sweep a row.
        if (waterfall) qobject_cast<QAction*>(ktr::find_control(*window, QStringLiteral("show_waterfall")))->trigger();
    }
};

// Runs for `ms` in one event loop, as the program runs: nested loops of a
// few milliseconds each would add their own wake-ups.
void run_event_loop_for(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Rate {
    double events = 0;
    double seconds = 0;
    double per_second() const { return events / seconds; }
};

// RUN pressed, the loop left to run for `ms`, then PAUSE.
Rate run_loop_for(RunningWindow& w, int ms, double* bus_seconds = nullptr)
{
    const auto sweeps = w.window->sweeps_captured();
    const auto operations = w.bus ? w.bus->operations() : 0;
    QElapsedTimer clock;
    clock.start();
    w.run->click();
    run_event_loop_for(ms);
    w.pause->click();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    if (bus_seconds && w.bus) *bus_seconds += static_cast<double>(w.bus->operations() - operations) * 1e-6;
    return {static_cast<double>(w.window->sweeps_captured() - sweeps), seconds};
}

// The ceiling of such a loop here: a 5 ms timer restarted as each tick
// comes, with nothing else to do, in one event loop for `ms`.
Rate restarted_timer_for(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    int fired = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++fired;
        timer.start(5);
    });
    QElapsedTimer clock;
    clock.start();
    timer.start(5);
    run_event_loop_for(ms);
    timer.stop();
    return {static_cast<double>(fired), static_cast<double>(clock.nsecsElapsed()) * 1e-9};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The unpaced run loop beside its ceiling, taken in turns (2 s of the bare
// restarted timer, then 2 s of the loop, five times), so that whatever else
// the machine does falls on both alike; the medians and their ratio.
void BM_RunLoopUnpacedBesideItsCeiling(benchmark::State& state)
{
    RunningWindow w(false, false);
    // What start-up left to do (the window's first paint) is done first.
    run_event_loop_for(200);
    std::vector<double> ceiling, passes, shares;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (int turn = 0; turn < 5; ++turn) {
            ceiling.push_back(restarted_timer_for(2000).per_second());
            passes.push_back(run_loop_for(w, 2000).per_second());
            shares.push_back(passes.back() / ceiling.back());
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
    }
    state.counters["ceiling_per_second"] = median(ceiling);
    state.counters["passes_per_second"] = median(passes);
    state.counters["share_of_ceiling"] = median(shares);
}

// What a pass itself costs, straight after the last one and after a wait
// of 5 ms asleep as in the loop: the tick's work (a sweep captured, the
// redraw, the timer started again) and the repaint of the display's
// picture. After the wait the processor's caches no longer hold what the
// pass touches, and the same work takes longer: that, not the timer, is
// what keeps the loop below its ceiling.
void BM_PassAfterAWait(benchmark::State& state)
{
    const auto asleep = std::chrono::milliseconds(state.range(0));
    // The analyzer's own pace when asked (20 sweeps a second: a pass takes
    // one sweep, as in the field), unpaced otherwise.
    RunningWindow w(false, false, static_cast<int>(state.range(1)), static_cast<double>(state.range(3)));
    // Limit lines loaded: every sweep judged, the lines drawn.
    if (state.range(2) != 0) {
        std::string error;
        auto lines = ktr::parse_limit_lines("unit,dBm\n0,-10,-90\n250,-10,-90\n250,-20,-80\n5000,-20,-80\n", error);
        if (!lines) {
            state.SkipWithError(error.c_str());
            return;
        }
        w.window->instrument().limit_watch().set(*lines, "bench.csv");
    }
    // Trace A in CLEAR-WRITE: the live sweep drawn (and judged) every pass.
    qobject_cast<QAbstractButton*>(ktr::find_control(*w.window, QStringLiteral("Command22")))->click();
    // The window shown and exposed, as the loop finds it.
    run_event_loop_for(200);
    w.run->click();
    ktr::Instrument& instrument = w.window->instrument();
    double tick_seconds = 0, repaint_seconds = 0;
    for (auto _ : state) {
        if (asleep.count() > 0) std::this_thread::sleep_for(asleep);
        instrument.wait_for_sweep(std::chrono::seconds(1));
        QElapsedTimer clock;
        clock.start();
        instrument.Timer1_Timer();
        const qint64 tick = clock.nsecsElapsed();
        // The repaint the redraw asked for, as the event loop's next round
        // delivers it.
        QCoreApplication::sendPostedEvents();
        const qint64 both = clock.nsecsElapsed();
        tick_seconds += static_cast<double>(tick) * 1e-9;
        repaint_seconds += static_cast<double>(both - tick) * 1e-9;
        state.SetIterationTime(static_cast<double>(both) * 1e-9);
    }
    w.pause->click();
    const auto passes = static_cast<double>(state.iterations());
    state.counters["tick_us"] = tick_seconds * 1e6 / passes;
    state.counters["repaint_us"] = repaint_seconds * 1e6 / passes;
    if (state.range(2) != 0) {
        // Every pass judged a sweep, or the figure is not the one meant.
        const auto& watch = w.window->instrument().limit_watch();
        state.counters["sweeps_judged"] = static_cast<double>(watch.checked_sweeps());
        state.counters["cells_judged"] = static_cast<double>(w.window->instrument().state().sweep_len.number());
    }
    state.SetLabel((asleep.count() > 0 ? "after " + std::to_string(asleep.count()) + " ms asleep"
                                        : std::string("straight after the last")) +
                   (state.range(3) != 0 ? ", paced" : "") +
                   (state.range(2) != 0 ? ", with limit lines" : ""));
}
// The wait in ms, the sweep length, limit lines (1) or none (0), the
// analyzer's sweeps a second (0: unpaced).
BENCHMARK(BM_PassAfterAWait)
    ->Args({0, 500, 0, 0})
    ->Args({5, 500, 0, 0})
    ->Args({0, 500, 1, 0})
    ->Args({5, 500, 1, 0})
    ->Args({0, 20000, 0, 0})
    ->Args({0, 20000, 1, 0})
    ->Args({5, 20000, 0, 0})
    ->Args({5, 20000, 1, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
// At the analyzer's pace a pass comes every 50 ms: a set count of them, or
// the benchmark's own minimum of measured time would take minutes.
BENCHMARK(BM_PassAfterAWait)
    ->Args({45, 500, 0, 20})
    ->Args({45, 500, 1, 20})
    ->Args({45, 20000, 0, 20})
    ->Args({45, 20000, 1, 20})
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The unpaced loop alone for 3 s, behind a port charging 1 µs an operation
// or with the waterfall's window open.
void run_loop_passes(benchmark::State& state, bool charged, bool waterfall)
{
    RunningWindow w(charged, waterfall);
    Rate rate;
    double bus_seconds = 0;
    for (auto _ : state) {
        const Rate r = run_loop_for(w, 3000, &bus_seconds);
        rate.events += r.events;
        rate.seconds += r.seconds;
        state.SetIterationTime(r.seconds);
    }
    state.counters["passes_per_second"] = rate.per_second();
    state.counters["tick_limit_per_second"] = 200;
    if (charged) state.counters["bus_ms_per_pass"] = bus_seconds * 1e3 / rate.events;
}

void BM_RunLoopOnABusOf1usPerOperation(benchmark::State& state) { run_loop_passes(state, true, false); }
// The same with the waterfall's window open: each pass also draws a row.
void BM_RunLoopUnpacedWithTheWaterfall(benchmark::State& state) { run_loop_passes(state, false, true); }
void BM_RunLoopUnpacedWithoutTheWaterfall(benchmark::State& state) { run_loop_passes(state, false, false); }

// A started, paused window with trace A in MAX HOLD, trace B in MIN HOLD and
// the raw sweep over 500 cells, as the redraw benchmarks draw it.
struct PausedWindow {
    QTemporaryDir folder;
    std::unique_ptr<ktr::MainWindow> window;

    explicit PausedWindow(bool marks)
    {
        QDir::setCurrent(folder.path());
        ktr::CommandLine options;
        options.access = ktr::PortAccess::simulated;
        window = std::make_unique<ktr::MainWindow>(
            options, std::make_unique<ktr::SimulatedAdapter>(
                         std::make_unique<ktr::AnalyzerModel>(ktr::AnalyzerSettings{}), ktr::lpt1_base));
        window->Form_Load();
        auto& s = window->state();
        for (int i = 0; i <= 500; ++i) {
            s.stored_a[i] = ktr::Cell::int16(static_cast<std::int16_t>(100 + i % 50));
            s.stored_b[i] = ktr::Cell::int16(static_cast<std::int16_t>(60 + i % 30));
            s.sweep_raw[i] = ktr::Cell::int16(static_cast<std::int16_t>(80 + i % 40));
        }
        s.stored_a_n = ktr::Variant::int16(501);
        s.stored_b_n = 501;
        s.display_a = ktr::Variant::int16(ktr::mode_max_hold);
        s.display_b = ktr::Variant::int16(ktr::mode_min_hold);
        if (marks) {
            // Both markers and both level lines with their differences.
            ktr::Form& form = window->form();
            form.set_value(ktr::ctl::HScroll5, 200);
            form.set_value(ktr::ctl::HScroll6, 300);
            form.set_value(ktr::ctl::HScroll7, 49);
            form.set_checked(ktr::ctl::Option3_3, true);
            form.set_checked(ktr::ctl::Option1_3, true);
        }
    }
};

// One full redraw of the paused window, as a moved bar asks for it: the
// readings from the boxes, the background copied over the display, the
// three traces, then the markers and level lines (off, or all four on with
// their readouts and texts).
void BM_WindowRedrawFromABar(benchmark::State& state)
{
    PausedWindow paused(state.range(0) != 0);
    auto* bar = qobject_cast<QScrollBar*>(ktr::find_control(*paused.window, QStringLiteral("VScroll1")));
    const int v = bar->value();
    bool moved = false;
    for (auto _ : state) {
        moved = !moved;
        bar->setValue(moved ? v + 1 : v);
    }
    state.SetLabel(state.range(0) ? "markers and lines on" : "markers and lines off");
}
BENCHMARK(BM_WindowRedrawFromABar)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Dragging marker 1 while paused: each pointer event moves the bar, whose
// handler redraws the whole display.
void BM_MouseDragWhilePaused(benchmark::State& state)
{
    PausedWindow paused(true);
    ktr::DisplaySurface& display = paused.window->display();
    display.inject_mouse(QEvent::MouseButtonPress, Qt::LeftButton, 200, 120);
    int x = 200;
    for (auto _ : state) {
        x = x >= 800 ? 200 : x + 1;
        display.inject_mouse(QEvent::MouseMove, Qt::LeftButton, x, 120);
    }
    display.inject_mouse(QEvent::MouseButtonRelease, Qt::LeftButton, x, 120);
    state.counters["events_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MouseDragWhilePaused)->Unit(benchmark::kMicrosecond);

// The picture commands as the user runs them, the file dialogs answered at
// once: Create Overlay (a redraw in the overlay colour, the stamp, the
// 330 x 265 BMP written and synced), Install Overlay (the file read and
// decoded into the background store), and bitmap export (the window
// grabbed, put on the clipboard, shown in the preview and written).
void picture_command(benchmark::State& state, const char* item, const char* file, bool hint)
{
    PausedWindow paused(true);
    ktr::CommonDialog& dialogs = paused.window->common_dialog();
    dialogs.use_script_answers();
    const QString name = QDir::current().absoluteFilePath(QString::fromLatin1(file));
    if (std::strcmp(item, "get_overlay") == 0) {
        dialogs.queue_answer(ktr::DialogKind::file, name);
        qobject_cast<QAction*>(ktr::find_control(*paused.window, QStringLiteral("save_overlay")))->trigger();
    }
    auto* action = qobject_cast<QAction*>(ktr::find_control(*paused.window, QString::fromLatin1(item)));
    for (auto _ : state) {
        dialogs.queue_answer(ktr::DialogKind::file, name);
        if (hint) dialogs.queue_answer(ktr::DialogKind::message, QStringLiteral("ok"));
        action->trigger();
    }
}
void BM_CreateOverlay(benchmark::State& state) { picture_command(state, "save_overlay", "o.JPG", false); }
void BM_InstallOverlay(benchmark::State& state) { picture_command(state, "get_overlay", "o.JPG", false); }
void BM_BitmapExport(benchmark::State& state) { picture_command(state, "save_form_bitmap", "w.bmp", true); }
BENCHMARK(BM_CreateOverlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstallOverlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapExport)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RunLoopUnpacedBesideItsCeiling)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RunLoopOnABusOf1usPerOperation)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RunLoopUnpacedWithoutTheWaterfall)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RunLoopUnpacedWithTheWaterfall)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace


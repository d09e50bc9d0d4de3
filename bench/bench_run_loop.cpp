// Passes of the run loop per second, with the window, against the 200 a
// second that the 5 ms tick allows: an unpaced simulated analyzer of
// 500-byte sweeps, and the same behind a port charging 1 µs an operation.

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

#include <chrono>
#include <cstring>

#include "adapter/analyzer_model.h"
#include "adapter/simulated_adapter.h"
#include "app/dialog_service.h"
#include "app/display_surface.h"
#include "app/event_pump.h"
#include "app/main_window.h"
#include "script/state_dump.h"
#include "charged_port.h"

namespace {

using namespace std::chrono_literals;

void run_loop_passes(benchmark::State& state, bool charged, bool waterfall = false)
{
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    ktr::CommandLine options;
    options.access = ktr::PortAccess::simulated;
    std::unique_ptr<ktr::PortIo> port = std::make_unique<ktr::SimulatedAdapter>(
        std::make_unique<ktr::AnalyzerModel>(ktr::AnalyzerSettings{500, 0.0, 1}), ktr::lpt1_base);
    ktr::bench::ChargedPort* bus = nullptr;
    if (charged) {
        auto c = std::make_unique<ktr::bench::ChargedPort>(std::move(port), 1us);
        bus = c.get();
        port = std::move(c);
    }
    ktr::MainWindow window(options, std::move(port));
    window.Form_Load();
    auto* run = qobject_cast<QAbstractButton*>(ktr::find_control(window, QStringLiteral("RUN_BUTTON")));
    auto* pause = qobject_cast<QAbstractButton*>(ktr::find_control(window, QStringLiteral("STOP_BUTTON")));
    // The waterfall's window open beside it: every sweep a row.
    if (waterfall) qobject_cast<QAction*>(ktr::find_control(window, QStringLiteral("show_waterfall")))->trigger();

    double passes = 0, seconds = 0, bus_seconds = 0;
    for (auto _ : state) {
        const auto sweeps = window.sweeps_captured();
        const auto operations = bus ? bus->operations() : 0;
        QElapsedTimer clock;
        clock.start();
        run->click();
        // One event loop for the whole measure, as the program runs: nested
        // loops of a few milliseconds each would add their own wake-ups.
        QEventLoop loop;
        QTimer::singleShot(3000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        pause->click();
        seconds += static_cast<double>(clock.nsecsElapsed()) * 1e-9;
        passes += static_cast<double>(window.sweeps_captured() - sweeps);
        if (bus) bus_seconds += static_cast<double>(bus->operations() - operations) * 1e-6;
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
    }
    state.counters["passes_per_second"] = passes / seconds;
    state.counters["tick_limit_per_second"] = 200;
    if (bus) state.counters["bus_ms_per_pass"] = bus_seconds * 1e3 / passes;
}

void BM_RunLoopUnpaced(benchmark::State& state) { run_loop_passes(state, false); }

// The ceiling of such a loop here: a 5 ms timer restarted as each tick
// comes, with nothing else to do, in one event loop for 3 s.
void BM_RestartedTimerAlone(benchmark::State& state)
{
    double ticks = 0, seconds = 0;
    for (auto _ : state) {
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
        QEventLoop loop;
        QTimer::singleShot(3000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        timer.stop();
        seconds += static_cast<double>(clock.nsecsElapsed()) * 1e-9;
        ticks += fired;
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
    }
    state.counters["ticks_per_second"] = ticks / seconds;
}
void BM_RunLoopOnABusOf1usPerOperation(benchmark::State& state) { run_loop_passes(state, true); }
// The same with the waterfall's window open: each pass also draws a row.
void BM_RunLoopUnpacedWithTheWaterfall(benchmark::State& state) { run_loop_passes(state, false, true); }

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

BENCHMARK(BM_RestartedTimerAlone)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RunLoopUnpaced)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RunLoopOnABusOf1usPerOperation)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RunLoopUnpacedWithTheWaterfall)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace


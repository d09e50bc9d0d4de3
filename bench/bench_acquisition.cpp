// What acquisition keeps of what the analyzer sends, with the window: the
// program started on a simulated analyzer, RUN pressed, the event loop left
// to run for a while, PAUSE. For each run:
//   stored_share  sweeps stored (the count the scripts wait on) against the
//                 sweeps the analyzer finished meanwhile (paced), or
//                 against the whole sweeps the adapter handed over
//                 (unpaced, where the analyzer waits for the reader);
//   cpu_share     the program's processor time (every thread, user and
//                 system) a second of the run, 1 = one core;
//   latency_*     how long an event posted to the window waits before it
//                 runs (one posted every 10 ms from another thread;
//                 median and worst).
// "busy" runs the same beside two processes that spin for the whole run,
// as a loaded machine of two cores has.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <chrono>
#include <memory>
#include <vector>

#include "adapter/analyzer_model.h"
#include "adapter/simulated_adapter.h"
#include "app/display_surface.h"
#include "script/state_dump.h"
#include "app/main_window.h"
#include "charged_port.h"

namespace {

using namespace std::chrono_literals;

// The analyzer's side, kept where the run's figures can read it once the
// reader has let go of the port (after PAUSE).
struct Analyzer {
    ktr::SimClock::time_point start = ktr::SimClock::now();
    ktr::AnalyzerSettings settings;
    ktr::SimulatedAdapter* adapter = nullptr;
    // Sweeps the paced analyzer has finished by `t`.
    double finished_by(ktr::SimClock::time_point t) const
    {
        return static_cast<double>(static_cast<long long>(std::chrono::duration<double>(t - start).count() *
                                                         settings.sweep_rate));
    }
};

struct RunningWindow {
    QTemporaryDir folder;
    Analyzer analyzer;
    std::unique_ptr<ktr::MainWindow> window;
    QAbstractButton* run = nullptr;
    QAbstractButton* pause = nullptr;

    RunningWindow(double rate, int length, bool charged)
    {
        QDir::setCurrent(folder.path());
        ktr::CommandLine options;
        options.access = ktr::PortAccess::simulated;
        analyzer.settings = ktr::AnalyzerSettings{length, rate, 1};
        analyzer.start = ktr::SimClock::now();
        auto adapter = std::make_unique<ktr::SimulatedAdapter>(
            std::make_unique<ktr::AnalyzerModel>(analyzer.settings, analyzer.start), ktr::lpt1_base);
        analyzer.adapter = adapter.get();
        std::unique_ptr<ktr::PortIo> port = std::move(adapter);
        if (charged) port = std::make_unique<ktr::bench::ChargedPort>(std::move(port), 1us);
        window = std::make_unique<ktr::MainWindow>(options, std::move(port));
        window->Form_Load();
        run = qobject_cast<QAbstractButton*>(ktr::find_control(*window, QStringLiteral("RUN_BUTTON")));
        pause = qobject_cast<QAbstractButton*>(ktr::find_control(*window, QStringLiteral("STOP_BUTTON")));
        // The sweep length expected is the analyzer's from the start.
        QEventLoop loop;
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

double cpu_seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Two processes that spin until stopped.
struct BusyNeighbours {
    std::vector<pid_t> pids;
    explicit BusyNeighbours(bool on)
    {
        for (int i = 0; on && i < 2; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long spin = 0;
                for (;;) spin = spin + 1;
            }
            if (pid > 0) pids.push_back(pid);
        }
    }
    ~BusyNeighbours()
    {
        for (pid_t pid : pids) kill(pid, SIGKILL);
        for (pid_t pid : pids) waitpid(pid, nullptr, 0);
    }
};

double median_of(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct RunFigures {
    double stored = 0, sent = 0, cpu = 0, seconds = 0;
    std::vector<double> latencies_ms;
};

// RUN, `ms` of the program's own event loop with an event posted every
// 10 ms (its wait measured), PAUSE.
RunFigures run_for(RunningWindow& w, int ms, bool busy)
{
    RunFigures f;
    BusyNeighbours neighbours(busy);
    // The events come from another thread, as the window system's input
    // does: each is stamped when posted, so a window busy with something
    // else (a sweep read on its thread) shows in the wait.
    std::atomic<bool> posting{true};
    std::vector<double>& waits = f.latencies_ms;
    std::thread poster([&posting, &waits] {
        while (posting.load()) {
            const auto posted = std::chrono::steady_clock::now();
            QMetaObject::invokeMethod(
                qApp,
                [posted, &waits] {
                    waits.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - posted)
                                        .count());
                },
                Qt::QueuedConnection);
            std::this_thread::sleep_for(10ms);
        }
    });
    const auto stored_before = w.window->sweeps_captured();
    const auto bytes_before = w.analyzer.adapter->bytes_delivered();
    const double cpu_before = cpu_seconds();
    const auto from = ktr::SimClock::now();
    w.run->click();
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    posting.store(false);
    poster.join();
    // The events still on their way are delivered before the figures are read.
    QCoreApplication::sendPostedEvents();
    w.pause->click();
    const auto to = ktr::SimClock::now();
    f.cpu = cpu_seconds() - cpu_before;
    f.seconds = std::chrono::duration<double>(to - from).count();
    f.stored = static_cast<double>(w.window->sweeps_captured() - stored_before);
    if (w.analyzer.settings.sweep_rate > 0) {
        f.sent = w.analyzer.finished_by(to) - w.analyzer.finished_by(from);
    } else {
        f.sent = static_cast<double>(w.analyzer.adapter->bytes_delivered() - bytes_before) /
                 w.analyzer.settings.sweep_length;
    }
    return f;
}

void report(benchmark::State& state, const RunFigures& total)
{
    state.counters["stored_share"] = total.sent > 0 ? total.stored / total.sent : 0;
    state.counters["sweeps_stored"] = total.stored;
    state.counters["sweeps_sent"] = total.sent;
    state.counters["cpu_share"] = total.cpu / total.seconds;
    state.counters["latency_median_ms"] = median_of(total.latencies_ms);
    state.counters["latency_worst_ms"] =
        total.latencies_ms.empty() ? 0 : *std::max_element(total.latencies_ms.begin(), total.latencies_ms.end());
}

void run_and_report(benchmark::State& state, double rate, int length, bool charged, bool busy)
{
    RunningWindow w(rate, length, charged);
    RunFigures total;
    for (auto _ : state) {
        RunFigures f = run_for(w, 10000, busy);
        total.stored += f.stored;
        total.sent += f.sent;
        total.cpu += f.cpu;
        total.seconds += f.seconds;
        total.latencies_ms.insert(total.latencies_ms.end(), f.latencies_ms.begin(), f.latencies_ms.end());
        state.SetIterationTime(f.seconds);
    }
    report(state, total);
}

// Sweeps of 500 at 20, 50 and 100 sweeps a second, and unpaced (0).
void BM_SweepsStored(benchmark::State& state)
{
    run_and_report(state, static_cast<double>(state.range(0)), 500, false, false);
}
void BM_SweepsStoredBesideTwoBusyProcesses(benchmark::State& state)
{
    run_and_report(state, static_cast<double>(state.range(0)), 500, false, true);
}
// The window's wait for a posted event while running, 20 sweeps a second
// of 500 or 20000 samples behind a port charging 1 µs an operation.
void BM_EventLatencyBehindTheChargedPort(benchmark::State& state)
{
    run_and_report(state, 20.0, static_cast<int>(state.range(0)), true, false);
}

BENCHMARK(BM_SweepsStored)->Arg(20)->Arg(50)->Arg(100)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_SweepsStoredBesideTwoBusyProcesses)
    ->Arg(20)->Arg(50)->Arg(100)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_EventLatencyBehindTheChargedPort)
    ->Arg(500)->Arg(20000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

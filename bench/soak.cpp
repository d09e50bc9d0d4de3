// The soak run: the unpaced simulated analyzer through the whole run loop of
// the window, trace A in MAX HOLD, trace B in MIN HOLD, both markers and
// both level lines on, for a million passes (or --passes N). Every 100 000
// passes it prints the passes so far, their rate and the resident memory;
// memory must stay flat from the first report after the start to the last:
// the run fails (status 1) when it grew by more than `allowed_growth_kib`.
//
//   build/bench/ktr58_soak [--passes N]
//
// Not part of ./check: at the run loop's 5 ms tick a million passes take
// well over an hour.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "adapter/analyzer_model.h"
#include "adapter/simulated_adapter.h"
#include "app/event_pump.h"
#include "app/main_window.h"
#include "script/state_dump.h"

namespace {

// The resident memory of this process in KiB, from /proc.
long resident_kib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// What the allocator may still take after the first report (its arenas
// settle); a leak of one allocation a pass passes it within 100 000 passes.
constexpr long allowed_growth_kib = 2048;

}  // namespace

int main(int argc, char* argv[])
{
    unsigned long long passes = 1000000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--passes") == 0 && i + 1 < argc) passes = std::strtoull(argv[++i], nullptr, 10);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());

    ktr::CommandLine options;
    options.access = ktr::PortAccess::simulated;
    auto port = std::make_unique<ktr::SimulatedAdapter>(
        std::make_unique<ktr::AnalyzerModel>(ktr::AnalyzerSettings{500, 0.0, 1}), ktr::lpt1_base);
    ktr::MainWindow window(options, std::move(port));
    window.Form_Load();
    const auto click = [&](const char* name) {
        qobject_cast<QAbstractButton*>(ktr::find_control(window, QString::fromLatin1(name)))->click();
    };
    // A few CLEAR-WRITE sweeps give the memories their length, then the holds.
    click("Command22");
    click("Command23");
    click("RUN_BUTTON");
    ktr::process_events_until(5000, [&] { return window.sweeps_captured() >= 3; });
    click("Command29");  // A MAX HOLD
    click("Command4");   // B MIN HOLD
    click("Option3(3)");  // both markers
    click("Option1(3)");  // both level lines

    const unsigned long long first = window.sweeps_captured();
    QElapsedTimer clock;
    clock.start();
    std::printf("%12s %10s %14s\n", "passes", "passes/s", "resident KiB");
    std::printf("%12llu %10s %14ld\n", 0ULL, "-", resident_kib());
    std::fflush(stdout);
    const unsigned long long report_every = std::min<unsigned long long>(100000, passes);
    unsigned long long next_report = report_every;
    long first_report_kib = -1;
    long last_report_kib = -1;
    while (window.sweeps_captured() - first < passes && window.state().running.number() != 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const unsigned long long done = window.sweeps_captured() - first;
        if (done >= next_report) {
            const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
            last_report_kib = resident_kib();
            if (first_report_kib < 0) first_report_kib = last_report_kib;
            std::printf("%12llu %10.1f %14ld\n", done, static_cast<double>(done) / seconds, last_report_kib);
            std::fflush(stdout);
            next_report += report_every;
        }
    }
    click("STOP_BUTTON");
    const unsigned long long done = window.sweeps_captured() - first;
    if (done < passes) {
        std::printf("the run loop stopped after %llu passes\n", done);
        return 1;
    }
    const long growth = last_report_kib - first_report_kib;
    if (first_report_kib < 0 || last_report_kib < 0) {
        std::printf("the resident memory could not be read\n");
        return 1;
    }
    if (growth > allowed_growth_kib) {
        std::printf("the resident memory grew by %ld KiB from the first report to the last (at most %ld allowed)\n",
                    growth, allowed_growth_kib);
        return 1;
    }
    std::printf("the resident memory stayed flat: %+ld KiB from the first report to the last\n", growth);
    return 0;
}

// The main of the benchmarks that need a Qt application (the window, pixmaps).
#include <QApplication>

#include "app/event_pump.h"
#include "bench/bench_args.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The timers' slack as the program sets it.
    ktr::use_least_timer_slack();
    QApplication app(argc, argv);
    return ktr::run_benchmarks(argc, argv);
}

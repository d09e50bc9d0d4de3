// Processing the window's events from inside a procedure, as a script, a
// test or a benchmark waits on the window.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace ktr {

// What QEventLoop::exec returns, without running, once the application
// has been told to exit.
inline constexpr int ended_loop = -1;

// Processes window events until `done` holds (true) or `ms` milliseconds
// have passed (false). Events are taken in slices of at most 2 ms, so a
// `done` that turns true is seen at once. Once the program has been asked
// to end (Exit, the close box) no event loop runs any more: the wait ends
// at once with what `done` says, instead of spinning until `ms` have
// passed with a timer left behind at every turn.
template <class Done>
bool process_events_until(int ms, Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        const qint64 left = ms - clock.elapsed();
        if (left <= 0) return false;
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(std::min<qint64>(left, 2)), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        if (loop.exec() == ended_loop) return done();
    }
    return true;
}

inline void process_events_for(int ms)
{
    process_events_until(ms, [] { return false; });
}

// Asks the kernel to wake the program's timers on time: Linux lets a timer
// run up to 50 µs late by default, which the 5 ms tick of the run loop
// pays on every pass.
inline void use_least_timer_slack()
{
#ifdef __linux__
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

}  // namespace ktr

// Processing the window's events from inside a procedure, as a script, a
// test or a benchmark waits on the window.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace ktr {

// Processes window events until `done` holds (true) or `ms` milliseconds
// have passed (false). Events are taken in slices of at most 2 ms, so a
// `done` that turns true is seen at once.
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
        loop.exec();
    }
    return true;
}

inline void process_events_for(int ms)
{
    process_events_until(ms, [] { return false; });
}

}  // namespace ktr

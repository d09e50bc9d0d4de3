// What the instrument needs of the platform it runs on: the tick of the run
// loop, work put off until the current handler has returned, and what only
// a window can do (show itself, move the focus, take its own picture). The
// window implements it with Qt; tests, benchmarks and the file verbs use a
// HeadlessHost, whose tick and put-off work run when they are told to.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/setup_steps.h"
#include "state/controls.h"

namespace ktr {

// The recording status beside the menus: what is recorded and replayed.
struct RecordingStatus {
    struct Piece {
        QString text;
        bool into_file = false;  // a recording (an arrow to its file), or a replay (from it)
        std::string path;
    };
    std::vector<Piece> pieces;
    QStringList tips;
};

class Host {
public:
    virtual ~Host() = default;

    // Timer1, the tick of the run loop: one tick `ms` milliseconds after
    // the start, repeated until stopped; the instrument's Timer1_Timer runs
    // on each.
    virtual void start_tick(int ms) = 0;
    virtual void stop_tick() = 0;
    // Runs `work` once the handler running now has returned.
    virtual void post(std::function<void()> work) = 0;
    // The clock: the date and time now as a date number (days since
    // 30 December 1899, the time of day as its fraction).
    virtual double date_now() const;

    // The display's picture has changed.
    virtual void display_changed() {}
    // Lets the window show what changed so far, before a slow step.
    virtual void process_events() {}
    // Start-up shows the window, centred on the screen.
    virtual void show_window() {}
    virtual void set_focus(ControlId /*control*/) {}
    virtual void show_about() {}
    // Exit: the window closes and the program ends.
    virtual void end_program() {}
    // The window as it is on the screen; put on the clipboard as well.
    virtual QImage window_picture() { return {}; }
    // The preview of a window picture while a picture command runs.
    virtual void show_preview(const QImage& /*picture*/) {}
    virtual void close_preview() {}
    virtual double screen_dpi() const { return 96.0; }
    virtual void show_recording_status(const RecordingStatus& /*status*/) {}
    // A sweep reached the live rows (after a running recording took it).
    virtual void after_sweep() {}
    // A new limit failure, when the alarm is asked for.
    virtual void alarm() {}
    // While a recording is read for the waterfall: the instrument's
    // recording_poll_Timer every few tens of milliseconds, until stopped.
    virtual void start_recording_poll() {}
    virtual void stop_recording_poll() {}
    // The waterfall window shown or hidden, and its pane changed.
    virtual void show_waterfall(bool /*shown*/) {}
    virtual void waterfall_changed() {}
};

inline double Host::date_now() const
{
    return ktr::date_now();
}

// A host without a window: ticks and put-off work wait until run.
class HeadlessHost : public Host {
public:
    void start_tick(int ms) override
    {
        tick_running = true;
        tick_ms = ms;
    }
    void stop_tick() override { tick_running = false; }
    // How often the display's picture was reported changed.
    void display_changed() override { ++display_changes; }
    void post(std::function<void()> work) override { posted.push_back(std::move(work)); }
    // The clock's date, unless `date` holds a fixed one.
    double date_now() const override { return date ? *date : Host::date_now(); }
    // The recording status as the window would show it: kept, tips and all.
    void show_recording_status(const RecordingStatus& status) override { recording_status = status; }
    // Runs the work put off so far, and what that puts off in turn.
    void run_posted()
    {
        while (!posted.empty()) {
            auto work = std::move(posted.front());
            posted.erase(posted.begin());
            work();
        }
    }

    void alarm() override { ++alarms; }

    bool tick_running = false;
    int tick_ms = 0;
    int display_changes = 0;
    int alarms = 0;
    std::optional<double> date;
    std::vector<std::function<void()>> posted;
    RecordingStatus recording_status;
};

}  // namespace ktr

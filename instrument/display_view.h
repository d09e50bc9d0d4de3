// The display: its picture (the canvas), the two hidden picture stores (the
// background of every redraw and the clean graticule), the redraw of the
// traces, markers and level lines and when it is made (once an act ends),
// the trace mode buttons, the peak search and the mouse on the display. It
// reads the panel and the state and writes what a redraw and the display's
// own controls write; every redraw stops the run loop's timer (the loop
// then waits until RUN). The waterfall's columns follow its traces, and the
// sweep picked in the waterfall is drawn over them.
#pragma once

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

#include "display/redraw.h"
#include "files/limit_lines.h"
#include "instrument/display_canvas.h"
#include "instrument/host.h"
#include "instrument/run_timer.h"
#include "instrument/waterfall_feed.h"
#include "state/instrument_state.h"
#include "state/panel.h"

namespace ktr {

// The two trace memories.
enum class TraceLetter { a, b };

class DisplayView {
public:
    DisplayView(InstrumentState& state, Panel& panel, Host& host, RunTimer& timer, WaterfallFeed& waterfall);
    DisplayView(const DisplayView&) = delete;
    DisplayView& operator=(const DisplayView&) = delete;

    DisplayCanvas& canvas() { return canvas_; }
    const DisplayCanvas& canvas() const { return canvas_; }
    // The hidden picture stores: the background of every redraw, and a
    // clean copy of the graticule.
    const QImage& background() const { return background_; }
    const QImage& graticule() const { return graticule_; }
    // The readings of the last redraw (the waterfall's level texts).
    const std::optional<RedrawReadings>& last_readings() const { return last_readings_; }

    // Start-up: both stores take the display's picture (the graticule).
    void keep_stores();
    // An overlay: the picture behind every redraw from now on, shown at once.
    void set_background(const QImage& picture);
    // The overlay removed: the graticule behind every redraw again.
    void remove_background();
    // The display cleared to the graticule (a trace file read).
    void clear();
    // The window shows the display's picture anew.
    void changed() { host_.display_changed(); }

    // The redraw: the background, the traces, the markers and level lines,
    // with the controls that need an adapter enabled or not.
    void redraw();
    // The traces, then the markers and level lines, over what is shown.
    void draw_traces();
    // The handlers that change something drawn show it at once only while
    // paused; while acquiring, the next pass shows it.
    void redraw_if_paused();
    // A redraw while paused, once the handler the user's act ran (and every
    // handler it ran in turn) has returned, unless one of them redrew since.
    void redraw_when_done();
    // A redraw at once, acquiring or not; while acquiring the run loop goes
    // on waiting for the next sweep (a redraw alone would leave its timer off).
    void redraw_at_once();
    // While acquiring: something changed since the last redraw (a handler
    // ran), so the run loop's next pass draws even without a new sweep.
    bool stale() const { return stale_; }

    // The unit options and the level readouts follow the reference level's
    // text (typed, or given back by a file).
    void follow_reference_level();
    // A trace mode button.
    void press_mode(TraceLetter trace, TraceMode mode);
    // Trace A shows its memory: BLANK, then VIEW, as the two buttons do.
    void show_trace_a_stored();
    // A recording's holds (a range dragged over in the waterfall): MAX HOLD
    // into trace A's memory and MIN HOLD into trace B's, both in VIEW.
    void show_holds(const RecordingHolds& holds);
    // The horizontal position and gain bars moved: the plotting follows.
    void horizontal_position_moved();
    void horizontal_gain_moved();
    // Marker 1 to the highest point of the trace on display, and marker 2
    // to the next peak.
    void marker_to_peak();
    void marker_to_next_peak();
    // The limit lines drawn over the traces from the next redraw on (none:
    // no longer); the lines stay the caller's.
    void show_limits(const LimitLines* lines) { limits_ = lines; }
    // Runs after each redraw has drawn the markers and level lines (the
    // limit verdict of what is shown while paused).
    std::function<void()> redrawn;
    // The levels beside the markers shown, or no longer.
    void toggle_marker_levels();
    // The mouse on the display grabs and drags markers and level lines
    // (positions in the display's user scale).
    void mouse_down(bool left_button, double x, double y);
    void mouse_move(double x, double y);
    void mouse_up();

    // One act of the user's or of the program's (a handler, a file
    // applied): the redraws its steps ask for are made once, as it ends.
    class Act {
    public:
        explicit Act(DisplayView& d) : d_(d) { ++d_.handling_; }
        ~Act()
        {
            if (d_.handling_ == 1 && d_.state_.running.number() != 0) d_.stale_ = true;
            if (--d_.handling_ == 0 && d_.redraw_wanted_) {
                d_.redraw_wanted_ = false;
                d_.redraw_if_paused();
            }
        }
        // The act failed part way: nothing more is drawn for it.
        void drop_redraw() { d_.redraw_wanted_ = false; }
        Act(const Act&) = delete;
        Act& operator=(const Act&) = delete;

    private:
        DisplayView& d_;
    };

private:
    void draw_limits(const RedrawReadings& readings);
    void draw_markers_and_lines(const RedrawReadings& readings, int p1, int p2, int q1, int q2);

    InstrumentState& state_;
    Panel& panel_;
    Host& host_;
    RunTimer& timer_;
    WaterfallFeed& waterfall_;
    DisplayCanvas canvas_;
    QImage background_;
    QImage graticule_;
    std::optional<RedrawReadings> last_readings_;
    // The points of the trace being drawn, for the life of the instrument.
    std::unique_ptr<PointF[]> polyline_;
    // Handlers running now, one inside the other; a redraw asked for until
    // the outermost has returned.
    const LimitLines* limits_ = nullptr;
    int handling_ = 0;
    bool redraw_wanted_ = false;
    bool stale_ = false;
};

}  // namespace ktr

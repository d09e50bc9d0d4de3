// The waterfall's feed: the sweeps kept for the waterfall (from RUN on,
// whether its window is open or not), its pane, the
// cells each column shows, and the sweep picked in it while paused. It reads
// the state (the sweep just captured, the traces' geometry) and the bounds'
// bars, and writes only its menu item's check, the picked sweep's time and
// the host's waterfall window.
#pragma once

#include <QImage>

#include <chrono>
#include <cstdint>
#include <span>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/raster_lines.h"
#include "display/redraw.h"
#include "display/waterfall.h"
#include "adapter/sweep_recording.h"
#include "state/setup_record.h"
#include "instrument/dialogs.h"
#include "instrument/host.h"
#include "output/waterfall_picture.h"
#include "state/instrument_state.h"
#include "state/panel.h"

namespace ktr {

// The trace memories a dragged range of a recording's rows gives: the
// highest (max) and lowest (min) of each cell over its sweeps, cells 0 to
// size - 1.
struct RecordingHolds {
    std::vector<std::uint8_t> max;
    std::vector<std::uint8_t> min;
};

class WaterfallFeed {
public:
    WaterfallFeed(const InstrumentState& state, Panel& panel, Host& host, Dialogs& dialogs);
    ~WaterfallFeed();
    WaterfallFeed(const WaterfallFeed&) = delete;
    WaterfallFeed& operator=(const WaterfallFeed&) = delete;

    // The pane as it is to be shown, and the sweeps it was drawn from
    // (newest first).
    const WaterfallPane& pane() const { return pane_; }
    const SweepHistory& history() const { return history_; }
    // The row picked while paused, if any (0 the newest).
    std::optional<int> picked() const { return picked_; }

    // Overlays > Waterfall: the window shown or hidden.
    void toggle_window();
    // Every row again, from the sweeps kept: new bounds, a new size, a new
    // geometry.
    void redraw();
    // The pane's size (the window's).
    void resize(int width, int height);
    // While Auto is ticked, the colour map's bounds follow the sweeps kept:
    // from the noise floor (the median of the newest hundred sweeps'
    // samples, less 4) to the strongest sample kept. Looked at once a
    // second as sweeps come (at once when `now`); the bounds move, and
    // every row is drawn again, only when either moved by 3 or more. True
    // when the rows were drawn again.
    bool follow_levels(bool now);
    // A bound moved: by hand, Auto goes off and the bounds stay where the
    // user put them; either way every row again.
    void bound_moved();
    // The sweep just captured (the live rows), read at `read_at`: kept
    // whether the window is open or not, and on top of the pane while it is.
    void add_captured_sweep(std::chrono::steady_clock::time_point read_at);
    // The columns follow the traces' mapping at each redraw of the display.
    void follow_traces();
    // A click on row `row` from the top while paused: true when a sweep was
    // picked (the display then redraws to show it).
    bool pick(int row);
    // RUN drops the pick.
    void drop_pick();
    // After the traces: the picked sweep drawn into the display's picture
    // with the traces' geometry.
    void draw_pick(QImage& picture, PointF* polyline) const;
    // The level a byte value reads as in the display's unit, with the
    // readings of the display's last redraw.
    double level(int byte_value, const std::optional<RedrawReadings>& readings) const;

    // The frequency (MHz) that column `column` of the pane stands for, as
    // marker 1 would read it at the middle of the cells the column shows,
    // with the readings of the display's last redraw; none for a column
    // that shows no cell.
    std::optional<double> frequency(int column, const std::optional<RedrawReadings>& readings) const;
    // The local time of day the sweep of row `row` (0 the newest) was read,
    // as "14:03:27".
    std::string time_of_day(int row) const;

    // Now, on the clock of the sweeps' capture times (seconds).
    static double now();

    // File > Open recording...: asks for a recording and reads it on a
    // thread of its own, the progress shown, into the window (opened); the
    // live sweeps wait until RUN. A file that is no recording is said.
    void open_recording();
    // The reading's progress, looked at by the window's timer while it
    // reads: once read, the recording is shown whole, folded to the pane,
    // newest on top. True once it is shown.
    bool poll_recording();
    // Whether a recording is being read or shown, and which.
    bool reading_recording() const { return loader_ != nullptr; }
    bool showing_recording() const { return recording_.has_value(); }
    // Waits until a reading under way has ended (for tests, which have no
    // window's timer: the next poll then shows what it read).
    void wait_for_reading();
    // The settings of the recording's first sweep, when it holds them.
    std::optional<SetupRecord> recorded_settings() const;
    // The rows the pane shows (of the sweeps kept, or of the recording).
    int rows_shown() const;
    // The time slider moved: its sweep on the display, as a clicked row.
    bool scrub_to_slider();
    // A press on row `row` and its release on row `to`: a click picks the
    // row's sweep; in a recording, a drag over rows gives their holds.
    std::optional<RecordingHolds> release(int row, int to);
    // Back to the live sweeps (RUN): the recording is put away.
    void leave_recording();
    // The recording's sweep `k` shown (scripts, tests).
    std::size_t scrubbed_sweep() const { return scrub_sweep_; }

private:
    struct Loader;
    bool pick_recorded(std::size_t k);
    void redraw_recording();
    int row_of_sweep(std::size_t k) const;
    std::size_t first_sweep_of_row(int row) const;
    std::int64_t recorded_moment_us(std::size_t k) const;

    bool columns_follow();
    void keep(std::span<const std::uint8_t> sweep, double time_s);

    const InstrumentState& state_;
    Panel& panel_;
    Host& host_;
    Dialogs& dialogs_;
    SweepHistory history_;
    WaterfallPane pane_;
    std::vector<ColumnCells> cells_;
    TraceGeometry geometry_{};
    long long n_ = -1;
    std::optional<int> picked_;
    std::unique_ptr<IntRow> picked_row_;
    std::vector<std::uint8_t> scratch_;
    bool following_levels_ = false;
    double levels_followed_at_ = -1e300;

    // A recording opened in the window: its reading, the recording, its
    // sweeps folded to the pane's rows (oldest first), the sweep scrubbed to.
    std::unique_ptr<Loader> loader_;
    std::optional<Recording> recording_;
    std::string recording_name_;
    FoldedSweeps folded_;
    std::size_t scrub_sweep_ = 0;
    bool scrubbing_ = false;         // a click moves the slider to its sweep
    bool scrub_following_ = false;   // the slider moved by a click
};

}  // namespace ktr

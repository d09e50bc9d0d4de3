// The limit lines of Overlays > Limit lines...: the file loaded, drawn on
// the display (by the display, which is handed the lines), and the verdict
// of every sweep stored into the trace checked (A, or B when the menu says
// so): PASS or FAIL with the worst margin and its frequency in the limit
// status beside the menus, red from a FAIL until the next PASS, with the
// sweeps failed since RUN and the time of the first; an alarm on each new
// failure when asked for. It reads the state, and sets only its menu items
// and its status.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/trace_plot.h"
#include "files/limit_lines.h"
#include "instrument/dialogs.h"
#include "instrument/display_view.h"
#include "instrument/host.h"
#include "state/instrument_state.h"
#include "state/panel.h"

namespace ktr {

// The limit status's fill on a FAIL (0x00BBGGRR); none otherwise.
inline constexpr std::int32_t limit_fail_rgb = 0x000000FF;
inline constexpr std::int32_t limit_no_fill = -1;

class LimitWatch {
public:
    LimitWatch(const InstrumentState& state, Panel& panel, Dialogs& dialogs, Host& host, DisplayView& display);
    LimitWatch(const LimitWatch&) = delete;
    LimitWatch& operator=(const LimitWatch&) = delete;

    // Overlays > Limit lines...: asks for the file and loads it; a damaged
    // one changes nothing and is said once, naming its line.
    void load_asked();
    // The same for a file named (a script, the tests).
    bool load(const std::string& path);
    // Lines read already (the verbs read a limit file once for every file
    // they check), named by the file they came from.
    void set(LimitLines lines, const std::string& path);
    // Overlays > Remove limit lines. Loading or removing lines starts the
    // count of failing sweeps afresh: it belongs to the lines.
    void remove();
    // The menu's choice of trace, and of the alarm.
    void toggle_trace_b();
    void toggle_alarm();

    // RUN: the count of failing sweeps and the first failure start again.
    void run_started();
    // Each sweep captured (`taken`: its bytes, as the capture wrote them
    // into the live rows): the verdict of the trace checked, counted.
    void sweep_captured(std::span<const std::uint8_t> taken);
    // A redraw: while paused, the verdict of what it shows (a file opened,
    // a setting changed), not counted.
    void redrawn();

    const std::optional<LimitLines>& limits() const { return limits_; }
    const std::string& path() const { return path_; }
    // The verdict of the trace checked as it stands, and what was counted.
    const std::optional<LimitVerdict>& last_verdict() const { return last_; }
    long long failing_sweeps() const { return failing_; }
    long long checked_sweeps() const { return checked_; }
    const std::string& first_failure() const { return first_failure_; }
    // "; 3 of 120 sweeps failed since RUN, the first at 14:02:31", or
    // nothing before a sweep was judged.
    std::string counts_text() const;

private:
    // The verdict of the trace checked now, under the settings of the last
    // redraw; none without limits, a redraw or a trace shown. `taken`: the
    // sweep just captured, which a CLEAR-WRITE trace shows.
    std::optional<LimitVerdict> judge(std::span<const std::uint8_t> taken = {});
    void judge_shown();
    void show_status();
    void forget_counts();

    const InstrumentState& state_;
    Panel& panel_;
    Dialogs& dialogs_;
    Host& host_;
    DisplayView& display_;
    std::optional<LimitLines> limits_;
    std::string path_;
    std::optional<LimitVerdict> last_;
    long long failing_ = 0;
    long long checked_ = 0;
    std::string first_failure_;
    bool failed_before_ = false;  // the last sweep counted failed: an alarm only on a new failure
    std::chrono::steady_clock::time_point status_shown_{};

    // The mask, kept while the cells' frequencies stay those it was made for.
    struct MaskKey {
        long long n;
        TraceGeometry g;
        double span, start, reference;
        std::string unit;
        bool operator==(const MaskKey& o) const
        {
            return n == o.n && g.h_gain == o.g.h_gain && g.v_gain == o.g.v_gain && g.h_offset == o.g.h_offset &&
                   g.v_offset == o.g.v_offset && span == o.span && start == o.start && reference == o.reference &&
                   unit == o.unit;
        }
    };
    std::optional<MaskKey> mask_key_;
    std::optional<LimitMask> mask_;
};

}  // namespace ktr

// The recording part: the recorder of File > Record sweeps, the replay's
// progress for the status beside the menus, and the dialogs of both. It
// reads the state (the sweep just captured, the length at the start) and
// sets only the recording menu items and the recording status; the replay
// itself takes the place of the port, which is acquisition's.
#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "adapter/sweep_recording.h"
#include "files/limit_lines.h"
#include "instrument/dialogs.h"
#include "instrument/host.h"
#include "state/instrument_state.h"
#include "state/panel.h"
#include "state/setup_record.h"

namespace ktr {

class RecordingDesk {
public:
    RecordingDesk(const InstrumentState& state, Panel& panel, Dialogs& dialogs, Host& host);
    ~RecordingDesk() { close_verdict_log(); }
    RecordingDesk(const RecordingDesk&) = delete;
    RecordingDesk& operator=(const RecordingDesk&) = delete;

    // File > Record sweeps...: asks for the file and starts recording into
    // it. True when a name was chosen (recording or not: a file that cannot
    // be written is said).
    bool start_asked();
    // File > Stop recording.
    void stop();
    // After each sweep that reached the live rows (accepted or not: a
    // replay meets every length decision as it was made live), with its
    // limit verdict when limit lines (the file `limits`) are loaded: while
    // recording, the verdict goes into the recording's log of verdicts
    // beside it (REC.limits.csv), a line a sweep.
    void sweep_captured(SimClock::time_point read_at, const std::optional<LimitVerdict>& verdict = std::nullopt,
                        const std::string& limits = {});
    // The log of verdicts of the recording under way (or the last).
    const std::string& verdict_log() const { return verdict_log_; }
    // File > Replay recording...: asks for the file and reads it; nothing
    // when none was chosen or it could not be read (said). `path` names it.
    // `chosen` tells whether a name was chosen.
    std::optional<Recording> open_replay(std::string& path, bool& chosen);
    // The replay of `recording` (read from `path`), which the port then
    // owns; the desk follows its progress.
    std::unique_ptr<ReplaySource> play(Recording recording, const std::string& path);
    // The status beside the menus.
    void show_status();

private:
    void show_problem(const std::string& problem, const QString& title);
    void log_verdict(const std::optional<LimitVerdict>& verdict, const std::string& limits);
    void close_verdict_log();

    const InstrumentState& state_;
    Panel& panel_;
    Dialogs& dialogs_;
    Host& host_;
    SweepRecorder recorder_;
    // Whether the last recording ended on a failed write (the status says so).
    bool failed_ = false;
    // The settings last written into the recording.
    std::optional<SetupRecord> settings_written_;
    // The replay's source, owned by the port while it plays (only its
    // count of sweeps handed over is read, which the reader thread
    // writes); its file and the damage that ends it early (empty when whole).
    const ReplaySource* replay_ = nullptr;
    std::string replay_path_;
    std::string replay_damage_;
    // The log of verdicts beside the recording, opened at the first verdict.
    std::FILE* verdicts_ = nullptr;
    std::string verdict_log_;
    bool verdicts_failed_ = false;
};

}  // namespace ktr

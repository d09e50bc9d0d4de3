// Trace files: Open and Save in both layouts, the guard that offers to save
// an unsaved display, New, the defaults file and the factory settings, and
// the display as CSV. It reads and writes the setup record between the
// controls and a file (files/), names the display's file (DisplayFile), and
// after a record is applied has the display redrawn, the unit options
// follow the record's unit and the span control its span. Open pauses
// acquisition first; RESTORE tests the port it selects.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "instrument/acquisition.h"
#include "instrument/dialogs.h"
#include "instrument/display_file.h"
#include "instrument/display_view.h"
#include "instrument/host.h"
#include "instrument/run_timer.h"
#include "state/instrument_state.h"
#include "state/panel.h"

namespace ktr {

// The factory settings' departures from start-up's own values: the
// analyzer's 500-sample sweep, drawn from the graticule's left edge (sample
// 0 at x = -20 of -20..520, pixel 12) to its right edge (sample 500, pixel
// 318).
inline constexpr std::int16_t factory_sweep_len = 500;
inline constexpr std::int16_t factory_horizontal_gain = 20;
inline constexpr std::int16_t factory_horizontal_position = 0;
// Start-up's own values, which the factory settings keep: the bars'
// positions (the vertical position's bar at -12, 10 dB/div), level line 1 on
// the reference level, and the centre of the first band.
inline constexpr int factory_vertical_position = -12;
inline constexpr int factory_vertical_gain = 100;
inline constexpr int factory_video_filter = 27;
inline constexpr int factory_sweep_rate = 27;
inline constexpr int factory_level_line_1 = 241;
inline constexpr int factory_span_control = 250;
inline constexpr const char* factory_centre_mhz = "250";

class TraceFiles {
public:
    TraceFiles(InstrumentState& state, Panel& panel, Dialogs& dialogs, Host& host, DisplayFile& file,
               DisplayView& display, RunTimer& timer, Acquisition& acquisition);
    TraceFiles(const TraceFiles&) = delete;
    TraceFiles& operator=(const TraceFiles&) = delete;

    // The setup record from the controls, and back onto them (true when it
    // was applied whole; the display then redraws).
    void capture_setup();
    bool apply_setup();

    // File > Save As: a new name asked for; the name before comes back when
    // nothing was written.
    void save_as();
    // The display into its trace file, a name asked for when it has none:
    // false when the file could not be written (a cancelled dialog is no
    // failure: nothing was to be written).
    bool save();
    // File > Open: acquisition paused, the guard, a name asked for, the
    // file read whole or not at all.
    void open();
    // Opens a trace file as Open does once its name is chosen, with no
    // question and no dialog: true when it was read to its end, or false
    // with `problem` saying why.
    bool open_named(const QString& name, std::string& problem);
    // The same with the file's bytes already read (`name` names it).
    bool open_bytes(const QString& name, const std::vector<std::uint8_t>& file, std::string& problem);
    // A recording's settings, given to the controls as a trace file saved
    // with them opens (its memories those of the display now): false with
    // `problem` saying why when a control refuses one.
    bool open_settings(const SetupRecord& settings, std::string& problem);
    // A recording opened in the waterfall: the display takes the settings
    // of its first sweep, as Open gives a trace file's to the controls
    // (the note and the trace memories stay); one message when a control
    // refuses one.
    void apply_recorded_settings(const std::optional<SetupRecord>& settings);

    // The guard: -1 to go on, 0 to stop (the user cancelled, or the save
    // that was asked for failed).
    int check_unsaved();
    // File > New: both memories emptied, the display untitled.
    void new_display();

    // Adjustments' YES writes the defaults file, and NO restores it; both
    // close the frame.
    void save_defaults_and_close();
    void restore_defaults_and_close();
    void save_defaults();
    // At start-up and by RESTORE: false when a defaults file is there but
    // could not be used (nothing of it was applied, and the user was told).
    bool restore_defaults();
    // The defaults file's bytes applied whole or not at all, as RESTORE
    // applies them before it selects and tests the port: false with
    // `problem` saying what is wrong with the file.
    bool apply_defaults_bytes(const std::vector<std::uint8_t>& file, std::string& problem);
    // The factory settings: kept from start-up's values before the defaults
    // file is read, applied when there is none.
    void keep_factory_settings();
    void apply_factory_settings();

    // The display as CSV, and File > Save As CSV file.
    std::string display_csv();
    void save_csv();

private:
    // True when the file was read to its end.
    bool read_trace_file(const QString& name, std::string& problem);
    bool read_trace_bytes(const QString& name, const std::vector<std::uint8_t>& file, std::string& problem);
    bool read_trace_layouts(const QString& name, const std::vector<std::uint8_t>& file);
    bool read_old_file(const std::vector<std::uint8_t>& file);
    void show_file_problem(const std::string& problem);
    // After a record is applied: the redraw the 2 dB/div box's click makes,
    // the unit options following the record's unit, and the span control
    // following its span (false when that span is no span the control
    // takes).
    bool after_record_applied();
    // What reading a file changes, kept so that a file that cannot be read
    // whole changes nothing (the state goes into state_before_read_).
    struct BeforeRead {
        Panel panel;
        DisplayCanvas canvas;
        DisplayFile::Kept file;
    };
    BeforeRead keep_before_read();
    void put_back(const BeforeRead& before);
    void clear_display_and_view_trace_a();

    InstrumentState& state_;
    Panel& panel_;
    Dialogs& dialogs_;
    Host& host_;
    DisplayFile& file_;
    DisplayView& display_;
    RunTimer& timer_;
    Acquisition& acquisition_;
    // The state as it was before the file being read (Open puts it back
    // when the file reads as neither layout).
    std::unique_ptr<InstrumentState> state_before_read_;
    SetupRecord factory_setup_;
};

}  // namespace ktr

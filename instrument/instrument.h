// The instrument: everything the program is, without a window. It owns the
// instrument state, the panel (every control's value) and the parts that do
// the work, each given only what it may touch: acquisition (the port and the
// run loop), the display, the recording desk and the waterfall's feed; and
// the handler of every control under its design name. Setting a control of
// the panel runs its handler through the handler table (instrument.cpp), so
// a handler's sets cascade exactly as in the window. What needs a person or
// the platform goes through the common dialog (Dialogs) and the Host.
//
// The window binds its widgets to the panel and shows the canvas; tests,
// benchmarks, the fuzzer and the file verbs drive the same instrument with
// queued answers and a HeadlessHost. The handlers of a subsystem are
// defined together in instrument/<subsystem>_handlers.cpp.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adapter/sweep_recording.h"
#include "adapter/port_io.h"
#include "instrument/acquisition.h"
#include "instrument/axis_settings.h"
#include "instrument/dialogs.h"
#include "instrument/display_file.h"
#include "instrument/display_view.h"
#include "instrument/host.h"
#include "instrument/limit_watch.h"
#include "instrument/report_desk.h"
#include "instrument/picture_desk.h"
#include "instrument/recording_desk.h"
#include "instrument/run_timer.h"
#include "instrument/trace_files.h"
#include "instrument/waterfall_feed.h"
#include "state/command_line.h"
#include "state/instrument_state.h"
#include "state/panel.h"

namespace ktr {

// Mouse buttons as the display's mouse handlers take them.
inline constexpr int left_button = 1;
inline constexpr int right_button = 2;
inline constexpr int middle_button = 4;

// How start-up runs: as the program starts, or as a file verb's fresh
// instrument, which reads no defaults file and tests no port (and takes the
// factory settings).
enum class StartUp { program, fresh };

class Instrument {
public:
    // `port` is how the instrument reaches the adapter: the parallel-port
    // device, direct port I/O or the simulated adapter.
    Instrument(const CommandLine& options, std::unique_ptr<PortIo> port, Host& host, Dialogs& dialogs);
    ~Instrument();
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    // The load handler: the start-up sequence.
    void Form_Load(StartUp how = StartUp::program);
    // An instrument that opens file after file, as the file verbs and the
    // fuzzer do, keeps itself as it was right after start-up and goes back
    // to that before each: the state, the panel, the display and the file
    // name's kind, which are what reading a file changes. The same as a
    // newly started instrument, without building one (a fuzzing check
    // compares the two after every file of its corpus).
    void keep_start();
    void back_to_start();

    InstrumentState& state() { return *state_; }
    const InstrumentState& state() const { return *state_; }
    Panel& panel() { return panel_; }
    const Panel& panel() const { return panel_; }
    Dialogs& dialogs() { return dialogs_; }
    const CommandLine& options() const { return options_; }
    const PortIo& port() const { return acquisition_.port(); }
    // The display: its canvas, the picture stores, its redraw.
    DisplayView& display() { return display_; }
    const DisplayView& display() const { return display_; }
    // Sweeps captured since start (scripts wait on it).
    std::uint64_t sweeps_captured() const { return acquisition_.sweeps_captured(); }
    // Sweeps read but dropped because the window fell too far behind.
    std::uint64_t sweeps_dropped() const { return acquisition_.sweeps_dropped(); }
    // For hosts whose ticks come without time passing: waits until the
    // reader has handed a sweep over or ended, at most `limit`.
    void wait_for_sweep(std::chrono::nanoseconds limit) { acquisition_.wait_for_sweep(limit); }
    // Exit or the close box has ended the program.
    bool program_ended() const { return program_ended_; }
    // The picture a picture command shows in its preview, while it runs.
    const std::optional<QImage>& preview_picture() const { return pictures_.preview(); }

    // Runs the handler of a control's event (the panel calls it).
    void handle(ControlId control, ControlEvent event);

    // Trace files, the defaults file and the display as CSV, as the file
    // verbs, tests, benchmarks and the fuzzer read and write them.
    TraceFiles& files() { return files_; }

    // Holds the run loop in its wait, as an open dialog does: a script that
    // has seen the sweeps it waited for acts before another is captured.
    void hold_run_loop(bool hold) { acquisition_.hold(hold); }
    // The close box: true when the window may close (the guard let it).
    bool close_requested();

    // Plays `recording` back through a simulated adapter that takes the
    // place of the port, paused until RUN: --replay at start, and File >
    // Replay recording.
    void start_replay(Recording recording, const std::string& path);

    // The tick of Timer1 and the mouse on the display (positions in the
    // display's user scale; buttons left_button, right_button, middle_button).
    void Timer1_Timer() { acquisition_.tick(); }
    void Picture1_MouseDown(int button, int /*shift*/, double x, double y) { display_.mouse_down(button == left_button, x, y); }
    void Picture1_MouseMove(int /*button*/, int /*shift*/, double x, double y) { display_.mouse_move(x, y); }
    void Picture1_MouseUp(int /*button*/, int /*shift*/, double /*x*/, double /*y*/) { display_.mouse_up(); }

    // The waterfall's feed (waterfall_feed.h): its pane, the sweeps it was
    // drawn from, its size (the window's) and the row picked; a click on
    // its row `row` from the top, and the level a byte value reads as in
    // the display's unit (with the readings of the display's last redraw).
    WaterfallFeed& waterfall_feed() { return waterfall_; }
    LimitWatch& limit_watch() { return limits_; }
    const ReportDesk& report_desk() const { return reports_; }
    const LimitWatch& limit_watch() const { return limits_; }
    const WaterfallFeed& waterfall_feed() const { return waterfall_; }
    void waterfall_MouseDown(int row) { if (waterfall_.pick(row)) display_.redraw(); }  // a row picked shows on the display
    void waterfall_MouseUp(int row, int to) { if (auto h = waterfall_.release(row, to)) display_.show_holds(*h); }  // rows dragged over in a recording: their holds into A and B
    void open_recording_Click() { waterfall_.open_recording(); }  // File > Open recording...: read into the waterfall
    void recording_scrub_Change() { if (waterfall_.scrub_to_slider()) display_.redraw(); }  // the time slider: its sweep on the display
    void recording_poll_Timer() { if (waterfall_.poll_recording()) files_.apply_recorded_settings(waterfall_.recorded_settings()); }  // the reading's progress; once read, the recording shown in its settings
    double waterfall_level(int byte_value) const { return waterfall_.level(byte_value, display_.last_readings()); }
    // The frequency (MHz) a column of the waterfall's pane stands for, as the display last read it.
    std::optional<double> waterfall_frequency(int column) const
    {
        return waterfall_.frequency(column, display_.last_readings());
    }
    void show_waterfall_Click() { waterfall_.toggle_window(); }  // Overlays > Waterfall
    void waterfall_low_Change() { waterfall_.bound_moved(); }    // the colour map's low bound (by hand: Auto off)
    void waterfall_high_Change() { waterfall_.bound_moved(); }   // the colour map's high bound (by hand: Auto off)
    void waterfall_auto_Click() { waterfall_.follow_levels(true); }  // Auto: the bounds follow the sweeps kept

    // The panels the window opens and closes
    void vert_offset_Click() { panel_.set_visible(ctl::Frame11, true); }  // Adjustments: the frame opens
    void Command7_Click() { panel_.set_visible(ctl::Frame11, false); }    // Adjustments' CLOSE
    void Information_Click() { panel_.set_visible(ctl::Frame12, true); }  // Help > Information: the panel opens
    void Command2_Click() { panel_.set_visible(ctl::Frame12, false); }    // the information panel's CLOSE
    void Explain_Click() { host_.show_about(); }                          // Help > About

    // Acquisition (acquisition.h)
    void RUN_BUTTON_Click() { acquisition_.run(); }                                // RUN
    void STOP_BUTTON_Click() { acquisition_.pause(); }                             // PAUSE
    void LPT1_address_Click() { acquisition_.choose_port(ctl::LPT1_address, lpt1_base); }  // Port > LPT1
    void LPT2_address_Click() { acquisition_.choose_port(ctl::LPT2_address, lpt2_base); }  // Port > LPT2
    void LPT3_address_Click() { acquisition_.choose_port(ctl::LPT3_address, lpt3_base); }  // Port > LPT3
    void no_LDX_Click() { acquisition_.no_adapter(); }                             // Port > No LDX-40
    void Command6_Click() { acquisition_.retest_port(); }                          // Test Port

    // Trace modes (display_view.h)
    void Command22_Click() { display_.press_mode(TraceLetter::a, mode_clear_write); }  // trace A CLEAR-WRITE
    void Command30_Click() { display_.press_mode(TraceLetter::a, mode_blank); }        // trace A BLANK
    void Command18_Click() { display_.press_mode(TraceLetter::a, mode_view); }         // trace A VIEW
    void Command29_Click() { display_.press_mode(TraceLetter::a, mode_max_hold); }     // trace A MAX HOLD
    void Command5_Click() { display_.press_mode(TraceLetter::a, mode_min_hold); }      // trace A MIN HOLD
    void Command23_Click() { display_.press_mode(TraceLetter::b, mode_clear_write); }  // trace B CLEAR-WRITE
    void Command3_Click() { display_.press_mode(TraceLetter::b, mode_blank); }         // trace B BLANK
    void Command19_Click() { display_.press_mode(TraceLetter::b, mode_view); }         // trace B VIEW
    void Command20_Click() { display_.press_mode(TraceLetter::b, mode_max_hold); }     // trace B MAX HOLD
    void Command4_Click() { display_.press_mode(TraceLetter::b, mode_min_hold); }      // trace B MIN HOLD

    // Display (display_view.h): the marker and level-line bars and
    // selectors, the positioning and filter bars redraw while paused; while
    // acquiring, the next pass shows them.
    void HScroll5_Change() { display_.redraw_if_paused(); }        // marker 1
    void HScroll6_Change() { display_.redraw_if_paused(); }        // marker 2
    void HScroll3_Change() { display_.redraw_if_paused(); }        // level line 1
    void HScroll7_Change() { display_.redraw_if_paused(); }        // level line 2
    void Option3_Click(int /*index*/) { display_.redraw_if_paused(); }  // which markers are shown
    void Option1_Click(int /*index*/) { display_.redraw_if_paused(); }  // which level lines are shown
    void VScroll1_Change() { display_.redraw_if_paused(); }        // vertical position
    void VScroll3_Change() { display_.redraw_if_paused(); }        // vertical gain
    void HScroll1_Change() { display_.redraw_if_paused(); }        // video filter
    void VScroll2_Change() { display_.horizontal_position_moved(); }  // horizontal position
    void VScroll4_Change() { display_.horizontal_gain_moved(); }      // horizontal gain
    void Check1_Click() { display_.redraw_at_once(); }             // 2 dB/div: redraws at once, acquiring or not
    void marker_to_peak_Click() { display_.marker_to_peak(); }            // Markers > to peak (Ctrl+1)
    void marker_to_next_peak_Click() { display_.marker_to_next_peak(); }  // Markers > to next peak (Ctrl+2)
    void marker_levels_Click() { display_.toggle_marker_levels(); }       // Markers > Show marker levels
    void a_color_Click() { choose_colour(state_->setup.trace_a_rgb, ctl::Shape8); }  // Colours > trace A
    void b_color_Click() { choose_colour(state_->setup.trace_b_rgb, ctl::Shape7); }  // Colours > trace B
    void line_color_Click() { choose_colour(state_->setup.line_rgb, std::nullopt); } // Colours > lines

    // Frequency axis and reference level (axis_settings.h)
    void Combo1_Click() { axis_.band_chosen(); }                // band picked
    void Text5_Change() { axis_.centre_typed(); }               // centre MHz
    void Text7_Change() { axis_.span_typed(); }                 // span MHz
    void HScroll4_Change() { axis_.span_control_moved(); }      // span control
    void Option2_Click(int index) { axis_.unit_chosen(index); } // dBm or dBmV
    void Combo2_Click() { display_.redraw_when_done(); }  // reference level picked: the level readouts follow
    void Combo2_Change() { display_.follow_reference_level(); }  // reference level typed (not picked)

    // Trace files, the defaults file and the guard (trace_files.h)
    void file_new_Click() { files_.new_display(); }          // File > New
    void open_traces_Click() { files_.open(); }              // File > Open
    void save_traces_Click() { files_.save_as(); }           // File > Save As
    void save_csv_Click() { files_.save_csv(); }             // File > Save As CSV file
    void Command9_Click() { files_.save_defaults_and_close(); }     // Adjustments' YES: the defaults file written
    void Command8_Click() { files_.restore_defaults_and_close(); }  // Adjustments' NO: the defaults file restored
    void File_exit_Click() { if (files_.check_unsaved() != 0) end_program(); }  // File > Exit, through the guard

    // Overlays, window pictures and printing (picture_desk.h)
    void get_overlay_Click() { pictures_.get_overlay(); }              // Overlays > Get overlay
    void remove_overlay_Click() { display_.remove_background(); }      // Overlays > Remove overlay
    void save_overlay_Click() { pictures_.create_overlay(); }          // Overlays > Save as overlay
    void set_colors_Click() { pictures_.choose_overlay_colour(); }     // Overlays > Set colours
    void limit_lines_Click() { limits_.load_asked(); }                 // Overlays > Limit lines...
    void report_Click() { reports_.write_asked(); }                    // File > Report...
    void remove_limit_lines_Click() { limits_.remove(); }              // Overlays > Remove limit lines
    void limit_trace_b_Click() { limits_.toggle_trace_b(); }           // Overlays > Limits check trace B
    void limit_alarm_Click() { limits_.toggle_alarm(); }               // Overlays > Alarm on a failure
    void save_form_bitmap_Click() { pictures_.save_bitmap(); }         // File > Save window as bitmap
    void print_form_Click() { pictures_.Print_screen(); }              // File > Print
    void Printer_setup_Click() { pictures_.choose_printer(); }         // File > Printer setup

    // Sweep recording and replay (recording_handlers.cpp; the recorder is
    // the recording desk's, recording_desk.h)
    void record_sweeps_Click() { if (recording_.start_asked()) file_.offer_current_name_next(); }  // File > Record sweeps...
    void stop_recording_Click() { recording_.stop(); }  // File > Stop recording
    void replay_recording_Click() { replay_asked(); }  // File > Replay recording...

private:
    void end_program();
    // File > Replay recording...: the recording asked for, played in the
    // port's place.
    void replay_asked();
    void choose_colour(std::int32_t& colour, std::optional<ControlId> swatch);

    CommandLine options_;
    Host& host_;
    Dialogs& dialogs_;
    std::unique_ptr<InstrumentState> state_;
    Panel panel_;
    // Timer1: the run loop's tick, which acquisition runs on and every
    // redraw stops.
    RunTimer timer_;
    // The waterfall's sweeps, pane and pick: it reads the state, sets its
    // own controls and tells the host.
    WaterfallFeed waterfall_;
    // The recorder and the replay's progress: it reads the state, sets its
    // own menu items and status, and asks through the dialogs.
    RecordingDesk recording_;
    // The display's picture, its stores and its redraw.
    DisplayView display_;
    // The port, the capture and the run loop; it announces each sweep
    // captured to the recorder, the waterfall and the window.
    Acquisition acquisition_;
    // The frequency axis and the unit.
    AxisSettings axis_;
    // The file the display belongs to: its name and kind.
    DisplayFile file_;
    // Open, Save, the guard and the defaults file.
    TraceFiles files_;
    // Overlays, bitmaps and printing.
    PictureDesk pictures_;
    // The limit lines and the verdict of each sweep: it reads the state,
    // sets its own menu items and status, and hands the lines to the display.
    LimitWatch limits_;
    // The one-page report: it reads what the others show.
    ReportDesk reports_;
    bool program_ended_ = false;

    // The instrument as start-up left it (keep_start).
    struct Start {
        std::unique_ptr<InstrumentState> state;
        Panel panel;
        DisplayCanvas canvas;
        DisplayFile::Kinds file;
    };
    std::unique_ptr<Start> start_;
};

}  // namespace ktr

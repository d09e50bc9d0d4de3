// The main window of the program: its controls, the instrument state, and the
// handlers of every command. Each handler reads the controls it needs, calls
// the procedure of its subsystem (adapter/, traces/, display/, settings/,
// files/, output/), which works over the form and the state without a window,
// and shows what came of it. The handlers of a subsystem are defined together
// in app/<subsystem>_handlers.cpp.
#pragma once

#include <QImage>
#include <QMainWindow>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "adapter/capture.h"
#include "adapter/sweep_recording.h"
#include "adapter/port_io.h"
#include "app/window_form.h"
#include "display/raster_lines.h"
#include "display/redraw.h"
#include "state/command_line.h"
#include "state/instrument_state.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;

namespace ktr {

class AboutBox;
class CommonDialog;
class DisplaySurface;
class ListCombo;
class PreviewWindow;
class StateCheckBox;
class Swatch;
class WrapButton;


class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `port` is how the window reaches the adapter: the parallel-port
    // device, direct port I/O or the simulated adapter.
    MainWindow(const CommandLine& options, std::unique_ptr<PortIo> port, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The load handler: the start-up sequence. Runs once, before the event
    // loop first processes the window.
    void Form_Load();

    InstrumentState& state() { return *state_; }
    const InstrumentState& state() const { return *state_; }
    // The window's controls as core procedures and scripts see them.
    WindowForm& form() { return form_; }
    const WindowForm& form() const { return form_; }
    CommonDialog& common_dialog() { return *CommonDialog1_; }
    DisplaySurface& display() { return *Picture1_; }
    // The hidden picture stores: the background of every redraw and the
    // clean graticule.
    const QImage& background_store() const { return Picture2_; }
    const QImage& graticule_store() const { return Picture3_; }
    // Sweeps captured since start (scripts wait on it).
    std::uint64_t sweeps_captured() const { return sweeps_captured_; }
    // Opens a trace file as Open does once its name is chosen, with no
    // question and no dialog: true when it was read to its end, or false
    // with `problem` saying why.
    bool open_trace_file_named(const QString& name, std::string& problem);
    // The display as CSV, as File, Save As, CSV file writes it.
    std::string display_csv();

    // The preview of a window picture while a picture command shows it.
    const PreviewWindow* preview() const { return Form2_; }
    // Exit or the close box has ended the program.
    bool program_ended() const { return program_ended_; }
    // Holds the run loop in its wait, as an open dialog does: a script that
    // has seen the sweeps it waited for acts before another is captured.
    void hold_run_loop(bool hold);

    // Sweep recording and replay (recording_handlers.cpp). Plays `recording`
    // back through a simulated adapter that takes the place of the port,
    // paused until RUN: --replay at start, and File > Replay recording.
    void start_replay(Recording recording, const std::string& path);

signals:
    void sweep_captured();

public:
    // Size of the client area below the menu bar, in pixels.
    static constexpr int client_width = 634;   // 9510 twips
    static constexpr int client_height = 405;  // 6075 twips

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The controls, panel by panel, as the window's design places them.
    QWidget* build_client_area();
    void build_display(QWidget* client);
    void build_frequency_group(QWidget* client);
    void build_note_pad(QWidget* client);
    void build_trace_frames(QWidget* client);
    void build_status_line(QWidget* client);
    void build_reference_level(QWidget* client);
    void build_band_select(QWidget* client);
    void build_level_lines(QWidget* client);
    void build_rate_and_filter(QWidget* client);
    void build_run_buttons(QWidget* client);
    void build_adjustments(QWidget* client);
    void build_menus();
    void connect_handlers();

    // Start-up and the window's own panels (shell_panels.cpp)
    void vert_offset_Click();
    void Command7_Click();
    void Information_Click();
    void Command2_Click();
    void Explain_Click();

    // Run/pause loop and redraw cycle (run_loop.cpp)
    void RUN_BUTTON_Click();
    void STOP_BUTTON_Click();
    void Timer1_Timer();
    void step_program();
    void run_pass();
    void continue_run_loop();
    void stop_acquisition_timer();
    void resume_deferred_pass();

    // Unsaved-display guard, New and Exit (unsaved_guard.cpp)
    int check_unsaved();
    // Ends the program at once: no further handler runs.
    void end_program();
    void file_new_Click();
    void File_exit_Click();

    // Adapter link (adapter_handlers.cpp)
    void PortOut(std::uint16_t port, std::uint8_t value);
    std::uint8_t PortIn(std::uint16_t port);
    void test_port();
    void choose_port(ControlId item, std::int16_t base);
    void LPT1_address_Click();
    void LPT2_address_Click();
    void LPT3_address_Click();
    void no_LDX_Click();
    void Command6_Click();
    void get_sweep();
    void adapter_stopped_answering();
    void report_port_problem();

    // Trace modes (trace_handlers.cpp)
    void mode_button(Variant& display, TraceMode mode);
    void Command22_Click();  // trace A CLEAR-WRITE
    void Command30_Click();  // trace A BLANK
    void Command18_Click();  // trace A VIEW
    void Command29_Click();  // trace A MAX HOLD
    void Command5_Click();   // trace A MIN HOLD
    void Command23_Click();  // trace B CLEAR-WRITE
    void Command3_Click();   // trace B BLANK
    void Command19_Click();  // trace B VIEW
    void Command20_Click();  // trace B MAX HOLD
    void Command4_Click();   // trace B MIN HOLD

    // Display (display_handlers.cpp)
    void draw_traces();
    void draw_markers_and_lines(const RedrawReadings& readings, int p1, int p2, int q1, int q2);
    void HScroll5_Change();
    void HScroll6_Change();
    void HScroll3_Change();
    void HScroll7_Change();
    void Option3_Click(int index);
    void Option1_Click(int index);
    void VScroll1_Change();
    void VScroll3_Change();
    void VScroll2_Change();
    void VScroll4_Change();
    void HScroll1_Change();
    void Check1_Click();
    void a_color_Click();
    void b_color_Click();
    void line_color_Click();
    void choose_colour(std::int32_t& colour, std::optional<ControlId> swatch);
    void redraw_if_paused();
    // Peak search: the markers moved through their bars.
    void marker_to_peak_Click();
    void marker_to_next_peak_Click();
    void Picture1_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);
    void Picture1_MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, double x, double y);
    void Picture1_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);

    // Frequency axis and reference level (settings_handlers.cpp)
    void Combo1_Click();
    void set_start_stop();
    void Text5_Change();
    void Text7_Change();
    void HScroll4_Change();
    void Option2_Click(int index);
    void Combo2_Change();

    // Files (file_handlers.cpp)
    void capture_setup();
    bool apply_setup();
    void begin_new_name();
    void keep_last_name();
    void save_traces_Click();
    void open_traces_Click();
    // False when the file could not be written (a cancelled dialog is no
    // failure: nothing was to be written).
    bool save_trace_file();
    void open_trace_file();
    // True when the file was read to its end.
    bool read_trace_file(const QString& name, std::string& problem);
    bool read_old_file(const std::vector<std::uint8_t>& file);
    bool load_old_trace_file(const std::vector<std::uint8_t>& file);
    void show_file_problem(const std::string& problem);
    void clear_display_and_view_trace_a();
    void Command9_Click();
    void Command8_Click();
    // The display as numbers for a spreadsheet.
    void save_csv_Click();
    void save_defaults();
    // `asked`: run by RESTORE rather than at start-up.
    void restore_defaults(bool asked = false);

    // Overlays, window pictures and printing (output_handlers.cpp)
    void get_overlay_Click();
    void remove_overlay_Click();
    void save_overlay_Click();
    void create_overlay();
    void set_colors_Click();
    void save_form_bitmap_Click();
    void save_bitmap();
    void capture_window();
    void print_form_Click();
    void Print_screen();
    void Printer_setup_Click();
    void show_picture_problem(const std::string& problem);
    void show_hint();
    void take_picture_name(const QString& name);
    void give_back_name(const QString& caption);
    QImage window_image();
    void close_preview();
    bool print_page(const QImage& picture);

    // Sweep recording and replay (recording_handlers.cpp)
    void build_recording_status();
    void record_sweeps_Click();
    void stop_recording_Click();
    void replay_recording_Click();
    void record_captured_sweep();
    void show_recording_status();
    void show_recording_problem(const std::string& problem, const QString& title);
    SweepRecorder recorder_;
    // Whether the last recording ended on a failed write (the status says so).
    bool recording_failed_ = false;
    // The replay's source, owned by the port while it plays; its file and
    // the damage that ends it early (empty when whole).
    const ReplaySource* replay_ = nullptr;
    std::string replay_path_;
    std::string replay_damage_;
    QLabel* record_status_ = nullptr;
    // The status's width: what the menus and the badge leave (once known).
    int record_status_room_ = -1;

    CommandLine options_;
    std::unique_ptr<InstrumentState> state_;
    std::unique_ptr<PortIo> port_;
    SweepReader sweep_reader_;
    std::uint64_t sweeps_captured_ = 0;
    WindowForm form_;
    bool program_ended_ = false;
    // Whether file_path (and last_path, and the name the file dialog gives
    // next) names a trace file: a save without a dialog writes only into one.
    bool file_path_is_trace_ = false;
    bool last_path_is_trace_ = false;
    bool dialog_name_is_trace_ = false;
    // The points of the trace being drawn, for the life of the window.
    std::unique_ptr<PointF[]> polyline_;

    // A tick of the run loop arrived while a dialog was open (or while a
    // script held the loop); the pass goes on once that is over.
    bool pass_deferred_ = false;
    bool run_loop_held_ = false;

    // Hidden picture stores: the background of every redraw, and a clean
    // copy of the graticule.
    QImage Picture2_;
    QImage Picture3_;

    CommonDialog* CommonDialog1_ = nullptr;
    // The preview of a window picture, while a picture command runs.
    PreviewWindow* Form2_ = nullptr;
    AboutBox* about_box_ = nullptr;
    QTimer* Timer1_ = nullptr;

    // Display and panels over it
    DisplaySurface* Picture1_ = nullptr;
    QGroupBox* Frame12_ = nullptr;
    QPushButton* Command2_ = nullptr;
    QListWidget* List1_ = nullptr;
    QPushButton* Command6_ = nullptr;

    // Note pad, date, status line, run buttons
    QLabel* Label14_ = nullptr;
    QPlainTextEdit* Text1_ = nullptr;
    QLabel* Label20_ = nullptr;
    QLineEdit* Text3_ = nullptr;
    QLabel* Label15_ = nullptr;
    QPushButton* RUN_BUTTON_ = nullptr;
    QPushButton* STOP_BUTTON_ = nullptr;

    // Trace frames
    QGroupBox* Frame4_ = nullptr;
    QGroupBox* Frame5_ = nullptr;
    WrapButton* Command22_ = nullptr;
    WrapButton* Command30_ = nullptr;
    WrapButton* Command18_ = nullptr;
    WrapButton* Command29_ = nullptr;
    WrapButton* Command5_ = nullptr;
    WrapButton* Command23_ = nullptr;
    WrapButton* Command3_ = nullptr;
    WrapButton* Command19_ = nullptr;
    WrapButton* Command20_ = nullptr;
    WrapButton* Command4_ = nullptr;
    Swatch* Shape8_ = nullptr;
    Swatch* Shape7_ = nullptr;

    // Frequency group: markers and frequency boxes
    QGroupBox* Frame3_ = nullptr;
    std::array<QRadioButton*, 4> Option3_{};
    QScrollBar* HScroll5_ = nullptr;
    QScrollBar* HScroll6_ = nullptr;
    QLabel* Label39_ = nullptr;
    QLabel* Label40_ = nullptr;
    QLabel* Label41_ = nullptr;
    QLineEdit* Text4_ = nullptr;
    QLineEdit* Text5_ = nullptr;
    QLineEdit* Text6_ = nullptr;
    QLineEdit* Text7_ = nullptr;
    QLineEdit* Text8_ = nullptr;
    QScrollBar* HScroll4_ = nullptr;

    // Level-line group
    QGroupBox* Frame9_ = nullptr;
    std::array<QRadioButton*, 4> Option1_{};
    QScrollBar* HScroll3_ = nullptr;
    QScrollBar* HScroll7_ = nullptr;
    QLabel* Label43_ = nullptr;
    QLabel* Label38_ = nullptr;
    QLabel* Label42_ = nullptr;
    QLabel* Label37_ = nullptr;
    QLabel* Label7_ = nullptr;

    // Reference level, band, sweep rate, video filter
    QGroupBox* Frame1_ = nullptr;
    ListCombo* Combo2_ = nullptr;
    std::array<QRadioButton*, 2> Option2_{};
    StateCheckBox* Check1_ = nullptr;
    QGroupBox* Frame2_ = nullptr;
    ListCombo* Combo1_ = nullptr;
    QGroupBox* Frame8_ = nullptr;
    QScrollBar* HScroll2_ = nullptr;
    QGroupBox* Frame7_ = nullptr;
    QScrollBar* HScroll1_ = nullptr;

    // Adjustments
    QGroupBox* Frame11_ = nullptr;
    QScrollBar* VScroll1_ = nullptr;
    QScrollBar* VScroll3_ = nullptr;
    QScrollBar* VScroll4_ = nullptr;
    QScrollBar* VScroll2_ = nullptr;
    QPushButton* Command9_ = nullptr;
    QPushButton* Command7_ = nullptr;
    QPushButton* Command8_ = nullptr;

    // Menus
    QMenu* filename_ = nullptr;
    QAction* file_new_ = nullptr;
    QMenu* open_file_ = nullptr;
    QAction* open_traces_ = nullptr;
    QMenu* save_ = nullptr;
    QAction* save_traces_ = nullptr;
    QAction* save_form_bitmap_ = nullptr;
    QAction* save_csv_ = nullptr;
    QMenu* configure_file_ = nullptr;
    QAction* a_color_ = nullptr;
    QAction* b_color_ = nullptr;
    QAction* line_color_ = nullptr;
    QAction* Printer_setup_ = nullptr;
    QAction* print_form_ = nullptr;
    QAction* File_exit_ = nullptr;
    QMenu* overlays_ = nullptr;
    QAction* get_overlay_ = nullptr;
    QAction* remove_overlay_ = nullptr;
    QAction* save_overlay_ = nullptr;
    QAction* set_colors_ = nullptr;
    QAction* vert_offset_ = nullptr;
    QMenu* markers_menu_ = nullptr;
    QAction* marker_to_peak_ = nullptr;
    QAction* marker_to_next_peak_ = nullptr;
    QMenu* help_me_ = nullptr;
    QAction* Information_ = nullptr;
    QMenu* Check_Port_address_ = nullptr;
    QAction* LPT1_address_ = nullptr;
    QAction* LPT2_address_ = nullptr;
    QAction* LPT3_address_ = nullptr;
    QAction* no_LDX_ = nullptr;
    QAction* Explain_ = nullptr;
};

}  // namespace ktr

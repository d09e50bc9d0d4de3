// The main window: the instrument's controls as widgets, bound to its panel
// both ways, the display showing its canvas, and the platform it needs: the
// common dialog, the run loop's timer, the window's picture, the preview
// and the About box. The instrument (instrument/instrument.h) holds every
// handler; the window only binds and shows.
#pragma once

#include <QImage>
#include <QMainWindow>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "adapter/port_io.h"
#include "adapter/sweep_recording.h"
#include "app/dialog_service.h"
#include "app/panel_binding.h"
#include "instrument/host.h"
#include "instrument/instrument.h"
#include "state/command_line.h"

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
class DisplaySurface;
class ListCombo;
class PreviewWindow;
class StateCheckBox;
class Swatch;
class WrapButton;
class WaterfallWindow;

// The look the program gives its windows, before it makes the first: the
// Fusion style and DejaVu Sans at 10 pixels, which the window's fixed places
// are made for.
void use_program_look();

class MainWindow : public QMainWindow, private Host {
    Q_OBJECT
public:
    // `port` is how the instrument reaches the adapter: the parallel-port
    // device, direct port I/O or the simulated adapter.
    MainWindow(const CommandLine& options, std::unique_ptr<PortIo> port, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The load handler: the start-up sequence.
    void Form_Load() { instrument_->Form_Load(); }

    Instrument& instrument() { return *instrument_; }
    InstrumentState& state() { return instrument_->state(); }
    const InstrumentState& state() const { return instrument_->state(); }
    // The controls as the instrument, core procedures and scripts see them.
    Panel& form() { return instrument_->panel(); }
    const Panel& form() const { return instrument_->panel(); }
    // The widget, action, menu or timer of a control.
    QObject* control(ControlId id) const { return binding_.control(id); }
    CommonDialog& common_dialog() { return common_dialog_; }
    DisplaySurface& display() { return *Picture1_; }
    const QImage& background_store() const { return instrument_->display().background(); }
    const QImage& graticule_store() const { return instrument_->display().graticule(); }
    std::uint64_t sweeps_captured() const { return instrument_->sweeps_captured(); }
    bool open_trace_file_named(const QString& name, std::string& problem)
    {
        return instrument_->files().open_named(name, problem);
    }
    std::string display_csv() { return instrument_->files().display_csv(); }
    // The preview of a window picture while a picture command shows it.
    const PreviewWindow* preview() const { return Form2_; }
    WaterfallWindow* waterfall_window() const { return waterfall_; }
    bool program_ended() const { return instrument_->program_ended(); }
    void hold_run_loop(bool hold) { instrument_->hold_run_loop(hold); }
    // The whole window as the screen shows it (its own drawing where the
    // screen cannot be read), at the screen's device pixels.
    QImage window_image();
    void start_replay(Recording recording, const std::string& path)
    {
        instrument_->start_replay(std::move(recording), path);
    }

signals:
    // A sweep reached the live rows.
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
    void fit_number_boxes(QWidget* client);
    void build_menus();
    void build_recording_status();

    // The host of the instrument (window_host.cpp).
    void start_tick(int ms) override;
    void stop_tick() override;
    void start_recording_poll() override;
    void stop_recording_poll() override;
    void post(std::function<void()> work) override;
    void display_changed() override;
    void process_events() override;
    void show_window() override;
    void set_focus(ControlId control) override;
    void show_about() override;
    void end_program() override;
    QImage window_picture() override;
    void show_preview(const QImage& picture) override;
    void close_preview() override;
    double screen_dpi() const override;
    void show_recording_status(const RecordingStatus& status) override;
    void after_sweep() override;
    void alarm() override;
    void show_waterfall(bool shown) override;
    void waterfall_changed() override;

    CommandLine options_;
    CommonDialog common_dialog_;
    PanelBinding binding_;
    std::unique_ptr<Instrument> instrument_;

    // The preview of a window picture, while a picture command runs.
    PreviewWindow* Form2_ = nullptr;
    WaterfallWindow* waterfall_ = nullptr;
    AboutBox* about_box_ = nullptr;
    QTimer* Timer1_ = nullptr;
    QTimer* recording_poll_ = nullptr;
    QLabel* record_status_ = nullptr;
    // The display, showing the instrument's canvas.
    DisplaySurface* Picture1_ = nullptr;
    // The status's width: what the menus and the badge leave (once known).
    int record_status_room_ = -1;

};

}  // namespace ktr

#include "app/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include "app/about_box.h"
#include "app/controls.h"
#include "app/dialog_service.h"
#include "app/display_surface.h"
#include "display/trace_plot.h"
#include "state/controls.h"
#include "resources/graticule.h"

namespace ktr {
namespace {

QImage graticule_image()
{
    const auto pixels = make_graticule();
    QImage image(graticule_width, graticule_height, QImage::Format_RGB32);
    for (int row = 0; row < graticule_height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int col = 0; col < graticule_width; ++col)
            line[col] = 0xFF000000u | pixels[static_cast<std::size_t>(row * graticule_width + col)];
    }
    return image;
}

}  // namespace

MainWindow::MainWindow(const CommandLine& options, std::unique_ptr<PortIo> port, QWidget* parent)
    : QMainWindow(parent), options_(options), state_(make_instrument_state()), port_(std::move(port))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("KTR-58 SPECTRUM ANALYZER"));
    // Fixed single border, a minimise box and no maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    polyline_ = std::make_unique<PointF[]>(max_trace_points);
    form_.set_window(this);
    build_client_area();
    build_menus();
    // The design-time picture of the display is the graticule.
    Picture1_->set_image(graticule_image());
    if (options_.access == PortAccess::simulated) {
        // Seen at a glance: the sweeps on the display do not come from an analyzer.
        auto* badge = new QLabel(QStringLiteral(" Simulated adapter "), menuBar());
        badge->setObjectName(QStringLiteral("simulation_badge"));
        badge->setToolTip(QStringLiteral("The sweeps come from the built-in simulated LDX-40, not from the port."));
        badge->setStyleSheet(QStringLiteral("background:#ffd24d; color:#000; border:1px solid #8a6d00; margin:2px;"));
        menuBar()->setCornerWidget(badge, Qt::TopRightCorner);
    } else if (!options_.parport_device.empty()) {
        // Every LPT item reaches the one device named with --parport or KTR58_PARPORT.
        auto* badge = new QLabel(QLatin1Char(' ') + QString::fromStdString(options_.parport_device) + QLatin1Char(' '),
                                 menuBar());
        badge->setObjectName(QStringLiteral("parport_badge"));
        badge->setToolTip(QStringLiteral("The adapter is reached through the %1, whatever LPT item is chosen.")
                              .arg(QString::fromStdString(port_->description())));
        menuBar()->setCornerWidget(badge, Qt::TopRightCorner);
    }
    // Beside the corner badge: what is recorded or replayed.
    build_recording_status();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect_handlers();
}

MainWindow::~MainWindow() = default;

// The controls' events and their handlers. Which signal an event is follows
// from the control's kind in the control list.
void MainWindow::connect_handlers()
{
    enum class Event { Click, Change, Timer };
    struct Handler {
        ControlId control;
        Event event;
        void (MainWindow::*handler)();
    };
    static constexpr Handler handlers[] = {
        {ctl::RUN_BUTTON, Event::Click, &MainWindow::RUN_BUTTON_Click},
        {ctl::STOP_BUTTON, Event::Click, &MainWindow::STOP_BUTTON_Click},
        {ctl::Timer1, Event::Timer, &MainWindow::Timer1_Timer},
        {ctl::Command2, Event::Click, &MainWindow::Command2_Click},
        {ctl::Command6, Event::Click, &MainWindow::Command6_Click},
        {ctl::Command7, Event::Click, &MainWindow::Command7_Click},
        {ctl::Command8, Event::Click, &MainWindow::Command8_Click},
        {ctl::Command9, Event::Click, &MainWindow::Command9_Click},
        {ctl::Command22, Event::Click, &MainWindow::Command22_Click},
        {ctl::Command30, Event::Click, &MainWindow::Command30_Click},
        {ctl::Command18, Event::Click, &MainWindow::Command18_Click},
        {ctl::Command29, Event::Click, &MainWindow::Command29_Click},
        {ctl::Command5, Event::Click, &MainWindow::Command5_Click},
        {ctl::Command23, Event::Click, &MainWindow::Command23_Click},
        {ctl::Command3, Event::Click, &MainWindow::Command3_Click},
        {ctl::Command19, Event::Click, &MainWindow::Command19_Click},
        {ctl::Command20, Event::Click, &MainWindow::Command20_Click},
        {ctl::Command4, Event::Click, &MainWindow::Command4_Click},
        {ctl::Check1, Event::Click, &MainWindow::Check1_Click},
        {ctl::HScroll1, Event::Change, &MainWindow::HScroll1_Change},
        {ctl::HScroll3, Event::Change, &MainWindow::HScroll3_Change},
        {ctl::HScroll4, Event::Change, &MainWindow::HScroll4_Change},
        {ctl::HScroll5, Event::Change, &MainWindow::HScroll5_Change},
        {ctl::HScroll6, Event::Change, &MainWindow::HScroll6_Change},
        {ctl::HScroll7, Event::Change, &MainWindow::HScroll7_Change},
        {ctl::VScroll1, Event::Change, &MainWindow::VScroll1_Change},
        {ctl::VScroll2, Event::Change, &MainWindow::VScroll2_Change},
        {ctl::VScroll3, Event::Change, &MainWindow::VScroll3_Change},
        {ctl::VScroll4, Event::Change, &MainWindow::VScroll4_Change},
        {ctl::Text5, Event::Change, &MainWindow::Text5_Change},
        {ctl::Text7, Event::Change, &MainWindow::Text7_Change},
        {ctl::Combo1, Event::Click, &MainWindow::Combo1_Click},
        {ctl::Combo2, Event::Change, &MainWindow::Combo2_Change},
        {ctl::file_new, Event::Click, &MainWindow::file_new_Click},
        {ctl::open_traces, Event::Click, &MainWindow::open_traces_Click},
        {ctl::save_traces, Event::Click, &MainWindow::save_traces_Click},
        {ctl::save_form_bitmap, Event::Click, &MainWindow::save_form_bitmap_Click},
        {ctl::save_csv, Event::Click, &MainWindow::save_csv_Click},
        {ctl::a_color, Event::Click, &MainWindow::a_color_Click},
        {ctl::b_color, Event::Click, &MainWindow::b_color_Click},
        {ctl::line_color, Event::Click, &MainWindow::line_color_Click},
        {ctl::Printer_setup, Event::Click, &MainWindow::Printer_setup_Click},
        {ctl::print_form, Event::Click, &MainWindow::print_form_Click},
        {ctl::File_exit, Event::Click, &MainWindow::File_exit_Click},
        {ctl::record_sweeps, Event::Click, &MainWindow::record_sweeps_Click},
        {ctl::stop_recording, Event::Click, &MainWindow::stop_recording_Click},
        {ctl::replay_recording, Event::Click, &MainWindow::replay_recording_Click},
        {ctl::marker_to_peak, Event::Click, &MainWindow::marker_to_peak_Click},
        {ctl::marker_to_next_peak, Event::Click, &MainWindow::marker_to_next_peak_Click},
        {ctl::get_overlay, Event::Click, &MainWindow::get_overlay_Click},
        {ctl::remove_overlay, Event::Click, &MainWindow::remove_overlay_Click},
        {ctl::save_overlay, Event::Click, &MainWindow::save_overlay_Click},
        {ctl::set_colors, Event::Click, &MainWindow::set_colors_Click},
        {ctl::vert_offset, Event::Click, &MainWindow::vert_offset_Click},
        {ctl::Information, Event::Click, &MainWindow::Information_Click},
        {ctl::LPT1_address, Event::Click, &MainWindow::LPT1_address_Click},
        {ctl::LPT2_address, Event::Click, &MainWindow::LPT2_address_Click},
        {ctl::LPT3_address, Event::Click, &MainWindow::LPT3_address_Click},
        {ctl::no_LDX, Event::Click, &MainWindow::no_LDX_Click},
        {ctl::Explain, Event::Click, &MainWindow::Explain_Click},
    };

    auto on = [this](ControlId id, Event event, auto run) {
        QObject* c = form_.control(id);
        switch (control_entry(id).kind) {
        case ControlKind::button:
            connect(static_cast<QAbstractButton*>(c), &QAbstractButton::clicked, this, run);
            break;
        case ControlKind::option:
            // An option button runs its click handler when it becomes selected.
            connect(static_cast<QAbstractButton*>(c), &QAbstractButton::toggled, this,
                    [run](bool selected) { if (selected) run(); });
            break;
        case ControlKind::check:
            connect(static_cast<QCheckBox*>(c), &QCheckBox::stateChanged, this, run);
            break;
        case ControlKind::scroll:
            connect(static_cast<QScrollBar*>(c), &QScrollBar::valueChanged, this, run);
            break;
        case ControlKind::text:
            connect(static_cast<QLineEdit*>(c), &QLineEdit::textChanged, this, run);
            break;
        case ControlKind::list:
            // A list's click is a selection, by the user or from code; its
            // change is typing.
            if (event == Event::Click) connect(static_cast<ListCombo*>(c), &ListCombo::list_index_set, this, run);
            else connect(static_cast<ListCombo*>(c), &ListCombo::text_typed, this, run);
            break;
        case ControlKind::menu_item:
            connect(static_cast<QAction*>(c), &QAction::triggered, this, run);
            break;
        case ControlKind::timer:
            connect(static_cast<QTimer*>(c), &QTimer::timeout, this, run);
            break;
        default:
            Q_ASSERT_X(false, "connect_handlers", "a control of this kind has no events");
        }
    };
    for (const Handler& h : handlers) on(h.control, h.event, [this, f = h.handler] { (this->*f)(); });
    for (int i = 0; i < 4; ++i) {
        on(marker_selector[static_cast<std::size_t>(i)], Event::Click, [this, i] { Option3_Click(i); });
        on(line_selector[static_cast<std::size_t>(i)], Event::Click, [this, i] { Option1_Click(i); });
    }
    for (int i = 0; i < 2; ++i)
        on(unit_selector[static_cast<std::size_t>(i)], Event::Click, [this, i] { Option2_Click(i); });

    connect(CommonDialog1_, &CommonDialog::all_closed, this, &MainWindow::resume_deferred_pass, Qt::QueuedConnection);
    // Every sweep that reaches the live rows goes into a running recording.
    connect(this, &MainWindow::sweep_captured, this, &MainWindow::record_captured_sweep);
    connect(Picture1_, &DisplaySurface::mouse_pressed, this, &MainWindow::Picture1_MouseDown);
    connect(Picture1_, &DisplaySurface::mouse_moved, this, &MainWindow::Picture1_MouseMove);
    connect(Picture1_, &DisplaySurface::mouse_released, this, &MainWindow::Picture1_MouseUp);
}

}  // namespace ktr

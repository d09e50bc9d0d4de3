#include "app/main_window.h"

#include <QAction>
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
#include "display/display_surface.h"
#include "display/trace_plot.h"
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
    polyline_ = std::make_unique<PixelPos[]>(max_trace_points);
    build_controls();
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
    }
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect_handlers();
}

MainWindow::~MainWindow() = default;

void MainWindow::connect_handlers()
{
    auto click = [this](QAbstractButton* b, void (MainWindow::*handler)()) {
        connect(b, &QAbstractButton::clicked, this, handler);
    };
    auto choose = [this](QAction* a, void (MainWindow::*handler)()) {
        connect(a, &QAction::triggered, this, handler);
    };
    auto change = [this](QScrollBar* bar, void (MainWindow::*handler)()) {
        connect(bar, &QScrollBar::valueChanged, this, handler);
    };

    click(RUN_BUTTON_, &MainWindow::RUN_BUTTON_Click);
    click(STOP_BUTTON_, &MainWindow::STOP_BUTTON_Click);
    connect(Timer1_, &QTimer::timeout, this, &MainWindow::Timer1_Timer);
    connect(CommonDialog1_, &CommonDialog::all_closed, this, &MainWindow::resume_deferred_pass, Qt::QueuedConnection);
    click(Command2_, &MainWindow::Command2_Click);
    click(Command6_, &MainWindow::Command6_Click);
    click(Command7_, &MainWindow::Command7_Click);
    click(Command8_, &MainWindow::Command8_Click);
    click(Command9_, &MainWindow::Command9_Click);

    click(Command22_, &MainWindow::Command22_Click);
    click(Command30_, &MainWindow::Command30_Click);
    click(Command18_, &MainWindow::Command18_Click);
    click(Command29_, &MainWindow::Command29_Click);
    click(Command5_, &MainWindow::Command5_Click);
    click(Command23_, &MainWindow::Command23_Click);
    click(Command3_, &MainWindow::Command3_Click);
    click(Command19_, &MainWindow::Command19_Click);
    click(Command20_, &MainWindow::Command20_Click);
    click(Command4_, &MainWindow::Command4_Click);

    // Option buttons run their click handler when they become selected.
    for (int i = 0; i < 4; ++i) {
        connect(Option3_[static_cast<std::size_t>(i)], &QRadioButton::toggled, this,
                [this, i](bool on) { if (on) Option3_Click(i); });
        connect(Option1_[static_cast<std::size_t>(i)], &QRadioButton::toggled, this,
                [this, i](bool on) { if (on) Option1_Click(i); });
    }
    for (int i = 0; i < 2; ++i)
        connect(Option2_[static_cast<std::size_t>(i)], &QRadioButton::toggled, this,
                [this, i](bool on) { if (on) Option2_Click(i); });
    connect(Check1_, &QCheckBox::stateChanged, this, [this](int) { Check1_Click(); });

    change(HScroll1_, &MainWindow::HScroll1_Change);
    change(HScroll3_, &MainWindow::HScroll3_Change);
    change(HScroll4_, &MainWindow::HScroll4_Change);
    change(HScroll5_, &MainWindow::HScroll5_Change);
    change(HScroll6_, &MainWindow::HScroll6_Change);
    change(HScroll7_, &MainWindow::HScroll7_Change);
    change(VScroll1_, &MainWindow::VScroll1_Change);
    change(VScroll2_, &MainWindow::VScroll2_Change);
    change(VScroll3_, &MainWindow::VScroll3_Change);
    change(VScroll4_, &MainWindow::VScroll4_Change);

    connect(Text5_, &QLineEdit::textChanged, this, &MainWindow::Text5_Change);
    connect(Text7_, &QLineEdit::textChanged, this, &MainWindow::Text7_Change);
    connect(Combo1_, &ListCombo::list_index_set, this, [this](int) { Combo1_Click(); });
    connect(Combo2_, &ListCombo::text_typed, this, [this](const QString&) { Combo2_Change(); });

    connect(Picture1_, &DisplaySurface::mouse_pressed, this, &MainWindow::Picture1_MouseDown);
    connect(Picture1_, &DisplaySurface::mouse_moved, this, &MainWindow::Picture1_MouseMove);
    connect(Picture1_, &DisplaySurface::mouse_released, this, &MainWindow::Picture1_MouseUp);

    choose(file_new_, &MainWindow::file_new_Click);
    choose(open_traces_, &MainWindow::open_traces_Click);
    choose(save_traces_, &MainWindow::save_traces_Click);
    choose(save_form_bitmap_, &MainWindow::save_form_bitmap_Click);
    choose(a_color_, &MainWindow::a_color_Click);
    choose(b_color_, &MainWindow::b_color_Click);
    choose(line_color_, &MainWindow::line_color_Click);
    choose(Printer_setup_, &MainWindow::Printer_setup_Click);
    choose(print_form_, &MainWindow::print_form_Click);
    choose(File_exit_, &MainWindow::File_exit_Click);
    choose(get_overlay_, &MainWindow::get_overlay_Click);
    choose(remove_overlay_, &MainWindow::remove_overlay_Click);
    choose(save_overlay_, &MainWindow::save_overlay_Click);
    choose(set_colors_, &MainWindow::set_colors_Click);
    choose(vert_offset_, &MainWindow::vert_offset_Click);
    choose(Information_, &MainWindow::Information_Click);
    choose(LPT1_address_, &MainWindow::LPT1_address_Click);
    choose(LPT2_address_, &MainWindow::LPT2_address_Click);
    choose(LPT3_address_, &MainWindow::LPT3_address_Click);
    choose(no_LDX_, &MainWindow::no_LDX_Click);
    choose(Explain_, &MainWindow::Explain_Click);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The close box passes through the unsaved-display guard.
    if (check_unsaved() == 0) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace ktr

#include "app/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include "app/about_box.h"
#include "app/display_surface.h"
#include "app/preview_window.h"
#include "app/waterfall_window.h"
#include "app/window_placement.h"

namespace ktr {

void use_program_look()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    QApplication::setFont(font);
}

MainWindow::MainWindow(const CommandLine& options, std::unique_ptr<PortIo> port, QWidget* parent)
    : QMainWindow(parent), options_(options), common_dialog_(this)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("KTR-58 SPECTRUM ANALYZER"));
    // Fixed single border, a minimise box and no maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    instrument_ = std::make_unique<Instrument>(options_, std::move(port), static_cast<Host&>(*this), common_dialog_);
    binding_.set_window(this);
    build_client_area();
    build_menus();
    waterfall_ = new WaterfallWindow(*instrument_, binding_, this);
    // Its close box unticks the menu item, as the item itself would.
    connect(waterfall_, &WaterfallWindow::closed, this, [this] {
        if (instrument_->panel().checked(ctl::show_waterfall)) instrument_->panel().click(ctl::show_waterfall);
    });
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
                              .arg(QString::fromStdString(instrument_->port().description())));
        menuBar()->setCornerWidget(badge, Qt::TopRightCorner);
    }
    // Beside the corner badge: what is recorded or replayed.
    build_recording_status();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The widgets show the panel and turn the user's edits into its sets;
    // the timer's tick and the mouse on the display reach the instrument.
    binding_.bind(instrument_->panel());
    connect(Timer1_, &QTimer::timeout, this, [this] { instrument_->Timer1_Timer(); });
    // A recording read for the waterfall: its progress 20 times a second.
    recording_poll_ = new QTimer(this);
    recording_poll_->setInterval(50);
    connect(recording_poll_, &QTimer::timeout, this, [this] { instrument_->recording_poll_Timer(); });
    auto button_of = [](Qt::MouseButton b) {
        return b == Qt::LeftButton     ? left_button
               : b == Qt::RightButton  ? right_button
               : b == Qt::MiddleButton ? middle_button
                                       : 0;
    };
    auto buttons_of = [](Qt::MouseButtons b) {
        return (b & Qt::LeftButton ? left_button : 0) | (b & Qt::RightButton ? right_button : 0) |
               (b & Qt::MiddleButton ? middle_button : 0);
    };
    auto shift_of = [](Qt::KeyboardModifiers m) {
        return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
    };
    connect(Picture1_, &DisplaySurface::mouse_pressed, this,
            [=, this](Qt::MouseButton b, Qt::KeyboardModifiers m, double x, double y) {
                instrument_->Picture1_MouseDown(button_of(b), shift_of(m), x, y);
            });
    connect(Picture1_, &DisplaySurface::mouse_moved, this,
            [=, this](Qt::MouseButtons b, Qt::KeyboardModifiers m, double x, double y) {
                instrument_->Picture1_MouseMove(buttons_of(b), shift_of(m), x, y);
            });
    connect(Picture1_, &DisplaySurface::mouse_released, this,
            [=, this](Qt::MouseButton b, Qt::KeyboardModifiers m, double x, double y) {
                instrument_->Picture1_MouseUp(button_of(b), shift_of(m), x, y);
            });
}

MainWindow::~MainWindow()
{
    // The instrument goes first: nothing it does reaches the window after this.
    instrument_.reset();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The close box passes through the unsaved-display guard.
    if (instrument_->close_requested()) event->accept();
    else event->ignore();
}

void MainWindow::start_tick(int ms)
{
    Timer1_->setInterval(ms);
    Timer1_->start();
}

void MainWindow::stop_tick() { Timer1_->stop(); }

void MainWindow::start_recording_poll() { recording_poll_->start(); }

void MainWindow::stop_recording_poll() { recording_poll_->stop(); }

void MainWindow::post(std::function<void()> work) { QTimer::singleShot(0, this, std::move(work)); }

void MainWindow::display_changed() { Picture1_->show_canvas(); }

void MainWindow::process_events() { QApplication::processEvents(); }

void MainWindow::show_window()
{
    if (const QScreen* screen = this->screen()) {
        const QSize size = sizeHint();
        move(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    }
    show();
}

void MainWindow::set_focus(ControlId control)
{
    if (auto* w = qobject_cast<QWidget*>(binding_.control(control))) w->setFocus();
}

void MainWindow::show_about()
{
    if (!about_box_) about_box_ = new AboutBox(this);
    about_box_->show();
    about_box_->raise();
}

void MainWindow::end_program()
{
    hide();
    QCoreApplication::exit(0);
}

// The main window as it is on the screen, frame, title bar and menu bar
// included, where the platform lets a program read the screen; elsewhere
// (no display server, Wayland) the window's own rendering with its menu bar.
QImage MainWindow::window_image()
{
    const QString platform = QGuiApplication::platformName();
    const bool screen_readable = platform == QLatin1String("xcb") || platform == QLatin1String("windows") ||
                                 platform == QLatin1String("cocoa");
    QScreen* screen = this->screen();
    if (screen_readable && screen && isVisible() && !isMinimized()) {
        const QRect frame = frameGeometry().translated(-screen->geometry().topLeft());
        const QPixmap shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        if (!shot.isNull() && shot.deviceIndependentSize().toSize() == frame.size())
            return shot.toImage().convertToFormat(QImage::Format_RGB32);
    }
    return grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage MainWindow::window_picture()
{
    const QImage picture = window_image();
    // As with the system's own window copy, the clipboard holds the picture
    // afterwards.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(picture);
    return picture;
}

void MainWindow::show_preview(const QImage& picture)
{
    close_preview();
    Form2_ = new PreviewWindow(this);
    Form2_->show_picture(picture);
}

void MainWindow::close_preview()
{
    if (!Form2_) return;
    Form2_->close();
    delete Form2_;
    Form2_ = nullptr;
}

double MainWindow::screen_dpi() const
{
    const QScreen* screen = this->screen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

void MainWindow::after_sweep() { emit sweep_captured(); }

void MainWindow::alarm() { QApplication::beep(); }

void MainWindow::show_waterfall(bool shown)
{
    if (!shown) {
        waterfall_->hide();
        return;
    }
    if (!waterfall_->isVisible()) {
        // Wholly on the screen that shows this window, beside it where there
        // is room. Until the waterfall's window has been shown its frame is
        // not known: this window's stands for it.
        const bool framed = waterfall_->frameGeometry() != waterfall_->geometry();
        const QWidget* framed_window = framed ? static_cast<QWidget*>(waterfall_) : this;
        const QRect outer = framed_window->frameGeometry();
        const QRect inner = framed_window->geometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        const QSize wanted = waterfall_->sizeHint().grownBy(frame);
        const QScreen* screen = this->screen();
        const QRect placed = screen ? place_beside(frameGeometry(), wanted, screen->availableGeometry(), 8)
                                    : QRect(frameGeometry().topRight() + QPoint(8, 0), wanted);
        waterfall_->resize(placed.size().shrunkBy(frame));
        waterfall_->move(placed.topLeft());
    }
    waterfall_->show();
    waterfall_->raise();
}

void MainWindow::waterfall_changed() { waterfall_->view()->rows_changed(); }

}  // namespace ktr

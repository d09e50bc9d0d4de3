// Overlays, the window as a bitmap file, printing and the printer set-up.
// The picture files and the page are output/'s; these handlers ask for
// names, keep the colours and the file name right on every path, and show
// what could not be done.

#include <QClipboard>
#include <QGuiApplication>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "app/dialog_service.h"
#include "app/display_surface.h"
#include "app/main_window.h"
#include "app/preview_window.h"
#include "display/user_scale.h"
#include "output/page_print.h"
#include "output/picture_files.h"

namespace ktr {

namespace {

// The three drawing colours of the setup record, kept while an overlay is
// drawn in one colour and put back however the command ends.
class KeptColours {
public:
    KeptColours(SetupRecord& setup, DisplaySurface& display)
        : setup_(setup), display_(display), a_(setup.trace_a_rgb), b_(setup.trace_b_rgb), line_(setup.line_rgb)
    {
    }
    ~KeptColours()
    {
        setup_.trace_a_rgb = a_;
        setup_.trace_b_rgb = b_;
        setup_.line_rgb = line_;
        display_.set_text_rgb(display_text_rgb);
    }
    KeptColours(const KeptColours&) = delete;
    KeptColours& operator=(const KeptColours&) = delete;

private:
    SetupRecord& setup_;
    DisplaySurface& display_;
    std::int32_t a_, b_, line_;
};

}  // namespace

void MainWindow::show_picture_problem(const std::string& problem)
{
    CommonDialog1_->message(QString::fromStdString(problem), QStringLiteral("Picture"), MessageButtons::ok,
                            MessageIcon::warning);
}

void MainWindow::show_hint()
{
    CommonDialog1_->message(QStringLiteral("PRESS RUN TO CONTINUE.."), QStringLiteral("TELVO HINT"),
                            MessageButtons::ok, MessageIcon::information);
}

// A new name for the file a picture command writes: the caption names it,
// and a later save without a dialog does not write a trace file into it.
void MainWindow::take_picture_name(const QString& name)
{
    auto& s = *state_;
    s.file_path = Variant::text(name.toStdString());
    file_path_is_trace_ = false;
    dialog_name_is_trace_ = false;
    setWindowTitle(QString::fromStdString(s.caption_base + " " + s.file_path.to_text()));
}

// A picture that could not be written leaves the file name and the caption
// as they were before the command.
void MainWindow::give_back_name(const QString& caption)
{
    keep_last_name();
    setWindowTitle(caption);
}

void MainWindow::get_overlay_Click()
{
    auto& s = *state_;
    s.filter = Variant::text(overlay_file_filter);
    const QString name = CommonDialog1_->show_open(QString::fromLatin1(overlay_file_filter), 1);
    if (name.isEmpty()) return;
    // The next file dialog offers the current file's name, not the overlay's.
    CommonDialog1_->set_file_name(QString::fromStdString(s.file_path.to_text()));
    dialog_name_is_trace_ = file_path_is_trace_;
    std::string problem;
    const auto picture = read_picture(name.toStdString(), QSize(picture_width, picture_height), problem);
    if (!picture) {
        show_picture_problem(problem);
        return;
    }
    Picture2_ = *picture;
    Picture1_->restore_background(Picture2_);
}

void MainWindow::remove_overlay_Click()
{
    Picture2_ = Picture3_;
    step_program();
}

void MainWindow::save_overlay_Click()
{
    create_overlay();
}

void MainWindow::create_overlay()
{
    auto& s = *state_;
    begin_new_name();
    const QString caption_before = windowTitle();

    const KeptColours kept(s.setup, *Picture1_);
    const auto overlay = static_cast<std::int32_t>(s.overlay_rgb.number());
    s.setup.trace_a_rgb = overlay;
    s.setup.trace_b_rgb = overlay;
    s.setup.line_rgb = overlay;
    Picture1_->set_text_rgb(overlay);
    step_program();

    s.filter = Variant::text(overlay_file_filter);
    const QString name = CommonDialog1_->show_save(QString::fromLatin1(overlay_file_filter));
    if (name.isEmpty()) {
        keep_last_name();
        return;
    }
    take_picture_name(name);
    stamp_overlay(Picture1_->image(), overlay);
    Picture1_->refresh();
    std::string problem;
    if (!write_bmp(name.toStdString(), Picture1_->image(), problem)) {
        give_back_name(caption_before);
        show_picture_problem(problem);
    }
}

// A cancelled chooser keeps the overlay colour.
void MainWindow::set_colors_Click()
{
    if (const auto chosen = CommonDialog1_->show_color()) state_->overlay_rgb = Variant::int32(*chosen);
}

void MainWindow::save_form_bitmap_Click()
{
    save_bitmap();
}

void MainWindow::save_bitmap()
{
    auto& s = *state_;
    begin_new_name();
    const QString caption_before = windowTitle();
    capture_window();

    s.filter = Variant::text(bitmap_file_filter);
    const QString name = CommonDialog1_->show_save(QString::fromLatin1(bitmap_file_filter));
    if (name.isEmpty()) {
        keep_last_name();
        close_preview();
        return;
    }
    take_picture_name(name);
    std::string problem;
    const bool written = write_bmp(name.toStdString(), Form2_->picture(), problem);
    close_preview();
    if (!written) {
        give_back_name(caption_before);
        show_picture_problem(problem);
        return;
    }
    show_hint();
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

void MainWindow::capture_window()
{
    stop_acquisition_timer();
    const QImage picture = window_image();
    // As with the system's own window copy, the clipboard holds the picture
    // afterwards.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(picture);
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

void MainWindow::print_form_Click()
{
    Print_screen();
}

void MainWindow::Print_screen()
{
    capture_window();
    const bool printed = print_page(Form2_->picture());
    close_preview();
    if (!printed) return;
    show_hint();
    RUN_BUTTON_->setFocus();
    step_program();
}

// The page on the printer chosen in Printer Setup, or on the system's
// default one. Without any printer the user may write it as a PDF file.
bool MainWindow::print_page(const QImage& picture)
{
    QPrinter* printer = CommonDialog1_->chosen_printer();
    if (printer && printer->outputFormat() == QPrinter::PdfFormat) {
        // Printing into a file: each page gets its name here, so that a
        // second Print does not replace the first page.
        CommonDialog1_->set_file_name(printer->outputFileName());
        const QString name = CommonDialog1_->show_save(QString::fromLatin1(pdf_file_filter));
        if (name.isEmpty()) return false;
        dialog_name_is_trace_ = false;
        printer->setOutputFileName(name);
    }
    std::unique_ptr<QPrinter> fallback;
    if (!printer) {
        fallback = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = fallback.get();
        const std::vector<std::string> installed = installed_printers();
        if (installed.empty()) {
            const MessageReply reply = CommonDialog1_->message(
                QStringLiteral("There is no printer on this machine.\nWrite the page to a PDF file instead?"),
                QStringLiteral("Print"), MessageButtons::yes_no, MessageIcon::question);
            if (reply != MessageReply::yes) return false;
            const QString name = CommonDialog1_->show_save(QString::fromLatin1(pdf_file_filter));
            if (name.isEmpty()) return false;
            dialog_name_is_trace_ = false;
            print_to_pdf(*printer, name.toStdString());
        } else {
            // Without a default one, the first the system lists.
            const std::string chosen = default_printer();
            printer->setPrinterName(QString::fromStdString(chosen.empty() ? installed.front() : chosen));
        }
    }
    const QScreen* screen = this->screen();
    std::string problem;
    if (!print_picture(*printer, picture, screen ? screen->logicalDotsPerInch() : 96.0, problem)) {
        show_picture_problem(problem);
        return false;
    }
    return true;
}

void MainWindow::Printer_setup_Click()
{
    CommonDialog1_->show_printer(QStringLiteral("Select a Printer"));
}

}  // namespace ktr

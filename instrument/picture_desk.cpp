// Overlays, the window as a bitmap file, printing and the printer set-up.

#include "instrument/picture_desk.h"

#include <QPrinter>

#include "display/user_scale.h"
#include "output/page_print.h"
#include "output/picture_files.h"

namespace ktr {

namespace {

// The three drawing colours of the setup record, kept while an overlay is
// drawn in one colour and put back however the command ends.
class KeptColours {
public:
    KeptColours(SetupRecord& setup, DisplayCanvas& display)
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
    DisplayCanvas& display_;
    std::int32_t a_, b_, line_;
};

}  // namespace

PictureDesk::PictureDesk(InstrumentState& state, Panel& panel, Dialogs& dialogs, Host& host, DisplayFile& file,
                         DisplayView& display, RunTimer& timer)
    : state_(state), panel_(panel), dialogs_(dialogs), host_(host), file_(file), display_(display), timer_(timer)
{
}

void PictureDesk::show_picture_problem(const std::string& problem)
{
    dialogs_.message(QString::fromStdString(problem), QStringLiteral("Picture"), MessageButtons::ok,
                     MessageIcon::warning);
}

void PictureDesk::show_hint()
{
    dialogs_.message(QStringLiteral("PRESS RUN TO CONTINUE.."), QStringLiteral("TELVO HINT"),
                     MessageButtons::ok, MessageIcon::information);
}

// A new name for the file a picture command writes: the caption names it,
// and a later save without a dialog does not write a trace file into it.
void PictureDesk::take_picture_name(const QString& name)
{
    file_.name_in_caption(name.toStdString(), false);
}

// A picture that could not be written leaves the file name and the caption
// as they were before the command.
void PictureDesk::give_back_name(const std::string& caption)
{
    file_.keep_last_name();
    panel_.set_caption(caption);
}

void PictureDesk::get_overlay()
{
    state_.file_filter = Variant::text(overlay_file_filter);
    const QString name = dialogs_.show_open(QString::fromLatin1(overlay_file_filter), 1);
    if (name.isEmpty()) return;
    file_.offer_current_name_next();
    std::string problem;
    const auto picture = read_picture(name.toStdString(), QSize(picture_width, picture_height), problem);
    if (!picture) {
        show_picture_problem(problem);
        return;
    }
    display_.set_background(*picture);
}

void PictureDesk::create_overlay()
{
    auto& s = state_;
    file_.begin_new_name();
    const std::string caption_before = panel_.caption();

    const KeptColours kept(s.setup, display_.canvas());
    const auto overlay = static_cast<std::int32_t>(s.overlay_rgb.number());
    s.setup.trace_a_rgb = overlay;
    s.setup.trace_b_rgb = overlay;
    s.setup.line_rgb = overlay;
    display_.canvas().set_text_rgb(overlay);
    display_.redraw();

    const QString name = file_.ask_for_new_name(overlay_file_filter);
    if (name.isEmpty()) return;
    take_picture_name(name);
    stamp_overlay(display_.canvas().image(), overlay);
    display_.changed();
    std::string problem;
    if (!write_bmp(name.toStdString(), display_.canvas().image(), problem)) {
        give_back_name(caption_before);
        show_picture_problem(problem);
    }
}

// A cancelled chooser keeps the overlay colour.
void PictureDesk::choose_overlay_colour()
{
    if (const auto chosen = dialogs_.show_color()) state_.overlay_rgb = Variant::int32(*chosen);
}

void PictureDesk::save_bitmap()
{
    file_.begin_new_name();
    const std::string caption_before = panel_.caption();
    capture_window();

    const QString name = file_.ask_for_new_name(bitmap_file_filter);
    if (name.isEmpty()) {
        close_preview();
        return;
    }
    take_picture_name(name);
    std::string problem;
    const bool written = write_bmp(name.toStdString(), *preview_, problem);
    close_preview();
    if (!written) {
        give_back_name(caption_before);
        show_picture_problem(problem);
        return;
    }
    show_hint();
}

// The window as it is on the screen, on the clipboard too, shown in the
// preview (Form2) while the command runs.
void PictureDesk::capture_window()
{
    timer_.stop_waiting();
    close_preview();
    preview_ = host_.window_picture();
    host_.show_preview(*preview_);
}

void PictureDesk::close_preview()
{
    if (!preview_) return;
    host_.close_preview();
    preview_.reset();
}

void PictureDesk::Print_screen()
{
    capture_window();
    const bool printed = print_page(*preview_);
    close_preview();
    if (!printed) return;
    show_hint();
    host_.set_focus(ctl::RUN_BUTTON);
    display_.redraw();
}

// The page on the printer chosen in Printer Setup, or on the system's
// default one. Without any printer the user may write it as a PDF file.
bool PictureDesk::print_page(const QImage& picture)
{
    QPrinter* printer = dialogs_.chosen_printer();
    if (printer && printer->outputFormat() == QPrinter::PdfFormat) {
        // Printing into a file: each page gets its name here, so that a
        // second Print does not replace the first page.
        dialogs_.set_file_name(printer->outputFileName());
        const QString name = dialogs_.show_save(QString::fromLatin1(pdf_file_filter));
        if (name.isEmpty()) return false;
        printer->setOutputFileName(name);
    }
    std::unique_ptr<QPrinter> fallback;
    if (!printer) {
        fallback = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = fallback.get();
        const std::vector<std::string> installed = installed_printers();
        if (installed.empty()) {
            const MessageReply reply = dialogs_.message(
                QStringLiteral("There is no printer on this machine.\nWrite the page to a PDF file instead?"),
                QStringLiteral("Print"), MessageButtons::yes_no, MessageIcon::question);
            if (reply != MessageReply::yes) return false;
            const QString name = dialogs_.show_save(QString::fromLatin1(pdf_file_filter));
            if (name.isEmpty()) return false;
                print_to_pdf(*printer, name.toStdString());
        } else {
            // Without a default one, the first the system lists.
            const std::string chosen = default_printer();
            printer->setPrinterName(QString::fromStdString(chosen.empty() ? installed.front() : chosen));
        }
    }
    std::string problem;
    if (!print_picture(*printer, picture, host_.screen_dpi(), problem)) {
        show_picture_problem(problem);
        return false;
    }
    return true;
}

void PictureDesk::choose_printer()
{
    dialogs_.show_printer(QStringLiteral("Select a Printer"));
}

}  // namespace ktr

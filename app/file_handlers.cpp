// Files: trace files in both layouts, the defaults file, and the setup
// record between the controls and a file. The bytes and the steps over the
// controls are the core's (files/); the handlers ask for names, report what
// could not be done, and run the window's own steps between.

#include <QDir>
#include <QPushButton>

#include "app/dialog_service.h"
#include "app/display_surface.h"
#include "app/main_window.h"
#include "files/file_io.h"
#include "files/setup_steps.h"
#include "files/trace_file.h"

namespace ktr {

void MainWindow::capture_setup()
{
    ktr::capture_setup(form_, *state_, date_now());
}

// The 2 dB/div box's click behaviour ends a complete apply: a redraw.
bool MainWindow::apply_setup()
{
    if (ktr::apply_setup(form_, *state_) != 0) return false;
    Check1_Click();
    return true;
}

void MainWindow::show_file_problem(const std::string& problem)
{
    CommonDialog1_->message(QString::fromStdString(problem), QStringLiteral("File"), MessageButtons::ok,
                            MessageIcon::warning);
}

void MainWindow::save_traces_Click()
{
    state_->last_path = state_->file_path;
    last_path_is_trace_ = file_path_is_trace_;
    state_->file_path = Variant::text("");
    if (!save_trace_file()) {
        // As before the command.
        state_->file_path = state_->last_path;
        file_path_is_trace_ = last_path_is_trace_;
    }
}

bool MainWindow::save_trace_file()
{
    auto& s = *state_;
    const Variant path_before = s.file_path;
    const bool kind_before = file_path_is_trace_;
    const QString caption_before = windowTitle();
    s.filter = Variant::text(trace_file_filter);
    // A save without a dialog writes only into a trace file: a name that
    // holds the defaults or a picture is asked for again.
    if (!s.file_path.to_text().empty() && !file_path_is_trace_) {
        s.last_path = s.file_path;
        last_path_is_trace_ = file_path_is_trace_;
        s.file_path = Variant::text("");
    }
    if (s.file_path.to_text().empty()) {
        const QString name = CommonDialog1_->show_save(QString::fromLatin1(trace_file_filter));
        if (name.isEmpty()) {
            s.file_path = s.last_path;
            file_path_is_trace_ = last_path_is_trace_;
            return true;
        }
        dialog_name_is_trace_ = true;
        s.file_path = Variant::text(name.toStdString());
        file_path_is_trace_ = true;
        setWindowTitle(QString::fromStdString(s.caption_base + " " + s.file_path.to_text()));
    }
    capture_setup();
    std::string problem;
    const std::vector<std::uint8_t> bytes = trace_file_bytes(s);
    if (bytes.empty()) {
        problem = "Cannot save " + s.file_path.to_text() + ": the sweep is longer than a trace file holds.";
    } else {
        save_file(s.file_path.to_text(), bytes, problem);
    }
    if (!problem.empty()) {
        s.file_path = path_before;
        file_path_is_trace_ = kind_before;
        setWindowTitle(caption_before);
        show_file_problem(problem);
        return false;
    }
    s.display_changed = 0;
    return true;
}

void MainWindow::open_traces_Click()
{
    STOP_BUTTON_Click();
    open_trace_file();
    form_.set_visible(ctl::List1, false);
    form_.set_visible(ctl::Command6, false);
}

void MainWindow::open_trace_file()
{
    auto& s = *state_;
    s.filter = Variant::text(trace_file_filter);
    if (check_unsaved() == 0) return;
    const QString name = CommonDialog1_->show_open(QString::fromLatin1(trace_file_filter), 1);
    if (name.isEmpty()) return;
    dialog_name_is_trace_ = true;
    // The file is read once, for reading only; a name that cannot be read
    // applies nothing.
    std::string problem;
    const auto file = read_file(name.toStdString(), problem);
    if (!file) {
        show_file_problem(problem);
        return;
    }
    s.file_path = Variant::text(name.toStdString());
    file_path_is_trace_ = true;

    ByteReader reader(*file);
    bool read = read_current_layout(reader, form_, s);
    if (read) {
        Check1_Click();
        // The unit options follow the file's ref_unit.
        Combo2_Change();
        stop_acquisition_timer();
        read = set_span_control_from_readout(form_);
    }
    if (!read) {
        s.old_layout_retry = -1;
        read_old_file(*file);
        return;
    }
    clear_display_and_view_trace_a();
    s.old_layout_retry = 0;
}

void MainWindow::read_old_file(const std::vector<std::uint8_t>& file)
{
    load_old_trace_file(file);
}

void MainWindow::load_old_trace_file(const std::vector<std::uint8_t>& file)
{
    ByteReader reader(file);
    if (!read_older_layout_fields(reader, form_, *state_)) return;
    Combo2_Change();
    if (!read_older_layout_block(reader, form_, *state_)) return;
    stop_acquisition_timer();
    clear_display_and_view_trace_a();
}

// The end of both readers: the display cleared, trace A to BLANK and then
// to VIEW as its buttons do, and the focus on RUN.
void MainWindow::clear_display_and_view_trace_a()
{
    Picture1_->set_image(Picture3_);
    Command30_Click();
    Command18_Click();
    RUN_BUTTON_->setFocus();
}

void MainWindow::Command9_Click()
{
    save_defaults();
    form_.set_visible(ctl::Frame11, false);
}

void MainWindow::Command8_Click()
{
    form_.set_visible(ctl::Frame11, false);
    restore_defaults(true);
}

void MainWindow::save_defaults()
{
    auto& s = *state_;
    const Variant path_before = s.file_path;
    const bool kind_before = file_path_is_trace_;
    s.port_word = to_int16(s.Dataport.number());
    s.file_path = Variant::text(defaults_file_name);
    file_path_is_trace_ = false;
    capture_setup();
    std::string problem;
    const std::vector<std::uint8_t> bytes = defaults_file_bytes(s);
    if (bytes.empty()) {
        problem = std::string("Cannot save ") + defaults_file_name + ": the sweep is longer than the file holds.";
    } else {
        save_file(defaults_file_name, bytes, problem);
    }
    if (!problem.empty()) {
        s.file_path = path_before;
        file_path_is_trace_ = kind_before;
        show_file_problem(problem);
        return;
    }
    s.display_changed = 0;
}

void MainWindow::restore_defaults(bool asked)
{
    auto& s = *state_;
    s.file_path = Variant::text(defaults_file_name);
    file_path_is_trace_ = false;
    // Without a defaults file, start-up reads nothing and goes on with its
    // own values; RESTORE says there is nothing to restore.
    std::vector<std::uint8_t> file;
    std::string problem;
    if (file_exists(defaults_file_name)) {
        if (auto bytes = read_file(defaults_file_name, problem)) file = std::move(*bytes);
    } else if (asked) {
        problem = "There are no saved defaults: " + std::string(defaults_file_name) + " was not found in " +
                  QDir::currentPath().toStdString() + ".";
    }
    if (!problem.empty()) {
        show_file_problem(problem);
    } else {
        ByteReader reader(file);
        if (read_defaults(reader, form_, s)) {
            Check1_Click();
            switch (s.port_word) {
            case lpt1_base: LPT1_address_Click(); break;
            case lpt2_base: LPT2_address_Click(); break;
            case lpt3_base: LPT3_address_Click(); break;
            default: break;
            }
            test_port();
        }
    }
    s.file_path = Variant::text(CommonDialog1_->file_name().toStdString());
    file_path_is_trace_ = dialog_name_is_trace_;
}

}  // namespace ktr

// Trace files in both layouts, the defaults file, the unsaved-display guard
// and the setup record between the controls and a file. The bytes and the
// steps over the controls are the core's (files/); this part asks for
// names, reports what could not be done, and runs the display's steps
// between.

#include "instrument/trace_files.h"

#include <QDir>

#include "files/csv_export.h"
#include "files/file_io.h"
#include "files/recording_settings.h"
#include "files/setup_steps.h"
#include "files/trace_file.h"
#include "settings/frequency_axis.h"

namespace ktr {

TraceFiles::TraceFiles(InstrumentState& state, Panel& panel, Dialogs& dialogs, Host& host, DisplayFile& file,
                       DisplayView& display, RunTimer& timer, Acquisition& acquisition)
    : state_(state),
      panel_(panel),
      dialogs_(dialogs),
      host_(host),
      file_(file),
      display_(display),
      timer_(timer),
      acquisition_(acquisition)
{
}

void TraceFiles::capture_setup()
{
    ktr::capture_setup(panel_, state_, host_.date_now());
}

// The 2 dB/div box's click behaviour ends a complete apply: a redraw.
bool TraceFiles::apply_setup()
{
    DisplayView::Act act(display_);
    if (ktr::apply_setup(panel_, state_) != 0) {
        act.drop_redraw();
        return false;
    }
    display_.redraw_at_once();
    return true;
}

bool TraceFiles::after_record_applied()
{
    display_.redraw_at_once();
    display_.follow_reference_level();
    return set_span_control_from_readout(panel_);
}

void TraceFiles::show_file_problem(const std::string& problem)
{
    dialogs_.message(QString::fromStdString(problem), QStringLiteral("File"), MessageButtons::ok,
                     MessageIcon::warning);
}

void TraceFiles::save_as()
{
    file_.begin_new_name();
    if (!save()) file_.keep_last_name();  // as before the command
}

bool TraceFiles::save()
{
    auto& s = state_;
    const DisplayFile::Kept before = file_.keep();
    const std::string caption_before = panel_.caption();
    s.file_filter = Variant::text(trace_file_filter);
    // A save without a dialog writes only into a trace file: a name that
    // holds the defaults or a picture is asked for again.
    if (!file_.path().empty() && !file_.is_trace()) file_.begin_new_name();
    if (file_.path().empty()) {
        const QString name = file_.ask_for_new_name(trace_file_filter);
        if (name.isEmpty()) return true;
        file_.name_in_caption(name.toStdString(), true);
    }
    capture_setup();
    std::string problem;
    const std::vector<std::uint8_t> bytes = trace_file_bytes(s);
    if (bytes.empty()) {
        problem = "Cannot save " + file_.path() + ": the sweep is longer than a trace file holds.";
    } else {
        save_file(file_.path(), bytes, problem);
    }
    if (!problem.empty()) {
        file_.give_back(before);
        panel_.set_caption(caption_before);
        show_file_problem(problem);
        return false;
    }
    s.display_changed = 0;
    return true;
}

void TraceFiles::open()
{
    acquisition_.pause();
    state_.file_filter = Variant::text(trace_file_filter);
    if (check_unsaved() != 0) {
        const QString name = dialogs_.show_open(QString::fromLatin1(trace_file_filter), 1);
        std::string problem;
        if (!name.isEmpty() && !read_trace_file(name, problem)) show_file_problem(problem);
    }
    panel_.set_visible(ctl::List1, false);
    panel_.set_visible(ctl::Command6, false);
}

bool TraceFiles::open_named(const QString& name, std::string& problem)
{
    state_.file_filter = Variant::text(trace_file_filter);
    if (read_trace_file(name, problem)) return true;
    if (problem.empty()) {
        problem = "Cannot open ";
        problem += name.toStdString();
        problem += ": it is not a trace file of either layout, or it is damaged.";
    }
    return false;
}

bool TraceFiles::read_trace_file(const QString& name, std::string& problem)
{
    // The file is read once, for reading only; a name that cannot be read
    // applies nothing.
    const auto file = read_file(name.toStdString(), problem);
    if (!file) return false;
    return read_trace_bytes(name, *file, problem);
}

bool TraceFiles::open_bytes(const QString& name, const std::vector<std::uint8_t>& file, std::string& problem)
{
    state_.file_filter = Variant::text(trace_file_filter);
    return read_trace_bytes(name, file, problem);
}

bool TraceFiles::open_settings(const SetupRecord& settings, std::string& problem)
{
    const SetupRecord kept = state_.setup;
    state_.setup = settings;
    const std::vector<std::uint8_t> bytes = trace_file_bytes(state_);
    state_.setup = kept;
    if (bytes.empty()) {
        problem = "its settings give a sweep longer than any";
        return false;
    }
    return open_bytes(QStringLiteral("the recording's settings"), bytes, problem);
}

void TraceFiles::apply_recorded_settings(const std::optional<SetupRecord>& settings)
{
    if (!settings) return;
    // Only what gives the sweeps their meaning: the note, the date, the
    // trace modes, markers and lines stay the display's.
    const BeforeRead before = keep_before_read();
    state_.setup = with_sweep_meaning(setup_of(panel_, state_, state_.setup.date_saved), *settings);
    if (!apply_setup() || !after_record_applied()) {
        put_back(before);
        show_file_problem("The recording's settings could not be given to the display: a control refused one. "
                          "The display keeps its own, and the recording's frequencies and levels may read otherwise "
                          "than when it was recorded.");
    }
}

// What reading a file changes: the state (into a store kept from the first
// read: a fresh 1.3 MB each time is paid again in page faults), the panel,
// the display and the display's file.
TraceFiles::BeforeRead TraceFiles::keep_before_read()
{
    if (!state_before_read_) state_before_read_ = make_instrument_state();
    *state_before_read_ = state_;
    return {panel_, display_.canvas(), file_.keep()};
}

void TraceFiles::put_back(const BeforeRead& before)
{
    state_ = *state_before_read_;
    panel_.restore(before.panel);
    display_.canvas() = before.canvas;
    display_.canvas().set_image(before.canvas.image().copy());
    file_.give_back(before.file);
    display_.changed();
}

// The whole file is in `file_bytes`. A file that reads whole as neither
// layout (an empty or cut file, a picture opened by mistake) changes
// nothing: every control, the state, the display and the file name are put
// back as they were, and `problem` says why.
bool TraceFiles::read_trace_bytes(const QString& name, const std::vector<std::uint8_t>& file_bytes,
                                  std::string& problem)
{
    if (file_bytes.empty()) {
        problem = "Cannot open " + name.toStdString() + ": the file is empty.";
        return false;
    }
    const BeforeRead before = keep_before_read();
    DisplayView::Act act(display_);
    if (read_trace_layouts(name, file_bytes)) return true;
    act.drop_redraw();
    put_back(before);
    problem = "Cannot open " + name.toStdString() +
              ": it is not a trace file of either layout, or it is cut short or damaged.";
    return false;
}

bool TraceFiles::read_trace_layouts(const QString& name, const std::vector<std::uint8_t>& file_bytes)
{
    auto& s = state_;
    file_.name(name.toStdString(), true);

    ByteReader reader(file_bytes);
    // A file cut short is no trace file of this layout.
    bool whole = false;
    bool read = read_current_layout(reader, panel_, s, &whole) && whole;
    if (read) {
        read = after_record_applied();
        timer_.stop_waiting();
    }
    if (!read) {
        s.old_layout_retry = -1;
        return read_old_file(file_bytes);
    }
    clear_display_and_view_trace_a();
    s.old_layout_retry = 0;
    return true;
}

bool TraceFiles::read_old_file(const std::vector<std::uint8_t>& file)
{
    ByteReader reader(file);
    if (!read_older_layout_fields(reader, panel_, state_)) return false;
    display_.follow_reference_level();
    bool whole = false;
    if (!read_older_layout_block(reader, panel_, state_, &whole) || !whole) return false;
    timer_.stop_waiting();
    clear_display_and_view_trace_a();
    return true;
}

// The end of both readers: the display cleared, trace A to BLANK and then
// to VIEW as its buttons do, and the focus on RUN.
void TraceFiles::clear_display_and_view_trace_a()
{
    display_.clear();
    display_.show_trace_a_stored();
    host_.set_focus(ctl::RUN_BUTTON);
}

int TraceFiles::check_unsaved()
{
    if (state_.display_changed != -1) return -1;
    switch (dialogs_.message(QStringLiteral("save file ?"), QStringLiteral("display has changed"),
                             MessageButtons::yes_no_cancel, MessageIcon::question)) {
    case MessageReply::yes:
        // A cancelled save dialog goes on; a save that failed keeps
        // everything, as Cancel does.
        return save() ? -1 : 0;
    case MessageReply::no: return -1;
    default: return 0;
    }
}

void TraceFiles::new_display()
{
    auto& s = state_;
    if (check_unsaved() == 0) return;
    for (int n = 0; n <= VariantRow::last_index; ++n) {
        s.stored_a[n] = Cell::int16(0);
        s.stored_b[n] = Cell::int16(0);
    }
    s.n = static_cast<std::int16_t>(VariantRow::last_index);
    file_.name("", false);
    panel_.set_text(ctl::Label20, "Today's Date");
    panel_.set_text(ctl::Text3, general_date_text(host_.date_now()));
    panel_.set_caption(s.caption_base + " untitled");
    s.display_changed = 0;
}

void TraceFiles::save_defaults_and_close()
{
    save_defaults();
    panel_.set_visible(ctl::Frame11, false);
}

void TraceFiles::restore_defaults_and_close()
{
    panel_.set_visible(ctl::Frame11, false);
    restore_defaults();
}

void TraceFiles::save_defaults()
{
    auto& s = state_;
    const DisplayFile::Kept before = file_.keep();
    s.port_word = to_int16(s.Dataport.number());
    file_.name(defaults_file_name, false);
    capture_setup();
    std::string problem;
    const std::vector<std::uint8_t> bytes = defaults_file_bytes(s);
    if (bytes.empty()) {
        problem = std::string("Cannot save ") + defaults_file_name + ": the sweep is longer than the file holds.";
    } else {
        save_file(defaults_file_name, bytes, problem);
    }
    if (!problem.empty()) {
        file_.give_back(before);
        show_file_problem(problem);
        return;
    }
    s.display_changed = 0;
}

// The defaults file's settings, memories and port word, whole or not at
// all: a file that is not a whole defaults record (cut short, empty, a
// picture, a setting no control takes) changes nothing, and `problem` says
// what is wrong with it.
bool TraceFiles::apply_defaults_bytes(const std::vector<std::uint8_t>& file, std::string& problem)
{
    auto& s = state_;
    if (file.empty()) {
        problem = "it is empty";
        return false;
    }
    const BeforeRead before = keep_before_read();
    DisplayView::Act act(display_);
    file_.name(defaults_file_name, false);
    ByteReader reader(file);
    problem = read_defaults(reader, panel_, s);
    if (problem.empty() && !set_span_control_from_readout(panel_)) problem = "its span is out of range";
    if (!problem.empty()) {
        act.drop_redraw();
        put_back(before);
        return false;
    }
    after_record_applied();
    return true;
}

bool TraceFiles::restore_defaults()
{
    auto& s = state_;
    file_.name(defaults_file_name, false);
    bool restored = true;
    if (!file_exists(defaults_file_name)) {
        // Without a defaults file, start-up and RESTORE take the factory
        // settings, which no file holds.
        apply_factory_settings();
    } else if (std::string problem; auto file = read_file(defaults_file_name, problem)) {
        if (apply_defaults_bytes(*file, problem)) {
            // While acquiring, the port stays the one the sweeps come
            // through (it can no longer be changed), and needs no test: an
            // adapter test between two sweeps finds no byte ready and
            // would call a working adapter absent.
            if (s.running.number() == 0) {
                switch (s.port_word) {
                case lpt1_base: panel_.click(ctl::LPT1_address); break;
                case lpt2_base: panel_.click(ctl::LPT2_address); break;
                case lpt3_base: panel_.click(ctl::LPT3_address); break;
                default: break;
                }
                acquisition_.test_port();
            }
        } else {
            restored = false;
            show_file_problem("The defaults file " + QDir::current().absoluteFilePath(defaults_file_name).toStdString() +
                              " is not used: " + problem + ". Nothing of it is applied; YES in Adjustments writes "
                              "the current settings over it.");
        }
    } else {
        restored = false;
        show_file_problem(problem);
    }
    // The file dialog offers its last name again, but the display now holds
    // the defaults, not that file's traces: a save without a dialog (the
    // guard's Yes) asks for a name rather than writing into it.
    file_.name(dialogs_.file_name().toStdString(), false);
    return restored;
}

// The settings of a first start, without a defaults file: start-up's own
// values, with the analyzer's 500-sample sweeps expected from the first
// sweep on (so that it is stored), both memories drawing 500 samples (so
// that MAX HOLD and MIN HOLD show the first sweep), and the horizontal gain
// and position that put sample 0 on the graticule's left edge and sample
// 500 on its right edge. The adapter's port is not among them: it stays
// the one in use.
void TraceFiles::keep_factory_settings()
{
    capture_setup();
    factory_setup_ = state_.setup;
    factory_setup_.sweep_len = factory_sweep_len;
    factory_setup_.horizontal_gain = factory_horizontal_gain;
    factory_setup_.horizontal_position = factory_horizontal_position;
}

void TraceFiles::apply_factory_settings()
{
    auto& s = state_;
    s.setup = factory_setup_;
    s.setup.date_saved = host_.date_now();
    // No file is read: the caption keeps its name.
    const std::string caption = panel_.caption();
    const int step = ktr::apply_setup(panel_, s);
    panel_.set_caption(caption);
    if (step != 0) return;
    after_record_applied();
    // The span box as start-up writes it, from its control.
    span_control_changed(panel_);
}

std::string TraceFiles::display_csv()
{
    return trace_csv(panel_, state_);
}

// An export: the display's file name and caption stay as they are.
void TraceFiles::save_csv()
{
    const QString name = dialogs_.show_save(QString::fromLatin1(csv_file_filter));
    if (name.isEmpty()) return;
    const std::string csv = display_csv();
    std::string problem;
    if (!save_file(name.toStdString(), std::vector<std::uint8_t>(csv.begin(), csv.end()), problem))
        show_file_problem(problem);
}

}  // namespace ktr

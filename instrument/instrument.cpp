// The instrument's construction, its handler table, the load handler, and
// what spans parts.
// Setting a control from code runs its own handler, so the order of the
// start-up steps matters.

#include "instrument/instrument.h"

#include "adapter/handshake.h"
#include "adapter/simulated_adapter.h"
#include "display/adjustments.h"
#include "files/setup_steps.h"

namespace ktr {
namespace {

// The handler table: which handler runs for a control's event. A click is
// a press of a button or menu item, a check box changing, an option button
// becoming selected, or a list item selected (by the user or from code); a
// change is a bar moving, a text box written, or a list's text typed.
struct Handler {
    ControlId control;
    ControlEvent event;
    void (Instrument::*run)() = nullptr;
    void (Instrument::*run_indexed)(int) = nullptr;
    int index = 0;
};

using E = ControlEvent;
using I = Instrument;

const Handler handlers[] = {
    {ctl::RUN_BUTTON, E::click, &I::RUN_BUTTON_Click},
    {ctl::STOP_BUTTON, E::click, &I::STOP_BUTTON_Click},
    {ctl::Command2, E::click, &I::Command2_Click},
    {ctl::Command6, E::click, &I::Command6_Click},
    {ctl::Command7, E::click, &I::Command7_Click},
    {ctl::Command8, E::click, &I::Command8_Click},
    {ctl::Command9, E::click, &I::Command9_Click},
    {ctl::Command22, E::click, &I::Command22_Click},
    {ctl::Command30, E::click, &I::Command30_Click},
    {ctl::Command18, E::click, &I::Command18_Click},
    {ctl::Command29, E::click, &I::Command29_Click},
    {ctl::Command5, E::click, &I::Command5_Click},
    {ctl::Command23, E::click, &I::Command23_Click},
    {ctl::Command3, E::click, &I::Command3_Click},
    {ctl::Command19, E::click, &I::Command19_Click},
    {ctl::Command20, E::click, &I::Command20_Click},
    {ctl::Command4, E::click, &I::Command4_Click},
    {ctl::Check1, E::click, &I::Check1_Click},
    {ctl::HScroll1, E::change, &I::HScroll1_Change},
    {ctl::HScroll3, E::change, &I::HScroll3_Change},
    {ctl::HScroll4, E::change, &I::HScroll4_Change},
    {ctl::HScroll5, E::change, &I::HScroll5_Change},
    {ctl::HScroll6, E::change, &I::HScroll6_Change},
    {ctl::HScroll7, E::change, &I::HScroll7_Change},
    {ctl::VScroll1, E::change, &I::VScroll1_Change},
    {ctl::VScroll2, E::change, &I::VScroll2_Change},
    {ctl::VScroll3, E::change, &I::VScroll3_Change},
    {ctl::VScroll4, E::change, &I::VScroll4_Change},
    {ctl::Text5, E::change, &I::Text5_Change},
    {ctl::Text7, E::change, &I::Text7_Change},
    {ctl::Combo1, E::click, &I::Combo1_Click},
    {ctl::Combo2, E::click, &I::Combo2_Click},
    {ctl::Combo2, E::change, &I::Combo2_Change},
    {ctl::Option3_0, E::click, nullptr, &I::Option3_Click, 0},
    {ctl::Option3_1, E::click, nullptr, &I::Option3_Click, 1},
    {ctl::Option3_2, E::click, nullptr, &I::Option3_Click, 2},
    {ctl::Option3_3, E::click, nullptr, &I::Option3_Click, 3},
    {ctl::Option1_0, E::click, nullptr, &I::Option1_Click, 0},
    {ctl::Option1_1, E::click, nullptr, &I::Option1_Click, 1},
    {ctl::Option1_2, E::click, nullptr, &I::Option1_Click, 2},
    {ctl::Option1_3, E::click, nullptr, &I::Option1_Click, 3},
    {ctl::Option2_0, E::click, nullptr, &I::Option2_Click, 0},
    {ctl::Option2_1, E::click, nullptr, &I::Option2_Click, 1},
    {ctl::file_new, E::click, &I::file_new_Click},
    {ctl::open_traces, E::click, &I::open_traces_Click},
    {ctl::save_traces, E::click, &I::save_traces_Click},
    {ctl::save_form_bitmap, E::click, &I::save_form_bitmap_Click},
    {ctl::save_csv, E::click, &I::save_csv_Click},
    {ctl::a_color, E::click, &I::a_color_Click},
    {ctl::b_color, E::click, &I::b_color_Click},
    {ctl::line_color, E::click, &I::line_color_Click},
    {ctl::Printer_setup, E::click, &I::Printer_setup_Click},
    {ctl::print_form, E::click, &I::print_form_Click},
    {ctl::File_exit, E::click, &I::File_exit_Click},
    {ctl::record_sweeps, E::click, &I::record_sweeps_Click},
    {ctl::stop_recording, E::click, &I::stop_recording_Click},
    {ctl::replay_recording, E::click, &I::replay_recording_Click},
    {ctl::open_recording, E::click, &I::open_recording_Click},
    {ctl::recording_scrub, E::change, &I::recording_scrub_Change},
    {ctl::show_waterfall, E::click, &I::show_waterfall_Click},
    {ctl::waterfall_low, E::change, &I::waterfall_low_Change},
    {ctl::waterfall_high, E::change, &I::waterfall_high_Change},
    {ctl::waterfall_auto, E::click, &I::waterfall_auto_Click},
    {ctl::marker_to_peak, E::click, &I::marker_to_peak_Click},
    {ctl::marker_to_next_peak, E::click, &I::marker_to_next_peak_Click},
    {ctl::marker_levels, E::click, &I::marker_levels_Click},
    {ctl::get_overlay, E::click, &I::get_overlay_Click},
    {ctl::limit_lines, E::click, &I::limit_lines_Click},
    {ctl::report, E::click, &I::report_Click},
    {ctl::remove_limit_lines, E::click, &I::remove_limit_lines_Click},
    {ctl::limit_trace_b, E::click, &I::limit_trace_b_Click},
    {ctl::limit_alarm, E::click, &I::limit_alarm_Click},
    {ctl::remove_overlay, E::click, &I::remove_overlay_Click},
    {ctl::save_overlay, E::click, &I::save_overlay_Click},
    {ctl::set_colors, E::click, &I::set_colors_Click},
    {ctl::vert_offset, E::click, &I::vert_offset_Click},
    {ctl::Information, E::click, &I::Information_Click},
    {ctl::LPT1_address, E::click, &I::LPT1_address_Click},
    {ctl::LPT2_address, E::click, &I::LPT2_address_Click},
    {ctl::LPT3_address, E::click, &I::LPT3_address_Click},
    {ctl::no_LDX, E::click, &I::no_LDX_Click},
    {ctl::Explain, E::click, &I::Explain_Click},
};

// The table by control and event, built once.
struct HandlerIndex {
    std::array<const Handler*, control_count * 2> by_event{};
    HandlerIndex()
    {
        for (const Handler& h : handlers) by_event[index_of(h.control) * 2 + static_cast<std::size_t>(h.event)] = &h;
    }
};

}  // namespace

Instrument::Instrument(const CommandLine& options, std::unique_ptr<PortIo> port, Host& host, Dialogs& dialogs)
    : options_(options),
      host_(host),
      dialogs_(dialogs),
      state_(make_instrument_state()),
      timer_(panel_, host_),
      waterfall_(*state_, panel_, host_, dialogs_),
      recording_(*state_, panel_, dialogs_, host_),
      display_(*state_, panel_, host_, timer_, waterfall_),
      acquisition_(*state_, panel_, host_, dialogs_, timer_, std::move(port),
                   // A pass draws when sweeps came or something else changed.
                   {.show_pass =
                        [this](bool news) {
                            if (news || display_.stale()) display_.redraw();
                        },
                    // RUN: the live sweeps again, in the waterfall too.
                    .started =
                        [this] {
                            waterfall_.leave_recording();
                            waterfall_.drop_pick();
                            limits_.run_started();
                        },
                    // Each sweep captured, in one place: its limit verdict,
                    // the recorder takes it, then the waterfall's live rows,
                    // then the window.
                    .sweep_captured =
                        [this](SimClock::time_point read_at, std::span<const std::uint8_t> bytes) {
                            limits_.sweep_captured(bytes);
                            recording_.sweep_captured(read_at, limits_.last_verdict(), limits_.path());
                            waterfall_.add_captured_sweep(read_at);
                            host_.after_sweep();
                        }}),
      axis_(*state_, panel_, display_),
      file_(*state_, panel_, dialogs_),
      files_(*state_, panel_, dialogs_, host_, file_, display_, timer_, acquisition_),
      pictures_(*state_, panel_, dialogs_, host_, file_, display_, timer_),
      limits_(*state_, panel_, dialogs_, host_, display_),
      reports_(*state_, panel_, dialogs_, display_, file_, limits_)
{
    panel_.on_event = [this](ControlId c, ControlEvent e) { handle(c, e); };
    // What a redraw shows is judged against the limit lines while paused.
    display_.redrawn = [this] { limits_.redrawn(); };
}

Instrument::~Instrument() = default;

void Instrument::handle(ControlId control, ControlEvent event)
{
    static const HandlerIndex index;
    const Handler* h = index.by_event[index_of(control) * 2 + static_cast<std::size_t>(event)];
    if (!h) return;
    const DisplayView::Act act(display_);
    if (h->run) (this->*h->run)();
    else (this->*h->run_indexed)(h->index);
}

void Instrument::keep_start()
{
    start_ = std::make_unique<Start>();
    start_->state = make_instrument_state();
    *start_->state = *state_;
    start_->panel = panel_;
    start_->canvas = display_.canvas();
    // Pixels of its own, so that going back never shares a picture.
    start_->canvas.set_image(display_.canvas().image().copy());
    start_->file = file_.kinds();
}

void Instrument::back_to_start()
{
    if (!start_) return;
    *state_ = *start_->state;
    panel_ = start_->panel;
    // Into the canvas's own pixels: a picture assigned would be allocated
    // anew at the first redraw.
    DisplayCanvas& canvas = display_.canvas();
    canvas.restore_background(start_->canvas.image());
    canvas.set_scale(start_->canvas.scale());
    canvas.set_text_rgb(start_->canvas.text_rgb());
    file_.restore(start_->file);
    host_.stop_tick();
}

void Instrument::Form_Load(StartUp how)
{
    // Start-up is one act: what its steps ask to redraw is drawn once.
    const DisplayView::Act act(display_);
    auto& s = *state_;
    Panel& f = panel_;

    // The adapter help list, shown while no adapter is detected.
    f.set_list_items(ctl::List1, {"1. Check the cables", "2. Is Spectrum Analyzer turned on?",
                                  "3. Check parallel port address", "( Select 'HELP' in menu bar.)",
                                  "( Present Port address 378H )", "4. Press CLEAR/WRITE TRACE A",
                                  "Then Press RUN button."});
    // Paused.
    s.running = Variant::int16(0);
    // The background store and the clean graticule store take the display's picture.
    display_.keep_stores();
    // The analyzer's sweep is expected.
    expect_sweep_len(s, Cell::int16(factory_sweep_len));
    // Level lines and frequency markers OFF.
    f.set_checked(line_selector[1], true);
    f.set_checked(marker_selector[1], true);
    // The markers' levels shown beside them.
    f.set_checked(ctl::marker_levels, true);
    // The information panel closed.
    f.set_visible(ctl::Frame12, false);
    // The window shown, centred on the screen.
    host_.show_window();
    // The caption.
    s.caption_base = "TELVO  KTR-58 SPECTRUM ANALYZER ";
    f.set_caption(s.caption_base);
    // The acquisition timer stopped.
    timer_.stop_waiting();
    // Today's date in the date box.
    f.set_text(ctl::Label20, "Today's Date");
    f.set_text(ctl::Text3, general_date_text(host_.date_now()));
    // The display's scale until the first redraw sets its own.
    display_.canvas().set_scale(startup_display_scale);
    // The band list; selecting entry 0 runs the band selection, which then
    // runs once more as the entry is picked.
    f.set_list_items(ctl::Combo1,
                     {"   0 -  500 MHz", " 500 - 1000 MHz", " 950 - 1450 MHz", "1250 - 1750 MHz", "3700 - 4200 MHz"});
    f.set_text(ctl::Combo1, "    0 -  500 MHz");
    f.set_list_index(ctl::Combo1, 0);
    f.pick_list_item(ctl::Combo1, 0);
    // The reference-level list.
    f.set_list_items(ctl::Combo2, {" 49"});
    f.set_list_index(ctl::Combo2, 0);
    // dBm, which runs the unit switch.
    f.set_checked(unit_selector[1], true);
    // The frequency boxes: the centre; start and stop follow at the first redraw.
    f.set_text(ctl::Text4, "");
    f.set_text(ctl::Text5, factory_centre_mhz);
    f.set_text(ctl::Text6, "");
    // The trace colours.
    s.setup.trace_a_rgb = default_trace_a_rgb;
    f.set_fill_colour(ctl::Shape8, s.setup.trace_a_rgb);
    s.setup.trace_b_rgb = default_trace_b_rgb;
    f.set_fill_colour(ctl::Shape7, s.setup.trace_b_rgb);
    // The LPT1 addresses.
    s.Dataport = Variant::int16(lpt1_base);
    s.Systemport = Variant::int16(lpt1_base + 1);
    // Every sample plotted until the first redraw reads the video filter.
    s.filter = Variant::int16(1);
    // The bars.
    f.set_value(ctl::VScroll1, factory_vertical_position);
    f.set_value(ctl::VScroll2, factory_horizontal_position + 50);
    horizontal_position_changed(f, s);
    f.set_value(ctl::VScroll3, factory_vertical_gain);
    f.set_value(ctl::HScroll1, factory_video_filter);
    f.set_value(ctl::HScroll2, factory_sweep_rate);
    f.set_value(ctl::HScroll3, factory_level_line_1);
    f.set_value(ctl::HScroll4, factory_span_control);
    files_.keep_factory_settings();
    if (how == StartUp::program) {
        // The defaults file, which may select the adapter's port, or the
        // factory settings without one or with one that cannot be used;
        // then the adapter test.
        if (!files_.restore_defaults()) files_.apply_factory_settings();
        acquisition_.test_port();
    } else {
        // A fresh instrument reads no defaults file.
        files_.apply_factory_settings();
    }
    // Trace B BLANK, whatever the defaults file recorded.
    f.click(ctl::Command3);
}

// What spans parts: the colour choosers (a dialog, the setup record, the
// display), the replay (the recording desk's file in the port's place),
// and the end of the program (the guard, acquisition, the window).

// A colour chosen goes into the setup record (and the trace's swatch) and is
// drawn at once. A cancelled chooser changes nothing.
void Instrument::choose_colour(std::int32_t& colour, std::optional<ControlId> swatch)
{
    const auto chosen = dialogs_.show_color();
    if (!chosen) return;
    colour = *chosen;
    if (swatch) panel_.set_fill_colour(*swatch, colour);
    display_.redraw_at_once();
}

void Instrument::replay_asked()
{
    std::string path;
    bool chosen = false;
    auto recording = recording_.open_replay(path, chosen);
    if (chosen) file_.offer_current_name_next();
    if (recording) start_replay(std::move(*recording), path);
}

// The replay takes the port's place, paused, on the port selected, so that
// the adapter test finds it there and RUN plays it.
void Instrument::start_replay(Recording recording, const std::string& path)
{
    const std::int32_t length = recording.header.sweep_len;
    acquisition_.replace_port(
        std::make_unique<SimulatedAdapter>(recording_.play(std::move(recording), path), registers_of(*state_).data));
    // The first sweep meets the length it met live, and is taken or
    // refused as it was.
    if (length >= 0 && length <= VariantRow::last_index)
        expect_sweep_len(*state_, Cell::int16(static_cast<std::int16_t>(length)));
    acquisition_.test_port();
    recording_.show_status();
}

// Ends the program at once: no further handler runs.
void Instrument::end_program()
{
    program_ended_ = true;
    acquisition_.end();
    host_.end_program();
}

// The close box passes through the unsaved-display guard.
bool Instrument::close_requested()
{
    if (program_ended_) return true;
    if (files_.check_unsaved() == 0) return false;
    if (!program_ended_) end_program();
    return true;
}

}  // namespace ktr

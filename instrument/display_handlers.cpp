// Display: the redraw of the traces, markers and level lines, the
// positioning, gain, filter and colour controls, and the mouse on the display.

#include "display/adjustments.h"
#include "display/markers.h"
#include "display/mouse_drag.h"
#include "display/peak_search.h"
#include "display/redraw.h"
#include "instrument/instrument.h"
#include "output/display_picture.h"

namespace ktr {

void Instrument::draw_traces()
{
    // The readouts are recomputed here: a redraw asked for is made.
    redraw_wanted_ = false;
    const RedrawReadings readings = read_redraw_settings(panel_, *state_);
    last_readings_ = readings;
    waterfall_.follow_traces();
    TracePass pass{TracePainter(pixel_buffer(canvas_.image()), polyline_.get()), false, std::nullopt};
    draw_trace_memories(*state_, pass);
    waterfall_.draw_pick(canvas_.image(), polyline_.get());
    if (pass.scale) canvas_.set_scale(*pass.scale);
    display_changed();
    if (pass.failed) return;

    canvas_.set_scale(fixed_display_scale);
    draw_markers_and_lines(readings, panel_.value(ctl::HScroll5), panel_.value(ctl::HScroll6),
                           panel_.value(ctl::HScroll3), panel_.value(ctl::HScroll7));
}

// The last step of every redraw, in the fixed display scale, with the four
// bar positions read before either kind is drawn. Each step is painted as it
// ends: CF and RL redraw from inside their step while paused, and what the
// step drew before that must lie under the nested redraw, not over it.
void Instrument::draw_markers_and_lines(const RedrawReadings& readings, int p1, int p2, int q1, int q2)
{
    const DisplayMarks markers = marker_step(panel_, *state_, readings, p1, p2);
    paint_marks(canvas_.image(), fixed_display_scale, markers, canvas_.text_rgb());
    const DisplayMarks lines = level_line_step(panel_, *state_, readings, q1, q2);
    paint_marks(canvas_.image(), fixed_display_scale, lines, canvas_.text_rgb());
    display_changed();
}

// The marker and level-line bars and selectors redraw while paused; while
// acquiring, the next pass shows them.
void Instrument::HScroll5_Change() { redraw_if_paused(); }
void Instrument::HScroll6_Change() { redraw_if_paused(); }
void Instrument::HScroll3_Change() { redraw_if_paused(); }
void Instrument::HScroll7_Change() { redraw_if_paused(); }
void Instrument::Option3_Click(int /*index*/) { redraw_if_paused(); }
void Instrument::Option1_Click(int /*index*/) { redraw_if_paused(); }

// The positioning and filter bars leave a value for the redraw and ask for one.
void Instrument::VScroll1_Change() { redraw_if_paused(); }
void Instrument::VScroll3_Change() { redraw_if_paused(); }
void Instrument::HScroll1_Change() { redraw_if_paused(); }

void Instrument::VScroll2_Change()
{
    horizontal_position_changed(panel_, *state_);
    redraw_if_paused();
}

void Instrument::VScroll4_Change()
{
    horizontal_gain_changed(panel_, *state_);
    redraw_if_paused();
}

// Marker 1 to the highest point of the trace on display (shown with the
// markers ON if they were off), through its bar, so that the bar's own
// change and the redraw run as for a drag.
void Instrument::marker_to_peak_Click()
{
    const auto p = peak_marker_position(*state_, plotting_step(panel_.value(ctl::HScroll1) * 0.1));
    if (!p) return;
    if (!panel_.checked(marker_selector[0]) && !panel_.checked(marker_selector[3]))
        panel_.set_checked(marker_selector[0], true);
    panel_.set_value(ctl::HScroll5, *p);
}

// Marker 2 to the highest peak at least a division from marker 1, with
// both markers and their difference shown (d/F).
void Instrument::marker_to_next_peak_Click()
{
    const auto p = next_peak_marker_position(*state_, plotting_step(panel_.value(ctl::HScroll1) * 0.1),
                                             panel_.value(ctl::HScroll5));
    if (!p) return;
    if (!panel_.checked(marker_selector[3])) panel_.set_checked(marker_selector[3], true);
    panel_.set_value(ctl::HScroll6, *p);
}

void Instrument::Check1_Click() { redraw_at_once(); }  // 2 dB/div: redraws at once, acquiring or not

// A redraw at once, acquiring or not; while acquiring the run loop goes on
// waiting for the next sweep (a redraw alone would leave its timer off).
void Instrument::redraw_at_once()
{
    step_program();
    if (state_->running.number() != 0) start_timer(5);
}

// A colour chosen goes into the setup record (and the trace's swatch) and is
// drawn at once. A cancelled chooser changes nothing.
void Instrument::choose_colour(std::int32_t& colour, std::optional<ControlId> swatch)
{
    const auto chosen = dialogs_.show_color();
    if (!chosen) return;
    colour = *chosen;
    if (swatch) panel_.set_fill_colour(*swatch, colour);
    redraw_at_once();
}

void Instrument::a_color_Click() { choose_colour(state_->setup.trace_a_rgb, ctl::Shape8); }
void Instrument::b_color_Click() { choose_colour(state_->setup.trace_b_rgb, ctl::Shape7); }
void Instrument::line_color_Click() { choose_colour(state_->setup.line_rgb, std::nullopt); }

// Grabbing and dragging markers and level lines: the handlers set the
// bars, whose change handlers redraw.
void Instrument::Picture1_MouseDown(int button, int /*shift*/, double x, double y)
{
    press_on_display(panel_, *state_, button == left_button, x, y);
}

void Instrument::Picture1_MouseMove(int /*button*/, int /*shift*/, double x, double y)
{
    move_on_display(panel_, *state_, x, y);
}

void Instrument::Picture1_MouseUp(int /*button*/, int /*shift*/, double /*x*/, double /*y*/)
{
    release_on_display(*state_);
}

}  // namespace ktr

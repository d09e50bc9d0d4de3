// Display: the redraw of the traces, markers and level lines, the
// positioning, gain, filter and colour controls, and the mouse on the display.

#include "app/dialog_service.h"
#include "app/display_surface.h"
#include "app/main_window.h"
#include "display/adjustments.h"
#include "display/markers.h"
#include "display/mouse_drag.h"
#include "display/peak_search.h"
#include "display/redraw.h"
#include "output/display_picture.h"

namespace ktr {

void MainWindow::draw_traces()
{
    const RedrawReadings readings = read_redraw_settings(form_, *state_);
    TracePass pass{TracePainter(pixel_buffer(Picture1_->image()), polyline_.get()), false, std::nullopt};
    draw_trace_memories(*state_, pass);
    if (pass.scale) Picture1_->set_scale(*pass.scale);
    Picture1_->refresh();
    if (pass.failed) return;

    Picture1_->set_scale(fixed_display_scale);
    draw_markers_and_lines(readings, form_.value(ctl::HScroll5), form_.value(ctl::HScroll6), form_.value(ctl::HScroll3),
                           form_.value(ctl::HScroll7));
}

// The last step of every redraw, in the fixed display scale, with the four
// bar positions read before either kind is drawn. Each step is painted as it
// ends: CF and RL redraw from inside their step while paused, and what the
// step drew before that must lie under the nested redraw, not over it.
void MainWindow::draw_markers_and_lines(const RedrawReadings& readings, int p1, int p2, int q1, int q2)
{
    const DisplayMarks markers = marker_step(form_, *state_, readings, p1, p2);
    paint_marks(Picture1_->image(), fixed_display_scale, markers, Picture1_->text_rgb());
    const DisplayMarks lines = level_line_step(form_, *state_, readings, q1, q2);
    paint_marks(Picture1_->image(), fixed_display_scale, lines, Picture1_->text_rgb());
    Picture1_->refresh();
}

// The marker and level-line bars and selectors redraw while paused; while
// acquiring, the next pass shows them.
void MainWindow::HScroll5_Change() { redraw_if_paused(); }
void MainWindow::HScroll6_Change() { redraw_if_paused(); }
void MainWindow::HScroll3_Change() { redraw_if_paused(); }
void MainWindow::HScroll7_Change() { redraw_if_paused(); }
void MainWindow::Option3_Click(int /*index*/) { redraw_if_paused(); }
void MainWindow::Option1_Click(int /*index*/) { redraw_if_paused(); }

// The positioning and filter bars leave a value for the redraw and ask for one.
void MainWindow::VScroll1_Change() { redraw_if_paused(); }
void MainWindow::VScroll3_Change() { redraw_if_paused(); }
void MainWindow::HScroll1_Change() { redraw_if_paused(); }

void MainWindow::VScroll2_Change()
{
    horizontal_position_changed(form_, *state_);
    redraw_if_paused();
}

void MainWindow::VScroll4_Change()
{
    horizontal_gain_changed(form_, *state_);
    redraw_if_paused();
}

// Marker 1 to the highest point of the trace on display (shown with the
// markers ON if they were off), through its bar, so that the bar's own
// change and the redraw run as for a drag.
void MainWindow::marker_to_peak_Click()
{
    const auto p = peak_marker_position(*state_, plotting_step(form_.value(ctl::HScroll1) * 0.1));
    if (!p) return;
    if (!form_.checked(marker_selector[0]) && !form_.checked(marker_selector[3]))
        form_.set_checked(marker_selector[0], true);
    form_.set_value(ctl::HScroll5, *p);
}

// Marker 2 to the highest peak at least a division from marker 1, with
// both markers and their difference shown (d/F).
void MainWindow::marker_to_next_peak_Click()
{
    const auto p = next_peak_marker_position(*state_, plotting_step(form_.value(ctl::HScroll1) * 0.1),
                                             form_.value(ctl::HScroll5));
    if (!p) return;
    if (!form_.checked(marker_selector[3])) form_.set_checked(marker_selector[3], true);
    form_.set_value(ctl::HScroll6, *p);
}

// The 2 dB/div box redraws at once, acquiring or not.
void MainWindow::Check1_Click()
{
    step_program();
}

// A colour chosen goes into the setup record (and the trace's swatch) and is
// drawn at once. A cancelled chooser changes nothing.
void MainWindow::choose_colour(std::int32_t& colour, std::optional<ControlId> swatch)
{
    const auto chosen = CommonDialog1_->show_color();
    if (!chosen) return;
    colour = *chosen;
    if (swatch) form_.set_fill_colour(*swatch, colour);
    step_program();
}

void MainWindow::a_color_Click() { choose_colour(state_->setup.trace_a_rgb, ctl::Shape8); }
void MainWindow::b_color_Click() { choose_colour(state_->setup.trace_b_rgb, ctl::Shape7); }
void MainWindow::line_color_Click() { choose_colour(state_->setup.line_rgb, std::nullopt); }

// Grabbing and dragging markers and level lines: the handlers set the
// bars, whose change handlers redraw.
void MainWindow::Picture1_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers /*shift*/, double x, double y)
{
    press_on_display(form_, *state_, button == Qt::LeftButton, x, y);
}

void MainWindow::Picture1_MouseMove(Qt::MouseButtons /*buttons*/, Qt::KeyboardModifiers /*shift*/, double x, double y)
{
    move_on_display(form_, *state_, x, y);
}

void MainWindow::Picture1_MouseUp(Qt::MouseButton /*button*/, Qt::KeyboardModifiers /*shift*/, double /*x*/,
                                  double /*y*/)
{
    release_on_display(*state_);
}

}  // namespace ktr

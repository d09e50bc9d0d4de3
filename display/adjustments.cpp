// Positioning, gain, video filter, 2 dB/div and colour controls. None of
// them draws: each leaves a value for the redraw and asks for one.

#include <QScrollBar>

#include "app/controls.h"
#include "app/dialog_service.h"
#include "app/main_window.h"

namespace ktr {

void MainWindow::VScroll1_Change() { redraw_if_paused(); }
void MainWindow::VScroll3_Change() { redraw_if_paused(); }
void MainWindow::HScroll1_Change() { redraw_if_paused(); }

void MainWindow::VScroll2_Change()
{
    state_->h_offset = static_cast<std::int16_t>(VScroll2_->value() - 50);
    redraw_if_paused();
}

void MainWindow::VScroll4_Change()
{
    state_->h_gain.assign(Cell::int16(static_cast<std::int16_t>(VScroll4_->value())));
    redraw_if_paused();
}

// The 2 dB/div box redraws at once, acquiring or not.
void MainWindow::Check1_Click()
{
    step_program();
}

// A colour chosen goes into the setup record (and the trace's swatch) and is
// drawn at once. A cancelled chooser changes nothing.
void MainWindow::choose_colour(std::int32_t& colour, Swatch* swatch)
{
    const auto chosen = CommonDialog1_->show_color();
    if (!chosen) return;
    colour = *chosen;
    if (swatch) swatch->set_fill_rgb(colour);
    step_program();
}

void MainWindow::a_color_Click() { choose_colour(state_->setup.trace_a_rgb, Shape8_); }
void MainWindow::b_color_Click() { choose_colour(state_->setup.trace_b_rgb, Shape7_); }
void MainWindow::line_color_Click() { choose_colour(state_->setup.line_rgb, nullptr); }

}  // namespace ktr

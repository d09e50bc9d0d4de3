// Trace modes: the mode buttons of traces A and B.

#include "app/main_window.h"
#include "traces/trace_modes.h"

namespace ktr {

// Hands the press to press_mode_button, which changes the state for the given display slot and
// says how much must be redrawn. The switch then redraws the traces alone, steps the program, or
// does nothing.
void MainWindow::mode_button(Variant& display, TraceMode mode)
{
    switch (press_mode_button(*state_, display, mode)) {
    case ModeRedraw::none: break;
    case ModeRedraw::traces_only: draw_traces(); break;
    case ModeRedraw::full: step_program(); break;
    }
}

// Commands 22, 30, 18, 29 and 5 are trace A's buttons, and 23, 3, 19, 20 and 4 are trace B's. Both
// run in the order clear-write, blank, view, max hold, min hold, as the layout places them.
void MainWindow::Command22_Click() { mode_button(state_->display_a, mode_clear_write); }
void MainWindow::Command30_Click() { mode_button(state_->display_a, mode_blank); }
void MainWindow::Command18_Click() { mode_button(state_->display_a, mode_view); }
void MainWindow::Command29_Click() { mode_button(state_->display_a, mode_max_hold); }
void MainWindow::Command5_Click() { mode_button(state_->display_a, mode_min_hold); }
void MainWindow::Command23_Click() { mode_button(state_->display_b, mode_clear_write); }
void MainWindow::Command3_Click() { mode_button(state_->display_b, mode_blank); }
void MainWindow::Command19_Click() { mode_button(state_->display_b, mode_view); }
void MainWindow::Command20_Click() { mode_button(state_->display_b, mode_max_hold); }
void MainWindow::Command4_Click() { mode_button(state_->display_b, mode_min_hold); }

}  // namespace ktr

// The modes of traces A and B and what an accepted sweep does to their memories.

#include "app/main_window.h"
#include "traces/trace_memory.h"

namespace ktr {

void MainWindow::Store_traces()
{
    store_traces(*state_);
}

// A mode button sets the mode; while paused, CLEAR-WRITE shows nothing yet,
// MIN HOLD draws the memory over what the display shows, the others redraw.
// A mode change never fills or clears a memory by itself.
void MainWindow::mode_button(Variant& display, TraceMode mode)
{
    display.assign(Cell::int16(mode));
    if (state_->running.number() != 0) return;
    switch (mode) {
    case mode_clear_write: break;
    case mode_min_hold: draw_traces(); break;
    default: step_program(); break;
    }
}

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

// RUN and PAUSE, the acquisition timer and the redraw cycle.
// The procedures are still empty; start-up already calls them in order.

#include "app/main_window.h"

namespace ktr {

void MainWindow::RUN_BUTTON_Click()
{
}

void MainWindow::STOP_BUTTON_Click()
{
}

void MainWindow::Timer1_Timer()
{
}

void MainWindow::step_program()
{
}

}  // namespace ktr

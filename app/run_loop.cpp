// Filled in as the acquisition and display commands are built.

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

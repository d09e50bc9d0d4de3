// Filled in as the acquisition and display commands are built.

#include "app/main_window.h"

namespace ktr {

void MainWindow::Command9_Click()
{
}

void MainWindow::Command8_Click()
{
}

void MainWindow::save_defaults()
{
}

void MainWindow::restore_defaults()
{
}

}  // namespace ktr

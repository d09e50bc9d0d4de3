// The defaults file "default.dat": YES and RESTORE.
// The procedures are still empty; start-up already calls them in order.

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

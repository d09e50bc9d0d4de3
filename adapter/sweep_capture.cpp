// Filled in as the acquisition and display commands are built.

#include "app/main_window.h"

namespace ktr {

void MainWindow::read_byte()
{
}

void MainWindow::get_sweep()
{
}

}  // namespace ktr

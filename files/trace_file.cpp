// Saving and opening trace files, the older layout included.
// The procedures are still empty; start-up already calls them in order.

#include "app/main_window.h"

namespace ktr {

void MainWindow::save_traces_Click()
{
}

void MainWindow::open_traces_Click()
{
}

void MainWindow::save_trace_file()
{
}

void MainWindow::open_trace_file()
{
}

void MainWindow::read_old_file()
{
}

void MainWindow::load_old_trace_file()
{
}

}  // namespace ktr

// Files: trace files, the defaults file, and the setup record between the
// controls and a file. Not built yet: saving and opening do nothing, and
// start-up's read of the defaults file finds nothing to apply.

#include "app/main_window.h"

namespace ktr {

void MainWindow::capture_setup() {}

// Not built yet: applies nothing and reports failure.
bool MainWindow::apply_setup()
{
    return false;
}

void MainWindow::save_traces_Click() {}
void MainWindow::open_traces_Click() {}
void MainWindow::save_trace_file() {}
void MainWindow::open_trace_file() {}
void MainWindow::read_old_file() {}
void MainWindow::load_old_trace_file() {}
void MainWindow::Command9_Click() {}
void MainWindow::Command8_Click() {}
void MainWindow::save_defaults() {}
void MainWindow::restore_defaults() {}

}  // namespace ktr

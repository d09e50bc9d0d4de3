// The guard that offers to save an unsaved display, New and Exit.
// The procedures are still empty; start-up already calls them in order.

#include "app/main_window.h"

namespace ktr {

void MainWindow::file_new_Click()
{
}

void MainWindow::File_exit_Click()
{
}

// -1 to go on, 0 to stop.
int MainWindow::check_unsaved()
{
    return -1;
}

}  // namespace ktr

// The guard that offers to save an unsaved display, New and Exit. Not built
// yet: New and Exit do nothing, and the guard always lets the close go on.

#include "app/main_window.h"

namespace ktr {

void MainWindow::file_new_Click() {}
void MainWindow::File_exit_Click() {}

// -1 to go on, 0 to stop.
int MainWindow::check_unsaved()
{
    return -1;
}

}  // namespace ktr

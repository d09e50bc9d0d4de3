// Filled in as the acquisition and display commands are built.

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

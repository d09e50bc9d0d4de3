// Filled in as the acquisition and display commands are built.

#include "app/main_window.h"

namespace ktr {

void MainWindow::capture_setup()
{
}

// Reports success; fails at the first value a control rejects.
bool MainWindow::apply_setup()
{
    return false;
}

}  // namespace ktr

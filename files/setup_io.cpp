// Filling the setup record from the controls and giving it back to them.
// The procedures are still empty; start-up already calls them in order.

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

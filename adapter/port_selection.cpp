// The adapter test and the choice of parallel port.
// The procedures are still empty; start-up already calls them in order.

#include "app/main_window.h"

namespace ktr {

void MainWindow::test_port()
{
}

void MainWindow::LPT1_address_Click()
{
}

void MainWindow::LPT2_address_Click()
{
}

void MainWindow::LPT3_address_Click()
{
}

void MainWindow::no_LDX_Click()
{
}

void MainWindow::Command6_Click()
{
}

}  // namespace ktr

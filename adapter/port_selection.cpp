// Filled in as the acquisition and display commands are built.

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

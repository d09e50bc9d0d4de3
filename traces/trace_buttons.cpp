// Filled in as the acquisition and display commands are built.

#include "app/main_window.h"

namespace ktr {

void MainWindow::Store_traces()
{
}

void MainWindow::Command22_Click()
{
}

void MainWindow::Command30_Click()
{
}

void MainWindow::Command18_Click()
{
}

void MainWindow::Command29_Click()
{
}

void MainWindow::Command5_Click()
{
}

void MainWindow::Command23_Click()
{
}

void MainWindow::Command3_Click()
{
}

void MainWindow::Command19_Click()
{
}

void MainWindow::Command20_Click()
{
}

void MainWindow::Command4_Click()
{
}

}  // namespace ktr

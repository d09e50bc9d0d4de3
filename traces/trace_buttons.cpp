// The modes of traces A and B and what an accepted sweep does to their memories.
// The procedures are still empty; start-up already calls them in order.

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

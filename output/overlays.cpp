// Filled in as the acquisition and display commands are built.

#include "app/main_window.h"

namespace ktr {

void MainWindow::get_overlay_Click()
{
}

void MainWindow::remove_overlay_Click()
{
}

void MainWindow::save_overlay_Click()
{
}

void MainWindow::create_overlay()
{
}

void MainWindow::set_colors_Click()
{
}

}  // namespace ktr

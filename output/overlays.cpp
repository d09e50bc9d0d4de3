// Creating, installing and removing overlays.
// The procedures are still empty; start-up already calls them in order.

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

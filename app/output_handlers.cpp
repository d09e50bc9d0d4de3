// Overlays, the window as a bitmap file, printing and the printer set-up.
// Not built yet: the menu items do nothing.

#include "app/main_window.h"

namespace ktr {

void MainWindow::get_overlay_Click() {}
void MainWindow::remove_overlay_Click() {}
void MainWindow::save_overlay_Click() {}
void MainWindow::create_overlay() {}
void MainWindow::set_colors_Click() {}
void MainWindow::save_form_bitmap_Click() {}
void MainWindow::save_bitmap() {}
void MainWindow::capture_window() {}
void MainWindow::print_form_Click() {}
void MainWindow::Print_screen() {}
void MainWindow::Printer_setup_Click() {}

}  // namespace ktr

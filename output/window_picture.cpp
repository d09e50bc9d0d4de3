// The window as a bitmap file or on paper, and the printer set-up.
// The procedures are still empty; start-up already calls them in order.

#include "app/main_window.h"

namespace ktr {

void MainWindow::save_form_bitmap_Click()
{
}

void MainWindow::save_bitmap()
{
}

void MainWindow::capture_window()
{
}

void MainWindow::print_form_Click()
{
}

void MainWindow::Print_screen()
{
}

void MainWindow::Printer_setup_Click()
{
}

}  // namespace ktr

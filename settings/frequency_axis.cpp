// Band, centre, span, start and stop.
// The procedures are still empty; start-up already calls them in order.

#include "app/main_window.h"

namespace ktr {

void MainWindow::Combo1_Click()
{
}

void MainWindow::set_start_stop()
{
}

void MainWindow::Text5_Change()
{
}

void MainWindow::Text7_Change()
{
}

void MainWindow::HScroll4_Change()
{
}

}  // namespace ktr

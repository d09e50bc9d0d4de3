// Positioning, gain, video filter, 2 dB/div and colour controls.
// The procedures are still empty; start-up already calls them in order.

#include "app/main_window.h"

namespace ktr {

void MainWindow::VScroll1_Change()
{
}

void MainWindow::VScroll3_Change()
{
}

void MainWindow::VScroll2_Change()
{
}

void MainWindow::VScroll4_Change()
{
}

void MainWindow::HScroll1_Change()
{
}

void MainWindow::Check1_Click()
{
}

void MainWindow::a_color_Click()
{
}

void MainWindow::b_color_Click()
{
}

void MainWindow::line_color_Click()
{
}

}  // namespace ktr

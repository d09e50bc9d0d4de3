// Frequency markers and level lines with their readouts.
// The procedures are still empty; start-up already calls them in order.

#include "app/main_window.h"

namespace ktr {

void MainWindow::HScroll5_Change()
{
}

void MainWindow::HScroll6_Change()
{
}

void MainWindow::HScroll3_Change()
{
}

void MainWindow::HScroll7_Change()
{
}

void MainWindow::Option3_Click(int /*index*/)
{
}

void MainWindow::Option1_Click(int /*index*/)
{
}

// The last step of every redraw, in the fixed display scale, with the four
// bar positions read before either kind is drawn.
void MainWindow::draw_markers_and_lines(int /*p1*/, int /*p2*/, int /*q1*/, int /*q2*/)
{
}

}  // namespace ktr

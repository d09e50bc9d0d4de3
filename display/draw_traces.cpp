// Drawing traces A and B, and the raw sweep, over the background.
// The procedures are still empty; start-up already calls them in order.

#include "app/main_window.h"

namespace ktr {

void MainWindow::draw_traces()
{
}

void MainWindow::draw_Trace_a()
{
}

void MainWindow::draw_peak_detected_a()
{
}

void MainWindow::draw_stored_trace_a()
{
}

void MainWindow::draw_trace_b()
{
}

void MainWindow::draw_peak_detected_b()
{
}

void MainWindow::draw_stored_trace_b()
{
}

void MainWindow::draw_Trace_c()
{
}

}  // namespace ktr

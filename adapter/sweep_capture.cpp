// Reading one byte from the adapter and cutting the stream into sweeps.
// The procedures are still empty; start-up already calls them in order.

#include "app/main_window.h"

namespace ktr {

void MainWindow::read_byte()
{
}

void MainWindow::get_sweep()
{
}

}  // namespace ktr

// Reference level and its unit, dBm or dBmv.
// The procedures are still empty; start-up already calls them in order.

#include "app/main_window.h"

namespace ktr {

void MainWindow::Option2_Click(int /*index*/)
{
}

void MainWindow::Combo2_Change()
{
}

}  // namespace ktr

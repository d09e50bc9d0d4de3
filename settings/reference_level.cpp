// Filled in as the acquisition and display commands are built.

#include "app/main_window.h"

namespace ktr {

void MainWindow::Option2_Click(int /*index*/)
{
}

void MainWindow::Combo2_Change()
{
}

}  // namespace ktr

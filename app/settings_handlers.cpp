// Frequency axis and reference level. The band selection, the span and
// centre cascades and the unit switch are not built yet: their handlers do
// nothing, though start-up already runs them in order.

#include "app/main_window.h"

namespace ktr {

void MainWindow::Combo1_Click() {}
void MainWindow::set_start_stop() {}
void MainWindow::Text5_Change() {}
void MainWindow::Text7_Change() {}
void MainWindow::HScroll4_Change() {}
void MainWindow::Option2_Click(int /*index*/) {}
void MainWindow::Combo2_Change() {}

}  // namespace ktr

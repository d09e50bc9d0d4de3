// Grabbing and dragging markers and level lines on the display.
// The procedures are still empty; start-up already calls them in order.

#include "app/main_window.h"

namespace ktr {

void MainWindow::Picture1_MouseDown(Qt::MouseButton /*button*/, Qt::KeyboardModifiers /*shift*/, double /*x*/, double /*y*/)
{
}

void MainWindow::Picture1_MouseMove(Qt::MouseButtons /*buttons*/, Qt::KeyboardModifiers /*shift*/, double /*x*/, double /*y*/)
{
}

void MainWindow::Picture1_MouseUp(Qt::MouseButton /*button*/, Qt::KeyboardModifiers /*shift*/, double /*x*/, double /*y*/)
{
}

}  // namespace ktr

// The panels that the window opens and closes itself: the Adjustments frame,
// the information panel and the About box.

#include <QGroupBox>

#include "app/about_box.h"
#include "app/main_window.h"

namespace ktr {

void MainWindow::vert_offset_Click()
{
    Frame11_->show();
}

void MainWindow::Command7_Click()
{
    Frame11_->hide();
}

void MainWindow::Information_Click()
{
    Frame12_->show();
}

void MainWindow::Command2_Click()
{
    Frame12_->hide();
}

void MainWindow::Explain_Click()
{
    if (!about_box_) about_box_ = new AboutBox(this);
    about_box_->show();
    about_box_->raise();
}

}  // namespace ktr

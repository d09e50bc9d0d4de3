// The adapter test and the choice of parallel port.

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "adapter/handshake.h"
#include "app/dialog_service.h"
#include "app/main_window.h"

namespace ktr {

void MainWindow::PortOut(std::uint16_t port, std::uint8_t value)
{
    port_->out(port, value);
}

std::uint8_t MainWindow::PortIn(std::uint16_t port)
{
    return port_->in(port);
}

void MainWindow::test_port()
{
    switch (test_adapter(*port_, registers_of(*state_), *state_)) {
    case AdapterVerdict::not_detected:
        Label15_->setText(QStringLiteral("LDX-40 Not Detected"));
        Command6_->show();
        List1_->show();
        RUN_BUTTON_->setEnabled(false);
        QApplication::processEvents();
        break;
    case AdapterVerdict::detected:
        Label15_->setText(QStringLiteral("LDX-40 Detected"));
        List1_->hide();
        RUN_BUTTON_->setEnabled(true);
        Command6_->hide();
        // The next redraw enables the reference level again.
        Frame1_->setEnabled(false);
        break;
    case AdapterVerdict::line_low:
        Command6_->hide();
        RUN_BUTTON_->setEnabled(true);
        break;
    }
    report_port_problem();
}

// A device that exists but cannot be used is worth one message; an address
// with nothing behind it only says "LDX-40 Not Detected".
void MainWindow::report_port_problem()
{
    const std::string problem = port_->take_problem();
    if (problem.empty()) return;
    CommonDialog1_->message(QString::fromStdString(problem), QStringLiteral("Parallel Port"), MessageButtons::ok,
                            MessageIcon::warning);
}

// An LPT item: its check mark alone among the four, its addresses, and the test.
void MainWindow::choose_port(QAction* item, std::int16_t base)
{
    for (QAction* a : {LPT1_address_, LPT2_address_, LPT3_address_, no_LDX_}) a->setChecked(a == item);
    state_->Dataport = Variant::int16(base);
    state_->Systemport = Variant::int16(static_cast<std::int16_t>(base + 1));
    Command6_->show();
    test_port();
}

void MainWindow::LPT1_address_Click() { choose_port(LPT1_address_, lpt1_base); }
void MainWindow::LPT2_address_Click() { choose_port(LPT2_address_, lpt2_base); }
void MainWindow::LPT3_address_Click() { choose_port(LPT3_address_, lpt3_base); }

void MainWindow::no_LDX_Click()
{
    for (QAction* a : {LPT1_address_, LPT2_address_, LPT3_address_, no_LDX_}) a->setChecked(a == no_LDX_);
    Command6_->hide();
    List1_->hide();
}

void MainWindow::Command6_Click()
{
    test_port();
}

}  // namespace ktr

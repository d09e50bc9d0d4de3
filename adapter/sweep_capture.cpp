// Reading one byte from the adapter and cutting the stream into sweeps.

#include <QLabel>
#include <QTimer>

#include "adapter/handshake.h"
#include "app/main_window.h"

namespace ktr {

bool MainWindow::read_byte()
{
    if (ktr::read_byte(*port_, registers_of(*state_), *state_)) return true;
    adapter_stopped_answering();
    return false;
}

void MainWindow::get_sweep()
{
    Timer1_->stop();
    switch (sweep_reader_.capture(*port_, *state_)) {
    case CaptureResult::accepted:
        Store_traces();
        ++sweeps_captured_;
        emit sweep_captured();
        break;
    case CaptureResult::length_changed:
        ++sweeps_captured_;
        emit sweep_captured();
        break;
    case CaptureResult::adapter_silent:
        adapter_stopped_answering();
        break;
    }
}

// The adapter went quiet (cable pulled, analyzer switched off) or sends no
// sweeps: acquisition pauses as PAUSE does, the memories keep what they
// held, and the status line says why.
void MainWindow::adapter_stopped_answering()
{
    STOP_BUTTON_Click();
    Label15_->setText(QStringLiteral("LDX-40 stopped answering - paused. Check cable and analyzer, then RUN."));
}

}  // namespace ktr

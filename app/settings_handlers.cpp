// Frequency axis and reference level: the band list, the centre and span
// boxes, the span control, the unit options and the reference-level box.

#include "app/main_window.h"
#include "settings/frequency_axis.h"
#include "settings/reference_level.h"

namespace ktr {

void MainWindow::Combo1_Click()
{
    select_band(form_, *state_, form_.list_index(ctl::Combo1));
    redraw_if_paused();
}

void MainWindow::set_start_stop()
{
    ktr::set_start_stop(form_, *state_);
}

// The centre and span changes do not redraw; the markers follow at the next
// redraw.
void MainWindow::Text5_Change() { centre_changed(form_); }
void MainWindow::Text7_Change() { span_changed(form_); }
void MainWindow::HScroll4_Change() { span_control_changed(form_); }

void MainWindow::Option2_Click(int index)
{
    switch_unit(form_, *state_, index);
    redraw_if_paused();
}

// Typing into the reference-level box; picking from its list does not come
// here.
void MainWindow::Combo2_Change()
{
    reference_level_changed(form_, *state_);
    redraw_if_paused();
}

}  // namespace ktr

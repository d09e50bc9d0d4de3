// The frequency axis and the reference level's unit.

#include "instrument/axis_settings.h"

#include "settings/frequency_axis.h"
#include "settings/reference_level.h"

namespace ktr {

void AxisSettings::band_chosen()
{
    select_band(panel_, state_, panel_.list_index(ctl::Combo1));
    display_.redraw_if_paused();
}

void AxisSettings::set_start_stop()
{
    ktr::set_start_stop(panel_, state_);
}

// A centre typed or a span chosen while paused moves the axis under the
// markers and level lines: their readouts follow in one redraw once the
// user's act has run its course (a band change that moves the centre and
// the span still redraws once). While acquiring, the next pass shows them.
void AxisSettings::centre_typed()
{
    centre_changed(panel_);
    display_.redraw_when_done();
}

void AxisSettings::span_typed()
{
    span_changed(panel_);
}

void AxisSettings::span_control_moved()
{
    span_control_changed(panel_);
    display_.redraw_when_done();
}

void AxisSettings::unit_chosen(int index)
{
    switch_unit(panel_, state_, index);
    display_.redraw_if_paused();
}

}  // namespace ktr

// Frequency axis and reference level: the band list, the centre and span
// boxes, the span control, the unit options and the reference-level box.

#include "instrument/instrument.h"
#include "settings/frequency_axis.h"
#include "settings/reference_level.h"

namespace ktr {

void Instrument::Combo1_Click()
{
    select_band(panel_, *state_, panel_.list_index(ctl::Combo1));
    display_.redraw_if_paused();
}

void Instrument::set_start_stop()
{
    ktr::set_start_stop(panel_, *state_);
}

// A centre typed or a span chosen while paused moves the axis under the
// markers and level lines: their readouts follow in one redraw once the
// user's act has run its course (a band change that moves the centre and
// the span still redraws once). While acquiring, the next pass shows them.
void Instrument::Text5_Change()
{
    centre_changed(panel_);
    display_.redraw_when_done();
}

void Instrument::Text7_Change() { span_changed(panel_); }

void Instrument::HScroll4_Change()
{
    span_control_changed(panel_);
    display_.redraw_when_done();
}

void Instrument::Option2_Click(int index)
{
    switch_unit(panel_, *state_, index);
    display_.redraw_if_paused();
}

// The unit options and the level readouts follow the reference level's text
// (typed, or given back by a file).
void Instrument::follow_reference_level()
{
    reference_level_changed(panel_, *state_);
    display_.redraw_if_paused();
}

}  // namespace ktr

// Frequency axis and reference level: the band list, the centre and span
// boxes, the span control, the unit options and the reference-level box.

#include "instrument/instrument.h"
#include "settings/frequency_axis.h"
#include "settings/reference_level.h"

namespace ktr {

void Instrument::Combo1_Click()
{
    select_band(panel_, *state_, panel_.list_index(ctl::Combo1));
    redraw_if_paused();
}

void Instrument::set_start_stop()
{
    ktr::set_start_stop(panel_, *state_);
}

// The centre and span changes do not redraw; the markers follow at the next
// redraw.
void Instrument::Text5_Change() { centre_changed(panel_); }
void Instrument::Text7_Change() { span_changed(panel_); }
void Instrument::HScroll4_Change() { span_control_changed(panel_); }

void Instrument::Option2_Click(int index)
{
    switch_unit(panel_, *state_, index);
    redraw_if_paused();
}

// Typing into the reference-level box; picking from its list does not come
// here.
void Instrument::Combo2_Change()
{
    reference_level_changed(panel_, *state_);
    redraw_if_paused();
}

}  // namespace ktr

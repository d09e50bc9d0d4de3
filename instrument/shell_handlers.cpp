// The panels the window opens and closes: the Adjustments frame, the
// information panel and the About box.

#include "instrument/instrument.h"

namespace ktr {

void Instrument::vert_offset_Click() { panel_.set_visible(ctl::Frame11, true); }
void Instrument::Command7_Click() { panel_.set_visible(ctl::Frame11, false); }
void Instrument::Information_Click() { panel_.set_visible(ctl::Frame12, true); }
void Instrument::Command2_Click() { panel_.set_visible(ctl::Frame12, false); }
void Instrument::Explain_Click() { host_.show_about(); }

}  // namespace ktr

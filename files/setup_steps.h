// The setup record between the controls and a file: capture_setup fills it
// from the controls and the state just before a file is written,
// apply_setup gives it back in its numbered steps after a file is read.
#pragma once

#include <string>

#include "state/form.h"
#include "state/instrument_state.h"

namespace ktr {

// Days since 30 December 1899, the fraction the time of day, to the second.
double date_now();
// A date as the date box shows it: the general date form, "yyyy-MM-dd
// HH:mm:ss"; a value that is no date shows empty.
std::string general_date_text(double days);

// Fills setup from the controls and the state; the live members (colours,
// ref_unit, two_db_per_div) and the reserved bytes stay as they are.
void capture_setup(const Form& form, InstrumentState& s, double now);
// The record capture_setup would fill, the state left as it is.
SetupRecord setup_of(const Form& form, const InstrumentState& s, double now);

// Gives setup back to the controls and the state, step by step. Each set
// runs the control's change behaviour as any program change does. Stops at
// the first step whose value the control refuses (or, for sweep_len, a
// value above 20000), with the earlier steps done, and returns the number of
// that step; 0 when every step was applied. The window caption becomes
// caption_base, one blank and file_path at step 28. The caller runs the
// 2 dB/div box's click behaviour (a redraw) after a complete apply.
int apply_setup(Form& form, InstrumentState& s);
// The setting a step of apply_setup gives back, in the user's words ("the
// horizontal gain"), for a message about a step that failed.
const char* setup_step_name(int step);

}  // namespace ktr

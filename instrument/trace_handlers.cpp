// Trace modes: the mode buttons of traces A and B.

#include "instrument/instrument.h"
#include "traces/trace_modes.h"

namespace ktr {

// The trace's mode changes in press_mode_button, which reports how much must be redrawn; this
// handler only turns that answer into a redraw.
void Instrument::mode_button(Variant& display, TraceMode mode)
{
    // With none nothing is drawn, traces_only redraws just the traces, and full runs step_program
    // instead of draw_traces.
    switch (press_mode_button(*state_, display, mode)) {
    case ModeRedraw::none: break;
    case ModeRedraw::traces_only: draw_traces(); break;
    case ModeRedraw::full: step_program(); break;
    }
}

// Trace A shows its memory: BLANK, then VIEW, as the two buttons do.
void Instrument::show_trace_a_stored()
{
    mode_button(state_->display_a, mode_blank);
    mode_button(state_->display_a, mode_view);
}

// Trace A's five buttons: CLEAR WRITE, BLANK, VIEW, MAX HOLD and MIN HOLD. The five that follow
// give trace B the same modes in the same order.
void Instrument::Command22_Click() { mode_button(state_->display_a, mode_clear_write); }
void Instrument::Command30_Click() { mode_button(state_->display_a, mode_blank); }
void Instrument::Command18_Click() { mode_button(state_->display_a, mode_view); }
void Instrument::Command29_Click() { mode_button(state_->display_a, mode_max_hold); }
void Instrument::Command5_Click() { mode_button(state_->display_a, mode_min_hold); }
void Instrument::Command23_Click() { mode_button(state_->display_b, mode_clear_write); }
void Instrument::Command3_Click() { mode_button(state_->display_b, mode_blank); }
void Instrument::Command19_Click() { mode_button(state_->display_b, mode_view); }
void Instrument::Command20_Click() { mode_button(state_->display_b, mode_max_hold); }
void Instrument::Command4_Click() { mode_button(state_->display_b, mode_min_hold); }

}  // namespace ktr

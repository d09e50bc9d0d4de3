// Grabbing and dragging the markers and level lines on the display. The
// handlers set the position bars; the bars' own change handlers redraw.
// Positions arrive in the display's current user scale, which after a
// complete redraw is the fixed display scale the bars are measured in.
#pragma once

#include "state/form.h"
#include "state/instrument_state.h"

namespace ktr {

// drag_mode values: what the mouse is dragging.
enum DragMode : std::int16_t {
    drag_none = 0,
    drag_marker_1 = 1,  // HScroll5, by x
    drag_line_1 = 2,    // HScroll3, by y
    drag_marker_2 = 3,  // HScroll6, by x
    drag_line_2 = 4,    // HScroll7, by y
};

// Grab distances in the fixed display scale, exclusive.
inline constexpr float marker_grab_distance = 50;  // about 15 pixels across
inline constexpr float line_grab_distance = 10;    // about 10 pixels up or down

// A press: only the left button grabs, and only what the display shows (the
// marker and level-line selectors say which). Each item within reach moves to the
// pointer at once, tested in the order marker 1, line 1, marker 2, line 2;
// the last one within reach is dragged. A position its bar cannot take
// leaves that item where it was and ends the press there.
void press_on_display(Form& form, InstrumentState& s, bool left_button, double x, double y);

// A move, whatever the buttons: the dragged item follows the pointer, as far
// as its bar's range goes.
void move_on_display(Form& form, const InstrumentState& s, double x, double y);

// A release of any button ends the drag.
void release_on_display(InstrumentState& s);

}  // namespace ktr

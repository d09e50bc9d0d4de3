// Peak search: the marker bar positions of the highest points of the trace
// on display, so that a marker can be put on a signal without dragging it.
#pragma once

#include <optional>

#include "state/instrument_state.h"

namespace ktr {

// One division of the graticule in marker bar positions.
inline constexpr int marker_division = 100;

// The marker bar position of the highest point of trace A as the redraw
// draws it with the plotting step `step` (only every step-th cell is a
// point of the line; of trace B when A is blank); nothing when neither
// shows a point.
std::optional<int> peak_marker_position(const InstrumentState& s, int step);

// The position of the highest peak at least one division away from the
// marker position `from`: the highest point there that no point within half
// a division of it tops (the plain highest point there when there is none).
std::optional<int> next_peak_marker_position(const InstrumentState& s, int step, int from);

}  // namespace ktr

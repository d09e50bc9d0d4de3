// The frequency axis and the reference level's unit: the band list, the
// centre and span boxes, the span control and the unit options. It writes
// the axis's controls and the state's axis, and has the display show the
// change (at once while paused, or once the user's act has run its course).
#pragma once

#include "instrument/display_view.h"
#include "state/instrument_state.h"
#include "state/panel.h"

namespace ktr {

class AxisSettings {
public:
    AxisSettings(InstrumentState& state, Panel& panel, DisplayView& display)
        : state_(state), panel_(panel), display_(display)
    {
    }
    AxisSettings(const AxisSettings&) = delete;
    AxisSettings& operator=(const AxisSettings&) = delete;

    // A band picked from the list.
    void band_chosen();
    // The start and stop readouts from the centre and span.
    void set_start_stop();
    // A centre typed, a span typed, the span control moved.
    void centre_typed();
    void span_typed();
    void span_control_moved();
    // dBm or dBmV chosen.
    void unit_chosen(int index);

private:
    InstrumentState& state_;
    Panel& panel_;
    DisplayView& display_;
};

}  // namespace ktr

// The colour choosers of the traces and the lines.

#include "instrument/instrument.h"

namespace ktr {

// A colour chosen goes into the setup record (and the trace's swatch) and is
// drawn at once. A cancelled chooser changes nothing.
void Instrument::choose_colour(std::int32_t& colour, std::optional<ControlId> swatch)
{
    const auto chosen = dialogs_.show_color();
    if (!chosen) return;
    colour = *chosen;
    if (swatch) panel_.set_fill_colour(*swatch, colour);
    display_.redraw_at_once();
}

}  // namespace ktr

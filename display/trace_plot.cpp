/*
 * Redraw helpers: the vertical gain and offset the 2 dB/div box picks, the plotting step, a span's
 * readout mask, and the trace scale.
 */
#include "display/trace_plot.h"

namespace ktr {

VerticalScaling vertical_scaling(int vertical_gain_bar, int vertical_position_bar, bool two_db_per_div)
{
    if (two_db_per_div) return {vertical_gain_bar - 82, vertical_position_bar - 40, 52.0, 16.0};
    return {vertical_gain_bar - 16, vertical_position_bar - 90, 0.0, 3.2};
}

int plotting_step(double filter)
{
    return std::max(1, static_cast<int>(std::floor(filter)));
}

std::string_view frequency_mask(double span, std::string_view previous)
{
    if (span < 100) return mask_two_decimals;
    if (span <= 2000) return mask_one_decimal;
    return previous;
}

// Example: n = 100, h_gain 10 and v_gain 50 give x from -10 to 110, and y from 50 at the top down
// to -50.
UserScale trace_scale(long long n, const TraceGeometry& g)
{
    return {static_cast<double>(-g.h_gain), static_cast<double>(g.v_gain), static_cast<double>(n + g.h_gain),
            static_cast<double>(-g.v_gain)};
}

}  // namespace ktr

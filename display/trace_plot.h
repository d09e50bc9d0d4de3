// Where the points of one trace fall on the display: the trace scale of a
// row of N cells, and the polyline that starts at the left end of the sample
// axis at mid-height and runs through the cells 0, step, 2 step, ... N.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "state/instrument_state.h"
#include "state/number_masks.h"
#include "display/raster_lines.h"
#include "display/user_scale.h"

namespace ktr {

// The terms of the redraw that place the traces (set from the positioning
// bars and the 2 dB/div box).
struct TraceGeometry {
    int h_gain = 0;    // margin added at both ends of the sample axis
    int v_gain = 0;    // half the height of the trace scale, in sample units
    int h_offset = 0;  // added to every sample index
    int v_offset = 0;  // added to every sample value
    int step = 1;      // the plotting step, at least 1
};

// The vertical scaling chosen by the 2 dB/div box.
struct VerticalScaling {
    int v_gain;
    int v_offset;
    double level_offset_db;  // what the top line reads below the reference level
    double units_per_db;
};
VerticalScaling vertical_scaling(int vertical_gain_bar, int vertical_position_bar, bool two_db_per_div);

// The plotting step of a Video Filter bar position (10 to 60): its tenth,
// rounded down, at least 1.
int plotting_step(double filter);

// The readout mask a span chooses; a span above 2000 keeps the previous one.
std::string_view frequency_mask(double span, std::string_view previous);

// The trace scale (-h_gain, v_gain)-(N + h_gain, -v_gain).
UserScale trace_scale(long long n, const TraceGeometry& g);

enum class PlotStatus {
    drawn,
    no_extent,    // v_gain 0 or N + 2 h_gain 0: nothing to draw the row in
    beyond_row,   // the count runs past the row's last cell: the redraw ends here
};

inline double cell_value(const Cell& c) { return c.number(); }
inline double cell_value(std::int16_t v) { return v; }

// The most points plot_trace gives: the start point and every cell of a row.
inline constexpr std::size_t max_trace_points = VariantRow::size + 1;

// Writes the first point and every point of the polyline, in order, into
// `out` (room for max_trace_points) and their number into `count`. On
// beyond_row the points up to the row's last cell have been written. The
// points stay unrounded, so that a segment leaving the picture is cut at its
// edge before its ends are rounded; each is kept within the range that
// pixel_coordinate takes.
template <class Row>
PlotStatus plot_trace(const Row& row, long long n, const TraceGeometry& g, PointF* out, std::size_t& count)
{
    count = 0;
    const UserScale scale = trace_scale(n, g);
    if (!scale.has_extent()) return PlotStatus::no_extent;
    const double column_per_unit = picture_width / (scale.x2 - scale.x1);
    const double row_per_unit = picture_height / (scale.y2 - scale.y1);
    // Pixel = (value - scale start) * pixels per unit, folded into one multiply-add.
    const double column_origin = (g.h_offset - scale.x1) * column_per_unit;
    const double row_origin = (g.v_offset - scale.y1) * row_per_unit;
    out[count++] = {clamp_coordinate(-scale.x1 * column_per_unit), clamp_coordinate(-scale.y1 * row_per_unit)};

    const long long step = std::max(1, g.step);
    const long long last = std::min<long long>(n, Row::last_index);
    for (long long i = 0; i <= last; i += step) {
        out[count++] = {clamp_coordinate(column_origin + static_cast<double>(i) * column_per_unit),
                        clamp_coordinate(row_origin + cell_value(row[static_cast<int>(i)]) * row_per_unit)};
    }
    // The count runs past the row when a multiple of the step beyond its
    // last cell is still within it.
    const long long next_beyond = (Row::last_index / step + 1) * step;
    return next_beyond <= n ? PlotStatus::beyond_row : PlotStatus::drawn;
}

}  // namespace ktr

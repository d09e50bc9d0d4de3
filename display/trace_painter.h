// Draws trace polylines into the display's pixels: one one-pixel polyline a
// trace, walked straight into the picture, from a point buffer that lives as
// long as the window (nothing is allocated per pass). The points stay
// unrounded until each segment is cut to the picture, so a trace that leaves
// an edge within a pixel still runs up to it.
#pragma once

#include <cstdint>

#include "display/raster_lines.h"
#include "display/trace_plot.h"

namespace ktr {

class TracePainter {
public:
    // `picture` is the display's 32-bit image; `points` has room for
    // max_trace_points.
    TracePainter(const PixelBuffer& picture, PointF* points) : picture_(picture), points_(points) {}

    template <class Row>
    PlotStatus draw(const Row& row, long long n, const TraceGeometry& g, std::int32_t colour_bgr)
    {
        std::size_t count = 0;
        const PlotStatus status = plot_trace(row, n, g, points_, count);
        draw_polyline(picture_, points_, count, pixel_of(colour_bgr));
        return status;
    }

    // The picture's pixel value (0xAARRGGBB) of a colour 0x00BBGGRR.
    static std::uint32_t pixel_of(std::int32_t colour_bgr)
    {
        const auto v = static_cast<std::uint32_t>(colour_bgr);
        return 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
    }

private:
    PixelBuffer picture_;
    PointF* points_;
};

}  // namespace ktr

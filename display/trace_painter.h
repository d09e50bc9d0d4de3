// Draws trace polylines into the display's image: one one-pixel polyline a
// trace, walked straight into the image's pixels, from a point buffer that
// lives as long as the window (nothing is allocated per pass).
#pragma once

#include <QImage>

#include <cstdint>

#include "display/raster_lines.h"
#include "display/trace_plot.h"

namespace ktr {

class TracePainter {
public:
    // The image must be 32 bits a pixel (the display's always is).
    // `points` has room for max_trace_points.
    TracePainter(QImage& image, PixelPos* points);

    template <class Row>
    PlotStatus draw(const Row& row, long long n, const TraceGeometry& g, std::int32_t colour_bgr)
    {
        std::size_t count = 0;
        const PlotStatus status = plot_trace(row, n, g, points_, count);
        draw_polyline(picture_, points_, count, pixel_of(colour_bgr));
        return status;
    }

    // The image's pixel value of a colour 0x00BBGGRR.
    static std::uint32_t pixel_of(std::int32_t colour_bgr);

private:
    PixelBuffer picture_;
    PixelPos* points_;
};

// Copies the background over the display's image without reallocating it.
void copy_picture(const QImage& from, QImage& to);

}  // namespace ktr

// Draws trace polylines into the display's image: one aliased, cosmetic
// pen, one polyline a trace, into a point buffer that lives as long as the
// window (nothing is allocated per pass once it has grown).
#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>

#include <cstdint>
#include <vector>

#include "display/trace_plot.h"

namespace ktr {

class TracePainter {
public:
    TracePainter(QImage& image, std::vector<QPoint>& buffer);

    template <class Row>
    PlotStatus draw(const Row& row, long long n, const TraceGeometry& g, std::int32_t colour_bgr)
    {
        buffer_.clear();
        const PlotStatus status =
            plot_trace(row, n, g, [this](int column, int r) { buffer_.emplace_back(column, r); });
        draw_buffer(colour_bgr);
        return status;
    }

private:
    void draw_buffer(std::int32_t colour_bgr);

    QPainter painter_;
    std::vector<QPoint>& buffer_;
};

// Copies the background over the display's image without reallocating it.
void copy_picture(const QImage& from, QImage& to);

}  // namespace ktr

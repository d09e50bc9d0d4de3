#include "display/trace_painter.h"

#include <QPen>

#include <cstring>

#include "app/controls.h"

namespace ktr {

TracePainter::TracePainter(QImage& image, std::vector<QPoint>& buffer) : painter_(&image), buffer_(buffer)
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

void TracePainter::draw_buffer(std::int32_t colour_bgr)
{
    if (buffer_.size() < 2) return;
    QPen pen(colour_from_rgb(colour_bgr), 0);  // width 0: a cosmetic one-pixel line
    pen.setCosmetic(true);
    painter_.setPen(pen);
    painter_.drawPolyline(buffer_.data(), static_cast<int>(buffer_.size()));
}

void copy_picture(const QImage& from, QImage& to)
{
    if (from.size() == to.size() && from.format() == to.format() && from.bytesPerLine() == to.bytesPerLine()) {
        // bits() detaches the image only if somebody shares it (a grab).
        std::memcpy(to.bits(), from.constBits(), static_cast<std::size_t>(from.sizeInBytes()));
    } else {
        to = from.convertToFormat(to.format()).copy(0, 0, to.width(), to.height());
    }
}

}  // namespace ktr

#include "display/trace_painter.h"

#include <cstring>

namespace ktr {

TracePainter::TracePainter(QImage& image, PixelPos* points)
    : picture_{reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
               image.bytesPerLine() / 4},
      points_(points)
{
}

std::uint32_t TracePainter::pixel_of(std::int32_t colour_bgr)
{
    const auto v = static_cast<std::uint32_t>(colour_bgr);
    // 0x00BBGGRR to the image's 0xAARRGGBB.
    return 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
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

/*
 * Holds the display's picture at its fixed size, white until drawn. A replacement of matching
 * size, format and pixel ratio is taken whole; any other is drawn top-left over white, cropped or
 * leaving white margins.
 */
#include "instrument/display_canvas.h"

#include <QPainter>

namespace ktr {

DisplayCanvas::DisplayCanvas() : image_(picture_width, picture_height, QImage::Format_RGB32)
{
    image_.fill(Qt::white);
}

void DisplayCanvas::set_image(const QImage& picture)
{
    if (picture.size() == image_.size() && picture.format() == image_.format() &&
        picture.devicePixelRatio() == image_.devicePixelRatio()) {
        image_ = picture;
        return;
    }
    image_.fill(Qt::white);
    QPainter p(&image_);
    p.drawImage(0, 0, picture);
}

}  // namespace ktr

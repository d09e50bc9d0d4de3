// Drawing into the display's 330 x 265 picture with Qt Gui: its pixels for
// the trace walk, the background copy, and the markers and level lines with
// their texts. Used by the window and by anything that renders the display
// without one.
#pragma once

#include <QFont>
#include <QImage>

#include <cstdint>
#include <vector>

#include "display/markers.h"
#include "display/raster_lines.h"
#include "display/user_scale.h"

namespace ktr {

// The pixels of a 32-bit image, for drawing straight into them.
PixelBuffer pixel_buffer(QImage& image);

// Copies the background over the display's image without reallocating it.
void copy_picture(const QImage& from, QImage& to);

// The font of the texts on the display: one small sans-serif face that ships
// with the program's packages, drawn without smoothing, so that the pixels
// are the same on every machine.
QFont display_font();

// Draws a step's lines and texts, given in the user scale `scale` (the fixed
// display scale), into the picture: lines one pixel wide in their colours,
// texts in `text_rgb` with their top left corner at the pen position.
void paint_marks(QImage& picture, const UserScale& scale, const DisplayMarks& marks, std::int32_t text_rgb);

// Draws polylines given in `scale` one pixel wide in `rgb`, cut at the
// picture's edges (the limit lines).
void paint_polylines(QImage& picture, const UserScale& scale, const std::vector<std::vector<ScalePoint>>& lines,
                     std::int32_t rgb);

}  // namespace ktr

#include "output/display_picture.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/trace_painter.h"

namespace ktr {
namespace {

// A place in the picture, rounded halves away from zero and kept within
// what the line walk takes.
int pixel_at(double v)
{
    return static_cast<int>(std::lround(std::clamp(v, -1.0e6, 1.0e6)));
}

}  // namespace

PixelBuffer pixel_buffer(QImage& image)
{
    return {reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(), image.bytesPerLine() / 4};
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

QFont display_font()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(9);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

void paint_marks(QImage& picture, const UserScale& scale, const DisplayMarks& marks, std::int32_t text_rgb)
{
    const PixelBuffer pixels = pixel_buffer(picture);
    for (int i = 0; i < marks.line_count; ++i) {
        const auto& l = marks.lines[static_cast<std::size_t>(i)];
        const PixelPoint a = scale.to_pixel(l.x1, l.y1);
        const PixelPoint b = scale.to_pixel(l.x2, l.y2);
        draw_line(pixels, {pixel_at(a.column), pixel_at(a.row)},
                  {pixel_at(b.column), pixel_at(b.row)}, TracePainter::pixel_of(l.rgb));
    }
    if (marks.text_count == 0) return;
    QPainter p(&picture);
    p.setFont(display_font());
    p.setPen(QColor::fromRgb(TracePainter::pixel_of(text_rgb)));
    for (int i = 0; i < marks.text_count; ++i) {
        const auto& t = marks.texts[static_cast<std::size_t>(i)];
        const PixelPoint at = scale.to_pixel(t.x, t.y);
        const QString text = QString::fromStdString(t.text);
        int left = pixel_at(at.column);
        if (t.ends_before) {
            // A blank's width apart, so that the two read as two words.
            const int end = pixel_at(scale.to_pixel(*t.ends_before, t.y).column);
            left = std::min(left, end - p.fontMetrics().horizontalAdvance(text + QLatin1Char(' ')));
        }
        const QRect room(left, pixel_at(at.row), picture.width(), picture.height());
        p.drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
}

void paint_polylines(QImage& picture, const UserScale& scale, const std::vector<std::vector<ScalePoint>>& lines,
                     std::int32_t rgb)
{
    const PixelBuffer pixels = pixel_buffer(picture);
    const std::uint32_t pixel = TracePainter::pixel_of(rgb);
    for (const auto& line : lines)
        for (std::size_t i = 1; i < line.size(); ++i) {
            const PixelPoint a = scale.to_pixel(line[i - 1].x, line[i - 1].y);
            const PixelPoint b = scale.to_pixel(line[i].x, line[i].y);
            draw_line_unrounded(pixels, {clamp_coordinate(a.column), clamp_coordinate(a.row)},
                                {clamp_coordinate(b.column), clamp_coordinate(b.row)}, pixel);
        }
}

}  // namespace ktr

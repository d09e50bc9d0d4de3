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

// The part of the segment a-b inside the box (Liang and Barsky's cut);
// false when none of it is, or an end is no number.
bool cut_to_box(ScalePoint& a, ScalePoint& b, double x_lo, double x_hi, double y_lo, double y_hi)
{
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return false;
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t0 = 0, t1 = 1;
    const auto edge = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!edge(-dx, a.x - x_lo) || !edge(dx, x_hi - a.x) || !edge(-dy, a.y - y_lo) || !edge(dy, y_hi - a.y)) return false;
    const ScalePoint from = a;
    if (t1 < 1) b = {from.x + t1 * dx, from.y + t1 * dy};
    if (t0 > 0) a = {from.x + t0 * dx, from.y + t0 * dy};
    return true;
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
    // Each segment is first cut to the scale's extent (with a margin) in
    // the scale's own units, so that a segment reaching far outside the
    // picture (a narrow span) keeps its slope where it crosses it.
    const double x_lo = std::min(scale.x1, scale.x2), x_hi = std::max(scale.x1, scale.x2);
    const double y_lo = std::min(scale.y1, scale.y2), y_hi = std::max(scale.y1, scale.y2);
    const double mx = (x_hi - x_lo) * 0.01, my = (y_hi - y_lo) * 0.01;
    for (const auto& line : lines)
        for (std::size_t i = 1; i < line.size(); ++i) {
            ScalePoint a = line[i - 1], b = line[i];
            if (!cut_to_box(a, b, x_lo - mx, x_hi + mx, y_lo - my, y_hi + my)) continue;
            const PixelPoint pa = scale.to_pixel(a.x, a.y);
            const PixelPoint pb = scale.to_pixel(b.x, b.y);
            draw_line_unrounded(pixels, {clamp_coordinate(pa.column), clamp_coordinate(pa.row)},
                                {clamp_coordinate(pb.column), clamp_coordinate(pb.row)}, pixel);
        }
}

}  // namespace ktr

#include "output/waterfall_picture.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ktr {

void WaterfallPane::resize(int width, int height)
{
    ring_ = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    clear();
}

void WaterfallPane::clear()
{
    ring_.fill(waterfall_empty);
    head_ = 0;
    filled_ = 0;
}

std::uint32_t* WaterfallPane::push_row()
{
    head_ = (head_ + ring_.height() - 1) % ring_.height();
    filled_ = std::min(filled_ + 1, ring_.height());
    return reinterpret_cast<std::uint32_t*>(ring_.scanLine(head_));
}

std::uint32_t* WaterfallPane::row(int k)
{
    return reinterpret_cast<std::uint32_t*>(ring_.scanLine((head_ + k) % ring_.height()));
}

void WaterfallPane::paint(QPainter& painter, const QPoint& at) const
{
    const int upper = ring_.height() - head_;
    painter.drawImage(at, ring_, QRect(0, head_, ring_.width(), upper));
    if (head_ > 0) painter.drawImage(at + QPoint(0, upper), ring_, QRect(0, 0, ring_.width(), head_));
}

QImage WaterfallPane::picture() const
{
    QImage out(ring_.size(), QImage::Format_RGB32);
    QPainter p(&out);
    paint(p, QPoint(0, 0));
    return out;
}

void paint_folded(const FoldedSweeps& folded, ColourRange range, QImage& out, QPoint at)
{
    for (int r = 0; r < folded.rows; ++r) {
        auto* line = reinterpret_cast<std::uint32_t*>(out.scanLine(at.y() + r)) + at.x();
        const std::int16_t* levels = folded.levels.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(folded.width);
        for (int c = 0; c < folded.width; ++c)
            line[c] = levels[c] < 0 ? waterfall_empty : waterfall_colour(levels[c], range.low, range.high);
    }
}

QImage waterfall_picture(const FoldedSweeps& folded, ColourRange range)
{
    QImage out(std::max(1, folded.width), std::max(1, folded.rows), QImage::Format_RGB32);
    out.fill(waterfall_empty);
    paint_folded(folded, range, out, QPoint(0, 0));
    return out;
}

namespace {

QFont axis_font()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(10);
    return f;
}

// A step of 1, 2 or 5 times a power of ten that puts about `wanted` steps
// into `extent`.
double nice_step(double extent, int wanted)
{
    if (!(extent > 0)) return 1;
    const double raw = extent / wanted;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

QString number(double v)
{
    return QString::number(v, 'g', 6);
}

}  // namespace

void paint_colour_scale(QPainter& painter, const QRect& bar, int low, int high,
                        const std::vector<std::pair<int, std::string>>& labels)
{
    for (int y = 0; y < bar.height(); ++y) {
        const int value = 255 - (bar.height() > 1 ? y * 255 / (bar.height() - 1) : 0);
        painter.setPen(QColor::fromRgb(waterfall_colour(value, low, high)));
        painter.drawLine(bar.left(), bar.top() + y, bar.right(), bar.top() + y);
    }
    painter.setPen(Qt::black);
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    const QFontMetrics fm(painter.font());
    for (const auto& [value, text] : labels) {
        const int y = bar.top() + (255 - value) * (bar.height() - 1) / 255;
        painter.drawLine(bar.right() + 1, y, bar.right() + 4, y);
        const int top = std::clamp(y - fm.height() / 2, bar.top() - fm.height() / 2, bar.bottom() - fm.height() / 2);
        painter.drawText(QPoint(bar.right() + 6, top + fm.ascent()), QString::fromStdString(text));
    }
}

QImage annotated_waterfall(const FoldedSweeps& folded, ColourRange range, const std::vector<double>& row_times_s,
                           std::optional<std::int64_t> start_us, const WaterfallUnits* units)
{
    // The rows are painted straight into the picture with its axes: a
    // picture of them alone is never held beside it.
    const QSize plain(std::max(1, folded.width), std::max(1, folded.rows));
    // Levels as the unit reads them: the scale's labels are longer.
    const auto level_text = [&](int v) {
        if (!units) return std::to_string(v);
        return QString::number(units->level[static_cast<std::size_t>(std::clamp(v, 0, 255))], 'f', 1).toStdString() +
               " " + units->unit;
    };
    const QFont font = axis_font();
    const QFontMetrics fm(font);
    // The time of day of a row's time, when the start is a date at all.
    const QDateTime start = start_us ? QDateTime::fromMSecsSinceEpoch(*start_us / 1000).toLocalTime() : QDateTime();
    const bool of_day = start.isValid();
    bool tenths = false;  // the labels' step is under a second
    const auto time_text = [&](double t) {
        if (!of_day) return number(t) + QStringLiteral(" s");
        const QDateTime at = start.addMSecs(static_cast<qint64>(std::llround(t * 1000)));
        QString text = at.toString(QStringLiteral("hh:mm:ss"));
        if (tenths) text += QLatin1Char('.') + QString::number(at.time().msec() / 100);
        return text;
    };
    const int left = fm.horizontalAdvance(of_day ? QStringLiteral("00:00:00.0") : QStringLiteral("00000.0 s")) + 10;
    const int top = fm.height() + 6;
    const int bottom = fm.height() * 2 + 10;
    const int right = 16 + 8 + fm.horizontalAdvance(QString::fromStdString(units ? level_text(0) + "0" : "255")) + 12;
    QImage out(plain.width() + left + right, std::max(plain.height(), 64) + top + bottom, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setFont(font);
    p.fillRect(QRect(QPoint(left, top), plain), QColor::fromRgb(waterfall_empty));
    paint_folded(folded, range, out, QPoint(left, top));
    p.setPen(Qt::black);
    p.drawRect(QRect(left - 1, top - 1, plain.width() + 1, plain.height() + 1));
    p.drawText(QRect(0, 0, out.width(), top - 2), Qt::AlignCenter,
               of_day ? QStringLiteral("time down, local time of day") : QStringLiteral("time down, seconds from the first sweep"));

    // Time down the left, at round steps from the first row's.
    if (!row_times_s.empty()) {
        const double first = row_times_s.front();
        const double last = row_times_s.back();
        const double step = nice_step(last - first, std::max(1, plain.height() / (fm.height() * 3)));
        tenths = step < 1;
        std::size_t r = 0;
        // At round times of day when the start is a date, else at round
        // seconds from the first sweep.
        const double midnight = of_day ? std::fmod(start.time().msecsSinceStartOfDay() / 1000.0, step) : 0.0;
        const double from = std::ceil((first + midnight) / step - 1e-9) * step - midnight;
        // Far from zero a small step may not move the time at all: a label
        // a row at most.
        int labels = 0;
        for (double t = from; t <= last + 1e-9 && labels <= plain.height(); t += step, ++labels) {
            while (r + 1 < row_times_s.size() && row_times_s[r] < t - 1e-9) ++r;
            const int y = top + static_cast<int>(r);
            p.drawLine(left - 5, y, left - 2, y);
            p.drawText(QRect(0, y - fm.height() / 2, left - 7, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                       time_text(t));
            if (r + 1 >= row_times_s.size()) break;
        }
    }
    // Frequencies along the bottom, at round MHz; without settings, cell
    // positions.
    const int axis_y = top + plain.height() + 1;
    const auto tick = [&](int px, const QString& t) {
        p.drawLine(px, axis_y, px, axis_y + 3);
        p.drawText(QPoint(px - fm.horizontalAdvance(t) / 2, axis_y + 4 + fm.ascent()), t);
    };
    const std::vector<double>* mhz = units && units->column_mhz.size() >= 2 ? &units->column_mhz : nullptr;
    if (mhz && mhz->back() != mhz->front() && std::isfinite(mhz->front()) && std::isfinite(mhz->back())) {
        // The frequencies rise (or fall) evenly along the columns.
        const double first = mhz->front(), last = mhz->back();
        const double per_column = (last - first) / static_cast<double>(mhz->size() - 1);
        const double low = std::min(first, last), high = std::max(first, last);
        // As many labels as fit with room between them: a round step
        // that puts one at the start and the stop of a span of round MHz.
        const int room =
            std::max(fm.horizontalAdvance(number(std::round(low))), fm.horizontalAdvance(number(std::round(high)))) + 20;
        double step = nice_step(high - low, std::max(1, plain.width() / room));
        if (fm.horizontalAdvance(number(std::ceil(low / step) * step + step / 2)) + 12 > plain.width() * step / (high - low))
            step = nice_step(high - low, std::max(1, plain.width() / (room * 2)));
        // A round frequency within two columns past either end is labelled
        // too: the sweep's last cell stands a cell short of the stop.
        const double slack = 2 * std::abs(per_column);
        int labels = 0;
        for (double f = std::ceil((low - slack) / step - 1e-9) * step; f <= high + slack + 1e-9 && labels <= plain.width();
             f += step, ++labels) {
            const double column = (f - first) / per_column;
            tick(left + static_cast<int>(std::lround(column)), number(std::abs(f) < step * 1e-6 ? 0.0 : f));
        }
    } else {
        const double step = nice_step(plain.width(), std::max(1, plain.width() / (fm.horizontalAdvance(QStringLiteral("00000")) * 2)));
        for (double x = 0; x < plain.width(); x += step) tick(left + static_cast<int>(x), number(x));
    }
    p.drawText(QRect(left, axis_y + 4 + fm.height(), plain.width(), fm.height() + 4), Qt::AlignCenter,
               mhz ? QStringLiteral("frequency, MHz") : QStringLiteral("sample position in the sweep"));
    // Where other settings hold from: a thin line above the row.
    if (units) {
        p.setPen(QColor(255, 255, 255));
        for (const int r : units->change_rows)
            if (r > 0 && r < plain.height()) p.drawLine(left, top + r, left + plain.width() - 1, top + r);
        p.setPen(Qt::black);
    }
    // The colour scale over the byte values.
    // The colour scale over the sample values, its bounds named (and the
    // values' ends, where they stand apart from them).
    const QRect bar(left + plain.width() + 8, top, 16, std::max(plain.height(), 64));
    std::vector<std::pair<int, std::string>> labels;
    for (const int v : {0, 255})
        if (std::abs(v - range.low) >= 24 && std::abs(v - range.high) >= 24) labels.emplace_back(v, level_text(v));
    labels.emplace_back(range.low, level_text(range.low));
    if (range.high - range.low >= 48) labels.emplace_back((range.low + range.high) / 2, level_text((range.low + range.high) / 2));
    labels.emplace_back(range.high, level_text(range.high));
    paint_colour_scale(p, bar, range.low, range.high, labels);
    return out;
}

bool waterfall_fits(std::size_t rows, std::size_t width, std::string& problem)
{
    // A day's recording has two million sweeps: more rows than a PNG reader
    // takes or memory holds for one picture.
    width = std::max<std::size_t>(width, 1);
    const std::size_t most_rows = std::min<std::size_t>(largest_waterfall_rows, largest_waterfall_pixels / width);
    if (rows <= most_rows) return true;
    problem = std::to_string(rows) + " rows of " + std::to_string(width) +
              " samples are more than one picture holds; fold them with --rows " + std::to_string(most_rows) +
              " or fewer";
    return false;
}

}  // namespace ktr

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

QImage waterfall_picture(const FoldedSweeps& folded, ColourRange range)
{
    QImage out(std::max(1, folded.width), std::max(1, folded.rows), QImage::Format_RGB32);
    out.fill(waterfall_empty);
    for (int r = 0; r < folded.rows; ++r) {
        auto* line = reinterpret_cast<std::uint32_t*>(out.scanLine(r));
        const std::int16_t* levels = folded.levels.data() + static_cast<std::size_t>(r) * folded.width;
        for (int c = 0; c < folded.width; ++c)
            line[c] = levels[c] < 0 ? waterfall_empty : waterfall_colour(levels[c], range.low, range.high);
    }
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

QImage annotated_waterfall(const QImage& plain, const std::vector<double>& row_times_s,
                           std::optional<std::int64_t> start_us, ColourRange range)
{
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
    const int right = 16 + 8 + fm.horizontalAdvance(QStringLiteral("255")) + 12;
    QImage out(plain.width() + left + right, std::max(plain.height(), 64) + top + bottom, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setFont(font);
    p.drawImage(QPoint(left, top), plain);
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
    // Cell positions along the bottom.
    const int axis_y = top + plain.height() + 1;
    const double step = nice_step(plain.width(), std::max(1, plain.width() / (fm.horizontalAdvance(QStringLiteral("00000")) * 2)));
    for (double x = 0; x < plain.width(); x += step) {
        const int px = left + static_cast<int>(x);
        p.drawLine(px, axis_y, px, axis_y + 3);
        const QString t = number(x);
        p.drawText(QPoint(px - fm.horizontalAdvance(t) / 2, axis_y + 4 + fm.ascent()), t);
    }
    p.drawText(QRect(left, axis_y + 4 + fm.height(), plain.width(), fm.height() + 4), Qt::AlignCenter,
               QStringLiteral("sample position in the sweep"));
    // The colour scale over the byte values.
    // The colour scale over the sample values, its bounds named (and the
    // values' ends, where they stand apart from them).
    const QRect bar(left + plain.width() + 8, top, 16, std::max(plain.height(), 64));
    std::vector<std::pair<int, std::string>> labels;
    for (const int v : {0, 255})
        if (std::abs(v - range.low) >= 24 && std::abs(v - range.high) >= 24) labels.emplace_back(v, std::to_string(v));
    labels.emplace_back(range.low, std::to_string(range.low));
    if (range.high - range.low >= 48) labels.emplace_back((range.low + range.high) / 2, std::to_string((range.low + range.high) / 2));
    labels.emplace_back(range.high, std::to_string(range.high));
    paint_colour_scale(p, bar, range.low, range.high, labels);
    return out;
}

std::optional<QImage> recording_waterfall(const RecordedSweeps& sweeps, int rows, bool annotate,
                                          std::string& problem, std::optional<std::int64_t> start_us,
                                          std::optional<ColourRange> range)
{
    // A day's recording has two million sweeps: more rows than a PNG reader
    // takes or memory holds for one picture.
    const std::size_t width = std::max<std::size_t>(sweeps.longest(), 1);
    const std::size_t picture_rows =
        rows > 0 ? std::min<std::size_t>(static_cast<std::size_t>(rows), sweeps.size()) : sweeps.size();
    const std::size_t most_rows = std::min<std::size_t>(largest_waterfall_rows, largest_waterfall_pixels / width);
    if (picture_rows > most_rows) {
        problem = std::to_string(picture_rows) + " rows of " + std::to_string(width) +
                  " samples are more than one picture holds; fold them with --rows " + std::to_string(most_rows) +
                  " or fewer";
        return std::nullopt;
    }
    const FoldedSweeps folded = fold_sweeps(sweeps, rows);
    if (!range) {
        // Every sample of the recording: its noise floor and its strongest.
        std::array<std::uint64_t, 256> counts{};
        int strongest = 1;
        for (std::size_t k = 0; k < sweeps.size(); ++k)
            for (const std::uint8_t b : sweeps.bytes(k))
                if (b != 0) {
                    ++counts[b];
                    strongest = std::max<int>(strongest, b);
                }
        range = automatic_colour_range(counts, strongest).value_or(ColourRange{});
    }
    QImage picture = waterfall_picture(folded, *range);
    if (!annotate) return picture;
    // Seconds from the first sweep, or with the start from the recording's
    // start (the sweeps' offsets are counted from it).
    std::vector<double> times;
    times.reserve(folded.first_sweep.size());
    const double first = sweeps.empty() || start_us ? 0.0 : static_cast<double>(sweeps.offset_us(0));
    for (int k : folded.first_sweep)
        times.push_back((static_cast<double>(sweeps.offset_us(static_cast<std::size_t>(k))) - first) / 1e6);
    return annotated_waterfall(picture, times, start_us, *range);
}

}  // namespace ktr

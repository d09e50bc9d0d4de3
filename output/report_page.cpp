/*
 * Builds the one-page report as a PDF in memory and returns its bytes. PageText keeps a vertical
 * cursor in points: each call draws at the cursor and moves it down, so the order of calls in
 * report_pdf is the order on the page. report_pdf sets the heading and title first, then the
 * picture with the settings beside it, the markers and the limit verdict. It works out where the
 * three footer lines must start before it draws the note, so that a long note is cut to end above
 * them.
 */
#include "output/report_page.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace ktr {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The page's font: no ligatures, so that "fi" stays two letters a search
// finds.
QFont page_font(double points, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// Lays text down the page in points (1/72 inch), from the top margin.
class PageText {
public:
    // The left edge, the width and the starting cursor are in painter coordinates; only y_ changes
    // afterwards.
    PageText(QPainter& p, double left, double width, double top) : p_(p), left_(left), width_(width), y_(top) {}

    void heading(const QString& text, double size)
    {
        line(text, page_font(size, true), QColor(Qt::black));
        // Adds extra space under a heading at 30% of its size, so a 15-point heading adds 4.5
        // points.
        y_ += size * 0.3;
    }
    void text(const QString& text, QColor colour = QColor(Qt::black), bool bold = false)
    {
        line(text, page_font(9.5, bold), colour);
    }
    // A text that may be long (the note): wrapped anywhere a word is wider
    // than the page, and cut where it would run below `bottom`, saying how
    // much was left out.
    void text_within(const QString& text, double bottom)
    {
        const QFont f = page_font(9.5, false);
        p_.setFont(f);
        p_.setPen(Qt::black);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextWrapAnywhere;
        // The rectangle is measured a million points tall so that the full wrapped height is
        // returned and not clipped.
        const auto height = [&](const QString& t) { return p_.boundingRect(QRectF(left_, y_, width_, 1e6), flags, t).height(); };
        // Clamped at zero, so a cursor already below `bottom` leaves no room and the search below
        // ends at an empty beginning.
        const double room = std::max(0.0, bottom - y_);
        QString shown = text;
        if (height(text) > room) {
            // The longest beginning that fits with the words that say so.
            qsizetype lo = 0, hi = text.size();
            const auto with_rest = [&](qsizetype n) {
                return text.left(n) + QStringLiteral(" \u2026 (%1 more characters of the note)").arg(text.size() - n);
            };
            // Binary search for the largest n whose beginning plus the trailing count fits. lo is
            // taken to fit, and mid rounds up so `lo = mid` always moves. Example: for 1000
            // characters the first mid is 500, then 750 or 250, and so on. This assumes that a
            // longer beginning never takes less height.
            while (lo < hi) {
                const qsizetype mid = (lo + hi + 1) / 2;
                if (height(with_rest(mid)) <= room) lo = mid;
                else hi = mid - 1;
            }
            shown = with_rest(lo);
        }
        // The text is measured and drawn in a rectangle only `room` tall, so anything that still
        // overflows is clipped, and the cursor moves by the height actually used.
        const QRectF used = p_.boundingRect(QRectF(left_, y_, width_, room), flags, shown);
        p_.drawText(QRectF(left_, y_, width_, room), flags, shown);
        y_ += used.height() + QFontMetricsF(f, p_.device()).height() * 0.15;
    }
    // A label and its value in two columns.
    void pair(const QString& label, const QString& value)
    {
        const QFont f = page_font(9.5, false);
        p_.setFont(f);
        p_.setPen(Qt::black);
        const QFontMetricsF m(f, p_.device());
        // The label column is a fixed 110 points wide; the value takes the rest of the width.
        p_.drawText(QRectF(left_, y_, 110, m.height()), Qt::AlignLeft | Qt::AlignTop, label);
        // A long value (a deep folder) loses its middle, never its end.
        const QString shown = m.elidedText(value, Qt::ElideMiddle, width_ - 110);
        p_.drawText(QRectF(left_ + 110, y_, width_ - 110, m.height()), Qt::AlignLeft | Qt::AlignTop, shown);
        // Each pair advances by 1.15 line heights; report_pdf uses the same factor to reserve its
        // three footer lines.
        y_ += m.height() * 1.15;
    }
    void gap(double points) { y_ += points; }
    double y() const { return y_; }
    void move_to(double y) { y_ = y; }

private:
    void line(const QString& text, const QFont& f, const QColor& colour)
    {
        p_.setFont(f);
        p_.setPen(colour);
        const QFontMetricsF m(f, p_.device());
        // A 10000-point-tall box lets word wrapping run without clipping.
        const QRectF room(left_, y_, width_, 10000);
        const QRectF used = p_.boundingRect(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        p_.drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        // The max makes an empty string still advance a full line.
        y_ += std::max(used.height(), m.height()) + m.height() * 0.15;
    }

    QPainter& p_;
    double left_, width_, y_;
};

}  // namespace

bool report_on_letter()
{
    // Only the US imperial measurement system picks Letter; UK imperial and metric locales get A4.
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
}

std::vector<std::uint8_t> report_pdf(const ReportContent& c, bool letter, std::string& problem)
{
    // The writer sends its output into this byte array through the buffer instead of a file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and the painter live in this block, so both are finished before the bytes are
        // copied out at the end.
        QPdfWriter pdf(&buffer);
        pdf.setTitle(q(c.title));
        pdf.setCreator(QStringLiteral("TELVO KTR-58"));
        // At 72 dots per inch one device unit is one point, which matches the margins and every
        // size PageText uses.
        pdf.setResolution(72);  // one unit a point
        const QPageLayout layout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                                 QMarginsF(42, 42, 42, 42), QPageLayout::Point);
        pdf.setPageLayout(layout);
        QPainter p;
        if (!p.begin(&pdf)) {
            problem = "the PDF page could not be started";
            // On failure the result is an empty vector and `problem` holds the reason.
            return {};
        }
        // The painter's origin is the corner inside the 42-point margins, so the cursors start at
        // 0,0 and `page` gives the usable width and height.
        const QRectF page = layout.paintRect(QPageLayout::Point);
        const double width = page.width();
        PageText t(p, 0, width, 0);
        t.heading(QStringLiteral("TELVO KTR-58 spectrum analyzer"), 15);
        t.text(q(c.title), QColor(Qt::black), true);
        t.gap(6);

        // The display's picture, as wide as half the page at most, sharp.
        const double picture_top = t.y();
        double picture_height = 0;
        if (!c.display.isNull()) {
            // The picture is 60% of the page width or 1.5 times the image's own width, whichever
            // is smaller. Example: a 400-pixel image on A4 (about 511 points usable) gets
            // min(306.7, 600), which is about 306.7 points.
            const double w = std::min(width * 0.6, c.display.width() * 1.5);
            // Keeps the image's aspect ratio; max(1, ...) avoids dividing by a zero width.
            picture_height = w * c.display.height() / std::max(1, c.display.width());
            // No smoothing, so pixels scale as hard blocks.
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            p.drawImage(QRectF(0, picture_top, w, picture_height), c.display);
            p.setPen(QColor(0x80, 0x80, 0x80));
            p.drawRect(QRectF(0, picture_top, w, picture_height));
            // The settings beside the picture.
            PageText side(p, w + 14, width - w - 14, picture_top);
            side.text(QStringLiteral("Settings"), QColor(Qt::black), true);
            for (const auto& [label, value] : c.settings) side.pair(q(label), q(value));
            // Continues below the lower of the picture and the settings column, plus 12 points.
            t.move_to(std::max(picture_top + picture_height, side.y()) + 12);
        } else {
            for (const auto& [label, value] : c.settings) t.pair(q(label), q(value));
            t.gap(8);
        }

        t.text(QStringLiteral("Markers"), QColor(Qt::black), true);
        if (c.markers.empty()) t.text(QStringLiteral("No marker shown."));
        for (const std::string& m : c.markers) t.text(q(m));
        t.gap(8);

        t.text(QStringLiteral("Limit lines"), QColor(Qt::black), true);
        // An empty verdict is read as no limit lines loaded; `limits` and `failed` are then not
        // shown.
        if (c.verdict.empty()) {
            t.text(QStringLiteral("No limit lines loaded."));
        } else {
            t.text(q(c.limits));
            t.text(q(c.verdict), c.failed ? QColor(0xC0, 0, 0) : QColor(0, 0x70, 0), true);
        }
        t.gap(8);

        // The file and the times at the foot of the page whatever the note's
        // length; the note in the room above them.
        const double line = QFontMetricsF(page_font(9.5, false), &pdf).height() * 1.15;
        // Three lines above the bottom of the paint area, so the three footer pairs end at the
        // page's foot.
        const double foot = page.height() - 3 * line;
        t.text(QStringLiteral("Note"), QColor(Qt::black), true);
        t.text_within(c.note.empty() ? QStringLiteral("(none)") : q(c.note), foot - 6);
        // A short note leaves the footer at `foot`; a note that ends below it pushes the footer
        // down.
        t.move_to(std::max(t.y(), foot));
        t.pair(QStringLiteral("File"), c.file.empty() ? QStringLiteral("(not saved)") : q(c.file));
        t.pair(QStringLiteral("File date"), q(c.file_date));
        t.pair(QStringLiteral("Report made"), q(c.made));
        if (!p.end()) {
            problem = "the PDF page could not be finished";
            return {};
        }
    }
    // Copies the finished PDF bytes into the returned vector.
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace ktr

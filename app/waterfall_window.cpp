#include "app/waterfall_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/controls.h"
#include "app/panel_binding.h"
#include "instrument/instrument.h"
#include "output/waterfall_picture.h"
#include "state/number_masks.h"

namespace ktr {
namespace {

constexpr int margin = 6;
// The window shows the rows at most 25 times a second: a row is drawn into
// the pane as its sweep comes, and the eye needs no more. Painting the
// window after every one of up to 200 sweeps a second cost the run loop 7 %
// of its passes.
constexpr int repaint_ms = 40;
constexpr int scale_bar_width = 14;

// A frequency along the top, with as many decimals as the span asks for
// (as the frequency boxes show them).
QString mhz_text(double mhz, double span_mhz)
{
    return QString::number(mhz, 'f', std::abs(span_mhz) < 100 ? 2 : 1);
}

}  // namespace

WaterfallView::WaterfallView(Instrument& instrument, QWidget* parent) : QWidget(parent), instrument_(instrument)
{
    setObjectName(QStringLiteral("waterfall_pane"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 80);
    setToolTip(QStringLiteral("The newest sweep on top. Click a row while paused to see that sweep on the display."));
    repaint_.setSingleShot(true);
    repaint_.setInterval(repaint_ms);
    connect(&repaint_, &QTimer::timeout, this, &WaterfallView::repaint_rows);
}

int WaterfallView::left_margin() const
{
    return fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + margin + 6;
}

// Room above the pane for the frequencies and their ticks.
int WaterfallView::top_margin() const
{
    return fontMetrics().height() + margin + 4;
}

int WaterfallView::right_margin() const
{
    return margin + scale_bar_width + 6 + fontMetrics().horizontalAdvance(QStringLiteral("-100.0 dBmv")) + margin;
}

QRect WaterfallView::pane_rect() const
{
    const int top = top_margin();
    return QRect(left_margin(), top, std::max(16, width() - left_margin() - right_margin()),
                 std::max(16, height() - top - margin - fontMetrics().height() / 2));
}

QSize WaterfallView::sizeHint() const
{
    // A pane of 500 by 256 at first.
    return {500 + left_margin() + right_margin(), 256 + top_margin() + margin + fontMetrics().height() / 2};
}

void WaterfallView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect pane = pane_rect();
    instrument_.waterfall_feed().resize(pane.width(), pane.height());
}

void WaterfallView::mousePressEvent(QMouseEvent* event)
{
    const QRect pane = pane_rect();
    const QPoint at = event->position().toPoint();
    pressed_row_.reset();
    if (event->button() == Qt::LeftButton && pane.contains(at)) {
        pressed_row_ = at.y() - pane.top();
        instrument_.waterfall_MouseDown(*pressed_row_);
    }
}

// A press and its release on other rows: a range dragged over.
void WaterfallView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_row_) return;
    const QRect pane = pane_rect();
    const int row = std::clamp(static_cast<int>(event->position().y()) - pane.top(), 0, pane.height() - 1);
    const int pressed = *pressed_row_;
    pressed_row_.reset();
    instrument_.waterfall_MouseUp(pressed, row);
}

void WaterfallView::rows_changed()
{
    if (!repaint_.isActive()) repaint_.start();
}

void WaterfallView::repaint_rows()
{
    // A new row moves the rows and their times; the colour scale stays
    // unless its bounds or their levels' unit changed.
    const int low = instrument_.panel().value(ctl::waterfall_low);
    const int high = instrument_.panel().value(ctl::waterfall_high);
    const std::string unit = instrument_.state().unit_suffix.to_text();
    if (low != scale_low_ || high != scale_high_ || unit != scale_unit_) {
        update();
        return;
    }
    update(QRect(0, 0, pane_rect().right() + 2, height()));
}

void WaterfallView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), palette().window());
    const QRect pane = pane_rect();
    const WaterfallPane& w = instrument_.waterfall_feed().pane();
    p.fillRect(pane, Qt::black);
    if (w.width() > 0) w.paint(p, pane.topLeft());
    p.setPen(palette().windowText().color());
    p.drawRect(pane.adjusted(-1, -1, 0, 0));

    // Down the left, the time of day each row's sweep was read.
    const WaterfallFeed& feed = instrument_.waterfall_feed();
    const int rows = feed.rows_shown();
    const QFontMetrics fm = fontMetrics();
    const int spacing = fm.height() * 3;
    for (int row = 0; row < rows; row += spacing) {
        const int y = pane.top() + row;
        p.drawLine(pane.left() - 4, y, pane.left() - 2, y);
        p.drawText(QRect(0, y - fm.height() / 2, pane.left() - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromStdString(feed.time_of_day(row)));
    }

    // Along the top, the frequencies of the display's graticule (its start,
    // quarters and stop, as the frequency boxes give them), each over the
    // column that stands for it as the display reads it; "MHz" after the
    // last.
    const int columns = std::min(w.width(), pane.width());
    std::vector<double> column_mhz(static_cast<std::size_t>(std::max(0, columns)), std::nan(""));
    for (int c = 0; c < columns; ++c)
        if (const auto mhz = instrument_.waterfall_frequency(c)) column_mhz[static_cast<std::size_t>(c)] = *mhz;
    bool start_ok = false, stop_ok = false;
    const double start = QString::fromStdString(instrument_.panel().text(ctl::Text4)).trimmed().toDouble(&start_ok);
    const double stop = QString::fromStdString(instrument_.panel().text(ctl::Text6)).trimmed().toDouble(&stop_ok);
    if (start_ok && stop_ok && stop > start) {
        for (int i = 0; i <= 4; ++i) {
            const double target = start + (stop - start) * i / 4;
            int column = -1;
            double nearest = 0;
            for (int c = 0; c < columns; ++c) {
                const double d = std::abs(column_mhz[static_cast<std::size_t>(c)] - target);
                if (std::isfinite(d) && (column < 0 || d < nearest)) column = c, nearest = d;
            }
            // A frequency the pane does not show (the traces moved off it) gets no label.
            if (column < 0 || nearest > (stop - start) / 50) continue;
            QString text = mhz_text(target, stop - start);
            const QString unit = i == 4 ? QStringLiteral(" MHz") : QString();
            const int x = pane.left() + column;
            p.drawLine(x, pane.top() - 4, x, pane.top() - 2);
            const int text_width = fm.horizontalAdvance(text + unit);
            const int text_left = x - fm.horizontalAdvance(text) / 2;
            const int clamped = std::clamp(text_left, 0, std::max(0, width() - text_width));
            p.drawText(QRect(clamped, pane.top() - 5 - fm.height(), text_width, fm.height()),
                       Qt::AlignLeft | Qt::AlignBottom, text + unit);
        }
    }

    // The colour scale with the levels its bounds read in the display's unit.
    const QRect bar(pane.right() + margin + 1, pane.top(), scale_bar_width, pane.height());
    if (!event->rect().intersects(QRect(bar.left(), 0, width() - bar.left(), height()))) return;
    const int low = instrument_.panel().value(ctl::waterfall_low);
    const int high = instrument_.panel().value(ctl::waterfall_high);
    const std::string unit = instrument_.state().unit_suffix.to_text();
    scale_low_ = low;
    scale_high_ = high;
    scale_unit_ = unit;
    std::vector<std::pair<int, std::string>> labels;
    for (int i = 0; i <= 4; ++i) {
        const int v = low + (high - low) * i / 4;
        labels.emplace_back(v, format_mask(instrument_.waterfall_level(v), mask_level) + unit);
    }
    // The bar's ends are the bounds: from low at the bottom to high at the top.
    std::vector<std::pair<int, std::string>> placed;
    for (const auto& [v, text] : labels) {
        const int at = high == low ? 255 : (v - low) * 255 / (high - low);
        placed.emplace_back(at, text);
    }
    paint_colour_scale(p, bar, 0, 255, placed);
}

WaterfallWindow::WaterfallWindow(Instrument& instrument, PanelBinding& binding, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("waterfall_window"));
    setWindowTitle(QStringLiteral("Waterfall"));
    auto* layout = new QVBoxLayout(this);
    view_ = new WaterfallView(instrument, this);
    layout->addWidget(view_, 1);

    auto* bounds = new QGridLayout;
    const auto bound_bar = [&](ControlId id, const QString& caption, int row, const QString& tip) {
        auto* label = new QLabel(caption, this);
        auto* bar = new QScrollBar(Qt::Horizontal, this);
        bar->setRange(0, 255);
        bar->setSingleStep(1);
        bar->setPageStep(16);
        bar->setToolTip(tip);
        binding.add(id, bar);
        bounds->addWidget(label, row, 0);
        bounds->addWidget(bar, row, 1);
    };
    bound_bar(ctl::waterfall_low, QStringLiteral("Colours from"), 0,
              QStringLiteral("The sample value that takes the map's first colour, and every value below it"));
    bound_bar(ctl::waterfall_high, QStringLiteral("to"), 1,
              QStringLiteral("The sample value that takes the map's last colour, and every value above it"));
    auto* follow = new StateCheckBox(QStringLiteral("Auto"), this);
    follow->setToolTip(QStringLiteral("The colours follow the sweeps: from the noise floor to the strongest level "
                                      "kept. Moving a bound sets them by hand."));
    binding.add(ctl::waterfall_auto, follow);
    bounds->addWidget(follow, 0, 2);
    bounds->setColumnStretch(1, 1);
    layout->addLayout(bounds);
    // A recording opened in the waterfall: its time slider, and the
    // progress of its reading.
    auto* scrub = new QScrollBar(Qt::Horizontal, this);
    scrub->setRange(0, 32767);
    scrub->setSingleStep(1);
    scrub->setPageStep(100);
    scrub->setToolTip(QStringLiteral("The recording's time, from its first sweep to its last: the sweep there is "
                                     "shown on the display"));
    binding.add(ctl::recording_scrub, scrub);
    layout->addWidget(scrub);
    auto* progress = new QProgressBar(this);
    progress->setRange(0, 100);
    progress->setToolTip(QStringLiteral("How much of the recording has been read"));
    binding.add(ctl::recording_progress, progress);
    layout->addWidget(progress);
    auto* time = new QLabel(this);
    time->setWordWrap(true);
    binding.add(ctl::waterfall_time, time);
    layout->addWidget(time);
    // While paused the times before now go on growing.
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, [this] {
        if (isVisible()) view_->update();
    });
    clock->start(1000);
}

void WaterfallWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closed();
}

}  // namespace ktr

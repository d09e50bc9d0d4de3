/*
 * Measures how many pixels of text a line edit or readout label shows without cutting it, and how
 * wide texts of numbers can grow. widest_text_width and number_fonts let the window pick a font in
 * which every text a box may hold fits. TypingLimit then refuses keystrokes whose text would not
 * fit, or whose number the box does not accept.
 */
#include "app/box_room.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

#include "state/number_text.h"

namespace ktr {
namespace {

// What a line edit keeps clear inside its contents on either side, and the
// room it keeps for the cursor after the text, as it lays its text out.
constexpr int line_edit_side_margin = 2;
// Room kept for the cursor after the text.
constexpr int line_edit_cursor_gap = 1;
// The smallest pixel size the condensed fonts go down to.
constexpr int smallest_number_font_px = 6;

}  // namespace

int text_room(const QLineEdit* box)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    // The style option is built the way a line edit builds its own, so the style returns the same
    // contents rectangle; an unframed box has no frame width.
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (box->isReadOnly()) option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    const QRect contents =
        box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).marginsRemoved(box->textMargins());
    const int cursor = box->style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, box);
    // A 100-pixel contents width with a 1-pixel cursor leaves 100 - 4 - 1 - 1 = 94 pixels.
    return contents.width() - 2 * line_edit_side_margin - line_edit_cursor_gap - cursor;
}

int text_room(const QLabel* readout)
{
    return readout->contentsRect().width() - 2 * readout->margin();
}

int widest_text_width(const QFont& font, const std::vector<std::string>& texts)
{
    const QFontMetricsF metrics(font);
    // Digits are measured as the widest one, so a box sized now still fits any digits it shows
    // later; on a tie the lower digit stays.
    QChar widest_digit = QLatin1Char('0');
    for (char d = '1'; d <= '9'; ++d)
        if (metrics.horizontalAdvance(QLatin1Char(d)) > metrics.horizontalAdvance(widest_digit))
            widest_digit = QLatin1Char(d);
    qreal widest = 0;
    for (const std::string& text : texts) {
        QString shown = QString::fromStdString(text);
        for (QChar& c : shown)
            if (c.isDigit()) c = widest_digit;
        widest = std::max(widest, metrics.horizontalAdvance(shown));
    }
    // Rounded up, so a text with a fractional width still fits the room.
    return static_cast<int>(std::ceil(widest));
}

std::vector<QFont> number_fonts(const QFont& base)
{
    std::vector<QFont> fonts{base};
    QFont condensed = base;
    condensed.setStretch(QFont::SemiCondensed);
    // A 12-pixel base gives the base font, then condensed fonts of 12 down to 6 pixels: eight
    // fonts in all. A base below 6 pixels gives the base font alone.
    for (int px = QFontInfo(base).pixelSize(); px >= smallest_number_font_px; --px) {
        condensed.setPixelSize(px);
        fonts.push_back(condensed);
    }
    return fonts;
}

TypingLimit::TypingLimit(QLineEdit* box, std::function<bool(double)> accepts)
    : QValidator(box), box_(box), accepts_(std::move(accepts))
{
}

QValidator::State TypingLimit::validate(QString& text, int&) const
{
    // With no accepts function, any number passes.
    if (accepts_ && !accepts_(read_number(text.toStdString()))) return Invalid;
    const qreal width = QFontMetricsF(box_->font()).horizontalAdvance(text);
    // Invalid rather than Intermediate, so the key that would widen the text past the room is
    // refused.
    return std::ceil(width) <= text_room(box_) ? Acceptable : Invalid;
}

}  // namespace ktr

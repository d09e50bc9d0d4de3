/*
 * Qt widgets adjusted to the window's needs: reversible scroll bars, a wrapping button caption, a
 * three-state check box, a typeable list that tells typing apart from picking, a colour dot and an
 * elided status label, plus 0x00BBGGRR colour conversions and control naming. make_scroll_bar
 * decides whether a bar is reversed, and scroll_start_value and scroll_end_value read that choice
 * back from the bar's inverted appearance.
 */
#include "app/controls.h"

#include <QLineEdit>
#include <QWheelEvent>
#include <QSignalBlocker>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace ktr {

void name_control(QObject* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    // is_named_control reads this property back; an object never passed here has no such property,
    // which converts to false.
    control->setProperty("ktr_control", true);
}

bool is_named_control(const QObject* object)
{
    return object->property("ktr_control").toBool();
}

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent, bool reversed)
    : QScrollBar(orientation, parent), reversed_(reversed)
{
    // Shown the other way round, the bar keeps its values; its steps are
    // turned round too, so that each moves the handle the way it points.
    setInvertedAppearance(reversed);
    // Qt emits actionTriggered after moving the slider position but before setting the value, so
    // value() is still the old value and the position set here replaces Qt's step: value 50,
    // single step 1, SliderSingleStepAdd gives 49.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (!reversed_) return;
        int delta = 0;
        switch (action) {
        case SliderSingleStepAdd: delta = -singleStep(); break;
        case SliderSingleStepSub: delta = singleStep(); break;
        case SliderPageStepAdd: delta = -pageStep(); break;
        case SliderPageStepSub: delta = pageStep(); break;
        default: return;
        }
        setSliderPosition(std::clamp(value() + delta, minimum(), maximum()));
    });
}

void ScrollBar::wheelEvent(QWheelEvent* event)
{
    if (!reversed_) {
        QScrollBar::wheelEvent(event);
        return;
    }
    // A copy of the event with both deltas negated goes to the base class, and the copy's
    // acceptance is passed back to the original event.
    QWheelEvent turned(event->position(), event->globalPosition(), -event->pixelDelta(), -event->angleDelta(),
                       event->buttons(), event->modifiers(), event->phase(), event->inverted(), event->source());
    QScrollBar::wheelEvent(&turned);
    event->setAccepted(turned.isAccepted());
}

QScrollBar* make_scroll_bar(QWidget* parent, Qt::Orientation orientation, int start_value,
                            int end_value, int small_step, int large_step)
{
    // A bar is reversed when the start value is larger: start 100, end 0 gives range 0..100 shown
    // inverted, and scroll_start_value then returns 100.
    auto* bar = new ScrollBar(orientation, parent, start_value > end_value);
    bar->setRange(std::min(start_value, end_value), std::max(start_value, end_value));
    bar->setSingleStep(small_step);
    bar->setPageStep(large_step);
    return bar;
}

int scroll_start_value(const QScrollBar* bar)
{
    return bar->invertedAppearance() ? bar->maximum() : bar->minimum();
}

int scroll_end_value(const QScrollBar* bar)
{
    return bar->invertedAppearance() ? bar->minimum() : bar->maximum();
}

void WrapButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    // The style draws the button with its text cleared, so the caption can then wrap inside a rect
    // inset 2 px at the sides and 1 px at top and bottom.
    const QRect inner = rect().adjusted(2, 1, -2, -1);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, caption);
}

int StateCheckBox::state_value() const
{
    switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void StateCheckBox::set_state_value(int value)
{
    // Any value other than 1 or 2 clears the box.
    setCheckState(value == 2 ? Qt::PartiallyChecked : value == 1 ? Qt::Checked : Qt::Unchecked);
}

void StateCheckBox::nextCheckState()
{
    // A greyed box clears on click, so clicks never produce the greyed state.
    setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
}

ListCombo::ListCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // What is typed stays as typed: no inline completion from the items,
    // and leaving the box does not turn a text that matches an item into
    // that item's selection.
    setCompleter(nullptr);
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    // textEdited fires only for typing, not for setEditText, so typed_ marks text the user typed;
    // activated fires only when the user picks an item.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        typed_ = true;
        emit text_typed(text);
    });
    connect(this, &QComboBox::activated, this, [this](int index) {
        typed_ = false;
        emit list_index_set(index);
    });
}

void ListCombo::set_list_index(int index)
{
    const int before = list_index();
    typed_ = false;
    if (index < 0) {
        setCurrentIndex(-1);
        setEditText(QString());
    } else {
        setCurrentIndex(index);
        // A typed text over the same item goes back to the item's text.
        setEditText(itemText(index));
    }
    // typed_ is cleared first, so a typed text (-1) over item 2 followed by set_list_index(2)
    // still emits 2; setting the same selected index again emits nothing.
    if (list_index() != before) emit list_index_set(list_index());
}

void ListCombo::add_items(const QStringList& items)
{
    const int index = currentIndex();
    const QString text = currentText();
    // Blocking signals keeps the insertion and the restored index and text from reaching the
    // combo's listeners.
    const QSignalBlocker quiet(this);
    addItems(items);
    setCurrentIndex(index);
    setEditText(text);
}

void ListCombo::set_text(const QString& text)
{
    setEditText(text);
}

void ListCombo::show_state(const QStringList& items, int index, const QString& text)
{
    QStringList shown;
    for (int i = 0; i < count(); ++i) shown << itemText(i);
    if (shown == items && list_index() == index && currentText() == text) return;
    const QSignalBlocker quiet(this);
    const QSignalBlocker quiet_edit(lineEdit());
    if (shown != items) {
        clear();
        addItems(items);
    }
    // With no index, a non-empty text counts as typed, so list_index reports -1 just as after real
    // typing.
    typed_ = index < 0 && !text.isEmpty();
    setCurrentIndex(index);
    setEditText(text);
}

Swatch::Swatch(QWidget* parent, std::int32_t fill_rgb) : QWidget(parent), fill_(fill_rgb) {}

void Swatch::set_fill_rgb(std::int32_t rgb)
{
    fill_ = rgb;
    update();
}

void Swatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(colour_from_rgb(fill_));
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

QColor colour_from_rgb(std::int32_t bgr)
{
    const auto v = static_cast<std::uint32_t>(bgr);
    // The low byte is red: 0x00336699 gives red 0x99, green 0x66, blue 0x33, and rgb_from_colour
    // packs them back the same way.
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

std::int32_t rgb_from_colour(const QColor& colour)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(colour.red()) |
                                     (static_cast<std::uint32_t>(colour.green()) << 8) |
                                     (static_cast<std::uint32_t>(colour.blue()) << 16));
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Wide enough for a sample verdict such as "FAIL, 00.0 dB", so the label is never squeezed
    // below that.
    return {fontMetrics().horizontalAdvance(QStringLiteral("FAIL, 00.0 dB")), QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    // The frame and the fill the style sheet gives, then the text.
    QFrame::paintEvent(event);
    // The tooltip carries the full text and is reset only when the text has changed.
    if (toolTip() != text()) setToolTip(text());
    QPainter p(this);
    const QRect room = contentsRect();
    p.setPen(palette().color(foregroundRole()));
    p.drawText(room, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
}

}  // namespace ktr

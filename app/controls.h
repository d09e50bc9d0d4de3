// The window's own kinds of control, where a plain Qt widget does not behave
// the way the program expects of its controls.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include <cstdint>

class QObject;

namespace ktr {

// Gives a control its name from the window's design and marks it as one of
// the program's named controls (scripts and state dumps find it by name).
void name_control(QObject* control, const char* name);
bool is_named_control(const QObject* object);

// A scroll bar whose value runs from `start_value` at its top (or left) end
// to `end_value` at its bottom (or right) end; either may be the larger. On
// a bar whose larger value is at the top, the arrows, the trough, the keys
// and the wheel all move towards the end they point at.
class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    ScrollBar(Qt::Orientation orientation, QWidget* parent, bool reversed);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    bool reversed_;
};

QScrollBar* make_scroll_bar(QWidget* parent, Qt::Orientation orientation, int start_value,
                            int end_value, int small_step, int large_step);
// The values at the top (left) and bottom (right) ends of such a bar.
int scroll_start_value(const QScrollBar* bar);
int scroll_end_value(const QScrollBar* bar);

// A push button whose caption wraps onto a second line when it does not fit,
// as the small trace buttons need ("CLEAR-WRITE", "MAX HOLD").
class WrapButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A check box with the three states 0 (clear), 1 (ticked) and 2 (greyed).
// A click ticks a clear box and clears a ticked or greyed one.
class StateCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
    int state_value() const;
    void set_state_value(int value);  // 0, 1 or 2

protected:
    void nextCheckState() override;
};

// A drop-down list whose text may also be typed. Its list position is that of
// the selected item, or -1 once the text has been typed or nothing is
// selected. What is typed is never completed from the items nor matched to
// one. Setting the position from code and picking an item emit
// `list_index_set`; typing emits `text_typed`.
class ListCombo : public QComboBox {
    Q_OBJECT
public:
    explicit ListCombo(QWidget* parent = nullptr);

    int list_index() const { return typed_ ? -1 : currentIndex(); }
    // Adds items to the list without selecting any and without touching the
    // text (a plain combo box selects the first item put into an empty list).
    void add_items(const QStringList& items);
    // -1 clears the selection and the text.
    void set_list_index(int index);
    void set_text(const QString& text);
    // Shows the list as the program holds it (its items, the position, -1
    // for none or a typed text, and the text), emitting nothing.
    void show_state(const QStringList& items, int index, const QString& text);

signals:
    void list_index_set(int index);
    void text_typed(const QString& text);

private:
    bool typed_ = false;
};

// A small filled circle in a colour 0x00BBGGRR (the trace colour swatches and
// the fixed dots of the window).
// A label that shows as much of its text as its width holds, from the
// start, cut with an ellipsis, and the whole text as its tooltip: a status
// whose first words matter most (the limit verdict beside the menus).
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class Swatch : public QWidget {
    Q_OBJECT
public:
    explicit Swatch(QWidget* parent, std::int32_t fill_rgb);
    std::int32_t fill_rgb() const { return fill_; }
    void set_fill_rgb(std::int32_t rgb);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int32_t fill_;
};

// 0x00BBGGRR to a Qt colour and back.
QColor colour_from_rgb(std::int32_t bgr);
std::int32_t rgb_from_colour(const QColor& colour);

}  // namespace ktr

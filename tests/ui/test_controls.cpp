// The window's own kinds of control behave as the program expects of its
// controls: a value set from code runs the control's handler only when it
// changes.

#include <QApplication>
#include <QLineEdit>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/controls.h"

namespace {

TEST(ListCombo, PositionFollowsPicksCodeAndTyping)
{
    ktr::ListCombo list;
    QSignalSpy set(&list, &ktr::ListCombo::list_index_set);
    QSignalSpy typed(&list, &ktr::ListCombo::text_typed);
    list.add_items({"  0", "-20", "-40"});
    EXPECT_EQ(list.list_index(), -1) << "filling the list selects nothing";
    EXPECT_EQ(set.count(), 0);

    list.set_list_index(1);
    EXPECT_EQ(list.list_index(), 1);
    EXPECT_EQ(list.currentText(), QStringLiteral("-20"));
    EXPECT_EQ(set.count(), 1);
    list.set_list_index(1);
    EXPECT_EQ(set.count(), 1) << "the position it holds is no change";

    // Typing leaves the list without a position; the same position set again restores the item.
    list.lineEdit()->selectAll();
    QTest::keyClicks(list.lineEdit(), "-7");
    EXPECT_EQ(typed.count(), 2);
    EXPECT_EQ(list.list_index(), -1);
    EXPECT_EQ(list.currentText(), QStringLiteral("-7"));
    list.set_list_index(1);
    EXPECT_EQ(list.list_index(), 1);
    EXPECT_EQ(list.currentText(), QStringLiteral("-20"));
    EXPECT_EQ(set.count(), 2);

    // Adding items keeps position and text; -1 clears both.
    list.add_items({"x"});
    EXPECT_EQ(list.list_index(), 1);
    EXPECT_EQ(list.currentText(), QStringLiteral("-20"));
    list.set_list_index(-1);
    EXPECT_EQ(list.list_index(), -1);
    EXPECT_EQ(list.currentText(), QString());
}

TEST(StateCheckBox, ThreeStatesFromCodeTwoByClicks)
{
    ktr::StateCheckBox box;
    QSignalSpy changed(&box, &QCheckBox::stateChanged);
    box.set_state_value(2);
    EXPECT_EQ(box.state_value(), 2);
    box.set_state_value(2);
    EXPECT_EQ(changed.count(), 1) << "the state it holds is no change";
    box.click();
    EXPECT_EQ(box.state_value(), 0) << "a click clears a greyed box";
    box.click();
    EXPECT_EQ(box.state_value(), 1);
    box.click();
    EXPECT_EQ(box.state_value(), 0);
}

TEST(ScrollBars, EndsCanRunEitherWay)
{
    QWidget parent;
    QScrollBar* up_is_more = ktr::make_scroll_bar(&parent, Qt::Vertical, 200, -200, 1, 10);
    EXPECT_EQ(ktr::scroll_start_value(up_is_more), 200);
    EXPECT_EQ(ktr::scroll_end_value(up_is_more), -200);
    QSignalSpy changed(up_is_more, &QScrollBar::valueChanged);
    up_is_more->setValue(-12);
    up_is_more->setValue(-12);
    EXPECT_EQ(changed.count(), 1);
    // The arrow and the trough at the top end move towards the top end's
    // value, as do the up key and the wheel turned up.
    up_is_more->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(up_is_more->value(), -11);
    up_is_more->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(up_is_more->value(), -1);
    QTest::keyClick(up_is_more, Qt::Key_Up);
    EXPECT_EQ(up_is_more->value(), 0);
    QTest::keyClick(up_is_more, Qt::Key_Down);
    EXPECT_EQ(up_is_more->value(), -1);
    QWheelEvent wheel_up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
    QApplication::sendEvent(up_is_more, &wheel_up);
    EXPECT_GT(up_is_more->value(), -1);
    // A bar the usual way round is left as Qt has it.
    QScrollBar* down_is_more = ktr::make_scroll_bar(&parent, Qt::Vertical, 0, 200, 1, 1);
    down_is_more->setValue(100);
    down_is_more->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(down_is_more->value(), 99);
    QTest::keyClick(down_is_more, Qt::Key_Up);
    EXPECT_EQ(down_is_more->value(), 98);
}

TEST(Colours, BgrValuesAndQtColours)
{
    EXPECT_EQ(ktr::colour_from_rgb(0x00FF0C0C), QColor(12, 12, 255));
    EXPECT_EQ(ktr::rgb_from_colour(QColor(255, 0, 0)), 0x000000FF);
}

}  // namespace

// The window as it is shown on a real X server, at the scale the run sets
// (CTest runs these cases at 1 and with QT_SCALE_FACTOR=2): every caption,
// option and button text fits its control, and no two controls side by side
// cover each other.

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/display_surface.h"
#include "state/controls.h"
#include "real_events.h"

namespace {

std::string name_of(const QWidget* w)
{
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    const QString text = qobject_cast<const QLabel*>(w)            ? qobject_cast<const QLabel*>(w)->text()
                         : qobject_cast<const QAbstractButton*>(w) ? qobject_cast<const QAbstractButton*>(w)->text()
                                                                    : QString();
    return (name + QStringLiteral(" \"") + text + QLatin1Char('"')).toStdString();
}

// Whether the widget shows a text of its own that must be seen whole.
bool shows_text(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w)) return !l->text().isEmpty() && l->pixmap().isNull();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return !b->text().isEmpty();
    return false;
}

// Controls laid over others on purpose: the About box, the help list and
// the port test over the display, shown one at a time.
bool lies_over_on_purpose(const QWidget* a, const QWidget* b)
{
    for (const QWidget* w : {a, b}) {
        const QString n = w->objectName();
        if (n == QLatin1String("Frame12") || n == QLatin1String("List1") || n == QLatin1String("Command6") ||
            n == QLatin1String("Frame11"))
            return true;
    }
    return false;
}

class WindowLayout : public RealWindow {
protected:
    std::vector<QWidget*> shown_widgets()
    {
        std::vector<QWidget*> out;
        for (QWidget* w : window().findChildren<QWidget*>())
            if (w->isVisible() && w->window() == &window()) out.push_back(w);
        return out;
    }
};

// The room a control's text needs across: the widest of its lines, and for
// an option button or a check box its indicator and the gap after it.
int width_needed(const QWidget* w)
{
    const QFontMetrics fm(w->font());
    QString text = qobject_cast<const QLabel*>(w) ? qobject_cast<const QLabel*>(w)->text()
                                                  : qobject_cast<const QAbstractButton*>(w)->text();
    text.remove(QLatin1Char('&'));
    // A wrapping button breaks its caption after a hyphen or at a blank.
    const bool wraps = qobject_cast<const ktr::WrapButton*>(w) != nullptr;
    const QStringList lines =
        wraps ? text.replace(QLatin1Char('-'), QStringLiteral("- ")).split(QLatin1Char(' ')) : text.split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
    const QStyle* style = w->style();
    if (qobject_cast<const QRadioButton*>(w))
        return widest + style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
    if (qobject_cast<const QCheckBox*>(w))
        return widest + style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
    if (const auto* l = qobject_cast<const QLabel*>(w)) return widest + 2 * l->margin() + 2 * l->frameWidth();
    return widest + 4;  // a push button: its text inside the bevel
}

TEST_F(WindowLayout, EveryTextFitsItsControl)
{
    int checked = 0;
    for (QWidget* w : shown_widgets()) {
        if (!shows_text(w)) continue;
        ++checked;
        EXPECT_LE(width_needed(w), w->width()) << name_of(w) << " is cut at the right (" << width_needed(w) << " needed)";
        // A line of text, a pixel of its descent aside.
        if (!qobject_cast<QAbstractButton*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
            EXPECT_LE(QFontMetrics(w->font()).height() - 1, w->height()) << name_of(w) << " is cut at the bottom";
        }
    }
    EXPECT_GT(checked, 40) << "the window's texts were looked at";
}

TEST_F(WindowLayout, NoControlCoversItsNeighbour)
{
    for (QWidget* parent : shown_widgets()) {
        std::vector<QWidget*> children;
        for (QWidget* c : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisible() && !c->isWindow() && !c->objectName().isEmpty()) children.push_back(c);
        for (std::size_t i = 0; i < children.size(); ++i) {
            for (std::size_t j = i + 1; j < children.size(); ++j) {
                if (lies_over_on_purpose(children[i], children[j])) continue;
                EXPECT_FALSE(children[i]->geometry().intersects(children[j]->geometry()))
                    << name_of(children[i]) << " and " << name_of(children[j]) << " cover each other";
            }
        }
        // Every child lies inside its parent, borders included.
        for (QWidget* c : children)
            EXPECT_TRUE(parent->rect().contains(c->geometry()))
                << name_of(c) << " reaches out of " << name_of(parent);
    }
}

// The help list shown when no adapter answers: every line whole, the last
// one included.
TEST_F(WindowLayout, TheHelpListShowsEveryLineWhole)
{
    window().form().set_visible(ktr::ctl::List1, true);
    auto* list = qobject_cast<QListWidget*>(window().control(ktr::ctl::List1));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(process_until(10000, [&] { return list->isVisible(); }));
    ASSERT_EQ(list->count(), 7);
    for (int i = 0; i < list->count(); ++i) {
        const QRect line = list->visualItemRect(list->item(i));
        EXPECT_TRUE(list->viewport()->rect().contains(line)) << list->item(i)->text().toStdString() << " is cut";
        EXPECT_LE(QFontMetrics(list->font()).horizontalAdvance(list->item(i)->text()), line.width())
            << list->item(i)->text().toStdString() << " is cut at the right";
    }
}

}  // namespace

// The boxes that show numbers show them whole: every frequency box, readout,
// the reference level and the band list, with the widest values the boxes
// and bars take, in the program's own font and in the platform's (wider)
// one. CTest runs these cases at the screen's scale and again with
// QT_SCALE_FACTOR=2. A box typed into takes no more than it shows, and no
// number beyond its limits.

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "window_fixture.h"

namespace {

namespace ctl = ktr::ctl;
using ktr::ControlId;

// The room a line edit has for its text before it scrolls it, as the line
// edit lays its text out: inside the contents of its frame and its text
// margins, two pixels clear at either side, and a pixel and the cursor after
// the text.
int room_of(const QLineEdit* box)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents =
        box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).marginsRemoved(box->textMargins());
    return contents.width() - 2 * 2 - 1 - box->style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, box);
}

// Whether the box shows its text whole; if not, how many pixels it lacks.
::testing::AssertionResult shows_whole(const QObject* control)
{
    QString text;
    QFont font;
    int room = 0;
    if (const auto* list = qobject_cast<const QComboBox*>(control)) control = list->lineEdit();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        text = edit->text();
        font = edit->font();
        room = room_of(edit);
    } else if (const auto* readout = qobject_cast<const QLabel*>(control)) {
        text = readout->text();
        font = readout->font();
        room = readout->contentsRect().width() - 2 * readout->margin();
    } else {
        return ::testing::AssertionFailure() << "no box";
    }
    const int width = QFontMetrics(font).horizontalAdvance(text);
    if (width <= room) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text.toStdString() << "\" is " << width - room
                                         << " px wider than its box shows (" << room << " px)";
}

// A started window in the program's own look, its style and font, or in
// the platform's font.
class NumberBoxes : public StartedWindow, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        font_before_ = QApplication::font();
        if (GetParam()) ktr::use_program_look();
        StartedWindow::SetUp();
    }
    void TearDown() override
    {
        StartedWindow::TearDown();
        QApplication::setFont(font_before_);
    }
    ktr::Panel& panel() { return window().form(); }

private:
    QFont font_before_;
};

struct Widest {
    const char* what;
    std::function<void(ktr::Panel&)> set;
    std::vector<std::pair<ControlId, std::string>> shown;  // each box and the text it comes to show
};

void band_and_centre(ktr::Panel& p, int band, const char* centre, int then_band)
{
    p.set_list_index(ctl::Combo1, band);
    p.set_text(ctl::Text5, centre);
    p.set_list_index(ctl::Combo1, then_band);
}

void markers_at_the_ends(ktr::Panel& p, int span)
{
    band_and_centre(p, 4, "-99999.999", 0);
    p.set_value(ctl::HScroll4, span);
    p.set_value(ctl::HScroll5, -50);
    p.set_value(ctl::HScroll6, 1050);
    p.set_checked(ktr::marker_selector[3], true);  // d/F
}

void lines_at_the_ends(ktr::Panel& p, const char* reference, int two_db)
{
    p.type_list_text(ctl::Combo2, reference);
    p.set_value(ctl::Check1, two_db);
    p.set_value(ctl::HScroll3, 0);
    p.set_value(ctl::HScroll7, 256);
    p.set_checked(ktr::line_selector[3], true);  // d/Db
}

TEST_P(NumberBoxes, EveryBoxShowsTheWidestTextItComesToHoldWhole)
{
    // The program's own scale: at 2 when CTest runs this case with QT_SCALE_FACTOR=2.
    EXPECT_EQ(window().devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
    const Widest cases[] = {
        {"centre typed at its limit, widest span",
         [](ktr::Panel& p) {
             band_and_centre(p, 0, "99999.999", 0);
             p.set_value(ctl::HScroll4, 500);
         },
         {{ctl::Text4, " 99749.999"}, {ctl::Text5, "99999.999"}, {ctl::Text6, " 100249.999"}, {ctl::Text7, " 500"},
          {ctl::Text8, "50"}}},
        {"centre typed at its lower limit in the top band, then the lowest band, widest span",
         [](ktr::Panel& p) { band_and_centre(p, 4, "-99999.999", 0); },
         {{ctl::Text4, "-103949.999"}, {ctl::Text5, "-103699.999"}, {ctl::Text6, "-103449.999"}}},
        {"centre typed at its limit in the lowest band, then the top band",
         [](ktr::Panel& p) {
             band_and_centre(p, 0, "99999.999", 4);
             p.set_value(ctl::HScroll4, 500);
         },
         {{ctl::Text4, " 103449.999"}, {ctl::Text5, "103699.999"}, {ctl::Text6, " 103949.999"}}},
        {"span/div typed at its limit", [](ktr::Panel& p) { p.set_text(ctl::Text8, "-49.99"); },
         {{ctl::Text8, "-49.99"}}},
        {"markers at their bars' ends, spans under 100 MHz", [](ktr::Panel& p) { markers_at_the_ends(p, 99); },
         {{ctl::Label39, "-103754.45"}, {ctl::Label40, "108.90"}, {ctl::Label41, "-103645.55"}}},
        {"markers at their bars' ends, the widest span", [](ktr::Panel& p) { markers_at_the_ends(p, 500); },
         {{ctl::Label39, "-103975.0"}, {ctl::Label40, "550.0"}, {ctl::Label41, "-103425.0"}}},
        {"level lines at their bars' ends, reference at its lower limit, 10 dB/div",
         [](ktr::Panel& p) { lines_at_the_ends(p, "-999", 0); },
         {{ctl::Combo2, "-999"}, {ctl::Label43, "-1074.3"}, {ctl::Label38, "80.0"}, {ctl::Label42, "-994.3"}}},
        {"level lines at their bars' ends, reference at its limit, 2 dB/div",
         [](ktr::Panel& p) { lines_at_the_ends(p, "999", 1); },
         {{ctl::Combo2, "999"}, {ctl::Label43, "931.9"}, {ctl::Label38, "16.0"}, {ctl::Label42, "947.9"}}},
        {"the widest band", [](ktr::Panel& p) { p.set_list_index(ctl::Combo1, 2); },
         {{ctl::Combo1, " 950 - 1450 MHz"}}},
        {"the date", [](ktr::Panel& p) { p.set_text(ctl::Text3, "2099-12-31 23:59:59"); },
         {{ctl::Text3, "2099-12-31 23:59:59"}}},
    };
    for (const Widest& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(panel());
        process_for(50);
        for (const auto& [box, text] : c.shown) {
            const std::string name(ktr::control_entry(box).name);
            EXPECT_EQ(panel().text(box), text) << name << ": the case reaches its widest text";
            EXPECT_TRUE(shows_whole(window().control(box))) << name;
        }
    }
}

// Typed key by key: what the box takes of the keys, and what it refuses.
TEST_P(NumberBoxes, ATypedBoxTakesNoMoreThanItShowsNorANumberBeyondItsLimits)
{
    struct Typing {
        ControlId box;
        const char* keys;
        const char* taken;  // none: as much of the keys as the box shows
    };
    const Typing cases[] = {
        {ctl::Text5, "99999.999", "99999.999"},
        {ctl::Text5, "-123456.5", "-12345.5"},   // a sixth digit before the point is beyond 99999.999
        {ctl::Text5, "1.23456", "1.234"},         // to the kHz
        {ctl::Text5, "2e99", "2e"},               // 2e99 reads far beyond the limit
        {ctl::Text5, "abc", "abc"},               // reads 0
        {ctl::Text8, "-49.999", "-49.99"},
        {ctl::Text8, "75", "7"},
        {ctl::Combo2, "-12345", "-123"},          // the box shows three digits and a sign
        {ctl::Combo2, "1e5", "1e"},
        {ctl::Combo1, "1250 - 1750 MHz and a good deal more", nullptr},
    };
    for (const Typing& c : cases) {
        const std::string name(ktr::control_entry(c.box).name);
        SCOPED_TRACE(name + " typed " + c.keys);
        QObject* control = window().control(c.box);
        auto* edit = qobject_cast<QLineEdit*>(control);
        if (auto* list = qobject_cast<QComboBox*>(control)) edit = list->lineEdit();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.keys));
        const std::string taken = panel().text(c.box);
        if (c.taken) EXPECT_EQ(taken, c.taken);
        else EXPECT_TRUE(std::string(c.keys).starts_with(taken) && taken.size() >= 15 && taken.size() < 20) << taken;
        EXPECT_TRUE(shows_whole(control));
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, NumberBoxes, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& font) {
    return font.param ? std::string("ProgramFont") : std::string("PlatformFont");
});

}  // namespace

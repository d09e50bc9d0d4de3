// Grabbing and dragging markers and level lines over a fake form.

#include <gtest/gtest.h>

#include "display/mouse_drag.h"
#include "fake_form.h"

namespace {

namespace ctl = ktr::ctl;
using ktr::test::FakeForm;

// Both markers and both level lines shown (d/F and d/Db).
void show_all(FakeForm& form)
{
    form.set_checked(ktr::marker_selector[3], true);
    form.set_checked(ktr::line_selector[3], true);
}

struct Bars {
    int m1, l1, m2, l2;  // HScroll5, HScroll3, HScroll6, HScroll7
};

TEST(MouseDrag, APressGrabsWhatIsWithinReachAndDragsTheLast)
{
    const struct {
        const char* what;
        bool left;
        double x, y;
        Bars before, after;
        int drag_mode;
    } cases[] = {
        {"30 beside marker 1", true, 230, 120, {200, 241, 700, 49}, {230, 241, 700, 49}, 1},
        {"60 beside marker 1", true, 260, 120, {200, 241, 700, 49}, {200, 241, 700, 49}, 0},
        {"exactly 50 is out of reach", true, 250, 120, {200, 241, 700, 49}, {200, 241, 700, 49}, 0},
        {"just inside 50", true, 249.75, 120, {200, 241, 700, 49}, {250, 241, 700, 49}, 1},
        {"both markers: both move, 2 dragged", true, 220, 120, {200, 241, 240, 49}, {220, 241, 220, 49}, 3},
        {"marker 1 and line 1: line dragged", true, 180, 236, {200, 241, 700, 49}, {180, 236, 700, 49}, 2},
        {"line 2 within 10", true, 600, 55.5, {200, 241, 700, 49}, {200, 241, 700, 56}, 4},
        {"halves round to even", true, 212.5, 120, {200, 241, 700, 49}, {212, 241, 700, 49}, 1},
        {"halves round to even, upwards", true, 213.5, 120, {200, 241, 700, 49}, {214, 241, 700, 49}, 1},
        {"the right button grabs nothing", false, 200, 241, {200, 241, 700, 49}, {200, 241, 700, 49}, 0},
    };
    for (const auto& c : cases) {
        FakeForm form;
        show_all(form);
        auto s = ktr::make_instrument_state();
        form.set_value(ctl::HScroll5, c.before.m1);
        form.set_value(ctl::HScroll3, c.before.l1);
        form.set_value(ctl::HScroll6, c.before.m2);
        form.set_value(ctl::HScroll7, c.before.l2);
        ktr::press_on_display(form, *s, c.left, c.x, c.y);
        EXPECT_EQ(form.value(ctl::HScroll5), c.after.m1) << c.what;
        EXPECT_EQ(form.value(ctl::HScroll3), c.after.l1) << c.what;
        EXPECT_EQ(form.value(ctl::HScroll6), c.after.m2) << c.what;
        EXPECT_EQ(form.value(ctl::HScroll7), c.after.l2) << c.what;
        EXPECT_EQ(s->drag_mode.number(), c.drag_mode) << c.what;
    }
}

TEST(MouseDrag, OnlyWhatTheDisplayShowsIsGrabbed)
{
    // Marker 2 sits on marker 1 at the picture's left edge, line 2 just
    // above line 1; the selectors decide what is there to grab.
    const struct {
        const char* what;
        int markers, lines;  // selector index: 0 ON, 1 OFF, 3 both
        double x, y;
        Bars after;
        int drag_mode;
    } cases[] = {
        {"marker ON: the hidden marker 2 stays", 0, 1, 10, 200, {10, 120, 0, 125}, 1},
        {"markers OFF: neither moves", 1, 1, 10, 200, {0, 120, 0, 125}, 0},
        {"markers d/F: both move, 2 dragged", 3, 1, 10, 200, {10, 120, 10, 125}, 3},
        {"line ON: the hidden line 2 stays", 1, 0, 600, 117, {0, 117, 0, 125}, 2},
        {"lines OFF: neither moves", 1, 1, 600, 117, {0, 120, 0, 125}, 0},
        {"lines d/Db: both move, 2 dragged", 1, 3, 600, 117, {0, 117, 0, 117}, 4},
    };
    for (const auto& c : cases) {
        FakeForm form;
        form.set_checked(ktr::marker_selector[static_cast<std::size_t>(c.markers)], true);
        form.set_checked(ktr::line_selector[static_cast<std::size_t>(c.lines)], true);
        auto s = ktr::make_instrument_state();
        form.set_value(ctl::HScroll5, 0);
        form.set_value(ctl::HScroll6, 0);
        form.set_value(ctl::HScroll3, 120);
        form.set_value(ctl::HScroll7, 125);
        ktr::press_on_display(form, *s, true, c.x, c.y);
        EXPECT_EQ(form.value(ctl::HScroll5), c.after.m1) << c.what;
        EXPECT_EQ(form.value(ctl::HScroll3), c.after.l1) << c.what;
        EXPECT_EQ(form.value(ctl::HScroll6), c.after.m2) << c.what;
        EXPECT_EQ(form.value(ctl::HScroll7), c.after.l2) << c.what;
        EXPECT_EQ(s->drag_mode.number(), c.drag_mode) << c.what;
    }
}

TEST(MouseDrag, TheDraggedItemFollowsUntilAnyRelease)
{
    FakeForm form;
    show_all(form);
    auto s = ktr::make_instrument_state();
    form.set_value(ctl::HScroll3, 241);
    ktr::press_on_display(form, *s, true, 500, 245);
    EXPECT_EQ(form.value(ctl::HScroll3), 245);
    ktr::move_on_display(form, *s, 900, 250.4);
    EXPECT_EQ(form.value(ctl::HScroll3), 250);
    // Past the top (a quick move out of the picture) the line stops at the
    // bar's end, not at the last place inside.
    ktr::move_on_display(form, *s, 900, 270);
    EXPECT_EQ(form.value(ctl::HScroll3), 256);
    ktr::move_on_display(form, *s, 900, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(form.value(ctl::HScroll3), 256) << "no number: the line stays";
    ktr::move_on_display(form, *s, 900, -1.0e12);
    EXPECT_EQ(form.value(ctl::HScroll3), 0);
    ktr::move_on_display(form, *s, 900, 256);
    EXPECT_EQ(form.value(ctl::HScroll3), 256);
    ktr::release_on_display(*s);
    EXPECT_EQ(s->drag_mode.number(), 0);
    ktr::move_on_display(form, *s, 900, 100);
    EXPECT_EQ(form.value(ctl::HScroll3), 256);
}

TEST(MouseDrag, PositionsOfAnotherScaleMoveWhatTheyCanAndNothingBreaks)
{
    // Read in a trace scale, a press may lie far beyond every bar's range,
    // or be no number at all.
    for (double y : {1.0e12, -1.0e12, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        FakeForm form;
        show_all(form);
        auto s = ktr::make_instrument_state();
        form.set_value(ctl::HScroll5, 0);
        form.set_value(ctl::HScroll3, 0);
        ktr::press_on_display(form, *s, true, y, y);
        EXPECT_EQ(form.value(ctl::HScroll5), 0);
        EXPECT_EQ(s->drag_mode.number(), 0);
    }
    // A press that grabs marker 1 but lies beyond line 1's range: marker 1
    // moves, and the press ends at the line it cannot move.
    FakeForm form;
    show_all(form);
    auto s = ktr::make_instrument_state();
    form.set_value(ctl::HScroll5, 1040);
    form.set_value(ctl::HScroll3, 256);
    form.set_value(ctl::HScroll6, 1040);
    ktr::press_on_display(form, *s, true, 1049, 260);
    EXPECT_EQ(form.value(ctl::HScroll5), 1049);
    EXPECT_EQ(form.value(ctl::HScroll3), 256);
    EXPECT_EQ(form.value(ctl::HScroll6), 1040);
    EXPECT_EQ(s->drag_mode.number(), 1);
}

}  // namespace

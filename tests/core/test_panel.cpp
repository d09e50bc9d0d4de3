// The panel: each control's value as the program holds it, the refusals of
// the real controls, and the one cascade rule: a set that changes a value
// runs that control's handler before it returns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/instrument_state.h"
#include "state/panel.h"

namespace {

using ktr::ControlEvent;
using ktr::ControlId;
using ktr::Panel;
using ktr::PanelProperty;
namespace ctl = ktr::ctl;

// A panel whose handlers and shows are written down in order.
struct Recorded {
    // The panel under test; the constructor points its on_event and on_shown callbacks at the two
    // logs below.
    Panel panel;
    std::vector<std::string> events;
    std::vector<std::string> shown;
    // The callbacks capture this, so a Recorded has to stay where it was built: a copy's callbacks
    // would still write into the original's vectors.
    Recorded()
    {
        // Each event is logged as the control's name plus click or change, so a test compares
        // whole sequences in order.
        panel.on_event = [this](ControlId c, ControlEvent e) {
            events.push_back(std::string(ktr::control_entry(c).name) +
                             (e == ControlEvent::click ? " click" : " change"));
        };
        // The property shown is ignored; only the control's name is logged, once per show.
        panel.on_shown = [this](ControlId c, PanelProperty) { shown.emplace_back(ktr::control_entry(c).name); };
    }
};

TEST(Panel, StartsAsTheWindowsDesign)
{
    const Panel p;
    EXPECT_EQ(p.value(ctl::HScroll5), -50) << "a bar starts at the lower end of its range";
    EXPECT_EQ(p.value(ctl::VScroll1), -200);
    EXPECT_EQ(p.value(ctl::VScroll4), 0) << "the horizontal gain shows its term of 0";
    // These controls start hidden, and an empty Combo1 has no selected position (index -1) and no
    // items.
    for (ControlId hidden : {ctl::List1, ctl::Command6, ctl::Frame11, ctl::record_status})
        EXPECT_FALSE(p.visible(hidden)) << ktr::control_entry(hidden).name;
    EXPECT_TRUE(p.visible(ctl::Frame12));
    EXPECT_FALSE(p.enabled(ctl::stop_recording));
    EXPECT_TRUE(p.enabled(ctl::record_sweeps));
    EXPECT_EQ(p.fill_colour(ctl::Shape8), ktr::swatch_grey_rgb);
    EXPECT_EQ(p.list_index(ctl::Combo1), -1);
    EXPECT_EQ(p.list_count(ctl::Combo1), 0);
}

// Each case: a set, whether the control takes it, and the handler it runs.
struct SetCase {
    const char* what;
    bool (*set)(Panel&);
    bool taken;
    std::vector<std::string> events;
};

TEST(Panel, ASetThatChangesAValueRunsItsHandlerOnceAndARefusedOneNothing)
{
    // HScroll1 starts at 10, so setting 10 is taken yet runs nothing, and 61 is refused. Check1
    // takes 2, the greyed state, but refuses 3, and a text box takes no value at all. The empty
    // Combo1 takes only -1.
    const SetCase cases[] = {
        {"a bar moved", [](Panel& p) { return p.set_value(ctl::HScroll1, 30); }, true, {"HScroll1 change"}},
        {"a bar set to where it is", [](Panel& p) { return p.set_value(ctl::HScroll1, 10); }, true, {}},
        {"a bar past its end", [](Panel& p) { return p.set_value(ctl::HScroll1, 61); }, false, {}},
        {"a bar before its start", [](Panel& p) { return p.set_value(ctl::VScroll2, -1); }, false, {}},
        {"the check box greyed", [](Panel& p) { return p.set_value(ctl::Check1, 2); }, true, {"Check1 click"}},
        {"the check box at 3", [](Panel& p) { return p.set_value(ctl::Check1, 3); }, false, {}},
        {"a value of a text box", [](Panel& p) { return p.set_value(ctl::Text5, 1); }, false, {}},
        {"a list position it lacks", [](Panel& p) { return p.set_list_index(ctl::Combo1, 0); }, false, {}},
        {"a list position of -2", [](Panel& p) { return p.set_list_index(ctl::Combo1, -2); }, false, {}},
        {"no list position, as before", [](Panel& p) { return p.set_list_index(ctl::Combo1, -1); }, true, {}},
    };
    for (const SetCase& c : cases) {
        // A fresh Recorded for each case keeps each case's events apart.
        Recorded r;
        EXPECT_EQ(c.set(r.panel), c.taken) << c.what;
        EXPECT_EQ(r.events, c.events) << c.what;
    }
}

TEST(Panel, ATextBoxRunsItsHandlerOnEveryWriteOtherControlsOnlyOnChange)
{
    Recorded r;
    // A text box runs its change handler on each write, even of the same text, but on_shown fires
    // only when the text differs.
    r.panel.set_text(ctl::Text5, "250");
    r.panel.set_text(ctl::Text5, "250");
    EXPECT_EQ(r.events, (std::vector<std::string>{"Text5 change", "Text5 change"}));
    EXPECT_EQ(r.shown, (std::vector<std::string>{"Text5"})) << "the same text is shown once";
    r.events.clear();
    // Label15 and Combo2 store their text without running any handler.
    r.panel.set_text(ctl::Label15, "LDX-40 Detected");
    r.panel.set_text(ctl::Combo2, "-20");
    EXPECT_TRUE(r.events.empty()) << "labels and a list's text run nothing";
    EXPECT_EQ(r.panel.text(ctl::Combo2), "-20");
}

TEST(Panel, TheHandlerSeesTheNewValueAndItsOwnSetsCascadeInside)
{
    Panel p;
    std::vector<std::string> order;
    // The handler reads p.value(c), so the log shows whether the new value is stored before the
    // handler runs.
    p.on_event = [&](ControlId c, ControlEvent) {
        order.push_back(std::string(ktr::control_entry(c).name) + "=" + std::to_string(p.value(c)));
        // The handler of the first bar moves the second, whose handler runs
        // before the first one's set returns.
        if (c == ctl::HScroll5) p.set_value(ctl::HScroll6, p.value(ctl::HScroll5) + 1);
    };
    // HScroll6's handler runs nested inside HScroll5's, and both finish before this set_value
    // returns.
    ASSERT_TRUE(p.set_value(ctl::HScroll5, 100));
    order.push_back("returned");
    EXPECT_EQ(order, (std::vector<std::string>{"HScroll5=100", "HScroll6=101", "returned"}));
}

TEST(Panel, SelectingAnOptionClearsItsArrayAndRunsItsClickOnlyWhenNewlySelected)
{
    Recorded r;
    // Option3_1 and Option3_2 share one array, so selecting the second clears the first. Selecting
    // it again, or unchecking it, runs no click.
    r.panel.set_checked(ctl::Option3_1, true);
    r.panel.set_checked(ctl::Option3_2, true);
    r.panel.set_checked(ctl::Option3_2, true);
    r.panel.set_checked(ctl::Option3_2, false);  // only another selection clears it
    EXPECT_EQ(r.events, (std::vector<std::string>{"Option3(1) click", "Option3(2) click"}));
    EXPECT_FALSE(r.panel.checked(ctl::Option3_1));
    EXPECT_TRUE(r.panel.checked(ctl::Option3_2));
    // Another array keeps its selection.
    r.panel.set_checked(ctl::Option1_0, true);
    EXPECT_TRUE(r.panel.checked(ctl::Option3_2));
    // A menu item's check mark is no selection and runs nothing.
    r.events.clear();
    // LPT2_address is a menu item: its mark is set without touching any option array or handler.
    r.panel.set_checked(ctl::LPT2_address, true);
    EXPECT_TRUE(r.panel.checked(ctl::LPT2_address));
    EXPECT_TRUE(r.events.empty());
}

TEST(Panel, ListsSelectFromCodeAndAreTypedOrPickedByTheUser)
{
    Recorded r;
    Panel& p = r.panel;
    // set_list_items fills the list without selecting; a later set_list_index from code clicks
    // only when the position changes.
    p.set_list_items(ctl::Combo2, {" 49", " 39"});
    EXPECT_EQ(p.list_count(ctl::Combo2), 2);
    EXPECT_TRUE(p.set_list_index(ctl::Combo2, 1));
    EXPECT_EQ(p.text(ctl::Combo2), " 39");
    EXPECT_TRUE(p.set_list_index(ctl::Combo2, 1));
    EXPECT_EQ(r.events, (std::vector<std::string>{"Combo2 click"})) << "the same position from code is no click";

    r.events.clear();
    // type_list_text acts as user typing: it runs change, clears the index to -1 and keeps the
    // typed text. pick_list_item acts as a user pick and clicks every time.
    p.type_list_text(ctl::Combo2, "-2");
    EXPECT_EQ(p.list_index(ctl::Combo2), -1) << "a typed text selects no item";
    EXPECT_EQ(p.text(ctl::Combo2), "-2");
    p.pick_list_item(ctl::Combo2, 0);
    p.pick_list_item(ctl::Combo2, 0);
    EXPECT_EQ(p.text(ctl::Combo2), " 49");
    EXPECT_EQ(r.events, (std::vector<std::string>{"Combo2 change", "Combo2 click", "Combo2 click"}))
        << "a user's pick clicks even the item selected";

    // Replacing the items drops the selection and empties the text.
    p.set_list_items(ctl::Combo2, {" 10"});
    EXPECT_EQ(p.list_index(ctl::Combo2), -1);
    EXPECT_EQ(p.text(ctl::Combo2), "");
}

TEST(Panel, ShowsOnlyWhatChanged)
{
    Recorded r;
    // Each setter here writes the value the control already has, so nothing is shown. The four
    // below change them all, and each is shown once in call order, with the caption shown under
    // Picture1's name.
    r.panel.set_enabled(ctl::Frame1, true);
    r.panel.set_visible(ctl::Frame12, true);
    r.panel.set_fill_colour(ctl::Shape8, ktr::swatch_grey_rgb);
    r.panel.set_caption("");
    EXPECT_TRUE(r.shown.empty());
    r.panel.set_enabled(ctl::Frame1, false);
    r.panel.set_visible(ctl::Frame12, false);
    r.panel.set_fill_colour(ctl::Shape8, 0x00FF0000);
    r.panel.set_caption("TELVO");
    EXPECT_EQ(r.shown, (std::vector<std::string>{"Frame1", "Frame12", "Shape8", "Picture1"}));
    EXPECT_TRUE(r.events.empty());
    EXPECT_EQ(r.panel.caption(), "TELVO");
}

}  // namespace

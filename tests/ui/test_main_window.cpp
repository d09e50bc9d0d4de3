// The main window as the user first sees it: where every control stands,
// what it says, the menu tree, and the start-up values.

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <QScrollBar>

#include "app/controls.h"
#include "app/dialog_service.h"
#include "app/display_surface.h"
#include "resources/graticule.h"
#include "window_fixture.h"

namespace {

using WindowLayout = StartedWindow;

// At the 15 twips per pixel the next test divides by, the 634 by 405 client area is 9510 by 6075
// twips. Equal minimum and maximum sizes fix the window's size, and the title bar keeps only the
// minimise box.
TEST_F(WindowLayout, ClientAreaIsFixedAndHasNoMaximiseBox)
{
    QWidget* client = window().centralWidget();
    EXPECT_EQ(client->size(), QSize(634, 405));
    EXPECT_EQ(window().minimumSize(), window().maximumSize());
    EXPECT_FALSE(window().windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window().windowFlags() & Qt::WindowMinimizeButtonHint);
}

// Each place is written in twips and compared after integer division by 15, so Picture1's (120,
// 60, 5010, 4035) must be QRect(8, 4, 334, 269). Geometry is relative to the parent widget, so the
// trace buttons in different frames can share a place, as Command22 and Command23 do at (120,
// 300).
TEST_F(WindowLayout, TopLevelControlsStandAtTheirTwipPlaces)
{
    struct Place { const char* name; int left, top, width, height; };
    const Place places[] = {
        {"Picture1", 120, 60, 5010, 4035},
        {"Text1", 5400, 480, 3975, 555},     {"Text3", 7560, 60, 1815, 300},
        {"Frame4", 5520, 1080, 3735, 735},   {"Frame5", 5520, 1920, 3735, 735},
        {"Label15", 5280, 2760, 4215, 315},  {"Frame1", 5280, 3180, 2295, 735},
        {"Frame2", 7680, 3180, 1815, 735},   {"Frame9", 5400, 4020, 3975, 1275},
        {"Frame8", 5400, 5460, 1455, 555},   {"Frame7", 6960, 5460, 1455, 555},
        {"RUN_BUTTON", 8520, 5400, 855, 255}, {"STOP_BUTTON", 8520, 5760, 855, 255},
        {"Frame11", 5040, 600, 3855, 2595},  {"Frame12", 840, 840, 3135, 2595},
        // The trace buttons, inside their frames.
        {"Command22", 120, 300, 630, 360}, {"Command30", 840, 300, 630, 360}, {"Command18", 1560, 300, 630, 360},
        {"Command29", 2280, 300, 630, 360}, {"Command5", 3000, 300, 630, 360}, {"Command23", 120, 300, 630, 360},
        {"Command3", 840, 300, 630, 360},  {"Command19", 1560, 300, 630, 360}, {"Command20", 2280, 300, 630, 360},
        {"Command4", 3000, 300, 630, 360}, {"Shape8", 1080, 0, 255, 195},      {"Shape7", 1080, 0, 255, 195},
    };
    // ASSERT_NE ends the test at the first name that finds no widget, and streaming p.name labels
    // every failure with the control it concerns.
    for (const auto& p : places) {
        auto* w = qobject_cast<QWidget*>(control(p.name));
        ASSERT_NE(w, nullptr) << p.name;
        // Integer division truncates: Text3's width of 1815 twips becomes 121 pixels, and
        // Label15's top of 2760 becomes 184.
        EXPECT_EQ(w->geometry(), QRect(p.left / 15, p.top / 15, p.width / 15, p.height / 15)) << p.name;
    }
    // Label14 is checked only by position, (360, 16) being 5400 and 240 twips, so its size may
    // follow its text.
    EXPECT_EQ(qobject_cast<QWidget*>(control("Label14"))->pos(), QPoint(360, 16));
    // Wider than the design, for the texts they show whole: "Today's Date"
    // up to the date box, the help list's seven lines about the same centre
    // with Test Port below them.
    EXPECT_EQ(qobject_cast<QWidget*>(control("Label20"))->geometry(), QRect(424, 8, 79, 14));
    // The help list may be wider than its design box but not moved. Its top stays at 96, and
    // QRect::center() of the design box, (80 + 280) / 2 = 180, must remain its horizontal centre.
    const QRect help = qobject_cast<QWidget*>(control("List1"))->geometry();
    EXPECT_EQ(help.topLeft().y(), 1440 / 15);
    EXPECT_EQ(help.center().x(), QRect(1200 / 15, 1440 / 15, 3015 / 15, 840 / 15).center().x());
    // Test Port keeps its design size of 81 by 33 pixels but must begin below the list's last row,
    // so a taller list pushes it down.
    const QRect test_port = qobject_cast<QWidget*>(control("Command6"))->geometry();
    EXPECT_EQ(test_port.size(), QSize(1215 / 15, 495 / 15));
    EXPECT_GT(test_port.top(), help.bottom());
    // The frequency boxes' frame, as wide as the design has it or as its
    // boxes need for their widest numbers, short of the level lines' frame.
    const QRect frequencies = qobject_cast<QWidget*>(control("Frame3"))->geometry();
    // Frame3 keeps its design top-left of (8, 288) and height of 113. It may grow from 337 pixels
    // wide, but its right edge must stay more than 4 pixels left of Frame9's x of 360.
    EXPECT_EQ(frequencies.topLeft(), QPoint(120 / 15, 4320 / 15));
    EXPECT_EQ(frequencies.height(), 1695 / 15);
    EXPECT_GE(frequencies.width(), 5055 / 15);
    EXPECT_LT(frequencies.right(), qobject_cast<QWidget*>(control("Frame9"))->x() - 4);
}

// Every text is compared as an exact string, so leading, trailing and doubled spaces are part of
// what must match. An empty expected text means the property reads as an empty string.
TEST_F(WindowLayout, CaptionsAndToolTipsAreThoseOfTheDesign)
{
    struct Text { const char* name; const char* property; const char* text; };
    const Text texts[] = {
        {"Label14", "caption", "Note Pad"},
        {"Text1", "tooltip", "Write yourself a note."},
        {"Frame4", "caption", "TRACE A"},
        {"Frame5", "caption", "TRACE B"},
        {"Label15", "tooltip", "Receives Vertical Information from KTR-58. Does not send data to KTR-58. "},
        {"Frame1", "caption", "Reference Level"},
        {"Frame1", "tooltip", "Select Desired units of Measurement"},
        {"Frame2", "caption", "Band Select"},
        {"Frame2", "tooltip", "Select the Band Setting of the KTR-58"},
        {"Combo1", "tooltip", "Enter KTR-58 BANDWIDTH CONTROL Setting"},
        {"Combo2", "tooltip", "Enter KTR-58EFERENCE LEVEL Setting"},
        {"Frame9", "tooltip", "Use to measure Signal Levels"},
        {"Frame8", "caption", "Sweep Rate"},
        {"Frame8", "tooltip", "Set to indicate KTR-58 SWEEP RATE CONTROL position"},
        {"Frame7", "caption", "Video Filter"},
        {"Frame7", "tooltip", "Adjust Video Filter Bandwidth"},
        {"RUN_BUTTON", "caption", "RUN"},
        {"STOP_BUTTON", "caption", "PAUSE"},
        {"Frame11", "caption", "Adjustments"},
        {"Command6", "caption", "Test Port"},
        {"Command2", "caption", "OK"},
        {"Command22", "caption", "CLEAR-WRITE"}, {"Command30", "caption", "BLANK"},
        {"Command18", "caption", "VIEW"},        {"Command29", "caption", "MAX HOLD"},
        {"Command5", "caption", "MIN HOLD"},     {"Command23", "caption", "CLEAR-WRITE"},
        {"Command3", "caption", "BLANK"},        {"Command19", "caption", "VIEW"},
        {"Command20", "caption", "MAX HOLD"},    {"Command4", "caption", "MIN HOLD"},
        {"Command22", "tooltip", "Clears TRACE A and starts dispaying  TRACE A"},
        {"Command30", "tooltip", "BLANKS TRACE A  trace"},
        {"Command18", "tooltip", "freezes TRACE A  for viewing"},
        {"Command29", "tooltip", "Peak detects TRACE A"},
        {"Command5", "tooltip", "Peak detects TRACE A"},
        {"Command23", "tooltip", ""},
        {"Label_store_a", "caption", "STORE"},
        {"Text5", "tooltip", "Enter CENTER FREQUENCY from KTR-58 Display"},
        {"Label39", "caption", ""},
        {"Label37", "caption", "DL 1 dBm"},
        {"Label7", "caption", "DL 2 dBm"},
        {"Option2(0)", "caption", "dBmv"},
        {"Option2(1)", "caption", "dBm"},
        {"Check1", "caption", "2dB/div"},
        {"Check1", "tooltip", "Changes Display from 10 dB/div to 2 dB/div"},
        {"Command9", "caption", "YES"},
        {"Command9", "tooltip", "Saves settings to \"default.dat\" file."},
        {"Command7", "caption", "NO"},
        {"Command7", "tooltip", "Closes window without saving settings."},
        {"Command8", "caption", "RESTORE"},
        {"Command8", "tooltip", "Reads in the Saved \"default.dat\" file."},
        {"Label_defaults", "caption", "SAVE SETTINGS AS DEFAULTS?"},
        {"Label_vpos_2", "tooltip", "Used to position Display vertically. "},
        {"Label_hpos_1", "caption", "Horizontial"},
        {"Label_hpos_1", "tooltip", "Used to position display laterally."},
    };
    // The failure message names the control and the property, since one control can appear twice
    // in the table, once for its caption and once for its tooltip.
    for (const auto& t : texts)
        EXPECT_EQ(property(t.name, t.property), QString::fromUtf8(t.text)) << t.name << "." << t.property;

    // Captions of the selectors, in index order, over their buttons.
    const char* marker_captions[] = {"ON", "OFF", "CF", "d/F"};
    // The i-th label of each selector must carry the i-th caption, so swapping two labels fails
    // even when every caption is present.
    const char* marker_labels[] = {"Label_fm_on", "Label_fm_off", "Label_fm_cf", "Label_fm_df"};
    const char* line_captions[] = {"ON", "OFF", "RL", "d/Db"};
    const char* line_labels[] = {"Label_dl_on", "Label_dl_off", "Label_dl_rl", "Label_dl_ddb"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(property(marker_labels[i], "caption"), QLatin1String(marker_captions[i]));
        EXPECT_EQ(property(line_labels[i], "caption"), QLatin1String(line_captions[i]));
    }
}

// Only the first family is checked, so fallbacks added after "Small Fonts" do not matter. The
// STORE label of trace B uses a different size and is bold.
TEST_F(WindowLayout, TraceButtonsUseTheSmallFont)
{
    auto* b = qobject_cast<QWidget*>(control("Command22"));
    EXPECT_EQ(b->font().families().value(0), QStringLiteral("Small Fonts"));
    EXPECT_DOUBLE_EQ(b->font().pointSizeF(), 6.0);
    auto* store = qobject_cast<QWidget*>(control("Label_store_b"));
    EXPECT_DOUBLE_EQ(store->font().pointSizeF(), 6.75);
    EXPECT_TRUE(store->font().bold());
}

// Each bar is described by its value at the top or left end and at the bottom or right end, not by
// a minimum and a maximum. VScroll1 runs from 200 down to -200 and VScroll2 from 100 down to 0.
TEST_F(WindowLayout, BarsRunBetweenTheirEnds)
{
    struct Bar { const char* name; int top_or_left, bottom_or_right, small_step, large_step; };
    const Bar bars[] = {
        {"VScroll1", 200, -200, 1, 10}, {"VScroll3", 0, 200, 1, 1},   {"VScroll4", -100, 100, 1, 1},
        {"VScroll2", 100, 0, 1, 10},    {"HScroll1", 10, 60, 1, 1},   {"HScroll2", 10, 60, 1, 1},
        {"HScroll3", 0, 256, 1, 32},    {"HScroll7", 0, 256, 1, 32},  {"HScroll5", -50, 1050, 1, 10},
        {"HScroll6", -50, 1050, 1, 10}, {"HScroll4", 0, 500, 1, 10},
    };
    // singleStep and pageStep are the arrows' small change and the trough's large change that each
    // bar must keep.
    for (const auto& b : bars) {
        auto* bar = qobject_cast<QScrollBar*>(control(b.name));
        ASSERT_NE(bar, nullptr) << b.name;
        EXPECT_EQ(ktr::scroll_start_value(bar), b.top_or_left) << b.name;
        EXPECT_EQ(ktr::scroll_end_value(bar), b.bottom_or_right) << b.name;
        EXPECT_EQ(bar->singleStep(), b.small_step) << b.name;
        EXPECT_EQ(bar->pageStep(), b.large_step) << b.name;
    }
}

TEST_F(WindowLayout, MenuTreeHasEveryItemUnderItsMenu)
{
    struct Item { const char* menu; const char* name; const char* caption; };
    const Item items[] = {
        {"filename", "file_new", "&New"},
        {"filename", "open_file", "&Open"},
        {"open_file", "open_traces", "&traces file (filename.trc)"},
        {"filename", "save", "Save &As"},
        {"save", "save_traces", "t&races file (filename.trc)"},
        {"save", "save_form_bitmap", "&bitmap file (filename.bmp)"},
        {"save", "save_csv", "&CSV file (filename.csv)"},
        {"filename", "configure_file", "&Configure"},
        {"configure_file", "a_color", "Trace &A Color"},
        {"configure_file", "b_color", "Trace &B Color"},
        {"configure_file", "line_color", "&Display Line Color"},
        {"filename", "Printer_setup", "Printer &Setup"},
        {"filename", "print_form", "&Print"},
        {"filename", "File_exit", "E&xit"},
        {"overlays", "get_overlay", "&Install Overlay"},
        {"overlays", "remove_overlay", "&Remove Overlay"},
        {"overlays", "save_overlay", "&Create Overlay"},
        {"overlays", "set_colors", "&Overlay Color"},
        {"help_me", "Information", "&TELVO"},
        {"help_me", "Check_Port_address", "Parallel Port Address"},
        {"Check_Port_address", "LPT1_address", "LPT1 address 378H"},
        {"Check_Port_address", "LPT2_address", "LPT2 address 278H"},
        {"Check_Port_address", "LPT3_address", "LPT3 address 3BCH"},
        {"Check_Port_address", "no_LDX", "No LDX-40 Present"},
        {"help_me", "Explain", "About this &Program"},
        {"markers_menu", "marker_to_peak", "Marker &1 to peak"},
        {"markers_menu", "marker_to_next_peak", "Marker &2 to next peak"},
        {"markers_menu", "marker_levels", "Show marker &levels"},
        {"filename", "report", "Re&port\u2026"},
        {"overlays", "limit_lines", "&Limit lines\u2026"},
        {"overlays", "remove_limit_lines", "&Remove limit lines"},
        {"overlays", "limit_trace_b", "Limits check trace &B"},
        {"overlays", "limit_alarm", "&Alarm on a limit failure"},
    };
    for (const auto& i : items) {
        auto* menu = qobject_cast<QMenu*>(control(i.menu));
        ASSERT_NE(menu, nullptr) << i.menu;
        QObject* item = control(i.name);
        ASSERT_NE(item, nullptr) << i.name;
        QAction* action = qobject_cast<QAction*>(item);
        // A submenu is not a QAction, so the cast above gives null. What its parent lists is the
        // submenu's menuAction, which is what the check below looks for.
        if (auto* sub = qobject_cast<QMenu*>(item)) action = sub->menuAction();
        EXPECT_TRUE(menu->actions().contains(action)) << i.name << " under " << i.menu;
        EXPECT_EQ(property(i.name, "caption"), QString::fromUtf8(i.caption)) << i.name;
    }
    // The menu bar in order, the program's own menus after the design's; the
    // positioning controls are a command of their own.
    QStringList titles;
    // The menu bar is read in order by each action's text. Index 2, "&Positioning Controls", must
    // carry no menu, so choosing it runs a command directly instead of opening a list.
    for (QAction* a : window().menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Overlays", "&Positioning Controls", "&Help", "&Markers"}));
    EXPECT_EQ(window().menuBar()->actions().value(2)->menu(), nullptr);
}

using StartUp = StartedWindow;

TEST_F(StartUp, InstrumentStateHoldsItsStartValues)
{
    // The state is read through a const reference to the window's live state, after the fixture's
    // start-up has run.
    const auto& s = window().state();
    // Without a defaults file, the factory settings: the analyzer's
    // 500-sample sweep expected, both memories drawing 500 samples, and the
    // sample axis widened by 20 at both ends, so that the sweep fills the
    // graticule's ten divisions.
    EXPECT_EQ(s.sweep_len, ktr::Variant::int16(500));
    EXPECT_EQ(s.stored_a_n, ktr::Variant::int16(500));
    EXPECT_EQ(s.stored_b_n, 500);
    EXPECT_EQ(s.h_gain, ktr::Variant::int16(20));
    // 888 is 0x378, the "378H" that the help list gives as the present port address, and 889 is
    // the address after it.
    EXPECT_EQ(s.Dataport, ktr::Variant::int16(888));
    EXPECT_EQ(s.Systemport, ktr::Variant::int16(889));
    EXPECT_EQ(s.running, ktr::Variant::int16(0));
    // Set by the last redraw of start-up from the Video Filter bar at 27.
    EXPECT_DOUBLE_EQ(s.filter.number(), 2.7);
    EXPECT_EQ(s.display_b, ktr::Variant::int16(0)) << "trace B BLANK as the last step";
    EXPECT_EQ(s.display_a, ktr::Variant::int16(0)) << "trace A BLANK in the factory settings";
    EXPECT_EQ(s.v_gain, 84);
    EXPECT_EQ(s.v_offset, ktr::Variant::int16(-102));
    // The format with one decimal place follows from a span of 250, the same span that HScroll4
    // and Text7 show in the next test.
    EXPECT_EQ(s.freq_format.to_text(), "#####.0") << "chosen from the span readout, 250";
    EXPECT_EQ(s.band_base, 0);
    EXPECT_EQ(s.ref_index, 0);
    EXPECT_EQ(s.setup.ref_unit, 1);
    EXPECT_EQ(s.unit_suffix.to_text(), " dBm");
    EXPECT_EQ(s.marker_mode, ktr::Variant::int16(1));
    EXPECT_EQ(s.line_mode, ktr::Variant::int16(1));
    EXPECT_EQ(s.h_offset, 0);
    // The caption base keeps its two inner spaces and its trailing space, and the window title
    // must match it character for character.
    EXPECT_EQ(s.caption_base, "TELVO  KTR-58 SPECTRUM ANALYZER ");
    // Colours keep red in the low byte, so 0x00FF0C0C is red 12, green 12, blue 255, the blue of
    // trace A in the pixel tests, and 0x000000FF is pure red.
    EXPECT_EQ(s.setup.trace_a_rgb, 0x00FF0C0C);
    EXPECT_EQ(s.setup.trace_b_rgb, 0x000000FF);
    EXPECT_EQ(s.setup.line_rgb, 0);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("TELVO  KTR-58 SPECTRUM ANALYZER "));
    // Rows: cell 20000 is there and unset until acquisition writes it.
    EXPECT_TRUE(s.stored_a[20000].is_unset());
    EXPECT_EQ(s.trace_b[20000], 0);
}

// Properties are compared as text, with true written as "-1" and false as "0". Shape8's 16714764
// is 0xFF0C0C and Shape7's 255 is 0xFF, the trace colours held in the state.
TEST_F(StartUp, ControlsHoldTheirStartValues)
{
    struct Value { const char* name; const char* property; const char* text; };
    const Value values[] = {
        {"Option1(1)", "checked", "-1"}, {"Option1(0)", "checked", "0"}, {"Option3(1)", "checked", "-1"},
        {"Option3(0)", "checked", "0"},  {"Option2(1)", "checked", "-1"}, {"Frame12", "visible", "0"},
        {"Frame11", "visible", "0"},     {"List1", "visible", "0"},      {"Command6", "visible", "0"},
        {"Label20", "caption", "Today's Date"}, {"Combo1", "listindex", "0"},
        {"Combo1", "text", "   0 -  500 MHz"},  {"Combo2", "listindex", "0"}, {"Combo2", "text", "  0"},
        {"Text4", "text", " 125"},       {"Text5", "text", "250"},       {"Text6", "text", " 375"},
        {"Text7", "text", " 250"},       {"Text8", "text", "25"},        {"Option2(0)", "checked", "0"},
        {"Label37", "caption", "DL 1 dBm"}, {"Label7", "caption", "DL 2 dBm"}, {"Label39", "caption", ""},
        {"Label43", "caption", ""},      {"HScroll5", "enabled", "0"},   {"HScroll3", "enabled", "0"},
        {"VScroll1", "value", "-12"},
        {"VScroll2", "value", "50"},     {"VScroll3", "value", "100"},   {"HScroll1", "value", "27"},
        {"HScroll2", "value", "27"},     {"HScroll3", "value", "241"},   {"HScroll4", "value", "250"},
        {"Timer1", "enabled", "0"},      {"Shape8", "value", "16714764"}, {"Shape7", "value", "255"},
        {"Label15", "caption", "LDX-40 Detected"}, {"RUN_BUTTON", "enabled", "-1"},
    };
    for (const auto& v : values)
        EXPECT_EQ(property(v.name, v.property), QString::fromUtf8(v.text)) << v.name << "." << v.property;

    // Items are compared with their padding spaces, which line up the numbers of the band ranges.
    auto* bands = qobject_cast<QComboBox*>(control("Combo1"));
    QStringList items;
    for (int i = 0; i < bands->count(); ++i) items << bands->itemText(i);
    EXPECT_EQ(items, (QStringList{"   0 -  500 MHz", " 500 - 1000 MHz", " 950 - 1450 MHz", "1250 - 1750 MHz",
                                  "3700 - 4200 MHz"}));
    auto* levels = qobject_cast<QComboBox*>(control("Combo2"));
    items.clear();
    for (int i = 0; i < levels->count(); ++i) items << levels->itemText(i);
    EXPECT_EQ(items, (QStringList{"  0", "-20", "-40"}));
    // The count is asserted first, so that item(4) and item(6) below are never read past the end
    // of the list.
    auto* help = qobject_cast<QListWidget*>(control("List1"));
    ASSERT_EQ(help->count(), 7);
    EXPECT_EQ(help->item(4)->text(), QStringLiteral("( Present Port address 378H )"));
    EXPECT_EQ(help->item(6)->text(), QStringLiteral("Then Press RUN button."));
}

// Every one of the 330 × 265 = 87450 pixels is compared with make_graticule, read row by row at
// row × 330 + col. The alpha byte is masked off. ASSERT stops at the first mismatch instead of
// reporting thousands of them.
TEST_F(StartUp, PictureStoresHoldTheGraticule)
{
    const QImage& display = window().display().image();
    ASSERT_EQ(display.size(), QSize(330, 265));
    EXPECT_EQ(window().background_store(), window().graticule_store());
    const auto expected = ktr::make_graticule();
    for (int row = 0; row < 265; ++row)
        for (int col = 0; col < 330; ++col)
            ASSERT_EQ(window().background_store().pixel(col, row) & 0xFFFFFFu,
                      expected[static_cast<std::size_t>(row * 330 + col)])
                << col << "," << row;
    // Nothing to draw yet: the display shows the graticule alone, and the
    // redraws of start-up leave the fixed display scale in force.
    EXPECT_EQ(display.convertToFormat(QImage::Format_RGB32), window().background_store());
    // x runs from -40 to 1040 across 330 columns, so x 200 falls near column (200 + 40) × 330 /
    // 1080 ≈ 73. y runs from 256 at the top down to 0 at the bottom, so level 241 lands near row
    // 16. These are the columns and rows the marker pixel tests expect.
    const auto scale = window().display().scale();
    EXPECT_EQ(scale.x1, -40);
    EXPECT_EQ(scale.x2, 1040);
    EXPECT_EQ(scale.y1, 256);
    EXPECT_EQ(scale.y2, 0);
}

using Panels = StartedWindow;

TEST_F(Panels, AdjustmentsAndInformationOpenAndCloseOnTheirOwn)
{
    // Both helpers cast without checking, so a control name that is missing or of the wrong kind
    // dereferences null.
    auto trigger = [this](const char* name) { qobject_cast<QAction*>(control(name))->trigger(); };
    auto press = [this](const char* name) { qobject_cast<QAbstractButton*>(control(name))->click(); };

    // Triggering vert_offset a second time leaves Frame11 shown, so the command only opens the
    // panel and does not toggle it.
    trigger("vert_offset");
    EXPECT_EQ(property("Frame11", "visible"), "-1");
    trigger("vert_offset");
    EXPECT_EQ(property("Frame11", "visible"), "-1");
    trigger("Information");
    EXPECT_EQ(property("Frame12", "visible"), "-1");
    EXPECT_EQ(property("Frame11", "visible"), "-1") << "opening one panel leaves the other";
    // Command7 is the NO button. It closes the Adjustments panel, and VScroll1 is checked to be
    // still at its start value of -12.
    press("Command7");
    EXPECT_EQ(property("Frame11", "visible"), "0");
    EXPECT_EQ(property("VScroll1", "value"), "-12") << "NO changes no setting";
    // Command2 is the OK button, and it closes only the Information panel.
    press("Command2");
    EXPECT_EQ(property("Frame12", "visible"), "0");

    // The About form must be shown without being modal, so the main window stays usable while it
    // is open. Only the "Version " prefix of its label is fixed, not the number after it.
    trigger("Explain");
    auto* about = qobject_cast<QWidget*>(control("frmAbout"));
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());
    EXPECT_TRUE(property("lblVersion", "caption").startsWith(QStringLiteral("Version ")));
}

}  // namespace

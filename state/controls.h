// The window's controls: one list of their design names, kinds and ranges.
//
// Everything that needs a control's name takes it from here: the window
// names its widgets and connects their handlers by it, the state dump lists
// the controls in this order, and scripts look them up by name. Core
// procedures address a control by its id (ctl::HScroll5) through the form.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ktr {

// The kind decides what a control takes through the form: Form::takes_value accepts set_value only
// for scroll, judged by the entry's range, and for check, judged by 0 to 2, and refuses any value
// for every other kind. The enumerator names must match the table's kind column, because
// KTR58_CONTROL_ENTRY pastes that column after ControlKind::, and the uint8_t base keeps each
// ControlEntry small.
enum class ControlKind : std::uint8_t {
    button,     // push button
    // Option buttons form arrays whose index sits in the design name, as in Option3(2); the
    // table's id column cannot hold parentheses, so the same button is Option3_2 there, and
    // line_selector, unit_selector and marker_selector list each array in index order.
    option,     // option button of an array
    // Takes_value accepts exactly 0, 1 and 2 for this kind, so a set of 3 or -1 is refused and
    // leaves the box unchanged.
    check,      // check box with the states 0, 1 and 2
    // The only kind whose rows carry a range and steps; minimum() and maximum() turn its start and
    // end values into bounds whichever way round they are written.
    scroll,     // scroll bar
    // Combo1 and Combo2 are the two lists of this kind; the form's list_index gives -1 both when
    // nothing is selected and when the text was typed rather than picked.
    list,       // drop-down list whose text may be typed
    // List1, the adapter help list, is the only control of this kind.
    listbox,    // plain list
    // Text4 to Text8 are the frequency boxes, Text1 the note pad and Text3 the date; the form
    // reads and writes them through text and set_text.
    text,       // text box
    // A label's caption is read and written through the form's text and set_text, like the caption
    // of a button or a frame.
    label,
    // A frame groups other controls, but the form's enabled and visible report each control's own
    // setting, not whether its frame is shown or enabled.
    frame,
    // Shapes carry a fill colour 0x00BBGGRR set through set_fill_colour; Shape8 and Shape7 are the
    // trace A and trace B colour swatches.
    shape,      // small filled circle
    // Picture1, the display, is the only control of this kind.
    picture,    // the display
    // Timer1, the acquisition tick, is the only timer in the table; like every kind but scroll it
    // has no range.
    timer,
    menu,       // a menu that opens others
    menu_item,  // a command of a menu (or of the menu bar itself)
};

// X(id, design name, kind, start value, end value, small step, large step,
// role). The role says what the control is in the instrument's words
// ("centre MHz", "video filter"), for the state dump, scripts' messages and
// the window's accessible names.
// The start value is at the bar's top (or left) end, the end value at its
// bottom (or right) end; either may be the larger. Only scroll bars have a
// range; the other controls give 0 0 0 0.
// clang-format off
#define KTR58_CONTROLS(X) \
    /* The display and the panels over it */ \
    X(Picture1,          "Picture1",          picture,   0, 0, 0, 0, "the display") \
    X(Frame12,           "Frame12",           frame,     0, 0, 0, 0, "information panel") \
    X(Label_maker,       "Label_maker",       label,     0, 0, 0, 0, "information: maker") \
    X(Label_street,      "Label_street",      label,     0, 0, 0, 0, "information: street") \
    X(Label_city,        "Label_city",        label,     0, 0, 0, 0, "information: city") \
    X(Label_telephone,   "Label_telephone",   label,     0, 0, 0, 0, "information: telephone") \
    X(Label_fax,         "Label_fax",         label,     0, 0, 0, 0, "information: fax") \
    X(Label_web,         "Label_web",         label,     0, 0, 0, 0, "information: web address") \
    X(Command2,          "Command2",          button,    0, 0, 0, 0, "information panel OK") \
    X(List1,             "List1",             listbox,   0, 0, 0, 0, "adapter help list") \
    X(Command6,          "Command6",          button,    0, 0, 0, 0, "Test Port") \
    /* Frequency markers and frequency boxes */ \
    X(Frame3,            "Frame3",            frame,     0, 0, 0, 0, "frequency frame") \
    X(Label_start,       "Label_start",       label,     0, 0, 0, 0, "start MHz heading") \
    X(Text4,             "Text4",             text,      0, 0, 0, 0, "start MHz") \
    X(Label_center,      "Label_center",      label,     0, 0, 0, 0, "centre MHz heading") \
    X(Text5,             "Text5",             text,      0, 0, 0, 0, "centre MHz") \
    X(Label_stop,        "Label_stop",        label,     0, 0, 0, 0, "stop MHz heading") \
    X(Text6,             "Text6",             text,      0, 0, 0, 0, "stop MHz") \
    X(Label_span,        "Label_span",        label,     0, 0, 0, 0, "span MHz heading") \
    X(Text7,             "Text7",             text,      0, 0, 0, 0, "span MHz") \
    X(Label_span_div,    "Label_span_div",    label,     0, 0, 0, 0, "span per division heading") \
    X(Text8,             "Text8",             text,      0, 0, 0, 0, "span per division MHz") \
    X(Label_fm_on,       "Label_fm_on",       label,     0, 0, 0, 0, "markers ON heading") \
    X(Option3_0,         "Option3(0)",        option,    0, 0, 0, 0, "markers ON (marker 1)") \
    X(Label_fm_off,      "Label_fm_off",      label,     0, 0, 0, 0, "markers OFF heading") \
    X(Option3_1,         "Option3(1)",        option,    0, 0, 0, 0, "markers OFF") \
    X(Label_fm_cf,       "Label_fm_cf",       label,     0, 0, 0, 0, "markers CF heading") \
    X(Option3_2,         "Option3(2)",        option,    0, 0, 0, 0, "marker 1 to the centre (CF)") \
    X(Label_fm_df,       "Label_fm_df",       label,     0, 0, 0, 0, "markers d/F heading") \
    X(Option3_3,         "Option3(3)",        option,    0, 0, 0, 0, "markers d/F (both, with their difference)") \
    X(Label_fm1_bar,     "Label_fm1_bar",     label,     0, 0, 0, 0, "marker 1 bar heading") \
    X(HScroll5,          "HScroll5",          scroll,  -50, 1050, 1, 10, "marker 1 position") \
    X(Label_fm2_bar,     "Label_fm2_bar",     label,     0, 0, 0, 0, "marker 2 bar heading") \
    X(HScroll6,          "HScroll6",          scroll,  -50, 1050, 1, 10, "marker 2 position") \
    X(Label_fm1,         "Label_fm1",         label,     0, 0, 0, 0, "marker 1 readout heading") \
    X(Label_delta_mhz,   "Label_delta_mhz",   label,     0, 0, 0, 0, "marker difference heading") \
    X(Label_fm2,         "Label_fm2",         label,     0, 0, 0, 0, "marker 2 readout heading") \
    X(Label39,           "Label39",           label,     0, 0, 0, 0, "marker 1 frequency MHz") \
    X(Label40,           "Label40",           label,     0, 0, 0, 0, "marker difference MHz") \
    X(Label41,           "Label41",           label,     0, 0, 0, 0, "marker 2 frequency MHz") \
    X(Label_span_control, "Label_span_control", label,   0, 0, 0, 0, "span control heading") \
    X(Shape3,            "Shape3",            shape,     0, 0, 0, 0, "span control scale dot") \
    X(Shape4,            "Shape4",            shape,     0, 0, 0, 0, "span control scale dot") \
    X(Shape5,            "Shape5",            shape,     0, 0, 0, 0, "span control scale dot") \
    X(Shape6,            "Shape6",            shape,     0, 0, 0, 0, "span control scale dot") \
    X(HScroll4,          "HScroll4",          scroll,    0, 500, 1, 10, "span control") \
    /* Note pad and date */ \
    X(Label14,           "Label14",           label,     0, 0, 0, 0, "note pad heading") \
    X(Text1,             "Text1",             text,      0, 0, 0, 0, "note pad") \
    X(Label20,           "Label20",           label,     0, 0, 0, 0, "date heading") \
    X(Text3,             "Text3",             text,      0, 0, 0, 0, "date") \
    /* Trace A */ \
    X(Frame4,            "Frame4",            frame,     0, 0, 0, 0, "trace A frame") \
    X(Command22,         "Command22",         button,    0, 0, 0, 0, "trace A CLEAR-WRITE") \
    X(Command30,         "Command30",         button,    0, 0, 0, 0, "trace A BLANK") \
    X(Command18,         "Command18",         button,    0, 0, 0, 0, "trace A VIEW") \
    X(Command29,         "Command29",         button,    0, 0, 0, 0, "trace A MAX HOLD") \
    X(Command5,          "Command5",          button,    0, 0, 0, 0, "trace A MIN HOLD") \
    X(Shape8,            "Shape8",            shape,     0, 0, 0, 0, "trace A colour") \
    X(Label_store_a,     "Label_store_a",     label,     0, 0, 0, 0, "trace A memory heading") \
    /* Trace B */ \
    X(Frame5,            "Frame5",            frame,     0, 0, 0, 0, "trace B frame") \
    X(Command23,         "Command23",         button,    0, 0, 0, 0, "trace B CLEAR-WRITE") \
    X(Command3,          "Command3",          button,    0, 0, 0, 0, "trace B BLANK") \
    X(Command19,         "Command19",         button,    0, 0, 0, 0, "trace B VIEW") \
    X(Command20,         "Command20",         button,    0, 0, 0, 0, "trace B MAX HOLD") \
    X(Command4,          "Command4",          button,    0, 0, 0, 0, "trace B MIN HOLD") \
    X(Shape7,            "Shape7",            shape,     0, 0, 0, 0, "trace B colour") \
    X(Label_store_b,     "Label_store_b",     label,     0, 0, 0, 0, "trace B memory heading") \
    /* Status line */ \
    X(Label15,           "Label15",           label,     0, 0, 0, 0, "status line") \
    X(record_status,     "record_status",     label,     0, 0, 0, 0, "recording status") \
    /* Reference level */ \
    X(Frame1,            "Frame1",            frame,     0, 0, 0, 0, "reference level frame") \
    X(Combo2,            "Combo2",            list,      0, 0, 0, 0, "reference level") \
    X(Option2_0,         "Option2(0)",        option,    0, 0, 0, 0, "unit dBmv") \
    X(Option2_1,         "Option2(1)",        option,    0, 0, 0, 0, "unit dBm") \
    X(Check1,            "Check1",            check,     0, 0, 0, 0, "2 dB/div") \
    /* Band select */ \
    X(Frame2,            "Frame2",            frame,     0, 0, 0, 0, "band frame") \
    X(Combo1,            "Combo1",            list,      0, 0, 0, 0, "band") \
    /* Display lines */ \
    X(Frame9,            "Frame9",            frame,     0, 0, 0, 0, "level lines frame") \
    X(Label_dl_on,       "Label_dl_on",       label,     0, 0, 0, 0, "level lines ON heading") \
    X(Option1_0,         "Option1(0)",        option,    0, 0, 0, 0, "level lines ON (line 1)") \
    X(Label_dl_off,      "Label_dl_off",      label,     0, 0, 0, 0, "level lines OFF heading") \
    X(Option1_1,         "Option1(1)",        option,    0, 0, 0, 0, "level lines OFF") \
    X(Label_dl_rl,       "Label_dl_rl",       label,     0, 0, 0, 0, "level lines RL heading") \
    X(Option1_2,         "Option1(2)",        option,    0, 0, 0, 0, "level line 1 to the reference level (RL)") \
    X(Label_dl_ddb,      "Label_dl_ddb",      label,     0, 0, 0, 0, "level lines d/Db heading") \
    X(Option1_3,         "Option1(3)",        option,    0, 0, 0, 0, "level lines d/Db (both, with their difference)") \
    X(Label_dl1_bar,     "Label_dl1_bar",     label,     0, 0, 0, 0, "level line 1 bar heading") \
    X(HScroll3,          "HScroll3",          scroll,    0, 256, 1, 32, "level line 1 position") \
    X(Label_dl2_bar,     "Label_dl2_bar",     label,     0, 0, 0, 0, "level line 2 bar heading") \
    X(HScroll7,          "HScroll7",          scroll,    0, 256, 1, 32, "level line 2 position") \
    X(Label37,           "Label37",           label,     0, 0, 0, 0, "level line 1 readout heading") \
    X(Label_delta_db,    "Label_delta_db",    label,     0, 0, 0, 0, "level difference heading") \
    X(Label7,            "Label7",            label,     0, 0, 0, 0, "level line 2 readout heading") \
    X(Label43,           "Label43",           label,     0, 0, 0, 0, "level line 1 level") \
    X(Label38,           "Label38",           label,     0, 0, 0, 0, "level difference dB") \
    X(Label42,           "Label42",           label,     0, 0, 0, 0, "level line 2 level") \
    /* Sweep Rate and Video Filter */ \
    X(Frame8,            "Frame8",            frame,     0, 0, 0, 0, "sweep rate frame") \
    X(Label_rate_min,    "Label_rate_min",    label,     0, 0, 0, 0, "sweep rate MIN heading") \
    X(HScroll2,          "HScroll2",          scroll,   10, 60, 1, 1, "sweep rate") \
    X(Label_rate_max,    "Label_rate_max",    label,     0, 0, 0, 0, "sweep rate MAX heading") \
    X(Frame7,            "Frame7",            frame,     0, 0, 0, 0, "video filter frame") \
    X(Label_filter_min,  "Label_filter_min",  label,     0, 0, 0, 0, "video filter MIN heading") \
    X(HScroll1,          "HScroll1",          scroll,   10, 60, 1, 1, "video filter") \
    X(Label_filter_max,  "Label_filter_max",  label,     0, 0, 0, 0, "video filter MAX heading") \
    X(Shape_filter_dot,  "Shape_filter_dot",  shape,     0, 0, 0, 0, "video filter scale dot") \
    /* Run control */ \
    X(RUN_BUTTON,        "RUN_BUTTON",        button,    0, 0, 0, 0, "RUN") \
    X(STOP_BUTTON,       "STOP_BUTTON",       button,    0, 0, 0, 0, "PAUSE") \
    X(Timer1,            "Timer1",            timer,     0, 0, 0, 0, "acquisition tick") \
    /* Adjustments */ \
    X(Frame11,           "Frame11",           frame,     0, 0, 0, 0, "adjustments frame") \
    X(Label_vpos_1,      "Label_vpos_1",      label,     0, 0, 0, 0, "vertical position heading") \
    X(Label_vpos_2,      "Label_vpos_2",      label,     0, 0, 0, 0, "vertical position heading") \
    X(Label_vpos_up,     "Label_vpos_up",     label,     0, 0, 0, 0, "vertical position Up end") \
    X(VScroll1,          "VScroll1",          scroll,  200, -200, 1, 10, "vertical position") \
    X(Label_vpos_down,   "Label_vpos_down",   label,     0, 0, 0, 0, "vertical position Down end") \
    X(Label_vgain_1,     "Label_vgain_1",     label,     0, 0, 0, 0, "vertical gain heading") \
    X(Label_vgain_2,     "Label_vgain_2",     label,     0, 0, 0, 0, "vertical gain heading") \
    X(Label_vgain_plus,  "Label_vgain_plus",  label,     0, 0, 0, 0, "vertical gain + end") \
    X(VScroll3,          "VScroll3",          scroll,    0, 200, 1, 1, "vertical gain") \
    X(Label_vgain_minus, "Label_vgain_minus", label,     0, 0, 0, 0, "vertical gain - end") \
    X(Label_hgain_1,     "Label_hgain_1",     label,     0, 0, 0, 0, "horizontal gain heading") \
    X(Label_hgain_2,     "Label_hgain_2",     label,     0, 0, 0, 0, "horizontal gain heading") \
    X(Label_hgain_plus,  "Label_hgain_plus",  label,     0, 0, 0, 0, "horizontal gain + end") \
    X(VScroll4,          "VScroll4",          scroll, -100, 100, 1, 1, "horizontal gain") \
    X(Label_hgain_minus, "Label_hgain_minus", label,     0, 0, 0, 0, "horizontal gain - end") \
    X(Label_hpos_1,      "Label_hpos_1",      label,     0, 0, 0, 0, "horizontal position heading") \
    X(Label_hpos_2,      "Label_hpos_2",      label,     0, 0, 0, 0, "horizontal position heading") \
    X(Label_hpos_right,  "Label_hpos_right",  label,     0, 0, 0, 0, "horizontal position Right end") \
    X(VScroll2,          "VScroll2",          scroll,  100, 0, 1, 10, "horizontal position") \
    X(Label_hpos_left,   "Label_hpos_left",   label,     0, 0, 0, 0, "horizontal position Left end") \
    X(Label_defaults,    "Label_defaults",    label,     0, 0, 0, 0, "save defaults question") \
    X(Command9,          "Command9",          button,    0, 0, 0, 0, "defaults YES (save)") \
    X(Command7,          "Command7",          button,    0, 0, 0, 0, "defaults NO (close)") \
    X(Command8,          "Command8",          button,    0, 0, 0, 0, "defaults RESTORE") \
    /* Menus */ \
    X(filename,          "filename",          menu,      0, 0, 0, 0, "File menu") \
    X(file_new,          "file_new",          menu_item, 0, 0, 0, 0, "New") \
    X(open_file,         "open_file",         menu,      0, 0, 0, 0, "Open menu") \
    X(open_traces,       "open_traces",       menu_item, 0, 0, 0, 0, "Open trace file") \
    X(save,              "save",              menu,      0, 0, 0, 0, "Save menu") \
    X(save_traces,       "save_traces",       menu_item, 0, 0, 0, 0, "Save trace file") \
    X(save_form_bitmap,  "save_form_bitmap",  menu_item, 0, 0, 0, 0, "Save window bitmap") \
    X(save_csv,          "save_csv",          menu_item, 0, 0, 0, 0, "Save CSV file") \
    X(configure_file,    "configure_file",    menu,      0, 0, 0, 0, "Configure menu") \
    X(a_color,           "a_color",           menu_item, 0, 0, 0, 0, "trace A colour") \
    X(b_color,           "b_color",           menu_item, 0, 0, 0, 0, "trace B colour") \
    X(line_color,        "line_color",        menu_item, 0, 0, 0, 0, "level line colour") \
    X(Printer_setup,     "Printer_setup",     menu_item, 0, 0, 0, 0, "Printer setup") \
    X(print_form,        "print_form",        menu_item, 0, 0, 0, 0, "Print") \
    X(report,            "report",            menu_item, 0, 0, 0, 0, "Report (PDF)") \
    X(File_exit,         "File_exit",         menu_item, 0, 0, 0, 0, "Exit") \
    X(record_sweeps,     "record_sweeps",     menu_item, 0, 0, 0, 0, "Record sweeps") \
    X(stop_recording,    "stop_recording",    menu_item, 0, 0, 0, 0, "Stop recording") \
    X(replay_recording,  "replay_recording",  menu_item, 0, 0, 0, 0, "Replay recording") \
    X(open_recording,    "open_recording",    menu_item, 0, 0, 0, 0, "Open recording") \
    X(overlays,          "overlays",          menu,      0, 0, 0, 0, "Overlays menu") \
    X(get_overlay,       "get_overlay",       menu_item, 0, 0, 0, 0, "Install overlay") \
    X(remove_overlay,    "remove_overlay",    menu_item, 0, 0, 0, 0, "Remove overlay") \
    X(save_overlay,      "save_overlay",      menu_item, 0, 0, 0, 0, "Save overlay") \
    X(set_colors,        "set_colors",        menu_item, 0, 0, 0, 0, "overlay colour") \
    /* Limit lines: loaded, removed, the trace checked, the alarm, the verdict */ \
    X(limit_lines,       "limit_lines",       menu_item, 0, 0, 0, 0, "load limit lines") \
    X(remove_limit_lines, "remove_limit_lines", menu_item, 0, 0, 0, 0, "remove limit lines") \
    X(limit_trace_b,     "limit_trace_b",     menu_item, 0, 0, 0, 0, "limits check trace B") \
    X(limit_alarm,       "limit_alarm",       menu_item, 0, 0, 0, 0, "alarm on a limit failure") \
    X(limit_status,      "limit_status",      label,     0, 0, 0, 0, "limit verdict") \
    X(vert_offset,       "vert_offset",       menu_item, 0, 0, 0, 0, "Positioning controls (adjustments)") \
    X(help_me,           "help_me",           menu,      0, 0, 0, 0, "Help menu") \
    X(Information,       "Information",       menu_item, 0, 0, 0, 0, "Information") \
    X(Check_Port_address, "Check_Port_address", menu,    0, 0, 0, 0, "Parallel port address menu") \
    X(LPT1_address,      "LPT1_address",      menu_item, 0, 0, 0, 0, "port LPT1 378H") \
    X(LPT2_address,      "LPT2_address",      menu_item, 0, 0, 0, 0, "port LPT2 278H") \
    X(LPT3_address,      "LPT3_address",      menu_item, 0, 0, 0, 0, "port LPT3 3BCH") \
    X(no_LDX,            "no_LDX",            menu_item, 0, 0, 0, 0, "No LDX-40 present") \
    X(Explain,           "Explain",           menu_item, 0, 0, 0, 0, "About") \
    X(markers_menu,      "markers_menu",      menu,      0, 0, 0, 0, "Markers menu") \
    X(marker_to_peak,    "marker_to_peak",    menu_item, 0, 0, 0, 0, "marker 1 to peak") \
    X(marker_to_next_peak, "marker_to_next_peak", menu_item, 0, 0, 0, 0, "marker 2 to next peak") \
    X(marker_levels,     "marker_levels",     menu_item, 0, 0, 0, 0, "marker levels shown") \
    /* The waterfall window: its menu item, the colour map's bounds, whether */ \
    /* they follow the sweeps, and the capture time of the sweep picked in it */ \
    X(show_waterfall,    "show_waterfall",    menu_item, 0, 0, 0, 0, "Waterfall window") \
    X(waterfall_low,     "waterfall_low",     scroll,    0, 255, 1, 16, "waterfall colour low bound") \
    X(waterfall_high,    "waterfall_high",    scroll,    0, 255, 1, 16, "waterfall colour high bound") \
    X(waterfall_auto,    "waterfall_auto",    check,     0, 0, 0, 0, "waterfall colours follow the sweeps") \
    X(waterfall_time,    "waterfall_time",    label,     0, 0, 0, 0, "waterfall picked sweep time") \
    /* A recording opened in the waterfall: its time slider (a sweep for */ \
    /* each step, or the nearest, over the whole recording) and how much */ \
    /* of it has been read */ \
    X(recording_scrub,   "recording_scrub",   scroll,    0, 32767, 1, 100, "recording time slider") \
    X(recording_progress, "recording_progress", scroll,  0, 100, 1, 10, "recording read so far, per cent")
// clang-format on

// A control's place in the list.
enum class ControlId : std::uint16_t {
// Expands each row to its id alone, so the enumerators take the values 0, 1, 2 and so on in table
// order: Picture1 is 0, Frame12 is 1, Label_maker is 2. The macro is undefined right after use so
// the next expansion can define its own.
#define KTR58_CONTROL_ID(id, name, kind, start, end, small, large, role) id,
    // Because the enum and control_list are expanded from the same table, each id's number equals
    // its entry's index, which control_entry and index_of rely on; inserting or moving a row
    // renumbers every later id and shifts its place in the state dump, which lists controls in
    // this order.
    KTR58_CONTROLS(KTR58_CONTROL_ID)
#undef KTR58_CONTROL_ID
};

// One table row as written in KTR58_CONTROLS, kept constexpr so the whole list is built at compile
// time; the string_view members point at string literals from the table, so the entries stay valid
// for the whole run.
struct ControlEntry {
    // Equal to this entry's index in control_list, since both are expanded from the same row.
    ControlId id;
    // The design name, which may contain parentheses for array members ("Option3(2)");
    // control_named compares it exactly, case included, so "option3(2)" or "Option3( 2)" finds
    // nothing.
    std::string_view name;
    ControlKind kind;
    // Value at the bar's top or left end; it may be the larger one, as VScroll1 starts at 200 and
    // VScroll2 at 100, and it is 0 for every control that is not a bar.
    int start_value;
    // Value at the bottom or right end: VScroll1 runs from 200 at its top to -200 at its bottom,
    // so its value falls as the thumb moves down, while HScroll5 runs from -50 on the left to 1050
    // on the right.
    int end_value;
    // Change of a small step; 1 for every bar in the table, 0 for every control that is not a bar.
    int small_step;
    // Change of a large step: 10 for the marker bars, 32 for the level line bars, 16 for the
    // waterfall bounds and 100 for recording_scrub; the sweep rate and video filter bars use 1 for
    // both steps.
    int large_step;
    // Several entries share a role, such as the four span control scale dots Shape3 to Shape6 or
    // the two vertical position headings, so the role names what a control is for but does not
    // identify it; use id or name for that.
    std::string_view role;

    // The lesser end whichever way the bar runs: VScroll1 (200, -200) gives -200, HScroll5 (-50,
    // 1050) gives -50, and any non-bar (0, 0) gives 0.
    int minimum() const { return start_value < end_value ? start_value : end_value; }
    // The greater end: VScroll1 gives 200 and VScroll2 (100, 0) gives 100. Form::takes_value
    // accepts a bar value v only when minimum() <= v <= maximum(), both ends included, so HScroll3
    // takes 0 through 256.
    int maximum() const { return start_value < end_value ? end_value : start_value; }
};

// Element type and length are deduced from the initialisers, one ControlEntry per row, so adding a
// row to KTR58_CONTROLS grows this list, ControlId and ctl together with no count to keep in step
// by hand.
inline constexpr std::array control_list{
#define KTR58_CONTROL_ENTRY(id, name, kind, start, end, small, large, role) \
    ControlEntry{ControlId::id, name, ControlKind::kind, start, end, small, large, role},
    KTR58_CONTROLS(KTR58_CONTROL_ENTRY)
#undef KTR58_CONTROL_ENTRY
};

// The number of rows, taken from the array itself so it cannot drift from the enum; every
// ControlId enumerator's index is below it.
inline constexpr std::size_t control_count = control_list.size();

// The ids by their design names: ctl::HScroll5, ctl::Option3_2.
namespace ctl {
// Gives each id a constant named after its id column inside namespace ctl, so code writes
// ctl::HScroll5 rather than ControlId::HScroll5; it expands to the same ControlId value, so both
// spellings compare equal.
#define KTR58_CONTROL_CONSTANT(id, name, kind, start, end, small, large, role) inline constexpr ControlId id = ControlId::id;
// One inline constexpr constant per row, which lets this header be included by many source files
// without duplicate definitions at link time.
KTR58_CONTROLS(KTR58_CONTROL_CONSTANT)
#undef KTR58_CONTROL_CONSTANT
}  // namespace ctl

// Indexes control_list by the id's number; only ids that are ControlId enumerators lie within the
// list, so an id cast from an arbitrary integer of control_count or more would read past its end.
// Being constexpr, it can read an entry such as a bar's range in constant expressions.
constexpr const ControlEntry& control_entry(ControlId id) { return control_list[static_cast<std::size_t>(id)]; }
// The id's place in the table, usable to index any array laid out in control_list's order:
// Picture1 gives 0, Frame12 gives 1.
constexpr std::size_t index_of(ControlId id) { return static_cast<std::size_t>(id); }

// The control with this design name ("HScroll5", "Option3(2)"), if any.
std::optional<ControlId> control_named(std::string_view name);

// The option arrays, by index: Option3(2) is marker_selector[2].
inline constexpr std::array<ControlId, 4> line_selector{ctl::Option1_0, ctl::Option1_1, ctl::Option1_2,
                                                        ctl::Option1_3};
// Index 0 is the dBmv unit and index 1 dBm; selecting one through the form's set_checked clears
// the other, since both belong to the Option2 array.
inline constexpr std::array<ControlId, 2> unit_selector{ctl::Option2_0, ctl::Option2_1};
// Index 0 is markers ON (marker 1), 1 OFF, 2 CF (marker 1 to the centre) and 3 d/F, following the
// roles of Option3(0) to Option3(3), so marker_selector[2] is the CF button.
inline constexpr std::array<ControlId, 4> marker_selector{ctl::Option3_0, ctl::Option3_1, ctl::Option3_2,
                                                          ctl::Option3_3};

}  // namespace ktr

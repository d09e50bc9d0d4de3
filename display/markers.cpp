#include "display/markers.h"

#include <algorithm>
#include <cmath>

#include "display/sample_readout.h"
#include "display/trace_plot.h"
#include "settings/frequency_axis.h"
#include "settings/reference_level.h"
#include "state/number_masks.h"
#include "state/number_text.h"

namespace ktr {
namespace {

// Marker lines run over the whole height of the picture, level lines over
// its whole width.
constexpr double marker_bottom = 0;
constexpr double marker_top = 260;
constexpr double line_left = -40;
constexpr double line_right = 1040;

// Where a marker's level is written: under the top edge, beside its line.
constexpr double level_text_top = 253;
constexpr double level_text_line = 11;  // one line of the display's text further down

void draw_marker(DisplayMarks& marks, Form& form, const InstrumentState& s, const RedrawReadings& r, int p,
                 ControlId readout, std::int32_t rgb, double digit_dx, const char* digit)
{
    form.set_text(readout, format_mask(marker_frequency(r.start, r.span, p), s.freq_format.to_text()));
    const double x = p + s.h_offset;
    marks.line(x, marker_bottom, x, marker_top, rgb);
    marks.text(x + digit_dx, 15, digit);
}

// The text of a marker's level: the trace it is read on, the level as the
// level lines write theirs, and the unit; "no level" where no sample stands.
std::string marker_level_text(const std::optional<MarkerLevel>& m, const InstrumentState& s)
{
    if (!m) return "no level";
    return std::string(m->trace_b ? "B " : "A ") + format_mask(m->level, mask_level) + s.unit_suffix.to_text();
}

// A text beside a marker's line at height y: on the side its digit stands
// (marker 1's to the left, 2's to the right), or on the other side where
// that would run out of the picture.
void text_beside(DisplayMarks& marks, double x, double y, bool left, std::string text)
{
    if (left && x < 250) left = false;
    if (!left && x > 750) left = true;
    if (left) marks.text(x, y, std::move(text), x);
    else marks.text(x + 6, y, std::move(text));
}

// The levels under the markers shown, and in d/F their difference (marker
// 2's less marker 1's, from the levels as written), when the Markers menu
// has them shown.
void draw_marker_levels(DisplayMarks& marks, const Form& form, const InstrumentState& s, const RedrawReadings& r,
                        int p1, std::optional<int> p2)
{
    if (!form.checked(ctl::marker_levels)) return;
    const double reference = reference_level(form);
    const auto l1 = marker_level(s, r, reference, p1);
    text_beside(marks, p1 + s.h_offset, level_text_top, true, marker_level_text(l1, s));
    if (!p2) return;
    const auto l2 = marker_level(s, r, reference, *p2);
    text_beside(marks, *p2 + s.h_offset, level_text_top, false, marker_level_text(l2, s));
    if (!l1 || !l2) return;
    const double delta = read_number(format_mask(l2->level, mask_level)) - read_number(format_mask(l1->level, mask_level));
    text_beside(marks, *p2 + s.h_offset, level_text_top - level_text_line, false,
                "\u0394 " + format_mask(delta, mask_level) + " dB");
}

// Line 1 with its text: the digit, three blanks, the level and the unit.
void draw_line_1(DisplayMarks& marks, Form& form, const InstrumentState& s, const RedrawReadings& r, int q1)
{
    marks.line(line_left, q1, line_right, q1, s.setup.line_rgb);
    form.set_text(ctl::Label43,
                  format_mask(line_level(reference_level(form), r.level_offset_db, r.units_per_db, q1), mask_level));
    marks.text(-30, q1 - 2, "1   " + form.text(ctl::Label43) + s.unit_suffix.to_text());
}

// Adds a text unless one of the same length with its digits in the same
// places is there already: what a readout needs across is that of the texts
// it shows with the widest digit in every digit's place.
void add_shape(std::vector<std::string>& texts, std::string text)
{
    const auto same_shape = [&](const std::string& other) {
        return other.size() == text.size() &&
               std::equal(other.begin(), other.end(), text.begin(), [](char a, char b) {
                   const bool digit_a = a >= '0' && a <= '9';
                   const bool digit_b = b >= '0' && b <= '9';
                   return digit_a ? digit_b : a == b;
               });
    };
    if (std::none_of(texts.begin(), texts.end(), same_shape)) texts.push_back(std::move(text));
}

}  // namespace

double marker_frequency(float start, double span, double p)
{
    return start + (span / 1000) * p;
}

double line_level(double reference, double level_offset_db, double units_per_db, double q)
{
    return (reference - level_offset_db) - (241 - q) / units_per_db;
}

ReadoutTexts widest_readout_texts()
{
    ReadoutTexts t;
    const ControlEntry& span_control = control_entry(ctl::HScroll4);
    const ControlEntry& marker_bar = control_entry(ctl::HScroll5);
    const ControlEntry& line_bar = control_entry(ctl::HScroll3);
    const int marker_reach = std::abs(marker_bar.end_value - marker_bar.start_value);
    const int line_reach = std::abs(line_bar.end_value - line_bar.start_value);
    const double farthest_centre = centre_limit_mhz + widest_band_distance_mhz();

    // Every span of the span control, each under the mask it is shown with.
    for (int span = std::min(span_control.start_value, span_control.end_value);
         span <= std::max(span_control.start_value, span_control.end_value); ++span) {
        const std::string_view mask = frequency_mask(span, mask_one_decimal);
        for (const double centre : {-farthest_centre, farthest_centre}) {
            // The start as the redraw reads it back from its box.
            const auto start = static_cast<float>(read_number(signed_sum_text(centre, -span / 2.0)));
            for (const int p : {marker_bar.start_value, marker_bar.end_value})
                add_shape(t.marker, format_mask(marker_frequency(start, span, p), mask));
        }
        add_shape(t.marker_delta, format_mask(span / 1000.0 * marker_reach, mask));
    }

    for (const bool two_db : {false, true}) {
        const VerticalScaling v = vertical_scaling(0, 0, two_db);
        for (const double reference : {-reference_limit, reference_limit})
            for (const int q : {line_bar.start_value, line_bar.end_value}) {
                const double level = line_level(reference, v.level_offset_db, v.units_per_db, q);
                add_shape(t.level, format_mask(level, mask_level));
            }
        add_shape(t.level_delta, format_mask(line_reach / v.units_per_db, mask_level));
    }
    return t;
}

DisplayMarks marker_step(Form& form, InstrumentState& s, const RedrawReadings& r, int p1, int p2)
{
    DisplayMarks marks;
    if (form.checked(marker_selector[0])) {  // ON
        form.set_enabled(ctl::HScroll5, true);
        form.set_enabled(ctl::HScroll6, false);
        form.set_text(ctl::Label40, "");
        form.set_text(ctl::Label41, "");
        draw_marker(marks, form, s, r, p1, ctl::Label39, s.setup.trace_a_rgb, -20, "1");
        draw_marker_levels(marks, form, s, r, p1, std::nullopt);
        s.marker_mode = Variant::int16(0);
    }
    if (form.checked(marker_selector[1])) {  // OFF
        form.set_enabled(ctl::HScroll5, false);
        form.set_enabled(ctl::HScroll6, false);
        form.set_text(ctl::Label39, "");
        form.set_text(ctl::Label40, "");
        form.set_text(ctl::Label41, "");
        s.marker_mode = Variant::int16(1);
    }
    if (form.checked(marker_selector[2])) {  // CF, once
        form.set_value(ctl::HScroll5, 500);
        s.marker_mode = Variant::int16(0);
        form.set_checked(marker_selector[0], true);
    }
    if (form.checked(marker_selector[3])) {  // d/F
        form.set_enabled(ctl::HScroll5, true);
        form.set_enabled(ctl::HScroll6, true);
        draw_marker(marks, form, s, r, p1, ctl::Label39, s.setup.trace_a_rgb, -20, "1");
        draw_marker(marks, form, s, r, p2, ctl::Label41, s.setup.trace_b_rgb, 6, "2");
        // The difference of the readouts as shown, after their rounding.
        const double delta = std::fabs(read_number(form.text(ctl::Label39)) - read_number(form.text(ctl::Label41)));
        form.set_text(ctl::Label40, format_mask(delta, s.freq_format.to_text()));
        draw_marker_levels(marks, form, s, r, p1, p2);
        s.marker_mode = Variant::int16(3);
    }
    return marks;
}

DisplayMarks level_line_step(Form& form, InstrumentState& s, const RedrawReadings& r, int q1, int q2)
{
    DisplayMarks marks;
    if (form.checked(line_selector[0])) {  // ON
        s.line_mode = Variant::int16(0);
        form.set_enabled(ctl::HScroll3, true);
        form.set_enabled(ctl::HScroll7, false);
        draw_line_1(marks, form, s, r, q1);
        form.set_text(ctl::Label38, "");
        form.set_text(ctl::Label42, "");
    }
    if (form.checked(line_selector[1])) {  // OFF
        s.line_mode = Variant::int16(1);
        form.set_enabled(ctl::HScroll3, false);
        form.set_enabled(ctl::HScroll7, false);
        form.set_text(ctl::Label38, "");
        form.set_text(ctl::Label43, "");
        form.set_text(ctl::Label42, "");
    }
    if (form.checked(line_selector[2])) {  // RL, once
        s.line_mode = Variant::int16(0);
        form.set_value(ctl::HScroll3, 241);
        form.set_checked(line_selector[0], true);
    }
    if (form.checked(line_selector[3])) {  // d/Db
        s.line_mode = Variant::int16(3);
        form.set_enabled(ctl::HScroll3, true);
        form.set_enabled(ctl::HScroll7, true);
        draw_line_1(marks, form, s, r, q1);
        marks.line(line_left, q2, line_right, q2, s.setup.line_rgb);
        form.set_text(ctl::Label42,
                      format_mask(line_level(reference_level(form), r.level_offset_db, r.units_per_db, q2), mask_level));
        marks.text(830, q2 - 2, form.text(ctl::Label42) + s.unit_suffix.to_text(), 1010);
        marks.text(1010, q2 - 2, "2");
        const double delta = std::fabs(read_number(form.text(ctl::Label42)) - read_number(form.text(ctl::Label43)));
        form.set_text(ctl::Label38, format_mask(delta, mask_level));
    }
    return marks;
}

}  // namespace ktr

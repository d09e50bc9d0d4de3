/*
 * Carries the setup record between the form's controls, the instrument state and the date values
 * of files. setup_of copies s.setup and overwrites it from control positions, list indices, texts
 * and state values, stamping the save time; capture_setup stores that copy back. apply_setup sets
 * the controls and state from the record in a fixed numbered order and returns the first step
 * refused, which setup_step_name turns into words. Dates are days since 30 December 1899, with the
 * time of day as the fraction.
 */
#include "files/setup_steps.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "adapter/capture.h"
#include "state/number_text.h"

namespace ktr {
namespace {

// Days from 1 March of year 0 (proleptic Gregorian) to a civil date, and back.
long days_from_civil(long y, unsigned m, unsigned d)
{
    // Years start in March so the leap day falls last; January and February count with the
    // previous year.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Worked through for 1970-01-01: y is 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 ×
    // 146097 + 135080 − 719468 = 0.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

void civil_from_days(long z, long& y, unsigned& m, unsigned& d)
{
    z += 719468;
    // Floor division for negative counts; a plain / would round toward zero and give the wrong
    // era.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// 30 December 1899, the first day of the file dates, in days since 1970.
const long date_epoch = days_from_civil(1899, 12, 30) - days_from_civil(1970, 1, 1);

// The dates a file can name: years 100 to 9999.
constexpr double first_date = -657434.0;
constexpr double last_date = 2958465.999988426;

std::int16_t state_int16(const Variant& v) { return to_int16(v.number()); }

// A 16-bit sum that does not fit fails like a value out of range.
bool sum16(int a, int b, int& sum)
{
    // An int holds any sum of two 16-bit values, so the range check sees the true sum: 32760 + 10
    // = 32770 fails.
    sum = a + b;
    return sum >= std::numeric_limits<std::int16_t>::min() && sum <= std::numeric_limits<std::int16_t>::max();
}

}  // namespace

double date_now()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // localtime_r is the POSIX form; the stamp is in local time, not UTC.
    localtime_r(&t, &local);
    // Days since 1970 minus date_epoch, which is -25569, give days since 30 December 1899; 1
    // January 1970 at noon gives 25569.5.
    const long days = days_from_civil(local.tm_year + 1900L, static_cast<unsigned>(local.tm_mon + 1),
                                      static_cast<unsigned>(local.tm_mday)) -
                      days_from_civil(1970, 1, 1) - date_epoch;
    return static_cast<double>(days) + (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

std::string general_date_text(double days)
{
    // NaN, infinities and dates outside years 100 to 9999 give empty text.
    if (!std::isfinite(days) || days < first_date || days > last_date) return {};
    // To the nearest second, counted from midnight of the date's day.
    const double whole_seconds = std::round(days * 86400.0);
    // floor keeps times before the epoch right: -0.25 is -21600 s, giving day -1 and second 64800,
    // which is 1899-12-29 18:00:00; 1.5 gives 12:00:00 on 1899-12-31.
    long day = static_cast<long>(std::floor(whole_seconds / 86400.0));
    long second = static_cast<long>(whole_seconds - static_cast<double>(day) * 86400.0);
    long y = 0;
    unsigned m = 0, d = 0;
    // days_from_civil(1970, 1, 1) is 0, so the argument is days since 1970, the count
    // civil_from_days takes.
    civil_from_days(day + date_epoch + days_from_civil(1970, 1, 1), y, m, d);
    char text[64];
    // %04ld pads early years, so year 100 shows as 0100.
    std::snprintf(text, sizeof text, "%04ld-%02u-%02u %02ld:%02ld:%02ld", y, m, d, second / 3600, second / 60 % 60,
                  second % 60);
    return text;
}

void capture_setup(const Form& form, InstrumentState& s, double now) { s.setup = setup_of(form, s, now); }

SetupRecord setup_of(const Form& form, const InstrumentState& s, double now)
{
    // Starting from s.setup is what keeps the members not set below, such as the colours and the
    // reserved bytes.
    SetupRecord r = s.setup;
    // 1.
    r.sweep_len = state_int16(s.sweep_len);
    r.ref_level_index = static_cast<std::int16_t>(form.list_index(ctl::Combo2));
    r.date_saved = now;
    // 2.
    r.display_a = state_int16(s.display_a);
    r.display_b = state_int16(s.display_b);
    // 3.
    r.centre_mhz = static_cast<float>(read_number(form.text(ctl::Text5)));
    r.span_mhz = static_cast<float>(read_number(form.text(ctl::Text7)));
    // 4.
    r.line_mode = state_int16(s.line_mode);
    r.band_index = static_cast<std::int16_t>(form.list_index(ctl::Combo1));
    // 5.
    r.sweep_rate = static_cast<std::int16_t>(form.value(ctl::HScroll2));
    r.video_filter = static_cast<std::int16_t>(form.value(ctl::HScroll1));
    // The bars hold offset positions, and apply_setup adds 10 and 50 back at steps 4 and 6. A
    // VScroll1 value of 10 therefore stores vertical position 0.
    r.vertical_position = static_cast<std::int16_t>(form.value(ctl::VScroll1) - 10);
    r.vertical_gain = static_cast<std::int16_t>(form.value(ctl::VScroll3));
    r.horizontal_position = static_cast<std::int16_t>(form.value(ctl::VScroll2) - 50);
    r.line1_position = static_cast<std::int16_t>(form.value(ctl::HScroll3));
    r.spare_setting = state_int16(s.spare_setting);
    r.horizontal_gain = static_cast<std::int16_t>(form.value(ctl::VScroll4));
    r.line2_position = static_cast<std::int16_t>(form.value(ctl::HScroll7));
    // 6.
    r.note_text = form.text(ctl::Text1);
    // 7.
    r.marker_mode = state_int16(s.marker_mode);
    r.marker1_position = static_cast<std::int16_t>(form.value(ctl::HScroll5));
    r.marker2_position = static_cast<std::int16_t>(form.value(ctl::HScroll6));
    return r;
}

// Names exactly the steps at which apply_setup can stop; any other number gets the general
// wording.
const char* setup_step_name(int step)
{
    switch (step) {
    case 1: return "the sweep length";
    case 2: return "the video filter";
    case 3: return "level line 1";
    case 4: return "the vertical position";
    case 5: return "the vertical gain";
    case 6: return "the horizontal position";
    case 7: return "the horizontal gain";
    case 11: return "the band";
    case 12: return "the reference level";
    case 18: return "the level lines' selection";
    case 20: return "the markers' selection";
    case 21: return "the sweep rate";
    case 22: return "marker 1";
    case 23: return "marker 2";
    case 24: return "level line 2";
    case 30: return "the 2 dB/div box";
    default: return "a setting";
    }
}

int apply_setup(Form& form, InstrumentState& s)
{
    // The record as read: the redraws that the sets below run write the
    // boxes' states into s.setup (2 dB/div among them) before the later
    // steps would read them.
    const SetupRecord r = s.setup;
    int sum = 0;
    // 1. A block past the rows' last cell could not be read or written.
    if (r.sweep_len > VariantRow::last_index) return 1;
    expect_sweep_len(s, Cell::int16(r.sweep_len));
    if (!form.set_value(ctl::HScroll1, r.video_filter)) return 2;
    if (!form.set_value(ctl::HScroll3, r.line1_position)) return 3;
    // The offset sum is checked as a 16-bit value first; a vertical position of -3 sets the bar to
    // 7.
    if (!sum16(r.vertical_position, 10, sum) || !form.set_value(ctl::VScroll1, sum)) return 4;
    if (!form.set_value(ctl::VScroll3, r.vertical_gain)) return 5;
    if (!sum16(r.horizontal_position, 50, sum) || !form.set_value(ctl::VScroll2, sum)) return 6;
    if (!form.set_value(ctl::VScroll4, r.horizontal_gain)) return 7;
    // Steps 8 to 10 write the state directly and cannot fail.
    s.ref_line = Variant::int16(r.line1_position);                            // 8
    s.line_mode = Variant::int16(r.line_mode);                                // 9
    s.spare_setting = Variant::int16(r.spare_setting);                        // 10
    if (!form.set_list_index(ctl::Combo1, r.band_index)) return 11;          // runs the band selection
    if (!form.set_list_index(ctl::Combo2, r.ref_level_index)) return 12;     // no reference-level change
    form.set_text(ctl::Text1, r.note_text);                                  // 13
    form.set_text(ctl::Text3, general_date_text(r.date_saved));              // 14
    form.set_text(ctl::Text5, number_text(r.centre_mhz, 7));                 // 15
    form.set_text(ctl::Text7, number_text(r.span_mhz, 7));                   // 16
    s.marker_mode = Variant::int16(r.marker_mode);                            // 17
    // line_mode indexes the four line selectors, so it is range-checked before the index is used;
    // a refusal leaves steps 1 to 17 done.
    if (r.line_mode < 0 || r.line_mode > 3) return 18;
    form.set_checked(line_selector[static_cast<std::size_t>(r.line_mode)], true);
    s.stored_a_n = Variant::int16(r.sweep_len);                               // 19
    s.stored_b_n = r.sweep_len;
    // The same four-way guard, for the marker selectors.
    if (r.marker_mode < 0 || r.marker_mode > 3) return 20;
    form.set_checked(marker_selector[static_cast<std::size_t>(r.marker_mode)], true);
    if (!form.set_value(ctl::HScroll2, r.sweep_rate)) return 21;
    if (!form.set_value(ctl::HScroll5, r.marker1_position)) return 22;
    if (!form.set_value(ctl::HScroll6, r.marker2_position)) return 23;
    if (!form.set_value(ctl::HScroll7, r.line2_position)) return 24;
    s.display_a = Variant::int16(r.display_a);                                // 25
    s.display_b = Variant::int16(r.display_b);
    // Read back from the control rather than taken from the record, so the state holds the index
    // Combo2 kept.
    s.ref_index = static_cast<std::int16_t>(form.list_index(ctl::Combo2));   // 26
    // Parsed from the text that step 15 wrote, so the state's centre carries that text's rounding
    // rather than the float as read.
    s.centre_mhz = Variant::real(read_number(form.text(ctl::Text5)));        // 27
    form.set_caption(s.caption_base + " " + s.file_path.to_text());          // 28
    form.set_fill_colour(ctl::Shape8, r.trace_a_rgb);                         // 29
    form.set_fill_colour(ctl::Shape7, r.trace_b_rgb);
    // Set last, after the redraws run by the earlier sets; a refused value returns 30 with every
    // other step applied.
    if (!form.set_value(ctl::Check1, r.two_db_per_div)) return 30;
    return 0;
}

}  // namespace ktr

/*
 * Keeps the frequency boxes in step by cascading writes, with every value read back from box text
 * so each result carries the rounding of the text it was written as. select_band and
 * set_start_stop turn a centre relative to the band into an absolute one and write it; that runs
 * the centre change, which sets start and stop from the span box. The span control writes the span
 * box, whose change reruns the centre change and sets span/div to a tenth of the control. The
 * limit checks and widest_frequency_texts give the keyboard bounds and the longest texts those
 * bounds let the boxes reach.
 */
#include "settings/frequency_axis.h"

#include <algorithm>
#include <cmath>

#include "state/number_text.h"

namespace ktr {
namespace {

double number_of(const Form& form, ControlId box)
{
    return read_number(form.text(box));
}

// The decimals of a number as the boxes write it.
int decimals_of(double value)
{
    const std::string text = number_text(value);
    const auto point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

bool within(double value, double limit, int decimals)
{
    // A non-finite value fails at once, before its magnitude or text is looked at.
    return std::isfinite(value) && std::fabs(value) <= limit && decimals_of(value) <= decimals;
}

}  // namespace

bool centre_within_limits(double centre_mhz)
{
    return within(centre_mhz, centre_limit_mhz, centre_decimals);
}

bool span_per_division_within_limits(double mhz_per_division)
{
    return within(mhz_per_division, span_per_division_limit_mhz, span_per_division_decimals);
}

double widest_band_distance_mhz()
{
    // Orders by base only; over the table the lowest base is 0 and the highest 3700, giving 3700.
    const auto [lowest, highest] =
        std::minmax_element(bands.begin(), bands.end(), [](const Band& a, const Band& b) { return a.base < b.base; });
    return highest->base - lowest->base;
}

FrequencyBoxTexts widest_frequency_texts()
{
    FrequencyBoxTexts t;
    // With the centre limit 99999.999 and the 3700 MHz distance this is 103699.999 either way.
    const double farthest = centre_limit_mhz + widest_band_distance_mhz();
    const ControlEntry& span_control = control_entry(ctl::HScroll4);
    const double widest_span = std::max(span_control.start_value, span_control.end_value);
    for (const double centre : {-farthest, farthest}) {
        // As the centre change writes them: the start, and the stop from the
        // start read back.
        t.centre.push_back(number_text(centre));
        const std::string start = signed_sum_text(centre, -widest_span / 2);
        t.start_stop.push_back(start);
        t.start_stop.push_back(signed_sum_text(read_number(start), widest_span));
    }
    t.span.push_back(signed_number_text(widest_span));
    // The span control's tenth, and the widest typed value.
    t.span_per_division.push_back(number_text(widest_span / 10.0));
    // The widest typed span/div is the limit less one step of the last decimal: 50 - 0.01 gives
    // -49.99, negative for the sign's extra character.
    t.span_per_division.push_back(
        number_text(-(span_per_division_limit_mhz - std::pow(10.0, -span_per_division_decimals))));
    return t;
}

void select_band(Form& form, InstrumentState& s, int position)
{
    // Subtracts the old base before the new one is taken, so the offset survives: centre 600 in
    // the 500 band is 100, and switching to the 950 band gives 1050.
    form.set_text(ctl::Text5, number_text(number_of(form, ctl::Text5) - s.band_base));
    if (position >= 0 && position < static_cast<int>(bands.size()))
        s.band_base = bands[static_cast<std::size_t>(position)].base;
    set_start_stop(form, s);
}

void set_start_stop(Form& form, InstrumentState& s)
{
    // Half of ten divisions: a span/div of 5 gives a half span of 25.
    const double half = 10 * number_of(form, ctl::Text8) / 2;
    const double centre = number_of(form, ctl::Text5) + s.band_base;
    form.set_text(ctl::Text4, signed_sum_text(centre, -half));
    form.set_text(ctl::Text6, signed_sum_text(centre, half));
    // Runs the centre change, which sets start and stop from the span box.
    form.set_text(ctl::Text5, number_text(centre));
}

void centre_changed(Form& form)
{
    const double span = number_of(form, ctl::Text7);
    form.set_text(ctl::Text4, signed_sum_text(number_of(form, ctl::Text5), -span / 2));
    // The start as just written, read back.
    form.set_text(ctl::Text6, signed_sum_text(number_of(form, ctl::Text4), span));
}

void span_changed(Form& form)
{
    centre_changed(form);
    form.set_text(ctl::Text8, number_text(form.value(ctl::HScroll4) / 10.0));
}

void span_control_changed(Form& form)
{
    // Writing the span box runs the span change, which redoes start, stop and span/div.
    form.set_text(ctl::Text7, signed_number_text(form.value(ctl::HScroll4)));
}

}  // namespace ktr

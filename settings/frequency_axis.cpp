#include "settings/frequency_axis.h"

#include "state/number_text.h"

namespace ktr {
namespace {

double number_of(const Form& form, ControlId box)
{
    return read_number(form.text(box));
}

}  // namespace

void select_band(Form& form, InstrumentState& s, int position)
{
    form.set_text(ctl::Text5, number_text(number_of(form, ctl::Text5) - s.band_base));
    if (position >= 0 && position < static_cast<int>(bands.size()))
        s.band_base = bands[static_cast<std::size_t>(position)].base;
    set_start_stop(form, s);
}

void set_start_stop(Form& form, InstrumentState& s)
{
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
    form.set_text(ctl::Text7, signed_number_text(form.value(ctl::HScroll4)));
}

}  // namespace ktr

/*
 * Switches the reference-level list between the dBm and dBmv rows of the unit table and checks the
 * unit option that matches ref_unit. The list's selected position is the state that survives a
 * switch: it is remembered in ref_index, the row's items replace the list, and the same position
 * is selected again. The remaining functions bound typed levels and give the widest texts the box
 * can hold.
 */
#include "settings/reference_level.h"

#include <cmath>
#include <vector>

#include "state/number_text.h"

namespace ktr {

void switch_unit(Form& form, InstrumentState& s, int option_index)
{
    // A typed level leaves no selected item (index -1); the remembered position is restored so the
    // switch has one to keep.
    if (form.list_index(ctl::Combo2) == -1) form.set_list_index(ctl::Combo2, s.ref_index);
    s.ref_index = static_cast<std::int16_t>(form.list_index(ctl::Combo2));

    const UnitRow& row = unit_row(option_index);
    s.unit_suffix = Variant::text(std::string(row.suffix));
    form.set_text(ctl::Label37, row.line1_heading);
    form.set_text(ctl::Label7, row.line2_heading);
    s.setup.ref_unit = row.ref_unit;
    form.set_list_items(ctl::Combo2, std::vector<std::string_view>(row.items.begin(), row.items.end()));

    form.set_list_index(ctl::Combo2, s.ref_index);
}

void reference_level_changed(Form& form, const InstrumentState& s)
{
    form.set_checked(s.setup.ref_unit == 1 ? unit_selector[1] : unit_selector[0], true);
}

bool reference_within_limits(double level)
{
    return std::isfinite(level) && std::fabs(level) <= reference_limit;
}

std::vector<std::string> widest_reference_texts()
{
    std::vector<std::string> texts;
    for (const UnitRow* row : {&dbm_row, &dbmv_row})
        for (std::string_view item : row->items) texts.emplace_back(item);
    // The levels typed at the limits, -999 and 999, follow the items of both units.
    texts.push_back(number_text(-reference_limit));
    texts.push_back(number_text(reference_limit));
    return texts;
}

double reference_level(const Form& form)
{
    return read_number(form.text(ctl::Combo2));
}

}  // namespace ktr

/*
 * Looks a control up by design name, scanning control_list in order.
 */
#include "state/controls.h"

namespace ktr {

std::optional<ControlId> control_named(std::string_view name)
{
    for (const auto& c : control_list)
        if (c.name == name) return c.id;
    return std::nullopt;
}

}  // namespace ktr

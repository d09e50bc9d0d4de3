#include "display/mouse_drag.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace ktr {
namespace {

// A pointer coordinate as a bar position: single precision, halves to the
// even neighbour. Nothing for a coordinate no bar position can stand for.
std::optional<int> bar_position(double coordinate)
{
    const float v = std::nearbyint(static_cast<float>(coordinate));
    if (!std::isfinite(v) || v < -32768.0f || v > 32767.0f) return std::nullopt;
    return static_cast<int>(v);
}

bool within(double coordinate, int bar_value, float distance)
{
    return std::fabs(static_cast<float>(coordinate) - static_cast<float>(bar_value)) < distance;
}

// Sets the bar to the coordinate; false when the bar does not take it.
bool move_to(Form& form, ControlId bar, double coordinate)
{
    const auto position = bar_position(coordinate);
    return position && form.set_value(bar, *position);
}

// A drag past a bar's end (the pointer moved quickly out of the picture)
// leaves the bar at that end, not where the last event inside left it.
bool drag_to(Form& form, ControlId bar, double coordinate)
{
    if (std::isnan(coordinate)) return false;
    const ControlEntry& e = control_entry(bar);
    return move_to(form, bar, std::clamp(coordinate, double(e.minimum()), double(e.maximum())));
}

// Which markers and level lines the display shows, by the selectors: ON
// shows the first, d/F and d/Db both, OFF none. CF and RL are passing
// states of ON.
bool shown(const Form& form, const std::array<ControlId, 4>& selector, bool second)
{
    if (form.checked(selector[3])) return true;
    return !second && (form.checked(selector[0]) || form.checked(selector[2]));
}

}  // namespace

void press_on_display(Form& form, InstrumentState& s, bool left_button, double x, double y)
{
    if (!left_button) return;
    const struct {
        ControlId bar;
        bool by_x;
        float distance;
        DragMode mode;
        bool shown;
    } items[] = {
        {ctl::HScroll5, true, marker_grab_distance, drag_marker_1, shown(form, marker_selector, false)},
        {ctl::HScroll3, false, line_grab_distance, drag_line_1, shown(form, line_selector, false)},
        {ctl::HScroll6, true, marker_grab_distance, drag_marker_2, shown(form, marker_selector, true)},
        {ctl::HScroll7, false, line_grab_distance, drag_line_2, shown(form, line_selector, true)},
    };
    for (const auto& item : items) {
        // What the display does not show cannot be grabbed.
        if (!item.shown) continue;
        const double coordinate = item.by_x ? x : y;
        if (!within(coordinate, form.value(item.bar), item.distance)) continue;
        if (!move_to(form, item.bar, coordinate)) return;
        s.drag_mode = Variant::int16(item.mode);
    }
}

void move_on_display(Form& form, const InstrumentState& s, double x, double y)
{
    switch (static_cast<int>(s.drag_mode.number())) {
    case drag_marker_1: drag_to(form, ctl::HScroll5, x); break;
    case drag_line_1: drag_to(form, ctl::HScroll3, y); break;
    case drag_marker_2: drag_to(form, ctl::HScroll6, x); break;
    case drag_line_2: drag_to(form, ctl::HScroll7, y); break;
    default: break;
    }
}

void release_on_display(InstrumentState& s)
{
    s.drag_mode = Variant::int16(drag_none);
}

}  // namespace ktr

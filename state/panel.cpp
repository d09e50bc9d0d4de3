#include "state/panel.h"

#include "state/instrument_state.h"

namespace ktr {
namespace {

// The option array a button belongs to (empty for any other control).
const ControlId* array_of(ControlId c, std::size_t& size)
{
    for (const auto* array : {&line_selector, &marker_selector})
        for (ControlId member : *array)
            if (member == c) {
                size = array->size();
                return array->data();
            }
    for (ControlId member : unit_selector)
        if (member == c) {
            size = unit_selector.size();
            return unit_selector.data();
        }
    size = 0;
    return nullptr;
}

}  // namespace

Panel::Panel()
{
    for (const ControlEntry& c : control_list)
        if (c.kind == ControlKind::scroll) at(c.id).value = c.minimum();
    // The horizontal gain term is 0 until its bar first moves; the bar shows as much.
    at(ctl::VScroll4).value = 0;
    // The waterfall's colours span every byte value.
    at(ctl::waterfall_high).value = 255;
    at(ctl::waterfall_auto).value = 1;
    for (ControlId hidden : {ctl::List1, ctl::Command6, ctl::Frame11, ctl::record_status}) at(hidden).visible = false;
    at(ctl::stop_recording).enabled = false;
    // A timer is enabled while it runs.
    at(ctl::Timer1).enabled = false;
    at(ctl::Shape8).fill = swatch_grey_rgb;
    at(ctl::Shape7).fill = swatch_grey_rgb;
}

bool Panel::set_value(ControlId c, int value)
{
    if (!takes_value(c, value)) return false;
    Control& k = at(c);
    if (k.value == value) return true;
    k.value = value;
    shown(c, PanelProperty::value);
    fire(c, control_entry(c).kind == ControlKind::check ? ControlEvent::click : ControlEvent::change);
    return true;
}

void Panel::set_text(ControlId c, std::string_view text)
{
    Control& k = at(c);
    const bool same = k.text == text;
    if (!same) {
        k.text = std::string(text);
        shown(c, PanelProperty::text);
    }
    // A text box's change rule runs whenever its text is written.
    if (control_entry(c).kind == ControlKind::text) fire(c, ControlEvent::change);
}

bool Panel::set_list_index(ControlId c, int index)
{
    if (index < -1 || index >= list_count(c)) return false;
    Control& k = at(c);
    const int before = k.list_index;
    k.list_index = index;
    // A typed text over the same item goes back to the item's text.
    k.text = index < 0 ? std::string() : k.items[static_cast<std::size_t>(index)];
    shown(c, PanelProperty::list);
    if (index != before) fire(c, ControlEvent::click);
    return true;
}

void Panel::set_list_items(ControlId c, const std::vector<std::string_view>& items)
{
    // Emptying the list is no selection and no typing.
    Control& k = at(c);
    k.items.assign(items.begin(), items.end());
    k.list_index = -1;
    if (control_entry(c).kind == ControlKind::list) k.text.clear();
    shown(c, PanelProperty::list);
}

void Panel::set_checked(ControlId c, bool on)
{
    Control& k = at(c);
    if (control_entry(c).kind != ControlKind::option) {
        if (k.checked == on) return;
        k.checked = on;
        shown(c, PanelProperty::checked);
        return;
    }
    // The selected button of an array is only cleared by selecting another;
    // selecting one clears the others and runs its click handler.
    if (!on || k.checked) return;
    std::size_t size = 0;
    const ControlId* array = array_of(c, size);
    for (std::size_t i = 0; i < size; ++i)
        if (array[i] != c && at(array[i]).checked) {
            at(array[i]).checked = false;
            shown(array[i], PanelProperty::checked);
        }
    k.checked = true;
    shown(c, PanelProperty::checked);
    fire(c, ControlEvent::click);
}

void Panel::set_enabled(ControlId c, bool on)
{
    if (at(c).enabled == on) return;
    at(c).enabled = on;
    shown(c, PanelProperty::enabled);
}

void Panel::set_visible(ControlId c, bool on)
{
    if (at(c).visible == on) return;
    at(c).visible = on;
    shown(c, PanelProperty::visible);
}

void Panel::set_caption(std::string_view text)
{
    if (caption_ == text) return;
    caption_ = std::string(text);
    shown(ctl::Picture1, PanelProperty::caption);
}

void Panel::set_fill_colour(ControlId c, std::int32_t rgb)
{
    if (at(c).fill == rgb) return;
    at(c).fill = rgb;
    shown(c, PanelProperty::fill_colour);
}

void Panel::restore(const Panel& before)
{
    controls_ = before.controls_;
    caption_ = before.caption_;
    for (const ControlEntry& e : control_list)
        for (PanelProperty p : {PanelProperty::value, PanelProperty::text, PanelProperty::list, PanelProperty::checked,
                                PanelProperty::enabled, PanelProperty::visible, PanelProperty::fill_colour})
            shown(e.id, p);
    shown(ctl::Picture1, PanelProperty::caption);
}

void Panel::click(ControlId c)
{
    fire(c, ControlEvent::click);
}

void Panel::pick_list_item(ControlId c, int index)
{
    if (index < 0 || index >= list_count(c)) return;
    Control& k = at(c);
    k.list_index = index;
    k.text = k.items[static_cast<std::size_t>(index)];
    shown(c, PanelProperty::list);
    fire(c, ControlEvent::click);
}

void Panel::type_list_text(ControlId c, std::string_view text)
{
    Control& k = at(c);
    k.list_index = -1;
    k.text = std::string(text);
    shown(c, PanelProperty::list);
    fire(c, ControlEvent::change);
}

}  // namespace ktr

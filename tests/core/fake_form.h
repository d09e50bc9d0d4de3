// A form without a window for the tests of core procedures: it holds each
// control's value, text, list position, checked, enabled and visible state
// and fill colour, refuses what the real control refuses, and records every
// set in order ("set_value HScroll1 27", "refused set_value HScroll1 9").
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "state/form.h"

namespace ktr::test {

class FakeForm : public Form {
public:
    struct Control {
        int value = 0;
        std::string text;
        int list_index = -1;
        int list_count = 0;
        std::vector<std::string> items;
        bool checked = false;
        bool enabled = true;
        bool visible = true;
        std::int32_t fill = 0;
    };

    FakeForm()
    {
        // A bar starts at the lower end of its range, as a new scroll bar does.
        for (const ControlEntry& c : control_list)
            if (c.kind == ControlKind::scroll) at(c.id).value = c.minimum();
    }

    Control& at(ControlId c) { return controls_[index_of(c)]; }
    const Control& at(ControlId c) const { return controls_[index_of(c)]; }

    std::vector<std::string> sets;
    // Runs as the window's handlers would: after a bar's value or a list's
    // position changes, after every write of a text, and when an option
    // button becomes selected.
    std::function<void(ControlId)> changed;

    int value(ControlId c) const override { return at(c).value; }
    bool set_value(ControlId c, int v) override
    {
        if (!takes_value(c, v)) return refuse("set_value", c, std::to_string(v));
        record("set_value", c, std::to_string(v));
        const bool change = at(c).value != v;
        at(c).value = v;
        if (change) notify(c);
        return true;
    }
    std::string text(ControlId c) const override { return at(c).text; }
    void set_text(ControlId c, std::string_view t) override
    {
        record("set_text", c, std::string(t));
        at(c).text = std::string(t);
        if (control_entry(c).kind == ControlKind::text) notify(c);
    }
    int list_index(ControlId c) const override { return at(c).list_index; }
    bool set_list_index(ControlId c, int index) override
    {
        if (index < -1 || index >= at(c).list_count) return refuse("set_list_index", c, std::to_string(index));
        record("set_list_index", c, std::to_string(index));
        const bool change = at(c).list_index != index;
        at(c).list_index = index;
        const auto& items = at(c).items;
        if (index >= 0 && index < static_cast<int>(items.size())) at(c).text = items[static_cast<std::size_t>(index)];
        if (index < 0) at(c).text.clear();
        if (change) notify(c);
        return true;
    }
    int list_count(ControlId c) const override { return at(c).list_count; }
    void set_list_items(ControlId c, const std::vector<std::string_view>& items) override
    {
        std::string joined;
        for (auto item : items) {
            if (!joined.empty()) joined += '|';
            joined += item;
        }
        record("set_list_items", c, joined);
        at(c).items.assign(items.begin(), items.end());
        at(c).list_count = static_cast<int>(items.size());
        at(c).list_index = -1;
        at(c).text.clear();
    }
    bool checked(ControlId c) const override { return at(c).checked; }
    void set_checked(ControlId c, bool on) override
    {
        record("set_checked", c, on ? "1" : "0");
        // Selecting an option button clears the others of its array.
        auto clear_array_of = [&](const auto& array) {
            for (ControlId member : array)
                if (member == c)
                    for (ControlId other : array) at(other).checked = false;
        };
        const bool selected = on && control_entry(c).kind == ControlKind::option && !at(c).checked;
        if (on && control_entry(c).kind == ControlKind::option) {
            clear_array_of(line_selector);
            clear_array_of(unit_selector);
            clear_array_of(marker_selector);
        }
        at(c).checked = on;
        if (selected) notify(c);
    }
    bool enabled(ControlId c) const override { return at(c).enabled; }
    void set_enabled(ControlId c, bool on) override
    {
        record("set_enabled", c, on ? "1" : "0");
        at(c).enabled = on;
    }
    bool visible(ControlId c) const override { return at(c).visible; }
    void set_visible(ControlId c, bool on) override
    {
        record("set_visible", c, on ? "1" : "0");
        at(c).visible = on;
    }
    std::string caption() const override { return caption_; }
    void set_caption(std::string_view text) override
    {
        sets.push_back("set_caption " + std::string(text));
        caption_ = std::string(text);
    }
    std::int32_t fill_colour(ControlId c) const override { return at(c).fill; }
    void set_fill_colour(ControlId c, std::int32_t rgb) override
    {
        record("set_fill_colour", c, std::to_string(rgb));
        at(c).fill = rgb;
    }

private:
    void notify(ControlId c)
    {
        if (changed) changed(c);
    }
    // Built by appending: g++ 12 warns falsely about chains of + on strings.
    static std::string line(std::string_view what, ControlId c, std::string_view v)
    {
        std::string l(what);
        l += ' ';
        l += control_entry(c).name;
        l += ' ';
        l += v;
        return l;
    }
    void record(const char* what, ControlId c, const std::string& v) { sets.push_back(line(what, c, v)); }
    bool refuse(const char* what, ControlId c, const std::string& v)
    {
        sets.push_back(line(std::string("refused ") += what, c, v));
        return false;
    }

    std::array<Control, control_count> controls_{};
    std::string caption_;
};

}  // namespace ktr::test

// The one record of program state that the window's controls do not hold.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "state/variant.h"
#include "state/setup_record.h"

namespace ktr {

// Trace mode codes of traces A and B; any other value behaves as BLANK.
enum TraceMode : std::int16_t {
    mode_blank = 0,
    mode_clear_write = 1,
    mode_min_hold = 2,
    mode_max_hold = 3,
    mode_view = 4,
};

// Colours 0x00BBGGRR.
inline constexpr std::int32_t default_trace_a_rgb = 0x00FF0C0C;  // blue
inline constexpr std::int32_t default_trace_b_rgb = 0x000000FF;  // red
inline constexpr std::int32_t swatch_grey_rgb = 0x00808080;      // swatch before start-up paints it

// Port addresses of the three parallel ports (data register; status is +1).
inline constexpr std::int16_t lpt1_base = 888;  // 378H
inline constexpr std::int16_t lpt2_base = 632;  // 278H
inline constexpr std::int16_t lpt3_base = 956;  // 3BCH

// A fixed row of sample cells, indices 0 to 20000 (20001 cells).
template <class T>
struct SampleRow {
    static constexpr int last_index = 20000;
    static constexpr int size = last_index + 1;

    std::array<T, size> cells{};

    static constexpr bool contains(long long i) { return i >= 0 && i <= last_index; }
    T& operator[](int i) { return cells[static_cast<std::size_t>(i)]; }
    const T& operator[](int i) const { return cells[static_cast<std::size_t>(i)]; }
};

using VariantRow = SampleRow<Cell>;
using IntRow = SampleRow<std::int16_t>;

struct InstrumentState {
    // Adapter link
    Variant Dataport;
    Variant Systemport;
    std::int16_t inval = 0;
    Variant low_nibble;
    Variant high_nibble;
    Variant sample;
    std::int16_t port_word = 0;

    // Acquisition and run control
    Variant running;
    std::int16_t tick_seen = 0;
    Variant sweep_len;
    std::int16_t length_change = 0;
    std::int16_t n = 0;
    std::int16_t display_changed = 0;

    // Traces
    Variant display_a;
    Variant display_b;
    VariantRow sweep_raw;
    VariantRow trace_a;
    IntRow trace_b;
    VariantRow stored_a;
    VariantRow stored_b;
    Variant stored_a_n;
    std::int16_t stored_b_n = 0;

    // Display geometry and markers. `filter` is the video filter the redraw
    // read off its bar (the bar's position / 10).
    Variant filter;
    Variant v_offset;
    std::int16_t v_gain = 0;
    std::int16_t h_offset = 0;
    Variant h_gain;
    Variant drag_mode;
    Variant line_mode;
    Variant marker_mode;
    Variant freq_format;

    // Frequency, level and overlay settings
    std::int16_t band_base = 0;
    std::int16_t ref_index = 0;
    Variant unit_suffix;
    Variant overlay_rgb;

    // Files and window caption
    SetupRecord setup;
    Variant file_path;
    Variant last_path;
    // The file dialog's filter of the command that last asked for a name
    // ("DATA FILES (*.trc) | *.trc").
    Variant file_filter;
    std::string caption_base;
    Variant ref_line;
    Variant spare_setting;
    Variant centre_mhz;
    Variant span_position;
    std::int16_t old_layout_retry = 0;
    Variant file_no;
};

// The record is large (five rows of 20001 cells): it lives on the heap.
std::unique_ptr<InstrumentState> make_instrument_state();

// Calls f(name, member) for every member of the record, in table order.
template <class State, class F>
void visit_state_members(State& s, F&& f)
{
    f("Dataport", s.Dataport);
    f("Systemport", s.Systemport);
    f("inval", s.inval);
    f("low_nibble", s.low_nibble);
    f("high_nibble", s.high_nibble);
    f("sample", s.sample);
    f("port_word", s.port_word);
    f("running", s.running);
    f("tick_seen", s.tick_seen);
    f("sweep_len", s.sweep_len);
    f("length_change", s.length_change);
    f("n", s.n);
    f("display_changed", s.display_changed);
    f("display_a", s.display_a);
    f("display_b", s.display_b);
    f("sweep_raw", s.sweep_raw);
    f("trace_a", s.trace_a);
    f("trace_b", s.trace_b);
    f("stored_a", s.stored_a);
    f("stored_b", s.stored_b);
    f("stored_a_n", s.stored_a_n);
    f("stored_b_n", s.stored_b_n);
    f("filter", s.filter);
    f("v_offset", s.v_offset);
    f("v_gain", s.v_gain);
    f("h_offset", s.h_offset);
    f("h_gain", s.h_gain);
    f("drag_mode", s.drag_mode);
    f("line_mode", s.line_mode);
    f("marker_mode", s.marker_mode);
    f("freq_format", s.freq_format);
    f("band_base", s.band_base);
    f("ref_index", s.ref_index);
    f("unit_suffix", s.unit_suffix);
    f("overlay_rgb", s.overlay_rgb);
    f("setup", s.setup);
    f("file_path", s.file_path);
    f("last_path", s.last_path);
    f("file_filter", s.file_filter);
    f("caption_base", s.caption_base);
    f("ref_line", s.ref_line);
    f("spare_setting", s.spare_setting);
    f("centre_mhz", s.centre_mhz);
    f("span_position", s.span_position);
    f("old_layout_retry", s.old_layout_retry);
    f("file_no", s.file_no);
}

// The text of a member as scripts compare it: numbers in number_text form,
// an unset variant as "unset", a text as it stands.
std::string member_text(const Variant& v);
std::string member_text(const Cell& c);
std::string member_text(double v);
std::string member_text(const std::string& s);
template <std::size_t N>
std::string member_text(const std::array<std::uint8_t, N>& bytes)
{
    std::string t;
    for (auto b : bytes) {
        if (!t.empty()) t += ' ';
        t += std::to_string(b);
    }
    return t;
}

// Looks up a member by the name scripts use: "sweep_len", "stored_a(250)",
// "setup.trace_a_rgb". Returns its text, or nothing when there is no such
// member or the index lies outside the row.
std::optional<std::string> lookup_member_text(const InstrumentState& s, std::string_view name);

}  // namespace ktr

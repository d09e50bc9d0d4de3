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

// Every member of the state, once, in table order: its type and the name
// scripts and the state dump use. The record and its visitor are made from
// this list; each member starts value-initialised (0, unset, empty).
#define KTR58_STATE_MEMBERS(M) \
    /* Adapter link */ \
    M(Variant, Dataport) \
    M(Variant, Systemport) \
    M(std::int16_t, inval) \
    M(Variant, low_nibble) \
    M(Variant, high_nibble) \
    M(Variant, sample) \
    M(std::int16_t, port_word) \
    /* Acquisition and run control */ \
    M(Variant, running) \
    M(std::int16_t, tick_seen) \
    M(Variant, sweep_len) \
    M(std::int16_t, length_change) \
    M(std::int16_t, n) \
    M(std::int16_t, display_changed) \
    /* Traces */ \
    M(Variant, display_a) \
    M(Variant, display_b) \
    M(VariantRow, sweep_raw) \
    M(VariantRow, trace_a) \
    M(IntRow, trace_b) \
    M(VariantRow, stored_a) \
    M(VariantRow, stored_b) \
    M(Variant, stored_a_n) \
    M(std::int16_t, stored_b_n) \
    /* Display geometry and markers. `filter` is the video filter the redraw */ \
    /* read off its bar (the bar's position / 10). */ \
    M(Variant, filter) \
    M(Variant, v_offset) \
    M(std::int16_t, v_gain) \
    M(std::int16_t, h_offset) \
    M(Variant, h_gain) \
    M(Variant, drag_mode) \
    M(Variant, line_mode) \
    M(Variant, marker_mode) \
    M(Variant, freq_format) \
    /* Frequency, level and overlay settings */ \
    M(std::int16_t, band_base) \
    M(std::int16_t, ref_index) \
    M(Variant, unit_suffix) \
    M(Variant, overlay_rgb) \
    /* Files and window caption */ \
    M(SetupRecord, setup) \
    M(Variant, file_path) \
    M(Variant, last_path) \
    /* The file dialog's filter of the command that last asked for a name */ \
    /* ("DATA FILES (*.trc) | *.trc"). */ \
    M(Variant, file_filter) \
    M(std::string, caption_base) \
    M(Variant, ref_line) \
    M(Variant, spare_setting) \
    M(Variant, centre_mhz) \
    M(Variant, span_position) \
    M(std::int16_t, old_layout_retry) \
    M(Variant, file_no)

struct InstrumentState {
#define KTR58_DECLARE_MEMBER(type, name) type name{};
    KTR58_STATE_MEMBERS(KTR58_DECLARE_MEMBER)
#undef KTR58_DECLARE_MEMBER
};

// The record is large (five rows of 20001 cells): it lives on the heap.
std::unique_ptr<InstrumentState> make_instrument_state();

// Calls f(name, member) for every member of the record, in table order.
template <class State, class F>
void visit_state_members(State& s, F&& f)
{
#define KTR58_VISIT_MEMBER(type, name) f(#name, s.name);
    KTR58_STATE_MEMBERS(KTR58_VISIT_MEMBER)
#undef KTR58_VISIT_MEMBER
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

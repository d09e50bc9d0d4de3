// The saved-state record at the head of trace files and of the defaults file.
// In memory the members are those of the file, with the note as ordinary text
// and the reserved members as raw bytes that pass unchanged from the record
// last read to the next one written.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ktr {

struct SetupRecord {
    std::int16_t sweep_len = 0;
    std::int32_t trace_a_rgb = 0;  // colours 0x00BBGGRR
    std::int32_t trace_b_rgb = 0;
    std::int32_t line_rgb = 0;
    std::int16_t ref_level_index = 0;
    double date_saved = 0.0;  // days since 30 December 1899
    float centre_mhz = 0.0f;
    std::array<std::uint8_t, 2> reserved_1{};
    float span_mhz = 0.0f;
    std::int16_t band_index = 0;
    std::int16_t ref_unit = 0;  // 1 dBm, 0 dBmv
    std::int16_t video_filter = 0;
    std::int16_t vertical_position = 0;
    std::int16_t vertical_gain = 0;
    std::int16_t horizontal_position = 0;
    std::int16_t horizontal_gain = 0;
    std::int16_t line1_position = 0;
    std::int16_t line2_position = 0;
    std::int16_t spare_setting = 0;
    std::array<std::uint8_t, 4> reserved_2{};
    std::int16_t sweep_rate = 0;
    std::array<std::uint8_t, 4> reserved_3{};
    std::string note_text;
    std::int16_t marker_mode = 0;
    std::int16_t line_mode = 0;
    std::int16_t marker1_position = 0;
    std::int16_t marker2_position = 0;
    std::array<std::uint8_t, 4> reserved_4{};
    std::int16_t display_a = 0;
    std::int16_t display_b = 0;
    std::int16_t two_db_per_div = 0;

    bool operator==(const SetupRecord&) const = default;
};

// Calls f(name, member) for every member, in record order.
template <class Record, class F>
void visit_setup_members(Record& r, F&& f)
{
    f("sweep_len", r.sweep_len);
    f("trace_a_rgb", r.trace_a_rgb);
    f("trace_b_rgb", r.trace_b_rgb);
    f("line_rgb", r.line_rgb);
    f("ref_level_index", r.ref_level_index);
    f("date_saved", r.date_saved);
    f("centre_mhz", r.centre_mhz);
    f("reserved_1", r.reserved_1);
    f("span_mhz", r.span_mhz);
    f("band_index", r.band_index);
    f("ref_unit", r.ref_unit);
    f("video_filter", r.video_filter);
    f("vertical_position", r.vertical_position);
    f("vertical_gain", r.vertical_gain);
    f("horizontal_position", r.horizontal_position);
    f("horizontal_gain", r.horizontal_gain);
    f("line1_position", r.line1_position);
    f("line2_position", r.line2_position);
    f("spare_setting", r.spare_setting);
    f("reserved_2", r.reserved_2);
    f("sweep_rate", r.sweep_rate);
    f("reserved_3", r.reserved_3);
    f("note_text", r.note_text);
    f("marker_mode", r.marker_mode);
    f("line_mode", r.line_mode);
    f("marker1_position", r.marker1_position);
    f("marker2_position", r.marker2_position);
    f("reserved_4", r.reserved_4);
    f("display_a", r.display_a);
    f("display_b", r.display_b);
    f("two_db_per_div", r.two_db_per_div);
}

}  // namespace ktr

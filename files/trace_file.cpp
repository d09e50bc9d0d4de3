#include "files/trace_file.h"

#include <cmath>
#include <limits>

#include "adapter/capture.h"
#include "files/setup_codec.h"
#include "files/setup_steps.h"
#include "settings/frequency_axis.h"
#include "state/number_text.h"

namespace ktr {
namespace {

// A number as a bar position: rounded halves to even, as a conversion to a
// 16-bit integer does; nothing when it does not fit.
bool to_position(double v, int& position)
{
    const double r = std::nearbyint(v);
    if (!(r >= std::numeric_limits<std::int16_t>::min() && r <= std::numeric_limits<std::int16_t>::max()))
        return false;
    position = static_cast<int>(r);
    return true;
}

bool set_bar(Form& form, ControlId bar, double v)
{
    int position = 0;
    return to_position(v, position) && form.set_value(bar, position);
}

}  // namespace

std::vector<std::uint8_t> trace_file_bytes(const InstrumentState& s)
{
    std::vector<std::uint8_t> bytes;
    ByteWriter w(bytes);
    write_record(w, s.setup);
    if (!write_sample_block(w, s, s.setup.sweep_len)) return {};
    return bytes;
}

std::vector<std::uint8_t> defaults_file_bytes(const InstrumentState& s)
{
    std::vector<std::uint8_t> bytes = trace_file_bytes(s);
    if (bytes.empty()) return bytes;
    ByteWriter w(bytes);
    w.i16(s.port_word);
    return bytes;
}

bool read_current_layout(ByteReader& r, Form& form, InstrumentState& s, bool* whole)
{
    if (whole) *whole = false;
    read_record(r, s.setup);
    const bool record_whole = !r.ran_out();
    if (apply_setup(form, s) != 0) return false;
    bool block_whole = false;
    if (!read_sample_block(r, s, s.sweep_len.number(), &block_whole)) return false;
    if (whole) *whole = record_whole && block_whole;
    return true;
}

bool set_span_control_from_readout(Form& form)
{
    return set_bar(form, ctl::HScroll4, read_number(form.text(ctl::Text7)));
}

bool read_older_layout_fields(ByteReader& r, Form& form, InstrumentState& s)
{
    Cell c;
    // 1. The sweep length; one past the rows' last cell cannot be read.
    c = s.sweep_len.cell();
    if (!read_tagged(r, c)) return false;
    if (c.number() > VariantRow::last_index) return false;
    expect_sweep_len(s, c);
    // 2 to 4. The colours; each trace's swatch takes its colour at once.
    r.i32(s.setup.trace_a_rgb);
    form.set_fill_colour(ctl::Shape8, s.setup.trace_a_rgb);
    r.i32(s.setup.trace_b_rgb);
    form.set_fill_colour(ctl::Shape7, s.setup.trace_b_rgb);
    r.i32(s.setup.line_rgb);
    // 5 to 9.
    Cell date;
    if (!read_tagged(r, date)) return false;
    c = s.centre_mhz.cell();
    if (!read_tagged(r, c)) return false;
    s.centre_mhz.assign(c);
    c = s.span_position.cell();
    if (!read_tagged(r, c)) return false;
    s.span_position.assign(c);
    Cell unused;
    if (!read_tagged(r, unused)) return false;
    c = s.v_offset.cell();
    if (!read_tagged(r, c)) return false;
    s.v_offset.assign(c);
    // 10, 11.
    r.i16(s.v_gain);
    r.i16(s.h_offset);
    // 12.
    c = s.ref_line.cell();
    if (!read_tagged(r, c)) return false;
    s.ref_line.assign(c);

    // The bars, as changes made by the program, from the fields as read:
    // each set redraws, and a redraw writes v_offset and v_gain from the
    // bars as they are before the next set.
    const double v_offset = s.v_offset.number();
    const std::int16_t v_gain = s.v_gain;
    if (!set_bar(form, ctl::HScroll3, s.ref_line.number())) return false;
    if (!set_bar(form, ctl::VScroll2, s.h_offset + 50)) return false;
    if (!set_bar(form, ctl::VScroll1, v_offset + 10)) return false;
    if (!set_bar(form, ctl::VScroll3, v_gain)) return false;
    if (!set_bar(form, ctl::HScroll4, s.span_position.number())) return false;
    // The band-relative centre, and the date.
    form.set_text(ctl::Text5, signed_number_text(s.centre_mhz.number()));
    form.set_text(ctl::Text3, general_date_text(date.number()));
    return true;
}

bool read_older_layout_block(ByteReader& r, Form& form, InstrumentState& s, bool* whole)
{
    s.stored_a_n.assign(Cell::int16(to_int16(s.sweep_len.number())));
    s.stored_b_n = to_int16(s.sweep_len.number());
    if (!read_sample_block(r, s, s.sweep_len.number(), whole)) return false;
    form.set_caption(s.caption_base + " " + s.file_path.to_text());
    // The band-relative centre becomes absolute; start and stop follow.
    set_start_stop(form, s);
    return true;
}

std::string read_defaults(ByteReader& r, Form& form, InstrumentState& s)
{
    const std::string cut_short = "it is cut short";
    read_record(r, s.setup);
    if (r.ran_out()) return cut_short;
    if (const int step = apply_setup(form, s); step != 0)
        return "it holds a setting no control takes (" + std::string(setup_step_name(step)) + ")";
    bool whole = false;
    if (!read_sample_block(r, s, s.sweep_len.number(), &whole)) return "its traces hold values of no known kind";
    if (!whole) return cut_short;
    r.i16(s.port_word);
    if (r.ran_out()) return cut_short;
    return {};
}

}  // namespace ktr

/*
 * Turns a setup record into the bytes a sweep recording carries and back, through the record codec
 * of the trace files with the note left empty. same_sweep_meaning compares, and with_sweep_meaning
 * copies, the same eleven members: the ones that fix what a sweep's samples mean. The date, note,
 * colours and other settings take no part in either.
 */
#include "files/recording_settings.h"

#include <bit>

#include "files/setup_codec.h"
#include "state/byte_io.h"

namespace ktr {

std::vector<std::uint8_t> recording_settings_bytes(const SetupRecord& setup)
{
    // A copy, so the caller's note stays as it is; with the note cleared, the record ends in a
    // zero length and no note bytes.
    SetupRecord r = setup;
    r.note_text.clear();
    std::vector<std::uint8_t> out;
    ByteWriter w(out);
    write_record(w, r);
    return out;
}

SetupRecord recording_settings(std::span<const std::uint8_t> bytes)
{
    SetupRecord r;
    ByteReader reader(bytes.data(), bytes.size());
    read_record(reader, r);
    return r;
}

namespace {

// A value read from a box may be no number: compared by its bits, it is
// the same as itself.
bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

}  // namespace

bool same_sweep_meaning(const SetupRecord& a, const SetupRecord& b)
{
    // Floats compare by bits, not by ==, so a NaN centre equals itself here while 0.0 and -0.0
    // count as different.
    return a.sweep_len == b.sweep_len && a.band_index == b.band_index && same_bits(a.centre_mhz, b.centre_mhz) &&
           same_bits(a.span_mhz, b.span_mhz) && a.horizontal_gain == b.horizontal_gain &&
           a.horizontal_position == b.horizontal_position && a.ref_level_index == b.ref_level_index &&
           a.ref_unit == b.ref_unit && a.vertical_gain == b.vertical_gain &&
           a.vertical_position == b.vertical_position && a.two_db_per_div == b.two_db_per_div;
}

SetupRecord with_sweep_meaning(SetupRecord base, const SetupRecord& meaning)
{
    base.sweep_len = meaning.sweep_len;
    base.band_index = meaning.band_index;
    base.centre_mhz = meaning.centre_mhz;
    base.span_mhz = meaning.span_mhz;
    base.horizontal_gain = meaning.horizontal_gain;
    base.horizontal_position = meaning.horizontal_position;
    base.ref_level_index = meaning.ref_level_index;
    base.ref_unit = meaning.ref_unit;
    base.vertical_gain = meaning.vertical_gain;
    base.vertical_position = meaning.vertical_position;
    base.two_db_per_div = meaning.two_db_per_div;
    return base;
}

}  // namespace ktr

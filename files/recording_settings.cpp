#include "files/recording_settings.h"

#include <bit>

#include "files/setup_codec.h"
#include "state/byte_io.h"

namespace ktr {

std::vector<std::uint8_t> recording_settings_bytes(const SetupRecord& setup)
{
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
    return a.sweep_len == b.sweep_len && a.band_index == b.band_index && same_bits(a.centre_mhz, b.centre_mhz) &&
           same_bits(a.span_mhz, b.span_mhz) && a.horizontal_gain == b.horizontal_gain &&
           a.horizontal_position == b.horizontal_position && a.ref_level_index == b.ref_level_index &&
           a.ref_unit == b.ref_unit && a.vertical_gain == b.vertical_gain &&
           a.vertical_position == b.vertical_position && a.two_db_per_div == b.two_db_per_div;
}

}  // namespace ktr

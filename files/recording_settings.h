// The settings a sweep recording carries: the setup record of the trace
// files, its note left empty, written before the first sweep and again
// before every sweep from which the settings that give the sweeps their
// meaning (the sweep length, band, centre, span, horizontal gain and
// position, reference level and unit, vertical gain and position, 2 dB/div)
// have changed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "state/setup_record.h"

namespace ktr {

std::vector<std::uint8_t> recording_settings_bytes(const SetupRecord& setup);
// The record the bytes hold; a member the bytes end before keeps the value
// of a fresh record (the instrument then refuses what it cannot take).
SetupRecord recording_settings(std::span<const std::uint8_t> bytes);
// Whether two records give the sweeps the same meaning.
bool same_sweep_meaning(const SetupRecord& a, const SetupRecord& b);
// `base` with the members that give the sweeps their meaning taken from
// `meaning`.
SetupRecord with_sweep_meaning(SetupRecord base, const SetupRecord& meaning);

}  // namespace ktr

// The display as numbers for a spreadsheet: one row for each sample position
// with, for traces A and B, the frequency, the sample and its level, read as
// a marker and a level line would read them where the sample is drawn (each
// trace is drawn with its own count, so each has its own frequencies).
// Plain CSV (RFC 4180) with "." decimals whatever the locale; a few lines
// starting with "#" before it say what the display was. Frequencies carry 6
// decimals (1 Hz), levels 4 (every level a bar position reads is exact).
#pragma once

#include <string>

#include "state/form.h"
#include "state/instrument_state.h"

namespace ktr {

inline constexpr const char* csv_file_filter = "CSV FILES (*.csv) | *.csv";

// The CSV of the display as the controls and the state stand. Reads the
// redraw's settings as a redraw does (and so sets the same members).
std::string trace_csv(const Form& form, InstrumentState& s);

}  // namespace ktr

// The display as numbers for a spreadsheet: one row for each sample position
// with, for traces A and B, the frequency, the sample and its level, read as
// a marker and a level line would read them where the sample is drawn (each
// trace is drawn with its own count, so each has its own frequencies).
// Plain CSV (RFC 4180) with "." decimals whatever the locale; a few lines
// starting with "#" before it say what the display was. Frequencies carry 6
// decimals (1 Hz), levels 4 (every level a bar position reads is exact).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "adapter/sweep_recording.h"
#include "state/form.h"
#include "state/instrument_state.h"

namespace ktr {

inline constexpr const char* csv_file_filter = "CSV FILES (*.csv) | *.csv";

// The CSV of the display as the controls and the state stand. Reads the
// redraw's settings as a redraw does (and so sets the same members).
std::string trace_csv(const Form& form, InstrumentState& s);

// A sweep recording as a table. Its sweeps hold no settings, so the columns
// are sample positions and the values samples (0 to 255), and the "#" lines
// before the table say so. One row per sweep: the local date and time it was
// read (to the millisecond), then its samples, the closing 0 left out and
// the cells past a shorter sweep's end empty. With a hold, one row per
// sample position instead: the highest (max) or lowest (min) sample of the
// sweeps that reach it.
// The table goes to `put` a piece at a time (a day's recording makes a
// table of gigabytes); false once `put` has.
enum class RecordingHold { none, max, min };
bool recording_csv(const std::string& name, std::int64_t start_us, const RecordedSweeps& sweeps, RecordingHold hold,
                   const std::function<bool(std::string_view piece)>& put);

// The local date and time of a moment in microseconds since 1970 UTC, as
// "2026-12-14 14:02:30.250" (to the hundredth, "...30.25", with `hundredths`);
// a moment beyond the calendar as its number.
std::string local_date_time_text(std::int64_t us, bool hundredths = false);

}  // namespace ktr

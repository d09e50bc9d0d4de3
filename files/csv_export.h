// The display as numbers for a spreadsheet: one row for each sample position
// with, for traces A and B, the frequency, the sample and its level, read as
// a marker and a level line would read them where the sample is drawn (each
// trace is drawn with its own count, so each has its own frequencies).
// Plain CSV (RFC 4180) with "." decimals whatever the locale; a few lines
// starting with "#" before it say what the display was. Frequencies carry 6
// decimals (1 Hz), levels 4 (every level a bar position reads is exact).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>
#include <functional>
#include <string>
#include <string_view>

#include "state/form.h"
#include "state/instrument_state.h"

namespace ktr {

inline constexpr const char* csv_file_filter = "CSV FILES (*.csv) | *.csv";

// The CSV of the display as the controls and the state stand. Reads the
// redraw's settings as a redraw does (and so sets the same members).
std::string trace_csv(const Form& form, InstrumentState& s);

// The settings lines of the CSV's head: the band, centre, span, start and
// stop, reference level and dB/div, as the controls show them.
std::vector<std::pair<std::string, std::string>> display_settings(const Form& form, const InstrumentState& s);

// What sweeps read as under the settings the controls and the state hold:
// the frequency (MHz) of cells 0 to `cells` - 1 and the level of each byte
// value, in the display's unit, as the CSV above reads a trace sample in
// CLEAR-WRITE (the count the sweep length). Reads the redraw's settings as
// a redraw does.
struct SweepUnits {
    std::string unit;  // "dBm" or "dBmV"
    std::vector<double> mhz;
    std::array<double, 256> level{};
    std::vector<std::pair<std::string, std::string>> settings;  // display_settings
};
SweepUnits sweep_units(const Form& form, InstrumentState& s, std::size_t cells);

// A sweep recording as a table, written as its sweeps are read, in parts
// of one set of settings each: the "#" lines of a part say what the
// settings were (or that the recording holds none), then one row per sweep:
// the local date and time it was read (to the millisecond), then a level
// for each frequency (MHz, the header row) or, without settings, a sample
// (0 to 255) for each sample position; the closing 0 left out and the
// cells past a shorter sweep's end empty. With a hold, one row per
// frequency (or position) instead: the highest (max) or lowest (min) of the
// part's sweeps that reach it. Levels carry 4 decimals and frequencies 6,
// as in the display's CSV.
// The table goes to `put` a piece at a time (a day's recording makes a
// table of gigabytes); false once `put` has.
enum class RecordingHold { none, max, min };
class RecordingTable {
public:
    RecordingTable(const std::string& name, std::int64_t start_us, std::size_t sweeps, RecordingHold hold,
                   std::function<bool(std::string_view piece)> put);
    // A new part: under `units` (none: sample positions and values, and
    // `why_none` says why: "not in the file"), of sweeps of up to `width`
    // samples, from the moment `from_us`.
    bool begin_part(const SweepUnits* units, std::size_t width, std::uint64_t from_us, const std::string& why_none);
    bool add(std::uint64_t offset_us, std::span<const std::uint8_t> bytes);
    bool finish();

private:
    std::int64_t moment(std::uint64_t offset_us) const;
    bool end_part();
    bool flush(bool all);
    void column_name(std::size_t i);
    void value(int sample);

    std::int64_t start_us_;
    RecordingHold hold_;
    std::function<bool(std::string_view)> put_;
    std::string out_;
    const SweepUnits* units_ = nullptr;
    std::size_t width_ = 0;
    std::vector<int> held_;
    std::optional<std::uint64_t> first_us_;
    std::uint64_t last_us_ = 0;
    int parts_ = 0;
    bool part_open_ = false;  // a part begun and its hold not yet written
};

// The local date and time of a moment in microseconds since 1970 UTC, as
// "2026-12-14 14:02:30.250" (to the hundredth, "...30.25", with `hundredths`);
// a moment beyond the calendar as its number.
std::string local_date_time_text(std::int64_t us, bool hundredths = false);

// The moment now, in microseconds since 1970 UTC.
std::int64_t now_us();

}  // namespace ktr

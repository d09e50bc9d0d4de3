// What a sample reads: the frequency and level that a marker and a level
// line standing where the sample is drawn would show. The place comes from
// the trace scale the redraw plots the row in; the reading from the markers'
// and level lines' own arithmetic.
#pragma once

#include "display/redraw.h"
#include "display/trace_plot.h"
#include "display/user_scale.h"
#include "state/instrument_state.h"
#include "traces/trace_memory.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

namespace ktr {

// The point, in the fixed display scale, where the redraw draws cell `index`
// holding `value` of a row plotted with the count `n`.
ScalePoint sample_point(long long n, const TraceGeometry& g, double index, double value);

struct SampleReading {
    double frequency;  // MHz, as marker 1's readout before its mask
    double level;      // in the reference level's unit, as level line 1's readout before its mask
};

// What a marker and a level line standing at `at` read, given the redraw's
// readings, the reference level and the horizontal position term.
SampleReading read_point(const ScalePoint& at, const RedrawReadings& r, double reference, int h_offset);

// The count the redraw plots trace A (or B) with in its mode; none for BLANK.
std::optional<long long> drawn_count(const InstrumentState& s, bool trace_b);

// The value of cell i (0 to the rows' last) of the row trace A (or B) shows
// in its mode: the live row in CLEAR-WRITE, the memory otherwise; none for
// BLANK or an unset cell.
std::optional<double> drawn_sample(const InstrumentState& s, bool trace_b, int i);

// Hands `use` the level of cell i of the row trace A (or B) shows, as a
// callable `level_of(i)`: as drawn_sample reads the cell, `level0 + value *
// per_unit` (a level is a straight function of the value); NaN where
// drawn_sample gives none and where the cell holds 0, the byte that closes
// a sweep and never a sample (so that a sweep is judged on its samples
// alone, as a recording's is). The row is looked up once, not for every
// cell; `use`'s result is returned.
// `taken` is the sweep the capture has just written into the live rows,
// when there is one: a CLEAR-WRITE trace shows it in its first cells, and
// those are read from its bytes through a table of the 256 levels (a byte
// a cell, where trace A's row holds cells of 16 bytes, each with a type to
// look at), the cells past it from the row. The levels are the same either
// way.
// A cell without a sample, or a 0: no level.
inline constexpr double no_level = std::numeric_limits<double>::quiet_NaN();
template <class Use>
auto with_drawn_levels(const InstrumentState& s, bool trace_b, double level0, double per_unit, Use use,
                       std::span<const std::uint8_t> taken = {})
{
    const TraceMode mode = trace_mode(trace_b ? s.display_b : s.display_a);
    if (mode == mode_blank) return use([](std::size_t) { return no_level; });
    const auto level = [level0, per_unit](double v) { return v != 0 ? level0 + v * per_unit : no_level; };
    const auto with_taken = [&](auto row_level) {
        if (mode != mode_clear_write || taken.empty()) return use(row_level);
        std::array<double, 256> table;
        for (int v = 0; v < 256; ++v) table[static_cast<std::size_t>(v)] = level(v);
        return use([&table, bytes = taken.data(), n = taken.size(), row_level](std::size_t i) {
            return i < n ? table[bytes[i]] : row_level(i);
        });
    };
    if (trace_b && mode == mode_clear_write)
        return with_taken([&row = s.trace_b, level](std::size_t i) { return level(row[static_cast<int>(i)]); });
    const VariantRow& row = trace_b ? s.stored_b : mode == mode_clear_write ? s.trace_a : s.stored_a;
    // unset reads as 0
    return with_taken([&row, level](std::size_t i) { return level(row[static_cast<int>(i)].number()); });
}

// The level a marker at bar position p reads on the trace under it: trace
// A's, or B's when A is BLANK; the cell drawn nearest the marker, read as
// the CSV reads it. None when neither trace shows a sample there (a marker
// beyond the trace's ends, an unset cell).
struct MarkerLevel {
    bool trace_b;
    int cell;
    double level;  // in the reference level's unit
};
std::optional<MarkerLevel> marker_level(const InstrumentState& s, const RedrawReadings& r, double reference, int p);

}  // namespace ktr

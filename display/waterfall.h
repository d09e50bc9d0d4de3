// The waterfall: the sweeps over time, one row a sweep, colour for level.
// What is kept of the sweeps, the colour a byte value gets, and which cells
// of a sweep each column of a pane shows; the pane's picture is drawn in
// output/waterfall_picture.
#pragma once

#include <array>
#include <optional>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "adapter/sweep_recording.h"
#include "display/trace_plot.h"

namespace ktr {

// The colour map, perceptually uniform from dark violet (0) to yellow
// (255): the published viridis map, 0x00RRGGBB.
extern const std::array<std::uint32_t, 256> waterfall_colours;
// Where a column shows no cell of the sweep (past its ends).
inline constexpr std::uint32_t waterfall_empty = 0x00000000;

// The colour of a byte value with the map's bounds: `low` and below take the
// first colour, `high` and above the last, the values between spread over
// the map. Bounds the wrong way round (or equal) split at `low`.
std::uint32_t waterfall_colour(int value, int low, int high);

// The colour map's bounds that fit what sweeps hold: from the noise floor
// (the median of the samples counted in `floor_counts`, by value, less 4
// steps) to the strongest sample (at least 16 steps above the low bound).
// Nothing when nothing was counted.
struct ColourRange {
    int low = 0;
    int high = 255;
};
std::optional<ColourRange> automatic_colour_range(const std::array<std::uint64_t, 256>& floor_counts, int strongest);

// The cells of a sweep that one column of a pane shows, first to last (none
// when last < first).
struct ColumnCells {
    int first = 0;
    int last = -1;
};

// The cells each of `width` columns shows, for sweeps drawn as the traces
// are: cell i at (i + h_offset + h_gain) / (n + 2 h_gain) of the width, so
// that a carrier stands where it stands on its trace. A column narrower
// than a cell shows the cell nearest its middle; a wider one all the cells
// whose points it covers (their highest is drawn). `out` is resized to
// `width`.
void waterfall_columns(int width, long long n, const TraceGeometry& g, std::vector<ColumnCells>& out);

// One row of colours: each column's highest cell among the sweep's `bytes`,
// in the colour of the bounds; waterfall_empty where the column shows no
// cell the sweep has.
void waterfall_row(std::span<const std::uint8_t> bytes, std::span<const ColumnCells> columns, int low, int high,
                   std::uint32_t* out);

// The last sweeps, newest first, with their capture times (seconds on any
// clock that only goes forward). Room for `rows` sweeps of up to `longest`
// bytes is taken once, by reset; adding a sweep then allocates nothing, and
// the oldest goes when the room is full.
class SweepHistory {
public:
    void reset(int rows, int longest);
    void clear() { count_ = 0; }
    // Keeps the first `longest` bytes of the sweep.
    void add(std::span<const std::uint8_t> sweep, double time_s);
    int size() const { return count_; }
    int capacity() const { return rows_; }
    // The most bytes of a sweep kept.
    int longest() const { return longest_; }
    // Sweep k, 0 the newest.
    std::span<const std::uint8_t> sweep(int k) const;
    double time(int k) const { return times_[slot(k)]; }

private:
    std::size_t slot(int k) const { return static_cast<std::size_t>((head_ + k) % rows_); }
    std::vector<std::uint8_t> bytes_;
    std::vector<int> lengths_;
    std::vector<double> times_;
    int rows_ = 0;
    int longest_ = 0;
    int head_ = 0;  // the newest sweep's slot
    int count_ = 0;
};

// A recording folded into `rows` rows for a picture of its whole time,
// oldest at the top: one column per cell of the longest sweep, each row the
// highest value each column had over the sweeps it covers (so that one
// sweep's spike stays), -1 where none of them reaches the column. With no
// more sweeps than rows, one row a sweep.
struct FoldedSweeps {
    int width = 0;
    int rows = 0;
    std::vector<std::int16_t> levels;  // rows x width, row after row
    std::vector<int> first_sweep;      // the first sweep each row covers
};
FoldedSweeps fold_sweeps(std::span<const std::span<const std::uint8_t>> sweeps, int rows);
// The same a sweep at a time, for sweeps read as they come: `count` sweeps
// given in order (k from 0), `width` columns.
class SweepFolder {
public:
    SweepFolder(std::size_t count, int width, int rows);
    void add(std::size_t k, std::span<const std::uint8_t> sweep);
    FoldedSweeps take() { return std::move(f_); }

private:
    int first_of(int row) const;
    std::size_t count_;
    FoldedSweeps f_;
    int row_ = 0;
};
// The same over a recording's sweeps where they are kept.
FoldedSweeps fold_sweeps(const RecordedSweeps& sweeps, int rows);

}  // namespace ktr

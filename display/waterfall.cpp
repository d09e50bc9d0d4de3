/*
 * Turns stored sweeps into waterfall colours. waterfall_columns maps each pane column to a range
 * of sweep cells once per geometry. waterfall_row then colours a sweep through those ranges,
 * taking each column's highest byte and placing it on the colour map between bounds that
 * automatic_colour_range can derive from a histogram. SweepHistory is a fixed ring of the latest
 * sweeps and needs reset before add. SweepFolder and fold_sweeps shrink a whole recording to a set
 * number of rows by keeping per-column maxima; SweepFolder needs its sweeps in rising order.
 */
#include "display/waterfall.h"

#include <algorithm>
#include <cmath>

namespace ktr {

// viridis (van der Walt and Smith, 2015), 256 steps, 0x00RRGGBB.
const std::array<std::uint32_t, 256> waterfall_colours{
    0x470155, 0x470357, 0x470458, 0x470659, 0x47075B, 0x47085C, 0x470A5D, 0x470B5F,
    0x480D60, 0x480E61, 0x480F63, 0x481164, 0x481265, 0x481467, 0x481568, 0x481669,
    0x48186A, 0x48196C, 0x481A6D, 0x481C6E, 0x481D6F, 0x481F70, 0x482071, 0x482172,
    0x482374, 0x482475, 0x482576, 0x482777, 0x472878, 0x472979, 0x472A79, 0x472C7A,
    0x472D7B, 0x472E7C, 0x47307D, 0x46317E, 0x46327F, 0x46337F, 0x463580, 0x463681,
    0x453781, 0x453882, 0x453A83, 0x453B83, 0x443C84, 0x443D85, 0x443E85, 0x443F86,
    0x434186, 0x434287, 0x434387, 0x424488, 0x424588, 0x414688, 0x414889, 0x414989,
    0x404A8A, 0x404B8A, 0x3F4C8A, 0x3F4D8B, 0x3F4E8B, 0x3E4F8B, 0x3E508B, 0x3D518C,
    0x3D528C, 0x3C548C, 0x3C558C, 0x3B568C, 0x3B578D, 0x3A588D, 0x3A598D, 0x395A8D,
    0x395B8D, 0x385C8D, 0x385D8D, 0x375E8E, 0x365F8E, 0x36608E, 0x35618E, 0x35628E,
    0x34638E, 0x34648E, 0x33658E, 0x32668E, 0x32678E, 0x31688E, 0x31698E, 0x306A8E,
    0x306B8E, 0x2F6C8E, 0x2E6D8E, 0x2E6E8E, 0x2D6F8E, 0x2D708E, 0x2C718E, 0x2C728E,
    0x2B738E, 0x2B748E, 0x2A748E, 0x29758E, 0x29768E, 0x28778E, 0x28788E, 0x27798E,
    0x277A8E, 0x267B8E, 0x267C8D, 0x257D8D, 0x257E8D, 0x257F8D, 0x24808D, 0x24818D,
    0x23828D, 0x23838D, 0x22848D, 0x22858D, 0x22868D, 0x21868D, 0x21878C, 0x21888C,
    0x21898C, 0x208A8C, 0x208B8C, 0x208C8C, 0x208D8C, 0x1F8E8C, 0x1F8F8B, 0x1F908B,
    0x1F918B, 0x1F928B, 0x1F938B, 0x1F948B, 0x1F948A, 0x1F958A, 0x1F968A, 0x1F978A,
    0x1F9889, 0x1F9989, 0x1F9A89, 0x1F9B89, 0x209C88, 0x209D88, 0x209E88, 0x209F88,
    0x21A087, 0x21A187, 0x21A287, 0x22A286, 0x22A386, 0x23A485, 0x23A585, 0x24A685,
    0x25A784, 0x25A884, 0x26A983, 0x27AA83, 0x27AB82, 0x28AC82, 0x29AC81, 0x2AAD80,
    0x2BAE80, 0x2BAF7F, 0x2CB07F, 0x2DB17E, 0x2EB27D, 0x30B37D, 0x31B47C, 0x32B47B,
    0x33B57A, 0x34B67A, 0x35B779, 0x37B878, 0x38B977, 0x3ABA76, 0x3BBA75, 0x3CBB74,
    0x3EBC73, 0x3FBD72, 0x41BE71, 0x43BF70, 0x44BF6F, 0x46C06E, 0x48C16D, 0x4AC26C,
    0x4BC36B, 0x4DC369, 0x4FC468, 0x51C567, 0x53C666, 0x55C664, 0x57C763, 0x59C862,
    0x5BC960, 0x5EC95F, 0x60CA5E, 0x62CB5C, 0x64CC5B, 0x67CC59, 0x69CD58, 0x6BCE56,
    0x6ECE55, 0x70CF53, 0x73D052, 0x75D050, 0x78D14E, 0x7AD24D, 0x7DD24B, 0x7FD34A,
    0x82D348, 0x84D446, 0x87D545, 0x8AD543, 0x8DD641, 0x8FD640, 0x92D73E, 0x95D73D,
    0x98D83B, 0x9AD939, 0x9DD938, 0xA0DA36, 0xA3DA34, 0xA6DB33, 0xA8DB31, 0xABDC30,
    0xAEDC2E, 0xB1DC2D, 0xB4DD2B, 0xB7DD2A, 0xBADE29, 0xBCDE27, 0xBFDF26, 0xC2DF25,
    0xC5DF24, 0xC8E023, 0xCAE021, 0xCDE120, 0xD0E120, 0xD2E11F, 0xD5E21E, 0xD8E21D,
    0xDAE21D, 0xDDE31C, 0xE0E31C, 0xE2E31B, 0xE4E41B, 0xE7E41B, 0xE9E41B, 0xECE51B,
    0xEEE51B, 0xF0E51C, 0xF2E61C, 0xF4E61D, 0xF6E61E, 0xF8E71F, 0xFAE720, 0xFCE721,
};

// Finds the median by adding counts bin by bin until they reach half the total. With 5 samples at
// 30 and 5 at 200 it stops at 30, which gives low 26 and high at least 42. Clamping low to 239
// keeps low + 16 within 255.
std::optional<ColourRange> automatic_colour_range(const std::array<std::uint64_t, 256>& floor_counts, int strongest)
{
    std::uint64_t total = 0;
    for (const std::uint64_t c : floor_counts) total += c;
    if (total == 0) return std::nullopt;
    int median = 0;
    for (std::uint64_t below = 0; median < 255; ++median) {
        below += floor_counts[static_cast<std::size_t>(median)];
        if (2 * below >= total) break;
    }
    ColourRange r;
    r.low = std::clamp(median - 4, 0, 239);
    r.high = std::clamp(std::max(strongest, r.low + 16), 0, 255);
    return r;
}

// Values strictly between the bounds spread proportionally below index 255: low 20, high 120 and
// value 70 give 50 * 255 / 100 = 127 by integer division.
std::uint32_t waterfall_colour(int value, int low, int high)
{
    if (value <= low) return waterfall_colours.front();
    if (value >= high || high <= low) return waterfall_colours.back();
    const int index = (value - low) * 255 / (high - low);
    return waterfall_colours[static_cast<std::size_t>(index)];
}

void waterfall_columns(int width, long long n, const TraceGeometry& g, std::vector<ColumnCells>& out)
{
    out.assign(static_cast<std::size_t>(std::max(0, width)), ColumnCells{});
    // The axis spans n plus both margins, as in trace_scale. With no axis or no width, every
    // column keeps the empty default of first 0, last -1.
    const double axis = static_cast<double>(n) + 2.0 * g.h_gain;
    if (width <= 0 || axis == 0) return;
    // Cell of a position across the pane (0 its left edge, 1 its right one).
    const auto cell_at = [&](double across) { return across * axis - g.h_gain - g.h_offset; };
    // Example: width 330, n 1000, h_gain 40 and no offset give an axis of 1080, so column 0 spans
    // cells -40 to -36.7 and, once clamped at 0, shows none.
    for (int c = 0; c < width; ++c) {
        const double from = cell_at(static_cast<double>(c) / width);
        const double to = cell_at(static_cast<double>(c + 1) / width);
        const double lo = std::min(from, to), hi = std::max(from, to);
        // Counts the cells whose index lies in [lo, hi). A column holding none falls back to the
        // cell nearest its middle: with ten cells over 330 columns, column 1 spans 0.03 to 0.06
        // and shows cell 0.
        double first = std::ceil(lo), last = std::ceil(hi) - 1;
        if (last < first) first = last = std::floor((lo + hi) / 2 + 0.5);  // the nearest cell
        first = std::max(first, 0.0);
        last = std::min(last, static_cast<double>(VariantRow::last_index));
        if (last < first) continue;
        out[static_cast<std::size_t>(c)] = {static_cast<int>(first), static_cast<int>(last)};
    }
}

// Reads each column's range against this sweep's own length. A sweep shorter than the geometry
// assumed leaves its tail columns at waterfall_empty, and an empty sweep leaves every column
// there.
void waterfall_row(std::span<const std::uint8_t> bytes, std::span<const ColumnCells> columns, int low, int high,
                   std::uint32_t* out)
{
    const int count = static_cast<int>(bytes.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int first = columns[c].first;
        const int last = std::min(columns[c].last, count - 1);
        if (last < first) {
            out[c] = waterfall_empty;
            continue;
        }
        const auto* begin = bytes.data() + first;
        out[c] = waterfall_colour(*std::max_element(begin, bytes.data() + last + 1), low, high);
    }
}

// Both sizes are raised to at least 1, the storage is zeroed and the history emptied; later adds
// reuse this storage.
void SweepHistory::reset(int rows, int longest)
{
    rows_ = std::max(1, rows);
    longest_ = std::max(1, longest);
    bytes_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(longest_), 0);
    lengths_.assign(static_cast<std::size_t>(rows_), 0);
    times_.assign(static_cast<std::size_t>(rows_), 0.0);
    head_ = 0;
    count_ = 0;
}

void SweepHistory::add(std::span<const std::uint8_t> sweep, double time_s)
{
    if (rows_ == 0) return;
    // The head steps back one slot, so the newest sweep sits at head_ and older ones follow
    // upwards. With 3 rows and head 0, adds go to slots 2, 1, 0 and then 2 again, overwriting the
    // oldest once the ring is full.
    head_ = (head_ + rows_ - 1) % rows_;
    count_ = std::min(count_ + 1, rows_);
    const auto at = static_cast<std::size_t>(head_);
    // Longer sweeps are cut to longest_ bytes; the kept length is stored per slot, so sweep()
    // returns exactly what was copied.
    const std::size_t kept = std::min(sweep.size(), static_cast<std::size_t>(longest_));
    std::copy_n(sweep.data(), kept, bytes_.data() + at * static_cast<std::size_t>(longest_));
    lengths_[at] = static_cast<int>(kept);
    times_[at] = time_s;
}

std::span<const std::uint8_t> SweepHistory::sweep(int k) const
{
    const std::size_t at = slot(k);
    return {bytes_.data() + at * static_cast<std::size_t>(longest_), static_cast<std::size_t>(lengths_[at])};
}

// Rows default to one per sweep when rows is 0 or less, and never outnumber the sweeps. Every
// level starts at -1, so any byte, even 0, raises it.
SweepFolder::SweepFolder(std::size_t count, int width, int rows) : count_(count)
{
    const int n = static_cast<int>(std::min<std::size_t>(count, static_cast<std::size_t>(INT32_MAX)));
    f_.width = std::max(width, 0);
    f_.rows = rows > 0 ? std::min(rows, n) : n;
    f_.levels.assign(static_cast<std::size_t>(f_.rows) * static_cast<std::size_t>(f_.width), -1);
    f_.first_sweep.resize(static_cast<std::size_t>(f_.rows));
    for (int r = 0; r < f_.rows; ++r) f_.first_sweep[static_cast<std::size_t>(r)] = first_of(r);
}

// Splits the sweeps evenly by integer division: 10 sweeps in 4 rows start their rows at sweeps 0,
// 2, 5 and 7.
int SweepFolder::first_of(int row) const
{
    return static_cast<int>(static_cast<long long>(row) * static_cast<long long>(count_) / f_.rows);
}

void SweepFolder::add(std::size_t k, std::span<const std::uint8_t> sweep)
{
    // row_ only moves forward, so sweeps must come in rising k; a k at or past count_ is ignored.
    if (k >= count_ || f_.rows == 0) return;
    while (row_ + 1 < f_.rows && static_cast<long long>(k) >= first_of(row_ + 1)) ++row_;
    std::int16_t* row = f_.levels.data() + static_cast<std::size_t>(row_) * static_cast<std::size_t>(f_.width);
    const std::size_t n = std::min(sweep.size(), static_cast<std::size_t>(f_.width));
    // Each column keeps the highest value over its row's sweeps; bytes past the width are dropped.
    for (std::size_t i = 0; i < n; ++i) row[i] = std::max<std::int16_t>(row[i], sweep[i]);
}

namespace {

// `count` sweeps, sweep k at `sweep(k)`.
template <class SweepAt>
FoldedSweeps fold(std::size_t count, SweepAt sweep, int rows)
{
    // Works in two passes: the first finds the widest sweep to size the folder and the second
    // folds, so sweep(k) is fetched twice.
    int width = 0;
    for (std::size_t k = 0; k < count; ++k) width = std::max(width, static_cast<int>(sweep(k).size()));
    SweepFolder folder(count, width, rows);
    for (std::size_t k = 0; k < count; ++k) folder.add(k, sweep(k));
    return folder.take();
}

}  // namespace

FoldedSweeps fold_sweeps(std::span<const std::span<const std::uint8_t>> sweeps, int rows)
{
    return fold(sweeps.size(), [&](std::size_t k) { return sweeps[k]; }, rows);
}

FoldedSweeps fold_sweeps(const RecordedSweeps& sweeps, int rows)
{
    return fold(sweeps.size(), [&](std::size_t k) { return sweeps.bytes(k); }, rows);
}

}  // namespace ktr

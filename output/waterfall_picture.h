// The waterfall's pictures: the live pane, where a new sweep costs one row
// of pixels, and the picture of a whole recording, plain or with its axes.
#pragma once

#include <QImage>
#include <QPainter>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/waterfall.h"

namespace ktr {

// The live pane: a ring of rows in one picture. A new sweep is written over
// the oldest row and becomes the top; nothing else moves until the pane is
// shown, which puts the two parts of the ring one above the other.
class WaterfallPane {
public:
    // Empties the pane (every pixel waterfall_empty) at its new size.
    void resize(int width, int height);
    void clear();
    int width() const { return ring_.width(); }
    int height() const { return ring_.height(); }
    // The rows that hold a sweep, at most the height.
    int rows_filled() const { return filled_; }
    // The pixels of the new top row, width() of them, to be written now.
    std::uint32_t* push_row();
    // The pixels of row k from the top (0 the newest), to be written over.
    std::uint32_t* row(int k);
    // Newest row at `at`, the older ones below it.
    void paint(QPainter& painter, const QPoint& at) const;
    // The pane as shown.
    QImage picture() const;

private:
    QImage ring_;
    int head_ = 0;  // the ring row shown on top
    int filled_ = 0;
};

// Folded sweeps as a picture: one pixel a column and a row, in the colour
// map from `range.low` to `range.high`, black where no sweep reached.
QImage waterfall_picture(const FoldedSweeps& folded, ColourRange range = {});
// The same rows painted into `out` with their top left corner at `at`.
void paint_folded(const FoldedSweeps& folded, ColourRange range, QImage& out, QPoint at);

// What a recording's axes read in the instrument's units, when it holds
// its settings: the frequency (MHz) of each column, the level of each byte
// value in `unit`, and the rows from which other settings hold (a thin line
// above each).
struct WaterfallUnits {
    std::vector<double> column_mhz;
    std::array<double, 256> level{};
    std::string unit;
    std::vector<int> change_rows;
};

// The folded rows as waterfall_picture draws them, with axes around them: down the left the time of each row
// (`row_times_s` one a row: seconds from the first sweep, or with `start_us`
// seconds from that moment, microseconds since 1970 UTC, and then shown as
// the local time of day), along the bottom the frequencies in MHz (with
// `units`) or else the cell positions, on the right the colour scale in the
// unit (or in byte values).
QImage annotated_waterfall(const FoldedSweeps& folded, ColourRange range, const std::vector<double>& row_times_s,
                           std::optional<std::int64_t> start_us = std::nullopt, const WaterfallUnits* units = nullptr);

// The largest picture of a recording: rows (as PNG readers take) and pixels.
inline constexpr std::size_t largest_waterfall_rows = 32767;
inline constexpr std::size_t largest_waterfall_pixels = std::size_t{64} << 20;
// Nothing, and `problem` set (naming the --rows that fits), when `rows`
// rows of `width` columns are more than one picture holds.
bool waterfall_fits(std::size_t rows, std::size_t width, std::string& problem);

// A colour scale for the map between `low` and `high`, `height` pixels high,
// the high end on top, with the texts `labels` (value, text) beside it.
void paint_colour_scale(QPainter& painter, const QRect& bar, int low, int high,
                        const std::vector<std::pair<int, std::string>>& labels);

}  // namespace ktr

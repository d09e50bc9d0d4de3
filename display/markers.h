// Frequency markers and level lines: their readouts, the bars' enabled
// states, and what each step draws, in the fixed display scale. The steps
// work over the form; the window paints what they return.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/redraw.h"
#include "state/form.h"
#include "state/instrument_state.h"

namespace ktr {

// The display's text colour, 0x00BBGGRR, whenever no overlay is being drawn.
inline constexpr std::int32_t display_text_rgb = 0x00000000;

// What one step draws, in the fixed display scale: lines in their colours,
// and texts in the display's text colour with their top left corner at the
// pen position; a text with an `ends_before` is moved left as far as it
// must to end a blank's width short of that x (a longer unit would run into
// the digit beside it).
struct DisplayMarks {
    struct Line {
        double x1, y1, x2, y2;
        std::int32_t rgb;
    };
    struct Text {
        double x, y;
        std::string text;
        std::optional<double> ends_before;
    };
    std::array<Line, 2> lines{};
    int line_count = 0;
    std::array<Text, 6> texts{};
    int text_count = 0;

    void line(double x1, double y1, double x2, double y2, std::int32_t rgb)
    {
        lines[static_cast<std::size_t>(line_count++)] = {x1, y1, x2, y2, rgb};
    }
    void text(double x, double y, std::string t, std::optional<double> ends_before = std::nullopt)
    {
        texts[static_cast<std::size_t>(text_count++)] = {x, y, std::move(t), ends_before};
    }
};

// The frequency at marker position p (0 the start, 500 the centre, 1000 the
// stop; a point between two bar positions reads in proportion).
double marker_frequency(float start, double span, double p);

// The level at level-line position q: 241 (the top graticule line) reads
// the reference level less the level offset; each units_per_db below is a dB
// less.
double line_level(double reference, double level_offset_db, double units_per_db, double q);

// The widest texts each readout comes to show, with the centre, the span/div
// and the reference level typed within their limits, in any band, at any
// span of the span control and any position of the bars: a marker at either
// end of its bar with the start at its farthest, under either frequency
// mask; the markers at the bars' two ends apart; a level line at either end
// of its bar at either end of the reference level, at 10 and at 2 dB/div;
// the lines at the bars' two ends apart.
struct ReadoutTexts {
    std::vector<std::string> marker;        // Label39 and Label41
    std::vector<std::string> marker_delta;  // Label40
    std::vector<std::string> level;         // Label43 and Label42
    std::vector<std::string> level_delta;   // Label38
};
ReadoutTexts widest_readout_texts();

// The marker step: by the selector's buttons in index order, the readouts
// FM 1, Delta MHz and FM 2, the bars' enabled states, marker_mode, and the
// marker lines with their digits; with the Markers menu's marker levels
// shown, beside each line under the top edge the level of the trace under
// it, and in d/F the difference of the two. CF moves marker 1 to the centre and
// selects ON, which while paused redraws from inside this step; it draws
// nothing itself.
DisplayMarks marker_step(Form& form, InstrumentState& s, const RedrawReadings& r, int p1, int p2);

// The level-line step, after the marker step: the readouts DL 1, Delta dB
// and DL 2, the bars' enabled states, line_mode, and the lines with their
// texts. RL moves line 1 to the reference level and selects ON.
DisplayMarks level_line_step(Form& form, InstrumentState& s, const RedrawReadings& r, int q1, int q2);

}  // namespace ktr

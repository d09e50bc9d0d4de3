// Drawing traces A and B, and the raw sweep, over the background.
//
// A redraw that fails (a count that runs past a row's last cell) ends at
// once and without a message: what was drawn stays, the steps after it (the
// other trace, the markers and level lines) wait for the next redraw, and
// the user scale stays the trace scale last set.

#include <QLineEdit>
#include <QScrollBar>

#include <cmath>

#include "app/controls.h"
#include "app/main_window.h"
#include "app/number_text.h"
#include "display/display_surface.h"
#include "display/trace_painter.h"
#include "traces/trace_memory.h"

namespace ktr {

void MainWindow::draw_traces()
{
    auto& s = *state_;
    s.filter.assign(Cell::real(HScroll1_->value() * 0.1));
    redraw_failed_ = false;

    redraw_.span = read_number(Text7_->text().toStdString());
    redraw_.start = static_cast<float>(read_number(Text4_->text().toStdString()));

    // A greyed box counts as ticked.
    const bool two_db = Check1_->state_value() != 0;
    s.setup.two_db_per_div = two_db ? 1 : 0;
    const VerticalScaling v = vertical_scaling(VScroll3_->value(), VScroll1_->value(), two_db);
    s.v_gain = to_int16(v.v_gain);
    s.v_offset.assign(Cell::int16(to_int16(v.v_offset)));
    redraw_.level_offset_db = v.level_offset_db;
    redraw_.units_per_db = v.units_per_db;

    const std::string previous_mask = s.freq_format.to_text();
    const std::string_view mask = frequency_mask(redraw_.span, previous_mask);
    if (mask != previous_mask) s.freq_format = Variant::text(std::string(mask));

    TracePainter painter(Picture1_->image(), polyline_.get());
    trace_painter_ = &painter;

    const TraceMode a = trace_mode(s.display_a);
    const TraceMode b = trace_mode(s.display_b);
    switch (a) {
    case mode_clear_write: draw_Trace_a(); break;
    case mode_min_hold:
    case mode_max_hold: draw_peak_detected_a(); break;
    case mode_view: draw_stored_trace_a(); break;
    case mode_blank: break;
    }
    switch (b) {
    case mode_clear_write: draw_trace_b(); break;
    case mode_min_hold:
    case mode_max_hold: draw_peak_detected_b(); break;
    case mode_view: draw_stored_trace_b(); break;
    case mode_blank: break;
    }
    // One trace holds the minima, the other the maxima: the latest raw
    // sweep goes over both.
    if ((a == mode_min_hold && b == mode_max_hold) || (a == mode_max_hold && b == mode_min_hold)) draw_Trace_c();

    trace_painter_ = nullptr;
    Picture1_->refresh();
    if (redraw_failed_) return;

    Picture1_->set_scale(fixed_display_scale);
    draw_markers_and_lines(HScroll5_->value(), HScroll6_->value(), HScroll3_->value(), HScroll7_->value());
}

// One trace routine: the trace scale of the row, then its polyline.
template <class Row>
void MainWindow::draw_row(const Row& row, double count, std::int32_t colour)
{
    if (redraw_failed_ || !trace_painter_) return;
    const auto& s = *state_;
    TraceGeometry g;
    g.h_gain = to_int16(s.h_gain.number());
    g.v_gain = s.v_gain;
    g.h_offset = s.h_offset;
    g.v_offset = to_int16(s.v_offset.number());
    g.step = plotting_step(s.filter.number());
    const long long n = std::llround(std::clamp(count, -1.0e9, 1.0e9));
    Picture1_->set_scale(trace_scale(n, g));
    // A scale without extent has nothing to draw the row in: the row is
    // left out and the redraw goes on.
    if (trace_painter_->draw(row, n, g, colour) == PlotStatus::beyond_row) redraw_failed_ = true;
}

void MainWindow::draw_Trace_a()
{
    draw_row(state_->trace_a, state_->sweep_len.number(), state_->setup.trace_a_rgb);
}

void MainWindow::draw_peak_detected_a()
{
    draw_row(state_->stored_a, state_->stored_a_n.number(), state_->setup.trace_a_rgb);
}

void MainWindow::draw_stored_trace_a()
{
    draw_row(state_->stored_a, state_->stored_a_n.number(), state_->setup.trace_a_rgb);
}

void MainWindow::draw_trace_b()
{
    draw_row(state_->trace_b, state_->sweep_len.number(), state_->setup.trace_b_rgb);
}

void MainWindow::draw_peak_detected_b()
{
    draw_row(state_->stored_b, state_->stored_b_n, state_->setup.trace_b_rgb);
}

void MainWindow::draw_stored_trace_b()
{
    draw_row(state_->stored_b, state_->stored_b_n, state_->setup.trace_b_rgb);
}

void MainWindow::draw_Trace_c()
{
    draw_row(state_->sweep_raw, state_->sweep_len.number(), 0);
}

}  // namespace ktr

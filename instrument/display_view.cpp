// The display: the redraw of the traces, markers and level lines, when it is
// made, and the controls that act on the display alone.

#include "instrument/display_view.h"

#include "display/adjustments.h"
#include "display/markers.h"
#include "display/mouse_drag.h"
#include "display/peak_search.h"
#include "display/trace_plot.h"
#include "output/display_picture.h"
#include "resources/graticule.h"
#include "settings/reference_level.h"
#include "traces/trace_modes.h"

namespace ktr {
namespace {

QImage graticule_image()
{
    const auto pixels = make_graticule();
    QImage image(graticule_width, graticule_height, QImage::Format_RGB32);
    for (int row = 0; row < graticule_height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int col = 0; col < graticule_width; ++col)
            line[col] = 0xFF000000u | pixels[static_cast<std::size_t>(row * graticule_width + col)];
    }
    return image;
}

}  // namespace

DisplayView::DisplayView(InstrumentState& state, Panel& panel, Host& host, RunTimer& timer, WaterfallFeed& waterfall)
    : state_(state),
      panel_(panel),
      host_(host),
      timer_(timer),
      waterfall_(waterfall),
      polyline_(std::make_unique<PointF[]>(max_trace_points))
{
    // The design-time picture of the display is the graticule.
    canvas_.set_image(graticule_image());
}

void DisplayView::keep_stores()
{
    background_ = canvas_.image().copy();
    graticule_ = canvas_.image().copy();
}

void DisplayView::set_background(const QImage& picture)
{
    background_ = picture;
    canvas_.restore_background(background_);
    changed();
}

void DisplayView::remove_background()
{
    background_ = graticule_;
    redraw();
}

void DisplayView::clear()
{
    canvas_.set_image(graticule_);
    changed();
}

void DisplayView::redraw()
{
    // Without an adapter and paused, only the stored display can be looked at.
    const bool stored_only = state_.running.number() == 0 && panel_.checked(ctl::no_LDX);
    for (ControlId c : {ctl::save_traces, ctl::HScroll4, ctl::Text8, ctl::Text5, ctl::Frame1, ctl::Frame4, ctl::Frame5,
                        ctl::Frame7})
        panel_.set_enabled(c, !stored_only);
    if (!stored_only) {
        for (ControlId c : {ctl::Frame3, ctl::Frame9, ctl::Picture1}) panel_.set_enabled(c, true);
    }
    timer_.stop_waiting();
    redraw_wanted_ = false;
    stale_ = false;
    canvas_.restore_background(background_);
    changed();
    draw_traces();
}

void DisplayView::draw_traces()
{
    // The readouts are recomputed here: a redraw asked for is made.
    redraw_wanted_ = false;
    const RedrawReadings readings = read_redraw_settings(panel_, state_);
    last_readings_ = readings;
    waterfall_.follow_traces();
    TracePass pass{TracePainter(pixel_buffer(canvas_.image()), polyline_.get()), false, std::nullopt};
    draw_trace_memories(state_, pass);
    waterfall_.draw_pick(canvas_.image(), polyline_.get());
    if (pass.scale) canvas_.set_scale(*pass.scale);
    changed();
    if (pass.failed) {
        if (redrawn) redrawn();
        return;
    }

    canvas_.set_scale(fixed_display_scale);
    draw_limits(readings);
    draw_markers_and_lines(readings, panel_.value(ctl::HScroll5), panel_.value(ctl::HScroll6),
                           panel_.value(ctl::HScroll3), panel_.value(ctl::HScroll7));
}

// The limit lines, over the traces and under the markers, in the fixed
// display scale where markers and level lines read frequencies and levels.
void DisplayView::draw_limits(const RedrawReadings& readings)
{
    if (!limits_) return;
    const double reference = reference_level(panel_);
    paint_polylines(canvas_.image(), fixed_display_scale,
                    limit_display_lines(*limits_, readings, reference, state_.unit_suffix.to_text(), state_.h_offset),
                    limit_line_rgb);
    changed();
}

// The last step of every redraw, in the fixed display scale, with the four
// bar positions read before either kind is drawn. Each step is painted as it
// ends: CF and RL redraw from inside their step while paused, and what the
// step drew before that must lie under the nested redraw, not over it.
void DisplayView::draw_markers_and_lines(const RedrawReadings& readings, int p1, int p2, int q1, int q2)
{
    const DisplayMarks markers = marker_step(panel_, state_, readings, p1, p2);
    paint_marks(canvas_.image(), fixed_display_scale, markers, canvas_.text_rgb());
    const DisplayMarks lines = level_line_step(panel_, state_, readings, q1, q2);
    paint_marks(canvas_.image(), fixed_display_scale, lines, canvas_.text_rgb());
    changed();
    if (redrawn) redrawn();
}

void DisplayView::redraw_if_paused()
{
    if (state_.running.number() == 0) redraw();
    else stale_ = true;
}

void DisplayView::redraw_when_done()
{
    if (state_.running.number() != 0) {
        stale_ = true;
        return;
    }
    if (handling_ == 0) {
        redraw();
        return;
    }
    redraw_wanted_ = true;
}

void DisplayView::redraw_at_once()
{
    redraw();
    if (state_.running.number() != 0) timer_.start(5);
}

void DisplayView::follow_reference_level()
{
    reference_level_changed(panel_, state_);
    redraw_if_paused();
}

void DisplayView::press_mode(TraceLetter trace, TraceMode mode)
{
    Variant& display = trace == TraceLetter::a ? state_.display_a : state_.display_b;
    switch (press_mode_button(state_, display, mode)) {
    case ModeRedraw::none: break;
    case ModeRedraw::traces_only: draw_traces(); break;
    case ModeRedraw::full: redraw(); break;
    }
}

void DisplayView::show_trace_a_stored()
{
    press_mode(TraceLetter::a, mode_blank);
    press_mode(TraceLetter::a, mode_view);
}

void DisplayView::show_holds(const RecordingHolds& holds)
{
    InstrumentState& s = state_;
    s.display_a.assign(Cell::int16(mode_view));
    s.display_b.assign(Cell::int16(mode_view));
    // Cells past the recorded sweeps' ends are held as nothing; the count
    // is the one a stored sweep gets.
    const int last = static_cast<int>(std::min<std::size_t>(holds.max.size(), VariantRow::size)) - 1;
    for (int i = 0; i < VariantRow::size; ++i) {
        s.stored_a[i] = i <= last ? Cell::int16(holds.max[static_cast<std::size_t>(i)]) : Cell();
        s.stored_b[i] = Cell::int16(i <= last ? holds.min[static_cast<std::size_t>(i)] : 0);
    }
    const double count = s.sweep_len.number() + 1;
    s.stored_a_n.assign(Cell::int16(static_cast<std::int16_t>(std::clamp(count, 0.0, 20001.0))));
    s.stored_b_n = static_cast<std::int16_t>(std::clamp(count, 0.0, 20001.0));
    s.display_changed = 1;
    redraw();
}

void DisplayView::horizontal_position_moved()
{
    horizontal_position_changed(panel_, state_);
    redraw_if_paused();
}

void DisplayView::horizontal_gain_moved()
{
    horizontal_gain_changed(panel_, state_);
    redraw_if_paused();
}

// Marker 1 to the highest point of the trace on display (shown with the
// markers ON if they were off), through its bar, so that the bar's own
// change and the redraw run as for a drag.
void DisplayView::marker_to_peak()
{
    const auto p = peak_marker_position(state_, plotting_step(panel_.value(ctl::HScroll1) * 0.1));
    if (!p) return;
    if (!panel_.checked(marker_selector[0]) && !panel_.checked(marker_selector[3]))
        panel_.set_checked(marker_selector[0], true);
    panel_.set_value(ctl::HScroll5, *p);
}

// Marker 2 to the highest peak at least a division from marker 1, with
// both markers and their difference shown (d/F).
void DisplayView::marker_to_next_peak()
{
    const auto p = next_peak_marker_position(state_, plotting_step(panel_.value(ctl::HScroll1) * 0.1),
                                             panel_.value(ctl::HScroll5));
    if (!p) return;
    if (!panel_.checked(marker_selector[3])) panel_.set_checked(marker_selector[3], true);
    panel_.set_value(ctl::HScroll6, *p);
}

void DisplayView::toggle_marker_levels()
{
    panel_.set_checked(ctl::marker_levels, !panel_.checked(ctl::marker_levels));
    redraw_if_paused();
}

// Grabbing and dragging markers and level lines: the display sets the
// bars, whose change handlers redraw.
void DisplayView::mouse_down(bool left_button, double x, double y)
{
    press_on_display(panel_, state_, left_button, x, y);
}

void DisplayView::mouse_move(double x, double y)
{
    move_on_display(panel_, state_, x, y);
}

void DisplayView::mouse_up()
{
    release_on_display(state_);
}

}  // namespace ktr

// One full redraw of the display as a pass of the run loop does it: the
// background copied over the image, then trace A (a MIN HOLD memory), trace B
// (a MAX HOLD memory) and the raw sweep over them, each one polyline. Side by
// side, the same three traces on the same data drawn by a general plotting
// widget (QCustomPlot) into a pixmap of the same size.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <qcustomplot.h>

#include "adapter/analyzer_model.h"
#include "state/instrument_state.h"
#include "output/display_picture.h"
#include "display/trace_painter.h"
#include "resources/graticule.h"

namespace {

QImage graticule()
{
    const auto pixels = ktr::make_graticule();
    QImage image(ktr::graticule_width, ktr::graticule_height, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | pixels[static_cast<std::size_t>(y * image.width() + x)]);
    return image;
}

// A MIN HOLD memory, a MAX HOLD memory and the last raw sweep of N + 1 cells.
struct Traces {
    std::unique_ptr<ktr::InstrumentState> state = ktr::make_instrument_state();
    int n;
    explicit Traces(int count) : n(count)
    {
        ktr::AnalyzerModel model({n + 1, 0.0, 1});
        auto& s = *state;
        for (int i = 0; i <= n; ++i) {
            s.stored_a[i] = ktr::Cell::int16(255);
            s.stored_b[i] = ktr::Cell::int16(0);
        }
        for (std::uint64_t sweep = 0; sweep < 8; ++sweep) {
            for (int i = 0; i <= n; ++i) {
                const auto v = static_cast<std::int16_t>(model.byte_at(sweep * static_cast<std::uint64_t>(n + 1) + static_cast<std::uint64_t>(i)));
                s.sweep_raw[i] = ktr::Cell::int16(v);
                if (v < s.stored_a[i].number()) s.stored_a[i] = ktr::Cell::int16(v);
                if (v > s.stored_b[i].number()) s.stored_b[i] = ktr::Cell::int16(v);
            }
        }
    }
    // The start-up positioning, with the sample axis fitted to the graticule.
    ktr::TraceGeometry geometry() const { return {static_cast<int>(std::lround(0.04 * n)), 84, 0, -102, 1}; }
};

void BM_FullRedraw(benchmark::State& state)
{
    const Traces traces(static_cast<int>(state.range(0)));
    const QImage background = graticule();
    QImage display = background.copy();
    auto buffer = std::make_unique<ktr::PointF[]>(ktr::max_trace_points);
    const auto& s = *traces.state;
    const auto g = traces.geometry();
    for (auto _ : state) {
        ktr::copy_picture(background, display);
        ktr::TracePainter painter(ktr::pixel_buffer(display), buffer.get());
        painter.draw(s.stored_a, traces.n, g, ktr::default_trace_a_rgb);
        painter.draw(s.stored_b, traces.n, g, ktr::default_trace_b_rgb);
        painter.draw(s.sweep_raw, traces.n, g, 0);
        benchmark::DoNotOptimize(display.constBits());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FullRedraw)->Arg(500)->Arg(5000)->Arg(20000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

// The same with both markers (d/F) and both level lines (d/Db) on: their
// four lines and five texts, as the marker and level-line steps give them
// for the worked example (markers at 200 and 300, lines at 241 and 49).
void BM_FullRedrawWithMarkersAndLines(benchmark::State& state)
{
    const Traces traces(static_cast<int>(state.range(0)));
    const QImage background = graticule();
    QImage display = background.copy();
    auto buffer = std::make_unique<ktr::PointF[]>(ktr::max_trace_points);
    const auto& s = *traces.state;
    const auto g = traces.geometry();
    ktr::DisplayMarks markers;
    markers.line(200, 0, 200, 260, ktr::default_trace_a_rgb);
    markers.text(180, 15, "1");
    markers.line(300, 0, 300, 260, ktr::default_trace_b_rgb);
    markers.text(306, 15, "2");
    ktr::DisplayMarks lines;
    lines.line(-40, 241, 1040, 241, 0);
    lines.text(-30, 239, "1   0.0 dBm");
    lines.line(-40, 49, 1040, 49, 0);
    lines.text(830, 47, "-60.0 dBm");
    lines.text(1010, 47, "2");
    for (auto _ : state) {
        ktr::copy_picture(background, display);
        ktr::TracePainter painter(ktr::pixel_buffer(display), buffer.get());
        painter.draw(s.stored_a, traces.n, g, ktr::default_trace_a_rgb);
        painter.draw(s.stored_b, traces.n, g, ktr::default_trace_b_rgb);
        painter.draw(s.sweep_raw, traces.n, g, 0);
        ktr::paint_marks(display, ktr::fixed_display_scale, markers, ktr::display_text_rgb);
        ktr::paint_marks(display, ktr::fixed_display_scale, lines, ktr::display_text_rgb);
        benchmark::DoNotOptimize(display.constBits());
    }
}
BENCHMARK(BM_FullRedrawWithMarkersAndLines)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_QCustomPlotRedraw(benchmark::State& state)
{
    const Traces traces(static_cast<int>(state.range(0)));
    const auto& s = *traces.state;
    const auto g = traces.geometry();
    QCustomPlot plot;
    plot.resize(ktr::picture_width, ktr::picture_height);
    plot.setBackground(QPixmap::fromImage(graticule()));
    plot.setNotAntialiasedElements(QCP::aeAll);
    plot.plotLayout()->setMargins(QMargins(0, 0, 0, 0));
    plot.axisRect()->setAutoMargins(QCP::msNone);
    plot.axisRect()->setMargins(QMargins(0, 0, 0, 0));
    plot.axisRect()->setBackground(Qt::NoBrush);
    plot.xAxis->setVisible(false);
    plot.yAxis->setVisible(false);
    plot.xAxis->grid()->setVisible(false);
    plot.yAxis->grid()->setVisible(false);
    plot.xAxis->setRange(-g.h_gain, traces.n + g.h_gain);
    plot.yAxis->setRange(-g.v_gain, g.v_gain);
    const QColor colours[] = {QColor(12, 12, 255), QColor(255, 0, 0), QColor(0, 0, 0)};
    const ktr::VariantRow* rows[] = {&s.stored_a, &s.stored_b, &s.sweep_raw};
    QVector<double> keys(traces.n + 1);
    std::vector<QVector<double>> values(3, QVector<double>(traces.n + 1));
    for (int k = 0; k < 3; ++k) {
        auto* graph = plot.addGraph();
        graph->setPen(QPen(colours[k], 0));
        graph->setAdaptiveSampling(false);  // every sample drawn, as the display does
    }
    for (int i = 0; i <= traces.n; ++i) {
        keys[i] = i + g.h_offset;
        for (int k = 0; k < 3; ++k) values[static_cast<std::size_t>(k)][i] = g.v_offset + (*rows[k])[i].number();
    }
    for (auto _ : state) {
        // A new sweep each pass: the plot takes the data, then draws.
        for (int k = 0; k < 3; ++k) plot.graph(k)->setData(keys, values[static_cast<std::size_t>(k)], true);
        QPixmap pixmap = plot.toPixmap(ktr::picture_width, ktr::picture_height);
        benchmark::DoNotOptimize(pixmap.cacheKey());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_QCustomPlotRedraw)->Arg(500)->Arg(5000)->Arg(20000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

}  // namespace


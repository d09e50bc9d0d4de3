// The cost of capturing sweeps through the simulated port: per byte with no
// pacing, and with a port that charges 1 µs an operation like a real one.

#include <benchmark/benchmark.h>

#include <chrono>

#include "adapter/analyzer_model.h"
#include "adapter/capture.h"
#include "adapter/simulated_adapter.h"
#include "charged_port.h"

namespace {

using namespace std::chrono_literals;

// Eight sweeps of the analyzer model, served round and round without pacing.
std::vector<std::uint8_t> analyzer_sweeps(int length)
{
    ktr::AnalyzerModel model({length, 0.0, 1});
    std::vector<std::uint8_t> bytes;
    for (std::uint64_t p = 0; p < 8u * static_cast<std::uint64_t>(length); ++p) bytes.push_back(model.byte_at(p));
    return bytes;
}

std::unique_ptr<ktr::InstrumentState> lpt1_state(int sweep_len)
{
    auto s = ktr::make_instrument_state();
    s->Dataport = ktr::Variant::int16(888);
    s->Systemport = ktr::Variant::int16(889);
    s->sweep_len = ktr::Variant::int16(static_cast<std::int16_t>(sweep_len));
    return s;
}

void BM_CaptureUnpaced(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(0));
    auto source = std::make_unique<ktr::StreamSource>(analyzer_sweeps(length), true);
    ktr::SimulatedAdapter adapter(std::move(source), 888);
    auto s = lpt1_state(length);
    ktr::SweepReader reader;
    for (auto _ : state) benchmark::DoNotOptimize(reader.capture(adapter, *s));
    const auto bytes = static_cast<double>(adapter.bytes_delivered());
    state.SetItemsProcessed(static_cast<std::int64_t>(adapter.bytes_delivered()));
    state.counters["bytes_per_sweep"] = bytes / static_cast<double>(state.iterations());
    state.counters["writes_per_byte"] = static_cast<double>(adapter.writes()) / bytes;
    state.counters["reads_per_byte"] = static_cast<double>(adapter.reads()) / bytes;
}
BENCHMARK(BM_CaptureUnpaced)->Arg(500)->Arg(5000)->Arg(20000);

void BM_CaptureOnABusOf1usPerOperation(benchmark::State& state)
{
    auto source = std::make_unique<ktr::StreamSource>(analyzer_sweeps(500), true);
    auto adapter = std::make_unique<ktr::SimulatedAdapter>(std::move(source), 888);
    ktr::bench::ChargedPort port(std::move(adapter), 1us);
    auto s = lpt1_state(500);
    ktr::SweepReader reader;
    for (auto _ : state) benchmark::DoNotOptimize(reader.capture(port, *s));
    // What the same reads cost on the bus alone.
    const double bus_seconds = static_cast<double>(port.operations()) * 1e-6;
    state.counters["bus_ms_per_sweep"] = bus_seconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["operations_per_sweep"] =
        static_cast<double>(port.operations()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CaptureOnABusOf1usPerOperation)->Unit(benchmark::kMillisecond);

// The simulated analyzer working out a new sweep (its noise, its carriers
// and the sample of each power), and the same captured from it unpaced:
// the run loop's capture on the simulator reads two sweeps a pass, the rest
// of the one it lands in and the next.
void BM_AnalyzerSweep(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(0));
    ktr::AnalyzerModel model({length, 0.0, 1});
    std::uint64_t position = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.byte_at(position));
        position += static_cast<std::uint64_t>(length);
    }
    state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_AnalyzerSweep)->Arg(500)->Arg(20000);

void BM_CaptureFromTheAnalyzerUnpaced(benchmark::State& state)
{
    ktr::SimulatedAdapter adapter(std::make_unique<ktr::AnalyzerModel>(ktr::AnalyzerSettings{500, 0.0, 1}), 888);
    auto s = lpt1_state(500);
    ktr::SweepReader reader;
    for (auto _ : state) benchmark::DoNotOptimize(reader.capture(adapter, *s));
    state.counters["bytes_per_capture"] =
        static_cast<double>(adapter.bytes_delivered()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CaptureFromTheAnalyzerUnpaced);

}  // namespace

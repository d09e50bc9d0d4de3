// The readouts are recomputed at every redraw: the cost of reading a box
// and writing a number back.
#include <benchmark/benchmark.h>

#include "state/number_text.h"
#include "state/number_masks.h"

static void BM_read_number(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(ktr::read_number(" -1234.5678e1 MHz"));
}
BENCHMARK(BM_read_number);

static void BM_number_text(benchmark::State& state)
{
    double v = 1234.5678;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ktr::number_text(v));
        v += 0.001;
    }
}
BENCHMARK(BM_number_text);

static void BM_format_mask(benchmark::State& state)
{
    double v = -52.25;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ktr::format_mask(v, ktr::mask_level));
        v += 0.0625;
    }
}
BENCHMARK(BM_format_mask);

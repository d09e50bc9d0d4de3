#include "bench/bench_args.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

namespace ktr {
namespace {

// The time flags whose value has a unit from Google Benchmark 1.8 on.
constexpr std::string_view time_flags[] = {"--benchmark_min_time=", "--benchmark_min_warmup_time="};

// "0.5s" as seconds, for a library that takes a plain number there.
[[maybe_unused]] bool plain_seconds(std::string_view value, std::string& plain)
{
    if (value.size() < 2 || value.back() != 's') return false;
    plain.assign(value.substr(0, value.size() - 1));
    char* end = nullptr;
    std::strtod(plain.c_str(), &end);
    return end == plain.c_str() + plain.size();
}

}  // namespace

bool take_benchmark_arguments(int& argc, char** argv)
{
#ifdef KTR58_BENCHMARK_TIME_IN_PLAIN_SECONDS
    // The rewritten arguments live as long as the program.
    static std::deque<std::string> rewritten;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        for (const std::string_view flag : time_flags) {
            std::string plain;
            if (arg.starts_with(flag) && plain_seconds(arg.substr(flag.size()), plain)) {
                rewritten.push_back(std::string(flag) + plain);
                argv[i] = rewritten.back().data();
            }
        }
    }
#else
    static_cast<void>(time_flags);
#endif
    benchmark::Initialize(&argc, argv);
    // Whatever the library did not take; it names each.
    return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

int run_benchmarks(int& argc, char** argv)
{
    if (!take_benchmark_arguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace ktr

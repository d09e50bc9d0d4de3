// The one reading of a benchmark's command line, shared by every benchmark
// of bench/: Google Benchmark's own flags, as its documentation writes them
// whatever version of the library is installed, and nothing else. An
// unknown or misspelled flag ends the program with a message and status 1
// instead of running every benchmark without it.
#pragma once

namespace ktr {

// benchmark::Initialize over the arguments, after a time flag written with
// its unit (--benchmark_min_time=0.5s, as Google Benchmark 1.8 and later
// take it) is put as a library that takes plain seconds reads it. False,
// with the arguments left over named on stderr, when any is.
bool take_benchmark_arguments(int& argc, char** argv);

// take_benchmark_arguments, then the benchmarks they select: the exit
// status for main.
int run_benchmarks(int& argc, char** argv);

}  // namespace ktr

// The main of the benchmarks that need no Qt application.
#include "bench/bench_args.h"

int main(int argc, char** argv) { return ktr::run_benchmarks(argc, argv); }

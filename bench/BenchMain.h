#pragma once
// The main() of a benchmark program without windows that does more than run its benchmarks.
#include <benchmark/benchmark.h>

namespace orv::bench {

// Google Benchmark's own main: the arguments read, the benchmarks asked for run.
inline int runBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}

// The benchmarks' main: anything that measures text goes through the toolkit's fonts, which need
// its application object, so each benchmark program starts the layer headless first.
#pragma once

#include <platform_testing/headless.h>

#include <benchmark/benchmark.h>

inline int RunHeadlessBenchmarks(int argc, char** argv)
{
    platform_testing::StartHeadless(argc, argv, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

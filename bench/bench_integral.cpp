// Benchmarks of representative closed-form integrals.

#include <benchmark/benchmark.h>

#include "numerics/integral.h"

namespace {

void BM_intfCC(benchmark::State& state)
{
    // p1 and p2 lie 0.8 apart, so this is the well separated case to set against
    // BM_intfCC_expansion.
    double p1 = 1.3, r1 = 0.2, p2 = 2.1, r2 = -0.4, x0 = -1.0, x1 = 2.5;
    for (auto _ : state) {
        // Taking p1 by non-const reference makes the compiler assume that it changed, so the call
        // below is computed again in each iteration instead of being folded or moved out of the
        // loop.
        benchmark::DoNotOptimize(p1);
        benchmark::DoNotOptimize(intfCC(p1, r1, p2, r2, x0, x1));
    }
}
BENCHMARK(BM_intfCC);

void BM_intfCC_expansion(benchmark::State& state)
{
    // Nearly equal p1 and p2: they differ by 3e-6, so over the range of length 5.5 their phases
    // drift apart by only 1.65e-5.
    double p1 = 1.0, r1 = 0.3, p2 = 1.000003, r2 = -0.2, x0 = -1.5, x1 = 4.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p1);
        benchmark::DoNotOptimize(intfCC(p1, r1, p2, r2, x0, x1));
    }
}
BENCHMARK(BM_intfCC_expansion);

void BM_intfEE(benchmark::State& state)
{
    // The lower limit -1e20 makes the range half-infinite in effect; the other benchmarks here use
    // finite ranges.
    double p1 = 1.3, r1 = 0.2, p2 = 0.9, r2 = -0.4, x0 = -1e20, x1 = 0.7;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p1);
        benchmark::DoNotOptimize(intfEE(p1, r1, p2, r2, x0, x1));
    }
}
BENCHMARK(BM_intfEE);

void BM_intfEC(benchmark::State& state)
{
    // Same arguments as in BM_intfCC, so the two times compare directly.
    double p1 = 1.3, r1 = 0.2, p2 = 2.1, r2 = -0.4, x0 = -1.0, x1 = 2.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p1);
        benchmark::DoNotOptimize(intfEC(p1, r1, p2, r2, x0, x1));
    }
}
BENCHMARK(BM_intfEC);

void BM_intfqOSC(benchmark::State& state)
{
    double a = 0.8, b = -1.3, p = 1.7, r = 0.3, x0 = -1.0, x1 = 2.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(intfqOSC(a, b, p, r, x0, x1));
    }
}
BENCHMARK(BM_intfqOSC);

void BM_intfqHYP(benchmark::State& state)
{
    // a, b, p and the limits repeat BM_intfqOSC.
    double a = 0.8, b = -1.3, p = 1.7, ra = 0.3, rb = -0.2, x0 = -1.0, x1 = 2.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(intfqHYP(a, b, p, ra, rb, x0, x1));
    }
}
BENCHMARK(BM_intfqHYP);

}  // namespace

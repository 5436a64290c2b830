// Benchmark of the Floquet-Bloch mode solver: the guided TE Bloch modes of one period of a
// slab grating (a 2.0 / 1.45 film 0.30 um thick with 50 nm teeth, period 0.4657 um, at
// 1.5445 um, close to its first Bragg resonance), with 40, 80 and 120 modes per segment.
// The window (4 um on either side) keeps kappa L of the most evanescent of 120 modes near
// 21, so that no attempt is repeated for lost accuracy and the times are those of one
// solve: the preparation blocks and the eigenproblem of order 2n dominate.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <benchmark/benchmark.h>

#include "bep/fbmode.h"
#include "tests/slabs.h"

namespace {

SegWgStruct gratingperiod()
{
    const double lambda = 1.5445, t = 0.30, h = 0.05, L = 0.4657;
    const Waveguide a = testslabs::slab3(1.45, 2.0, t, 1.45, lambda);
    const Waveguide b = testslabs::slab3(1.45, 2.0, t + h, 1.45, lambda);
    SegWgStruct st(3);
    st.hz(0) = 0.0;
    st.hz(1) = 0.25 * L;
    st.hz(2) = 0.75 * L;
    st.hz(3) = L;
    st(0) = a;
    st(1) = a;
    st(2) = b;
    st(3) = a;
    st(4) = a;
    return st;
}

void BM_fbmsolve_grating(benchmark::State& state)
{
    const SegWgStruct st = gratingperiod();
    const int Mx = static_cast<int>(state.range(0));
    FBModeArray ma;
    // The solver's progress lines go to the standard error stream: to /dev/null while
    // timing (the benchmark report is on the standard output).
    std::fflush(stderr);
    const int saved = dup(2);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);
    for (auto _ : state) benchmark::DoNotOptimize(fbmsolve(st, TE, Interval(-4.0, 4.35), Mx, ma, 1));
    std::fflush(stderr);
    dup2(saved, 2);
    close(devnull);
    close(saved);
    state.counters["modes"] = ma.num;
    state.SetComplexityN(Mx);
}
BENCHMARK(BM_fbmsolve_grating)->Arg(40)->Arg(80)->Arg(120)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNCubed);

}  // namespace

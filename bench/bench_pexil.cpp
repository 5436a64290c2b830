// Whole phase shifter sweeps: 16 sizes of the doped region x 25 wavelengths of a silicon
// rib with a lateral junction, on one and on four workers.

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <cstdio>
#include <iostream>
#include <sstream>

#include <benchmark/benchmark.h>

#include "apps/pexil/sweep.h"
#include "apps/pexil/wpnprofiledef.h"
#include "tests/apps/pexilrecord.h"

namespace {

void setrecord()
{
    phaseshifter p = siliconsweep(3.4742, 25, 0.3, 16);
    p.ishoriz = true;
    psstruct = p;
}

// One sweep on nworkers workers with the solver logs sent to /dev/null; returns the
// wall time in ms.
double sweep(int nworkers)
{
    std::ostringstream sink;
    std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
    setup_sweep();
    std::cout.rdbuf(old);
    std::fflush(stderr);
    const int saved = dup(2);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);
    const double ms = run_sweep(nworkers);
    std::fflush(stderr);
    dup2(saved, 2);
    close(devnull);
    close(saved);
    free_sweep();
    return ms;
}

void BM_PexilSweep(benchmark::State& state)
{
    _mm_setcsr(_mm_getcsr() | 0x8040);
    setrecord();
    const int nworkers = static_cast<int>(state.range(0));
    const int points = psstruct.lam_sweepnum * psstruct.pdwidth_sweepnum;
    for (auto _ : state) {
        const double ms = sweep(nworkers);
        state.SetIterationTime(ms * 0.001);
    }
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PexilSweep)->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// Speed-up of four workers over one worker on the same sweep, from the best of three
// runs of each, so that a burst of other load on the machine does not decide it.
void BM_PexilSpeedup(benchmark::State& state)
{
    _mm_setcsr(_mm_getcsr() | 0x8040);
    setrecord();
    double t1 = 1e300, t4 = 1e300;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            t1 = std::min(t1, sweep(1));
            t4 = std::min(t4, sweep(PEXIL_WORKERS));
        }
    }
    state.counters["speedup"] = t1 / t4;
}
BENCHMARK(BM_PexilSpeedup)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

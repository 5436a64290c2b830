// Quadridirectional solver: a crossing of two identical perpendicular slab waveguides
// with Mx = Mz modes per segment; set-up (both spectral discretisations) and block solve,
// with the rise of the peak memory during one solve.

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <benchmark/benchmark.h>

#include "quep/quepfld.h"

namespace {

// Core n = 1.5 of width 0.5 um in air, lambda = 1 um, both guides through the origin.
Circuit crossing()
{
    Circuit c(1, 1);
    c.hx(0) = -0.25;
    c.hx(1) = 0.25;
    c.hz(0) = -0.25;
    c.hz(1) = 0.25;
    c.lambda = 1.0;
    c.special = 0;
    const double nv[3][3] = {{1.0, 1.5, 1.0}, {1.5, 1.5, 1.5}, {1.0, 1.5, 1.0}};
    for (int l = 0; l < 3; ++l)
        for (int m = 0; m < 3; ++m) c.n(l, m) = nv[l][m];
    return c;
}

const Interval W(-1.65, 1.65);

// The logs of set-up and solve go to a scratch stream while timing.
struct Quiet
{
    FILE* old;
    Quiet() : old(stderr) { stderr = fopen("/dev/null", "w"); }
    ~Quiet()
    {
        fclose(stderr);
        stderr = old;
    }
};

// A line "key value kB" of /proc/self/status, in kB (-1 when missing).
long statuskb(const char* key)
{
    FILE* f = fopen("/proc/self/status", "r");
    if (f == nullptr) return -1;
    char line[256];
    long v = -1;
    const size_t n = strlen(key);
    while (fgets(line, sizeof(line), f))
        if (strncmp(line, key, n) == 0) v = atol(line + n);
    fclose(f);
    return v;
}

// Rise of the peak resident memory during one solve of f, in MB: the heap's free memory
// goes back to the system and the peak is reset to the current resident size first (glibc,
// Linux: "5" into /proc/self/clear_refs); -1 where that is not available.
double solvepeakmb(QuepField f)
{
    malloc_trim(0);
    FILE* c = fopen("/proc/self/clear_refs", "w");
    if (c == nullptr) return -1.0;
    fputs("5", c);
    fclose(c);
    const long before = statuskb("VmRSS:");
    f.quepsim();
    const long peak = statuskb("VmHWM:");
    if (before < 0 || peak < 0) return -1.0;
    return (peak - before) / 1024.0;
}

void BM_QuepSetup(benchmark::State& state)
{
    const int M = static_cast<int>(state.range(0));
    const Circuit c = crossing();
    Quiet q;
    for (auto _ : state) {
        QuepField f(c, TE, W, M, W, M, 1);
        benchmark::DoNotOptimize(f.h(0).num);
    }
}

void BM_QuepSolve(benchmark::State& state)
{
    const int M = static_cast<int>(state.range(0));
    Quiet qt;
    QuepField base(crossing(), TE, W, M, W, M, 1);
    base.input(LEFT, Complex(1.0), 0);
    double t = 0.0, x = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        QuepField f(base);
        state.ResumeTiming();
        f.quepsim();
        t = f.Pout(RIGHT, 0);
        x = f.Pout(TOP, 0);
    }
    state.counters["T"] = t;
    state.counters["X"] = x;
    state.counters["peak_MB"] = solvepeakmb(base);
}

}  // namespace

BENCHMARK(BM_QuepSetup)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuepSolve)->Arg(20)->Arg(40)->Arg(60)->Arg(80)->Unit(benchmark::kMillisecond);

#include "quep/bundle.h"

namespace {

// Straight guide along z: core 1.5 of width 0.5 um in air, lambda = 1 um.
Circuit straightguide()
{
    Circuit c(1, 1);
    c.hx(0) = -0.25;
    c.hx(1) = 0.25;
    c.hz(0) = -1.0;
    c.hz(1) = 1.0;
    c.lambda = 1.0;
    c.special = 0;
    for (int m = 0; m < 3; ++m) {
        c.n(0, m) = 1.0;
        c.n(1, m) = 1.5;
        c.n(2, m) = 1.0;
    }
    return c;
}

// A bundle of 30 members (Nky = 29) on a straight guide: each member one oblique
// vectorial solve with 10 modes per polarisation and field, summed on a y-z view.
void BM_Bundle30(benchmark::State& state)
{
    const Circuit c = straightguide();
    Quiet q;
    for (auto _ : state) {
        Bundle b(c, LEFT, TE, 0, 10.0, 8.0, 0.0, 0.0, 29, 1e-4, W, 10, W, 10);
        b.VA.add(View(YZ, b.str, -12.0, 12.0, 49, -1.5, 1.5, 7, 0.0, 'b', '0'));
        b.solve(1, 0.05, 0.1);
        benchmark::DoNotOptimize(b.Pin);
    }
}

// The same bundle summed on a y-z view of 49 x 61 points and an x-y view of 31 x 49
// points, the views filled on 1 or 4 threads (wall-clock time).
void BM_Bundle30Views(benchmark::State& state)
{
    const Circuit c = straightguide();
    Quiet q;
    for (auto _ : state) {
        Bundle b(c, LEFT, TE, 0, 10.0, 8.0, 0.0, 0.0, 29, 1e-4, W, 10, W, 10);
        b.nthr = static_cast<int>(state.range(0));
        b.VA.add(View(YZ, b.str, -12.0, 12.0, 49, -1.5, 1.5, 61, 0.0, 'b', '0'));
        b.VA.add(View(XY, b.str, -1.5, 1.5, 31, -12.0, 12.0, 49, 1.0, 'b', '1'));
        b.solve(1, 0.05, 0.1);
        benchmark::DoNotOptimize(b.Pin);
    }
}

}  // namespace

BENCHMARK(BM_Bundle30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bundle30Views)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

// Benchmarks of the evaluation of solved bidirectional fields, the inner loop of every
// field image and movie: one component, the six components at once, and the Poynting
// component, on a 50 x 50 grid across a slab facet into air (2.0/1.45 slab 0.30 um thick
// at lambda 1.5445 um) with 40 and 80 modes per segment.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

#include "bep/bepfld.h"

namespace {

Waveguide layers(double ns, double nf, double nc)
{
    Dvector hx(2), n(3);
    hx(0) = 0.0;
    hx(1) = 0.3;
    n(0) = ns;
    n(1) = nf;
    n(2) = nc;
    return Waveguide(1, hx, 1.5445, n);
}

// Solved facet field, lit by the fundamental TE mode; the solver's log is discarded.
BepField solvedfacet(int mx)
{
    SegWgStruct st(0);
    st.hz(0) = 0.0;
    st(0) = layers(1.45, 2.0, 1.0);
    st(1) = layers(1.0, 1.0, 1.0);
    BepField f(st, TE, Interval(-2.5, 2.8), mx, 1);
    f.input(SBLEFT, Complex(1.0), 0);
    std::fflush(stderr);
    const int saved = dup(2);
    FILE* null = std::freopen("/dev/null", "w", stderr);
    f.bepsim();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    (void)null;
    return f;
}

const int NP = 50;

template <class F>
void grid(benchmark::State& state, F eval)
{
    const BepField f = solvedfacet(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < NP; ++i)
            for (int j = 0; j < NP; ++j) eval(f, -1.0 + 2.0 * i / NP, -1.0 + 2.0 * j / NP);
    }
    state.SetItemsProcessed(state.iterations() * NP * NP);
}

void BM_BepFieldComponent(benchmark::State& state)
{
    grid(state, [](const BepField& f, double x, double z) {
        benchmark::DoNotOptimize(f.field(EY, x, z));
    });
}

void BM_BepFieldSixComponents(benchmark::State& state)
{
    grid(state, [](const BepField& f, double x, double z) {
        Complex ex, ey, ez, hx, hy, hz;
        f.emfield(x, z, ex, ey, ez, hx, hy, hz);
        benchmark::DoNotOptimize(hz);
    });
}

void BM_BepFieldPoynting(benchmark::State& state)
{
    grid(state, [](const BepField& f, double x, double z) {
        benchmark::DoNotOptimize(f.field(SZ, x, z));
    });
}

}  // namespace

BENCHMARK(BM_BepFieldComponent)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BepFieldSixComponents)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BepFieldPoynting)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);

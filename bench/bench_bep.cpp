// Benchmarks of the bidirectional solvers: a slab facet into air and a 40-period slab
// grating (2.0/1.45 slab 0.30 um thick, teeth 50 nm deep, period 0.4657 um, at
// lambda 1.5445 um), with 40, 80 and 160 modes per segment: the spectral set-up, the
// driven sweep, the scattering matrices, and the preparation blocks of a five-segment
// structure. The solver times include the overlap matrices of every distinct interface.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

#include "bep/bepfld.h"
#include "slab/vosko.h"
#include "tests/slabs.h"

namespace {

const double LAMBDA = 1.5445;
const Interval WINDOW(-2.5, 2.8);

Waveguide slab(double d)
{
    return testslabs::slab3(1.45, 2.0, d, 1.0, LAMBDA);
}

Waveguide air()
{
    return testslabs::slab({-0.5, 0.5}, {1.0, 1.0, 1.0}, LAMBDA);
}

// Slab, then air.
SegWgStruct facet()
{
    SegWgStruct st(0);
    st.hz(0) = 0.0;
    st(0) = slab(0.30);
    st(1) = air();
    return st;
}

// Slab 0.30 um, then nz half periods alternating between the etched (0.25 um) and the
// full slab, then the slab again: nz = 2 np is a grating of np periods.
SegWgStruct alternating(int nz)
{
    const double period = 0.4657;
    SegWgStruct st(nz);
    for (int i = 0; i <= nz; ++i) st.hz(i) = 0.5 * period * i;
    for (int i = 0; i <= nz + 1; ++i) st(i) = (i % 2 == 1) ? slab(0.25) : slab(0.30);
    return st;
}

SegWgStruct grating(int np)
{
    return alternating(2 * np);
}

// Silences the solvers' progress lines on stderr for the benchmark's duration.
class Quiet
{
public:
    Quiet() : fd(dup(2)) { std::freopen("/dev/null", "w", stderr); }
    ~Quiet()
    {
        std::fflush(stderr);
        dup2(fd, 2);
        close(fd);
    }

private:
    int fd;
};

// Discretised field: every segment's spectrum, equal slabs computed once.
BepField discretised(const SegWgStruct& st, int Mx)
{
    BepField f(st);
    for (int i = 0; i <= st.nz + 1; ++i) {
        int j = 0;
        while (j < i && st.wgvec[j].equal(st.wgvec[i]) != 1) ++j;
        if (j < i) f(i) = f(j);
        else modespectrum(st.wgvec[i], TE, WINDOW, Mx, f(i), 1);
    }
    f.setf(0, SBRIGHT, Cvector(f(0).num));
    f.setb(st.nz + 1, SBLEFT, Cvector(f(st.nz + 1).num));
    f.check();
    return f;
}

void BM_SetupFacet(benchmark::State& state)
{
    const SegWgStruct st = facet();
    for (auto _ : state) benchmark::DoNotOptimize(discretised(st, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SetupFacet)->Arg(40)->Arg(80)->Arg(160)->Unit(benchmark::kMillisecond);

void BM_SetupGrating(benchmark::State& state)
{
    const SegWgStruct st = grating(40);
    for (auto _ : state) benchmark::DoNotOptimize(discretised(st, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SetupGrating)->Arg(40)->Arg(80)->Arg(160)->Unit(benchmark::kMillisecond);

void solve(benchmark::State& state, const SegWgStruct& st)
{
    BepField f = discretised(st, static_cast<int>(state.range(0)));
    Cvector in(f(0).num);
    in(0) = 1.0;
    Quiet q;
    double r = 0.0;
    for (auto _ : state) {
        f.setf(0, SBRIGHT, in);
        f.bepsim();
        r = f.b(0, SBRIGHT)(0).sqabs();
    }
    state.counters["R0"] = r;
}

void BM_BepsimFacet(benchmark::State& state)
{
    solve(state, facet());
}
BENCHMARK(BM_BepsimFacet)->Arg(40)->Arg(80)->Arg(160)->Unit(benchmark::kMillisecond);

void BM_BepsimGrating(benchmark::State& state)
{
    solve(state, grating(40));
}
BENCHMARK(BM_BepsimGrating)->Arg(40)->Arg(80)->Arg(160)->Unit(benchmark::kMillisecond);

void BM_ScatteringGrating(benchmark::State& state)
{
    BepField f = discretised(grating(40), static_cast<int>(state.range(0)));
    Cmatrix kff, kfb, kbf, kbb;
    Quiet q;
    for (auto _ : state) {
        f.bepsim(kff, kfb, kbf, kbb);
        benchmark::DoNotOptimize(kbf.m);
    }
    state.counters["R0"] = kbf(0, 0).sqabs();
}
BENCHMARK(BM_ScatteringGrating)->Arg(40)->Arg(80)->Arg(160)->Unit(benchmark::kMillisecond);

void BM_Quepsetup5(benchmark::State& state)
{
    BepField f = discretised(alternating(3), static_cast<int>(state.range(0)));
    const int N = f.s.nz;
    Cmatrix a[16];
    Cvector t1, tN;
    Cmatrix iff[8], ifb[8], ibf[8], ibb[8];
    Cvector tx[8];
    Quiet q;
    for (auto _ : state) {
        f.quepsetup(a[0], a[1], a[2], a[3], t1, a[4], a[5], a[6], a[7], a[8], a[9], tN, a[10],
                    a[11], a[12], a[13], a[14], a[15], iff, ifb, ibf, ibb, tx);
        benchmark::DoNotOptimize(a[12].m);
    }
    state.counters["nz"] = N;
}
BENCHMARK(BM_Quepsetup5)->Arg(40)->Arg(80)->Arg(160)->Unit(benchmark::kMillisecond);

}  // namespace

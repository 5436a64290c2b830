// Benchmarks of hybrid coupled mode theory: Galerkin solves of a two-core directional
// coupler and of a square resonator between two bus waveguides, for element grids of
// several steps, and the dense least-squares step alone at the same system sizes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>

#include <Eigen/Cholesky>

#include "hcmt/cmt.h"
#include "numerics/eigenconv.h"
#include "slab/vosko.h"

namespace {

const double LAMBDA = 1.55;

Waveguide slab(std::initializer_list<double> hx, std::initializer_list<double> n)
{
    Dvector h(static_cast<int>(hx.size())), v(static_cast<int>(n.size()));
    int i = 0;
    for (double d : hx) h(i++) = d;
    i = 0;
    for (double d : n) v(i++) = d;
    return Waveguide(h.nel - 1, h, LAMBDA, v);
}

Mode fundamental(const Waveguide& wg, int o = 0)
{
    ModeArray ma;
    modeanalysis(wg, TE, ma, 1);
    return ma(o);
}

// The solvers always write their log; the benchmarks send it to /dev/null.
struct Quiet
{
    int saved;
    Quiet()
    {
        std::fflush(stderr);
        saved = dup(2);
        FILE* n = std::fopen("/dev/null", "w");
        dup2(fileno(n), 2);
        std::fclose(n);
    }
    ~Quiet()
    {
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
    }
};

// Times the solve of a circuit on s in the window wx x wz with two channels along all
// of wz on grids of step ds, modes m1 (fed with unit amplitude) and m2, and the element
// extra (when given) added after them; counts the unknowns.
void solvetwochannels(benchmark::State& state, const SegWgStruct& s, Interval wx, Interval wz,
                      int nispwl, const Mode& m1, const Mode& m2, double ds,
                      const HcmtElement* extra)
{
    int numu = 0;
    for (auto _ : state) {
        HcmtField f(s, TE, LAMBDA, wx, wz, nispwl);
        int f1, b1, f2, b2;
        f.addchannel(MHF, m1, wz.x0, wz.x1, ds, f1, b1);
        f.addchannel(MHF, m2, wz.x0, wz.x1, ds, f2, b2);
        if (extra != nullptr) f.addcf(*extra);
        f(f1).ain = Complex(1.0, 0.0);
        Quiet q;
        f.solve();
        numu = f.NumU;
        benchmark::DoNotOptimize(f(f2).aout);
    }
    state.counters["NumU"] = numu;
}

// Silicon cores of 0.22 um, gap 0.3 um, in oxide, over half the coupling length
// (9.17 um); one channel per core, the grid step ds in um (range(0) in 1/100 um),
// nispwl = range(1).
void BM_hcmt_coupler(benchmark::State& state)
{
    const double g = 0.3, d = 0.22, a = 0.5 * g, len = 9.1678;
    const Waveguide pair = slab({-a - d, -a, a, a + d}, {1.45, 3.45, 1.45, 3.45, 1.45});
    SegWgStruct s;
    s.init(pair);
    const Mode m1 = fundamental(slab({-a - d, -a}, {1.45, 3.45, 1.45}));
    const Mode m2 = fundamental(slab({a, a + d}, {1.45, 3.45, 1.45}));
    solvetwochannels(state, s, Interval(-a - d - 1.0, a + d + 1.0), Interval(0.0, len),
                     static_cast<int>(state.range(1)), m1, m2, state.range(0) / 100.0, nullptr);
}
BENCHMARK(BM_hcmt_coupler)->Args({200, 10})->Args({100, 10})->Args({50, 10})->Args({100, 20})
    ->Unit(benchmark::kMillisecond);

// A square resonator (silicon, 0.6 um) between two bus waveguides (0.22 um) 0.2 um away,
// window 5 x 6 um; the bus channels on grids of step range(0) / 100 um.
void BM_hcmt_resonator(benchmark::State& state)
{
    const double w = 0.3, g = 0.2, d = 0.22;
    const double xb = w + g;  // inner edge of the upper bus
    const Waveguide bus = slab({-xb - d, -xb, xb, xb + d}, {1.45, 3.45, 1.45, 3.45, 1.45});
    const Waveguide mid = slab({-xb - d, -xb, -w, w, xb, xb + d}, {1.45, 3.45, 1.45, 3.45, 1.45, 3.45, 1.45});
    SegWgStruct s(1);
    s.hz(0) = -w;
    s.hz(1) = w;
    s(0) = bus;
    s(1) = mid;
    s(2) = bus;
    const Waveguide core = slab({-w, w}, {1.45, 3.45, 1.45});
    const HcmtElement res(RES, fundamental(core, 0), fundamental(core, 1), 0.0, 0.0);
    const Mode lo = fundamental(slab({-xb - d, -xb}, {1.45, 3.45, 1.45}));
    const Mode up = fundamental(slab({xb, xb + d}, {1.45, 3.45, 1.45}));
    solvetwochannels(state, s, Interval(-2.5, 2.5), Interval(-3.0, 3.0), 10, lo, up,
                     state.range(0) / 100.0, &res);
}
BENCHMARK(BM_hcmt_resonator)->Arg(100)->Arg(50)->Arg(25)->Unit(benchmark::kMillisecond);

// The least-squares step of a solve alone: normal equations of an n x n system with
// n - 4 free columns, Cholesky solve.
void BM_hcmt_leastsquares(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0)), nu = n - 4;
    E_Cmatrix a = E_Cmatrix::Random(n, n);
    E_Cvector gv = E_Cvector::Random(4);
    for (auto _ : state) {
        const E_Cmatrix au = a.leftCols(nu);
        const E_Cmatrix nm = au.adjoint() * au;
        const E_Cvector rhs = -(au.adjoint() * (a.rightCols(4) * gv));
        const Eigen::LLT<E_Cmatrix> llt(nm);
        E_Cvector x = llt.solve(rhs);
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(BM_hcmt_leastsquares)->Arg(40)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

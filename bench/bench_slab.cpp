// Benchmarks of the slab mode kernels that the channel solver repeats most: one
// transverse resonance evaluation, and the overlap of two modes.

#include <benchmark/benchmark.h>

#include <cmath>

#include "slab/slamode.h"
#include "slab/vosko.h"

namespace {

// A six-layer slab (eight pieces).
Waveguide benchslab()
{
    // Seven boundaries separate eight pieces: n(0) lies below hx(0), n(7) above hx(6), and the six
    // between are the layers counted by the first constructor argument.
    Dvector hx(7), n(8);
    const double h[7] = {0.0, 0.3, 0.5, 0.9, 1.2, 1.6, 1.8};
    const double v[8] = {1.45, 1.9, 1.5, 2.0, 1.46, 1.8, 1.6, 1.0};
    for (int i = 0; i < 7; ++i) hx(i) = h[i];
    for (int i = 0; i < 8; ++i) n(i) = v[i];
    return Waveguide(6, hx, 1.55, n);
}

// The mode with the highest betaq, through a scan of the residual.
Mode topmode(const Waveguide& wg, Polarization p, int skip)
{
    Mode m(wg, OPEN, -1e20, OPEN, 1e20, p);
    const double k0 = 2.0 * 3.141592653589793 / wg.lambda;
    // The offset 1e-8 keeps the last sample, t = lo at s = ns, just above the lower bound.
    const double lo = k0 * k0 * wg.defaultepseffmin() + 1e-8, hi = k0 * k0 * wg.defaultepseffmax();
    const int ns = 2000;
    double u = hi, fu = m.travres(u);
    // The scan runs downwards from hi, so sign changes appear in order of falling betaq. This
    // needs roots further apart than one step, (hi - lo) / 2000.
    for (int s = 1; s <= ns; ++s) {
        const double t = hi - s * (hi - lo) / ns;
        const double ft = m.travres(t);
        // The short circuit lowers skip only at a sign change: skip = 0 takes the first bracket,
        // skip = 1 passes it and takes the second.
        if (ft * fu <= 0.0 && skip-- == 0) {
            // t is the lower and u the upper end of the bracket, since the scan descends.
            m.polish(m.localize(t, u, bqTol(t)));
            return m;
        }
        u = t;
        fu = ft;
    }
    // Reached when the scan finds fewer than skip + 1 brackets; m has then not been polished.
    return m;
}

void BM_travres(benchmark::State& state)
{
    Mode m(benchslab(), OPEN, -1e20, OPEN, 1e20, state.range(0) ? TM : TE);
    // bq = 3 k0^2 is an effective index of about 1.73: the field oscillates in the layers 1.9, 2.0
    // and 1.8 and is evanescent in the other five pieces.
    double bq = 2.0 * m.k0 * m.k0 * 1.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bq);
        benchmark::DoNotOptimize(m.travres(bq));
    }
}
BENCHMARK(BM_travres)->Arg(0)->Arg(1);

void BM_overlap(benchmark::State& state)
{
    const Polarization p = state.range(0) ? TM : TE;
    // The mode searches stay outside the loop; a and b are the first and second modes found from
    // the top.
    const Mode a = topmode(benchslab(), p, 0);
    const Mode b = topmode(benchslab(), p, 1);
    for (auto _ : state) {
        const Complex o = overlap(a, FORW, b, BACK);
        benchmark::DoNotOptimize(o);
    }
}
BENCHMARK(BM_overlap)->Arg(0)->Arg(1);

void BM_bidir_overlaps(benchmark::State& state)
{
    const Mode a = topmode(benchslab(), TE, 0);
    const Mode b = topmode(benchslab(), TE, 1);
    Complex off, ofb, obf, obb;
    for (auto _ : state) {
        // One call fills four results, where BM_overlap times a single one.
        bidir_overlaps(a, b, off, ofb, obf, obb);
        benchmark::DoNotOptimize(off);
        benchmark::DoNotOptimize(obb);
    }
}
BENCHMARK(BM_bidir_overlaps);

void BM_cfield(benchmark::State& state)
{
    const Mode a = topmode(benchslab(), TM, 0);
    // x = 0.7 lies between the boundaries 0.5 and 0.9, in the layer of index 2.0.
    double x = 0.7;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(a.cfield(EZ, BACK, x));
    }
}
BENCHMARK(BM_cfield);

}  // namespace

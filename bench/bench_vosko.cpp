// Benchmarks of the slab mode search: guided-mode analysis of the slabs that the channel
// solver meets, and a discretised spectrum of 100 modes.

#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "slab/slamarr.h"
#include "slab/vosko.h"
#include "structure/waveguide.h"
#include "tests/slabs.h"

namespace {

using testslabs::slab;

// The floor of the mode search scan: the bare dispersion function of a three-layer TE slab
// (film kf, substrate gs and cover gc decay constants),
//   F(bq) = (kf^2 - gs gc) sin(kf d) - kf (gs + gc) cos(kf d),
// evaluated as often as modeanalysis evaluates the transverse resonance of the silicon
// slab (1,001 scan samples, 37 bisection steps, 4 counts, 1 polish): 1,043 times.
void BM_floor_te3(benchmark::State& state)
{
    const double k0 = 6.283185307179586 / 1.55, d = 0.22;
    const double es = k0 * k0 * 1.444 * 1.444, ef = k0 * k0 * 3.476 * 3.476, ec = es;
    const double lo = es + 1e-8, hi = ef, step = (hi - lo) / 1000.0;
    for (auto _ : state) {
        double acc = 0.0;
        for (int k = 0; k < 1043; ++k) {
            const double bq = hi - (k % 1001) * step;
            const double kf = std::sqrt(ef - bq), gs = std::sqrt(bq - es), gc = std::sqrt(bq - ec);
            acc += (kf * kf - gs * gc) * std::sin(kf * d) - kf * (gs + gc) * std::cos(kf * d);
        }
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_floor_te3)->Unit(benchmark::kMicrosecond);

void BM_modeanalysis_silicon(benchmark::State& state)
{
    const Waveguide wg = slab({0.0, 0.22}, {1.444, 3.476, 1.444}, 1.55);
    const Polarization pol = state.range(0) == 0 ? TE : TM;
    ModeArray ma;
    for (auto _ : state) {
        benchmark::DoNotOptimize(modeanalysis(wg, pol, ma, 1));
    }
}
BENCHMARK(BM_modeanalysis_silicon)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_modeanalysis_fivelayer(benchmark::State& state)
{
    // Silica substrate, silicon core, silica gap, nitride-like layer, air.
    const Waveguide wg =
        slab({0.0, 0.22, 0.42, 0.57}, {1.444, 3.476, 1.444, 2.0, 1.0}, 1.55);
    const Polarization pol = state.range(0) == 0 ? TE : TM;
    ModeArray ma;
    for (auto _ : state) {
        benchmark::DoNotOptimize(modeanalysis(wg, pol, ma, 1));
    }
}
BENCHMARK(BM_modeanalysis_fivelayer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_modeanalysis_fivelayer_symmetric(benchmark::State& state)
{
    const Waveguide wg =
        slab({0.0, 1.0, 2.0, 3.0}, {1.45, 1.5, 1.45, 1.5, 1.45}, 1.55);
    ModeArray ma;
    for (auto _ : state) {
        benchmark::DoNotOptimize(modeanalysis(wg, TE, ma, 1));
    }
}
BENCHMARK(BM_modeanalysis_fivelayer_symmetric)->Unit(benchmark::kMicrosecond);

void BM_modespectrum_100(benchmark::State& state)
{
    const Waveguide wg = slab({0.0, 0.22}, {1.444, 3.476, 1.444}, 1.55);
    const Interval cw(-3.0, 3.22);
    ModeArray ma;
    for (auto _ : state) {
        benchmark::DoNotOptimize(modespectrum(wg, TE, cw, LIMD, 100, ma, 1));
    }
}
BENCHMARK(BM_modespectrum_100)->Unit(benchmark::kMicrosecond);

// Thick silicon slabs, 1,020 / 2,040 / 4,080 guided modes: the cost of the search per
// mode should not grow with the number of modes.
void BM_modeanalysis_thick(benchmark::State& state)
{
    const Waveguide wg = slab({0.0, static_cast<double>(state.range(0))}, {1.444, 3.476, 1.444}, 1.55);
    ModeArray ma;
    for (auto _ : state) benchmark::DoNotOptimize(modeanalysis(wg, TE, ma, 1));
}
BENCHMARK(BM_modeanalysis_thick)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

// Benchmarks of the slab mode search: guided-mode analysis of the slabs that the channel
// solver meets, and a discretised spectrum of 100 modes.

#include <vector>

#include <benchmark/benchmark.h>

#include "slab/slamarr.h"
#include "slab/vosko.h"
#include "structure/waveguide.h"
#include "tests/slabs.h"

namespace {

using testslabs::slab;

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

}  // namespace

// Benchmarks of the channel mode solver: one quiet TE solve of the demo rib and of a
// silicon rib; the Poynting component of a two-mode superposition on a cross-section grid.

#include <benchmark/benchmark.h>

#include "eim/eim.h"
#include "eim/zivaz.h"
#include "structure/wgcrs.h"
#include "tests/crosssections.h"

namespace {

void BM_zivaz_demorib(benchmark::State& state)
{
    const WgCrs g = demorib();
    EIModeArray ma;
    for (auto _ : state) benchmark::DoNotOptimize(zivaz(g, TE, ma, 1));
}
BENCHMARK(BM_zivaz_demorib)->Unit(benchmark::kMicrosecond);

void BM_zivaz_siliconrib(benchmark::State& state)
{
    const WgCrs g = siliconrib();
    EIModeArray ma;
    for (auto _ : state) benchmark::DoNotOptimize(zivaz(g, TE, ma, 1));
}
BENCHMARK(BM_zivaz_siliconrib)->Unit(benchmark::kMicrosecond);

void BM_superposition_sz_grid(benchmark::State& state)
{
    EIModeArray ma;
    zivaz(demorib(), TE, ma, 1);
    Cvector amp(2);
    amp(0) = Complex(0.8);
    amp(1) = Complex(0.0, 0.6);
    const Cvector none;
    const Rect disp(-1.0, -2.75, 1.5, 2.75);
    for (auto _ : state) benchmark::DoNotOptimize(ma.field(amp, none, 2.5, disp, 100, 100, SZ, ORG));
}
BENCHMARK(BM_superposition_sz_grid)->Unit(benchmark::kMillisecond);

}  // namespace

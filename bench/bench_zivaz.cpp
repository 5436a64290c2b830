// Benchmarks of the channel mode solver: one quiet TE solve of the demo rib and of a
// silicon rib.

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

}  // namespace

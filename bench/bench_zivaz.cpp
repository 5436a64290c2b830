// Benchmarks of the channel mode solver: one quiet TE solve of the demo rib and of a
// silicon rib.

#include <benchmark/benchmark.h>

#include "eim/eim.h"
#include "eim/zivaz.h"
#include "structure/wgcrs.h"

namespace {

// Rib of width w centred at y = 0 on a film: substrate ns, film nf up to hs, rib up to
// ht, cladding nc.
WgCrs zivazrib(double w, double ht, double hs, double ns, double nf, double nc, double lambda)
{
    WgCrs g(2, 1);
    g.hx(0) = 0.0;
    g.hx(1) = hs;
    g.hx(2) = ht;
    g.hy(0) = -0.5 * w;
    g.hy(1) = 0.5 * w;
    g.lambda = lambda;
    for (int m = 0; m <= 2; ++m) {
        g.n(0, m) = ns;
        g.n(1, m) = nf;
        g.n(2, m) = (m == 1) ? nf : nc;
        g.n(3, m) = nc;
    }
    return g;
}

void BM_zivaz_demorib(benchmark::State& state)
{
    const WgCrs g = zivazrib(2.5, 1.0, 0.73, 1.45, 1.65, 1.0, 1.55);
    EIModeArray ma;
    for (auto _ : state) benchmark::DoNotOptimize(zivaz(g, TE, ma, 1));
}
BENCHMARK(BM_zivaz_demorib)->Unit(benchmark::kMicrosecond);

void BM_zivaz_siliconrib(benchmark::State& state)
{
    const WgCrs g = zivazrib(0.5, 0.22, 0.09, 1.444, 3.476, 1.444, 1.55);
    EIModeArray ma;
    for (auto _ : state) benchmark::DoNotOptimize(zivaz(g, TE, ma, 1));
}
BENCHMARK(BM_zivaz_siliconrib)->Unit(benchmark::kMicrosecond);

}  // namespace

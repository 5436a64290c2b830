// Directional coupler by hybrid coupled mode theory: two silicon cores (3.45, 0.22 um) in
// oxide (1.45), 0.3 um apart, at 1.55 um, over one coupling length. Each core carries a
// channel of its own TE0 mode (forward and backward), the lower core is fed with unit
// power. Prints the coupling length from the exact supermodes, the powers that leave
// both cores, and writes the plot script plmEy00I.m of |Ey|.

#include <cmath>
#include <cstdio>

#include "hcmt/cmt.h"
#include "numerics/physconst.h"
#include "slab/vosko.h"

namespace {

Waveguide slab(int nx, const double* hx, const double* n, double lambda)
{
    Dvector h(nx + 1), v(nx + 2);
    for (int i = 0; i <= nx; ++i) h(i) = hx[i];
    for (int i = 0; i <= nx + 1; ++i) v(i) = n[i];
    return Waveguide(nx, h, lambda, v);
}

}  // namespace

int main()
{
    const double lambda = 1.55, d = 0.22, a = 0.15;  // core thickness, half the gap
    const double hp[4] = {-a - d, -a, a, a + d}, np[5] = {1.45, 3.45, 1.45, 3.45, 1.45};
    const double hl[2] = {-a - d, -a}, hu[2] = {a, a + d}, nc[3] = {1.45, 3.45, 1.45};
    const Waveguide pair = slab(3, hp, np, lambda);

    // Coupling length from the two supermodes of the pair.
    ModeArray sm, ml, mu;
    modeanalysis(pair, TE, sm, 1);
    const double lc = PI / (sm(0).beta - sm(1).beta);
    modeanalysis(slab(1, hl, nc, lambda), TE, ml, 1);
    modeanalysis(slab(1, hu, nc, lambda), TE, mu, 1);

    SegWgStruct s;
    s.init(pair);
    HcmtField f(s, TE, lambda, Interval(-a - d - 1.0, a + d + 1.0), Interval(0.0, lc), 10);
    int lf, lb, uf, ub;
    f.addchannel(MHF, ml(0), 0.0, lc, 1.0, lf, lb);
    f.addchannel(MHF, mu(0), 0.0, lc, 1.0, uf, ub);
    f(lf).ain = Complex(1.0, 0.0);
    f.solve();

    std::fprintf(stderr, "coupling length %.4f um\n", lc);
    std::fprintf(stderr, "power out: lower core %.6f, upper core %.6f, reflected %.2e\n", f(lf).aout.sqabs(),
                 f(uf).aout.sqabs(), f(lb).aout.sqabs() + f(ub).aout.sqabs());
    f.plot(EY, MOD, -1.5, 1.5, 0.0, lc, 121, 368, '0', '0');
    return 0;
}

// The guided TE modes of a symmetric slab (a 1 um film of index 2.0 in 1.45, at
// 1.55 um), each checked against the closed-form dispersion relation of the symmetric
// slab: tan(kx d / 2 - m pi / 2) = gamma / kx, kx = k0 sqrt(nf^2 - neff^2),
// gamma = k0 sqrt(neff^2 - ns^2).

#include <cmath>
#include <cstdio>

#include "numerics/physconst.h"
#include "slab/vosko.h"

int main()
{
    const double lambda = 1.55, d = 1.0, nf = 2.0, ns = 1.45;
    Dvector hx(2), n(3);
    hx(0) = -d / 2;
    hx(1) = d / 2;
    n(0) = ns;
    n(1) = nf;
    n(2) = ns;
    ModeArray ma;
    modeanalysis(Waveguide(1, hx, lambda, n), TE, ma, 1);

    const double k0 = 2.0 * PI / lambda;
    int bad = 0;
    for (int m = 0; m < ma.num; ++m) {
        const double ne = ma(m).neff;
        const double kx = k0 * std::sqrt(nf * nf - ne * ne), g = k0 * std::sqrt(ne * ne - ns * ns);
        const double res = std::atan(g / kx) + m * PI / 2 - kx * d / 2;
        std::printf("TE%d neff %.8f\n", m, ne);
        if (std::fabs(res) > 1e-10) {
            std::printf("TE%d misses the dispersion relation by %.3g\n", m, res);
            ++bad;
        }
    }
    return bad == 0 && ma.num > 0 ? 0 : 1;
}

// Demo of the channel mode solver: the TE modes of a fixed rib waveguide, one line per
// mode on stderr and a contour plot script of each mode's principal component.

#include <cstdio>

#include <xmmintrin.h>

#include "eim/eim.h"
#include "eim/zivaz.h"
#include "numerics/inout.h"
#include "structure/gengwed.h"
#include "structure/wgcrs.h"

// The plot window: x (vertical) from -1 to 1.5, y (lateral) from -2.75 to 2.75 (um).
const Rect Display(-1.0, -2.75, 1.5, 2.75);

// Rib of index 1.65, 2.5 um wide, on a film of the same index 0.73 um thick, on a
// substrate of index 1.45, with air above and beside; wavelength 1.55 um.
WgCrs wgdef()
{
    WgCrs g(2, 1);
    g.hx(0) = 0.0;
    g.hx(1) = 0.73;
    g.hx(2) = 1.0;
    g.hy(0) = -1.25;
    g.hy(1) = 1.25;
    g.lambda = 1.55;
    const double n[4][3] = {
        {1.45, 1.45, 1.45},
        {1.65, 1.65, 1.65},
        {1.0, 1.65, 1.0},
        {1.0, 1.0, 1.0},
    };
    for (int l = 0; l <= 3; ++l)
        for (int m = 0; m <= 2; ++m) g.n(l, m) = n[l][m];
    return g;
}

int main()
{
    // Flush subnormal results to zero and read subnormal operands as zero (MXCSR FTZ and
    // DAZ).
    _mm_setcsr(_mm_getcsr() | 0x8040);

    WgCrs g = wgdef();
    g.plot(Display, '0', '0');

    EIModeArray ma;
    zivaz(g, TE, ma);

    for (int i = 0; i < ma.num; ++i) {
        EIMode m = ma(i);
        std::fprintf(stderr, "[%d]  T%c_(%d, %d): ", i, polCHR(m.pol), m.vmp.ord, m.hmp.ord);
        std::fprintf(stderr, "n_eff = %g  ", m.neff);
        std::fprintf(stderr, "beta = %g\n", m.beta);
        m.plot(principalcomp(m.pol), ORG, Display, 150, 150, dig10(i), dig1(i), 'C');
    }

    std::fprintf(stderr, "Ok.\n");
    return 0;
}

// Demo of the channel mode solver: the TE modes of a fixed rib waveguide, one line per
// mode on stderr and a contour plot script of each mode's principal component.

#include <cstdio>

#include <xmmintrin.h>

#include "eim/eim.h"
#include "eim/zivaz.h"
#include "numerics/inout.h"
#include "structure/gengwed.h"
#include "structure/wgcrs.h"

#include "apps/veimsdemo/demorib.h"

// The plot window: x (vertical) from -1 to 1.5, y (lateral) from -2.75 to 2.75 (um).
const Rect Display(-1.0, -2.75, 1.5, 2.75);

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

// The rib cross-section of the demo program, shared with the channel-mode viewer example.
#ifndef VEIMSDEMO_DEMORIB_H
#define VEIMSDEMO_DEMORIB_H

#include "structure/wgcrs.h"

// Rib of index 1.65, 2.5 um wide, on a film of the same index 0.73 um thick, on a
// substrate of index 1.45, with air above and beside; wavelength 1.55 um.
inline WgCrs wgdef()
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

#endif

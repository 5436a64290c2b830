// Example: the interactive field viewer of a channel mode. Solves the rib of veimsdemo
// (index 1.65, 2.5 um wide, on a 0.73 um film of the same index, substrate 1.45, air
// above; 1.55 um) with the effective index method and writes the viewer script prf00A.m
// of its fundamental TE mode over the demo's plot window. In GNU Octave (Qt toolkit) or
// MATLAB, "prf00A" opens the viewer.

#include <cstdio>

#include "eim/eim.h"
#include "eim/zivaz.h"
#include "structure/wgcrs.h"

#include "apps/veimsdemo/demorib.h"

int main()
{
    const WgCrs g = wgdef();

    EIModeArray ma;
    zivaz(g, TE, ma, 1);
    if (ma.num < 1) {
        std::fprintf(stderr, "ribviewer: no guided TE mode\n");
        return 1;
    }
    // x (vertical) from -1 to 1.5 um, y (lateral) from -2.75 to 2.75 um.
    ma(0).viewer(Rect(-1.0, -2.75, 1.5, 2.75), 60, 61, '0', '0');
    return 0;
}

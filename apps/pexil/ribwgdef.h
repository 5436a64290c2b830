#ifndef APPS_PEXIL_RIBWGDEF_H
#define APPS_PEXIL_RIBWGDEF_H

// Rib cross-section builders of the phase shifter sweep. Each turns psstruct and the two
// swept values (wavelength and size t of the doped region) into a WgCrs and writes the
// realised size of the doped region through w_eff. x is vertical, y lateral; the base rib
// has the x-boundaries {0, h - d, h, h + hc} and the y-boundaries {-w/2, w/2}. The
// builders only read psstruct, so the workers call them concurrently.

#include "structure/wgcrs.h"

// Doped span side by side across the rib: from hori_offset - t to hori_offset + npratio t,
// clipped to the rib; nab in the film below the etch level, na in the rib part.
WgCrs horzwgdef(double wavelength, double pdwidth, double* w_eff);
// Doped layer stacked in the rib column around xj = h - d/2 + vert_offset, clipped to
// 0 .. h; isupp: npratio t below and t above the junction, else t below and npratio t above.
WgCrs vertwgdef(double wavelength, double pdwidth, double* w_eff);
// Junction wrapped around the corner (xj, hori_offset): a vertical bar YL .. YR from the
// substrate top up to T and a horizontal bar from YL to the right rib edge between B and T.
WgCrs wrappedwgdef(double wavelength, double pdwidth, double* w_eff);

// The offset limits of the junction position; each ends the program with status 1 and the
// violated condition.
void check_hori_offset();
void check_vert_offset();

#endif  // APPS_PEXIL_RIBWGDEF_H

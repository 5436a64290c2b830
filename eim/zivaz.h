#ifndef EIM_ZIVAZ_H
#define EIM_ZIVAZ_H

// Guided modes of channel waveguide cross-sections by the variational effective index
// method: the vertical slab modes of a reference slice reduce the cross-section to an
// effective horizontal slab along y, whose modes, found by a search on the slab equation
// with weighted interface conditions, give the channel modes.

#include "eim/eim.h"
#include "numerics/matrix.h"
#include "slab/slamarr.h"
#include "slab/slamode.h"
#include "structure/gengwed.h"
#include "structure/waveguide.h"
#include "structure/wgcrs.h"

// Adds to ma the modes of wg with squared propagation constant in (bqmin, bqmax) of the
// slab equation whose interface conditions carry the weights ec (one per layer, nx+2
// values): across each boundary the profile and its derivative divided by the weight are
// continuous. bdtb / bdtt: boundary types at the bottom / top (OPEN or a wall at bpb /
// bpt). ma is not cleared. verb: 0 silent, 1 one character per step, 2 labels.
void findmodesX(Waveguide wg, Polarization pol, Boundary_type bdtb, double bpb,
                Boundary_type bdtt, double bpt, double bqmin, double bqmax, ModeArray& ma,
                int verb, Dvector ec);

// One downward scan of the trial mode m over (bqmin, bqmax), sf the step refinement
// (steps of 1/(10*10^sf) of the interval); with sm == 1 it stops at the first accepted
// mode and returns 1. With lfsc set, up to 99 suspicious sample pairs are recorded in
// susp (nsc rows used).
int trapX(ModeArray& ma, Mode& m, double bqmin, double bqmax, double sf, int sm,
          Dmatrix& susp, int& nsc, int lfsc, int verb);
// The scan above followed by the rescan of the suspicious intervals it records.
int trapX(ModeArray& ma, Mode& m, double bqmin, double bqmax, double sf, int sm, int lfsc,
          int verb);

// The channel mode solver: rsn < 0 chooses the reference slice automatically, rsn >= 0
// takes slice rsn; quiet == 1 suppresses the log on stderr. Fills ma (cleared first) and
// returns the number of modes.
int zivaz(SegWgCrs st, Polarization pol, int rsn, EIModeArray& ma, int quiet);
// As above with rsn = -1.
int zivaz(SegWgCrs st, Polarization pol, EIModeArray& ma, int quiet);
// As above with rsn = -1 and quiet = 0.
int zivaz(SegWgCrs st, Polarization pol, EIModeArray& ma);
// The mesh converted to slices (one per column, equal neighbouring layers merged), rsn = -1.
int zivaz(WgCrs wg, Polarization pol, EIModeArray& ma, int quiet);
// As above with quiet = 0.
int zivaz(WgCrs wg, Polarization pol, EIModeArray& ma);

// The modes of the effective horizontal slab hwg with weights hwg_ec whose effective
// permittivity lies between eemin and eemax; ma is cleared first; returns their number.
int zivaz_hsolve(Waveguide hwg, Dvector hwg_ec, double eemin, double eemax, ModeArray& ma);

#endif  // EIM_ZIVAZ_H

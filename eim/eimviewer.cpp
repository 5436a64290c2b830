// Field viewer script of a channel mode: the cross-section viewer over a window with the
// real and imaginary parts of all six components and the refractive index.

#include "eim/eim.h"
#include "eim/eimdetail.h"

#include <cstdio>

#include "matlab/matlvis.h"

void EIMode::viewer(Rect disp, int npx, int npy, char ext0, char ext1) const
{
    char name[16];
    std::snprintf(name, sizeof name, "prf%c%cA.m", ext0, ext1);
    std::fprintf(stderr, "viewer([%g (%d) %g] x [%g (%d) %g]) >> %s\n", disp.x0, npx, disp.x1, disp.y0, npy,
                 disp.y1, name);
    FILE* dat = eimdetail::eimodeopen("viewer", name);
    name[6] = 0;

    mlout_viewertopxy(dat, name, pol, wg.lambda);
    mlout_gengeoxy(dat, st, disp);
    mlout_meshxy(dat, disp, npx, npy);

    // Which parts are nonzero: TE has Ey, Hx, Hy real and Ez, Hz imaginary; TM has Ex,
    // Ey, Hy real and Ez, Hz imaginary.
    const Fcomp comps[6] = {EX, EY, EZ, HX, HY, HZ};
    const bool te = (pol != TM);
    const bool re[6] = {!te, true, false, te, true, false};
    const bool im[6] = {false, false, true, false, false, true};
    for (int c = 0; c < 6; ++c) {
        const Fcomp cp = comps[c];
        if (re[c]) mlout_fld(dat, npx, npy, cp, field(disp, npx, npy, cp, ORG));
        else mlout_0fldxy(dat, cp);
        mlout_fldtore(dat, cp);
        if (im[c]) mlout_fld(dat, npx, npy, cp, field(disp, npx, npy, cp, ORG));
        else mlout_0fldxy(dat, cp);
        mlout_fldtoim(dat, cp);
    }

    Dmatrix n(npx, npy);
    for (int xi = 0; xi < npx; ++xi) {
        const double x = disp.x0 + xi * (disp.x1 - disp.x0) / (npx - 1);
        for (int yi = 0; yi < npy; ++yi) {
            const double y = disp.y0 + yi * (disp.y1 - disp.y0) / (npy - 1);
            n(xi, yi) = st.n(x, y);
        }
    }
    mlout_n(dat, npx, npy, n);
    mlout_fldviewerxy(dat, name);
    std::fclose(dat);
}

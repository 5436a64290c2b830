// Plot, movie and viewer scripts of a Floquet-Bloch mode through the common x-z field
// plot frame: the period is repeated over the plot window, so that the geometry sketch,
// the interface sections and the index map show every period inside it.

#include "bep/fbmode.h"
#include "matlab/fieldplot.h"

namespace {

// The period repeated over the z-window; a mode without a solved period has nothing to
// repeat.
SegWgStruct unwrapped(const FBMode& m, double zbeg, double zend)
{
    m.needperiod("plot", true);
    return zbeg < zend ? m.st.unwrap(zbeg, zend) : m.st;
}

// The frame with the unwrapped structure tst; an empty or reversed z-window is left to
// the frame's own test (it refuses it before anything is written).
struct FBPlot {
    SegWgStruct tst;
    FieldPlotSource src;
    FBPlot(const FBMode& m, double zbeg, double zend) : tst(unwrapped(m, zbeg, zend))
    {
        src = plotsourcehead(tst, m.pol, m.st(0).lambda, 0, 1, fbmodeerror);
        src.mesh = [&m](Fcomp cp, Interval wx, int npx, Interval wz, int npz) {
            return m.field(cp, wx, npx, wz, npz);
        };
        src.line = [&m](Fcomp cp, double x0, double z0, double x1, double z1, int np) {
            return m.field(cp, x0, z0, x1, z1, np);
        };
    }
};

}  // namespace

void FBMode::plot(Fcomp cp, Afo foa, double xbeg, double xend, double zbeg, double zend, int npx, int npz,
                  char ext0, char ext1) const
{
    const FBPlot p(*this, zbeg, zend);
    mlout_fieldplot(p.src, cp, foa, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void FBMode::phasemap(Fcomp cp, double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                      char ext1) const
{
    const FBPlot p(*this, zbeg, zend);
    mlout_fieldphasemap(p.src, cp, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void FBMode::fplot(Fcomp cp, double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                   char ext1) const
{
    const FBPlot p(*this, zbeg, zend);
    mlout_fieldfplot(p.src, cp, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void FBMode::movie(double xbeg, double xend, double zbeg, double zend, int npx, int npz, int ntfr, char ext0,
                   char ext1) const
{
    const FBPlot p(*this, zbeg, zend);
    mlout_fieldmovie(p.src, principalcomp(pol), xbeg, xend, zbeg, zend, npx, npz, ntfr, ext0, ext1);
}

void FBMode::fmovie(double xbeg, double xend, double zbeg, double zend, int npx, int npz, int ntfr, char ext0,
                    char ext1) const
{
    const FBPlot p(*this, zbeg, zend);
    mlout_fieldfmovie(p.src, principalcomp(pol), xbeg, xend, zbeg, zend, npx, npz, ntfr, ext0, ext1);
}

void FBMode::viewer(double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                    char ext1) const
{
    const FBPlot p(*this, zbeg, zend);
    mlout_fieldviewer(p.src, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

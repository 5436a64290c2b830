// Plot, movie and viewer scripts of a bidirectional field, drawn through the common x-z
// field plot frame on the field's own structure. The frame samples the field point by
// point, and the local field strengths add up the six components taken one by one, so
// that the scripts are byte for byte those of a quadridirectional field whose horizontal
// part is this field and whose vertical part is empty.

#include "bep/bepfld.h"
#include "matlab/fieldplot.h"

namespace {

FieldPlotSource plotsource(const BepField& f)
{
    FieldPlotSource src = pointplotsource([&f](Fcomp cp, double x, double z) { return f.field(cp, x, z); }, f.s,
                                          f.BF_pol, f.BF_lambda, f.BF_vM, 0, bepfielderror);
    src.lfs = [&f](FSid id, double x, double z) {
        // Energy density with the permittivity of the structure at (x, z).
        return fieldsum(id, f.field(EX, x, z), f.field(EY, x, z), f.field(EZ, x, z), f.field(HX, x, z),
                        f.field(HY, x, z), f.field(HZ, x, z), [&] { return f.s.eps(x, z); });
    };
    return src;
}

// The component of the movies: the principal component of a scalar field.
Fcomp moviecomp(const BepField& f, const char* fn)
{
    if (f.BF_vM) bepfielderror(fn);
    return principalcomp(f.BF_pol);
}

}  // namespace

void BepField::plot(Fcomp cp, Afo foa, double xbeg, double xend, double zbeg, double zend, int npx, int npz,
                    char ext0, char ext1) const
{
    mlout_fieldplot(plotsource(*this), cp, foa, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void BepField::fplot(Fcomp cp, double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                     char ext1) const
{
    mlout_fieldfplot(plotsource(*this), cp, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void BepField::phasemap(Fcomp cp, double xbeg, double xend, double zbeg, double zend, int npx, int npz,
                        char ext0, char ext1) const
{
    mlout_fieldphasemap(plotsource(*this), cp, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void BepField::plot(double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                    char ext1) const
{
    mlout_fieldplot(plotsource(*this), mW, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void BepField::movie(double xbeg, double xend, double zbeg, double zend, int npx, int npz, int ntfr, char ext0,
                     char ext1) const
{
    const Fcomp cp = moviecomp(*this, "movie, vM: specify a component");
    mlout_fieldmovie(plotsource(*this), cp, xbeg, xend, zbeg, zend, npx, npz, ntfr, ext0, ext1);
}

void BepField::fmovie(double xbeg, double xend, double zbeg, double zend, int npx, int npz, int ntfr, char ext0,
                      char ext1) const
{
    const Fcomp cp = moviecomp(*this, "fmovie, vM: specify a component");
    mlout_fieldfmovie(plotsource(*this), cp, xbeg, xend, zbeg, zend, npx, npz, ntfr, ext0, ext1);
}

void BepField::viewer(double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                      char ext1) const
{
    mlout_fieldviewer(plotsource(*this), xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

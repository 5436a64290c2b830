// Plot, movie and viewer scripts of a quadridirectional field, drawn through the common
// x-z field plot frame on the structure of the horizontal field.

#include "matlab/fieldplot.h"
#include "quep/quepfld.h"

namespace {

// Turns a field into MATLAB scripts by wrapping it in a FieldPlotSource and handing that to the
// matching mlout_ routine. Each call builds its source afresh, so later changes to the field are
// picked up. The callbacks hold the field by reference, so a source must not outlive it; here it
// is a temporary that lasts for one call. Polarisation, wavelength and vM are taken from the
// members that check sets, so check must have run first.
FieldPlotSource plotsource(const QuepField& q)
{
    // The structure comes from h because its coordinates are the real x and z; in v they are
    // exchanged.
    FieldPlotSource src = meshplotsource(q, q.h.s, q.QF_pol, q.QF_lambda, q.QF_vM, 0, quepfielderror);
    // The parameter list selects the overload of field that returns np values along a segment.
    src.line = [&q](Fcomp cp, double x0, double z0, double x1, double z1, int np) {
        return q.field(cp, x0, z0, x1, z1, np);
    };
    src.lfs = [&q](FSid id, double x, double z) { return q.lfs(id, x, z); };
    return src;
}

}  // namespace

void QuepField::plot(Fcomp cp, Afo foa, double xbeg, double xend, double zbeg, double zend, int npx, int npz,
                     char ext0, char ext1) const
{
    mlout_fieldplot(plotsource(*this), cp, foa, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void QuepField::phasemap(Fcomp cp, double xbeg, double xend, double zbeg, double zend, int npx, int npz,
                         char ext0, char ext1) const
{
    mlout_fieldphasemap(plotsource(*this), cp, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void QuepField::plot(FSid id, double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                     char ext1) const
{
    mlout_fieldplot(plotsource(*this), id, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void QuepField::plot(double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                     char ext1) const
{
    // With nine arguments this reaches the FSid overload. No component has to be chosen, so
    // vectorial fields are accepted too.
    plot(mW, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void QuepField::fplot(Fcomp cp, double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                      char ext1) const
{
    mlout_fieldfplot(plotsource(*this), cp, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void QuepField::movie(Fcomp cp, double xbeg, double xend, double zbeg, double zend, int npx, int npz, int ntfr,
                      char ext0, char ext1) const
{
    mlout_fieldmovie(plotsource(*this), cp, xbeg, xend, zbeg, zend, npx, npz, ntfr, ext0, ext1);
}

void QuepField::movie(double xbeg, double xend, double zbeg, double zend, int npx, int npz, int ntfr, char ext0,
                      char ext1) const
{
    // Must precede the choice below: in a vectorial field QF_pol describes only the first mode, so
    // it cannot name a principal component for the whole field.
    if (QF_vM) quepfielderror("movie, vM: specify a component");
    movie(principalcomp(QF_pol), xbeg, xend, zbeg, zend, npx, npz, ntfr, ext0, ext1);
}

void QuepField::fmovie(Fcomp cp, double xbeg, double xend, double zbeg, double zend, int npx, int npz, int ntfr,
                       char ext0, char ext1) const
{
    mlout_fieldfmovie(plotsource(*this), cp, xbeg, xend, zbeg, zend, npx, npz, ntfr, ext0, ext1);
}

void QuepField::fmovie(double xbeg, double xend, double zbeg, double zend, int npx, int npz, int ntfr, char ext0,
                       char ext1) const
{
    // The same restriction as in movie; the form with an explicit component stays open to
    // vectorial fields.
    if (QF_vM) quepfielderror("fmovie, vM: specify a component");
    fmovie(principalcomp(QF_pol), xbeg, xend, zbeg, zend, npx, npz, ntfr, ext0, ext1);
}

void QuepField::viewer(double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                       char ext1) const
{
    // Takes no component, so there is no vM test as in the short movie forms.
    mlout_fieldviewer(plotsource(*this), xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

// Effective index field: components at a point and on a mesh, the global phase, and
// the plot and viewer scripts through the common field plot frame.

#include <cmath>
#include <cstdio>
#include <string>

#include "eim/eimfield.h"
#include "matlab/fieldplot.h"
#include "numerics/meshsample.h"

namespace {

const Complex I1(0.0, 1.0);

}  // namespace

void EimField::needsolved(const char* fn) const
{
    if (hp.num != 2 || amp.nel != 2) eimerror((std::string(fn) + ": field not solved, call solve() first").c_str());
}

Complex EimField::zfield(double z) const
{
    return amp(0) * hp(0).field(z) + amp(1) * hp(1).field(z);
}

Complex EimField::zderiv(double z) const
{
    return amp(0) * hp(0).d_field(z) + amp(1) * hp(1).d_field(z);
}

Complex EimField::field(Fcomp cp, double x, double z) const
{
    if (cp < EX || cp > HZ) eimerror("field: cp not implemented");
    needsolved("field");
    if (pol == TE) {
        // Ey = V(x) F(z); H = i/(omega mu0) curl E: Hx = -i/(omega mu0) dEy/dz,
        // Hz = i/(omega mu0) dEy/dx (the profile of vp carries 1/(omega mu0) V').
        switch (cp) {
        case EY: return vp.field(EY, x) * zfield(z);
        case HX: return -I1 * invommu0 * vp.field(EY, x) * zderiv(z);
        case HZ: return I1 * vp.field(HZ, x) * zfield(z);
        default: return Complex(0.0);
        }
    }
    // Hy = V(x) F(z); E = -i/(omega eps0 eps) curl H: Ex = i/(omega eps0 eps) dHy/dz,
    // Ez = -i/(omega eps0 eps) dHy/dx, the profile of vp taken at its own permittivity.
    switch (cp) {
    case HY: return vp.field(HY, x) * zfield(z);
    case EX: return I1 * (invomep0 / str.eps(x, z)) * vp.field(HY, x) * zderiv(z);
    case EZ: return I1 * (vp.field(EZ, x) * vp.wg.eps(x) / str.eps(x, z)) * zfield(z);
    default: return Complex(0.0);
    }
}

Cmatrix EimField::field(Fcomp cp, Interval wx, int npx, Interval wz, int npz) const
{
    needsolved("field");
    {
        const std::string lm = meshlimit("field", npx, npz);
        if (!lm.empty()) eimerror(lm.c_str());
    }
    return samplemesh([this, cp](double x, double z) { return field(cp, x, z); }, wx.x0, wx.x1,
                      npx, wz.x0, wz.x1, npz);
}

void EimField::adjustphase(double phi)
{
    needsolved("adjustphase");
    amp.multeq(expi(phi));
}

void EimField::adjustphase(double x, double z)
{
    needsolved("adjustphase");
    adjustphase(-field(principalcomp(pol), x, z).arg());
}

void EimField::adjustphase(double xbeg, double xend, double zbeg, double zend, int numx, int numz)
{
    needsolved("adjustphase");
    const Fcomp cp = principalcomp(pol);
    {
        const std::string lm = meshlimit("adjustphase", numx + 1LL, numz + 1LL);
        if (!lm.empty()) eimerror(lm.c_str());
    }
    double xm, zm;
    maxsqmesh([this, cp](double x, double z) { return field(cp, x, z); }, xbeg, xend, numx, zbeg,
              zend, numz, xm, zm);
    adjustphase(xm, zm);
}

namespace {

// A scalar field with linear colour maps of its intensity images.
FieldPlotSource plotsource(const EimField& f)
{
    return meshplotsource(f, f.str, f.pol, f.lambda, 0, 1, eimerror);
}

}  // namespace

void EimField::plot(Fcomp cp, Afo foa, double xbeg, double xend, double zbeg, double zend, int npx, int npz,
                    char ext0, char ext1) const
{
    needsolved("plot");
    mlout_fieldplot(plotsource(*this), cp, foa, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void EimField::viewer(double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                      char ext1) const
{
    needsolved("viewer");
    mlout_fieldviewer(plotsource(*this), xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

// Field components of slab modes: real and complex profiles of all six components and
// the longitudinal Poynting component, propagation factors along z, and the field of a
// mode taken as a wave along x.

#include <cmath>

#include "slab/slamode.h"

double Mode::field(double x) const
{
    if (outside(x)) return 0.0;
    return piece[wg.layeridx(x)].bfld(x);
}

double Mode::d_field(double x) const
{
    if (outside(x)) return 0.0;
    return piece[wg.layeridx(x)].bder(x);
}

double Mode::field(Fcomp cp, double x) const
{
    if (cp == SX || cp == SY) return 0.0;
    if (outside(x)) return 0.0;
    const int l = wg.layeridx(x);
    const SmPiece& p = piece[l];
    if (cp == SZ) {
        const double phi = p.bfld(x);
        if (pol == TE) return 0.5 * beta * invommu0 * phi * phi;
        return 0.5 * beta * invomep0 * phi * phi / wg.eps(l);
    }
    // The cylindrical components have no entry in the field map.
    if (cp < EX || cp > HZ) return 0.0;
    if (zero(cp)) return 0.0;
    double v = sfd(cp) ? p.bfld(x) : p.bder(x);
    if (dnq(cp)) v *= p.inve;
    if (evi(cp)) v = -v;
    return v * fac(cp);
}

double Mode::field(Fcomp cp, Propdir d, double x) const
{
    if (cp < EX || cp > HZ) slabmodeerror("field, Propdir: cp");
    const double v = field(cp, x);
    return (d == BACK && brv(cp)) ? -v : v;
}

// ---------------------------------------------------------------- propagation factors

Complex Mode::efac(Propdir d, double z) const
{
    if (vM) return expmi(ckz(d) * z);
    const double bz = beta * z;
    if (ppt == EVANESC) return Complex(std::exp(d == FORW ? -bz : bz), 0.0);
    const double c = std::cos(bz), s = std::sin(bz);
    return (d == FORW) ? Complex(c, -s) : Complex(c, s);
}

void Mode::efac(double dzf, Complex& ef, double dzb, Complex& eb) const
{
    if (vM) {
        ef = expmi(kz * dzf);
        eb = expi(kz * dzb);
        return;
    }
    ef = efac(FORW, dzf);
    eb = efac(BACK, dzb);
}

Complex Mode::efac(Propdir d, Complex pert, double z) const
{
    if (vM) slabmodeerror("efac, pert: vM not implemented");
    const Complex c = ((ppt == EVANESC) ? Complex(0.0, -beta) : Complex(beta, 0.0)) + pert;
    return (d == FORW) ? expmi(c * z) : expi(c * z);
}

// ---------------------------------------------------------------- complex profiles

Complex Mode::cfield(Fcomp cp, Propdir d, double x) const
{
    if (vM) return cVfield(cp, d, x);
    const double v = field(cp, d, x);
    return img(cp) ? Complex(0.0, v) : Complex(v, 0.0);
}

void Mode::cfield(Fcomp cp, double x, Complex& ff, Complex& bf) const
{
    if (vM) {
        const Complex f = cVfield(cp, FORW, x);
        ff = f;
        bf = f;
        if (cVbrv(cp)) bf.neg();
        return;
    }
    if (cp < EX || cp > HZ) slabmodeerror("field, Propdir: cp");
    const double v = field(cp, x);
    ff = img(cp) ? Complex(0.0, v) : Complex(v, 0.0);
    bf = ff;
    if (brv(cp)) bf.neg();
}

// A vectorial mode: cVfield times exp(-i ckz[d] z), through the hand-over of the profile
// and efac.
Complex Mode::cfield(Fcomp cp, Propdir d, double x, double z) const
{
    return cfield(cp, d, x) * efac(d, z);
}

Complex Mode::vertfield(Fcomp cp, Propdir d, double z) const
{
    if (vM) return vertVfield(cp, d, z);
    switch (cp) {
    case EX: return -cfield(EZ, d, z);
    case EY: return cfield(EY, d, z);
    case EZ: return -cfield(EX, d, z);
    case HX: return -cfield(HZ, d, z);
    case HY: return cfield(HY, d, z);
    case HZ: return -cfield(HX, d, z);
    default: slabmodeerror("vertfield: cp");
    }
}

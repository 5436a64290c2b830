// Vectorial (oblique) slab modes: a TE or TM slab mode with a field dependence
// exp(-i ky y) along the slab plane propagates along z with kz^2 = betaq - ky^2 and
// carries all six components. Its field is computed from the principal profile through a
// complex field map; the overlaps follow from closed-form integrals of the pieces.

#include <cmath>

#include "slab/slamode.h"

namespace {
inline bool fieldcomp(Fcomp c)
{
    return c >= EX && c <= HZ;
}

}  // namespace

void Mode::vectorify(Complex kyv)
{
    vM = 1;
    ky = kyv;

    // kz on the branch with a positive real part, or, when purely imaginary, with a
    // non-positive imaginary part: a forward wave that decays along z.
    const Complex kzq = Complex(betaq, 0.0) - kyv * kyv;
    const double r = std::sqrt(kzq.abs());
    const double phi = kzq.args();
    Complex k(r * std::cos(0.5 * phi), r * std::sin(0.5 * phi));
    const double small = 1.0e-14 * r;
    if (std::fabs(k.re) > small) {
        if (k.re < 0.0) k.neg();
    } else {
        if (k.im > 0.0) k.neg();
    }
    if (std::fabs(k.re) < small) k.re = 0.0;
    if (std::fabs(k.im) < small) k.im = 0.0;
    kz = k;
    if (ckz.nel != 2) ckz = Cvector(2);
    ckz(FORW) = k;
    ckz(BACK) = -k;
    cVppt = (std::fabs(k.im) > std::fabs(k.re)) ? EVANESC : PROPAG;

    cVzero = Ivector(6);
    cVsfd = Ivector(6);
    cVdnq = Ivector(6);
    cVfac = Cvector(6);
    cVbrv = Ivector(6);
    const Complex I(0.0, 1.0);
    if (pol == TE) {
        // E = (0, kz, -ky) beta phi / betaq,
        // H = (-beta phi, i ky beta phi' / betaq, i kz beta phi' / betaq) / (omega mu0).
        const int z[6] = {1, 0, 0, 0, 0, 0};
        const int f[6] = {1, 1, 1, 1, 0, 0};
        const int b[6] = {0, 1, 0, 0, 0, 1};
        for (int c = 0; c < 6; ++c) {
            cVzero(c) = z[c];
            cVsfd(c) = f[c];
            cVdnq(c) = 0;
            cVbrv(c) = b[c];
        }
        cVfac(EX) = Complex(0.0, 0.0);
        cVfac(EY) = k / betaq;
        cVfac(EZ) = -kyv / betaq;
        cVfac(HX) = Complex(-invommu0, 0.0);
        cVfac(HY) = I * kyv * invommu0 / betaq;
        cVfac(HZ) = I * k * invommu0 / betaq;
    } else if (pol == TM) {
        // H = (0, kz, -ky) beta phi / betaq,
        // E = (beta phi, -i ky beta phi' / betaq, -i kz beta phi' / betaq) / (omega eps0 eps).
        const int z[6] = {0, 0, 0, 1, 0, 0};
        const int f[6] = {1, 0, 0, 1, 1, 1};
        const int d[6] = {1, 1, 1, 0, 0, 0};
        const int b[6] = {0, 0, 1, 0, 1, 0};
        for (int c = 0; c < 6; ++c) {
            cVzero(c) = z[c];
            cVsfd(c) = f[c];
            cVdnq(c) = d[c];
            cVbrv(c) = b[c];
        }
        cVfac(EX) = Complex(invomep0, 0.0);
        cVfac(EY) = -(I * kyv * invomep0 / betaq);
        cVfac(EZ) = -(I * k * invomep0 / betaq);
        cVfac(HX) = Complex(0.0, 0.0);
        cVfac(HY) = k / betaq;
        cVfac(HZ) = -kyv / betaq;
    }
    normalize(1.0);
}

Complex Mode::cVfield(Fcomp cp, Propdir d, double x) const
{
    if (!fieldcomp(cp)) slabmodeerror("cVfield: cp");
    if (cVzero(cp) || outside(x)) return Complex(0.0, 0.0);
    const SmPiece& p = piece[wg.layeridx(x)];
    double v = cVsfd(cp) ? p.bfld(x) : p.bder(x);
    v *= beta;
    if (cVdnq(cp)) v *= p.inve;
    if (d == BACK && cVbrv(cp)) v = -v;
    return cVfac(cp) * v;
}

Complex Mode::vertVfield(Fcomp cp, Propdir d, double z) const
{
    // The wave runs along x with its profile along z; the y direction, and with it the
    // sign of ky, stays as it is.
    switch (cp) {
    case EX: return -cVfield(EZ, d, z);
    case EY: return -cVfield(EY, d, z);
    case EZ: return -cVfield(EX, d, z);
    case HX: return cVfield(HZ, d, z);
    case HY: return cVfield(HY, d, z);
    case HZ: return cVfield(HX, d, z);
    default: slabmodeerror("vertVfield: cp");
    }
}

Complex Mode::num_cVintegrate(Fcomp cp, const Mode& m, Fcomp cpm, Interval i) const
{
    const double x0 = std::fmax(i.x0, -10.0);
    const double x1 = std::fmin(i.x1, 10.0);
    const double dx = (x1 - x0) * 1.0e-4;
    auto g = [&](double x) { return cVfield(cp, FORW, x).conj() * m.cVfield(cpm, FORW, x); };
    Complex s = (g(x0) + g(x0 + 10000 * dx)) * 0.5;
    for (int k = 1; k < 10000; ++k) s += g(x0 + k * dx);
    return s * dx;
}

// ---------------------------------------------------------------- overlaps

namespace {
// The four integrals of the vectorial overlap of a with b over the whole axis:
// Ex* Hy, Ey* Hx (electric field of a), Hy* Ex, Hx* Ey (magnetic field of a).
struct VIntegrals
{
    Complex j[4];
    VIntegrals(const Mode& a, const Mode& b)
    {
        Interval w;
        w.x0 = -OUTER_EXTENT;
        w.x1 = OUTER_EXTENT;
        j[0] = a.cVintegrate(EX, b, HY, w);
        j[1] = a.cVintegrate(EY, b, HX, w);
        j[2] = a.cVintegrate(HY, b, EX, w);
        j[3] = a.cVintegrate(HX, b, EY, w);
    }
};

const Fcomp first[4] = {EX, EY, HY, HX};
const Fcomp second[4] = {HY, HX, EX, EY};

// (J1 - J2 + J3 - J4) / 4 with the backward signs of the first mode's components (s1)
// and of the second mode's components (s2).
Complex combine(const VIntegrals& v, const Mode& a, int s1, const Mode& b, int s2)
{
    Complex t[4];
    for (int k = 0; k < 4; ++k) {
        t[k] = v.j[k];
        if (s1 && a.cVbrv(first[k])) t[k].neg();
        if (s2 && b.cVbrv(second[k])) t[k].neg();
    }
    return (t[0] - t[1] + t[2] - t[3]) * 0.25;
}
}  // namespace

Complex Mode::cVoverlap(Propdir d1, const Mode& m2, Propdir d2) const
{
    const VIntegrals v(*this, m2);
    return combine(v, *this, d1 == BACK, m2, d2 == BACK);
}

Complex cVoverlap(const Mode& m1, Propdir d1, const Mode& m2, Propdir d2)
{
    return m1.cVoverlap(d1, m2, d2);
}

void cVbidir_overlaps(const Mode& m1, const Mode& m2, Complex& off, Complex& ofb, Complex& obf,
                      Complex& obb)
{
    const VIntegrals v(m1, m2);
    off = combine(v, m1, 0, m2, 0);
    ofb = combine(v, m1, 0, m2, 1);
    obf = combine(v, m1, 1, m2, 0);
    obb = combine(v, m1, 1, m2, 1);
}

// Mode sets as field superpositions: field components, all six components at once, the
// vectorial form of a set, crossing overlap matrices.

#include <cmath>
#include <cstdio>

#include "slab/slamarr.h"
#include "slab/vosko.h"

namespace {
// An amplitude whose real and imaginary parts are both negligible contributes nothing.
inline bool negligible(const Complex& a)
{
    // A part that is not a number fails both comparisons, so such an amplitude is kept and shows
    // up in the sum instead of vanishing silently.
    return std::fabs(a.re) <= NEGLECT_FLD_CONTRIB && std::fabs(a.im) <= NEGLECT_FLD_CONTRIB;
}

// Sum over the modes of one field component EX .. HZ.
Complex component(const ModeArray& ma, const Cvector& famp, const Cvector& bamp, Fcomp cp,
                  double x, double z, double z0, double z1)
{
    Complex sum(0.0);
    for (int i = 0; i < ma.num; ++i) {
        const Complex& fa = famp.m[i];
        const Complex& ba = bamp.m[i];
        const bool fskip = negligible(fa), bskip = negligible(ba);
        // Skipped before the profile and the z factor are evaluated, so a mode without amplitude
        // costs almost nothing. With one direction present, the other is still left out of the sum
        // below.
        if (fskip && bskip) continue;
        const Mode& m = ma.mvec[i];
        Complex f, b, ef, eb;
        m.cfield(cp, x, f, b);
        m.efac(z - z0, ef, z - z1, eb);
        if (!fskip) sum += fa * f * ef;
        if (!bskip) sum += ba * b * eb;
    }
    return sum;
}
}  // namespace

Complex ModeArray::field(const Cvector& famp, const Cvector& bamp, Fcomp cp, double x,
                         double z, double z0, double z1) const
{
    // Longer vectors are accepted; entries from num on are ignored.
    if (famp.nel < num || bamp.nel < num) slamarrerror("field: array length mismatch");
    // The range test, the split at HZ and the default branch for SZ all rely on the Fcomp order EX
    // .. HZ, SX .. SZ.
    if (cp > SZ || cp < EX) slamarrerror("field: mysterious cp");
    if (cp <= HZ) return component(*this, famp, bamp, cp, x, z, z0, z1);
    auto c = [&](Fcomp k) { return component(*this, famp, bamp, k, x, z, z0, z1); };
    // Time-averaged Poynting vector 0.5 Re(E x H*).
    double s = 0.0;
    // Power is quadratic in the field, so each component is first summed over all modes and only
    // then multiplied. Adding up the powers of single modes would lose the cross terms between
    // them. Each case runs through the set four times.
    switch (cp) {
    case SX: s = (c(EY) * c(HZ).conj() - c(EZ) * c(HY).conj()).re; break;
    case SY: s = (c(EZ) * c(HX).conj() - c(EX) * c(HZ).conj()).re; break;
    default: s = (c(EX) * c(HY).conj() - c(EY) * c(HX).conj()).re; break;
    }
    return Complex(0.5 * s, 0.0);
}

Complex ModeArray::field(const Cvector& famp, const Cvector& bamp, Fcomp cp, double x,
                         double z) const
{
    return field(famp, bamp, cp, x, z, 0.0, 0.0);
}

void ModeArray::emfield(const Cvector& famp, const Cvector& bamp, double x, double z,
                        double z0, double z1, Complex& ex, Complex& ey, Complex& ez,
                        Complex& hx, Complex& hy, Complex& hz) const
{
    if (famp.nel < num || bamp.nel < num) slamarrerror("field: array length mismatch");
    // Indexed directly by the Fcomp value below, so the order must follow the enumeration with EX
    // at 0 and HZ at 5.
    Complex* out[6] = {&ex, &ey, &ez, &hx, &hy, &hz};
    // The loop only adds, so old contents must go first; an empty set yields six zeros. The six
    // outputs must be distinct objects.
    for (Complex* o : out) *o = Complex(0.0);
    for (int i = 0; i < num; ++i) {
        const Complex& fa = famp.m[i];
        const Complex& ba = bamp.m[i];
        const bool fskip = negligible(fa), bskip = negligible(ba);
        if (fskip && bskip) continue;
        const Mode& m = mvec[i];
        Complex ef, eb;
        m.efac(z - z0, ef, z - z1, eb);
        // Amplitude and z factor are the same for all six components, so they are multiplied once
        // per mode and only the profile is evaluated per component.
        const Complex fe = fa * ef, be = ba * eb;
        for (int cp = EX; cp <= HZ; ++cp) {
            Complex f, b;
            m.cfield(static_cast<Fcomp>(cp), x, f, b);
            if (!fskip) *out[cp] += fe * f;
            if (!bskip) *out[cp] += be * b;
        }
    }
}

void ModeArray::emfield(const Cvector& famp, const Cvector& bamp, double x, double z,
                        Complex& ex, Complex& ey, Complex& ez, Complex& hx, Complex& hy,
                        Complex& hz) const
{
    emfield(famp, bamp, x, z, 0.0, 0.0, ex, ey, ez, hx, hy, hz);
}

void ModeArray::vectorify(Complex ky)
{
    // Works in place: a caller who still needs the set as it was must copy it beforehand.
    for (int i = 0; i < num; ++i) mvec[i].vectorify(ky);
}

Cmatrix ModeArray::crossoverlap(Propdir hdir, const ModeArray& mv, Propdir vdir, double zpos,
                                Interval i) const
{
    std::fprintf(stderr, "marr: cro: used.\n");
    Cmatrix c(num, mv.num);
    for (int r = 0; r < num; ++r)
        for (int m = 0; m < mv.num; ++m)
            c(r, m) = mvec[r].crossoverlap(hdir, mv.mvec[m], vdir, zpos, i);
    return c;
}

void ModeArray::crossoverlap(const ModeArray& mv, double zpos, Interval i, Cmatrix& cff,
                             Cmatrix& cfb, Cmatrix& cbf, Cmatrix& cbb) const
{
    // Sized before the loop, because the mode overlaps are written straight into the elements;
    // previous contents are dropped. Three modes here and two in mv give four 3 x 2 matrices.
    cff = Cmatrix(num, mv.num);
    cfb = Cmatrix(num, mv.num);
    cbf = Cmatrix(num, mv.num);
    cbb = Cmatrix(num, mv.num);
    for (int r = 0; r < num; ++r)
        for (int m = 0; m < mv.num; ++m)
            mvec[r].crossoverlap(mv.mvec[m], zpos, i, cff(r, m), cfb(r, m), cbf(r, m),
                                 cbb(r, m));
}

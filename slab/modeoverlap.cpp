// Integrals of products of slab mode fields and the overlaps of two modes, all in
// closed form: the axis is cut into the sub-intervals on which both modes are given by
// one piece each, and the piece integrals are summed.

#include <cmath>

#include "slab/slamode.h"

namespace {

// Sum over the common sub-intervals of f(piece of a, piece of b, sub-interval), within
// i clipped by the walls of both modes.
template <class F>
double piecewalk(const Mode& a, const Mode& b, const Interval& i, F f)
{
    double x0 = i.x0, x1 = i.x1;
    if (a.bdt_b != OPEN && a.bp_b > x0) x0 = a.bp_b;
    if (a.bdt_t != OPEN && a.bp_t < x1) x1 = a.bp_t;
    if (b.bdt_b != OPEN && b.bp_b > x0) x0 = b.bp_b;
    if (b.bdt_t != OPEN && b.bp_t < x1) x1 = b.bp_t;
    if (!(x1 > x0) || std::fabs(x1 - x0) <= PIECE_END) return 0.0;
    double s = 0.0;
    walkpieces(a.wg, b.wg, x0, x1, [&](int l, int lm, const Interval& sub) {
        s += f(a.piece[l], b.piece[lm], sub);
    });
    return s;
}

// Integral over i of the product of a field part of a and one of b: f1 (f2) selects the
// profile (nonzero) or its derivative (zero) of a (b); w1 (w2) nonzero divides that part
// by the permittivity of its piece.
inline double productwalk(const Mode& a, const Mode& b, const Interval& i, int f1, int f2,
                          int w1, int w2)
{
    return piecewalk(a, b, i, [f1, f2, w1, w2](const SmPiece& p, const SmPiece& q,
                                               const Interval& v) {
        double t;
        if (f1) t = f2 ? p.intff(q, v) : p.intfd(q, v);
        else t = f2 ? p.intdf(q, v) : p.intdd(q, v);
        if (w1) t *= p.inve;
        if (w2) t *= q.inve;
        return t;
    });
}

inline bool fieldcomp(Fcomp c)
{
    return c >= EX && c <= HZ;
}
}  // namespace

// ---------------------------------------------------------------- real integrals

double Mode::integrate(FldorDer fod1, const Mode& m, FldorDer fod2, Interval i) const
{
    if (fod1 == FLD) {
        if (fod2 == FLD)
            return piecewalk(*this, m, i, [](const SmPiece& p, const SmPiece& q, const Interval& v) {
                return p.intff(q, v);
            });
        return piecewalk(*this, m, i, [](const SmPiece& p, const SmPiece& q, const Interval& v) {
            return p.intfd(q, v);
        });
    }
    if (fod2 == FLD)
        return piecewalk(*this, m, i, [](const SmPiece& p, const SmPiece& q, const Interval& v) {
            return p.intdf(q, v);
        });
    return piecewalk(*this, m, i, [](const SmPiece& p, const SmPiece& q, const Interval& v) {
        return p.intdd(q, v);
    });
}

double Mode::integrate(FldorDer fod1, FldorDer fod2, Interval i) const
{
    return integrate(fod1, *this, fod2, i);
}

double Mode::integrate(Fcomp cp, const Mode& m, Fcomp cpm, Interval i) const
{
    if (!fieldcomp(cp)) slabmodeerror("integrate: cp");
    // The field map has entries for EX .. HZ only; other partner components carry no
    // field here.
    if (!fieldcomp(cpm)) return 0.0;
    if (zero(cp) || m.zero(cpm)) return 0.0;
    const int f1 = sfd(cp), f2 = m.sfd(cpm);
    const int w1 = dnq(cp), w2 = m.dnq(cpm);
    double s = productwalk(*this, m, i, f1, f2, w1, w2);
    if (evi(cp)) s = -s;
    if (m.evi(cpm)) s = -s;
    return m.fac(cpm) * fac(cp) * s;
}

double Mode::integrate(Fcomp cp1, Fcomp cp2, Interval i) const
{
    return integrate(cp1, *this, cp2, i);
}

double integrate(const Mode& sm1, Fcomp cp1, const Mode& sm2, Fcomp cp2, Interval i)
{
    return sm1.integrate(cp1, sm2, cp2, i);
}

// ---------------------------------------------------------------- vectorial integrals

Complex Mode::cVintegrate(Fcomp cp, const Mode& m, Fcomp cpm, Interval i) const
{
    if (!fieldcomp(cp)) slabmodeerror("cVintegrate: cp");
    // The vectorial field map has entries for EX .. HZ only; other partner components
    // carry no field here.
    if (!fieldcomp(cpm)) return Complex(0.0, 0.0);
    if (cVzero(cp) || m.cVzero(cpm)) return Complex(0.0, 0.0);
    const int f1 = cVsfd(cp), f2 = m.cVsfd(cpm);
    const int w1 = cVdnq(cp), w2 = m.cVdnq(cpm);
    const double s = productwalk(*this, m, i, f1, f2, w1, w2);
    return cVfac(cp).conj() * m.cVfac(cpm) * (beta * m.beta * s);
}

// ---------------------------------------------------------------- complex integrals

Complex Mode::integrate(Propdir d1, Fcomp c1, int cc1, const Mode& m2, Propdir d2, Fcomp c2,
                        int cc2, Interval i) const
{
    if (vM) slabmodeerror("Mode::integrate (x): vM not implemented");
    if (!(i.x0 < i.x1)) return Complex(0.0, 0.0);
    double t = integrate(c1, m2, c2, i);
    if (!fieldcomp(c2)) return Complex(0.0, 0.0);
    if (d1 == BACK && brv(c1)) t = -t;
    if (d2 == BACK && brv(c2)) t = -t;
    Complex r(t, 0.0);
    if (img(c1)) {
        if (cc1) r.mulmi();
        else r.muli();
    }
    if (m2.img(c2)) {
        if (cc2) r.mulmi();
        else r.muli();
    }
    return r;
}

Complex Mode::integrate(Fcomp cp1, Propdir d1, int cc1, Fcomp cp2, Propdir d2, int cc2,
                        Interval i) const
{
    return integrate(d1, cp1, cc1, *this, d2, cp2, cc2, i);
}

Complex integrate(const Mode& m1, Propdir d1, Fcomp c1, int cc1, const Mode& m2, Propdir d2,
                  Fcomp c2, int cc2, Interval i)
{
    if (m1.vM) slabmodeerror("Mode::integrate (y): vM not implemented");
    return m1.integrate(d1, c1, cc1, m2, d2, c2, cc2, i);
}

// ---------------------------------------------------------------- overlaps

namespace {
// Phase of the transverse magnetic field relative to the electric one: i for an
// evanescent mode, 1 otherwise.
inline Complex phase(const Mode& m)
{
    return (m.ppt == EVANESC) ? Complex(0.0, 1.0) : Complex(1.0, 0.0);
}

inline double dirsign(Propdir d)
{
    return (d == BACK) ? -1.0 : 1.0;
}

// Electric field of a with the magnetic field of b: I1 - I2.
inline double eh(const Mode& a, const Mode& b)
{
    const Interval w(-OUTER_EXTENT, OUTER_EXTENT);
    return a.integrate(EX, b, HY, w) - a.integrate(EY, b, HX, w);
}

// Magnetic field of a with the electric field of b: I3 - I4.
inline double he(const Mode& a, const Mode& b)
{
    const Interval w(-OUTER_EXTENT, OUTER_EXTENT);
    return a.integrate(HY, b, EX, w) - a.integrate(HX, b, EY, w);
}
}  // namespace

Complex Mode::overlap(Propdir d1, const Mode& m2, Propdir d2) const
{
    if (vM) return cVoverlap(d1, m2, d2);
    const double a = eh(*this, m2);
    const double b = he(*this, m2);
    const Complex r = phase(m2) * (dirsign(d2) * a) + phase(*this).conj() * (dirsign(d1) * b);
    return r * 0.25;
}

Complex Mode::overlap_nc(Propdir d1, const Mode& m2, Propdir d2) const
{
    if (vM) slabmodeerror("overlap_nc: vM not implemented");
    const double a = eh(*this, m2);
    const double b = he(*this, m2);
    const Complex r = phase(m2) * (dirsign(d2) * a) + phase(*this) * (dirsign(d1) * b);
    return r * 0.25;
}

Complex Mode::overlap_ncns(Propdir d1, const Mode& m2, Propdir d2) const
{
    if (vM) slabmodeerror("overlap_ncns: vM not implemented");
    (void)d1;
    const double a = eh(*this, m2);
    return phase(m2) * (dirsign(d2) * a * 0.5);
}

Complex overlap(const Mode& m1, Propdir d1, const Mode& m2, Propdir d2)
{
    return m1.overlap(d1, m2, d2);
}

Complex overlap_nc(const Mode& m1, Propdir d1, const Mode& m2, Propdir d2)
{
    return m1.overlap_nc(d1, m2, d2);
}

Complex overlap_ncns(const Mode& m1, Propdir d1, const Mode& m2, Propdir d2)
{
    return m1.overlap_ncns(d1, m2, d2);
}

void bidir_overlaps(const Mode& m1, const Mode& m2, Complex& off, Complex& ofb, Complex& obf,
                    Complex& obb)
{
    if (m1.vM) {
        cVbidir_overlaps(m1, m2, off, ofb, obf, obb);
        return;
    }
    const Complex ca = phase(m2) * eh(m1, m2);
    const Complex cb = phase(m1).conj() * he(m1, m2);
    off = (ca + cb) * 0.25;
    ofb = (cb - ca) * 0.25;
    obf = (ca - cb) * 0.25;
    obb = (-ca - cb) * 0.25;
}

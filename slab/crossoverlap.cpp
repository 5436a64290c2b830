// Crossing overlaps: the overlap, on a line z = const, of a horizontal slab mode (layers
// along x, propagation along z) with a vertical slab mode (layers along z, propagation
// along x). On the line the vertical mode is a constant profile value times its
// propagation factor exp(-i k (x - xoffs)), so the overlap is a sum of closed-form
// integrals of the horizontal mode's pieces times a complex exponential.

#include <cmath>

#include "slab/slamode.h"

namespace {

// One term of the crossing overlap: horizontal component, component requested from the
// vertical mode, and the vertical mode's own component that supplies it.
struct CrossTerm
{
    Fcomp h;
    Fcomp v;
    Fcomp vown;
};

// Terms a, b, c, d of (conj(E_h) x H_v + E_v x conj(H_h)) . ez, combined as
// a - b + c - d.
const CrossTerm TERMS[4] = {{EX, HY, HY}, {EY, HX, HZ}, {HY, EX, EZ}, {HX, EY, EY}};

inline Complex combine(const Complex t[4])
{
    return (t[0] - t[1] + t[2] - t[3]) / 4.0;
}

// Term n for the four direction pairs, indexed 0 (FORW, FORW), 1 (FORW, BACK),
// 2 (BACK, FORW), 3 (BACK, BACK): cf, cb the horizontal integrals against the forward
// and backward vertical mode, vf, vb its field values. The backward horizontal field
// differs by the sign of the component only (rev), or not at all.
inline void fourterms(Complex t[4][4], int n, const Complex& cf, const Complex& cb,
                      const Complex& vf, const Complex& vb, bool rev)
{
    t[0][n] = cf * vf;
    t[1][n] = cb * vb;
    if (rev) {
        t[2][n] = (-cf) * vf;
        t[3][n] = (-cb) * vb;
    } else {
        t[2][n] = t[0][n];
        t[3][n] = t[1][n];
    }
}

inline void combinefour(const Complex t[4][4], Complex& cff, Complex& cfb, Complex& cbf,
                        Complex& cbb)
{
    cff = combine(t[0]);
    cfb = combine(t[1]);
    cbf = combine(t[2]);
    cbb = combine(t[3]);
}
}  // namespace

// ---------------------------------------------------------------- crossing integrals

Complex Mode::cross_int(Fcomp cp, int l, Complex ceexp, double xoffs, Interval i) const
{
    if (i.x0 > i.x1) return Complex(0.0, 0.0);
    const SmPiece& p = piece[l];
    Complex r;
    // A real constant (propagating vertical mode) gives an oscillating kernel, an
    // imaginary one (evanescent vertical mode) a real exponential.
    if (std::fabs(ceexp.re) > 1.0e-10) {
        r = sfd(cp) ? p.crintfCiS(ceexp.re, xoffs, i) : p.crintdCiS(ceexp.re, xoffs, i);
    } else {
        r = sfd(cp) ? p.crintfExp(ceexp.im, xoffs, i) : p.crintdExp(ceexp.im, xoffs, i);
    }
    if (dnq(cp)) r *= p.inve;
    return r;
}

Complex Mode::cross_int(Fcomp cp, Complex ceexp, double xoffs, Interval i) const
{
    if (i.x0 > i.x1) slabmodeerror("cross_int: i.x0 > i.x1");
    Complex s(0.0, 0.0);
    walkpieces(wg, i.x0, i.x1, [&](int l, const Interval& sub) {
        s += cross_int(cp, l, ceexp, xoffs, sub);
    });
    return s;
}

Complex Mode::cVcross_int(Fcomp cp, Complex ceexp, double xoffs, Interval i) const
{
    if (i.x0 > i.x1) slabmodeerror("cVcross_int: i.x0 > i.x1");
    Complex s(0.0, 0.0);
    walkpieces(wg, i.x0, i.x1, [&](int l, const Interval& sub) {
        const SmPiece& p = piece[l];
        Complex t = cVsfd(cp) ? p.crintfcE(ceexp, xoffs, sub) : p.crintdcE(ceexp, xoffs, sub);
        if (cVdnq(cp)) t *= p.inve;
        s += t;
    });
    return cVfac(cp).conj() * s * beta;
}

// ---------------------------------------------------------------- scalar crossing overlaps

namespace {
// Range of the crossing integral: i clipped to the walls of the horizontal mode.
inline void clipped(const Mode& m, const Interval& i, double& x0, double& x1)
{
    x0 = i.x0;
    x1 = i.x1;
    if (m.bdt_b != OPEN && m.bp_b > x0) x0 = m.bp_b;
    if (m.bdt_t != OPEN && m.bp_t < x1) x1 = m.bp_t;
}

// Conjugated field factor of horizontal component cp for the forward direction: the
// crossing integral of the raw profile times this is the integral of conj(profile).
inline Complex hfactor(const Mode& m, Fcomp cp, const Complex& c)
{
    Complex r = c * m.fac(cp);
    if (m.img(cp)) r.mulmi();
    if (m.evi(cp)) r.neg();
    return r;
}
}  // namespace

Complex Mode::crossoverlap(Propdir hdir, const Mode& mv, Propdir vdir, double zpos,
                           Interval i) const
{
    if (vM) return cVcrossoverlap(hdir, mv, vdir, zpos, i);
    Interval r;
    clipped(*this, i, r.x0, r.x1);
    const double xoffs = (vdir == FORW) ? r.x0 : r.x1;
    const Complex k = mv.cbeta(vdir);
    Complex t[4];
    for (int n = 0; n < 4; ++n) {
        const CrossTerm& ct = TERMS[n];
        if (zero(ct.h) || mv.zero(ct.vown)) continue;
        Complex c = hfactor(*this, ct.h, cross_int(ct.h, k, xoffs, r));
        if (hdir == BACK && brv(ct.h)) c.neg();
        t[n] = c * mv.vertfield(ct.v, vdir, zpos);
    }
    return combine(t);
}

void Mode::crossoverlap(const Mode& mv, double zpos, Interval i, Complex& cff, Complex& cfb,
                        Complex& cbf, Complex& cbb) const
{
    if (vM) {
        cVcrossoverlap(mv, zpos, i, cff, cfb, cbf, cbb);
        return;
    }
    Interval r;
    clipped(*this, i, r.x0, r.x1);
    // Index: 0 (FORW, FORW), 1 (FORW, BACK), 2 (BACK, FORW), 3 (BACK, BACK).
    Complex t[4][4];
    for (int n = 0; n < 4; ++n) {
        const CrossTerm& ct = TERMS[n];
        if (zero(ct.h) || mv.zero(ct.vown)) continue;
        const Complex cf = hfactor(*this, ct.h, cross_int(ct.h, mv.cbeta(FORW), r.x0, r));
        const Complex cb = hfactor(*this, ct.h, cross_int(ct.h, mv.cbeta(BACK), r.x1, r));
        const Complex vf = mv.vertfield(ct.v, FORW, zpos);
        const Complex vb = mv.vertfield(ct.v, BACK, zpos);
        fourterms(t, n, cf, cb, vf, vb, brv(ct.h));
    }
    combinefour(t, cff, cfb, cbf, cbb);
}

// ---------------------------------------------------------------- vectorial crossing overlaps

Complex Mode::cVcrossoverlap(Propdir hdir, const Mode& mv, Propdir vdir, double zpos,
                             Interval i) const
{
    Interval r;
    clipped(*this, i, r.x0, r.x1);
    const double xoffs = (vdir == FORW) ? r.x0 : r.x1;
    const Complex k = mv.ckz(vdir);
    Complex t[4];
    for (int n = 0; n < 4; ++n) {
        const CrossTerm& ct = TERMS[n];
        if (cVzero(ct.h) || mv.cVzero(ct.vown)) continue;
        Complex c = cVcross_int(ct.h, k, xoffs, r);
        if (hdir == BACK && cVbrv(ct.h)) c.neg();
        t[n] = c * mv.vertVfield(ct.v, vdir, zpos);
    }
    return combine(t);
}

void Mode::cVcrossoverlap(const Mode& mv, double zpos, Interval i, Complex& cff, Complex& cfb,
                          Complex& cbf, Complex& cbb) const
{
    Interval r;
    clipped(*this, i, r.x0, r.x1);
    Complex t[4][4];
    for (int n = 0; n < 4; ++n) {
        const CrossTerm& ct = TERMS[n];
        if (cVzero(ct.h) || mv.cVzero(ct.vown)) continue;
        const Complex cf = cVcross_int(ct.h, mv.ckz(FORW), r.x0, r);
        const Complex cb = cVcross_int(ct.h, mv.ckz(BACK), r.x1, r);
        const Complex vf = mv.vertVfield(ct.v, FORW, zpos);
        const Complex vb = mv.vertVfield(ct.v, BACK, zpos);
        fourterms(t, n, cf, cb, vf, vb, cVbrv(ct.h));
    }
    combinefour(t, cff, cfb, cbf, cbb);
}

// ---------------------------------------------------------------- numerical check

Complex crossoverlap_num(const Mode& mh, Propdir hdir, const Mode& mv, Propdir vdir,
                         double zpos, double xoffs, Interval i)
{
    if (mh.bdt_b != OPEN && i.x0 < mh.bp_b) slabmodeerror("co_num: bounds, i.x0");
    if (mh.bdt_t != OPEN && i.x1 > mh.bp_t) slabmodeerror("co_num: bounds, i.x1");
    const double dx = (i.x1 - i.x0) * 1.0e-4;
    const Complex vex = mv.vertfield(EX, vdir, zpos);
    const Complex vey = mv.vertfield(EY, vdir, zpos);
    const Complex vhx = mv.vertfield(HX, vdir, zpos);
    const Complex vhy = mv.vertfield(HY, vdir, zpos);
    Complex s(0.0, 0.0);
    for (int k = 1; k <= 10000; ++k) {
        const double x = i.x0 + (k - 0.5) * dx;
        const Complex e = mv.efac(vdir, x - xoffs);
        const Complex ex = mh.cfield(EX, hdir, x), ey = mh.cfield(EY, hdir, x);
        const Complex hx = mh.cfield(HX, hdir, x), hy = mh.cfield(HY, hdir, x);
        s += ex.conj() * (vhy * e) - ey.conj() * (vhx * e) + (vex * e) * hy.conj() -
             (vey * e) * hx.conj();
    }
    return s * dx / 4.0;
}

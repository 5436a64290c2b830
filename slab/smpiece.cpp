// Closed-form field pieces of one slab layer: the steps of the transverse resonance
// sweep, evaluation, node counts, maxima and integrals of one or two pieces.

#include <cmath>

#include "numerics/error.h"
#include "numerics/inout.h"
#include "numerics/integral.h"
#include "numerics/physconst.h"
#include "slab/slamode.h"

const double NEGLECT_FLD_CONTRIB = 1.0e-300;

namespace {
// Oscillating pieces with more extrema than this take their maximum in closed form.
const double MAXF_CLOSEDFORM_EXTREMA = 200.0;
}  // namespace

void slabmodeerror(const char* m)
{
    fatalexit("\nslamode: %s.\n", m);
}

namespace {

// Basic functions of a piece term: exp, sin or cos of p (x - r).
enum Basic { BE, BS, BC };

// One term of a piece: coefficient times a basic function of p (x - r).
struct Term {
    double c;
    Basic f;
    double p;
    double r;
};

// The two terms of the field (der = 0) or of the derivative divided by g (der = 1).
void terms(const SmPiece& s, int der, Term& t1, Term& t2)
{
    if (s.bhv == HYP) {
        t1 = Term{s.A, BE, s.g, s.xa};
        t2 = Term{der ? -s.B : s.B, BE, -s.g, s.xb};
    } else {
        if (der) {
            t1 = Term{s.A, BC, s.g, s.xa};
            t2 = Term{-s.B, BS, s.g, s.xb};
        } else {
            t1 = Term{s.A, BS, s.g, s.xa};
            t2 = Term{s.B, BC, s.g, s.xb};
        }
    }
}

// Integral over [x0, x1] of the product of two basic functions.
double basicprod(const Term& u, const Term& v, double x0, double x1)
{
    switch (u.f) {
    case BE:
        switch (v.f) {
        case BE: return intfEE(u.p, u.r, v.p, v.r, x0, x1);
        case BS: return intfES(u.p, u.r, v.p, v.r, x0, x1);
        default: return intfEC(u.p, u.r, v.p, v.r, x0, x1);
        }
    case BS:
        switch (v.f) {
        case BE: return intfSE(u.p, u.r, v.p, v.r, x0, x1);
        case BS: return intfSS(u.p, u.r, v.p, v.r, x0, x1);
        default: return intfSC(u.p, u.r, v.p, v.r, x0, x1);
        }
    default:
        switch (v.f) {
        case BE: return intfCE(u.p, u.r, v.p, v.r, x0, x1);
        case BS: return intfCS(u.p, u.r, v.p, v.r, x0, x1);
        default: return intfCC(u.p, u.r, v.p, v.r, x0, x1);
        }
    }
}

bool regular(const SmPiece& s)
{
    return s.bhv == HYP || s.bhv == OSC;
}

// Integral over [x0, x1] of the product of two terms. A term whose coefficient is
// negligible is skipped, as in the field evaluation: the exponential it multiplies may
// overflow over a long interval (the growing term of an outer piece, set to 0 at a
// root, over a cladding tens of micrometres thick), and 0 times inf is no number.
double termprod(const Term& u, const Term& v, double x0, double x1)
{
    if (std::fabs(u.c) <= NEGLECT_FLD_CONTRIB || std::fabs(v.c) <= NEGLECT_FLD_CONTRIB) return 0.0;
    return u.c * v.c * basicprod(u, v, x0, x1);
}

// Integral over iv of (field or derivative / g of p) times (field or derivative / g of q).
double pairint(const SmPiece& p, int dp, const SmPiece& q, int dq, const Interval& iv)
{
    if (!regular(p) || !regular(q)) return 0.0;
    Term p1, p2, q1, q2;
    terms(p, dp, p1, p2);
    terms(q, dq, q1, q2);
    const double x0 = iv.x0, x1 = iv.x1;
    return termprod(p1, q1, x0, x1) + termprod(p1, q2, x0, x1) + termprod(p2, q1, x0, x1)
           + termprod(p2, q2, x0, x1);
}

// Integrals over [x0, x1] of a term, coefficient included, times cos(cr (x - xr)) and
// sin(cr (x - xr)); 0 for a negligible coefficient (see termprod).
void cosin(const Term& t, double cr, double xr, double x0, double x1, double& ic, double& is)
{
    ic = is = 0.0;
    if (std::fabs(t.c) <= NEGLECT_FLD_CONTRIB) return;
    const Term c{1.0, BC, cr, xr};
    const Term s{1.0, BS, cr, xr};
    ic = t.c * basicprod(t, c, x0, x1);
    is = t.c * basicprod(t, s, x0, x1);
}

// Integral over iv of (field or derivative / g) times exp(-i cr (x - xr)).
Complex cisint(const SmPiece& p, int der, double cr, double xr, const Interval& iv)
{
    if (!regular(p)) return Complex(0.0, 0.0);
    Term t1, t2;
    terms(p, der, t1, t2);
    double c1, s1, c2, s2;
    cosin(t1, cr, xr, iv.x0, iv.x1, c1, s1);
    cosin(t2, cr, xr, iv.x0, iv.x1, c2, s2);
    return Complex(c1 + c2, -(s1 + s2));
}

// Integral over iv of (field or derivative / g) times exp(cr (x - xr)).
Complex expint(const SmPiece& p, int der, double cr, double xr, const Interval& iv)
{
    if (!regular(p)) return Complex(0.0, 0.0);
    Term t1, t2;
    terms(p, der, t1, t2);
    const Term e{1.0, BE, cr, xr};
    return Complex(termprod(t1, e, iv.x0, iv.x1) + termprod(t2, e, iv.x0, iv.x1), 0.0);
}

// Integral over iv of (field or derivative / g) times exp(-i kr (x - xr)), complex kr.
Complex cexpint(const SmPiece& p, int der, Complex kr, double xr, const Interval& iv)
{
    if (p.bhv == HYP) {
        // exp(g (x - xa)) = exp(-g (xa - xr)) exp(-i (kr + i g) (x - xr)) / exp(-i kr ...);
        // a negligible coefficient leaves its exponential out (see termprod).
        Complex s(0.0, 0.0);
        if (std::fabs(p.A) > NEGLECT_FLD_CONTRIB) {
            const double fa = p.A * std::exp(-p.g * (p.xa - xr));
            s += intcexp(kr + Complex(0.0, p.g), xr, iv.x0, iv.x1) * fa;
        }
        if (std::fabs(p.B) > NEGLECT_FLD_CONTRIB) {
            const double fb = (der ? -p.B : p.B) * std::exp(p.g * (p.xb - xr));
            s += intcexp(kr - Complex(0.0, p.g), xr, iv.x0, iv.x1) * fb;
        }
        return s;
    }
    if (p.bhv == OSC) {
        const Complex im(kr - p.g);  // the exp(+i g x) parts
        const Complex ip(kr + p.g);  // the exp(-i g x) parts
        const Complex Im = intcexp(im, xr, iv.x0, iv.x1);
        const Complex Ip = intcexp(ip, xr, iv.x0, iv.x1);
        const Complex ea = expi(p.g * (xr - p.xa));
        const Complex eb = expi(p.g * (xr - p.xb));
        // sin(u) = (e^{iu} - e^{-iu}) / (2i), cos(u) = (e^{iu} + e^{-iu}) / 2.
        const Complex halfmi(0.0, -0.5);  // 1 / (2i)
        Complex s1, s2, c1, c2;  // coefficients of Im and Ip
        if (!der) {
            s1 = halfmi * ea * p.A;
            s2 = -(halfmi * ea.conj() * p.A);
            c1 = eb * (0.5 * p.B);
            c2 = eb.conj() * (0.5 * p.B);
        } else {
            // d/dx: A cos(g (x - xa)) - B sin(g (x - xb)), the factor g applied by the caller.
            s1 = ea * (0.5 * p.A);
            s2 = ea.conj() * (0.5 * p.A);
            c1 = -(halfmi * eb * p.B);
            c2 = halfmi * eb.conj() * p.B;
        }
        return Im * (s1 + c1) + Ip * (s2 + c2);
    }
    return Complex(0.0, 0.0);
}
}  // namespace

// ---------------------------------------------------------------- set-up

void SmPiece::init(Polarization p, Interval i, double ev, double lambda)
{
    pol = p;
    bif = i.x0;
    tif = i.x1;
    k0 = TWOPI / lambda;
    k0nq = k0 * k0 * ev;
    inve = 1.0 / ev;
}

void SmPiece::init(Interval i, double ev, double ecv, double lambda)
{
    pol = TM;
    bif = i.x0;
    tif = i.x1;
    k0 = TWOPI / lambda;
    k0nq = k0 * k0 * ev;
    inve = 1.0 / ecv;
}


// ---------------------------------------------------------------- evaluation

double SmPiece::bfld(double x) const
{
    double f = 0.0;
    if (bhv == HYP) {
        if (std::fabs(A) > NEGLECT_FLD_CONTRIB) f += A * std::exp(g * (x - xa));
        if (std::fabs(B) > NEGLECT_FLD_CONTRIB) f += B * std::exp(g * (xb - x));
    } else {
        if (std::fabs(A) > NEGLECT_FLD_CONTRIB) f += A * std::sin(g * (x - xa));
        if (std::fabs(B) > NEGLECT_FLD_CONTRIB) f += B * std::cos(g * (x - xb));
    }
    return f;
}

double SmPiece::bder(double x) const
{
    double f = 0.0;
    if (bhv == HYP) {
        if (std::fabs(A) > NEGLECT_FLD_CONTRIB) f += g * A * std::exp(g * (x - xa));
        if (std::fabs(B) > NEGLECT_FLD_CONTRIB) f -= g * B * std::exp(g * (xb - x));
    } else {
        if (std::fabs(A) > NEGLECT_FLD_CONTRIB) f += g * A * std::cos(g * (x - xa));
        if (std::fabs(B) > NEGLECT_FLD_CONTRIB) f += g * B * std::sin(g * (xb - x));
    }
    return f;
}

int SmPiece::nodes(double x0, double x1) const
{
    if (bhv == HYP) return exp_nodes(A, B, g, xa, xb, x0, x1);
    return harmon_nodes(A, B, g, xa, x0, x1);
}

int SmPiece::dnodes(double x0, double x1) const
{
    if (bhv == HYP) return exp_nodes(g * A, -g * B, g, xa, xb, x0, x1);
    return harmon_nodes(-g * B, g * A, g, xa, x0, x1);
}

double SmPiece::maxf(Interval i) const
{
    if (bhv == HYP) return exp_max(A, B, g, xa, xb, i.x0, i.x1);
    // |A sin(u) + B cos(u)| reaches its amplitude sqrt(A^2 + B^2) at every extremum. A
    // layer with many extrema (thick, or high order) takes it in closed form instead of
    // evaluating each extremum, which made the search quadratic in the number of modes.
    if (g * (i.x1 - i.x0) > MAXF_CLOSEDFORM_EXTREMA * PI) return std::hypot(A, B);
    return harmon_max(A, B, g, xa, i.x0, i.x1);
}

double SmPiece::intbfq() const
{
    return intbfq(bif, tif);
}

double SmPiece::intbfq(double x0, double x1) const
{
    if (bhv == HYP) {
        // A negligible coefficient leaves its overflowing exponential out (see termprod).
        const bool a = std::fabs(A) > NEGLECT_FLD_CONTRIB, b = std::fabs(B) > NEGLECT_FLD_CONTRIB;
        if (a && !b) return A * A * intfEEpp(g, xa, x0, x1);
        if (b && !a) return B * B * intfEEpp(-g, xb, x0, x1);
        if (!a && !b) return 0.0;
        return intfqHYP(A, B, g, xa, xb, x0, x1);
    }
    return intfqOSC(A, B, g, xa, x0, x1);
}

// ---------------------------------------------------------------- products of two pieces

double SmPiece::intff(const SmPiece& mp, const Interval& iv) const
{
    return pairint(*this, 0, mp, 0, iv);
}

double SmPiece::intfd(const SmPiece& mp, const Interval& iv) const
{
    return mp.g * pairint(*this, 0, mp, 1, iv);
}

double SmPiece::intdf(const SmPiece& mp, const Interval& iv) const
{
    return g * pairint(*this, 1, mp, 0, iv);
}

double SmPiece::intdd(const SmPiece& mp, const Interval& iv) const
{
    return g * mp.g * pairint(*this, 1, mp, 1, iv);
}

// ---------------------------------------------------------------- crossing integrals

Complex SmPiece::crintfCiS(double cr, double xr, const Interval& iv) const
{
    return cisint(*this, 0, cr, xr, iv);
}

Complex SmPiece::crintdCiS(double cr, double xr, const Interval& iv) const
{
    return cisint(*this, 1, cr, xr, iv) * g;
}

Complex SmPiece::crintfExp(double cr, double xr, const Interval& iv) const
{
    return expint(*this, 0, cr, xr, iv);
}

Complex SmPiece::crintdExp(double cr, double xr, const Interval& iv) const
{
    return expint(*this, 1, cr, xr, iv) * g;
}

Complex SmPiece::crintfcE(Complex kr, double xr, const Interval& iv) const
{
    return cexpint(*this, 0, kr, xr, iv);
}

Complex SmPiece::crintdcE(Complex kr, double xr, const Interval& iv) const
{
    return cexpint(*this, 1, kr, xr, iv) * g;
}

// ---------------------------------------------------------------- services

void SmPiece::translate(double dx)
{
    bif += dx;
    tif += dx;
    xa += dx;
    xb += dx;
}

void SmPiece::write(FILE* dat) const
{
    comment("(( SmPiece))", dat);
    comment("pol", dat);
    fputint(pol, dat);
    comment("bif", dat);
    fputdouble(bif, dat);
    comment("tif", dat);
    fputdouble(tif, dat);
    comment("k0", dat);
    fputdouble(k0, dat);
    comment("A", dat);
    fputdouble(A, dat);
    comment("B", dat);
    fputdouble(B, dat);
    comment("g", dat);
    fputdouble(g, dat);
    comment("xa", dat);
    fputdouble(xa, dat);
    comment("xb", dat);
    fputdouble(xb, dat);
    comment("bhv", dat);
    fputint(bhv, dat);
    comment("k0nq", dat);
    fputdouble(k0nq, dat);
    comment("1/(n*n)", dat);
    fputdouble(inve, dat);
}

void SmPiece::read(FILE* dat)
{
    pol = Polarization(fgetint(dat));
    bif = fgetdouble(dat);
    tif = fgetdouble(dat);
    k0 = fgetdouble(dat);
    A = fgetdouble(dat);
    B = fgetdouble(dat);
    g = fgetdouble(dat);
    xa = fgetdouble(dat);
    xb = fgetdouble(dat);
    bhv = FldBhv(fgetint(dat));
    k0nq = fgetdouble(dat);
    inve = fgetdouble(dat);
}

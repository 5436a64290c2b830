#include "numerics/integral.h"

#include <cmath>

#include "numerics/error.h"
#include "numerics/physconst.h"

namespace {

// Coefficients of magnitude below this take the first-order expansion.
const double QSMALL = 1.0e-5;
// Bounds of larger magnitude stand for an infinite bound in the exponential
// antiderivatives.
const double XINF = 5.0e19;

inline bool beyond(const double& x) { return std::fabs(x) > XINF; }

// The number of zeros of a harmonic function over an interval, computed as a difference
// of floors, converted to int. A NaN (a non-finite coefficient, wavenumber or bound) or a
// count beyond the range of int cannot be a count: the program ends with a message
// instead.
int nodecount(double cnt)
{
    if (std::isnan(cnt)) interror("harmon_nodes: node count not a number (non-finite field or layer)");
    if (!(cnt > -INT_RANGE_END && cnt < INT_RANGE_END)) {
        interror("harmon_nodes: more than 2^31 nodes in the interval (layer too thick)");
    }
    return static_cast<int>(cnt);
}

// Sine and cosine of one angle, written next to each other so that the compiler can
// evaluate them together (one sincos call with glibc).
inline void sico(const double& t, double& s, double& c)
{
    s = std::sin(t);
    c = std::cos(t);
}

// Integral over [y0, y1] (length L) of cos(q y + th0) and of sin(q y + th0), by the
// magnitude of q: exact antiderivative in product form, first-order expansion about
// y = 0, or the constant integrand.
double icos(const double& q, const double& th0, const double& y0, const double& y1,
            const double& L)
{
    if (std::fabs(q) >= QSMALL) {
        const double t0 = q * y0 + th0;
        const double t1 = q * y1 + th0;
        const double m = 0.5 * (t0 + t1);
        const double h = 0.5 * (t1 - t0);
        return 2.0 * std::cos(m) * std::sin(h) / q;
    }
    if (q != 0.0) {
        double s, c;
        sico(th0, s, c);
        return L * c - q * s * (y1 * y1 - y0 * y0) * 0.5;
    }
    return L * std::cos(th0);
}

double isin(const double& q, const double& th0, const double& y0, const double& y1,
            const double& L)
{
    if (std::fabs(q) >= QSMALL) {
        const double t0 = q * y0 + th0;
        const double t1 = q * y1 + th0;
        const double m = 0.5 * (t0 + t1);
        const double h = 0.5 * (t1 - t0);
        return 2.0 * std::sin(m) * std::sin(h) / q;
    }
    if (q != 0.0) {
        double s, c;
        sico(th0, s, c);
        return L * s + q * c * (y1 * y1 - y0 * y0) * 0.5;
    }
    return L * std::sin(th0);
}

// Common quantities of the harmonic products: A - B = (p1 - p2) y - phi,
// A + B = (p1 + p2) y + psi, y = x - (r1 + r2)/2.
struct HarmonicSetup
{
    double qd, thd;  // difference part: coefficient and phase offset (-phi)
    double qs, ths;  // sum part: coefficient and phase offset (psi)
    double y0, y1, L;

    HarmonicSetup(const double& p1, const double& r1, const double& p2, const double& r2,
                  const double& x0, const double& x1)
    {
        const double rm = 0.5 * (r1 + r2);
        const double dr = r1 - r2;
        qd = p1 - p2;
        thd = -0.5 * (p1 + p2) * dr;
        qs = p1 + p2;
        ths = 0.5 * (p2 - p1) * dr;
        y0 = x0 - rm;
        y1 = x1 - rm;
        L = x1 - x0;
    }
};

// Value of exp(e) at a bound, 0 beyond 5e19.
inline double expbound(const double& x, const double& e)
{
    return beyond(x) ? 0.0 : std::exp(e);
}

// Antiderivatives of the mixed products, 0 at a bound beyond 5e19.
// exp(pe (x - re)) (pe cos(ph (x - rh)) + ph sin(ph (x - rh)))
double gexpcos(const double& pe, const double& re, const double& ph, const double& rh,
               const double& x)
{
    if (beyond(x)) return 0.0;
    double s, c;
    sico(ph * (x - rh), s, c);
    return std::exp(pe * (x - re)) * (pe * c + ph * s);
}

// exp(pe (x - re)) (pe sin(ph (x - rh)) - ph cos(ph (x - rh)))
double gexpsin(const double& pe, const double& re, const double& ph, const double& rh,
               const double& x)
{
    if (beyond(x)) return 0.0;
    double s, c;
    sico(ph * (x - rh), s, c);
    return std::exp(pe * (x - re)) * (pe * s - ph * c);
}

// a sin(t) + b cos(t)
inline double harmonval(const double& a, const double& b, const double& t)
{
    double s, c;
    sico(t, s, c);
    return a * s + b * c;
}

// Phase chi with a sin(t) + b cos(t) = R sin(t + chi); not for a = b = 0.
inline double harmonphase(const double& a, const double& b)
{
    if (a == 0.0) return 0.5 * PI;
    double chi = std::atan(b / a);
    if (a < 0.0) chi += PI;
    return chi;
}

}  // namespace

double intfCC(const double& p1, const double& r1, const double& p2, const double& r2,
              const double& x0, const double& x1)
{
    const HarmonicSetup h(p1, r1, p2, r2, x0, x1);
    const double d = icos(h.qd, h.thd, h.y0, h.y1, h.L);
    const double s = icos(h.qs, h.ths, h.y0, h.y1, h.L);
    return 0.5 * d + 0.5 * s;
}

double intfCS(const double& p1, const double& r1, const double& p2, const double& r2,
              const double& x0, const double& x1)
{
    const HarmonicSetup h(p1, r1, p2, r2, x0, x1);
    const double d = isin(h.qd, h.thd, h.y0, h.y1, h.L);
    const double s = isin(h.qs, h.ths, h.y0, h.y1, h.L);
    return 0.5 * s - 0.5 * d;
}

double intfSC(const double& p1, const double& r1, const double& p2, const double& r2,
              const double& x0, const double& x1)
{
    const HarmonicSetup h(p1, r1, p2, r2, x0, x1);
    const double d = isin(h.qd, h.thd, h.y0, h.y1, h.L);
    const double s = isin(h.qs, h.ths, h.y0, h.y1, h.L);
    return 0.5 * s + 0.5 * d;
}

double intfSS(const double& p1, const double& r1, const double& p2, const double& r2,
              const double& x0, const double& x1)
{
    const HarmonicSetup h(p1, r1, p2, r2, x0, x1);
    const double d = icos(h.qd, h.thd, h.y0, h.y1, h.L);
    const double s = icos(h.qs, h.ths, h.y0, h.y1, h.L);
    return 0.5 * d - 0.5 * s;
}

double intfEE(const double& p1, const double& r1, const double& p2, const double& r2,
              const double& x0, const double& x1)
{
    const double s = p1 + p2;
    if (std::fabs(s) < QSMALL) {
        const double psi = 0.5 * (p2 - p1) * (r1 - r2);
        const double L = x1 - x0;
        if (s == 0.0) return L * std::exp(psi);
        const double rm = 0.5 * (r1 + r2);
        const double y0 = x0 - rm;
        const double y1 = x1 - rm;
        return std::exp(psi) * (L + s * (y1 * y1 - y0 * y0) * 0.5);
    }
    const double f1 = expbound(x1, p1 * (x1 - r1) + p2 * (x1 - r2));
    const double f0 = expbound(x0, p1 * (x0 - r1) + p2 * (x0 - r2));
    return (f1 - f0) / s;
}

double intfEC(const double& p1, const double& r1, const double& p2, const double& r2,
              const double& x0, const double& x1)
{
    return (gexpcos(p1, r1, p2, r2, x1) - gexpcos(p1, r1, p2, r2, x0)) / (p1 * p1 + p2 * p2);
}

double intfES(const double& p1, const double& r1, const double& p2, const double& r2,
              const double& x0, const double& x1)
{
    return (gexpsin(p1, r1, p2, r2, x1) - gexpsin(p1, r1, p2, r2, x0)) / (p1 * p1 + p2 * p2);
}

double intfCE(const double& p1, const double& r1, const double& p2, const double& r2,
              const double& x0, const double& x1)
{
    return (gexpcos(p2, r2, p1, r1, x1) - gexpcos(p2, r2, p1, r1, x0)) / (p1 * p1 + p2 * p2);
}

double intfSE(const double& p1, const double& r1, const double& p2, const double& r2,
              const double& x0, const double& x1)
{
    return (gexpsin(p2, r2, p1, r1, x1) - gexpsin(p2, r2, p1, r1, x0)) / (p1 * p1 + p2 * p2);
}

double intfCCeq(const double& p, const double& r, const double& x0, const double& x1)
{
    const double t0 = p * (x0 - r);
    const double t1 = p * (x1 - r);
    return 0.5 * (x1 - x0) + std::sin(t1 - t0) * std::cos(t1 + t0) / (2.0 * p);
}

double intfSCeq(const double& p, const double& r, const double& x0, const double& x1)
{
    const double t0 = p * (x0 - r);
    const double t1 = p * (x1 - r);
    return std::sin(t1 - t0) * std::sin(t1 + t0) / (2.0 * p);
}

double intfCSeq(const double& p, const double& r, const double& x0, const double& x1)
{
    return intfSCeq(p, r, x0, x1);
}

double intfSSeq(const double& p, const double& r, const double& x0, const double& x1)
{
    const double t0 = p * (x0 - r);
    const double t1 = p * (x1 - r);
    return 0.5 * (x1 - x0) - std::sin(t1 - t0) * std::cos(t1 + t0) / (2.0 * p);
}

double intfEEpp(const double& p, const double& r, const double& x0, const double& x1)
{
    const double e1 = expbound(x1, 2.0 * p * (x1 - r));
    const double e0 = expbound(x0, 2.0 * p * (x0 - r));
    return (e1 - e0) / (2.0 * p);
}

double intfEEpn(const double& p, const double& r1, const double& r2, const double& x0,
                const double& x1)
{
    return (x1 - x0) * std::exp(p * (r2 - r1));
}

double intfqOSC(const double& a, const double& b, const double& p, const double& r,
                const double& x0, const double& x1)
{
    // The three equal-argument forms share t1 - t0 and t1 + t0.
    const double t0 = p * (x0 - r);
    const double t1 = p * (x1 - r);
    const double sd = std::sin(t1 - t0);
    double ss, cs;
    sico(t1 + t0, ss, cs);
    const double L2 = 0.5 * (x1 - x0);
    const double p2 = 2.0 * p;
    const double ssq = L2 - sd * cs / p2;  // intfSSeq
    const double scq = sd * ss / p2;       // intfSCeq
    const double ccq = L2 + sd * cs / p2;  // intfCCeq
    return a * a * ssq + 2.0 * a * b * scq + b * b * ccq;
}

double intfqHYP(const double& a, const double& b, const double& p, const double& ra,
                const double& rb, const double& x0, const double& x1)
{
    return a * a * intfEEpp(p, ra, x0, x1) + 2.0 * a * b * intfEEpn(p, ra, rb, x0, x1)
           + b * b * intfEEpp(-p, rb, x0, x1);
}

Complex intcexp(const Complex& k, const double& r, const double& x0, const double& x1)
{
    return Complex(intfEC(k.im, r, k.re, r, x0, x1), -intfES(k.im, r, k.re, r, x0, x1));
}

int harmon_nodes(const double& a, const double& b, const double& g, const double& x0,
                 const double& xl, const double& xr)
{
    double zl = 0.0, zr = 0.0;
    return harmon_nodes(a, b, g, x0, xl, xr, zl, zr);
}

int harmon_nodes(const double& a, const double& b, const double& g, const double& x0,
                 const double& xl, const double& xr, double& zl, double& zr)
{
    if (a == 0.0 && b == 0.0) return 10000;
    const double chi = harmonphase(a, b);
    const double nl = std::ceil((g * (xl - x0) + chi) / PI);
    const double nr = std::floor((g * (xr - x0) + chi) / PI);
    const int n = nodecount(nr - nl + 1.0);
    if (n >= 1) {
        zl = x0 + (nl * PI - chi) / g;
        zr = x0 + (nr * PI - chi) / g;
    }
    return n;
}

int exp_nodes(const double& a, const double& b, const double& g, const double& xa,
              const double& xb, const double& xl, const double& xr)
{
    double z = 0.0;
    return exp_nodes(a, b, g, xa, xb, xl, xr, z);
}

int exp_nodes(const double& a, const double& b, const double& g, const double& xa,
              const double& xb, const double& xl, const double& xr, double& z)
{
    if (a == 0.0) return (b == 0.0) ? 10000 : 0;
    if (b == 0.0 || a * b > 0.0) return 0;
    const double t = (std::log(-b / a) / g + xa + xb) * 0.5;
    if (xl < t && t < xr) {
        z = t;
        return 1;
    }
    return 0;
}

double harmon_max(const double& a, const double& b, const double& g, const double& x0,
                  const double& xl, const double& xr)
{
    if (a == 0.0 && b == 0.0) return 0.0;
    const double chi = harmonphase(a, b);
    double mx = std::fabs(harmonval(a, b, g * (xl - x0)));
    const double fr = std::fabs(harmonval(a, b, g * (xr - x0)));
    if (fr > mx) mx = fr;
    const double kl = std::ceil((g * (xl - x0) + chi) / PI - 0.5);
    const double kr = std::floor((g * (xr - x0) + chi) / PI - 0.5);
    // The extrema are visited one by one; past 2^53 the step k += 1 would stand still.
    if (kr - kl >= 2147483647.0) {
        interror("harmon_max: more than 2^31 extrema in the interval (layer too thick)");
    }
    for (double k = kl; k <= kr; k += 1.0) {
        const double xk = x0 + ((k + 0.5) * PI - chi) / g;
        const double fk = std::fabs(harmonval(a, b, g * (xk - x0)));
        if (fk > mx) mx = fk;
    }
    return mx;
}

double exp_max(const double& a, const double& b, const double& g, const double& xa,
               const double& xb, const double& xl, const double& xr)
{
    if (a == 0.0 && b == 0.0) return 0.0;
    const auto f = [&](const double& x) {
        return std::fabs(a * std::exp(g * (x - xa)) + b * std::exp(-g * (x - xb)));
    };
    double mx = f(xl);
    const double fr = f(xr);
    if (fr > mx) mx = fr;
    if (a != 0.0 && b != 0.0 && a * b > 0.0) {
        const double t = (xa + xb + std::log(b / a) / g) * 0.5;
        if (xl < t && t < xr) {
            const double ft = f(t);
            if (ft > mx) mx = ft;
        }
    }
    return mx;
}

void interror(const char* m) { fatalexit("\nintegral: %s.\n", m); }

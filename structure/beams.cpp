#include "structure/beams.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "numerics/error.h"
#include "numerics/physconst.h"
#include "structure/gengwed.h"
#include "structure/waveguide.h"

namespace {

// sqrt(pi/8): the integral of exp(-2 (x/w)^2) over x is 2 sqrt(pi/8) w.
constexpr double SQRT_PI_8 = 0.6266570686577501;

}  // namespace

// ---------------------------------------------------------------------------------------
// Gaussian beam on the entrance line

void gberror(const char* m)
{
    fatalexit("\ngengwed: Gaussianbeam: %s.\n", m);
}

Gaussianbeam::Gaussianbeam(Polarization tp, double tw, double tx0, double ttheta,
                           double tlambda, double tng)
    : pol(tp), w(tw), x0(tx0), theta(ttheta), lambda(tlambda), ng(tng), amp(0.0),
      kncth(0.0), knsth(0.0), tef(0.0, INVOMMU0_PER_LAMBDA * tlambda),
      tmf(0.0, INVOMEP0_PER_LAMBDA * tlambda / (tng * tng))
{
    // The unit-power amplitude needs cos(theta) > 0: a beam at or beyond 90 degrees
    // would carry its power backwards through the entrance line (the root of a
    // negative flux), so such angles are refused like those outside (-180, 180).
    if (std::fabs(ttheta) >= 90.0) gberror("initialize: theta");
    const double kn = ng * 2.0 * PI / lambda;
    const double t = deg2rad(theta);
    kncth = kn * std::cos(t);
    knsth = kn * std::sin(t);
    const double z = (pol == TM) ? tmf.im : tef.im;
    amp = 1.0 / std::sqrt(kncth * z * SQRT_PI_8 * w);
}

Complex Gaussianbeam::phi(double x) const
{
    const double u = (x - x0) / w;
    return expi(-knsth * (x - x0)) * (amp * std::exp(-u * u));
}

// The beam's own waist half width is w cos(theta); tilted by theta it covers the half
// width w on the line z = const.
Complex Gaussianbeam::dzphi(double x) const
{
    const Complex f(2.0 * knsth * (x - x0) / (w * w * kncth), -kncth);
    return f * phi(x);
}

Complex Gaussianbeam::dxphi(double x) const
{
    const Complex f(-2.0 * (x - x0) / (w * w), -knsth);
    return f * phi(x);
}

Complex Gaussianbeam::field(Fcomp cp, double x) const
{
    switch (pol) {
    case TE:
        switch (cp) {
        case EX: return Complex(0.0, 0.0);
        case EY: return phi(x);
        case EZ: return Complex(0.0, 0.0);
        case HX: return -(tef * dzphi(x));
        case HY: return Complex(0.0, 0.0);
        case HZ: return tef * dxphi(x);
        case SZ: return Complex(-0.5 * (tef * phi(x) * dzphi(x).conj()).re, 0.0);
        default: gberror("field: cp not implemented");
        }
    case TM:
        switch (cp) {
        case EX: return tmf * dzphi(x);
        case EY: return Complex(0.0, 0.0);
        case EZ: return -(tmf * dxphi(x));
        case HX: return Complex(0.0, 0.0);
        case HY: return phi(x);
        case HZ: return Complex(0.0, 0.0);
        case SZ: return Complex(0.5 * (tmf * phi(x).conj() * dzphi(x)).re, 0.0);
        default: gberror("field: cp not implemented");
        }
    }
    gberror("field: pol");
}

// ---------------------------------------------------------------------------------------
// Bessel and Hankel functions

void besselferror(const char* m)
{
    fatalexit("\nbesself: %s.\n", m);
}

// J0 is even and J1 odd in x; the library functions take non-negative arguments only.
double bessel_J0(const double& x)
{
    return std::cyl_bessel_j(0.0, std::fabs(x));
}

double bessel_J1(const double& x)
{
    const double j = std::cyl_bessel_j(1.0, std::fabs(x));
    return (x < 0.0) ? -j : j;
}

// Y0 and Y1 are real only for x > 0; x = 0 gives -infinity, x < 0 NaN, as the
// logarithmic singularity at the origin leaves nothing finite there.
double bessel_Y0(const double& x)
{
    if (x < 0.0) return std::numeric_limits<double>::quiet_NaN();
    return std::cyl_neumann(0.0, x);
}

double bessel_Y1(const double& x)
{
    if (x < 0.0) return std::numeric_limits<double>::quiet_NaN();
    return std::cyl_neumann(1.0, x);
}

namespace {
// Upward recurrence f_(k+1) = (2 k / x) f_k - f_(k-1) from f0 = f_0 and f1 = f_1 up to
// f_n; f1 for n < 2.
double recurup(double f0, double f1, int n, double x)
{
    double fm = f0;
    double f = f1;
    for (int k = 1; k < n; ++k) {
        const double fp = (2.0 * k / x) * f - fm;
        fm = f;
        f = fp;
    }
    return f;
}
}  // namespace

double bessel_J(int n, const double& x)
{
    const double a = std::fabs(x);
    if (a == 0.0) return 0.0;
    double res;
    if (a > static_cast<double>(n)) {
        // Above the turning point the upward recurrence is stable.
        res = recurup(bessel_J0(a), bessel_J1(a), n, a);
    } else {
        // Below it, recur downwards from an order far above n, where the true values
        // are negligible, starting with arbitrary values 0 and 1; the sequence grows
        // like the true J_k and is normalised by J0 + 2 (J2 + J4 + ...) = 1.
        const double big = 1e10;
        const double small = 1e-10;
        // The start order lies sqrt(160 n) above n: far enough for the low orders to
        // come out near full double precision also just below x = n.
        const int m = 2 * ((n + static_cast<int>(std::sqrt(160.0 * n))) / 2);
        double jp = 0.0;  // J_(k+1)
        double j = 1.0;   // J_k, k = m to begin with
        double evensum = 0.0;
        res = 0.0;
        for (int k = m; k > 0; --k) {
            const double jm = (2.0 * k / a) * j - jp;  // J_(k-1)
            jp = j;
            j = jm;
            if (std::fabs(j) > big) {
                j *= small;
                jp *= small;
                evensum *= small;
                res *= small;
            }
            if ((k - 1) % 2 == 0) evensum += j;
            if (k - 1 == n) res = j;
        }
        res /= 2.0 * evensum - j;
    }
    return (x < 0.0 && (n % 2 == 1)) ? -res : res;
}

double bessel_Y(int n, const double& x)
{
    return recurup(bessel_Y0(x), bessel_Y1(x), n, x);
}

Complex hankel_H_2(int n, const double& x)
{
    double j, y;
    if (n == 0) {
        j = bessel_J0(x);
        y = bessel_Y0(x);
    } else if (n == 1) {
        j = bessel_J1(x);
        y = bessel_Y1(x);
    } else {
        j = bessel_J(n, x);
        y = bessel_Y(n, x);
    }
    return Complex(j, -y);
}

Complex d_hankel_H_2(int n, const double& x)
{
    if (n == 0) return Complex(-bessel_J1(x), bessel_Y1(x));
    return hankel_H_2(n - 1, x) - hankel_H_2(n, x) * (static_cast<double>(n) / x);
}

// ---------------------------------------------------------------------------------------
// Paraxial Gaussian beam
//
// With the complex beam parameter q = z + i zr, zr = kn w^2 / 2, the profile is
// sqrt(i zr / q) exp(-i kn x^2 / (2 q)) exp(-i kn z); its logarithmic derivatives are
// d/dx ln phi = -i kn x / q and d/dz ln phi = -1/(2 q) + i kn x^2 / (2 q^2) - i kn.

namespace {

struct Gbm {
    Complex q;    // z + i zr
    Complex iq;   // 1/q
    Complex val;  // the profile
};

Gbm gbm_eval(double kn, double w, double x, double z)
{
    Gbm g;
    const double zr = kn * w * w / 2.0;
    const double bw = w * std::sqrt(1.0 + z * z / (zr * zr));  // local half width
    const double ir = z / (z * z + zr * zr);                     // 1/R
    const double ph = std::atan(z / zr) / 2.0 - kn * z - kn * x * x * ir / 2.0;
    g.val = expi(ph) * (std::sqrt(w / bw) * std::exp(-x * x / (bw * bw)));
    g.q = Complex(z, zr);
    g.iq = g.q.inv();
    return g;
}

// d/dx ln phi
Complex gbm_lx(double kn, double x, const Gbm& g)
{
    return Complex(0.0, -kn * x) * g.iq;
}

// d/dz ln phi
Complex gbm_lz(double kn, double x, const Gbm& g)
{
    const Complex iq2 = g.iq * g.iq;
    return g.iq * (-0.5) + Complex(0.0, kn * x * x / 2.0) * iq2 + Complex(0.0, -kn);
}

}  // namespace

Complex gbm_phi(double kn, double w, double x, double z)
{
    return gbm_eval(kn, w, x, z).val;
}

Complex gbm_dxphi(double kn, double w, double x, double z)
{
    const Gbm g = gbm_eval(kn, w, x, z);
    return gbm_lx(kn, x, g) * g.val;
}

Complex gbm_dzphi(double kn, double w, double x, double z)
{
    const Gbm g = gbm_eval(kn, w, x, z);
    return gbm_lz(kn, x, g) * g.val;
}

// phi_xx = ((d/dx ln phi)^2 + d2/dx2 ln phi) phi, d2/dx2 ln phi = -i kn / q.
Complex gbm_dxxphi(double kn, double w, double x, double z)
{
    const Gbm g = gbm_eval(kn, w, x, z);
    const Complex lx = gbm_lx(kn, x, g);
    return (lx * lx + Complex(0.0, -kn) * g.iq) * g.val;
}

// phi_zz = ((d/dz ln phi)^2 + d2/dz2 ln phi) phi,
// d2/dz2 ln phi = 1/(2 q^2) - i kn x^2 / q^3.
Complex gbm_dzzphi(double kn, double w, double x, double z)
{
    const Gbm g = gbm_eval(kn, w, x, z);
    const Complex lz = gbm_lz(kn, x, g);
    const Complex iq2 = g.iq * g.iq;
    const Complex lzz = iq2 * 0.5 + Complex(0.0, -kn * x * x) * (iq2 * g.iq);
    return (lz * lz + lzz) * g.val;
}

// ---------------------------------------------------------------------------------------
// Adaptive sampling

int next(Interval r, double h0, double hm, Dvector& x, Dvector y, int ext_type,
         double minydev)
{
    if (h0 > r.x1 - r.x0) return 1;
    if (x.nel == 0) {
        x.append(r.x0);
        return 0;
    }
    const double xmax = x.max();
    if (xmax <= r.x1 - h0) {
        x.append(xmax + h0);
        return 0;
    }
    if (y.nel != x.nel) return 1;

    std::vector<std::pair<double, double>> s(x.nel);
    for (int i = 0; i < x.nel; ++i) s[i] = std::make_pair(x(i), y(i));
    std::stable_sort(s.begin(), s.end(),
                     [](const std::pair<double, double>& a,
                        const std::pair<double, double>& b) { return a.first < b.first; });
    const int n = static_cast<int>(s.size());
    if (n < 3) return 1;

    for (int i = 1; i + 1 < n; ++i) {
        const double gl = s[i].first - s[i - 1].first;
        const double gr = s[i + 1].first - s[i].first;
        if (!(gl > hm || gr > hm)) continue;
        const double yc = s[i].second;
        const double dl = yc - s[i - 1].second;
        const double dr = yc - s[i + 1].second;
        const bool ismax = dl > minydev && dr > minydev;
        const bool ismin = -dl > minydev && -dr > minydev;
        if ((ismax && ext_type != -1) || (ismin && ext_type != 1)) {
            if (gl >= gr)
                x.append(0.5 * (s[i - 1].first + s[i].first));
            else
                x.append(0.5 * (s[i].first + s[i + 1].first));
            return 0;
        }
    }
    return 1;
}

int next(Interval r, double h0, double hm, Dvector& x, Dvector y, int ext_type)
{
    return next(r, h0, hm, x, y, ext_type, 0.0);
}

int next(Interval r, double h0, double hm, Dvector& x, Dvector y)
{
    return next(r, h0, hm, x, y, 0);
}

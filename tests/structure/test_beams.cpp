#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/complex.h"
#include "numerics/matrix.h"
#include "structure/gengwed.h"
#include "structure/waveguide.h"

namespace {

const double PI = 3.141592653589793;
// Free-space wave impedance mu0 c in ohms.
const double Z0 = 376.730313668;

// ---------------------------------------------------------------------------------------
// Gaussian beam on the entrance line

// Power flux through the entrance line, 1/2 Re(Ex Hy* - Ey Hx*) integrated over x by the
// trapezoidal rule (spectrally accurate for a Gaussian on a wide enough range).
double beampower(const Gaussianbeam& b)
{
    const int n = 4000;
    const double xa = b.x0 - 10.0 * b.w;
    const double h = 20.0 * b.w / n;
    double p = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double x = xa + i * h;
        const double sz = 0.5 * (b.field(EX, x) * b.field(HY, x).conj()
                                 - b.field(EY, x) * b.field(HX, x).conj()).re;
        p += (i == 0 || i == n) ? 0.5 * sz : sz;
    }
    return p * h;
}

struct BeamCase {
    Polarization pol;
    double w, x0, theta, lambda, ng;
};

const BeamCase beamcases[] = {
    {TE, 2.0, 0.0, 0.0, 1.55, 1.5},
    {TM, 2.0, 0.0, 0.0, 1.55, 1.5},
    {TE, 1.3, 0.7, 30.0, 1.55, 1.5},
    {TM, 1.3, 0.7, 30.0, 1.55, 1.5},
    {TE, 0.8, -2.0, -60.0, 1.3, 3.2},
    {TM, 0.8, -2.0, -60.0, 1.3, 3.2},
    {TE, 3.0, 1.0, 89.9, 0.633, 1.0},
    {TM, 3.0, 1.0, -89.9, 0.633, 1.0},
};

// The amplitude scales every beam, at every admissible angle, to unit power; the
// library's own SZ component carries the same flux point by point.
TEST(BeamsGaussian, UnitPowerByQuadrature)
{
    for (const BeamCase& c : beamcases) {
        const Gaussianbeam b(c.pol, c.w, c.x0, c.theta, c.lambda, c.ng);
        EXPECT_NEAR(beampower(b), 1.0, 1e-9) << c.pol << " theta " << c.theta;
        for (double x : {c.x0 - 1.1 * c.w, c.x0, c.x0 + 0.4 * c.w}) {
            const double sz = 0.5 * (b.field(EX, x) * b.field(HY, x).conj()
                                     - b.field(EY, x) * b.field(HX, x).conj()).re;
            const Complex s = b.field(SZ, x);
            EXPECT_NEAR(s.re, sz, 1e-10 * std::fabs(sz)) << c.pol << " " << x;
            EXPECT_EQ(s.im, 0.0);
        }
    }
}

// Normal incidence: a real Gaussian peaked at x0 with the plane-wave impedance
// relations Hx = -(ng/Z0) Ey (TE) and Ex = (Z0/ng) Hy (TM), and no Ez or Hz on axis.
TEST(BeamsGaussian, NormalIncidenceIsLocallyAPlaneWave)
{
    const double ng = 1.5, lambda = 1.55, w = 2.0, x0 = 0.3;
    const Gaussianbeam te(TE, w, x0, 0.0, lambda, ng);
    const Gaussianbeam tm(TM, w, x0, 0.0, lambda, ng);
    EXPECT_EQ(te.knsth, 0.0);
    EXPECT_NEAR(te.kncth, 2.0 * PI * ng / lambda, 1e-12);
    EXPECT_NEAR(te.phi(x0).re, te.amp, 1e-15);
    EXPECT_NEAR(te.phi(x0 + w).re, te.amp / std::exp(1.0), 1e-15);
    for (double x : {x0 - 2.5, x0 - 0.4, x0 + 1.0, x0 + 3.7}) {
        const Complex ey = te.field(EY, x);
        EXPECT_EQ(ey.im, 0.0);
        EXPECT_GT(ey.re, 0.0);
        EXPECT_LT(ey.re, te.amp);
        const Complex hx = te.field(HX, x);
        EXPECT_NEAR(hx.re, -(ng / Z0) * ey.re, 1e-9 * std::fabs(ey.re));
        EXPECT_NEAR(hx.im, 0.0, 1e-15);
        const Complex hy = tm.field(HY, x);
        const Complex ex = tm.field(EX, x);
        EXPECT_NEAR(ex.re, (Z0 / ng) * hy.re, 1e-9 * std::fabs(ex.re));
        EXPECT_NEAR(ex.im, 0.0, 1e-12);
        // Components of the other polarisation vanish.
        for (Fcomp cp : {EX, EZ, HY}) EXPECT_EQ(te.field(cp, x).abs(), 0.0);
        for (Fcomp cp : {EY, HX, HZ}) EXPECT_EQ(tm.field(cp, x).abs(), 0.0);
    }
    EXPECT_NEAR(te.field(HZ, x0).abs(), 0.0, 1e-18);
    EXPECT_NEAR(tm.field(EZ, x0).abs(), 0.0, 1e-18);
}

// The longitudinal components follow from the principal one by Maxwell's curl equations:
// Hz = i/(omega mu0) dEy/dx (TE), Ez = -i/(omega eps0 ng^2) dHy/dx (TM); dxphi itself
// agrees with central differences of phi for a tilted beam.
TEST(BeamsGaussian, TransverseDerivativeAndLongitudinalComponents)
{
    const double lambda = 1.3;
    const Gaussianbeam te(TE, 1.1, 0.4, 25.0, lambda, 2.0);
    const Gaussianbeam tm(TM, 1.1, 0.4, -40.0, lambda, 2.0);
    const double h = 1e-5;
    for (double x : {-1.3, 0.0, 0.4, 1.2, 2.6}) {
        for (const Gaussianbeam* b : {&te, &tm}) {
            const Complex cd = (b->phi(x + h) - b->phi(x - h)) / (2.0 * h);
            EXPECT_NEAR((b->dxphi(x) - cd).abs(), 0.0, 1e-8 * b->amp * (1.0 + std::fabs(b->knsth)));
        }
        const Complex hz = Complex(0.0, 0.0004224638618 * lambda) * te.dxphi(x);
        EXPECT_NEAR((te.field(HZ, x) - hz).abs(), 0.0, 1e-15);
        const Complex ez = Complex(0.0, -59.9584916 * lambda / 4.0) * tm.dxphi(x);
        EXPECT_NEAR((tm.field(EZ, x) - ez).abs(), 0.0, 1e-12 * ez.abs() + 1e-15);
    }
}

TEST(BeamsGaussianDeathTest, AnglesWithoutForwardPowerAreRefused)
{
    for (double theta : {180.0, -180.0, 90.0, -90.0, 120.0, -179.9, 179.9, 250.0}) {
        EXPECT_EXIT(Gaussianbeam(TE, 2.0, 0.0, theta, 1.55, 1.5),
                    ::testing::ExitedWithCode(1),
                    "\ngengwed: Gaussianbeam: initialize: theta\\.\n")
            << theta;
    }
    EXPECT_EXIT(Gaussianbeam(TM, 2.0, 0.0, 95.0, 1.55, 1.5), ::testing::ExitedWithCode(1),
                "gengwed: Gaussianbeam: initialize: theta\\.");
}

TEST(BeamsGaussianDeathTest, UnknownComponentOrPolarisation)
{
    const Gaussianbeam te(TE, 2.0, 0.0, 10.0, 1.55, 1.5);
    const Gaussianbeam tm(TM, 2.0, 0.0, 10.0, 1.55, 1.5);
    EXPECT_EXIT(te.field(SX, 0.0), ::testing::ExitedWithCode(1),
                "\ngengwed: Gaussianbeam: field: cp not implemented\\.\n");
    EXPECT_EXIT(tm.field(SX, 0.0), ::testing::ExitedWithCode(1),
                "gengwed: Gaussianbeam: field: cp not implemented\\.");
    EXPECT_EXIT(tm.field(ER, 0.0), ::testing::ExitedWithCode(1),
                "gengwed: Gaussianbeam: field: cp not implemented\\.");
    Gaussianbeam odd = te;
    odd.pol = static_cast<Polarization>(2);
    EXPECT_EXIT(odd.field(EY, 0.0), ::testing::ExitedWithCode(1),
                "\ngengwed: Gaussianbeam: field: pol\\.\n");
}

// ---------------------------------------------------------------------------------------
// Bessel and Hankel functions

double refJ(int n, double x)
{
    const double j = std::cyl_bessel_j(static_cast<double>(n), std::fabs(x));
    return (x < 0.0 && n % 2 == 1) ? -j : j;
}
double refY(int n, double x) { return std::cyl_neumann(static_cast<double>(n), x); }

double ourJ(int n, double x)
{
    return n == 0 ? bessel_J0(x) : (n == 1 ? bessel_J1(x) : bessel_J(n, x));
}
double ourY(int n, double x)
{
    return n == 0 ? bessel_Y0(x) : (n == 1 ? bessel_Y1(x) : bessel_Y(n, x));
}

const double besselargs[] = {1e-3, 0.05, 0.3, 1.0, 1.9, 2.0, 3.0, 4.2, 5.0, 5.5,
                             7.999, 8.0, 8.001, 11.3, 20.0, 47.5, 130.0};

// Both recurrence branches of J_n (upward above the order, normalised downward below it)
// and the upward recurrence of Y_n, for orders 0 to 7 and arguments of either sign.
// Below the order the values are checked relatively; there the downward recurrence,
// started int(sqrt(40 n)) orders above n, leaves J2 and J3 just below x = n with a
// relative error of up to 5.1e-7 (1.8e-7 absolute); all else is within 1e-7.
TEST(BeamsBessel, AgreeWithReferenceValues)
{
    for (int n = 0; n <= 7; ++n) {
        for (double a : besselargs) {
            for (double x : {a, -a}) {
                const double r = refJ(n, x);
                const bool down = n >= 2 && a <= n;
                const double tol = !down ? 1e-7 * std::max(1.0, std::fabs(r)) : 1e-10 * std::fabs(r);
                EXPECT_NEAR(ourJ(n, x), r, tol) << "J" << n << "(" << x << ")";
            }
            const double y = refY(n, a);
            EXPECT_NEAR(ourY(n, a), y, 1e-7 * std::max(1.0, std::fabs(y)))
                << "Y" << n << "(" << a << ")";
        }
    }
    // Tabulated values on both sides of the turning point.
    EXPECT_NEAR(bessel_J(2, 3.0), 0.4860912606, 1e-9);
    EXPECT_NEAR(bessel_J(4, 3.0), 0.1320341839, 1e-9);
    EXPECT_EQ(bessel_J(5, 0.0), 0.0);
    EXPECT_EQ(bessel_J(5, -0.0), 0.0);
    EXPECT_EQ(bessel_J(3, -2.0), -bessel_J(3, 2.0));
    EXPECT_EQ(bessel_J(4, -3.0), bessel_J(4, 3.0));
    EXPECT_EQ(bessel_J0(-2.5), bessel_J0(2.5));
    EXPECT_EQ(bessel_J1(-2.5), -bessel_J1(2.5));
    EXPECT_EQ(bessel_J0(0.0), 1.0);
    EXPECT_EQ(bessel_J1(0.0), 0.0);
}

// The Wronskian J_(n+1) Y_n - J_n Y_(n+1) = 2/(pi x) ties the two kinds together.
TEST(BeamsBessel, Wronskian)
{
    for (int n = 0; n <= 6; ++n) {
        for (double x : {0.2, 1.0, 3.0, 6.5, 9.0, 25.0}) {
            const double wr = ourJ(n + 1, x) * ourY(n, x) - ourJ(n, x) * ourY(n + 1, x);
            EXPECT_NEAR(wr * PI * x / 2.0, 1.0, 1e-9) << n << " " << x;
        }
    }
}

// The second kind has no finite value at or left of the origin; it must not abort.
TEST(BeamsBessel, SecondKindAtNonPositiveArguments)
{
    for (double x : {0.0, -1.0, -9.0}) {
        EXPECT_FALSE(std::isfinite(bessel_Y0(x))) << x;
        EXPECT_FALSE(std::isfinite(bessel_Y1(x))) << x;
        EXPECT_FALSE(std::isfinite(bessel_Y(3, x))) << x;
    }
}

TEST(BeamsBessel, HankelSecondKindAndDerivative)
{
    const double h = 1e-5;
    for (int n = 0; n <= 5; ++n) {
        // Arguments off the integers: at x = n the value of J_n switches from the
        // downward to the upward recurrence, which a difference quotient would straddle.
        for (double x : {0.4, 1.1, 2.5, 5.3, 8.2, 14.0, 33.0}) {
            const Complex hv = hankel_H_2(n, x);
            const double jr = refJ(n, x), yr = refY(n, x);
            const double s = std::max(1.0, std::fabs(yr));
            EXPECT_NEAR(hv.re, jr, 1e-7) << n << " " << x;
            EXPECT_NEAR(hv.im, -yr, 1e-7 * s) << n << " " << x;
            // H2_n' = (H2_(n-1) - H2_(n+1))/2, with H2_(-1) = -H2_1.
            const double jd = n == 0 ? -refJ(1, x) : 0.5 * (refJ(n - 1, x) - refJ(n + 1, x));
            const double yd = n == 0 ? -refY(1, x) : 0.5 * (refY(n - 1, x) - refY(n + 1, x));
            const Complex d = d_hankel_H_2(n, x);
            const double sd = std::max(1.0, std::fabs(yd));
            EXPECT_NEAR(d.re, jd, 1e-7 * sd) << n << " " << x;
            EXPECT_NEAR(d.im, -yd, 1e-7 * sd) << n << " " << x;
            const Complex cd = (hankel_H_2(n, x + h) - hankel_H_2(n, x - h)) / (2.0 * h);
            EXPECT_NEAR((d - cd).abs(), 0.0, 1e-6 * sd) << n << " " << x;
        }
    }
    for (double x : {0.7, 3.0, 12.0}) {
        const Complex d0 = d_hankel_H_2(0, x), h1 = hankel_H_2(1, x);
        EXPECT_EQ(d0.re, -h1.re);
        EXPECT_EQ(d0.im, -h1.im);
    }
    // Far from the origin H2_0 becomes an outgoing cylindrical wave of modulus
    // sqrt(2/(pi x)).
    EXPECT_NEAR(hankel_H_2(0, 400.0).abs(), std::sqrt(2.0 / (PI * 400.0)), 1e-6);
}

TEST(BeamsBesselDeathTest, ErrorExit)
{
    EXPECT_EXIT(besselferror("order"), ::testing::ExitedWithCode(1), "\nbesself: order\\.\n");
}

// ---------------------------------------------------------------------------------------
// Paraxial Gaussian beam profile

const double gkn = 2.0 * PI * 1.5 / 1.55;
const double gw = 1.2;
const double gxs[] = {-2.1, -0.5, 0.0, 0.7, 1.9};
const double gzs[] = {-6.0, -0.8, 0.0, 0.3, 4.0, 15.0};

TEST(BeamsProfile, WaistAndRayleighPlane)
{
    const Complex c = gbm_phi(gkn, gw, 0.0, 0.0);
    EXPECT_NEAR(c.re, 1.0, 1e-15);
    EXPECT_NEAR(c.im, 0.0, 1e-15);
    EXPECT_NEAR(gbm_phi(gkn, gw, gw, 0.0).abs(), 1.0 / std::exp(1.0), 1e-15);
    const double zr = gkn * gw * gw / 2.0;
    const Complex r = gbm_phi(gkn, gw, 0.0, zr);
    EXPECT_NEAR(r.abs(), std::pow(2.0, -0.25), 1e-14);
    const Complex e = r * expi(-(PI / 8.0 - gkn * zr));  // remove the expected phase
    EXPECT_NEAR(e.im, 0.0, 1e-13);
    EXPECT_GT(e.re, 0.0);
}

// The beam carries the same power across every plane z = const.
TEST(BeamsProfile, PowerIsConservedAlongTheBeam)
{
    for (double z : gzs) {
        const int n = 6000;
        const double xa = -30.0, h = 60.0 / n;
        double p = 0.0;
        for (int i = 0; i <= n; ++i) p += gbm_phi(gkn, gw, xa + i * h, z).sqabs();
        EXPECT_NEAR(p * h, gw * std::sqrt(PI / 2.0), 1e-10) << z;
    }
}

TEST(BeamsProfile, DerivativesAgainstCentralDifferences)
{
    const double h1 = 1e-5, h2 = 1e-4;
    for (double x : gxs) {
        for (double z : gzs) {
            const Complex f = gbm_phi(gkn, gw, x, z);
            const Complex dx = (gbm_phi(gkn, gw, x + h1, z) - gbm_phi(gkn, gw, x - h1, z)) / (2 * h1);
            const Complex dz = (gbm_phi(gkn, gw, x, z + h1) - gbm_phi(gkn, gw, x, z - h1)) / (2 * h1);
            const Complex dxx = (gbm_phi(gkn, gw, x + h2, z) - f * 2.0 + gbm_phi(gkn, gw, x - h2, z))
                                / (h2 * h2);
            const Complex dzz = (gbm_phi(gkn, gw, x, z + h2) - f * 2.0 + gbm_phi(gkn, gw, x, z - h2))
                                / (h2 * h2);
            EXPECT_NEAR((gbm_dxphi(gkn, gw, x, z) - dx).abs(), 0.0, 1e-7 * gkn) << x << " " << z;
            EXPECT_NEAR((gbm_dzphi(gkn, gw, x, z) - dz).abs(), 0.0, 1e-7 * gkn) << x << " " << z;
            EXPECT_NEAR((gbm_dxxphi(gkn, gw, x, z) - dxx).abs(), 0.0, 1e-6 * gkn * gkn)
                << x << " " << z;
            EXPECT_NEAR((gbm_dzzphi(gkn, gw, x, z) - dzz).abs(), 0.0, 1e-6 * gkn * gkn)
                << x << " " << z;
        }
    }
}

// With the carrier exp(-i kn z) included, the profile solves the paraxial wave equation
// phi_xx - 2 i kn phi_z + 2 kn^2 phi = 0 exactly.
TEST(BeamsProfile, SolvesTheParaxialWaveEquation)
{
    for (double x : gxs) {
        for (double z : gzs) {
            const Complex res = gbm_dxxphi(gkn, gw, x, z)
                                - Complex(0.0, 2.0 * gkn) * gbm_dzphi(gkn, gw, x, z)
                                + gbm_phi(gkn, gw, x, z) * (2.0 * gkn * gkn);
            EXPECT_NEAR(res.abs(), 0.0, 1e-11 * gkn * gkn) << x << " " << z;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Adaptive sampling

Dvector values(const Dvector& x, double (*f)(double))
{
    Dvector y(x.nel);
    for (int i = 0; i < x.nel; ++i) y(i) = f(x(i));
    return y;
}

Dvector dvec(std::initializer_list<double> l)
{
    Dvector v(static_cast<int>(l.size()));
    int i = 0;
    for (double d : l) v(i++) = d;
    return v;
}

double ramp(double x) { return x; }
double peak(double x)
{
    const double u = (x - 0.37) / 0.01;
    return 1.0 / (1.0 + u * u);
}

TEST(BeamsSampling, RegularGridThenCompletion)
{
    const Interval r(0.0, 1.0);
    Dvector x;
    std::vector<double> seen;
    int res;
    while ((res = next(r, 0.25, 0.1, x, values(x, ramp))) == 0) {
        seen.push_back(x(x.nel - 1));
        ASSERT_LT(seen.size(), 100u);
    }
    EXPECT_EQ(res, 1);
    EXPECT_EQ(seen, (std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}));

    Dvector e;
    EXPECT_EQ(next(r, 2.0, 0.1, e, Dvector()), 1);
    EXPECT_EQ(e.nel, 0);
    // Values missing for the grid: reported as complete.
    EXPECT_EQ(next(r, 0.25, 0.1, x, dvec({0.0, 1.0})), 1);
    EXPECT_EQ(x.nel, 5);
}

struct ExtCase {
    int ext_type;
    double minydev;
    int result;
    double appended;
};

// Samples of a maximum at 1 and a minimum at 3 (both by 1 above their neighbours),
// given out of order.
TEST(BeamsSampling, RefinementAroundExtrema)
{
    const ExtCase cases[] = {
        {0, 0.0, 0, 0.5},  {1, 0.0, 0, 0.5},  {-1, 0.0, 0, 2.5},
        {0, 0.9, 0, 0.5},  {0, 1.0, 1, 0.0},  {-1, 1.5, 1, 0.0},
    };
    for (const ExtCase& c : cases) {
        Dvector x = dvec({4.0, 1.0, 0.0, 3.0, 2.0});
        const Dvector y = dvec({0.0, 1.0, 0.0, -1.0, 0.0});
        EXPECT_EQ(next(Interval(0.0, 4.0), 1.0, 0.5, x, y, c.ext_type, c.minydev), c.result)
            << c.ext_type << " " << c.minydev;
        if (c.result == 0) {
            ASSERT_EQ(x.nel, 6);
            EXPECT_EQ(x(5), c.appended) << c.ext_type << " " << c.minydev;
        } else {
            EXPECT_EQ(x.nel, 5);
        }
    }
    // The wider gap of the extremum is split.
    Dvector x = dvec({3.0, 0.0, 1.0});
    EXPECT_EQ(next(Interval(0.0, 3.0), 1.0, 0.5, x, dvec({0.0, 0.0, 1.0})), 0);
    EXPECT_EQ(x(3), 2.0);
    // Gaps no wider than hm: complete.
    Dvector xs = dvec({0.0, 1.0, 2.0});
    EXPECT_EQ(next(Interval(0.0, 2.0), 1.0, 1.0, xs, dvec({0.0, 1.0, 0.0})), 1);
}

// Driving the sampling of a narrow resonance from a coarse grid resolves its peak: at
// the end every local extremum of the samples has both gaps within hm.
TEST(BeamsSampling, ResolvesANarrowPeak)
{
    const Interval r(0.0, 1.0);
    const double hm = 0.004;
    Dvector x;
    int calls = 0;
    while (next(r, 0.1, hm, x, values(x, peak)) == 0) ASSERT_LT(++calls, 1000);
    std::vector<std::pair<double, double>> s;
    for (int i = 0; i < x.nel; ++i) s.emplace_back(x(i), peak(x(i)));
    std::sort(s.begin(), s.end());
    int extrema = 0;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        const bool mx = s[i].second > s[i - 1].second && s[i].second > s[i + 1].second;
        const bool mn = s[i].second < s[i - 1].second && s[i].second < s[i + 1].second;
        if (mx || mn) {
            ++extrema;
            EXPECT_LE(s[i].first - s[i - 1].first, hm);
            EXPECT_LE(s[i + 1].first - s[i].first, hm);
        }
    }
    EXPECT_EQ(extrema, 1);
    const auto best = std::max_element(s.begin(), s.end(),
                                       [](const std::pair<double, double>& a,
                                          const std::pair<double, double>& b) {
                                           return a.second < b.second;
                                       });
    EXPECT_NEAR(best->first, 0.37, hm);
    EXPECT_GT(best->second, 0.85);
    EXPECT_LT(x.nel, 40);
}

}  // namespace

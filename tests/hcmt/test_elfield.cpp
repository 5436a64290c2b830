// Basis fields of HCMT elements: derivative quantities against central differences,
// the power each kind carries, supports and the life cycle of a solve.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hcmt/cmt.h"
#include "numerics/physconst.h"
#include "structure/beams.h"
#include "tests/hcmt/hcmttest.h"

namespace {

using ::testing::ExitedWithCode;
using namespace hcmttest;

const Complex I(0.0, 1.0);

// Derivative quantities of basis function k at (x, z) against central differences of
// its field quantities (step 1e-5). lapfix adds the Helmholtz residual of a paraxial
// beam profile (lap phi + kn^2 phi) / phi, which the basis field replaces by 0.
void checkderivatives(const HcmtElement& e, int k, double x, double z, Complex lapfix = Complex(0.0, 0.0),
                      double fe = 0.0)
{
    const double h = 1e-5;
    const Cvector f = e.el_field(k, x, z);
    const Cvector xp = e.el_field(k, x + h, z), xm = e.el_field(k, x - h, z);
    const Cvector zp = e.el_field(k, x, z + h), zm = e.el_field(k, x, z - h);
    auto ddx = [&](int c) { return (xp(c) - xm(c)) / (2.0 * h); };
    auto ddz = [&](int c) { return (zp(c) - zm(c)) / (2.0 * h); };
    const bool te = e.pol == TE;
    const int F = te ? fcEy : fcHy, DZ = te ? dzEy : dzHy, DX = te ? dxEy : dxHy;
    const int CZ = te ? fcHx : fcEx, CX = te ? fcHz : fcEz, CURL = te ? dzHxmdxHz : dzExmdxEz;
    const double gs = std::fmax(f(DZ).abs(), f(DX).abs());
    ASSERT_GT(gs, 0.0);
    EXPECT_NEAR((f(DZ) - ddz(F)).abs(), 0.0, 1e-6 * gs) << x << " " << z;
    EXPECT_NEAR((f(DX) - ddx(F)).abs(), 0.0, 1e-6 * gs) << x << " " << z;
    Complex curl = ddz(CZ) - ddx(CX);
    if (te) curl += I * e.invommu0 * f(F) * lapfix;
    else curl -= I * fe * f(F) * lapfix;
    const double cs = std::fmax(ddz(CZ).abs(), ddx(CX).abs());
    EXPECT_NEAR((f(CURL) - curl).abs(), 0.0, 1e-6 * cs) << x << " " << z;
    // The other polarisation's quantities stay 0.
    for (int c = te ? 6 : 0; c < (te ? 12 : 6); ++c) EXPECT_EQ(f(c).sqabs(), 0.0);
}

TEST(HcmtBasisFields, ModeElementDerivatives)
{
    for (Polarization p : {TE, TM}) {
        const Mode m = mode(siwire(), p);
        for (HcmtBft t : {MHF, MHB, MVU, MVD}) {
            const HcmtElement e(t, m, 0.0, 2.0, 0.5);
            const bool hor = (t == MHF || t == MHB);
            for (double tr : {0.05, -0.07, 0.4, -0.9}) {
                for (double s : {1.2, 0.8, -0.3}) {
                    const int k = (s < 0.0) ? 0 : 2;
                    SCOPED_TRACE(std::string("kind ") + std::to_string(t) + " pol " + std::to_string(p));
                    checkderivatives(e, k, hor ? tr : s, hor ? s : tr);
                }
            }
        }
    }
}

TEST(HcmtBasisFields, SourceBeamAndResonatorDerivatives)
{
    for (int o : {0, 3, -1}) {
        const HcmtElement s(SRC, TE, LAMBDA, o, 0.2, -0.1, 1.5, 0.3, 3.0, 0.25);
        for (double th : {0.3, 2.0, 4.0, 5.9}) {
            const double r = 1.37;  // on a falling flank of the node at 1.3
            SCOPED_TRACE(o);
            checkderivatives(s, 4, 0.2 + r * std::cos(th), -0.1 + r * std::sin(th));
        }
    }
    const double w = 0.9, n = 1.5, kn = TWOPI / LAMBDA * n;
    for (Polarization p : {TE, TM}) {
        for (double al : {0.0, 0.3, -2.2}) {
            const double x0 = 0.1, z0 = 0.4;
            const HcmtElement g(GBM, p, LAMBDA, w, x0, z0, al, n, -2.0, 2.0, 0.5);
            for (double sv : {0.2, 1.3}) {
                for (double v : {0.0, 0.3, -0.7}) {
                    const double x = x0 + sv * std::sin(al) + v * std::cos(al);
                    const double z = z0 + sv * std::cos(al) - v * std::sin(al);
                    const Complex lap = gbm_dxxphi(kn, w, v, sv) + gbm_dzzphi(kn, w, v, sv);
                    const Complex fix = lap / gbm_phi(kn, w, v, sv) + kn * kn;
                    SCOPED_TRACE(al);
                    checkderivatives(g, sv < 1.0 ? 4 : 6, x, z, fix, g.invomep0 / (n * n));
                }
            }
        }
    }
    const Waveguide wg = testslabs::slab({1.0, 1.6}, {1.45, 2.0, 1.45}, LAMBDA);
    const HcmtElement r(RES, mode(wg, TE, 0), mode(wg, TE, 1), 0.3, -0.2);
    for (double dx : {0.1, -0.45, 0.9})
        for (double dz : {0.17, 0.6, -1.1}) checkderivatives(r, 0, 0.3 + dx, -0.2 + dz);
}

// Power 0.5 Re int (E x H*) . n along a line, for a field given by the element with all
// coefficients 1 (the amplitude is then 1 everywhere).
double linepower(const HcmtElement& e, double xa, double za, double xb, double zb,
                 std::vector<double> bp)
{
    const double len = std::hypot(xb - xa, zb - za);
    const double nz = (xb - xa) / len, nx = -(zb - za) / len;  // normal, to the right of the line
    auto sn = [&](double t) {
        const double x = xa + t * (xb - xa) / len, z = za + t * (zb - za) / len;
        const Complex ex = e.field(EX, x, z), ey = e.field(EY, x, z), ez = e.field(EZ, x, z);
        const Complex hx = e.field(HX, x, z), hy = e.field(HY, x, z), hz = e.field(HZ, x, z);
        const double sz = 0.5 * (ex * hy.conj() - ey * hx.conj()).re;
        const double sx = 0.5 * (ey * hz.conj() - ez * hy.conj()).re;
        return sz * nz + sx * nx;
    };
    return glsplit(sn, 0.0, len, bp, 40);
}

TEST(HcmtBasisFields, ModeElementsCarryUnitPower)
{
    for (Polarization p : {TE, TM}) {
        const Mode m = mode(siwire(), p);
        for (HcmtBft t : {MHF, MHB}) {
            HcmtElement e(t, m, 0.0, 2.0, 0.5);
            e.u.init(Complex(1.0, 0.0));
            const double pw = linepower(e, -4.0, 0.7, 4.0, 0.7, {3.89, 3.89 + 0.22});
            EXPECT_NEAR(pw, t == MHF ? 1.0 : -1.0, 1e-8) << p;
        }
        for (HcmtBft t : {MVU, MVD}) {
            HcmtElement e(t, m, 0.0, 2.0, 0.5);
            e.u.init(Complex(1.0, 0.0));
            // Flux along +x through the line x = 0.7 (normal of the line from z = 4 to -4).
            const double pw = linepower(e, 0.7, 4.0, 0.7, -4.0, {3.89, 3.89 + 0.22});
            EXPECT_NEAR(pw, t == MVU ? 1.0 : -1.0, 1e-8) << p;
        }
    }
}

TEST(HcmtBasisFields, GaussianBeamCarriesUnitPowerThroughItsWaist)
{
    for (Polarization p : {TE, TM}) {
        for (double al : {0.0, 0.35}) {
            for (double w : {0.6, 2.0}) {
                const double x0 = 0.3, z0 = -0.2;
                HcmtElement g(GBM, p, LAMBDA, w, x0, z0, al, 1.45, -1.0, 1.0, 0.5);
                g.u.init(Complex(1.0, 0.0));
                // The waist line, perpendicular to the axis, crossed along +s.
                const double L = 10.0 * w, c = std::cos(al), s = std::sin(al);
                const double pw = linepower(g, x0 - L * c, z0 + L * s, x0 + L * c, z0 - L * s, {});
                EXPECT_NEAR(pw, 1.0, 1e-8) << p << " " << al << " " << w;
            }
        }
    }
}

TEST(HcmtBasisFields, LineSourceRadiatesTheWronskianPower)
{
    // Ey = H2_o(kn r) exp(-i o theta): 0.5 Re int E x H* . r over a circle is
    // pi r kn invommu0 W[J, Y](kn r) = 2 invommu0, whatever the radius and the order.
    for (int o : {0, 2, -1}) {
        HcmtElement s(SRC, TE, LAMBDA, o, 0.1, 0.2, 1.5, 0.3, 2.0, 0.2);
        s.u.init(Complex(1.0, 0.0));
        for (double r : {0.5, 1.37, 2.9}) {
            auto sr = [&](double th) {
                const double x = 0.1 + r * std::cos(th), z = 0.2 + r * std::sin(th);
                const Complex ey = s.field(EY, x, z), hx = s.field(HX, x, z), hz = s.field(HZ, x, z);
                const double sz = -0.5 * (ey * hx.conj()).re, sx = 0.5 * (ey * hz.conj()).re;
                return r * (sx * std::cos(th) + sz * std::sin(th));
            };
            EXPECT_NEAR(gl(sr, 0.0, TWOPI, 8) / (2.0 * s.invommu0), 1.0, 1e-8) << o << " " << r;
        }
    }
}

TEST(HcmtBasisFields, ZeroRules)
{
    const Mode m = mode(siwire(), TE);
    const HcmtElement e(MHF, m, 0.0, 2.0, 0.5);
    // At the outer end of a flank the single quantity is cut, the kernel form is not.
    const double z = 1.5 - 1e-12;  // just inside the end of hat 2's support
    EXPECT_EQ(e.el_field(dzEy, 2, 0.05, z).sqabs(), 0.0);
    const Complex full = e.el_field(2, 0.05, z)(dzEy);
    const Complex want = m.cfield(EY, FORW, 0.05) * expi(-m.beta * z) * (-2.0);
    EXPECT_NEAR((full - want).abs(), 0.0, 1e-9 * want.abs());
    EXPECT_EQ(e.el_field(fcHy, 2, 0.05, 1.1).sqabs(), 0.0);
    EXPECT_EQ(e.el_field(fcEy, 9, 0.05, 1.1).sqabs(), 0.0);
    // At the centre of a source, and within 0.01 / kn of it, everything is 0.
    const HcmtElement s(SRC, TE, LAMBDA, 1, 0.1, 0.2, 1.5, 0.3, 2.0, 0.2);
    const double kn = TWOPI / LAMBDA * 1.5;
    EXPECT_EQ(s.el_field(0, 0.1, 0.2).sqnorm(), 0.0);
    EXPECT_EQ(s.el_field(0, 0.1 + 0.009 / kn, 0.2).sqnorm(), 0.0);
    EXPECT_GT(s.el_field(0, 0.1 + 0.02 / kn, 0.2).sqnorm(), 0.0);
    // Sums of all basis functions: the pattern with exp(-i beta z), derivatives cancelling
    // between nodes.
    Complex sf(0.0, 0.0), sd(0.0, 0.0);
    for (int k = 0; k <= e.Ns; ++k) {
        sf += e.el_field(fcEy, k, 0.05, 0.7);
        sd += e.el_field(dzEy, k, 0.05, 0.7);
    }
    const Complex p = m.cfield(EY, FORW, 0.05) * expi(-m.beta * 0.7);
    EXPECT_NEAR((sf - p).abs(), 0.0, 1e-12 * p.abs());
    EXPECT_NEAR((sd - p * Complex(0.0, -m.beta)).abs(), 0.0, 1e-11 * m.beta * p.abs());
}

// ---------------------------------------------------------------- supports, life cycle

TEST(HcmtSupports, ModeElements)
{
    const Mode m = mode(siwire(), TE);
    const Interval ext = m.extent(MCROP);
    const Interval cwx(-1.0, 1.0), cwz(-0.5, 2.5);
    HcmtElement f(MHF, m, 0.0, 2.0, 0.5);
    HcmtElement b(MHB, m, 0.0, 2.0, 0.5);
    f.ain = Complex(1.0, 0.0);
    b.ain = Complex(0.0, 1.0);
    f.prepare(cwx, cwz);
    b.prepare(cwx, cwz);
    for (int k = 0; k <= 4; ++k) {
        EXPECT_EQ(f.u(k).sqabs(), k == 0 ? 1.0 : 0.0);
        EXPECT_EQ(f.given(k), k == 0 ? 1 : 0);
        EXPECT_EQ(b.u(k).im, k == 4 ? 1.0 : 0.0);
        EXPECT_EQ(b.given(k), k == 4 ? 1 : 0);
        ASSERT_EQ(f.nseg(k), 2);
        EXPECT_DOUBLE_EQ(f.segments(k)[0].lbcx, std::fmax(-1.0, ext.x0));
        EXPECT_DOUBLE_EQ(f.segments(k)[1].ubcx, std::fmin(1.0, ext.x1));
    }
    // Only the segments in use are held: two per basis function here.
    EXPECT_EQ(f.seg.size(), 10u);
    EXPECT_EQ(b.seg.size(), 10u);
    EXPECT_EQ(f.segments(0)[0].za, -0.5);
    EXPECT_EQ(f.segments(4)[1].zb, 2.5);
    EXPECT_EQ(f.segments(2)[0].za, 0.5);
    EXPECT_EQ(f.segments(2)[1].zb, 1.5);
    // After the solve the output end gives aout and the supports are released.
    f.u(4) = Complex(0.5, 0.5);
    b.u(0) = Complex(-0.25, 0.0);
    f.polish();
    b.polish();
    EXPECT_EQ(f.aout.re, 0.5);
    EXPECT_EQ(b.aout.re, -0.25);
    EXPECT_TRUE(f.seg.empty());
    EXPECT_EQ(f.nseg.nel, 0);
    // Vertical elements: x-segments over the cropped z-range.
    HcmtElement v(MVU, m, 0.0, 2.0, 0.5);
    v.prepare(Interval(-0.5, 2.5), Interval(-1.0, 1.0));
    EXPECT_EQ(v.segments(0)[0].lbcx, -0.5);
    EXPECT_EQ(v.segments(4)[1].ubcx, 2.5);
    EXPECT_DOUBLE_EQ(v.segments(1)[0].za, std::fmax(-1.0, ext.x0));
    EXPECT_EXIT(v.fillintsegs(5, nullptr, cwx, cwz), ExitedWithCode(1), "\ncmt: HcmtElement::fillintsegs: k.\n");
}

TEST(HcmtSupports, SourceBeamAndResonatorCoverTheirRegions)
{
    const Interval cwx(-3.0, 2.0), cwz(-2.5, 3.0);
    HcmtElement s(SRC, TE, LAMBDA, 0, 0.1, 0.2, 1.5, 0.3, 2.0, 0.25);
    s.prepare(cwx, cwz);
    const double x0 = 0.1, z0 = 0.2;
    for (int k : {0, 3, s.Ns}) {
        ASSERT_EQ(s.nseg(k), 8);
        for (int i = 0; i < 60; ++i)
            for (int j = 0; j < 60; ++j) {
                const double x = -3.0 + 5.0 * (i + 0.31) / 60, z = -2.5 + 5.5 * (j + 0.57) / 60;
                const double r = std::hypot(x - x0, z - z0);
                const double rb = s.sbeg(k), re = (k == s.Ns) ? 1e30 : s.send(k), rc = s.scen(k);
                if (std::fabs(r - rb) < 1e-9 || std::fabs(r - re) < 1e-9 || std::fabs(r - rc) < 1e-9) continue;
                EXPECT_EQ(covering(s.segments(k), 8, x, z), (r > rb && r < re) ? 1 : 0) << k << " " << x << " " << z;
            }
    }
    // A beam strip at alpha = 0 spans the window's x-range over its z-range.
    HcmtElement g(GBM, TE, LAMBDA, 1.0, 0.2, 0.5, 0.0, 1.45, -1.0, 1.0, 0.5);
    g.prepare(cwx, cwz);
    EXPECT_DOUBLE_EQ(g.segments(1)[0].za, 0.5 - 1.0);
    EXPECT_DOUBLE_EQ(g.segments(1)[1].zb, 0.5 + 0.0);
    EXPECT_EQ(g.segments(1)[0].lbxpos(0.0), -3.0);
    EXPECT_EQ(g.segments(1)[0].ubxpos(0.0), 2.0);
    EXPECT_EQ(g.segments(0)[0].za, -2.5);
    EXPECT_EQ(g.segments(4)[1].zb, 3.0);
    // A resonator: one free coefficient, the square of its extent in 5 rectangles.
    const Waveguide wg = testslabs::slab({1.0, 1.6}, {1.45, 2.0, 1.45}, LAMBDA);
    const Mode a = mode(wg, TE, 0), b = mode(wg, TE, 1);
    HcmtElement res(RES, a, b, 0.3, -0.2);
    res.ain = Complex(1.0, 0.0);
    res.prepare(cwx, cwz);
    EXPECT_EQ(res.given.nel, 1);
    EXPECT_EQ(res.given(0), 0);
    EXPECT_EQ(res.u(0).sqabs(), 0.0);
    ASSERT_EQ(res.nseg(0), 5);
    const Interval ea = a.extent(MCROP), eb = b.extent(MCROP);
    const double c1 = std::fmax(ea.x1 - 1.3, eb.x1 - 1.3);
    for (int i = 0; i < 50; ++i)
        for (int j = 0; j < 50; ++j) {
            const double dx = -1.5 * c1 + 3.0 * c1 * (i + 0.5) / 50, dz = -1.5 * c1 + 3.0 * c1 * (j + 0.5) / 50;
            const bool in = std::fabs(dx) < c1 && std::fabs(dz) < c1;
            EXPECT_EQ(covering(res.segments(0), 5, 0.3 + dx, -0.2 + dz), in ? 1 : 0);
        }
    res.u(0) = Complex(0.0, 3.0);
    res.polish();
    EXPECT_EQ(res.aout.im, 3.0);
}

TEST(HcmtSupports, ElementField)
{
    const Mode m = mode(siwire(), TE);
    HcmtElement e(MHF, m, 0.0, 2.0, 0.5);
    EXPECT_EQ(e.field(EY, 0.0, 1.0).sqabs(), 0.0);
    EXPECT_EXIT(e.field(SZ, 0.0, 1.0), ExitedWithCode(1), "\ncmt: fcomp2fkcp: cp.\n");
    e.u(1) = Complex(2.0, 0.0);
    e.u(2) = Complex(0.0, 1.0);
    const double z = 0.6;
    const Complex want = m.cfield(HX, FORW, 0.03) * expi(-m.beta * z) * (Complex(2.0, 0.0) * 0.8 + Complex(0.0, 0.2));
    EXPECT_NEAR((e.field(HX, 0.03, z) - want).abs(), 0.0, 1e-13 * want.abs());
    EXPECT_EQ(e.field(HY, 0.03, z).sqabs(), 0.0);
}

}  // namespace

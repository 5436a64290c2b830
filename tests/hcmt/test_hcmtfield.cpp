// HCMT circuits: element list, quadrature, system integrals and the two solvers on
// straight waveguides, line sources and directional couplers.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hcmt/cmt.h"
#include "numerics/integral.h"
#include "numerics/physconst.h"
#include "tests/hcmt/hcmttest.h"
#include "tests/testutil.h"

namespace {

using ::testing::ExitedWithCode;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using namespace hcmttest;

// ---------------------------------------------------------------- quadrature

TEST(HcmtQuadrature, TenPointGaussLegendreRule)
{
    const testquad::GaussLegendreRule<10> ref;  // Newton on P_10, independent of the library
    for (int k = 0; k < 5; ++k) {
        // ref holds the roots in descending order: t[0] is the largest.
        EXPECT_NEAR(GL10_T[k], ref.t[4 - k], 1e-15);
        EXPECT_NEAR(GL10_W[k], ref.w[4 - k], 1e-15);
    }
    const double t10[5] = {0.1488743389, 0.4333953941, 0.6794095682, 0.8650633666, 0.9739065285};
    const double w10[5] = {0.2955242247, 0.2692667193, 0.2190863625, 0.1494513491, 0.0666713443};
    double ws = 0.0;
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(GL10_T[k], t10[k], 1e-10);  // ten decimals, truncated
        EXPECT_NEAR(GL10_W[k], w10[k], 1e-10);
        ws += 2.0 * GL10_W[k];
    }
    EXPECT_NEAR(ws, 2.0, 1e-15);
    // Exact for polynomials up to degree 19: the even moments 2 / (p + 1).
    for (int p = 0; p <= 18; p += 2) {
        double s = 0.0;
        for (int k = 0; k < 5; ++k) s += 2.0 * GL10_W[k] * std::pow(GL10_T[k], p);
        EXPECT_NEAR(s, 2.0 / (p + 1), 1e-15) << p;
    }
}

// ---------------------------------------------------------------- set-up

TEST(HcmtCircuit, ElementList)
{
    HcmtField f(uniform(siwire()), TE, LAMBDA, Interval(-1, 1), Interval(0, 4), 10);
    EXPECT_EQ(f.nel, 0);
    EXPECT_DOUBLE_EQ(f.k0, TWOPI / LAMBDA);
    EXPECT_DOUBLE_EQ(f.invomep0, INVOMEP0_PER_LAMBDA * LAMBDA);
    HcmtElement e(MHF, siwireTE(), 0.0, 4.0, 1.0);
    e.ain = Complex(0.5, 0.0);
    EXPECT_EQ(f.addcf(e), 0);
    int mf, mb;
    f.addchannel(MHF, siwireTE(), 0.0, 4.0, 1.0, mf, mb);
    EXPECT_EQ(mf, 1);
    EXPECT_EQ(mb, 2);
    EXPECT_EQ(f(1).type, MHF);
    EXPECT_EQ(f(2).type, MHB);
    EXPECT_EQ(f(1).recEli, 2);
    EXPECT_EQ(f(2).recEli, 1);
    EXPECT_EQ(f(0).recEli, -1);
    EXPECT_EQ(f(0).ain.re, 0.5);
    f(2).ain = Complex(0.0, 1.0);
    EXPECT_EQ(f.evec[2].ain.im, 1.0);
    const HcmtField& cf = f;
    EXPECT_EQ(cf(2).ain.im, 1.0);
    int vf, vb;
    f.addchannel(MVU, siwireTE(), -1.0, 1.0, 0.5, vf, vb);
    EXPECT_EQ(f(vb).type, MVD);
    // A resonator of another wavelength is accepted, any other element is not.
    const Waveguide w = testslabs::slab({1.0, 1.6}, {1.45, 2.0, 1.45}, 1.3);
    EXPECT_EQ(f.addcf(HcmtElement(RES, mode(w, TE, 0), mode(w, TE, 1), 0, 0)), 5);
    EXPECT_EXIT(f.addcf(HcmtElement(SRC, TE, 1.3, 0, 0, 0, 1.45, 0.5, 2, 0.1)), ExitedWithCode(1),
                "\ncmt: HcmtField::addcf: wavelength mismatch.\n");
    EXPECT_EXIT(f.addcf(HcmtElement(MHF, mode(siwire(), TM), 0, 4, 1)), ExitedWithCode(1),
                "\ncmt: HcmtField::addcf: polarization mismatch.\n");
    EXPECT_EXIT(f.addchannel(MHB, siwireTE(), 0, 4, 1, vf, vb), ExitedWithCode(1), "\ncmt: HcmtField, addchannel, type.\n");
    EXPECT_EXIT(f(6), ExitedWithCode(1), "\ncmt: HcmtField: \\(\\) out of range.\n");
    EXPECT_EXIT(cf(-1), ExitedWithCode(1), "HcmtField: \\(\\) out of range");
    f.clear();
    EXPECT_EQ(f.nel, 0);
    EXPECT_EQ(f.addcf(e), 0);
    EXPECT_EQ(f.lambda, LAMBDA);
}

TEST(HcmtCircuit, RefusedSettings)
{
    const SegWgStruct s = uniform(siwire());
    EXPECT_EXIT(HcmtField(s, TE, 0.0, Interval(-1, 1), Interval(0, 4), 10), ExitedWithCode(1),
                "\ncmt: HcmtField: wavelength <= 0.\n");
    EXPECT_EXIT(HcmtField(s, TE, LAMBDA, Interval(-1, 1), Interval(0, 4), 0), ExitedWithCode(1),
                "\ncmt: HcmtField: nispwl <= 0.\n");
    EXPECT_EXIT(HcmtField(s, TE, LAMBDA, Interval(1, 1), Interval(0, 4), 10), ExitedWithCode(1),
                "HcmtField: empty window");
    EXPECT_EXIT(HcmtField(s, TE, LAMBDA, Interval(-1, 1), Interval(4, 4), 10), ExitedWithCode(1),
                "HcmtField: empty window");
}

// A straight wire in a window of 4 um: one channel, the forward element fed with ain.
HcmtField straight(Polarization p, Complex ain, double len = 4.0, double ds = 1.0)
{
    HcmtField f(uniform(siwire()), p, LAMBDA, Interval(-1.2, 1.2), Interval(0, len), 8);
    int mf, mb;
    f.addchannel(MHF, mode(siwire(), p), 0.0, len, ds, mf, mb);
    f(mf).ain = ain;
    return f;
}

TEST(HcmtCircuit, CopiesKeepElementsNotTables)
{
    HcmtField f = straight(TE, Complex(1.0, 0.0));
    CaptureStderr();
    f.solve();
    GetCapturedStderr();
    ASSERT_GT(f.NumU, 0);
    const HcmtField c(f);
    EXPECT_EQ(c.NumU, 0);
    EXPECT_EQ(c.U_bfi.nel, 0);
    EXPECT_EQ(c.nel, 2);
    EXPECT_EQ(c.evec[0].aout.re, f.evec[0].aout.re);
    EXPECT_EQ(c.evec[0].u(3).im, f.evec[0].u(3).im);
    HcmtField g(uniform(siwire()), TM, 1.0, Interval(0, 1), Interval(0, 1), 3);
    g = c;
    EXPECT_EQ(g.pol, TE);
    EXPECT_EQ(g.nispwl, 8);
    EXPECT_EQ(g.nel, 2);
    auto& gself = g;  // self-assignment through an alias
    g = gself;
    EXPECT_EQ(g.nel, 2);
}

// ---------------------------------------------------------------- integrals

TEST(HcmtIntegrals, EmptyOverlapsAndSymmetricKernel)
{
    HcmtField f = straight(TE, Complex(1.0, 0.0));
    CaptureStderr();
    f.solve();  // fills the numbering tables
    GetCapturedStderr();
    Isegment a{}, b{};
    a.za = 0.0;
    a.zb = 1.0;
    a.lbt = a.ubt = CST;
    a.lbcx = -0.5;
    a.ubcx = 0.5;
    b = a;
    b.za = 1.0 + 5e-9;
    b.zb = 2.0;
    Cvector r = f.finteg(0, 1, a, b);
    EXPECT_EQ(r(0).sqabs() + r(1).sqabs(), 0.0);
    b.za = 0.0;
    b.lbcx = 0.5;
    b.ubcx = 0.9;
    r = f.finteg(0, 1, a, b);
    EXPECT_EQ(r(0).sqabs() + r(1).sqabs(), 0.0);
    const Cvector k = f.fkernel(1, 1, 0.05, 0.3);
    EXPECT_EQ(k(0).re, k(1).re);
    EXPECT_EQ(k(0).im, k(1).im);
    const Cvector t = f.btbeval(0, 0);
    EXPECT_EQ(t(0).sqabs() + t(1).sqabs(), 0.0);
    // The x-integral over two layers equals the sum over its pieces.
    const Cvector whole = f.fintegx(1, 2, -0.3, 0.4, 0.37);
    const Cvector p1 = f.fpintegx(1, 2, -0.3, -0.11, 0.37), p2 = f.fpintegx(1, 2, -0.11, 0.11, 0.37),
                  p3 = f.fpintegx(1, 2, 0.11, 0.4, 0.37);
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR((whole(i) - p1(i) - p2(i) - p3(i)).abs(), 0.0, 1e-13 * whole(i).abs());
    // The integral over two overlapping segments of one structure segment is the
    // z-integral over their common part; pieces on either side of the node at z = 1,
    // where the hat function has its kink, add up to it to the quadrature error of the
    // kink (about 6e-5).
    Isegment c = a;
    c.za = 0.0;
    c.zb = 2.0;
    Isegment d = c;
    d.za = 0.5;
    d.zb = 3.0;
    const Cvector all = f.finteg(1, 1, c, d), piece = f.fpinteg(1, 1, c, d, 0.5, 2.0);
    const Cvector z1 = f.fpinteg(1, 1, c, d, 0.5, 1.0), z2 = f.fpinteg(1, 1, c, d, 1.0, 2.0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_GT(all(i).abs(), 0.5);
        EXPECT_NEAR((all(i) - piece(i)).abs(), 0.0, 1e-14 * all(i).abs());
        EXPECT_NEAR((all(i) - z1(i) - z2(i)).abs(), 0.0, 2e-4 * all(i).abs());
    }
}

// ---------------------------------------------------------------- solvers

TEST(HcmtSolvers, StraightWaveguide)
{
    for (Polarization p : {TE, TM}) {
        HcmtField g = straight(p, Complex(0.6, 0.8));
        CaptureStderr();
        g.solve();
        GetCapturedStderr();
        const Complex want(0.6, 0.8);
        EXPECT_NEAR((g(0).aout - want).abs(), 0.0, 1e-6) << p;
        EXPECT_NEAR(g(1).aout.abs(), 0.0, 1e-6) << p;
        // The amplitude of the forward element is the input, all along.
        for (int k = 0; k <= g(0).Ns; ++k) EXPECT_NEAR((g(0).u(k) - Complex(0.6, 0.8)).abs(), 0.0, 1e-6);

        HcmtField v = straight(p, Complex(0.6, 0.8));
        CaptureStderr();
        v.varsolve();
        GetCapturedStderr();
        EXPECT_NEAR((v(0).aout - Complex(0.6, 0.8)).abs(), 0.0, 1e-4) << p;
        EXPECT_NEAR(v(1).aout.abs(), 0.0, 1e-4) << p;
    }
}

TEST(HcmtSolvers, LineSourceAlone)
{
    // An exact cylindrical wave: the amplitude stays the input amplitude at every radius.
    HcmtField f(uniform(testslabs::slab({-1, 1}, {1.45, 1.45, 1.45}, LAMBDA)), TE, LAMBDA, Interval(-1.5, 1.5),
                Interval(-1.5, 1.5), 6);
    HcmtElement s(SRC, TE, LAMBDA, 0, 0.0, 0.0, 1.45, 0.4, 1.3, 0.3);
    s.ain = Complex(0.0, 2.0);
    f.addcf(s);
    CaptureStderr();
    f.solve();
    const std::string log = GetCapturedStderr();
    for (int k = 0; k <= f(0).Ns; ++k) EXPECT_NEAR((f(0).u(k) - Complex(0.0, 2.0)).abs(), 0.0, 1e-6) << k;
    EXPECT_NEAR((f(0).aout - Complex(0.0, 2.0)).abs(), 0.0, 1e-6);
    EXPECT_NE(log.find("SRC TE ord=0 x0=0 z0=0 lambda=1.55 |a_in|^2=4\n"), std::string::npos);
}

TEST(HcmtSolvers, ZeroInputsGiveZeroFields)
{
    for (int var : {0, 1}) {
        HcmtField f = straight(TE, Complex(0.0, 0.0));
        CaptureStderr();
        if (var) f.varsolve();
        else f.solve();
        GetCapturedStderr();
        for (int j = 0; j < f.nel; ++j) {
            EXPECT_EQ(f(j).aout.sqabs(), 0.0);
            for (int k = 0; k <= f(j).Ns; ++k) EXPECT_EQ(f(j).u(k).sqabs(), 0.0);
        }
    }
}

TEST(HcmtSolvers, LogAndGivenCoefficients)
{
    HcmtField f = straight(TE, Complex(0.25, -0.5));
    f(1).ain = Complex(0.125, 0.0);
    CaptureStderr();
    f.solve();
    std::string log = GetCapturedStderr();
    // The given coefficients keep their inputs exactly: forward at its start, backward
    // at its end.
    EXPECT_EQ(f(0).u(0).re, 0.25);
    EXPECT_EQ(f(0).u(0).im, -0.5);
    EXPECT_EQ(f(1).u(f(1).Ns).re, 0.125);
    EXPECT_EQ(f(1).u(f(1).Ns).im, 0.0);
    const std::string head =
        "\n------------- HCMT ------------------------------------------------- '06 ---\n"
        "TE  x in (-1.2, 1.2)  z in (0, 4)  nispwl: 8\n"
        "------------- circuit ------------------------------------------------------\n";
    EXPECT_EQ(log.substr(0, head.size()), head);
    EXPECT_NE(log.find("    Nx: 1\n    hx:  -0.11    0.11  \n    Nz: 1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("     n:\nlayer 2:    1.45    1.45    1.45  \nlayer 1:    3.45"), std::string::npos);
    EXPECT_NE(log.find("lambda: 1.55  k0: 4.05367\n"
                       "------------- elements -----------------------------------------------------\nMHF TE00"),
              std::string::npos);
    EXPECT_NE(log.find("|a_in|^2=0.3125\n    FEM-disc.: [0, 4] #5\nMHB TE00"), std::string::npos);
    const std::string tail = "\n----------------------------------------------------------------------------\n"
                             "HybCMTsolver_Gal(10, 8u, 2g):\n..........|. Ok.\n";
    EXPECT_TRUE(endswith(log, tail)) << log;

    HcmtField v = straight(TE, Complex(1.0, 0.0));
    CaptureStderr();
    v.varsolve();
    log = GetCapturedStderr();
    EXPECT_EQ(log.substr(0, 80), "\n------------- variational HCMT ------------------------------------- '07 ---\nTE");
    EXPECT_TRUE(endswith(log, "HybCMTsolver_var(10, 8u, 2g):\n..........|.. Ok.\n")) << log;
}

TEST(HcmtSolvers, Refusals)
{
    // The variational form needs a channel partner for every mode element and accepts
    // mode elements only.
    HcmtField f(uniform(siwire()), TE, LAMBDA, Interval(-1, 1), Interval(0, 4), 6);
    f.addcf(HcmtElement(MHF, siwireTE(), 0.0, 4.0, 1.0));
    EXPECT_EXIT(f.varsolve(), ExitedWithCode(1), "\ncmt: HcmtField::varsolve: mode element without channel partner.\n");
    HcmtField s = straight(TE, Complex(1.0, 0.0));
    s.addcf(HcmtElement(SRC, TE, LAMBDA, 0, 0.5, 2.0, 1.45, 0.4, 1.0, 0.3));
    EXPECT_EXIT(s.varsolve(), ExitedWithCode(1), "\ncmt: HcmtField::btreval: type.\n");
    // No elements, no given coefficient.
    HcmtField e(uniform(siwire()), TE, LAMBDA, Interval(-1, 1), Interval(0, 4), 6);
    EXPECT_EXIT(e.solve(), ExitedWithCode(1), "Cmatrix: submatrix: dimensions, \\(1\\)");
    const Waveguide w = testslabs::slab({1.0, 1.6}, {1.45, 2.0, 1.45}, LAMBDA);
    e.addcf(HcmtElement(RES, mode(w, TE, 0), mode(w, TE, 1), 0, 2));
    EXPECT_EXIT(e.solve(), ExitedWithCode(1), "Cmatrix: submatrix: dimensions, \\(2\\)");
    // Two copies of one channel: the free coefficients are linearly dependent.
    HcmtField d = straight(TE, Complex(1.0, 0.0));
    int mf, mb;
    d.addchannel(MHF, siwireTE(), 0.0, 4.0, 1.0, mf, mb);
    EXPECT_EXIT(d.solve(), ExitedWithCode(1), "matrix not positive|solution not finite");
    // A coefficient that is no number is not reported as a solution.
    for (int var : {0, 1}) {
        HcmtField n = straight(TE, Complex(std::nan(""), 0.0));
        EXPECT_EXIT(var ? n.varsolve() : n.solve(), ExitedWithCode(1),
                    var ? "\ncmt: HcmtField::varsolve: solution not finite.\n"
                        : "\ncmt: HcmtField::solve: solution not finite.\n");
    }
}

// Two silicon cores 0.22 um wide with the given gap, each carrying one channel; the upper
// core is fed. Returns the powers leaving both cores after the length len.
void coupler(double gap, double len, double& p1, double& p2)
{
    const double a = 0.5 * gap, d = 0.22;
    HcmtField f(uniform(sipair(gap)), TE, LAMBDA, Interval(-a - d - 1.0, a + d + 1.0), Interval(0, len), 5);
    int f1, b1, f2, b2;
    const ModeArray cores = coremodes(gap, d);
    f.addchannel(MHF, cores(0), 0.0, len, 2.0, f1, b1);
    f.addchannel(MHF, cores(1), 0.0, len, 2.0, f2, b2);
    f(f1).ain = Complex(1.0, 0.0);
    CaptureStderr();
    f.solve();
    GetCapturedStderr();
    p1 = f(f1).aout.sqabs();
    p2 = f(f2).aout.sqabs();
}

double couplinglength(double gap)
{
    ModeArray ex;
    modeanalysis(sipair(gap), TE, ex, 1);
    return PI / (ex(0).beta - ex(1).beta);
}

TEST(HcmtSolvers, DirectionalCouplerFollowsTheSupermodes)
{
    const double lc = couplinglength(0.3);
    for (double frac : {0.25, 0.5, 1.0}) {
        double p1, p2;
        coupler(0.3, frac * lc, p1, p2);
        const double s = std::sin(PI * frac / 2.0);
        EXPECT_NEAR(p2, s * s, 5e-3) << frac;
        EXPECT_NEAR(p1 + p2, 1.0, 1e-3) << frac;
    }
}

TEST(HcmtSolvers, CroppedModesLimitTheWideGapCoupler)
{
    // At gap 0.5 um the extent of each mode element (field down to MCROP) ends inside the
    // other core: half the coupling length transfers 0.4175 instead of 0.5.
    double p1, p2;
    coupler(0.5, 0.5 * couplinglength(0.5), p1, p2);
    EXPECT_NEAR(p2, 0.4175, 1e-3);
    EXPECT_NEAR(p1 + p2, 1.0, 1e-3);
}

}  // namespace

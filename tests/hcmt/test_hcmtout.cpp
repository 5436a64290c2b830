// The field of solved HCMT circuits: evaluation, phase, mode overlaps and the scripts.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "hcmt/cmt.h"
#include "matlab/matlvis.h"
#include "numerics/physconst.h"
#include "tests/hcmt/hcmttest.h"
#include "tests/octave.h"
#include "tests/octavegui.h"
#include "tests/testutil.h"

namespace {

using ::testing::ExitedWithCode;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using namespace hcmttest;

// A straight wire as one channel along z (or along x for t = MVU), fed with ain, solved.
HcmtField solvedwire(Polarization p, Complex ain, HcmtBft t = MHF)
{
    Waveguide wg = siwire();
    SegWgStruct s = uniform(wg);
    Interval cwx(-1.2, 1.2), cwz(0.0, 4.0);
    if (t == MVU) {
        // The same wire across z: segment l of the structure is layer l of the slab.
        s = SegWgStruct(wg.nx);
        // The slab's nx + 1 interfaces in x become the segment boundaries in z, and its nx + 2
        // layers, the two outer ones included, become segments of one uniform medium each. Hence
        // the different upper limits of the two loops.
        for (int l = 0; l <= wg.nx; ++l) s.hz(l) = wg.hx(l);
        for (int l = 0; l <= wg.nx + 1; ++l) {
            s(l).n.init(wg.n(l));
            s(l).lambda = LAMBDA;
        }
        // The channel now runs along x, so the window of length 4 has to lie along x and the cross
        // section -1.2 to 1.2 along z.
        std::swap(cwx, cwz);
    }
    HcmtField f(s, p, LAMBDA, cwx, cwz, 8);
    int mf, mb;
    f.addchannel(t, mode(wg, p), 0.0, 4.0, 1.0, mf, mb);
    // The input amplitude goes to the forward mode, whose index addchannel returns in mf, and must
    // be set before solve().
    f(mf).ain = ain;
    CaptureStderr();
    f.solve();
    GetCapturedStderr();
    return f;
}

// The TE wire is solved once, on the first call, and then shared by the tests. Callers get it
// const; a test that changes phase takes a copy. The input amplitude has modulus 1, since 0.36 +
// 0.64 = 1.
const HcmtField& wireTE()
{
    static const HcmtField f = solvedwire(TE, Complex(0.6, -0.8));
    return f;
}

TEST(HcmtEvaluation, FieldAndGrid)
{
    const HcmtField empty(uniform(siwire()), TE, LAMBDA, Interval(-1, 1), Interval(0, 1), 5);
    EXPECT_EQ(empty.field(EY, 0.0, 0.5).sqabs(), 0.0);
    const HcmtField& f = wireTE();
    const Mode m = mode(siwire(), TE);
    // The forward wave of amplitude ain, nothing else.
    for (double z : {0.3, 1.9, 3.7}) {
        const Complex want = Complex(0.6, -0.8) * m.cfield(EY, FORW, 0.07) * expi(-m.beta * z);
        EXPECT_NEAR((f.field(EY, 0.07, z) - want).abs(), 0.0, 1e-6 * want.abs());
    }
    // A TE field has no Hy, so this component is exactly zero rather than small.
    EXPECT_EQ(f.field(HY, 0.07, 1.0).sqabs(), 0.0);
    const Cmatrix g = f.field(HX, Interval(-0.5, 0.5), 5, Interval(1.0, 3.0), 3);
    ASSERT_EQ(g.r, 5);
    ASSERT_EQ(g.c, 3);
    // Five points over [-0.5, 0.5] give steps of 0.25, three over [1, 3] steps of 1, so g(4, 2) is
    // the far corner x = 0.5, z = 3. Rows follow x, columns z.
    EXPECT_EQ(g(4, 2).re, f.field(HX, -0.5 + 4 * 0.25, 1.0 + 2 * 1.0).re);
    // With a single point there is no step to divide the window by; the value belongs to the
    // window's start.
    const Cmatrix one = f.field(EY, Interval(-0.5, 0.5), 1, Interval(1.0, 3.0), 1);
    EXPECT_EQ(one(0, 0).im, f.field(EY, -0.5, 1.0).im);
    EXPECT_EXIT(f.field(EY, Interval(0, 1), 0, Interval(0, 1), 3), ExitedWithCode(1),
                "\ncmt: HcmtField: field: npx, npz.\n");
    EXPECT_EXIT(f.field(EY, Interval(0, 1), 100000, Interval(0, 1), 100000), ExitedWithCode(1),
                "\ncmt: HcmtField: field: 100000 x 100000 points, more than the limit of 10000000.\n");
    HcmtField h = f;
    // The counts given to adjustphase are intervals, so the message reports one point more in each
    // direction. The product is far beyond a 32-bit int, so the limit must hold without wrapping.
    EXPECT_EXIT(h.adjustphase(0, 1, 0, 1, 1000000000, 1000000000), ExitedWithCode(1),
                "\ncmt: HcmtField: adjustphase: 1000000001 x 1000000001 points, more than the limit of 10000000.\n");
    EXPECT_EXIT(f.field(SZ, 0.0, 1.0), ExitedWithCode(1), "fcomp2fkcp: cp");
}

TEST(HcmtEvaluation, ModeOverlaps)
{
    const HcmtField& f = wireTE();
    const Mode m = mode(siwire(), TE);
    for (double z : {0.5, 2.2, 3.5}) {
        const Complex a = f.overlap_x(m, FORW, z);
        const Complex want = Complex(0.6, -0.8) * expi(-m.beta * z);
        EXPECT_NEAR((a - want).abs(), 0.0, 1e-6) << z;
        EXPECT_NEAR(f.overlap_x(m, BACK, z).abs(), 0.0, 1e-6) << z;
    }
    // A channel along x, read by the mode as a wave along x.
    const HcmtField v = solvedwire(TE, Complex(0.0, 1.0), MVU);
    // The amplitudes leave out the propagation phase: aout equals ain although the wave has run
    // from 0 to 4. The phase appears in the overlap below.
    EXPECT_NEAR((v(0).aout - Complex(0.0, 1.0)).abs(), 0.0, 1e-6);
    const Complex a = v.overlap_z(m, FORW, 1.3);
    EXPECT_NEAR((a - Complex(0.0, 1.0) * expi(-m.beta * 1.3)).abs(), 0.0, 1e-6);
    EXPECT_NEAR(v.overlap_z(m, BACK, 1.3).abs(), 0.0, 1e-6);
    // TM: the overlap integrand jumps with Ex (Ez across x) at the core interfaces, which
    // the equal parts do not follow; the error falls as the parts shrink.
    HcmtField t = solvedwire(TM, Complex(1.0, 0.0), MVU);
    const Mode tm = mode(siwire(), TM);
    const Complex want = expi(-tm.beta * 1.3);
    const double e8 = (t.overlap_z(tm, FORW, 1.3) - want).abs();
    // The number of parts is read when the overlap is evaluated, so changing it refines the
    // integral without solving again.
    t.nispwl = 32;
    const double e32 = (t.overlap_z(tm, FORW, 1.3) - want).abs();
    t.nispwl = 128;
    const double e128 = (t.overlap_z(tm, FORW, 1.3) - want).abs();
    EXPECT_LT(e8, 1e-3);
    EXPECT_LT(e32, e8);
    EXPECT_LT(e128, e32);
    EXPECT_LT(e128, 3e-4);
    // A mode between coinciding walls has no extent: no parts, overlap 0.
    Mode flat = m;
    // The positions bp_b and bp_t count as walls once both boundary types are LIMD.
    flat.bdt_b = LIMD;
    flat.bdt_t = LIMD;
    flat.bp_b = flat.bp_t = 0.05;
    EXPECT_EQ(f.overlap_x(flat, FORW, 1.0).sqabs(), 0.0);
}

TEST(HcmtEvaluation, PhaseAdjustment)
{
    HcmtField f = wireTE();
    const Mode m = mode(siwire(), TE);
    const double phi = 0.83;
    const Complex a0 = f.overlap_x(m, FORW, 1.7);
    const Complex ain = f(0).ain, aout = f(0).aout;
    f.adjustphase(phi);
    const Complex a1 = f.overlap_x(m, FORW, 1.7);
    // The overlap is linear in the field, so a global phase multiplies it by expi(phi). The modal
    // amplitudes checked next stay as they were: the phase is kept apart from them.
    EXPECT_NEAR((a1 - a0 * expi(phi)).abs(), 0.0, 1e-13);
    EXPECT_EQ(f(0).ain.re, ain.re);
    EXPECT_EQ(f(0).aout.im, aout.im);
    f.adjustphase(-phi);
    EXPECT_NEAR((f.overlap_x(m, FORW, 1.7) - a0).abs(), 0.0, 1e-13);
    f.adjustphase(0.2, 1.1);
    const Complex p = f.field(EY, 0.2, 1.1);
    EXPECT_NEAR(p.im, 0.0, 1e-12 * p.abs());
    EXPECT_GT(p.re, 0.0);
    // On a grid the earliest point of largest intensity (x outer, z inner) is made real.
    f.adjustphase(-0.3, 0.3, 0.5, 1.5, 6, 4);
    double best = 0.0, bx = 0, bz = 0;
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 4; ++j) {
            const double x = -0.3 + i * 0.1, z = 0.5 + j * 0.25;
            const double q = f.field(EY, x, z).sqabs();
            // A travelling wave has the same intensity at each z for fixed x, up to rounding. The
            // margin keeps such ties at the first z, 0.5; a later one would carry another phase,
            // and the imaginary part would not vanish there.
            if (q > best * (1 + 1e-12)) {
                best = q;
                bx = x;
                bz = z;
            }
        }
    const Complex q = f.field(EY, bx, bz);
    EXPECT_NEAR(q.im, 0.0, 1e-9 * q.abs());
    EXPECT_GT(q.re, 0.0);
}

TEST(HcmtScripts, PlotAndViewerFiles)
{
    ScopedTempDir tmp;
    // Fetch the field before capturing: the first call solves and captures stderr itself, and
    // googletest allows one stderr capture at a time.
    const HcmtField& f = wireTE();
    CaptureStderr();
    f.plot(EY, MOD, -1.0, 1.0, 0.0, 4.0, 21, 41, '0', '1');
    f.viewer(-1.0, 1.0, 0.0, 4.0, 11, 21, '0', '1');
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(log, "plot([-1, 1] x [0, 4]) >> plmEy01I.m\nviewer([-1 (11) 1] x [0 (21) 4]) >> fld01A.m\n");
    const std::string p = readfile("plmEy01I.m");
    // rfind with start position 0 tests for a prefix.
    EXPECT_EQ(p.rfind("% plmEy01I.m\n% Interference field\n", 0), 0u);
    const std::string v = readfile("fld01A.m");
    // TE: Ex, Ez and Hy are written as zero matrices, Ey as values.
    for (const char* c : {"Ex", "Ez", "Hy"})
        EXPECT_NE(v.find(std::string(c) + " = zeros(numx, numz);"), std::string::npos) << c;
    EXPECT_EQ(v.find("Ey = zeros(numx, numz);"), std::string::npos);
    // The refused calls use the digits 0 and 2, so files written above cannot hide one left behind
    // by the exiting child process.
    EXPECT_EXIT(f.plot(EY, MOD, -1.0, 1.0, 0.0, 4.0, 0, 41, '0', '2'), ExitedWithCode(1),
                "\ncmt: discretized field: npx, npz.\n");
    EXPECT_FALSE(fileexists("plmEy02I.m"));
    EXPECT_EXIT(f.viewer(-1.0, 1.0, 0.0, 4.0, 11, -3, '0', '2'), ExitedWithCode(1), "discretized field: npx, npz");
    EXPECT_FALSE(fileexists("fld02A.m"));
}

TEST(OctaveScripts, HcmtPlotScriptsRun)
{
    if (!haveoctave()) GTEST_SKIP() << "octave-cli not on PATH";
    ScopedTempDir tmp;
    const HcmtField& f = wireTE();
    const int pr = Mlop_Print;
    // The scripts need their print commands to produce the figure files that runoctave expects.
    // The option is global, so it is put back afterwards.
    Mlop_Print = 1;
    CaptureStderr();
    f.plot(EY, REP, -1.0, 1.0, 0.0, 4.0, 21, 41, '0', '1');
    f.plot(HZ, SQR, -1.0, 1.0, 0.0, 4.0, 21, 41, '0', '1');
    GetCapturedStderr();
    Mlop_Print = pr;
    char check[200];
    // Octave counts from 1: row 11 is x = -1 + 10 * 0.1 = 0 and column 21 is z = 20 * 0.1 = 2. The
    // tolerance scales with the modulus, as the real part alone may be small.
    std::snprintf(check, sizeof check, "assert(size(Ey), [21 41]); assert(abs(Ey(11, 21) - %.12g) < 1e-5 * %.12g);",
                  f.field(EY, 0.0, 2.0).re, f.field(EY, 0.0, 2.0).abs());
    EXPECT_EQ(runoctave("plrEy01I.m", "plrEy01I.eps", check), "");
    EXPECT_EQ(runoctave("plqHz01I.m", "plqHz01I.eps", "assert(all(Hz(:) >= 0));"), "");
}

TEST(OctaveGui, HcmtViewerOpens)
{
    if (!haveoctavegui()) GTEST_SKIP() << "xvfb-run or octave not on PATH";
    ScopedTempDir tmp;
    const HcmtField& f = wireTE();
    CaptureStderr();
    f.viewer(-1.0, 1.0, 0.0, 4.0, 21, 41, '0', '1');
    GetCapturedStderr();
    // The check on Ey keeps the zero checks from passing on a viewer that computed nothing.
    EXPECT_EQ(runoctavegui(R"(
fgr = vwopen('fld01A');
global Ex_re Hy_im Ey_re;
assert(all(Ex_re(:) == 0) && all(Hy_im(:) == 0), 'TE: Ex and Hy vanish');
assert(max(abs(Ey_re(:))) > 0, 'Ey computed');
)"),
              "");
}

}  // namespace

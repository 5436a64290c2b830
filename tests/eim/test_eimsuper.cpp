// Superpositions of channel modes along z (beating, growth, padding of short vectors),
// their scripts, the power transfer through a multimode section and the propagation
// through input, section and output; the scripts of these and of the effective index
// field run under GNU Octave.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eim/eim.h"
#include "eim/eimfield.h"
#include "eim/zivaz.h"
#include "matlab/matlvis.h"
#include "numerics/physconst.h"
#include "tests/crosssections.h"
#include "tests/eim/demomodes.h"
#include "tests/eim/eimplots.h"
#include "tests/slabs.h"
#include "tests/testutil.h"

namespace {

using ::testing::ExitedWithCode;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

Cvector cv(std::initializer_list<Complex> l)
{
    Cvector v(static_cast<int>(l.size()));
    int i = 0;
    for (const Complex& c : l) v(i++) = c;
    return v;
}

// A copy of m with all fields scaled by s (through the horizontal profile).
EIMode scaled(EIMode m, double s)
{
    for (int k = 0; k < m.hmp.N; ++k) {
        m.hmp.piece[k].A *= s;
        m.hmp.piece[k].B *= s;
    }
    return m;
}

TEST(EIModeSuperposition, OneModeAndPadding)
{
    const EIModeArray& ma = demomodes(TE);
    ASSERT_GE(ma.num, 2);
    const EIMode& m0 = ma.mvec[0];
    const double x = 0.85, y = 0.3;
    // One mode of amplitude 1, no correction: the mode itself, EZ with the factor i,
    // and the opposite sign half a beat further.
    const Cvector one = cv({Complex(1.0)});
    const Cvector none;
    const Complex ey = ma.field(one, none, EY, x, y, 0.0);
    EXPECT_EQ(ey.re, m0.field(EY, x, y));
    EXPECT_EQ(ey.im, 0.0);
    const Complex ez = ma.field(one, none, EZ, x, y, 0.0);
    EXPECT_EQ(ez.re, 0.0);
    EXPECT_EQ(ez.im, m0.field(EZ, x, y));
    const Complex h = ma.field(one, none, EY, x, y, PI / m0.beta);
    EXPECT_NEAR(h.re, -m0.field(EY, x, y), 1e-12 * std::fabs(m0.field(EY, x, y)));
    // Short vectors count the missing entries as zero.
    const Cvector a2 = cv({Complex(0.7, 0.2), Complex(0.0)});
    const Cvector p2 = cv({Complex(0.01), Complex(0.0)});
    for (double z : {0.0, 3.7})
        for (Fcomp c : {EY, HX, EZ, SZ}) {
            const Complex u = ma.field(cv({Complex(0.7, 0.2)}), cv({Complex(0.01)}), c, x, y, z);
            const Complex v = ma.field(a2, p2, c, x, y, z);
            EXPECT_EQ(u.re, v.re);
            EXPECT_EQ(u.im, v.im);
        }
    // A positive imaginary correction makes the mode grow.
    const Complex g = ma.field(one, cv({Complex(0.0, 0.05)}), EY, x, y, 4.0);
    EXPECT_NEAR(g.abs(), std::exp(0.2) * std::fabs(m0.field(EY, x, y)), 1e-12 * g.abs());
}

TEST(EIModeSuperposition, TwoModesBeat)
{
    const EIModeArray& ma = demomodes(TE);
    const EIMode& a = ma.mvec[0];
    const EIMode& b = ma.mvec[1];
    const double x = 0.85, y = 0.6;
    const Cvector amp = cv({Complex(0.8), Complex(0.0, 0.6)});
    const Cvector none;
    // Sz = S_a + S_b + C cos(dbeta z + phase): periodic with 2 pi / dbeta, and the
    // single-mode parts are what the modes carry alone.
    const double db = a.beta - b.beta;
    const double sa = 0.64 * a.field(SZ, x, y), sb = 0.36 * b.field(SZ, x, y);
    const double c = 0.5 * 0.8 * 0.6 * (a.field(EX, x, y) * b.field(HY, x, y) - a.field(EY, x, y) * b.field(HX, x, y) +
                                        b.field(EX, x, y) * a.field(HY, x, y) - b.field(EY, x, y) * a.field(HX, x, y));
    for (double z : {0.0, 1.3, 7.9}) {
        const Complex s = ma.field(amp, none, SZ, x, y, z);
        EXPECT_EQ(s.im, 0.0);
        // The relative phase of the amplitudes is pi/2: Re(-i exp(-i dbeta z)) = -sin(dbeta z).
        EXPECT_NEAR(s.re, sa + sb - c * std::sin(db * z), 1e-12 * std::fabs(sa + sb) + 1e-15) << z;
        const Complex t = ma.field(amp, none, SZ, x, y, z + TWOPI / db);
        EXPECT_NEAR(t.re, s.re, 1e-9 * std::fabs(s.re));
    }
}

TEST(EIModeSuperposition, GridAndLineValues)
{
    const EIModeArray& ma = demomodes(TE);
    const Cvector amp = cv({Complex(0.8), Complex(0.0, 0.6)});
    const Cvector none;
    const Dmatrix fm = ma.field(amp, none, 2.0, DISP, 5, 4, EY, MOD);
    const Dmatrix fo = ma.field(amp, none, 2.0, DISP, 5, 4, EY, ORG);
    const Dmatrix fr = ma.field(amp, none, 2.0, DISP, 5, 4, EY, REP);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(fm(i, j), fo(i, j));
            const double xx = DISP.x0 + i * (DISP.x1 - DISP.x0) / 4, yy = DISP.y0 + j * (DISP.y1 - DISP.y0) / 3;
            EXPECT_EQ(fr(i, j), ma.field(amp, none, EY, xx, yy, 2.0).re);
        }
    const Dvector l = ma.field(amp, none, 2.0, EY, SQR, 3, 0.0, -1.0, 1.0, 1.0);
    EXPECT_EQ(l(1), ma.field(amp, none, EY, 0.5, 0.0, 2.0).sqabs());
    EXPECT_EXIT(ma.field(amp, none, 2.0, DISP, 1, 4, EY, MOD), ExitedWithCode(1), "\nveims: field: npx <= 1\\.\n");
    EXPECT_EXIT(ma.field(amp, none, 2.0, DISP, 4, 1, EY, MOD), ExitedWithCode(1), "\nveims: field: npy <= 1\\.\n");
    EXPECT_EXIT(ma.field(amp, none, 2.0, EY, SQR, 1, 0.0, -1.0, 1.0, 1.0), ExitedWithCode(1),
                "\nveims: field: nump <= 1\\.\n");
}

TEST_F(EIModePlots, SuperpositionScriptsNamesAndRefusals)
{
    const EIModeArray& ma = demomodes(TE);
    const Cvector amp = cv({Complex(0.8), Complex(0.0, 0.6)});
    const Cvector none;
    CaptureStderr();
    ma.plot(amp, none, 2.5, EY, MOD, DISP, 6, 7, '0', '1', 'C');
    ma.fplot(amp, none, 2.5, DISP, 12, 14, '0', '1');
    ma.prop(amp, none, 0.85, -3, 3, 10, 0, 50, 12, '0', '1');
    EXPECT_EQ(GetCapturedStderr(), "Ey(z=2.5) >> intmEy01C.m\nSz(z=2.5) >> intfSz01F.m\n"
                                   "prop(z=0 -> 50) >> propSz01I.m\n");
    EXPECT_EQ(readfile("intmEy01C.m").rfind("% intmEy01C.m\n% VOZ interference field\n\n", 0), 0u);
    EXPECT_NE(readfile("intmEy01C.m").find("z=2.5\\mum"), std::string::npos);
    EXPECT_EQ(readfile("intfSz01F.m").rfind("% intfSz01F.m\n% VOZ interference field  :-)\n\n", 0), 0u);

    // 150 frames become 100, numbered 00 .. 99, the last one step before z1.
    CaptureStderr();
    ma.movie(amp, none, EY, REP, DISP, 3, 3, 'I', 150, 0.0, 10.0);
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("Ey(z=0) >> intrEy00I.m\n"), std::string::npos);
    EXPECT_NE(log.find("Ey(z=9.9) >> intrEy99I.m\n"), std::string::npos);
    EXPECT_NE(log.find(">> intrEyplM.m\n"), std::string::npos);
    EXPECT_TRUE(fileexists("intrEy99I.m"));
    EXPECT_FALSE(fileexists("intrEy100I.m"));
    // A type letter other than C, I, S draws the lit surfaces of Sz that its player runs.
    CaptureStderr();
    ma.movie(amp, none, EY, REP, DISP, 3, 3, 'X', 2, 0.0, 10.0);
    GetCapturedStderr();
    EXPECT_TRUE(fileexists("intfSz01F.m"));
    EXPECT_NE(readfile("intfSzplM.m").find("intfSz01F;\n"), std::string::npos);

    // An empty mode set has no cross-section to draw.
    EIModeArray empty;
    EXPECT_EXIT(empty.plot(amp, none, 0, EY, MOD, DISP, 6, 7, '0', '2', 'C'), ExitedWithCode(1),
                "\nveims: EIModeArray: plot: empty mode set\\.\n");
    EXPECT_EXIT(empty.fplot(amp, none, 0, DISP, 6, 7, '0', '2'), ExitedWithCode(1),
                "\nveims: EIModeArray: fplot: empty mode set\\.\n");
    EXPECT_EXIT(empty.movie(amp, none, EY, MOD, DISP, 6, 7, 'C', 3, 0.0, 1.0), ExitedWithCode(1),
                "\nveims: EIModeArray: movie: empty mode set\\.\n");
    EXPECT_EXIT(empty.prop(amp, none, 0.85, -3, 3, 10, 0, 50, 12, '0', '2'), ExitedWithCode(1),
                "\nveims: EIModeArray: prop: empty mode set\\.\n");
    EXPECT_EXIT(empty.ioprop(ma.mvec[0], ma.mvec[0], none, 0.85, 20.0, -3, 3, 8, -5, 25, 9, '0', '2'),
                ExitedWithCode(1), "\nveims: ioprop: empty mode set\\.\n");
    EXPECT_EXIT(ma.prop(amp, none, 0.85, -3, 3, 1, 0, 50, 12, '0', '2'), ExitedWithCode(1),
                "\nveims: prop: npy <= 1\\.\n");
    EXPECT_EXIT(ma.fplot(amp, none, 2.5, DISP, 1, 14, '0', '2'), ExitedWithCode(1), "\nveims: field: npx <= 1\\.\n");
    EXPECT_EXIT(ma.fplot(amp, none, 2.5, Rect(0.0, 0.3, 1.0, 0.3), 10, 10, '0', '2'),
                ExitedWithCode(1), "\nveims: EIModeArray: fplot: window without width or height\\.\n");
    EXPECT_FALSE(fileexists("propSz02I.m"));
    EXPECT_FALSE(fileexists("intfSz02F.m"));
}

// ---------------------------------------------------------------- power transfer

TEST(EIModePowerTransfer, OneAndTwoModeSections)
{
    const EIModeArray& ma = demomodes(TE);
    const EIMode& m = ma.mvec[0];
    EIModeArray one;
    one.add(m);
    const Cvector none;
    for (double l : {0.0, 3.0, 250.0}) EXPECT_NEAR(one.iopower(m, m, none, l), 1.0, 1e-9);

    // Two section modes of weights 1/2 with real propagation constants b and b + d:
    // P(L) = cos^2(d L / 2).
    EIModeArray two;
    two.add(scaled(m, std::sqrt(0.5)));
    two.add(scaled(m, std::sqrt(0.5)));
    const double d = 0.02;
    const Cvector pert = cv({Complex(0.0), Complex(d)});
    EXPECT_NEAR(two.pweight(m, 0, m), 0.5, 1e-9);
    for (double l : {0.0, 10.0, PI / d, 123.4}) EXPECT_NEAR(two.iopower(m, m, pert, l), std::pow(std::cos(d * l / 2), 2), 1e-9) << l;
    // The curve at numl lengths; one length sits at the midpoint.
    const Dvector c = two.iopower(m, m, pert, 3, 0.0, PI / d);
    EXPECT_NEAR(c(0), 1.0, 1e-9);
    EXPECT_NEAR(c(1), 0.5, 1e-9);
    EXPECT_NEAR(c(2), 0.0, 1e-9);
    EXPECT_NEAR(two.iopower(m, m, pert, 1, 0.0, PI / d)(0), 0.5, 1e-9);
    EXPECT_EXIT(two.iopower(m, m, pert, 0, 0.0, 1.0), ExitedWithCode(1), "\nveims: iopower: numl <= 0\\.\n");
    // Missing corrections count as zero: both modes in phase.
    EXPECT_NEAR(two.iopower(m, m, none, 77.0), 1.0, 1e-9);
}

TEST(EIModePowerTransfer, PowerTransferFile)
{
    ScopedTempDir tmp;
    const EIModeArray& ma = demomodes(TE);
    const EIMode& m = ma.mvec[0];
    EIModeArray two;
    two.add(scaled(m, std::sqrt(0.5)));
    two.add(scaled(m, std::sqrt(0.5)));
    const Cvector pert = cv({Complex(0.0), Complex(0.02)});
    CaptureStderr();
    two.writeiopower(m, m, pert, 3, 0.0, 100.0, '0', '0');
    two.writeiopower(m, m, pert, 1, 0.0, 100.0, '0', '1');
    EXPECT_EQ(GetCapturedStderr(), "P(L = 0 -> 100) >> tepow00.xyf\nP(L = 0 -> 100) >> tepow01.xyf\n");
    char expect[128];
    std::snprintf(expect, sizeof expect, "0 %.10g\n50 %.10g\n100 %.10g\n", 1.0, std::pow(std::cos(0.5), 2),
                  std::pow(std::cos(1.0), 2));
    EXPECT_EQ(readfile("tepow00.xyf"), expect);
    std::snprintf(expect, sizeof expect, "50 %.10g\n", std::pow(std::cos(0.5), 2));
    EXPECT_EQ(readfile("tepow01.xyf"), expect);
    EXPECT_EXIT(two.writeiopower(m, m, pert, 0, 0.0, 100.0, '0', '2'), ExitedWithCode(1),
                "\nveims: iopower: numl <= 0\\.\n");
    EXPECT_EXIT(EIModeArray().writeiopower(m, m, pert, 2, 0.0, 100.0, '0', '2'), ExitedWithCode(1),
                "\nveims: writeiopower: empty mode set\\.\n");
    EXPECT_FALSE(fileexists("tepow02.xyf"));
}

TEST(EIModePowerTransfer, PropagationTablesAndOrthogonalInput)
{
    ScopedTempDir tmp;
    const EIModeArray& ma = demomodes(TE);
    ASSERT_GE(ma.num, 2);
    // A section of the fundamental mode only, fed by the antisymmetric mode: nothing
    // enters, and the tables show the loss.
    EIModeArray sec;
    sec.add(ma.mvec[0]);
    const Cvector none;
    CaptureStderr();
    sec.ioprop(ma.mvec[1], ma.mvec[1], none, 0.85, 20.0, -3, 3, 8, -5, 25, 9, '0', '0');
    const std::string s = GetCapturedStderr();
    EXPECT_EQ(s.rfind("ioprop(z=-5 -> 25) >> propSz00I.m\n    A^I_0 = 1 + i 0,  |A|^2: 1\n   total input power: 1\n"
                      "    A^II_0 = ",
                      0),
              0u);
    double re, im, q;
    ASSERT_EQ(std::sscanf(s.c_str() + s.find("A^II_0 = "), "A^II_0 = %lg + i %lg,  |A|^2: %lg", &re, &im, &q), 3);
    EXPECT_LT(std::fabs(re), 1e-10);
    EXPECT_NE(s.find("    A^III_0 = "), std::string::npos);
    EXPECT_EQ(s.find("A^III_1"), std::string::npos);
    // The section is dark and nothing arrives: the printed totals show the whole input
    // power lost.
    const auto total = [](const std::string& log, const std::string& label) {
        const std::size_t k = log.find("   " + label + ": ");
        return k == std::string::npos ? -1.0 : std::atof(log.c_str() + k + label.size() + 5);
    };
    EXPECT_GE(total(s, "propagating power"), 0.0);
    EXPECT_LT(total(s, "propagating power"), 1e-20);
    EXPECT_GE(total(s, "total output power"), 0.0);
    EXPECT_LT(total(s, "total output power"), 1e-20);
    // The full form: two input modes, three output lines for three output modes.
    EIModeArray out;
    out.add(ma.mvec[0]);
    out.add(ma.mvec[1]);
    out.add(ma.mvec[0]);
    CaptureStderr();
    ma.ioprop(cv({Complex(0.6), Complex(0.8)}), ma, demorib(), out, demorib(), none, 0.85, 20.0, -3, 3, 8, -5,
              25, 9, '0', '1');
    const std::string t = GetCapturedStderr();
    EXPECT_NE(t.find("A^I_1 = 0.8 + i 0"), std::string::npos);
    EXPECT_NE(t.find("   total input power: 1\n"), std::string::npos);
    EXPECT_NE(t.find("A^III_2 = "), std::string::npos);
    // Orthonormal modes carry the input power through.
    EXPECT_NEAR(total(t, "propagating power"), 1.0, 1e-8);
    EXPECT_EXIT(sec.ioprop(ma.mvec[1], ma.mvec[1], none, 0.85, 20.0, -3, 3, 8, 5, 5, 9, '0', '2'),
                ExitedWithCode(1), "\nveims: ioprop: invalid z-range\\.\n");
    EXPECT_EXIT(sec.ioprop(ma.mvec[1], ma.mvec[1], none, 0.85, 20.0, -3, 3, 8, -5, 5, 1, '0', '2'),
                ExitedWithCode(1), "\nveims: ioprop: npz <= 1\\.\n");
    EXPECT_FALSE(fileexists("propSz02I.m"));
}

// ---------------------------------------------------------------- under Octave

TEST_F(OctaveScripts, SuperpositionAndEffectiveIndexScripts)
{
    Mlop_Print = 1;
    const EIModeArray& ma = demomodes(TE);
    const Cvector amp = cv({Complex(0.8), Complex(0.0, 0.6)});
    const Cvector none;
    CaptureStderr();
    ma.plot(amp, none, 2.5, EY, REP, DISP, 15, 17, '0', '0', 'I');
    ma.plot(amp, none, 2.5, EY, MOD, DISP, 15, 17, '0', '0', 'S');
    ma.plot(amp, none, 2.5, HX, ORG, DISP, 15, 17, '0', '0', 'C');
    ma.fplot(amp, none, 2.5, DISP, 15, 17, '0', '0');
    ma.prop(amp, none, 0.85, -3, 3, 20, 0, 60, 25, '0', '0');
    ma.ioprop(ma.mvec[0], ma.mvec[0], none, 0.85, 20.0, -3, 3, 20, -5, 25, 25, '0', '1');
    ma.movie(amp, none, EY, MOD, DISP, 6, 7, 'C', 2, 0.0, 10.0);

    Waveguide a = testslabs::slab({0.0, 0.4}, {1.45, 2.0, 1.0}, 1.55);
    Waveguide b = testslabs::slab({0.0, 0.3}, {1.45, 1.8, 1.0}, 1.55);
    SegWgStruct s(1);
    s.hz(0) = 0.0;
    s.hz(1) = 1.5;
    s(0) = a;
    s(1) = b;
    s(2) = a;
    EimField f(s, TE, 1.55);
    f.solve(0);
    f.plot(EY, REP, -1.0, 1.5, -2.0, 4.0, 20, 30, '0', '0');
    f.viewer(-1.0, 1.5, -2.0, 4.0, 10, 12, '0', '0');
    GetCapturedStderr();

    EXPECT_EQ(run("intrEy00I.m", "intrEy00I.eps"), "");
    EXPECT_EQ(run("intmEy00S.m", "intmEy00S.eps"), "");
    EXPECT_EQ(run("intfHx00C.m", "intfHx00C.eps"), "");
    EXPECT_EQ(run("intfSz00F.m", "intfSz00F.png"), "");
    EXPECT_EQ(run("propSz00I.m", "propSz00I.eps", "assert(size(Sz), [20 25]);"), "");
    EXPECT_EQ(run("propSz01I.m", "propSz01I.eps"), "");
    // The frame players grab frames: Qt toolkit. The contour frames, then the lit
    // surface frames (which replace the lit surface above).
    EXPECT_EQ(runqt("intmEyplM.m", "intmEy01C.eps", "assert(numel(M) == 2);"), "");
    CaptureStderr();
    ma.movie(amp, none, EY, MOD, DISP, 6, 7, 'F', 2, 0.0, 10.0);
    GetCapturedStderr();
    EXPECT_EQ(runqt("intfSzplM.m", "intfSz01F.png", "assert(numel(M) == 2);"), "");
    // The effective index field: the loaded matrix has the mesh size and the field's value
    // at a mesh point (x = -1 + 5 * 2.5/19, z = -2 + 12 * 6/29).
    char check[200];
    const double x = -1.0 + 5 * 2.5 / 19, z = -2.0 + 12 * 6.0 / 29;
    const double v = f.field(EY, x, z).re;
    std::snprintf(check, sizeof check, "assert(size(Ey), [20 30]); assert(abs(Ey(6, 13) - %.12g) < %g);", v,
                  1e-5 * std::fabs(v));
    EXPECT_EQ(run("plrEy00I.m", "plrEy00I.eps", check), "");
}

}  // namespace

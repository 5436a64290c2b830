// Quadridirectional field: discretisation, set-up banners and oblique incidence.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "numerics/physconst.h"
#include "quep/quepfld.h"
#include "slab/vosko.h"
#include "tests/quep/queptest.h"

using queptest::msg;

namespace {

bool has(const std::string& s, const std::string& t)
{
    return s.find(t) != std::string::npos;
}

}  // namespace

TEST(QuepFieldSetup, ScalarBannerListingAndQuietDiscretisation)
{
    testing::internal::CaptureStderr();
    const QuepField q(queptest::crossing(), TM, Interval(-2.0, 2.0), 4, Interval(-3.0, 3.0), 5);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.rfind("\n------------- QUEP ------------------------------------------------- '04 ---\n"
                        "TM  x in (-2, 2), Mx: 4,  z in (-3, 3), Mz: 5\n",
                        0),
              0u)
        << out;
    EXPECT_TRUE(has(out, "    Nx: 1\n    hx:  -0.25    0.25  \n")) << out;
    EXPECT_TRUE(has(out, "     n:\nlayer 2:       1     1.5       1  \n")) << out;
    EXPECT_TRUE(has(out, "lambda: 1  k0: 6.28319\n")) << out;
    EXPECT_TRUE(has(out, "HorizSpecDisc: ")) << out;
    EXPECT_TRUE(has(out, "VertcSpecDisc: ")) << out;
    EXPECT_EQ(q.QF_pol, TM);
    EXPECT_EQ(q.h(0).num, 4);
    EXPECT_EQ(q.v(0).num, 5);
    // Incoming vectors zero, one entry per mode.
    EXPECT_EQ(q.h.f(0, SBRIGHT).nel, 4);
    EXPECT_EQ(q.Pin(LEFT) + q.Pin(RIGHT) + q.Pin(TOP) + q.Pin(BOTTOM), 0.0);

    // quiet 1: no banner, but the discretisation still reports.
    testing::internal::CaptureStderr();
    const QuepField r(queptest::crossing(), TE, Interval(-2.0, 2.0), 4, Interval(-3.0, 3.0), 5, 1);
    const std::string quiet = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(has(quiet, "QUEP")) << quiet;
    EXPECT_FALSE(has(quiet, "Nx:")) << quiet;
    EXPECT_EQ(quiet.rfind("HorizSpecDisc: ", 0), 0u) << quiet;
    EXPECT_TRUE(has(quiet, "VertcSpecDisc: ")) << quiet;
}

TEST(QuepFieldSetup, PermittivityListingAndVectorialBanner)
{
    Circuit c = queptest::crossing(1.0, 2.25);
    c.special = 1;
    testing::internal::CaptureStderr();
    const QuepField q(c, Complex(0.5 * TWOPI), Interval(-2.0, 2.0), 3, Interval(-2.0, 2.0), 3);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.rfind("------------- zOVUR ------------------------------------------------ '14 ---\n"
                        "vTE, vTM, ky = (0.5 + i 0) k0\n",
                        0),
              0u)
        << out;
    EXPECT_TRUE(has(out, "   eps:\n")) << out;
    EXPECT_TRUE(has(out, "k0: 6.28319  (!)\n")) << out;
    EXPECT_NE(q.QF_vM, 0);
    EXPECT_NEAR(q.QF_ky.re, 0.5 * TWOPI, 1e-12);
    // Mx TE-based and Mx TM-based modes, TE first, wall types exchanged between h and v.
    ASSERT_EQ(q.h(0).num, 6);
    EXPECT_EQ(q.h(0)(0).pol, TE);
    EXPECT_EQ(q.h(0)(3).pol, TM);
    // Wall types of the modes that see the walls (guided modes decoupled from them are
    // computed as modes of open sides).
    auto walls = [](const ModeArray& ma, int from, int to) {
        for (int i = from; i < to; ++i)
            if (ma(i).special != 2) return ma(i).bdt_b;
        return OPEN;
    };
    EXPECT_EQ(walls(q.h(0), 0, 3), LIMD);
    EXPECT_EQ(walls(q.h(0), 3, 6), LIMN);
    EXPECT_EQ(walls(q.v(0), 0, 3), LIMN);
    EXPECT_EQ(walls(q.v(0), 3, 6), LIMD);
}

TEST(QuepFieldSetup, ObliqueIncidenceFeedsTheModeOfTheGivenOrder)
{
    // TM0 through BOTTOM with Mz = 20: entry 20 of v's incoming vector.
    const Complex amp(0.6, 0.8);
    const QuepField q(queptest::crossing(), BOTTOM, TM, 0, amp, 30.0, Interval(-2.0, 2.0), 4,
                      Interval(-2.0, 2.0), 20, 1);
    const Cvector in = q.v.f(0, SBRIGHT);
    ASSERT_EQ(in.nel, 40);
    for (int i = 0; i < in.nel; ++i) {
        EXPECT_DOUBLE_EQ(in(i).re, i == 20 ? 0.6 : 0.0) << i;
        EXPECT_DOUBLE_EQ(in(i).im, i == 20 ? 0.8 : 0.0) << i;
    }
    // ky = beta sin(theta) of the guided TM0 mode of the port slab.
    ModeArray ma;
    modeanalysis(q.port(BOTTOM), TM, ma, 1);
    EXPECT_NEAR(q.QF_ky.re, ma(0).beta * 0.5, 1e-12);
    EXPECT_EQ(q.QF_ky.im, 0.0);

    // theta = 0: a vectorial field with ky = 0.
    const QuepField z(queptest::crossing(), LEFT, TE, 0, Complex(1.0), 0.0, Interval(-2.0, 2.0), 3,
                      Interval(-2.0, 2.0), 3, 1);
    EXPECT_NE(z.QF_vM, 0);
    EXPECT_EQ(z.QF_ky.sqabs(), 0.0);
    EXPECT_DOUBLE_EQ(z.h.f(0, SBRIGHT)(0).re, 1.0);
}

TEST(QuepFieldSetupDeathTest, ObliqueIncidenceRefusals)
{
    const Circuit c = queptest::crossing();
    const Interval w(-2.0, 2.0);
    EXPECT_EXIT(QuepField(c, LEFT, TE, 0, Complex(1.0), 90.0, w, 3, w, 3, 1),
                ::testing::ExitedWithCode(1), msg("zOVUR, setup, theta"));
    EXPECT_EXIT(QuepField(c, LEFT, TE, 0, Complex(1.0), std::nan(""), w, 3, w, 3, 1),
                ::testing::ExitedWithCode(1), msg("zOVUR, setup, theta"));
    // The port slab guides one TE mode (a thin film): order 1 is out of range, and so is -1.
    const QuepField q(c, w, w);
    ModeArray ma;
    modeanalysis(q.port(LEFT), TE, ma, 1);
    EXPECT_EXIT(QuepField(c, LEFT, TE, ma.num, Complex(1.0), 10.0, w, 3, w, 3, 1),
                ::testing::ExitedWithCode(1), msg("zOVUR, setup, mode order"));
    EXPECT_EXIT(QuepField(c, LEFT, TE, -1, Complex(1.0), 10.0, w, 3, w, 3, 1),
                ::testing::ExitedWithCode(1), msg("zOVUR, setup, mode order"));
    EXPECT_EXIT(QuepField(c, static_cast<CBorder>(4), TE, 0, Complex(1.0), 10.0, w, 3, w, 3, 1),
                ::testing::ExitedWithCode(1), msg("port, boundary type"));
}

// Mode counts below one along either axis are refused by the set-up with the name of the
// count, before any spectrum is computed.
TEST(QuepFieldSetupDeathTest, ModeCountsBelowOne)
{
    const Circuit c = queptest::crossing();
    const Interval w(-2.0, 2.0);
    EXPECT_EXIT(QuepField(c, TE, w, 0, w, 3, 1), ::testing::ExitedWithCode(1), msg("discretize: Mx < 1"));
    EXPECT_EXIT(QuepField(c, TM, w, 3, w, -1, 1), ::testing::ExitedWithCode(1), msg("discretize: Mz < 1"));
    EXPECT_EXIT(QuepField(c, Complex(0.5), w, -2, w, 3, 1), ::testing::ExitedWithCode(1),
                msg("discretize: Mx < 1"));
    EXPECT_EXIT(QuepField(c, Complex(0.5), w, 3, w, 0, 1), ::testing::ExitedWithCode(1),
                msg("discretize: Mz < 1"));
    QuepField q(c, w, w);
    EXPECT_EXIT(q.discretize(TE, 2, 0, 1), ::testing::ExitedWithCode(1), msg("discretize: Mz < 1"));
}

TEST(QuepFieldSetup, EqualNeighbouringSegmentsMerge)
{
    // A structure given as segments with two equal neighbours comes out with one.
    SegWgStruct st(queptest::crossing());
    SegWgStruct four(2);
    four(0) = st(0);
    four(1) = st(1);
    four(2) = st(1);
    four(3) = st(2);
    four.hz(0) = -0.25;
    four.hz(1) = 0.0;
    four.hz(2) = 0.25;
    const QuepField q(four, TE, Interval(-2.0, 2.0), 3, Interval(-2.0, 2.0), 3, 1);
    EXPECT_EQ(q.h.s.nz, 3);
}

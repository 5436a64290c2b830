// Classic coupled mode theory: permittivity differences, coupled mode matrices,
// supermodes against the exact modes of the coupled slab, and the transfer matrix.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "hcmt/cmt.h"
#include "numerics/physconst.h"
#include "tests/hcmt/hcmttest.h"
#include "tests/testutil.h"

namespace {

using ::testing::ExitedWithCode;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using namespace hcmttest;

// Checks that the result lives on the union of both boundary lists and that its n(i) hold
// differences of squared indices, not refractive indices, so they may be zero or negative.
TEST(ClassicCmt, PermittivityDifference)
{
    using testslabs::slab;
    const Waveguide a = slab({0.0, 1.0}, {1.0, 2.0, 1.5}, 1.3);
    // The upper boundaries differ by only 5e-9, so they must merge into one, and the value 1.0 of
    // the first argument is kept. Without the merge nx would be 2, with a sliver layer between 1.0
    // and 1.0 + 5e-9.
    const Waveguide b = slab({0.0, 1.0 + 5e-9}, {1.0, 1.5, 1.5}, 1.3);
    const Waveguide d = permdifference(a, b);
    ASSERT_EQ(d.nx, 1);
    EXPECT_EQ(d.hx(1), 1.0);
    // The flag distinguishes this structure from an ordinary index profile, in which n would be
    // squared again.
    EXPECT_EQ(d.special, 1);
    EXPECT_EQ(d.lambda, 1.3);
    EXPECT_EQ(d.n(0), 0.0);
    EXPECT_DOUBLE_EQ(d.n(1), 4.0 - 2.25);
    EXPECT_EQ(d.n(2), 0.0);
    // Interleaved boundaries 0, 1 and 0.5, 2 give 0, 0.5, 1, 2. Between 0.5 and 1, for instance, a
    // has index 2 and c has index 3, hence 4 - 9 = -5.
    const Waveguide c = slab({0.5, 2.0}, {1.0, 3.0, 1.0}, 1.3);
    const Waveguide e = permdifference(a, c);
    ASSERT_EQ(e.nx, 3);
    EXPECT_EQ((std::vector<double>{e.hx(0), e.hx(1), e.hx(2), e.hx(3)}), (std::vector<double>{0.0, 0.5, 1.0, 2.0}));
    EXPECT_DOUBLE_EQ(e.n(1), 4.0 - 1.0);
    EXPECT_DOUBLE_EQ(e.n(2), 4.0 - 9.0);
    EXPECT_DOUBLE_EQ(e.n(3), 2.25 - 9.0);
    EXPECT_DOUBLE_EQ(e.n(4), 2.25 - 1.0);
    EXPECT_EXIT(permdifference(Waveguide(), Waveguide()), ExitedWithCode(1), "\ncmt: empty structures \\(x\\).\n");
    std::vector<double> many(60), idx(61, 1.5);
    // Integers against integers plus 0.5: no two boundaries coincide, so the union would need 120
    // entries.
    for (int i = 0; i < 60; ++i) many[i] = i;
    std::vector<double> shifted(many);
    for (double& v : shifted) v += 0.5;
    EXPECT_EXIT(permdifference(slab(many, idx, 1.3), slab(shifted, idx, 1.3)), ExitedWithCode(1),
                "MAXNUMBD exceeded");
}

// The modes are taken from the coupled structure itself, so the permittivity perturbation
// vanishes: S must be the identity and BK diagonal with the propagation constants.
TEST(ClassicCmt, ModesOfOneSlabDoNotCouple)
{
    const Waveguide f = testslabs::film(1.8, 2.0, LAMBDA);
    ModeArray ma;
    modeanalysis(f, TE, ma, 1);
    // Several modes are needed, otherwise the off-diagonal entries would hardly be tested.
    ASSERT_GE(ma.num, 3);
    Dmatrix S, BK;
    CMTmats(ma, f, S, BK);
    for (int i = 0; i < ma.num; ++i)
        for (int j = 0; j < ma.num; ++j) {
            EXPECT_NEAR(S(i, j), i == j ? 1.0 : 0.0, 1e-10);
            EXPECT_NEAR(BK(i, j), i == j ? ma(i).beta : 0.0, 1e-9);
        }
    Dmatrix sigma, smav;
    Dvector smpc;
    CaptureStderr();
    CMTsetup(ma, f, sigma, smpc, smav);
    EXPECT_EQ(GetCapturedStderr(), "* CMT setup (" + std::to_string(ma.num) + ") - OK.\n");
    // Compares index by index, so the supermodes must also come out in the order of the basis
    // modes.
    for (int i = 0; i < ma.num; ++i) EXPECT_NEAR(smpc(i), ma(i).beta, 1e-9);
}

TEST(ClassicCmt, SupermodesOfASiliconPair)
{
    struct Case { double gap, tol; };
    // The wider gap couples the cores more weakly, where the perturbation approach is more
    // accurate; hence the tighter tolerance.
    for (Case c : {Case{0.5, 1e-5}, Case{0.3, 1e-4}}) {
        ModeArray um = coremodes(c.gap);
        Dmatrix sigma, smav;
        Dvector smpc;
        CMTsetup(um, sipair(c.gap), sigma, smpc, smav);
        ModeArray exact;
        // Exactly two modes must exist, since exact(1) is read below.
        ASSERT_EQ(modeanalysis(sipair(c.gap), TE, exact, 1), 2);
        EXPECT_NEAR(smpc(0), exact(0).beta, c.tol) << c.gap;
        EXPECT_NEAR(smpc(1), exact(1).beta, c.tol) << c.gap;
        // Even and odd supermodes.
        EXPECT_NEAR(smav(0, 0), smav(1, 0), 1e-12);
        // Rows of smav belong to the cores, columns to the supermodes: column 0 has equal
        // amplitudes, column 1 opposite ones.
        EXPECT_NEAR(smav(0, 1), -smav(1, 1), 1e-12);
    }
}

TEST(ClassicCmt, TransferMatrix)
{
    const double gap = 0.3;
    ModeArray um = coremodes(gap);
    Dmatrix sigma, smav;
    Dvector smpc;
    CMTsetup(um, sipair(gap), sigma, smpc, smav);
    // Over this length the two supermodes slip by a phase of PI. The quotient is positive because
    // smpc(0) is the larger constant.
    const double lc = PI / (smpc(0) - smpc(1));
    auto maxdiff = [](const Cmatrix& a, const Cmatrix& b) {
        double m = 0.0;
        for (int i = 0; i < a.dim; ++i) m = std::fmax(m, (a.m[i] - b.m[i]).abs());
        return m;
    };
    Cmatrix id;
    id.unit(2);
    EXPECT_LT(maxdiff(CMTtrafm(0.0, sigma, smpc, smav), id), 1e-12);
    // Lossless: T^H sigma T = sigma.
    for (double l : {0.37 * lc, lc, 3.1 * lc}) {
        Cmatrix t = CMTtrafm(l, sigma, smpc, smav);
        // adjoint() works in place, so it is applied to a copy and t stays available for the
        // product.
        Cmatrix th = t;
        th.adjoint();
        const Cmatrix g = mult(th, mult(sigma, t));
        // The modes of the two cores overlap, so power is the quadratic form with sigma and T
        // alone need not be unitary. The factor 1 only turns the real sigma into a complex matrix
        // for maxdiff.
        EXPECT_LT(maxdiff(g, mult(sigma, Complex(1.0, 0.0))), 1e-12) << l;
    }
    // Propagation over 1.1 and then 2.3 must equal one step over 3.4.
    const Cmatrix t12 = mult(CMTtrafm(2.3, sigma, smpc, smav), CMTtrafm(1.1, sigma, smpc, smav));
    EXPECT_LT(maxdiff(t12, CMTtrafm(3.4, sigma, smpc, smav)), 1e-12);
    // Identical cores exchange their power completely over the coupling length.
    const Cmatrix t = CMTtrafm(lc, sigma, smpc, smav);
    // Light in core 0 is half even, half odd supermode. After lc the amplitude there is (1 - 1) /
    // 2 = 0 and in core 1 it has modulus 1; after half of lc both have modulus |1 + i| / 2, about
    // 0.707.
    EXPECT_NEAR(t(0, 0).abs(), 0.0, 1e-12);
    EXPECT_NEAR(t(1, 0).abs(), 1.0, 1e-12);
    const Cmatrix h = CMTtrafm(0.5 * lc, sigma, smpc, smav);
    EXPECT_NEAR(h(0, 0).abs(), h(1, 0).abs(), 1e-12);

    Dvector three(3);
    three.init(0.0);
    EXPECT_EXIT(CMTtrafm(1.0, sigma, three, smav), ExitedWithCode(1), "\ncmt: CMTtrafm: dimensions.\n");
    Dmatrix wrong(2, 3);
    EXPECT_EXIT(CMTtrafm(1.0, wrong, smpc, smav), ExitedWithCode(1), "CMTtrafm: dimensions");
}

// Each basis or structure violates one requirement of CMTmats, and the message tells which check
// refused it. EXPECT_EXIT runs the call in a child process, so the test goes on after each exit.
TEST(ClassicCmt, RefusedBases)
{
    const Waveguide cp = sipair(0.3);
    ModeArray one;
    one.add(coremodes(0.3)(0));
    Dmatrix S, BK;
    EXPECT_EXIT(CMTmats(one, cp, S, BK), ExitedWithCode(1), "\ncmt: Grrr: n.\n");
    ModeArray mixed = coremodes(0.3);
    mixed.add(mode(siwire(0.22, 0.41), TM));
    EXPECT_EXIT(CMTmats(mixed, cp, S, BK), ExitedWithCode(1), "\ncmt: pol.\n");
    ModeArray off = coremodes(0.3);
    // This core spans 1.89 to 2.11, while the coupled structure ends at 0.37.
    off.add(mode(siwire(0.22, 2.0), TE));
    EXPECT_EXIT(CMTmats(off, cp, S, BK), ExitedWithCode(1), "\ncmt: wg.hx.\n");
    ModeArray first;
    // The same displaced mode now stands first in the array, which leads to a different message.
    first.add(mode(siwire(0.22, 2.0), TE));
    first.add(coremodes(0.3)(0));
    EXPECT_EXIT(CMTmats(first, cp, S, BK), ExitedWithCode(1), "\ncmt: wg.hx, wg.hy.\n");
    ModeArray lam = coremodes(0.3);
    // The wavelength is changed before the mode is solved, so the mode itself belongs to 1.3 while
    // the two others belong to 1.55.
    Waveguide w2 = siwire(0.22, 0.41);
    w2.lambda = 1.3;
    lam.add(mode(w2, TE));
    EXPECT_EXIT(CMTmats(lam, cp, S, BK), ExitedWithCode(1), "\ncmt: lambda.\n");
    // Here the modes agree with each other and only the coupled structure has another wavelength,
    // which is reported separately.
    Waveguide cpl = cp;
    cpl.lambda = 1.3;
    ModeArray ok = coremodes(0.3);
    EXPECT_EXIT(CMTmats(ok, cpl, S, BK), ExitedWithCode(1), "\ncmt: cpwg: lambda.\n");
}

}  // namespace

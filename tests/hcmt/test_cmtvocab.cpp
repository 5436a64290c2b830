// Vocabulary of the coupled mode unit: conversions, letters and integration segments.

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "hcmt/cmt.h"
#include "numerics/physconst.h"
#include "tests/hcmt/hcmttest.h"
#include "tests/testutil.h"

namespace {

using ::testing::ExitedWithCode;

// The two tables are paired by index. Only the six E and H components convert; the Poynting
// component SZ and the derivative dzEy have no counterpart and end the process.
TEST(HcmtVocabulary, ComponentConversionsRoundTrip)
{
    const Fcomp cps[6] = {EX, EY, EZ, HX, HY, HZ};
    const FKcp fks[6] = {fcEx, fcEy, fcEz, fcHx, fcHy, fcHz};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(fcomp2fkcp(cps[i]), fks[i]);
        EXPECT_EQ(fkcp2fcomp(fks[i]), cps[i]);
    }
    EXPECT_EXIT(fcomp2fkcp(SZ), ExitedWithCode(1), "\ncmt: fcomp2fkcp: cp.\n");
    EXPECT_EXIT(fkcp2fcomp(dzEy), ExitedWithCode(1), "\ncmt: fkcp2fcomp: cp.\n");
}

TEST(HcmtVocabulary, KindLetters)
{
    // The order of the names fixes the numeric values 0 to 6 of HcmtBft.
    const char* names[7] = {"MHF", "MHB", "MVU", "MVD", "SRC", "GBM", "RES"};
    for (int t = 0; t < 7; ++t) {
        // The fourth character stays 0 and terminates the string for the comparison.
        char c[4] = {0, 0, 0, 0};
        hcmtbftchr(static_cast<HcmtBft>(t), c[0], c[1], c[2]);
        EXPECT_STREQ(c, names[t]);
    }
    char a = 'x', b = 'y', c = 'z';
    // A value past the last kind must leave the three arguments as they were.
    hcmtbftchr(static_cast<HcmtBft>(7), a, b, c);
    EXPECT_EQ(std::string() + a + b + c, "xyz");
}

// Builds the strip sa < (z - z0) cos(alpha) + (x - x0) sin(alpha) < sb, clipped to the window x in
// [-2, 3], z in [-4, 5].
Isegment strip(double sa, double sb, double x0, double z0, double alpha)
{
    Isegment s{};
    s.lbt = STL;
    s.ubt = STL;
    s.sa = sa;
    s.sb = sb;
    s.x0 = x0;
    s.z0 = z0;
    s.alpha = alpha;
    // Has to come last, because the z-range is derived from the fields set above.
    s.set_za_zb_al(Interval(-2.0, 3.0), Interval(-4.0, 5.0));
    return s;
}

TEST(HcmtSegments, StripsAlongTheAxes)
{
    // Axis along z: the strip lines run across the whole window height.
    const Isegment a = strip(0.5, 1.5, 0.3, 0.2, 0.0);
    // At alpha = 0 the strip coordinate is z - z0, so the range is 0.2 + 0.5 to 0.2 + 1.5.
    EXPECT_NEAR(a.za, 0.7, 1e-14);
    EXPECT_NEAR(a.zb, 1.7, 1e-14);
    EXPECT_DOUBLE_EQ(a.lbxpos(1.0), -2.0);
    EXPECT_DOUBLE_EQ(a.ubxpos(1.0), 3.0);
    // Axis along x: the strip spans the whole z-range of the window.
    const Isegment b = strip(0.5, 1.5, 0.3, 0.2, PI_HALF);
    EXPECT_DOUBLE_EQ(b.za, -4.0);
    EXPECT_DOUBLE_EQ(b.zb, 5.0);
    // Now the coordinate is x - x0, giving 0.3 + 0.5 and 0.3 + 1.5.
    EXPECT_NEAR(b.lbxpos(0.0), 0.8, 1e-12);
    EXPECT_NEAR(b.ubxpos(0.0), 1.8, 1e-12);
    // A strip beyond the window is empty (za > zb).
    const Isegment c = strip(20.0, 21.0, 0.0, 0.0, 0.0);
    // With za > zb, no z passes the range test in covering(), so such a segment holds no point.
    EXPECT_GT(c.za, c.zb);
}

// Compares the segment's z-range and boundary functions with the strip inequality, evaluated
// independently on a grid over the window.
TEST(HcmtSegments, TiltedStripHoldsExactlyItsPoints)
{
    const double al = 0.4, x0 = 0.3, z0 = -0.5, sa = -1.0, sb = 0.7;
    const Isegment s = strip(sa, sb, x0, z0, al);
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) {
            const double x = -2.0 + 5.0 * (i + 0.37) / 40, z = -4.0 + 9.0 * (j + 0.61) / 40;
            const double sp = (z - z0) * std::cos(al) + (x - x0) * std::sin(al);
            const bool in = sp > sa && sp < sb;
            // Points on an edge are skipped: rounding could decide them either way, and covering()
            // counts edges as inside while the inequality is strict.
            if (std::fabs(sp - sa) < 1e-9 || std::fabs(sp - sb) < 1e-9) continue;
            EXPECT_EQ(hcmttest::covering(&s, 1, x, z), in ? 1 : 0) << x << " " << z;
        }
}

TEST(HcmtSegments, CircleBoundaryStaysFiniteOutsideItsSpan)
{
    Isegment s{};
    s.lbt = CRV;
    s.lbcx = 1.0;
    s.lbcz = 2.0;
    s.lbr = 0.5;
    s.lbsg = -1.0;
    // x = lbcx + lbsg * sqrt(r^2 - dz^2), here 1 - sqrt(0.25 - 0.09). At z = 2.6 the radicand
    // would be -0.11; its magnitude is used, so no NaN arises.
    EXPECT_NEAR(s.lbxpos(2.3), 1.0 - 0.4, 1e-14);
    // 0.1 beyond the end of the span reads as 0.1 inside it, reflected.
    EXPECT_NEAR(s.lbxpos(2.6), 1.0 - std::sqrt(0.36 - 0.25), 1e-14);
    // An unknown boundary type yields 0.
    s.lbt = 7;
    EXPECT_EQ(s.lbxpos(2.3), 0.0);
}

TEST(HcmtSegments, ListingAndOutline)
{
    Isegment s{};
    s.za = 0.0;
    s.zb = 1.0;
    s.lbt = CRV;
    s.lbcx = 0.5;
    s.lbcz = 0.5;
    s.lbr = 0.5;
    s.lbsg = -1;
    s.ubt = CST;
    s.ubcx = 2;
    EXPECT_EQ(written([&](FILE* f) { s.write(f); }),
              "[za, zb] = [0, 1]\nlb: CRV, r = 0.5, sg = -1\n    xs = 0.5, zs = 0.5\nub: CST, x = 2\n");
    const std::string p = written([&](FILE* f) { s.plot(f, "r-"); });
    ASSERT_EQ(p.rfind("plot([ ", 0), 0u);
    ASSERT_TRUE(endswith(p, " ], 'r-');\n"));
    const size_t mid = p.find(" ], [ ");
    ASSERT_NE(mid, std::string::npos);
    // The offsets 7 and 6 are the lengths of "plot([ " and " ], [ ". Reading x stops at the
    // closing bracket, which is no number.
    std::istringstream zs(p.substr(7, mid - 7)), xs(p.substr(mid + 6));
    std::vector<double> z, x;
    double v;
    while (zs >> v) z.push_back(v);
    while (xs >> v) x.push_back(v);
    // The outline is closed: 101 points along the lower boundary, 101 back along the upper one,
    // and the first point again.
    ASSERT_EQ(z.size(), 203u);
    ASSERT_EQ(x.size(), 203u);
    EXPECT_EQ(z.front(), z.back());
    EXPECT_EQ(x.front(), x.back());
    EXPECT_DOUBLE_EQ(x[101], 2.0);  // the upper boundary, walked back from zb
    EXPECT_DOUBLE_EQ(z[101], 1.0);
}

}  // namespace

// Mode sets as field superpositions.

#include <gtest/gtest.h>

#include "slab/slamarr.h"
#include "slab/vosko.h"
#include "tests/slabs.h"

namespace {

// The tests address modes 0 to 2 by index, so these arguments must yield at least three modes.
ModeArray someset(Polarization p)
{
    ModeArray ma;
    modespectrum(testslabs::slab3(1.45, 2.0, 0.3, 1.0, 1.55), p, Interval(-1.0, 1.3), 8, ma, 1);
    return ma;
}

TEST(ModeSuperposition, SixComponentsAgreeWithSingleComponents)
{
    for (Polarization p : {TE, TM}) {
        const ModeArray ma = someset(p);
        // fa is three entries longer than the set: a surplus is accepted, while a short array ends
        // the program, as the death test below shows.
        Cvector fa(ma.num + 3), ba(ma.num);
        for (int k = 0; k < ma.num; ++k) {
            fa(k) = Complex(0.3 * k, 1.0 - 0.1 * k);
            ba(k) = (k % 3 == 0) ? Complex(0.0) : Complex(-0.2, 0.05 * k);
        }
        // Mode 2 would get 0.6 + 0.8i and -0.2 + 0.1i; zeroing both puts a mode into the sum that
        // is absent in either direction.
        fa(2) = Complex(0.0);
        ba(2) = Complex(0.0);
        Complex c[6];
        ma.emfield(fa, ba, 0.17, 0.4, -0.2, 0.3, c[0], c[1], c[2], c[3], c[4], c[5]);
        // The loop and c[cp] rely on EX to HZ being 0 to 5, in the order of emfield's output
        // arguments.
        for (int cp = EX; cp <= HZ; ++cp) {
            const Complex s = ma.field(fa, ba, static_cast<Fcomp>(cp), 0.17, 0.4, -0.2, 0.3);
            EXPECT_LT((s - c[cp]).abs(), 1e-14 * (1.0 + s.abs())) << cp;
        }
        // Poynting component from the same components.
        const double sz = 0.5 * (c[EX] * c[HY].conj() - c[EY] * c[HX].conj()).re;
        EXPECT_NEAR(ma.field(fa, ba, SZ, 0.17, 0.4, -0.2, 0.3).re, sz, 1e-15 * std::fabs(sz));
    }
}

TEST(ModeSuperposition, SingleForwardModeCarriesItsPoyntingProfile)
{
    const ModeArray ma = someset(TE);
    Cvector fa(ma.num), ba(ma.num);
    fa(0) = Complex(1.0);
    // The phase of a lone propagating mode cancels against its conjugate, so the power density at
    // z = 3.7 must equal that at 0.
    for (double z : {0.0, 3.7}) {
        const double x = 0.1;
        const Complex ey = ma(0).cfield(EY, FORW, x), hx = ma(0).cfield(HX, FORW, x);
        EXPECT_NEAR(ma.field(fa, ba, SZ, x, z).re, -0.5 * (ey * hx.conj()).re, 1e-14);
    }
    // Amplitudes at the negligible level contribute nothing.
    fa(1) = Complex(1e-301);
    const Complex a = ma.field(fa, ba, EY, 0.2, 0.5);
    fa(1) = Complex(0.0);
    EXPECT_EQ((ma.field(fa, ba, EY, 0.2, 0.5) - a).abs(), 0.0);
    Cvector tiny(ma.num);
    tiny(1) = Complex(2e-300);
    // With no larger term beside it, an amplitude of 2e-300 must still give a field, which bounds
    // the negligible level from above.
    EXPECT_NE(ma.field(tiny, ba, EY, 0.2, 0.5).re, 0.0);
}

TEST(ModeSuperposition, CrossingOverlapsOfTheSets)
{
    const ModeArray h = someset(TE);
    ModeArray v;
    modespectrum(testslabs::slab3(1.0, 1.5, 0.5, 1.0, 1.55), TE, Interval(-1.0, 1.5), 3, v, 1);
    Cmatrix ff, fb, bf, bb;
    h.crossoverlap(v, 0.2, Interval(-0.5, 0.8), ff, fb, bf, bb);
    ASSERT_EQ(ff.r, h.num);
    ASSERT_EQ(ff.c, 3);
    // The single-matrix form prints a line to stderr, so the capture has to enclose the call.
    testing::internal::CaptureStderr();
    const Cmatrix one = h.crossoverlap(BACK, v, FORW, 0.2, Interval(-0.5, 0.8));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "marr: cro: used.\n");
    for (int r = 0; r < h.num; ++r)
        for (int m = 0; m < 3; ++m) {
            // The first letter is the direction of the mode of h, the second that of v: BACK with
            // FORW is bf.
            EXPECT_LT((one(r, m) - bf(r, m)).abs(), 1e-13 * (1.0 + bf(r, m).abs()));
            EXPECT_LT((h(r).crossoverlap(FORW, v(m), BACK, 0.2, Interval(-0.5, 0.8)) - fb(r, m))
                          .abs(),
                      1e-13 * (1.0 + fb(r, m).abs()));
        }
}

TEST(ModeSuperpositionDeath, Messages)
{
    const ModeArray ma = someset(TE);
    const Cvector ok(ma.num), shortv(ma.num - 1);
    EXPECT_EXIT(ma.field(shortv, ok, EY, 0.0, 0.0), ::testing::ExitedWithCode(1),
                "slamarr: field: array length mismatch");
    // Both arrays have the right length here, so the call gets past the length check and fails on
    // the component.
    EXPECT_EXIT(ma.field(ok, ok, ER, 0.0, 0.0), ::testing::ExitedWithCode(1),
                "field: mysterious cp");
    Complex c;
    EXPECT_EXIT(ma.emfield(ok, shortv, 0.0, 0.0, c, c, c, c, c, c),
                ::testing::ExitedWithCode(1), "field: array length mismatch");
}

}  // namespace

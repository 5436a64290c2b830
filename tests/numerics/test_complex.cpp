/*
 * Checks the Complex type: its two argument conventions, both square root branches, the arithmetic
 * operators and in-place updates, and the exponentials. Values that come out exactly in double are
 * compared for equality, while anything passing through a rounded sine, cosine or division gets a
 * tolerance. The final test confirms that the error routine prints its message and exits with
 * status 1.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "numerics/complex.h"

namespace {

const double PI = 3.141592653589793;

// One point re + i im with its angle in both conventions: arg lies in [0, 2 pi) and args in (-pi,
// pi]. They differ by 2 pi below the real axis and agree elsewhere, so -1 - i has 5 pi / 4 and -3
// pi / 4.
struct ArgCase {
    double re, im, arg, args;
};

// The argument ladders: exact axis cases first, then the four quadrants.
TEST(Complex, ArgumentLadders)
{
    // The rows with -0.0 matter because atan2(-0.0, -1.0) is -pi, which lies outside both ranges.
    // A negative zero must count as zero here.
    const ArgCase cases[] = {
        {0.0, 0.0, 0.0, 0.0},
        {5.0, 0.0, 0.0, 0.0},
        {0.0, -0.0, 0.0, 0.0},
        {-1.0, 0.0, PI, PI},
        {-1.0, -0.0, PI, PI},
        {0.0, 1.0, PI / 2, PI / 2},
        {0.0, -1.0, 3 * PI / 2, -PI / 2},
        {1.0, 1.0, PI / 4, PI / 4},
        {-1.0, 1.0, 3 * PI / 4, 3 * PI / 4},
        {-1.0, -1.0, 5 * PI / 4, -3 * PI / 4},
        {1.0, -1.0, 7 * PI / 4, -PI / 4},
        {-3.0, 4.0, PI - std::atan(4.0 / 3.0), PI - std::atan(4.0 / 3.0)},
    };
    for (const ArgCase& c : cases) {
        const Complex z(c.re, c.im);
        EXPECT_NEAR(z.arg(), c.arg, 1e-15) << c.re << " " << c.im;
        EXPECT_NEAR(z.args(), c.args, 1e-15) << c.re << " " << c.im;
        EXPECT_GE(z.arg(), 0.0);
        EXPECT_LT(z.arg(), 2 * PI);
        EXPECT_GT(z.args(), -PI);
        EXPECT_LE(z.args(), PI);
    }
    // The axis values are the exact constants.
    EXPECT_EQ(Complex(0, -1).arg(), 4.71238898038469);
    EXPECT_EQ(Complex(0, 1).args(), 1.5707963267948966);
}

TEST(Complex, SquareRootBranches)
{
    EXPECT_EQ(sqrt_pos(Complex(4.0)).re, 2.0);  // cos 0 = 1 exactly
    EXPECT_EQ(sqrt_pos(Complex(4.0)).im, 0.0);
    const Complex n = sqrt_neg(Complex(4.0));
    EXPECT_EQ(n.re, -2.0);
    EXPECT_NE(n.im, 0.0);  // 2 sin(pi), formed through the sine
    EXPECT_LT(std::fabs(n.im), 1e-15);
    const Complex m = sqrt_pos(Complex(-4.0));
    EXPECT_EQ(m.im, 2.0);
    EXPECT_NE(m.re, 0.0);  // 2 cos(pi/2)
    EXPECT_LT(std::fabs(m.re), 1e-15);
    // Zero has no direction, yet its root must come out as exactly zero.
    const Complex z = sqrt_pos(Complex(0.0));
    EXPECT_EQ(z.re, 0.0);
    EXPECT_EQ(z.im, 0.0);

    // Both branches square back to the argument; the positive branch has im >= 0.
    const Complex samples[] = {{3, 4}, {-3, 4}, {-3, -4}, {3, -4}, {-2, 0}, {0, -7}, {1e-5, 2e6}};
    for (const Complex& c : samples) {
        // Only the sign of s selects the branch: -1 and 0 must give the root with im >= 0, 1 and 5
        // the opposite one.
        for (int s : {-1, 0, 1, 5}) {
            const Complex w = sqrt(c, s);
            const Complex w2 = w * w;
            // The bound scales with the size of c, since for the sample of modulus 2e6 an absolute
            // 1e-14 would be below double precision.
            EXPECT_NEAR(w2.re, c.re, 1e-14 * c.abs());
            EXPECT_NEAR(w2.im, c.im, 1e-14 * c.abs());
            if (s <= 0) EXPECT_GE(w.im, -1e-15 * c.abs());
            else EXPECT_LE(w.im, 1e-15 * c.abs());
        }
        // The two roots are negatives of each other, so their sum cancels up to rounding at the
        // scale of the root, sqrt(|c|).
        const Complex d = sqrt_pos(c) + sqrt_neg(c);
        EXPECT_LT(d.abs(), 1e-14 * std::sqrt(c.abs()));
    }
}

TEST(Complex, Arithmetic)
{
    const Complex a(1.5, -2.0), b(-0.5, 3.0);
    const Complex p = a * b;
    EXPECT_EQ(p.re, 1.5 * -0.5 - (-2.0) * 3.0);
    EXPECT_EQ(p.im, 1.5 * 3.0 + (-2.0) * -0.5);
    const Complex q = p / b;
    EXPECT_NEAR(q.re, a.re, 1e-15);
    EXPECT_NEAR(q.im, a.im, 1e-15);
    const Complex r = 2.0 - a;
    EXPECT_EQ(r.re, 0.5);
    EXPECT_EQ(r.im, 2.0);
    EXPECT_EQ((3.0 * a).im, -6.0);
    EXPECT_EQ((a + 1.0).re, 2.5);
    EXPECT_EQ(a.conj().im, 2.0);
    EXPECT_EQ((-a).re, -1.5);
    EXPECT_EQ(Complex(3, 4).abs(), 5.0);
    EXPECT_EQ(Complex(3, 4).sqabs(), 25.0);

    Complex c(1, 2);
    // From here c carries its value from step to step: 1 + 2i times i is -2 + i, times -i is 1 +
    // 2i again, negated -1 - 2i, times i is 2 - i, and halved 1 - 0.5i.
    c.muli();
    EXPECT_EQ(c.re, -2.0);
    EXPECT_EQ(c.im, 1.0);
    c.mulmi();
    EXPECT_EQ(c.re, 1.0);
    EXPECT_EQ(c.im, 2.0);
    c.neg();
    EXPECT_EQ(c.re, -1.0);
    c *= Complex(0, 1);
    EXPECT_EQ(c.re, 2.0);
    EXPECT_EQ(c.im, -1.0);
    c /= 2.0;
    EXPECT_EQ(c.re, 1.0);
    const Complex iv = Complex(3, 4).inv() * Complex(3, 4);
    EXPECT_NEAR(iv.re, 1.0, 1e-15);
    EXPECT_NEAR(iv.im, 0.0, 1e-15);
    // The object is conjugated, not the argument: (1 - 2i)(3 + 4i) = 11 - 2i, whereas the other
    // way round would give +2i.
    EXPECT_NEAR(Complex(1, 2).conjmult(Complex(3, 4)).im, (Complex(1, -2) * Complex(3, 4)).im, 1e-15);
}

TEST(Complex, Exponentials)
{
    const Complex z(0.3, -1.2);
    const Complex e = exp(z);
    EXPECT_NEAR(e.re, std::exp(0.3) * std::cos(-1.2), 1e-15);
    EXPECT_NEAR(e.im, std::exp(0.3) * std::sin(-1.2), 1e-15);
    // exp(i z) exp(-i z) = 1, and expi of a real number lies on the unit circle.
    const Complex one = expi(z) * expmi(z);
    EXPECT_NEAR(one.re, 1.0, 1e-14);
    EXPECT_NEAR(one.im, 0.0, 1e-14);
    // |exp(iz)| = exp(-im z), which is exp(1.2) for im z = -1.2.
    EXPECT_NEAR(expi(z).abs(), std::exp(1.2), 1e-14);
    EXPECT_NEAR(expi(0.7).abs(), 1.0, 1e-15);
    const Complex iz = expi(z);
    const Complex ez = exp(Complex(-z.im, z.re));
    EXPECT_NEAR(iz.re, ez.re, 1e-15);
    EXPECT_NEAR(iz.im, ez.im, 1e-15);
}

TEST(ComplexDeathTest, ErrorExit)
{
    EXPECT_EXIT(complexerror("boom"), ::testing::ExitedWithCode(1), "\ncomplex: boom.\n");
}

}  // namespace

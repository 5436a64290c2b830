/*
 * Checks products, sums, scalar products, diagonal scaling and in-place updates for real and
 * complex vectors and matrices. Small operands are built with dmat and cmat, and results are
 * compared either with a sum written out by hand or with the same product taken after promoting
 * the real operand to complex. The last test feeds operands whose sizes do not fit and expects the
 * process to exit with status 1 and a named message.
 */
#include <vector>

#include <gtest/gtest.h>

#include "numerics/matrix.h"

namespace {

using ::testing::ExitedWithCode;

// Fills the matrix straight through its storage, so the list runs down the columns: dmat(2, 3, {1,
// 2, 3, 4, 5, 6}) has the rows 1 3 5 and 2 4 6. The list must hold at least r * c values, since
// the loop reads that many without a check.
Dmatrix dmat(int r, int c, std::vector<double> colmajor)
{
    Dmatrix m(r, c);
    for (int p = 0; p < r * c; ++p) m.m[p] = colmajor[p];
    return m;
}

Cmatrix cmat(const Dmatrix& re, const Dmatrix& im) { return Cmatrix(re, im); }

// Products of every real/complex combination agree with the complex product of the
// promoted operands.
TEST(Arithmetic, MixedProductsAgree)
{
    const Dmatrix ar = dmat(2, 3, {1, -2, 0.5, 3, 4, -1});
    const Dmatrix ai = dmat(2, 3, {0.25, 1, -1, 2, 0, 3});
    const Dmatrix br = dmat(3, 2, {2, 0, -1, 1, 5, 0.5});
    const Dmatrix bi = dmat(3, 2, {1, 1, 0, -2, 0, 1});
    const Cmatrix a = cmat(ar, ai), b = cmat(br, bi);
    const Dmatrix zero2x3 = dmat(2, 3, {0, 0, 0, 0, 0, 0}), zero3x2 = dmat(3, 2, {0, 0, 0, 0, 0, 0});

    const Cmatrix ab = mult(a, b);
    ASSERT_EQ(ab.r, 2);
    ASSERT_EQ(ab.c, 2);
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 2; ++k) {
            // The sum relies on a default Complex being zero.
            Complex s;
            for (int j = 0; j < 3; ++j) s += a(i, j) * b(j, k);
            EXPECT_DOUBLE_EQ(ab(i, k).re, s.re);
            EXPECT_DOUBLE_EQ(ab(i, k).im, s.im);
        }
    const Cmatrix p1 = mult(a, br), q1 = mult(a, cmat(br, zero3x2));
    const Cmatrix p2 = mult(ar, b), q2 = mult(cmat(ar, zero2x3), b);
    const Dmatrix p3 = mult(ar, br);
    const Cmatrix q3 = mult(cmat(ar, zero2x3), cmat(br, zero3x2));
    for (int p = 0; p < 4; ++p) {
        EXPECT_DOUBLE_EQ(p1.m[p].re, q1.m[p].re);
        EXPECT_DOUBLE_EQ(p1.m[p].im, q1.m[p].im);
        EXPECT_DOUBLE_EQ(p2.m[p].re, q2.m[p].re);
        EXPECT_DOUBLE_EQ(p2.m[p].im, q2.m[p].im);
        EXPECT_DOUBLE_EQ(p3.m[p], q3.m[p].re);
    }

    Cvector v(3);
    v(0) = Complex(1, 2);
    v(1) = Complex(-1);
    v(2) = Complex(0, 3);
    const Cvector av = mult(a, v);
    // The vector is placed in a 3 x 1 matrix, so the matrix product has to reproduce the
    // matrix-vector product in its only column.
    const Cmatrix vm = mult(a, [&] { Cmatrix m(3, 1); m.col(v, 0); return m; }());
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(av(i).re, vm(i, 0).re);
        EXPECT_DOUBLE_EQ(av(i).im, vm(i, 0).im);
    }
    const Dvector dv = v.re();
    const Dvector rv = mult(ar, dv);
    const Cvector cv = mult(ar, Cvector(dv));
    for (int i = 0; i < 2; ++i) EXPECT_DOUBLE_EQ(rv(i), cv(i).re);

    // The last stored value of ar, -1, sits at (1, 2), and i * -1 = -i.
    const Cmatrix s = mult(Complex(0, 1), ar);
    EXPECT_EQ(s(1, 2).re, 0.0);
    EXPECT_EQ(s(1, 2).im, -1.0);
    const Dvector twice = mult(2.0, dv);
    EXPECT_EQ(twice(0), 2.0);
    // (1 + 2i) * i = -2 + i, here with the scalar as the right operand.
    const Cvector vi = mult(v, Complex(0, 1));
    EXPECT_EQ(vi(0).re, -2.0);
    EXPECT_EQ(vi(0).im, 1.0);
}

TEST(Arithmetic, EmptyInnerDimensionGivesZero)
{
    // Each element of the 2 x 3 result is a sum over no terms, so the product must write zeros
    // itself instead of leaving fresh storage unset.
    const Dmatrix a(2, 0), b(0, 3);
    const Dmatrix p = mult(a, b);
    ASSERT_EQ(p.r, 2);
    ASSERT_EQ(p.c, 3);
    for (int i = 0; i < p.dim; ++i) EXPECT_EQ(p.m[i], 0.0);
}

TEST(Arithmetic, SumsScalarProductsAndDiagonals)
{
    Dvector one(1);
    one(0) = 1;
    Cvector i1(1);
    i1(0) = Complex(0, 1);
    EXPECT_EQ(scalp(i1, i1).re, 1.0);
    EXPECT_EQ(scalp(i1, i1).im, 0.0);
    // The first argument is the conjugated one: scalp(1, i) = i, but scalp(i, 1) = -i. Swapping
    // the arguments therefore flips the sign of the imaginary part.
    EXPECT_EQ(scalp(one, i1).im, 1.0);
    EXPECT_EQ(scalp(i1, one).im, -1.0);
    EXPECT_EQ(scalp(Cvector(0), Cvector(0)).re, 0.0);
    EXPECT_EQ(scalp(Dvector(0), Dvector(0)), 0.0);

    Cvector z(1);
    z(0) = Complex(2, 3);
    const Cvector d = sub(one, z);
    EXPECT_EQ(d(0).re, -1.0);
    EXPECT_EQ(d(0).im, -3.0);
    EXPECT_EQ(add(z, one)(0).re, 3.0);

    const Dmatrix m = dmat(2, 3, {1, 2, 3, 4, 5, 6});
    Dvector dd(2);
    dd(0) = 10;
    dd(1) = -1;
    // A diagonal on the left scales rows: m(0, 2) = 5 becomes 10 * 5 = 50, and m(1, 2) = 6 becomes
    // -6.
    const Dmatrix rows = diagmult(dd, m);
    EXPECT_EQ(rows(0, 2), 50.0);
    EXPECT_EQ(rows(1, 2), -6.0);
    Dvector dc(3);
    dc(0) = 1;
    dc(1) = 0;
    dc(2) = 2;
    // A diagonal on the right scales columns, so m(1, 2) = 6 becomes 6 * 2 = 12 and column 1
    // vanishes.
    const Dmatrix cols = diagmult(m, dc);
    EXPECT_EQ(cols(1, 1), 0.0);
    EXPECT_EQ(cols(1, 2), 12.0);

    // Element (1, 2) goes 6, 12, 11, 5.5 through the three updates.
    Dmatrix acc = m;
    acc.addeq(m);
    acc.subeq(dmat(2, 3, {1, 1, 1, 1, 1, 1}));
    acc.multeq(0.5);
    EXPECT_EQ(acc(1, 2), 5.5);
    // Element (0, 0) starts as 1 + i, becomes 2 + i when the real matrix is added, and i * (2 + i)
    // = -1 + 2i.
    Cmatrix cacc(m, m);
    cacc.addeq(m);
    cacc.multeq(Complex(0, 1));
    EXPECT_EQ(cacc(0, 0).re, -1.0);
    EXPECT_EQ(cacc(0, 0).im, 2.0);
}

TEST(ArithmeticDeathTest, DimensionChecks)
{
    const Dmatrix a(2, 3), b(3, 2);
    EXPECT_EXIT(mult(a, a), ExitedWithCode(1), "\nmatrix: mult: dimensions\\.\n");
    EXPECT_EXIT(add(a, b), ExitedWithCode(1), "matrix: add: dimensions\\.");
    EXPECT_EXIT(sub(Cmatrix(2, 3), b), ExitedWithCode(1), "matrix: sub: dimensions\\.");
    EXPECT_EXIT(mult(a, Dvector(2)), ExitedWithCode(1), "matrix: mult: dimensions\\.");
    EXPECT_EXIT(diagmult(Dvector(2), b), ExitedWithCode(1), "matrix: diagmult: dimensions\\.");
    EXPECT_EXIT(diagmult(a, Dvector(2)), ExitedWithCode(1), "matrix: diagmult: dimensions\\.");
    EXPECT_EXIT(scalp(Cvector(1), Dvector(2)), ExitedWithCode(1), "matrix: scalp: dimensions\\.");
    Dvector v(2);
    // The in-place forms report under the names add and sub, not addeq and subeq.
    EXPECT_EXIT(v.addeq(Dvector(3)), ExitedWithCode(1), "matrix: add: dimensions\\.");
    EXPECT_EXIT(v.subeq(Dvector(3)), ExitedWithCode(1), "matrix: sub: dimensions\\.");
    Cmatrix c(2, 3);
    EXPECT_EXIT(c.addeq(b), ExitedWithCode(1), "matrix: add: dimensions\\.");
}

}  // namespace

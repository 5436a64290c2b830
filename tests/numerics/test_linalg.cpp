/*
 * Checks the factorisations, solves, inverse, singular values and eigenproblems of Dmatrix and
 * Cmatrix. Seeded random matrices of a known structure go in, and the results are multiplied back
 * together and compared with the input by maxdiff. Since choldc, CDsolve, inverse, svd and eigenv
 * overwrite the object they are called on, the tests keep an untouched copy for the comparison.
 * Elements that a routine must leave unread are first filled with NaN or a wrong number, which
 * would spoil the result. Error paths end the process, so they run as death tests that match exit
 * code and message.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/matrix.h"
#include "tests/numerics/mattest.h"

namespace {

using ::testing::ExitedWithCode;

// Marks elements that must stay unread: a NaN that enters a sum or product makes the result NaN,
// and a comparison such as EXPECT_LT with a NaN operand fails.
const double NaN = std::numeric_limits<double>::quiet_NaN();

using mattest::cidentity;
using mattest::dmat;
using mattest::dvec;
using mattest::identity;
using mattest::matmul;
using mattest::maxdiff;

Dmatrix randommatrix(int r, int c, unsigned seed)
{
    // The standard fixes the output of mt19937 for a given seed but not how the distribution maps
    // it to doubles. Values may therefore differ between standard libraries, and the tests have to
    // hold by tolerance, not by stored numbers.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Dmatrix a(r, c);
    for (int p = 0; p < a.dim; ++p) a.m[p] = u(gen);
    return a;
}

Cmatrix randomcmatrix(int r, int c, unsigned seed)
{
    // The offset gives the imaginary part a stream of its own. Seeds in the tests stay far below
    // 1000, so the two ranges do not meet; with equal seeds both parts would be the same numbers.
    return Cmatrix(randommatrix(r, c, seed), randommatrix(r, c, seed + 1000));
}

Dmatrix transposed(Dmatrix a)
{
    // transpose() works in place, so the argument is taken by value and the copy is turned and
    // returned. This lets the helper be used on const matrices inside an expression.
    a.transpose();
    return a;
}

Cmatrix adjointof(Cmatrix a)
{
    a.adjoint();
    return a;
}

double maxabs(const Dmatrix& a)
{
    double s = 0.0;
    // std::max(s, x) keeps s when s < x is false, so a NaN element does not change the result.
    // Tolerances are scaled from the unspoiled matrix.
    for (int p = 0; p < a.dim; ++p) s = std::max(s, std::fabs(a.m[p]));
    return s;
}

double maxabs(const Cmatrix& a)
{
    double s = 0.0;
    for (int p = 0; p < a.dim; ++p) s = std::max(s, a.m[p].abs());
    return s;
}

// Symmetric positive definite: B B^T + n I.
Dmatrix spd(int n, unsigned seed)
{
    const Dmatrix b = randommatrix(n, n, seed);
    Dmatrix a = matmul(b, transposed(b));
    // B B^T alone may have eigenvalues near 0. The shift raises the smallest to at least n, and
    // since the elements of B lie in [-1, 1] the largest is at most n * n + n. The condition
    // number is thus at most n + 1, 13 for n = 12, which is what lets the tolerances be tight.
    for (int i = 0; i < n; ++i) a(i, i) += n;
    return a;
}

// Hermitian positive definite: B B^H + n I.
Cmatrix hpd(int n, unsigned seed)
{
    const Cmatrix b = randomcmatrix(n, n, seed);
    Cmatrix a = matmul(b, adjointof(b));
    // Same shift as in spd. The elements of B have a modulus up to sqrt(2) here, so the condition
    // number is bounded by 2n + 1 instead.
    for (int i = 0; i < n; ++i) a(i, i) += Complex(n);
    return a;
}

Dmatrix symmetric(int n, unsigned seed)
{
    Dmatrix a = randommatrix(n, n, seed);
    // The upper triangle keeps the random draw and is mirrored downwards, so a(i, j) and a(j, i)
    // are bitwise equal.
    for (int j = 0; j < n; ++j)
        for (int i = j + 1; i < n; ++i) a(i, j) = a(j, i);
    return a;
}

Cmatrix hermitian(int n, unsigned seed)
{
    Cmatrix a = randomcmatrix(n, n, seed);
    for (int j = 0; j < n; ++j) {
        // A diagonal element of a Hermitian matrix equals its own conjugate, so its imaginary part
        // must be 0. Cmatrix::eigenv ends the program otherwise, as HermitianEigen.FailuresEnd
        // shows.
        a(j, j).im = 0.0;
        for (int i = j + 1; i < n; ++i) a(i, j) = a(j, i).conj();
    }
    return a;
}

// Unitary matrix from a random complex one by Gram-Schmidt.
Cmatrix randomunitary(int n, unsigned seed)
{
    Cmatrix q = randomcmatrix(n, n, seed);
    for (int j = 0; j < n; ++j) {
        // One pass leaves a small remainder along the earlier columns, because the subtraction
        // cancels digits. The second pass removes it, so that the columns are orthogonal to
        // rounding level.
        for (int pass = 0; pass < 2; ++pass)
            for (int k = 0; k < j; ++k) {
                Complex s;
                // The coefficient is summed over the whole column before column j is changed;
                // doing both in one loop would mix old and new elements. Columns k < j already
                // have length 1, so no division by their norm is needed.
                for (int i = 0; i < n; ++i) s += q(i, k).conjmult(q(i, j));
                for (int i = 0; i < n; ++i) q(i, j) -= q(i, k) * s;
            }
        double nn = 0.0;
        for (int i = 0; i < n; ++i) nn += q(i, j).sqabs();
        for (int i = 0; i < n; ++i) q(i, j) /= std::sqrt(nn);
    }
    return q;
}

// Fills the strict lower triangle with values that must not be read.
template <class T>
void spoillower(Matrix<T>& a, T v)
{
    // Starts below the diagonal, so the diagonal and the upper triangle keep their values and
    // still define the symmetric or Hermitian matrix.
    for (int j = 0; j < a.c; ++j)
        for (int i = j + 1; i < a.r; ++i) a(i, j) = v;
}

// ---------------------------------------------------------------------------------------
// Cholesky factorisation

TEST(Cholesky, RealFactorReconstructsUpperTriangle)
{
    const int n = 12;
    const Dmatrix a = spd(n, 1);
    Dmatrix l(a);
    spoillower(l, NaN);
    // A return of 0 means the factor was found, and l then holds it in place of the matrix. ASSERT
    // stops the test here, since the checks below would have no meaning after a failure.
    ASSERT_EQ(l.choldc(), 0);
    for (int j = 0; j < n; ++j) {
        EXPECT_GT(l(j, j), 0.0);
        // The upper triangle must be cleared to exactly 0, not just ignored, because matmul below
        // multiplies the full square.
        for (int i = 0; i < j; ++i) EXPECT_EQ(l(i, j), 0.0) << i << "," << j;
    }
    EXPECT_LT(maxdiff(matmul(l, transposed(l)), a), 1e-12 * maxabs(a));
}

TEST(Cholesky, ComplexFactorReconstructsUpperTriangle)
{
    const int n = 10;
    const Cmatrix a = hpd(n, 2);
    Cmatrix l(a);
    spoillower(l, Complex(NaN, NaN));
    ASSERT_EQ(l.choldc(), 0);
    for (int j = 0; j < n; ++j) {
        EXPECT_GT(l(j, j).re, 0.0);
        // The diagonal of the complex factor must be exactly real, not just real to rounding. The
        // complex triangular solve uses it as stored.
        EXPECT_EQ(l(j, j).im, 0.0);
        for (int i = 0; i < j; ++i) {
            EXPECT_EQ(l(i, j).re, 0.0);
            EXPECT_EQ(l(i, j).im, 0.0);
        }
    }
    EXPECT_LT(maxdiff(matmul(l, adjointof(l)), a), 1e-12 * maxabs(a));
}

TEST(Cholesky, IdentityStaysExactly)
{
    Dmatrix d = identity(4);
    // A finite wrong number does here what NaN does above: had 7 been read, the factor could not
    // be the identity. With zeros off the diagonal and sqrt(1) = 1 no step rounds, so the
    // comparison is exact.
    spoillower(d, 7.0);
    EXPECT_EQ(d.choldc(), 0);
    EXPECT_EQ(maxdiff(d, identity(4)), 0.0);
    Cmatrix c = cidentity(3);
    spoillower(c, Complex(2, 3));
    EXPECT_EQ(c.choldc(), 0);
    EXPECT_EQ(maxdiff(c, cidentity(3)), 0.0);
}

TEST(Cholesky, NotPositiveDefiniteReturnsOne)
{
    // For {1, 2, 2, 1} the second pivot is 1 - 2 * 2 = -3, and for all ones it is 1 - 1 * 1 = 0;
    // both must be refused. The last case has a third pivot of -1e-300, so the test is on the sign
    // itself, without a threshold.
    const std::vector<Dmatrix> cases = {
        dmat(1, 1, {0}),
        dmat(1, 1, {-2}),
        dmat(2, 2, {1, 2, 2, 1}),           // second leading minor negative
        dmat(2, 2, {1, 1, 1, 1}),           // singular: pivot exactly 0
        dmat(3, 3, {4, 0, 0, 0, 1, 0, 0, 0, -1e-300}),
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        Dmatrix d(cases[k]);
        EXPECT_EQ(d.choldc(), 1) << "case " << k;
        Dmatrix zero(cases[k].r, cases[k].c);
        zero.init(0.0);
        // With a zero imaginary part the complex routine gets the same matrix and has to reach the
        // same verdict as the real one.
        Cmatrix c(cases[k], zero);
        EXPECT_EQ(c.choldc(), 1) << "complex case " << k;
    }
    // Complex: the real part of the pivot decides; [[1, i], [-i, 1]] is singular.
    Cmatrix c(dmat(2, 2, {1, 0, 0, 1}), dmat(2, 2, {0, 1, -1, 0}));
    EXPECT_EQ(c.choldc(), 1);
    // Raising the last diagonal element to 2 leaves a second pivot of 2 - |i|^2 = 1, so the same
    // off-diagonal part is now accepted.
    Cmatrix c2(dmat(2, 2, {1, 0, 0, 2}), dmat(2, 2, {0, 1, -1, 0}));
    EXPECT_EQ(c2.choldc(), 0);
}

TEST(Cholesky, NonSquareEnds)
{
    // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test run.
    // The text is a regular expression that is searched for in what the child wrote to stderr.
    EXPECT_EXIT({ Dmatrix a(2, 3); a.init(1.0); a.choldc(); }, ExitedWithCode(1),
                "\nmatrix: Dmatrix: choldc: non square matrix.\n");
    EXPECT_EXIT({ Cmatrix a(3, 2); a.choldc(); }, ExitedWithCode(1),
                "\nmatrix: Cmatrix: choldc: non square matrix.\n");
}

// ---------------------------------------------------------------------------------------
// Triangular solves: only the lower triangle with the diagonal is read (the upper one
// holds NaN here), and only the first n elements of the right-hand side.

Dmatrix lowertriangle(int n, unsigned seed)
{
    Dmatrix l = randommatrix(n, n, seed);
    for (int j = 0; j < n; ++j) {
        // Moves the diagonal into the range 2 to 3. A raw draw could be close to 0, and dividing
        // by it would blow up the rounding errors beyond the 1e-13 used below.
        l(j, j) = 2.0 + std::fabs(l(j, j));
        for (int i = 0; i < j; ++i) l(i, j) = NaN;
    }
    return l;
}

Dmatrix withoutupper(Dmatrix l)
{
    // Replaces the NaN marks by zeros, since the check multiplies the full matrix. The solves
    // themselves get the marked version.
    for (int j = 0; j < l.c; ++j)
        for (int i = 0; i < j; ++i) l(i, j) = 0.0;
    return l;
}

Cmatrix withoutupper(Cmatrix l)
{
    for (int j = 0; j < l.c; ++j)
        for (int i = 0; i < j; ++i) l(i, j) = Complex(0.0);
    return l;
}

Dmatrix column(const Dvector& v)
{
    // Turns the vector into an n x 1 matrix, so that matmul and maxdiff serve for vectors as well.
    Dmatrix a(v.nel, 1);
    for (int i = 0; i < v.nel; ++i) a(i, 0) = v(i);
    return a;
}

Cmatrix column(const Cvector& v)
{
    Cmatrix a(v.nel, 1);
    for (int i = 0; i < v.nel; ++i) a(i, 0) = v(i);
    return a;
}

TEST(TriangularSolve, RealForwardBackwardAndMatrixForm)
{
    const int n = 15;
    const Dmatrix l = lowertriangle(n, 3);
    const Dmatrix l0 = withoutupper(l);
    // Has 17 elements for a system of order 15. The two extra ones must be ignored, which the
    // length checks on x and y and the cut to n rows in b confirm.
    Dvector rhs = randommatrix(n + 2, 1, 4).col(0);

    const Dvector x = l.bwdsubst(rhs);
    ASSERT_EQ(x.nel, n);
    // The checks below define the pair: bwdsubst solves L x = b and bwdsubst_t solves L^T y = b,
    // both from the same stored lower triangle.
    const Dvector y = l.bwdsubst_t(rhs);
    ASSERT_EQ(y.nel, n);
    const Dmatrix b = column(rhs).submatrix(n, 1, 0, 0);
    EXPECT_LT(maxdiff(matmul(l0, column(x)), b), 1e-13);
    EXPECT_LT(maxdiff(matmul(transposed(l0), column(y)), b), 1e-13);

    const Dmatrix rmat = randommatrix(n, 3, 5);
    const Dmatrix xm = l.bwdsubst(rmat);
    ASSERT_EQ(xm.r, n);
    ASSERT_EQ(xm.c, 3);
    EXPECT_LT(maxdiff(matmul(l0, xm), rmat), 1e-13);
    // Compares with EXPECT_EQ, so the matrix form must do the same operations in the same order as
    // the vector form. Reordering the sums in one of them can change the last bit and break this.
    for (int i = 0; i < n; ++i) EXPECT_EQ(xm(i, 1), l.bwdsubst(rmat.col(1))(i));
}

TEST(TriangularSolve, ComplexForwardAndConjugateTransposed)
{
    const int n = 12;
    // The imaginary part is random in the full square while the real part has NaN above the
    // diagonal. The loop below then marks both parts there.
    Cmatrix l(lowertriangle(n, 6), randommatrix(n, n, 7));
    for (int j = 0; j < n; ++j) {
        l(j, j).im = 0.0;  // as after a factorisation: the diagonal is used as stored
        for (int i = 0; i < j; ++i) l(i, j) = Complex(NaN, NaN);
    }
    const Cmatrix l0 = withoutupper(l);
    const Cvector rhs = randomcmatrix(n, 1, 8).col(0);
    const Cmatrix b = column(rhs);

    const Cvector x = l.bwdsubst(rhs);
    // For complex matrices the second solve is with the conjugate transpose, not the plain
    // transpose, as the check with adjointof shows.
    const Cvector y = l.bwdsubst_t(rhs);
    ASSERT_EQ(x.nel, n);
    ASSERT_EQ(y.nel, n);
    EXPECT_LT(maxdiff(matmul(l0, column(x)), b), 1e-13);
    EXPECT_LT(maxdiff(matmul(adjointof(l0), column(y)), b), 1e-13);
}

// ---------------------------------------------------------------------------------------
// Positive definite solves

TEST(CDsolve, SmallExampleAndFactorLeftBehind)
{
    Dmatrix a = dmat(2, 2, {4, 2, 2, 3});
    // The factor is {2, 0; 1, sqrt(2)}. Forward substitution gives 2 / 2 = 1 and (1 - 1 * 1) /
    // sqrt(2) = 0, and backward substitution gives x(1) = 0 and x(0) = 1 / 2 = 0.5.
    const Dvector x = a.CDsolve(dvec({2, 1}));
    EXPECT_DOUBLE_EQ(x(0), 0.5);
    EXPECT_NEAR(x(1), 0.0, 1e-16);
    EXPECT_EQ(a(0, 0), 2.0);
    EXPECT_EQ(a(0, 1), 0.0);
    EXPECT_EQ(a(1, 0), 1.0);
    EXPECT_DOUBLE_EQ(a(1, 1), std::sqrt(2.0));
}

TEST(CDsolve, RandomSystemsRealAndComplex)
{
    const int n = 15;
    const Dmatrix a = spd(n, 9);
    Dmatrix f(a);
    const Dvector rhs = randommatrix(n, 1, 10).col(0);
    const Dvector x = f.CDsolve(rhs);
    // The residual is formed with a, because f holds the factor after the call.
    EXPECT_LT(maxdiff(matmul(a, column(x)), column(rhs)), 1e-12 * maxabs(a));

    const Cmatrix ca = hpd(n, 11);
    Cmatrix cf(ca);
    const Cvector crhs = randomcmatrix(n, 1, 12).col(0);
    const Cvector cx = cf.CDsolve(crhs);
    EXPECT_LT(maxdiff(matmul(ca, column(cx)), column(crhs)), 1e-12 * maxabs(ca));
    // The matrix now holds the factor.
    EXPECT_LT(maxdiff(matmul(cf, adjointof(cf)), ca), 1e-12 * maxabs(ca));
}

TEST(CDsolve, NotPositiveEnds)
{
    // The second pivot is 1 - 2 * 2 = -3. Where choldc reports this by its return value, CDsolve
    // ends the program.
    EXPECT_EXIT({ Dmatrix a = dmat(2, 2, {1, 2, 2, 1}); a.CDsolve(dvec({1, 1})); },
                ExitedWithCode(1), "\nmatrix: Dmatrix.CDsolve: matrix not positive.\n");
    EXPECT_EXIT(
        {
            Cmatrix a(dmat(2, 2, {-1, 0, 0, 1}), dmat(2, 2, {0, 0, 0, 0}));
            Cvector b(2);
            a.CDsolve(b);
        },
        ExitedWithCode(1), "\nmatrix: Cmatrix.CDsolve: matrix not positive.\n");
}

// ---------------------------------------------------------------------------------------
// Gauss-Jordan inverse

TEST(RealInverse, RandomMatricesTimesInverseIsIdentity)
{
    for (int n : {1, 2, 5, 12, 20}) {
        const Dmatrix a = randommatrix(n, n, 20 + n);
        Dmatrix x(a);
        x.inverse();
        // The bound grows with the largest element of the inverse, since a nearly singular random
        // draw has a large inverse and a matching rounding error. Both products are checked, as an
        // error in the row or column exchanges may show on one side only.
        EXPECT_LT(maxdiff(matmul(a, x), identity(n)), 1e-12 * maxabs(x)) << n;
        EXPECT_LT(maxdiff(matmul(x, a), identity(n)), 1e-12 * maxabs(x)) << n;
    }
}

TEST(RealInverse, PivotingAndExactCases)
{
    // The swap matrix is its own inverse, but its first diagonal element is 0, so elimination
    // without pivoting would divide by 0.
    Dmatrix p = dmat(2, 2, {0, 1, 1, 0});
    p.inverse();
    EXPECT_EQ(maxdiff(p, dmat(2, 2, {0, 1, 1, 0})), 0.0);

    // Zeros on the diagonal need the row and column exchanges.
    Dmatrix q = dmat(3, 3, {0, 0, 2, 4, 0, 0, 0, 0.5, 0});
    q.inverse();
    // The nonzero elements 2, 4 and 0.5 are powers of two with the exact reciprocals 0.5, 0.25 and
    // 2, placed at the transposed positions. No rounding occurs, so the difference must be exactly
    // 0.
    EXPECT_EQ(maxdiff(q, dmat(3, 3, {0, 0.25, 0, 0, 0, 2, 0.5, 0, 0})), 0.0);

    Dmatrix s = dmat(1, 1, {4});
    s.inverse();
    EXPECT_EQ(s(0, 0), 0.25);

    Dmatrix e;
    // An empty matrix is accepted and stays empty instead of ending the program as singular.
    e.inverse();
    EXPECT_EQ(e.r, 0);
}

TEST(RealInverse, FailuresEnd)
{
    EXPECT_EXIT({ Dmatrix a(2, 3); a.init(1.0); a.inverse(); }, ExitedWithCode(1),
                "\nmatrix: Dmatrix: inverse: dimensions.\n");
    // The second row is twice the first, so elimination leaves 1 - 2 * 2 / 4 = 0 without rounding.
    // The number in the message tells a pivot of exactly 0, reported as 2, from no pivot found,
    // reported as 1.
    EXPECT_EXIT({ Dmatrix a = dmat(2, 2, {1, 2, 2, 4}); a.inverse(); }, ExitedWithCode(1),
                "\nmatrix: Dmatrix: inverse: gaussj: singular matrix, 2.\n");
    EXPECT_EXIT({ Dmatrix a(3, 3); a.init(0.0); a.inverse(); }, ExitedWithCode(1),
                "\nmatrix: Dmatrix: inverse: gaussj: singular matrix, 2.\n");
    // Only elements that compare with nothing leave a column without a pivot.
    EXPECT_EXIT({ Dmatrix a(3, 3); a.init(NaN); a.inverse(); }, ExitedWithCode(1),
                "\nmatrix: Dmatrix: inverse: gaussj: singular matrix, 1.\n");
}

TEST(Dpyth, HypotenuseWithoutOverflowOrUnderflow)
{
    struct Case {
        double a, b, expect;
    };
    // Squaring 1e300 would overflow, and squaring 3e-300 would give 0, so a plain sqrt(a * a + b *
    // b) fails these rows. The tolerance is relative, which makes it 0 for the row of zeros: that
    // result must be exact.
    const Case cases[] = {
        {3, 4, 5},
        {-3, 4, 5},
        {4, -3, 5},
        {0, 0, 0},
        {0, -2, 2},
        {5, 0, 5},
        {1e300, 1e300, std::sqrt(2.0) * 1e300},
        {3e-300, 4e-300, 5e-300},
        {1, 1e-200, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(dpyth(c.a, c.b), c.expect, 4e-16 * c.expect) << c.a << " " << c.b;
}

// ---------------------------------------------------------------------------------------
// Singular value decomposition

void checksvd(const Dmatrix& a, const char* what)
{
    // Adds the name of the shape to the failure messages. A failed ASSERT below leaves just this
    // function, so the caller goes on with its next matrix.
    SCOPED_TRACE(what);
    const int m = a.r, n = a.c;
    Dmatrix u(a);
    Dvector w(3);      // resized by svd
    Dmatrix v(1, 1);   // likewise
    u.svd(w, v);
    ASSERT_EQ(w.nel, n);
    ASSERT_EQ(v.r, n);
    ASSERT_EQ(v.c, n);
    ASSERT_EQ(u.r, m);
    ASSERT_EQ(u.c, n);
    Dmatrix uw(u);
    for (int j = 0; j < n; ++j) {
        EXPECT_GE(w(j), 0.0);
        // Scaling column j of U by w(j) gives U * diag(w) without building the diagonal matrix.
        for (int i = 0; i < m; ++i) uw(i, j) *= w(j);
    }
    // The floor keeps the bound above 0 for the zero matrix; EXPECT_LT(0, 0) would fail even for a
    // perfect result.
    const double scale = std::max(maxabs(a), 1e-300);
    EXPECT_LT(maxdiff(matmul(uw, transposed(v)), a), 1e-13 * n * scale);
    EXPECT_LT(maxdiff(matmul(transposed(v), v), identity(n)), 1e-13 * n);
    // U has orthonormal columns wherever the singular value is not 0.
    const Dmatrix utu = matmul(transposed(u), u);
    // A 5 x 9 matrix has at most 5 nonzero singular values, so at least 4 columns of U belong to
    // zeros and cannot be orthonormal to the rest. Pairs that involve such a column are left out.
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k)
            if (w(j) > 1e-10 * scale && w(k) > 1e-10 * scale) {
                EXPECT_NEAR(utu(j, k), j == k ? 1.0 : 0.0, 1e-13 * n) << j << "," << k;
            }
}

TEST(Svd, ReconstructsRandomMatricesOfEveryShape)
{
    checksvd(randommatrix(8, 8, 30), "square");
    checksvd(randommatrix(14, 7, 31), "tall");
    checksvd(randommatrix(5, 9, 32), "wide");
    checksvd(randommatrix(1, 1, 33), "1 x 1");
    checksvd(randommatrix(6, 1, 34), "one column");
    checksvd(randommatrix(1, 5, 35), "one row");
}

TEST(Svd, RankDeficientAndZeroMatrices)
{
    // Rank 2: two nonzero singular values.
    const Dmatrix a = matmul(randommatrix(9, 2, 36), randommatrix(2, 6, 37));
    checksvd(a, "rank 2");
    Dmatrix u(a);
    Dvector w;
    Dmatrix v;
    u.svd(w, v);
    // Sorted on a copy, since the test does not count on svd returning the values in order. The
    // four rounding-level values then come first and the two real ones are s[4] and s[5].
    std::vector<double> s(w.m, w.m + w.nel);
    std::sort(s.begin(), s.end());
    for (int k = 0; k < 4; ++k) EXPECT_LT(s[k], 1e-14 * s[5]);
    EXPECT_GT(s[4], 1e-3);

    Dmatrix z(4, 3);
    z.init(0.0);
    checksvd(z, "zero");
    // A known spectrum: diag(3, -2) has singular values 3 and 2.
    Dmatrix d = dmat(2, 2, {3, 0, 0, -2});
    d.svd(w, v);
    s.assign(w.m, w.m + w.nel);
    std::sort(s.begin(), s.end());
    EXPECT_DOUBLE_EQ(s[0], 2.0);
    EXPECT_DOUBLE_EQ(s[1], 3.0);
}

TEST(Svd, NoConvergenceEnds)
{
    // Comparisons with NaN are false, so the convergence test cannot succeed and the iteration
    // limit has to end the loop.
    EXPECT_EXIT(
        {
            Dmatrix a(2, 2);
            a.init(NaN);
            Dvector w;
            Dmatrix v;
            a.svd(w, v);
        },
        ExitedWithCode(1), "\nmatrix: Dmatrix.svd: No convergence in 30 iterations.\n");
}

// ---------------------------------------------------------------------------------------
// Real symmetric eigenproblem

void checkeigen(const Dmatrix& a, const Dmatrix& x, const Dvector& lambda, double tol)
{
    const int n = a.r;
    ASSERT_EQ(lambda.nel, n);
    // Column j times lambda(j) gives X * diag(lambda), to be compared with A * X. The order of the
    // eigenvalues does not matter, as long as value and column belong together.
    Dmatrix xl(x);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) xl(i, j) *= lambda(j);
    EXPECT_LT(maxdiff(matmul(a, x), xl), tol * std::max(maxabs(a), 1.0));
    EXPECT_LT(maxdiff(matmul(transposed(x), x), identity(n)), tol);
}

TEST(RealEigen, UpperTriangleDefinesTheMatrix)
{
    for (int n : {1, 2, 7, 16}) {
        const Dmatrix a = symmetric(n, 40 + n);
        Dmatrix x(a);
        // The check uses the full symmetric a, so a result influenced by the 123 in the lower
        // triangle would miss the tolerance.
        spoillower(x, 123.0);
        const Dvector lambda = x.eigenv();
        SCOPED_TRACE(n);
        checkeigen(a, x, lambda, 1e-13 * n);
    }
}

TEST(RealEigen, DiagonalAndRepeatedEigenvalues)
{
    Dmatrix d;
    d.diag(dvec({3, -1, 2, 2}));
    Dmatrix x(d);
    Dvector lambda = x.eigenv();
    std::vector<double> s(lambda.m, lambda.m + lambda.nel);
    // The real eigenv is not held to an order, so the values are sorted first. A diagonal input
    // has to give its own elements back exactly, the repeated 2 included.
    std::sort(s.begin(), s.end());
    EXPECT_EQ(s, (std::vector<double>{-1, 2, 2, 3}));
    checkeigen(d, x, lambda, 1e-15);

    Dmatrix e;
    EXPECT_EQ(e.eigenv().nel, 0);
}

TEST(RealEigen, FailuresEnd)
{
    EXPECT_EXIT({ Dmatrix a(3, 2); a.init(0.0); a.eigenv(); }, ExitedWithCode(1),
                "\nmatrix: Dmatrix: eigenv: non square matrix.\n");
    EXPECT_EXIT({ Dmatrix a(3, 3); a.init(NaN); a.eigenv(); }, ExitedWithCode(1),
                "\nmatrix: Dmatrix: eigenv: iteration count.\n");
}

// ---------------------------------------------------------------------------------------
// Hermitian eigenproblem

void checkhermitian(const Cmatrix& a, const Cmatrix& u, const Dvector& lambda, double tol)
{
    const int n = a.r;
    ASSERT_EQ(lambda.nel, n);
    ASSERT_EQ(u.r, n);
    ASSERT_EQ(u.c, n);
    // Unlike checkeigen this also demands ascending eigenvalues, equal neighbours allowed.
    for (int k = 0; k + 1 < n; ++k) EXPECT_LE(lambda(k), lambda(k + 1));
    Cmatrix ul(u);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) ul(i, j) *= lambda(j);
    EXPECT_LT(maxdiff(matmul(a, u), ul), tol * std::max(maxabs(a), 1.0));
    EXPECT_LT(maxdiff(matmul(adjointof(u), u), cidentity(n)), tol);
}

TEST(HermitianEigen, RandomMatrices)
{
    for (int n : {1, 3, 8, 14}) {
        const Cmatrix a = hermitian(n, 50 + n);
        Cmatrix u(a);
        // Of the real part only the upper triangle is read.
        for (int j = 0; j < n; ++j)
            for (int i = j + 1; i < n; ++i) u(i, j).re = 77.0;
        const Dvector lambda = u.eigenv();
        SCOPED_TRACE(n);
        checkhermitian(a, u, lambda, 1e-13 * n);
    }
}

TEST(HermitianEigen, DiagonalGivesAscendingValues)
{
    // The input has 3 before 1, so the values must be swapped, and the eigenvector columns with
    // them, for checkhermitian to pass.
    Cmatrix a(dmat(2, 2, {3, 0, 0, 1}), dmat(2, 2, {0, 0, 0, 0}));
    const Cmatrix a0(a);
    const Dvector lambda = a.eigenv();
    EXPECT_EQ(lambda(0), 1.0);
    EXPECT_EQ(lambda(1), 3.0);
    checkhermitian(a0, a, lambda, 1e-15);
}

// Eigenvalues at 0 pass the pairing test, which is relative to the largest modulus.
TEST(HermitianEigen, ZeroEigenvalues)
{
    Cmatrix a(dmat(2, 2, {1, 1, 1, 1}), dmat(2, 2, {0, 0, 0, 0}));
    const Cmatrix a0(a);
    const Dvector lambda = a.eigenv();
    EXPECT_NEAR(lambda(0), 0.0, 1e-15);
    EXPECT_NEAR(lambda(1), 2.0, 1e-15);
    checkhermitian(a0, a, lambda, 1e-15);

    // Rank one: v v^H with eigenvalues 0, 0, 0, |v|^2; the computed zeros scatter
    // around 0 at the level of rounding errors.
    const Cvector v = randomcmatrix(4, 1, 55).col(0);
    Cmatrix b(4, 4);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) b(i, j) = v(i) * v(j).conj();
    // The diagonal elements are |v(j)|^2, so their imaginary parts are set to exactly 0, whatever
    // the product left there.
    for (int j = 0; j < 4; ++j) b(j, j).im = 0.0;
    Cmatrix u(b);
    const Dvector l2 = u.eigenv();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(l2(k), 0.0, 1e-14);
    EXPECT_NEAR(l2(3), v.sqnorm(), 1e-14);
    checkhermitian(b, u, l2, 1e-14);

    // There is no init call, so this relies on a new Cmatrix holding zeros; the Dmatrix tests call
    // init(0.0) for that.
    Cmatrix z(3, 3);
    const Dvector l3 = z.eigenv();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(l3(k), 0.0);
    EXPECT_LT(maxdiff(matmul(adjointof(z), z), cidentity(3)), 1e-15);
}

// Multiple eigenvalues come out repeated, with an orthonormal basis of their eigenspace.
TEST(HermitianEigen, MultipleEigenvaluesGiveIndependentVectors)
{
    Cmatrix i4 = cidentity(4);
    const Dvector l1 = i4.eigenv();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(l1(k), 1.0);
    EXPECT_LT(maxdiff(matmul(adjointof(i4), i4), cidentity(4)), 1e-15);

    const int n = 9;
    // Holds -1 and 2 twice, 5 four times and 0.5 once, in mixed order. A real embedding of twice
    // the order doubles each count, so 5 occurs eight times there, and four independent complex
    // vectors must be taken from that space.
    const double spectrum[n] = {2, -1, 5, 2, 5, -1, 5, 0.5, 5};
    const Cmatrix q = randomunitary(n, 60);
    Cmatrix a(n, n);
    // Builds Q * diag(spectrum) * Q^H by summation, which again needs the new matrix to start at
    // zero.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < n; ++k) a(i, j) += q(i, k) * spectrum[k] * q(j, k).conj();
    for (int j = 0; j < n; ++j) {  // exactly Hermitian
        a(j, j).im = 0.0;
        for (int i = j + 1; i < n; ++i) a(i, j) = a(j, i).conj();
    }
    Cmatrix u(a);
    const Dvector lambda = u.eigenv();
    const double expect[n] = {-1, -1, 0.5, 2, 2, 5, 5, 5, 5};
    for (int k = 0; k < n; ++k) EXPECT_NEAR(lambda(k), expect[k], 1e-13) << k;
    checkhermitian(a, u, lambda, 1e-13);
}

TEST(HermitianEigen, FailuresEnd)
{
    EXPECT_EXIT({ Cmatrix a(2, 3); a.eigenv(); }, ExitedWithCode(1),
                "\nmatrix: Cmatrix: eigenv: dimensions.\n");
    // An imaginary diagonal element breaks the pairing of the embedding.
    EXPECT_EXIT(
        {
            Cmatrix a(dmat(2, 2, {1, 0, 0, 1}), dmat(2, 2, {1, 0, 0, 0}));
            a.eigenv();
        },
        ExitedWithCode(1), "\nmatrix: Cmatrix: eigenv: non-Hermitian matrix.\n");
    // So does an imaginary part that is not antisymmetric.
    EXPECT_EXIT(
        {
            Cmatrix a(dmat(2, 2, {2, 0, 0, 1}), dmat(2, 2, {0, 1, 0, 0}));
            a.eigenv();
        },
        ExitedWithCode(1), "\nmatrix: Cmatrix: eigenv: non-Hermitian matrix.\n");
}

// ---------------------------------------------------------------------------------------
// Sorted symmetric and generalised eigenproblems

TEST(SolveEVproblem, DescendingWithMatchingColumns)
{
    Dmatrix a;
    a.diag(dvec({1, 3, 2}));
    const Dmatrix a0(a);
    Dvector lambda;
    Dmatrix x;
    solveEVproblem(a, lambda, x);
    EXPECT_EQ(lambda(0), 3.0);
    EXPECT_EQ(lambda(1), 2.0);
    EXPECT_EQ(lambda(2), 1.0);
    const Dmatrix expect = dmat(3, 3, {0, 0, 1, 1, 0, 0, 0, 1, 0});
    // An eigenvector is determined up to its sign, so absolute values are compared. Column 0 must
    // pick the second axis, where 3 stands, then the third for 2 and the first for 1.
    EXPECT_EQ(maxdiff(x.abs(), expect), 0.0);
    EXPECT_EQ(maxdiff(a, a0), 0.0);

    const int n = 13;
    Dmatrix b = symmetric(n, 70);
    const Dmatrix b0(b);
    // Passes the lambda and x of order 3 from above, so the call must resize them to 13.
    solveEVproblem(b, lambda, x);
    EXPECT_EQ(maxdiff(b, b0), 0.0);
    for (int k = 0; k + 1 < n; ++k) EXPECT_GE(lambda(k), lambda(k + 1));
    checkeigen(b0, x, lambda, 1e-13 * n);
}

TEST(SolveGeneralEVproblem, NormalisedToTheMetric)
{
    const int n = 11;
    Dmatrix a = symmetric(n, 80);
    Dmatrix b = spd(n, 81);
    const Dmatrix a0(a), b0(b);
    Dvector lambda;
    Dmatrix x;
    solvegeneralEVproblem(a, b, lambda, x);
    EXPECT_EQ(maxdiff(a, a0), 0.0);
    EXPECT_EQ(maxdiff(b, b0), 0.0);
    ASSERT_EQ(lambda.nel, n);
    for (int k = 0; k + 1 < n; ++k) EXPECT_GE(lambda(k), lambda(k + 1));
    Dmatrix bxl = matmul(b, x);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) bxl(i, j) *= lambda(j);
    EXPECT_LT(maxdiff(matmul(a, x), bxl), 1e-13 * n);
    // The columns are orthonormal in the metric b, X^T B X = I, and not in the plain sense, so
    // checkeigen cannot be used here.
    EXPECT_LT(maxdiff(matmul(transposed(x), matmul(b, x)), identity(n)), 1e-13 * n);
}

TEST(SolveGeneralEVproblem, IdentityMetricMatchesTheStandardProblem)
{
    const int n = 9;
    Dmatrix a = symmetric(n, 90);
    Dmatrix b = identity(n);
    Dvector l1, l2;
    Dmatrix x1, x2;
    solvegeneralEVproblem(a, b, l1, x1);
    solveEVproblem(a, l2, x2);
    for (int k = 0; k < n; ++k) EXPECT_NEAR(l1(k), l2(k), 1e-14);
    // The eigenvectors are compared with their signs. The factor of an identity metric is the
    // identity itself, so both calls must solve the same standard problem and settle signs alike.
    EXPECT_LT(maxdiff(x1, x2), 1e-14);
}

TEST(SolveGeneralEVproblem, MetricNotPositiveEnds)
{
    EXPECT_EXIT(
        {
            Dmatrix a = identity(2);
            Dmatrix b = dmat(2, 2, {1, 2, 2, 1});
            Dvector l;
            Dmatrix x;
            solvegeneralEVproblem(a, b, l, x);
        },
        ExitedWithCode(1), "\nmatrix: solvegeneralEVproblem - b not positive.\n");
}

}  // namespace

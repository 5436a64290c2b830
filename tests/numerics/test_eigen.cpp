/*
 * Checks the conversions between the project's containers and their Eigen counterparts, then the
 * general complex eigenvalue solver and the complex inverse. Conversions must reproduce each
 * element exactly and keep the shape, even with zero rows or columns. The solver and the inverse
 * overwrite their matrix, so the tests keep the original and multiply back to measure the error.
 * Numerical failure is reported through info or non-finite values, while a matrix that is not
 * square ends the program.
 */
#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/eigenconv.h"
#include "numerics/matrix.h"
#include "tests/numerics/mattest.h"

namespace {

using ::testing::ExitedWithCode;

// Real and imaginary parts are drawn from [-1, 1). The caller's fixed seed makes a failing case
// repeatable.
Cmatrix randomcmatrix(int r, int c, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Cmatrix a(r, c);
    for (int p = 0; p < a.dim; ++p) a.m[p] = Complex(u(gen), u(gen));
    return a;
}

using mattest::cidentity;
using mattest::cmat;
using mattest::matmul;
using mattest::maxdiff;

// ---------------------------------------------------------------------------------------
// Conversions

TEST(ConvEo, RoundTripsKeepShapeAndPositions)
{
    Dvector dv(3);
    dv(0) = 1.5;
    dv(1) = -2;
    // A value this small would be lost in single precision or under any rounding, so equality
    // below shows a plain copy.
    dv(2) = 1e-300;
    // convEo is overloaded for both directions, and the argument type picks which way it converts.
    const E_Dvector edv = convEo(dv);
    ASSERT_EQ(edv.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(edv(i), dv(i));
    const Dvector dv2 = convEo(edv);
    ASSERT_EQ(dv2.nel, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dv2(i), dv(i));

    Dmatrix dm(3, 2);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) dm(i, j) = 10 * i + j;
    const E_Dmatrix edm = convEo(dm);
    ASSERT_EQ(edm.rows(), 3);
    ASSERT_EQ(edm.cols(), 2);
    // Comparing by index, not by storage position, catches a swap of rows and columns that a round
    // trip alone would hide.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) EXPECT_EQ(edm(i, j), 10.0 * i + j);
    const Dmatrix dm2 = convEo(edm);
    ASSERT_EQ(dm2.r, 3);
    ASSERT_EQ(dm2.c, 2);
    for (int p = 0; p < 6; ++p) EXPECT_EQ(dm2.m[p], dm.m[p]);

    const Cmatrix cm = randomcmatrix(2, 3, 1);
    const E_Cmatrix ecm = convEo(cm);
    ASSERT_EQ(ecm.rows(), 2);
    ASSERT_EQ(ecm.cols(), 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(ecm(i, j).real(), cm(i, j).re);
            EXPECT_EQ(ecm(i, j).imag(), cm(i, j).im);
        }
    const Cmatrix cm2 = convEo(ecm);
    EXPECT_EQ(cm2.r, 2);
    EXPECT_EQ(cm2.c, 3);
    EXPECT_EQ(maxdiff(cm2, cm), 0.0);

    const Cvector cv = cm.row(1);
    const E_Cvector ecv = convEo(cv);
    ASSERT_EQ(ecv.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ecv(i), std::complex<double>(cv(i).re, cv(i).im));
    const Cvector cv2 = convEo(ecv);
    ASSERT_EQ(cv2.nel, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cv2(i).re, cv(i).re);
        EXPECT_EQ(cv2(i).im, cv(i).im);
    }
}

TEST(ConvEo, EmptyObjectsStayEmpty)
{
    EXPECT_EQ(convEo(Dvector()).size(), 0);
    EXPECT_EQ(convEo(Cvector(0)).size(), 0);
    EXPECT_EQ(convEo(E_Dvector(0)).nel, 0);
    EXPECT_EQ(convEo(E_Cvector(0)).nel, 0);

    // A matrix without elements still has a shape: the 3 columns must survive in both directions.
    const E_Dmatrix e = convEo(Dmatrix(0, 3));
    EXPECT_EQ(e.rows(), 0);
    EXPECT_EQ(e.cols(), 3);
    const Dmatrix d = convEo(e);
    EXPECT_EQ(d.r, 0);
    EXPECT_EQ(d.c, 3);
    const Cmatrix c = convEo(convEo(Cmatrix(2, 0)));
    EXPECT_EQ(c.r, 2);
    EXPECT_EQ(c.c, 0);
}

// ---------------------------------------------------------------------------------------
// General complex eigenproblem

TEST(GenEigen, DiagonalInAscendingModulus)
{
    // The eigenvalues have moduli 2, 1 and 0.5 down the diagonal, so sorting reverses them. The
    // matrix itself is replaced by the eigenvectors as columns, and the first one has its nonzero
    // entry in row 2.
    Cmatrix a = cmat(3, 3, {2, 0, 0, 0, -1, 0, 0, 0, Complex(0, 0.5)});
    int info = -1;
    const Cvector ev = a.geneigenv(info);
    EXPECT_EQ(info, 0);
    ASSERT_EQ(ev.nel, 3);
    const Complex expect[3] = {Complex(0, 0.5), Complex(-1), Complex(2)};
    const int position[3] = {2, 1, 0};  // row of the nonzero component
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(ev(k).re, expect[k].re, 1e-15);
        EXPECT_NEAR(ev(k).im, expect[k].im, 1e-15);
        // Only the modulus is compared, because an eigenvector of length 1 is fixed only up to a
        // complex phase.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(a(i, k).abs(), i == position[k] ? 1.0 : 0.0, 1e-15) << i << "," << k;
    }
}

TEST(GenEigen, RandomMatricesSatisfyTheEigenEquation)
{
    for (int n : {1, 2, 7, 20}) {
        SCOPED_TRACE(n);
        const Cmatrix a = randomcmatrix(n, n, 10 + n);
        // The solver overwrites its matrix, so it works on a copy and a stays available for the
        // check.
        Cmatrix v(a);
        int info = -1;
        const Cvector ev = v.geneigenv(info);
        EXPECT_EQ(info, 0);
        ASSERT_EQ(ev.nel, n);
        ASSERT_EQ(v.r, n);
        ASSERT_EQ(v.c, n);
        // Scaling column j by eigenvalue j gives V times the diagonal matrix of eigenvalues, which
        // must equal A V. Checking the product avoids any need for known eigenvalues.
        Cmatrix vl(v);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) vl(i, j) *= ev(j);
        // The bound grows with the size, to 2e-11 at n = 20, as more terms add rounding error.
        EXPECT_LT(maxdiff(matmul(a, v), vl), 1e-12 * n);
        for (int k = 0; k < n; ++k) EXPECT_NEAR(v.col(k).norm(), 1.0, 1e-14);
        for (int k = 0; k + 1 < n; ++k) EXPECT_LE(ev(k).abs(), ev(k + 1).abs());
    }
}

TEST(GenEigen, OneByOneAndEmpty)
{
    // A matrix without elements is a valid input for both operations, and info must still be set
    // to 0.
    Cmatrix e;
    int status = -1;
    EXPECT_EQ(e.geneigenv(status).nel, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(e.r, 0);
    e.inverse();
    EXPECT_EQ(e.r, 0);
    EXPECT_EQ(e.c, 0);

    Cmatrix a = cmat(1, 1, {Complex(3, -4)});
    int info = -1;
    const Cvector ev = a.geneigenv(info);
    EXPECT_EQ(info, 0);
    ASSERT_EQ(ev.nel, 1);
    EXPECT_EQ(ev(0).re, 3.0);
    EXPECT_EQ(ev(0).im, -4.0);
    EXPECT_NEAR(a(0, 0).abs(), 1.0, 1e-15);
}

TEST(GenEigen, NoConvergenceReportedThroughInfo)
{
    Cmatrix a(3, 3);
    // With NaN in every element no iteration can settle. The call must return instead of exiting,
    // with info nonzero and the sizes unchanged; info starts at 0 so that the change is visible.
    a.init(Complex(std::numeric_limits<double>::quiet_NaN(), 0.0));
    int info = 0;
    const Cvector ev = a.geneigenv(info);
    EXPECT_NE(info, 0);
    EXPECT_EQ(ev.nel, 3);
    EXPECT_EQ(a.r, 3);
    EXPECT_EQ(a.c, 3);
}

TEST(GenEigen, NonSquareEnds)
{
    EXPECT_EXIT(
        {
            Cmatrix a(2, 3);
            int info;
            a.geneigenv(info);
        },
        ExitedWithCode(1), "\nmatrix: Cmatrix: geneigenv: dimensions.\n");
}

// ---------------------------------------------------------------------------------------
// Complex inverse

TEST(ComplexInverse, SmallExactCases)
{
    // Exchanging two rows is its own inverse. The zero in the first diagonal place means that
    // elimination without row exchanges would divide by zero.
    Cmatrix p = cmat(2, 2, {0, 1, 1, 0});
    p.inverse();
    EXPECT_LT(maxdiff(p, cmat(2, 2, {0, 1, 1, 0})), 1e-15);

    // For a triangular 2 x 2 matrix with ones on the diagonal, the inverse only changes the sign
    // of the other element, 2i to -2i.
    Cmatrix t = cmat(2, 2, {1, Complex(0, 2), 0, 1});
    t.inverse();
    EXPECT_LT(maxdiff(t, cmat(2, 2, {1, Complex(0, -2), 0, 1})), 1e-15);
}

TEST(ComplexInverse, RandomMatricesTimesInverseIsIdentity)
{
    for (int n : {1, 5, 20}) {
        const Cmatrix a = randomcmatrix(n, n, 30 + n);
        Cmatrix x(a);
        x.inverse();
        // The largest modulus in the inverse sets the scale of the rounding error in the products,
        // so a matrix closer to singular gets a wider bound.
        double scale = 0.0;
        for (int p = 0; p < x.dim; ++p) scale = std::max(scale, x.m[p].abs());
        EXPECT_LT(maxdiff(matmul(a, x), cidentity(n)), 1e-13 * n * scale) << n;
        EXPECT_LT(maxdiff(matmul(x, a), cidentity(n)), 1e-13 * n * scale) << n;
    }
}

TEST(ComplexInverse, SingularGivesNonFiniteValuesWithoutExit)
{
    // The determinant is 1 * 4 - 2 * 2 = 0. The caller gets no message or exit, so infinite or NaN
    // elements are the only sign of a singular matrix.
    Cmatrix a = cmat(2, 2, {1, 2, 2, 4});
    a.inverse();
    bool nonfinite = false;
    for (int p = 0; p < a.dim; ++p)
        if (!std::isfinite(a.m[p].re) || !std::isfinite(a.m[p].im)) nonfinite = true;
    EXPECT_TRUE(nonfinite);
}

TEST(ComplexInverse, NonSquareEnds)
{
    EXPECT_EXIT({ Cmatrix a(3, 2); a.inverse(); }, ExitedWithCode(1),
                "\nmatrix: Cmatrix: inverse: dimensions.\n");
}

}  // namespace

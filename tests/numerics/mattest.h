/*
 * Turns lists into vectors and matrices, multiplies them by plain triple loops and reduces a
 * comparison to one number, which a test can hold against its tolerance. The real and complex
 * versions take the same steps. Differing sizes are reported through gtest from inside maxdiff.
 */
#ifndef TESTS_NUMERICS_MATTEST_H
#define TESTS_NUMERICS_MATTEST_H

// Small matrix helpers of the numerics tests: vectors and matrices from lists, plain
// products, unit matrices and the largest element-wise difference.

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/matrix.h"

namespace mattest {

inline Dvector dvec(std::vector<double> v)
{
    Dvector d(static_cast<int>(v.size()));
    for (int i = 0; i < d.nel; ++i) d(i) = v[i];
    return d;
}

// Matrices of r rows and c columns from their elements listed row by row.
inline Dmatrix dmat(int r, int c, std::vector<double> rowmajor)
{
    // Element (i, j) is entry i * c + j, so with c = 3 element (1, 2) is entry 5; the list must
    // hold at least r * c values.
    Dmatrix a(r, c);
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j) a(i, j) = rowmajor[i * c + j];
    return a;
}

inline Cmatrix cmat(int r, int c, std::vector<Complex> rowmajor)
{
    Cmatrix a(r, c);
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j) a(i, j) = rowmajor[i * c + j];
    return a;
}

inline Dmatrix matmul(const Dmatrix& a, const Dmatrix& b)
{
    Dmatrix p(a.r, b.c);
    p.init(0.0);
    for (int j = 0; j < b.c; ++j)
        for (int k = 0; k < a.c; ++k)
            for (int i = 0; i < a.r; ++i) p(i, j) += a(i, k) * b(k, j);
    return p;
}

inline Cmatrix matmul(const Cmatrix& a, const Cmatrix& b)
{
    // The loops add onto p, so unlike the real version this one relies on the Cmatrix constructor
    // leaving zeros.
    Cmatrix p(a.r, b.c);
    for (int j = 0; j < b.c; ++j)
        for (int k = 0; k < a.c; ++k)
            for (int i = 0; i < a.r; ++i) p(i, j) += a(i, k) * b(k, j);
    return p;
}

inline double maxdiff(const Dmatrix& a, const Dmatrix& b)
{
    // EXPECT rather than ASSERT, as the function returns a value; the smaller dim then keeps the
    // loop inside both matrices.
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(a.c, b.c);
    double s = 0.0;
    for (int p = 0; p < std::min(a.dim, b.dim); ++p) s = std::max(s, std::fabs(a.m[p] - b.m[p]));
    return s;
}

inline double maxdiff(const Cmatrix& a, const Cmatrix& b)
{
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(a.c, b.c);
    double s = 0.0;
    for (int p = 0; p < std::min(a.dim, b.dim); ++p) s = std::max(s, (a.m[p] - b.m[p]).abs());
    return s;
}

inline Dmatrix identity(int n)
{
    Dmatrix a;
    a.unit(n);
    return a;
}

inline Cmatrix cidentity(int n)
{
    Cmatrix a;
    a.unit(n);
    return a;
}

}  // namespace mattest

#endif

#ifndef NUMERICS_EIGENCONV_H
#define NUMERICS_EIGENCONV_H

// Copies between the library's vectors and matrices and Eigen 3's dynamic types.
//
// Both sides store matrices column by column, so every conversion is one element-wise
// pass over the storage that keeps the shape; a Complex becomes a std::complex<double>
// with the same parts and back. Only the operations that hand work to Eigen include this
// header; the containers themselves know nothing of Eigen.

#include <complex>

#include <Eigen/Core>

#include "numerics/matrix.h"

typedef Eigen::Matrix<double, Eigen::Dynamic, 1> E_Dvector;
typedef Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic> E_Dmatrix;
typedef Eigen::Matrix<std::complex<double>, Eigen::Dynamic, 1> E_Cvector;
typedef Eigen::Matrix<std::complex<double>, Eigen::Dynamic, Eigen::Dynamic> E_Cmatrix;

inline E_Dvector convEo(const Dvector& a)
{
    E_Dvector e(a.nel);
    for (int i = 0; i < a.nel; ++i) e(i) = a.m[i];
    return e;
}

inline E_Dmatrix convEo(const Dmatrix& a)
{
    E_Dmatrix e(a.r, a.c);
    double* const d = e.data();
    for (int p = 0; p < a.r * a.c; ++p) d[p] = a.m[p];
    return e;
}

inline E_Cvector convEo(const Cvector& a)
{
    E_Cvector e(a.nel);
    for (int i = 0; i < a.nel; ++i) e(i) = std::complex<double>(a.m[i].re, a.m[i].im);
    return e;
}

inline E_Cmatrix convEo(const Cmatrix& a)
{
    E_Cmatrix e(a.r, a.c);
    std::complex<double>* const d = e.data();
    for (int p = 0; p < a.r * a.c; ++p) d[p] = std::complex<double>(a.m[p].re, a.m[p].im);
    return e;
}

inline Dvector convEo(const E_Dvector& a)
{
    Dvector v(static_cast<int>(a.size()));
    for (int i = 0; i < v.nel; ++i) v.m[i] = a(i);
    return v;
}

inline Dmatrix convEo(const E_Dmatrix& a)
{
    Dmatrix x(static_cast<int>(a.rows()), static_cast<int>(a.cols()));
    const double* const d = a.data();
    for (int p = 0; p < x.r * x.c; ++p) x.m[p] = d[p];
    return x;
}

inline Cvector convEo(const E_Cvector& a)
{
    Cvector v(static_cast<int>(a.size()));
    for (int i = 0; i < v.nel; ++i) v.m[i] = Complex(a(i).real(), a(i).imag());
    return v;
}

inline Cmatrix convEo(const E_Cmatrix& a)
{
    Cmatrix x(static_cast<int>(a.rows()), static_cast<int>(a.cols()));
    const std::complex<double>* const d = a.data();
    for (int p = 0; p < x.r * x.c; ++p) x.m[p] = Complex(d[p].real(), d[p].imag());
    return x;
}

#endif

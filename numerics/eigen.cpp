// General complex eigenproblem and complex inversion, both handed to Eigen.

#include <limits>

#include <Eigen/Eigenvalues>
#include <Eigen/LU>

#include "numerics/eigenconv.h"
#include "numerics/matrix.h"

template <>
Cvector Cmatrix::geneigenv(int& info)
{
    if (r != c) matrixerror("Cmatrix: geneigenv: dimensions");
    const int n = r;
    if (n == 0) {  // Eigen's solver does not take an empty matrix
        info = static_cast<int>(Eigen::Success);
        return Cvector(0);
    }
    const Eigen::ComplexEigenSolver<E_Cmatrix> solver(convEo(*this), true);
    info = static_cast<int>(solver.info());
    if (solver.info() == Eigen::Success) {
        // Eigen's order: ascending modulus, unit eigenvectors, column k for value k.
        *this = convEo(solver.eigenvectors());
        return convEo(solver.eigenvalues());
    }
    // Without a converged Schur form the solver has no results: keep the shapes and
    // make the failure visible in the values.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Cvector ev(n);
    ev.init(Complex(nan, nan));
    init(Complex(nan, nan));
    return ev;
}

template <>
void Cmatrix::inverse()
{
    if (r != c) matrixerror("Cmatrix: inverse: dimensions");
    const E_Cmatrix a = convEo(*this);
    const E_Cmatrix inv = Eigen::PartialPivLU<E_Cmatrix>(a).inverse();
    *this = convEo(inv);
}

// Complex inversion and the general complex eigenproblem through the library's
// containers, next to the same Eigen calls on an Eigen matrix: the difference is the
// price of the conversions (and, for the in-place inverse, of the working copy).

#include <random>

#include <benchmark/benchmark.h>

#include <Eigen/Eigenvalues>
#include <Eigen/LU>

#include "numerics/eigenconv.h"
#include "numerics/matrix.h"

namespace {

Cmatrix randomcmatrix(int n)
{
    // The fixed seed gives every benchmark of the same n the same matrix, so the library and Eigen
    // timings refer to equal input. Keep it constant when adding a case.
    std::mt19937 gen(12345);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Cmatrix a(n, n);
    for (int p = 0; p < a.dim; ++p) a.m[p] = Complex(u(gen), u(gen));
    return a;
}

void BM_Cmatrix_inverse(benchmark::State& state)
{
    const Cmatrix a = randomcmatrix(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // inverse() works in place, so each iteration needs a fresh copy; without it the loop
        // would invert its own last result. The copy is part of the measured time.
        Cmatrix x(a);
        x.inverse();
        benchmark::DoNotOptimize(x.m);
    }
}
BENCHMARK(BM_Cmatrix_inverse)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_Eigen_inverse(benchmark::State& state)
{
    // Converted once before the loop, so the conversion is not timed.
    const E_Cmatrix a = convEo(randomcmatrix(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        // inverse() on the decomposition returns a lazy expression; storing it in an E_Cmatrix
        // forces the computation. With auto the inverse would not be evaluated here.
        E_Cmatrix x = Eigen::PartialPivLU<E_Cmatrix>(a).inverse();
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(BM_Eigen_inverse)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_Cmatrix_geneigenv(benchmark::State& state)
{
    const Cmatrix a = randomcmatrix(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The copy lets each solve start from the same a, whatever geneigenv leaves in v.
        Cmatrix v(a);
        int info;
        Cvector ev = v.geneigenv(info);
        benchmark::DoNotOptimize(ev.m);
        benchmark::DoNotOptimize(v.m);
    }
}
BENCHMARK(BM_Cmatrix_geneigenv)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_Eigen_ComplexEigenSolver(benchmark::State& state)
{
    const E_Cmatrix a = convEo(randomcmatrix(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        // The flag true requests eigenvectors as well as eigenvalues; eigenvectors() may not be
        // called without it.
        Eigen::ComplexEigenSolver<E_Cmatrix> solver(a, true);
        benchmark::DoNotOptimize(solver.eigenvalues().data());
        benchmark::DoNotOptimize(solver.eigenvectors().data());
    }
}
BENCHMARK(BM_Eigen_ComplexEigenSolver)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

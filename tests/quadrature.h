#ifndef TESTS_QUADRATURE_H
#define TESTS_QUADRATURE_H

// Nodes and weights of the n-point Gauss-Legendre rule on [-1, 1], by Newton iteration on
// the Legendre polynomial: the reference quadrature of the tests.

#include <cmath>

namespace testquad {

template <int n>
struct GaussLegendreRule
{
    static const int N = n;
    double t[n];
    double w[n];
    GaussLegendreRule()
    {
        const double pi = 3.141592653589793;
        for (int i = 0; i < n; ++i) {
            double x = std::cos(pi * (i + 0.75) / (n + 0.5));
            double dp = 1.0;
            for (int it = 0; it < 100; ++it) {
                double p0 = 1.0, p1 = x;
                for (int k = 2; k <= n; ++k) {
                    const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                dp = n * (x * p1 - p0) / (x * x - 1.0);
                const double dx = p1 / dp;
                x -= dx;
                if (std::fabs(dx) < 1e-16) break;
            }
            t[i] = x;
            w[i] = 2.0 / ((1.0 - x * x) * dp * dp);
        }
    }
};

}  // namespace testquad

#endif

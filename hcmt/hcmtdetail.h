#ifndef HCMT_HCMTDETAIL_H
#define HCMT_HCMTDETAIL_H

// Helpers of the hybrid coupled mode theory sources (not part of the interface,
// hcmt/cmt.h).

#include "numerics/complex.h"
#include "numerics/integral.h"

namespace hcmtdetail {

// The most parts of one quadrature, 1e8: a range that needs more at the circuit's density
// of parts per wavelength is refused as too long (its int count and running time).
constexpr double MAXPARTS = 1.0e8;

// The integrals (r0, r1) over [a, b] of the pair of integrands that g(t, p0, p1) gives,
// added to r0, r1, on n equal parts of the 10-point Gauss-Legendre rule, the nodes in
// each part taken in pairs c + t_k r, c - t_k r.
template <class G>
void gl10pair(G g, double a, double b, int n, Complex& r0, Complex& r1)
{
    const double h = (b - a) / n;
    for (int p = 0; p < n; ++p) {
        const double a0 = a + p * h;
        const double c = 0.5 * (a0 + (a0 + h)), r = 0.5 * ((a0 + h) - a0);
        Complex s0(0.0, 0.0), s1(0.0, 0.0);
        for (int k = 0; k < 5; ++k) {
            Complex p0, p1, q0, q1;
            g(c + GL10_T[k] * r, p0, p1);
            g(c - GL10_T[k] * r, q0, q1);
            s0 += (p0 + q0) * GL10_W[k];
            s1 += (p1 + q1) * GL10_W[k];
        }
        r0 += s0 * r;
        r1 += s1 * r;
    }
}

}  // namespace hcmtdetail

#endif

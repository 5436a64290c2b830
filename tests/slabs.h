#ifndef TESTS_SLABS_H
#define TESTS_SLABS_H

// Slabs of the tests and benchmarks, built from lists of layer boundaries and refractive
// indices.

#include <vector>

#include "structure/waveguide.h"

namespace testslabs {

inline Dvector dv(const std::vector<double>& v)
{
    Dvector r(static_cast<int>(v.size()));
    for (int i = 0; i < r.nel; ++i) r(i) = v[i];
    return r;
}

// Slab with boundaries hx (one more layer index than boundaries), wavelength lambda and
// the given special flag.
inline Waveguide slab(const std::vector<double>& hx, const std::vector<double>& n,
                      double lambda, int special = 0)
{
    Waveguide w(static_cast<int>(hx.size()) - 1, dv(hx), lambda, dv(n));
    w.special = special;
    return w;
}

// Film of index nf over 0 .. d between a substrate ns and a cover nc.
inline Waveguide slab3(double ns, double nf, double d, double nc, double lambda)
{
    return slab({0.0, d}, {ns, nf, nc}, lambda);
}

// Film of index nf over 0 .. d on a substrate of index ns under a cover of index nc, at
// wavelength lambda; with special set the same film given by its permittivities.
inline Waveguide film(double nf, double d, double lambda, double ns = 1.45, double nc = 1.0, int special = 0)
{
    if (special) return slab({0.0, d}, {ns * ns, nf * nf, nc * nc}, lambda, 1);
    return slab({0.0, d}, {ns, nf, nc}, lambda);
}

}  // namespace testslabs

#endif

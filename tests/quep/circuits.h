#ifndef TESTS_QUEP_CIRCUITS_H
#define TESTS_QUEP_CIRCUITS_H

// Circuits of the quadridirectional tests, shared with the seed writer of the fuzz targets
// (no test framework here).

#include <vector>

#include "structure/segwg.h"

namespace queptest {

// Circuit of one x-layer pair and one z-boundary pair: hx = (x0, x1), hz = (z0, z1),
// values n(l, m) given row by row from the bottom layer (l = 0) up.
inline Circuit circuit3(double x0, double x1, double z0, double z1,
                        const std::vector<std::vector<double>>& n, double lambda)
{
    Circuit c(1, 1);
    c.hx(0) = x0;
    c.hx(1) = x1;
    c.hz(0) = z0;
    c.hz(1) = z1;
    c.lambda = lambda;
    c.special = 0;
    for (int l = 0; l < 3; ++l)
        for (int m = 0; m < 3; ++m) c.n(l, m) = n[l][m];
    return c;
}

// A straight slab waveguide along z: core nf of width w centred at x = 0 in a cladding
// nc; two z-boundaries at -1 and 1 that change nothing.
inline Circuit straight(double nc = 1.0, double nf = 1.5, double w = 0.5, double lambda = 1.0)
{
    return circuit3(-0.5 * w, 0.5 * w, -1.0, 1.0, {{nc, nc, nc}, {nf, nf, nf}, {nc, nc, nc}},
                    lambda);
}

// Two identical perpendicular waveguides crossing at the origin.
inline Circuit crossing(double nc = 1.0, double nf = 1.5, double w = 0.5, double lambda = 1.0)
{
    const double a = 0.5 * w;
    return circuit3(-a, a, -a, a, {{nc, nf, nc}, {nf, nf, nf}, {nc, nf, nc}}, lambda);
}

// A crossing whose four port slabs all differ: claddings 1.0, 1.1, 1.2, 1.3 in the
// corners, guides of 1.5 and 1.45 along z (x in (-0.25, 0.25)), 1.6 and 1.62 along x
// (z in (-0.2, 0.3)), at wavelength 1.
inline Circuit unequalcrossing()
{
    return circuit3(-0.25, 0.25, -0.2, 0.3, {{1.0, 1.6, 1.1}, {1.5, 1.6, 1.45}, {1.2, 1.62, 1.3}}, 1.0);
}

}  // namespace queptest

#endif

#ifndef TESTS_CROSSSECTIONS_H
#define TESTS_CROSSSECTIONS_H

// Channel cross-sections shared by the tests and the benchmarks.

#include <vector>

#include "structure/wgcrs.h"

// Mesh from its boundaries and its rows: rows[l][m] is the index of layer l (along x) in
// slice m (along y).
inline WgCrs crsmesh(const std::vector<double>& hx, const std::vector<double>& hy, double lambda,
                     const std::vector<std::vector<double>>& rows)
{
    WgCrs g(static_cast<int>(hx.size()) - 1, static_cast<int>(hy.size()) - 1);
    for (int i = 0; i <= g.nx; ++i) g.hx(i) = hx[i];
    for (int i = 0; i <= g.ny; ++i) g.hy(i) = hy[i];
    g.lambda = lambda;
    for (int l = 0; l <= g.nx + 1; ++l)
        for (int m = 0; m <= g.ny + 1; ++m) g.n(l, m) = rows[l][m];
    return g;
}

// Rib of width w centred at y = 0: substrate ns below x = 0, film nf up to hs, the rib of
// the film's index up to ht, cladding nc above and beside.
inline WgCrs filmrib(double w, double ht, double hs, double ns, double nf, double nc,
                     double lambda)
{
    return crsmesh({0.0, hs, ht}, {-0.5 * w, 0.5 * w}, lambda,
                   {{ns, ns, ns}, {nf, nf, nf}, {nc, nf, nc}, {nc, nc, nc}});
}

// The demo program's rib: substrate 1.45, film 1.65 of 0.73 um, a rib of the film's index
// 2.5 um wide up to 1.0 um, air above and beside; 1.55 um.
inline WgCrs demorib() { return filmrib(2.5, 1.0, 0.73, 1.45, 1.65, 1.0, 1.55); }

// Silicon rib: 0.5 um wide, 0.22 um high, etched by 0.13 um, in oxide; 1.55 um.
inline WgCrs siliconrib() { return filmrib(0.5, 0.22, 0.09, 1.444, 3.476, 1.444, 1.55); }

#endif

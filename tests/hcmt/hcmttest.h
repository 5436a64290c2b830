#ifndef TESTS_HCMT_HCMTTEST_H
#define TESTS_HCMT_HCMTTEST_H

// Shared pieces of the coupled mode tests: slabs and their modes, a composite
// Gauss-Legendre quadrature, point membership in integration segments.

#include <cmath>
#include <vector>

#include "hcmt/cmt.h"
#include "slab/vosko.h"
#include "tests/quadrature.h"
#include "tests/slabs.h"

namespace hcmttest {

const double LAMBDA = 1.55;

// Silicon core (3.45) of thickness d centred on xc in oxide (1.45).
inline Waveguide siwire(double d = 0.22, double xc = 0.0)
{
    return testslabs::slab({xc - 0.5 * d, xc + 0.5 * d}, {1.45, 3.45, 1.45}, LAMBDA);
}

// Two silicon cores of thickness d with the gap g, symmetric about 0.
inline Waveguide sipair(double g, double d = 0.22)
{
    const double a = 0.5 * g;
    return testslabs::slab({-a - d, -a, a, a + d}, {1.45, 3.45, 1.45, 3.45, 1.45}, LAMBDA);
}

// A multimode film: 1.8 over 0 .. 2 um between 1.45 and 1.0.

// Mode o of wg.
inline Mode mode(const Waveguide& wg, Polarization p, int o = 0)
{
    ModeArray ma;
    modeanalysis(wg, p, ma, 1);
    return ma(o);
}

// The fundamental TE mode of the default silicon wire, computed once.
inline const Mode& siwireTE()
{
    static const Mode m = mode(siwire(), TE);
    return m;
}

// The TE0 modes of the two cores of sipair(g, d), lower core first, each alone in oxide.
inline ModeArray coremodes(double g, double d = 0.22)
{
    ModeArray ma;
    ma.add(mode(siwire(d, -0.5 * g - 0.5 * d), TE));
    ma.add(mode(siwire(d, 0.5 * g + 0.5 * d), TE));
    return ma;
}

// The structure of a single segment: wg all along z.
inline SegWgStruct uniform(const Waveguide& wg)
{
    SegWgStruct s;
    s.init(wg);
    return s;
}

// Integral of f over [a, b] in n parts of a 10-point Gauss-Legendre rule.
template <class F>
auto gl(F f, double a, double b, int n) -> decltype(f(a))
{
    static const testquad::GaussLegendreRule<10> r;
    const double h = (b - a) / n;
    decltype(f(a)) s = f(a) * 0.0;
    for (int p = 0; p < n; ++p) {
        const double c = a + (p + 0.5) * h;
        for (int i = 0; i < 10; ++i) s += f(c + 0.5 * h * r.t[i]) * (0.5 * h * r.w[i]);
    }
    return s;
}

// Integral over [a, b] split at the given breakpoints, n parts per piece.
template <class F>
double glsplit(F f, double a, double b, std::vector<double> bp, int n)
{
    std::vector<double> x{a};
    for (double v : bp)
        if (v > a && v < b) x.push_back(v);
    x.push_back(b);
    double s = 0.0;
    for (size_t i = 0; i + 1 < x.size(); ++i) s += gl(f, x[i], x[i + 1], n);
    return s;
}

// Number of segments of lseg[0 .. n-1] that hold (x, z).
inline int covering(const Isegment* lseg, int n, double x, double z)
{
    int c = 0;
    for (int i = 0; i < n; ++i) {
        const Isegment& s = lseg[i];
        if (z < s.za || z > s.zb) continue;
        if (x < s.lbxpos(z) || x > s.ubxpos(z)) continue;
        ++c;
    }
    return c;
}

}  // namespace hcmttest

#endif

#ifndef TESTS_SLAB_SLABREF_H
#define TESTS_SLAB_SLABREF_H

// Independent references for the slab mode tests: closed-form three-layer dispersion
// relations solved by bisection, a Gauss-Legendre quadrature, and modes built through
// the transverse resonance (scan, bisection, completion) without the mode search.

#include <cmath>
#include <functional>
#include <vector>

#include "numerics/physconst.h"
#include "slab/slamarr.h"
#include "slab/slamode.h"
#include "slab/vosko.h"
#include "structure/waveguide.h"
#include "tests/quadrature.h"
#include "tests/slabs.h"

namespace slabref {


using testslabs::slab;
using testslabs::slab3;

// Squared propagation constants of the guided modes of a three-layer slab, descending,
// from kx d = m pi + atan(rs gs / kx) + atan(rc gc / kx), with rs = rc = 1 for TE and
// the permittivity ratios for TM.
inline std::vector<double> threelayer(double ns, double nf, double d, double nc, double lambda,
                                      Polarization p)
{
    const double k0 = 2.0 * PI / lambda;
    const double ef = nf * nf, es = ns * ns, ec = nc * nc;
    const double rs = (p == TM) ? ef / es : 1.0;
    const double rc = (p == TM) ? ef / ec : 1.0;
    const double lo = k0 * k0 * std::fmax(es, ec);
    const double hi = k0 * k0 * ef;
    auto f = [&](double bq, int m) {
        const double kx = std::sqrt(std::fmax(k0 * k0 * ef - bq, 0.0));
        const double gs = std::sqrt(std::fmax(bq - k0 * k0 * es, 0.0));
        const double gc = std::sqrt(std::fmax(bq - k0 * k0 * ec, 0.0));
        return kx * d - m * PI - std::atan2(rs * gs, kx) - std::atan2(rc * gc, kx);
    };
    std::vector<double> r;
    for (int m = 0;; ++m) {
        double a = lo, b = hi;
        if (!(f(a, m) > 0.0)) break;
        for (int it = 0; it < 400; ++it) {
            const double t = 0.5 * (a + b);
            if (t <= a || t >= b) break;
            if (f(t, m) > 0.0) a = t;
            else b = t;
        }
        r.push_back(0.5 * (a + b));
    }
    return r;
}

// All modes of a trial mode's structure with betaq in (bqlo, bqhi): the residual is
// sampled downward from bqhi, each sign change is bisected and completed.
inline std::vector<Mode> resonances(const Mode& trial, double bqlo, double bqhi,
                                    int samples = 4000)
{
    Mode m(trial);
    std::vector<Mode> r;
    const double step = (bqhi - bqlo) / samples;
    double u = bqhi;
    double fu = m.travres(u);
    for (int s = 1; s <= samples; ++s) {
        const double t = (s == samples) ? bqlo : bqhi - s * step;
        const double ft = m.travres(t);
        if (ft * fu <= 0.0 && !(ft == 0.0 && fu == 0.0)) {
            const double bq = m.localize(t, u, bqTol(t));
            m.polish(bq);
            r.push_back(m);
        }
        u = t;
        fu = ft;
    }
    return r;
}

// Guided modes of a slab with open sides.
inline std::vector<Mode> guided(const Waveguide& wg, Polarization p, int samples = 4000)
{
    const Mode trial(wg, OPEN, -1e20, OPEN, 1e20, p);
    const double k0 = 2.0 * PI / wg.lambda;
    const double lo = k0 * k0 * wg.defaultepseffmin() + 1e-8;
    const double hi = k0 * k0 * wg.defaultepseffmax();
    return resonances(trial, lo, hi, samples);
}

// Guided mode j, as the mode search finds it, of the film 0 .. 1.2 of index 2.0 between a
// substrate 1.45 and a cover 1.0 at wavelength 1.55.
inline Mode filmmode(Polarization p, int j)
{
    ModeArray ma;
    modeanalysis(slab3(1.45, 2.0, 1.2, 1.0, 1.55), p, ma, 1);
    return ma(j);
}

// Modes of the film 0 .. 0.4 .. 0.9 (1.45 | 2.0 | 1.2 | 1.0, wavelength 1.55) between a
// LIMN wall at -1.5 and a LIMD wall at 2.0, down to evanescent ones; found once.
inline const std::vector<Mode>& walledmodes(Polarization p)
{
    auto make = [](Polarization q) {
        const Waveguide wg = slab({0.0, 0.4, 0.9}, {1.45, 2.0, 1.2, 1.0}, 1.55);
        return resonances(Mode(wg, LIMN, -1.5, LIMD, 2.0, q), -60.0, 65.0, 20000);
    };
    static const std::vector<Mode> te = make(TE);
    static const std::vector<Mode> tm = make(TM);
    return (p == TE) ? te : tm;
}

// Interval a .. b as given (not reordered).
inline Interval iv(double a, double b)
{
    Interval i;
    i.x0 = a;
    i.x1 = b;
    return i;
}

inline double cdist(Complex a, Complex b)
{
    return (a - b).abs();
}

// Composite Gauss-Legendre quadrature (16 points per panel).
struct Quad : testquad::GaussLegendreRule<16>
{
    template <class F>
    auto operator()(F f, double a, double b, int panels = 200) const -> decltype(f(a))
    {
        decltype(f(a)) s = decltype(f(a))(0.0);
        const double h = (b - a) / panels;
        for (int p = 0; p < panels; ++p) {
            const double c = a + (p + 0.5) * h;
            for (int i = 0; i < N; ++i) s += f(c + 0.5 * h * t[i]) * (0.5 * h * w[i]);
        }
        return s;
    }
};

}  // namespace slabref

#endif

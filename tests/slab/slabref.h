#ifndef TESTS_SLAB_SLABREF_H
#define TESTS_SLAB_SLABREF_H

// Independent references for the slab mode tests: closed-form three-layer dispersion
// relations solved by bisection, a Gauss-Legendre quadrature, and modes built through
// the transverse resonance (scan, bisection, completion) without the mode search.

#include <cmath>
#include <functional>
#include <vector>

#include "slab/slamode.h"
#include "slab/vosko.h"
#include "structure/waveguide.h"

namespace slabref {

const double PI = 3.141592653589793;

inline Waveguide slab3(double ns, double nf, double d, double nc, double lambda)
{
    Dvector hx(2), n(3);
    hx(0) = 0.0;
    hx(1) = d;
    n(0) = ns;
    n(1) = nf;
    n(2) = nc;
    return Waveguide(1, hx, lambda, n);
}

inline Waveguide slab(const std::vector<double>& hxv, const std::vector<double>& nv,
                      double lambda)
{
    const int nx = static_cast<int>(hxv.size()) - 1;
    Dvector hx(nx + 1), n(nx + 2);
    for (int i = 0; i <= nx; ++i) hx(i) = hxv[i];
    for (int i = 0; i <= nx + 1; ++i) n(i) = nv[i];
    return Waveguide(nx, hx, lambda, n);
}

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

// Composite Gauss-Legendre quadrature (16 points per panel).
struct Quad
{
    double t[16], w[16];
    Quad()
    {
        const int n = 16;
        for (int i = 0; i < n; ++i) {
            double x = std::cos(PI * (i + 0.75) / (n + 0.5));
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
    template <class F>
    auto operator()(F f, double a, double b, int panels = 200) const -> decltype(f(a))
    {
        decltype(f(a)) s = decltype(f(a))(0.0);
        const double h = (b - a) / panels;
        for (int p = 0; p < panels; ++p) {
            const double c = a + (p + 0.5) * h;
            for (int i = 0; i < 16; ++i) s += f(c + 0.5 * h * t[i]) * (0.5 * h * w[i]);
        }
        return s;
    }
};

}  // namespace slabref

#endif

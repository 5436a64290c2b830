#ifndef SLAB_SMSWEEP_H
#define SLAB_SMSWEEP_H

// The steps of the transverse resonance sweep of one layer piece, inline so that the
// sweep over all layers (Mode::travres, Mode::revtravres) compiles into one loop.
// Included only by the units that run the sweep (the mode solver and the search).
//
// For a trial value bq of the squared propagation constant, the principal profile phi of
// a layer of permittivity eps solves phi'' = (bq - k0^2 eps) phi = gq phi:
//   gq > 0: HYP, phi = A exp(g (x - xa)) + B exp(g (xb - x)), g = sqrt(gq);
//   gq < 0: OSC, phi = A sin(g (x - xa)) + B cos(g (x - xb)), g = sqrt(-gq).
// Across an interface phi and phis = w phi' are continuous, with the weight w = 1 for TE
// (Ey and its derivative, i.e. Hz) and w = inve = 1/eps for TM (Hy and eps^-1 dHy/dx,
// i.e. Ez). The upward sweep starts at the bottom piece with the bottom side condition,
// carries (phi, phis) from the lower to the upper end of every inner piece, and ends with
// the residual of the top side condition; the downward sweep runs the other way. A mode
// is a zero of the residual.

#include <cmath>

#include "slab/slamode.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace slabdetail {

// Wavenumber g and behaviour of a layer with k0^2 eps = k0nq for the trial value bq:
// gq = bq - k0nq, g = sqrt(|gq|); |gq| below 1e-40 is the linear limit, taken as a very
// slow oscillation.
inline FldBhv wavenumber(double bq, double k0nq, double& g)
{
    const double gq = bq - k0nq;
    if (std::fabs(gq) < 1.0e-40) {
        g = 1.0e-20;
        return OSC;
    }
    g = std::sqrt(std::fabs(gq));
    return (gq > 0.0) ? HYP : OSC;
}

// Sets g and bhv of piece s for the trial value bq.
inline void classify(SmPiece& s, double bq)
{
    s.bhv = wavenumber(bq, s.k0nq, s.g);
}

// phi' from the carried interface quantity phis, and back.
inline double derivative(const SmPiece& s, double phis)
{
    return (s.pol == TM) ? phis / s.inve : phis;
}
inline double interfacequantity(const SmPiece& s, double d)
{
    return (s.pol == TM) ? d * s.inve : d;
}

// Exact side condition of an outer piece: an open side leaves only the exponential that
// decays away from the layers; at a wall the field (LIMD) or its derivative (LIMN)
// vanishes. grow is the coefficient of the exponential growing towards the side, other
// that of the one decaying towards it; an oscillating piece is centred on the wall, so
// its sine (A) or cosine (B) part goes.
inline void polishside(SmPiece& s, Boundary_type bdt, double& grow, const double& other,
                       const char* openosc)
{
    switch (bdt) {
    case OPEN:
        if (s.bhv != HYP) slabmodeerror(openosc);
        grow = 0.0;
        break;
    case LIMD:
        if (s.bhv == HYP) grow = -other;
        else s.B = 0.0;
        break;
    default:
        if (s.bhv == HYP) grow = other;
        else s.A = 0.0;
        break;
    }
}


// One upward step is split into its factors, which depend on bq alone (the wavenumber g
// and the exponential or the sine and cosine of the piece), and the carry of (phi,
// d = phi') through the piece. The steps that keep the trial field in the piece and the
// scan, which needs the residual alone and keeps nothing, share this arithmetic.
struct Factors {
    FldBhv bhv;
    double g;
    double u;  // HYP: exp(-g L) (inner, bottom wall), exp(g L) (top wall); OSC: sin h
    double v;  // OSC: cos h, h = g L / 2
};

inline void oscfactors(Factors& f, double L)
{
    const double h = 0.5 * f.g * L;
    f.u = std::sin(h);
    f.v = std::cos(h);
}

// Inner piece of length L.
inline Factors innerfactors(double bq, double k0nq, double L)
{
    Factors f;
    f.bhv = wavenumber(bq, k0nq, f.g);
    if (f.bhv == HYP)
        f.u = std::exp(-f.g * L);
    else
        oscfactors(f, L);
    return f;
}

// Bottom piece: exp(-g L) is needed only at a wall (for an open side L is about 1e20
// and the exponential would underflow for nothing).
inline Factors bottomfactors(double bq, double k0nq, double L, Boundary_type bdt)
{
    Factors f;
    f.bhv = wavenumber(bq, k0nq, f.g);
    if (f.bhv == HYP) {
        if (bdt != OPEN) f.u = std::exp(-f.g * L);
    } else {
        if (bdt == OPEN) slabmodeerror("start_tre: OPEN + OSC");
        oscfactors(f, L);
    }
    return f;
}

// Top piece.
inline Factors topfactors(double bq, double k0nq, double L, Boundary_type bdt)
{
    Factors f;
    f.bhv = wavenumber(bq, k0nq, f.g);
    if (f.bhv == HYP) {
        if (bdt != OPEN) f.u = std::exp(f.g * L);
    } else {
        if (bdt == OPEN) slabmodeerror("finish_tre: OPEN + OSC");
        oscfactors(f, L);
    }
    return f;
}

// Inner piece, (phi, d) given at its lower end and returned at its upper end.
//   HYP, xa = tif, xb = bif, E = exp(-g L): phi(bif) = A E + B, phi'(bif) = g (A E - B).
//   OSC, xa = xb = centre, h = g L / 2: phi(bif) = -A sin h + B cos h,
//        phi'(bif) = g (A cos h + B sin h).
inline void innercarry(const Factors& f, double& phi, double& d, double& A, double& B)
{
    const double g = f.g;
    if (f.bhv == HYP) {
        const double E = f.u;
        A = (phi + d / g) / (2.0 * E);
        B = (phi - d / g) / 2.0;
        phi = A + B * E;
        d = g * (A - B * E);
    } else {
        const double sh = f.u, ch = f.v;
        A = d * ch / g - phi * sh;
        B = d * sh / g + phi * ch;
        phi = A * sh + B * ch;
        d = g * (A * ch - B * sh);
    }
}

// Bottom piece: phi = 1 at its upper end (HYP). Open side: the exponential decaying
// downwards, phi = exp(g (x - tif)). Wall at the piece's centre: phi vanishes there
// (LIMD) or phi' does (LIMN).
inline void bottomcarry(const Factors& f, Boundary_type bdt, double& phi, double& d, double& A,
                        double& B)
{
    const double g = f.g;
    if (f.bhv == HYP) {
        phi = 1.0;
        if (bdt == OPEN) {
            A = 1.0;
            B = 0.0;
            d = g;
        } else if (bdt == LIMD) {
            const double E = f.u;
            A = 1.0 / (1.0 - E);
            B = -A;
            d = g * A * (1.0 + E);
        } else {
            const double E = f.u;
            A = B = 1.0 / (1.0 + E);
            d = g * A * (1.0 - E);
        }
    } else if (bdt == LIMD) {
        A = 1.0;
        B = 0.0;
        phi = f.u;
        d = g * f.v;
    } else {
        A = 0.0;
        B = 1.0;
        phi = f.v;
        d = -g * f.u;
    }
}

// Top piece, (phi, d) given at its lower end: the residual of the top side condition, up
// to a positive factor: the coefficient of the exponential growing upwards (open side),
// phi (LIMD) or phi' (LIMN) at the wall in the piece's centre.
inline double topcarry(const Factors& f, Boundary_type bdt, double phi, double d, double& A,
                       double& B)
{
    const double g = f.g;
    if (f.bhv == HYP) {
        if (bdt == OPEN) {
            A = (phi + d / g) / 2.0;
            B = (phi - d / g) / 2.0;
            return A;
        }
        A = (phi + d / g) * f.u / 2.0;
        B = (phi - d / g) / 2.0;
        return (bdt == LIMD) ? A + B : A - B;
    }
    const double sh = f.u, ch = f.v;
    A = d * ch / g - phi * sh;
    B = phi * ch + d * sh / g;
    return (bdt == LIMD) ? B : A;
}

// The residual of the upward sweep of the pieces p[0 .. n-1] between the sides bdtb and
// bdtt, with the interface quantity weighted by inve (weighted, TM) or not (TE); the
// pieces are not touched. The same arithmetic as Mode::travres, so the same value.
template <bool weighted>
double upresidual(const SmPiece* p, int n, Boundary_type bdtb, Boundary_type bdtt, double bq)
{
    double phi, d, A, B;
    bottomcarry(bottomfactors(bq, p[0].k0nq, p[0].tif - p[0].bif, bdtb), bdtb, phi, d, A, B);
    double phis = weighted ? d * p[0].inve : d;
    for (int l = 1; l <= n - 2; ++l) {
        const SmPiece& s = p[l];
        d = weighted ? phis / s.inve : phis;
        innercarry(innerfactors(bq, s.k0nq, s.tif - s.bif), phi, d, A, B);
        phis = weighted ? d * s.inve : d;
    }
    const SmPiece& t = p[n - 1];
    d = weighted ? phis / t.inve : phis;
    return topcarry(topfactors(bq, t.k0nq, t.tif - t.bif, bdtt), bdtt, phi, d, A, B);
}

}  // namespace slabdetail

// The upward steps keep the trial field in the piece: g, bhv, A, B, xa, xb.
inline void SmPiece::start_tre(double bq, double& phi, double& phis, Boundary_type bdt)
{
    const slabdetail::Factors f = slabdetail::bottomfactors(bq, k0nq, tif - bif, bdt);
    bhv = f.bhv;
    g = f.g;
    double d;  // phi' at tif
    slabdetail::bottomcarry(f, bdt, phi, d, A, B);
    if (bhv == HYP) {
        xa = tif;
        xb = (bdt == OPEN) ? tif : bif;
    } else {
        xa = xb = 0.5 * (bif + tif);
    }
    phis = slabdetail::interfacequantity(*this, d);
}

inline void SmPiece::cont_tre(double bq, double& phi, double& phis)
{
    const slabdetail::Factors f = slabdetail::innerfactors(bq, k0nq, tif - bif);
    bhv = f.bhv;
    g = f.g;
    double d = slabdetail::derivative(*this, phis);
    slabdetail::innercarry(f, phi, d, A, B);
    if (bhv == HYP) {
        xa = tif;
        xb = bif;
    } else {
        xa = xb = 0.5 * (bif + tif);
    }
    phis = slabdetail::interfacequantity(*this, d);
}

inline double SmPiece::finish_tre(double bq, double& phi, double& phis, Boundary_type bdt)
{
    const slabdetail::Factors f = slabdetail::topfactors(bq, k0nq, tif - bif, bdt);
    bhv = f.bhv;
    g = f.g;
    const double d = slabdetail::derivative(*this, phis);
    if (bhv == HYP) {
        xa = (bdt == OPEN) ? bif : tif;
        xb = bif;
    } else {
        xa = xb = 0.5 * (bif + tif);
    }
    return slabdetail::topcarry(f, bdt, phi, d, A, B);
}

inline void SmPiece::polish_ub(Boundary_type bdt)
{
    slabdetail::polishside(*this, bdt, A, B, "polish_ub: OPEN + OSC");
}

// The downward twins: phi = 1 at the lower end bif of the top piece, the open top the
// exponential decaying upwards, phi = exp(g (bif - x)).
inline void SmPiece::start_revtre(double bq, double& phi, double& phis, Boundary_type bdt)
{
    slabdetail::classify(*this, bq);
    const double L = tif - bif;
    double d;  // phi' at bif
    if (bhv == HYP) {
        switch (bdt) {
        case OPEN:
            xa = xb = bif;
            A = 0.0;
            B = 1.0;
            phi = 1.0;
            d = -g;
            break;
        case LIMD: {
            const double E = std::exp(-g * L);
            xa = tif;
            xb = bif;
            B = 1.0 / (1.0 - E);
            A = -B;
            phi = 1.0;
            d = -g * B * (1.0 + E);
            break;
        }
        default: {
            const double E = std::exp(-g * L);
            xa = tif;
            xb = bif;
            A = B = 1.0 / (1.0 + E);
            phi = 1.0;
            d = -g * B * (1.0 - E);
            break;
        }
        }
    } else {
        const double h = 0.5 * g * L;
        const double c = 0.5 * (bif + tif);
        switch (bdt) {
        case OPEN:
            slabmodeerror("start_revtre: OPEN + OSC");
        case LIMD:
            xa = xb = c;
            A = 1.0;
            B = 0.0;
            phi = -std::sin(h);
            d = g * std::cos(h);
            break;
        default:
            xa = xb = c;
            A = 0.0;
            B = 1.0;
            phi = std::cos(h);
            d = g * std::sin(h);
            break;
        }
    }
    phis = slabdetail::interfacequantity(*this, d);
}

inline void SmPiece::cont_revtre(double bq, double& phi, double& phis)
{
    slabdetail::classify(*this, bq);
    const double d = slabdetail::derivative(*this, phis);
    const double L = tif - bif;
    double dn;
    if (bhv == HYP) {
        const double E = std::exp(-g * L);
        xa = tif;
        xb = bif;
        A = (phi + d / g) / 2.0;
        B = (phi - d / g) / (2.0 * E);
        phi = A * E + B;
        dn = g * (A * E - B);
    } else {
        const double h = 0.5 * g * L;
        const double sh = std::sin(h), ch = std::cos(h);
        xa = xb = 0.5 * (bif + tif);
        A = d * ch / g + phi * sh;
        B = phi * ch - d * sh / g;
        phi = B * ch - A * sh;
        dn = g * (A * ch + B * sh);
    }
    phis = slabdetail::interfacequantity(*this, dn);
}

inline double SmPiece::finish_revtre(double bq, double& phi, double& phis, Boundary_type bdt)
{
    slabdetail::classify(*this, bq);
    const double d = slabdetail::derivative(*this, phis);
    const double L = tif - bif;
    if (bhv == HYP) {
        if (bdt == OPEN) {
            xa = xb = tif;
            A = (phi + d / g) / 2.0;
            B = (phi - d / g) / 2.0;
            return B;
        }
        xa = tif;
        xb = bif;
        A = (phi + d / g) / 2.0;
        B = (phi - d / g) * std::exp(g * L) / 2.0;
        return (bdt == LIMD) ? A + B : A - B;
    }
    if (bdt == OPEN) slabmodeerror("finish_revtre: OPEN + OSC");
    const double h = 0.5 * g * L;
    const double sh = std::sin(h), ch = std::cos(h);
    xa = xb = 0.5 * (bif + tif);
    A = d * ch / g + phi * sh;
    B = phi * ch - d * sh / g;
    return (bdt == LIMD) ? B : A;
}

inline void SmPiece::polish_lb(Boundary_type bdt)
{
    slabdetail::polishside(*this, bdt, B, A, "polish_lb: OPEN + OSC");
}

namespace slabdetail {
// Residual of the upward sweep of m at bq without keeping the trial field: what the
// scans of the search evaluate at every sample (Mode::travres gives the same value).
inline double scanresidual(const Mode& m, double bq)
{
    if (m.pol == TM) return upresidual<true>(m.piece, m.N, m.bdt_b, m.bdt_t, bq);
    return upresidual<false>(m.piece, m.N, m.bdt_b, m.bdt_t, bq);
}

// ---------------------------------------------------------------- several samples at once

// A scan spends nearly all its time in the residuals of its samples, which do not depend
// on each other. NSAMPLES of them are swept together, as NPAIRS pairs of lanes: the
// chains of square roots, divisions and library calls of different samples then overlap
// instead of waiting for each other (the loops over the pairs are unrolled, so that the
// lanes stay in registers between the calls). Every lane does exactly the arithmetic of
// upresidual, in the same order (the lanes are IEEE operations of their own), so each
// value is the one a single sweep gives.
typedef double Lanes __attribute__((vector_size(16)));
const int NPAIRS = 4;
const int NSAMPLES = 2 * NPAIRS;

inline Lanes lanesqrt(Lanes x)
{
#ifdef __SSE2__
    return reinterpret_cast<Lanes>(_mm_sqrt_pd(reinterpret_cast<__m128d>(x)));
#else
    return Lanes{std::sqrt(x[0]), std::sqrt(x[1])};
#endif
}

// Regime of a layer for both lanes of gq = bq - k0nq: 1 both decaying (gq >= 1e-40),
// -1 both oscillating (gq <= -1e-40), 0 otherwise (a lane at the linear limit, or the
// lanes in different regimes).
inline int laneregime(Lanes gq)
{
    if (gq[0] >= 1.0e-40 && gq[1] >= 1.0e-40) return 1;
    if (gq[0] <= -1.0e-40 && gq[1] <= -1.0e-40) return -1;
    return 0;
}

// Regime shared by all samples of the layer with k0^2 eps = k0nq, as laneregime; 0 when
// the pairs differ.
inline int sharedregime(const Lanes* b, double k0nq)
{
    const int r = laneregime(b[0] - k0nq);
    if (r == 0) return 0;
#pragma GCC unroll 4
    for (int k = 1; k < NPAIRS; ++k) {
        if (laneregime(b[k] - k0nq) != r) return 0;
    }
    return r;
}

// The residuals res[j] of the upward sweep at bq[j], j < NSAMPLES, for the pieces
// p[0 .. n-1] between the sides bdtb and bdtt. True when all samples share the regime of
// every layer, and the outer piece at an open side decays (what wavenumber,
// bottomcarry, innercarry and topcarry then do, lane by lane); false, with nothing
// evaluated, otherwise: those samples take the single sweep, which reports an
// oscillating piece at an open side.
template <bool weighted>
bool sweptresiduals(const SmPiece* p, int n, Boundary_type bdtb, Boundary_type bdtt,
                    const double* bq, double* res)
{
    Lanes b[NPAIRS];
#pragma GCC unroll 4
    for (int k = 0; k < NPAIRS; ++k) b[k] = Lanes{bq[2 * k], bq[2 * k + 1]};
    const SmPiece& s0 = p[0];
    const SmPiece& t = p[n - 1];
    const int rb = sharedregime(b, s0.k0nq);
    const int rt = sharedregime(b, t.k0nq);
    if (rb == 0 || rt == 0) return false;
    if ((bdtb == OPEN && rb != 1) || (bdtt == OPEN && rt != 1)) return false;
    for (int l = 1; l <= n - 2; ++l) {
        if (sharedregime(b, p[l].k0nq) == 0) return false;
    }
    Lanes g[NPAIRS], phi[NPAIRS], d[NPAIRS], phis[NPAIRS];

    // Bottom piece, phi and phi' at its upper end.
    const double L0 = s0.tif - s0.bif;
    if (rb == 1) {
#pragma GCC unroll 4
        for (int k = 0; k < NPAIRS; ++k) {
            g[k] = lanesqrt(b[k] - s0.k0nq);
            phi[k] = Lanes{1.0, 1.0};
            if (bdtb == OPEN) {
                // phi = exp(g (x - tif)): phi = 1, phi' = g.
                d[k] = g[k];
            } else {
                const Lanes E = {std::exp(-g[k][0] * L0), std::exp(-g[k][1] * L0)};
                if (bdtb == LIMD) {
                    const Lanes A = 1.0 / (1.0 - E);
                    d[k] = g[k] * A * (1.0 + E);
                } else {
                    const Lanes A = 1.0 / (1.0 + E);
                    d[k] = g[k] * A * (1.0 - E);
                }
            }
        }
    } else {
#pragma GCC unroll 4
        for (int k = 0; k < NPAIRS; ++k) {
            g[k] = lanesqrt(-(b[k] - s0.k0nq));
            const Lanes h = 0.5 * g[k] * L0;
            const Lanes sh = {std::sin(h[0]), std::sin(h[1])};
            const Lanes ch = {std::cos(h[0]), std::cos(h[1])};
            if (bdtb == LIMD) {
                phi[k] = sh;
                d[k] = g[k] * ch;
            } else {
                phi[k] = ch;
                d[k] = -g[k] * sh;
            }
        }
    }
#pragma GCC unroll 4
    for (int k = 0; k < NPAIRS; ++k) phis[k] = weighted ? d[k] * s0.inve : d[k];

    for (int l = 1; l <= n - 2; ++l) {
        const SmPiece& s = p[l];
        const double L = s.tif - s.bif;
        Lanes gq[NPAIRS];
#pragma GCC unroll 4
        for (int k = 0; k < NPAIRS; ++k) gq[k] = b[k] - s.k0nq;
#pragma GCC unroll 4
        for (int k = 0; k < NPAIRS; ++k) d[k] = weighted ? phis[k] / s.inve : phis[k];
        if (gq[0][0] < 0.0) {
            Lanes sh[NPAIRS], ch[NPAIRS];
#pragma GCC unroll 4
            for (int k = 0; k < NPAIRS; ++k) {
                g[k] = lanesqrt(-gq[k]);
                const Lanes h = 0.5 * g[k] * L;
                sh[k] = Lanes{std::sin(h[0]), std::sin(h[1])};
                ch[k] = Lanes{std::cos(h[0]), std::cos(h[1])};
            }
#pragma GCC unroll 4
            for (int k = 0; k < NPAIRS; ++k) {
                const Lanes A = d[k] * ch[k] / g[k] - phi[k] * sh[k];
                const Lanes B = d[k] * sh[k] / g[k] + phi[k] * ch[k];
                phi[k] = A * sh[k] + B * ch[k];
                d[k] = g[k] * (A * ch[k] - B * sh[k]);
            }
        } else {
            Lanes E[NPAIRS];
#pragma GCC unroll 4
            for (int k = 0; k < NPAIRS; ++k) {
                g[k] = lanesqrt(gq[k]);
                E[k] = Lanes{std::exp(-g[k][0] * L), std::exp(-g[k][1] * L)};
            }
#pragma GCC unroll 4
            for (int k = 0; k < NPAIRS; ++k) {
                const Lanes A = (phi[k] + d[k] / g[k]) / (2.0 * E[k]);
                const Lanes B = (phi[k] - d[k] / g[k]) / 2.0;
                phi[k] = A + B * E[k];
                d[k] = g[k] * (A - B * E[k]);
            }
        }
#pragma GCC unroll 4
        for (int k = 0; k < NPAIRS; ++k) phis[k] = weighted ? d[k] * s.inve : d[k];
    }

    // Top piece: the residual of its side condition.
    const double Lt = t.tif - t.bif;
#pragma GCC unroll 4
    for (int k = 0; k < NPAIRS; ++k) {
        d[k] = weighted ? phis[k] / t.inve : phis[k];
        Lanes r;
        if (rt == 1) {
            g[k] = lanesqrt(b[k] - t.k0nq);
            if (bdtt == OPEN) {
                // The coefficient of the exponential growing upwards.
                r = (phi[k] + d[k] / g[k]) / 2.0;
            } else {
                const Lanes u = {std::exp(g[k][0] * Lt), std::exp(g[k][1] * Lt)};
                const Lanes A = (phi[k] + d[k] / g[k]) * u / 2.0;
                const Lanes B = (phi[k] - d[k] / g[k]) / 2.0;
                r = (bdtt == LIMD) ? A + B : A - B;
            }
        } else {
            g[k] = lanesqrt(-(b[k] - t.k0nq));
            const Lanes h = 0.5 * g[k] * Lt;
            const Lanes sh = {std::sin(h[0]), std::sin(h[1])};
            const Lanes ch = {std::cos(h[0]), std::cos(h[1])};
            if (bdtt == LIMD) r = phi[k] * ch + d[k] * sh / g[k];
            else r = d[k] * ch / g[k] - phi[k] * sh;
        }
        res[2 * k] = r[0];
        res[2 * k + 1] = r[1];
    }
    return true;
}

// sweptresiduals for the trial mode m.
inline bool scanresiduals(const Mode& m, const double* bq, double* res)
{
    if (m.N < 2) return false;
    if (m.pol == TM) return sweptresiduals<true>(m.piece, m.N, m.bdt_b, m.bdt_t, bq, res);
    return sweptresiduals<false>(m.piece, m.N, m.bdt_b, m.bdt_t, bq, res);
}
}  // namespace slabdetail

#endif

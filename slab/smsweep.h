#ifndef SLAB_SMSWEEP_H
#define SLAB_SMSWEEP_H

// The steps of the transverse resonance sweep of one layer piece, inline so that the
// sweep over all layers (Mode::travres, Mode::revtravres) compiles into one loop.
// Included by slab/slamode.h; not for direct use.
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

namespace detail {

// Field behaviour and wavenumber of piece s for the trial value bq. |gq| below 1e-40 is
// the linear limit, taken as a very slow oscillation.
inline void classify(SmPiece& s, double bq)
{
    const double gq = bq - s.k0nq;
    if (std::fabs(gq) < 1.0e-40) {
        s.bhv = OSC;
        s.g = 1.0e-20;
        return;
    }
    s.g = std::sqrt(std::fabs(gq));
    s.bhv = (gq > 0.0) ? HYP : OSC;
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

}  // namespace detail

// Bottom piece: phi = 1 at its upper end tif. Open side: the exponential decaying
// downwards, phi = exp(g (x - tif)). Wall at the piece's centre: phi vanishes there
// (LIMD) or phi' does (LIMN); E = exp(-g L) over the piece's length L is needed only
// then (for an open side L is about 1e20 and E would underflow for nothing).
inline void SmPiece::start_tre(double bq, double& phi, double& phis, Boundary_type bdt)
{
    detail::classify(*this, bq);
    const double L = tif - bif;
    double d;  // phi' at tif
    if (bhv == HYP) {
        switch (bdt) {
        case OPEN:
            xa = xb = tif;
            A = 1.0;
            B = 0.0;
            phi = 1.0;
            d = g;
            break;
        case LIMD: {
            const double E = std::exp(-g * L);
            xa = tif;
            xb = bif;
            A = 1.0 / (1.0 - E);
            B = -A;
            phi = 1.0;
            d = g * A * (1.0 + E);
            break;
        }
        default: {
            const double E = std::exp(-g * L);
            xa = tif;
            xb = bif;
            A = B = 1.0 / (1.0 + E);
            phi = 1.0;
            d = g * A * (1.0 - E);
            break;
        }
        }
    } else {
        const double h = 0.5 * g * L;
        const double c = 0.5 * (bif + tif);
        switch (bdt) {
        case OPEN:
            slabmodeerror("start_tre: OPEN + OSC");
        case LIMD:
            xa = xb = c;
            A = 1.0;
            B = 0.0;
            phi = std::sin(h);
            d = g * std::cos(h);
            break;
        default:
            xa = xb = c;
            A = 0.0;
            B = 1.0;
            phi = std::cos(h);
            d = -g * std::sin(h);
            break;
        }
    }
    phis = detail::interfacequantity(*this, d);
}

// Inner piece: (phi, phi') given at bif fix A and B; returns them at tif.
//   HYP, xa = tif, xb = bif, E = exp(-g L): phi(bif) = A E + B, phi'(bif) = g (A E - B).
//   OSC, xa = xb = centre, h = g L / 2: phi(bif) = -A sin h + B cos h,
//        phi'(bif) = g (A cos h + B sin h).
inline void SmPiece::cont_tre(double bq, double& phi, double& phis)
{
    detail::classify(*this, bq);
    const double d = detail::derivative(*this, phis);
    const double L = tif - bif;
    double dn;
    if (bhv == HYP) {
        const double E = std::exp(-g * L);
        xa = tif;
        xb = bif;
        A = (phi + d / g) / (2.0 * E);
        B = (phi - d / g) / 2.0;
        phi = A + B * E;
        dn = g * (A - B * E);
    } else {
        const double h = 0.5 * g * L;
        const double sh = std::sin(h), ch = std::cos(h);
        xa = xb = 0.5 * (bif + tif);
        A = d * ch / g - phi * sh;
        B = d * sh / g + phi * ch;
        phi = A * sh + B * ch;
        dn = g * (A * ch - B * sh);
    }
    phis = detail::interfacequantity(*this, dn);
}

// Top piece: (phi, phi') at bif fix A and B; the residual is the top side condition:
// the coefficient of the exponential growing upwards (open side), phi (LIMD) or phi'
// (LIMN) at the wall in the piece's centre, up to a positive factor.
inline double SmPiece::finish_tre(double bq, double& phi, double& phis, Boundary_type bdt)
{
    detail::classify(*this, bq);
    const double d = detail::derivative(*this, phis);
    const double L = tif - bif;
    if (bhv == HYP) {
        if (bdt == OPEN) {
            xa = xb = bif;
            A = (phi + d / g) / 2.0;
            B = (phi - d / g) / 2.0;
            return A;
        }
        xa = tif;
        xb = bif;
        A = (phi + d / g) * std::exp(g * L) / 2.0;
        B = (phi - d / g) / 2.0;
        return (bdt == LIMD) ? A + B : A - B;
    }
    if (bdt == OPEN) slabmodeerror("finish_tre: OPEN + OSC");
    const double h = 0.5 * g * L;
    const double sh = std::sin(h), ch = std::cos(h);
    xa = xb = 0.5 * (bif + tif);
    A = d * ch / g - phi * sh;
    B = phi * ch + d * sh / g;
    return (bdt == LIMD) ? B : A;
}

inline void SmPiece::polish_ub(Boundary_type bdt)
{
    detail::polishside(*this, bdt, A, B, "polish_ub: OPEN + OSC");
}

// The downward twins: phi = 1 at the lower end bif of the top piece, the open top the
// exponential decaying upwards, phi = exp(g (bif - x)).
inline void SmPiece::start_revtre(double bq, double& phi, double& phis, Boundary_type bdt)
{
    detail::classify(*this, bq);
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
    phis = detail::interfacequantity(*this, d);
}

inline void SmPiece::cont_revtre(double bq, double& phi, double& phis)
{
    detail::classify(*this, bq);
    const double d = detail::derivative(*this, phis);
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
    phis = detail::interfacequantity(*this, dn);
}

inline double SmPiece::finish_revtre(double bq, double& phi, double& phis, Boundary_type bdt)
{
    detail::classify(*this, bq);
    const double d = detail::derivative(*this, phis);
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
    detail::polishside(*this, bdt, B, A, "polish_lb: OPEN + OSC");
}

#endif

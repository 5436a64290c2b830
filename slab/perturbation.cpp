// First-order perturbation theory of slab modes: the change of the propagation constant
// for a permittivity perturbation, a change of the vacuum wavelength and a shift of a
// layer interface; the wall shift by a difference quotient of two mode searches; and the
// overlap of a mode with a Gaussian input beam.
//
// The formulas pair the field of the mode in one direction with the field of the same
// mode in the other direction, without complex conjugation, so that they hold for lossy
// or gainy perturbations and for evanescent modes alike.

#include <climits>
#include <cmath>
#include <cstdio>

#include "numerics/integral.h"
#include "numerics/physconst.h"
#include "slab/slamarr.h"
#include "slab/slamode.h"
#include "slab/vosko.h"
#include "structure/beams.h"
#include "structure/perturb.h"

namespace {
// omega eps0 / k0 = 1 / Z0 and omega mu0 / k0 = Z0, with Z0 the free-space impedance.
const double OMEGAEPS0 = FREESPACE_ADMITTANCE;
const double OMEGAMU0 = FREESPACE_IMPEDANCE;
// ln 1e7: the outer integration ranges of the beam overlap end where the mode's tail or
// the beam's Gaussian has fallen to 1e-7.
const double LN1E7 = 16.11809565095832;

inline Propdir opposite(Propdir d)
{
    return (d == FORW) ? BACK : FORW;
}

// Non-conjugated integral of component c1 (direction d1) times c2 (direction d2).
inline Complex nci(const Mode& m, Propdir d1, Fcomp c1, Propdir d2, Fcomp c2, const Interval& i)
{
    return m.integrate(d1, c1, 0, m, d2, c2, 0, i);
}

// 2 integral of (E x H) . ez for direction d: 4 times the power of a propagating mode.
Complex norm(const Mode& m, Propdir d)
{
    const Interval w(-OUTER_EXTENT, OUTER_EXTENT);
    return (nci(m, d, EX, d, HY, w) - nci(m, d, EY, d, HX, w)) * 2.0;
}
}  // namespace

Complex Mode::phaseshift(Perturbation p, Propdir dir) const
{
    const Fcomp c[3] = {EX, EY, EZ};
    const Propdir dp = opposite(dir);
    Complex s(0.0, 0.0);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const Complex e = p.e(i, j);
            if (e.re == 0.0 && e.im == 0.0) continue;
            s += e * nci(*this, dp, c[i], dir, c[j], p.pr);
        }
    }
    return s * (OMEGAEPS0 * k0) / norm(*this, dir);
}

Complex Mode::phaseshift(double dl, Propdir dir) const
{
    // Electric and magnetic energy-type integrals; the minus signs of the z components
    // make each product that of the field with its own counter-propagating partner.
    Complex se(0.0, 0.0);
    for (int l = 0; l <= wg.nx + 1; ++l) {
        const Interval iv = wg.layer(l);
        const Complex t = nci(*this, dir, EX, dir, EX, iv) + nci(*this, dir, EY, dir, EY, iv) -
                          nci(*this, dir, EZ, dir, EZ, iv);
        se += t * wg.eps(l);
    }
    const Interval w(-OUTER_EXTENT, OUTER_EXTENT);
    const Complex sh = nci(*this, dir, HX, dir, HX, w) + nci(*this, dir, HY, dir, HY, w) -
                       nci(*this, dir, HZ, dir, HZ, w);
    const Complex u = se * (OMEGAEPS0 * k0) + sh * (OMEGAMU0 * k0);
    return u * dl / (norm(*this, dir) * (-wg.lambda));
}

Complex Mode::neffshift(double dl, Propdir dir) const
{
    const Complex db = phaseshift(dl, dir);
    return (cbeta(dir) * dl + db * wg.lambda) * 0.15915494309189535;
}

Complex Mode::phaseshift(int b, double dx, Propdir dir) const
{
    if (b < 0 || b > wg.nx) slabmodeerror("phaseshift: b");
    const double a = wg.hx(b);
    // The normal component on both sides, the tangential components on the interface.
    const Complex exb = cfield(EX, dir, a - SIDESTEP);
    const Complex exa = cfield(EX, dir, a + SIDESTEP);
    const Complex ey = cfield(EY, dir, a);
    const Complex ez = cfield(EZ, dir, a);
    // Moving the interface up replaces a sheet of the upper material by the lower one.
    const Complex q = (ey * ey - ez * ez + exb * exa) * (wg.eps(b) - wg.eps(b + 1));
    return q * (dx * OMEGAEPS0 * k0) / norm(*this, dir);
}

Complex Mode::phaseshift_bdp(char p, double dx, Propdir dir) const
{
    if (p != 'b' && p != 't') slabmodeerror("phaseshift_bdp: p");
    // First-order theory does not cover a moved wall: the slab is solved again with the
    // wall moved by a small step.
    const double h = 1.0e5 * VOSKO_BQTOL;
    double pb = bp_b, pt = bp_t;
    if (p == 'b') pb += h;
    else pt += h;
    double w = 100.0 * VOSKO_BQSEP;
    if (std::fabs(betaq) >= 10.0) w *= std::fabs(betaq);
    ModeArray ma;
    do {
        if (w >= 4.0 * k0 * k0) slabmodeerror("phaseshift_bdp: findmodes");
        findmodes(wg, pol, bdt_b, pb, bdt_t, pt, betaq - w, betaq + w, ma, 0);
        w *= 10.0;
    } while (ma.num < 1);
    int best = 0;
    double dmin = (ma.mvec[0].cbeta(0) - cbeta(0)).abs();
    for (int j = 1; j < ma.num; ++j) {
        const double d = (ma.mvec[j].cbeta(0) - cbeta(0)).abs();
        if (d < dmin) {
            dmin = d;
            best = j;
        }
    }
    return (ma.mvec[best].cbeta(dir) - cbeta(dir)) / h * dx;
}

// ---------------------------------------------------------------- beam overlaps

Complex Mode::cnintegrate(Fcomp cpm, const Gaussianbeam& gb, Fcomp cpb, Interval lyr,
                          int numx) const
{
    const double* const gx = GL10_T_10D;  // the ten-decimal 10-point Gauss-Legendre rule
    const double* const gw = GL10_W_10D;
    const double len = (lyr.x1 - lyr.x0) / numx;
    Complex s(0.0, 0.0);
    for (int n = 0; n < numx; ++n) {
        const double c = lyr.x0 + (n + 0.5) * len;
        const double r = 0.5 * len;
        Complex t(0.0, 0.0);
        for (int k = 0; k < 5; ++k) {
            const double xm = c - r * gx[k], xp = c + r * gx[k];
            t += (cfield(cpm, FORW, xm).conj() * gb.field(cpb, xm) +
                  cfield(cpm, FORW, xp).conj() * gb.field(cpb, xp)) *
                 gw[k];
        }
        s += t * r;
    }
    return s;
}

Complex Mode::overlap(const Gaussianbeam& gb, Propdir pd) const
{
    if (gb.pol != pol) return Complex(0.0, 0.0);
    const double bw = gb.w * std::sqrt(LN1E7);
    Complex s(0.0, 0.0);
    for (int l = 0; l <= wg.nx + 1; ++l) {
        const SmPiece& p = piece[l];
        double x0 = p.bif, x1 = p.tif;
        if (l == 0 && bdt_b == OPEN) {
            x0 = std::fmax(x0, p.tif - LN1E7 / p.g);
            x0 = std::fmax(x0, gb.x0 - bw);
        }
        if (l == wg.nx + 1 && bdt_t == OPEN) {
            x1 = std::fmin(x1, p.bif + LN1E7 / p.g);
            x1 = std::fmin(x1, gb.x0 + bw);
        }
        if (!(x0 < x1)) continue;
        // At least ten sub-intervals per wavelength in the layer, and for a harmonic
        // piece ten per field period.
        const double mn = (p.bhv == OSC) ? 10.0 * std::ceil((x1 - x0) * p.g / TWOPI) : 10.0;
        const double nw =
            std::ceil(10.0 * (x1 - x0) / wg.lambda * std::sqrt(std::fmax(wg.eps(l), 1.0)));
        const double steps = std::fmax(nw, mn);
        // A count beyond int (a layer or a wall window of some 1e8 wavelengths) or no
        // number at all (a damaged mode) cannot be stepped through.
        if (!(steps <= INT_MAX)) {
            char msg[160];
            std::snprintf(msg, sizeof msg,
                          "overlap: Gaussian beam: layer %d of %g um needs %g integration steps, "
                          "more than an int counts",
                          l, x1 - x0, steps);
            slabmodeerror(msg);
        }
        const int nx = static_cast<int>(steps);
        const Interval r(x0, x1);
        if (pol == TE) {
            s -= cnintegrate(EY, gb, HX, r, nx) + cnintegrate(HX, gb, EY, r, nx);
        } else {
            s += cnintegrate(EX, gb, HY, r, nx) + cnintegrate(HY, gb, EX, r, nx);
        }
    }
    if (pd == BACK) s.neg();
    return s / 4.0;
}

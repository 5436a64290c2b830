// First-order perturbation of slab modes against finite differences of modes solved
// again on the changed slab: core, cover and partial-layer permittivity, vacuum
// wavelength, interface positions; the wall shift against the closed form of a uniform
// medium between walls; the overlap with a Gaussian beam against quadrature; errors.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "slab/slamarr.h"
#include "slab/slamode.h"
#include "slab/vosko.h"
#include "structure/beams.h"
#include "structure/perturb.h"
#include "tests/slab/slabref.h"
#include "tests/slabs.h"

namespace {

const double LAMBDA = 1.3;

// High-contrast asymmetric slab with two guided modes per polarisation.
const std::vector<double> HXS = {0.0, 0.8};
const std::vector<double> NS = {1.45, 2.0, 1.0};

Mode solve(const std::vector<double>& hx, const std::vector<double>& n, double lambda,
           Polarization p, int o)
{
    ModeArray ma;
    modeanalysis(slabref::slab(hx, n, lambda), p, ma, 1);
    if (ma.num <= o) {
        ADD_FAILURE() << "mode " << o << " not found";
        return Mode(slabref::slab(hx, n, lambda), OPEN, -1e20, OPEN, 1e20, p);
    }
    return ma(o);
}

// Permittivity eps + d as a refractive index.
double shifted(double nr, double d)
{
    return std::sqrt(nr * nr + d);
}

Interval iv(double a, double b)
{
    Interval i;
    i.x0 = a;
    i.x1 = b;
    return i;
}

TEST(PhaseShift, PermittivityAgainstResolvedModes)
{
    const double d = 1e-4;
    struct Case
    {
        std::vector<double> hx;      // slab with the perturbed region as a layer
        std::vector<double> n;
        int layer;                   // the perturbed layer
        Interval pr;                 // its interval
    };
    const Case cases[] = {
        {HXS, NS, 1, iv(0.0, 0.8)},                                          // core
        {HXS, NS, 0, iv(-1e20, 0.0)},                                        // substrate
        {{0.0, 0.15, 0.4, 0.8}, {1.45, 2.0, 2.0, 2.0, 1.0}, 2, iv(0.15, 0.4)},  // part of the core
    };
    for (Polarization p : {TE, TM}) {
        for (int o = 0; o < 2; ++o) {
            for (const Case& c : cases) {
                const Mode m = solve(c.hx, c.n, LAMBDA, p, o);
                std::vector<double> np = c.n, nm = c.n;
                np[c.layer] = shifted(c.n[c.layer], d);
                nm[c.layer] = shifted(c.n[c.layer], -d);
                const double fd = (solve(c.hx, np, LAMBDA, p, o).beta -
                                   solve(c.hx, nm, LAMBDA, p, o).beta) / 2.0;
                const Perturbation pt(c.pr, d, d, d, 0.0, 0.0, 0.0, 0.0);
                const Complex f = m.phaseshift(pt, FORW);
                const Complex b = m.phaseshift(pt, BACK);
                EXPECT_NEAR(f.re, fd, 1e-6 * std::fabs(fd)) << m.ids << " layer " << c.layer;
                EXPECT_NEAR(f.im, 0.0, 1e-12 * std::fabs(fd));
                // The backward constant -beta moves the other way.
                EXPECT_NEAR(b.re, -fd, 1e-6 * std::fabs(fd));
            }
        }
    }
}

TEST(PhaseShift, TensorElementsAndLoss)
{
    const Mode te = solve(HXS, NS, LAMBDA, TE, 0);
    const Mode tm = solve(HXS, NS, LAMBDA, TM, 0);
    const Interval core = iv(0.0, 0.8);
    // A zero tensor gives exactly 0.
    const Complex z = te.phaseshift(Perturbation(core), FORW);
    EXPECT_EQ(z.re, 0.0);
    EXPECT_EQ(z.im, 0.0);
    // TE feels only e_yy; TM only e_xx and e_zz, whose sum is the isotropic shift.
    const Complex iso = tm.phaseshift(Perturbation(core, 1e-3, 1e-3, 1e-3, 0.0, 0.0, 0.0, 0.0), FORW);
    const Complex xx = tm.phaseshift(Perturbation(core, 1e-3, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0), FORW);
    const Complex zz = tm.phaseshift(Perturbation(core, 0.0, 0.0, 1e-3, 0.0, 0.0, 0.0, 0.0), FORW);
    EXPECT_NEAR((xx + zz).re, iso.re, 1e-15);
    EXPECT_GT(xx.re, 0.0);
    EXPECT_GT(zz.re, 0.0);
    EXPECT_EQ(te.phaseshift(Perturbation(core, 1e-3, 0.0, 1e-3, 0.0, 0.0, 0.0, 0.0), FORW).abs(), 0.0);
    // An absorbing perturbation (negative imaginary permittivity) attenuates the forward
    // mode: the shift of beta has a negative imaginary part.
    const Perturbation loss = attenuation(0.01, 2.0, LAMBDA, core);
    for (const Mode* m : {&te, &tm}) {
        const Complex a = m->phaseshift(loss, FORW);
        EXPECT_LT(a.im, 0.0);
        EXPECT_NEAR(a.re, 0.0, 1e-15);
    }
}

TEST(PhaseShift, WavelengthAgainstResolvedModes)
{
    const double dl = 1e-4;
    for (Polarization p : {TE, TM}) {
        for (int o = 0; o < 2; ++o) {
            const Mode m = solve(HXS, NS, LAMBDA, p, o);
            const Mode a = solve(HXS, NS, LAMBDA + dl, p, o);
            const Mode b = solve(HXS, NS, LAMBDA - dl, p, o);
            const double fd = (a.beta - b.beta) / 2.0;
            const Complex f = m.phaseshift(dl, FORW);
            EXPECT_NEAR(f.re, fd, 1e-6 * std::fabs(fd)) << m.ids;
            EXPECT_NEAR(f.im, 0.0, 1e-12 * std::fabs(fd));
            EXPECT_NEAR(m.phaseshift(dl, BACK).re, -fd, 1e-6 * std::fabs(fd));
            const double fn = (a.neff - b.neff) / 2.0;
            const Complex n = m.neffshift(dl, FORW);
            EXPECT_NEAR(n.re, fn, 1e-6 * std::fabs(fn)) << m.ids;
            EXPECT_EQ(m.neffshift(0.0, FORW).abs(), 0.0);
        }
    }
}

TEST(PhaseShift, InterfaceAgainstResolvedModes)
{
    const double dx = 1e-4;
    for (Polarization p : {TE, TM}) {
        for (int o = 0; o < 2; ++o) {
            const Mode m = solve(HXS, NS, LAMBDA, p, o);
            for (int b = 0; b <= 1; ++b) {
                std::vector<double> hp = HXS, hm = HXS;
                hp[b] += dx;
                hm[b] -= dx;
                const double fd = (solve(hp, NS, LAMBDA, p, o).beta - solve(hm, NS, LAMBDA, p, o).beta) / 2.0;
                const Complex f = m.phaseshift(b, dx, FORW);
                EXPECT_NEAR(f.re, fd, 1e-6 * std::fabs(fd)) << m.ids << " b=" << b;
                EXPECT_NEAR(m.phaseshift(b, dx, BACK).re, -fd, 1e-6 * std::fabs(fd));
            }
        }
    }
    // Equal permittivities on both sides of an interface: no shift.
    // (The mode analysis merges such layers; the resonance reference keeps them.)
    const Mode u = slabref::guided(slabref::slab({0.0, 0.15, 0.8}, {1.45, 2.0, 2.0, 1.0}, LAMBDA), TM)[0];
    EXPECT_EQ(u.phaseshift(1, 0.01, FORW).abs(), 0.0);
}

TEST(PhaseShift, WallAgainstUniformMediumBetweenWalls)
{
    // Uniform medium between walls at -1 and 1: kx = (m + 1) pi / L, and the derivative
    // of beta = sqrt(k0^2 eps - kx^2) with respect to L is kx^2 / (beta L).
    const double n = 1.5, L = 2.0;
    const Waveguide wg = slabref::slab({-0.2, 0.2}, {n, n, n}, LAMBDA);
    for (Polarization p : {TE, TM}) {
        ModeArray ma;
        modespectrum(wg, p, iv(-1.0, 1.0), LIMD, 2, ma, 1);
        ASSERT_EQ(ma.num, 2);
        for (int o = 0; o < 2; ++o) {
            const Mode& m = ma.mvec[o];
            const double kx = (o + 1) * PI / L;
            const double dbdl = kx * kx / (m.beta * L);
            const Complex t = m.phaseshift_bdp('t', 1.0, FORW);
            const Complex b = m.phaseshift_bdp('b', 1.0, BACK);
            EXPECT_NEAR(t.re, dbdl, 2e-4 * dbdl) << m.ids;
            EXPECT_NEAR(t.im, 0.0, 1e-12);
            // Raising the bottom wall narrows the window; -beta moves the other way.
            EXPECT_NEAR(b.re, dbdl, 2e-4 * dbdl) << m.ids;
            const Complex t2 = m.phaseshift_bdp('t', 0.5, FORW);
            EXPECT_NEAR(t2.re, 0.5 * t.re, 1e-15);
        }
    }
}

// 1/4 integral of (E_m* x H_b + E_b x H_m*) . ez, by Gauss-Legendre between the
// interfaces.
Complex beamoverlap(const Mode& m, const Gaussianbeam& gb, double a, double b)
{
    std::vector<double> br = {a, b};
    for (int k = 0; k <= m.wg.nx; ++k) br.push_back(m.wg.hx(k));
    std::sort(br.begin(), br.end());
    const slabref::Quad q;
    Complex s(0.0);
    auto f = [&](double x) {
        return m.cfield(EX, FORW, x).conj() * gb.field(HY, x) -
               m.cfield(EY, FORW, x).conj() * gb.field(HX, x) +
               gb.field(EX, x) * m.cfield(HY, FORW, x).conj() -
               gb.field(EY, x) * m.cfield(HX, FORW, x).conj();
    };
    for (size_t k = 0; k + 1 < br.size(); ++k) s += q(f, br[k], br[k + 1], 100);
    return s * 0.25;
}

TEST(BeamOverlap, AgainstQuadrature)
{
    for (Polarization p : {TE, TM}) {
        for (int o = 0; o < 2; ++o) {
            const Mode m = solve(HXS, NS, LAMBDA, p, o);
            struct Beam
            {
                double w, x0, theta, ng;
            };
            for (const Beam& bm : {Beam{0.5, 0.3, 0.0, 1.45}, Beam{1.2, -0.4, 8.0, 1.0},
                                   Beam{0.3, 1.5, -20.0, 2.0}}) {
                const Gaussianbeam gb(p, bm.w, bm.x0, bm.theta, LAMBDA, bm.ng);
                const Complex c = m.overlap(gb, FORW);
                const Complex r = beamoverlap(m, gb, -12.0, 12.0);
                EXPECT_LT((c - r).abs(), 1e-6 * r.abs() + 1e-9) << m.ids << " w=" << bm.w;
                const Complex k = m.overlap(gb, BACK);
                EXPECT_EQ(k.re, -c.re);
                EXPECT_EQ(k.im, -c.im);
                // A beam of the other polarisation does not couple.
                const Gaussianbeam go(p == TE ? TM : TE, bm.w, bm.x0, bm.theta, LAMBDA, bm.ng);
                EXPECT_EQ(m.overlap(go, FORW).abs(), 0.0);
            }
        }
    }
    // A beam matched to the fundamental mode's width couples nearly all of it.
    const Mode m = solve(HXS, NS, LAMBDA, TE, 0);
    const Gaussianbeam gb(TE, 0.45, 0.4, 0.0, LAMBDA, m.neff);
    EXPECT_GT(m.overlap(gb, FORW).abs(), 0.98);
}

// A mode between walls 6e8 um apart (some 4e8 wavelengths): the quadrature of the beam
// overlap would need more steps than an int counts and stops with a message.
TEST(BeamOverlapDeathTest, StepCountBeyondInt)
{
    ModeArray box;
    freespacemodes(testslabs::slab3(1.45, 1.45, 1.0, 1.45, LAMBDA), TE, LIMD, -3e8, 3e8, 1, box, 0);
    ASSERT_EQ(box.num, 1);
    const Gaussianbeam gb(TE, 0.5, 0.0, 0.0, LAMBDA, 1.45);
    EXPECT_EXIT(box(0).overlap(gb, FORW), ::testing::ExitedWithCode(1),
                "slamode: overlap: Gaussian beam: layer 0 of 6e\\+08 um needs .* integration "
                "steps, more than an int counts\\.");
}

TEST(PhaseShift, Errors)
{
    const Mode m = solve(HXS, NS, LAMBDA, TE, 0);
    EXPECT_EXIT(m.phaseshift(-1, 0.01, FORW), ::testing::ExitedWithCode(1), "slamode: phaseshift: b\\.");
    EXPECT_EXIT(m.phaseshift(2, 0.01, FORW), ::testing::ExitedWithCode(1), "slamode: phaseshift: b\\.");
    EXPECT_EXIT(m.phaseshift_bdp('x', 0.01, FORW), ::testing::ExitedWithCode(1),
                "slamode: phaseshift_bdp: p\\.");
    // A propagation constant far above the spectrum: the search window grows in vain.
    Mode far(m);
    far.betaq = 1e6;
    far.beta = 1e3;
    EXPECT_EXIT(far.phaseshift_bdp('t', 0.01, FORW), ::testing::ExitedWithCode(1),
                "slamode: phaseshift_bdp: findmodes\\.");
    Mode v(m);
    v.vectorify(Complex(1.0));
    EXPECT_EXIT(v.phaseshift(0.01, FORW), ::testing::ExitedWithCode(1),
                "slamode: Mode::integrate \\(x\\): vM not implemented\\.");
}

}  // namespace

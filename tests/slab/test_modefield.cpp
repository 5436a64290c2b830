// Field components of slab modes: Maxwell's equations with numerical derivatives,
// continuity of the tangential fields, the wall rule, the Poynting component against
// the mode power, directions and propagation factors.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "slab/slamode.h"
#include "tests/slab/slabref.h"


namespace {

// Checks the field evaluation of slab modes against relations that do not depend on how the fields
// are computed: finite-difference Maxwell equations, interface conditions, unit power, wall
// clipping and direction signs. The mode lists are function-local statics, solved on first use and
// then shared read-only by the tests. Guided modes of an open slab and modes between walls are
// merged into one list of pointers, so that propagating and evanescent cases pass through the same
// loops. The one test that alters a mode does so on a copy.
const double LAMBDA = 1.55;

// Guided modes of an asymmetric slab.
const std::vector<Mode>& guidedmodes(Polarization p)
{
    // Both polarisations are solved on the first call, whichever is asked for. The lists live
    // until the program ends, so references and pointers into them stay valid.
    static const std::vector<Mode> te = slabref::guided(slabref::slab3(1.45, 2.0, 0.6, 1.0, LAMBDA), TE);
    static const std::vector<Mode> tm = slabref::guided(slabref::slab3(1.45, 2.0, 0.6, 1.0, LAMBDA), TM);
    return (p == TE) ? te : tm;
}

// Modes of a four-layer slab between a Dirichlet and a Neumann wall, evanescent ones
// included.
const std::vector<Mode>& wallmodes(Polarization p)
{
    auto make = [](Polarization q) {
        const Waveguide wg = slabref::slab({0.0, 0.4, 0.9}, {1.45, 2.0, 1.2, 1.0}, LAMBDA);
        const Mode trial(wg, LIMD, -1.5, LIMN, 2.0, q);
        return slabref::resonances(trial, -40.0, 15.0, 20000);
    };
    static const std::vector<Mode> te = make(TE);
    static const std::vector<Mode> tm = make(TM);
    return (p == TE) ? te : tm;
}

std::vector<const Mode*> somemodes()
{
    // The pointers refer to the static lists, not to copies. From each wall list come the first,
    // middle and last entries, e.g. 0, 2 and 4 of five; an empty list would make front() and
    // back() undefined.
    std::vector<const Mode*> r;
    for (Polarization p : {TE, TM}) {
        for (const Mode& m : guidedmodes(p)) r.push_back(&m);
        const std::vector<Mode>& w = wallmodes(p);
        r.push_back(&w.front());
        r.push_back(&w[w.size() / 2]);
        r.push_back(&w.back());
    }
    return r;
}

Complex deriv(const Mode& m, Fcomp c, Propdir d, double x)
{
    // Central difference with an error of order h squared. Both x - h and x + h must lie in the
    // layer of x, because the derivative may jump at an interface and the quotient would then mix
    // two layers.
    const double h = 1e-5;
    return (m.cfield(c, d, x + h) - m.cfield(c, d, x - h)) / (2 * h);
}

void near(Complex a, Complex b, double tol, const char* what, double x)
{
    EXPECT_NEAR(a.re, b.re, tol) << what << " at " << x;
    EXPECT_NEAR(a.im, b.im, tol) << what << " at " << x;
}

TEST(Fields, SatisfyMaxwellEquations)
{
    // With d/dz = -i cbeta[d] and d/dy = 0:
    //   H = i/(omega mu0) curl E,   E = -i/(omega eps0 eps) curl H.
    const Complex I(0.0, 1.0);
    const std::vector<const Mode*> ms = somemodes();
    ASSERT_GE(ms.size(), 8u);
    bool evanescent = false;
    for (const Mode* mp : ms) {
        const Mode& m = *mp;
        evanescent = evanescent || m.ppt == EVANESC;
        // The points must keep clear of the interfaces 0, 0.6 (guided slab) and 0, 0.4, 0.9 (wall
        // slab), and stay between the walls at -1.5 and 2. The closest is 0.62, still 0.02 from
        // 0.6 and thus 2000 steps of deriv away.
        const std::vector<double> xs = {-1.2, -0.3, 0.15, 0.33, 0.62, 1.4, 1.9};
        // Size of each component over the sample points.
        double sc[6] = {0, 0, 0, 0, 0, 0};
        // The maximum over the points is used instead of the local value, so that the tolerance
        // does not collapse near a node of the profile. Forward values suffice, since reversal
        // changes signs but not magnitudes.
        for (double x : xs)
            for (int c = EX; c <= HZ; ++c) sc[c] = std::fmax(sc[c], m.cfield(Fcomp(c), FORW, x).abs());
        for (Propdir d : {FORW, BACK}) {
            const Complex kap = m.cbeta(d);
            for (double x : xs) {
                const double eps = m.wg.eps(x);
                auto E = [&](Fcomp c) { return m.cfield(c, d, x); };
                // A component that is absent for this polarisation has sc = 0. Its tolerance is
                // then 1e-300, which in effect demands an exact zero on both sides of the
                // equation.
                auto tol = [&](Fcomp c) { return 1e-6 * sc[c] + 1e-300; };
                // Faraday.
                near(E(HX), I * m.invommu0 * (I * kap * E(EY)), tol(HX), "Hx", x);
                // The y component of curl E is dEx/dz - dEz/dx. With d/dz = -i kap the first term
                // becomes -i kap Ex, while the second needs the numerical derivative. Ey below
                // follows the same pattern with H and the local eps.
                near(E(HY), I * m.invommu0 * (-(I * kap * E(EX)) - deriv(m, EZ, d, x)), tol(HY), "Hy", x);
                near(E(HZ), I * m.invommu0 * deriv(m, EY, d, x), tol(HZ), "Hz", x);
                // Ampere.
                near(E(EX), -(I * (m.invomep0 / eps)) * (I * kap * E(HY)), tol(EX), "Ex", x);
                near(E(EY), -(I * (m.invomep0 / eps)) * (-(I * kap * E(HX)) - deriv(m, HZ, d, x)),
                     tol(EY), "Ey", x);
                near(E(EZ), -(I * (m.invomep0 / eps)) * deriv(m, HY, d, x), tol(EZ), "Ez", x);
            }
        }
    }
    // Guards the coverage: if the wall lists held no evanescent mode, the loops above would pass
    // without testing an imaginary propagation constant.
    EXPECT_TRUE(evanescent);
}

TEST(Fields, ComponentsFromThePrincipalProfile)
{
    for (Polarization p : {TE, TM}) {
        const Mode& m = guidedmodes(p)[0];
        for (double x : {-0.7, 0.1, 0.45, 1.3}) {
            const double phi = m.field(x);
            const double eps = m.wg.eps(x);
            const double h = 1e-5;
            const double dphi = (m.field(x + h) - m.field(x - h)) / (2 * h);
            // A derivative of the profile scales like k0 times its amplitude, so the tolerance
            // carries both factors and does not depend on units or normalisation.
            EXPECT_NEAR(m.d_field(x), dphi, 1e-7 * m.k0 * m.maxF);
            if (p == TE) {
                EXPECT_EQ(m.field(EY, x), phi);
                EXPECT_NEAR(m.field(HX, x), -m.beta * m.invommu0 * phi, 1e-15);
                // Hz = i/(omega mu0) dEy/dx is a quarter period out of phase with the real Ey, so
                // the comparison uses the imaginary part of the complex field.
                EXPECT_NEAR(m.cfield(HZ, FORW, x).im, m.invommu0 * dphi, 1e-9 * m.invommu0 * m.k0 * m.maxF);
                for (Fcomp c : {EX, EZ, HY}) EXPECT_EQ(m.field(c, x), 0.0);
                EXPECT_NEAR(m.field(SZ, x), 0.5 * m.beta * m.invommu0 * phi * phi, 1e-15);
            } else {
                EXPECT_EQ(m.field(HY, x), phi);
                EXPECT_NEAR(m.field(EX, x), m.beta * m.invomep0 * phi / eps, 1e-12 * m.beta * m.invomep0);
                // Ampere's law gives Ez = -i/(omega eps0 eps) dHy/dx, hence the minus sign and the
                // division by the permittivity of the layer that contains x.
                EXPECT_NEAR(m.cfield(EZ, FORW, x).im, -m.invomep0 * dphi / eps, 1e-7 * m.invomep0 * m.k0 * m.maxF);
                for (Fcomp c : {EY, HX, HZ}) EXPECT_EQ(m.field(c, x), 0.0);
                EXPECT_NEAR(m.field(SZ, x), 0.5 * m.beta * m.invomep0 * phi * phi / eps, 1e-12 * m.beta * m.invomep0);
            }
            // The longitudinal and transverse factors of Sx are a quarter period out of phase, so
            // no time-averaged power crosses the layers of a guided mode.
            EXPECT_EQ(m.field(SX, x), 0.0);
            EXPECT_EQ(m.field(SY, x), 0.0);
            EXPECT_EQ(m.field(ER, x), 0.0);
        }
    }
}

TEST(Fields, TangentialComponentsAreContinuous)
{
    for (const Mode* mp : somemodes()) {
        const Mode& m = *mp;
        // The upper bound is inclusive: nx counts the inner layers, so there are nx + 1
        // interfaces. The three-layer slab has nx = 1 and interfaces 0 and 1.
        for (int i = 0; i <= m.wg.nx; ++i) {
            const double p = m.wg.hx(i), h = 1e-9;
            const double eb = m.wg.eps(p - h), et = m.wg.eps(p + h);
            for (Fcomp c : {EY, EZ, HX, HY, HZ}) {
                if (c == HX) continue;  // normal magnetic field: continuous too for mu = mu0
                // Estimates the size of the component. Where sfd(c) is set it follows the profile
                // itself, otherwise its derivative, which is larger by a factor of the order of
                // k0.
                const double sc = std::fabs(m.fac(c)) * m.maxF * (m.sfd(c) ? 1.0 : m.k0 * 3);
                // Where dnq(c) is set the component contains 1/eps, so the layer with the smaller
                // permittivity gives the larger value and decides the tolerance.
                const double s = m.dnq(c) ? 1.0 / std::fmin(std::fabs(eb), std::fabs(et)) : 1.0;
                EXPECT_NEAR(m.field(c, p - h), m.field(c, p + h), 1e-7 * sc * s + 1e-300)
                    << m.ids << " " << c << " at " << p;
            }
            EXPECT_NEAR(m.field(HX, p - h), m.field(HX, p + h), 1e-7 * m.beta * m.invommu0 * m.maxF);
            // Normal electric displacement.
            EXPECT_NEAR(eb * m.field(EX, p - h), et * m.field(EX, p + h), 1e-7 * m.beta * m.invomep0 * m.maxF);
        }
    }
}

TEST(Fields, PoyntingComponentIntegratesToPower)
{
    const slabref::Quad q;
    for (Polarization p : {TE, TM}) {
        const Mode& m = guidedmodes(p).back();
        // Tails decay faster than exp(-3 x) beyond the core.
        double s = q([&](double x) { return m.field(SZ, x); }, -15.0, 0.0, 400);
        // The integral is split at the interfaces because Sz of a TM mode jumps there with 1/eps,
        // and a quadrature rule across the jump would lose its accuracy. Cutting the tails at
        // distance 15 drops less than about exp(-45), or 3e-20.
        s += q([&](double x) { return m.field(SZ, x); }, 0.0, 0.6, 50);
        s += q([&](double x) { return m.field(SZ, x); }, 0.6, 15.6, 400);
        EXPECT_NEAR(s, 1.0, 1e-11) << m.ids;
        EXPECT_NEAR(m.overlap(FORW, m, FORW).re, s, 1e-11);
    }
}

TEST(Fields, WallRuleAndOuterTails)
{
    const Mode& m = wallmodes(TM)[0];  // LIMD at -1.5, LIMN at 2
    for (Fcomp c : {EX, EY, EZ, HX, HY, HZ, SX, SY, SZ}) {
        // 2e-10 lies just beyond the margin of 1e-10 within which a point still counts as being on
        // the wall.
        EXPECT_EQ(m.field(c, -1.5 - 2e-10), 0.0);
        EXPECT_EQ(m.field(c, 2.0 + 2e-10), 0.0);
        EXPECT_EQ(m.field(c, 50.0), 0.0);
    }
    EXPECT_EQ(m.field(-1.6), 0.0);
    EXPECT_EQ(m.d_field(2.1), 0.0);
    // Within 1e-10 outside the wall the outer piece is still evaluated.
    EXPECT_NE(m.field(2.0 + 0.5e-10), 0.0);
    // The profile has zero slope at the LIMN wall, so stepping past it changes the value only in
    // second order. At the LIMD wall the profile itself vanishes, which is why the next check uses
    // the derivative.
    EXPECT_NEAR(m.field(2.0 + 0.5e-10), m.field(2.0), 1e-12 * m.maxF);
    EXPECT_NE(m.d_field(-1.5 - 0.5e-10), 0.0);

    // Open sides: the tail is evaluated at any distance and vanishes at infinity.
    const Mode& g = guidedmodes(TE)[0];
    EXPECT_GT(g.field(-8.0), 0.0);
    EXPECT_LT(g.field(-8.0), 1e-12 * g.maxF);
    // The huge distance must make the exponential underflow to exactly 0, without producing
    // infinities or NaN, also for the component built on the derivative.
    EXPECT_EQ(g.field(-1e20), 0.0);
    EXPECT_EQ(g.field(1e20), 0.0);
    EXPECT_EQ(g.field(HZ, 1e20), 0.0);
    // A point on an interface belongs to the lower layer.
    EXPECT_EQ(g.field(0.6), g.piece[1].bfld(0.6));
    EXPECT_EQ(g.field(0.0), g.piece[0].bfld(0.0));
}

// ---------------------------------------------------------------- directions, factors

TEST(Fields, DirectionsAndComplexProfiles)
{
    for (const Mode* mp : somemodes()) {
        const Mode& m = *mp;
        const double x = 0.27;
        for (Fcomp c : {EX, EY, EZ, HX, HY, HZ}) {
            Complex ff, bf;
            m.cfield(c, x, ff, bf);
            EXPECT_EQ(ff.re, m.cfield(c, FORW, x).re);
            EXPECT_EQ(ff.im, m.cfield(c, FORW, x).im);
            EXPECT_EQ(bf.re, m.cfield(c, BACK, x).re);
            EXPECT_EQ(bf.im, m.cfield(c, BACK, x).im);
            Complex same;
            // Both outputs are the same variable, so the expected result, the backward value,
            // fixes the order of the writes: forward first, backward last.
            m.cfield(c, x, same, same);
            EXPECT_EQ(same.re, bf.re);
            EXPECT_EQ(same.im, bf.im);
            // Backward: transverse electric kept, Ez, Hx, Hy reversed, Hz kept.
            const double sgn = (c == EZ || c == HX || c == HY) ? -1.0 : 1.0;
            EXPECT_EQ(m.field(c, BACK, x), sgn * m.field(c, FORW, x));
            const Complex z = m.cfield(c, BACK, x, 0.8);
            const Complex w = m.cfield(c, BACK, x) * m.efac(BACK, 0.8);
            EXPECT_EQ(z.re, w.re);
            EXPECT_EQ(z.im, w.im);
        }
        // Transverse electric components are real; magnetic ones imaginary exactly for
        // evanescent modes.
        const Fcomp e = (m.pol == TE) ? EY : EX;
        const Fcomp h = (m.pol == TE) ? HX : HY;
        EXPECT_EQ(m.cfield(e, FORW, x).im, 0.0);
        if (m.ppt == EVANESC) {
            EXPECT_EQ(m.cfield(h, FORW, x).re, 0.0);
        } else {
            EXPECT_EQ(m.cfield(h, FORW, x).im, 0.0);
        }

        for (double z : {-1.3, 0.4, 2.0}) {
            const Complex f = m.efac(FORW, z), b = m.efac(BACK, z);
            // The factors are exp(-i cbeta z) and exp(+i cbeta z), so their product is 1 at any z,
            // including negative z where a forward evanescent factor grows.
            const Complex p = f * b;
            EXPECT_NEAR(p.re, 1.0, 1e-14);
            EXPECT_NEAR(p.im, 0.0, 1e-14);
            const Complex ex = expmi(m.cbeta(FORW) * z);
            EXPECT_NEAR(f.re, ex.re, 1e-14 * std::fmax(1.0, ex.abs()));
            EXPECT_NEAR(f.im, ex.im, 1e-14 * std::fmax(1.0, ex.abs()));
            if (m.ppt == EVANESC) {
                EXPECT_EQ(f.im, 0.0);
            }
            Complex ef, eb;
            m.efac(z, ef, 2 * z, eb);
            EXPECT_EQ(ef.re, f.re);
            EXPECT_EQ(eb.im, m.efac(BACK, 2 * z).im);
            // A shifted propagation constant.
            const Complex pert(0.01, -0.002);
            const Complex sf = m.efac(FORW, pert, z), sb = m.efac(BACK, pert, z);
            // The shift applies to the magnitude of the propagation constant, so it enters the
            // backward factor with the opposite sign. At z = 2 the forward factor gains exp(-0.02
            // i) times exp(-0.004).
            const Complex rf = f * expmi(pert * z), rb = b * expi(pert * z);
            EXPECT_NEAR(sf.re, rf.re, 1e-13 * std::fmax(1.0, rf.abs()));
            EXPECT_NEAR(sf.im, rf.im, 1e-13 * std::fmax(1.0, rf.abs()));
            EXPECT_NEAR(sb.re, rb.re, 1e-13 * std::fmax(1.0, rb.abs()));
            EXPECT_NEAR(sb.im, rb.im, 1e-13 * std::fmax(1.0, rb.abs()));
        }
    }
}

TEST(Fields, EvanescentTEMagneticField)
{
    const Mode& m = wallmodes(TE).back();
    ASSERT_EQ(m.ppt, EVANESC);
    const double x = 0.2;
    const Complex hx = m.cfield(HX, FORW, x);
    EXPECT_EQ(hx.re, 0.0);
    // Faraday's law gives Hx = -cbeta/(omega mu0) Ey. A forward evanescent mode has cbeta = -i
    // beta, which turns this into +i beta/(omega mu0) Ey.
    EXPECT_NEAR(hx.im, m.beta * m.invommu0 * m.field(x), 1e-15);
    EXPECT_EQ(m.cfield(EY, FORW, x).im, 0.0);
}

TEST(Fields, VerticalWave)
{
    const Mode& m = guidedmodes(TM)[0];
    // Each row says that vertfield(req) equals s times cfield(from): the x and z components trade
    // places with a sign change, and the y components are kept.
    const struct {
        Fcomp req, from;
        double s;
    } map[] = {{EX, EZ, -1}, {EY, EY, 1}, {EZ, EX, -1}, {HX, HZ, -1}, {HY, HY, 1}, {HZ, HX, -1}};
    for (Propdir d : {FORW, BACK}) {
        for (const auto& e : map) {
            const Complex v = m.vertfield(e.req, d, 0.3);
            const Complex c = m.cfield(e.from, d, 0.3);
            EXPECT_EQ(v.re, e.s * c.re);
            EXPECT_EQ(v.im, e.s * c.im);
        }
    }
}

TEST(Fields, Errors)
{
    // A copy, because vM, kz and ckz are overwritten below. EXPECT_EXIT runs its statement in a
    // child process, so the exit ends only the child and the test continues.
    Mode m = guidedmodes(TE)[0];
    Complex a, b;
    EXPECT_EXIT(m.field(SZ, FORW, 0.1), ::testing::ExitedWithCode(1), "slamode: field, Propdir: cp\\.");
    EXPECT_EXIT(m.cfield(SX, BACK, 0.1), ::testing::ExitedWithCode(1), "slamode: field, Propdir: cp\\.");
    EXPECT_EXIT(m.cfield(SZ, 0.1, a, b), ::testing::ExitedWithCode(1), "slamode: field, Propdir: cp\\.");
    EXPECT_EXIT(m.vertfield(SZ, FORW, 0.1), ::testing::ExitedWithCode(1), "slamode: vertfield: cp\\.");
    m.vM = 1;
    m.kz = Complex(m.beta, 0.0);
    // ckz is indexed by direction and needs both entries before efac can use it in the vectorial
    // state.
    m.ckz = Cvector(2);
    m.ckz(FORW) = m.kz;
    m.ckz(BACK) = -m.kz;
    EXPECT_EXIT(m.efac(FORW, Complex(0.1), 1.0), ::testing::ExitedWithCode(1),
                "slamode: efac, pert: vM not implemented\\.");
    // The oblique variant propagates with kz.
    const Complex f = m.efac(BACK, 0.7);
    // With a real kz equal to beta the backward factor is exp(+i beta 0.7), hence the positive
    // sine.
    EXPECT_NEAR(f.re, std::cos(m.beta * 0.7), 1e-15);
    EXPECT_NEAR(f.im, std::sin(m.beta * 0.7), 1e-15);
}

}  // namespace

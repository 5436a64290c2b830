// Vectorial (oblique) slab modes: reduction to the scalar mode at ky = 0, the branch of
// kz, Maxwell's equations for the six-component field, unit power and orthogonality,
// the closed-form integrals against quadrature, walls, the vertical field, errors.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "slab/slamode.h"
#include "tests/slab/slabref.h"

namespace {

// Turns scalar slab modes into oblique ones and checks them exactly where two evaluations should
// share the same arithmetic, and within scaled tolerances elsewhere. Modes come from modesA or
// slabref, pass through vect, which sets ky on a copy, and are then probed for fields, overlaps
// and integrals. The tests share only constants and the cached scalar modes, so they can run in
// any order as long as the cache is never vectorified in place.
const double LAMBDA = 1.3;

// Asymmetric high-contrast slab: the TM field jumps strongly at the interfaces.
Waveguide slabA()
{
    // The permittivity ratios are 4 / 2.1025, about 1.9, at x = 0 and 4 at x = 0.8. The TM Ex
    // jumps by these factors because eps Ex is continuous.
    return slabref::slab({0.0, 0.8}, {1.45, 2.0, 1.0}, LAMBDA);
}

// A different slab, for integrals of modes whose pieces do not share interfaces.
Waveguide slabB()
{
    return slabref::slab({-0.3, 0.5, 1.1}, {1.5, 1.9, 1.7, 1.2}, LAMBDA);
}

// Returns a reference into function statics, so callers may keep references to single modes for
// the rest of the run. The first call computes both polarisations, whichever is asked for.
const std::vector<Mode>& modesA(Polarization p)
{
    static const std::vector<Mode> te = slabref::guided(slabA(), TE);
    static const std::vector<Mode> tm = slabref::guided(slabA(), TM);
    return (p == TE) ? te : tm;
}

// Works on a copy because vectorify changes the mode it is called on, while the argument is
// usually a cached mode that other tests still need as a scalar one.
Mode vect(const Mode& m, Complex ky)
{
    Mode v(m);
    v.vectorify(ky);
    return v;
}

using slabref::cdist;
using slabref::iv;

// The order matters: the Maxwell test fills its arrays by position here and reads them by the enum
// value, and it takes the first three entries as electric and the rest as magnetic.
const Fcomp COMPS[6] = {EX, EY, EZ, HX, HY, HZ};
// For slab A these lie two below the core, three in it and two above; 0.79 is just inside the
// interface at 0.8.
const double XS[7] = {-1.3, -0.2, 0.05, 0.4, 0.79, 1.2, 2.5};

TEST(VectorialMode, ZeroKyGivesTheScalarMode)
{
    for (Polarization p : {TE, TM}) {
        for (const Mode& s : modesA(p)) {
            const Mode v = vect(s, Complex(0.0));
            EXPECT_EQ(v.vM, 1);
            EXPECT_EQ(v.kz.re, s.beta);
            EXPECT_EQ(v.kz.im, 0.0);
            EXPECT_EQ(v.ckz(BACK).re, -s.beta);
            EXPECT_EQ(v.cVppt, PROPAG);
            EXPECT_NEAR(v.power(), 1.0, 1e-12);
            // The scalar quantities stay as they were.
            EXPECT_EQ(v.betaq, s.betaq);
            // cbeta stays the scalar propagation constant after vectorify; the oblique one is read
            // through ckz.
            EXPECT_EQ(v.cbeta(FORW).re, s.cbeta(FORW).re);
            for (double x : XS) {
                for (Fcomp c : COMPS) {
                    const Complex sf = s.cfield(c, FORW, x), sb = s.cfield(c, BACK, x);
                    // The added 1 makes the bound absolute where a component vanishes and relative
                    // where it is large.
                    const double tol = 1e-12 * (1.0 + sf.abs());
                    EXPECT_LT(cdist(v.cVfield(c, FORW, x), sf), tol) << s.ids << " " << c;
                    EXPECT_LT(cdist(v.cfield(c, FORW, x), sf), tol);
                    // TM keeps the scalar backward field; TE differs by an overall sign.
                    const Complex eb = (p == TM) ? sb : -sb;
                    EXPECT_LT(cdist(v.cVfield(c, BACK, x), eb), tol) << s.ids << " " << c;
                    Complex ff, bf;
                    // This overload returns forward and backward values from one call. They must
                    // equal the single-direction calls to the last bit, so no tolerance is used.
                    v.cfield(c, x, ff, bf);
                    EXPECT_EQ(ff.re, v.cVfield(c, FORW, x).re);
                    EXPECT_EQ(bf.im, v.cVfield(c, BACK, x).im);
                    EXPECT_EQ(bf.re, v.cVfield(c, BACK, x).re);
                }
            }
            // The z dependence is exp(-i kz z), and the backward wave has kz = -beta, hence the
            // factor exp(+i beta 0.9).
            const Complex fz = v.cfield(EY, BACK, 0.3, 0.9);
            EXPECT_LT(cdist(fz, v.cVfield(EY, BACK, 0.3) * expi(s.beta * 0.9)), 1e-12);
        }
    }
}

TEST(VectorialMode, BranchOfKz)
{
    const Mode& s = modesA(TE)[0];
    const double b = s.beta;
    struct Case
    {
        Complex ky;
        Propagation_type ppt;
    };
    // With kz^2 = b^2 - ky^2 the expected type follows the sign of the real part: 0.6 b gives 0.64
    // b^2 and propagates, 1.4 b gives -0.96 b^2 and is evanescent, (1.2 - 0.2i) b gives (-0.40 +
    // 0.48i) b^2 and is evanescent too, although its kz has a positive real part.
    const Case cases[] = {{Complex(0.6 * b), PROPAG},        {Complex(-0.6 * b), PROPAG},
                          {Complex(1.4 * b), EVANESC},       {Complex(0.0, 0.5 * b), PROPAG},
                          {Complex(0.8 * b, 0.3 * b), PROPAG}, {Complex(1.2 * b, -0.2 * b), EVANESC}};
    for (const Case& c : cases) {
        const Mode v = vect(s, c.ky);
        const Complex kzq = Complex(s.betaq) - c.ky * c.ky;
        // Squaring hides the sign of the root, so the branch itself is pinned down by the checks
        // that follow.
        EXPECT_LT(cdist(v.kz * v.kz, kzq), 1e-12 * kzq.abs());
        EXPECT_EQ(v.cVppt, c.ppt);
        EXPECT_EQ(v.ckz(FORW).re, v.kz.re);
        EXPECT_EQ(v.ckz(BACK).im, -v.kz.im);
        if (c.ky.im == 0.0 && c.ky.abs() > b) {
            // Purely imaginary and decaying along z.
            EXPECT_EQ(v.kz.re, 0.0);
            // With exp(-i kz z), a root kz = -i g gives exp(-g z), which decays towards positive
            // z.
            EXPECT_LT(v.kz.im, 0.0);
        } else {
            EXPECT_GT(v.kz.re, 0.0);
        }
        if (c.ky.im == 0.0 && c.ky.abs() < b) {
            EXPECT_EQ(v.kz.im, 0.0);
        }
    }
    // Vectorifying again recomputes everything from betaq.
    Mode v = vect(s, Complex(1.4 * b));
    v.vectorify(Complex(0.6 * b));
    EXPECT_EQ(v.cVppt, PROPAG);
    // The mode was evanescent before the second call; now kz^2 = b^2 - 0.36 b^2, so kz is 0.8 b.
    // The normalisation must be redone as well, which the power check covers.
    EXPECT_NEAR(v.kz.re, std::sqrt(s.betaq - 0.36 * b * b), 1e-12);
    EXPECT_NEAR(v.power(), 1.0, 1e-12);
}

// curl E = -i omega mu0 H and curl H = i omega eps0 eps E for the field
// F(x) exp(-i ky y - i kz z), with d/dx by central differences.
TEST(VectorialMode, FieldSatisfiesMaxwellsEquations)
{
    const Complex I(0.0, 1.0);
    for (Polarization p : {TE, TM}) {
        for (const Mode& s : modesA(p)) {
            const double b = s.beta;
            for (Complex ky : {Complex(0.5 * b), Complex(1.3 * b), Complex(0.7 * b, 0.2 * b)}) {
                const Mode v = vect(s, ky);
                // The mode stores the inverses of omega mu0 and omega eps0, so they are inverted
                // back here.
                const Complex omu = Complex(1.0 / v.invommu0), oep = Complex(1.0 / v.invomep0);
                for (Propdir d : {FORW, BACK}) {
                    const Complex kz = v.ckz(d);
                    for (double x : {-0.7, 0.2, 0.6, 1.5}) {
                        // The sample points keep at least 0.2 from the interfaces at 0 and 0.8, so
                        // x - h and x + h stay in one layer. The difference error is then about
                        // 1e-9 relative, well below the 1e-6 allowed.
                        const double h = 1e-5;
                        Complex f[6], df[6];
                        double scE = 0.0, scH = 0.0;
                        for (int c = 0; c < 6; ++c) {
                            f[c] = v.cVfield(COMPS[c], d, x);
                            df[c] = (v.cVfield(COMPS[c], d, x + h) - v.cVfield(COMPS[c], d, x - h)) /
                                    (2.0 * h);
                            // The largest component of each field sets the scale, so an equation
                            // whose own terms all vanish still gets a nonzero tolerance.
                            if (c < 3) scE = std::max(scE, f[c].abs());
                            else scH = std::max(scH, f[c].abs());
                        }
                        // The y and z derivatives are exact factors; the direction enters through
                        // the sign of kz from ckz, and only d/dx needs differencing.
                        const Complex dy = -(I * ky), dz = -(I * kz);
                        const Complex eps(v.wg.eps(x));
                        // curl E + i omega mu0 H
                        const Complex r1[3] = {dy * f[EZ] - dz * f[EY] + I * omu * f[HX],
                                               dz * f[EX] - df[EZ] + I * omu * f[HY],
                                               df[EY] - dy * f[EX] + I * omu * f[HZ]};
                        // curl H - i omega eps0 eps E
                        const Complex r2[3] = {dy * f[HZ] - dz * f[HY] - I * oep * eps * f[EX],
                                               dz * f[HX] - df[HZ] - I * oep * eps * f[EY],
                                               df[HY] - dy * f[HX] - I * oep * eps * f[EZ]};
                        for (int k = 0; k < 3; ++k) {
                            EXPECT_LT(r1[k].abs(), 1e-6 * omu.abs() * scH) << s.ids << " x=" << x;
                            EXPECT_LT(r2[k].abs(), 1e-6 * oep.abs() * eps.abs() * scE)
                                << s.ids << " x=" << x;
                        }
                    }
                }
            }
        }
    }
}

TEST(VectorialMode, UnitPowerAndOrthogonality)
{
    // Guided modes here have beta between 1.45 k0 and 2 k0, so ky = 0.35 b0 stays below 0.7 k0 and
    // leaves all of them propagating, while 1.2 b0 makes at least the first TE mode evanescent.
    const double b0 = modesA(TE)[0].beta;
    for (Complex ky : {Complex(0.35 * b0), Complex(1.2 * b0)}) {
        std::vector<Mode> vs;
        for (Polarization p : {TE, TM})
            for (const Mode& s : modesA(p)) vs.push_back(vect(s, ky));
        ASSERT_GE(vs.size(), 4u);
        for (size_t i = 0; i < vs.size(); ++i) {
            const Mode& a = vs[i];
            EXPECT_NEAR(a.power(), 1.0, 1e-12) << a.ids;
            // For an evanescent mode kz is imaginary, so its conjugate is -kz, the backward
            // constant. The unit overlap therefore pairs forward with backward, and only its
            // modulus is checked.
            const Propdir pair = (a.cVppt == EVANESC) ? BACK : FORW;
            EXPECT_NEAR(a.cVoverlap(FORW, a, pair).abs(), 1.0, 1e-12) << a.ids;
            if (a.cVppt == PROPAG) {
                const Complex o = overlap(a, FORW, a, FORW);
                EXPECT_NEAR(o.re, 1.0, 1e-12);
                EXPECT_NEAR(o.im, 0.0, 1e-12);
            }
            for (size_t j = 0; j < vs.size(); ++j) {
                const Mode& c = vs[j];
                Complex off, ofb, obf, obb;
                // The first letter after the o is the direction of a, the second that of c. The
                // separate calls below use both the member and the free function, and all must
                // agree exactly.
                bidir_overlaps(a, c, off, ofb, obf, obb);
                const Complex sep[4] = {a.overlap(FORW, c, FORW), a.overlap(FORW, c, BACK),
                                        a.overlap(BACK, c, FORW), cVoverlap(a, BACK, c, BACK)};
                const Complex all[4] = {off, ofb, obf, obb};
                for (int k = 0; k < 4; ++k) {
                    EXPECT_EQ(all[k].re, sep[k].re);
                    EXPECT_EQ(all[k].im, sep[k].im);
                }
                // Different modes of one slab with the same ky (TE and TM alike) are
                // orthogonal; so are the two directions of a propagating mode.
                if (i != j && a.cVppt == PROPAG && c.cVppt == PROPAG) {
                    EXPECT_LT(off.abs(), 1e-10) << a.ids << " " << c.ids;
                }
                if (i == j && a.cVppt == PROPAG) {
                    EXPECT_LT(ofb.abs(), 1e-12);
                    // The backward wave carries its unit power towards negative z, hence -1.
                    EXPECT_NEAR(obb.re, -1.0, 1e-12);
                }
            }
        }
    }
}

// Integral over [a, b] by Gauss-Legendre between the interfaces of both modes.
Complex quadint(const Mode& m1, Fcomp c1, const Mode& m2, Fcomp c2, double a, double b)
{
    // Gauss-Legendre needs a smooth integrand, so the range is cut at each interface. Slabs A and
    // B over [-1.7, 2.2] give cuts at -0.3, 0, 0.5, 0.8 and 1.1, six pieces. Two modes of the same
    // slab enter each interface twice, which only adds pieces of zero length.
    std::vector<double> br = {a, b};
    for (const Mode* m : {&m1, &m2})
        for (int k = 0; k <= m->wg.nx; ++k)
            if (m->wg.hx(k) > a && m->wg.hx(k) < b) br.push_back(m->wg.hx(k));
    std::sort(br.begin(), br.end());
    const slabref::Quad q;
    Complex s(0.0);
    for (size_t k = 0; k + 1 < br.size(); ++k) {
        s += q([&](double x) { return m1.cVfield(c1, FORW, x).conj() * m2.cVfield(c2, FORW, x); },
               br[k], br[k + 1], 40);
    }
    return s;
}

TEST(VectorialIntegrate, ClosedFormAgainstQuadrature)
{
    const Mode& te = modesA(TE)[0];
    const std::vector<Mode> tmB = slabref::guided(slabB(), TM);
    ASSERT_GE(tmB.size(), 2u);
    const double b = te.beta;
    // Different slabs, polarisations and ky, propagating and evanescent along z.
    const Mode m1 = vect(te, Complex(0.6 * b, 0.1 * b));
    const Mode m2 = vect(tmB[1], Complex(1.1 * b));
    const Mode m3 = vect(modesA(TM)[0], Complex(0.3 * b));
    // The ky of m2 is scaled by the beta of a mode of the other slab, so this confirms that the
    // pairs really include an evanescent mode.
    EXPECT_EQ(m2.cVppt, EVANESC);
    const Mode* pairs[3][2] = {{&m1, &m2}, {&m2, &m3}, {&m3, &m3}};
    for (auto& pr : pairs) {
        const Mode& a = *pr[0];
        const Mode& c = *pr[1];
        for (Fcomp c1 : COMPS) {
            for (Fcomp c2 : COMPS) {
                const Complex ci = a.cVintegrate(c1, c, c2, iv(-1.7, 2.2));
                const Complex qi = quadint(a, c1, c, c2, -1.7, 2.2);
                // By the Cauchy-Schwarz inequality this is an upper bound for the integral, so the
                // tolerance stays meaningful when the integral nearly cancels. The 1e-300 lets the
                // strict comparison pass when a component is zero throughout.
                const double sc = std::sqrt(a.cVintegrate(c1, a, c1, iv(-1.7, 2.2)).abs() *
                                            c.cVintegrate(c2, c, c2, iv(-1.7, 2.2)).abs());
                EXPECT_LT(cdist(ci, qi), 1e-11 * sc + 1e-300) << c1 << " " << c2;
                // The trapezoidal check over [-10, 10] covers the whole field; it is
                // accurate only where the integrand is continuous (not for the TM Ex,
                // which jumps at the interfaces).
                if ((a.pol == TM && c1 == EX) || (c.pol == TM && c2 == EX)) continue;
                const Complex wi = a.cVintegrate(c1, c, c2, iv(-1e20, 1e20));
                const Complex ni = a.num_cVintegrate(c1, c, c2, iv(-1e20, 1e20));
                EXPECT_LT(cdist(wi, ni), 5e-4 * sc + 1e-300) << c1 << " " << c2;
            }
        }
    }
}

TEST(VectorialIntegrate, WallsLimitTheRange)
{
    const Waveguide wg = slabref::slab({0.0, 0.4, 0.9}, {1.45, 2.0, 1.2, 1.0}, LAMBDA);
    const std::vector<Mode> ms = slabref::resonances(Mode(wg, LIMN, -1.5, LIMD, 2.0, TM), 0.0, 90.0);
    ASSERT_GE(ms.size(), 2u);
    const Mode a = vect(ms[0], Complex(1.5));
    const Mode c = vect(ms[1], Complex(1.5));
    for (Fcomp c1 : COMPS) {
        for (Fcomp c2 : COMPS) {
            // The walls stand at -1.5 and 2.0: the first two ranges only touch them from outside,
            // and the third has no width.
            for (Interval r : {iv(2.0, 5.0), iv(-4.0, -1.5), iv(0.3, 0.3)}) {
                const Complex z = a.cVintegrate(c1, c, c2, r);
                EXPECT_EQ(z.re, 0.0);
                EXPECT_EQ(z.im, 0.0);
            }
            // Limits beyond the walls are cut back to them, so both integrals run over the same
            // range and must agree bit for bit.
            const Complex whole = a.cVintegrate(c1, c, c2, iv(-1e20, 1e20));
            const Complex inside = a.cVintegrate(c1, c, c2, iv(-1.5, 2.0));
            EXPECT_EQ(whole.re, inside.re);
            EXPECT_EQ(whole.im, inside.im);
        }
        // Sampled just past the wall, since components other than the one fixed by the wall
        // condition need not vanish on it.
        EXPECT_EQ(a.cVfield(c1, FORW, 2.0 + 2e-10).abs(), 0.0);
    }
    // Walled modes with the same ky stay orthonormal.
    EXPECT_NEAR(a.cVoverlap(FORW, a, FORW).re, 1.0, 1e-12);
    EXPECT_LT(a.cVoverlap(FORW, c, FORW).abs(), 1e-10);
}

TEST(VectorialMode, VerticalFieldKeepsTheYDirection)
{
    const Mode& s = modesA(TM)[0];
    const Mode v = vect(s, Complex(2.0, 0.5));
    // The vertical field swaps x and z, for example Ex = -Ez. Such a swap is a reflection, under
    // which H takes the opposite sign to E; with an overall factor of -1 this leaves E negated and
    // H unchanged in sign.
    const Fcomp from[6] = {EZ, EY, EX, HZ, HY, HX};
    const double sign[6] = {-1.0, -1.0, -1.0, 1.0, 1.0, 1.0};
    for (Propdir d : {FORW, BACK}) {
        for (int c = 0; c < 6; ++c) {
            const Complex a = v.vertfield(COMPS[c], d, 0.3);
            const Complex e = v.cVfield(from[c], d, 0.3) * sign[c];
            EXPECT_EQ(a.re, e.re);
            EXPECT_EQ(a.im, e.im);
        }
    }
    // The scalar vertical field keeps Ey itself.
    const Mode& t = modesA(TE)[0];
    EXPECT_EQ(t.vertfield(EY, FORW, 0.3).re, t.cfield(EY, FORW, 0.3).re);
}

TEST(VectorialMode, Errors)
{
    const Mode v = vect(modesA(TE)[0], Complex(1.0));
    Complex a, b;
    EXPECT_EXIT(v.cVfield(SZ, FORW, 0.1), ::testing::ExitedWithCode(1), "slamode: cVfield: cp\\.");
    // The message names cVfield because the two-direction overload passes the component on to it.
    EXPECT_EXIT(v.cfield(SX, 0.1, a, b), ::testing::ExitedWithCode(1), "slamode: cVfield: cp\\.");
    EXPECT_EXIT(v.vertVfield(SX, FORW, 0.1), ::testing::ExitedWithCode(1), "slamode: vertVfield: cp\\.");
    // On a vectorified mode vertfield hands over to vertVfield, so the error carries that name.
    EXPECT_EXIT(v.vertfield(SY, BACK, 0.1), ::testing::ExitedWithCode(1), "slamode: vertVfield: cp\\.");
    EXPECT_EXIT(v.cVintegrate(SZ, v, EY, iv(0, 1)), ::testing::ExitedWithCode(1),
                "slamode: cVintegrate: cp\\.");
}

}  // namespace

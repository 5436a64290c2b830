// Mode integrals and overlaps: orthonormality of the modes of one slab, overlaps of
// evanescent modes, the closed-form integrals of modes on different slabs against
// quadrature, clipping at walls, conjugation and direction signs, errors.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "slab/slamode.h"
#include "tests/slab/slabref.h"

namespace {

// Checks the overlaps of modes and the closed-form integrals behind them. The overlap tests run
// over all pairs of modes of one slab and compare with the values that orthogonality and unit
// power prescribe, for both directions and with and without conjugation. The integral tests pair
// modes of different slabs and compare with numerical quadrature split at the interfaces. Member
// functions and free functions are compared with each other as well. The mode lists are computed
// once and shared as constants, so a test that needs a vectorial mode changes a copy.
const double LAMBDA = 1.55;

const std::vector<Mode>& multimode(Polarization p)
{
    // Initialised together with tm on the first call and kept until the program ends, so the
    // returned references stay valid across tests.
    static const std::vector<Mode> te =
        slabref::guided(slabref::slab({0.0, 5.0, 8.0}, {1.45, 1.52, 1.49, 1.40}, LAMBDA), TE);
    static const std::vector<Mode> tm =
        slabref::guided(slabref::slab({0.0, 5.0, 8.0}, {1.45, 1.52, 1.49, 1.40}, LAMBDA), TM);
    return (p == TE) ? te : tm;
}


using slabref::iv;

void cnear(Complex a, Complex b, double tol)
{
    EXPECT_NEAR(a.re, b.re, tol);
    EXPECT_NEAR(a.im, b.im, tol);
}

TEST(Overlap, GuidedModesAreOrthonormal)
{
    for (Polarization p : {TE, TM}) {
        const std::vector<Mode>& ms = multimode(p);
        ASSERT_GE(ms.size(), 4u);
        for (size_t i = 0; i < ms.size(); ++i) {
            for (size_t j = 0; j < ms.size(); ++j) {
                Complex off, ofb, obf, obb;
                // The first letter of each output is the direction of the first mode, the second
                // that of the second: ofb is forward with backward, obf the reverse.
                bidir_overlaps(ms[i], ms[j], off, ofb, obf, obb);
                // A mode overlaps with itself to 1 because it carries unit power. The backward
                // pair gives -1, since its power flows towards negative z.
                const double e = (i == j) ? 1.0 : 0.0;
                // The off-diagonal zeros arise from cancellation between the contributions of the
                // layers, so they are granted a larger error than the diagonal.
                const double tol = (i == j) ? 1e-12 : 1e-10;
                cnear(overlap(ms[i], FORW, ms[j], FORW), Complex(e), tol);
                cnear(overlap(ms[i], BACK, ms[j], BACK), Complex(-e), tol);
                // Zero even for i == j: reversing one direction flips the sign of one of the two
                // halves of the overlap, and they cancel.
                cnear(overlap(ms[i], FORW, ms[j], BACK), Complex(0.0), 1e-10);
                cnear(overlap(ms[i], BACK, ms[j], FORW), Complex(0.0), 1e-10);
                // The four at once are exactly the four separate values.
                const Complex sep[4] = {ms[i].overlap(FORW, ms[j], FORW), ms[i].overlap(FORW, ms[j], BACK),
                                        ms[i].overlap(BACK, ms[j], FORW), ms[i].overlap(BACK, ms[j], BACK)};
                const Complex all[4] = {off, ofb, obf, obb};
                for (int k = 0; k < 4; ++k) {
                    EXPECT_EQ(all[k].re, sep[k].re);
                    EXPECT_EQ(all[k].im, sep[k].im);
                }
                // Without conjugation the same for real profiles.
                cnear(overlap_nc(ms[i], FORW, ms[j], FORW), Complex(e), tol);
                cnear(overlap_ncns(ms[i], FORW, ms[j], FORW), Complex(e), tol);
                // Here opposite directions give -e, not 0. The value changes sign with the
                // direction of the second mode instead of cancelling.
                cnear(overlap_ncns(ms[i], FORW, ms[j], BACK), Complex(-e), tol);
            }
        }
    }
}

TEST(Overlap, ModesBetweenWallsIncludingEvanescentOnes)
{
    for (Polarization p : {TE, TM}) {
        const std::vector<Mode>& ms = slabref::walledmodes(p);
        ASSERT_GE(ms.size(), 6u);
        ASSERT_EQ(ms.back().ppt, EVANESC);
        for (size_t i = 0; i < ms.size(); ++i) {
            for (size_t j = 0; j < ms.size(); ++j) {
                // The self-overlap depends on the mode type and is checked separately below.
                if (i == j) continue;
                for (Propdir a : {FORW, BACK})
                    for (Propdir b : {FORW, BACK})
                        cnear(ms[i].overlap(a, ms[j], b), Complex(0.0), 1e-10);
            }
            const Mode& m = ms[i];
            const Interval w = iv(-1e20, 1e20);
            // One of the two integrals vanishes for each polarisation, as TE has no Ex and Hy and
            // TM has no Ey and Hx. The infinite range is clipped to the walls.
            const double a = m.integrate(EX, m, HY, w) - m.integrate(EY, m, HX, w);
            if (m.ppt == PROPAG) {
                cnear(m.overlap(FORW, m, FORW), Complex(1.0), 1e-12);
                cnear(m.overlap(BACK, m, BACK), Complex(-1.0), 1e-12);
            } else {
                // The two halves cancel for one direction; across directions -i/2 (I1 - I2),
                // which is i for a mode of unit power.
                cnear(m.overlap(FORW, m, FORW), Complex(0.0), 1e-12);
                const Complex fb = m.overlap(FORW, m, BACK);
                cnear(fb, Complex(0.0, -0.5 * a), 1e-15);
                // For unit power a is -2 in TE and +2 in TM, so -i/2 times a gives i and -i
                // respectively.
                cnear(fb, Complex(0.0, (p == TE) ? 1.0 : -1.0), 1e-12);
                cnear(m.overlap_nc(FORW, m, FORW), Complex(0.0, 0.5 * a), 1e-15);
                cnear(m.overlap_ncns(FORW, m, FORW), Complex(0.0, 0.5 * a), 1e-15);
            }
        }
    }
}

// ---------------------------------------------------------------- integrals vs quadrature

// Quadrature over [a, b] split at the interfaces of both modes.
template <class F>
double quadsplit(F f, const Mode& m1, const Mode& m2, double a, double b)
{
    // The integrand may jump or have a kink at an interface of either mode, and the quadrature is
    // accurate only on smooth stretches. An interface shared by both modes appears twice and adds
    // an interval of zero length.
    std::vector<double> pts = {a, b};
    for (const Mode* m : {&m1, &m2})
        for (int i = 0; i <= m->wg.nx; ++i)
            if (m->wg.hx(i) > a && m->wg.hx(i) < b) pts.push_back(m->wg.hx(i));
    std::sort(pts.begin(), pts.end());
    const slabref::Quad q;
    double s = 0.0;
    for (size_t k = 1; k < pts.size(); ++k) s += q(f, pts[k - 1], pts[k], 60);
    return s;
}

TEST(Integrate, ModesOnDifferentSlabsAgainstQuadrature)
{
    // Two slabs whose interfaces interleave, one mode between walls.
    for (Polarization p : {TE, TM}) {
        const Mode& a = multimode(p)[1];
        const Mode& b = slabref::walledmodes(p)[2];
        // The upper end lies beyond the wall of b at 2. The closed form has to clip the range
        // itself, while the reference quadrature is told to stop at 2.0.
        const double x0 = -1.3, x1 = 3.1;
        const Interval i = iv(x0, x1);
        auto fa = [&](double x) { return a.field(x); };
        auto da = [&](double x) { return a.d_field(x); };
        auto fb = [&](double x) { return b.field(x); };
        auto db = [&](double x) { return b.d_field(x); };
        auto Q = [&](auto f, auto g) { return quadsplit([&](double x) { return f(x) * g(x); }, a, b, x0, 2.0); };
        const double sf = a.maxF * b.maxF;
        EXPECT_NEAR(a.integrate(FLD, b, FLD, i), Q(fa, fb), 1e-12 * sf);
        // Each derivative factor brings in a magnitude of about k0, so the tolerance gains one k0
        // per DER.
        EXPECT_NEAR(a.integrate(FLD, b, DER, i), Q(fa, db), 1e-11 * sf * a.k0);
        EXPECT_NEAR(a.integrate(DER, b, FLD, i), Q(da, fb), 1e-11 * sf * a.k0);
        EXPECT_NEAR(a.integrate(DER, b, DER, i), Q(da, db), 1e-11 * sf * a.k0 * a.k0);
        // The principal profile squared over the whole axis gives the unit power.
        if (p == TE) {
            // The TE power is 0.5 beta/(omega mu0) times the integral of the squared profile. For
            // TM the integrand would need the weight 1/eps, so the plain integral does not serve
            // there.
            EXPECT_NEAR(0.5 * a.beta * a.invommu0 * a.integrate(FLD, FLD, iv(-1e20, 1e20)), 1.0, 1e-12);
        }
        for (Fcomp c1 : {EX, EY, EZ, HX, HY, HZ}) {
            for (Fcomp c2 : {EX, EY, EZ, HX, HY, HZ}) {
                const double r = quadsplit([&](double x) { return a.field(c1, x) * b.field(c2, x); }, a, b, x0, 2.0);
                // When either component is absent its factor is zero, and the tolerance shrinks to
                // 1e-300: both results must then be zero.
                const double sc = std::fabs(a.fac(c1) * b.fac(c2)) * sf * a.k0 * a.k0 * 4;
                EXPECT_NEAR(a.integrate(c1, b, c2, i), r, 1e-11 * sc + 1e-300) << c1 << " " << c2;
                EXPECT_EQ(integrate(a, c1, b, c2, i), a.integrate(c1, b, c2, i));
                // The complex, direction-aware form with conjugation flags.
                for (int cc1 : {0, 1})
                    for (int cc2 : {0, 1}) {
                        // The directions are tied to the flags so that the four flag combinations
                        // also cover all four direction pairs, e.g. cc1 = 0, cc2 = 0 gives forward
                        // with backward.
                        const Propdir d1 = cc1 ? BACK : FORW, d2 = cc2 ? FORW : BACK;
                        const slabref::Quad q;
                        const Complex rc = [&] {
                            // Break points for this pair of slabs. The stretch from 2.0 to 3.1
                            // lies outside the wall of b and contributes zero; the interfaces of a
                            // at 5 and 8 are out of range.
                            std::vector<double> pts = {x0, 0.0, 0.4, 0.9, 2.0, 3.1};
                            Complex s;
                            for (size_t k = 1; k < pts.size(); ++k)
                                s += q([&](double x) {
                                    Complex g1 = a.cfield(c1, d1, x), g2 = b.cfield(c2, d2, x);
                                    if (cc1) g1 = g1.conj();
                                    if (cc2) g2 = g2.conj();
                                    return g1 * g2;
                                }, pts[k - 1], pts[k], 60);
                            return s;
                        }();
                        const Complex v = a.integrate(d1, c1, cc1, b, d2, c2, cc2, i);
                        cnear(v, rc, 1e-11 * sc + 1e-300);
                        const Complex u = integrate(a, d1, c1, cc1, b, d2, c2, cc2, i);
                        EXPECT_EQ(u.re, v.re);
                        EXPECT_EQ(u.im, v.im);
                    }
            }
        }
    }
}

TEST(Integrate, TMComponentsCarryThePermittivityOfEachLayer)
{
    // Ex Ex of a TM mode with itself: (beta / (omega eps0))^2 times the integral of
    // (Hy / eps)^2, layer by layer.
    const Mode& m = multimode(TM)[0];
    const double e[4] = {1.45 * 1.45, 1.52 * 1.52, 1.49 * 1.49, 1.40 * 1.40};
    const double lim[5] = {-1e20, 0.0, 5.0, 8.0, 1e20};
    double s = 0.0;
    // Sums the integral of the squared Hy profile per piece, each divided by the squared
    // permittivity of its own layer. Piece l lies between lim[l] and lim[l + 1], with 1e20
    // standing for infinity.
    for (int l = 0; l < 4; ++l) s += m.piece[l].intbfq(lim[l], lim[l + 1]) / (e[l] * e[l]);
    const double f = m.beta * m.invomep0;
    EXPECT_NEAR(m.integrate(EX, EX, iv(-1e20, 1e20)), f * f * s, 1e-13 * f * f * s);
}

TEST(Integrate, ClippingAndEmptyRanges)
{
    const Mode& w = slabref::walledmodes(TE)[0];  // walls at -1.5 and 2
    const Mode& g = multimode(TE)[0];
    // The range only touches the wall at 2, so clipping leaves zero length. The next check does
    // the same at the lower wall with the walled mode as the partner, so the walls of both modes
    // must count.
    EXPECT_EQ(w.integrate(FLD, g, FLD, iv(2.0, 5.0)), 0.0);
    EXPECT_EQ(g.integrate(FLD, w, FLD, iv(-9.0, -1.5)), 0.0);
    // A range of 5e-11 is treated as empty: the result is exactly 0 although the profile does not
    // vanish there.
    EXPECT_EQ(w.integrate(FLD, FLD, iv(0.3, 0.3 + 5e-11)), 0.0);
    EXPECT_EQ(w.integrate(EY, g, EY, iv(2.5, 3.0)), 0.0);
    // Clipped to the walls: the whole axis gives the integral between them.
    EXPECT_DOUBLE_EQ(w.integrate(FLD, g, FLD, iv(-1e20, 1e20)), w.integrate(FLD, g, FLD, iv(-1.5, 2.0)));
    // The TE field map has no Ex: no piece integral at all.
    EXPECT_EQ(w.integrate(EX, g, HY, iv(-1.0, 1.0)), 0.0);
    // Coinciding ends of the complex form.
    const Complex z = w.integrate(FORW, EY, 0, g, FORW, EY, 0, iv(0.5, 0.5));
    EXPECT_EQ(z.re, 0.0);
    EXPECT_EQ(z.im, 0.0);
    // A partner component without field map entry.
    EXPECT_EQ(w.integrate(EY, g, SZ, iv(-1.0, 1.0)), 0.0);
}

TEST(Integrate, Errors)
{
    Mode m = multimode(TE)[0];
    const Mode& g = multimode(TE)[1];
    // SZ is refused as the component of the first mode, whereas as the partner component it gives
    // 0, as in the test above.
    EXPECT_EXIT(m.integrate(SZ, g, EY, iv(0, 1)), ::testing::ExitedWithCode(1), "slamode: integrate: cp\\.");
    m.vM = 1;
    EXPECT_EXIT(m.integrate(FORW, EY, 0, g, FORW, EY, 0, iv(0, 1)), ::testing::ExitedWithCode(1),
                "slamode: Mode::integrate \\(x\\): vM not implemented\\.");
    // The free function reports itself with (y) and the member with (x), so the messages tell
    // which of the two was called.
    EXPECT_EXIT(integrate(m, FORW, EY, 0, g, FORW, EY, 0, iv(0, 1)), ::testing::ExitedWithCode(1),
                "slamode: Mode::integrate \\(y\\): vM not implemented\\.");
    EXPECT_EXIT(m.overlap_nc(FORW, g, FORW), ::testing::ExitedWithCode(1), "slamode: overlap_nc: vM not implemented\\.");
    EXPECT_EXIT(overlap_nc(m, FORW, g, FORW), ::testing::ExitedWithCode(1), "slamode: overlap_nc: vM not implemented\\.");
    EXPECT_EXIT(m.overlap_ncns(FORW, g, FORW), ::testing::ExitedWithCode(1),
                "slamode: overlap_ncns: vM not implemented\\.");
    EXPECT_EXIT(overlap_ncns(m, FORW, g, FORW), ::testing::ExitedWithCode(1),
                "slamode: overlap_ncns: vM not implemented\\.");
}

}  // namespace

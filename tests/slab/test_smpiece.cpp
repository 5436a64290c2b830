// Layer field pieces: the sweep steps carry field and interface quantity through a
// piece, the wall conditions hold at the piece centre, evaluation stays finite far out,
// and the closed-form integrals agree with quadrature.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "slab/slamode.h"
#include "slab/smsweep.h"
#include "tests/slab/slabref.h"
#include "tests/testutil.h"

namespace {

// Zeroes the coefficients and reference points before init, so a piece has defined values in them
// until a sweep step, or hyp and osc below, fill them in. bhv starts as HYP, so a later OSC result
// must come from the call under test. The tests read k0nq straight after this call to choose bq
// relative to it.
SmPiece mkpiece(Polarization p, double bif, double tif, double eps, double lambda = 1.0)
{
    SmPiece s;
    s.A = s.B = s.g = s.xa = s.xb = 0.0;
    s.bhv = HYP;
    Interval iv;
    iv.x0 = bif;
    iv.x1 = tif;
    s.init(p, iv, eps, lambda);
    return s;
}

// Derivative of the piece as carried across interfaces.
double carried(const SmPiece& s, double x)
{
    // In TM the derivative jumps where the permittivity changes, while the derivative divided by
    // eps stays continuous. With eps = 4, a slope of 2 is carried as 0.5. In TE the slope itself
    // is continuous.
    return (s.pol == TM) ? s.inve * s.bder(x) : s.bder(x);
}

struct SweepCase {
    Polarization pol;
    double eps;
    double bqfac;  // bq = bqfac * k0nq
};

// Factors above 1 give growing and decaying exponentials, factors below 1 oscillation, and exactly
// 1.0 the borderline between them. The last entry has negative eps, and its factor 0 leaves bq to
// the offset added in the test.
const SweepCase sweeps[] = {
    {TE, 2.25, 1.3}, {TE, 2.25, 0.6}, {TM, 4.0, 1.2}, {TM, 3.0, 0.3}, {TE, 2.25, 1.0}, {TM, -1.0, 0.0},
};

TEST(Sweep, ContinuationCarriesFieldAndInterfaceQuantity)
{
    for (const SweepCase& c : sweeps) {
        SmPiece s = mkpiece(c.pol, 0.3, 1.1, c.eps);
        // For the negative eps case the product is 0, so bq is exactly 5.0.
        const double bq = c.bqfac * s.k0nq + ((c.eps < 0) ? 5.0 : 0.0);
        const double phi0 = 0.7, phis0 = -1.9;
        double phi = phi0, phis = phis0;
        // phi and phis are read as the values at the lower end, 0.3, and overwritten with those at
        // the upper end, 1.1. phi0 and phis0 keep the start values for the checks below.
        s.cont_tre(bq, phi, phis);
        ASSERT_TRUE(std::isfinite(phi) && std::isfinite(phis));
        // Exponential pieces can carry the field to large values, where a fixed bound would fall
        // below rounding error. The bound is therefore relative above 1 and absolute below: a
        // value of 200 is allowed 2e-10, a value of 0.01 is allowed 1e-12.
        auto tol = [](double v) { return 1e-12 * std::fmax(1.0, std::fabs(v)); };
        EXPECT_NEAR(s.bfld(0.3), phi0, 1e-12);
        EXPECT_NEAR(carried(s, 0.3), phis0, 1e-12);
        EXPECT_NEAR(s.bfld(1.1), phi, tol(phi));
        EXPECT_NEAR(carried(s, 1.1), phis, tol(phis));
        // Equality counts as OSC, which the entry with factor 1.0 exercises.
        EXPECT_EQ(s.bhv, (bq > s.k0nq) ? HYP : OSC);

        // The same backwards: given at the top, carried to the bottom.
        SmPiece r = mkpiece(c.pol, 0.3, 1.1, c.eps);
        // Starts from the forward result, so the pair of calls is a round trip. The bound on the
        // recovered start values is looser, because the backward step can amplify rounding errors
        // of the forward one.
        double rphi = phi, rphis = phis;
        r.cont_revtre(bq, rphi, rphis);
        EXPECT_NEAR(rphi, phi0, 1e-10);
        EXPECT_NEAR(rphis, phis0, 1e-10);
        EXPECT_NEAR(r.bfld(1.1), phi, tol(phi));
        EXPECT_NEAR(carried(r, 1.1), phis, tol(phis));
    }
}

TEST(Sweep, LinearLimitStaysFinite)
{
    SmPiece s = mkpiece(TE, 0.0, 2.0, 2.25);
    double phi = 1.0, phis = 0.5;
    s.cont_tre(s.k0nq, phi, phis);
    EXPECT_EQ(s.bhv, OSC);
    // At bq = k0nq the rate would be 0 and a slope could not be expressed as amplitude times g.
    // The tiny floor keeps it finite: a sine amplitude of 0.5 / 1e-20 = 5e19 times sin(2e-20)
    // still adds 1 over the length 2.
    EXPECT_EQ(s.g, 1e-20);
    // phi continues linearly: phi(x) = 1 + 0.5 x.
    EXPECT_NEAR(phi, 2.0, 1e-12);
    EXPECT_NEAR(phis, 0.5, 1e-12);
    EXPECT_NEAR(s.bfld(1.0), 1.5, 1e-12);
}

TEST(Sweep, WallConditionsHoldAtThePieceCentre)
{
    // Outer piece [-1, 1] of a wall at 0: start conditions, then the finish residual of
    // the same piece used as top piece vanishes after polishing.
    for (Polarization p : {TE, TM}) {
        // The factor 1.4 gives an exponential piece and 0.5 an oscillating one, so each wall type
        // is checked with both behaviours.
        for (double f : {1.4, 0.5}) {
            for (Boundary_type b : {LIMD, LIMN}) {
                SmPiece s = mkpiece(p, -1.0, 1.0, 2.25);
                const double bq = f * s.k0nq;
                double phi, phis;
                // phi and phis are pure outputs here: they go in unset and come back as the values
                // at the upper end, ready for the next piece. start_revtre below returns those at
                // the lower end instead.
                s.start_tre(bq, phi, phis, b);
                EXPECT_NEAR(s.bfld(1.0), phi, 1e-12);
                EXPECT_NEAR(carried(s, 1.0), phis, 1e-12);
                // LIMD makes the field vanish at the wall, LIMN its derivative.
                if (b == LIMD) {
                    EXPECT_NEAR(s.bfld(0.0), 0.0, 1e-12);
                } else {
                    EXPECT_NEAR(s.bder(0.0), 0.0, 1e-12);
                }

                SmPiece r = mkpiece(p, -1.0, 1.0, 2.25);
                r.start_revtre(bq, phi, phis, b);
                EXPECT_NEAR(r.bfld(-1.0), phi, 1e-12);
                EXPECT_NEAR(carried(r, -1.0), phis, 1e-12);
                if (b == LIMD) {
                    EXPECT_NEAR(r.bfld(0.0), 0.0, 1e-12);
                } else {
                    EXPECT_NEAR(r.bder(0.0), 0.0, 1e-12);
                }

                // Finish: the coefficients continue the given values at the lower end;
                // the residual is proportional to the quantity that the wall fixes.
                SmPiece t = mkpiece(p, -1.0, 1.0, 2.25);
                double a = 0.8, as = 0.3;
                const double trs = t.finish_tre(bq, a, as, b);
                EXPECT_NEAR(t.bfld(-1.0), 0.8, 1e-12);
                EXPECT_NEAR(carried(t, -1.0), 0.3, 1e-12);
                const double wallq = (b == LIMD) ? t.bfld(0.0) : t.bder(0.0);
                // Both must be clearly nonzero before polishing. Otherwise the zero checked after
                // polish_ub could hold by chance and would prove nothing about that call.
                EXPECT_GT(std::fabs(trs), 1e-3);
                EXPECT_GT(std::fabs(wallq), 1e-3);
                t.polish_ub(b);
                EXPECT_NEAR((b == LIMD) ? t.bfld(0.0) : t.bder(0.0), 0.0, 1e-12);

                SmPiece u = mkpiece(p, -1.0, 1.0, 2.25);
                // Set again so that the reverse run does not depend on what finish_tre leaves in
                // these variables.
                a = 0.8;
                as = 0.3;
                u.finish_revtre(bq, a, as, b);
                EXPECT_NEAR(u.bfld(1.0), 0.8, 1e-12);
                EXPECT_NEAR(carried(u, 1.0), 0.3, 1e-12);
                // The reverse sweep ends at the bottom, so the lower boundary is polished here,
                // where the forward sweep polishes the upper one.
                u.polish_lb(b);
                EXPECT_NEAR((b == LIMD) ? u.bfld(0.0) : u.bder(0.0), 0.0, 1e-12);
            }
        }
    }
}

TEST(Sweep, OpenSidesDecayOutward)
{
    SmPiece b = mkpiece(TE, -1e20, 0.0, 2.0);
    double phi, phis;
    // An open side needs bq above k0nq, since only then is there a decaying solution. The opposite
    // case is fatal, as the next test shows.
    const double bq = 1.5 * b.k0nq;
    b.start_tre(bq, phi, phis, OPEN);
    EXPECT_EQ(phi, 1.0);
    // The field is exp(g * x) with value 1 at the interface x = 0, so its slope there is g. The
    // mirrored piece further down decays upward and gets -g.
    EXPECT_DOUBLE_EQ(phis, b.g);
    EXPECT_EQ(b.bfld(-1e20), 0.0);
    EXPECT_NEAR(b.bfld(-2.0), std::exp(-2.0 * b.g), 1e-15);

    // Top piece: the residual is the growing coefficient; polishing removes it and the
    // field at 1e20 is 0, not undefined.
    SmPiece t = mkpiece(TE, 0.0, 1e20, 2.0);
    double a = 1.0, as = 0.2;
    const double trs = t.finish_tre(bq, a, as, OPEN);
    // Splitting value 1 and slope 0.2 into A * exp(g * x) + B * exp(-g * x) gives A + B = 1 and g
    // * (A - B) = 0.2, hence A = (1 + 0.2 / g) / 2.
    EXPECT_DOUBLE_EQ(trs, 0.5 * (1.0 + 0.2 / t.g));
    t.polish_ub(OPEN);
    // Must be exactly 0: even a tiny leftover times exp(g * 1e20) would be infinite.
    EXPECT_EQ(t.A, 0.0);
    EXPECT_EQ(t.bfld(1e20), 0.0);
    EXPECT_EQ(t.bder(1e20), 0.0);

    SmPiece r = mkpiece(TE, 0.0, 1e20, 2.0);
    r.start_revtre(bq, phi, phis, OPEN);
    EXPECT_EQ(phi, 1.0);
    EXPECT_DOUBLE_EQ(phis, -r.g);
    SmPiece q = mkpiece(TE, -1e20, 0.0, 2.0);
    a = 1.0;
    as = 0.2;
    const double rtrs = q.finish_revtre(bq, a, as, OPEN);
    // Towards negative x the term exp(-g * x) is the growing one, so the residual is B = (1 - 0.2
    // / g) / 2, with the sign of the slope reversed.
    EXPECT_DOUBLE_EQ(rtrs, 0.5 * (1.0 - 0.2 / q.g));
    q.polish_lb(OPEN);
    EXPECT_EQ(q.bfld(-1e20), 0.0);
}

TEST(Sweep, OscillatingOpenSideIsFatal)
{
    SmPiece s = mkpiece(TE, -1e20, 0.0, 2.0);
    const double bq = 0.5 * s.k0nq;
    double phi = 1.0, phis = 0.0;
    // EXPECT_EXIT runs its statement in a child process, so the exit does not end the test and s,
    // phi and phis stay unchanged here for the checks that follow.
    EXPECT_EXIT(s.start_tre(bq, phi, phis, OPEN), ::testing::ExitedWithCode(1),
                "\nslamode: start_tre: OPEN \\+ OSC\\.\n");
    EXPECT_EXIT(s.finish_tre(bq, phi, phis, OPEN), ::testing::ExitedWithCode(1),
                "slamode: finish_tre: OPEN \\+ OSC\\.");
    EXPECT_EXIT(s.start_revtre(bq, phi, phis, OPEN), ::testing::ExitedWithCode(1),
                "slamode: start_revtre: OPEN \\+ OSC\\.");
    EXPECT_EXIT(s.finish_revtre(bq, phi, phis, OPEN), ::testing::ExitedWithCode(1),
                "slamode: finish_revtre: OPEN \\+ OSC\\.");
    // The polish calls take no bq and rely on the behaviour stored in the piece, so a sweep step
    // that succeeds has to make s oscillating first.
    s.cont_tre(bq, phi, phis);
    ASSERT_EQ(s.bhv, OSC);
    EXPECT_EXIT(s.polish_ub(OPEN), ::testing::ExitedWithCode(1), "slamode: polish_ub: OPEN \\+ OSC\\.");
    EXPECT_EXIT(s.polish_lb(OPEN), ::testing::ExitedWithCode(1), "slamode: polish_lb: OPEN \\+ OSC\\.");
}

// ---------------------------------------------------------------- nodes, maxima, integrals

// Pieces with fixed coefficients on [0.2, 1.7].
SmPiece hyp(double A, double B, double g)
{
    SmPiece s = mkpiece(TM, 0.2, 1.7, 2.0);
    s.bhv = HYP;
    s.A = A;
    s.B = B;
    s.g = g;
    // The growing term is referred to the upper end and the decaying one to the lower end, so each
    // exponential is at most 1 inside the piece.
    s.xa = 1.7;
    s.xb = 0.2;
    return s;
}

// Both terms are referred to the centre of the piece, (0.2 + 1.7) / 2 = 0.95, unlike the
// exponential pieces, which use the two ends.
SmPiece osc(double A, double B, double g)
{
    SmPiece s = mkpiece(TE, 0.2, 1.7, 3.0);
    s.bhv = OSC;
    s.A = A;
    s.B = B;
    s.g = g;
    s.xa = s.xb = 0.95;
    return s;
}

// Counts sign changes between neighbouring samples. Over [0.2, 1.7] the step is 7.5e-6, far below
// the zero spacing pi / g, about 0.29 for the fastest piece used here, so no two zeros share a
// step.
int samplezeros(const SmPiece& s, bool der, double x0, double x1)
{
    const int n = 200000;
    int z = 0;
    double prev = der ? s.bder(x0) : s.bfld(x0);
    for (int i = 1; i <= n; ++i) {
        const double x = x0 + (x1 - x0) * i / n;
        const double v = der ? s.bder(x) : s.bfld(x);
        if (v * prev < 0) ++z;
        prev = v;
    }
    return z;
}

TEST(Piece, NodesAndMaximaAgreeWithSampling)
{
    // The exponential pieces cover the three possible outcomes: coefficients 1 and -0.5 give one
    // node and no extremum, 0.3 and 0.4 one extremum near x = 1.0 and no node, and -0.01 and 1
    // neither, because their crossing lies above 1.7.
    const SmPiece ps[] = {osc(1.0, 0.3, 11.0), osc(-0.2, 1.0, 4.0), hyp(1.0, -0.5, 2.0),
                          hyp(0.3, 0.4, 3.0), hyp(-0.01, 1.0, 1.5)};
    for (const SmPiece& s : ps) {
        EXPECT_EQ(s.nodes(0.2, 1.7), samplezeros(s, false, 0.2, 1.7));
        EXPECT_EQ(s.dnodes(0.2, 1.7), samplezeros(s, true, 0.2, 1.7));
        double mx = 0.0;
        // Samples only [0.3, 1.5], so the largest value may sit at an end of the interval or at an
        // extremum inside it. Sampling misses a peak by at most about g * g * h * h / 2 with h =
        // 6e-6, roughly 2e-9 for g = 11, which the bound 1e-8 allows.
        for (int i = 0; i <= 100000; ++i) mx = std::fmax(mx, std::fabs(s.bfld(0.3 + 1.2 * i / 100000.0)));
        Interval iv;
        iv.x0 = 0.3;
        iv.x1 = 1.5;
        EXPECT_NEAR(s.maxf(iv), mx, 1e-8);
    }
    // A field that is zero everywhere has no countable nodes; nodes reports the marker 10000
    // instead.
    EXPECT_EQ(osc(0.0, 0.0, 3.0).nodes(0.2, 1.7), 10000);
    EXPECT_EQ(hyp(0.0, 0.0, 3.0).nodes(0.2, 1.7), 10000);
}

TEST(Piece, IntegralsAgreeWithQuadrature)
{
    const slabref::Quad q;
    const SmPiece ps[] = {osc(1.0, 0.3, 7.0), hyp(0.8, -0.5, 2.0), osc(-0.4, 1.1, 2.5), hyp(0.2, 0.9, 4.0)};
    Interval iv;
    iv.x0 = 0.35;
    iv.x1 = 1.45;
    for (const SmPiece& a : ps) {
        EXPECT_NEAR(a.intbfq(), q([&](double x) { return a.bfld(x) * a.bfld(x); }, 0.2, 1.7), 1e-12);
        EXPECT_NEAR(a.intbfq(0.5, 1.0), q([&](double x) { return a.bfld(x) * a.bfld(x); }, 0.5, 1.0), 1e-12);
        // Runs through the ordered pairs, so both behaviours meet in either role. It also pairs
        // each piece with itself, where the two rates are equal and a closed form that divides by
        // their difference would be 0/0.
        for (const SmPiece& b : ps) {
            auto Q = [&](auto f) { return q(f, iv.x0, iv.x1); };
            EXPECT_NEAR(a.intff(b, iv), Q([&](double x) { return a.bfld(x) * b.bfld(x); }), 1e-11);
            // intfd differentiates the argument and intdf the object it is called on; swapping
            // them shows up for pairs of different pieces.
            EXPECT_NEAR(a.intfd(b, iv), Q([&](double x) { return a.bfld(x) * b.bder(x); }), 1e-11);
            EXPECT_NEAR(a.intdf(b, iv), Q([&](double x) { return a.bder(x) * b.bfld(x); }), 1e-11);
            EXPECT_NEAR(a.intdd(b, iv), Q([&](double x) { return a.bder(x) * b.bder(x); }), 1e-10);
        }
        // Crossing integrals.
        const double cr = 3.7, xr = 0.6;
        const Complex kr(2.9, -0.4);
        auto cq = [&](auto f) { return q(f, iv.x0, iv.x1); };
        auto chk = [](Complex a, Complex b, double tol) {
            EXPECT_NEAR(a.re, b.re, tol);
            EXPECT_NEAR(a.im, b.im, tol);
        };
        // The CiS integrals put the minus sign into the phase themselves, whereas the Exp
        // integrals use the factor exactly as passed, hence -cr and cr below.
        chk(a.crintfCiS(cr, xr, iv), cq([&](double x) { return expi(-cr * (x - xr)) * a.bfld(x); }), 1e-11);
        chk(a.crintdCiS(cr, xr, iv), cq([&](double x) { return expi(-cr * (x - xr)) * a.bder(x); }), 1e-10);
        chk(a.crintfExp(-cr, xr, iv), Complex(cq([&](double x) { return std::exp(-cr * (x - xr)) * a.bfld(x); })), 1e-11);
        chk(a.crintdExp(cr, xr, iv), Complex(cq([&](double x) { return std::exp(cr * (x - xr)) * a.bder(x); })), 1e-10);
        chk(a.crintfcE(kr, xr, iv), cq([&](double x) { return expmi(kr * (x - xr)) * a.bfld(x); }), 1e-11);
        chk(a.crintdcE(kr, xr, iv), cq([&](double x) { return expmi(kr * (x - xr)) * a.bder(x); }), 1e-10);
    }
    // A piece of neither behaviour contributes nothing.
    SmPiece z = osc(1.0, 1.0, 2.0);
    // 7 is neither HYP nor OSC. The checks use such a piece both as the object and as the
    // argument.
    z.bhv = FldBhv(7);
    EXPECT_EQ(z.intff(ps[0], iv), 0.0);
    EXPECT_EQ(ps[1].intdd(z, iv), 0.0);
    EXPECT_EQ(z.crintfcE(Complex(1.0, 0.2), 0.0, iv).re, 0.0);
}

// A decaying piece over 100 um, as the cover above a silicon film: its growing term has
// the coefficient 0 and an exponential that overflows over the interval, and is left out;
// the integrals equal those over the first 5 um (beyond, the field is below exp(-48)).
TEST(Piece, CrossingIntegralsOfADecayingTailOverAThickLayer)
{
    const slabref::Quad q;
    // With A = 0 and its reference point at 1.7, the growing exponential reaches exp(983) at x =
    // 100, beyond the range of double, and 0 times infinity would be NaN.
    const SmPiece t = hyp(0.0, 1.3, 10.0);
    Interval far, near;
    far.x0 = near.x0 = 0.2;
    far.x1 = 100.0;
    near.x1 = 5.0;
    const double cr = 3.7, xr = 0.6;
    const Complex kr(2.9, -0.4);
    auto cq = [&](auto f) { return q(f, near.x0, near.x1, 50); };
    auto chk = [](Complex a, Complex b) {
        // ASSERT_TRUE leaves only this lambda on failure, so the remaining integrals are still
        // checked.
        ASSERT_TRUE(std::isfinite(a.re) && std::isfinite(a.im));
        EXPECT_NEAR(a.re, b.re, 1e-12 * (1.0 + b.abs()));
        EXPECT_NEAR(a.im, b.im, 1e-12 * (1.0 + b.abs()));
    };
    chk(t.crintfCiS(cr, xr, far), cq([&](double x) { return expi(-cr * (x - xr)) * t.bfld(x); }));
    chk(t.crintdCiS(cr, xr, far), cq([&](double x) { return expi(-cr * (x - xr)) * t.bder(x); }));
    chk(t.crintfExp(-cr, xr, far), Complex(cq([&](double x) { return std::exp(-cr * (x - xr)) * t.bfld(x); })));
    chk(t.crintdExp(-cr, xr, far), Complex(cq([&](double x) { return std::exp(-cr * (x - xr)) * t.bder(x); })));
    chk(t.crintfcE(kr, xr, far), cq([&](double x) { return expmi(kr * (x - xr)) * t.bfld(x); }));
    chk(t.crintdcE(kr, xr, far), cq([&](double x) { return expmi(kr * (x - xr)) * t.bder(x); }));
    // The squared field is 1.69 * exp(-20 * (x - 0.2)), which integrates to 1.69 / 20 = 0.0845;
    // the contribution of the far end underflows to 0.
    EXPECT_NEAR(t.intbfq(0.2, 100.0), 1.3 * 1.3 / 20.0, 1e-15);
}

TEST(Piece, TranslateAndTextBlock)
{
    // Declared first so that it outlives every use of the relative file name below.
    ScopedTempDir tmp;
    SmPiece s = hyp(0.123456789012345, -9.87654321098765e-3, 2.718281828459045);
    s.translate(0.5);
    EXPECT_DOUBLE_EQ(s.bif, 0.7);
    EXPECT_DOUBLE_EQ(s.tif, 2.2);
    // The reference points must move together with the interfaces, otherwise the field would
    // change shape relative to the piece.
    EXPECT_DOUBLE_EQ(s.xa, 2.2);
    EXPECT_DOUBLE_EQ(s.xb, 0.7);
    FILE* f = std::fopen("piece.txt", "w");
    ASSERT_NE(f, nullptr);
    s.write(f);
    std::fclose(f);
    const std::string txt = readfile("piece.txt");
    // rfind with start position 0 can match only at the beginning, so this is a prefix test. It
    // fixes the order of the leading entries and TM being written as 1.
    EXPECT_EQ(txt.rfind("## (( SmPiece)) ##\n## pol ##\n1\n## bif ##\n", 0), 0u);
    EXPECT_NE(txt.find("## 1/(n*n) ##\n0.5\n"), std::string::npos);
    // Starts as an oscillating TE piece with zero coefficients, so the TM, HYP and coefficient
    // values compared below can only come from the file.
    SmPiece r = osc(0, 0, 0);
    f = std::fopen("piece.txt", "r");
    r.read(f);
    std::fclose(f);
    const double a[] = {s.bif, s.tif, s.k0, s.A, s.B, s.g, s.xa, s.xb, s.k0nq, s.inve};
    const double b[] = {r.bif, r.tif, r.k0, r.A, r.B, r.g, r.xa, r.xb, r.k0nq, r.inve};
    // The bound is relative, so the text must carry about 15 significant digits even for small
    // coefficients.
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(b[i], a[i], 1e-14 * std::fabs(a[i]));
    EXPECT_EQ(r.pol, TM);
    EXPECT_EQ(r.bhv, HYP);
}

}  // namespace

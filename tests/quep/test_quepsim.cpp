// Quadridirectional solver: guided transmission, symmetry, reciprocity, agreement with
// the bidirectional solver, the power balance and the solver with trials.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "bep/bepfld.h"
#include "quep/quepfld.h"
#include "tests/quep/queptest.h"
#include "tests/slabs.h"
#include "tests/testutil.h"

using queptest::msg;

namespace {

bool has(const std::string& s, const std::string& t)
{
    return s.find(t) != std::string::npos;
}

// Windows of 3.3 um: no box mode of a homogeneous slice sits at its cutoff (a window of
// a whole number of half wavelengths would put one there).
const Interval W(-1.65, 1.65);

// Straight guide lit in its TE0 mode from the left, solved with M modes per field.
QuepField straightsolve(int M)
{
    QuepField q(queptest::straight(), TE, W, M, W, M, 1);
    q.input(LEFT, Complex(1.0), 0);
    q.quepsim();
    return q;
}

// Losses of a solve: the incoming power that does not leave through the four borders.
double imbalance(const QuepField& q)
{
    double pin = 0.0, pout = 0.0;
    for (CBorder b : {RIGHT, TOP, LEFT, BOTTOM}) {
        pin += q.Pin(b);
        pout += q.Pout(b);
    }
    return pout / pin - 1.0;
}

}  // namespace

// The guided mode of a straight guide passes the window: the mode is an eigenmode of
// every segment of h, so only its tails beyond the walls (about 1e-8) are lost.
TEST(QuepSolver, StraightGuideTransmitsItsGuidedMode)
{
    for (int M : {10, 40}) {
        const QuepField q = straightsolve(M);
        EXPECT_NEAR(q.Pout(RIGHT, 0), 1.0, 1e-7) << M;
        EXPECT_LT(q.Pout(TOP) + q.Pout(BOTTOM), 1e-7) << M;
        EXPECT_LT(q.Pout(LEFT), 1e-7) << M;
        // The amplitude is the guided mode's phase over the window length.
        const Complex e = q.modes(LEFT)(0).efac(FORW, W.len());
        EXPECT_LT((q.Aout(RIGHT, 0) - e).abs(), 1e-7) << M;
    }
}

// Two identical perpendicular guides: the crossing is mirror-symmetric about the z axis,
// so top and bottom receive the same power. Transmission and crosstalk converge with the
// mode counts; the power balance shrinks with them.
TEST(QuepSolver, SymmetricCrossingConvergesAndSplitsEquallyUpAndDown)
{
    const int Ms[3] = {20, 40, 80};
    double T[3], X[3];
    for (int k = 0; k < 3; ++k) {
        QuepField q(queptest::crossing(), TE, W, Ms[k], W, Ms[k], 1);
        q.input(LEFT, Complex(1.0), 0);
        EXPECT_EQ(q.quepsim(0.01), 1) << Ms[k];
        EXPECT_NEAR(q.Pout(TOP), q.Pout(BOTTOM), 1e-8);
        EXPECT_NEAR(q.Pout(TOP, 0), q.Pout(BOTTOM, 0), 1e-8);
        EXPECT_LT(std::fabs(imbalance(q)), Ms[k] == 20 ? 3e-3 : 2e-4) << Ms[k];
        T[k] = q.Pout(RIGHT, 0);
        X[k] = q.Pout(TOP, 0);
    }
    EXPECT_GT(T[2], 0.8);
    EXPECT_GT(X[2], 0.01);
    EXPECT_LT(std::fabs(T[1] - T[2]), 0.2 * std::fabs(T[0] - T[2]));
    EXPECT_LT(std::fabs(T[1] - T[2]), 1e-3);
    EXPECT_LT(std::fabs(X[1] - X[2]), 1e-3);
}

// Lorentz reciprocity for unit-power modes: the amplitude from the left guide's mode to
// the top guide's mode equals that of the reverse path, to the truncation error of the
// expansions. TE meets it to about 1e-5 from 40 modes on; TM, whose tangential Ex jumps at
// the guides' faces, converges more slowly (6e-4 with 40 modes, 1e-4 with 80).
TEST(QuepSolver, ReciprocityOfAnAsymmetricCrossing)
{
    // Different guides along z (n 1.5, width 0.5) and along x (n 1.6).
    const Circuit c = queptest::circuit3(-0.25, 0.25, -0.2, 0.2,
                                         {{1.0, 1.6, 1.0}, {1.5, 1.6, 1.5}, {1.0, 1.6, 1.0}}, 1.0);
    // |A(left -> top) - A(top -> left)| with M modes in both fields.
    auto mismatch = [&c](Polarization p, int M) {
        QuepField a(c, p, W, M, W, M, 1);
        a.input(LEFT, Complex(1.0), 0);
        a.quepsim();
        QuepField b(c, p, W, M, W, M, 1);
        b.input(TOP, Complex(1.0), 0);
        b.quepsim();
        const Complex lt = a.Aout(TOP, 0), tl = b.Aout(LEFT, 0);
        EXPECT_GT(lt.abs(), 0.05) << p << " " << M;
        return (lt - tl).abs();
    };
    EXPECT_LT(mismatch(TE, 40), 1e-4);
    const double tm40 = mismatch(TM, 40), tm80 = mismatch(TM, 80);
    EXPECT_LT(tm40, 1e-3);
    EXPECT_LT(tm80, 0.5 * tm40);
}

// An index step of the guide inside the window (1.5 to 1.55 over 1 um): the bidirectional
// solver of the same structure gives the same reflection and transmission once its walls
// are far enough that the radiation they send back no longer matters; the quadridirectional
// window lets that radiation out through top and bottom.
TEST(QuepSolver, WeakStepAgreesWithTheBidirectionalSolver)
{
    const Circuit c = queptest::circuit3(-0.25, 0.25, -0.5, 0.5,
                                         {{1.0, 1.0, 1.0}, {1.5, 1.55, 1.5}, {1.0, 1.0, 1.0}}, 1.0);
    const Interval wz(-1.05, 1.05);
    QuepField q(c, TE, W, 30, wz, 30, 1);
    q.input(LEFT, Complex(1.0), 0);
    q.quepsim();

    BepField b(c, TE, Interval(-5.0, 5.0), 100, 1);
    b.input(SBLEFT, Complex(1.0), 0);
    b.bepsim();
    // The bidirectional amplitudes are referenced at the structure's boundaries -0.5 and
    // 0.5, the quadridirectional ones at the window edges: the input and both outgoing
    // waves travel 0.55 um more in the outer guide.
    const Mode& m = b(0)(0);
    const Complex e2 = m.efac(FORW, 0.55) * m.efac(FORW, 0.55);
    const Complex tb = b.Aout(SBRIGHT, 0) * e2, rb = b.Aout(SBLEFT, 0) * e2;
    // The two agree to about 1.5e-4, the same from 20 to 60 modes: what remains is the
    // difference of the two truncations of the radiation (walls against window).
    EXPECT_LT((q.Aout(RIGHT, 0) - tb).abs(), 5e-4);
    EXPECT_LT((q.Aout(LEFT, 0) - rb).abs(), 5e-4);
    EXPECT_GT(rb.abs(), 1e-2);
}

// A crossing whose four port slabs all differ: every projection at the window edges is
// onto a mode set of its own. For unit-power modes the scattering
// matrix between the guided modes of the four ports is symmetric (Lorentz reciprocity),
// and the power balance holds for light from every side.
TEST(QuepSolver, FourUnequalPortsScatterReciprocally)
{
    const Circuit c = queptest::unequalcrossing();
    const CBorder bs[4] = {LEFT, TOP, RIGHT, BOTTOM};
    Complex S[4][4];
    for (int i = 0; i < 4; ++i) {
        QuepField q(c, TE, W, 40, W, 40, 1);
        q.input(bs[i], Complex(1.0), 0);
        testing::internal::CaptureStderr();
        q.quepsim();
        testing::internal::GetCapturedStderr();
        for (int j = 0; j < 4; ++j) S[i][j] = q.Aout(bs[j], 0);
        // Measured: 3e-5 at most.
        EXPECT_LT(std::fabs(imbalance(q)), 1e-4) << bs[i];
    }
    // The port slabs differ.
    const QuepField q(c, W, W);
    EXPECT_NE(q.port(LEFT).n(0), q.port(RIGHT).n(0));
    EXPECT_NE(q.port(TOP).n(0), q.port(BOTTOM).n(0));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < i; ++j) {
            EXPECT_GT(S[i][j].abs(), 0.01) << i << " " << j;
            // Measured: 2e-5 at most.
            EXPECT_LT((S[i][j] - S[j][i]).abs(), 1e-4) << i << " " << j;
        }
}

// Structure interfaces exactly on the left and right window edges: h's outer segments
// (the guide of 1.5) differ from its first and last inner ones (1.7), so the interior is
// projected onto separate mode sets on either side of each edge; v's slices see only the
// inner section. The power balance holds as tightly as with enclosing windows, and the
// guided reflection and transmission agree with those of windows 0.3 um further out,
// carried over the extra length of guide.
TEST(QuepSolver, InterfacesOnTheWindowEdges)
{
    const double ni = 1.7;
    const Circuit c = queptest::circuit3(-0.25, 0.25, -0.5, 0.5,
                                         {{1.0, 1.0, 1.0}, {1.5, ni, 1.5}, {1.0, 1.0, 1.0}}, 1.0);
    const SegWgStruct sc(c);
    // h on the window (-0.5, 0.5) itself, with two dummy boundaries inside (nz >= 3).
    SegWgStruct hs(3);
    const double hz[4] = {-0.5, -0.1, 0.1, 0.5};
    for (int j = 0; j < 4; ++j) hs.hz(j) = hz[j];
    hs(0) = sc(0);
    for (int j = 1; j <= 3; ++j) hs(j) = sc(1);
    hs(4) = sc(2);
    // v: the cladding, core and cladding slices, homogeneous along z inside the window.
    SegWgStruct vs(1);
    vs.hz(0) = -0.25;
    vs.hz(1) = 0.25;
    vs(0) = testslabs::slab({-0.1, 0.1}, {1.0, 1.0, 1.0}, 1.0);
    vs(1) = testslabs::slab({-0.1, 0.1}, {ni, ni, ni}, 1.0);
    vs(2) = vs(0);
    QuepField q;
    q.cwx = W;
    q.cwz = Interval(-0.5, 0.5);
    q.h = BepField(hs);
    q.v = BepField(vs.expand(W));
    testing::internal::CaptureStderr();
    q.discretize(TE, 30, 30, 1);
    q.input(LEFT, Complex(1.0), 0);
    q.quepsim();
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(q.h(1).equal(q.h(0)));
    ASSERT_FALSE(q.h(4).equal(q.h(3)));
    // Measured: 3e-6 (and 3e-4 when the projection of either outer segment is reused for
    // its inner neighbour).
    EXPECT_LT(std::fabs(imbalance(q)), 2e-5);
    EXPECT_NEAR(q.Pout(TOP), q.Pout(BOTTOM), 1e-10);
    EXPECT_GT(q.Pout(LEFT, 0), 1e-3);

    QuepField e(c, TE, W, 30, Interval(-0.8, 0.8), 30, 1);
    e.input(LEFT, Complex(1.0), 0);
    testing::internal::CaptureStderr();
    e.quepsim();
    testing::internal::GetCapturedStderr();
    const Mode m = e.modes(LEFT)(0);
    const Complex e2 = m.efac(FORW, 0.3) * m.efac(FORW, 0.3);
    // Measured: 1.3e-3 and 2.3e-3, the difference of the two discretisations of the
    // radiation at the step.
    EXPECT_LT((e.Aout(RIGHT, 0) - q.Aout(RIGHT, 0) * e2).abs(), 4e-3);
    EXPECT_LT((e.Aout(LEFT, 0) - q.Aout(LEFT, 0) * e2).abs(), 4e-3);
}

TEST(QuepSolver, ProgressLineAndZeroInputs)
{
    QuepField q(queptest::straight(), TE, W, 6, W, 5, 1);
    testing::internal::CaptureStderr();
    const int acc = q.quepsim(0.1);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(acc, 0);
    EXPECT_TRUE(has(out, "QUEP (5 x 6)*(5 x 5) ........:....:.:... Ok.\nP_in=0, P_out=0, Rej.\n"))
        << out;
    for (CBorder bd : {RIGHT, TOP, LEFT, BOTTOM}) EXPECT_EQ(q.Pout(bd), 0.0);
    EXPECT_EQ(q.field(EY, 0.1, 0.3).sqabs(), 0.0);
}

// A 5 um window at 1 um in air is ten half wavelengths wide: box mode 10 of every air
// slice sits at its cutoff. The crossing must still be solved, with the results and the
// power balance of the windows 1e-6 um narrower and wider, which lie on either side of
// the cutoff.
TEST(QuepSolver, WindowOfWholeHalfWavelengthsJoinsItsNeighbours)
{
    struct Out {
        double t, x, r, imb;
    };
    auto solve = [](double a) {
        const Interval w(-a, a);
        QuepField q(queptest::crossing(), TE, w, 20, w, 20, 1);
        q.input(LEFT, Complex(1.0), 0);
        q.quepsim();
        return Out{q.Pout(RIGHT, 0), q.Pout(TOP, 0), q.Pout(LEFT, 0), imbalance(q)};
    };
    const Out c = solve(2.5);
    for (double a : {2.5 - 5e-7, 2.5 + 5e-7}) {
        const Out n = solve(a);
        EXPECT_NEAR(c.t, n.t, 1e-6) << a;
        EXPECT_NEAR(c.x, n.x, 1e-6) << a;
        EXPECT_NEAR(c.r, n.r, 1e-6) << a;
        EXPECT_NEAR(c.imb, n.imb, 1e-7) << a;
    }
    EXPECT_GT(c.t, 0.8);
    EXPECT_LT(std::fabs(c.imb), 1e-3);
}

TEST(QuepSolver, PowerBalanceBoundsAreStrict)
{
    EXPECT_EQ(quepbalance(1.0, 0.95, 0.1), 1);
    EXPECT_EQ(quepbalance(1.0, 0.9, 0.1), 0);
    EXPECT_EQ(quepbalance(1.0, 1.05, 0.1), 0);
    EXPECT_EQ(quepbalance(1.0, 1.0499, 0.1), 1);
    EXPECT_EQ(quepbalance(0.0, 0.0, 0.1), 0);
    // A solve that produced no finite numbers is rejected, not accepted by default.
    EXPECT_EQ(quepbalance(std::nan(""), 1.0, 0.1), 0);
    EXPECT_EQ(quepbalance(1.0, std::nan(""), 0.1), 0);
    EXPECT_EQ(quepbalance(INFINITY, INFINITY, 0.1), 0);
}

// quepsim() has no power test to reject a solution: one that is not a number (here from
// an input that is not one) ends the program instead of passing for a field.
TEST(QuepSolverDeathTest, NonFiniteSolutionEndsTheProgram)
{
    QuepField q(queptest::straight(), TE, W, 4, W, 4, 1);
    q.input(LEFT, Complex(std::nan(""), 0.0), 0);
    EXPECT_EXIT(q.quepsim(), ::testing::ExitedWithCode(1), msg("quepsim: solution not finite (singular block system)"));
    // The trial forms reject it and return.
    testing::internal::CaptureStderr();
    EXPECT_EQ(q.quepsim(0.1), 0);
    EXPECT_TRUE(has(testing::internal::GetCapturedStderr(), " not finite.\nP_in=nan"));
}

TEST(QuepSolverDeathTest, TooFewSegments)
{
    QuepField q;
    EXPECT_EXIT(q.quepsim(), ::testing::ExitedWithCode(1), msg("quepsim: #hor. segments: h.s.nz < 3"));
    QuepField r(queptest::straight(), TE, W, 3, W, 3, 1);
    r.v = BepField();
    EXPECT_EXIT(r.quepsim(), ::testing::ExitedWithCode(1), msg("quepsim: #vert. segments: v.s.nz < 3"));
}

// ---------------------------------------------------------------- trials

namespace {

// A guide well inside windows [0, 10] x [0, 20].
Circuit inner()
{
    return queptest::circuit3(4.75, 5.25, 9.0, 11.0, {{1.0, 1.0, 1.0}, {1.5, 1.5, 1.5}, {1.0, 1.0, 1.0}},
                              1.0);
}

}  // namespace

TEST(QuepSolverTrials, WindowsOfTheTrials)
{
    QuepField q(inner(), TE, Interval(0.0, 10.0), 4, Interval(0.0, 20.0), 4, 1);
    q.input(LEFT, Complex(1.0), 0);
    testing::internal::CaptureStderr();
    // pviol 0 accepts nothing.
    EXPECT_EQ(q.quepsim_s(3, 0.0, 0.1), 0);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(has(out, "Rej(0).\nx in (-1, 11), z in (-2, 22)\n")) << out;
    EXPECT_TRUE(has(out, "Rej(1).\nx in (1, 9), z in (2, 18)\n")) << out;
    EXPECT_TRUE(has(out, "Rej(2).\n")) << out;
    EXPECT_FALSE(has(out, "x in (-2, 12)")) << out;
    // The last rejected solution stays, on the windows of the last trial.
    EXPECT_DOUBLE_EQ(q.cwx.x0, 1.0);
    EXPECT_DOUBLE_EQ(q.cwz.x1, 18.0);
    EXPECT_EQ(q.h(0).num, 4);
    EXPECT_GT(q.Pout(RIGHT), 0.9);

    testing::internal::CaptureStderr();
    EXPECT_EQ(q.quepsim_s(0, 0.1, 0.1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    EXPECT_EQ(q.quepsim_s(1, 0.0, 0.1), 0);
    const std::string one = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(endswith(one, "Rej(0).\n")) << one;
    EXPECT_FALSE(has(one, "x in")) << one;

    testing::internal::CaptureStderr();
    EXPECT_EQ(q.quepsim_s(3, 0.1, 0.1), 1);
    EXPECT_TRUE(endswith(testing::internal::GetCapturedStderr(), "Acc(0).\n"));
}

// The shifts alternate outward and inward with growing size; the tenth trial would
// shrink the windows of inner() onto the guide. The trials end there and return 0, the
// last rejected solution in place on the windows of the ninth (shifted outward by five
// tenths of their lengths).
TEST(QuepSolverTrials, TrialsEndBeforeTheWindowsReachTheStructure)
{
    QuepField q(inner(), TE, Interval(0.0, 10.0), 4, Interval(0.0, 20.0), 4, 1);
    q.input(LEFT, Complex(1.0), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(q.quepsim_s(12, 0.0, 0.1), 0);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(has(out, "Rej(9).\nx in (4.75, 5.25), z in (9, 11)\nwindows reach the structure: no further trial.\n"))
        << out;
    EXPECT_FALSE(has(out, "Rej(10)")) << out;
    EXPECT_DOUBLE_EQ(q.cwx.x0, -5.0);
    EXPECT_DOUBLE_EQ(q.cwz.x1, 30.0);
    EXPECT_GT(q.Pout(RIGHT), 0.5);
}

TEST(QuepSolverTrials, VectorialRetryKeepsTheModeCounts)
{
    const double k0 = 6.283185307179586;
    QuepField q(inner(), Complex(0.3 * k0), Interval(0.0, 10.0), 3, Interval(0.0, 20.0), 4, 1);
    q.input(LEFT, Complex(1.0), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(q.quepsim_s(2, 0.0, 0.0), 0);
    testing::internal::GetCapturedStderr();
    // bshift 0 rebuilds on the entry windows.
    EXPECT_DOUBLE_EQ(q.cwx.x1, 10.0);
    EXPECT_EQ(q.h(0).num, 6);
    EXPECT_EQ(q.v(0).num, 8);
    EXPECT_NE(q.QF_vM, 0);
}

// A vectorial retry on moved windows (the bundles solve their members so) carries the
// TE- and TM-based guided inputs over as well: the result is that of a direct solve on
// the new windows with the same waves, for every component.
TEST(QuepSolverTrials, VectorialShiftedRetryCarriesTheGuidedInputs)
{
    const Circuit c = queptest::crossing();
    const double k0 = 6.283185307179586;
    const int M = 16;
    const Complex ky(0.3 * k0);
    QuepField a(c, ky, W, M, W, M, 1);
    a.input(LEFT, Complex(1.0), 0);
    a.input(LEFT, Complex(0.0, 0.5), M);  // TM-based mode of order 0
    a.input(BOTTOM, Complex(0.3, 0.2), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(a.quepsim_s(2, 0.0, 0.1), 0);
    ASSERT_NEAR(a.cwx.x0, -1.98, 1e-12);
    // The same waves given on the new windows, referenced 0.33 um further out.
    QuepField d(c, ky, a.cwx, M, a.cwz, M, 1);
    d.input(LEFT, d.modes(LEFT)(0).efac(FORW, -0.33), 0);
    d.input(LEFT, Complex(0.0, 0.5) * d.modes(LEFT)(M).efac(FORW, -0.33), M);
    d.input(BOTTOM, Complex(0.3, 0.2) * d.modes(BOTTOM)(0).efac(FORW, -0.33), 0);
    d.quepsim();
    testing::internal::GetCapturedStderr();
    const double pts[][2] = {{0.0, 0.0}, {0.8, -0.6}, {-1.1, 1.2}, {0.0, 1.3}, {1.4, 0.1}};
    for (Fcomp cp : {EX, EY, EZ, HX, HY, HZ}) {
        double fmax = 0.0, dmax = 0.0;
        for (const auto& p : pts) {
            const Complex fa = a.field(cp, p[0], p[1]), fd = d.field(cp, p[0], p[1]);
            fmax = std::fmax(fmax, fd.abs());
            dmax = std::fmax(dmax, (fa - fd).abs());
        }
        EXPECT_LT(dmax, 1e-4 * fmax) << "component " << cp;
    }
}

// A retry on moved windows keeps the incoming waves as they were given: each enters the
// rebuilt field as the same wave, projected onto the new port modes and carried from the
// entry edge to the new edge. Box modes of the old windows are not box modes of the new
// ones: a beam expanded in them at the top arrives at the old edge with its old profile.
TEST(QuepSolverTrials, ShiftedRetryCarriesTheInputsAsGiven)
{
    const Circuit c = queptest::crossing();
    QuepField a(c, TE, W, 40, W, 40, 1);
    a.input(LEFT, Complex(1.0), 0);
    a.input(TOP, Gaussianbeam(TE, 0.6, 0.7, 0.0, 1.0, 1.0), Complex(0.0, 0.5));
    const ModeArray m0 = a.modes(TOP);
    const Cvector in0 = a.v.b(a.v.s.nz + 1, SBLEFT);
    testing::internal::CaptureStderr();
    EXPECT_EQ(a.quepsim_s(2, 0.0, 0.1), 0);  // pviol 0: the second trial runs on wider windows
    testing::internal::GetCapturedStderr();
    ASSERT_NEAR(a.cwx.x1, 1.98, 1e-12);
    ASSERT_NEAR(a.cwz.x0, -1.98, 1e-12);

    // The incoming top wave at the old edge x = 1.65, before and after.
    const ModeArray mt = a.modes(TOP);
    const Cvector in = a.v.b(a.v.s.nz + 1, SBLEFT);
    double dmax = 0.0, fmax = 0.0, dindex = 0.0;
    for (double z = -1.6; z <= 1.6; z += 0.1) {
        Complex e(0.0), e0(0.0), ei(0.0);
        for (int k = 0; k < mt.num; ++k) {
            e += in(k) * mt(k).cfield(EY, BACK, z) * mt(k).efac(BACK, 1.65 - 1.98);
            // The old amplitudes put on the new modes of the same index.
            ei += in0(k) * mt(k).cfield(EY, BACK, z) * mt(k).efac(BACK, 1.65 - 1.98);
        }
        for (int k = 0; k < m0.num; ++k) e0 += in0(k) * m0(k).cfield(EY, BACK, z);
        fmax = std::fmax(fmax, e0.abs());
        dmax = std::fmax(dmax, (e - e0).abs());
        dindex = std::fmax(dindex, (ei - e0).abs());
    }
    EXPECT_LT(dmax, 1e-2 * fmax) << dmax << " of " << fmax;
    EXPECT_GT(dindex, 0.2 * fmax) << dindex << " of " << fmax;

    // The guided input gives the field of a direct solve on the new windows with the
    // guided mode referenced at the new edge, to the projection of one guided mode onto
    // the other.
    QuepField d(c, TE, a.cwx, 40, a.cwz, 40, 1);
    d.input(LEFT, d.modes(LEFT)(0).efac(FORW, -0.33), 0);
    QuepField g(a);
    g.v.setb(g.v.s.nz + 1, SBLEFT, Cvector(mt.num));
    g.quepsim();
    d.quepsim();
    fmax = 0.0;
    dmax = 0.0;
    const double pts[][2] = {{0.0, 0.0}, {0.8, -0.6}, {-1.1, 1.2}, {0.0, 1.3}, {1.4, 0.1}};
    for (const auto& p : pts) {
        const Complex fg = g.field(EY, p[0], p[1]), fd = d.field(EY, p[0], p[1]);
        fmax = std::fmax(fmax, fd.abs());
        dmax = std::fmax(dmax, (fg - fd).abs());
    }
    EXPECT_LT(dmax, 1e-5 * fmax) << dmax << " of " << fmax;
}

TEST(QuepSolverTrialsDeathTest, InputInAnEvanescentModeIsNotCarried)
{
    // A stored amplitude on a mode that carries no power cannot be projected.
    QuepField e(queptest::straight(), TE, W, 40, W, 40, 1);
    const ModeArray ml = e.modes(LEFT);
    const int k = ml.num - 1;
    ASSERT_EQ(ml(k).ppt, EVANESC);
    Cvector ev(ml.num);
    ev(k) = Complex(1.0);
    e.h.setf(0, SBRIGHT, ev);
    EXPECT_EXIT(e.quepsim_s(2, 0.0, 0.1), ::testing::ExitedWithCode(1),
                msg("quepsim_s: input in a non-propagating mode, no retry"));
}

// Quadridirectional field: the four borders, inputs, amplitudes, powers and inspection.

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "quep/quepfld.h"
#include "tests/quep/queptest.h"

using queptest::msg;

namespace {

QuepField field3()
{
    // Three modes in every segment of both fields.
    return QuepField(queptest::straight(), TE, Interval(-2.0, 2.0), 3, Interval(-2.5, 2.5), 3, 1);
}

}  // namespace

TEST(QuepFieldBorders, PortsAndModesOfTheFourSides)
{
    const QuepField q = field3();
    // LEFT and RIGHT: the guide's slab along x; BOTTOM and TOP: homogeneous cladding
    // slices along z.
    EXPECT_DOUBLE_EQ(q.port(LEFT).n(1), 1.5);
    EXPECT_DOUBLE_EQ(q.port(RIGHT).n(1), 1.5);
    EXPECT_DOUBLE_EQ(q.port(BOTTOM).n(1), 1.0);
    EXPECT_DOUBLE_EQ(q.port(TOP).n(1), 1.0);
    EXPECT_EQ(q.modes(LEFT).num, 3);
    // The modes of the TOP border are slab modes along z between walls at cwz.
    const ModeArray mt = q.modes(TOP);
    EXPECT_NEAR(mt(0).bp_b, -2.5, 1e-12);
    EXPECT_NEAR(mt(0).bp_t, 2.5, 1e-12);
}

TEST(QuepFieldBorders, InputsGoToTheMappedPort)
{
    QuepField q = field3();
    q.input(BOTTOM, Complex(0.25, 0.5), 1);
    q.input(TOP, Complex(2.0), 0);
    q.input(LEFT, Complex(1.0), 0);
    const Cvector vb = q.v.f(0, SBRIGHT);
    EXPECT_DOUBLE_EQ(vb(1).re, 0.25);
    EXPECT_DOUBLE_EQ(vb(1).im, 0.5);
    EXPECT_DOUBLE_EQ(q.v.b(q.v.s.nz + 1, SBLEFT)(0).re, 2.0);
    EXPECT_DOUBLE_EQ(q.Pin(LEFT), 1.0);
    EXPECT_DOUBLE_EQ(q.Pin(RIGHT), 0.0);
    EXPECT_DOUBLE_EQ(q.Pin(TOP), 4.0);
    EXPECT_NEAR(q.Pin(BOTTOM), 0.3125, 1e-15);
    // Invalid borders: no change, zero amplitude and power.
    QuepField r(q);
    r.input(static_cast<CBorder>(5), Complex(1.0), 0);
    r.input(static_cast<CBorder>(-1), Complex(1.0), r.modes(LEFT)(0));
    EXPECT_DOUBLE_EQ(r.Pin(LEFT), 1.0);
    EXPECT_DOUBLE_EQ(r.Pin(BOTTOM), q.Pin(BOTTOM));
    EXPECT_EQ(r.Pout(static_cast<CBorder>(4)), 0.0);
    EXPECT_EQ(r.Pout(static_cast<CBorder>(-1)), 0.0);
    EXPECT_EQ(r.Pin(static_cast<CBorder>(9)), 0.0);
    EXPECT_EQ(r.Aout(static_cast<CBorder>(7), 0).sqabs(), 0.0);
}

TEST(QuepFieldBordersDeathTest, InvalidBordersAndOrders)
{
    QuepField q = field3();
    EXPECT_EXIT(q.port(static_cast<CBorder>(4)), ::testing::ExitedWithCode(1),
                msg("port, boundary type"));
    EXPECT_EXIT(q.modes(static_cast<CBorder>(-2)), ::testing::ExitedWithCode(1),
                msg("modes, boundary type"));
    EXPECT_EXIT(q.inspect(static_cast<CBorder>(4)), ::testing::ExitedWithCode(1),
                "^\nquepfld: modes, boundary type\\.\n$");
    // The bidirectional unit's own message, naming its port.
    EXPECT_EXIT(q.input(BOTTOM, Complex(1.0), 3), ::testing::ExitedWithCode(1),
                "bepfld: input: order, SBLEFT\\.");
    // A beam without width has no unit-power amplitude (it would give P_in = NaN).
    for (double w : {0.0, -0.5, std::nan("")}) {
        const Gaussianbeam gb(TE, w, 0.0, 0.0, 1.0, 1.0);
        EXPECT_EXIT(q.input(LEFT, gb, Complex(1.0)), ::testing::ExitedWithCode(1),
                    msg("input: Gaussian beam width not positive"))
            << w;
        EXPECT_EXIT(q.h.input(SBLEFT, gb, Complex(1.0)), ::testing::ExitedWithCode(1),
                    msg("input: Gaussian beam width not positive", "bepfld"))
            << w;
    }
}

TEST(QuepFieldBorders, InspectListsTheFourBordersInOrder)
{
    QuepField q = field3();
    q.input(LEFT, Complex(0.0, 2.0), 0);
    testing::internal::CaptureStderr();
    q.inspect();
    const std::string out = testing::internal::GetCapturedStderr();
    const ModeArray ml = q.modes(LEFT);
    char first[128];
    snprintf(first, sizeof(first), "L[0] %s bq = %g  |A_in| = %g  |A_out| = %g\n", ml(0).ids,
             ml(0).betaq, 2.0, 0.0);
    EXPECT_EQ(out.compare(0, strlen(first), first), 0) << out;
    // Four blocks of three lines, each followed by an empty line, in the order L, T, R, B.
    std::string letters;
    size_t p = 0;
    int lines = 0, empty = 0;
    while (p < out.size()) {
        const size_t e = out.find('\n', p);
        const std::string line = out.substr(p, e - p);
        if (line.empty()) {
            ++empty;
        } else {
            ++lines;
            if (letters.empty() || letters.back() != line[0]) letters += line[0];
        }
        p = e + 1;
    }
    EXPECT_EQ(letters, "LTRB");
    EXPECT_EQ(lines, 12);
    EXPECT_EQ(empty, 4);
}

// ---------------------------------------------------------------- ports of solved fields

namespace {

const Interval WQ(-1.65, 1.65);
const CBorder BORDERS[4] = {LEFT, TOP, RIGHT, BOTTOM};

// The crossing of four unequal ports, scalar TE, lit from the left and from below.
QuepField scalarlit()
{
    QuepField q(queptest::unequalcrossing(), TE, WQ, 20, WQ, 20, 1);
    q.input(LEFT, Complex(1.0), 0);
    q.input(BOTTOM, Complex(0.3, -0.4), 0);
    testing::internal::CaptureStderr();
    q.quepsim();
    testing::internal::GetCapturedStderr();
    return q;
}

}  // namespace

// Every port quantity of a scalar field against the stored amplitudes of its own modes:
// the projection onto a port mode is that mode's amplitude (to the orthogonality of the
// guided modes, computed with open sides, to the box modes: about 1e-6), the
// polarisation forms of a scalar field count all its modes, and the guided power is that
// of the guided modes of each port.
TEST(QuepFieldBorders, ScalarPortQuantitiesAgreeWithTheStoredAmplitudes)
{
    const QuepField q = scalarlit();
    for (CBorder b : BORDERS) {
        const ModeArray ma = q.modes(b);
        ASSERT_GT(ma(0).npcB, 0.0) << b;
        EXPECT_GT(q.Pout(b, 0), 1e-4) << b;
        double guided = 0.0;
        for (int k = 0; k < ma.num; ++k)
            if (ma(k).npcB > 0.0) guided += q.Pout(b, k);
        for (int k : {0, 1, 3}) {
            const Complex a = q.Aout(b, k);
            EXPECT_LT((q.Aout(b, ma(k)) - a).abs(), 1e-4) << b << " " << k;
            EXPECT_NEAR(q.Pout(b, ma(k)), q.Pout(b, k), 1e-4 * (a.abs() + 1e-3)) << b << " " << k;
        }
        EXPECT_GT(q.Pout(b), q.Pout(b, 0)) << b;
        EXPECT_EQ(q.Pout(b, TE), q.Pout(b));
        EXPECT_EQ(q.Pout(b, TM), q.Pout(b));
        EXPECT_NEAR(q.Pgout(b), guided, 1e-15) << b;
        EXPECT_EQ(q.Pgout(b, TE), q.Pgout(b));
        EXPECT_EQ(q.Pgout(b, TM), q.Pgout(b));
    }
}

// A vectorial field at oblique incidence: the TE- and TM-based parts of every port add up
// to its total, each mode's power is its squared amplitude, and the amplitudes carried
// along the port guide change their phase only, the incoming and the outgoing wave in
// opposite senses.
TEST(QuepFieldBorders, VectorialPortQuantitiesByPolarisationAndPosition)
{
    const Complex amp(0.6, 0.8);
    QuepField q(queptest::unequalcrossing(), LEFT, TE, 0, amp, 25.0, WQ, 12, WQ, 12, 1);
    testing::internal::CaptureStderr();
    q.quepsim();
    testing::internal::GetCapturedStderr();
    for (CBorder b : BORDERS) {
        const double p = q.Pout(b);
        EXPECT_GT(p, 1e-5) << b;
        EXPECT_NEAR(q.Pout(b, TE) + q.Pout(b, TM), p, 1e-14) << b;
        EXPECT_NEAR(q.Pgout(b, TE) + q.Pgout(b, TM), q.Pgout(b), 1e-14) << b;
        EXPECT_LE(q.Pgout(b), p * (1 + 1e-14)) << b;
        for (Polarization pol : {TE, TM})
            EXPECT_NEAR(q.Pout(b, pol, 0), q.Aout(b, pol, 0).sqabs(), 1e-14) << b << pol;
    }
    EXPECT_GT(q.Pout(LEFT, TM), 1e-4);
    // The incoming wave at the left edge is the one fed in.
    const double z0 = q.cwz.x0, d = -0.7;
    EXPECT_LT((q.Ain(LEFT, TE, 0, z0) - amp).abs(), 1e-15);
    const Complex in = q.Ain(LEFT, TE, 0, z0 + d) / amp;
    const Complex out = q.Aout(LEFT, TE, 0, z0 + d) / q.Aout(LEFT, TE, 0);
    EXPECT_NEAR(in.abs(), 1.0, 1e-12);
    EXPECT_NEAR(out.abs(), 1.0, 1e-12);
    EXPECT_LT((in * out - Complex(1.0)).abs(), 1e-12);
    EXPECT_GT((in - Complex(1.0)).abs(), 0.1);
    // Through the top the outgoing wave travels towards +x.
    const double x1 = q.cwx.x1;
    const Complex top = q.Aout(TOP, TM, 0, x1 + 0.4) / q.Aout(TOP, TM, 0, x1);
    EXPECT_NEAR(top.abs(), 1.0, 1e-12);
    const ModeArray mt = q.modes(TOP);
    const int t = mt.num / 2;
    EXPECT_LT((top - mt(t).efac(FORW, 0.4)).abs(), 1e-12);
}

// A unit-power Gaussian beam through the top, whose port slab is the homogeneous cladding
// of index 1.2 along z: its projection onto the port modes keeps its power (the beam is
// well inside the window), times |A|^2 for the amplitude A.
TEST(QuepFieldBorders, GaussianBeamInputKeepsItsPower)
{
    QuepField q(queptest::unequalcrossing(), TE, WQ, 8, WQ, 60, 1);
    ASSERT_DOUBLE_EQ(q.port(TOP).n(0), 1.2);
    ASSERT_DOUBLE_EQ(q.port(TOP).n(2), 1.3);
    // The top slab is 1.2 below z = -0.2: a beam in that part of the window.
    const Gaussianbeam gb(TE, 0.35, -0.9, 10.0, 1.0, 1.2);
    QuepField r(q);
    q.input(TOP, gb);
    EXPECT_NEAR(q.Pin(TOP), 1.0, 2e-2);
    r.input(TOP, gb, Complex(0.0, 2.0));
    EXPECT_NEAR(r.Pin(TOP), 4.0 * q.Pin(TOP), 1e-12);
    EXPECT_EQ(q.Pin(LEFT) + q.Pin(RIGHT) + q.Pin(BOTTOM), 0.0);
}

// The scalar, vectorial and oblique set-ups given a circuit or its segmented structure,
// with and without the quiet flag, build the same fields: the same modes in every
// segment of both fields and the same inputs.
TEST(QuepFieldSetup, EverySetUpFormBuildsTheSameField)
{
    const Circuit c = queptest::unequalcrossing();
    const SegWgStruct s(c);
    const Complex ky(2.0), amp(0.0, 1.0);
    auto quiet = [](const std::function<QuepField()>& make) {
        testing::internal::CaptureStderr();
        QuepField q = make();
        testing::internal::GetCapturedStderr();
        return q;
    };
    struct Case {
        const char* name;
        std::function<QuepField()> make, ref;
    };
    const Case cases[] = {
        {"scalar, structure", [&] { return QuepField(s, TM, WQ, 5, WQ, 4, 1); },
         [&] { return QuepField(c, TM, WQ, 5, WQ, 4, 1); }},
        {"scalar, structure, banner", [&] { return QuepField(s, TM, WQ, 5, WQ, 4); },
         [&] { return QuepField(c, TM, WQ, 5, WQ, 4, 1); }},
        {"vectorial, circuit, quiet", [&] { return QuepField(c, ky, WQ, 4, WQ, 3, 1); },
         [&] { return QuepField(c, ky, WQ, 4, WQ, 3); }},
        {"vectorial, structure", [&] { return QuepField(s, ky, WQ, 4, WQ, 3, 1); },
         [&] { return QuepField(c, ky, WQ, 4, WQ, 3); }},
        {"vectorial, structure, banner", [&] { return QuepField(s, ky, WQ, 4, WQ, 3); },
         [&] { return QuepField(c, ky, WQ, 4, WQ, 3); }},
        {"oblique, circuit, banner", [&] { return QuepField(c, BOTTOM, TM, 0, amp, 20.0, WQ, 4, WQ, 3); },
         [&] { return QuepField(c, BOTTOM, TM, 0, amp, 20.0, WQ, 4, WQ, 3, 1); }},
        {"oblique, structure", [&] { return QuepField(s, BOTTOM, TM, 0, amp, 20.0, WQ, 4, WQ, 3, 1); },
         [&] { return QuepField(c, BOTTOM, TM, 0, amp, 20.0, WQ, 4, WQ, 3, 1); }},
        {"oblique, structure, banner", [&] { return QuepField(s, BOTTOM, TM, 0, amp, 20.0, WQ, 4, WQ, 3); },
         [&] { return QuepField(c, BOTTOM, TM, 0, amp, 20.0, WQ, 4, WQ, 3, 1); }},
    };
    for (const Case& k : cases) {
        const QuepField a = quiet(k.make), b = quiet(k.ref);
        EXPECT_EQ(a.QF_vM, b.QF_vM) << k.name;
        EXPECT_EQ(a.QF_pol, b.QF_pol) << k.name;
        EXPECT_NEAR((a.QF_ky - b.QF_ky).abs(), 0.0, 1e-14) << k.name;
        for (const BepField* f : {&a.h, &a.v}) {
            const BepField& g = (f == &a.h) ? b.h : b.v;
            ASSERT_EQ(f->s.nz, g.s.nz) << k.name;
            for (int j = 0; j <= f->s.nz + 1; ++j) {
                ASSERT_EQ((*f)(j).num, g(j).num) << k.name << " " << j;
                for (int i = 0; i < g(j).num; ++i)
                    EXPECT_EQ((*f)(j)(i).betaq, g(j)(i).betaq) << k.name << " " << j << " " << i;
            }
        }
        for (CBorder bd : BORDERS) EXPECT_EQ(a.Pin(bd), b.Pin(bd)) << k.name << " " << bd;
    }
    // The oblique set-up feeds its mode.
    EXPECT_NEAR(quiet(cases[6].make).Pin(BOTTOM), 1.0, 1e-15);
}

// The vectorial profiles do not depend on ky (only kz = sqrt(betaq - ky^2) does): sets
// discretised for one ky and made vectorial for another solve like sets discretised for
// the second one.
TEST(QuepFieldSetup, VectorifiedSetsSolveLikeSetsDiscretisedForTheirWavenumber)
{
    const Complex ky1(1.5), ky2(3.0);
    auto lit = [](QuepField& q) {
        q.input(LEFT, Complex(1.0), 0);
        q.input(BOTTOM, Complex(0.3, -0.4), q.modes(BOTTOM).num / 2);
        testing::internal::CaptureStderr();
        q.quepsim();
        testing::internal::GetCapturedStderr();
    };
    QuepField v(queptest::unequalcrossing(), ky1, WQ, 8, WQ, 8, 1);
    v.vectorify(ky2);
    v.check();
    EXPECT_NEAR((v.QF_ky - ky2).abs(), 0.0, 1e-15);
    lit(v);
    QuepField d(queptest::unequalcrossing(), ky2, WQ, 8, WQ, 8, 1);
    lit(d);
    for (CBorder b : BORDERS) {
        EXPECT_GT(d.Pout(b), 1e-4) << b;
        for (Polarization p : {TE, TM})
            for (int o : {0, 2}) EXPECT_LT((v.Aout(b, p, o) - d.Aout(b, p, o)).abs(), 1e-10) << b << p << o;
    }
}

// The two phase adjustments of the principal component at a point and at the mesh
// maximum: the component becomes real and positive there, and |field| stays.
TEST(QuepFieldEvaluation, PhaseAdjustmentAtAPointAndAtTheMeshMaximum)
{
    QuepField q = scalarlit();
    const double x = -0.3, z = 0.7;
    const Complex before = q.field(EY, x, z);
    q.adjustphase(x, z);
    const Complex at = q.field(EY, x, z);
    EXPECT_GT(at.re, 0.0);
    EXPECT_NEAR(at.im, 0.0, 1e-12 * at.abs());
    EXPECT_NEAR(at.abs(), before.abs(), 1e-12 * before.abs());

    q.adjustphase(12, 9);
    Complex strongest(0.0);
    for (int i = 0; i <= 12; ++i)
        for (int j = 0; j <= 9; ++j) {
            const Complex f = q.field(EY, q.cwx.x0 + i * q.cwx.len() / 12, q.cwz.x0 + j * q.cwz.len() / 9);
            if (f.sqabs() > strongest.sqabs()) strongest = f;
        }
    EXPECT_GT(strongest.re, 0.0);
    EXPECT_NEAR(strongest.im, 0.0, 1e-9 * strongest.abs());
    EXPECT_NEAR(q.field(EY, x, z).abs(), before.abs(), 1e-12 * before.abs());
}

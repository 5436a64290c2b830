// Quadridirectional field container: construction on a structure and windows, copies,
// the consistency test and the quep-field file.

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "quep/quepfld.h"
#include "tests/quep/queptest.h"
#include "tests/testutil.h"

using queptest::msg;

namespace {

// The straight guide discretised with few modes, quietly.
QuepField smallfield(Polarization p = TE, int Mx = 6, int Mz = 5)
{
    return QuepField(queptest::straight(), p, Interval(-2.0, 2.0), Mx, Interval(-2.5, 2.5), Mz, 1);
}

}  // namespace

TEST(QuepFieldContainer, GeometryOfBothFields)
{
    // One inner segment (nz = 1): h gets the window edges as outer boundaries, three inner
    // segments; v is the structure sliced at its two layer boundaries, likewise expanded.
    const SegWgStruct st(queptest::straight());
    ASSERT_EQ(st.nz, 1);
    const QuepField q(st, Interval(-2.0, 2.0), Interval(-3.0, 4.0));
    ASSERT_EQ(q.h.s.nz, 3);
    EXPECT_DOUBLE_EQ(q.h.s.hz(0), -3.0);
    EXPECT_DOUBLE_EQ(q.h.s.hz(1), -1.0);
    EXPECT_DOUBLE_EQ(q.h.s.hz(2), 1.0);
    EXPECT_DOUBLE_EQ(q.h.s.hz(3), 4.0);
    ASSERT_EQ(q.v.s.nz, 3);
    EXPECT_DOUBLE_EQ(q.v.s.hz(0), -2.0);
    EXPECT_DOUBLE_EQ(q.v.s.hz(1), -0.25);
    EXPECT_DOUBLE_EQ(q.v.s.hz(2), 0.25);
    EXPECT_DOUBLE_EQ(q.v.s.hz(3), 2.0);
    EXPECT_DOUBLE_EQ(q.cwx.x0, -2.0);
    EXPECT_DOUBLE_EQ(q.cwz.x1, 4.0);
    EXPECT_EQ(q.QF_ky.sqabs(), 0.0);
    // The core slice of v is the core index along all z.
    EXPECT_DOUBLE_EQ(q.v.s(2).n(0), 1.5);
    EXPECT_DOUBLE_EQ(q.v.s(1).n(0), 1.0);
}

TEST(QuepFieldContainerDeathTest, StructureAndWindowsRefused)
{
    Circuit c = queptest::straight();
    SegWgStruct st(c);
    // Two segments and one boundary: no inner segment, refused before the windows.
    SegWgStruct flat(0);
    for (int s = 0; s < 2; ++s) flat(s) = st(0);
    flat.hz(0) = 0.0;
    EXPECT_EXIT(QuepField(flat, Interval(5.0, 6.0), Interval(5.0, 6.0)),
                ::testing::ExitedWithCode(1), msg("at least one inner segment (hst.nz >=1) required"));
    const Interval wz(-2.0, 2.0), wx(-2.0, 2.0);
    EXPECT_EXIT(QuepField(st, Interval(-0.25, 2.0), wz), ::testing::ExitedWithCode(1),
                msg("illegal computational window (1)"));
    EXPECT_EXIT(QuepField(st, Interval(-2.0, 0.25), wz), ::testing::ExitedWithCode(1),
                msg("illegal computational window (2)"));
    EXPECT_EXIT(QuepField(st, wx, Interval(-1.0, 2.0)), ::testing::ExitedWithCode(1),
                msg("illegal computational window (3)"));
    EXPECT_EXIT(QuepField(st, wx, Interval(-2.0, 1.0)), ::testing::ExitedWithCode(1),
                msg("illegal computational window (4)"));
}

TEST(QuepFieldContainer, CopiesAreDeepAndSelfAssignmentKeeps)
{
    QuepField q = smallfield();
    QuepField c(q);
    c.h.adjustphase(1.0);
    c.cwx = Interval(7.0, 8.0);
    EXPECT_DOUBLE_EQ(q.cwx.x0, -2.0);
    EXPECT_EQ(c.h(0).num, q.h(0).num);
    QuepField& self = q;
    q = self;
    EXPECT_EQ(q.h(0).num, 6);
    EXPECT_EQ(q.v(0).num, 5);
    EXPECT_DOUBLE_EQ(q.QF_lambda, 1.0);
    EXPECT_EQ(q.QF_pol, TE);
    EXPECT_EQ(q.QF_vM, 0);
}

TEST(QuepFieldFile, RoundTripRestoresFieldsWindowsAndDerivedValues)
{
    ScopedTempDir tmp;
    QuepField q = smallfield(TM);
    q.input(LEFT, Complex(0.5, -0.25), 0);
    q.input(BOTTOM, Complex(0.0, 1.0), 0);
    q.write('0', '1');
    const std::string text = readfile("sla01.qep");
    // The labels in the order of the blocks.
    const char* labels[] = {"## QuepField ##", "## BepField, horizontal ##", "## BepField ##",
                            "## BepField, vertical ##", "## BepField ##", "## CW, vertical ##",
                            "## CW, horizontal ##"};
    size_t pos = 0;
    for (const char* l : labels) {
        const size_t p = text.find(l, pos);
        ASSERT_NE(p, std::string::npos) << l;
        pos = p + 1;
    }

    QuepField r;
    r.read('0', '1');
    EXPECT_EQ(r.QF_pol, TM);
    EXPECT_DOUBLE_EQ(r.QF_lambda, 1.0);
    EXPECT_EQ(r.QF_vM, 0);
    EXPECT_DOUBLE_EQ(r.cwx.x0, -2.0);
    EXPECT_DOUBLE_EQ(r.cwz.x1, 2.5);
    ASSERT_EQ(r.h.s.nz, q.h.s.nz);
    ASSERT_EQ(r.v.s.nz, q.v.s.nz);
    EXPECT_EQ(r.h(1).num, 6);
    EXPECT_EQ(r.v(1).num, 5);
    EXPECT_NEAR(r.h(0)(3).betaq, q.h(0)(3).betaq, 1e-12 * std::fabs(q.h(0)(3).betaq));
    const Cvector a = r.h.f(0, SBRIGHT), b = r.v.f(0, SBRIGHT);
    EXPECT_DOUBLE_EQ(a(0).re, 0.5);
    EXPECT_DOUBLE_EQ(a(0).im, -0.25);
    EXPECT_DOUBLE_EQ(b(0).im, 1.0);
}

TEST(QuepFieldFileDeathTest, UnreadableAndInconsistentFiles)
{
    ScopedTempDir tmp;
    QuepField r;
    EXPECT_EXIT(r.read(stdout), ::testing::ExitedWithCode(1), msg("QuepField: read"));
    // A missing file is named, not read from a null stream.
    EXPECT_EXIT(r.read('x', 'y'), ::testing::ExitedWithCode(1), msg("read: cannot open slaxy.qep"));
    // A field without modes cannot be checked: a message, not a read of mode 0.
    QuepField e(SegWgStruct(queptest::straight()), Interval(-2.0, 2.0), Interval(-2.0, 2.0));
    EXPECT_EXIT(e.check(), ::testing::ExitedWithCode(1), msg("check: no modes in segment 0 of h"));
    // Nor a file of such a field.
    e.write('e', '0');
    EXPECT_EXIT(r.read('e', '0'), ::testing::ExitedWithCode(1), "check: no modes in segment 0");
}

// The windows and both constituent fields are checked as a field built here would be:
// by check() and on reading a file of the damaged field.
TEST(QuepFieldFileDeathTest, DamagedWindowsAndFieldsRefused)
{
    ScopedTempDir tmp;
    const double nan = std::nan("");
    struct Case {
        const char* what;
        std::function<void(QuepField&)> damage;
        std::string want;      // check() on the damaged field
        std::string readwant;  // read() of its file, when another reader refuses first
    } cases[] = {
        {"cwx NaN", [&](QuepField& q) { q.cwx.x0 = nan; }, msg("check: computational window"), ""},
        {"cwz reversed", [](QuepField& q) { std::swap(q.cwz.x0, q.cwz.x1); },
         msg("check: computational window"), ""},
        {"h boundaries reversed", [](QuepField& q) { std::swap(q.h.s.hz(1), q.h.s.hz(2)); },
         msg("SegWgStruct: consistency, hz: order", "structure"), ""},
        {"v mode without a slab", [](QuepField& q) { q.v(1)(0) = Mode(); },
         msg("check: segment 1, mode 0: mode without a slab", "bepfld"),
         msg("ModeArray: read: mode 0 without a slab", "slamarr")},
    };
    for (const Case& c : cases) {
        QuepField q = smallfield();
        c.damage(q);
        EXPECT_EXIT(q.check(), ::testing::ExitedWithCode(1), c.want) << c.what;
        q.write('d', 'q');
        QuepField r;
        EXPECT_EXIT(r.read('d', 'q'), ::testing::ExitedWithCode(1),
                    c.readwant.empty() ? c.want : c.readwant) << c.what;
    }
}

TEST(QuepFieldFileDeathTest, WallsAgainstStoredWindows)
{
    ScopedTempDir tmp;
    // Walls 1e-8 from the stored window pass, 1e-6 are refused.
    QuepField q = smallfield();
    q.cwz = Interval(-2.5 + 1e-8, 2.5);
    q.write('a', 'a');
    QuepField r;
    r.read('a', 'a');
    EXPECT_DOUBLE_EQ(r.cwz.x0, -2.5 + 1e-8);
    q.cwz = Interval(-2.5 + 1e-6, 2.5);
    q.write('a', 'b');
    EXPECT_EXIT(r.read('a', 'b'), ::testing::ExitedWithCode(1), msg("check: mode boundary mismatch"));
}

TEST(QuepFieldContainerDeathTest, VectorialWavenumberMustBeUnique)
{
    // ky of one segment's modes 1e-7 away passes (squared difference 1e-14 <= 1e-13),
    // 1e-6 fails.
    const double k0 = 2.0 * 3.141592653589793;
    QuepField q(queptest::straight(), Complex(0.2 * k0), Interval(-2.0, 2.0), 3,
                Interval(-2.5, 2.5), 3, 1);
    ASSERT_NE(q.QF_vM, 0);
    QuepField a(q);
    a.v(2)(1).ky = Complex(0.2 * k0 + 1e-7);
    a.check();
    QuepField b(q);
    b.v(2)(1).ky = Complex(0.2 * k0 + 1e-6);
    EXPECT_EXIT(b.check(), ::testing::ExitedWithCode(1), msg("check: ky not unique"));
    QuepField c(q);
    c.h(1)(0).vM = 0;
    EXPECT_EXIT(c.check(), ::testing::ExitedWithCode(1), msg("check: vM not unique"));
}

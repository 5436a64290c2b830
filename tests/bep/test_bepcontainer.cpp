// BepField container: guarded amplitude access, copies, clearing, consistency test and
// the bep-field file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include <sys/stat.h>

#include "bep/bepfld.h"
#include "tests/bep/beptest.h"
#include "tests/testutil.h"

namespace {

using beptest::cv;

// Field of the gap structure with a small TE spectrum in every segment and amplitudes
// with all mantissa bits set in every vector.
BepField filledfield()
{
    BepField f(beptest::gapstruct(0.7));
    for (int i = 0; i < 3; ++i)
        modespectrum(f.s(i), TE, Interval(-2.0, 2.5), 4 + i, f(i), 1);
    for (int i = 0; i < 3; ++i) {
        const int n = f(i).num;
        Cvector a(n), b(n), c(n), d(n);
        for (int k = 0; k < n; ++k) {
            a(k) = Complex(1.0 / 3.0 + k, -2.0 / 7.0 * (i + 1));
            b(k) = Complex(std::sqrt(2.0) * k, 1e-17 / 3.0);
            c(k) = Complex(-0.1 * (k + 1), 1.0 / 9.0);
            d(k) = Complex(1e300 / 7.0, -3.3e-300);
        }
        f.setf(i, SBLEFT, a);
        f.setf(i, SBRIGHT, b);
        f.setb(i, SBLEFT, c);
        f.setb(i, SBRIGHT, d);
    }
    f.check();
    return f;
}

void expectsamebits(const Cvector& a, const Cvector& b)
{
    ASSERT_EQ(a.nel, b.nel);
    for (int k = 0; k < a.nel; ++k) {
        EXPECT_EQ(std::memcmp(&a.m[k].re, &b.m[k].re, sizeof(double)), 0) << k;
        EXPECT_EQ(std::memcmp(&a.m[k].im, &b.m[k].im, sizeof(double)), 0) << k;
    }
}

void expectsamefield(const BepField& a, const BepField& b)
{
    ASSERT_EQ(a.s.nz, b.s.nz);
    for (int i = 0; i <= a.s.nz + 1; ++i) {
        EXPECT_TRUE(a.s(i).equal(b.s(i)));
        ModeArray ma = a(i), mb = b(i);
        EXPECT_EQ(ma.equal(mb), 1) << i;
        for (SBorder p : {SBLEFT, SBRIGHT}) {
            expectsamebits(a.f(i, p), b.f(i, p));
            expectsamebits(a.b(i, p), b.b(i, p));
        }
    }
    EXPECT_EQ(a.BF_pol, b.BF_pol);
    EXPECT_EQ(a.BF_lambda, b.BF_lambda);
    EXPECT_EQ(a.BF_vM, b.BF_vM);
}

TEST(BepContainer, ConstructionSizesAndDefaults)
{
    BepField d;
    EXPECT_EQ(d.s.nz, -1);
    EXPECT_EQ(d(0).num, 0);
    EXPECT_EQ(d.f(0, SBLEFT).nel, 0);
    EXPECT_EQ(d.BF_vM, 0);
    EXPECT_EQ(d.BF_ky.sqabs(), 0.0);

    BepField g(beptest::gapstruct(1.0));
    EXPECT_EQ(g.s.nz, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g(i).num, 0);
    EXPECT_EQ(g.b(2, SBRIGHT).nel, 0);

    // The circuit forms merge equal neighbouring segments only with opt 1.
    Circuit rc = beptest::gapstruct(1.0).circuit();
    EXPECT_EQ(BepField(rc).s.nz, 1);
    EXPECT_EQ(BepField(rc, 0).s.nz, rc.nz);
}

TEST(BepContainer, SetAndGetEveryEnd)
{
    BepField f = filledfield();
    const Cvector v = cv({Complex(1, 2), Complex(3, 4), Complex(5, 6), Complex(7, 8),
                          Complex(9, 10)});
    f.setf(1, SBLEFT, v);
    f.setb(1, SBRIGHT, mult(v, 2.0));
    EXPECT_EQ(f.f(1, SBLEFT)(4).re, 9.0);
    EXPECT_EQ(f.b(1, SBRIGHT)(4).im, 20.0);
    // The other ends stay as they were.
    EXPECT_EQ(f.f(1, SBRIGHT)(1).re, std::sqrt(2.0));
}

TEST(BepContainer, InitCopiesTheSetIntoEverySegment)
{
    BepField f(beptest::gapstruct(1.0));
    ModeArray ma;
    modespectrum(f.s(0), TM, Interval(-2.0, 2.5), 3, ma, 1);
    f.init(ma);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f(i).equal(ma), 1);
}

TEST(BepContainer, CopiesAreDeepAndSelfAssignmentKeepsTheField)
{
    BepField f = filledfield();
    BepField g(f);
    expectsamefield(f, g);
    g.setf(0, SBLEFT, Cvector(f(0).num));
    EXPECT_NE(f.f(0, SBLEFT)(0).re, 0.0);
    BepField& alias = f;
    f = alias;
    expectsamefield(f, filledfield());
    BepField h;
    h = f;
    expectsamefield(f, h);
}

TEST(BepContainer, CheckDerivesWavelengthAndPolarisation)
{
    BepField f = filledfield();
    EXPECT_EQ(f.BF_pol, TE);
    EXPECT_EQ(f.BF_lambda, 1.55);
    EXPECT_EQ(f.BF_vM, 0);
}

TEST(BepContainer, CheckAcceptsKyWithinTolerance)
{
    BepField f(beptest::gapstruct(1.0));
    for (int i = 0; i < 3; ++i) {
        modespectrum(f.s(i), TE, Interval(-2.0, 2.5), 2, f(i), 1);
        f(i)(0).vectorify(Complex(1.0));
        f(i)(1).vectorify(Complex(1.0 + (i == 2 ? 1e-7 : 0.0)));
    }
    f.check();
    EXPECT_NE(f.BF_vM, 0);
    EXPECT_EQ(f.BF_ky.re, 1.0);
}

TEST(BepContainer, FileRoundTripRestoresEveryBit)
{
    ScopedTempDir tmp;
    const BepField f = filledfield();
    testing::internal::CaptureStderr();
    f.write('0', '1');
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ">> sla01.mef\n");
    EXPECT_TRUE(nonemptyfile("sla01.mef"));
    BepField g;
    testing::internal::CaptureStderr();
    g.read('0', '1');
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "<< sla01.mef\n");
    expectsamefield(f, g);
}

using BepContainerDeath = ::testing::Test;

TEST(BepContainerDeath, GuardedAccessMessages)
{
    BepField f = filledfield();
    const Cvector five(5), four(4);
    struct Case {
        std::function<void()> call;
        const char* msg;
    } cases[] = {
        {[&] { f.setf(-1, SBLEFT, five); }, "setf \\( < 0\\)"},
        {[&] { f.setb(3, SBLEFT, five); }, "setb \\( > s.nz\\+1\\)"},
        {[&] { f.f(3, static_cast<SBorder>(2)); }, "f \\( > s.nz\\+1\\)"},
        {[&] { f.b(-2, SBLEFT); }, "b \\( < 0\\)"},
        {[&] { f.setf(1, SBLEFT, four); }, "bepfld: setf: dimensions\\.\n"},
        {[&] { f.setb(1, SBLEFT, four); }, "bepfld: setb: dimensions \\.\n"},
        // The length is tested before the end.
        {[&] { f.setf(1, static_cast<SBorder>(2), four); }, "setf: dimensions"},
        {[&] { f.setf(1, static_cast<SBorder>(2), five); }, "setf: pos"},
        {[&] { f.setb(1, static_cast<SBorder>(5), five); }, "setb: pos"},
        {[&] { f.f(0, static_cast<SBorder>(2)); }, "f: pos"},
        {[&] { f.b(0, static_cast<SBorder>(2)); }, "b: pos"},
    };
    for (const Case& c : cases) EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(1), c.msg);
}

TEST(BepContainerDeath, ClearedFieldFailsEveryGuardedOperation)
{
    BepField f = filledfield();
    f.clear();
    EXPECT_EQ(f.s.nz, -1);
    const Cvector v;
    EXPECT_EXIT(f.setf(0, SBLEFT, v), ::testing::ExitedWithCode(1), "setf: SegWgStruct cleared");
    EXPECT_EXIT(f.setb(0, SBLEFT, v), ::testing::ExitedWithCode(1), "setb: SegWgStruct cleared");
    EXPECT_EXIT(f.f(0, SBLEFT), ::testing::ExitedWithCode(1), "f: SegWgStruct cleared");
    EXPECT_EXIT(f.b(0, SBLEFT), ::testing::ExitedWithCode(1), "b: SegWgStruct cleared");
    EXPECT_EXIT(f.init(ModeArray()), ::testing::ExitedWithCode(1), "init: SegWgStruct cleared");
    EXPECT_EXIT(f.write(stderr), ::testing::ExitedWithCode(1), "write: SegWgStruct cleared");
    // A cleared field can be assigned again.
    f = filledfield();
    EXPECT_EQ(f.s.nz, 1);
}

TEST(BepContainerDeath, CheckMessages)
{
    // Segment 0 without modes: there is no mode to derive the wavelength from.
    BepField e(beptest::gapstruct(1.0));
    EXPECT_EXIT(e.check(), ::testing::ExitedWithCode(1), "check: no modes in segment 0");

    // Any other segment without modes would swallow all power that reaches it.
    BepField i = filledfield();
    i(1) = ModeArray();
    EXPECT_EXIT(i.check(), ::testing::ExitedWithCode(1), "check: no modes in segment 1");
    BepField o = filledfield();
    o(2) = ModeArray();
    EXPECT_EXIT(o.check(), ::testing::ExitedWithCode(1), "check: no modes in segment 2");
    // Boundaries out of order: the inner segment would have a negative length.
    BepField z = filledfield();
    z.s.hz(1) = z.s.hz(0) - 0.1;
    EXPECT_EXIT(z.check(), ::testing::ExitedWithCode(1), "structure: SegWgStruct: consistency, hz: order");

    BepField w = filledfield();
    w(2)(1).wg.lambda = 1.3;
    EXPECT_EXIT(w.check(), ::testing::ExitedWithCode(1), "check: wavelengths mixed");

    BepField p = filledfield();
    modespectrum(p.s(1), TM, Interval(-2.0, 2.5), 2, p(1), 1);
    EXPECT_EXIT(p.check(), ::testing::ExitedWithCode(1), "check: polarizations mixed");

    BepField k(beptest::gapstruct(1.0));
    for (int i = 0; i < 3; ++i) {
        modespectrum(k.s(i), TE, Interval(-2.0, 2.5), 1, k(i), 1);
        k(i)(0).vectorify(Complex(1.0 + (i == 1 ? 1e-6 : 0.0)));
    }
    EXPECT_EXIT(k.check(), ::testing::ExitedWithCode(1), "check: nonuniform ky");
    k(1)(0).vM = 2;
    EXPECT_EXIT(k.check(), ::testing::ExitedWithCode(1), "check: nonuniform vM");

    BepField n = filledfield();
    n.s = SegWgStruct(3);
    EXPECT_EXIT(n.check(), ::testing::ExitedWithCode(1), "check: general array dimensions");
    EXPECT_EXIT(n.init(ModeArray()), ::testing::ExitedWithCode(1), "init: structure mismatch");
    // A segment within the structure but beyond the arrays is a mismatch, not a read
    // past them.
    EXPECT_EXIT(n.setf(4, SBLEFT, Cvector(2)), ::testing::ExitedWithCode(1),
                "setf: struct mismatch");
    EXPECT_EXIT(n.f(4, SBLEFT), ::testing::ExitedWithCode(1), "f: struct mismatch");
}

TEST(BepContainerDeath, FileErrors)
{
    ScopedTempDir tmp;
    BepField f;
    EXPECT_EXIT(f.read(stderr), ::testing::ExitedWithCode(1), "BepField: read");
    EXPECT_EXIT(f.read('x', 'y'), ::testing::ExitedWithCode(1), "bepfld: read: cannot open slaxy\\.mef");
    // A directory in the file's place cannot be opened for writing.
    ASSERT_EQ(mkdir("slaxy.mef", 0755), 0);
    EXPECT_EXIT(filledfield().write('x', 'y'), ::testing::ExitedWithCode(1),
                "bepfld: write: cannot open slaxy\\.mef");

    // Modes of two wavelengths are refused on reading.
    BepField w = filledfield();
    w(1)(0).wg.lambda = 1.3;
    w.write('m', 'x');
    EXPECT_EXIT(f.read('m', 'x'), ::testing::ExitedWithCode(1), "check: wavelengths mixed");
}

// Damaged fields that field() or the solver would read out of bounds or work on for
// minutes: each is refused by check() and, written to a file, by read() (with status 1,
// in the unit's form; the reader that meets the fault first speaks, so a damaged mode
// block is the slab mode or mode-set reader's to refuse).
TEST(BepContainerDeath, DamagedFieldsRefusedByCheckAndOnReading)
{
    ScopedTempDir tmp;
    struct Case {
        const char* what;
        std::function<void(BepField&)> damage;
        const char* checkmsg;  // check() on the damaged field
        const char* readmsg;   // read() of the damaged field's file
    } cases[] = {
        {"hz one short", [](BepField& f) { f.s.hz = Dvector(1); },
         "structure: SegWgStruct: consistency, hz: #elements", nullptr},
        {"hz reversed", [](BepField& f) { f.s.hz(1) = -0.5; },
         "structure: SegWgStruct: consistency, hz: order", nullptr},
        {"hz NaN", [](BepField& f) { f.s.hz(0) = std::nan(""); },
         "structure: SegWgStruct: consistency, hz: not finite", nullptr},
        {"segment slab nx", [](BepField& f) { f.s(1).nx = 3; },
         "structure: Waveguide: consistency, hx: #elements", nullptr},
        {"mode without slab", [](BepField& f) { f(1)(2) = Mode(); },
         "bepfld: check: segment 1, mode 2: mode without a slab",
         "slamarr: ModeArray: read: mode 2 without a slab"},
        {"2e10 um stack", [](BepField& f) { f(2)(0).wg.hx(f(2)(0).wg.nx) = 2e10; },
         "bepfld: check: segment 2, mode 0: slab: Waveguide: consistency, hx: layer stack",
         "slamode: Mode: read: slab: Waveguide: consistency, hx: layer stack"},
        {"no field map", [](BepField& f) {
             Mode& m = f(0)(1);
             for (Ivector* t : {&m.zero, &m.sfd, &m.dnq, &m.img, &m.brv, &m.evi}) *t = Ivector();
             m.fac = Dvector();
         },
         "bepfld: check: segment 0, mode 1: field map of 0 entries, not 6",
         "slamode: Mode: read: field map of 0 entries, not 6"},
        {"no propagation constants", [](BepField& f) { f(1)(0).cbeta = Cvector(); },
         "bepfld: check: segment 1, mode 0: cbeta of 0 entries, not 2",
         "slamode: Mode: read: cbeta of 0 entries, not 2"},
    };
    for (const Case& c : cases) {
        BepField f = filledfield();
        c.damage(f);
        EXPECT_EXIT(f.check(), ::testing::ExitedWithCode(1), c.checkmsg) << c.what;
        f.write('d', 'f');
        BepField g;
        EXPECT_EXIT(g.read('d', 'f'), ::testing::ExitedWithCode(1),
                    c.readmsg ? c.readmsg : c.checkmsg) << c.what;
    }

    // An amplitude vector of another length than its segment's mode set is refused on
    // reading; an empty one (not set) passes.
    BepField a = filledfield();
    a(1).add(a(1)(0));
    a.write('a', 'm');
    BepField g;
    EXPECT_EXIT(g.read('a', 'm'), ::testing::ExitedWithCode(1),
                "bepfld: read: segment 1: amplitude vector of 5 entries for 6 modes\\.");
    BepField e(beptest::gapstruct(0.7));
    for (int i = 0; i < 3; ++i) modespectrum(e.s(i), TE, Interval(-2.0, 2.5), 3, e(i), 1);
    e.write('a', 'e');
    g.read('a', 'e');
    EXPECT_EQ(g.f(1, SBLEFT).nel, 0);
    EXPECT_EQ(g(1).num, 3);
}

}  // namespace

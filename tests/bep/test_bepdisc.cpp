// Spectral discretisation: set-up banners, reuse of equal segments, the vectorial set-up
// and oblique incidence.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "bep/bepfld.h"
#include "numerics/physconst.h"
#include "tests/bep/beptest.h"
#include "tests/testutil.h"

namespace {

// Builds bidirectional fields through the scalar, vectorial, oblique and circuit set-ups, then
// compares their printed text, mode sets and port amplitudes with expected values or with a second
// field built another way. Most tests start from one gap structure with three segments, 0 to 2,
// and a vectorial set holds its TE modes first and its TM modes after them. The set-ups print to
// stderr, so a test captures that stream before the constructor runs and collects it before the
// next capture begins. The death tests at the end run bad input in a child process and match the
// exit code and message.
const Interval WX(-2.0, 2.5);

TEST(BepDisc, ScalarBannerAndListing)
{
    const SegWgStruct st = beptest::gapstruct(0.7);
    testing::internal::CaptureStderr();
    BepField f(st, TM, WX, 6);
    const std::string out = testing::internal::GetCapturedStderr();
    const std::string head =
        "\n------------- BEP -------------------------------------------------- '04 ---\n"
        "TM  x in (-2, 2.5), Mx: 6\n" +
        std::string(76, '-') + "\n    Nx: 1\n";
    // Only the beginning is compared, because the structure listing and the progress line follow
    // in the same captured text.
    EXPECT_EQ(out.substr(0, head.size()), head);
    EXPECT_NE(out.find("    hz:      0     0.7  \n"), std::string::npos) << out;
    EXPECT_NE(out.find("     n:\nlayer 2:       1       1       1  \nlayer 1:       2       1       2  \n"), std::string::npos)
        << out;
    // k0 is 2 pi / lambda: 6.28319 / 1.55 = 4.05367.
    EXPECT_NE(out.find("lambda: 1.55  k0: 4.05367\n" + std::string(76, '-') + "\n"),
              std::string::npos);
    // Segments 0 and 2 share one spectrum.
    EXPECT_TRUE(endswith(out, "SpecDisc: .. Ok.\n")) << out;
    EXPECT_EQ(f.BF_pol, TM);
    EXPECT_EQ(f.BF_lambda, 1.55);
    EXPECT_EQ(f(2).equal(f(0)), 1);
    EXPECT_EQ(f(0).num, 6);
    // Discretisation also sizes the amplitude vectors, one entry per mode. They hold zeros until
    // an input is set, so both input powers below are exactly 0.
    EXPECT_EQ(f.f(0, SBRIGHT).nel, 6);
    EXPECT_EQ(f.b(2, SBLEFT).nel, 6);
    EXPECT_EQ(f.Pin(SBLEFT), 0.0);
    EXPECT_EQ(f.Pin(SBRIGHT), 0.0);
}

// The set-ups given a circuit build the fields of its segmented structure: scalar (with
// and without the merging option and the quiet flag), vectorial and oblique. The same
// modes in every segment and the same inputs.
TEST(BepDisc, CircuitSetUpsBuildTheFieldsOfTheirStructures)
{
    const Circuit rc = beptest::gapstruct(0.7).circuit();
    const SegWgStruct st(rc), st1(rc, 1);
    // The squared modulus of amp is 0.36 + 0.64 = 1, so the mode it feeds carries unit power, as
    // checked at the end of this test.
    const Complex ky(2.5), amp(0.6, -0.8);
    struct Case {
        const char* name;
        // Storing the constructors as callables delays the set-up until the loop has started its
        // capture. The lambdas hold rc, st, st1, ky and amp by reference, so they must run while
        // those locals exist.
        std::function<BepField()> make, ref;
    };
    // The order of the rows matters, since the last block of the test picks row 6 by index. Rows
    // named "banner" leave out the quiet flag, while their references stay quiet: printing must
    // not change the field.
    const Case cases[] = {
        {"scalar, option", [&] { return BepField(rc, 1, TE, WX, 6, 1); },
         [&] { return BepField(st1, 1, TE, WX, 6, 1); }},
        {"scalar, quiet", [&] { return BepField(rc, TM, WX, 6, 1); }, [&] { return BepField(st, TM, WX, 6, 1); }},
        {"scalar, banner", [&] { return BepField(rc, TE, WX, 6); }, [&] { return BepField(st, TE, WX, 6, 1); }},
        {"vectorial, quiet", [&] { return BepField(rc, ky, WX, 5, 1); }, [&] { return BepField(st, ky, WX, 5, 1); }},
        {"vectorial, banner", [&] { return BepField(rc, ky, WX, 5); }, [&] { return BepField(st, ky, WX, 5, 1); }},
        {"oblique, quiet", [&] { return BepField(rc, SBLEFT, TM, 0, amp, 20.0, WX, 5, 1); },
         [&] { return BepField(st, SBLEFT, TM, 0, amp, 20.0, WX, 5, 1); }},
        {"oblique, banner", [&] { return BepField(rc, SBRIGHT, TE, 0, amp, 35.0, WX, 5); },
         [&] { return BepField(st, SBRIGHT, TE, 0, amp, 35.0, WX, 5, 1); }},
    };
    for (const Case& k : cases) {
        testing::internal::CaptureStderr();
        const BepField a = k.make(), b = k.ref();
        testing::internal::GetCapturedStderr();
        // This stops the test on a mismatch, because the loop below indexes both fields with the
        // nz of b.
        ASSERT_EQ(a.s.nz, b.s.nz) << k.name;
        EXPECT_EQ(a.BF_vM, b.BF_vM) << k.name;
        EXPECT_EQ((a.BF_ky - b.BF_ky).abs(), 0.0) << k.name;
        // Segments run from 0 to nz + 1, but borders only from 0 to nz. With nz = 1, j = 2 is the
        // last segment and the clamp reads hz(1) a second time.
        for (int j = 0; j <= b.s.nz + 1; ++j) {
            EXPECT_EQ(a.s.hz(std::min(j, b.s.nz)), b.s.hz(std::min(j, b.s.nz))) << k.name;
            ASSERT_EQ(a(j).num, b(j).num) << k.name << " " << j;
            // Exact equality is intended: both fields come from the same inputs through the same
            // computation, so no rounding difference is allowed for.
            for (int i = 0; i < b(j).num; ++i) EXPECT_EQ(a(j)(i).betaq, b(j)(i).betaq) << k.name << " " << j;
        }
        EXPECT_EQ(a.Pin(SBLEFT), b.Pin(SBLEFT)) << k.name;
        EXPECT_EQ(a.Pin(SBRIGHT), b.Pin(SBRIGHT)) << k.name;
    }
    // The oblique set-ups feed their mode with the given amplitude.
    testing::internal::CaptureStderr();
    const BepField o = cases[6].make();
    testing::internal::GetCapturedStderr();
    EXPECT_NEAR(o.Pin(SBRIGHT), 1.0, 1e-15);
    EXPECT_NE(o.BF_vM, 0);
}

TEST(BepDisc, QuietAndSpecialCircuit)
{
    // Not const, because the layers are changed in place further down. q has to be built before
    // that, as it supplies the reference for the refractive indices.
    SegWgStruct st = beptest::gapstruct(0.7);
    testing::internal::CaptureStderr();
    BepField q(st, TE, WX, 4, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    // Quiet level 2 still prints the progress line, whereas level 1 above prints nothing.
    BepField l(st, TE, WX, 4, 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("SpecDisc: .. Ok.\n"),
              std::string::npos);

    // Permittivity values: "eps" heading and the mark after the wavenumber.
    for (int i = 0; i < 3; ++i) {
        Waveguide& w = st(i);
        // Squaring turns n into the permittivity, for example 2 into 4. The special mark must be
        // set along with it, or the squared values would be taken for refractive indices.
        for (int k = 0; k < w.n.nel; ++k) w.n(k) = w.n(k) * w.n(k);
        w.special = 1;
    }
    testing::internal::CaptureStderr();
    // Passing through circuit() also checks that the special mark survives the conversion to a
    // circuit and back to segments.
    BepField e(st.circuit(), 1, TE, WX, 4, 0);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("   eps:\n"), std::string::npos);
    EXPECT_NE(out.find("k0: 4.05367  (!)\n"), std::string::npos);
    // The same spectrum as from the refractive indices.
    EXPECT_NEAR(e(0)(0).beta, q(0)(0).beta, 1e-12);
}

TEST(BepDisc, EqualSlabsShareOneSpectrumAndUnmergedSegmentsStay)
{
    // A uniform structure: one spectrum.
    SegWgStruct st(2);
    // A structure made with nz = 2 has four segments, 0 to 3.
    for (int i = 0; i < 4; ++i) st(i) = testslabs::slab3(1.45, 2.0, 0.3, 1.0, 1.55);
    BepField f(st, TE, WX, 5, 1);
    testing::internal::CaptureStderr();
    // f was discretised quietly by its constructor. This second run, with quiet flag 0, is there
    // for its progress line: one dot for four equal segments.
    f.discretize(TE, WX, 5, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "SpecDisc: . Ok.\n");

    // With the optimisation flag 0 the columns of the circuit stay separate segments.
    const Circuit rc = beptest::gapstruct(0.7).circuit();
    BepField g(rc, 0, TE, WX, 5, 1);
    EXPECT_EQ(g.s.nz, rc.nz);
}

TEST(BepDisc, VectorialSetupAtZeroKyReproducesTheScalarSets)
{
    const SegWgStruct st = beptest::gapstruct(0.7);
    testing::internal::CaptureStderr();
    BepField v(st, Complex(0.0), WX, 6);
    const std::string out = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with this banner.
    EXPECT_EQ(out.rfind("------------ vBEP ------------------------------------------------"
                        "-- '14 ---\nvTE, vTM, ky = (0 + i 0) k0\nx in (-2, 2.5), Mx: 6\n",
                        0),
              0u)
        << out;
    EXPECT_TRUE(endswith(out, "SpecDisc (vM):..,.., Ok.\n")) << out;
    EXPECT_NE(v.BF_vM, 0);

    BepField te(st, TE, WX, 6, 1);
    ModeArray tm;
    for (int seg = 0; seg < 3; ++seg) {
        modespectrum(st(seg), TM, WX, LIMN, 6, tm, 1);
        // Twelve modes are six TE and six TM. Order o sits at index o for TE and o + 6 for TM, so
        // order 2 is found at 2 and 8.
        ASSERT_EQ(v(seg).num, 12);
        for (int o = 0; o < 6; ++o) {
            const Mode& ve = v(seg)(o);
            const Mode& vm = v(seg)(o + 6);
            EXPECT_EQ(ve.pol, TE);
            EXPECT_EQ(vm.pol, TM);
            EXPECT_EQ(ve.ord, o);
            EXPECT_EQ(vm.ord, o);
            // kz equals the scalar propagation constant, the fields the scalar fields.
            EXPECT_NEAR(ve.kz.re, te(seg)(o).beta, 1e-10);
            EXPECT_NEAR(vm.kz.re, tm(o).beta, 1e-10);
            for (double x : {-1.3, 0.1, 0.29, 1.7}) {
                // With ky = 0 the two polarisations decouple: TE modes have EY, HX and HZ, TM
                // modes HY, EX and EZ. TE is compared in the forward direction and TM in the
                // backward one, so both directions are covered.
                for (Fcomp c : {EY, HX, HZ}) {
                    const Complex d = ve.cfield(c, FORW, x) - te(seg)(o).cfield(c, FORW, x);
                    EXPECT_LT(d.abs(), 1e-10) << seg << " " << o << " " << c;
                }
                for (Fcomp c : {HY, EX, EZ}) {
                    const Complex d = vm.cfield(c, BACK, x) - tm(o).cfield(c, BACK, x);
                    EXPECT_LT(d.abs(), 1e-10 * (1.0 + tm(o).cfield(c, BACK, x).abs()))
                        << seg << " " << o << " " << c;
                }
            }
        }
    }
}

TEST(BepDisc, ObliqueIncidenceFeedsTheGuidedModeOfTheSameOrder)
{
    // A film thick enough for two TM modes.
    SegWgStruct st = beptest::gapstruct(0.7);
    st(0) = st(2) = testslabs::slab3(1.45, 2.0, 0.8, 1.0, 1.55);
    ModeArray gm;
    modeanalysis(st(0), TM, gm, 1);
    // gm(1) is read below for the expected ky, so the test cannot go on without a second guided
    // mode.
    ASSERT_GE(gm.num, 2);
    const double theta = 30.0;
    testing::internal::CaptureStderr();
    BepField f(st, SBLEFT, TM, 1, Complex(0.5, 0.25), theta, WX, 10);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.rfind("\n" + std::string(76, '-') + "\nin: TM1, neff = ", 0), 0u) << out;
    EXPECT_NE(out.find("amp = 0.5+i0.25; angle = 30^o\n------------ vBEP"), std::string::npos);
    // The angle is in degrees. At 30 the sine is 0.5, so ky is half the propagation constant of
    // the incoming mode, not of k0.
    const double ky = gm(1).beta * std::sin(theta * PI / 180.0);
    EXPECT_NEAR(f.BF_ky.re, ky, 1e-14);
    EXPECT_EQ(f.BF_ky.im, 0.0);
    // The TM mode of order 1 sits at index 11 of the 20 modes.
    const Cvector in = f.f(0, SBRIGHT);
    ASSERT_EQ(in.nel, 20);
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(in(k).abs(), k == 11 ? std::abs(Complex(0.5, 0.25).abs()) : 0.0);
    EXPECT_NEAR(f.Ain(SBLEFT, TM, 1, 0.0).abs(), Complex(0.5, 0.25).abs(), 1e-15);
    // The power is the squared modulus of the amplitude: 0.25 + 0.0625 = 0.3125.
    EXPECT_NEAR(f.Pin(SBLEFT), 0.3125, 1e-15);

    // From the right, TE order 0: index 0 of the right segment's set.
    BepField r(st, SBRIGHT, TE, 0, Complex(1.0), -20.0, WX, 4, 1);
    EXPECT_EQ(r.b(2, SBLEFT)(0).re, 1.0);
    EXPECT_NEAR(r.Pin(SBRIGHT), 1.0, 1e-15);
    // theta = 0: ky = 0, still a vectorial field.
    BepField z(st, SBLEFT, TE, 0, Complex(1.0), 0.0, WX, 4, 1);
    EXPECT_NE(z.BF_vM, 0);
    EXPECT_EQ(z.BF_ky.re, 0.0);
}

TEST(BepDisc, VectorifyLeavesKyToTheNextCheck)
{
    BepField f(beptest::gapstruct(0.7), Complex(0.1), WX, 3, 1);
    f.vectorify(Complex(0.4));
    // BF_ky still shows the constructor's value here. It takes the new one only in check(), so
    // code that calls vectorify() must call check() before reading BF_ky.
    EXPECT_EQ(f.BF_ky.re, 0.1);
    f.check();
    EXPECT_EQ(f.BF_ky.re, 0.4);
    EXPECT_NEAR(f(1)(2).ky.re, 0.4, 0.0);
}

using BepDiscDeath = ::testing::Test;

TEST(BepDiscDeath, VectorialAndObliqueErrors)
{
    const SegWgStruct st = beptest::gapstruct(0.7);
    ModeArray gm;
    // Orders count from 0, so the number of guided modes is itself the first order out of range.
    const int ng = modeanalysis(st(0), TE, gm, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The row with order ng and theta = 90 is wrong twice and expects the order message, which
    // fixes the order of the checks. The NaN row matters because every ordered comparison with NaN
    // is false, so a plain test for theta being too large would let it through.
    struct Case {
        SBorder bdr;
        int ord;
        double theta;
        const char* msg;
    } cases[] = {
        {SBLEFT, 0, 90.0, "vBEP, setup, theta"},
        {SBLEFT, 0, -90.0, "vBEP, setup, theta"},
        {SBLEFT, 0, nan, "vBEP, setup, theta"},
        {SBLEFT, ng, 90.0, "vBEP, setup, mode order"},
        {SBRIGHT, -1, 10.0, "vBEP, setup, mode order"},
        {static_cast<SBorder>(2), 0, 10.0, "vBEP, setup, border"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(BepField(st, c.bdr, TE, c.ord, Complex(1.0), c.theta, WX, 4, 1),
                    ::testing::ExitedWithCode(1), c.msg);
    BepField f(st);
    // Type 2 is refused. With quiet flag 0 the heading is already printed when the error stops the
    // run, so the pattern includes it.
    EXPECT_EXIT(f.discretize(Complex(0.0), 2, WX, 4, 0), ::testing::ExitedWithCode(1),
                "SpecDisc \\(vM\\):\nbepfld: discretize, ky: type\\.\n");
    // The call above ended only the child process, so f is still intact here and can be cleared
    // for the next case.
    f.clear();
    EXPECT_EXIT(f.discretize(TE, WX, 4, 1), ::testing::ExitedWithCode(1),
                "discretize: SegWgStruct cleared");
}

// A mode count below one is refused by the set-up itself, with the name of the count,
// before any spectrum is computed (scalar and vectorial set-ups, direct discretisation).
TEST(BepDiscDeath, ModeCountBelowOne)
{
    const SegWgStruct st = beptest::gapstruct(0.7);
    const char* want = "\nbepfld: discretize: Mx < 1\\.\n";
    // 0 is the largest refused count and -3 stands for the negative ones. The accepted count of 1
    // is tried after the loop.
    for (int mx : {0, -3}) {
        EXPECT_EXIT(BepField(st, TE, WX, mx, 1), ::testing::ExitedWithCode(1), want) << mx;
        EXPECT_EXIT(BepField(st, Complex(0.5), WX, mx, 1), ::testing::ExitedWithCode(1), want);
        BepField f(st);
        EXPECT_EXIT(f.discretize(TM, WX, mx, 1), ::testing::ExitedWithCode(1), want);
        EXPECT_EXIT(f.discretize(Complex(0.5), 1, WX, mx, 1), ::testing::ExitedWithCode(1), want);
    }
    // One mode is enough.
    const BepField one(st, TE, WX, 1, 1);
    EXPECT_EQ(one(1).num, 1);
}

}  // namespace

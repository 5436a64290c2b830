// Long three-segment coupler: phases and gain of the guided modes across the coupling
// segment, the radiation field, the failures, and the interference plot script.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bep/bepfld.h"
#include "matlab/matlvis.h"
#include "tests/bep/bepsimfix.h"
#include "tests/mlopflags.h"
#include "tests/octave.h"
#include "tests/testutil.h"

using namespace bepsimfix;

namespace {

const double LAMBDA = 1.55;

// Spectrum of a film with two guided modes between walls: guided modes first, then box
// modes.
ModeArray spectrum(int Mx)
{
    ModeArray ma;
    modespectrum(testslabs::slab3(1.45, 2.0, 0.8, 1.0, LAMBDA), TE, Interval(-2.0, 2.8), Mx, ma, 1);
    return ma;
}

struct Result
{
    Cvector r1, t3, fa, ba, fb, bb;
    std::string log;
};

Result couple(ModeArray& m1, ModeArray& m2, ModeArray& m3, const Cvector& fp, const Cvector& bp,
              const Cvector& in, double l)
{
    Result r;
    testing::internal::CaptureStderr();
    long_3segment_coupler(m1, m2, m3, fp, bp, in, l, r.r1, r.t3, r.fa, r.ba, r.fb, r.bb);
    r.log = testing::internal::GetCapturedStderr();
    return r;
}

// One mode set for all three segments and no perturbation: each guided mode arrives
// with exp(-i beta l), nothing else leaves.
TEST(Bepcoupler, UnperturbedGuidedModesPickUpPropagationPhase)
{
    ModeArray ma = spectrum(16);
    int ng = 0;
    while (ma(ng).npcB > 0.0) ++ng;
    ASSERT_EQ(ng, 2);
    Cvector in(16);
    in(0) = Complex(1.0, 0.0);
    in(1) = Complex(0.25, -0.5);
    in(5) = Complex(0.3, 0.0);  // radiation: excited at z = 0, never reaches z = l
    const double l = 7.3;
    const Result r = couple(ma, ma, ma, Cvector(2), Cvector(2), in, l);
    EXPECT_EQ(r.log,
              "Long three segment coupler:\nCoupling segment: 2 guided modes,\n"
              "                  14 modes in the radiation field.\n    >>> .......... <<<\nOk.\n");
    for (int k = 0; k < 16; ++k) {
        const Complex want = (k < 2) ? in(k) * ma(k).efac(FORW, l) : Complex(0.0, 0.0);
        EXPECT_NEAR((r.t3(k) - want).abs(), 0.0, 1e-10) << k;
        EXPECT_NEAR(r.r1(k).abs(), 0.0, 1e-10) << k;
        // At z = 0 the coupling segment holds the input itself, at z = l the guided
        // part of it carried over l; nothing travels backward at either end.
        EXPECT_NEAR((r.fa(k) - in(k)).abs(), 0.0, 1e-10) << k;
        EXPECT_NEAR(r.ba(k).abs(), 0.0, 1e-10) << k;
        EXPECT_NEAR((r.fb(k) - want).abs(), 0.0, 1e-10) << k;
        EXPECT_NEAR(r.bb(k).abs(), 0.0, 1e-10) << k;
    }
}

// A perturbation with imaginary part g grows (g > 0) or damps (g < 0) a guided mode as
// exp(g l); its real part shifts the phase.
TEST(Bepcoupler, GainAndLossPerturbation)
{
    ModeArray ma = spectrum(12);
    const double l = 5.0;
    for (double g : {0.04, -0.07}) {
        Cvector fp(2), bp(2), in(12);
        fp(0) = Complex(0.01, g);
        fp(1) = Complex(0.0, -g);
        in(0) = 1.0;
        in(1) = 1.0;
        const Result r = couple(ma, ma, ma, fp, bp, in, l);
        EXPECT_NEAR(r.t3(0).abs(), std::exp(g * l), 1e-10);
        EXPECT_NEAR(r.t3(1).abs(), std::exp(-g * l), 1e-10);
        const Complex ph = r.t3(0) / (ma(0).efac(FORW, l) * std::exp(g * l));
        EXPECT_NEAR(ph.args(), -0.01 * l, 1e-10);
    }
}

// Coupling segments without guided modes, or without radiation modes.
TEST(Bepcoupler, NoGuidedOrNoRadiationModes)
{
    ModeArray ma = spectrum(12);
    Cvector in(12);
    in(0) = 1.0;
    // A homogeneous coupling segment guides nothing: nothing is transmitted.
    ModeArray box;
    modespectrum(hom(1.45, LAMBDA), TE, Interval(-2.0, 2.8), 12, box, 1);
    const Result r = couple(ma, box, ma, Cvector(), Cvector(), in, 4.0);
    EXPECT_NE(r.log.find("0 guided modes,\n                  12 modes"), std::string::npos);
    EXPECT_EQ(r.t3.sqnorm(), 0.0);
    // Guided modes only (nr = 0): empty radiation blocks, the phases as before.
    ModeArray gd;
    modeanalysis(testslabs::slab3(1.45, 2.0, 0.8, 1.0, LAMBDA), TE, gd, 1);
    ASSERT_EQ(gd.num, 2);
    Cvector gin(2);
    gin(1) = Complex(0.0, 1.0);
    const Result q = couple(gd, gd, gd, Cvector(2), Cvector(2), gin, 3.0);
    EXPECT_NE(q.log.find("0 modes in the radiation field"), std::string::npos);
    EXPECT_NEAR((q.t3(1) - gin(1) * gd(1).efac(FORW, 3.0)).abs(), 0.0, 1e-10);
    EXPECT_NEAR(q.t3(0).abs(), 0.0, 1e-10);
}

// Three different films (0.3, 0.38 and 0.25 um) in a window so narrow that each guides one
// mode and all its other modes are evanescent: over a long coupling segment the radiation
// field excited at one end has died out at the other, which is the coupler's
// approximation. The full bidirectional solution of the same three segments then agrees
// with it at both ends of the coupling segment and at the outer ports, to the truncation
// of the mode sets (about 1e-5 with 8 modes, 3e-4 with 3).
TEST(Bepcoupler, AgreesWithTheFullSolutionOfTheSameSegments)
{
    const double d[3] = {0.3, 0.38, 0.25};
    const double l = 6.0;
    auto deviation = [&](int Mx) {
        ModeArray m[3];
        SegWgStruct st(1);
        st.hz(0) = 0.0;
        st.hz(1) = l;
        for (int i = 0; i < 3; ++i) {
            st(i) = testslabs::slab3(1.45, 2.0, d[i], 1.0, LAMBDA);
            modespectrum(st(i), TE, Interval(-0.25, 0.5), Mx, m[i], 1);
            EXPECT_GT(m[i](0).npcB, 0.0) << i;
            for (int k = 1; k < Mx; ++k) EXPECT_EQ(m[i](k).ppt, EVANESC) << i << " " << k;
        }
        Cvector in(Mx);
        in(0) = Complex(0.6, 0.8);
        const Result r = couple(m[0], m[1], m[2], Cvector(1), Cvector(1), in, l);

        BepField f(st);
        for (int i = 0; i < 3; ++i) f(i) = m[i];
        f.setf(0, SBRIGHT, in);
        f.setb(2, SBLEFT, Cvector(Mx));
        f.check();
        testing::internal::CaptureStderr();
        f.bepsim();
        testing::internal::GetCapturedStderr();
        // The coupling segment's waves: forward at z = 0 and z = l, backward likewise.
        const Cvector full[6] = {f.b(0, SBRIGHT), f.f(2, SBLEFT), f.f(1, SBLEFT),
                                 f.b(1, SBLEFT),  f.f(1, SBRIGHT), f.b(1, SBRIGHT)};
        const Cvector* approx[6] = {&r.r1, &r.t3, &r.fa, &r.ba, &r.fb, &r.bb};
        double dev = 0.0;
        for (int j = 0; j < 6; ++j) {
            EXPECT_EQ(approx[j]->nel, Mx) << j;
            for (int k = 0; k < Mx; ++k) dev = std::fmax(dev, (full[j](k) - (*approx[j])(k)).abs());
        }
        // The ends reflect: waves travel backward in the coupling segment.
        EXPECT_GT(r.r1(0).abs(), 0.03);
        EXPECT_GT(r.bb(0).abs(), 0.03);
        EXPECT_GT(r.ba(0).abs(), 0.03);
        return dev;
    };
    const double d8 = deviation(8);
    EXPECT_LT(d8, 3e-5);
    EXPECT_LT(d8, 0.1 * deviation(3));
}

TEST(BepcouplerDeath, ShortVectors)
{
    ModeArray ma = spectrum(8);
    Cvector in(8), r1, t3, a, b, c, d;
    EXPECT_EXIT(long_3segment_coupler(ma, ma, ma, Cvector(1), Cvector(2), in, 1.0, r1, t3, a, b, c, d),
                ::testing::ExitedWithCode(1), "bepfld: long_3segment_coupler: fpert, bpert: dimensions.");
    EXPECT_EXIT(long_3segment_coupler(ma, ma, ma, Cvector(2), Cvector(2), Cvector(7), 1.0, r1, t3, a, b, c, d),
                ::testing::ExitedWithCode(1), "bepfld: long_3segment_coupler: amp1_f: dimensions.");
}

TEST(Bepcoupler, InterferencePlotScript)
{
    ScopedTempDir tmp;
    ModeArray ma = spectrum(10);
    ModeArray mb;
    modespectrum(testslabs::slab3(1.45, 2.0, 0.65, 1.0, LAMBDA), TE, Interval(-2.0, 2.8), 10, mb, 1);
    Cvector in(10);
    in(0) = 1.0;
    Result r = couple(ma, mb, ma, Cvector(2), Cvector(2), in, 3.0);
    testing::internal::CaptureStderr();
    l3sc_plot(ma, mb, ma, in, r.r1, r.t3, r.fa, r.ba, r.fb, r.bb, 3.0, -1.0, 1.5, -1.0, 4.0, 26, 51,
              '0', '1');
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "l3sc_plot(z=-1 -> 4) >> l3sc01I.m\n");
    const std::string s = readfile("l3sc01I.m");
    EXPECT_EQ(s.rfind("% l3sc01I.m\n% Interference field\n", 0), 0u);
    EXPECT_NE(s.find("'l3sc01I'"), std::string::npos);
    EXPECT_NE(s.find("Sz"), std::string::npos);
}

// The interference plot of the coupler runs in Octave and prints its figure.
TEST(OctaveScripts, CouplerInterferenceScriptRuns)
{
    if (!haveoctave()) GTEST_SKIP() << "octave-cli not on PATH";
    ScopedTempDir tmp;
    ModeArray ma = spectrum(6);
    Cvector in(6);
    in(0) = 1.0;
    Result r = couple(ma, ma, ma, Cvector(2), Cvector(2), in, 3.0);
    const MlopFlags flags(-1, 1);
    testing::internal::CaptureStderr();
    l3sc_plot(ma, ma, ma, in, r.r1, r.t3, r.fa, r.ba, r.fb, r.bb, 3.0, -1.0, 1.5, -1.0, 4.0, 11, 21, '0', '2');
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(runoctave("l3sc02I.m", "l3sc02I.eps", "assert(size(Sz), [11 21]);"), "");
}

}  // namespace

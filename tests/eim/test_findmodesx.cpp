// Weighted slab search: with unit weights it is the TE slab equation, with weights equal
// to the permittivities the TM one, through every branch of the search (mirror plane,
// decoupled layers, counted and uncounted scans).

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/physconst.h"
#include "eim/zivaz.h"
#include "slab/slamarr.h"
#include "slab/vosko.h"
#include "structure/waveguide.h"
#include "tests/slabs.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;


// Slab of permittivities (special set).
Waveguide epsslab(const std::vector<double>& h, const std::vector<double>& e, double lambda)
{
    return testslabs::slab(h, e, lambda, 1);
}

Dvector weights(const Waveguide& w, bool tm)
{
    Dvector ec(w.nx + 2);
    for (int i = 0; i <= w.nx + 1; ++i) ec(i) = tm ? w.eps(i) : 1.0;
    return ec;
}

// All modes of the open slab with the given weights between its outer and inner levels.
ModeArray weighted(const Waveguide& w, const Dvector& ec, int verb = 0)
{
    const double k0 = 2.0 * PI / w.lambda;
    ModeArray ma;
    findmodesX(w, TM, OPEN, -1e20, OPEN, 1e20, k0 * k0 * w.defaultepseffmin() + VOSKO_BQSEP,
               k0 * k0 * w.defaultepseffmax(), ma, verb, ec);
    return ma;
}

struct SlabCase {
    const char* name;
    std::vector<double> h;
    std::vector<double> e;
};

const std::vector<SlabCase>& cases()
{
    static const std::vector<SlabCase> c = {
        // Asymmetric multimode film.
        {"film", {0.0, 2.5}, {2.1025, 3.2, 1.0}},
        // Symmetric five-layer slab: mirror branch.
        {"mirror", {-1.6, -0.4, 0.4, 1.6}, {2.1, 3.5, 2.4, 3.5, 2.1}},
        // Two cores far apart: decoupling branch with different weights in the parts.
        {"decoupled", {0.0, 1.0, 4.0, 5.0}, {2.1025, 4.0, 2.1025, 4.41, 2.25}},
        // Effective horizontal slab of a rib: three slices.
        {"rib", {-1.25, 1.25}, {2.24, 2.467, 2.24}},
    };
    return c;
}

TEST(FindmodesX, UnitWeightsGiveTheTESlabAndPermittivityWeightsTheTMSlab)
{
    for (const SlabCase& c : cases()) {
        const Waveguide w = epsslab(c.h, c.e, 1.55);
        for (bool tm : {false, true}) {
            ModeArray ref;
            const int n = modeanalysis(w, tm ? TM : TE, ref, 1);
            ASSERT_GT(n, 0) << c.name;
            const ModeArray ma = weighted(w, weights(w, tm));
            ASSERT_EQ(ma.num, n) << c.name << " tm " << tm;
            for (int i = 0; i < n; ++i) {
                EXPECT_NEAR(ma.mvec[i].neff, ref.mvec[i].neff, 1e-10) << c.name << " " << i;
                // The weighted form of the profile is the slab's principal profile up to
                // the sign and the normalisation.
                std::vector<double> xs;
                for (int k = 0; k <= 20; ++k)
                    xs.push_back(c.h.front() - 0.5 + k * (c.h.back() - c.h.front() + 1.0) / 20);
                double xr = xs[0];
                for (double x : xs)
                    if (std::fabs(ref.mvec[i].field(x)) > std::fabs(ref.mvec[i].field(xr))) xr = x;
                const double r = ma.mvec[i].field(xr) / ref.mvec[i].field(xr);
                for (double x : xs)
                    EXPECT_NEAR(ma.mvec[i].field(x), r * ref.mvec[i].field(x),
                                1e-7 * std::fabs(ma.mvec[i].field(xr)));
            }
        }
    }
}

TEST(FindmodesX, LabelsOfTheBranchesWithVerb2)
{
    const std::vector<std::pair<const char*, const char*>> want = {
        {"mirror", "sym "}, {"decoupled", "d^(0, 2) "}};
    for (const auto& wl : want) {
        for (const SlabCase& c : cases()) {
            if (std::string(c.name) != wl.first) continue;
            const Waveguide w = epsslab(c.h, c.e, 1.55);
            CaptureStderr();
            weighted(w, weights(w, true), 2);
            const std::string out = GetCapturedStderr();
            EXPECT_NE(out.find(wl.second), std::string::npos) << out;
        }
    }
    // verb 0 is silent.
    const Waveguide w = epsslab(cases()[1].h, cases()[1].e, 1.55);
    CaptureStderr();
    weighted(w, weights(w, true), 0);
    EXPECT_EQ(GetCapturedStderr(), "");
}

// A thin layer of negative permittivity far below the core sends the search to the
// uncounted scan; it hardly changes the modes, which must all be found once each.
TEST(FindmodesX, UncountedScanFindsEveryModeOnce)
{
    const Waveguide w = epsslab({0.0, 0.05, 2.55, 3.55}, {2.1, -0.5, 2.1, 3.24, 2.1}, 1.55);
    const Waveguide plain = epsslab({2.55, 3.55}, {2.1, 3.24, 2.1}, 1.55);
    for (bool tm : {false, true}) {
        ModeArray ref;
        const int n = modeanalysis(plain, tm ? TM : TE, ref, 1);
        ASSERT_GT(n, 1);
        CaptureStderr();
        const ModeArray ma = weighted(w, weights(w, tm), 1);
        const std::string out = GetCapturedStderr();
        EXPECT_NE(out.find("Ok.\n"), std::string::npos);
        ASSERT_EQ(ma.num, n) << "tm " << tm;
        for (int i = 0; i < n; ++i) {
            // The far layer shifts the weakly bound higher modes slightly.
            EXPECT_NEAR(ma.mvec[i].neff, ref.mvec[i].neff, i == 0 ? 1e-8 : 1e-4);
            EXPECT_EQ(ma.mvec[i].ord, i);
        }
    }
}

TEST(TrapX, ScanAndRescanOfAPositiveSlab)
{
    const Waveguide w = epsslab(cases()[0].h, cases()[0].e, 1.55);
    const Dvector ec = weights(w, true);
    const double k0 = 2.0 * PI / w.lambda;
    ModeArray ref;
    const int n = modeanalysis(w, TM, ref, 1);
    Mode m(w, ec, OPEN, -1e20, OPEN, 1e20);
    const double bqmin = k0 * k0 * w.defaultepseffmin() + VOSKO_BQSEP;
    const double bqmax = k0 * k0 * w.defaultepseffmax();
    ModeArray ma;
    EXPECT_EQ(trapX(ma, m, bqmin, bqmax, 3.0, 0, 1, 0), 0);
    ma.sort();
    ASSERT_EQ(ma.num, n);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(ma.mvec[i].betaq, ref.mvec[i].betaq, 1e-9 * ref.mvec[i].betaq);
    // Stop at the first mode: the highest one.
    ModeArray one;
    EXPECT_EQ(trapX(one, m, bqmin, bqmax, 3.0, 1, 1, 0), 1);
    ASSERT_EQ(one.num, 1);
    EXPECT_NEAR(one.mvec[0].betaq, ref.mvec[0].betaq, 1e-9 * ref.mvec[0].betaq);
    // An interval narrower than the separation yields nothing.
    ModeArray none;
    EXPECT_EQ(trapX(none, m, bqmax - 0.5 * bqSep(bqmax), bqmax, 3.0, 0, 1, 0), 0);
    EXPECT_EQ(none.num, 0);
    findmodesX(w, TM, OPEN, -1e20, OPEN, 1e20, bqmax - 0.5 * bqSep(bqmax), bqmax, none, 2, ec);
    EXPECT_EQ(none.num, 0);
}

TEST(ZivazHsolve, LimitsAndLabels)
{
    const Waveguide w = epsslab({-1.25, 1.25}, {2.24, 2.467, 2.24}, 1.55);
    const Dvector ec = weights(w, true);
    ModeArray all;
    const int n = zivaz_hsolve(w, ec, 2.0, 3.0, all);
    ASSERT_EQ(n, all.num);
    ASSERT_GE(n, 2);
    for (int j = 0; j < n; ++j) EXPECT_EQ(all.mvec[j].ord, j);
    // An upper limit between the first two modes: the set no longer starts at order 0.
    const double e01 = 0.5 * (all.mvec[0].neff * all.mvec[0].neff + all.mvec[1].neff * all.mvec[1].neff);
    ModeArray low;
    EXPECT_EXIT(zivaz_hsolve(w, ec, 2.0, e01, low), ::testing::ExitedWithCode(1),
                "\nveims: zivaz_hsolve: mode set corrupted.\n");
    // A lower limit above every mode leaves nothing, and the set is cleared.
    EXPECT_EQ(zivaz_hsolve(w, ec, 2.467, 3.0, low), 0);
    EXPECT_EQ(low.num, 0);
}

}  // namespace

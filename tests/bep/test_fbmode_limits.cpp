// Floquet-Bloch solver at its limits: candidates without net power, eigenproblems that
// lose their accuracy, retries, failure reporting, permittivity profiles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bep/fbmode.h"
#include "slab/vosko.h"
#include "tests/bep/fbmtest.h"
#include "tests/testutil.h"

using namespace fbmtest;

namespace {

int count(const std::string& s, const std::string& what)
{
    int n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

// A chain of high-index blocks (n = 3, 0.2 um wide) in a window of 0.6 um, separated by
// gaps of vacuum in which every mode between the walls is evanescent: the Bloch modes
// of the chain carry their power by tunnelling through the gaps, so the propagating
// modes of the outer segments carry none and the modes cannot be scaled to unit power.
SegWgStruct blockchain(double gap, double block)
{
    const double lambda = 1.55;
    const Waveguide a = testslabs::slab({-0.1, 0.1}, {1.0, 1.0, 1.0}, lambda);
    const Waveguide b = testslabs::slab({-0.1, 0.1}, {1.0, 3.0, 1.0}, lambda);
    return period(a, b, gap, block);
}
const Interval CHAINWINDOW(-0.3, 0.3);

TEST(FBModeLimits, CandidatesWithoutNetPowerAreSkipped)
{
    for (double vopl : {0.0, 1e-4}) {  // index filter and radiation test
        VoplLevel vl(vopl);
        FBModeArray ma;
        ma.add(FBMode());
        std::string log;
        const int n = quietsolve(blockchain(0.1, 0.1), TE, CHAINWINDOW, 20, ma, &log);
        EXPECT_EQ(n, 0) << log;
        EXPECT_EQ(ma.num, 0);
        EXPECT_EQ(count(log, "  zero net power, skipped.\n"), 2) << log;
        EXPECT_EQ(log.find("nan"), std::string::npos);
        EXPECT_EQ(log.find("inf"), std::string::npos);
    }
}

// The counts of the last attempt's log line "Eigenvalues: ..., kept: k." (-1 where a
// test did not run); false without the line.
struct Tally {
    int eigen = -1, att = -1, index = -1, beta0 = -1, nopower = -1, vertical = -1, kept = -1;
};

bool lasttally(const std::string& log, Tally& t)
{
    const size_t p = log.rfind("Eigenvalues: ");
    if (p == std::string::npos) return false;
    const std::string line = log.substr(p, log.find('\n', p) - p);
    auto field = [&](const char* label, int& v) {
        const size_t q = line.find(label);
        if (q != std::string::npos) v = std::atoi(line.c_str() + q + std::strlen(label));
    };
    field("Eigenvalues: ", t.eigen);
    field("attenuation: ", t.att);
    field("index: ", t.index);
    field("beta 0: ", t.beta0);
    field("zero net power: ", t.nopower);
    field("vert. output: ", t.vertical);
    field("kept: ", t.kept);
    return true;
}

// Every solve says how many eigenvalues each test rejected, so that an empty result tells
// a spectrum without Bloch waves on the unit circle from one whose candidates the tests
// removed: a period of cladding only has nothing but radiation, which the radiation test
// rejects in full; a film keeps its guided modes; the index filter replaces the radiation
// test when FBVOPLVL is 0.
TEST(FBModeLimits, LogCountsWhatEachTestRejected)
{
    const double lambda = 1.55;
    const Waveguide clad = testslabs::slab3(NS, NS, 0.3, NS, lambda);
    const Waveguide a = testslabs::film(NF, 0.3, lambda, NS, NS), b = testslabs::film(NF, 0.35, lambda, NS, NS);
    struct Case {
        SegWgStruct st;
        Interval cw;
        double vopl;
        int modes;
        int nopower;
    };
    const std::vector<Case> cs = {
        {period(clad, clad, 0.3, 0.2), Interval(-2.5, 2.8), 1e-4, 0, -2},
        {period(a, b, 0.23, 0.23), Interval(-2.5, 2.85), 1e-4, 2, 0},
        {period(a, b, 0.23, 0.23), Interval(-2.5, 2.85), 0.0, 2, 0},
        {blockchain(0.1, 0.1), CHAINWINDOW, 1e-4, 0, 2},
    };
    for (const Case& c : cs) {
        VoplLevel vl(c.vopl);
        FBModeArray ma;
        std::string log;
        const int n = quietsolve(c.st, TE, c.cw, 20, ma, &log);
        ASSERT_EQ(n, c.modes) << log;
        Tally t;
        ASSERT_TRUE(lasttally(log, t)) << log;
        EXPECT_EQ(t.kept, n);
        EXPECT_EQ(t.eigen, 40);
        EXPECT_EQ(t.index >= 0, c.vopl <= 0.0) << log;
        EXPECT_EQ(t.vertical >= 0, c.vopl > 0.0) << log;
        if (c.nopower >= 0) {
            EXPECT_EQ(t.nopower, c.nopower) << log;
        }
        EXPECT_EQ(t.att + std::max(t.index, 0) + t.beta0 + t.nopower + std::max(t.vertical, 0) + t.kept,
                  t.eigen)
            << log;
        if (c.vopl > 0.0 && n == 0 && c.nopower < 0) {
            EXPECT_GT(t.vertical, 0) << log;
        }
    }
}

// Segments of 1 um between walls 9 um apart: with 40 modes the most evanescent one has
// kappa L of about 40, and the inverse of kbb in the reduced matrix swamps the guided
// modes. The residual check sees it and the solve is repeated with fewer modes until the
// Bloch condition holds again; the modes then agree with the slab's.
TEST(FBModeLimits, LostAccuracyIsDetectedAndRetried)
{
    const double lambda = 1.55, t = 1.0, L = 3.0;
    const Waveguide w = testslabs::film(NF, t, lambda, NS, NS);
    const SegWgStruct st = period(w, w, 2.0, 1.0);
    const Interval cw(-4.0, t + 4.0);
    ModeArray slab;
    const int ng = modeanalysis(w, TE, slab, 1);
    ASSERT_EQ(ng, 2);

    FBModeArray ma;
    std::string log;
    const int n = quietsolve(st, TE, cw, 40, ma, &log);
    EXPECT_NE(log.find("Inaccurate eigenvectors, residual "), std::string::npos);
    EXPECT_NE(log.find("Failed, Mx: 40 -> 36, retry.\n"), std::string::npos) << log;
    ASSERT_EQ(n, 4) << log;
    for (int o = 0; o < ng; ++o)
        for (int dir = 0; dir < 2; ++dir) {
            const double want = fold(dir == 0 ? slab(o).beta : -slab(o).beta, L);
            const int hit = findbeta(ma, want);
            ASSERT_GE(hit, 0) << "order " << o << " dir " << dir;
            // to the accepted residual of the Bloch condition (at most 1e-6)
            EXPECT_NEAR(ma(hit).beta, want, 1e-7);
            EXPECT_NEAR(ma(hit).power(), dir == 0 ? 1.0 : -1.0, 1e-10);
            EXPECT_NEAR(blochfactor(ma(hit)).abs(), 1.0, 1e-6);
        }

    // Without retries the caller's array stays as it was and the result says failure.
    FBModeArray keep;
    FBMode sentinel;
    sentinel.beta = 42.0;
    keep.add(sentinel);
    const int r = quietsolve(st, TE, cw, 40, keep, &log, 0);
    EXPECT_EQ(r, -1);
    ASSERT_EQ(keep.num, 1);
    EXPECT_EQ(keep(0).beta, 42.0);
    EXPECT_TRUE(endswith(log, "Failed.\n")) << log;
    EXPECT_EQ(log.find("retry"), std::string::npos);
}

// The retries take ceil(0.9 Mx) modes until that falls below FBNUMMXMIN; then the solve
// fails visibly and leaves the caller's array alone.
TEST(FBModeLimits, RetriesEndBelowTheMinimumModeCount)
{
    FBModeArray ma;
    FBMode sentinel;
    sentinel.beta = -7.0;
    ma.add(sentinel);
    ma.add(sentinel);
    std::string log;
    // Blocks 0.3 um long: kappa L of the 21st mode in the 0.6 um window is about 55.
    const int n = quietsolve(blockchain(0.2, 0.3), TE, CHAINWINDOW, 30, ma, &log);
    EXPECT_EQ(n, -1);
    ASSERT_EQ(ma.num, 2);
    EXPECT_EQ(ma(1).beta, -7.0);
    size_t p = 0;
    for (const char* step : {"Failed, Mx: 30 -> 27, retry.\n", "Failed, Mx: 27 -> 25, retry.\n",
                             "Failed, Mx: 25 -> 23, retry.\n", "Failed, Mx: 23 -> 21, retry.\n",
                             "Failed, Mx: 21 -> 19, retry.\n"}) {
        p = log.find(step, p);
        ASSERT_NE(p, std::string::npos) << step << log;
    }
    EXPECT_TRUE(endswith(log, "Failed: Mx 19 < FBNUMMXMIN, no result.\n")) << log;
    EXPECT_EQ(count(log, "BEP ("), 5);
}

// The same grating given by permittivities: the same modes, and the radiation test sees
// the same substrate and cover (its z-profiles keep the permittivity flag).
TEST(FBModeLimits, PermittivityProfileGivesTheSameModes)
{
    const double lambda = 1.58, t = 0.3, h = 0.05, L = 0.46;
    const SegWgStruct ns = period(testslabs::film(NF, t, lambda, NS, NS), testslabs::film(NF, t + h, lambda, NS, NS), 0.5 * L, 0.5 * L);
    SegWgStruct es = ns;
    for (int s = 0; s <= es.nz + 1; ++s) {
        for (int l = 0; l < es(s).n.nel; ++l) es(s).n(l) = es(s).n(l) * es(s).n(l);
        es(s).special = 1;
    }
    const Interval cw(-2.5, t + h + 2.5);
    FBModeArray ma, mb;
    std::string la, lb;
    quietsolve(ns, TE, cw, 24, ma, &la);
    quietsolve(es, TE, cw, 24, mb, &lb);
    ASSERT_EQ(ma.num, 2);
    ASSERT_EQ(mb.num, ma.num);
    for (int i = 0; i < ma.num; ++i) {
        EXPECT_NEAR(mb(i).beta, ma(i).beta, 1e-10);
        EXPECT_NEAR(mb(i).power(), ma(i).power(), 1e-10);
    }
    // Mode lines with the relative vertical output, the same in both logs.
    const size_t a = la.find("\n["), b = lb.find("\n[");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    EXPECT_EQ(la.substr(a, la.find("\n", a + 1) - a), lb.substr(b, lb.find("\n", b + 1) - b));
}

}  // namespace

// A mode that fbmsolve has not filled has no period to fold into: its evaluations and
// scripts end the program with the unit's message, and nothing is written.
TEST(FBModeLimitsDeathTest, UnsolvedModeIsRefused)
{
    ScopedTempDir tmp;
    const FBMode m;
    struct Case {
        std::function<void()> call;
        const char* op;
    };
    const Case cases[] = {
        {[&] { m.wrap(1.0); }, "wrap"},
        {[&] { m.field(EY, 0.0, 0.5); }, "field"},
        {[&] { m.fbmprof(EY, 0.0, 0.5); }, "wrap"},
        {[&] { m.field(EY, Interval(-1, 1), 3, Interval(0, 1), 3); }, "field"},
        {[&] { m.plot(EY, MOD, -1, 1, 0, 2, 5, 5, '0', '1'); }, "plot"},
        {[&] { m.viewer(-1, 1, 0, 2, 5, 5, '0', '1'); }, "plot"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(1), std::string("\nfbmode: ") + c.op + ": no solved period\\.\n");
    EXPECT_FALSE(fileexists("plmEy01I.m"));
    EXPECT_FALSE(fileexists("fld01A.m"));
}

// A period whose boundaries are out of order is refused before anything is solved.
TEST(FBModeLimitsDeathTest, BoundariesOutOfOrderAreRefused)
{
    SegWgStruct st = period(testslabs::film(NF, 0.3, 1.55, NS, NS), testslabs::film(NF, 0.5, 1.55, NS, NS), 0.2, 0.3);
    std::swap(st.hz(1), st.hz(2));
    FBModeArray ma;
    EXPECT_EXIT(fbmsolve(st, TE, Interval(-2.0, 2.5), FBNUMMXMIN, ma, 1), ::testing::ExitedWithCode(1),
                "\nstructure: SegWgStruct: consistency, hz: order\\.\n");
}

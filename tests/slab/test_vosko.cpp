// Mode search, mode analysis and mode spectrum: the modes found agree with independently
// computed dispersion relations, the splits of the search give the modes of the whole,
// and the listings and errors are those of the system.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/physconst.h"
#include "slab/slamarr.h"
#include "slab/slamode.h"
#include "slab/vosko.h"
#include "structure/waveguide.h"
#include "tests/slabs.h"
#include "tests/testutil.h"

namespace {

using ::testing::ExitedWithCode;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;


double k0of(double lambda)
{
    return 2.0 * PI / lambda;
}

using testslabs::slab;

// ---------------------------------------------------------------- references

// Effective indices of the guided modes of the three-layer slab ns | nf, d | nc,
// descending, from kx d = m pi + atan(rs gs / kx) + atan(rc gc / kx) (rs, rc = 1 for TE,
// the permittivity ratios for TM), each root bisected in neff to machine precision.
std::vector<double> threelayerneff(double ns, double nf, double d, double nc, double lambda,
                                   Polarization p)
{
    const double k0 = k0of(lambda);
    const double rs = (p == TM) ? nf * nf / (ns * ns) : 1.0;
    const double rc = (p == TM) ? nf * nf / (nc * nc) : 1.0;
    const double nlo = std::fmax(ns, nc);
    auto f = [&](double ne, int m) {
        const double kx = k0 * std::sqrt(nf * nf - ne * ne);
        const double gs = k0 * std::sqrt(std::fmax(ne * ne - ns * ns, 0.0));
        const double gc = k0 * std::sqrt(std::fmax(ne * ne - nc * nc, 0.0));
        return kx * d - m * PI - std::atan(rs * gs / kx) - std::atan(rc * gc / kx);
    };
    std::vector<double> r;
    for (int m = 0; f(nlo, m) > 0.0; ++m) {
        double lo = nlo, hi = nf * (1.0 - 1e-15);
        for (int it = 0; it < 300; ++it) {
            const double mid = 0.5 * (lo + hi);
            if (mid <= lo || mid >= hi) break;
            if (f(mid, m) > 0.0)
                lo = mid;
            else
                hi = mid;
        }
        r.push_back(0.5 * (lo + hi));
    }
    return r;
}

// Transfer of (psi, psi' / w) across a layer of thickness t, with kq = k0^2 eps - bq
// and w = 1 (TE) or eps (TM).
void transfer(double kq, double w, double t, double& psi, double& chi)
{
    double c, sk, ks;  // cos-like, sin/k-like, k*sin-like (sign included)
    if (std::fabs(kq) < 1e-300) {
        c = 1.0;
        sk = t;
        ks = 0.0;
    } else if (kq > 0.0) {
        const double k = std::sqrt(kq);
        c = std::cos(k * t);
        sk = std::sin(k * t) / k;
        ks = -k * std::sin(k * t);
    } else {
        const double g = std::sqrt(-kq);
        c = std::cosh(g * t);
        sk = std::sinh(g * t) / g;
        ks = g * std::sinh(g * t);
    }
    const double p = c * psi + w * sk * chi;
    const double q = ks / w * psi + c * chi;
    psi = p;
    chi = q;
}

// Residual of the transverse resonance of a slab by transfer matrices: with walls the
// field (LIMD) or its derivative (LIMN) at the top wall, for open sides the amplitude of
// the term that grows upward. Entire in bq, so its sign changes are the modes.
double tmmresidual(const Waveguide& wg, Polarization p, Boundary_type bb, double bpb,
                   Boundary_type bt, double bpt, double bq)
{
    const double k0 = k0of(wg.lambda);
    auto eps = [&](int l) { return wg.n(l) * wg.n(l); };
    auto wt = [&](int l) { return p == TM ? eps(l) : 1.0; };
    double psi, chi;
    if (bb == OPEN) {
        psi = 1.0;
        chi = std::sqrt(bq - k0 * k0 * eps(0)) / wt(0);
    } else {
        psi = (bb == LIMD) ? 0.0 : 1.0;
        chi = (bb == LIMD) ? 1.0 : 0.0;
        transfer(k0 * k0 * eps(0) - bq, wt(0), wg.hx(0) - bpb, psi, chi);
    }
    for (int l = 1; l <= wg.nx; ++l) {
        transfer(k0 * k0 * eps(l) - bq, wt(l), wg.hx(l) - wg.hx(l - 1), psi, chi);
        const double s = std::fabs(psi) + std::fabs(chi);
        psi /= s;
        chi /= s;
    }
    const int t = wg.nx + 1;
    if (bt == OPEN) return chi * wt(t) + std::sqrt(bq - k0 * k0 * eps(t)) * psi;
    transfer(k0 * k0 * eps(t) - bq, wt(t), bpt - wg.hx(wg.nx), psi, chi);
    return (bt == LIMD) ? psi : chi;
}

// All sign changes of the residual in (bqlo, bqhi), descending, from a dense scan with
// bisection of each bracket to machine precision.
std::vector<double> tmmroots(const Waveguide& wg, Polarization p, Boundary_type bb, double bpb,
                             Boundary_type bt, double bpt, double bqlo, double bqhi,
                             int samples)
{
    std::vector<double> r;
    auto f = [&](double bq) { return tmmresidual(wg, p, bb, bpb, bt, bpt, bq); };
    double u = bqhi, fu = f(u);
    for (int s = 1; s <= samples; ++s) {
        const double t = bqhi - (bqhi - bqlo) * s / samples;
        const double ft = f(t);
        if (ft * fu < 0.0) {
            double lo = t, hi = u, flo = ft;
            for (int it = 0; it < 300; ++it) {
                const double mid = 0.5 * (lo + hi);
                if (mid <= lo || mid >= hi) break;
                const double fm = f(mid);
                if (fm * flo > 0.0) {
                    lo = mid;
                    flo = fm;
                } else {
                    hi = mid;
                }
            }
            r.push_back(0.5 * (lo + hi));
        }
        u = t;
        fu = ft;
    }
    return r;
}

std::vector<double> tmmguided(const Waveguide& wg, Polarization p, int samples)
{
    const double k0 = k0of(wg.lambda);
    double emax = 0.0;
    for (int l = 1; l <= wg.nx; ++l) emax = std::fmax(emax, wg.n(l) * wg.n(l));
    const double emin =
        std::fmax(wg.n(0) * wg.n(0), wg.n(wg.nx + 1) * wg.n(wg.nx + 1));
    return tmmroots(wg, p, OPEN, -1e20, OPEN, 1e20, k0 * k0 * emin * (1.0 + 1e-12),
                    k0 * k0 * emax, samples);
}

int quietanalysis(const Waveguide& wg, Polarization p, ModeArray& ma)
{
    return modeanalysis(wg, p, ma, 1);
}

bool endswithx(const Mode& m)
{
    const std::string s = m.ids;
    return !s.empty() && s.back() == 'x';
}

// ---------------------------------------------------------------- three-layer slabs

struct ThreeLayer {
    const char* name;
    double ns, nf, d, nc, lambda;
};

class ThreeLayerSlab : public ::testing::TestWithParam<ThreeLayer> {};

TEST_P(ThreeLayerSlab, GuidedModesSolveTheDispersionRelation)
{
    const ThreeLayer c = GetParam();
    const Waveguide wg = slab({0.0, c.d}, {c.ns, c.nf, c.nc}, c.lambda);
    for (Polarization p : {TE, TM}) {
        const std::vector<double> ref = threelayerneff(c.ns, c.nf, c.d, c.nc, c.lambda, p);
        ModeArray ma;
        const int n = quietanalysis(wg, p, ma);
        ASSERT_EQ(n, static_cast<int>(ref.size())) << c.name << " pol " << p;
        ASSERT_EQ(ma.num, n);
        for (int j = 0; j < n; ++j) {
            const Mode& m = ma(j);
            EXPECT_NEAR(m.neff, ref[j], 1e-10) << c.name << " pol " << p << " mode " << j;
            EXPECT_EQ(m.ord, j);
            EXPECT_EQ(m.special, 0);
            EXPECT_EQ(m.pol, p);
            EXPECT_EQ(m.nodes(), j);
            const std::string label = std::string(p == TE ? "TE" : "TM") + std::to_string(j);
            EXPECT_EQ(std::string(m.ids), label);
            EXPECT_NEAR(m.power(), 1.0, 1e-10);
        }
        for (int j = 1; j < n; ++j) EXPECT_GT(ma(j - 1).betaq, ma(j).betaq);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Slabs, ThreeLayerSlab,
    ::testing::Values(ThreeLayer{"weak", 1.45, 1.5, 1.0, 1.45, 1.55},
                      ThreeLayer{"thick", 1.45, 1.5, 4.0, 1.45, 1.55},
                      ThreeLayer{"asymmetric", 1.45, 2.0, 0.4, 1.0, 1.55},
                      ThreeLayer{"silicon", 1.444, 3.476, 0.22, 1.444, 1.55},
                      ThreeLayer{"multimode", 1.0, 2.2, 3.0, 1.3, 1.3}),
    [](const ::testing::TestParamInfo<ThreeLayer>& i) { return std::string(i.param.name); });

TEST(ModeAnalysis, ModeCountsFollowTheVNumber)
{
    // Symmetric slab: TE_m is guided for V = k0 d/2 sqrt(nf^2 - ns^2) > m pi/2.
    const double lambda = 1.55, ns = 1.45, nf = 1.5;
    const double na = std::sqrt(nf * nf - ns * ns);
    for (double d : {1.0, 4.0, 7.0, 12.5}) {
        const double v = k0of(lambda) * d / 2.0 * na;
        const int expect = static_cast<int>(std::ceil(v / (PI / 2.0)));
        ModeArray ma;
        EXPECT_EQ(quietanalysis(slab({0.0, d}, {ns, nf, ns}, lambda), TE, ma), expect)
            << "d = " << d;
    }
}

TEST(ModeAnalysis, SlabWithoutGuidanceGivesNoModes)
{
    const Waveguide wg = slab({0.0, 1.0}, {1.5, 1.45, 1.5}, 1.55);
    ModeArray ma;
    ma.add(Mode());  // cleared by the analysis
    CaptureStderr();
    EXPECT_EQ(modeanalysis(wg, TE, ma), 0);
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(ma.num, 0);
    EXPECT_NE(err.find("No guided modes.\n"), std::string::npos);
}

// ---------------------------------------------------------------- splits of the search

TEST(FindModes, SymmetricTwoCoreSlabIsSearchedAsHalves)
{
    const Waveguide wg = slab({0.0, 1.0, 2.0, 3.0}, {1.45, 1.5, 1.45, 1.5, 1.45}, 1.55);
    ASSERT_EQ(wg.checksymmetry(), 2);
    for (Polarization p : {TE, TM}) {
        const std::vector<double> ref = tmmguided(wg, p, 20000);
        ModeArray ma;
        CaptureStderr();
        const int n = modeanalysis(wg, p, ma);
        const std::string err = GetCapturedStderr();
        EXPECT_NE(err.find("sym "), std::string::npos);
        EXPECT_NE(err.find("asy "), std::string::npos);
        ASSERT_EQ(n, static_cast<int>(ref.size()));
        ASSERT_GE(n, 2);
        for (int j = 0; j < n; ++j) {
            const Mode& m = ma(j);
            EXPECT_NEAR(m.betaq, ref[j], 1e-10 * ref[j]) << "mode " << j;
            EXPECT_EQ(m.special, 0);
            EXPECT_EQ(m.nodes(), j);
            // The expanded modes live on the whole slab with open sides.
            EXPECT_TRUE(m.wg.equal(wg));
            EXPECT_EQ(m.bdt_b, OPEN);
            EXPECT_EQ(m.bdt_t, OPEN);
            EXPECT_EQ(m.N, 5);
            // Even modes are symmetric about the centre, odd ones antisymmetric.
            const double s = (j % 2 == 0) ? 1.0 : -1.0;
            for (double x : {-0.7, 0.2, 0.9, 1.3})
                EXPECT_NEAR(m.field(3.0 - x), s * m.field(x), 1e-9 * m.maxF);
            EXPECT_NEAR(m.power(), 1.0, 1e-10);
        }
    }
}

TEST(FindModes, DistantCoresDecoupleIntoIsolatedGuides)
{
    // Two different cores 20 um apart: above the decoupling level of the gap every mode
    // is a mode of one isolated guide.
    const double lambda = 1.55;
    const Waveguide wg =
        slab({0.0, 0.4, 20.4, 20.9}, {1.45, 2.0, 1.45, 1.8, 1.45}, lambda);
    const double k0 = k0of(lambda);
    const double level = k0 * k0 * wg.decoupepseff(2);
    for (Polarization p : {TE, TM}) {
        std::vector<double> ref = threelayerneff(1.45, 2.0, 0.4, 1.45, lambda, p);
        const std::vector<double> ref2 = threelayerneff(1.45, 1.8, 0.5, 1.45, lambda, p);
        ref.insert(ref.end(), ref2.begin(), ref2.end());
        std::sort(ref.begin(), ref.end(), [](double a, double b) { return a > b; });
        for (double ne : ref) ASSERT_GT(k0 * k0 * ne * ne, level);

        ModeArray ma;
        CaptureStderr();
        const int n = modeanalysis(wg, p, ma);
        const std::string err = GetCapturedStderr();
        EXPECT_NE(err.find("d^(0, 2) "), std::string::npos);
        EXPECT_NE(err.find("d^(2, 4) "), std::string::npos);
        ASSERT_EQ(n, static_cast<int>(ref.size()));
        for (int j = 0; j < n; ++j) {
            const Mode& m = ma(j);
            EXPECT_NEAR(m.neff, ref[j], 1e-10) << "mode " << j;
            EXPECT_EQ(m.special, 2);
            EXPECT_TRUE(endswithx(m)) << m.ids;
            EXPECT_EQ(m.ord, j);
            // Each mode carries the part of the slab it was computed on.
            EXPECT_EQ(m.wg.nx, 1);
        }
        // The modes of the isolated guides computed on their own.
        ModeArray lone;
        quietanalysis(slab({20.4, 20.9}, {1.45, 1.8, 1.45}, lambda), p, lone);
        int matched = 0;
        for (int j = 0; j < n; ++j) {
            if (std::fabs(ma(j).wg.hx(0) - 20.4) < 1e-12) {
                ASSERT_LT(matched, lone.num);
                EXPECT_NEAR(ma(j).betaq, lone(matched).betaq, 1e-12 * lone(matched).betaq);
                EXPECT_NEAR(ma(j).field(20.6), lone(matched).field(20.6),
                            1e-8 * lone(matched).maxF);
                ++matched;
            }
        }
        EXPECT_EQ(matched, lone.num);
    }
}

TEST(FindModes, IdenticalDistantCoresGiveOneModePerCore)
{
    // The symmetric split comes first; each half then opens its wall in the centre of the
    // gap: the symmetric search keeps the mode on the lower core, the antisymmetric one
    // mirrors it onto the upper core.
    const double lambda = 1.55;
    const Waveguide wg =
        slab({0.0, 0.4, 20.4, 20.8}, {1.45, 2.0, 1.45, 2.0, 1.45}, lambda);
    for (Polarization p : {TE, TM}) {
        const std::vector<double> lone = threelayerneff(1.45, 2.0, 0.4, 1.45, lambda, p);
        ModeArray ma;
        const int n = quietanalysis(wg, p, ma);
        ASSERT_EQ(n, 2 * static_cast<int>(lone.size()));
        for (int j = 0; j < n; ++j) {
            const Mode& m = ma(j);
            EXPECT_NEAR(m.neff, lone[j / 2], 1e-10) << "mode " << j;
            EXPECT_EQ(m.special, 2);
            EXPECT_TRUE(endswithx(m));
            EXPECT_EQ(m.ord, j);
        }
        for (int j = 0; j + 1 < n; j += 2) {
            // One of each pair sits on the lower core, the other on the upper one.
            const Mode& a = ma(j);
            const Mode& b = ma(j + 1);
            const double al = std::fabs(a.field(0.2)), au = std::fabs(a.field(20.6));
            const double bl = std::fabs(b.field(0.2)), bu = std::fabs(b.field(20.6));
            EXPECT_TRUE((al > 0.5 * a.maxF && au < 1e-6 * a.maxF && bu > 0.5 * b.maxF &&
                         bl < 1e-6 * b.maxF) ||
                        (au > 0.5 * a.maxF && al < 1e-6 * a.maxF && bl > 0.5 * b.maxF &&
                         bu < 1e-6 * b.maxF));
            EXPECT_NEAR(a.field(0.2), b.field(20.6), 1e-9 * a.maxF);
        }
    }
}

TEST(FindModes, CoupledModesBelowTheDecouplingLevelComeFromTheWholeSlab)
{
    // Cores 12 um apart: the strongly guided mode lies above the decoupling level of the
    // gap and is computed on its own core (marked), the weakly guided one below the level
    // on the whole slab.
    const double lambda = 1.55;
    const Waveguide wg =
        slab({0.0, 1.5, 13.5, 14.5}, {1.45, 1.52, 1.45, 1.47, 1.45}, lambda);
    const double k0 = k0of(lambda);
    const double level = k0 * k0 * wg.decoupepseff(2);
    for (Polarization p : {TE, TM}) {
        const std::vector<double> ref = tmmguided(wg, p, 40000);
        ModeArray ma;
        const int n = quietanalysis(wg, p, ma);
        ASSERT_EQ(n, static_cast<int>(ref.size()));
        int above = 0;
        for (int j = 0; j < n; ++j) {
            const Mode& m = ma(j);
            EXPECT_EQ(m.ord, j);
            if (m.betaq > level) {
                ++above;
                EXPECT_EQ(m.special, 2);
                // Decoupled: equal to the coupled mode up to the neglected coupling.
                EXPECT_NEAR(m.betaq, ref[j], 1e-6 * ref[j]);
            } else {
                EXPECT_EQ(m.special == 2, false);
                EXPECT_NEAR(m.betaq, ref[j], 1e-10 * ref[j]) << "mode " << j;
            }
        }
        EXPECT_GT(above, 0);
        EXPECT_LT(above, n);
    }
}

TEST(FindModes, WeightedSearchThroughSplitsKeepsTheWeightsOfEachPart)
{
    // Weights equal to the layer permittivities turn the weighted trial mode into the TM
    // mode; through a decoupling split each part must get the weights of its own layers.
    const double lambda = 1.55;
    const Waveguide cases[] = {
        slab({0.0, 0.4, 20.4, 20.9}, {1.45, 2.0, 1.45, 1.8, 1.45}, lambda),
        // The buffer layer 1 decouples: the lower part is the two-boundary substitute.
        slab({0.0, 6.0, 6.4}, {1.5, 1.4, 2.0, 1.45}, lambda),
        // The top inner layer decouples.
        slab({0.0, 0.4, 6.4}, {1.45, 2.0, 1.4, 1.5}, lambda),
    };
    const double k0 = k0of(lambda);
    for (const Waveguide& wg : cases) {
        Dvector ec(wg.nx + 2);
        for (int l = 0; l <= wg.nx + 1; ++l) ec(l) = wg.eps(l);
        const double bqmin = k0 * k0 * wg.defaultepseffmin() + 1e-8;
        const double bqmax = k0 * k0 * wg.defaultepseffmax();
        ModeArray tm, weighted;
        findmodes(wg, TM, OPEN, -1e20, OPEN, 1e20, bqmin, bqmax, tm, 0);
        findmodes(wg, TM, OPEN, -1e20, OPEN, 1e20, bqmin, bqmax, weighted, 0, 1, ec);
        ASSERT_GT(tm.num, 0);
        ASSERT_EQ(weighted.num, tm.num);
        for (int j = 0; j < tm.num; ++j) {
            EXPECT_NEAR(weighted(j).betaq, tm(j).betaq, 1e-12 * tm(j).betaq) << "mode " << j;
            EXPECT_EQ(weighted(j).special, 2);
        }
    }
}

// ---------------------------------------------------------------- mode spectrum

TEST(ModeSpectrum, UniformMediumBetweenWallsGivesTheBoxModes)
{
    const double lambda = 1.55, n = 1.5;
    const Waveguide wg = slab({0.0, 1.0}, {n, n, n}, lambda);
    const Interval cw(-2.0, 3.0);
    const double w = cw.x1 - cw.x0;
    const double k0 = k0of(lambda);
    const int mnm = 25;
    for (Polarization p : {TE, TM}) {
        for (Boundary_type bt : {LIMD, LIMN}) {
            ModeArray ma;
            CaptureStderr();
            const int num = modespectrum(wg, p, cw, bt, mnm, ma);
            const std::string err = GetCapturedStderr();
            EXPECT_NE(err.find("fs"), std::string::npos);
            ASSERT_EQ(num, mnm);
            for (int j = 0; j < mnm; ++j) {
                const int m = (bt == LIMD) ? j + 1 : j;
                const double bq = k0 * k0 * n * n - (m * PI / w) * (m * PI / w);
                EXPECT_NEAR(ma(j).betaq, bq, 1e-12 * std::fabs(bq)) << "m = " << m;
                EXPECT_EQ(ma(j).ord, j);
                EXPECT_EQ(ma(j).ppt, bq >= 0.0 ? PROPAG : EVANESC);
                EXPECT_EQ(ma(j).bdt_b, bt);
                EXPECT_EQ(ma(j).bdt_t, bt);
            }
        }
    }
}

TEST(ModeSpectrum, NeumannWallsStartWithTheConstantMode)
{
    const double lambda = 1.0, n = 1.3;
    const Waveguide wg = slab({0.0, 1.0}, {n, n, n}, lambda);
    ModeArray ma;
    ASSERT_EQ(modespectrum(wg, TE, Interval(-1.0, 2.0), LIMN, 3, ma, 1), 3);
    const double k0 = k0of(lambda);
    EXPECT_EQ(ma(0).betaq, k0 * k0 * wg.eps(0));
    for (double x : {-0.9, 0.0, 1.1, 1.9})
        EXPECT_NEAR(ma(0).field(x), ma(0).field(0.5), 1e-12 * ma(0).maxF);
}

// 1 when bq is a root, within the relative distance tol, of the transfer-matrix residual
// of the mode's own slab and sides.
bool isrootofownslab(const Mode& m, double tol)
{
    const double d = tol * std::fmax(1.0, std::fabs(m.betaq));
    const double a = tmmresidual(m.wg, m.pol, m.bdt_b, m.bp_b, m.bdt_t, m.bp_t, m.betaq - d);
    const double b = tmmresidual(m.wg, m.pol, m.bdt_b, m.bp_b, m.bdt_t, m.bp_t, m.betaq + d);
    return a * b <= 0.0;
}

// Compares a spectrum between walls with the transfer-matrix roots of the walled slab.
// Modes found with a side opened (marked) are exact modes of their own sub-problem and
// differ from the walled ones only by the neglected effect of the far wall.
void checkwalledspectrum(const Waveguide& wg, Polarization p, Interval cw, Boundary_type bt,
                         int mnm, int& nspecial)
{
    nspecial = 0;
    ModeArray ma;
    ASSERT_EQ(modespectrum(wg, p, cw, bt, mnm, ma, 1), mnm);
    const double bqhi = ma(0).betaq + 1.0;
    const double bqlo = ma(mnm - 1).betaq - 0.5 * (ma(mnm - 2).betaq - ma(mnm - 1).betaq);
    const std::vector<double> ref = tmmroots(wg, p, bt, cw.x0, bt, cw.x1, bqlo, bqhi, 200000);
    ASSERT_EQ(static_cast<int>(ref.size()), mnm);
    for (int j = 0; j < mnm; ++j) {
        const Mode& m = ma(j);
        EXPECT_EQ(m.ord, j);
        EXPECT_TRUE(isrootofownslab(m, 1e-10)) << "mode " << j;
        if (m.special == 2) {
            ++nspecial;
            EXPECT_TRUE(m.bdt_b == OPEN || m.bdt_t == OPEN);
            EXPECT_NEAR(m.betaq, ref[j], 1e-6 * std::fabs(ref[j]));
            EXPECT_TRUE(endswithx(m));
        } else {
            EXPECT_NEAR(m.betaq, ref[j], 1e-10 * std::fmax(1.0, std::fabs(ref[j])))
                << "mode " << j << " pol " << p << " walls " << bt;
            EXPECT_EQ(m.bdt_b, bt);
            EXPECT_EQ(m.bdt_t, bt);
        }
    }
}

TEST(ModeSpectrum, SlabBetweenNearWallsMatchesTheWalledDispersionRelation)
{
    const Waveguide wg = slab({0.0, 4.0}, {1.45, 1.5, 1.45}, 1.55);
    int nspecial = 0;
    for (Polarization p : {TE, TM}) {
        for (Boundary_type bt : {LIMD, LIMN}) {
            checkwalledspectrum(wg, p, Interval(-3.0, 7.0), bt, 30, nspecial);
            EXPECT_EQ(nspecial, 0);
        }
    }
}

TEST(ModeSpectrum, FarWallsLeaveTheGuidedModesToTheOpenSlab)
{
    // Walls 10 um from the core: the guided mode lies above the walls' decoupling levels
    // and is computed with open sides, the rest between the walls.
    const Waveguide wg = slab({0.0, 1.0}, {1.45, 1.5, 1.45}, 1.55);
    int nspecial = 0;
    for (Polarization p : {TE, TM}) {
        for (Boundary_type bt : {LIMD, LIMN}) {
            checkwalledspectrum(wg, p, Interval(-10.0, 11.0), bt, 40, nspecial);
            EXPECT_EQ(nspecial, 1);
        }
    }
}

TEST(ModeSpectrum, AsymmetricWindowAndMultilayerSlab)
{
    const Waveguide wg =
        slab({0.0, 0.5, 1.5, 2.2}, {1.44, 1.6, 1.5, 1.9, 1.0}, 1.3);
    int nspecial = 0;
    for (Polarization p : {TE, TM}) {
        checkwalledspectrum(wg, p, Interval(-1.5, 3.0), LIMD, 20, nspecial);
        EXPECT_GT(nspecial, 0);
    }
}

TEST(ModeSpectrum, SymmetricSlabBetweenSymmetricWalls)
{
    const Waveguide wg = slab({0.0, 1.0, 2.0, 3.0}, {1.45, 1.5, 1.45, 1.5, 1.45}, 1.55);
    int nspecial = 0;
    for (Polarization p : {TE, TM}) {
        for (Boundary_type bt : {LIMD, LIMN}) {
            checkwalledspectrum(wg, p, Interval(-3.0, 6.0), bt, 30, nspecial);
            EXPECT_EQ(nspecial, 0);
        }
    }
    CaptureStderr();
    ModeArray ma;
    modespectrum(wg, TE, Interval(-3.0, 6.0), LIMD, 10, ma);
    const std::string err = GetCapturedStderr();
    // The marks after the listing: the symmetric half, then the antisymmetric one.
    const std::string marks = err.substr(err.rfind("---\n") + 4);
    EXPECT_EQ(marks, "s.....a..... Ok.\n\n");
}

TEST(ModeSpectrum, MoreModesThanAboveTheLowestLevelAreCountedDown)
{
    // The silicon slab in a window holds far fewer modes above the cladding level than
    // asked for: the bound is lowered into the evanescent range and bisected.
    const Waveguide wg = slab({0.0, 0.22}, {1.444, 3.476, 1.444}, 1.55);
    for (int mnm : {1, 7, 60}) {
        ModeArray ma;
        ASSERT_EQ(modespectrum(wg, TE, Interval(-2.0, 2.22), LIMD, mnm, ma, 1), mnm);
        for (int j = 0; j < mnm; ++j) EXPECT_EQ(ma(j).ord, j);
        for (int j = 1; j < mnm; ++j) EXPECT_GT(ma(j - 1).betaq, ma(j).betaq);
    }
}

TEST(ModeSpectrum, HundredModes)
{
    const Waveguide wg = slab({0.0, 0.22}, {1.444, 3.476, 1.444}, 1.55);
    int nspecial = 0;
    checkwalledspectrum(wg, TE, Interval(-3.0, 3.22), LIMD, 100, nspecial);
    EXPECT_EQ(nspecial, 1);
}

TEST(ModeSpectrum, NearCutoffWarningDependsOnQuiet)
{
    // Window width W puts the box mode m = 10 just above its cutoff.
    const double lambda = 1.55, n = 1.5;
    const double k0 = k0of(lambda);
    const double w = 10.0 * PI / (k0 * n) * (1.0 - 1e-7);
    const Waveguide wg = slab({0.0, 1.0}, {n, n, n}, lambda);
    const Interval cw(-2.0, -2.0 + w);
    {
        ModeArray ma;
        CaptureStderr();
        modespectrum(wg, TE, cw, LIMD, 12, ma, 0);
        const std::string err = GetCapturedStderr();
        EXPECT_NE(err.find("\n(!)  TE9: small |beta^2| = "), std::string::npos) << err;
        EXPECT_NE(err.find(", change computational window slightly.\n"), std::string::npos);
        EXPECT_NE(err.find(" Ok.\n\n"), std::string::npos);
    }
    for (int quiet : {1, 2}) {
        ModeArray ma;
        CaptureStderr();
        modespectrum(wg, TE, cw, LIMD, 12, ma, quiet);
        const std::string err = GetCapturedStderr();
        EXPECT_NE(err.find("(!)"), std::string::npos);
        EXPECT_EQ(err.find("small |beta^2|"), std::string::npos);
        if (quiet == 1) {
            EXPECT_EQ(err, "(!)");
        } else {
            EXPECT_NE(err.find("Vosko - SP"), std::string::npos);
        }
    }
}

// A window of a whole number of half wavelengths puts a box mode at its cutoff (beta = 0,
// no power). It must still come out as a unit-power mode: forward and backward overlaps
// +1 and -1, no mixed overlap, orthogonal to its neighbours, with a propagation constant
// that joins those of the slightly wider windows.
TEST(ModeSpectrum, ModeAtCutoffOfAWholeHalfWavelengthWindowIsNormalised)
{
    const double lambda = 1.0;
    const double k0 = k0of(lambda);
    const Waveguide air = slab({-1.0, 1.0}, {1.0, 1.0, 1.0}, lambda);
    // Core of the slab between walls: the window below is tuned so that a mode of the
    // search sits at its cutoff.
    const Waveguide film = slab({-0.25, 0.25}, {1.0, 1.5, 1.0}, lambda);
    struct Case {
        Boundary_type bt;
        int cut;  // index of the mode at cutoff in a 5 um window of air
    };
    for (Polarization p : {TE, TM}) {
        for (const Case c : {Case{LIMD, 9}, Case{LIMN, 10}}) {
            ModeArray ma, wider;
            CaptureStderr();
            ASSERT_EQ(modespectrum(air, p, Interval(-2.5, 2.5), c.bt, 14, ma, 1), 14);
            modespectrum(air, p, Interval(-2.5, 2.5 + 1e-6), c.bt, 14, wider, 1);
            const std::string err = GetCapturedStderr();
            EXPECT_EQ(err.find("normalize"), std::string::npos) << err;
            const Mode& m = ma(c.cut);
            EXPECT_EQ(m.ord, c.cut);
            EXPECT_EQ(m.ppt, PROPAG);
            EXPECT_LT(std::fabs(m.betaq), 1e-10 * k0 * k0);
            EXPECT_NEAR(m.power(), 1.0, 1e-12);
            EXPECT_NEAR(m.overlap(FORW, m, FORW).re, 1.0, 1e-12);
            EXPECT_NEAR(m.overlap(BACK, m, BACK).re, -1.0, 1e-12);
            EXPECT_LT(m.overlap(FORW, m, BACK).abs(), 1e-12);
            // Unit power at beta = 1e-6 k0 takes a profile about 1e3 times stronger than
            // its neighbours', which scales the rounding of the overlap integrals.
            for (int j : {c.cut - 1, c.cut + 1}) {
                EXPECT_LT(m.overlap(FORW, ma(j), FORW).abs(), 1e-8) << j;
                EXPECT_NEAR(ma(j).betaq, wider(j).betaq, 1e-4) << j;
            }
            // The wider window's mode is just propagating; both are far below the next.
            EXPECT_GT(wider(c.cut).betaq, m.betaq);
            EXPECT_LT(wider(c.cut).betaq - m.betaq, 1e-4);
        }
        // A slab: the window edge is bisected until the search finds TE7 / TM7 at cutoff.
        // The bracket shrinks to the closest doubles, so the last root lies within the
        // search's root tolerance of the cutoff.
        double lo = 1.0, hi = 3.0;
        ModeArray ms;
        CaptureStderr();
        modespectrum(film, p, Interval(-2.0, lo), LIMD, 10, ms, 1);
        ASSERT_EQ(ms(7).ppt, EVANESC);
        modespectrum(film, p, Interval(-2.0, hi), LIMD, 10, ms, 1);
        ASSERT_EQ(ms(7).ppt, PROPAG);
        while (hi - lo > 4e-16) {
            const double x1 = 0.5 * (lo + hi);
            if (x1 <= lo || x1 >= hi) break;
            modespectrum(film, p, Interval(-2.0, x1), LIMD, 10, ms, 1);
            (ms(7).ppt == EVANESC ? lo : hi) = x1;
        }
        modespectrum(film, p, Interval(-2.0, hi), LIMD, 10, ms, 1);
        GetCapturedStderr();
        ASSERT_LT(std::fabs(ms(7).betaq), 1e-10 * k0 * k0);
        EXPECT_EQ(ms(7).ppt, PROPAG);
        EXPECT_NEAR(ms(7).power(), 1.0, 1e-12);
        EXPECT_LT(ms(7).overlap(FORW, ms(6), FORW).abs(), 1e-8);
    }
}

// ---------------------------------------------------------------- orthonormality

TEST(ModeAnalysis, GuidedModeSetIsOrthonormal)
{
    const Waveguide slabs[] = {
        slab({0.0, 4.0}, {1.45, 1.5, 1.45}, 1.55),
        slab({0.0, 1.0, 2.0, 3.0}, {1.45, 1.5, 1.45, 1.5, 1.45}, 1.55),
        slab({0.0, 3.0}, {1.0, 2.2, 1.3}, 1.3),
    };
    for (const Waveguide& wg : slabs) {
        for (Polarization p : {TE, TM}) {
            ModeArray ma;
            ASSERT_GE(quietanalysis(wg, p, ma), 2);
            for (int i = 0; i < ma.num; ++i) {
                for (int j = 0; j < ma.num; ++j) {
                    const double d = (i == j) ? 1.0 : 0.0;
                    const Complex ff = ma(i).overlap(FORW, ma(j), FORW);
                    const Complex bb = ma(i).overlap(BACK, ma(j), BACK);
                    const Complex fb = ma(i).overlap(FORW, ma(j), BACK);
                    const Complex bf = ma(i).overlap(BACK, ma(j), FORW);
                    EXPECT_NEAR(ff.re, d, 1e-10) << i << " " << j;
                    EXPECT_NEAR(bb.re, -d, 1e-10) << i << " " << j;
                    EXPECT_NEAR(fb.re, 0.0, 1e-10);
                    EXPECT_NEAR(bf.re, 0.0, 1e-10);
                    EXPECT_NEAR(ff.im, 0.0, 1e-10);
                    EXPECT_NEAR(bb.im, 0.0, 1e-10);
                    EXPECT_NEAR(fb.im, 0.0, 1e-10);
                    EXPECT_NEAR(bf.im, 0.0, 1e-10);
                }
            }
        }
    }
}

// ---------------------------------------------------------------- listings

TEST(ModeAnalysis, ListingAndTable)
{
    const Waveguide wg = slab({0.0, 4.0}, {1.45, 1.5, 1.45}, 1.55);
    ModeArray ma;
    CaptureStderr();
    modeanalysis(wg, TE, ma);
    const std::string err = GetCapturedStderr();
    const std::string dashes(76, '-');
    const std::string head =
        "\n------------- Vosko - MA ------------------------------------------- '04 ---\n"
        "TE  n_eff: (1.45, 1.5)  Tol: 1e-13  Sep: 1e-08\n" +
        dashes + "\n    Nx: 1\n    hx:      0       4  \n     n:   1.45     1.5    1.45  \n"
                 "lambda: 1.55  k0: 4.05367\n" +
        dashes + "\n";
    EXPECT_EQ(err.substr(0, head.size()), head);
    ASSERT_EQ(ma.num, 2);
    char line[200];
    std::snprintf(line, sizeof line, "TE0: n_eff = %.8g, beta = %.8g, npcB = %.8g, theta = %.4g\n",
                  ma(0).neff, ma(0).beta, ma(0).npcB,
                  std::acos(ma(0).neff / 1.5) * 57.29577951308232);
    EXPECT_NE(err.find("TE0 TE1 \n" + dashes + "\n" + line), std::string::npos) << err;
    std::snprintf(line, sizeof line, "Lc = %.6g\n\n", PI / (ma(0).beta - ma(1).beta));
    EXPECT_EQ(err.substr(err.size() - std::string(line).size()), line);

    // Permittivity profile, more than one inner layer: no ray angle, eps in the listing.
    Waveguide we = slab({0.0, 1.0, 2.0}, {2.1025, 2.25, 2.3, 2.1025}, 1.55);
    we.special = 1;
    CaptureStderr();
    modeanalysis(we, TM, ma);
    const std::string e2 = GetCapturedStderr();
    EXPECT_NE(e2.find("TM  (!) eps_eff: (2.1025, 2.3)  Tol: 1e-13  Sep: 1e-08\n"), std::string::npos);
    EXPECT_NE(e2.find("   eps: 2.1025    2.25     2.3  2.1025  \n"), std::string::npos) << e2;
    EXPECT_EQ(e2.find("theta"), std::string::npos);
    EXPECT_GT(ma.num, 0);

    CaptureStderr();
    modeanalysis(wg, TE, ma, 1);
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(ModeSpectrum, Listing)
{
    const Waveguide wg = slab({0.0, 1.0}, {1.45, 1.5, 1.45}, 1.55);
    ModeArray ma;
    CaptureStderr();
    modespectrum(wg, TM, Interval(-2.0, 3.0), 5, ma);
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(err.rfind("\n------------- Vosko - SP ------------------------------------------- '04 ---\n"
                        "TM  n_eff: (... , 1.5)  #: 5  x in [-2, 3]_D  Tol: 1e-13  Sep: 1e-08\n",
                        0),
              0u)
        << err;
    EXPECT_EQ(err.substr(err.size() - 11), "..... Ok.\n\n");
}

// ---------------------------------------------------------------- filing

// A polished mode of a uniform box with given order marks and bq.
Mode probe(int ord, int special, double bq)
{
    const Waveguide wg = slab({0.0, 1.0}, {1.5, 1.5, 1.5}, 1.55);
    Mode m(wg, LIMD, -1.0, LIMD, 2.0, TE);
    m.polish(10.0);
    m.ord = ord;
    m.special = special;
    m.betaq = bq;
    m.setids();
    return m;
}

Ivector slots(const std::vector<int>& v)
{
    Ivector r(static_cast<int>(v.size()));
    for (int i = 0; i < r.nel; ++i) r(i) = v[i];
    return r;
}

Dvector values(const std::vector<double>& v)
{
    Dvector r(static_cast<int>(v.size()));
    for (int i = 0; i < r.nel; ++i) r(i) = v[i];
    return r;
}

TEST(RecognizeMode, RegularModesAreFiledByOrderAndRepeatsDropped)
{
    ModeArray ma;
    Ivector found = slots({0, 0, 0});
    Dvector bqf = values({0, 0, 0});
    Mode m = probe(1, 0, 20.0);
    EXPECT_EQ(recognizemode(m, 0, found, bqf, ma, 0), 1);
    EXPECT_EQ(found(1), 1);
    EXPECT_EQ(bqf(1), 20.0);
    m.betaq = 20.0 * (1.0 + 0.5e-8);  // the same root again
    EXPECT_EQ(recognizemode(m, 0, found, bqf, ma, 0), 0);
    EXPECT_EQ(ma.num, 1);
}

TEST(RecognizeMode, RegularModeDisplacesATentativeHolderAnywhereInTheSet)
{
    // The holder of slot 2 sits at position 0 of the set while the filing starts at
    // slot 2: it is found, displaced and filed again in the next free slot.
    ModeArray ma;
    Mode h = probe(5, 1, 20.0);
    ma.add(h);
    Ivector found = slots({0, 0, 2, 0});
    Dvector bqf = values({0, 0, 20.0, 0});
    Mode m = probe(2, 0, 21.0);
    EXPECT_EQ(recognizemode(m, 2, found, bqf, ma, 0), 1);
    ASSERT_EQ(ma.num, 2);
    EXPECT_EQ(ma(0).betaq, 21.0);
    EXPECT_EQ(ma(1).betaq, 20.0);
    EXPECT_EQ(found(2), 1);
    EXPECT_EQ(found(3), 2);
    EXPECT_EQ(bqf(2), 21.0);
    EXPECT_EQ(bqf(3), 20.0);
}

TEST(RecognizeMode, SpecialModesAreFiledByTheOrderOfBq)
{
    ModeArray ma;
    Ivector found = slots({0, 2, 0});
    Dvector bqf = values({0, 5.0, 0});
    ma.add(probe(7, 1, 5.0));
    // A larger bq takes the tentative slot 1 from its holder (position 0, below lop),
    // which moves on to slot 2.
    Mode m = probe(7, 1, 6.0);
    EXPECT_EQ(recognizemode(m, 1, found, bqf, ma, 0), 1);
    EXPECT_EQ(found(1), 2);
    EXPECT_EQ(found(2), 2);
    EXPECT_EQ(bqf(1), 6.0);
    EXPECT_EQ(bqf(2), 5.0);
    EXPECT_EQ(ma.num, 2);
    // Known already: dropped.
    EXPECT_EQ(recognizemode(m, 1, found, bqf, ma, 0), 0);
    // A regular slot above the mode's bq blocks the lower slots.
    Ivector f2 = slots({0, 1, 0});
    Dvector b2 = values({0, 3.0, 0});
    ModeArray m2;
    Mode s = probe(0, 1, 4.0);
    EXPECT_EQ(recognizemode(s, 0, f2, b2, m2, 0), 1);
    EXPECT_EQ(f2(0), 2);
    Mode s2 = probe(0, 1, 2.0);
    EXPECT_EQ(recognizemode(s2, 0, f2, b2, m2, 0), 1);
    EXPECT_EQ(f2(2), 2);
    Mode s3 = probe(0, 1, 2.5);  // only slot 2 is consistent, and it holds a smaller bq
    EXPECT_EQ(recognizemode(s3, 0, f2, b2, m2, 0), 1);
    EXPECT_EQ(b2(2), 2.5);
    EXPECT_EQ(m2.num, 2);  // the displaced 2.0 finds no slot left
}

TEST(RecognizeModeDeath, Errors)
{
    ScopedTempDir tmp;  // the filing errors write the mode's profile script first
    Ivector found = slots({0, 0});
    Dvector bqf = values({0, 0});
    ModeArray ma;
    Mode hi = probe(2, 0, 1.0);
    EXPECT_EXIT(recognizemode(hi, 0, found, bqf, ma, 0), ExitedWithCode(1),
                "TE2, bq = 1 \\?\n   Ey \\[-1, 2\\] \\(1000\\) >> tefEyxxL\\.m\n"
                "\nvosko: recognizemode: high order mode\\.\n");
    Ivector f1 = slots({1, 0});
    Dvector b1 = values({7.0, 0});
    Mode c = probe(0, 0, 8.0);
    EXPECT_EXIT(recognizemode(c, 0, f1, b1, ma, 0), ExitedWithCode(1),
                "\nFound: \nbq_0 = 7\n TE0, bq = 8 \\?\n   Ey \\[-1, 2\\] \\(1000\\) >> tefEyxxL\\.m\n"
                "\nvosko: recognizemode: classification\\.\n");
    Ivector f2 = slots({2, 0});
    Dvector b2 = values({7.0, 0});
    EXPECT_EXIT(recognizemode(c, 0, f2, b2, ma, 0), ExitedWithCode(1),
                "vosko: recognizemode: confused, 0\\.");
    Mode s = probe(0, 1, 8.0);
    EXPECT_EXIT(recognizemode(s, 0, f2, b2, ma, 0), ExitedWithCode(1),
                "vosko: recognizemode: confused, 1\\.");
}

TEST(Trap, ShortRangeFindsNothing)
{
    const Waveguide wg = slab({0.0, 1.0}, {1.45, 1.5, 1.45}, 1.55);
    Mode m(wg, OPEN, -1e20, OPEN, 1e20, TE);
    ModeArray ma;
    Ivector found = slots({0});
    Dvector bqf = values({0});
    EXPECT_EQ(trap(ma, m, 35.0, 35.0 + 1e-7, 2.0, 0, 1, bqf, found, 0), 0);
    EXPECT_EQ(trap(ma, m, 36.0, 35.0, 2.0, 0, 1, bqf, found, 0), 0);
    EXPECT_EQ(ma.num, 0);
    const double k0 = k0of(1.55);
    EXPECT_EQ(trap(ma, m, k0 * k0 * 1.45 * 1.45 + 1e-8, k0 * k0 * 2.25, 2.0, 0, 1, bqf, found, 0), 1);
    EXPECT_EQ(ma.num, 1);
    EXPECT_EQ(found(0), 1);
}

TEST(VoskoDeath, Errors)
{
    const Waveguide wg = slab({0.0, 1.0}, {1.45, 1.5, 1.45}, 1.55);
    const Waveguide uni = slab({0.0, 1.0}, {1.5, 1.5, 1.5}, 1.55);
    ModeArray ma;
    EXPECT_EXIT(modespectrum(wg, TE, Interval(-0.0005, 2.0), 5, ma, 1), ExitedWithCode(1),
                "^\nvosko: modespectrum: cw\\.x0\\.\n$");
    EXPECT_EXIT(modespectrum(wg, TE, Interval(-1.0, 1.0005), 5, ma, 1), ExitedWithCode(1),
                "vosko: modespectrum: cw\\.x1\\.");
    EXPECT_EXIT(modespectrum(wg, TE, Interval(-1.0, 2.0), OPEN, 5, ma, 1), ExitedWithCode(1),
                "vosko: modespectrum: bdtype\\.");
    EXPECT_EXIT(freespacemodes(wg, TE, LIMD, -1.0, 2.0, 5, ma, 0), ExitedWithCode(1),
                "vosko: freespacemodes: eps not constant\\.");
    EXPECT_EXIT(freespacemodes(uni, TE, LIMD, 1.0, 1.0005, 5, ma, 0), ExitedWithCode(1),
                "vosko: freespacemodes: bpb, bpt\\.");
    EXPECT_EXIT(freespacemodes(uni, TE, OPEN, -1.0, 2.0, 5, ma, 0), ExitedWithCode(1),
                "vosko: freespacemodes: bdt\\.");
}

}  // namespace

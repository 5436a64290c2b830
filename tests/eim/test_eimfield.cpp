// Two-dimensional effective index fields: reflection and transmission against the
// closed forms of the plane-wave problem along z (uniform structure, single step, Airy
// section, tunnelling barrier, evanescent end), energy balance for TE and TM, the
// effective permittivity against the modes of the segments, Maxwell's equations for the
// evaluated components, the phase adjustment, the refusals and the scripts.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eim/eimfield.h"
#include "numerics/physconst.h"
#include "slab/vosko.h"
#include "tests/quadrature.h"
#include "tests/slabs.h"
#include "tests/testutil.h"

namespace {

using ::testing::ExitedWithCode;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using testslabs::slab;

const double LAMBDA = 1.55;

// Segments w[0], w[1], ... separated at the interfaces h.
SegWgStruct chain(const std::vector<Waveguide>& w, const std::vector<double>& h)
{
    SegWgStruct s(static_cast<int>(h.size()) - 1);
    for (std::size_t j = 0; j < h.size(); ++j) s.hz(static_cast<int>(j)) = h[j];
    for (std::size_t j = 0; j < w.size(); ++j) s(static_cast<int>(j)) = w[j];
    return s;
}

EimField solved(const SegWgStruct& s, Polarization p, int variant = 0)
{
    EimField f(s, p, LAMBDA);
    CaptureStderr();
    f.solve(variant);
    GetCapturedStderr();
    return f;
}

// Wavenumber times interface weight of segment j: the admittance of the plane wave.
double admittance(const EimField& f, int j)
{
    const double g = f.k0 * std::sqrt(f.epseff.n(j));
    return f.pol == TM ? g / f.epseff_b.n(j) : g;
}

// The effective permittivity ev and interface weight eb of segment s, computed here from
// their definition by composite Gauss-Legendre quadrature of the reference profile vp of
// f over the union of all layer boundaries (the outer layers cut off where vp has decayed
// to nothing). With e(x) the permittivity of segment s and eR(x) that of the reference
// slice, and ∫ the integral over x:
//   TE:                 ev = neff^2 + ∫ Ey^2 (e - eR) / ∫ Ey^2,  eb = 1;
//   TM, first form:     a = ∫ Hy^2 / eR, b = ∫ Hy^2 / e,
//                       d = ∫ Ez^2 eR^2 (1/eR - 1/e) (omega eps0)^2,
//                       eb = a / b, ev = neff^2 a / b + d / (k0^2 b);
//   TM, second form:    A = ∫ eR Ez^2, B = ∫ e Ez^2, C = ∫ Hy^2, D = ∫ Hy^2 / eR,
//                       E = ∫ (e - eR) Ez^2, G = ∫ e Ex^2, H = ∫ eR Ex^2,
//                       eb = G / H, ev = (C E / (D B) + neff^2 A / B) G / H.
struct Weighted
{
    double ev, eb;
};

Weighted quadrature(const EimField& f, int s, int variant)
{
    static const testquad::GaussLegendreRule<16> g;
    std::vector<double> cuts;
    for (int j = 0; j <= f.str.nz + 1; ++j)
        for (int l = 0; l <= f.str(j).nx; ++l) cuts.push_back(f.str(j).hx(l));
    std::sort(cuts.begin(), cuts.end());
    cuts.insert(cuts.begin(), cuts.front() - 8.0);
    cuts.push_back(cuts.back() + 8.0);
    const Waveguide& ref = f.str(0);
    const Waveguide& seg = f.str(s);
    // ∫ w(x) f1(x) f2(x) over all panels.
    auto integral = [&](Fcomp c1, Fcomp c2, auto w) {
        double sum = 0.0;
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            if (!(cuts[k + 1] > cuts[k])) continue;
            const int panels = 40;
            const double h = (cuts[k + 1] - cuts[k]) / panels;
            for (int p = 0; p < panels; ++p) {
                const double c = cuts[k] + (p + 0.5) * h;
                for (int i = 0; i < g.N; ++i) {
                    const double x = c + 0.5 * h * g.t[i];
                    sum += 0.5 * h * g.w[i] * w(ref.eps(x), seg.eps(x)) * f.vp.field(c1, x) * f.vp.field(c2, x);
                }
            }
        }
        return sum;
    };
    const double nq = f.vp.neff * f.vp.neff;
    if (f.pol == TE) {
        const double num = integral(EY, EY, [](double er, double e) { return e - er; });
        const double den = integral(EY, EY, [](double, double) { return 1.0; });
        return {nq + num / den, 1.0};
    }
    if (variant == 0) {
        const double a = integral(HY, HY, [](double er, double) { return 1.0 / er; });
        const double b = integral(HY, HY, [](double, double e) { return 1.0 / e; });
        const double d = integral(EZ, EZ, [](double er, double e) { return er * er * (1.0 / er - 1.0 / e); }) /
                         (f.invomep0 * f.invomep0);
        return {nq * a / b + d / (f.k0 * f.k0 * b), a / b};
    }
    const double A = integral(EZ, EZ, [](double er, double) { return er; });
    const double B = integral(EZ, EZ, [](double, double e) { return e; });
    const double C = integral(HY, HY, [](double, double) { return 1.0; });
    const double D = integral(HY, HY, [](double er, double) { return 1.0 / er; });
    const double E = integral(EZ, EZ, [](double er, double e) { return e - er; });
    const double G = integral(EX, EX, [](double, double e) { return e; });
    const double H = integral(EX, EX, [](double er, double) { return er; });
    return {(C * E / (D * B) + nq * A / B) * G / H, G / H};
}

TEST(EimFieldSolve, EffectivePermittivitiesAgreeWithTheirDefinitionByQuadrature)
{
    // Segments with layer boundaries of their own (merged into one set of layers by the
    // solver), a lower and a higher film, and a segment given by permittivities.
    const std::vector<Waveguide> w = {testslabs::film(2.0, 0.4, LAMBDA), slab({0.0, 0.25, 0.55}, {1.45, 1.9, 1.6, 1.0}, LAMBDA),
                                      slab({-0.2, 0.4}, {1.5, 2.1, 1.0}, LAMBDA), testslabs::film(1.8, 0.6, LAMBDA)};
    const SegWgStruct st = chain(w, {0.0, 0.9, 1.7});
    for (Polarization p : {TE, TM}) {
        for (int variant : {0, 1}) {
            const EimField f = solved(st, p, variant);
            for (int s = 0; s <= st.nz + 1; ++s) {
                const Weighted q = quadrature(f, s, variant);
                EXPECT_NEAR(f.epseff.n(s), q.ev, 1e-10 * std::fabs(q.ev)) << p << " variant " << variant << " segment " << s;
                EXPECT_NEAR(f.epseff_b.n(s), q.eb, 1e-10 * std::fabs(q.eb)) << p << " variant " << variant << " segment " << s;
            }
            // Segments that differ from the reference change the weight in TM.
            if (p == TM) {
                EXPECT_GT(std::fabs(f.epseff_b.n(2) - 1.0), 1e-3) << variant;
            }
        }
    }
}

TEST(EimFieldSolve, UniformStructureTransmitsEverything)
{
    for (Polarization p : {TE, TM}) {
        const EimField f = solved(chain({testslabs::film(2.0, 0.4, LAMBDA), testslabs::film(2.0, 0.4, LAMBDA), testslabs::film(2.0, 0.4, LAMBDA)}, {0.0, 3.0}), p);
        for (int s = 0; s < 3; ++s) {
            EXPECT_NEAR(f.epseff.n(s), f.vp.neff * f.vp.neff, 1e-12) << s;
            EXPECT_NEAR(f.epseff_b.n(s), 1.0, 1e-12) << s;
        }
        EXPECT_NEAR(f.ref, 0.0, 1e-14);
        EXPECT_NEAR(f.trans, 1.0, 1e-12);
        // The pseudo-modes and their amplitudes.
        ASSERT_EQ(f.hp.num, 2);
        EXPECT_STREQ(f.hp(0).ids, "pwRe");
        EXPECT_STREQ(f.hp(1).ids, "pwIm");
        EXPECT_EQ(f.amp(1).im, 1.0);
    }
}

TEST(EimFieldSolve, SingleStepFresnelReflection)
{
    // One interface (nz = 0) between two different films.
    for (Polarization p : {TE, TM}) {
        for (int variant : {0, 1}) {
            const Waveguide bare = slab({0.0, 0.4}, {1.45, 1.45, 1.0}, LAMBDA);
            const EimField f = solved(chain({testslabs::film(2.0, 0.4, LAMBDA), bare}, {0.0}), p, variant);
            const double y0 = admittance(f, 0), y1 = admittance(f, 1);
            const double R = (y0 - y1) * (y0 - y1) / ((y0 + y1) * (y0 + y1));
            EXPECT_GT(R, 1e-3);
            EXPECT_NEAR(f.ref, R, 1e-12) << p << variant;
            // The same from the permittivities and weights of the definition, so that a
            // weight or admittance turned upside down in the solver shows.
            const Weighted q0 = quadrature(f, 0, variant), q1 = quadrature(f, 1, variant);
            const double z0 = f.k0 * std::sqrt(q0.ev) / q0.eb, z1 = f.k0 * std::sqrt(q1.ev) / q1.eb;
            EXPECT_NEAR(f.ref, (z0 - z1) * (z0 - z1) / ((z0 + z1) * (z0 + z1)), 1e-10) << p << variant;
            EXPECT_NEAR(f.ref + f.trans, 1.0, 1e-10) << p << variant;
        }
    }
}

TEST(EimFieldSolve, EffectivePermittivityIsFirstOrderInTheChange)
{
    // A slightly different film: the weighted permittivity of the second segment agrees
    // with the squared effective index of that film's own mode to second order in the
    // index change.
    // Both forms of TM.
    for (Polarization p : {TE, TM}) {
        for (int variant : {0, 1}) {
            if (p == TE && variant == 1) continue;
            double dev[2];
            const double dn[2] = {0.01, 0.005};
            for (int k = 0; k < 2; ++k) {
                const EimField f = solved(chain({testslabs::film(2.0, 0.4, LAMBDA), testslabs::film(2.0 + dn[k], 0.4, LAMBDA)}, {0.0}), p, variant);
                ModeArray ma;
                modeanalysis(testslabs::film(2.0 + dn[k], 0.4, LAMBDA), p, ma, 1);
                dev[k] = std::fabs(f.epseff.n(1) - ma(0).neff * ma(0).neff);
            }
            EXPECT_LT(dev[0], 1e-3) << p << variant;
            EXPECT_NEAR(dev[0] / dev[1], 4.0, 0.5) << p << variant;
        }
    }
}

TEST(EimFieldSolve, SectionBetweenEqualMediaFollowsAiry)
{
    for (Polarization p : {TE, TM}) {
        for (double L : {0.37, 1.0, 2.5}) {
            const EimField f =
                solved(chain({testslabs::film(2.0, 0.4, LAMBDA), testslabs::film(1.7, 0.4, LAMBDA), testslabs::film(2.0, 0.4, LAMBDA)}, {0.0, L}), p);
            const double y0 = admittance(f, 0), y1 = admittance(f, 1);
            const double k1 = f.k0 * std::sqrt(f.epseff.n(1));
            const double s = std::sin(k1 * L);
            const double T = 1.0 / (1.0 + 0.25 * std::pow(y0 / y1 - y1 / y0, 2) * s * s);
            EXPECT_NEAR(f.trans, T, 1e-10) << p << " L " << L;
            EXPECT_NEAR(f.ref + f.trans, 1.0, 1e-10);
        }
    }
}

TEST(EimFieldSolve, EvanescentBarrierAndEvanescentEnd)
{
    // Permittivities given as such: a metal-like segment of permittivity -20 in all
    // layers is evanescent along z (its values are not squared).
    const Waveguide metal = slab({0.0, 0.4}, {-20.0, -20.0, -20.0}, LAMBDA, 1);
    for (Polarization p : {TE, TM}) {
        const EimField e = solved(chain({testslabs::film(2.0, 0.4, LAMBDA, 1.45, 1.0, 1), metal}, {0.0}), p);
        EXPECT_LT(e.epseff.n(1), 0.0);
        EXPECT_EQ(e.trans, 0.0);
        EXPECT_NEAR(e.ref, 1.0, 1e-10);

        // Tunnelling through a barrier of length L: T = 1/(1 + (y/k + k/y)^2/4 sinh^2(k L)),
        // y the admittance of the outer media, k that of the barrier.
        for (double L : {0.05, 0.2, 3.0}) {
            const EimField f = solved(chain({testslabs::film(2.0, 0.4, LAMBDA, 1.45, 1.0, 1), metal, testslabs::film(2.0, 0.4, LAMBDA, 1.45, 1.0, 1)}, {0.0, L}), p);
            const double y = admittance(f, 0);
            double kap = f.k0 * std::sqrt(-f.epseff.n(1));
            if (p == TM) kap /= f.epseff_b.n(1);
            const double sh = std::sinh(f.k0 * std::sqrt(-f.epseff.n(1)) * L);
            const double T = 1.0 / (1.0 + 0.25 * std::pow(y / kap + kap / y, 2) * sh * sh);
            EXPECT_NEAR(f.trans, T, 1e-10 + 1e-8 * T) << p << " L " << L;
            EXPECT_NEAR(f.ref + f.trans, 1.0, 1e-10);
        }
    }
}

TEST(EimFieldSolve, LogOfTheSolve)
{
    EimField f(chain({testslabs::film(2.0, 0.4, LAMBDA), testslabs::film(1.8, 0.3, LAMBDA), testslabs::film(2.0, 0.4, LAMBDA)}, {0.0, 1.0}), TE, LAMBDA);
    CaptureStderr();
    f.solve(1);
    const std::string s = GetCapturedStderr();
    EXPECT_EQ(s.rfind("\n------------- vEIM ------------------------------------------------- '09 ---\n"
                      "TE  lambda: 1.55  k0: 4.05367\n",
                      0),
              0u);
    EXPECT_NE(s.find("    Nx: 2\n    hx:      0     0.3     0.4  \n    Nz: 1\n    hz:      0       1  \n     n:\n"
                     "layer 3:       1       1       1  \nlayer 2:       2       1       2  \n"),
              std::string::npos);
    EXPECT_NE(s.find("--- reference ---"), std::string::npos);
    // TE ignores the variant apart from the header.
    EXPECT_NE(s.find("--- effective permittivity - (!) -------------------------------------------\n(0)  "),
              std::string::npos);
    EXPECT_NE(s.find("\n(2)  "), std::string::npos);
    EXPECT_EQ(s.find("\n(3)  "), std::string::npos);
    EXPECT_NE(s.find("\nT  = "), std::string::npos);
    EXPECT_NE(s.find("\nLo = "), std::string::npos);
}

TEST(EimFieldSolve, Refusals)
{
    const Waveguide uniform = slab({0.0, 0.4}, {1.45, 1.45, 1.45}, LAMBDA);
    EXPECT_EXIT(EimField(chain({uniform, testslabs::film(2.0, 0.4, LAMBDA)}, {0.0}), TE, LAMBDA).solve(0), ExitedWithCode(1),
                "\neim: no guided mode in the reference slice\\.\n");
    SegWgStruct one;
    one(0) = testslabs::film(2.0, 0.4, LAMBDA);
    EXPECT_EXIT(EimField(one, TE, LAMBDA).solve(0), ExitedWithCode(1), "\neim: solve: nz < 0, no interface\\.\n");
    EXPECT_EXIT(EimField(chain({testslabs::film(2.0, 0.4, LAMBDA), testslabs::film(1.8, 0.3, LAMBDA)}, {0.0}), TE, 1.3).solve(0), ExitedWithCode(1),
                "\neim: solve: lambda differs from the structure's\\.\n");
    // A gap of 0.1 um between metal-like walls holds only a TE mode evanescent along z
    // (betaq < 0): no power comes in through such a first segment.
    const Waveguide gap = slab({0.0, 0.1}, {-20.0, 1.0, -20.0}, LAMBDA, 1);
    EXPECT_EXIT(EimField(chain({gap, testslabs::film(2.0, 0.4, LAMBDA, 1.45, 1.0, 1)}, {0.0}), TE, LAMBDA).solve(0), ExitedWithCode(1),
                "\neim: evanescent first segment\\.\n");
    // A position that is no number, or boundaries out of order (a segment of negative
    // length, which would be solved as a section of the absolute length), are refused
    // before the solve.
    const SegWgStruct nanpos = chain({testslabs::film(2.0, 0.4, LAMBDA), testslabs::film(1.8, 0.3, LAMBDA), testslabs::film(2.0, 0.4, LAMBDA)}, {0.0, std::nan("")});
    EXPECT_EXIT(EimField(nanpos, TE, LAMBDA).solve(0), ExitedWithCode(1),
                "\nstructure: SegWgStruct: consistency, hz: not finite\\.\n");
    const SegWgStruct reversed = chain({testslabs::film(2.0, 0.4, LAMBDA), testslabs::film(1.8, 0.3, LAMBDA), testslabs::film(2.0, 0.4, LAMBDA)}, {1.3, 0.0});
    EXPECT_EXIT(EimField(reversed, TE, LAMBDA).solve(0), ExitedWithCode(1),
                "\nstructure: SegWgStruct: consistency, hz: order\\.\n");
}

// Before solve() there is no field to evaluate: every evaluation and script ends the
// program with the unit's message and writes nothing.
TEST(EimFieldSolve, UnsolvedFieldIsRefused)
{
    ScopedTempDir tmp;
    const EimField f(chain({testslabs::film(2.0, 0.4, LAMBDA), testslabs::film(1.8, 0.3, LAMBDA), testslabs::film(2.0, 0.4, LAMBDA)}, {0.0, 1.3}), TE, LAMBDA);
    struct Case {
        std::function<void()> call;
        const char* op;
    };
    EimField g = f;
    const Case cases[] = {
        {[&] { f.field(EY, 0.1, 0.2); }, "field"},
        {[&] { f.field(HX, Interval(-1, 1), 5, Interval(-1, 1), 5); }, "field"},
        {[&] { g.adjustphase(0.3); }, "adjustphase"},
        {[&] { g.adjustphase(-1, 1, -1, 1, 4, 4); }, "adjustphase"},
        {[&] { f.plot(EY, MOD, -1, 1.5, -2, 4, 21, 31, '0', '1'); }, "plot"},
        {[&] { f.viewer(-1, 1.5, -2, 4, 11, 13, '0', '1'); }, "viewer"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(c.call(), ExitedWithCode(1), std::string("\neim: ") + c.op + ": field not solved, call solve\\(\\) first\\.\n");
    EXPECT_FALSE(fileexists("plmEy01I.m"));
    EXPECT_FALSE(fileexists("fld01A.m"));
}

TEST(EimFieldSolve, PermittivitiesAreTakenAsGiven)
{
    // The same structure given by refractive indices and by their squares with the
    // permittivity flag: the same effective permittivities and powers.
    for (Polarization p : {TE, TM}) {
        for (int variant : {0, 1}) {
            const EimField n = solved(chain({testslabs::film(2.0, 0.4, LAMBDA), testslabs::film(1.8, 0.3, LAMBDA), testslabs::film(2.0, 0.4, LAMBDA)}, {0.0, 1.1}), p, variant);
            const EimField e =
                solved(chain({testslabs::film(2.0, 0.4, LAMBDA, 1.45, 1.0, 1), testslabs::film(1.8, 0.3, LAMBDA, 1.45, 1.0, 1), testslabs::film(2.0, 0.4, LAMBDA, 1.45, 1.0, 1)}, {0.0, 1.1}), p, variant);
            for (int s = 0; s < 3; ++s) {
                EXPECT_NEAR(e.epseff.n(s), n.epseff.n(s), 1e-12 * n.epseff.n(s)) << p << variant << s;
                EXPECT_NEAR(e.epseff_b.n(s), n.epseff_b.n(s), 1e-12) << p << variant << s;
            }
            EXPECT_NEAR(e.trans, n.trans, 1e-12);
        }
    }
}

// ---------------------------------------------------------------- evaluation

class EimFieldEval : public ::testing::Test
{
protected:
    static const EimField& field(Polarization p)
    {
        static const EimField te = solved(chain({testslabs::film(2.0, 0.4, LAMBDA), testslabs::film(1.8, 0.3, LAMBDA), testslabs::film(2.0, 0.4, LAMBDA)}, {0.0, 1.3}), TE);
        static const EimField tm = solved(chain({testslabs::film(2.0, 0.4, LAMBDA), testslabs::film(1.8, 0.3, LAMBDA), testslabs::film(2.0, 0.4, LAMBDA)}, {0.0, 1.3}), TM);
        return p == TE ? te : tm;
    }
};

TEST_F(EimFieldEval, ComponentsSatisfyMaxwell)
{
    // Points inside layers and segments, away from every boundary.
    const double pts[][2] = {{0.2, -0.7}, {0.35, 0.6}, {-0.3, 0.9}, {0.7, 2.1}, {0.15, 1.9}};
    const double h = 1e-5;
    for (const auto& q : pts) {
        const double x = q[0], z = q[1];
        const EimField& te = field(TE);
        auto Ey = [&](double xx, double zz) { return te.field(EY, xx, zz); };
        // H = i/(omega mu0) curl E.
        const Complex dzE = (Ey(x, z + h) - Ey(x, z - h)) / (2 * h);
        const Complex dxE = (Ey(x + h, z) - Ey(x - h, z)) / (2 * h);
        EXPECT_LT((te.field(HX, x, z) - Complex(0, -1) * te.invommu0 * dzE).abs(), 1e-6 * te.field(HX, x, z).abs() + 1e-12);
        EXPECT_LT((te.field(HZ, x, z) - Complex(0, 1) * te.invommu0 * dxE).abs(), 1e-6 * te.field(HZ, x, z).abs() + 1e-12);
        for (Fcomp c : {EX, EZ, HY}) {
            EXPECT_EQ(te.field(c, x, z).re, 0.0);
            EXPECT_EQ(te.field(c, x, z).im, 0.0);
        }

        const EimField& tm = field(TM);
        auto Hy = [&](double xx, double zz) { return tm.field(HY, xx, zz); };
        const double eps = tm.str.eps(x, z);
        // E = -i/(omega eps0 eps) curl H.
        const Complex dzH = (Hy(x, z + h) - Hy(x, z - h)) / (2 * h);
        const Complex dxH = (Hy(x + h, z) - Hy(x - h, z)) / (2 * h);
        EXPECT_LT((tm.field(EX, x, z) - Complex(0, 1) * (tm.invomep0 / eps) * dzH).abs(), 1e-6 * tm.field(EX, x, z).abs() + 1e-12);
        // Ez comes from the reference profile: exact only in the reference slice.
        if (z < 0.0) {
            EXPECT_LT((tm.field(EZ, x, z) - Complex(0, -1) * (tm.invomep0 / eps) * dxH).abs(),
                      1e-6 * tm.field(EZ, x, z).abs() + 1e-12);
        }
        for (Fcomp c : {EY, HX, HZ}) {
            EXPECT_EQ(tm.field(c, x, z).re, 0.0);
            EXPECT_EQ(tm.field(c, x, z).im, 0.0);
        }
    }
    EXPECT_EXIT(field(TE).field(SZ, 0.1, 0.1), ExitedWithCode(1), "\neim: field: cp not implemented\\.\n");
}

TEST_F(EimFieldEval, PrincipalComponentAndFluxAcrossInterfaces)
{
    for (Polarization p : {TE, TM}) {
        const EimField& f = field(p);
        const Fcomp pc = principalcomp(p);
        for (double hz : {0.0, 1.3}) {
            const Complex a = f.field(pc, 0.2, hz - 1e-9), b = f.field(pc, 0.2, hz + 1e-9);
            EXPECT_LT((a - b).abs(), 1e-7 * a.abs());
        }
        // In the last segment only the forward wave: |F| is constant along z.
        EXPECT_NEAR(f.field(pc, 0.2, 3.0).abs(), f.field(pc, 0.2, 7.77).abs(), 1e-10 * f.field(pc, 0.2, 3.0).abs());
    }
}

TEST_F(EimFieldEval, MeshAndPhaseAdjustment)
{
    EimField f = field(TE);
    const Cmatrix m = f.field(EY, Interval(-0.5, 1.0), 4, Interval(-1.0, 2.0), 3);
    EXPECT_EQ(m.r, 4);
    EXPECT_EQ(m.c, 3);
    EXPECT_EQ(m(2, 1).re, f.field(EY, 0.5, 0.5).re);
    // One row at the lower end.
    const Cmatrix r = f.field(EY, Interval(-0.5, 1.0), 1, Interval(-1.0, 2.0), 3);
    EXPECT_EQ(r(0, 2).re, f.field(EY, -0.5, 2.0).re);

    const Cvector a0 = f.amp;
    f.adjustphase(0.7);
    f.adjustphase(-0.7);
    EXPECT_NEAR((f.amp(0) - a0(0)).abs(), 0.0, 1e-15);
    EXPECT_NEAR((f.amp(1) - a0(1)).abs(), 0.0, 1e-15);

    f.adjustphase(0.25, 0.8);
    const Complex v = f.field(EY, 0.25, 0.8);
    EXPECT_NEAR(v.im, 0.0, 1e-14 * v.abs());
    EXPECT_GT(v.re, 0.0);

    // The search takes the first of the largest samples.
    EimField g = field(TE);
    g.adjustphase(0.0, 0.4, -2.0, 2.0, 4, 8);
    double best = 0.0, xm = 0.0, zm = 0.0;
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 8; ++j) {
            const double x = 0.1 * i, z = -2.0 + 0.5 * j;
            const double q = g.field(EY, x, z).sqabs();
            if (q > best * (1 + 1e-12)) {
                best = q;
                xm = x;
                zm = z;
            }
        }
    const Complex w = g.field(EY, xm, zm);
    EXPECT_NEAR(w.im, 0.0, 1e-12 * w.abs());
    EXPECT_GT(w.re, 0.0);
}

TEST_F(EimFieldEval, PlotAndViewerScripts)
{
    ScopedTempDir tmp;
    const EimField& f = field(TE);
    CaptureStderr();
    f.plot(EY, MOD, -1, 1.5, -2, 4, 21, 31, '0', '1');
    f.viewer(-1, 1.5, -2, 4, 11, 13, '0', '1');
    EXPECT_EQ(GetCapturedStderr(), "plot([-1, 1.5] x [-2, 4]) >> plmEy01I.m\n"
                                   "viewer([-1 (11) 1.5] x [-2 (13) 4]) >> fld01A.m\n");
    const std::string p = readfile("plmEy01I.m");
    EXPECT_EQ(p.rfind("% plmEy01I.m\n% Interference field\n\n", 0), 0u);
    const std::string v = readfile("fld01A.m");
    EXPECT_NE(v.find("pol = 'TE';"), std::string::npos);
    for (const char* z : {"Ex", "Ez", "Hy"})
        EXPECT_NE(v.find(std::string(z) + " = zeros(numx, numz);"), std::string::npos) << z;
    EXPECT_EXIT(f.plot(EY, MOD, -1, 1.5, -2, 4, 1, 31, '0', '2'), ExitedWithCode(1),
                "\neim: discretized field: npx, npz\\.\n");
    EXPECT_FALSE(fileexists("plmEy02I.m"));
}

}  // namespace

// The channel mode solver: the modes are invariant under the transformations that leave
// the physics unchanged, have unit power, the symmetry of the cross-section and are
// orthogonal; the result is ordered by vertical mode, flagged against the outer slices,
// and logged in the system's layout.

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "eim/eim.h"
#include "eim/zivaz.h"
#include "slab/slamarr.h"
#include "slab/vosko.h"
#include "structure/wgcrs.h"
#include "tests/crosssections.h"

namespace {

using ::testing::ExitedWithCode;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Thick rib with several vertical modes in its reference slice.
WgCrs thick()
{
    return filmrib(4.0, 3.0, 2.0, 1.45, 1.65, 1.0, 1.55);
}

std::vector<double> neffs(const EIModeArray& a)
{
    std::vector<double> v;
    for (int i = 0; i < a.num; ++i) v.push_back(a(i).neff);
    return v;
}

std::string fmt(const char* f, ...)
{
    char b[256];
    va_list ap;
    va_start(ap, f);
    std::vsnprintf(b, sizeof b, f, ap);
    va_end(ap);
    return b;
}

// 0.5 integral of (E1 x H2).z over the plane, rectangle by rectangle in closed form.
double crosspower(const EIMode& a, const EIMode& b)
{
    double s = 0.0;
    const Fcomp c1[2] = {EX, EY};
    const Fcomp c2[2] = {HY, HX};
    const double sg[2] = {1.0, -1.0};
    for (int l = 0; l <= a.wg.nx + 1; ++l) {
        for (int m = 0; m <= a.wg.ny + 1; ++m) {
            const Rect r = a.wg.rectbounds(l, m);
            for (int k = 0; k < 2; ++k) {
                double fa, fb;
                FldorDer va, ha, vb, hb;
                a.fldrep(c1[k], fa, va, ha, l, m);
                b.fldrep(c2[k], fb, vb, hb, l, m);
                if (fa * fb == 0.0) continue;
                s += sg[k] * fa * fb * a.vmp.integrate(va, b.vmp, vb, Interval(r.x0, r.x1)) *
                     a.hmp.integrate(ha, b.hmp, hb, Interval(r.y0, r.y1));
            }
        }
    }
    return 0.5 * s;
}

// ---------------------------------------------------------------- log

std::string expectedlog(const WgCrs& crs, Polarization pol, int rs, int nxp, const EIModeArray& ma,
                        const std::vector<double>& level)
{
    const std::string dash(53, '-');
    std::string s = "\n------------- Plovek - ZIVAZ --------------- 2010 ---\n";
    s += pol == TE ? "TE, " : "TM, ";
    s += fmt("Lambda: %.10g, K0: %g, ", crs.lambda, 2.0 * 3.141592653589793 / crs.lambda);
    s += fmt("RSlice: %d,  #VModes: %d\n", rs, nxp);
    s += dash + "\n";
    s += fmt("    Nx: %d  Ny: %d\n", crs.nx, crs.ny);
    s += "    Hx: ";
    for (int i = 0; i <= crs.nx; ++i) s += fmt("%6.10g  ", crs.hx(i));
    s += "\n    Hy: ";
    for (int i = 0; i <= crs.ny; ++i) s += fmt("%6.10g  ", crs.hy(i));
    s += "\n     N: ";
    for (int l = crs.nx + 1; l >= 0; --l) {
        for (int m = 0; m <= crs.ny + 1; ++m) s += fmt("%6.10g  ", crs.n(l, m));
        if (l > 0) s += "\n        ";
    }
    s += "\n" + dash + "\n";
    for (int i = 0; i < nxp; ++i) {
        s += fmt("v(%d):\n", i);
        int first = -1;
        for (int k = 0; k < ma.num && first < 0; ++k)
            if (ma(k).vmp.ord == i) first = k;
        const EIMode f = ma(first);
        s += "eps_eff:  ";
        for (int j = 0; j < f.hwg.n.nel; ++j) s += fmt("%6.4g  ", f.hwg.n(j));
        s += "\n";
        if (pol == TM) {
            s += "eps_c:    ";
            for (int j = 0; j < f.hwg_ec.nel; ++j) s += fmt("%6.4g  ", f.hwg_ec(j));
            s += "\nq:        ";
            for (int j = 0; j < f.hwg_q.nel; ++j) s += fmt("%6.4g  ", f.hwg_q(j));
            s += "\n";
        }
        for (int k = 0; k < ma.num; ++k) {
            if (ma(k).vmp.ord != i) continue;
            s += fmt("T%c_(%d, %d), neff = %g", pol == TM ? 'M' : 'E', i, ma(k).hmp.ord, ma(k).neff);
            if (level[0] >= ma(k).neff) s += " (leaky !)";
            s += "\n";
        }
        s += "   - - -\n";
    }
    s += "\n";
    return s;
}

// The highest mode of the outer slices, -1 when they guide nothing.
double leakylevel(const WgCrs& g)
{
    const SegWgCrs st(g);
    double lv = -1.0;
    for (int s : {0, g.ny + 1}) {
        for (Polarization p : {TE, TM}) {
            ModeArray a;
            if (modeanalysis(st(s), p, a, 1) > 0 && a.mvec[0].neff > lv) lv = a.mvec[0].neff;
        }
    }
    return lv;
}

TEST(ZivazLog, LayoutOfTheListing)
{
    struct Case {
        WgCrs g;
        Polarization p;
    };
    const std::vector<Case> cs = {{siliconrib(), TE}, {demorib(), TM}};
    for (const Case& c : cs) {
        EIModeArray q;
        CaptureStderr();
        zivaz(c.g, c.p, q, 1);
        EXPECT_EQ(GetCapturedStderr(), "");
        ASSERT_GT(q.num, 0);
        ModeArray vm;
        const int nxp = modeanalysis(SegWgCrs(c.g)(q(0).rsegi), c.p, vm, 1);
        const std::string want = expectedlog(c.g, c.p, q(0).rsegi, nxp, q, {leakylevel(c.g)});
        for (int quiet : {0, 2}) {
            EIModeArray a;
            CaptureStderr();
            zivaz(c.g, c.p, a, quiet);
            EXPECT_EQ(GetCapturedStderr(), want);
        }
        EIModeArray a;
        CaptureStderr();
        zivaz(c.g, c.p, a);
        EXPECT_EQ(GetCapturedStderr(), want);
        // The segmented cross-section gives the same log and the same modes.
        EIModeArray sg;
        CaptureStderr();
        EXPECT_EQ(zivaz(SegWgCrs(c.g), c.p, sg), q.num);
        EXPECT_EQ(GetCapturedStderr(), want);
        ASSERT_EQ(sg.num, q.num);
        for (int k = 0; k < q.num; ++k) EXPECT_EQ(sg(k).beta, q(k).beta) << k;
    }
}

// ---------------------------------------------------------------- reference slice

TEST(Zivaz, ReferenceSliceAndVerticalModes)
{
    const WgCrs g = thick();
    const SegWgCrs st(g);
    EIModeArray a;
    ASSERT_GT(zivaz(g, TE, a, 1), 0);
    EXPECT_EQ(a(0).rsegi, 1);
    ModeArray vm;
    const int nxp = modeanalysis(st(1), TE, vm, 1);
    ASSERT_GE(nxp, 2);
    int seen = 0;
    for (int i = 0; i < a.num; ++i) {
        const EIMode m = a(i);
        ASSERT_GE(m.vmp.ord, 0);
        ASSERT_LT(m.vmp.ord, nxp);
        EXPECT_EQ(m.vmp.neff, vm.mvec[m.vmp.ord].neff);
        if (m.vmp.ord > 0) ++seen;
        // Each effective permittivity lies at or below the squared index of the slice's
        // own fundamental mode (variational bound), and equals the vertical mode's for
        // the reference slice.
        for (int s = 0; s <= g.ny + 1; ++s) {
            ModeArray sm;
            modeanalysis(st(s), TE, sm, 1);
            const double top = sm.num > 0 ? sm.mvec[0].neff * sm.mvec[0].neff : 1e9;
            EXPECT_LE(m.hwg.n(s), top + 1e-12);
            EXPECT_EQ(m.hwg_q(s), 1.0);
            EXPECT_EQ(m.hwg_ec(s), m.hwg.n(s));
        }
        EXPECT_NEAR(m.hwg.n(1), m.vmp.neff * m.vmp.neff, 1e-12);
    }
    EXPECT_GT(seen, 0);

    // A reference slice given by the caller.
    EIModeArray b;
    CaptureStderr();
    zivaz(SegWgCrs(g), TE, 0, b, 0);
    const std::string out = GetCapturedStderr();
    EXPECT_NE(out.find("RSlice: 0,  #VModes: "), std::string::npos);
    for (int i = 0; i < b.num; ++i) EXPECT_EQ(b(i).rsegi, 0);
}

TEST(Zivaz, OrderVerticalModeByVerticalMode)
{
    EIModeArray a;
    zivaz(thick(), TE, a, 1);
    ASSERT_GT(a.num, 2);
    for (int i = 1; i < a.num; ++i) {
        const EIMode p = a(i - 1), m = a(i);
        ASSERT_LE(p.vmp.ord, m.vmp.ord);
        if (p.vmp.ord == m.vmp.ord) {
            EXPECT_EQ(m.hmp.ord, p.hmp.ord + 1);
            EXPECT_GT(p.beta, m.beta);
        } else {
            EXPECT_EQ(m.hmp.ord, 0);
        }
    }
}

TEST(Zivaz, LeakyAgainstTheOuterSlices)
{
    // The demo rib's outer slices guide; a strip's outer slices do not.
    const WgCrs strip = crsmesh({0.0, 0.22}, {-0.25, 0.25}, 1.55,
                             {{1.444, 1.444, 1.444}, {1.444, 3.476, 1.444}, {1.444, 1.444, 1.444}});
    // (The strip's TM effective slab has negative permittivities beside the core and no
    // mode.)
    int leaky = 0;
    for (const WgCrs& g : {demorib(), thick(), strip}) {
        const double lv = leakylevel(g);
        for (Polarization p : {TE, TM}) {
            if (g.nx == 1 && p == TM) continue;
            EIModeArray a;
            zivaz(g, p, a, 1);
            ASSERT_GT(a.num, 0) << g.hy(1) << " " << p;
            for (int i = 0; i < a.num; ++i) {
                EXPECT_EQ(a(i).leaky, lv >= a(i).neff ? 1 : 0);
                leaky += a(i).leaky;
            }
        }
    }
    EXPECT_EQ(leakylevel(strip), -1.0);
    EXPECT_GT(leaky, 0);
}

// TM on a silicon strip of 220 nm in oxide: beside the core the effective slab's interface
// weight eps_c is negative (-2.094), which reverses the slope of the lateral profile at
// the core edges (W'/eps_c continuous). The listing says that TM results are then not
// reliable; at 0.5 um width the lateral problem has no root, one appears only above about
// 0.662 um, and it changes sign inside the core with an index (1.709 at 0.8 um) far below
// the full-vectorial 1.902.
TEST(Zivaz, TmStripBesideNegativeInterfaceWeights)
{
    struct Case {
        double w;
        int modes;
        double neff;
    };
    const std::vector<Case> cs = {{0.5, 0, 0.0}, {0.65, 0, 0.0}, {0.68, 1, 0.0}, {0.8, 1, 1.70865}};
    const std::string warn = "(!) eps_c <= 0 in slice 0 2: TM results not reliable\n";
    for (const Case& c : cs) {
        const WgCrs strip = crsmesh({0.0, 0.22}, {-0.5 * c.w, 0.5 * c.w}, 1.55,
                                    {{1.444, 1.444, 1.444}, {1.444, 3.476, 1.444}, {1.444, 1.444, 1.444}});
        EIModeArray a;
        CaptureStderr();
        zivaz(strip, TM, a, 0);
        const std::string log = GetCapturedStderr();
        const size_t at = log.find("eps_c:    -2.094   4.216  -2.094  \nq:  ");
        ASSERT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find(warn), log.find('\n', at + 40) + 1) << log;
        EXPECT_EQ(log.find(warn, log.find(warn) + 1), std::string::npos);
        ASSERT_EQ(a.num, c.modes) << c.w;
        if (c.neff == 0.0) continue;
        EXPECT_NEAR(a(0).neff, c.neff, 1e-5);
        // The lateral profile changes sign inside the core (|y| < 0.4).
        EXPECT_LT(a(0).field(HY, 0.11, 0.0) * a(0).field(HY, 0.11, 0.39), 0.0);
        // Quiet solves keep the listing, and the line, to themselves.
        CaptureStderr();
        zivaz(strip, TM, a, 1);
        EXPECT_EQ(GetCapturedStderr(), "");
    }
    // Ribs whose outer slices keep eps_c > 0, and every TE solve, print no such line.
    for (const WgCrs& g : {demorib(), siliconrib()}) {
        for (Polarization p : {TE, TM}) {
            EIModeArray a;
            CaptureStderr();
            zivaz(g, p, a, 0);
            EXPECT_EQ(GetCapturedStderr().find("eps_c <= 0"), std::string::npos);
            ASSERT_GT(a.num, 0);
        }
    }
}

// ---------------------------------------------------------------- physics

TEST(Zivaz, UnitPowerSymmetryOrthogonality)
{
    for (const WgCrs& g : {demorib(), siliconrib(), thick()}) {
        for (Polarization p : {TE, TM}) {
            EIModeArray a;
            zivaz(g, p, a, 1);
            for (int i = 0; i < a.num; ++i) {
                EXPECT_NEAR(a(i).power(), 1.0, 1e-9);
                EXPECT_NEAR(crosspower(a(i), a(i)), 1.0, 1e-9);
                for (int j = 0; j < a.num; ++j) {
                    if (j == i) continue;
                    EXPECT_NEAR(crosspower(a(i), a(j)), 0.0, 1e-9) << i << " " << j;
                }
            }
        }
    }
    EIModeArray a;
    zivaz(demorib(), TE, a, 1);
    ASSERT_GE(a.num, 2);
    const Fcomp pc = principalcomp(TE);
    for (double x : {0.2, 0.8, 1.2}) {
        for (double y : {0.3, 1.0, 1.6}) {
            const double e0 = a(0).field(pc, x, y), e1 = a(1).field(pc, x, y);
            EXPECT_NEAR(a(0).field(pc, x, -y), e0, 1e-9 * std::fabs(e0) + 1e-12);
            EXPECT_NEAR(a(1).field(pc, x, -y), -e1, 1e-9 * std::fabs(e1) + 1e-12);
        }
    }
    EXPECT_GT(std::fabs(a(1).field(pc, 0.5, 0.8)), 1e-3 * std::fabs(a(0).field(pc, 0.5, 0.0)));
}

TEST(Zivaz, LaterallyUniformCrossSection)
{
    // No lateral contrast: every slice's effective permittivity is the slab mode's
    // squared index, and nothing confines a mode laterally.
    const WgCrs flat = crsmesh({0.0, 2.0}, {-1.0, 1.0}, 1.55,
                            {{1.45, 1.45, 1.45}, {1.65, 1.65, 1.65}, {1.0, 1.0, 1.0}});
    ModeArray vm;
    ASSERT_EQ(modeanalysis(SegWgCrs(flat)(1), TE, vm, 1), 2);
    ASSERT_EQ(vm.num, 2);
    EIModeArray a;
    CaptureStderr();
    EXPECT_EQ(zivaz(flat, TE, a, 0), 0);
    const std::string out = GetCapturedStderr();
    for (int i = 0; i < 2; ++i) {
        const double e = vm.mvec[i].neff * vm.mvec[i].neff;
        const std::string row = "eps_eff:  " + fmt("%6.4g  %6.4g  %6.4g  ", e, e, e) + "\n";
        EXPECT_NE(out.find(fmt("v(%d):\n", i) + row), std::string::npos) << out;
    }
    EXPECT_EQ(a.num, 0);

    // A rib much wider than the wavelength approaches the slab mode of its centre.
    const WgCrs wide = filmrib(40.0, 1.0, 0.5, 1.45, 1.65, 1.0, 1.55);
    ModeArray cm;
    ASSERT_GT(modeanalysis(SegWgCrs(wide)(1), TE, cm, 1), 0);
    EIModeArray w;
    zivaz(wide, TE, w, 1);
    ASSERT_GT(w.num, 0);
    EXPECT_LT(w(0).neff, cm.mvec[0].neff);
    EXPECT_NEAR(w(0).neff, cm.mvec[0].neff, 2e-4);
}

WgCrs scaled(WgCrs g, double f)
{
    for (int i = 0; i <= g.nx; ++i) g.hx(i) *= f;
    for (int i = 0; i <= g.ny; ++i) g.hy(i) *= f;
    g.lambda *= f;
    return g;
}

WgCrs shifted(WgCrs g, double dx, double dy)
{
    g.translate(dx, dy);
    return g;
}

WgCrs mirrored(const WgCrs& g)
{
    WgCrs r = g;
    for (int i = 0; i <= g.ny; ++i) r.hy(i) = -g.hy(g.ny - i);
    for (int l = 0; l <= g.nx + 1; ++l)
        for (int m = 0; m <= g.ny + 1; ++m) r.n(l, m) = g.n(l, g.ny + 1 - m);
    return r;
}

// Slice s of the mesh cut into two equal slices.
WgCrs slicesplit(const WgCrs& g, int s)
{
    WgCrs r(g.nx, g.ny + 1);
    r.hx = g.hx;
    r.lambda = g.lambda;
    int k = 0;
    for (int i = 0; i <= g.ny; ++i) {
        if (i == s) r.hy(k++) = 0.5 * (g.hy(s - 1) + g.hy(s));
        r.hy(k++) = g.hy(i);
    }
    for (int l = 0; l <= g.nx + 1; ++l)
        for (int m = 0; m <= g.ny + 2; ++m) r.n(l, m) = g.n(l, m <= s ? m : m - 1);
    return r;
}

// Slices with layer l cut into two equal layers (the mesh conversion would merge them).
SegWgCrs layersplit(const WgCrs& g, int l)
{
    SegWgCrs st(g);
    for (int s = 0; s <= st.ny + 1; ++s) {
        const Waveguide w = st(s);
        if (l < 1 || l > w.nx) continue;
        Waveguide v(w.nx + 1);
        v.lambda = w.lambda;
        v.special = w.special;
        int k = 0;
        for (int i = 0; i <= w.nx; ++i) {
            if (i == l) v.hx(k++) = 0.5 * (w.hx(l - 1) + w.hx(l));
            v.hx(k++) = w.hx(i);
        }
        for (int i = 0; i <= w.nx + 2; ++i) v.n(i) = w.n(i <= l ? i : i - 1);
        st(s) = v;
    }
    return st;
}

TEST(Zivaz, Invariances)
{
    for (const WgCrs& g : {demorib(), siliconrib()}) {
        for (Polarization p : {TE, TM}) {
            EIModeArray a;
            zivaz(g, p, a, 1);
            const std::vector<double> ref = neffs(a);
            ASSERT_FALSE(ref.empty());
            std::vector<SegWgCrs> variants = {SegWgCrs(scaled(g, 2.0)), SegWgCrs(shifted(g, 0.31, -0.77)),
                                              SegWgCrs(mirrored(g)), SegWgCrs(slicesplit(g, 1)),
                                              layersplit(g, 1)};
            for (size_t v = 0; v < variants.size(); ++v) {
                EIModeArray b;
                zivaz(variants[v], p, b, 1);
                const std::vector<double> got = neffs(b);
                ASSERT_EQ(got.size(), ref.size()) << "variant " << v;
                for (size_t i = 0; i < ref.size(); ++i)
                    EXPECT_NEAR(got[i], ref[i], 1e-10) << "variant " << v << " mode " << i;
            }
        }
    }
}

TEST(Zivaz, InnerSlicesWithoutModes)
{
    const WgCrs clad = crsmesh({0.0, 0.5}, {-1.0, 1.0}, 1.55,
                            {{1.45, 1.45, 1.45}, {1.45, 1.45, 1.45}, {1.45, 1.45, 1.45}});
    EIModeArray a;
    a.add(EIMode());
    CaptureStderr();
    EXPECT_EQ(zivaz(clad, TE, a, 0), 0);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(a.num, 0);
}

TEST(Zivaz, ConcurrentSolvesAgreeWithSerialOnes)
{
    const std::vector<WgCrs> gs = {demorib(), siliconrib(), thick(), demorib()};
    const std::vector<Polarization> ps = {TE, TE, TE, TM};
    std::vector<std::vector<double>> serial(4), par(4);
    for (int t = 0; t < 4; ++t) {
        EIModeArray a;
        zivaz(gs[t], ps[t], a, 1);
        serial[t] = neffs(a);
    }
    std::vector<std::thread> th;
    for (int t = 0; t < 4; ++t) {
        th.emplace_back([&, t] {
            for (int r = 0; r < 3; ++r) {
                EIModeArray a;
                zivaz(gs[t], ps[t], a, 1);
                par[t] = neffs(a);
            }
        });
    }
    for (auto& x : th) x.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(par[t], serial[t]);
}

TEST(ZivazDeath, BadInput)
{
    EIModeArray a;
    const SegWgCrs st(siliconrib());
    EXPECT_EXIT(zivaz(st, TE, 3, a, 1), ExitedWithCode(1), "\nveims: zivaz: reference slice out of range.\n");
    EXPECT_EXIT(zivaz(SegWgCrs(0), TE, a, 1), ExitedWithCode(1), "\nveims: zivaz: ny < 1.\n");
    EXPECT_EXIT(zivaz(SegWgCrs(), TE, -1, a, 1), ExitedWithCode(1), "zivaz: ny < 1");
}

}  // namespace

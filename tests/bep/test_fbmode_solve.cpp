// Floquet-Bloch modes of periodic slab structures: a z-uniform guide cut into periods, a
// shallow first-order Bragg grating, the periodic continuation of the field, the checks
// and logs of the solver.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bep/fbmode.h"
#include "numerics/physconst.h"
#include "slab/vosko.h"
#include "tests/bep/fbmtest.h"

using namespace fbmtest;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

namespace {

// ------------------------------------------------------------------ z-uniform guide

// A uniform film cut into a period of three segments: every guided slab mode is a Bloch
// mode with |l| = 1, once forward (power +1) and once backward (power -1), with beta the
// slab's propagation constant folded into the first zone.
TEST(FBModeSolve, UniformGuideGivesTheFoldedSlabModes)
{
    const double lambda = 1.55, t = 1.0;
    const Waveguide w = testslabs::film(NF, t, lambda, NS, NS);
    const Interval cw(-4.0, t + 4.0);
    for (Polarization pol : {TE, TM}) {
        ModeArray slab;
        const int ng = modeanalysis(w, pol, slab, 1);
        ASSERT_GE(ng, 2);
        const double L = 0.7;  // beta L > pi: the fundamental mode folds
        SegWgStruct st = period(w, w, 0.4, 0.3);
        FBModeArray ma;
        const int n = quietsolve(st, pol, cw, 30, ma);
        ASSERT_EQ(n, ma.num);
        ASSERT_EQ(ma.num, 2 * ng) << "pol " << pol;
        for (int i = 0; i + 1 < ma.num; ++i) EXPECT_GE(ma(i).beta, ma(i + 1).beta);
        for (int o = 0; o < ng; ++o) {
            for (int dir = 0; dir < 2; ++dir) {
                const double want = fold(dir == 0 ? slab(o).beta : -slab(o).beta, L);
                const int hit = findbeta(ma, want);
                ASSERT_GE(hit, 0) << "order " << o << " dir " << dir;
                const FBMode& m = ma(hit);
                EXPECT_NEAR(m.beta, want, 1e-8);
                EXPECT_NEAR(m.neff, want / m.k0, 1e-8);
                EXPECT_NEAR(m.power(), dir == 0 ? 1.0 : -1.0, 1e-10);
                EXPECT_DOUBLE_EQ(m.L, L);
                EXPECT_EQ(m.pol, pol);
                // The forward waves at the right end are l times those at the left end:
                // |l| = 1 and l = exp(-i beta L).
                const Cvector f0 = m.fld.f(0, SBRIGHT);
                const Cvector fL = m.fld.f(4, SBLEFT);
                const Cvector b0 = m.fld.b(0, SBRIGHT);
                const Cvector bL = m.fld.b(4, SBLEFT);
                const Complex l = expi(-m.beta * L);
                double d = 0.0, s = 0.0;
                for (int k = 0; k < f0.nel; ++k) {
                    d += (fL(k) - l * f0(k)).sqabs() + (bL(k) - l * b0(k)).sqabs();
                    s += f0(k).sqabs() + b0(k).sqabs();
                }
                EXPECT_LT(std::sqrt(d / s), 1e-10);
            }
        }
    }
}

// A period of exactly one wavelength of the fundamental slab mode puts its Bloch
// eigenvalues, forward and backward, on l = 1: beta = 0 is no guided Bloch mode and both
// are dropped; the first-order mode stays, once in each direction.
TEST(FBModeSolve, BlochEigenvalueOneIsNeverKept)
{
    const double lambda = 1.55, t = 1.0;
    const Waveguide w = testslabs::film(NF, t, lambda, NS, NS);
    ModeArray slab;
    ASSERT_EQ(modeanalysis(w, TE, slab, 1), 2);
    const double L = TWOPI / slab(0).beta;
    FBModeArray ma;
    std::string log;
    quietsolve(period(w, w, 0.4 * L, 0.6 * L), TE, Interval(-4.0, t + 4.0), 30, ma, &log);
    ASSERT_EQ(ma.num, 2) << log;
    // The forward mode (power +1) at the folded +beta_1, the backward one at -beta_1.
    for (int i = 0; i < ma.num; ++i) {
        const double p = ma(i).power();
        EXPECT_NEAR(std::fabs(p), 1.0, 1e-10);
        EXPECT_NEAR(ma(i).beta, fold(p > 0.0 ? slab(1).beta : -slab(1).beta, L), 1e-8);
    }
    EXPECT_LT(ma(0).power() * ma(1).power(), 0.0);
}

// The radiation test expands along z in the propagating modes of a spectrum between walls.
TEST(FBModeSolve, RestrictToPropagatingModesKeepsTheirOrder)
{
    ModeArray ma;
    modespectrum(testslabs::film(NF, 0.3, 1.55, NS, NS), TE, Interval(-2.0, 2.3), 30, ma, 1);
    ModeArray all = ma;
    ma.restrict2prop();
    int k = 0;
    for (int i = 0; i < all.num; ++i) {
        if (all(i).ppt == EVANESC) continue;
        ASSERT_LT(k, ma.num);
        EXPECT_EQ(ma(k).betaq, all(i).betaq);
        ++k;
    }
    EXPECT_EQ(k, ma.num);
    EXPECT_GT(ma.num, 2);
    EXPECT_LT(ma.num, all.num);
    ModeArray none;
    none.restrict2prop();
    EXPECT_EQ(none.num, 0);
}

// ------------------------------------------------------------------ shallow Bragg grating

const double T = 0.3;  // film thickness of the grating; teeth of depth h on top

double slabneff(double t, double lambda)
{
    ModeArray m;
    modeanalysis(testslabs::film(NF, t, lambda, NS, NS), TE, m, 1);
    return m(0).neff;
}

SegWgStruct grating(double h, double L, double lambda)
{
    return period(testslabs::film(NF, T, lambda, NS, NS), testslabs::film(NF, T + h, lambda, NS, NS), 0.5 * L, 0.5 * L);
}

// The guided Bloch mode (|neff| above the cladding) with the largest beta, -1 if none.
int guided(const FBModeArray& ma)
{
    for (int k = 0; k < ma.num; ++k)
        if (std::fabs(ma(k).neff) > 1.5) return k;
    return -1;
}

// Least-squares parabola c0 + c1 x + c2 x^2 through the points.
void parabola(const std::vector<double>& x, const std::vector<double>& y, double c[3])
{
    double a[3][4] = {};
    for (size_t i = 0; i < x.size(); ++i) {
        const double p[3] = {1.0, x[i], x[i] * x[i]};
        for (int r = 0; r < 3; ++r) {
            for (int q = 0; q < 3; ++q) a[r][q] += p[r] * p[q];
            a[r][3] += p[r] * y[i];
        }
    }
    for (int k = 0; k < 3; ++k)
        for (int r = k + 1; r < 3; ++r) {
            const double f = a[r][k] / a[k][k];
            for (int q = k; q < 4; ++q) a[r][q] -= f * a[k][q];
        }
    for (int r = 2; r >= 0; --r) {
        double v = a[r][3];
        for (int q = r + 1; q < 3; ++q) v -= a[r][q] * c[q];
        c[r] = v / a[r][r];
    }
}

// A film grating A/2 B A/2 (teeth of depth h, period L chosen for 2 n_avg L = 1.55 um):
// inside its first-order stop band the guided Bloch mode has l = -exp(+-alpha L), real
// and off the unit circle. Coupled modes give (alpha L)^2 = (kappa L)^2 - (delta L)^2 with
// delta = beta_avg - pi / L linear in lambda: a parabola in lambda whose vertex is the
// band centre lambda_B = 2 n_avg L and whose roots are the band edges; kappa, and with it
// the width, grows linearly with h.
TEST(FBModeSolve, ShallowGratingStopBand)
{
    const double lc0 = 1.55;
    double width[2], centre[2], lb[2];
    const double hs[2] = {0.01, 0.02};
    for (int ih = 0; ih < 2; ++ih) {
        const double h = hs[ih];
        const double L = lc0 / (slabneff(T, lc0) + slabneff(T + h, lc0));
        const double west = 0.37 * h;  // rough width, for placing samples inside the band
        std::vector<double> x, y;
        for (double d : {-0.3, -0.15, 0.0, 0.15, 0.3}) {
            const double lambda = lc0 + d * west;
            FBModeArray ma;
            quietsolve(grating(h, L, lambda), TE, Interval(-2.5, T + h + 2.5), 24, ma);
            const int k = guided(ma);
            ASSERT_GE(k, 0) << "lambda " << lambda;
            const Complex l = blochfactor(ma(k));
            EXPECT_GT(std::fabs(l.abs() - 1.0), 1e-3) << "inside the band |l| != 1";
            EXPECT_NEAR(std::fabs(ma(k).beta) * L, PI, 1e-4) << "l real and negative";
            EXPECT_NEAR(std::fabs(ma(k).power()), 1.0, 1e-10);
            x.push_back(lambda - lc0);
            y.push_back(std::pow(std::log(l.abs()), 2));
        }
        double c[3];
        parabola(x, y, c);
        ASSERT_LT(c[2], 0.0);
        centre[ih] = lc0 - c[1] / (2.0 * c[2]);
        width[ih] = std::sqrt(c[1] * c[1] - 4.0 * c[0] * c[2]) / std::fabs(c[2]);
        // lambda_B = 2 n_avg(lambda_B) L, with the dispersion of both films.
        double b = lc0;
        for (int it = 0; it < 6; ++it) b = (slabneff(T, b) + slabneff(T + h, b)) * L;
        lb[ih] = b;
        // Just outside the band the mode propagates again with |l| = 1.
        for (double d : {-0.8, 0.8}) {
            FBModeArray ma;
            quietsolve(grating(h, L, centre[ih] + d * width[ih]), TE,
                       Interval(-2.5, T + h + 2.5), 24, ma);
            const int k = guided(ma);
            ASSERT_GE(k, 0);
            EXPECT_LT(std::fabs(blochfactor(ma(k)).abs() - 1.0), 1e-4);
            EXPECT_LT(std::fabs(ma(k).beta) * L, PI - 1e-3);
        }
    }
    for (int ih = 0; ih < 2; ++ih) {
        // The centre shifts from lambda_B only at second order in the tooth depth.
        EXPECT_LT(std::fabs(centre[ih] - lb[ih]), 0.02 * width[ih]) << "h " << hs[ih];
        EXPECT_GT(width[ih], 0.3 * hs[ih]);
        EXPECT_LT(width[ih], 0.5 * hs[ih]);
    }
    EXPECT_NEAR(width[1] / width[0], 2.0, 0.05);
}

// The propagating Bloch mode of a lossless grating has |l| = 1; the mode-matching
// projection meets it to its truncation error, which falls with the number of modes, and
// beta converges alike.
TEST(FBModeSolve, PropagatingModeConvergesInTheModeCount)
{
    const double L = 0.46, lambda = 1.6, h = 0.1;
    std::vector<double> dev, beta;
    for (int Mx : {20, 30, 40, 60}) {
        FBModeArray ma;
        quietsolve(period(testslabs::film(NF, T, lambda, NS, NS), testslabs::film(NF, T + h, lambda, NS, NS), 0.5 * L, 0.5 * L), TE,
                   Interval(-2.5, T + h + 2.5), Mx, ma);
        const int k = guided(ma);
        ASSERT_GE(k, 0);
        EXPECT_GT(ma(k).beta, 0.0);
        EXPECT_NEAR(ma(k).power(), 1.0, 1e-10);
        dev.push_back(std::fabs(blochfactor(ma(k)).abs() - 1.0));
        beta.push_back(ma(k).beta);
    }
    for (size_t i = 1; i < dev.size(); ++i) EXPECT_LT(dev[i], 0.6 * dev[i - 1]);
    EXPECT_LT(dev.back(), 1e-5);
    EXPECT_LT(std::fabs(beta[2] - beta[3]), 0.5 * std::fabs(beta[1] - beta[3]));
    EXPECT_LT(std::fabs(beta[2] - beta[3]), 5e-4);
}

// ------------------------------------------------------------------ field of a mode

class GratingMode : public ::testing::Test
{
protected:
    static constexpr double L = 0.46, lambda = 1.6, h = 0.1;
    static FBModeArray* ma;
    static void SetUpTestSuite()
    {
        ma = new FBModeArray;
        quietsolve(period(testslabs::film(NF, T, lambda, NS, NS), testslabs::film(NF, T + h, lambda, NS, NS), 0.5 * L, 0.5 * L), TE,
                   Interval(-2.5, T + h + 2.5), 30, *ma);
    }
    static void TearDownTestSuite()
    {
        delete ma;
        ma = nullptr;
    }
    const FBMode& mode() const { return (*ma)(guided(*ma)); }
};
FBModeArray* GratingMode::ma = nullptr;

// One period on, the mode is the field times exp(-i beta L), in both directions and for
// every component.
TEST_F(GratingMode, FieldRepeatsWithTheBlochFactor)
{
    const FBMode& m = mode();
    const double zs[] = {0.01, 0.11, 0.2, 0.3, 0.35, 0.45};  // off the boundaries
    for (Fcomp cp : {EY, HX, HZ}) {
        for (double z : zs) {
            for (double x : {-0.4, 0.1, 0.35}) {
                const Complex f = m.field(cp, x, z);
                ASSERT_GT(f.abs(), 1e-6);
                for (int p : {1, 2, 5, -1, -3}) {
                    const Complex g = m.field(cp, x, z + p * L);
                    EXPECT_LT((g - f * expi(-m.beta * p * L)).abs(), 1e-10 * f.abs())
                        << "cp " << cp << " z " << z << " p " << p;
                }
                // The periodic profile is the same in every period.
                EXPECT_LT((m.fbmprof(cp, x, z + 3 * L) - m.fbmprof(cp, x, z)).abs(),
                          1e-10 * f.abs());
                EXPECT_LT((m.fbmprof(cp, x, z) - f * expi(m.beta * z)).abs(), 1e-12 * f.abs());
            }
        }
    }
    // Across the end of the base period the continuation meets the field of segment N
    // to the truncation error of the projection (|l| - 1 of the lossless grating).
    double d = 0.0, fm = 0.0;
    for (double x = -0.5; x <= 0.9; x += 0.05) {
        d = std::fmax(d, (m.field(EY, x, L + 1e-12) - m.field(EY, x, L)).abs());
        d = std::fmax(d, (m.field(EY, x, -1e-12) - m.field(EY, x, 0.0)).abs());
        fm = std::fmax(fm, m.field(EY, x, L).abs());
    }
    EXPECT_LT(d, 1e-3 * fm);
    EXPECT_EQ(m.field(EX, 0.1, 0.2).abs(), 0.0);  // TE: no Ex
}

TEST_F(GratingMode, MeshLineAndPhase)
{
    FBMode m = mode();
    const Interval wx(-0.5, 0.8), wz(-0.3, 1.2);
    const Cmatrix f = m.field(EY, wx, 14, wz, 31);
    ASSERT_EQ(f.r, 14);
    ASSERT_EQ(f.c, 31);
    for (int i : {0, 5, 13})
        for (int j : {0, 7, 30}) {
            const double x = -0.5 + i * 0.1, z = -0.3 + j * 0.05;
            EXPECT_LT((f(i, j) - m.field(EY, x, z)).abs(), 1e-12);
        }
    const Dmatrix q = m.field(EY, SQR, wx, 14, wz, 31);
    EXPECT_NEAR(q(5, 7), f(5, 7).sqabs(), 1e-15);
    const Cvector v = m.field(HZ, -0.5, -0.3, 0.8, 1.2, 11);
    ASSERT_EQ(v.nel, 11);
    EXPECT_LT((v(0) - m.field(HZ, -0.5, -0.3)).abs(), 1e-15);
    EXPECT_LT((v(10) - m.field(HZ, 0.8, 1.2)).abs(), 1e-12);
    EXPECT_LT((v(4) - m.field(HZ, -0.5 + 4 * 0.13, -0.3 + 4 * 0.15)).abs(), 1e-12);
    const Dvector im = m.field(HZ, IMP, -0.5, -0.3, 0.8, 1.2, 11);
    EXPECT_EQ(im(4), v(4).im);

    // A global phase turns the field inside and outside the base period alike.
    const Complex a = m.field(EY, 0.1, 0.2), b = m.field(EY, 0.1, 2.7);
    m.adjustphase(0.7);
    EXPECT_LT((m.field(EY, 0.1, 0.2) - a * expi(0.7)).abs(), 1e-12);
    EXPECT_LT((m.field(EY, 0.1, 2.7) - b * expi(0.7)).abs(), 1e-12);
    EXPECT_NEAR(m.power(), 1.0, 1e-10);
}

// ------------------------------------------------------------------ checks and logs

TEST(FBModeSolveDeathTest, InputChecks)
{
    const double lambda = 1.55;
    const Waveguide a = testslabs::film(NF, T, lambda, NS, NS), b = testslabs::film(NF, T + 0.1, lambda, NS, NS);
    const Interval cw(-2.0, 2.5);
    FBModeArray ma;
    const SegWgStruct ok = period(a, b, 0.2, 0.2);
    Interval bad;  // an Interval is stored ordered: only a direct change reverses it
    bad.x0 = 2.5;
    bad.x1 = -2.0;
    EXPECT_EXIT(fbmsolve(ok, TE, bad, 20, ma, 1), ::testing::ExitedWithCode(1),
                "\nfbmode: fbmsolve: computational window\\.\n");
    SegWgStruct s2(2);
    s2.init(a);
    EXPECT_EXIT(fbmsolve(s2, TE, cw, 20, ma, 1), ::testing::ExitedWithCode(1),
                "\nfbmode: fbmsolve: illegal structure \\(1\\)\\.\n");
    for (int seg = 1; seg <= 4; ++seg) {
        if (seg == 2) continue;
        SegWgStruct s = ok;
        s(seg) = b;
        const std::string msg = "fbmsolve: illegal structure \\(" +
                                std::to_string(seg == 1 ? 2 : seg) + "\\)";
        EXPECT_EXIT(fbmsolve(s, TE, cw, 20, ma, 1), ::testing::ExitedWithCode(1), msg);
    }
    EXPECT_EXIT(fbmsolve(ok, TE, cw, 19, ma, 1), ::testing::ExitedWithCode(1),
                "fbmode: fbmsolve: Mx < FBNUMMXMIN\\.");
    // Segments 1 or N too short for the walls of the radiation test.
    SegWgStruct sh = ok;
    sh.hz(1) = sh.hz(0) + 0.001;
    EXPECT_EXIT(fbmsolve(sh, TE, cw, 20, ma, 1), ::testing::ExitedWithCode(1),
                "fbmsolve: illegal structure \\(5\\)");
    sh = ok;
    sh.hz(2) = sh.hz(3) - 0.0005;
    EXPECT_EXIT(fbmsolve(sh, TE, cw, 20, ma, 1), ::testing::ExitedWithCode(1),
                "fbmsolve: illegal structure \\(5\\)");
    // 0.101 - 0.1 rounds above 0.001, while the wall at 0.1 is not below 0.101 - 0.001:
    // refused here, not inside the spectrum between walls.
    sh = ok;
    for (int i = 0; i <= 3; ++i) sh.hz(i) += 0.1;
    sh.hz(1) = 0.101;
    EXPECT_EXIT(fbmsolve(sh, TE, cw, 20, ma, 1), ::testing::ExitedWithCode(1),
                "fbmsolve: illegal structure \\(5\\)");
}

TEST(FBModeSolve, BannerAndLogLines)
{
    const double lambda = 1.55, t = 1.0;
    const Waveguide w = testslabs::film(NF, t, lambda, NS, NS);
    const SegWgStruct st = period(w, w, 0.4, 0.3);
    FBModeArray ma;
    CaptureStderr();
    fbmsolve(st, TM, Interval(-4.0, 5.0), 20, ma, 0);
    const std::string log = GetCapturedStderr();
    const std::string rule(76, '-');
    const std::string head = "\n------------- FBMode, BEP ------------------------------------------ '11 ---\n"
                             "TM  x in (-4, 5), Mx: 20\n" + rule + "\n"
                             "    Nx: 1\n    hx:      0       1  \n"
                             "    Nz: 3\n    hz:      0     0.2     0.5     0.7  \n"
                             "     n:\n"
                             "layer 2:    1.45    1.45    1.45    1.45    1.45  \n"
                             "layer 1:       2       2       2       2       2  \n"
                             "layer 0:    1.45    1.45    1.45    1.45    1.45  \n"
                             "L: 0.7  lambda: 1.55  k0: 4.05367\n" + rule + "\n"
                             "guided FBModes: rel. vert. Output < 0.0001\n" + rule + "\n"
                             "BEP (5 x";
    EXPECT_EQ(log.substr(0, head.size()), head);
    EXPECT_NE(log.find("EVS: Ok.\n["), std::string::npos);
    EXPECT_NE(log.find("  vopl = "), std::string::npos);
    EXPECT_NE(log.find("     residual: "), std::string::npos);

    // quiet = 1 drops only the banner; the index filter replaces the radiation test.
    VoplLevel vl(0.0);
    const SegWgStruct sh = period(w, w, 0.2, 0.1);  // L = 0.3: beta L < pi for both modes
    CaptureStderr();
    const int n = fbmsolve(sh, TE, Interval(-4.0, 5.0), 20, ma, 1);
    const std::string q = GetCapturedStderr();
    EXPECT_EQ(q.find("FBMode, BEP"), std::string::npos);
    EXPECT_EQ(q.substr(0, 5), "BEP (");
    EXPECT_NE(q.find("EVS: Ok.\n"), std::string::npos);
    EXPECT_NE(q.find("  p = 1 .\n"), std::string::npos);
    EXPECT_EQ(q.find("vopl"), std::string::npos);
    // |args(l) / (2 pi)| > n_min L / lambda: the two guided modes in both directions.
    ASSERT_EQ(n, 4);
    ASSERT_EQ(n, ma.num);
    for (int i = 0; i < ma.num; ++i) EXPECT_GT(std::fabs(ma(i).neff), NS);
    CaptureStderr();
    fbmsolve(sh, TE, Interval(-4.0, 5.0), 20, ma, 0);
    EXPECT_NE(GetCapturedStderr().find("guided FBModes: |neff| > 1.45  |beta L / (2 pi)| > 0.280645\n"),
              std::string::npos);
    // Without the radiation test segments 1 and N may be short.
    SegWgStruct tiny = sh;
    tiny.hz(1) = 0.0005;
    CaptureStderr();
    EXPECT_EQ(fbmsolve(tiny, TE, Interval(-4.0, 5.0), 20, ma, 1), 4);
    GetCapturedStderr();
}

}  // namespace

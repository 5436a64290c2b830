// Quadridirectional field: evaluation against Maxwell's curl equations, sampling, local
// field strengths and phase adjustment.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "numerics/physconst.h"
#include "quep/quepfld.h"
#include "tests/quep/queptest.h"

using queptest::msg;

namespace {

const Complex I(0.0, 1.0);

// A solved crossing lit from the left and from below, so that both h and v carry field.
QuepField litcrossing(Polarization p)
{
    QuepField q(queptest::crossing(), p, Interval(-1.65, 1.65), 16, Interval(-1.65, 1.65), 16, 1);
    q.input(LEFT, Complex(1.0), 0);
    q.input(BOTTOM, Complex(0.3, 0.4), 0);
    q.quepsim();
    return q;
}

// A solved vectorial crossing for ky = 0.4 k0, lit from the left in its TE0 and TM0
// modes and from below.
QuepField vecrossing()
{
    const double k0 = TWOPI / 1.0;
    QuepField q(queptest::crossing(), Complex(0.4 * k0), Interval(-1.65, 1.65), 10,
                Interval(-1.65, 1.65), 10, 1);
    q.input(LEFT, Complex(1.0), 0);
    q.input(LEFT, Complex(0.0, 0.5), 10);
    q.input(BOTTOM, Complex(0.3, 0.4), 0);
    q.quepsim();
    return q;
}

struct Derivs
{
    Complex f, dx, dz;
};

// Component cp and its central differences at (x, z).
Derivs derivs(const QuepField& q, Fcomp cp, double x, double z, double d)
{
    Derivs r;
    r.f = q.field(cp, x, z);
    r.dx = (q.field(cp, x + d, z) - q.field(cp, x - d, z)) / (2.0 * d);
    r.dz = (q.field(cp, x, z + d) - q.field(cp, x, z - d)) / (2.0 * d);
    return r;
}

void near(const Complex& a, const Complex& b, double tol, const char* what, double x, double z)
{
    EXPECT_LT((a - b).abs(), tol) << what << " at (" << x << ", " << z << "): " << a.re << "+i"
                                  << a.im << " vs " << b.re << "+i" << b.im;
}

// Points away from every layer, segment and window boundary, in the cladding and in the
// central square of the crossing.
const double pts[][2] = {{-0.9, -1.1}, {0.7, -0.6}, {1.2, 0.9}, {-0.6, 0.8}, {0.05, -0.1}, {0.9, 0.02}};

}  // namespace

// H = i/(omega mu0) curl E and E = -i/(omega eps0 eps) curl H, with exp(i omega t), for
// the total field of both expansions; fields are invariant along y for a scalar field.
TEST(QuepFieldEvaluation, ScalarFieldsSatisfyTheCurlEquations)
{
    const double d = 1e-4;
    for (Polarization p : {TE, TM}) {
        const QuepField q = litcrossing(p);
        const double imu = INVOMMU0_PER_LAMBDA * q.QF_lambda;
        const double iep = INVOMEP0_PER_LAMBDA * q.QF_lambda;
        for (const auto& pt : pts) {
            const double x = pt[0], z = pt[1];
            const double eps = q.h.s.eps(x, z);
            if (p == TE) {
                const Derivs ey = derivs(q, EY, x, z, d), hx = derivs(q, HX, x, z, d),
                             hz = derivs(q, HZ, x, z, d);
                const double te = 1e-4 * 30.0, th = 1e-4 * 30.0 * 6.0 * 1.5 * imu;
                near(hx.f, I * imu * (ey.dz * -1.0), th, "Hx", x, z);
                near(hz.f, I * imu * ey.dx, th, "Hz", x, z);
                near(ey.f, I * (-iep / eps) * (hx.dz - hz.dx), te, "Ey", x, z);
                EXPECT_LT(q.field(EX, x, z).abs() + q.field(EZ, x, z).abs() + q.field(HY, x, z).abs(),
                          1e-12);
            } else {
                const Derivs hy = derivs(q, HY, x, z, d), ex = derivs(q, EX, x, z, d),
                             ez = derivs(q, EZ, x, z, d);
                const double th = 1e-4 * 0.1, te = 1e-4 * 0.1 * 6.0 * 1.5 * iep;
                near(ex.f, I * (-iep / eps) * (hy.dz * -1.0), te, "Ex", x, z);
                near(ez.f, I * (-iep / eps) * hy.dx, te, "Ez", x, z);
                near(hy.f, I * imu * (ex.dz - ez.dx), th, "Hy", x, z);
            }
        }
    }
}

// The vectorial field varies as exp(-i ky y): d/dy = -i ky in every curl.
TEST(QuepFieldEvaluation, VectorialFieldsSatisfyTheCurlEquations)
{
    const double d = 1e-4;
    const QuepField q = vecrossing();
    const Complex iky = I * q.QF_ky * -1.0;
    const double imu = INVOMMU0_PER_LAMBDA * q.QF_lambda;
    const double iep = INVOMEP0_PER_LAMBDA * q.QF_lambda;
    for (const auto& pt : pts) {
        const double x = pt[0], z = pt[1];
        const double eps = q.h.s.eps(x, z);
        Derivs e[3], h[3];
        for (int c = 0; c < 3; ++c) {
            e[c] = derivs(q, static_cast<Fcomp>(EX + c), x, z, d);
            h[c] = derivs(q, static_cast<Fcomp>(HX + c), x, z, d);
        }
        // curl F = (dy Fz - dz Fy, dz Fx - dx Fz, dx Fy - dy Fx).
        const Complex ce[3] = {iky * e[2].f - e[1].dz, e[0].dz - e[2].dx, e[1].dx - iky * e[0].f};
        const Complex ch[3] = {iky * h[2].f - h[1].dz, h[0].dz - h[2].dx, h[1].dx - iky * h[0].f};
        const double te = 1e-4 * 30.0, th = 1e-4 * 30.0 * 6.0 * 1.5 * imu;
        const char* hn[3] = {"Hx", "Hy", "Hz"};
        const char* en[3] = {"Ex", "Ey", "Ez"};
        for (int c = 0; c < 3; ++c) {
            near(h[c].f, I * imu * ce[c], th, hn[c], x, z);
            near(e[c].f, I * (-iep / eps) * ch[c], te, en[c], x, z);
        }
    }
}

TEST(QuepFieldEvaluation, ComponentsPoyntingAndEnergyDensity)
{
    const QuepField q = litcrossing(TE);
    const double x = 0.7, z = -0.6;
    Complex ex, ey, ez, hx, hy, hz;
    q.emfield(x, z, ex, ey, ez, hx, hy, hz);
    EXPECT_LT((ey - q.field(EY, x, z)).abs(), 1e-12 * ey.abs());
    EXPECT_LT((hx - q.field(HX, x, z)).abs(), 1e-12 * hx.abs());
    EXPECT_LT((hz - q.field(HZ, x, z)).abs(), 1e-12 * hz.abs());
    // S = 0.5 Re(E x H*).
    EXPECT_NEAR(q.field(SZ, x, z).re, 0.5 * (ex * hy.conj() - ey * hx.conj()).re, 1e-12);
    EXPECT_NEAR(q.field(SX, x, z).re, 0.5 * (ey * hz.conj() - ez * hy.conj()).re, 1e-12);
    EXPECT_EQ(q.field(SX, x, z).im, 0.0);
    EXPECT_EQ(q.field(ER, x, z).sqabs(), 0.0);
    EXPECT_EQ(q.field(static_cast<Fcomp>(40), x, z).sqabs(), 0.0);
    // W = 0.25 (eps0 eps |E|^2 + mu0 |H|^2), here in the core (eps 2.25).
    const double xc = 0.05, zc = -0.1;
    q.emfield(xc, zc, ex, ey, ez, hx, hy, hz);
    const double qe = ey.sqabs(), qh = hx.sqabs() + hz.sqabs();
    EXPECT_NEAR(q.endens(xc, zc), 0.25 * (0.008854187817 * 2.25 * qe + 1256.6370614 * qh),
                1e-12 * q.endens(xc, zc));
    EXPECT_NEAR(q.lfs(mE, xc, zc), std::sqrt(qe), 1e-12 * std::sqrt(qe));
    EXPECT_NEAR(q.lfs(qH, xc, zc), qh, 1e-12 * qh);
}

TEST(QuepFieldEvaluation, SamplingMeshesAndLines)
{
    const QuepField q = litcrossing(TE);
    // [0, 1] x [0, 2] with 3 x 2 points: x = 0, 0.5, 1 and z = 0, 2.
    const Cmatrix m = q.field(EY, Interval(0.0, 1.0), 3, Interval(0.0, 2.0), 2);
    ASSERT_EQ(m.r, 3);
    ASSERT_EQ(m.c, 2);
    EXPECT_EQ((m(1, 1) - q.field(EY, 0.5, 2.0)).sqabs(), 0.0);
    EXPECT_EQ((m(2, 0) - q.field(EY, 1.0, 0.0)).sqabs(), 0.0);
    const Dmatrix s = q.field(EY, SQR, Interval(0.0, 1.0), 3, Interval(0.0, 2.0), 2);
    EXPECT_DOUBLE_EQ(s(1, 1), m(1, 1).sqabs());
    const Cvector l = q.field(HZ, -1.0, -1.0, 1.0, 0.0, 5);
    ASSERT_EQ(l.nel, 5);
    EXPECT_EQ((l(2) - q.field(HZ, 0.0, -0.5)).sqabs(), 0.0);
    const Dvector li = q.field(HZ, IMP, -1.0, -1.0, 1.0, 0.0, 5);
    EXPECT_DOUBLE_EQ(li(4), q.field(HZ, 1.0, 0.0).im);
}

TEST(QuepFieldEvaluation, PhaseAdjustment)
{
    QuepField q = litcrossing(TE);
    const double x = 0.2, z = 0.9;
    const Complex before = q.field(EY, x, z);
    q.adjustphase(EY, x, z);
    const Complex after = q.field(EY, x, z);
    EXPECT_NEAR(after.im, 0.0, 1e-12 * after.abs());
    EXPECT_GT(after.re, 0.0);
    EXPECT_NEAR(after.abs(), before.abs(), 1e-12 * before.abs());
    // The mesh search makes the largest |Ey| real and positive: the windows are square,
    // so the mesh is 50 x 50 cells over them. A common factor leaves |field| alone.
    q.adjustphase();
    EXPECT_NEAR(q.field(EY, x, z).abs(), before.abs(), 1e-12 * before.abs());
    Complex strongest(0.0);
    for (int i = 0; i <= 50; ++i)
        for (int j = 0; j <= 50; ++j) {
            const Complex f = q.field(EY, q.cwx.x0 + i * q.cwx.len() / 50, q.cwz.x0 + j * q.cwz.len() / 50);
            if (f.sqabs() > strongest.sqabs()) strongest = f;
        }
    EXPECT_GT(strongest.re, 0.0);
    EXPECT_NEAR(strongest.im, 0.0, 1e-9 * strongest.abs());
    const Complex prev = q.field(EY, x, z);
    q.adjustphase(0.5 * PI);
    EXPECT_LT((q.field(EY, x, z) - prev * I).abs(), 1e-12 * prev.abs());
}

TEST(QuepFieldEvaluationDeathTest, RefusedCalls)
{
    const QuepField q = litcrossing(TE);
    EXPECT_EXIT(q.field(EY, Interval(0.0, 1.0), 1, Interval(0.0, 1.0), 5),
                ::testing::ExitedWithCode(1), msg("discretized field: npx, npz"));
    EXPECT_EXIT(q.field(EY, 0.0, 0.0, 1.0, 1.0, 1), ::testing::ExitedWithCode(1),
                msg("discretized field: np"));
    // Counts beyond what can be held and evaluated end the program before any work.
    EXPECT_EXIT(q.field(EY, Interval(0.0, 1.0), 100000, Interval(0.0, 1.0), 100000), ::testing::ExitedWithCode(1),
                msg("discretized field: 100000 x 100000 points, more than the limit of 10000000"));
    EXPECT_EXIT(q.field(EY, MOD, 0.0, 0.0, 1.0, 1.0, 20000000), ::testing::ExitedWithCode(1),
                msg("discretized field: 20000000 points, more than the limit of 10000000"));
    QuepField p = q;
    EXPECT_EXIT(p.adjustphase(EY, 1000000000, 1000000000), ::testing::ExitedWithCode(1),
                msg("adjustphase: 1000000001 x 1000000001 points, more than the limit of 10000000"));
    EXPECT_EXIT(q.lfs(static_cast<FSid>(-1), 0.0, 0.0), ::testing::ExitedWithCode(1),
                msg("lfs, FSid?"));
    QuepField v = vecrossing();
    Complex a, b, c, d, e, f;
    EXPECT_EXIT(v.emfield(0.0, 0.0, a, b, c, d, e, f), ::testing::ExitedWithCode(1),
                msg("emfield: vM not yet implemented"));
    EXPECT_EXIT(v.adjustphase(), ::testing::ExitedWithCode(1),
                msg("adjustphase, vM: specify a component"));
    v.adjustphase(EY);
    // A window without extent along z has no mesh of about 2500 points.
    QuepField flat = litcrossing(TE);
    flat.cwz = Interval(0.5, 0.5);
    EXPECT_EXIT(flat.adjustphase(EY), ::testing::ExitedWithCode(1),
                "quepfld: adjustphase: window of .* um by 0 um has no mesh of about 2500 points; "
                "give numx, numz\\.");
}

// Evaluation and power operations on solved bidirectional fields: the power flux of the
// evaluated field against the port powers, Maxwell's equations, projections onto modes of
// other slabs, the file round trip of a solved field.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bep/bepfld.h"
#include "numerics/physconst.h"
#include "tests/bep/beptest.h"
#include "tests/quadrature.h"
#include "tests/testutil.h"

namespace {

// Window in which every box mode meets both walls (orthonormal sets).
const Interval WX(-1.0, 1.3);

// Integral over the window of the z-component of the time-averaged Poynting vector of the
// evaluated field at z: Gauss-Legendre on pieces that end at the layer boundaries.
double flux(const BepField& f, double z, Interval w)
{
    static const testquad::GaussLegendreRule<24> gl;
    const Waveguide& wg = f.s(f.s.segidx(z));
    std::vector<double> ends = {w.x0};
    for (int i = 0; i <= wg.nx; ++i)
        if (wg.hx(i) > w.x0 && wg.hx(i) < w.x1) ends.push_back(wg.hx(i));
    ends.push_back(w.x1);
    double p = 0.0;
    for (size_t k = 0; k + 1 < ends.size(); ++k) {
        const int nsub = 8;
        const double a0 = ends[k], h = (ends[k + 1] - ends[k]) / nsub;
        for (int s = 0; s < nsub; ++s) {
            const double a = a0 + s * h, c = 0.5 * h;
            for (int j = 0; j < gl.N; ++j)
                p += c * gl.w[j] * f.field(SZ, a + c * (1.0 + gl.t[j]), z).re;
        }
    }
    return p;
}

// Slab facet: the 2.0/1.45 film (0.3 um) for z <= 0 ends in air.
SegWgStruct facet()
{
    SegWgStruct st(0);
    st.hz(0) = 0.0;
    st(0) = testslabs::slab3(1.45, 2.0, 0.3, 1.0, 1.55);
    st(1) = testslabs::slab({0.0, 0.3}, {1.0, 1.0, 1.0}, 1.55);
    return st;
}

TEST(BepSolved, PowerFluxOfTheEvaluatedFieldMatchesThePortPowers)
{
    for (Polarization p : {TE, TM}) {
        BepField f(facet(), p, WX, 30, 1);
        f.input(SBLEFT, Complex(0.8, 0.6), 0);
        testing::internal::CaptureStderr();
        f.bepsim();
        testing::internal::GetCapturedStderr();
        ASSERT_NEAR(f.Pin(SBLEFT), 1.0, 1e-14);
        // Lossless: power balance to the truncation of the projection (measured: 1.5e-6
        // for TE, 5.4e-5 for TM).
        EXPECT_NEAR(f.Pout(SBLEFT) + f.Pout(SBRIGHT), 1.0, 2e-4) << p;
        // The flux is the net directed power on either side, at any distance (only the
        // propagating modes carry power; no incoming evanescent waves take part).
        for (double z : {-0.8, -0.05}) EXPECT_NEAR(flux(f, z, WX), 1.0 - f.Pout(SBLEFT), 1e-11);
        for (double z : {0.02, 0.9}) EXPECT_NEAR(flux(f, z, WX), f.Pout(SBRIGHT), 1e-11);
        // The guided part of the reflection is the fundamental mode's share.
        EXPECT_NEAR(f.Pgout(SBLEFT), f.Pout(SBLEFT, 0), 1e-15);
        EXPECT_LT(f.Pgout(SBLEFT), f.Pout(SBLEFT));
    }
}

TEST(BepSolved, SolvedFieldsSatisfyMaxwellInEverySegment)
{
    const double h = 1e-5;
    for (Polarization p : {TE, TM}) {
        BepField f(beptest::gapstruct(0.5), p, WX, 20, 1);
        f.input(SBLEFT, Complex(1.0), 0);
        f.input(SBLEFT, Complex(0.0, 0.5), 1);
        testing::internal::CaptureStderr();
        f.bepsim();
        testing::internal::GetCapturedStderr();
        const double om = (p == TE) ? INVOMMU0_PER_LAMBDA * 1.55 : INVOMEP0_PER_LAMBDA * 1.55;
        for (const auto& q : std::vector<std::pair<double, double>>{
                 {-0.6, -0.3}, {0.1, -0.1}, {0.9, 0.1}, {-0.4, 0.25}, {0.6, 0.45}, {0.2, 0.8}}) {
            const double x = q.first, z = q.second, eps = f.s.eps(x, z);
            // TE: Hx = -i/(omega mu0) dEy/dz, Hz = i/(omega mu0) dEy/dx;
            // TM: Ex = i/(omega eps0 eps) dHy/dz, Ez = -i/(omega eps0 eps) dHy/dx.
            const Fcomp pc = principalcomp(p);
            const Complex dz = (f.field(pc, x, z + h) - f.field(pc, x, z - h)) / (2.0 * h);
            const Complex dx = (f.field(pc, x + h, z) - f.field(pc, x - h, z)) / (2.0 * h);
            const double s = (p == TE) ? 1.0 : -1.0 / eps;
            const Complex tz = Complex(0.0, -s * om) * dz, tx = Complex(0.0, s * om) * dx;
            const Complex fz = f.field(p == TE ? HX : EX, x, z);
            const Complex fx = f.field(p == TE ? HZ : EZ, x, z);
            const double scale = fz.abs() + fx.abs();
            EXPECT_LT((tz - fz).abs(), 1e-6 * scale) << p << " " << x << " " << z;
            EXPECT_LT((tx - fx).abs(), 1e-6 * scale) << p << " " << x << " " << z;
        }
    }
}

TEST(BepSolved, ProjectionsOntoModesOfOtherSlabs)
{
    // Butt joint of two films: the transmitted power into the open-sided guided mode of
    // the output film equals that of its box mode, and the reflected projection onto the
    // input film's guided mode that of the stored amplitude.
    SegWgStruct st(0);
    st.hz(0) = 0.0;
    st(0) = testslabs::slab3(1.45, 2.0, 0.3, 1.0, 1.55);
    st(1) = testslabs::slab3(1.45, 2.0, 0.45, 1.0, 1.55);
    const Interval w(-2.5, 2.8);
    BepField f(st, TE, w, 40, 1);
    ModeArray g0, g1;
    modeanalysis(st(0), TE, g0, 1);
    modeanalysis(st(1), TE, g1, 1);
    f.input(SBLEFT, Complex(1.0), g0(0));
    testing::internal::CaptureStderr();
    f.bepsim();
    testing::internal::GetCapturedStderr();
    EXPECT_NEAR(f.Pout(SBRIGHT, g1(0)), f.Pout(SBRIGHT, 0), 1e-6);
    EXPECT_NEAR(f.Pout(SBLEFT, g0(0)), f.Pout(SBLEFT, 0), 1e-6);
    // The joint transmits about the squared overlap of the two fundamental modes.
    const double ov = overlap(g1(0), FORW, g0(0), FORW).sqabs();
    EXPECT_NEAR(f.Pout(SBRIGHT, g1(0)), ov, 5e-3);
    // Local amplitudes on the output side: the transmitted wave carried along z.
    const Complex t = f.Aout(SBRIGHT, g1(0));
    const Complex l = f.locModAmp(1.7, g1(0), FORW);
    // (To the orthogonality of the guided box modes in this wide window, about 1e-5.)
    EXPECT_LT((l - t * g1(0).efac(FORW, 1.7)).abs(), 1e-5);
    EXPECT_NEAR(f.locModPow(1.7, g1(0), FORW), f.Pout(SBRIGHT, g1(0)), 1e-5);
}

TEST(BepSolved, ObliqueIncidencePowersByPolarisation)
{
    // TE-based guided wave on the facet at 20 degrees: part of it turns into TM-based
    // waves on both sides; the flux of the evaluated field holds the port powers.
    BepField f(facet(), SBLEFT, TE, 0, Complex(1.0), 20.0, WX, 16, 1);
    testing::internal::CaptureStderr();
    f.bepsim();
    testing::internal::GetCapturedStderr();
    EXPECT_NEAR(f.Pin(SBLEFT), 1.0, 1e-14);
    EXPECT_NEAR(f.Pout(SBLEFT, TE) + f.Pout(SBLEFT, TM), f.Pout(SBLEFT), 1e-14);
    // Measured: 6.6e-3 of TM-based power transmitted, 0.17 reflected, and a deficit of
    // 8.4e-5 in the balance with 16 modes.
    EXPECT_GT(f.Pout(SBRIGHT, TM), 3e-3);
    EXPECT_GT(f.Pout(SBLEFT, TM), 0.1);
    EXPECT_NEAR(f.Pout(SBLEFT) + f.Pout(SBRIGHT), 1.0, 2e-4);
    EXPECT_NEAR(flux(f, -0.4, WX), 1.0 - f.Pout(SBLEFT), 1e-10);
    EXPECT_NEAR(flux(f, 0.4, WX), f.Pout(SBRIGHT), 1e-10);
    EXPECT_NEAR(f.Pout(SBLEFT, TE, 0), f.Aout(SBLEFT, TE, 0, 0.0).sqabs(), 1e-15);

    // At 40 degrees ky exceeds the wavenumber of air: every wave on the air side is
    // evanescent, nothing is transmitted, and the reflection takes all the power.
    BepField t(facet(), SBLEFT, TE, 0, Complex(1.0), 40.0, WX, 16, 1);
    testing::internal::CaptureStderr();
    t.bepsim();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(t.Pout(SBRIGHT), 0.0);
    // Measured: a deficit of 2.7e-3, 0.095 reflected into TM-based waves.
    EXPECT_NEAR(t.Pout(SBLEFT), 1.0, 5e-3);
    EXPECT_GT(t.Pout(SBLEFT, TM), 0.05);
    EXPECT_NEAR(flux(t, 0.4, WX), 0.0, 1e-10);
}

TEST(BepSolved, SolvedFieldFileRoundTrip)
{
    ScopedTempDir tmp;
    BepField f(beptest::gapstruct(0.5), TM, WX, 12, 1);
    f.input(SBLEFT, Complex(0.3, -0.2), 0);
    testing::internal::CaptureStderr();
    f.bepsim();
    f.write('s', '1');
    BepField g;
    g.read('s', '1');
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(g.Pout(SBLEFT), f.Pout(SBLEFT));
    EXPECT_EQ(g.Pout(SBRIGHT), f.Pout(SBRIGHT));
    for (double z : {-0.3, 0.2, 0.9}) {
        const Complex a = f.field(HY, 0.1, z), b = g.field(HY, 0.1, z);
        EXPECT_LT((a - b).abs(), 1e-12 * a.abs());
    }
}

}  // namespace

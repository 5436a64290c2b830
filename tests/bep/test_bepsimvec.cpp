// The solver on vectorial fields (oblique out-of-plane wavenumber ky): plane waves on an
// interface and through a gap against the Fresnel and Airy closed forms, and ky = 0
// against the scalar solutions.

#include <gtest/gtest.h>

#include <cmath>

#include "bep/bepfld.h"
#include "tests/bep/bepsimfix.h"

using namespace bepsimfix;

namespace {

const double LAMBDA = 1.55;
const double K0 = TWOPI / LAMBDA;

// Vectorial field of st: per segment the TE spectrum with walls of type tte and the TM
// spectrum with the other type, Mx modes each, made vectorial for ky.
BepField vfield(const SegWgStruct& st, Complex ky, Boundary_type tte, Interval cw, int Mx)
{
    const Boundary_type ttm = (tte == LIMD) ? LIMN : LIMD;
    BepField f(st);
    for (int i = 0; i <= st.nz + 1; ++i) {
        ModeArray tm;
        modespectrum(st.wgvec[i], TE, cw, tte, Mx, f(i), 1);
        modespectrum(st.wgvec[i], TM, cw, ttm, Mx, tm, 1);
        f(i).merge(tm);
        for (int m = 0; m < f(i).num; ++m) f(i)(m).vectorify(ky);
    }
    f.setf(0, SBRIGHT, Cvector(f(0).num));
    f.setb(st.nz + 1, SBLEFT, Cvector(f(st.nz + 1).num));
    f.check();
    return f;
}

// Reflection of a plane wave from index n1 into n2 at the angle theta (degrees) in
// medium 1, in the y-z plane: the uniform mode of the set (kx = 0; TE-based with LIMN
// walls: p-polarised, amplitude of Hx; TM-based with LIMN walls: s-polarised, amplitude
// of Ex). d > 0 puts a layer of n2 of thickness d between two half-spaces of n1.
struct PlaneWave
{
    cplx r;     // reflected amplitude per incident amplitude
    double R;   // reflected power
    double T;   // transmitted power
    cplx rcf;   // closed form
};

PlaneWave planewave(char pol, double n1, double n2, double theta, double d)
{
    const double ky = K0 * n1 * std::sin(theta * PI / 180.0);
    const Boundary_type tte = (pol == 'p') ? LIMN : LIMD;
    const SegWgStruct st = (d > 0.0) ? chain({hom(n1, LAMBDA), hom(n2, LAMBDA), hom(n1, LAMBDA)}, {0.0, d})
                                     : chain({hom(n1, LAMBDA), hom(n2, LAMBDA)}, {0.0});
    const int Mx = 8;
    BepField f = vfield(st, Complex(ky, 0.0), tte, Interval(-1.0, 1.0), Mx);
    const int k = (pol == 'p') ? 0 : Mx;  // the uniform mode
    EXPECT_NEAR(f(0)(k).betaq, K0 * K0 * n1 * n1, 1e-9);
    Cvector in(f(0).num);
    in(k) = 1.0;
    f.setf(0, SBRIGHT, in);
    testing::internal::CaptureStderr();
    f.bepsim();
    testing::internal::GetCapturedStderr();
    PlaneWave w;
    const Cvector rv = f.b(0, SBRIGHT), tv = f.f(st.nz + 1, SBLEFT);
    w.r = sc(rv(k));
    w.R = rv.sqnorm();
    w.T = proppower(f(st.nz + 1), tv);
    const double e1 = n1 * n1, e2 = n2 * n2;
    const cplx k1 = kz(K0, e1, ky), k2 = kz(K0, e2, ky);
    const cplx r12 = (pol == 'p') ? (k1 / e1 - k2 / e2) / (k1 / e1 + k2 / e2) : (k1 - k2) / (k1 + k2);
    if (d > 0.0) {
        const cplx ph = std::exp(cplx(0.0, -2.0) * k2 * d);
        w.rcf = r12 * (1.0 - ph) / (1.0 - r12 * r12 * ph);
    } else {
        w.rcf = r12;
    }
    return w;
}

TEST(Bepsimvec, ObliqueInterfaceFresnel)
{
    for (char pol : {'s', 'p'})
        for (double th : {0.0, 12.0, 30.0, 40.0}) {
            const PlaneWave w = planewave(pol, 1.5, 1.0, th, 0.0);
            EXPECT_NEAR(std::abs(w.r - w.rcf), 0.0, 1e-10) << pol << " " << th;
            EXPECT_NEAR(w.R + w.T, 1.0, 1e-10) << pol << " " << th;
        }
}

// Brewster's angle atan(1/1.5) = 33.69 degrees: no p reflection; total reflection
// beyond the critical angle asin(1/1.5) = 41.81 degrees.
TEST(Bepsimvec, BrewsterAndTotalReflection)
{
    const double brewster = std::atan(1.0 / 1.5) * 180.0 / PI;
    EXPECT_NEAR(brewster, 33.69, 0.005);
    EXPECT_LT(std::norm(planewave('p', 1.5, 1.0, brewster, 0.0).r), 1e-12);
    EXPECT_GT(std::norm(planewave('s', 1.5, 1.0, brewster, 0.0).r), 0.01);
    const double critical = std::asin(1.0 / 1.5) * 180.0 / PI;
    EXPECT_NEAR(critical, 41.81, 0.005);
    for (char pol : {'s', 'p'})
        for (double th : {42.5, 55.0, 75.0}) {
            const PlaneWave w = planewave(pol, 1.5, 1.0, th, 0.0);
            EXPECT_NEAR(std::abs(w.r), 1.0, 1e-10) << pol << " " << th;
            EXPECT_NEAR(std::abs(w.r - w.rcf), 0.0, 1e-10) << pol << " " << th;
            EXPECT_EQ(w.T, 0.0);
        }
}

// Frustrated total reflection: a gap of air between two half-spaces of 1.5 beyond the
// critical angle tunnels as the Airy form with the decaying wave says; a gap with
// kappa d of about 800 transmits nothing, and nothing is undefined.
TEST(Bepsimvec, FrustratedGap)
{
    const double th = 60.0;
    const double kappa = K0 * std::sqrt(1.5 * 1.5 * 0.75 - 1.0);
    for (char pol : {'s', 'p'}) {
        for (double kd : {0.3, 1.0, 3.0}) {
            const PlaneWave w = planewave(pol, 1.5, 1.0, th, kd / kappa);
            EXPECT_NEAR(std::abs(w.r - w.rcf), 0.0, 1e-10) << pol << " " << kd;
            EXPECT_NEAR(w.R + w.T, 1.0, 1e-10) << pol << " " << kd;
            EXPECT_GT(w.T, 1e-4) << pol << " " << kd;
        }
        const PlaneWave w = planewave(pol, 1.5, 1.0, th, 800.0 / kappa);
        ASSERT_TRUE(std::isfinite(w.T) && std::isfinite(w.R));
        EXPECT_EQ(w.T, 0.0);
        EXPECT_NEAR(w.R, 1.0, 1e-10);
    }
}

// ky = 0: the TE-based half reproduces the scalar TE solution (LIMD walls), the TM-based
// half the scalar TM solution (LIMN walls), on a slab facet with a gap. Compared are the
// fields of every propagating mode, amplitude times profile: a backward TE-based
// vectorial mode carries the reversed electric field where the scalar one reverses the
// magnetic field, so their amplitudes differ in sign while the fields agree.
TEST(Bepsimvec, ZeroKyEqualsScalar)
{
    const SegWgStruct st = chain({testslabs::slab3(1.45, 2.0, 0.3, 1.0, LAMBDA), hom(1.0, LAMBDA),
                                  testslabs::slab3(1.45, 2.0, 0.35, 1.0, LAMBDA)},
                                 {0.0, 0.4});
    const Interval cw(-2.0, 2.3);
    const int Mx = 20;
    BepField v = vfield(st, Complex(0.0, 0.0), LIMD, cw, Mx);
    BepField te = discfield(st, TE, cw, Mx, LIMD);
    BepField tm = discfield(st, TM, cw, Mx, LIMN);
    ASSERT_EQ(v(0).num, 2 * Mx);
    Cvector in(2 * Mx), ite(Mx), itm(Mx);
    in(0) = ite(0) = 1.0;
    in(Mx) = itm(0) = Complex(0.0, 0.5);
    in(1) = ite(1) = Complex(0.3, 0.0);
    v.setf(0, SBRIGHT, in);
    te.setf(0, SBRIGHT, ite);
    tm.setf(0, SBRIGHT, itm);
    testing::internal::CaptureStderr();
    v.bepsim();
    te.bepsim();
    tm.bepsim();
    testing::internal::GetCapturedStderr();
    const double x = 0.137;
    int checked = 0;
    for (int side = 0; side < 2; ++side) {
        const int seg = side ? 2 : 0;
        const Propdir d = side ? FORW : BACK;
        const Cvector a = side ? v.f(2, SBLEFT) : v.b(0, SBRIGHT);
        const Cvector b = side ? te.f(2, SBLEFT) : te.b(0, SBRIGHT);
        const Cvector c = side ? tm.f(2, SBLEFT) : tm.b(0, SBRIGHT);
        for (int m = 0; m < Mx; ++m) {
            const Mode& vt = v(seg)(m);
            const Mode& vm = v(seg)(Mx + m);
            const Mode& st_ = te(seg)(m);
            const Mode& sm = tm(seg)(m);
            if (st_.ppt == PROPAG) {
                ++checked;
                const Complex fv = a(m) * vt.cfield(EY, d, x), fs = b(m) * st_.cfield(EY, d, x);
                EXPECT_NEAR((fv - fs).abs(), 0.0, 1e-10 * (1.0 + fs.abs())) << side << " TE " << m;
                EXPECT_NEAR(a(m).abs(), b(m).abs(), 1e-10) << side << " TE " << m;
            }
            if (sm.ppt == PROPAG) {
                ++checked;
                const Complex fv = a(Mx + m) * vm.cfield(HY, d, x), fs = c(m) * sm.cfield(HY, d, x);
                EXPECT_NEAR((fv - fs).abs(), 0.0, 1e-10 * (1.0 + fs.abs())) << side << " TM " << m;
                EXPECT_NEAR(a(Mx + m).abs(), c(m).abs(), 1e-10) << side << " TM " << m;
            }
        }
    }
    // Propagating TE and TM modes on both sides.
    EXPECT_GE(checked, 8);
}

// A window of eight half wavelengths of air puts the box modes of order 8 at cutoff.
// With ky != 0 the TE and TM fields of such a mode have no finite, independent form:
// the solve stops before forming a matrix, naming the mode and what to change. With
// ky = 0 the set is the scalar one, whose mode at cutoff is just propagating: the
// interface then conserves power.
TEST(BepsimvecDeath, ModeAtCutoffWithObliqueIncidence)
{
    const SegWgStruct st = chain({hom(1.0, LAMBDA), hom(1.5, LAMBDA)}, {0.0});
    const Interval cw(-2.0 * LAMBDA, 2.0 * LAMBDA);
    BepField o(st, Complex(0.3 * K0, 0.0), cw, 12, 1);
    o.setf(0, SBRIGHT, propinput(o(0)));
    EXPECT_EXIT(o.bepsim(), ::testing::ExitedWithCode(1),
                "bepfld: bepsim: TE7 of segment 0 at cutoff for ky != 0, move a window edge\\.");
    BepField f(st, Complex(0.0, 0.0), cw, 12, 1);
    const Cvector in = propinput(f(0));
    f.setf(0, SBRIGHT, in);
    testing::internal::CaptureStderr();
    f.bepsim();
    testing::internal::GetCapturedStderr();
    const double pin = f.Pin(SBLEFT);
    EXPECT_GT(pin, 1.0);
    EXPECT_NEAR(f.Pout(SBLEFT) + f.Pout(SBRIGHT), pin, 1e-10 * pin);
}

}  // namespace

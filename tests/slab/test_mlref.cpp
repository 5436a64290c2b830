// Plane-wave reflection of multilayer slabs: Fresnel limits, total and frustrated total
// reflection, grazing layers, thin-film stacks against an independent characteristic
// matrix computation, the pseudo-mode field and the fatal self-tests.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "numerics/physconst.h"
#include "slab/mlref.h"
#include "slab/slamarr.h"
#include "slab/slamode.h"
#include "structure/waveguide.h"
#include "tests/slabs.h"

namespace {

using cplx = std::complex<double>;

using testslabs::slab;

struct Result
{
    double ref, trans;
    Complex rc, tc;
    ModeArray fld;
    Cvector amp;
};

Result run(const Waveguide& wg, Polarization p, double theta, double in = 1.0)
{
    Result r;
    mlref(wg, p, theta, in, r.ref, r.rc, r.trans, r.tc, r.fld, r.amp);
    return r;
}

// Independent reference: the state (phi, eta phi') is carried from hx[0] up to hx[nx] by
// the characteristic matrices of the layers, phi(x + d) = phi cos(c d) + (eta phi') sin(c d)
// / (eta c), with sin(c d) / c -> d for c = 0. Incident amplitude 1 at hx[0]; the
// transmitted wave decays upward when evanescent.
struct Tmm
{
    cplx r, t;
    double R, T;
    std::vector<cplx> c, eta;
    cplx phi0, s0;  // state at hx[0]
    Waveguide wg;

    Tmm(const Waveguide& g, Polarization p, double theta) : wg(g)
    {
        const int nx = wg.nx;
        const double k0 = TWOPI / wg.lambda;
        const double beta = k0 * wg.n(0) * std::sin(theta);
        for (int j = 0; j <= nx + 1; ++j) {
            const double e = wg.eps(j);
            const double gq = k0 * k0 * e - beta * beta;
            c.push_back(gq >= 0.0 ? cplx(std::sqrt(gq), 0.0) : cplx(0.0, -std::sqrt(-gq)));
            eta.push_back(p == TM ? cplx(1.0 / e, 0.0) : cplx(1.0, 0.0));
        }
        cplx m11 = 1.0, m12 = 0.0, m21 = 0.0, m22 = 1.0;
        for (int j = 1; j <= nx; ++j) {
            const double d = wg.hx(j) - wg.hx(j - 1);
            cplx a11, a12, a21, a22;
            layer(j, d, a11, a12, a21, a22);
            const cplx n11 = a11 * m11 + a12 * m21, n12 = a11 * m12 + a12 * m22;
            const cplx n21 = a21 * m11 + a22 * m21, n22 = a21 * m12 + a22 * m22;
            m11 = n11;
            m12 = n12;
            m21 = n21;
            m22 = n22;
        }
        const cplx I(0.0, 1.0);
        const cplx w = -I * c[nx + 1] * eta[nx + 1];
        const cplx z0 = -I * c[0] * eta[0];
        const cplx P = m21 - w * m11, Q = m22 - w * m12;
        r = -(P + Q * z0) / (P - Q * z0);
        phi0 = 1.0 + r;
        s0 = z0 * (1.0 - r);
        t = m11 * phi0 + m12 * s0;
        R = std::norm(r);
        T = std::real(c[nx + 1] * eta[nx + 1] / (c[0] * eta[0])) * std::norm(t);
    }

    void layer(int j, double d, cplx& a11, cplx& a12, cplx& a21, cplx& a22) const
    {
        const cplx cd = c[j] * d;
        const cplx sc = (c[j] == 0.0) ? cplx(d, 0.0) : std::sin(cd) / c[j];
        a11 = std::cos(cd);
        a12 = sc / eta[j];
        a21 = -eta[j] * c[j] * c[j] * sc;
        a22 = std::cos(cd);
    }

    // Principal component at x for incident amplitude 1.
    cplx field(double x) const
    {
        const cplx I(0.0, 1.0);
        const int nx = wg.nx;
        const double x0 = wg.hx(0);
        if (x <= x0) return std::exp(-I * c[0] * (x - x0)) + r * std::exp(I * c[0] * (x - x0));
        cplx phi = phi0, s = s0;
        for (int j = 1; j <= nx; ++j) {
            const double lo = wg.hx(j - 1), hi = wg.hx(j);
            cplx a11, a12, a21, a22;
            if (x <= hi) {
                layer(j, x - lo, a11, a12, a21, a22);
                return a11 * phi + a12 * s;
            }
            layer(j, hi - lo, a11, a12, a21, a22);
            const cplx np = a11 * phi + a12 * s;
            s = a21 * phi + a22 * s;
            phi = np;
        }
        return t * std::exp(-I * c[nx + 1] * (x - wg.hx(nx)));
    }
};

cplx tocplx(const Complex& z)
{
    return cplx(z.re, z.im);
}

// Component cp of the superposition of the set with forward amplitudes amp at (x, z = 0).
cplx setfield(const Result& r, Fcomp cp, double x)
{
    cplx s = 0.0;
    for (int i = 0; i < r.fld.num; ++i)
        s += tocplx(r.amp(i)) * tocplx(r.fld.mvec[i].cfield(cp, FORW, x));
    return s;
}

double setflux(const Result& r, double x)
{
    return 0.5 * std::real(setfield(r, EY, x) * std::conj(setfield(r, HZ, x)) -
                           setfield(r, EZ, x) * std::conj(setfield(r, HY, x)));
}

// Transverse wavenumbers of the two outer media, as the operation computes them.
double kx(double n, double nb, double theta, double lambda)
{
    const double k0 = TWOPI / lambda;
    const double beta = k0 * nb * std::sin(theta);
    return std::sqrt(std::fabs(k0 * k0 * n * n - beta * beta));
}

// ---------------------------------------------------------------- single interface

struct FresnelCase
{
    double nb, nt, theta;
    Polarization pol;
};

class Fresnel : public ::testing::TestWithParam<FresnelCase>
{
};

TEST_P(Fresnel, CoefficientsAndPowersMatchClosedForm)
{
    const FresnelCase fc = GetParam();
    const double lambda = 1.3;
    const Waveguide wg = slab({0.4}, {fc.nb, fc.nt}, lambda);
    const Result r = run(wg, fc.pol, fc.theta, 1.0);

    const double cb = kx(fc.nb, fc.nb, fc.theta, lambda);
    const double ct = kx(fc.nt, fc.nb, fc.theta, lambda);
    const double wb = (fc.pol == TM) ? cb / (fc.nb * fc.nb) : cb;
    const double wt = (fc.pol == TM) ? ct / (fc.nt * fc.nt) : ct;
    const cplx rc = (wb - wt) / (wb + wt);
    EXPECT_NEAR(r.rc.re, rc.real(), 1e-12);
    EXPECT_NEAR(r.rc.im, 0.0, 1e-12);
    EXPECT_NEAR(r.ref, std::norm(rc), 1e-12);
    EXPECT_NEAR(r.tc.re, 1.0 + rc.real(), 1e-12);
    EXPECT_NEAR(r.tc.im, 0.0, 1e-12);
    EXPECT_NEAR(r.trans, wt / wb * std::norm(1.0 + rc), 1e-12);
    EXPECT_NEAR(r.ref + r.trans, 1.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Interfaces, Fresnel,
    ::testing::Values(FresnelCase{1.0, 1.5, 0.0, TE}, FresnelCase{1.0, 1.5, 0.0, TM},
                      FresnelCase{3.5, 1.45, 0.0, TE}, FresnelCase{1.0, 1.5, 0.7, TE},
                      FresnelCase{1.0, 1.5, 0.7, TM}, FresnelCase{1.5, 1.0, 0.5, TE},
                      FresnelCase{1.5, 1.0, 0.5, TM}, FresnelCase{2.0, 2.0, 1.2, TE},
                      FresnelCase{2.0, 2.0, 1.2, TM}));

TEST(MlrefInterface, NormalIncidenceTeIsIndexContrast)
{
    const Result r = run(slab({0.0}, {1.0, 3.0}, 1.55), TE, 0.0, 1.0);
    EXPECT_NEAR(r.rc.re, -0.5, 1e-12);
    EXPECT_NEAR(r.ref, 0.25, 1e-12);
}

TEST(MlrefInterface, BrewsterAngleSuppressesTmReflection)
{
    for (double nt : {1.5, 3.5}) {
        const double tb = std::atan(nt / 1.0);
        const Waveguide wg = slab({0.0}, {1.0, nt}, 1.0);
        const Result tm = run(wg, TM, tb);
        EXPECT_LT(tm.ref, 1e-20) << nt;
        EXPECT_NEAR(tm.trans, 1.0, 1e-12);
        // TE is reflected at the same angle.
        EXPECT_GT(run(wg, TE, tb).ref, 0.1);
    }
}

TEST(MlrefInterface, PowersScaleWithIncidentPower)
{
    const Waveguide wg = slab({0.0, 0.3}, {1.5, 2.1, 1.0}, 0.9);
    for (Polarization p : {TE, TM}) {
        const Result a = run(wg, p, 0.4, 1.0);
        const Result b = run(wg, p, 0.4, 2.0);
        EXPECT_NEAR(b.ref, 2.0 * a.ref, 1e-12);
        EXPECT_NEAR(b.trans, 2.0 * a.trans, 1e-12);
        EXPECT_NEAR(std::abs(tocplx(b.rc) - tocplx(a.rc)), 0.0, 1e-14);
        EXPECT_NEAR(std::abs(tocplx(b.tc) - tocplx(a.tc)), 0.0, 1e-14);
    }
    double ref, trans;
    ModeArray f;
    Cvector amp;
    mlref(wg, TE, 0.4, 1.0, ref, trans, f, amp);
    EXPECT_DOUBLE_EQ(ref, run(wg, TE, 0.4).ref);
    EXPECT_DOUBLE_EQ(trans, run(wg, TE, 0.4).trans);
}

// ---------------------------------------------------------------- total reflection

TEST(MlrefTotal, BeyondCriticalAngleFullReflectionWithClosedFormPhase)
{
    const double nb = 1.5, nt = 1.0, lambda = 1.0;
    const Waveguide wg = slab({0.0}, {nb, nt}, lambda);
    for (double theta : {0.75, 1.0, 1.4}) {
        const double cb = kx(nb, nb, theta, lambda);
        const double gt = kx(nt, nb, theta, lambda);
        for (Polarization p : {TE, TM}) {
            const Result r = run(wg, p, theta);
            EXPECT_NEAR(r.ref, 1.0, 1e-12);
            EXPECT_EQ(r.trans, 0.0);
            EXPECT_EQ(r.tc.re, 0.0);
            EXPECT_EQ(r.tc.im, 0.0);
            // r = (cb/eb + i gt/et) / (cb/eb - i gt/et): phase 2 atan((gt/et) / (cb/eb)).
            const double q = (p == TM) ? (gt / (nt * nt)) / (cb / (nb * nb)) : gt / cb;
            const cplx rc = cplx(1.0, q) / cplx(1.0, -q);
            EXPECT_NEAR(r.rc.re, rc.real(), 1e-12);
            EXPECT_NEAR(r.rc.im, rc.imag(), 1e-12);
            EXPECT_NEAR(std::arg(tocplx(r.rc)), 2.0 * std::atan(q), 1e-12);
        }
    }
}

TEST(MlrefTotal, FrustratedTotalReflectionThroughGap)
{
    const double lambda = 1.0, theta = 1.05;  // beyond the critical angle of 1.5 | 1.0
    for (double d : {0.05, 0.3, 1.0}) {
        const Waveguide wg = slab({0.0, d}, {1.5, 1.0, 1.5}, lambda);
        for (Polarization p : {TE, TM}) {
            const Result r = run(wg, p, theta);
            const Tmm ref(wg, p, theta);
            EXPECT_GT(r.trans, 1e-6) << d;
            EXPECT_NEAR(r.ref, ref.R, 1e-12) << d;
            EXPECT_NEAR(r.trans, ref.T, 1e-12) << d;
            EXPECT_NEAR(std::abs(tocplx(r.rc) - ref.r), 0.0, 1e-12) << d;
            EXPECT_NEAR(std::abs(tocplx(r.tc) - ref.t), 0.0, 1e-12) << d;
            EXPECT_NEAR(r.ref + r.trans, 1.0, 1e-12);
        }
    }
    // A thick gap: the tunnelling wave is referenced at the boundary it decays from, so
    // nothing overflows although gamma d is far beyond the range of exp.
    const Waveguide thick = slab({0.0, 200.0}, {1.5, 1.0, 1.5}, lambda);
    const Result r = run(thick, TE, theta);
    EXPECT_TRUE(std::isfinite(r.ref) && std::isfinite(r.trans));
    EXPECT_NEAR(r.ref, 1.0, 1e-12);
    EXPECT_LT(r.trans, 1e-300);
    EXPECT_TRUE(std::isfinite(setfield(r, EY, 100.0).real()));
}

// ---------------------------------------------------------------- grazing layers

// Angles at and next to the critical angle theta = asin(nt / nb). Where double precision
// makes the transverse wavenumber of a layer exactly zero, that layer carries a linear
// field; the neighbours differ by a few units in the last place.
struct GrazingCase
{
    double nb, nt, lambda;
};

class Grazing : public ::testing::TestWithParam<GrazingCase>
{
};

TEST_P(Grazing, CriticalAngleNeighbourhoodIsFiniteAndConservesEnergy)
{
    const GrazingCase gc = GetParam();
    const Waveguide wg = slab({0.0}, {gc.nb, gc.nt}, gc.lambda);
    const double tc0 = std::asin(gc.nt / gc.nb);
    for (Polarization p : {TE, TM}) {
        double t = tc0;
        for (int k = 0; k < 4; ++k) t = std::nextafter(t, 0.0);
        for (int k = -4; k <= 4; ++k, t = std::nextafter(t, 2.0)) {
            const Result r = run(wg, p, t);
            ASSERT_TRUE(std::isfinite(r.ref) && std::isfinite(r.trans)) << k;
            EXPECT_NEAR(r.ref + r.trans, 1.0, 1e-12) << k;
            // The transmitted wave grazes: almost everything is reflected.
            EXPECT_NEAR(r.ref, 1.0, 1e-6) << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Interfaces, Grazing,
                         ::testing::Values(GrazingCase{1.5, 1.0, 1.0}, GrazingCase{3.5, 1.45, 1.55},
                                           GrazingCase{1.5, 1.2, 1.0}, GrazingCase{3.2, 3.17, 1.55},
                                           GrazingCase{1.5, 1.4, 0.633}));

double gqof(double n, double nb, double theta, double lambda)
{
    const double k0 = TWOPI / lambda;
    const double beta = k0 * nb * std::sin(theta);
    return k0 * k0 * (n * n) - beta * beta;
}

TEST(MlrefGrazing, ExactlyGrazingTopLayerReflectsTotally)
{
    const double nb = 1.5, nt = 1.0, lambda = 1.0;
    const double theta = std::asin(nt / nb);
    ASSERT_EQ(gqof(nt, nb, theta, lambda), 0.0);
    const Waveguide wg = slab({0.0}, {nb, nt}, lambda);
    for (Polarization p : {TE, TM}) {
        const Result r = run(wg, p, theta);
        EXPECT_NEAR(r.ref, 1.0, 1e-12);
        EXPECT_EQ(r.trans, 0.0);
        // Limit of the Fresnel coefficient: rc = 1, the field doubles at the interface.
        EXPECT_NEAR(r.rc.re, 1.0, 1e-12);
        EXPECT_NEAR(r.tc.re, 2.0, 1e-12);
        // The transmitted field is constant across the top medium.
        const cplx f0 = setfield(r, principalcomp(p), 0.0);
        EXPECT_NEAR(std::abs(setfield(r, principalcomp(p), 5.0) - f0), 0.0, 1e-12 * std::abs(f0));
    }
}

TEST(MlrefGrazing, InnerLayerAtAndNearGrazingMatchesCharacteristicMatrices)
{
    const double lambda = 1.0;
    const double tg = std::asin(1.0 / 1.5);
    ASSERT_EQ(gqof(1.0, 1.5, tg, lambda), 0.0);
    // Exactly grazing, a few units in the last place either side (oscillating or
    // evanescent with a tiny transverse wavenumber), and further off.
    std::vector<double> angles = {tg};
    double lo = tg, hi = tg;
    for (int k = 0; k < 3; ++k) {
        lo = std::nextafter(lo, 0.0);
        hi = std::nextafter(hi, 2.0);
        angles.push_back(lo);
        angles.push_back(hi);
    }
    for (double off : {-1e-12, 1e-12, -1e-9, 1e-9, -1e-5, 1e-5}) angles.push_back(tg + off);

    for (double d : {0.05, 0.35}) {
        for (double ntop : {1.5, 2.0, 0.8}) {
            const Waveguide wg = slab({0.0, d}, {1.5, 1.0, ntop}, lambda);
            for (Polarization p : {TE, TM}) {
                for (double theta : angles) {
                    const Result r = run(wg, p, theta);
                    const Tmm ref(wg, p, theta);
                    ASSERT_TRUE(std::isfinite(r.ref)) << ntop;
                    EXPECT_NEAR(r.ref, ref.R, 1e-12) << d << " " << ntop << " " << theta - tg;
                    EXPECT_NEAR(r.trans, ref.T, 1e-12) << d << " " << ntop << " " << theta - tg;
                    EXPECT_NEAR(std::abs(tocplx(r.rc) - ref.r), 0.0, 1e-12) << d << " " << ntop;
                    EXPECT_NEAR(r.ref + r.trans, 1.0, 1e-12);
                    // The field inside and around the layer, from the pseudo-modes. An
                    // exponential piece with a decay constant g holds a field with a slope
                    // only through coefficients of order 1 / g that cancel: a few units in
                    // the last place beyond grazing this costs digits inside the layer.
                    const cplx scale = setfield(r, principalcomp(p), -1.0) / ref.field(-1.0);
                    for (double x : {-0.7, 0.2 * d, 0.5 * d, 0.9 * d, d + 0.4}) {
                        const cplx dv = setfield(r, principalcomp(p), x) - scale * ref.field(x);
                        EXPECT_NEAR(std::abs(dv), 0.0, 1e-7 * std::abs(scale))
                            << d << " " << ntop << " " << x << " " << theta - tg;
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------- thin-film stacks

TEST(MlrefStack, QuarterWaveAntireflectionLayer)
{
    const double lambda = 1.064, n0 = 1.0, ns = 2.25;
    const double n1 = std::sqrt(n0 * ns);
    const Waveguide wg = slab({0.0, lambda / (4.0 * n1)}, {n0, n1, ns}, lambda);
    for (Polarization p : {TE, TM}) {
        const Result r = run(wg, p, 0.0);
        EXPECT_LT(r.ref, 1e-24);
        EXPECT_NEAR(r.trans, 1.0, 1e-12);
    }
    // Half-wave thickness: the layer is absent, bare substrate reflectance.
    const Waveguide hw = slab({0.0, lambda / (2.0 * n1)}, {n0, n1, ns}, lambda);
    EXPECT_NEAR(run(hw, TE, 0.0).ref, std::pow((n0 - ns) / (n0 + ns), 2), 1e-12);
}

TEST(MlrefStack, HighReflectorMatchesCharacteristicMatrices)
{
    const double l0 = 1.0, nh = 2.3, nl = 1.38;
    std::vector<double> hx = {0.0}, nv = {1.0};
    for (int k = 0; k < 17; ++k) {
        const double ni = (k % 2 == 0) ? nh : nl;
        nv.push_back(ni);
        hx.push_back(hx.back() + l0 / (4.0 * ni));
    }
    nv.push_back(1.52);
    const Waveguide design = slab(hx, nv, l0);
    for (Polarization p : {TE, TM}) {
        const Result r = run(design, p, 0.0);
        EXPECT_GT(r.ref, 0.999);
        const Tmm ref(design, p, 0.0);
        EXPECT_NEAR(r.ref, ref.R, 1e-12);
    }
    for (double lambda : {0.8, 1.0, 1.3}) {
        Waveguide wg = design;
        wg.lambda = lambda;
        for (double theta : {0.0, 0.5, 1.2}) {
            for (Polarization p : {TE, TM}) {
                const Result r = run(wg, p, theta);
                const Tmm ref(wg, p, theta);
                EXPECT_NEAR(r.ref, ref.R, 1e-12) << lambda << " " << theta;
                EXPECT_NEAR(r.trans, ref.T, 1e-12) << lambda << " " << theta;
                EXPECT_NEAR(std::abs(tocplx(r.rc) - ref.r), 0.0, 1e-11) << lambda << " " << theta;
                EXPECT_NEAR(std::abs(tocplx(r.tc) - ref.t), 0.0, 1e-11) << lambda << " " << theta;
                EXPECT_NEAR(r.ref + r.trans, 1.0, 1e-12);
            }
        }
    }
}

// ---------------------------------------------------------------- the field

TEST(MlrefField, PseudoModesReproduceThePlaneWaveField)
{
    const Waveguide wg = slab({-0.2, 0.15, 0.6}, {1.6, 1.0, 2.2, 1.3}, 1.1);
    for (Polarization p : {TE, TM}) {
        for (double theta : {0.3, 0.9}) {  // 0.9: evanescent in the layer of index 1
            const double in = 1.7;
            const Result r = run(wg, p, theta, in);
            ASSERT_EQ(r.fld.num, 2);
            EXPECT_STREQ(r.fld.mvec[0].ids, "pwRe");
            EXPECT_STREQ(r.fld.mvec[1].ids, "pwIm");
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(r.fld.mvec[i].special, -1);
                EXPECT_EQ(r.fld.mvec[i].N, 4);
                EXPECT_EQ(r.fld.mvec[i].bdt_b, OPEN);
                EXPECT_EQ(r.fld.mvec[i].bdt_t, OPEN);
            }
            ASSERT_EQ(r.amp.nel, 2);
            EXPECT_EQ(tocplx(r.amp(0)), cplx(1.0, 0.0));
            EXPECT_EQ(tocplx(r.amp(1)), cplx(0.0, 1.0));

            // Incident amplitude of the given power, then the whole profile.
            const Tmm ref(wg, p, theta);
            const cplx u0 = setfield(r, principalcomp(p), wg.hx(0)) / ref.phi0;
            EXPECT_NEAR(u0.imag(), 0.0, 1e-12 * std::abs(u0));
            for (double x : {-3.0, -0.2, 0.0, 0.15, 0.4, 0.6, 2.5}) {
                EXPECT_NEAR(std::abs(setfield(r, principalcomp(p), x) - u0 * ref.field(x)), 0.0,
                            1e-11 * std::abs(u0))
                    << x;
            }
            // Poynting flux across the stack: in - ref below, trans above.
            EXPECT_NEAR(setflux(r, -1.0), in - r.ref, 1e-11);
            EXPECT_NEAR(setflux(r, 0.3), in - r.ref, 1e-11);
            EXPECT_NEAR(setflux(r, 3.0), r.trans, 1e-11);
            EXPECT_NEAR(r.ref / in, ref.R, 1e-12);
        }
    }
}

// ---------------------------------------------------------------- self-tests

TEST(MlrefDeathTest, NegativeIncidentPowerFailsSelfTest)
{
    const Waveguide wg = slab({0.0}, {1.0, 1.5}, 1.0);
    EXPECT_EXIT(run(wg, TE, 0.3, -1.0), ::testing::ExitedWithCode(1), "\nslaref: Reflectance.\n");
    // Without reflection the transmittance test catches it.
    const Waveguide uni = slab({0.0}, {1.5, 1.5}, 1.0);
    EXPECT_EXIT(run(uni, TE, 0.3, -1.0), ::testing::ExitedWithCode(1),
                "\nslaref: TE, transmittance.\n");
    EXPECT_EXIT(run(uni, TM, 0.3, -1.0), ::testing::ExitedWithCode(1),
                "\nslaref: TM, transmittance.\n");
}

TEST(MlrefDeathTest, NonFiniteResultsAreNotReportedAsSuccess)
{
    const Waveguide wg = slab({0.0}, {1.0, 1.5}, 1.0);
    // Grazing incidence leaves no incident flux; in = 0 no incident wave.
    EXPECT_EXIT(run(wg, TE, PI / 2.0, 1.0), ::testing::ExitedWithCode(1),
                "\nslaref: Field setup.\n");
    EXPECT_EXIT(run(wg, TE, 0.3, 0.0), ::testing::ExitedWithCode(1), "\nslaref: Field setup.\n");
    // An undefined angle gives undefined coefficients.
    EXPECT_EXIT(run(wg, TM, std::nan(""), 1.0), ::testing::ExitedWithCode(1),
                "\nslaref: Reflectance.\n");
}

TEST(MlrefFieldSetup, ToleranceScalesWithIncidentPower)
{
    // The flux test is relative: a large incident power is accepted like a small one
    // (the flux difference of a correct field is a rounding error of the power itself).
    const Waveguide wg = slab({0.0, 0.4, 0.9}, {1.45, 3.4, 1.45, 1.0}, 1.55);
    for (double in : {1e-6, 1.0, 1e8, 1e12}) {
        const Result r = run(wg, TM, 0.5, in);
        EXPECT_NEAR((r.ref + r.trans) / in, 1.0, 1e-12) << in;
    }
}

}  // namespace

// The driven bidirectional solver: closed-form interfaces and layers, power balance and
// its convergence in the number of modes, reuse of equal and mirrored interfaces, the
// progress line and the failures.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bep/bepfld.h"
#include "tests/bep/bepsimfix.h"

using namespace bepsimfix;

namespace {

const double LAMBDA = 1.55;
const double K0 = TWOPI / LAMBDA;

// Reflection coefficient of the mode amplitude from medium 1 into medium 2 for the
// longitudinal wavenumbers b1, b2: that of the transverse electric field, whose profile
// a backward mode shares with the forward one (Ey for TE; Ex for TM, where the backward
// mode carries the reversed Hy).
cplx fresnel(Polarization p, cplx b1, double e1, cplx b2, double e2)
{
    if (p == TE) return (b1 - b2) / (b1 + b2);
    return (b2 / e2 - b1 / e1) / (b1 / e1 + b2 / e2);
}

struct InterfaceCase
{
    Polarization pol;
    double n1, n2;
};

class BepsimFresnel : public ::testing::TestWithParam<InterfaceCase>
{
};

// Two homogeneous media between the same walls: the box modes of both sides have the
// same profiles, so every mode reflects by itself with the Fresnel coefficient of its
// transverse wavenumber (total reflection where the mode is cut off on the right side).
TEST_P(BepsimFresnel, BoxModesReflectWithFresnelCoefficients)
{
    const InterfaceCase c = GetParam();
    const double e1 = c.n1 * c.n1, e2 = c.n2 * c.n2;
    BepField f = discfield(chain({hom(c.n1, LAMBDA), hom(c.n2, LAMBDA)}, {0.0}), c.pol,
                           Interval(-2.0, 2.0), 30);
    const ModeArray& m0 = f(0);
    const ModeArray& m1 = f(1);
    ASSERT_EQ(m0.num, m1.num);
    const Cvector in = propinput(m0);
    f.setf(0, SBRIGHT, in);
    f.bepsim();
    const Cvector r = f.b(0, SBRIGHT), t = f.f(1, SBLEFT);
    int checked = 0;
    for (int m = 0; m < m0.num; ++m) {
        // Pairing: both sides' modes of index m share the transverse wavenumber.
        const double kx1 = K0 * K0 * e1 - m0(m).betaq, kx2 = K0 * K0 * e2 - m1(m).betaq;
        ASSERT_NEAR(kx1, kx2, 1e-9 * (1.0 + std::fabs(kx1)));
        if (m0(m).ppt != PROPAG) continue;
        const cplx b1 = kz(K0, e1, std::sqrt(kx1)), b2 = kz(K0, e2, std::sqrt(kx1));
        const cplx rr = fresnel(c.pol, b1, e1, b2, e2);
        EXPECT_NEAR(std::abs(sc(r(m)) - rr * sc(in(m))), 0.0, 1e-10 * std::abs(sc(in(m))))
            << "mode " << m;
        const double tt = (m1(m).ppt == PROPAG) ? t(m).sqabs() : 0.0;
        EXPECT_NEAR(r(m).sqabs() + tt, in(m).sqabs(), 1e-10 * in(m).sqabs()) << "mode " << m;
        ++checked;
    }
    EXPECT_GE(checked, 5);
    const double pin = proppower(m0, in);
    EXPECT_NEAR(pin, proppower(m0, r) + proppower(m1, t), 1e-10 * pin);
}

INSTANTIATE_TEST_SUITE_P(Media, BepsimFresnel,
                         ::testing::Values(InterfaceCase{TE, 1.5, 1.0}, InterfaceCase{TM, 1.5, 1.0},
                                           InterfaceCase{TE, 1.0, 3.2}, InterfaceCase{TM, 1.0, 3.2}));

// A homogeneous layer of thickness d between equal media: per box mode the Airy sum
// r = r12 (1 - exp(-2 i b2 d)) / (1 - r12^2 exp(-2 i b2 d)).
TEST(Bepsim, LayerGivesAiryReflectionPerMode)
{
    const double n1 = 1.45, n2 = 2.1, d = 0.37;
    const double e1 = n1 * n1, e2 = n2 * n2;
    for (Polarization pol : {TE, TM}) {
        BepField f = discfield(chain({hom(n1, LAMBDA), hom(n2, LAMBDA), hom(n1, LAMBDA)}, {0.0, d}),
                               pol, Interval(-1.5, 1.5), 20);
        const ModeArray& m0 = f(0);
        const Cvector in = propinput(m0);
        f.setf(0, SBRIGHT, in);
        f.bepsim();
        const Cvector r = f.b(0, SBRIGHT), t = f.f(2, SBLEFT);
        int checked = 0;
        for (int m = 0; m < m0.num; ++m) {
            if (m0(m).ppt != PROPAG) continue;
            ++checked;
            const double kx2 = K0 * K0 * e1 - m0(m).betaq;
            const cplx b1 = kz(K0, e1, std::sqrt(kx2)), b2 = kz(K0, e2, std::sqrt(kx2));
            const cplx r12 = fresnel(pol, b1, e1, b2, e2);
            const cplx ph = std::exp(cplx(0.0, -2.0) * b2 * d);
            const cplx rr = r12 * (1.0 - ph) / (1.0 - r12 * r12 * ph);
            EXPECT_NEAR(std::abs(sc(r(m)) - rr * sc(in(m))), 0.0, 1e-10) << "mode " << m;
            EXPECT_NEAR(r(m).sqabs() + t(m).sqabs(), in(m).sqabs(), 1e-10) << "mode " << m;
        }
        // Box modes m pi / 3 below k0 n1: five propagate.
        EXPECT_EQ(checked, 5) << pol;
    }
}

// A window of eight half wavelengths of the layer medium puts box mode 8 at its cutoff in
// the layer (beta = 0 there, no power of its own). The solve must still give every mode
// the Airy reflection, for mode 8 its limit b2 -> 0: with y = b1 d (TE) or b1 eps2 d / eps1
// (TM), r = s i y / (2 + i y), s = 1 for TE and -1 for TM (the sign of fresnel as the
// layer admittance vanishes), and conserve power.
TEST(Bepsim, LayerAtTheCutoffOfABoxModeGivesTheAiryLimit)
{
    const double n1 = 2.1, n2 = 1.45, d = 0.37;
    const double e1 = n1 * n1, e2 = n2 * n2;
    const double w = 8.0 * LAMBDA / (2.0 * n2);
    for (Polarization pol : {TE, TM}) {
        BepField f = discfield(chain({hom(n1, LAMBDA), hom(n2, LAMBDA), hom(n1, LAMBDA)}, {0.0, d}),
                               pol, Interval(-0.5 * w, 0.5 * w), 20);
        const ModeArray& m0 = f(0);
        ASSERT_LT(std::fabs(f(1)(7).betaq), 1e-9);
        const Cvector in = propinput(m0);
        f.setf(0, SBRIGHT, in);
        f.bepsim();
        const Cvector r = f.b(0, SBRIGHT), t = f.f(2, SBLEFT);
        int checked = 0;
        for (int m = 0; m < m0.num; ++m) {
            if (m0(m).ppt != PROPAG) continue;
            ++checked;
            const double kx2 = K0 * K0 * e1 - m0(m).betaq;
            const cplx b1 = kz(K0, e1, std::sqrt(kx2));
            cplx rr;
            if (m == 7) {
                const cplx y = (pol == TE) ? b1 * d : b1 / e1 * e2 * d;
                rr = (pol == TE ? 1.0 : -1.0) * cplx(0.0, 1.0) * y / (2.0 + cplx(0.0, 1.0) * y);
            } else {
                const cplx b2 = kz(K0, e2, std::sqrt(kx2));
                const cplx r12 = fresnel(pol, b1, e1, b2, e2);
                const cplx ph = std::exp(cplx(0.0, -2.0) * b2 * d);
                rr = r12 * (1.0 - ph) / (1.0 - r12 * r12 * ph);
            }
            EXPECT_NEAR(std::abs(sc(r(m)) - rr * sc(in(m))), 0.0, 1e-10) << pol << " mode " << m;
            EXPECT_NEAR(r(m).sqabs() + t(m).sqabs(), in(m).sqabs(), 1e-10) << pol << " mode " << m;
        }
        // Box modes m pi / w below k0 n1, the one at the cutoff among them: eleven.
        EXPECT_EQ(checked, 11) << pol;
    }
}

// The 2.0/1.45 film (0.3 um) under air for z <= 0 ends in air.
SegWgStruct facet()
{
    return chain({testslabs::slab3(1.45, 2.0, 0.3, 1.0, LAMBDA), hom(1.0, LAMBDA)}, {0.0});
}

// Unit amplitude of the fundamental mode into segment 0, then the solver.
void solvefundamental(BepField& f)
{
    Cvector in(f(0).num);
    in(0) = 1.0;
    f.setf(0, SBRIGHT, in);
    f.bepsim();
}

// The facet on Mx modes per segment over (-3, 3.3), lit by the fundamental mode and
// solved.
BepField litfacet(int Mx, Polarization pol)
{
    BepField f = discfield(facet(), pol, Interval(-3.0, 3.3), Mx);
    solvefundamental(f);
    return f;
}

// Slab facet into air: power balance of the fundamental mode's input against the
// number of modes (mode-matching truncation), falling roughly as Mx^-3.
double facetviolation(int Mx, Polarization pol)
{
    const BepField f = litfacet(Mx, pol);
    return std::fabs(1.0 - proppower(f(0), f.b(0, SBRIGHT)) - proppower(f(1), f.f(1, SBLEFT)));
}

TEST(Bepsim, FacetPowerBalanceConvergesInModeCount)
{
    for (Polarization pol : {TE, TM}) {
        const double v20 = facetviolation(20, pol), v40 = facetviolation(40, pol),
                     v80 = facetviolation(80, pol);
        EXPECT_LT(v40, 0.1 * v20) << polCHR(pol);
        EXPECT_LT(v80, 0.2 * v40) << polCHR(pol);
        EXPECT_LT(v80, (pol == TE) ? 5e-6 : 1e-4) << polCHR(pol);
    }
}

// A butt joint of two weakly different slabs transmits about the squared overlap of the
// two fundamental modes (what is left is reflection and radiation that the walls send
// back).
TEST(Bepsim, ButtJointTransmitsSquaredOverlap)
{
    const Waveguide w1 = testslabs::slab3(1.45, 2.0, 0.3, 1.45, LAMBDA);
    const Waveguide w2 = testslabs::slab3(1.45, 2.0, 0.35, 1.45, LAMBDA);
    ModeArray g1, g2;
    modeanalysis(w1, TE, g1, 1);
    modeanalysis(w2, TE, g2, 1);
    const double ov = overlap(g1(0), FORW, g2(0), FORW).sqabs();
    BepField f = discfield(chain({w1, w2}, {0.0}), TE, Interval(-6.0, 6.0), 60);
    solvefundamental(f);
    EXPECT_NEAR(f.f(1, SBLEFT)(0).sqabs(), ov, 1e-3);
    EXPECT_LT(f.b(0, SBRIGHT)(0).sqabs(), 1e-3);
}

// Tangential fields on both sides of the facet (Ey, Hx for TE; Hy, Ex for TM): their L2
// mismatch over the window, relative to the field, shrinks with the number of modes.
// The TM component Ex jumps at the film's faces on the slab side, which the smooth air
// modes follow only slowly.
std::vector<double> mismatch(int Mx, Polarization pol)
{
    const BepField f = litfacet(Mx, pol);
    const Cvector a = f.f(0, SBRIGHT), b = f.b(0, SBRIGHT), c = f.f(1, SBLEFT),
                  d = f.b(1, SBLEFT);
    std::vector<double> res;
    for (Fcomp cp : (pol == TE) ? std::vector<Fcomp>{EY, HX} : std::vector<Fcomp>{HY, EX}) {
        double n = 0.0, dd = 0.0;
        for (int k = 0; k <= 1000; ++k) {
            const double x = -3.0 + 6.3 * k / 1000.0;
            Complex l(0.0, 0.0), r(0.0, 0.0);
            for (int m = 0; m < f(0).num; ++m)
                l += a(m) * f(0)(m).cfield(cp, FORW, x) + b(m) * f(0)(m).cfield(cp, BACK, x);
            for (int m = 0; m < f(1).num; ++m)
                r += c(m) * f(1)(m).cfield(cp, FORW, x) + d(m) * f(1)(m).cfield(cp, BACK, x);
            n += (l - r).sqabs();
            dd += l.sqabs();
        }
        res.push_back(std::sqrt(n / dd));
    }
    return res;
}

TEST(Bepsim, TangentialFieldsContinuousToTruncation)
{
    const std::vector<double> e20 = mismatch(20, TE), e80 = mismatch(80, TE);
    EXPECT_LT(e80[0], 0.05 * e20[0]);
    EXPECT_LT(e80[1], 0.05 * e20[1]);
    EXPECT_LT(e80[0], 2e-3);
    EXPECT_LT(e80[1], 2e-3);
    const std::vector<double> m20 = mismatch(20, TM), m80 = mismatch(80, TM);
    EXPECT_LT(m80[0], 0.1 * m20[0]);
    EXPECT_LT(m80[0], 6e-3);
    EXPECT_LT(m80[1], 0.7 * m20[1]);
}

// The same physical slab in two representations (indices, or permittivities with the
// special flag): equal mode sets that the solver cannot recognise as equal.
Waveguide aseps(const Waveguide& w)
{
    Waveguide e = w;
    for (int l = 0; l <= w.nx + 1; ++l) e.n(l) = w.n(l) * w.n(l);
    e.special = 1;
    return e;
}

TEST(Bepsim, ReuseOfSetsAndInterfacesChangesNothing)
{
    const Waveguide a = testslabs::slab3(1.45, 2.0, 0.3, 1.0, LAMBDA);
    const Waveguide b = testslabs::slab3(1.45, 2.0, 0.25, 1.0, LAMBDA);
    const Interval cw(-2.5, 2.8);
    for (Polarization pol : {TE, TM}) {
        BepField fr = discfield(chain({a, b, a, b}, {0.0, 0.23, 0.47}), pol, cw, 30);
        BepField fd = discfield(chain({a, b, aseps(a), aseps(b)}, {0.0, 0.23, 0.47}), pol, cw, 30);
        ASSERT_EQ(fr(0).equal(fr(2)), 1);
        ASSERT_EQ(fd(0).equal(fd(2)), 0);
        const Cvector in = propinput(fr(0));
        fr.setf(0, SBRIGHT, in);
        fd.setf(0, SBRIGHT, in);
        testing::internal::CaptureStderr();
        fr.bepsim();
        const std::string lr = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        fd.bepsim();
        const std::string ld = testing::internal::GetCapturedStderr();
        // Two inverses and one interface with reuse; four and three without.
        EXPECT_EQ(lr, "BEP (4 x 30) ...:...... Ok.\n");
        EXPECT_EQ(ld, "BEP (4 x 30) .......:...... Ok.\n");
        for (int s = 0; s < 4; ++s)
            for (SBorder e : {SBLEFT, SBRIGHT}) {
                const Cvector x = fr.f(s, e), y = fd.f(s, e), u = fr.b(s, e), v = fd.b(s, e);
                ASSERT_EQ(x.nel, y.nel);
                for (int m = 0; m < x.nel; ++m) {
                    EXPECT_NEAR((x(m) - y(m)).abs(), 0.0, 1e-12) << s << " " << m;
                    EXPECT_NEAR((u(m) - v(m)).abs(), 0.0, 1e-12) << s << " " << m;
                }
            }
    }
}

// Segments A, B, A with 10 modes: two inverses, interface 1 the mirror of interface 0.
TEST(Bepsim, ProgressLineOfMirroredStructure)
{
    const Waveguide a = testslabs::slab3(1.45, 2.0, 0.3, 1.0, LAMBDA);
    const Waveguide b = hom(1.0, LAMBDA);
    BepField f = discfield(chain({a, b, a}, {0.0, 0.5}), TE, Interval(-2.0, 2.3), 10);
    Cvector in(10);
    in(0) = 1.0;
    f.setf(0, SBRIGHT, in);
    testing::internal::CaptureStderr();
    f.bepsim();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "BEP (3 x 10) ...:.... Ok.\n");
    // Everything that the field does not use is zero; a gap of air transmits the rest.
    EXPECT_EQ(f.f(0, SBLEFT).sqnorm(), 0.0);
    EXPECT_EQ(f.b(2, SBLEFT).sqnorm(), 0.0);
    EXPECT_EQ(f.b(2, SBRIGHT).sqnorm(), 0.0);
    EXPECT_EQ(f.f(2, SBRIGHT).sqnorm(), 0.0);
    EXPECT_EQ(f.f(0, SBRIGHT)(0).re, 1.0);
    // Inner segment: the right-end vectors are the left-end ones carried over 0.5 um.
    const Cvector fl = f.f(1, SBLEFT), fr = f.f(1, SBRIGHT), bl = f.b(1, SBLEFT),
                  br = f.b(1, SBRIGHT);
    for (int m = 0; m < 10; ++m) {
        const Complex e = f(1)(m).efac(FORW, 0.5);
        EXPECT_NEAR((fr(m) - fl(m) * e).abs(), 0.0, 1e-14);
        EXPECT_NEAR((bl(m) - br(m) * e).abs(), 0.0, 1e-14);
    }
}

// Stored (unit-power) amplitudes a of the set ma in the modes' own normalisation.
std::vector<cplx> own(const ModeArray& ma, const Cvector& a)
{
    std::vector<cplx> v(ma.num);
    for (int l = 0; l < ma.num; ++l) v[l] = sc(a(l)) / std::sqrt(std::fabs(ma(l).power()));
    return v;
}

// Largest |a(k) - b(k) - c(k)| (c absent: zero).
double deviation(const Cvector& a, const Cvector& b, const Cvector* c = nullptr)
{
    EXPECT_EQ(a.nel, b.nel);
    double d = 0.0;
    for (int k = 0; k < a.nel && k < b.nel; ++k) {
        Complex e = a(k) - b(k);
        if (c) e = e - (*c)(k);
        d = std::fmax(d, e.abs());
    }
    return d;
}

// A wave incoming from the right is solved with the one from the left: alone it gives
// the outgoing waves of the scattering blocks (fR = kfb bR, b0 = kbb bR, computed by the
// other recursion), on a mirror-symmetric layer the mirror image of the left-input
// solution, and together with a left input the sum of the two solutions.
TEST(Bepsim, RightInputIsPropagated)
{
    for (Polarization pol : {TE, TM}) {
        SCOPED_TRACE(pol == TE ? "TE" : "TM");
        const Waveguide a = testslabs::slab3(1.45, 2.0, 0.3, 1.0, LAMBDA);
        const SegWgStruct st = chain({a, hom(1.0, LAMBDA), a}, {0.0, 0.4});
        const BepField f0 = discfield(st, pol, Interval(-2.0, 2.3), 12);
        Cvector lin(12), rin(12);
        lin(0) = 1.0;
        for (int m = 0; m < 12; ++m) rin(m) = Complex(0.3 - 0.05 * m, 0.02 * m);
        BepField l = f0, r = f0, b = f0;
        l.setf(0, SBRIGHT, lin);
        r.setb(2, SBLEFT, rin);
        b.setf(0, SBRIGHT, lin);
        b.setb(2, SBLEFT, rin);
        Cmatrix kff, kfb, kbf, kbb;
        BepField s = f0;
        testing::internal::CaptureStderr();
        l.bepsim();
        r.bepsim();
        b.bepsim();
        s.bepsim(kff, kfb, kbf, kbb);
        testing::internal::GetCapturedStderr();

        // The right input stays in place; P_in counts it.
        EXPECT_EQ(deviation(r.b(2, SBLEFT), rin), 0.0);
        EXPECT_NEAR(r.Pin(SBRIGHT), proppower(r(2), rin), 1e-15);
        EXPECT_GT(r.Pout(SBLEFT), 0.1);

        const std::vector<cplx> bR = own(r(2), rin), fR = own(r(2), r.f(2, SBLEFT)), b0 = own(r(0), r.b(0, SBRIGHT));
        double dmax = 0.0, vmax = 0.0;
        for (int i = 0; i < 12; ++i) {
            cplx ef(0.0), eb(0.0);
            for (int j = 0; j < 12; ++j) {
                ef += sc(kfb(i, j)) * bR[j];
                eb += sc(kbb(i, j)) * bR[j];
            }
            dmax = std::fmax(dmax, std::fmax(std::abs(fR[i] - ef), std::abs(b0[i] - eb)));
            vmax = std::fmax(vmax, std::fmax(std::abs(ef), std::abs(eb)));
        }
        EXPECT_LT(dmax, 1e-12 * vmax);

        // Mirror image: the fundamental mode fed from the right with unit amplitude.
        BepField m = f0;
        Cvector e0(12);
        e0(0) = 1.0;
        m.setb(2, SBLEFT, e0);
        testing::internal::CaptureStderr();
        m.bepsim();
        testing::internal::GetCapturedStderr();
        const Cvector tl = l.f(2, SBLEFT), rl = l.b(0, SBRIGHT), tm = m.b(0, SBRIGHT), rm = m.f(2, SBLEFT);
        for (int k = 0; k < 12; ++k) {
            EXPECT_NEAR((tm(k) - tl(k)).abs(), 0.0, 1e-12) << k;
            EXPECT_NEAR((rm(k) - rl(k)).abs(), 0.0, 1e-12) << k;
        }

        // Superposition in every amplitude vector and in the field.
        for (int i = 0; i <= 2; ++i) {
            for (SBorder p : {SBLEFT, SBRIGHT}) {
                const Cvector rf = r.f(i, p), rb = r.b(i, p);
                EXPECT_LT(deviation(b.f(i, p), l.f(i, p), &rf), 1e-13) << i;
                EXPECT_LT(deviation(b.b(i, p), l.b(i, p), &rb), 1e-13) << i;
            }
        }
        const Fcomp cp = principalcomp(pol);
        for (double z : {-0.7, 0.1, 0.35, 1.2}) {
            const Complex fb = b.field(cp, 0.15, z), fs = l.field(cp, 0.15, z) + r.field(cp, 0.15, z);
            EXPECT_NEAR((fb - fs).abs(), 0.0, 1e-12 * fs.abs()) << z;
        }
    }
}

// One homogeneous segment: the input is the field, referenced at z = 0.
TEST(Bepsim, SingleSegmentTakesInputAsField)
{
    SegWgStruct st(-1);
    st(0) = hom(1.5, LAMBDA);
    BepField f = discfield(st, TE, Interval(-1.0, 1.0), 6);
    Cvector in(6), ref, trans;
    for (int m = 0; m < 6; ++m) in(m) = Complex(m, -m);
    testing::internal::CaptureStderr();
    f.bepsim(in, ref, trans);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "BEP (1 x 6) ");
    EXPECT_EQ(ref.nel, 6);
    EXPECT_EQ(ref.sqnorm(), 0.0);
    for (int m = 0; m < 6; ++m) {
        EXPECT_EQ(trans(m).re, in(m).re);
        EXPECT_EQ(trans(m).im, in(m).im);
    }
    EXPECT_EQ(f.f(0, SBRIGHT).sqnorm(), 0.0);
    EXPECT_EQ(f.b(0, SBLEFT).sqnorm(), 0.0);
}

// Supplied interface matrices replace the computed ones: the computed ones given back
// reproduce the solution, and a repeated interface does not read its own entry.
TEST(Bepsim, SuppliedInterfaceMatrices)
{
    const Waveguide a = testslabs::slab3(1.45, 2.0, 0.3, 1.0, LAMBDA);
    const Waveguide b = hom(1.0, LAMBDA);
    BepField f = discfield(chain({a, b, a}, {0.0, 0.4}), TE, Interval(-2.0, 2.3), 12);
    BepField g = f;
    Cmatrix mm[2], mp[2];
    transfermats(f(0), f(1), mm[0], mp[0]);
    Cvector in(12);
    in(0) = 1.0;
    f.setf(0, SBRIGHT, in);
    g.setf(0, SBRIGHT, in);
    testing::internal::CaptureStderr();
    f.bepsim();
    g.bepsim(mm, mp);
    testing::internal::GetCapturedStderr();
    const Cvector t1 = f.f(2, SBLEFT), t2 = g.f(2, SBLEFT);
    for (int m = 0; m < 12; ++m) EXPECT_NEAR((t1(m) - t2(m)).abs(), 0.0, 1e-13);
}

// The example of use of the README: set-up constructor, input, solver, powers, field.
TEST(Bepsim, ReadmeFacetExample)
{
    SegWgStruct st(0);
    st.hz(0) = 0.0;
    Dvector hx(2), n(3);
    hx(0) = 0.0;
    hx(1) = 0.3;
    n(0) = 1.45;
    n(1) = 2.0;
    n(2) = 1.0;
    st(0) = Waveguide(1, hx, 1.55, n);
    n(0) = n(1) = n(2) = 1.0;
    st(1) = Waveguide(1, hx, 1.55, n);
    testing::internal::CaptureStderr();
    BepField f(st, TE, Interval(-3.0, 3.3), 60);
    f.input(SBLEFT, 1.0, 0);
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    f.bepsim();
    // The set-up pads the two half-spaces to three segments (air twice).
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "BEP (3 x 60) ....:.... Ok.\n");
    const double R = f.Pout(SBLEFT), T = f.Pout(SBRIGHT);
    EXPECT_NEAR(R, 0.170005, 2e-6);
    EXPECT_NEAR(R + T, 1.0, 2e-5);
    // Just behind the facet the field continues the incident and reflected waves.
    const Complex left = f.field(EY, 0.15, -1e-9), right = f.field(EY, 0.15, 1e-9);
    EXPECT_NEAR((left - right).abs(), 0.0, 5e-3 * left.abs());
}

using BepsimDeath = ::testing::Test;

TEST(BepsimDeath, Failures)
{
    const SegWgStruct st = facet();
    {
        BepField f = discfield(st, TE, Interval(-2.0, 2.3), 8);
        f.setf(0, SBRIGHT, Cvector(8));
        f(0).remove(7);
        EXPECT_EXIT(f.bepsim(), ::testing::ExitedWithCode(1), "\nbepfld: bepsim: dimensions 0.\n");
        Cvector in(5), r, t;
        EXPECT_EXIT(f.bepsim(in, r, t), ::testing::ExitedWithCode(1), "bepfld: setf: dimensions.");
    }
    {
        BepField f = discfield(st, TE, Interval(-2.0, 2.3), 8);
        f.clear();
        EXPECT_EXIT(f.bepsim(), ::testing::ExitedWithCode(1), "bepfld: bepsim: structure mismatch.");
        BepField g = discfield(st, TE, Interval(-2.0, 2.3), 8);
        g.s.nz = -2;
        EXPECT_EXIT(g.bepsim(), ::testing::ExitedWithCode(1), "bepfld: bepsim: nz < -1.");
        g.s.nz = 0;
    }
    {
        // A right input of the wrong length, a segment without modes (all power would be
        // lost in it), boundaries out of order (a segment of negative length).
        const Waveguide a = testslabs::slab3(1.45, 2.0, 0.3, 1.0, LAMBDA);
        BepField f = discfield(chain({a, hom(1.0, LAMBDA), a}, {0.0, 0.4}), TE, Interval(-2.0, 2.3), 8);
        f.setf(0, SBRIGHT, Cvector(8));
        f.setb(2, SBLEFT, Cvector(8));
        BepField g = f;
        g(2).remove(7);
        EXPECT_EXIT(g.bepsim(), ::testing::ExitedWithCode(1), "\nbepfld: bepsim: dimensions 2.\n");
        BepField e = f;
        e(1) = ModeArray();
        EXPECT_EXIT(e.bepsim(), ::testing::ExitedWithCode(1), "\nbepfld: bepsim: no modes in segment 1.\n");
        BepField o = f;
        o.s.hz(1) = o.s.hz(0) - 0.5;
        EXPECT_EXIT(o.bepsim(), ::testing::ExitedWithCode(1), "\nstructure: SegWgStruct: consistency, hz: order.\n");
    }
}

// A singular interface system (two copies of the same mode in one set: the overlap
// matrix has two equal rows) ends with a message naming the interface instead of
// carrying NaN through the sweep.
TEST(BepsimDeath, SingularInterfaceIsReported)
{
    const SegWgStruct st = chain({hom(1.5, LAMBDA), hom(1.0, LAMBDA), hom(1.5, LAMBDA)}, {0.0, 0.3});
    BepField f = discfield(st, TE, Interval(-1.0, 1.0), 6);
    f(1).add(f(1)(0));
    f.setf(0, SBRIGHT, propinput(f(0)));
    EXPECT_EXIT(f.bepsim(), ::testing::ExitedWithCode(1),
                "bepfld: bepsim: interface 0: singular overlap matrix.");
}

// A mode without power in the input segment: no division by its zero power scale; the
// set's overlap matrix, singular with that mode, is reported instead of NaN amplitudes.
TEST(BepsimDeath, ZeroPowerModeIsReported)
{
    const SegWgStruct st = chain({hom(1.5, LAMBDA), hom(1.0, LAMBDA)}, {0.0});
    BepField f = discfield(st, TE, Interval(-1.0, 1.0), 6);
    f(0)(2).normalize(0.0);
    ASSERT_EQ(f(0)(2).power(), 0.0);
    f.setf(0, SBRIGHT, propinput(f(0)));
    EXPECT_EXIT(f.bepsim(), ::testing::ExitedWithCode(1),
                "bepfld: bepsim: interface 0: singular overlap matrix.");
}

}  // namespace

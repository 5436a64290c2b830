// Field evaluation, inputs, amplitudes and powers at the ports, local mode amplitudes and
// phase adjustment of a bidirectional field.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "bep/bepfld.h"
#include "numerics/physconst.h"
#include "tests/bep/bepsimfix.h"
#include "tests/bep/beptest.h"

namespace {

// A window close enough to the film that every box mode meets both walls: the sets are
// orthonormal to rounding. (In wider windows the search finds the guided modes with the
// far wall decoupled and an open side, orthogonal to the others only to about 1e-5.)
const Interval WX(-1.0, 1.3);

// Amplitudes of modest size with varied phases, one per mode.
Cvector someamps(int n, double seed)
{
    Cvector a(n);
    for (int k = 0; k < n; ++k)
        a(k) = Complex(std::cos(seed + 1.3 * k), std::sin(2.0 * seed - 0.7 * k)) *
               (1.0 / (1.0 + k));
    return a;
}

// Maxwell's equations for fields ~ exp(i omega t - i ky y): curl E = -i omega mu0 H and
// curl H = i omega eps0 eps E, with central differences of step h along x and z.
void expectmaxwell(const BepField& f, double x, double z, Complex ky)
{
    const double h = 1e-5;
    Complex e[6], exp_[6], exm[6], ezp[6], ezm[6];
    auto get = [&](double px, double pz, Complex* c) {
        f.emfield(px, pz, c[0], c[1], c[2], c[3], c[4], c[5]);
    };
    get(x, z, e);
    get(x + h, z, exp_);
    get(x - h, z, exm);
    get(x, z + h, ezp);
    get(x, z - h, ezm);
    auto dx = [&](int c) { return (exp_[c] - exm[c]) / (2.0 * h); };
    auto dz = [&](int c) { return (ezp[c] - ezm[c]) / (2.0 * h); };
    auto dy = [&](int c) { return Complex(0.0, -1.0) * ky * e[c]; };
    const double lambda = f.BF_lambda;
    const double invommu0 = INVOMMU0_PER_LAMBDA * lambda;
    const double invomep0 = INVOMEP0_PER_LAMBDA * lambda;
    const double eps = f.s.eps(x, z);
    const Complex curlE[3] = {dy(EZ) - dz(EY), dz(EX) - dx(EZ), dx(EY) - dy(EX)};
    const Complex curlH[3] = {dy(HZ) - dz(HY), dz(HX) - dx(HZ), dx(HY) - dy(HX)};
    double emax = 0.0, hmax = 0.0;
    for (int c = 0; c < 3; ++c) {
        emax = std::max(emax, e[c].abs());
        hmax = std::max(hmax, e[c + 3].abs());
    }
    ASSERT_GT(emax + hmax, 0.0);
    for (int c = 0; c < 3; ++c) {
        // H = i/(omega mu0) curl E, E = -i/(omega eps0 eps) curl H.
        const Complex hh = Complex(0.0, invommu0) * curlE[c];
        const Complex ee = Complex(0.0, -invomep0 / eps) * curlH[c];
        EXPECT_LT((hh - e[c + 3]).abs(), 1e-6 * hmax) << "H" << c << " at " << x << ", " << z;
        EXPECT_LT((ee - e[c]).abs(), 1e-6 * emax) << "E" << c << " at " << x << ", " << z;
    }
}

// Discretised gap field with amplitudes in every segment, both directions.
BepField busyfield(BepField f)
{
    const int last = f.s.nz + 1;
    f.setf(0, SBRIGHT, someamps(f(0).num, 0.1));
    f.setb(0, SBRIGHT, someamps(f(0).num, 0.2));
    for (int i = 1; i < last; ++i) {
        f.setf(i, SBLEFT, someamps(f(i).num, 0.3 * i));
        f.setb(i, SBRIGHT, someamps(f(i).num, 0.5 * i));
    }
    f.setf(last, SBLEFT, someamps(f(last).num, 0.7));
    f.setb(last, SBLEFT, someamps(f(last).num, 0.9));
    return f;
}

TEST(BepEval, FieldsSatisfyMaxwellInsideHomogeneousRegions)
{
    const SegWgStruct st = beptest::gapstruct(0.7);
    // Points inside substrate, film and cover of the outer segments and in the gap.
    const double pts[][2] = {{-0.8, -0.6}, {0.15, -0.3}, {1.1, -0.2}, {0.15, 0.35},
                             {-0.5, 0.5},  {0.9, 0.2},   {0.2, 1.4},  {-0.7, 2.0}};
    for (Polarization p : {TE, TM}) {
        const BepField f = busyfield(BepField(st, p, WX, 12, 1));
        for (const auto& q : pts) expectmaxwell(f, q[0], q[1], Complex(0.0));
    }
    const Complex ky(3.1);
    const BepField v = busyfield(BepField(st, ky, WX, 8, 1));
    for (const auto& q : pts) expectmaxwell(v, q[0], q[1], ky);
}

// Local field strengths and the energy density from the six components of the field:
// |E|, |H|, their squares and W = 1/4 (eps0 eps |E|^2 + mu0 |H|^2), for scalar and
// vectorial fields, at points in every segment and layer.
TEST(BepEval, LocalFieldStrengthAndEnergyDensity)
{
    const SegWgStruct st = beptest::gapstruct(0.7);
    const BepField fields[3] = {busyfield(BepField(st, TE, WX, 10, 1)), busyfield(BepField(st, TM, WX, 10, 1)),
                                busyfield(BepField(st, Complex(3.1), WX, 6, 1))};
    const double pts[][2] = {{-0.8, -0.6}, {0.15, -0.3}, {1.1, -0.2}, {0.15, 0.35}, {0.2, 1.4}};
    for (const BepField& f : fields) {
        for (const auto& q : pts) {
            const double x = q[0], z = q[1];
            Complex c[6];
            f.emfield(x, z, c[0], c[1], c[2], c[3], c[4], c[5]);
            const double qe = c[0].sqabs() + c[1].sqabs() + c[2].sqabs();
            const double qh = c[3].sqabs() + c[4].sqabs() + c[5].sqabs();
            const double w = 0.25 * (EPS0_FIELDUNITS * f.s.eps(x, z) * qe + MU0_FIELDUNITS * qh);
            ASSERT_GT(qe, 0.0);
            ASSERT_GT(qh, 0.0);
            EXPECT_NEAR(f.lfs(mE, x, z), std::sqrt(qe), 1e-12 * std::sqrt(qe)) << f.BF_vM << " " << x << " " << z;
            EXPECT_NEAR(f.lfs(mH, x, z), std::sqrt(qh), 1e-12 * std::sqrt(qh));
            EXPECT_NEAR(f.lfs(qE, x, z), qe, 1e-12 * qe);
            EXPECT_NEAR(f.lfs(qH, x, z), qh, 1e-12 * qh);
            EXPECT_NEAR(f.lfs(mW, x, z), w, 1e-12 * w);
            EXPECT_NEAR(f.endens(x, z), w, 1e-12 * w);
        }
    }
}

TEST(BepEval, SingleSegmentFieldIsReferencedAtZero)
{
    const SegWgStruct st = beptest::homstruct(1.5, 1.3);
    BepField f(st);
    modespectrum(st(0), TE, Interval(-0.6, 0.6), 6, f(0), 1);
    f.check();
    const Cvector a = someamps(6, 0.4), b = someamps(6, 1.1);
    f.setf(0, SBLEFT, a);
    f.setb(0, SBLEFT, b);
    const double x = 0.37, z = 2.3;
    Complex want(0.0);
    for (int k = 0; k < 6; ++k)
        want += a(k) * f(0)(k).cfield(EY, FORW, x) * f(0)(k).efac(FORW, z) +
                b(k) * f(0)(k).cfield(EY, BACK, x) * f(0)(k).efac(BACK, z);
    EXPECT_LT((f.field(EY, x, z) - want).abs(), 1e-13);
    // The forward powers are those of the vectors that build the field.
    EXPECT_NEAR(f.Pin(SBLEFT), f.dir_power(0, FORW), 0.0);
    const double pw = bepsimfix::proppower(f(0), a);
    EXPECT_GT(pw, 0.1);
    EXPECT_NEAR(f.Pin(SBLEFT), pw, 1e-15);
    EXPECT_NEAR(f.Pout(SBRIGHT), pw, 1e-15);
    // An evanescent mode in the local amplitude far from z = 0 stays finite.
    const Mode& ev = f(0)(5);
    ASSERT_EQ(ev.ppt, EVANESC);
    const Complex la = f.locModAmp(0.8, f(0)(1), FORW);
    EXPECT_LT((la - a(1) * f(0)(1).efac(FORW, 0.8)).abs(), 1e-12);
    // Backward waves as well, while evanescent modes carry amplitudes.
    ASSERT_EQ(f(0)(1).ppt, PROPAG);
    const Complex lb = f.locModAmp(0.3, f(0)(1), BACK);
    EXPECT_LT((lb - b(1) * f(0)(1).efac(BACK, 0.3)).abs(), 1e-12);
}

TEST(BepEval, ModeInputGivesBackTheModeField)
{
    const SegWgStruct st = beptest::gapstruct(0.7);
    const Interval wide(-4.0, 4.3);
    BepField f(st, TE, wide, 40, 1);
    ModeArray gm;
    modeanalysis(st(0), TE, gm, 1);
    const Mode& m = gm(0);
    const Complex A(0.6, -0.8);
    f.input(SBLEFT, A, m);
    f.input(SBRIGHT, A * 0.5, m);
    // The open-sided guided mode is its box mode up to the decay of its tails at the walls.
    EXPECT_NEAR(f.Pin(SBLEFT), 1.0, 1e-9);
    EXPECT_NEAR(f.Pin(SBRIGHT), 0.25, 1e-9);
    const double zl = -0.45, zr = 1.3;
    for (double x : {-1.0, 0.0, 0.2, 0.8}) {
        for (Fcomp c : {EY, HX, HZ}) {
            const Complex wl = A * m.cfield(c, FORW, x) * m.efac(FORW, zl);
            const Complex wr = A * 0.5 * m.cfield(c, BACK, x) * m.efac(BACK, zr - 0.7);
            EXPECT_LT((f.field(c, x, zl) - wl).abs(), 1e-5 * m.cfield(c, FORW, 0.1).abs())
                << x << " " << c;
            EXPECT_LT((f.field(c, x, zr) - wr).abs(), 1e-5 * m.cfield(c, FORW, 0.1).abs())
                << x << " " << c;
        }
    }

    // A mode of the port's own set: exactly one amplitude.
    BepField g(st, TE, WX, 10, 1);
    g.input(SBLEFT, A, g(0)(2));
    const Cvector v = g.f(0, SBRIGHT);
    for (int k = 0; k < 10; ++k) EXPECT_LT((v(k) - (k == 2 ? A : Complex(0.0))).abs(), 1e-12);
    // Inputs superpose; twice the amplitude adds twice as much.
    g.input(SBLEFT, A, g(0)(2));
    EXPECT_LT((g.f(0, SBRIGHT)(2) - A * 2.0).abs(), 1e-12);
    const Complex a1 = g.f(0, SBRIGHT)(1);
    g.input(SBLEFT, A, 1);
    EXPECT_EQ((g.f(0, SBRIGHT)(1) - a1 - A).abs(), 0.0);
    // Another port leaves the field as it is.
    g.input(static_cast<SBorder>(4), A, 1);
    g.input(static_cast<SBorder>(4), A, g(0)(2));
    EXPECT_EQ((g.f(0, SBRIGHT)(1) - a1 - A).abs(), 0.0);
}

TEST(BepEval, GaussianBeamInputCarriesTheBeamPower)
{
    // Beams of unit power in a homogeneous medium, at normal and oblique incidence, in
    // windows of eight half widths with every propagating box mode. The paraxial beam is
    // not an exact wave: its forward modal content differs from its power flux by a
    // term of order (k w)^-4, which the input reproduces as the width grows.
    SegWgStruct st(0);
    st.hz(0) = 0.0;
    st(0) = st(1) = testslabs::slab({-1.0, 1.0}, {1.5, 1.5, 1.5}, 1.3);
    for (double theta : {0.0, 12.0}) {
        double prev = 1.0;
        for (double w : {1.0, 2.0, 4.0}) {
            const Gaussianbeam gb(TE, w, 0.2, theta, 1.3, 1.5);
            const double half = 8.0 * w;
            const int mx = static_cast<int>(2.0 * half * 2.0 * 1.5 / 1.3) + 8;
            BepField f(st, TE, Interval(-half, half), mx, 1);
            f.input(SBLEFT, gb);
            const double err = std::fabs(f.Pin(SBLEFT) - 1.0);
            EXPECT_LT(err, prev / 12.0) << theta << " " << w;
            prev = err;
        }
        EXPECT_LT(prev, 5e-7) << theta;
    }
    // Input from the right: the backward beam, with the amplitude's power.
    BepField f(st, TE, Interval(-32.0, 32.0), 160, 1);
    f.input(SBRIGHT, Gaussianbeam(TE, 4.0, 0.0, 0.0, 1.3, 1.5), Complex(0.0, 2.0));
    EXPECT_NEAR(f.Pin(SBRIGHT), 4.0, 2e-6);
    // A beam of the other polarisation excites nothing.
    f.input(SBLEFT, Gaussianbeam(TM, 1.0, 0.0, 0.0, 1.3, 1.5));
    EXPECT_EQ(f.Pin(SBLEFT), 0.0);
}

TEST(BepEval, PowersAndAmplitudesAtThePorts)
{
    const SegWgStruct st = beptest::gapstruct(0.7);
    const BepField f = busyfield(BepField(st, TE, WX, 12, 1));
    // Segment index clamping, polarisation ignored by a scalar field.
    EXPECT_EQ(f.dir_power(-5, FORW), f.dir_power(0, FORW));
    EXPECT_EQ(f.dir_power(17, BACK), f.dir_power(2, BACK));
    EXPECT_EQ(f.Pout(SBRIGHT, TM), f.Pout(SBRIGHT));
    EXPECT_EQ(f.Pgout(SBLEFT, TM), f.Pgout(SBLEFT));
    EXPECT_EQ(f.Pin(static_cast<SBorder>(3)), 0.0);
    // Directed powers by hand: propagating modes, guided ones for Pgout.
    double pin = 0.0, pgout = 0.0;
    const Cvector a = f.f(0, SBRIGHT), b = f.b(0, SBRIGHT);
    for (int k = 0; k < 12; ++k) {
        if (f(0)(k).ppt != PROPAG) continue;
        pin += a(k).sqabs();
        if (f(0)(k).npcB > 0.0) pgout += b(k).sqabs();
    }
    EXPECT_GT(pin, 0.1);
    EXPECT_NEAR(f.Pin(SBLEFT), pin, 1e-15);
    EXPECT_NEAR(f.Pgout(SBLEFT), pgout, 1e-15);
    EXPECT_GT(f.Pout(SBLEFT), f.Pgout(SBLEFT));
    // Stored outgoing amplitudes, and their projections onto the port's own modes.
    const Cvector tr = f.f(2, SBLEFT);
    for (int o : {0, 1}) {
        EXPECT_EQ(f.Aout(SBLEFT, o).re, b(o).re);
        EXPECT_EQ(f.Aout(SBRIGHT, o).im, tr(o).im);
        EXPECT_LT((f.Aout(SBLEFT, f(0)(o)) - b(o)).abs(), 1e-12);
        EXPECT_LT((f.Aout(SBRIGHT, f(2)(o)) - tr(o)).abs(), 1e-12);
        EXPECT_NEAR(f.Pout(SBRIGHT, o), tr(o).sqabs(), 1e-15);
        EXPECT_NEAR(f.Pout(SBLEFT, f(0)(o)), b(o).sqabs(), 1e-12);
    }
    // Local amplitudes in the gap: the stored waves carried to z.
    const double z = 0.45;
    for (int k : {0, 1}) {
        const Mode& mk = f(1)(k);
        const Complex wf = f.f(1, SBLEFT)(k) * mk.efac(FORW, z - 0.0);
        const Complex wb = f.b(1, SBRIGHT)(k) * mk.efac(BACK, z - 0.7);
        EXPECT_LT((f.locModAmp(z, mk, FORW) - wf).abs(), 1e-12 * (1.0 + wf.abs()));
        EXPECT_LT((f.locModAmp(z, mk, BACK) - wb).abs(), 1e-12 * (1.0 + wb.abs()));
        EXPECT_NEAR(f.locModPow(z, mk, BACK), wb.sqabs() * mk.power(), 1e-12);
    }
}

TEST(BepEval, VectorialAmplitudesAtThePorts)
{
    const SegWgStruct st = beptest::gapstruct(0.7);
    const BepField f = busyfield(BepField(st, Complex(3.5), WX, 6, 1));
    const Cvector in = f.f(0, SBRIGHT), out = f.b(0, SBRIGHT), tr = f.f(2, SBLEFT);
    const double p = -0.8;
    // TM order 1 is mode 7 of the 12.
    const Mode& m7 = f(0)(7);
    ASSERT_EQ(m7.cVppt, PROPAG);
    EXPECT_LT((f.Ain(SBLEFT, TM, 1, p) - in(7) * m7.efac(FORW, p)).abs(), 1e-15);
    EXPECT_LT((f.Aout(SBLEFT, TM, 1, p) - out(7) * m7.efac(BACK, p)).abs(), 1e-15);
    EXPECT_EQ(f.Aout(SBRIGHT, TE, 0).re, tr(0).re);
    EXPECT_LT((f.Aout(SBLEFT, f(0)(1)) - out(1)).abs(), 1e-12);
    EXPECT_LT((f.Aout(SBRIGHT, f(2)(6)) - tr(6)).abs(), 1e-12);
    EXPECT_EQ(f.Aout(static_cast<SBorder>(2), TE, 0, p).re, 0.0);
    // Evanescent modes give no outgoing amplitude and no power.
    int ev = -1;
    for (int k = 0; k < 6; ++k)
        if (f(2)(k).cVppt != PROPAG) ev = k;
    ASSERT_GE(ev, 0);
    EXPECT_EQ(f.Aout(SBRIGHT, TE, ev, 1.0).abs(), 0.0);
    // Powers by polarisation add up.
    EXPECT_NEAR(f.Pout(SBLEFT, TE) + f.Pout(SBLEFT, TM), f.Pout(SBLEFT), 1e-14);
    EXPECT_NEAR(f.Pgout(SBRIGHT, TE) + f.Pgout(SBRIGHT, TM), f.Pgout(SBRIGHT), 1e-14);
    EXPECT_LT(f.Pout(SBLEFT, TE), f.Pout(SBLEFT));
}

TEST(BepEval, PhaseAdjustment)
{
    const SegWgStruct st = beptest::gapstruct(0.7);
    BepField f = busyfield(BepField(st, TM, WX, 8, 1));
    const Complex before = f.field(HY, 0.1, 0.3);
    f.adjustphase(0.1, 0.3);
    const Complex after = f.field(HY, 0.1, 0.3);
    EXPECT_NEAR(after.re, before.abs(), 1e-12);
    EXPECT_NEAR(after.im, 0.0, 1e-12);
    // A common phase changes no power.
    const double pin = f.Pin(SBLEFT);
    f.adjustphase(1.234);
    EXPECT_NEAR(f.Pin(SBLEFT), pin, 1e-14);
    EXPECT_LT((f.field(HY, 0.1, 0.3) - after * Complex(std::cos(1.234), std::sin(1.234))).abs(),
              1e-12);
    // The scan makes the largest sample of the principal component real and positive.
    f.adjustphase(10, 20);
    Interval wx, wz;
    f.s.defaultwindow(wx, wz);
    double best = 0.0;
    Complex bestv;
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 20; ++j) {
            const Complex v = f.field(HY, wx.x0 + i * (wx.x1 - wx.x0) / 10,
                                      wz.x0 + j * (wz.x1 - wz.x0) / 20);
            if (v.sqabs() > best) {
                best = v.sqabs();
                bestv = v;
            }
        }
    EXPECT_NEAR(bestv.im, 0.0, 1e-9 * bestv.abs());
    EXPECT_GT(bestv.re, 0.0);
    // A field that is zero everywhere stays zero.
    BepField z(st, TE, WX, 4, 1);
    z.adjustphase();
    EXPECT_EQ(z.field(EY, 0.1, 0.1).abs(), 0.0);
}

using BepEvalDeath = ::testing::Test;

// A gap 1e11 um long in a structure 5 um wide: the default phase mesh would need more
// points along z than an int counts; the message says to give the mesh.
TEST(BepEvalDeath, PhaseMeshOfAVeryLongStructure)
{
    BepField f(beptest::gapstruct(1e11), TE, WX, 4, 1);
    f.input(SBLEFT, Complex(1.0), 0);
    EXPECT_EXIT(f.adjustphase(), ::testing::ExitedWithCode(1),
                "bepfld: adjustphase: default window of .* um by 1e\\+11 um needs a mesh of 1 by "
                ".* points, more than an int counts; give numx, numz\\.");
}

// A phase mesh of 10^18 points would run until killed.
TEST(BepEvalDeath, PhaseMeshBeyondTheLimit)
{
    BepField f(beptest::gapstruct(0.7), TE, WX, 4, 1);
    f.input(SBLEFT, Complex(1.0), 0);
    EXPECT_EXIT(f.adjustphase(1000000000, 1000000000), ::testing::ExitedWithCode(1),
                "bepfld: adjustphase: 1000000001 x 1000000001 points, more than the limit of 10000000\\.");
    EXPECT_EXIT(f.adjustphase(9999, 1000), ::testing::ExitedWithCode(1),
                "bepfld: adjustphase: 10000 x 1001 points, more than the limit of 10000000\\.");
}

TEST(BepEvalDeath, Messages)
{
    const SegWgStruct st = beptest::gapstruct(0.7);
    BepField f(st, TE, WX, 8, 1);
    BepField v(st, Complex(2.0), WX, 4, 1);
    BepField odd = v;
    odd(0).remove(7);
    int ev = 0;
    while (f(0)(ev).ppt == PROPAG) ++ev;
    const Mode evm = f(0)(ev);
    const Mode gm = f(0)(0);
    BepField fc = f, vc = v;
    fc.clear();
    vc.clear();
    struct Case {
        std::function<void()> call;
        const char* msg;
    } cases[] = {
        {[&] { f.input(SBLEFT, Complex(1.0), 8); }, "input: order, SBLEFT"},
        {[&] { f.input(SBRIGHT, Complex(1.0), -1); }, "input: order, SBRIGHT"},
        {[&] { f.input(SBLEFT, Complex(1.0), ev); }, "input, EVANESC mode, SBLEFT"},
        {[&] { f.input(SBRIGHT, Complex(1.0), ev); }, "input, EVANESC mode, SBRIGHT"},
        {[&] { f.input(SBLEFT, Complex(1.0), evm); }, "input, EVANESC mode"},
        {[&] { f.Aout(SBLEFT, evm); }, "Aout, EVANESC mode"},
        {[&] { f.Aout(SBLEFT, 8); }, "Aout: order, LEFT"},
        {[&] { f.Aout(SBRIGHT, -1); }, "Aout: order, RIGHT"},
        {[&] { f.Ain(SBLEFT, TE, 0, 0.0); }, "Ain, vM = 0, pol, pos: not implemented"},
        {[&] { f.Aout(SBLEFT, TE, 0, 0.0); }, "Aout, vM = 0, pol, pos: not implemented"},
        {[&] { f.Aout(SBLEFT, TE, 0); }, "Aout, vM = 0, pol: not implemented"},
        {[&] { f.dir_power(0, static_cast<Propdir>(2)); }, "dir_power: dir"},
        {[&] { f.dir_guided_power(0, static_cast<Propdir>(2)); }, "dir_guided_power: dir"},
        {[&] { v.Aout(SBLEFT, 0); }, "Aout, o: BF_vM"},
        {[&] { v.Aout(SBLEFT, gm); }, "Aout, vM, m: vM = 0"},
        {[&] { v.dir_power(0, static_cast<Propdir>(2)); }, "dir_power, vM: dir"},
        {[&] { v.dir_power(0, TE, static_cast<Propdir>(2)); }, "dir_power, pol: dir"},
        {[&] { v.dir_guided_power(0, static_cast<Propdir>(2)); }, "cVdir_guided_power: dir"},
        {[&] { v.dir_guided_power(0, TM, static_cast<Propdir>(2)); },
         "dir_guided_power, pol: dir"},
        {[&] { fc.dir_power(1, FORW); }, "bepfld: dir_power: structure mismatch"},
        {[&] { fc.dir_guided_power(1, BACK); }, "bepfld: dir_guided_power: structure mismatch"},
        {[&] { vc.dir_power(1, TM, FORW); }, "bepfld: dir_power: structure mismatch"},
        {[&] { vc.dir_guided_power(1, TE, BACK); }, "bepfld: dir_guided_power: structure mismatch"},
        {[&] { v.locModAmp(0.0, v(0)(0), FORW); }, "locModAmp: vM not implemented"},
        {[&] { v.locModPow(0.0, v(0)(0), FORW); }, "locModPow: vM not implemented"},
        {[&] { v.Ain(SBLEFT, TE, 4, 0.0); }, "Ain, pol, o, p; LEFT: val o"},
        {[&] { v.Aout(SBRIGHT, TM, -1, 0.0); }, "Aout, pol, o, p; RIGHT: val o"},
        {[&] { odd.Ain(SBLEFT, TE, 0, 0.0); }, "Ain, pol, o, p; confused"},
        {[&] { odd.Aout(SBLEFT, TM, 0, 0.0); }, "Aout, pol, o, p; confused"},
    };
    for (const Case& c : cases) EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(1), c.msg);

    // A mode set swapped under the stored amplitudes: the vectors no longer fit, and the
    // operations that read them entry by entry stop instead of reading past them.
    BepField g(st, TE, WX, 8, 1);
    g.input(SBLEFT, Complex(1.0), 0);
    modespectrum(st(0), TE, WX, 10, g(0), 1);
    EXPECT_EXIT(g.Pin(SBLEFT), ::testing::ExitedWithCode(1), "dir_power: amplitude vector");
    EXPECT_EXIT(g.input(SBLEFT, Complex(1.0), 0), ::testing::ExitedWithCode(1),
                "input: dimensions, SBLEFT");
    EXPECT_EXIT(g.locModAmp(-1.0, g(0)(0), FORW), ::testing::ExitedWithCode(1),
                "locModAmp: amplitude vector");
    EXPECT_EXIT(g.field(EY, 0.0, -1.0), ::testing::ExitedWithCode(1), "array length mismatch");
    // Mode t of the TM half carries the wrong polarisation or order.
    BepField w = v;
    w(0)(5).pol = TE;
    EXPECT_EXIT(w.Aout(SBLEFT, TM, 1, 0.0), ::testing::ExitedWithCode(1),
                "Aout, pol, o, p; LEFT: pol");
    w = v;
    w(2)(4).ord = 3;
    EXPECT_EXIT(w.Ain(SBRIGHT, TM, 0, 0.0), ::testing::ExitedWithCode(1),
                "Ain, pol, o, p; RIGHT: ord");
}

}  // namespace

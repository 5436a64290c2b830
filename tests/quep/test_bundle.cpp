// Beam bundles, views and ports: the spectral quadrature, the input power against its
// closed form, the Gaussian profile and the sideways walk of the beam, port powers.

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "numerics/physconst.h"
#include "quep/bundle.h"
#include "slab/vosko.h"
#include "tests/quep/queptest.h"
#include "tests/testutil.h"

namespace {

std::string bmsg(const std::string& m)
{
    return queptest::msg(m, "bundle");
}

// Straight guide along z (core 1.5, width 0.5, lambda 1) in windows around it.
Bundle straightbundle(double theta0, double w, int na, double dtlev, int M = 3)
{
    testing::internal::CaptureStderr();
    Bundle b(queptest::straight(1.0, 1.5, 0.5, 1.0), LEFT, TE, 0, theta0, w, 0.0, 0.0, na, dtlev,
             Interval(-1.65, 1.65), M, Interval(-1.65, 1.65), M);
    testing::internal::GetCapturedStderr();
    return b;
}

}  // namespace

TEST(Bundle, SpectralRangeAndWeights)
{
    const Bundle b = straightbundle(10.0, 4.0, 7, 0.01);
    EXPECT_DOUBLE_EQ(b.bhw, 2.0);
    EXPECT_DOUBLE_EQ(b.Wky, 1.0);
    EXPECT_NEAR(b.Dky, std::sqrt(std::log(100.0)) * b.Wky, 1e-14);
    EXPECT_NEAR(b.ky0, b.Nin * b.k0 * std::sin(10.0 * PI / 180.0), 1e-14);
    const double h = 2.0 * b.Dky / 7.0;
    const double f[8] = {3.0 / 8, 7.0 / 6, 23.0 / 24, 1.0, 1.0, 23.0 / 24, 7.0 / 6, 3.0 / 8};
    double sum = 0.0;
    for (int j = 0; j <= 7; ++j) {
        EXPECT_NEAR(b.weight(j), h * f[j], 1e-15) << j;
        sum += b.weight(j);
    }
    EXPECT_NEAR(sum, 2.0 * b.Dky, 1e-13);
    // The rule integrates polynomials up to degree 3 exactly: x^3 over [0, 2 Dky].
    double m3 = 0.0;
    for (int j = 0; j <= 7; ++j) m3 += b.weight(j) * std::pow(j * h, 3);
    EXPECT_NEAR(m3, std::pow(2.0 * b.Dky, 4) / 4.0, 1e-11);
}

// The segmented structure of the circuit sets up the same bundle, and its members solve
// to the same port powers.
TEST(Bundle, SegmentedStructureFormAgreesWithTheCircuitForm)
{
    const Interval w(-1.65, 1.65);
    const Circuit c = queptest::straight(1.0, 1.5, 0.5, 1.0);
    testing::internal::CaptureStderr();
    Bundle a(c, LEFT, TE, 0, 10.0, 4.0, 0.0, 0.0, 7, 0.01, w, 3, w, 3);
    Bundle b(SegWgStruct(c), LEFT, TE, 0, 10.0, 4.0, 0.0, 0.0, 7, 0.01, w, 3, w, 3);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(a.Nin, b.Nin);
    EXPECT_EQ(a.ky0, b.ky0);
    ASSERT_EQ(a.Nky, b.Nky);
    for (int j = 0; j <= a.Nky; ++j) EXPECT_EQ(a.weight(j), b.weight(j)) << j;
    for (Bundle* x : {&a, &b}) x->PA.add(Port(RIGHT, TE, 0, 'p'));
    testing::internal::CaptureStderr();
    a.solve(1, 0.1, 0.1);
    b.solve(1, 0.1, 0.1);
    testing::internal::GetCapturedStderr();
    EXPECT_GT(a.Pin, 0.0);
    EXPECT_EQ(a.Pin, b.Pin);
    EXPECT_EQ(a.PA(0).Pout, b.PA(0).Pout);
    EXPECT_GT(a.PA(0).Pout, 0.5 * a.Pin);
}

// At normal incidence the spectrum is centred on ky = 0: the listing shows the symmetric
// range and the members at -ky and +ky enter at opposite angles with equal weights.
TEST(Bundle, NormalIncidenceListingAndMirroredMembers)
{
    testing::internal::CaptureStderr();
    Bundle b(queptest::straight(1.0, 1.5, 0.5, 1.0), LEFT, TE, 0, 0.0, 4.0, 0.5, -1.0, 7, 0.01,
             Interval(-1.65, 1.65), 2, Interval(-1.65, 1.65), 2);
    const std::string head = testing::internal::GetCapturedStderr();
    char line[400];
    std::snprintf(line, sizeof line,
                  "\n------------- zOVUR-bundle ----------------------------------------- '14 ---\n"
                  "in: TE0  N = %g  y0 = 0.5 mum  z0 = -1 mum\nwidth_y = 4 mum  width_cr = 4 mum\n"
                  "theta0 = 0^o  ky0 = 0 /mum\nky /mum: [%g :: -1 : 0 : 1 :: %g]_7\n",
                  b.Nin, -b.Dky, b.Dky);
    EXPECT_EQ(head.rfind(line, 0), 0u) << head;
    EXPECT_NE(head.find("lambda =  1 mum  k0 = 6.28319 /mum\n"), std::string::npos) << head;
    EXPECT_NE(head.find("layer 1:     1.5     1.5     1.5  \n"), std::string::npos) << head;
    testing::internal::CaptureStderr();
    b.solve(1, 0.1, 0.1);
    const std::string log = testing::internal::GetCapturedStderr();
    for (int j = 0; j <= 3; ++j) {
        EXPECT_EQ(b.weight(j), b.weight(7 - j));
        auto theta = [&](int m) {
            const std::string tag = "\n[" + std::to_string(m) + "] theta = ";
            const std::size_t p = log.find(tag);
            EXPECT_NE(p, std::string::npos) << m;
            return std::atof(log.c_str() + p + tag.size());
        };
        EXPECT_NEAR(theta(j), -theta(7 - j), 1e-4 * std::fabs(theta(j))) << j;
        EXPECT_LT(theta(j), 0.0);
    }
}

TEST(BundleDeathTest, RefusedSetUps)
{
    const Circuit c = queptest::straight();
    const Interval w(-1.65, 1.65);
    EXPECT_EXIT(Bundle(c, TOP, TE, 0, 0.0, 4.0, 0, 0, 10, 0.01, w, 3, w, 3),
                ::testing::ExitedWithCode(1), bmsg("Bundle::Bundle(): bdr !=  LEFT not yet implemented"));
    ModeArray ma;
    modeanalysis(SegWgStruct(c)(0), TE, ma, 1);
    EXPECT_EXIT(Bundle(c, LEFT, TE, ma.num, 0.0, 4.0, 0, 0, 10, 0.01, w, 3, w, 3),
                ::testing::ExitedWithCode(1), bmsg("Bundle::Bundle(): mode order not supported"));
    EXPECT_EXIT(Bundle(c, LEFT, TE, -1, 0.0, 4.0, 0, 0, 10, 0.01, w, 3, w, 3),
                ::testing::ExitedWithCode(1), bmsg("Bundle::Bundle(): mode order not supported"));
    // A narrow beam at a large angle reaches beyond ky = k0 Nin.
    EXPECT_EXIT(Bundle(c, LEFT, TE, 0, 60.0, 0.5, 0, 0, 10, 0.01, w, 3, w, 3),
                ::testing::ExitedWithCode(1), "ky_max = [0-9.]+ /mum\n\nbundle: Bundle::Bundle\\(\\): unphysical spectral range\\.");
    EXPECT_EXIT(Bundle(c, LEFT, TE, 0, 0.0, 4.0, 0, 0, 10, 0.0, w, 3, w, 3),
                ::testing::ExitedWithCode(1), bmsg("Bundle::Bundle(): unphysical spectral range"));
    // A truncation level of 1 or more leaves no spectrum (every weight 0).
    for (double dtlev : {1.0, 1.5, std::nan("")})
        EXPECT_EXIT(Bundle(c, LEFT, TE, 0, 0.0, 4.0, 0, 0, 10, dtlev, w, 3, w, 3), ::testing::ExitedWithCode(1),
                    bmsg("Bundle::Bundle(): dtlev outside (0, 1)"))
            << dtlev;
    Bundle b = straightbundle(0.0, 4.0, 6, 0.01);
    EXPECT_EXIT(b.solve(1, 0.1, 0.1), ::testing::ExitedWithCode(1), bmsg("Nky too small"));
}

// Input power of the Gaussian spectrum: sum of w_j a_j^2 with a_j = exp(-(ky - ky0)^2 /
// Wky^2), against Wky sqrt(pi/2) erf(sqrt(2) Dky / Wky).
TEST(Bundle, InputPowerOfTheGaussianSpectrum)
{
    Bundle b = straightbundle(5.0, 4.0, 30, 1e-3, 2);
    testing::internal::CaptureStderr();
    b.solve(1, 0.1, 0.1);
    const std::string log = testing::internal::GetCapturedStderr();
    const double ref = b.Wky * std::sqrt(PI / 2.0) * std::erf(std::sqrt(2.0) * b.Dky / b.Wky);
    EXPECT_NEAR(b.Pin, ref, 1e-4 * ref);
    EXPECT_NEAR(b.ky, b.ky0 + b.Dky, 1e-12);
    EXPECT_NE(log.find("\n[0] theta = "), std::string::npos);
    EXPECT_NE(log.find("\n[30] theta = "), std::string::npos);
    EXPECT_NE(log.find("Bundle: 0 of 31 members rejected.\n"), std::string::npos) << log;
}

TEST(Bundle, RejectedMembersAreCounted)
{
    Bundle b = straightbundle(0.0, 4.0, 7, 0.01, 2);
    testing::internal::CaptureStderr();
    b.solve(1, 0.0, 0.1);  // pviol 0 accepts nothing
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(b.nrej, 8);
    EXPECT_NE(log.find("; probably corrupt field!\n"), std::string::npos);
    EXPECT_NE(log.find("Bundle: 8 of 8 members rejected.\n"), std::string::npos) << log;
    EXPECT_GT(b.Pin, 0.0);
}

// The beam along y: at the focus a Gaussian of half width bhw (|E| falls to 1/e there);
// further on the centroid moves by (z - z0) tan(theta0). The guided power leaves on the
// right: the port of the input mode collects the input power.
TEST(Bundle, GaussianProfileWalksSidewaysAndLeavesOnTheRight)
{
    const double theta0 = 15.0;
    Bundle b = straightbundle(theta0, 16.0, 40, 1e-6, 3);
    const int ny = 321;
    b.VA.add(View(YZ, b.str, -40.0, 40.0, ny, -1.0, 1.0, 3, 0.0, 'a', '0'));
    b.PA.add(Port(RIGHT, TE, 0, 'r'));
    testing::internal::CaptureStderr();
    b.solve(1, 0.1, 0.1);
    testing::internal::GetCapturedStderr();
    const View& v = b.VA(0);
    const double dy = 80.0 / (ny - 1);
    const double tanth = std::tan(std::asin(b.ky0 / (b.k0 * b.Nin)));
    for (int k = 0; k < 3; ++k) {
        const double z = -1.0 + k;
        double s0 = 0.0, s1 = 0.0, s2 = 0.0;
        for (int i = 0; i < ny; ++i) {
            const double y = -40.0 + i * dy;
            const double q = v.ex(i, k).sqabs() + v.ey(i, k).sqabs() + v.ez(i, k).sqabs();
            s0 += q;
            s1 += q * y;
            s2 += q * y * y;
        }
        const double yc = s1 / s0, var = s2 / s0 - yc * yc;
        EXPECT_NEAR(yc, (z - b.z0) * tanth, 1e-3) << z;
        // |E|^2 ~ exp(-2 y^2 / bhw^2) has the variance bhw^2 / 4 at the focus. (The
        // unit-power members' field strength varies with ky as 1 / sqrt(kz), which widens
        // the profile by a relative (Wky / kz)^2 / 4 or so; the wide beam keeps that small.)
        if (k == 1) {
            EXPECT_NEAR(2.0 * std::sqrt(var) / b.bhw, 1.0, 1e-3);
        }
    }
    EXPECT_NEAR(b.PA(0).Pout, b.Pin, 1e-3 * b.Pin);
}

// A waveguide crossing sends the beam's power out through all four borders, guided and
// radiated. The ports collect every propagating mode leaving on the left, right and
// bottom; a y-z view on the top border accounts for what leaves upwards, the flux of
// Sx = 1/2 Re(Ey Hz* - Ez Hy*) over y and z. The spectral sum is periodic in y with the
// period 2 pi / h, over which the integral of |sum_j w_j f_j exp(-i ky_j y)|^2 is
// (2 pi / h) sum_j w_j^2 |f_j|^2: 2 pi times the ports' weighted sum, but for the end
// weights, whose members carry less than 1e-6 of the power.
TEST(Bundle, PortsAndViewsAccountForTheInputPower)
{
    const Interval win(-1.65, 1.65);
    const int M = 14;
    const double pviol = 0.04;
    testing::internal::CaptureStderr();
    Bundle b(queptest::crossing(1.0, 1.5, 0.5, 1.0), LEFT, TE, 0, 10.0, 8.0, 0.0, 0.0, 12, 1e-4, win, M, win, M);
    const int ny = 49, nz = 133;
    const double ylim = 12.0;
    ASSERT_LT(2.0 * ylim, TWOPI / (2.0 * b.Dky / b.Nky));
    b.VA.add(View(YZ, b.str, -ylim, ylim, ny, win.x0, win.x1, nz, win.x1, 't', '0'));
    for (CBorder bd : {LEFT, RIGHT, BOTTOM})
        for (Polarization p : {TE, TM})
            for (int o = 0; o < M; ++o) b.PA.add(Port(bd, p, o, 'p'));
    b.solve(1, pviol, 0.1);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(b.nrej, 0) << log;

    double ports[3] = {0.0, 0.0, 0.0};
    for (int l = 0; l < b.PA.num; ++l) ports[l / (2 * M)] += b.PA(l).Pout;
    const View& v = b.VA(0);
    const double dy = 2.0 * ylim / (ny - 1), dz = win.len() / (nz - 1);
    double flux = 0.0;
    for (int i = 0; i < ny; ++i)
        for (int k = 0; k < nz; ++k) {
            const double sx = 0.5 * ((v.ey(i, k) * v.hz(i, k).conj()).re - (v.ez(i, k) * v.hy(i, k).conj()).re);
            flux += sx * dy * dz * ((k == 0 || k == nz - 1) ? 0.5 : 1.0);
        }
    const double top = flux / TWOPI;
    // Most of the power goes straight on; the crossing arms take a few per cent.
    EXPECT_GT(ports[1], 0.8 * b.Pin);
    EXPECT_GT(top, 0.02 * b.Pin);
    // Upwards and downwards alike by the mirror symmetry of the crossing, the one seen by
    // the view, the other by the ports (the field on the border and the modal powers
    // agree to the method's truncation).
    EXPECT_NEAR(top, ports[2], 1e-2 * ports[2]);
    // Every member balances within the acceptance rule, and so does their weighted sum.
    const double out = ports[0] + ports[1] + ports[2] + top;
    EXPECT_GT(out, (1.0 - pviol) * b.Pin);
    EXPECT_LT(out, (1.0 + 0.5 * pviol) * b.Pin);
}

// A member is added to a view as spfld times its weight, component by component, with
// both the horizontal and the vertical field of a crossing and the phase along y.
TEST(Bundle, ViewsReceiveTheMembersField)
{
    testing::internal::CaptureStderr();
    Bundle b(queptest::crossing(1.0, 1.5, 0.5, 1.0), LEFT, TE, 0, 10.0, 4.0, 0.5, 0.0, 7, 0.01,
             Interval(-1.65, 1.65), 4, Interval(-1.65, 1.65), 4);
    const double theta = 12.0;
    b.ky = b.k0 * b.Nin * std::sin(theta * PI / 180.0);
    b.qfld = QuepField(b.str, LEFT, TE, 0, Complex(0.8, 0.3), theta, b.cwx, 4, b.cwz, 4);
    b.qfld.quepsim();
    testing::internal::GetCapturedStderr();
    ASSERT_NE(b.qfld.QF_vM, 0);
    const double wj = 0.7;
    for (Vtype t : {XZ, XY}) {
        View w(t, b.str, -1.5, 1.5, 7, -1.5, 1.5, 9, 0.1, 'c', '0');
        w.ey(2, 3) = Complex(1.0, -2.0);
        const Complex before = w.ey(2, 3);
        b.accumulate(w, wj);
        for (int i = 0; i < w.va_N; ++i)
            for (int k = 0; k < w.ha_N; ++k) {
                double x, y, z;
                w.trf(-1.5 + 0.5 * i, -1.5 + 3.0 * k / 8, x, y, z);
                for (Fcomp cp : {EX, EY, EZ, HX, HY, HZ}) {
                    Complex ref = b.spfld(cp, x, y, z) * wj;
                    if (cp == EY && i == 2 && k == 3) ref = ref + before;
                    const Complex got = (*w.comp(cp))(i, k);
                    EXPECT_NEAR(got.re, ref.re, 1e-12 * (1.0 + ref.abs())) << t << cpchr(cp) << i << k;
                    EXPECT_NEAR(got.im, ref.im, 1e-12 * (1.0 + ref.abs())) << t << cpchr(cp) << i << k;
                }
            }
    }
    // The vertical field carries the light scattered into the arms of the crossing.
    EXPECT_GT(b.qfld.v.field(EY, 1.0, 0.0).abs(), 1e-3);
}

// The members are added to large views on several threads, each mesh point by one
// thread in member order: the sums and the log are those of one thread, bit for bit.
TEST(Bundle, ViewSumsDoNotDependOnTheThreadCount)
{
    // 10^5 threads would exceed what a process can start: the count is capped at
    // BUNDLE_MAXTHREADS, with the same sums.
    const int nthr[3] = {1, 4, 100000};
    std::string log[3];
    View w[3];
    for (int r = 0; r < 3; ++r) {
        Bundle b = straightbundle(10.0, 4.0, 7, 0.01, 2);
        b.nthr = nthr[r];
        b.VA.add(View(XY, b.str, -1.5, 1.5, 25, -6.0, 6.0, 41, 0.3, 'x', '0'));
        testing::internal::CaptureStderr();
        b.solve(1, 0.1, 0.1);
        log[r] = testing::internal::GetCapturedStderr();
        w[r] = b.VA(0);
    }
    for (int r = 1; r < 3; ++r) {
        EXPECT_EQ(log[r], log[0]);
        for (Fcomp cp : {EX, EY, EZ, HX, HY, HZ}) {
            const Cmatrix &a = *w[0].comp(cp), &b = *w[r].comp(cp);
            ASSERT_EQ(a.r * a.c, 25 * 41);
            int same = 0;
            for (int i = 0; i < a.r; ++i)
                for (int k = 0; k < a.c; ++k) same += (a(i, k).re == b(i, k).re && a(i, k).im == b(i, k).im);
            EXPECT_EQ(same, a.r * a.c) << cpchr(cp) << " with " << nthr[r] << " threads";
        }
    }
    EXPECT_GT(w[0].ey.max(), 0.0);
}

TEST(View, PlaneStructuresAndAccess)
{
    const SegWgStruct s(queptest::crossing(1.0, 2.25));
    // YZ over [-3, 3]: slabs with boundaries at -1 and 1, of the layer value at x = pos.
    const View yz(YZ, s, -3.0, 3.0, 5, -2.0, 2.0, 7, 0.0, 'a', '1');
    EXPECT_EQ(yz.va_chr, 'y');
    EXPECT_EQ(yz.st.nz, s.nz);
    EXPECT_DOUBLE_EQ(yz.st(0).hx(0), -1.0);
    EXPECT_DOUBLE_EQ(yz.st(0).hx(1), 1.0);
    EXPECT_DOUBLE_EQ(yz.st(0).n(2), 2.25);
    EXPECT_EQ(yz.ex.r, 5);
    EXPECT_EQ(yz.ex.c, 7);
    double x, y, z;
    yz.trf(0.5, 1.5, x, y, z);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.5);
    EXPECT_EQ(z, 1.5);
    // XY at a z on a segment boundary takes the lower segment.
    const View xy(XY, s, -1.0, 1.0, 3, -3.0, 3.0, 4, s.hz(0), 'b', '2');
    EXPECT_EQ(xy.st.nz, 1);
    EXPECT_DOUBLE_EQ(xy.st.hz(0), -1.0);
    EXPECT_DOUBLE_EQ(xy.st(2).n(0), 1.0);
    EXPECT_DOUBLE_EQ(s(1).n(0), 2.25);
    // A structure of permittivities keeps its flag in every plane.
    Circuit ce = queptest::crossing(1.0, 2.25);
    ce.special = 1;
    const SegWgStruct se(ce);
    for (Vtype t : {XZ, YZ, XY}) {
        const View w(t, se, -3.0, 3.0, 3, -3.0, 3.0, 3, 0.0, 'c', '0');
        for (int j = 0; j <= w.st.nz + 1; ++j) EXPECT_EQ(w.st(j).special, 1) << t << " " << j;
    }

    ViewArray va;
    va.add(yz);
    EXPECT_EQ(va.num, 1);
    EXPECT_EQ(va(0).pid1, '1');
    PortArray pa;
    pa.add(Port());
    EXPECT_EQ(pa(0).id, '?');
}

TEST(ViewDeathTest, RefusedViewsAndIndices)
{
    const SegWgStruct s(queptest::straight());
    EXPECT_EXIT(View(XZ, s, -1.0, 1.0, 1, -1.0, 1.0, 5, 0.0, 'a', 'a'), ::testing::ExitedWithCode(1),
                bmsg("View: va_N, ha_N < 2"));
    EXPECT_EXIT(View(YZ, s, -1.0, 1.0, 4, -1.0, 1.0, 1, 0.0, 'a', 'a'), ::testing::ExitedWithCode(1),
                bmsg("View: va_N, ha_N < 2"));
    ViewArray va;
    va.add(View());
    EXPECT_EXIT(va(-1), ::testing::ExitedWithCode(1), bmsg("ViewArray: () out of range"));
    EXPECT_EXIT(va(1), ::testing::ExitedWithCode(1), bmsg("ViewArray: () out of range"));
    PortArray pa;
    EXPECT_EXIT(pa(0), ::testing::ExitedWithCode(1), bmsg("PortArray: () out of range"));
}

TEST(ViewDeathTest, WritersNameTheirFilesAndRefuseBadComponents)
{
    ScopedTempDir tmp;
    const View v(XZ, SegWgStruct(queptest::straight(1.0, 1.5, 0.5, 1.55)), -1.0, 1.0, 4, -2.0, 2.0,
                 5, 0.0, 'a', '1');
    testing::internal::CaptureStderr();
    v.plot(EY, MOD);
    v.movie(HX, 20);
    v.viewer();
    v.plot(qE);
    v.plot();
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(nonemptyfile("xzplmEya1I.m"));
    EXPECT_TRUE(nonemptyfile("xzanHxa1M.m"));
    EXPECT_TRUE(nonemptyfile("xzflda1A.m"));
    EXPECT_TRUE(nonemptyfile("xzplqEa1I.m"));
    EXPECT_TRUE(nonemptyfile("xzplWa1I.m"));
    char line[160];
    snprintf(line, sizeof(line), "movie_xz(20 x [-1, 1] x [-2, 2] @ 0), T=%g fs, dt=%g fs >> xzanHxa1M.m\n",
             3.335640952 * 1.55, 3.335640952 * 1.55 / 20);
    EXPECT_NE(out.find(line), std::string::npos) << out;
    // An invalid component leaves no file behind.
    EXPECT_EXIT(v.plot(SZ, MOD), ::testing::ExitedWithCode(1), bmsg("View::plot: cp"));
    EXPECT_FALSE(fileexists("xzplmSza1I.m"));
    EXPECT_EXIT(v.movie(ER, 10), ::testing::ExitedWithCode(1), bmsg("View::movie: cp"));
    EXPECT_FALSE(fileexists("xzanEra1M.m"));
    EXPECT_EXIT(v.plot(static_cast<FSid>(7)), ::testing::ExitedWithCode(1), bmsg("plot, FSid?"));
    // Quantity codes out of range and movies without frames write nothing either.
    EXPECT_EXIT(v.plot(EY, static_cast<Afo>(5)), ::testing::ExitedWithCode(1), bmsg("View::plot: foa"));
    EXPECT_FALSE(fileexists("xzpl*Eya1I.m"));
    for (int ntfr : {0, -3}) {
        EXPECT_EXIT(v.movie(EY, ntfr), ::testing::ExitedWithCode(1), bmsg("View::movie: ntfr < 1, no frames"));
        EXPECT_FALSE(fileexists("xzanEya1M.m"));
    }
    // A script that cannot be opened ends the program with its name.
    ASSERT_EQ(mkdir("xzplfEya1I.m", 0755), 0);
    EXPECT_EXIT(v.plot(EY, ORG), ::testing::ExitedWithCode(1), bmsg("View::plot: cannot open xzplfEya1I.m"));
}

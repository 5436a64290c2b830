// HCMT basis elements: grids, constructors and their refusals, hat functions,
// amplitudes, amplitude files and listings.

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hcmt/cmt.h"
#include "numerics/physconst.h"
#include "tests/hcmt/hcmttest.h"
#include "tests/testutil.h"

namespace {

using ::testing::ExitedWithCode;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using namespace hcmttest;

// Copies the Ns + 1 node positions out of the element into a vector of its own, so that whole
// grids can be compared with == and their sizes checked before indexing.
std::vector<double> nodes(const HcmtElement& e)
{
    return std::vector<double>(e.scen.m, e.scen.m + e.scen.nel);
}

// ---------------------------------------------------------------- grids

TEST(HcmtGrid, RegularGrid)
{
    struct Case { double ds; int ns; };
    // The requested step is only a guide, since a whole number of equal steps has to fit: 1 / 0.3
    // = 3.33 gives 3 steps of 1/3, and a step longer than the range still gives one.
    for (Case c : {Case{0.3, 3}, Case{5.0, 1}, Case{0.25, 4}}) {
        const HcmtElement e(MHF, siwireTE(), 0.0, 1.0, c.ds);
        ASSERT_EQ(e.Ns, c.ns) << c.ds;
        // Both step fields hold the step actually used, not the requested one: 1/3 after a request
        // of 0.3.
        EXPECT_DOUBLE_EQ(e.ds_hom, 1.0 / c.ns);
        EXPECT_DOUBLE_EQ(e.ds_disc, 1.0 / c.ns);
        EXPECT_DOUBLE_EQ(e.scen(e.Ns), 1.0);
        // The end hats reach one step beyond the range, with 3 steps from -1/3 to 4/3. The refined
        // grid below treats its ends differently.
        EXPECT_DOUBLE_EQ(e.sbeg(0), -1.0 / c.ns);
        EXPECT_DOUBLE_EQ(e.send(e.Ns), 1.0 + 1.0 / c.ns);
        // Ns counts intervals, so there is one coefficient more than that, and all of them start
        // at 0.
        EXPECT_EQ(e.u.nel, c.ns + 1);
        EXPECT_EQ(e.u.sqnorm(), 0.0);
    }
    const HcmtElement d;
    EXPECT_EQ(d.type, MHF);
    EXPECT_EQ(d.pol, TE);
    EXPECT_DOUBLE_EQ(d.k0, TWOPI);
    ASSERT_EQ(d.Ns, 200);
    EXPECT_DOUBLE_EQ(d.scen(0), -1.0);
    EXPECT_NEAR(d.scen(1), -0.99, 1e-15);
    EXPECT_DOUBLE_EQ(d.scen(200), 1.0);
    EXPECT_EQ(d.recEli, -1);
    EXPECT_EQ(d.ain.sqabs() + d.aout.sqabs(), 0.0);
}

TEST(HcmtGrid, RefinedGrid)
{
    // No positions: the regular subdivision, flanks to the far ends.
    HcmtElement e(MHF, siwireTE(), 0.0, 1.0, 0.3);
    // initFEMstr takes s0, sN and both steps from the element's fields. The constructor has left
    // ds_hom at 1/3, so it must be set again before the call.
    e.ds_hom = 0.3;
    e.ds_disc = 0.1;
    e.initFEMstr(Dvector());
    // Here the count is rounded up, so that no step exceeds ds_hom: 1 / 0.3 = 3.33 gives 4 steps
    // of 0.25, where the regular grid above takes 3.
    ASSERT_EQ(e.Ns, 4);
    EXPECT_NEAR(e.scen(1), 0.25, 1e-15);
    EXPECT_EQ(e.sbeg(0), -1e20);
    EXPECT_EQ(e.send(4), 1e20);
    EXPECT_DOUBLE_EQ(e.sdsR(0), 0.25);

    // Two positions 0.1 apart with ds_disc 0.05: nodes 0.1/3 beside each.
    e.s0 = 0.0;
    // The same element is gridded again: each call to initFEMstr replaces the nodes of the one
    // before, so only the fields and positions need setting.
    e.sN = 2.0;
    e.ds_hom = 0.5;
    e.ds_disc = 0.05;
    e.initFEMstr(testslabs::dv({1.0, 1.1}));
    // The gap of 0.1 is cut into three equal parts q = 0.0333, and the same q is used outside the
    // pair. What remains is 0.9667 on the left and 0.8667 on the right, each split into two steps
    // because ds_hom is 0.5.
    const double q = 0.1 / 3, t = 1.1 + q;
    const std::vector<double> want{0.0, 0.5 * (1.0 - q), 1.0 - q, 1.0, 1.0 + q, 1.1 - q, 1.1, t,
                                   t + 0.5 * (2.0 - t), 2.0};
    std::vector<double> got = nodes(e);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-14) << i;
    for (int k = 0; k <= e.Ns; ++k) {
        // The first node has no left neighbour and the last no right one, so these two outer
        // widths are left out of the comparison.
        if (k > 0) {
            EXPECT_DOUBLE_EQ(e.sdsL(k), e.scen(k) - e.scen(k - 1));
        }
        if (k < e.Ns) {
            EXPECT_DOUBLE_EQ(e.sdsR(k), e.scen(k + 1) - e.scen(k));
        }
    }

    // A position exactly at s0 adds only the node s0 + dsd.
    e.s0 = 0.0;
    e.sN = 1.0;
    e.ds_hom = 2.0;
    e.ds_disc = 0.1;
    // The rest of the range, from 0.1 to 1, is shorter than ds_hom = 2 and stays one step, which
    // makes three nodes in total.
    e.initFEMstr(testslabs::dv({0.0}));
    got = nodes(e);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_DOUBLE_EQ(got[1], 0.1);

    // Circuit form: the z-boundaries refine MHF, the x-boundaries MVU.
    Circuit c(1, 2);
    c.hx = testslabs::dv({-0.11, 0.11});
    c.hz = testslabs::dv({0.5, 1.5, 2.5});
    c.lambda = LAMBDA;
    // The index is 1.45 everywhere: the grid is refined at the boundary positions, whether or not
    // the index changes there.
    c.n.init(1.45);
    const HcmtElement h(MHF, siwireTE(), c, 0.0, 3.0, 1.0, 0.1);
    // Each boundary brings a node 0.1 to either side. The stretches between, such as 0.6 to 1.4,
    // are shorter than ds_hom = 1 and get no further nodes.
    EXPECT_EQ(nodes(h), (std::vector<double>{0.0, 0.4, 0.5, 0.6, 1.4, 1.5, 1.6, 2.4, 2.5, 2.6, 3.0}));
    const HcmtElement v(MVU, siwireTE(), c, -1.0, 1.0, 0.5, 0.1);
    // The stretch from -1 to the refinement node below -0.11 is longer than ds_hom = 0.5 and takes
    // two steps. Nodes 0 to 2 therefore lie below the boundary and node 3 on it.
    EXPECT_NEAR(v.scen(3), -0.11, 1e-15);
    // A segmented structure of the same boundaries refines the same grids (built segment
    // by segment: the circuit's own conversion merges its equal segments).
    SegWgStruct sc(2);
    sc.hz = c.hz;
    // The three boundaries in hz separate four segments, two inner ones and the two outer ones,
    // hence the indices 0 to 3.
    for (int j = 0; j <= 3; ++j) sc(j) = testslabs::slab({-0.11, 0.11}, {1.45, 1.45, 1.45}, LAMBDA);
    EXPECT_EQ(nodes(HcmtElement(MHF, siwireTE(), sc, 0.0, 3.0, 1.0, 0.1)), nodes(h));
    EXPECT_EQ(nodes(HcmtElement(MVU, siwireTE(), sc, -1.0, 1.0, 0.5, 0.1)), nodes(v));
}

TEST(HcmtGrid, RefusedGrids)
{
    const Mode m = siwireTE();
    // EXPECT_EXIT runs its statement in a child process, so a refusal that ends the program does
    // not end the test. The text is a regular expression searched for in stderr, so a part of the
    // message is enough and special characters need escaping.
    EXPECT_EXIT(HcmtElement(MHF, m, 1.0, 1.0, 0.1), ExitedWithCode(1), "\ncmt: HcmtElement::initFEMreg: s0, sN.\n");
    EXPECT_EXIT(HcmtElement(MHF, m, 0.0, 1.0, 0.0), ExitedWithCode(1), "HcmtElement::initFEMreg: ds <= 0");
    EXPECT_EXIT(HcmtElement(MHF, m, 0.0, 1.0, -0.1), ExitedWithCode(1), "HcmtElement::initFEMreg: ds <= 0");
    // The range asks for 2e15 / 0.01 = 2e17 steps, far more than a 32-bit int can count.
    EXPECT_EXIT(HcmtElement(MHF, m, -1e15, 1e15, 0.01), ExitedWithCode(1), "HcmtElement::initFEMreg: too many steps");
    Circuit c(1, 2);
    c.hx = testslabs::dv({-0.11, 0.11});
    c.lambda = LAMBDA;
    c.n.init(1.45);
    c.hz = testslabs::dv({0.5, 1.5, 2.5});
    // Equal coarse and fine steps are already refused; the accepted grids above all have ds_hom
    // larger than ds_disc.
    EXPECT_EXIT(HcmtElement(MHF, m, c, 0.0, 3.0, 0.1, 0.1), ExitedWithCode(1), "HcmtElement::initFEMstr: d_s");
    EXPECT_EXIT(HcmtElement(MHF, m, c, 0.0, 3.0, 1.0, 0.0), ExitedWithCode(1), "HcmtElement::initFEMstr: ds <= 0");
    EXPECT_EXIT(HcmtElement(MHF, m, c, 3.0, 0.0, 1.0, 0.1), ExitedWithCode(1), "HcmtElement::initFEMstr: s0, sN");
    EXPECT_EXIT(HcmtElement(MHF, m, c, 0.0, 3.0, 1e-5, 1e-6), ExitedWithCode(1), "HcmtElement::initFEMstr: maxnp");
    // The first list is out of order, the second repeats 1.5: the positions have to increase
    // strictly.
    for (const std::vector<double>& d : {std::vector<double>{1.5, 0.5, 2.5}, std::vector<double>{0.5, 1.5, 1.5}}) {
        c.hz = testslabs::dv(d);
        EXPECT_EXIT(HcmtElement(MHF, m, c, 0.0, 3.0, 1.0, 0.1), ExitedWithCode(1),
                    "HcmtElement::initFEMstr: positions not increasing");
    }
    // Positions closer than 1e-8 to s0 would place nodes below it.
    c.hz = testslabs::dv({-5e-9, 1e-10, 2.5});
    EXPECT_EXIT(HcmtElement(MHF, m, c, 0.0, 3.0, 1.0, 0.1), ExitedWithCode(1),
                "HcmtElement::initFEMstr: nodes not increasing");
}

// ---------------------------------------------------------------- constructors

TEST(HcmtConstructors, ModeElementsAndSources)
{
    const HcmtElement f(MHF, siwireTE(), 0.0, 2.0, 0.5);
    const HcmtElement b(MHB, siwireTE(), 0.0, 2.0, 0.5);
    EXPECT_EQ(f.pol, TE);
    EXPECT_DOUBLE_EQ(f.k0, siwireTE().k0);
    EXPECT_DOUBLE_EQ(f.invommu0, siwireTE().invommu0);
    EXPECT_EQ(f.recEli, -1);
    EXPECT_EQ(b.recEli, -1);
    // Forward and backward patterns: exp(-i beta z) and exp(+i beta z).
    const double z = 0.8, beta = siwireTE().beta;
    // Dividing by the mode profile and the hat leaves the bare phase factor. This needs a z inside
    // hat 1, which spans 0 to 1: at 0.8 its value is 0.4.
    const Complex ef = f.el_field(fcEy, 1, 0.05, z) / siwireTE().field(EY, 0.05) / f.elf(1, z);
    const Complex eb = b.el_field(fcEy, 1, 0.05, z) / siwireTE().field(EY, 0.05) / b.elf(1, z);
    EXPECT_NEAR(ef.re, std::cos(beta * z), 1e-13);
    EXPECT_NEAR(ef.im, -std::sin(beta * z), 1e-13);
    EXPECT_NEAR(eb.im, std::sin(beta * z), 1e-13);
    // Backward Hx is reversed.
    EXPECT_NEAR((b.el_field(fcHx, 1, 0.05, 0.0) + f.el_field(fcHx, 1, 0.05, 0.0)).abs(), 0.0, 1e-18);

    const HcmtElement s(SRC, TE, 1.3, -2, 0.1, 0.2, 1.5, 0.2, 2.0, 0.1);
    EXPECT_DOUBLE_EQ(s.k0, TWOPI / 1.3);
    EXPECT_DOUBLE_EQ(s.invommu0, INVOMMU0_PER_LAMBDA * 1.3);
    EXPECT_EQ(s.recEli, -1);
    // From 0.2 to 2.0 in steps of 0.1 makes 18 intervals.
    EXPECT_EQ(s.Ns, 18);
    // Order -2: Hankel order 2 with the angular factor exp(+2 i theta).
    const double kn = TWOPI / 1.3 * 1.5, x = 0.1 + 0.6, zz = 0.2 + 0.8, r = 1.0;
    const double th = std::atan2(0.8, 0.6);
    const Complex want = hankel_H_2(2, kn * r) * expi(2.0 * th);
    const Complex got = s.el_field(fcEy, 8, x, zz) / s.elf(8, r);
    EXPECT_NEAR((got - want).abs(), 0.0, 1e-13);
}

TEST(HcmtConstructors, Refusals)
{
    const Mode m = siwireTE();
    const Mode tm = mode(siwire(), TM);
    // Each constructor accepts only the type tags that fit its argument list; a source cannot be
    // built from a mode, nor a beam from the arguments of a source.
    EXPECT_EXIT(HcmtElement(SRC, m, 0.0, 1.0, 0.1), ExitedWithCode(1), "\ncmt: HcmtElement constructor, mode.\n");
    EXPECT_EXIT(HcmtElement(SRC, TM, 1.55, 0, 0, 0, 1.5, 0.5, 2.0, 0.1), ExitedWithCode(1),
                "\ncmt: TM polarization: not yet implemented.\n");
    EXPECT_EXIT(HcmtElement(GBM, TE, 1.55, 0, 0, 0, 1.5, 0.5, 2.0, 0.1), ExitedWithCode(1),
                "HcmtElement constructor, source");
    EXPECT_EXIT(HcmtElement(SRC, TE, 0.0, 0, 0, 0, 1.5, 0.5, 2.0, 0.1), ExitedWithCode(1),
                "HcmtElement constructor, source: wavelength <= 0");
    // The inner radius of the first support, s0 - ds, must be positive.
    EXPECT_EXIT(HcmtElement(SRC, TE, 1.55, 0, 0, 0, 1.5, 0.05, 2.05, 0.1), ExitedWithCode(1),
                "HcmtElement constructor, source: s0 - ds <= 0");
    EXPECT_EXIT(HcmtElement(SRC, TE, 1.55, 0, 0, 0, 1.5, 0.0, 2.0, 0.1), ExitedWithCode(1),
                "HcmtElement constructor, source: s0 - ds <= 0");

    EXPECT_EXIT(HcmtElement(SRC, TE, 1.55, 1.0, 0, 0, 0.0, 1.5, -1, 1, 0.1), ExitedWithCode(1),
                "\ncmt: HcmtElement constructor, Gaussian beam.\n");
    EXPECT_EXIT(HcmtElement(GBM, TE, -1.0, 1.0, 0, 0, 0.0, 1.5, -1, 1, 0.1), ExitedWithCode(1),
                "Gaussian beam: wavelength <= 0");
    EXPECT_EXIT(HcmtElement(GBM, TE, 1.55, 0.0, 0, 0, 0.0, 1.5, -1, 1, 0.1), ExitedWithCode(1),
                "Gaussian beam: w <= 0");
    EXPECT_EXIT(HcmtElement(GBM, TE, 1.55, 1.0, 0, 0, 0.0, -1.5, -1, 1, 0.1), ExitedWithCode(1),
                "Gaussian beam: n <= 0");
    // kn w = 1/sqrt(2): the waist would carry no power.
    const double w = 1.55 / (TWOPI * 1.5) / std::sqrt(2.0);
    EXPECT_EXIT(HcmtElement(GBM, TM, 1.55, w, 0, 0, 0.0, 1.5, -1, 1, 0.1), ExitedWithCode(1),
                "Gaussian beam: 2 kn\\^2 w\\^2 <= 1");

    const Waveguide sym = siwire();
    const Mode a = mode(sym, TE, 0);
    EXPECT_EXIT(HcmtElement(MHF, a, a, 0, 0), ExitedWithCode(1), "\ncmt: HcmtElement constructor, resonance.\n");
    EXPECT_EXIT(HcmtElement(RES, tm, a, 0, 0), ExitedWithCode(1), "TM polarization: not yet implemented");
    EXPECT_EXIT(HcmtElement(RES, a, tm, 0, 0), ExitedWithCode(1), "RES element: polarization mismatch");
    const Mode other = mode(siwire(0.3), TE, 0);
    EXPECT_EXIT(HcmtElement(RES, a, other, 0, 0), ExitedWithCode(1), "RES element: waveguide mismatch");
    // The same mode is passed twice, here and in the symmetry case, so that the check for
    // differing waveguides cannot answer first.
    const Mode two = mode(sipair(0.3), TE, 0);
    EXPECT_EXIT(HcmtElement(RES, two, two, 0, 0), ExitedWithCode(1), "RES element: only one core layer allowed");
    // One core layer, but outer indices of 1.45 and 1.0, so only the symmetry condition is broken.
    const Mode asym = mode(testslabs::slab3(1.45, 3.45, 0.3, 1.0, LAMBDA), TE, 0);
    EXPECT_EXIT(HcmtElement(RES, asym, asym, 0, 0), ExitedWithCode(1), "RES element: symmetry");
}

TEST(HcmtConstructors, Resonator)
{
    const Waveguide w = testslabs::slab({1.0, 1.6}, {1.45, 2.0, 1.45}, LAMBDA);
    const Mode a = mode(w, TE, 0), b = mode(w, TE, 1);
    const HcmtElement r(RES, a, b, 0.3, -0.2);
    // A resonator has no nodes along an axis: one coefficient, and empty tables of hat supports.
    EXPECT_EQ(r.Ns, 0);
    EXPECT_EQ(r.u.nel, 1);
    EXPECT_EQ(r.sbeg.nel, 0);
    EXPECT_EQ(r.recEli, -1);
    // Both modes are centred on the core.
    EXPECT_NEAR(r.mode.wg.hx(0), -0.3, 1e-14);
    // The core from 1.0 to 1.6 is shifted by its centre 1.3, which puts its boundaries at -0.3 and
    // 0.3.
    EXPECT_NEAR(r.rmode.wg.hx(1), 0.3, 1e-14);
    // The field is antisymmetric under exchanging dx and dz and vanishes on the diagonal.
    const double x = 0.3 + 0.17, z = -0.2 - 0.41;
    EXPECT_NEAR(r.el_field(fcEy, 0, 0.3 + 0.25, -0.2 + 0.25).abs(), 0.0, 1e-12 * r.el_field(fcEy, 0, x, z).abs());
    EXPECT_NEAR((r.el_field(fcEy, 0, x, z) + r.el_field(fcEy, 0, 0.3 - 0.41, -0.2 + 0.17)).abs(), 0.0,
                1e-12 * r.el_field(fcEy, 0, x, z).abs());
    // The tolerances above are relative to the field at this point, so it must be clearly
    // different from 0 for them to mean anything.
    EXPECT_GT(r.el_field(fcEy, 0, x, z).abs(), 0.1);
    // Its single coefficient scales the whole field: the amplitude is that constant.
    HcmtElement rc = r;
    rc.u(0) = Complex(2.0, 0.0);
    // With a single constant coefficient the position handed to amp does not matter; 5.0 is
    // arbitrary.
    EXPECT_EQ(rc.amp(5.0).re, 2.0);
    // A mode whose upper tail is raised has an extent off the core centre: refused.
    Mode off = b;
    // Scaling both coefficients of the last piece raises the upper tail, which then falls to the
    // cropping level further out while the lower end stays put. The waveguide itself is unchanged,
    // so the mismatch check still passes.
    off.piece[off.N - 1].A *= 10.0;
    off.piece[off.N - 1].B *= 10.0;
    EXPECT_EXIT(HcmtElement(RES, a, off, 0, 0), ExitedWithCode(1), "RES element: geometry");
}

// ---------------------------------------------------------------- hat functions, amplitudes

TEST(HcmtAmplitude, HatFunctions)
{
    HcmtElement e(MHF, siwireTE(), 0.0, 1.0, 0.25);
    ASSERT_EQ(e.Ns, 4);
    // At its own node a hat has two slopes; d_elf returns the rising one, 1 / 0.25 = 4.
    EXPECT_DOUBLE_EQ(e.d_elf(2, 0.5), 4.0);
    EXPECT_DOUBLE_EQ(e.d_elf(2, 0.6), -4.0);
    EXPECT_DOUBLE_EQ(e.d_elf(0, 0.1), -4.0);
    EXPECT_DOUBLE_EQ(e.d_elf(4, 0.9), 4.0);
    // An index outside 0 to Ns gives 0 and does not end the program.
    EXPECT_EQ(e.elf(5, 0.5), 0.0);
    EXPECT_EQ(e.elf(-1, 0.5), 0.0);
    // Hats sum to 1 everywhere, also far outside [s0, sN].
    e.u.init(Complex(1.0, 0.0));
    for (double s : {-7.0, -0.01, 0.0, 0.13, 0.5, 0.77, 1.0, 1.2, 40.0}) {
        EXPECT_NEAR(e.amp(s).re, 1.0, 1e-15) << s;
        double sd = 0.0;
        for (int k = 0; k <= e.Ns; ++k) sd += e.d_elf(k, s);
        // At a node the slope depends on which flank is taken, so multiples of 0.25 are skipped.
        // They are exact in binary, which makes the comparison with 0 reliable. Of the points
        // outside the range, -0.01 and 1.2 remain.
        if (std::fmod(s, 0.25) != 0.0) {
            EXPECT_NEAR(sd, 0.0, 1e-12) << s;
        }
    }
    // A single inner hat: 1 at its node, 0.5 half-way, 0 at and beyond its ends.
    e.u.init(Complex(0.0, 0.0));
    e.u(2) = Complex(1.0, 0.0);
    // Pairs of position and expected amplitude; hat 2 is centred at 0.5 and ends at 0.25 and 0.75.
    const double vals[][2] = {{0.5, 1.0}, {0.375, 0.5}, {0.625, 0.5}, {0.25, 0.0}, {0.75, 0.0}, {0.1, 0.0}, {0.9, 0.0}};
    for (const auto& v : vals) EXPECT_NEAR(e.amp(v[0]).re, v[1], 1e-15) << v[0];
}

TEST(HcmtAmplitude, AmplitudeFiles)
{
    // The amplitude files are written and read back by bare name, so the directory has to exist
    // before the first amp2file and last until the end of the test.
    ScopedTempDir tmp;
    HcmtElement e(MHB, siwireTE(), -1.0, 1.0, 0.5);
    e.u(1) = Complex(2.0, -1.0);
    CaptureStderr();
    // A single point is placed at the middle of the interval, here 0.5. The two characters go into
    // the file name, and the kind of value sets its last letter: r, i or m.
    e.amp2file(REP, Interval(0.0, 1.0), 1, '0', '1');
    std::string err = GetCapturedStderr();
    EXPECT_EQ(err, "   Re a_MHB01 [0, 1] (1) >> aMHB01r.xyf\n");
    double s, v;
    ASSERT_EQ(std::sscanf(readfile("aMHB01r.xyf").c_str(), "%lf %lf", &s, &v), 2);
    EXPECT_EQ(s, 0.5);
    EXPECT_DOUBLE_EQ(v, 0.0);  // the node 0.5 carries coefficient 0

    CaptureStderr();
    // Without an interval the range is that of the nodes plus one step of 0.5 on each side,
    // sampled at 1000 points.
    e.amp2file('4', '2');
    err = GetCapturedStderr();
    EXPECT_EQ(err, "   |a_MHB42| [-1.5, 1.5] (1000) >> aMHB42m.xyf\n");
    std::istringstream in(readfile("aMHB42m.xyf"));
    std::vector<double> xs, ys;
    while (in >> s >> v) {
        xs.push_back(s);
        ys.push_back(v);
    }
    ASSERT_EQ(xs.size(), 1000u);
    EXPECT_DOUBLE_EQ(xs[0], -1.5);
    EXPECT_DOUBLE_EQ(xs[999], 1.5);
    // Both ends are sampled, so 1000 points make 999 steps.
    EXPECT_NEAR(xs[1] - xs[0], 3.0 / 999, 1e-14);
    // Point 333 lies at -1.5 + 333 * 3 / 999 = -0.5, the node with the coefficient 2 - i, so the
    // peak value sqrt(5) is compared.
    EXPECT_NEAR(ys[333], e.amp(xs[333]).abs(), 1e-14);

    CaptureStderr();
    e.amp2files('0', '0');
    err = GetCapturedStderr();
    EXPECT_EQ(err, "a_MHB00 [-1.5, 1.5]:\n   Re: (1000) >> aMHB00r.xyf\n   Im: (1000) >> aMHB00i.xyf\n"
                   "  |.|: (1000) >> aMHB00m.xyf\n");
    EXPECT_TRUE(nonemptyfile("aMHB00i.xyf"));
    EXPECT_EXIT(e.amp2file(MOD, Interval(0, 1), 0, '0', '0'), ExitedWithCode(1), "\ncmt: amp2file: np <= 0.\n");
    // The number still fits into a 32-bit int; it is the limit on points that refuses it.
    EXPECT_EXIT(e.amp2file(MOD, Interval(0, 1), 2000000000, '0', '0'), ExitedWithCode(1),
                "\ncmt: amp2file: 2000000000 points, more than the limit of 10000000.\n");
}

TEST(HcmtListing, Info)
{
    struct Case { HcmtElement e; std::string want; };
    HcmtElement m(MVD, siwireTE(), 0.0, 2.0, 0.5);
    m.ain = Complex(0.0, 2.0);
    char nb[64];
    // The effective index is formatted with %g, so the expected text follows the computed mode
    // instead of a fixed number.
    std::snprintf(nb, sizeof nb, "%g", siwireTE().neff);
    const Waveguide w = testslabs::slab({1.0, 1.6}, {1.45, 2.0, 1.45}, LAMBDA);
    // The number after # counts nodes, not intervals: 2 / 0.5 + 1 = 5, and 19 for the source. The
    // beam angle PI / 4 is listed in degrees, and the resonator shows its core width 0.6 in place
    // of a grid.
    const std::vector<Case> cases{
        {m, "MVD TE00 lambda=1.55 neff=" + std::string(nb) + " |a_in|^2=4\n    FEM-disc.: [0, 2] #5\n"},
        {HcmtElement(SRC, TE, 1.3, -2, 0.1, 0.2, 1.5, 0.2, 2.0, 0.1),
         "SRC TE ord=-2 x0=0.1 z0=0.2 lambda=1.3 |a_in|^2=0\n    FEM-disc.: [0.2, 2] #19\n"},
        {HcmtElement(GBM, TM, 1.55, 1.0, 0.5, -1.0, PI / 4, 1.5, -1.0, 1.0, 0.5),
         "GBM TM lambda=1.55 w=1 n=1.5 al=45 x0=0.5 z0=-1 |a_in|^2=0\n    FEM-disc.: [-1, 1] #5\n"},
        {HcmtElement(RES, mode(w, TE, 0), mode(w, TE, 1), 0.3, -0.2),
         "RES TE lambda=1.55 w=0.6 x0=0.3 z0=-0.2\n    Amp.\n"}};
    for (const Case& c : cases) {
        // Reading the captured text also ends the capture, so each case needs a new one and sees
        // only its own listing.
        CaptureStderr();
        c.e.info();
        EXPECT_EQ(GetCapturedStderr(), c.want);
    }
}

}  // namespace

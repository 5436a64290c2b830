// Mode sets as fields over their whole slab: the energy of a unit-power mode against the
// group index of the slab's dispersion, and superpositions of modes that a decoupled
// search found each on its own part of the slab, drawn and weighted over the whole slab.

#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "bep/bepfld.h"
#include "numerics/physconst.h"
#include "slab/slamarr.h"
#include "slab/vosko.h"
#include "tests/slabs.h"
#include "tests/testutil.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using testslabs::slab3;

Waveguide film(double lambda) { return slab3(1.45, 2.0, 0.4, 1.0, lambda); }

ModeArray guided(const Waveguide& wg, Polarization p)
{
    ModeArray ma;
    modeanalysis(wg, p, ma, 1);
    return ma;
}

// Midpoint rule on each layer of the film and on the two tails (6 um, where the guided
// fields have decayed below 1e-10 of their maximum).
double integrate(const std::function<double(double)>& f)
{
    const double b[4] = {-6.0, 0.0, 0.4, 6.4};
    double s = 0.0;
    for (int k = 0; k < 3; ++k) {
        const int n = 40000;
        const double h = (b[k + 1] - b[k]) / n;
        for (int i = 0; i < n; ++i) s += h * f(b[k] + (i + 0.5) * h);
    }
    return s;
}

TEST(ModeSetEnergy, UnitPowerModeStoresItsGroupIndexOverC)
{
    // A guided mode of unit power stores the energy ng / c per unit length along z, with
    // the group index ng = neff - lambda dneff/dlambda from the dispersion of the slab;
    // its electric and magnetic energies are equal.
    const double c = 1.0 / PERIOD_FS_PER_LAMBDA;  // um/fs
    for (Polarization p : {TE, TM}) {
        const ModeArray ma = guided(film(1.55), p);
        const double d = 1e-4;
        const double ng = ma(0).neff - 1.55 * (guided(film(1.55 + d), p)(0).neff -
                                               guided(film(1.55 - d), p)(0).neff) / (2 * d);
        Cvector fa(ma.num), ba(ma.num);
        fa(0) = Complex(1.0);
        const double w = integrate([&](double x) { return ma.lfs(fa, ba, mW, x, 0.7); });
        EXPECT_NEAR(w * c / ng, 1.0, 2e-6) << polchr(p);
        const Waveguide wg = film(1.55);
        const double we =
            integrate([&](double x) { return EPS0_FIELDUNITS * wg.eps(x) * ma.lfs(fa, ba, qE, x, 0.0); });
        const double wm = integrate([&](double x) { return MU0_FIELDUNITS * ma.lfs(fa, ba, qH, x, 0.0); });
        EXPECT_NEAR(we / wm, 1.0, 1e-6) << polchr(p);
    }
}

// The one-segment bidirectional field that holds the superposition over wg.
BepField onesegment(const ModeArray& ma, const Cvector& f, const Cvector& b, const Waveguide& wg)
{
    SegWgStruct st(-1);
    st(0) = wg;
    BepField bf(st);
    bf(0) = ma;
    bf.setf(0, SBLEFT, f);
    bf.setf(0, SBRIGHT, f);
    bf.setb(0, SBLEFT, b);
    bf.setb(0, SBRIGHT, b);
    bf.check();
    return bf;
}

TEST(ModeSetWholeSlab, ModesOfDecoupledPartsAreDrawnOverTheWholeSlab)
{
    // Cores 20 um apart: every guided mode is found on its own core and carries the slab
    // of that core alone, continued by the gap.
    ScopedTempDir tmp;
    const Waveguide wg = testslabs::slab({0.0, 0.4, 20.4, 20.9}, {1.45, 2.0, 1.45, 1.8, 1.45}, 1.55);
    const ModeArray ma = guided(wg, TE);
    ASSERT_GE(ma.num, 2);
    bool bottom = false, top = false;
    for (int i = 0; i < ma.num; ++i) {
        ASSERT_EQ(ma(i).special, 2);
        EXPECT_LT(ma(i).wg.nx, wg.nx);
        bottom = bottom || ma(i).wg.hx(0) == 0.0;
        top = top || ma(i).wg.hx(ma(i).wg.nx) == 20.9;
    }
    ASSERT_TRUE(bottom && top);

    Cvector f(ma.num), b(ma.num);
    for (int i = 0; i < ma.num; ++i) f(i) = Complex(1.0, 0.1 * i);
    // Every script is that of the one-segment field over the whole slab: geometry
    // sketch, interface sections and index map show both cores.
    const BepField bf = onesegment(ma, f, b, wg);
    struct Case {
        const char* file;
        std::function<void()> set, field;
    };
    const double xb = -1.0, xe = 22.0, zb = 0.0, ze = 3.0;
    const Case cases[] = {
        {"plmEy01I.m", [&] { ma.plot(f, b, EY, MOD, xb, xe, zb, ze, 47, 7, '0', '1'); },
         [&] { bf.plot(EY, MOD, xb, xe, zb, ze, 47, 7, '0', '1'); }},
        {"plmW01I.m", [&] { ma.plot(f, b, xb, xe, zb, ze, 47, 7, '0', '1'); },
         [&] { bf.plot(xb, xe, zb, ze, 47, 7, '0', '1'); }},
        {"plfEy01F.m", [&] { ma.fplot(f, b, EY, xb, xe, zb, ze, 93, 7, '0', '1'); },
         [&] { bf.fplot(EY, xb, xe, zb, ze, 93, 7, '0', '1'); }},
        {"fld01A.m", [&] { ma.viewer(f, b, xb, xe, zb, ze, 47, 7, '0', '1'); },
         [&] { bf.viewer(xb, xe, zb, ze, 47, 7, '0', '1'); }},
    };
    for (const Case& c : cases) {
        CaptureStderr();
        c.set();
        const std::string bytes = readfile(c.file);
        c.field();
        GetCapturedStderr();
        EXPECT_EQ(readfile(c.file), bytes) << c.file;
    }
    // The energy density takes the permittivity of the core that holds the point.
    for (double x : {0.2, 10.0, 20.6}) {
        Complex e[6];
        ma.emfield(f, b, x, 0.0, e[0], e[1], e[2], e[3], e[4], e[5]);
        const double w = 0.25 * (EPS0_FIELDUNITS * wg.eps(x) * e[1].sqabs() +
                                 MU0_FIELDUNITS * (e[3].sqabs() + e[5].sqabs()));
        EXPECT_NEAR(ma.endens(f, b, x, 0.0), w, 1e-13 * w) << x;
    }
}

}  // namespace

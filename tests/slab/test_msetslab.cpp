// Mode sets as fields over their whole slab: the energy of a unit-power mode against the
// group index of the slab's dispersion, and superpositions of modes that a decoupled
// search found each on its own part of the slab, drawn and weighted over the whole slab.

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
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
        const ModeArray ma = guided(testslabs::film(2.0, 0.4, 1.55), p);
        const double d = 1e-4;
        const double ng = ma(0).neff - 1.55 * (guided(testslabs::film(2.0, 0.4, 1.55 + d), p)(0).neff -
                                               guided(testslabs::film(2.0, 0.4, 1.55 - d), p)(0).neff) / (2 * d);
        Cvector fa(ma.num), ba(ma.num);
        fa(0) = Complex(1.0);
        const double w = integrate([&](double x) { return ma.lfs(fa, ba, mW, x, 0.7); });
        EXPECT_NEAR(w * c / ng, 1.0, 2e-6) << polchr(p);
        const Waveguide wg = testslabs::film(2.0, 0.4, 1.55);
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
        {"plpEy01I.m", [&] { ma.phasemap(f, b, EY, xb, xe, zb, ze, 47, 7, '0', '1'); },
         [&] { bf.phasemap(EY, xb, xe, zb, ze, 47, 7, '0', '1'); }},
        {"anEy01M.m", [&] { ma.movie(f, b, xb, xe, zb, ze, 47, 7, 4, '0', '1'); },
         [&] { bf.movie(xb, xe, zb, ze, 47, 7, 4, '0', '1'); }},
        {"faEy01M.m", [&] { ma.fmovie(f, b, xb, xe, zb, ze, 93, 7, 4, '0', '1'); },
         [&] { bf.fmovie(xb, xe, zb, ze, 93, 7, 4, '0', '1'); }},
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

// The guided modes of a thick film (two or more per polarisation) as a superposition with
// forward and backward waves.
struct FilmSet
{
    Waveguide wg = slab3(1.45, 2.0, 1.2, 1.0, 1.55);
    ModeArray ma;
    Cvector f, b;
    explicit FilmSet(Polarization p)
    {
        modeanalysis(wg, p, ma, 1);
        f = Cvector(ma.num);
        b = Cvector(ma.num);
        for (int i = 0; i < ma.num; ++i) {
            f(i) = Complex(1.0 - 0.2 * i, 0.3 * i);
            b(i) = Complex(0.1 * i, -0.25);
        }
    }
};

// Forward waves referenced at z0 and backward ones at z1 are the waves referenced at 0
// with the amplitudes carried over -z0 and -z1: every local quantity agrees.
TEST(ModeSetFields, ReferencePositionsOfTheForwardAndBackwardWaves)
{
    for (Polarization p : {TE, TM}) {
        const FilmSet s(p);
        ASSERT_GE(s.ma.num, 2);
        const double z0 = 0.37, z1 = -1.1;
        Cvector f0(s.ma.num), b0(s.ma.num);
        for (int i = 0; i < s.ma.num; ++i) {
            f0(i) = s.f(i) * s.ma(i).efac(FORW, -z0);
            b0(i) = s.b(i) * s.ma(i).efac(BACK, -z1);
        }
        for (double x : {-0.3, 0.5, 1.4})
            for (double z : {0.0, 0.8}) {
                for (FSid id : {mE, mH, qE, qH, mW}) {
                    const double want = s.ma.lfs(f0, b0, id, x, z);
                    EXPECT_NEAR(s.ma.lfs(s.f, s.b, id, x, z, z0, z1), want, 1e-12 * want) << p << id << x << z;
                }
                const double w = s.ma.endens(f0, b0, x, z);
                EXPECT_NEAR(s.ma.endens(s.f, s.b, x, z, z0, z1), w, 1e-12 * w);
                // The reference positions matter.
                EXPECT_GT(std::fabs(s.ma.lfs(s.f, s.b, qE, x, z) - s.ma.lfs(f0, b0, qE, x, z)), 1e-6 * w);
            }
    }
}

// A perturbed forward field: the shift p of mode k multiplies its wave by
// exp(-i Re p z) exp(Im p z); without shifts it is the forward superposition.
TEST(ModeSetFields, PerturbedForwardField)
{
    const FilmSet s(TE);
    const int n = s.ma.num;
    Cvector pert(n), none(n), zero(n);
    pert(1) = Complex(0.02, -0.05);
    for (double z : {0.0, 1.7}) {
        for (Fcomp c : {EY, HX, HZ}) {
            const Complex u = s.ma.pfield(s.f, none, c, 0.3, z);
            EXPECT_LT((u - s.ma.field(s.f, zero, c, 0.3, z)).abs(), 1e-13 * (1.0 + u.abs())) << c;
            // Only mode 1 changes.
            Cvector only1(n);
            only1(1) = s.f(1);
            const Complex d = s.ma.pfield(s.f, pert, c, 0.3, z) - u;
            const Complex want = s.ma.pfield(only1, none, c, 0.3, z) * (expi(-0.02 * z) * std::exp(-0.05 * z) - 1.0);
            EXPECT_LT((d - want).abs(), 1e-13 * (1.0 + u.abs())) << c << " " << z;
        }
        const double sz = s.ma.pfield(s.f, none, SZ, 0.3, z).re;
        EXPECT_NEAR(sz, s.ma.field(s.f, zero, SZ, 0.3, z).re, 1e-13 * std::fabs(sz));
    }
}

// The deviation from orthonormality: rounding for a box-mode spectrum, the overlap of
// the two modes for a set that holds the fundamental modes of two different films.
TEST(ModeSetFields, OrthonormalityDeviation)
{
    ModeArray box;
    // A window in which every mode meets both walls.
    modespectrum(slab3(1.45, 2.0, 0.3, 1.0, 1.55), TE, Interval(-1.0, 1.3), 12, box, 1);
    CaptureStderr();
    EXPECT_LT(box.orthonormality(), 1e-10);
    EXPECT_EQ(GetCapturedStderr().rfind("DevNorm: ", 0), 0u);
    ModeArray two, other;
    modeanalysis(slab3(1.45, 2.0, 0.4, 1.0, 1.55), TE, two, 1);
    modeanalysis(slab3(1.45, 2.0, 0.6, 1.0, 1.55), TE, other, 1);
    ModeArray mix;
    mix.add(two(0));
    mix.add(other(0));
    const double o = std::fmax(two(0).overlap(FORW, other(0), FORW).abs(), other(0).overlap(FORW, two(0), FORW).abs());
    CaptureStderr();
    EXPECT_NEAR(mix.orthonormality(), o, 1e-12);
    GetCapturedStderr();
    EXPECT_GT(o, 0.5);
}

// The transferred power over a range of lengths is that of each length, ends included,
// and the power file holds the same values line by line.
TEST(ModeSetFields, PowerTransferOverARangeAndItsFile)
{
    ScopedTempDir tmp;
    // Two cores: the power of the left core's mode oscillates between the cores.
    const Waveguide wg = testslabs::slab({0.0, 0.3, 0.8, 1.1}, {1.45, 1.8, 1.45, 1.8, 1.45}, 1.55);
    ModeArray sup, left;
    modeanalysis(wg, TE, sup, 1);
    modeanalysis(slab3(1.45, 1.8, 0.3, 1.45, 1.55), TE, left, 1);
    ASSERT_GE(sup.num, 2);
    Cvector pert(1);
    pert(0) = Complex(0.0, -0.01);
    const Dvector p = sup.iopower(left(0), left(0), pert, 5, 0.0, 40.0);
    ASSERT_EQ(p.nel, 5);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(p(k), sup.iopower(left(0), left(0), pert, 10.0 * k)) << k;
    double lowest = p(0);
    for (int k = 1; k < 5; ++k) lowest = std::fmin(lowest, p(k));
    EXPECT_LT(lowest, 0.9 * p(0));
    EXPECT_EQ(sup.iopower(left(0), left(0), pert, 1, 0.0, 40.0)(0), sup.iopower(left(0), left(0), pert, 20.0));
    CaptureStderr();
    sup.writeiopower(left(0), left(0), pert, 5, 0.0, 40.0, '0', '3');
    GetCapturedStderr();
    std::istringstream in(readfile("tepow03.xyf"));
    int lines = 0;
    for (double l, v; in >> l >> v; ++lines) {
        EXPECT_NEAR(l, 10.0 * lines, 1e-9);
        EXPECT_NEAR(v, p(lines), 1e-6 * p(0));
    }
    EXPECT_EQ(lines, 5);
}

TEST(ModeSetWholeSlab, PlotsRefuseWhatTheSetCannotDraw)
{
    // Refusals in the mode set's own words, before any file is written.
    ScopedTempDir tmp;
    const Waveguide wg = testslabs::film(2.0, 0.4, 1.55);
    const ModeArray te = guided(wg, TE);
    ModeArray mixed = te;
    mixed.add(guided(wg, TM)(0));
    const Cvector f(te.num), b(te.num), fm(mixed.num), bm(mixed.num), shortf(te.num + 1);
    struct Case {
        std::function<void()> write;
        const char* msg;
    };
    const Case cases[] = {
        {[&] { te.plot(shortf, b, EY, MOD, -1, 1, 0, 1, 9, 9, '0', '1'); }, "plot: array length mismatch"},
        {[&] { mixed.viewer(fm, bm, -1, 1, 0, 1, 9, 9, '0', '1'); }, "plot: polarizations mixed"},
        {[&] { te.fplot(f, b, EY, -1, 1, 0, 1, 1, 9, '0', '1'); }, "discretized field: npx, npz"},
        {[&] { te.movie(f, b, -1, 1, 1, 0, 9, 9, 4, '0', '1'); }, "movie: empty window"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(c.write(), ::testing::ExitedWithCode(1), std::string("slamarr: ") + c.msg + "\\.\n")
            << c.msg;
    EXPECT_FALSE(fileexists("plmEy01I.m"));
    EXPECT_FALSE(fileexists("fld01A.m"));
}

}  // namespace

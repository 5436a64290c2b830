// Slab modes through the transverse resonance: effective indices against the closed-form
// three-layer dispersion relations, modes between walls against their closed forms,
// completion, node counts and labels, power, the bisection, expansion and mirroring.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "slab/slamode.h"
#include "slab/smsweep.h"
#include "slab/vosko.h"
#include "tests/slab/slabref.h"
#include "tests/testutil.h"


namespace {

struct SlabCase {
    const char* name;
    double ns, nf, d, nc, lambda;
};

const SlabCase slabs[] = {
    {"weak", 1.45, 1.5, 1.0, 1.45, 1.55},
    {"asym", 1.45, 2.0, 0.4, 1.0, 1.55},
    {"silicon", 1.444, 3.476, 0.22, 1.444, 1.55},
    {"multimode", 1.45, 1.5, 6.0, 1.40, 1.55},
};

// ---------------------------------------------------------------- dispersion relations

class ThreeLayer : public ::testing::TestWithParam<std::tuple<int, Polarization>> {};

TEST_P(ThreeLayer, GuidedModesMatchDispersionRelation)
{
    const SlabCase& c = slabs[std::get<0>(GetParam())];
    const Polarization p = std::get<1>(GetParam());
    const Waveguide wg = slabref::slab3(c.ns, c.nf, c.d, c.nc, c.lambda);
    const std::vector<double> ref = slabref::threelayer(c.ns, c.nf, c.d, c.nc, c.lambda, p);
    const std::vector<Mode> ms = slabref::guided(wg, p);
    ASSERT_GE(ref.size(), 1u);
    ASSERT_EQ(ms.size(), ref.size()) << c.name;
    const double k0 = 2.0 * PI / c.lambda;
    for (size_t j = 0; j < ms.size(); ++j) {
        const Mode& m = ms[j];
        EXPECT_NEAR(m.neff, std::sqrt(ref[j]) / k0, 1e-10) << c.name << " mode " << j;
        EXPECT_NEAR(m.betaq, ref[j], 1e-10 * ref[j]);
        EXPECT_NEAR(m.power(), 1.0, 1e-12);
        EXPECT_EQ(m.ord, static_cast<int>(j));
        EXPECT_EQ(m.special, 0);
        EXPECT_EQ(m.ppt, PROPAG);
        EXPECT_GT(m.npcB, 0.0);
        EXPECT_LT(m.npcB, 1.0);
        EXPECT_LT(m.checkcontinuity(), 1e-10);
        std::string lbl = std::string("T") + (p == TE ? "E" : "M") + std::to_string(j);
        EXPECT_STREQ(m.ids, lbl.c_str());
        // The count of modes above a value between neighbouring roots.
        EXPECT_EQ(Mode(m).nummodesabove(m.betaq * (1.0 - 1e-9)), static_cast<int>(j) + 1);
        EXPECT_EQ(Mode(m).nummodesabove(m.betaq * (1.0 + 1e-9)), static_cast<int>(j));
    }
}

INSTANTIATE_TEST_SUITE_P(Slabs, ThreeLayer,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3),
                                            ::testing::Values(TE, TM)));

TEST(TravRes, DownwardSweepHasTheSameRoots)
{
    for (Polarization p : {TE, TM}) {
        const Waveguide wg = slabref::slab3(1.45, 2.0, 0.4, 1.0, 1.55);
        const std::vector<double> ref = slabref::threelayer(1.45, 2.0, 0.4, 1.0, 1.55, p);
        Mode m(wg, OPEN, -1e20, OPEN, 1e20, p);
        for (double bq : ref) {
            const double d = 1e-9 * bq;
            EXPECT_LT(m.revtravres(bq - d) * m.revtravres(bq + d), 0.0);
            EXPECT_LT(m.travres(bq - d) * m.travres(bq + d), 0.0);
        }
    }
}

// The scans evaluate their samples several at a time; every value must be the bit of
// the single upward sweep, for TE, TM and weighted trial modes, open sides and walls of
// both kinds, inner and outer layers oscillating or decaying; samples that see a layer in
// different regimes, or an oscillating outer piece at an open side, are left to the
// single sweep.
TEST(TravRes, SamplesSweptTogetherAreTheSingleSweepToTheBit)
{
    const Waveguide five = slabref::slab({0.0, 0.22, 0.42, 0.57}, {1.444, 3.476, 1.444, 2.0, 1.0}, 1.55);
    const Waveguide three = slabref::slab({0.0, 0.22}, {1.444, 3.476, 1.444}, 1.55);
    Dvector ec(5);
    for (int l = 0; l < 5; ++l) ec(l) = 0.5 + l;
    const double k0 = 2.0 * PI / 1.55;
    const double hi = k0 * k0 * 3.476 * 3.476;
    struct Case
    {
        Mode m;
        double lo;  // lower end of the sampled range
    };
    // Open sides above the outer level; walls also below it, where the outer pieces
    // oscillate (down to evanescent bq < 0).
    const double open = k0 * k0 * 1.444 * 1.444, walls = -0.5 * hi;
    const std::vector<Case> cases = {
        {Mode(five, OPEN, -1e20, OPEN, 1e20, TE), open},
        {Mode(five, OPEN, -1e20, OPEN, 1e20, TM), open},
        {Mode(five, ec, OPEN, -1e20, OPEN, 1e20), open},
        {Mode(three, OPEN, -1e20, OPEN, 1e20, TE), open},
        {Mode(five, LIMD, -1.5, LIMN, 2.0, TE), walls},
        {Mode(five, LIMN, -1.5, LIMD, 2.0, TM), walls},
        {Mode(five, ec, LIMD, -1.0, LIMD, 1.5), walls},
        {Mode(three, LIMN, -2.0, LIMN, 2.5, TE), walls},
        {Mode(three, LIMD, -2.0, OPEN, 1e20, TM), open},
    };
    for (const Case& c : cases) {
        const Mode& m = c.m;
        int swept = 0, single = 0;
        for (int k = 0; k < 400; ++k) {
            double bq[slabdetail::NSAMPLES], res[slabdetail::NSAMPLES];
            for (int j = 0; j < slabdetail::NSAMPLES; ++j) bq[j] = hi - (k * 0.997 + j * 0.01) * (hi - c.lo) / 400.0;
            if (!slabdetail::scanresiduals(m, bq, res)) {
                ++single;
                continue;
            }
            ++swept;
            for (int j = 0; j < slabdetail::NSAMPLES; ++j) {
                const double r = slabdetail::scanresidual(m, bq[j]);
                ASSERT_EQ(std::memcmp(&r, &res[j], sizeof r), 0) << m.pol << " bq " << bq[j];
                Mode t = m;
                const double f = t.travres(bq[j]);
                ASSERT_EQ(std::memcmp(&r, &f, sizeof r), 0);
            }
        }
        EXPECT_GT(swept, 300);
        // The first samples start at the level of the core, the linear limit of its piece,
        // and the other layers change regime inside the range: such samples go one by one.
        EXPECT_GE(single, 1);
    }
    // Below the outer level an open side oscillates: nothing is swept together.
    double bq[slabdetail::NSAMPLES], res[slabdetail::NSAMPLES];
    for (int j = 0; j < slabdetail::NSAMPLES; ++j) bq[j] = 0.9 * open - j;
    EXPECT_FALSE(slabdetail::scanresiduals(cases[0].m, bq, res));
    EXPECT_FALSE(slabdetail::scanresiduals(cases[8].m, bq, res));
}

TEST(TravRes, SurfacePlasmonOfSingleInterface)
{
    // One interface, no inner layer: a TM surface wave between permittivities -20 and 1
    // with betaq = k0^2 e1 e2 / (e1 + e2).
    Dvector hx(1), n(2);
    hx(0) = 0.0;
    n(0) = -20.0;
    n(1) = 1.0;
    Waveguide wg(0, hx, 1.0, n);
    wg.special = 1;
    const double k0 = 2.0 * PI;
    const double ref = k0 * k0 * (-20.0) / (-19.0);
    const Mode trial(wg, OPEN, -1e20, OPEN, 1e20, TM);
    ASSERT_EQ(trial.N, 2);
    const std::vector<Mode> ms = slabref::resonances(trial, k0 * k0 * 1.0001, k0 * k0 * 2.0);
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_NEAR(ms[0].betaq, ref, 1e-12 * ref);
    EXPECT_EQ(ms[0].ord, 0);
    EXPECT_NEAR(std::fabs(ms[0].power()), 1.0, 1e-12);
    // No TE counterpart.
    const Mode te(wg, OPEN, -1e20, OPEN, 1e20, TE);
    EXPECT_TRUE(slabref::resonances(te, k0 * k0 * 1.0001, k0 * k0 * 2.0).empty());
}

// ---------------------------------------------------------------- walls

struct WallCase {
    Boundary_type b, t;
    double shift;  // kx W = (m + shift) pi
    int first;     // lowest m
};

TEST(Walls, UniformMediumBetweenWallsMatchesClosedForm)
{
    // A uniform medium, written as three layers, between walls at -1 and 2.1: all modes
    // down to evanescent ones, betaq = k0^2 eps - kx^2.
    const double lambda = 1.0, nn = 1.5, bpb = -1.0, bpt = 2.1, W = bpt - bpb;
    const double k0 = 2.0 * PI / lambda;
    const Waveguide wg = slabref::slab3(nn, nn, 1.0, nn, lambda);
    const WallCase cases[] = {{LIMD, LIMD, 1.0, 0}, {LIMN, LIMN, 0.0, 1}, {LIMD, LIMN, 0.5, 0},
                              {LIMN, LIMD, 0.5, 0}};
    for (const WallCase& c : cases) {
        for (Polarization p : {TE, TM}) {
            const Mode trial(wg, c.b, bpb, c.t, bpt, p);
            const double top = k0 * k0 * nn * nn;
            const std::vector<Mode> ms = slabref::resonances(trial, -60.0, top - 1e-6, 20000);
            ASSERT_GE(ms.size(), 6u);
            for (size_t j = 0; j < ms.size(); ++j) {
                const double kx = (j + c.first + c.shift) * PI / W;
                const double ref = top - kx * kx;
                EXPECT_NEAR(ms[j].betaq, ref, 1e-10 * std::fmax(1.0, std::fabs(ref)));
                EXPECT_NEAR(std::fabs(ms[j].power()), 1.0, 1e-12);
                EXPECT_EQ(ms[j].ppt, ref < 0 ? EVANESC : PROPAG);
                // The node count on the open interval between the walls.
                EXPECT_EQ(ms[j].ord, static_cast<int>(j + c.first));
                EXPECT_EQ(Mode(ms[j]).nummodesabove(ms[j].betaq + 1e-7),
                          static_cast<int>(j + c.first));
            }
        }
    }
}

TEST(Walls, NeumannGroundModeAtTheLinearLimit)
{
    // Between two Neumann walls the ground mode is flat with betaq = k0^2 eps exactly:
    // every piece is at the linear limit g = 1e-20.
    const double lambda = 1.0, k0 = 2.0 * PI;
    const Waveguide wg = slabref::slab3(1.5, 1.5, 1.0, 1.5, lambda);
    Mode m(wg, LIMN, -1.0, LIMN, 2.0, TE);
    const double bq = k0 * k0 * 2.25;
    const double r = m.travres(bq);
    EXPECT_TRUE(std::isfinite(r));
    for (int l = 0; l < m.N; ++l) {
        EXPECT_EQ(m.piece[l].bhv, OSC);
        EXPECT_EQ(m.piece[l].g, 1e-20);
    }
    m.polish(bq);
    EXPECT_EQ(m.ord, 0);
    EXPECT_NEAR(m.power(), 1.0, 1e-12);
    const double f0 = m.field(-1.0);
    for (double x : {-0.5, 0.0, 0.7, 1.3, 2.0}) EXPECT_NEAR(m.field(x), f0, 1e-12 * f0);
}

// ---------------------------------------------------------------- localize

// A value of bq near a root of m at which the residual is exactly zero.
bool exactroot(Mode& m, double root, double& z)
{
    double b = root;
    for (int k = 0; k < 4000; ++k) b = std::nextafter(b, -1e300);
    for (int k = 0; k < 8000; ++k) {
        if (m.travres(b) == 0.0) {
            z = b;
            return true;
        }
        b = std::nextafter(b, 1e300);
    }
    return false;
}

TEST(Localize, ExactZeroAtLowerEndOrMidpointIsTheRoot)
{
    // Look through a family of slabs for a bq with an exactly vanishing residual.
    double z = 0.0;
    Waveguide wg;
    bool found = false;
    for (int k = 0; k < 200 && !found; ++k) {
        wg = slabref::slab3(1.45, 1.5, 1.0 + 0.0137 * k, 1.45, 1.55);
        Mode m(wg, OPEN, -1e20, OPEN, 1e20, TE);
        const std::vector<double> ref = slabref::threelayer(1.45, 1.5, 1.0 + 0.0137 * k, 1.45, 1.55, TE);
        found = exactroot(m, ref[0], z);
    }
    ASSERT_TRUE(found) << "no exact zero of the residual found";
    const double del = std::ldexp(1.0, -20);  // exact offsets: z +- del are representable
    Mode m(wg, OPEN, -1e20, OPEN, 1e20, TE);
    ASSERT_EQ(m.travres(z), 0.0);

    // Zero at the lower end.
    EXPECT_EQ(m.localize(z, z + del, 1e-13), z);
    // The pieces hold the trial field at the returned value.
    EXPECT_EQ(m.piece[0].g, std::sqrt(z - m.piece[0].k0nq));
    // Zero at the first midpoint.
    ASSERT_EQ(0.5 * ((z - del) + (z + del)), z);
    EXPECT_EQ(m.localize(z - del, z + del, 1e-13), z);
    // Zero at the upper end: the bisection closes in on it.
    EXPECT_NEAR(m.localize(z - del, z, 1e-13), z, 1e-13);
}

TEST(Localize, BracketsAndTolerance)
{
    const Waveguide wg = slabref::slab3(1.45, 1.5, 1.0, 1.45, 1.55);
    const double ref = slabref::threelayer(1.45, 1.5, 1.0, 1.45, 1.55, TE)[0];
    Mode m(wg, OPEN, -1e20, OPEN, 1e20, TE);
    const double lo = ref * (1 - 1e-4), hi = ref * (1 + 1e-4);
    // A coarse limit leaves a coarse result within the bracket of at most lim.
    const double t = m.localize(lo, hi, 1e-3);
    EXPECT_LE(std::fabs(t - ref), 1e-3);
    EXPECT_NEAR(m.localize(lo, hi, bqTol(ref)), ref, 1e-12 * ref);
    EXPECT_EXIT(m.localize(hi, lo, 1e-10), ::testing::ExitedWithCode(1), "slamode: localize \\(0\\)\\.");
    EXPECT_EXIT(m.localize(ref * 1.001, ref * 1.002, 1e-10), ::testing::ExitedWithCode(1),
                "slamode: localize \\(1\\)\\.");
}

// ---------------------------------------------------------------- completion and labels

TEST(Polish, UpwardAndDownwardFieldsAgree)
{
    // Either sweep direction gives the same normalised field (up to the sign).
    const Waveguide wg = slabref::slab3(1.45, 2.0, 0.4, 1.0, 1.55);
    for (Polarization p : {TE, TM}) {
        const double ref = slabref::threelayer(1.45, 2.0, 0.4, 1.0, 1.55, p)[0];
        Mode up(wg, OPEN, -1e20, OPEN, 1e20, p);
        up.polish(up.localize(ref * (1 - 1e-6), ref * (1 + 1e-6), bqTol(ref)));
        Mode dn(up);
        dn.revtravres(dn.betaq);
        dn.piece[0].polish_lb(OPEN);
        dn.normalize();
        const double s = (up.field(0.2) * dn.field(0.2) > 0) ? 1.0 : -1.0;
        for (double x : {-1.0, 0.0, 0.1, 0.3, 0.4, 1.0, 2.0})
            EXPECT_NEAR(up.field(x), s * dn.field(x), 1e-8 * up.maxF) << x;
        // The completed mode is the version with the smaller interface jump.
        Mode uw(up);
        uw.travres(uw.betaq);
        uw.piece[uw.N - 1].polish_ub(OPEN);
        uw.normalize();
        const double uj = uw.checkcontinuity(), dj = dn.checkcontinuity();
        EXPECT_DOUBLE_EQ(up.checkcontinuity(), (uj > dj) ? dj : uj);
    }
}

TEST(Polish, NodeCountWithZeroOnAnInterface)
{
    // A symmetric core split in two at its centre: the odd mode's zero lies on the
    // interface and is counted once.
    const Waveguide wg = slabref::slab({0.0, 3.0, 6.0}, {1.45, 1.5, 1.5, 1.45}, 1.55);
    const std::vector<Mode> ms = slabref::guided(wg, TE);
    ASSERT_GE(ms.size(), 3u);
    for (size_t j = 0; j < ms.size(); ++j) EXPECT_EQ(ms[j].ord, static_cast<int>(j));
    EXPECT_NEAR(ms[1].field(3.0), 0.0, 1e-9 * ms[1].maxF);
    EXPECT_EQ(ms[0].dnodes(), 1);
    EXPECT_EQ(ms[1].dnodes(), 2);
}

TEST(Polish, WeakFieldInALayerMarksTheMode)
{
    // A layer far out in the cladding carries less than 1e-6 of the field maximum.
    const Waveguide wg = slabref::slab({0.0, 0.4, 20.0, 21.0}, {1.45, 2.0, 1.45, 1.45, 1.45}, 1.55);
    const std::vector<Mode> ms = slabref::guided(wg, TE);
    ASSERT_GE(ms.size(), 1u);
    EXPECT_EQ(ms[0].special, 1);
    EXPECT_STREQ(ms[0].ids, "TE0x");
}

TEST(Labels, OrdersAndMarks)
{
    Mode m(slabref::slab3(1.45, 1.5, 1.0, 1.45, 1.55), OPEN, -1e20, OPEN, 1e20, TM);
    const struct {
        int ord, special;
        const char* ids;
    } cases[] = {{0, 0, "TM0"}, {7, 1, "TM7x"}, {12, 0, "TM12"}, {99, 2, "TM99x"},
                 {100, 0, "TM100"}, {999, -1, "TM999x"}};
    for (const auto& c : cases) {
        std::memset(m.ids, 'z', 8);
        m.special = c.special;
        m.setids(c.ord);
        EXPECT_EQ(m.ord, c.ord);
        EXPECT_STREQ(m.ids, c.ids);
        for (size_t k = std::strlen(c.ids); k < 8; ++k) EXPECT_EQ(m.ids[k], 0);
    }
    m.pol = TE;
    m.special = 0;
    m.setids(3);
    EXPECT_STREQ(m.ids, "TE3");
}

// ---------------------------------------------------------------- construction, copies

TEST(Construction, PieceExtentsAndCopies)
{
    const Waveguide wg = slabref::slab({0.0, 1.0, 1.5}, {1.0, 2.0, 1.5, 1.2}, 1.3);
    const Mode m(wg, LIMD, -2.0, LIMN, 4.0, TE);
    ASSERT_EQ(m.N, 4);
    EXPECT_EQ(m.piece[0].bif, -4.0);
    EXPECT_EQ(m.piece[0].tif, 0.0);
    EXPECT_EQ(m.piece[1].bif, 0.0);
    EXPECT_EQ(m.piece[2].tif, 1.5);
    EXPECT_EQ(m.piece[3].bif, 1.5);
    EXPECT_EQ(m.piece[3].tif, 6.5);
    EXPECT_DOUBLE_EQ(m.k0, 2.0 * PI / 1.3);
    EXPECT_NEAR(m.invommu0 * m.invomep0 * m.k0 * m.k0, 1.0, 1e-9);
    for (int l = 0; l < 4; ++l) {
        EXPECT_DOUBLE_EQ(m.piece[l].k0nq, m.k0 * m.k0 * wg.eps(l));
        EXPECT_DOUBLE_EQ(m.piece[l].inve, 1.0 / wg.eps(l));
    }
    EXPECT_EQ(m.vM, 0);
    EXPECT_EQ(m.special, 0);

    // Deep copies.
    Mode c(m);
    EXPECT_NE(c.piece, m.piece);
    c.piece[1].A = 42.0;
    Mode a;
    a = c;
    EXPECT_EQ(a.piece[1].A, 42.0);
    EXPECT_NE(a.piece, c.piece);
    auto& aself = a;  // self-assignment through an alias
    a = aself;
    EXPECT_EQ(a.N, 4);
    EXPECT_EQ(a.piece[1].A, 42.0);
    const Mode e;
    EXPECT_EQ(e.N, 0);
    EXPECT_EQ(e.piece, nullptr);
    a = e;
    EXPECT_EQ(a.N, 0);

    // The weighted trial mode is TM with the given weights; with the layer permittivities
    // as weights its residual is that of the TM trial mode.
    Dvector ec(4);
    for (int l = 0; l < 4; ++l) ec(l) = wg.eps(l);
    Mode w(wg, ec, LIMD, -2.0, LIMN, 4.0);
    Mode tm(wg, LIMD, -2.0, LIMN, 4.0, TM);
    EXPECT_EQ(w.pol, TM);
    for (int l = 0; l < 4; ++l) EXPECT_EQ(w.piece[l].pol, TM);
    for (double bq : {5.0, 20.0, 30.0}) EXPECT_EQ(w.travres(bq), tm.travres(bq));
    ec(1) = 7.0;
    Mode w2(wg, ec, LIMD, -2.0, LIMN, 4.0);
    EXPECT_DOUBLE_EQ(w2.piece[1].inve, 1.0 / 7.0);
    EXPECT_DOUBLE_EQ(w2.piece[1].k0nq, w.piece[1].k0nq);
}

// ---------------------------------------------------------------- expand, mirror

TEST(Expand, HalfStructureModesBecomeWholeModes)
{
    // Half of a symmetric five-layer slab up to its centre plane x = 3.5, closed by a
    // Neumann (even modes) or Dirichlet (odd modes) wall.
    const Waveguide whole = slabref::slab({0.0, 3.0, 4.0, 7.0}, {1.45, 1.5, 1.46, 1.5, 1.45}, 1.0);
    const Waveguide half = slabref::slab({0.0, 3.0}, {1.45, 1.5, 1.46}, 1.0);
    const std::vector<Mode> full = slabref::guided(whole, TE);
    ASSERT_GE(full.size(), 4u);
    const double k0 = 2.0 * PI;
    for (Boundary_type bt : {LIMN, LIMD}) {
        const Mode trial(half, OPEN, -1e20, bt, 3.5, TE);
        std::vector<Mode> hm = slabref::resonances(trial, k0 * k0 * 1.45 * 1.45 + 1e-8, k0 * k0 * 2.25);
        ASSERT_GE(hm.size(), 2u);
        for (size_t j = 0; j < 2; ++j) {
            Mode m = hm[j];
            ASSERT_EQ(m.ord, static_cast<int>(j));
            const int n0 = m.N;
            m.expand();
            EXPECT_EQ(m.N, 2 * n0 - 1);
            EXPECT_EQ(m.wg.nx, whole.nx);
            EXPECT_EQ(m.bdt_t, OPEN);
            const int o = (bt == LIMN) ? 2 * static_cast<int>(j) : 2 * static_cast<int>(j) + 1;
            EXPECT_EQ(m.ord, o);
            EXPECT_EQ(m.nodes(), o);
            const Mode& f = full[o];
            EXPECT_NEAR(m.betaq, f.betaq, 1e-10 * f.betaq);
            EXPECT_NEAR(m.power(), 1.0, 1e-12);
            EXPECT_NEAR(m.npcB, f.npcB, 1e-9);
            const std::vector<double> xs = {-1.0, 0.5, 2.2, 3.3, 3.9, 4.5, 6.5, 8.0};
            double sp = 0.0;
            for (double x : xs) sp += m.field(x) * f.field(x);
            const double s = (sp > 0) ? 1.0 : -1.0;
            for (double x : xs)
                EXPECT_NEAR(m.field(x), s * f.field(x), 1e-7 * f.maxF) << x;
        }
    }
    Mode o(slabref::slab3(1.45, 1.5, 1.0, 1.45, 1.55), OPEN, -1e20, OPEN, 1e20, TE);
    EXPECT_EXIT(o.expand(), ::testing::ExitedWithCode(1), "slamode: expand: bdt\\.");
}

TEST(Mirror, FieldAndStructureAreReflected)
{
    const Waveguide wg = slabref::slab({0.0, 0.4}, {1.45, 2.0, 1.0}, 1.55);
    const Mode trial(wg, LIMN, -1.0, OPEN, 1e20, TM);
    const double k0 = 2.0 * PI / 1.55;
    const std::vector<Mode> ms = slabref::resonances(trial, k0 * k0 * 1.0 + 1e-8, k0 * k0 * 4.0);
    ASSERT_GE(ms.size(), 1u);
    Mode m = ms[0];
    const double p = 3.0;
    m.mirror(p);
    EXPECT_EQ(m.bdt_b, OPEN);
    EXPECT_EQ(m.bdt_t, LIMN);
    EXPECT_EQ(m.bp_t, 7.0);
    EXPECT_EQ(m.bp_b, -1e20);
    EXPECT_EQ(m.wg.n(0), 1.0);
    EXPECT_EQ(m.wg.n(2), 1.45);
    EXPECT_DOUBLE_EQ(m.wg.hx(0), 5.6);
    for (double x : {-0.9, -0.3, 0.0, 0.2, 0.4, 1.0, 2.5})
        EXPECT_NEAR(m.field(2 * p - x), ms[0].field(x), 1e-12 * m.maxF) << x;
    EXPECT_NEAR(m.d_field(2 * p - 0.2), -ms[0].d_field(0.2), 1e-12 * m.k0 * m.maxF);
    EXPECT_NEAR(m.power(), 1.0, 1e-12);
    EXPECT_LT(m.checkcontinuity(), 1e-10);
    EXPECT_EQ(Mode(m).nodes(), ms[0].ord);

    EXPECT_EXIT(Mode(m).mirror(10.0), ::testing::ExitedWithCode(1), "slamode: mirror: bdt\\.");
    Mode q(slabref::slab3(1.45, 1.5, 1.0, 1.45, 1.55), OPEN, -1e20, OPEN, 1e20, TE);
    EXPECT_EXIT(q.mirror(1.0), ::testing::ExitedWithCode(1), "slamode: mirror: p\\.");
}

// ---------------------------------------------------------------- normalisation

TEST(Normalize, ScalesToGivenPowerAndWarnsOnNullField)
{
    const Waveguide wg = slabref::slab3(1.444, 3.476, 0.22, 1.444, 1.55);
    Mode m = slabref::guided(wg, TM)[0];
    m.normalize(2.5);
    EXPECT_NEAR(m.power(), 2.5, 1e-12);
    m.normalize();
    EXPECT_NEAR(m.power(), 1.0, 1e-12);

    for (int l = 0; l < m.N; ++l) m.piece[l].A = m.piece[l].B = 0.0;
    testing::internal::CaptureStderr();
    m.normalize();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Mode::normalize: vM=0 (?)\n");
    EXPECT_EQ(m.maxF, 0.0);
}

TEST(TravResInspect, WritesResidualAndCount)
{
    ScopedTempDir tmp;
    Mode m(slabref::slab3(1.45, 1.5, 1.0, 1.45, 1.55), OPEN, -1e20, OPEN, 1e20, TE);
    const size_t nm = slabref::threelayer(1.45, 1.5, 1.0, 1.45, 1.55, TE).size();
    const double k0 = 2.0 * PI / 1.55;
    testing::internal::CaptureStderr();
    m.travresinspect(k0 * k0 * 2.1025 + 1e-6, k0 * k0 * 2.25);
    testing::internal::GetCapturedStderr();
    std::vector<double> bq, r, nd, bq2;
    {
        std::istringstream tr(readfile("tr.xyf")), ns(readfile("nd.xyf"));
        double a, b;
        while (tr >> a >> b) {
            bq.push_back(a);
            r.push_back(b);
        }
        while (ns >> a >> b) {
            bq2.push_back(a);
            nd.push_back(b);
        }
    }
    ASSERT_EQ(bq.size(), 20000u);
    ASSERT_EQ(nd.size(), 20000u);
    EXPECT_EQ(bq, bq2);
    EXPECT_EQ(nd.front(), static_cast<double>(nm));
    size_t changes = 0;
    for (size_t j = 1; j < r.size(); ++j) {
        if (r[j] * r[j - 1] < 0) ++changes;
        EXPECT_LE(nd[j], nd[j - 1]);
    }
    EXPECT_EQ(changes, nm);
}

}  // namespace

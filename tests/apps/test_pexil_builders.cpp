// Rib cross-section builders of the sweep program, called directly.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/pexil/ribwgdef.h"
#include "apps/pexil/wpnprofiledef.h"
#include "structure/wgcrs.h"

namespace {

// A silicon rib: 0.5 um wide, 0.22 um high, 0.13 um etched (0.09 um slab), 1 um cover.
phaseshifter rib()
{
    phaseshifter p;
    p.ns = 1.45;
    p.nf = 3.48;
    p.na = 3.47;
    p.nab = 3.46;
    p.nc = 1.44;
    p.w = 0.5;
    p.h = 0.22;
    p.d = 0.13;
    p.hc = 1.0;
    p.npratio = 1.0;
    return p;
}

double letter(char c)
{
    switch (c) {
    case 'S': return psstruct.ns;
    case 'F': return psstruct.nf;
    case 'A': return psstruct.na;
    case 'B': return psstruct.nab;
    case 'C': return psstruct.nc;
    default: return 1.0;
    }
}

// Expected mesh: boundaries and the index picture drawn top layer first, one letter per
// slice (S substrate, F film, A doped, B doped below the rib, C cover, 1 air).
void expectmesh(const WgCrs& wg, const std::vector<double>& hx, const std::vector<double>& hy,
                const std::vector<std::string>& picture)
{
    ASSERT_EQ(wg.nx + 1, static_cast<int>(hx.size()));
    ASSERT_EQ(wg.ny + 1, static_cast<int>(hy.size()));
    for (int i = 0; i <= wg.nx; ++i) EXPECT_NEAR(wg.hx(i), hx[i], 1e-12) << "hx " << i;
    for (int j = 0; j <= wg.ny; ++j) EXPECT_NEAR(wg.hy(j), hy[j], 1e-12) << "hy " << j;
    // Boundaries the slab consistency test accepts: increasing by more than 1e-8.
    for (int i = 1; i <= wg.nx; ++i) EXPECT_GT(wg.hx(i) - wg.hx(i - 1), 1e-8) << "hx " << i;
    for (int j = 1; j <= wg.ny; ++j) EXPECT_GT(wg.hy(j) - wg.hy(j - 1), 1e-8) << "hy " << j;
    ASSERT_EQ(wg.nx + 2, static_cast<int>(picture.size()));
    for (int l = 0; l <= wg.nx + 1; ++l) {
        const std::string& row = picture[wg.nx + 1 - l];
        ASSERT_EQ(wg.ny + 2, static_cast<int>(row.size()));
        for (int m = 0; m <= wg.ny + 1; ++m) {
            EXPECT_EQ(wg.n(l, m), letter(row[m])) << "layer " << l << " slice " << m;
        }
    }
}

class Builders : public ::testing::Test
{
protected:
    void SetUp() override { psstruct = rib(); }
    void TearDown() override { psstruct = phaseshifter(); }
};

const std::vector<std::string> BASE = {"111", "CCC", "CFC", "FFF", "SSS"};

TEST_F(Builders, NoDopedRegionGivesBaseRib)
{
    typedef WgCrs (*Fn)(double, double, double*);
    for (Fn f : {horzwgdef, vertwgdef, wrappedwgdef}) {
        double weff = -1.0;
        WgCrs wg = f(1.55, 0.0, &weff);
        EXPECT_EQ(weff, 0.0);
        EXPECT_EQ(wg.lambda, 1.55);
        expectmesh(wg, {0, 0.09, 0.22, 1.22}, {-0.25, 0.25}, BASE);
    }
    // Below the vertical threshold 1e-6 the stacked and wrapped builders keep the base rib;
    // the horizontal one already dopes from 1e-8 on.
    double weff = -1.0;
    expectmesh(vertwgdef(1.55, 5e-7, &weff), {0, 0.09, 0.22, 1.22}, {-0.25, 0.25}, BASE);
    EXPECT_EQ(weff, 0.0);
    horzwgdef(1.55, 5e-7, &weff);
    EXPECT_NEAR(weff, 1e-6, 1e-12);
}

TEST_F(Builders, HorizontalSpanInsideAndCoveringTheRib)
{
    psstruct.hori_offset = 0.05;
    psstruct.npratio = 1.5;
    double weff = 0.0;
    expectmesh(horzwgdef(1.3, 0.1, &weff), {0, 0.09, 0.22, 1.22}, {-0.25, -0.05, 0.2, 0.25},
               {"11111", "CCCCC", "CFAFC", "FFBFF", "SSSSS"});
    EXPECT_NEAR(weff, 0.25, 1e-15);

    psstruct.hori_offset = 0.0;
    psstruct.npratio = 1.0;
    expectmesh(horzwgdef(1.3, 0.3, &weff), {0, 0.09, 0.22, 1.22}, {-0.25, 0.25},
               {"111", "CCC", "CAC", "FBF", "SSS"});
    EXPECT_EQ(weff, 0.5);
}

TEST_F(Builders, VerticalRegionClippedAndInside)
{
    double weff = 0.0;
    expectmesh(vertwgdef(1.55, 0.5, &weff), {0, 0.09, 0.22, 1.22}, {-0.25, 0.25},
               {"111", "CCC", "CAC", "FAF", "SSS"});
    EXPECT_EQ(weff, 0.22);

    // isupp unset: t below and npratio t above xj = 0.155.
    psstruct.npratio = 0.3;
    expectmesh(vertwgdef(1.55, 0.1, &weff), {0, 0.055, 0.09, 0.185, 0.22, 1.22}, {-0.25, 0.25},
               {"111", "CCC", "CFC", "CAC", "FAF", "FFF", "SSS"});
    EXPECT_NEAR(weff, 0.13, 1e-12);

    // isupp set: npratio t below and t above.
    psstruct.isupp = true;
    expectmesh(vertwgdef(1.55, 0.05, &weff), {0, 0.09, 0.14, 0.205, 0.22, 1.22}, {-0.25, 0.25},
               {"111", "CCC", "CFC", "CAC", "CFC", "FFF", "SSS"});
    EXPECT_NEAR(weff, 0.065, 1e-12);
}

// Region ends that meet h - d and h only within rounding are put onto them: no sliver
// layer, and the realised size is the exact difference of the boundaries.
TEST_F(Builders, EndsWithinRoundingOfBaseBoundariesAreSnapped)
{
    psstruct.d = 0.1;
    psstruct.isupp = true;
    double weff = 0.0;
    WgCrs wg = vertwgdef(1.55, 0.05, &weff);
    expectmesh(wg, {0, 0.12, 0.22, 1.22}, {-0.25, 0.25}, {"111", "CCC", "CAC", "FFF", "SSS"});
    EXPECT_EQ(wg.hx(1), psstruct.h - psstruct.d);
    EXPECT_EQ(wg.hx(2), psstruct.h);
    EXPECT_EQ(weff, psstruct.h - (psstruct.h - psstruct.d));

    // Lateral ends: 0.3 - 0.1 falls short of w/2 = 0.2 by rounding.
    psstruct.d = 0.13;
    psstruct.w = 0.4;
    psstruct.hori_offset = 0.1;
    psstruct.npratio = 1.0;
    const double t = 0.3 - 0.2;
    wg = horzwgdef(1.55, t, &weff);
    expectmesh(wg, {0, 0.09, 0.22, 1.22}, {-0.2, 0.0, 0.2},
               {"1111", "CCCC", "CFAC", "FFBF", "SSSS"});
    EXPECT_EQ(wg.hy(2), 0.2);
}

// The wrapped region is the union of the vertical bar YL .. YR from the substrate top up
// to T and the horizontal bar YL .. w/2 between B and T, in every combination of where its
// ends fall; boundaries stay ordered.
TEST_F(Builders, WrappedRegionInEveryCombination)
{
    struct Case {
        const char* name;
        bool isupp;
        double ho, vo, np, t;
        std::vector<double> hx, hy;
        std::vector<std::string> pic;
        double weff;
    };
    const std::vector<Case> cases = {
        {"corner inside the rib", true, 0.0, 0.0, 1.0, 0.05,
         {0, 0.09, 0.105, 0.205, 0.22, 1.22}, {-0.25, -0.05, 0.05, 0.25},
         {"11111", "CCCCC", "CFFFC", "CFAAC", "CFAFC", "FFAFF", "SSSSS"}, 0.1},
        {"below substrate and above rib, bar ends inside", false, 0.0, 0.0, 0.5, 0.2,
         {0, 0.09, 0.22, 1.22}, {-0.25, -0.1, 0.2, 0.25},
         {"11111", "CCCCC", "CFAAC", "FFAAF", "SSSSS"}, 0.22},
        {"below substrate, bar at the left edge", false, -0.22, 0.0, 0.25, 0.2,
         {0, 0.09, 0.205, 0.22, 1.22}, {-0.25, -0.02, 0.25},
         {"1111", "CCCC", "CFFC", "CAAC", "FAAF", "SSSS"}, 0.205},
        {"below substrate, bar at the right edge", false, 0.1, 0.0, 0.25, 0.2,
         {0, 0.09, 0.205, 0.22, 1.22}, {-0.25, 0.05, 0.25},
         {"1111", "CCCC", "CFFC", "CFAC", "FFAF", "SSSS"}, 0.205},
        {"above rib top, bar at the right edge", true, 0.2, 0.0, 1.0, 0.1,
         {0, 0.055, 0.09, 0.22, 1.22}, {-0.25, 0.1, 0.25},
         {"1111", "CCCC", "CFAC", "FFAF", "FFAF", "SSSS"}, 0.165},
        {"inside film to above rib, bar over the whole width", false, 0.1, 0.045, 2.5, 0.16,
         {0, 0.04, 0.09, 0.22, 1.22}, {-0.25, 0.25},
         {"111", "CCC", "CAC", "FAF", "FAF", "SSS"}, 0.18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        psstruct.isupp = c.isupp;
        psstruct.hori_offset = c.ho;
        psstruct.vert_offset = c.vo;
        psstruct.npratio = c.np;
        double weff = 0.0;
        expectmesh(wrappedwgdef(1.55, c.t, &weff), c.hx, c.hy, c.pic);
        EXPECT_NEAR(weff, c.weff, 1e-12);
    }
}

// A fully etched rib (h - d = 0) has no slab beside it: the film layer of zero thickness
// is not in the mesh.
TEST_F(Builders, FullyEtchedRibHasNoEmptyLayer)
{
    psstruct.d = psstruct.h;
    double weff = 0.0;
    expectmesh(vertwgdef(1.55, 0.0, &weff), {0, 0.22, 1.22}, {-0.25, 0.25},
               {"111", "CCC", "CFC", "SSS"});
}

TEST_F(Builders, OffsetsOutsideTheirLimitsStop)
{
    double weff = 0.0;
    psstruct.hori_offset = 0.3;
    EXPECT_EXIT(horzwgdef(1.55, 0.1, &weff), ::testing::ExitedWithCode(1),
                "psstruct.hori_offset<=psstruct.w/2.0");
    EXPECT_EXIT(wrappedwgdef(1.55, 0.1, &weff), ::testing::ExitedWithCode(1),
                "psstruct.hori_offset<=psstruct.w/2.0");
    psstruct.hori_offset = -0.3;
    EXPECT_EXIT(horzwgdef(1.55, 0.1, &weff), ::testing::ExitedWithCode(1),
                "psstruct.hori_offset>=-psstruct.w/2.0");
    // Without a doped region the offset plays no part.
    horzwgdef(1.55, 0.0, &weff);
    psstruct.hori_offset = 0.0;
    psstruct.vert_offset = -0.07;
    EXPECT_EXIT(vertwgdef(1.55, 0.1, &weff), ::testing::ExitedWithCode(1),
                "-psstruct.d/2. <= psstruct.vert_offset");
    psstruct.vert_offset = 0.07;
    EXPECT_EXIT(wrappedwgdef(1.55, 0.1, &weff), ::testing::ExitedWithCode(1),
                "psstruct.d/2. >= psstruct.vert_offset");
}

}  // namespace

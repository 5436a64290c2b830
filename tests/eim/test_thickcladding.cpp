// A silicon rib under an oxide cover tens of micrometres thick: the cover cannot remove
// the rib's mode, so its effective index must not depend on the cover's thickness once
// the field has decayed there (the mode's decaying tail over 40 um is below 1e-300 of
// its maximum).

#include <cmath>

#include <gtest/gtest.h>

#include "eim/eim.h"
#include "eim/zivaz.h"
#include "structure/wgcrs.h"
#include "tests/crosssections.h"

namespace {

// The sweep program's rib at 1.5 um: 0.5 um wide, 0.22 um high, a 0.09 um slab, oxide
// beside and above up to hc, air above that.
WgCrs coveredrib(double hc)
{
    return crsmesh({0.0, 0.09, 0.22, 0.22 + hc}, {-0.25, 0.25}, 1.5,
                   {{1.444, 1.444, 1.444},
                    {3.476, 3.476, 3.476},
                    {1.444, 3.476, 1.444},
                    {1.444, 1.444, 1.444},
                    {1.0, 1.0, 1.0}});
}

TEST(ThickCladding, CoverThicknessLeavesTheRibModeUnchanged)
{
    EIModeArray ref;
    ASSERT_GE(zivaz(coveredrib(30.0), TE, ref, 1), 1);
    for (double hc : {40.0, 100.0, 1000.0}) {
        EIModeArray ma;
        ASSERT_GE(zivaz(coveredrib(hc), TE, ma, 1), 1) << "hc " << hc;
        EXPECT_TRUE(std::isfinite(ma(0).neff)) << "hc " << hc;
        EXPECT_NEAR(ma(0).neff, ref(0).neff, 1e-12) << "hc " << hc;
        EXPECT_NEAR(ma(0).power(), 1.0, 1e-10) << "hc " << hc;
    }
}

TEST(ThickCladding, IntegralOverAThickLayerOfADecayingTail)
{
    // The vertical mode's top piece: B exp(g (xb - x)) with the growing coefficient 0;
    // over [0.22, 40.22] its square integrates to the integral to infinity, up to
    // exp(-2 g 40) (about 1e-360).
    EIModeArray ma;
    ASSERT_GE(zivaz(coveredrib(40.0), TE, ma, 1), 1);
    const Mode& v = ma(0).vmp;
    const double part = v.integrate(FLD, FLD, Interval(0.22, 40.22));
    const double all = v.integrate(FLD, FLD, Interval(0.22, 1e20));
    ASSERT_TRUE(std::isfinite(part));
    EXPECT_GT(all, 0.0);
    EXPECT_NEAR(part / all, 1.0, 1e-14);
    EXPECT_TRUE(std::isfinite(v.integrate(DER, DER, Interval(0.22, 40.22))));
}

}  // namespace

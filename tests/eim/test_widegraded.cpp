// A wide graded-index channel: 50 um of slowly varying film index in many slices. Its
// low-order lateral modes decay by many orders of magnitude towards both sides, so that
// a one-sided sweep of the effective slab cannot hold them; every order must still be
// found, and the modes converge as the grading is sampled more finely.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "eim/eim.h"
#include "eim/zivaz.h"
#include "structure/wgcrs.h"
#include "tests/crosssections.h"

namespace {

// Film of 1 um on a substrate 1.45 under air, 50 um wide in ny slices, film index
// 1.55 + 0.05 exp(-4 (2y/W)^2) sampled at the slice centres, 1.55 outside.
WgCrs graded(int ny)
{
    const double w = 50.0;
    std::vector<double> hy;
    for (int i = 0; i <= ny; ++i) hy.push_back(-0.5 * w + w * i / ny);
    std::vector<std::vector<double>> rows(4, std::vector<double>(ny + 2));
    for (int m = 0; m <= ny + 1; ++m) {
        double nf = 1.55;
        if (m >= 1 && m <= ny) {
            const double u = (hy[m - 1] + hy[m]) / w;
            nf += 0.05 * std::exp(-4.0 * u * u);
        }
        rows[0][m] = 1.45;
        rows[1][m] = nf;
        rows[2][m] = 1.0;
        rows[3][m] = 1.0;
    }
    return crsmesh({0.0, 1.0, 1.5}, hy, 1.55, rows);
}

TEST(WideGradedChannel, EveryLateralOrderIsFoundForBothPolarisations)
{
    for (Polarization p : {TE, TM}) {
        EIModeArray ma;
        const int n = zivaz(graded(50), p, ma, 1);
        ASSERT_GE(n, 10) << "pol " << p;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(ma(i).vmp.ord, 0);
            EXPECT_EQ(ma(i).hmp.ord, i) << "pol " << p;
            EXPECT_NEAR(ma(i).power(), 1.0, 1e-9);
            if (i > 0) {
                EXPECT_GT(ma(i - 1).neff, ma(i).neff);
            }
            // The lateral profiles of one vertical mode are orthogonal with the weight
            // of their interface condition, to the accuracy that the acceptance of
            // interface jumps below 1e-6 allows (an assembled field that jumped would not).
            const double oi = overlap(ma(i).hmp, FORW, ma(i).hmp, FORW).abs();
            for (int j = 0; j < i; ++j) {
                const double oj = overlap(ma(j).hmp, FORW, ma(j).hmp, FORW).abs();
                EXPECT_LT(overlap(ma(i).hmp, FORW, ma(j).hmp, FORW).abs() / std::sqrt(oi * oj), 1e-7)
                    << "pol " << p << " modes " << i << ", " << j;
            }
        }
    }
}

TEST(WideGradedChannel, ModesConvergeWithTheSamplingOfTheGrading)
{
    // The sampled grading differs from the smooth one by O(h^2) in the slice width h.
    std::vector<std::vector<double>> nf;
    for (int ny : {50, 100, 200}) {
        EIModeArray ma;
        zivaz(graded(ny), TE, ma, 1);
        ASSERT_GE(ma.num, 10);
        std::vector<double> v;
        for (int i = 0; i < 10; ++i) v.push_back(ma(i).neff);
        nf.push_back(v);
    }
    for (int i = 0; i < 10; ++i) {
        const double d1 = std::fabs(nf[1][i] - nf[0][i]), d2 = std::fabs(nf[2][i] - nf[1][i]);
        EXPECT_LT(d2, 0.5 * d1) << "mode " << i;
        EXPECT_LT(d1, 1e-4) << "mode " << i;
    }
}

}  // namespace

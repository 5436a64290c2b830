// Thick slabs with thousands of guided modes: the search finds every order for both
// polarisations, and the modes solve the dispersion relation of the symmetric slab.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "numerics/physconst.h"
#include "slab/slamarr.h"
#include "slab/vosko.h"
#include "tests/slabs.h"

namespace {

using testslabs::slab;

struct ThickSlab
{
    const char* name;
    double ns, nf, d, lambda;
};

// Effective index of mode m of the symmetric slab ns | nf, d | ns: the root of
//   kx d = m pi + 2 atan(r g / kx),  r = 1 (TE) or nf^2 / ns^2 (TM),
// bisected in neff to neighbouring doubles.
double symmetricneff(const ThickSlab& c, Polarization p, int m)
{
    const double k0 = TWOPI / c.lambda;
    const double r = (p == TM) ? c.nf * c.nf / (c.ns * c.ns) : 1.0;
    auto f = [&](double ne) {
        const double kx = k0 * std::sqrt(c.nf * c.nf - ne * ne);
        const double g = k0 * std::sqrt(ne * ne - c.ns * c.ns);
        return kx * c.d - m * PI - 2.0 * std::atan(r * g / kx);
    };
    double lo = c.ns, hi = c.nf * (1.0 - 1e-16);
    for (;;) {
        const double mid = 0.5 * (lo + hi);
        if (mid <= lo || mid >= hi) break;
        (f(mid) > 0.0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

class ThickSlabs : public ::testing::TestWithParam<ThickSlab>
{
};

TEST_P(ThickSlabs, EveryOrderOfBothPolarisations)
{
    const ThickSlab c = GetParam();
    // TE_m and TM_m of a symmetric slab are guided for k0 d NA > m pi.
    const double na = std::sqrt(c.nf * c.nf - c.ns * c.ns);
    const int expect = static_cast<int>(std::ceil(TWOPI / c.lambda * c.d * na / PI));
    for (Polarization p : {TE, TM}) {
        ModeArray ma;
        ASSERT_EQ(modeanalysis(slab({0.0, c.d}, {c.ns, c.nf, c.ns}, c.lambda), p, ma, 1), expect)
            << c.name << " pol " << p;
        for (int j = 0; j < ma.num; ++j) {
            ASSERT_EQ(ma(j).ord, j) << c.name << " pol " << p;
            ASSERT_EQ(ma(j).special, 0) << c.name << " pol " << p << " mode " << j;
            if (j > 0) {
                ASSERT_GT(ma(j - 1).betaq, ma(j).betaq);
            }
        }
        for (int j : {0, 1, expect / 2, expect - 2, expect - 1})
            EXPECT_NEAR(ma(j).neff, symmetricneff(c, p, j), 1e-10)
                << c.name << " pol " << p << " mode " << j;
        EXPECT_NEAR(ma(expect - 1).power(), 1.0, 1e-10);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Slabs, ThickSlabs,
    // A 1e4 um slab of weak contrast (2,202 modes), where the TM roots of the scan carried
    // interface jumps above the acceptance limit; a 1 mm silicon slab (4,080 modes).
    ::testing::Values(ThickSlab{"weak1e4um", 1.45, 1.46, 1.0e4, 1.55},
                      ThickSlab{"silicon1mm", 1.444, 3.476, 1.0e3, 1.55}),
    [](const ::testing::TestParamInfo<ThickSlab>& i) { return std::string(i.param.name); });

}  // namespace

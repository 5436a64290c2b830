// View scripts run in GNU Octave (tests labelled "scripts"; skipped without Octave), the
// view's movie and field viewer in Octave's Qt toolkit on a virtual display.

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "matlab/matlvis.h"
#include "quep/bundle.h"
#include "tests/mlopflags.h"
#include "tests/octave.h"
#include "tests/octavegui.h"
#include "tests/quep/queptest.h"
#include "tests/testutil.h"

namespace {

class OctaveViewScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!haveoctave() || !haveoctavegui()) GTEST_SKIP() << "octave-cli, xvfb-run or octave not on PATH";
    }

    // Print commands on.
    MlopFlags flags{-1, 1};
    ScopedTempDir tmp;
};

// A y-z view holding a Gaussian beam profile exp(-y^2 / 4) exp(-i 5 z) in Ey.
View beamview()
{
    View v(YZ, SegWgStruct(queptest::straight()), -6.0, 6.0, 13, -1.0, 1.0, 9, 0.0, 'b', '1');
    for (int i = 0; i < v.va_N; ++i)
        for (int k = 0; k < v.ha_N; ++k) {
            const double y = -6.0 + i, z = -1.0 + 0.25 * k;
            v.ey(i, k) = Complex(std::cos(5.0 * z), -std::sin(5.0 * z)) * std::exp(-y * y / 4.0);
            v.hx(i, k) = v.ey(i, k) * -0.003;
        }
    return v;
}

TEST_F(OctaveViewScripts, ViewScriptsRun)
{
    const View v = beamview();
    testing::internal::CaptureStderr();
    v.plot(EY, MOD);
    v.plot(mE);
    v.plot();
    v.movie(EY, 3);
    testing::internal::GetCapturedStderr();
    char check[160];
    std::snprintf(check, sizeof check, "assert(size(Ey), [13 9]); assert(abs(Ey(8, 5) - %.12g) < 1e-5);",
                  v.ey(7, 4).abs());
    EXPECT_EQ(runoctave("yzplmEyb1I.m", "yzplmEyb1I.eps", check), "");
    EXPECT_EQ(runoctave("yzplmEb1I.m", "yzplmEb1I.eps", "assert(size(Sz), [13 9]);"), "");
    EXPECT_EQ(runoctave("yzplWb1I.m", "yzplWb1I.eps", "assert(all(Sz(:) >= 0));"), "");
    // The movie grabs its frames: Qt toolkit.
    EXPECT_EQ(runoctaveqt("yzanEyb1M.m", "yzanEyb1M_f2.png"), "");
}

// The y-z viewer carries the stored components and the index of the plane: the core
// index at x = pos, uniform along y and z.
TEST(OctaveGui, ViewViewerOpens)
{
    if (!haveoctavegui()) GTEST_SKIP() << "xvfb-run or octave not on PATH";
    ScopedTempDir tmp;
    const View v = beamview();
    testing::internal::CaptureStderr();
    v.viewer();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "viewer_yz([-6 (13) 6] x [-1 (9) 1] @ 0) >> yzfldb1A.m\n");
    char check[400];
    std::snprintf(check, sizeof check, R"(
fgr = vwopen('yzfldb1A');
global Ex_re Ey_re Ey_im Hx_im n;
assert(all(Ex_re(:) == 0), 'Ex vanishes');
assert(size(Ey_re), [13 9]);
v = [%.12g %.12g %.12g];
assert(abs([Ey_re(8, 5) Ey_im(8, 5) Hx_im(3, 2)] - v) <= 5e-6 * abs(v), 'samples');
assert(all(n(:) == 1.5), 'index map');
)",
                  v.ey(7, 4).re, v.ey(7, 4).im, v.hx(2, 1).im);
    EXPECT_EQ(runoctavegui(check), "");
}

}  // namespace

// View scripts run in GNU Octave (tests labelled "scripts"; skipped without octave-cli).

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "quep/bundle.h"
#include "tests/octave.h"
#include "tests/quep/queptest.h"
#include "tests/testutil.h"

namespace {

class OctaveViewScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!haveoctave()) GTEST_SKIP() << "octave-cli not on PATH";
    }

    std::string run(const std::string& script, const std::string& check = "")
    {
        return runoctaveeval("graphics_toolkit('gnuplot'); set(0, 'defaultfigurevisible', 'off'); "
                             "addpath('" + octavecompatdir() + "'); warning('off', 'all'); run('" +
                             script + "'); " + check);
    }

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
    EXPECT_EQ(run("yzplmEyb1I.m", check), "");
    EXPECT_EQ(run("yzplmEb1I.m", "assert(size(Sz), [13 9]);"), "");
    EXPECT_EQ(run("yzplWb1I.m", "assert(all(Sz(:) >= 0));"), "");
    EXPECT_EQ(run("yzanEyb1M.m"), "");
}

}  // namespace

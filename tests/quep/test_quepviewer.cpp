// The field viewer of a solved quadridirectional field (a waveguide crossing), opened in
// Octave's Qt toolkit: its components and index map are those of the library.

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "quep/quepfld.h"
#include "tests/slabs.h"
#include "tests/octavegui.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Two 0.5 um cores of index 1.5 in air crossing at right angles at the origin, one along
// z (|x| < 0.25), one along x (|z| < 0.25); lambda 1.55 um.
SegWgStruct crossing()
{
    SegWgStruct st(1);
    st.hz(0) = -0.25;
    st.hz(1) = 0.25;
    st(0) = testslabs::slab({-0.25, 0.25}, {1.0, 1.5, 1.0}, 1.55);
    st(1) = testslabs::slab({-0.25, 0.25}, {1.5, 1.5, 1.5}, 1.55);
    st(2) = st(0);
    return st;
}

// The crossing lit by the fundamental TE mode from the left, solved once for all tests.
const QuepField& crossingfield()
{
    static const QuepField q = [] {
        CaptureStderr();
        QuepField f(crossing(), TE, Interval(-2.0, 2.0), 24, Interval(-2.0, 2.0), 24, 1);
        f.input(LEFT, Complex(1.0), 0);
        f.quepsim();
        GetCapturedStderr();
        return f;
    }();
    return q;
}

TEST(OctaveGui, QuepFieldViewerOpens)
{
    if (!haveoctavegui()) GTEST_SKIP() << "xvfb-run or octave not on PATH";
    ScopedTempDir tmp;
    const QuepField& q = crossingfield();
    CaptureStderr();
    q.viewer(-1.5, 1.5, -1.5, 1.5, 13, 17, '0', '1');
    GetCapturedStderr();
    // Row 5 is x = -0.5, column 9 is z = 0; the index map shows the crossing core there.
    char check[400];
    std::snprintf(check, sizeof check, R"(
fgr = vwopen('fld01A');
global Ex_re Hy_im Ey_re Ey_im n;
assert(all(Ex_re(:) == 0) && all(Hy_im(:) == 0), 'TE: Ex and Hy vanish');
assert(size(Ey_re), [13 17]);
v = %.12g; w = %.12g;
assert(abs(Ey_re(5, 9) - v) <= 5e-6 * abs(v) && abs(Ey_im(5, 9) - w) <= 5e-6 * abs(w), 'Ey sample');
assert(n(5, 9) == 1.5 && n(5, 1) == 1.0, 'index map');
)",
                  q.field(EY, -0.5, 0.0).re, q.field(EY, -0.5, 0.0).im);
    EXPECT_EQ(runoctavegui(check), "");
}

}  // namespace

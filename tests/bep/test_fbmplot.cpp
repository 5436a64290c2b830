// Plot scripts of Floquet-Bloch modes: the period repeated over the window in the sketch
// and the interface sections, the linear colour map of the images, the viewer of a TM
// mode, and the images, phase map, lit surface and both movies run under GNU Octave
// (movies and the viewer in its Qt toolkit).

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "bep/fbmode.h"
#include "matlab/fieldplot.h"
#include "matlab/matlabdetail.h"
#include "matlab/matlvis.h"
#include "tests/mlopflags.h"
#include "tests/octave.h"
#include "tests/octavegui.h"
#include "tests/slabs.h"
#include "tests/testutil.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// One period of a surface grating: film of 0.4 um, teeth of 0.6 um, 0.2 um each.
SegWgStruct period()
{
    SegWgStruct st(3);
    st.hz(0) = 0.0;
    st.hz(1) = 0.1;
    st.hz(2) = 0.3;
    st.hz(3) = 0.4;
    st(0) = st(1) = st(3) = st(4) = testslabs::film(2.0, 0.4, 1.55);
    st(2) = testslabs::film(2.0, 0.6, 1.55);
    return st;
}

const FBMode& guided(Polarization p)
{
    static FBModeArray te, tm;
    FBModeArray& ma = (p == TE) ? te : tm;
    if (ma.num == 0) {
        CaptureStderr();
        fbmsolve(period(), p, Interval(-4.0, 5.0), 20, ma, 1);
        GetCapturedStderr();
    }
    for (int k = 0; k < ma.num; ++k)
        if (std::fabs(ma(k).neff) > 1.45) return ma.mvec[k];
    ADD_FAILURE() << "no guided Bloch mode";
    return ma.mvec[0];
}

class BlochScripts : public ::testing::Test
{
protected:
    // Print commands off.
    MlopFlags flags{-1, 0};
    ScopedTempDir tmp;
};

TEST_F(BlochScripts, PeriodsColourMapAndViewer)
{
    const FBMode& m = guided(TE);
    CaptureStderr();
    m.plot(EY, MOD, -1, 1.5, -0.5, 1.7, 21, 45, '0', '1');
    m.fplot(EY, -1, 1.5, -0.5, 1.7, 21, 45, '0', '1');
    EXPECT_EQ(GetCapturedStderr(), "plot([-1, 1.5] x [-0.5, 1.7]) >> plmEy01I.m\n"
                                   "fplot([-1, 1.5] x [-0.5, 1.7]) >> plfEy01F.m\n");
    // MOD images take the linear map.
    const std::string img = readfile("plmEy01I.m");
    EXPECT_NE(img.find(written([](FILE* f) { mlout_lincolormap(f); })), std::string::npos);
    // The interface sections of every period inside the window.
    const matlabdetail::FieldSections s =
        matlabdetail::fieldsections(period().unwrap(-0.5, 1.7), -1, 1.5, -0.5, 1.7, 21, 45);
    EXPECT_GT(s.nc, 4 * 4);
    EXPECT_NE(readfile("plfEy01F.m").find("nc = " + std::to_string(s.count()) + ";\n"), std::string::npos);

    const FBMode& t = guided(TM);
    CaptureStderr();
    t.viewer(-1, 1.5, -0.5, 1.7, 11, 13, '0', '2');
    GetCapturedStderr();
    const std::string v = readfile("fld02A.m");
    EXPECT_NE(v.find("pol = 'TM';"), std::string::npos);
    for (const char* z : {"Ey", "Hx", "Hz"})
        EXPECT_NE(v.find(std::string(z) + " = zeros(numx, numz);"), std::string::npos) << z;
    EXPECT_EQ(v.find("Hy = zeros(numx, numz);"), std::string::npos);
}

// A mesh of fewer than two points or an empty or reversed window is refused before the
// console line, so that no partial script is left behind.
TEST_F(BlochScripts, BadWindowsAreRefusedBeforeAnyFile)
{
    const FBMode& m = guided(TE);
    EXPECT_EXIT(m.plot(EY, MOD, -1, 1.5, -0.5, 1.7, 1, 45, '0', '1'), ::testing::ExitedWithCode(1),
                "\nfbmode: discretized field: npx, npz\\.\n");
    EXPECT_EXIT(m.fmovie(-1, 1.5, 1.7, -0.5, 21, 45, 4, '0', '1'), ::testing::ExitedWithCode(1),
                "\nfbmode: fmovie: empty window\\.\n");
    EXPECT_EXIT(m.viewer(1.5, 1.5, -0.5, 1.7, 21, 45, '0', '1'), ::testing::ExitedWithCode(1),
                "\nfbmode: viewer: empty window\\.\n");
    EXPECT_FALSE(fileexists("plmEy01I.m"));
    EXPECT_FALSE(fileexists("faEy01M.m"));
    EXPECT_FALSE(fileexists("fld01A.m"));
}

// A plain test (no fixture), so that the script tests of every file of the folder share
// the suite.
TEST(OctaveScripts, BlochModeScriptsRun)
{
    if (!haveoctave() || !haveoctavegui()) GTEST_SKIP() << "octave-cli, xvfb-run or octave not on PATH";
    ScopedTempDir tmp;
    const FBMode& m = guided(TE);
    const MlopFlags flags(-1, 1);
    CaptureStderr();
    m.plot(EY, REP, -1, 1.5, -0.5, 1.7, 21, 45, '0', '0');
    m.movie(-1, 1.5, -0.5, 1.7, 11, 23, 2, '0', '0');
    m.phasemap(EY, -1, 1.5, -0.5, 1.7, 21, 45, '0', '0');
    m.fplot(EY, -1, 1.5, -0.5, 1.7, 21, 45, '0', '0');
    m.fmovie(-1, 1.5, -0.5, 1.7, 21, 45, 2, '0', '0');
    m.viewer(-1, 1.5, -0.5, 1.7, 11, 23, '0', '0');
    GetCapturedStderr();
    const double x = -1 + 12 * 2.5 / 20, z = -0.5 + 30 * 2.2 / 44;
    const double val = m.field(EY, x, z).re;
    char check[200];
    std::snprintf(check, sizeof check, "assert(size(Ey), [21 45]); assert(abs(Ey(13, 31) - %.12g) < %g);", val,
                  1e-5 * std::fabs(val) + 1e-12);
    EXPECT_EQ(runoctave("plrEy00I.m", "plrEy00I.eps", check), "");
    EXPECT_EQ(runoctave("plpEy00I.m", "plpEy00I.eps"), "");
    EXPECT_EQ(runoctave("plfEy00F.m", "plfEy00F.png"), "");
    // The movies grab their frames: Qt toolkit.
    EXPECT_EQ(runoctaveqt("anEy00M.m", "anEy00M_f1.png"), "");
    EXPECT_EQ(runoctaveqt("faEy00M.m", "faEy00M_f1.png"), "");
    EXPECT_EQ(runoctavegui("fgr = vwopen('fld00A'); vwpress(fgr, 'Hx'); vwpress(fgr, 'Vertical field section');"),
              "");
}

}  // namespace

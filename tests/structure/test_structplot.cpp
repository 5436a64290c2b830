// Index plot scripts of slabs, segmented structures, meshes and cross-sections: file
// names, console lines, and the order and arguments of the script blocks.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "matlab/matlvis.h"
#include "structure/segwg.h"
#include "structure/waveguide.h"
#include "structure/wgcrs.h"
#include "tests/mlopflags.h"
#include "tests/octave.h"
#include "tests/slabs.h"
#include "tests/testutil.h"

namespace {

using ::testing::ExitedWithCode;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

using testslabs::slab;

// A rib-like structure: a film slab between two segments of a thinner one.
SegWgStruct rib()
{
    SegWgStruct s(1);
    s.hz(0) = 0.0;
    s.hz(1) = 4.0;
    const Waveguide thin = slab({0.0, 0.5}, {1.45, 2.0, 1.0}, 1.3);
    s(0) = thin;
    s(1) = slab({0.0, 0.8}, {1.45, 2.0, 1.0}, 1.3);
    s(2) = thin;
    return s;
}

// A script with its base name (in the title, figure and print commands) replaced, so
// that scripts written under different names can be compared.
std::string renamed(const std::string& file)
{
    std::string t = readfile(file);
    const std::string base = file.substr(0, 3);
    for (size_t p = t.find(base); p != std::string::npos; p = t.find(base, p)) t.replace(p, 3, "nXX");
    return t;
}

WgCrs ridge()
{
    WgCrs w(2, 2);
    w.hx(0) = 0.0;
    w.hx(1) = 0.4;
    w.hx(2) = 0.6;
    w.hy(0) = -1.0;
    w.hy(1) = 0.0;
    w.hy(2) = 1.0;
    w.lambda = 1.55;
    for (int l = 0; l <= 3; ++l) {
        for (int m = 0; m <= 3; ++m) w.n(l, m) = (l == 0) ? 1.45 : 1.0;
    }
    w.n(1, 1) = w.n(1, 2) = 3.4;
    w.n(2, 1) = w.n(2, 2) = 3.4;
    w.n(1, 0) = w.n(1, 3) = 3.4;
    return w;
}

}  // namespace

TEST(SlabPlot, WritesTheProfileScriptInCallingOrder)
{
    ScopedTempDir tmp;
    const Waveguide wg = slab({0.0, 1.0, 2.0}, {1.45, 3.5, 1.0, 1.2}, 1.55);
    CaptureStderr();
    wg.plot('0', '1');
    // The default window reaches one mean layer thickness (1) beyond the stack.
    EXPECT_EQ(GetCapturedStderr(), "n [-1, 3] >> n01.m\n");

    const std::string expect = written([&](FILE* t) {
        mlout_title(t, "n01.m", "Waveguide profile");
        mlout_geo(t, wg, 1.0, 3.5);
        mlout_refindplot("n01", t, Interval(-1.0, 3.0));
        char base[] = "n01";
        mlout_print(t, base, 'e');
    });
    const std::string got = readfile("n01.m");
    EXPECT_EQ(got, expect);
    EXPECT_EQ(got.rfind("% n01.m\n% Waveguide profile\n\n", 0), 0u);
    EXPECT_NE(got.find("minf = 1;\nmaxf = 3.5;\n"), std::string::npos);
}

TEST(SlabPlot, PermittivityProfileUsesSignedRootsAndSaysSo)
{
    ScopedTempDir tmp;
    Waveguide wg = slab({0.0, 1.0}, {2.25, -4.0, 1.0}, 1.0);
    wg.special = 1;
    CaptureStderr();
    wg.plot(Interval(-0.5, 1.5), 'a', 'b');
    EXPECT_EQ(GetCapturedStderr(), "n [-0.5, 1.5] >> nab.m\n  (special: eps<->n !)\n");
    const std::string got = readfile("nab.m");
    EXPECT_NE(got.find("minf = -2;\nmaxf = 1.5;\n"), std::string::npos);
    EXPECT_NE(got.find("x0 = -0.5;\nx1 = 1.5;\n"), std::string::npos);
}

TEST(SegWgStructPlot, WritesSketchWindowPatchesOverviewAndPrintTail)
{
    ScopedTempDir tmp;
    const SegWgStruct s = rib();
    CaptureStderr();
    s.plot(-1.0, 2.0, -2.0, 6.0, 'x', '7');
    EXPECT_EQ(GetCapturedStderr(), "n [-1, 2] x [-2, 6] >> nx7.m\n");
    const std::string expect = written([&](FILE* t) {
        mlout_title(t, "nx7.m", "2D refractive index profile");
        mlout_gengeoxz(t, s, -1.0, 2.0, -2.0, 6.0);
        mlout_windowxz(t, -1.0, 2.0, -2.0, 6.0);
        mlout_gengeorefindpatches(t, s);
        mlout_refindoverview("nx7", t);
        char base[] = "nx7";
        mlout_print(t, base, 'e');
    });
    EXPECT_EQ(readfile("nx7.m"), expect);
}

TEST(SegWgStructPlot, DefaultWindowAndTheMeshFormGiveTheSameScript)
{
    ScopedTempDir tmp;
    SegWgStruct s = rib();
    Interval wx, wz;
    s.defaultwindow(wx, wz);
    s.plot(wx.x0, wx.x1, wz.x0, wz.x1, '0', '0');
    const std::string windowed = readfile("n00.m");
    CaptureStderr();
    s.plot('0', '0');
    GetCapturedStderr();
    EXPECT_EQ(readfile("n00.m"), windowed);

    // The mesh is merged back into segments before plotting.
    const Circuit c = s.circuit();
    c.plot('0', '0');
    EXPECT_EQ(readfile("n00.m"), windowed);
    c.plot(-1.0, 2.0, -2.0, 6.0, '0', '1');
    s.plot(-1.0, 2.0, -2.0, 6.0, '0', '2');
    EXPECT_EQ(renamed("n01.m"), renamed("n02.m"));

    // A permittivity structure announces it.
    for (int i = 0; i <= s.nz + 1; ++i) s(i).special = 1;
    CaptureStderr();
    s.plot(-1.0, 2.0, -2.0, 6.0, '0', '0');
    EXPECT_EQ(GetCapturedStderr(), "n [-1, 2] x [-2, 6] >> n00.m\n  (special: eps<->n !)\n");
}

TEST(CrossSectionPlot, MeshPlotHoldsSketchWindowPatchesAndOverview)
{
    ScopedTempDir tmp;
    const WgCrs w = ridge();
    const SegWgCrs s(w);
    CaptureStderr();
    // A window given with its ends reversed: the sketch gets it ordered, the window
    // block as passed.
    w.plot(1.0, -0.5, 2.0, -2.0, '0', '0');
    EXPECT_EQ(GetCapturedStderr(), "n [1, -0.5] x [2, -2] >> n00.m\n");
    const std::string expect = written([&](FILE* t) {
        mlout_title(t, "n00.m", "2D waveguide cross section");
        mlout_gengeoxy(t, s, Rect(-0.5, -2.0, 1.0, 2.0));
        mlout_windowxy(t, 1.0, -0.5, 2.0, -2.0);
        mlout_gengeorefindpatches(t, s);
        mlout_wgcrsoverview("n00", t);
        char base[] = "n00";
        mlout_print(t, base, 'e');
    });
    const std::string got = readfile("n00.m");
    EXPECT_EQ(got, expect);
    EXPECT_NE(got.find("xbeg = 1;\nxend = -0.5;\nybeg = 2;\nyend = -2;\n"), std::string::npos);
}

TEST(CrossSectionPlot, RectAndDefaultWindowsMatchTheFourValueForm)
{
    ScopedTempDir tmp;
    const WgCrs w = ridge();
    const SegWgCrs s(w);
    CaptureStderr();
    s.plot(-0.5, 1.0, -2.0, 2.0, '0', '1');
    s.plot(Rect(-0.5, -2.0, 1.0, 2.0), '0', '2');
    w.plot(Rect(-0.5, -2.0, 1.0, 2.0), '0', '3');
    Interval wx, wy;
    s.defaultwindow(wx, wy);
    s.plot(wx.x0, wx.x1, wy.x0, wy.x1, '0', '4');
    s.plot('0', '5');
    w.plot('0', '6');
    GetCapturedStderr();
    // Equal apart from the name in the title and in the figure and print commands.
    EXPECT_EQ(renamed("n02.m"), renamed("n01.m"));
    EXPECT_EQ(renamed("n03.m"), renamed("n01.m"));
    EXPECT_EQ(renamed("n05.m"), renamed("n04.m"));
    EXPECT_EQ(renamed("n06.m"), renamed("n04.m"));
}

TEST(StructPlotDeath, UnopenableScriptEndsTheProgramNamingTheFile)
{
    ScopedTempDir tmp;
    ASSERT_EQ(mkdir("n01.m", 0755), 0);  // a directory in the way of the file
    const Waveguide wg = slab({0.0, 1.0}, {1.45, 2.0, 1.0}, 1.55);
    EXPECT_EXIT(wg.plot('0', '1'), ExitedWithCode(1), "structure: Waveguide: plot: cannot open n01\\.m\\.\n");
    EXPECT_EXIT(rib().plot('0', '1'), ExitedWithCode(1), "structure: SegWgStruct: plot: cannot open n01\\.m\\.\n");
    EXPECT_EXIT(ridge().plot('0', '1'), ExitedWithCode(1), "structure: SegWgCrs: plot: cannot open n01\\.m\\.\n");

    // As a diagnostic before another fatal exit it only warns.
    CaptureStderr();
    wg.diagplot('0', '1');
    EXPECT_EQ(GetCapturedStderr(), "n [-1, 2] >> n01.m\nwarning: Waveguide: plot: cannot open n01.m\n");
    CaptureStderr();
    wg.diagplot('0', '2');
    GetCapturedStderr();
    const std::string expect = written([&](FILE* t) {
        mlout_title(t, "n02.m", "Waveguide profile");
        mlout_geo(t, wg, 1.0, 2.0);
        mlout_refindplot("n02", t, Interval(-1.0, 2.0));
        char base[] = "n02";
        mlout_print(t, base, 'e');
    });
    EXPECT_EQ(readfile("n02.m"), expect);
}

// The index plots of a slab, a segmented structure and a channel cross-section run in
// Octave and print their figures.
TEST(OctaveScripts, IndexPlotsRunAndPrint)
{
    if (!haveoctave()) GTEST_SKIP() << "octave-cli not installed";
    ScopedTempDir tmp;
    const MlopFlags flags(-1, 1);
    CaptureStderr();
    slab({0.0, 1.0, 2.0}, {1.45, 3.5, 1.0, 1.2}, 1.55).plot('0', '1');
    rib().plot('0', '2');
    ridge().plot('0', '3');
    GetCapturedStderr();
    for (const std::string n : {"n01", "n02", "n03"}) EXPECT_EQ(runoctave(n + ".m", n + ".eps"), "") << n;
}

// The common frame of the x-z field plot scripts, on an analytic field: names, console
// lines and block order of every writer, the interface sections, the refusals before
// any file is written, and the scripts run under GNU Octave.

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "matlab/fieldplot.h"
#include "matlab/matlabdetail.h"
#include "matlab/matlvis.h"
#include "numerics/physconst.h"
#include "tests/matlab/mltest.h"
#include "tests/matlab/octavescripts.h"
#include "tests/octave.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

[[noreturn]] void testerror(const char* m)
{
    std::fprintf(stderr, "\ntestunit: %s.\n", m);
    std::exit(1);
}

// A core of index 2 for z <= 5 (x in [-0.5, 0.5]), shifted up by 0.5 beyond.
SegWgStruct stepguide()
{
    SegWgStruct s(0);
    s.hz(0) = 5;
    s(0) = slab({-0.5, 0.5}, {1, 2, 1});
    s(1) = slab({0, 1}, {1, 2, 1});
    return s;
}

// A TE wave Ey = cos(x) exp(-i b z), Hx, Hz from Maxwell's equations up to constants.
const double B = 2.0;
Complex ey(double x, double z) { return std::cos(x) * expi(-B * z); }

Complex value(Fcomp cp, double x, double z)
{
    switch (cp) {
    case EY: return ey(x, z);
    case HX: return -B * ey(x, z);
    case HZ: return Complex(0, 1) * std::sin(x) * expi(-B * z);
    default: return Complex(0.0);
    }
}

struct Analytic {
    SegWgStruct st = stepguide();
    FieldPlotSource src;
    Analytic()
    {
        src.st = &st;
        src.pol = TE;
        src.lambda = 1.55;
        src.error = testerror;
        src.mesh = [](Fcomp cp, Interval wx, int npx, Interval wz, int npz) {
            Cmatrix m(npx, npz);
            for (int j = 0; j < npz; ++j)
                for (int i = 0; i < npx; ++i)
                    m(i, j) = value(cp, wx.x0 + i * wx.len() / (npx - 1), wz.x0 + j * wz.len() / (npz - 1));
            return m;
        };
        src.line = [](Fcomp cp, double x0, double z0, double x1, double z1, int np) {
            Cvector v(np);
            for (int k = 0; k < np; ++k)
                v(k) = value(cp, x0 + k * (x1 - x0) / (np - 1), z0 + k * (z1 - z0) / (np - 1));
            return v;
        };
        src.lfs = [](FSid id, double x, double z) {
            const double e = value(EY, x, z).sqabs();
            return id == qE ? e : std::sqrt(e);
        };
    }
};

class FieldPlotFrame : public MlTest
{
protected:
    Analytic a;
};

TEST_F(FieldPlotFrame, NamesConsoleLinesAndCaptions)
{
    struct Case {
        std::function<void()> write;
        const char* file;
        const char* console;
        const char* caption;
    };
    const FieldPlotSource& s = a.src;
    const Case cases[] = {
        {[&] { mlout_fieldplot(s, EY, MOD, -2, 2, 0, 10, 9, 11, '0', '1'); }, "plmEy01I.m",
         "plot([-2, 2] x [0, 10]) >> plmEy01I.m\n", "Interference field"},
        {[&] { mlout_fieldphasemap(s, HX, -2, 2, 0, 10, 9, 11, '0', '1'); }, "plpHx01I.m",
         "phasemap([-2, 2] x [0, 10]) >> plpHx01I.m\n", "Phasemap"},
        {[&] { mlout_fieldplot(s, qE, -2, 2, 0, 10, 9, 11, '0', '1'); }, "plqE01I.m",
         "plot([-2, 2] x [0, 10]) >> plqE01I.m\n", "Interference field"},
        {[&] { mlout_fieldfplot(s, EY, -2, 2, 0, 10, 9, 11, 'a', 'b'); }, "plfEyabF.m",
         "fplot([-2, 2] x [0, 10]) >> plfEyabF.m\n", "Interference field"},
        {[&] { mlout_fieldmovie(s, EY, -2, 2, 0, 10, 9, 11, 20, '0', '1'); }, "anEy01M.m",
         "movie(20 x [-2, 2] x [0, 10]), T=5.17024 fs, dt=0.258512 fs >> anEy01M.m\n", "Interference animation"},
        {[&] { mlout_fieldfmovie(s, EY, -2, 2, 0, 10, 9, 11, 20, '0', '1'); }, "faEy01M.m",
         "fmovie(20 x [-2, 2] x [0, 10]), T=5.17024 fs, dt=0.258512 fs >> faEy01M.m\n",
         "Interference animation"},
    };
    for (const Case& c : cases) {
        CaptureStderr();
        c.write();
        EXPECT_EQ(GetCapturedStderr(), c.console);
        const std::string t = readfile(c.file);
        EXPECT_EQ(t.rfind(std::string("% ") + c.file + "\n% " + c.caption + "\n\n", 0), 0u) << c.file;
        std::string stem(c.file);
        stem.resize(stem.size() - 2);
        EXPECT_NE(t.find("'Name', '" + stem + ","), std::string::npos) << c.file;
    }
    // The lit surface has no geometry sketch; the others have; the images print as
    // PostScript, the lit surface as PNG.
    EXPECT_EQ(readfile("plfEyabF.m").find("% Geometry"), std::string::npos);
    EXPECT_NE(readfile("plmEy01I.m").find("% Geometry"), std::string::npos);
    EXPECT_NE(readfile("plfEyabF.m").find("-dpng"), std::string::npos);
    EXPECT_NE(readfile("plmEy01I.m").find("-depsc"), std::string::npos);

    // The colour map of MOD images follows the source's choice.
    const std::string low = readfile("plmEy01I.m");
    a.src.linmap = 1;
    mlout_fieldplot(a.src, EY, MOD, -2, 2, 0, 10, 9, 11, '0', '1');
    EXPECT_NE(low, readfile("plmEy01I.m"));
}

TEST_F(FieldPlotFrame, ViewerComputesThePolarisationsComponents)
{
    CaptureStderr();
    mlout_fieldviewer(a.src, -2, 2, 0, 10, 9, 11, '4', '2');
    EXPECT_EQ(GetCapturedStderr(), "viewer([-2 (9) 2] x [0 (11) 10]) >> fld42A.m\n");
    const std::string s = readfile("fld42A.m");
    EXPECT_EQ(s.rfind("% fld42A.m\n", 0), 0u);
    EXPECT_NE(s.find("function fld42A\n"), std::string::npos);
    EXPECT_NE(s.find("pol = 'TE';"), std::string::npos);
    for (const char* z : {"Ex", "Ez", "Hy"})
        EXPECT_NE(s.find(std::string(z) + " = zeros(numx, numz);"), std::string::npos) << z;
    for (const char* z : {"Ey", "Hx", "Hz"})
        EXPECT_EQ(s.find(std::string(z) + " = zeros(numx, numz);"), std::string::npos) << z;
    a.src.vM = 1;
    mlout_fieldviewer(a.src, -2, 2, 0, 10, 9, 11, '4', '2');
    const std::string v = readfile("fld42A.m");
    EXPECT_NE(v.find("pol = 'vM';"), std::string::npos);
    EXPECT_EQ(v.find("zeros(numx, numz)"), std::string::npos);
}

TEST_F(FieldPlotFrame, InterfaceSections)
{
    const SegWgStruct st = stepguide();
    // No interface inside the window: the four frame lines only.
    matlabdetail::FieldSections b = matlabdetail::fieldsections(st, 2, 3, 0, 4, 10, 10);
    EXPECT_EQ(b.nc, 0);
    EXPECT_EQ(b.count(), 4);
    EXPECT_EQ(b.nsamples, 40);

    // Window [-2, 2] x [0, 10]: at z = 5 the layer values change for x in (-0.5, 0) and
    // (0.5, 1) (2 against 1); each piece of width 0.5 gets npx/8 samples. Along x the
    // core boundaries -0.5, 0.5 (z < 5) and 0, 1 (z > 5) give pairs; the mesh form of a
    // structure with one interface splits the first segment at z = 4, so the pairs at
    // -0.5 and 0.5 come in two pieces (8 and 2 samples), those at 0 and 1 hold 10.
    b = matlabdetail::fieldsections(st, -2, 2, 0, 10, 32, 20);
    ASSERT_EQ(b.nc, 16);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(b.np(k), 4) << k;
        EXPECT_NEAR(std::fabs(b.z0(k) - 5), 1e-8, 1e-12);
    }
    EXPECT_NEAR(b.x0(0), -0.5 + 1e-8, 1e-12);
    EXPECT_NEAR(b.x1(0), -1e-8, 1e-12);
    const int pairs[3] = {8, 2, 10};
    for (int k = 4; k < 16; ++k) EXPECT_EQ(b.np(k), pairs[(k - 4) / 4]) << k;
    EXPECT_NEAR(b.x0(12), -1e-8, 1e-12);
    EXPECT_NEAR(b.z0(12), 5 + 1e-8, 1e-12);
    // Frame last, in the order z = zbeg, z = zend, x = xbeg, x = xend.
    EXPECT_EQ(b.z0(16), 0);
    EXPECT_EQ(b.z0(17), 10);
    EXPECT_EQ(b.x0(18), -2);
    EXPECT_EQ(b.x1(19), 2);
    for (int k = 1; k < b.count(); ++k) EXPECT_EQ(b.si(k), b.si(k - 1) + b.np(k - 1));
    EXPECT_EQ(b.nsamples, 4 * 4 + 4 * (8 + 2 + 10) + 2 * 32 + 2 * 20);

    // Each pair: the first line 1e-8 below (left of) its interface, the second 1e-8
    // above (right of) it, over the same piece; each sees the material of its own side.
    for (int k = 0; k < b.nc; k += 2) {
        const bool alongx = b.z0(k) == b.z1(k);
        const double lo = alongx ? b.z0(k) : b.x0(k), hi = alongx ? b.z0(k + 1) : b.x0(k + 1);
        EXPECT_NEAR(hi - lo, 2e-8, 1e-12) << k;
        EXPECT_EQ(alongx ? b.z1(k + 1) : b.x1(k + 1), hi) << k;
        EXPECT_EQ(alongx ? b.x0(k + 1) : b.z0(k + 1), alongx ? b.x0(k) : b.z0(k)) << k;
        EXPECT_EQ(alongx ? b.x1(k + 1) : b.z1(k + 1), alongx ? b.x1(k) : b.z1(k)) << k;
        const double mid = alongx ? 0.5 * (b.x0(k) + b.x1(k)) : 0.5 * (b.z0(k) + b.z1(k));
        const double iface = 0.5 * (lo + hi);
        auto n = [&](double t) { return alongx ? st.n(mid, t) : st.n(t, mid); };
        EXPECT_EQ(n(lo), n(iface - 0.1)) << k;
        EXPECT_EQ(n(hi), n(iface + 0.1)) << k;
        EXPECT_NE(n(lo), n(hi)) << k;
    }

    // Too few samples on a piece: no pair; an interface on the window edge is sampled.
    EXPECT_EQ(matlabdetail::fieldsections(st, -2, 2, 0, 10, 7, 20).nc, 12);
    EXPECT_EQ(matlabdetail::fieldsections(st, -2, 2, 5, 10, 32, 20).nc, 8);
}

TEST_F(FieldPlotFrame, BadArgumentsAreRefusedBeforeAnyFile)
{
    struct Case {
        std::function<void()> write;
        const char* msg;
        const char* file;
    };
    const FieldPlotSource& s = a.src;
    const Case cases[] = {
        {[&] { mlout_fieldplot(s, EY, MOD, -2, 2, 0, 10, 1, 11, '0', '1'); }, "discretized field: npx, npz",
         "plmEy01I.m"},
        {[&] { mlout_fieldplot(s, mW, -2, 2, 0, 10, 9, 1, '0', '1'); }, "plot, lfs: npx, npz", "plmW01I.m"},
        {[&] { mlout_fieldfplot(s, EY, 2, 2, 0, 10, 9, 11, '0', '1'); }, "fplot: empty window", "plfEy01F.m"},
        {[&] { mlout_fieldmovie(s, EY, -2, 2, 10, 0, 9, 11, 5, '0', '1'); }, "movie: empty window", "anEy01M.m"},
        {[&] { mlout_fieldviewer(s, -2, 2, 0, 10, 9, 0, '0', '1'); }, "discretized field: npx, npz", "fld01A.m"},
        // Meshes beyond what can be held and written: a product that would wrap an int,
        // and one that fits an int but not the limit.
        {[&] { mlout_fieldplot(s, EY, MOD, -2, 2, 0, 10, 100000, 100000, '0', '1'); },
         "plot: 100000 x 100000 points, more than the limit of 10000000", "plmEy01I.m"},
        {[&] { mlout_fieldviewer(s, -2, 2, 0, 10, 1000000000, 2, '0', '1'); },
         "viewer: 1000000000 x 2 points, more than the limit of 10000000", "fld01A.m"},
        {[&] { mlout_fieldmovie(s, EY, -2, 2, 0, 10, 5000, 2001, 5, '0', '1'); },
         "movie: 5000 x 2001 points, more than the limit of 10000000", "anEy01M.m"},
        // Movies without frames, codes outside their enumerations.
        {[&] { mlout_fieldmovie(s, EY, -2, 2, 0, 10, 9, 11, 0, '0', '1'); }, "movie: ntfr < 1, no frames", "anEy01M.m"},
        {[&] { mlout_fieldfmovie(s, EY, -2, 2, 0, 10, 9, 11, -2, '0', '1'); }, "fmovie: ntfr < 1, no frames",
         "faEy01M.m"},
        {[&] { mlout_fieldmovie(s, static_cast<Fcomp>(20), -2, 2, 0, 10, 9, 11, 5, '0', '1'); },
         "movie: field component code 20 out of range", "anEy01M.m"},
        {[&] { mlout_fieldphasemap(s, static_cast<Fcomp>(-1), -2, 2, 0, 10, 9, 11, '0', '1'); },
         "phasemap: field component code -1 out of range", "plpEy01I.m"},
        {[&] { mlout_fieldfplot(s, static_cast<Fcomp>(15), -2, 2, 0, 10, 9, 11, '0', '1'); },
         "fplot: field component code 15 out of range", "plfEy01F.m"},
        {[&] { mlout_fieldplot(s, EY, static_cast<Afo>(9), -2, 2, 0, 10, 9, 11, '0', '1'); },
         "plot: field quantity code 9 out of range", "pl*Ey01I.m"},
        {[&] { mlout_fieldplot(s, static_cast<FSid>(8), -2, 2, 0, 10, 9, 11, '0', '1'); },
         "plot: field quantity code 8 out of range", "plmW01I.m"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(c.write(), ::testing::ExitedWithCode(1), std::string("\ntestunit: ") + c.msg + "\\.\n");
        EXPECT_FALSE(fileexists(c.file)) << c.file;
    }
    // A file that cannot be opened ends the program with its name.
    ASSERT_EQ(mkdir("plpEy01I.m", 0755), 0);
    EXPECT_EXIT(mlout_fieldphasemap(s, EY, -2, 2, 0, 10, 9, 11, '0', '1'), ::testing::ExitedWithCode(1),
                "phasemap: cannot open plpEy01I.m");
}

TEST_F(FieldPlotFrame, SourceMustProvideWhatTheWriterReads)
{
    // A source that leaves out what a writer needs, or evaluates another mesh or line
    // than the one asked for, ends the program through its error function instead of
    // being read out of bounds.
    struct Case {
        std::function<void(FieldPlotSource&)> spoil;
        std::function<void(const FieldPlotSource&)> write;
        const char* msg;
    };
    const auto plot = [](const FieldPlotSource& s) { mlout_fieldplot(s, EY, MOD, -2, 2, 0, 10, 9, 11, '0', '1'); };
    const auto fplot = [](const FieldPlotSource& s) { mlout_fieldfplot(s, EY, -2, 2, 0, 10, 9, 11, '0', '1'); };
    const auto fmovie = [](const FieldPlotSource& s) {
        mlout_fieldfmovie(s, EY, -2, 2, 0, 10, 9, 11, 4, '0', '1');
    };
    const auto viewer = [](const FieldPlotSource& s) { mlout_fieldviewer(s, -2, 2, 0, 10, 9, 11, '0', '1'); };
    const auto lfsplot = [](const FieldPlotSource& s) { mlout_fieldplot(s, qE, -2, 2, 0, 10, 9, 11, '0', '1'); };
    const auto mesh = [](int dr, int dc) {
        return [dr, dc](FieldPlotSource& s) {
            s.mesh = [dr, dc](Fcomp, Interval, int npx, Interval, int npz) { return Cmatrix(npx + dr, npz + dc); };
        };
    };
    const Case cases[] = {
        {mesh(-1, 0), plot, "plot: field source gave 8 x 11 values for the 9 x 11 mesh"},
        {mesh(0, 1), viewer, "viewer: field source gave 9 x 12 values for the 9 x 11 mesh"},
        {mesh(0, -1), fmovie, "fmovie: field source gave 9 x 10 values for the 9 x 11 mesh"},
        {[](FieldPlotSource& s) {
             s.line = [](Fcomp, double, double, double, double, int np) { return Cvector(np - 1); };
         },
         fplot, "fplot: field source gave [0-9]+ values for a line of [0-9]+"},
        {[](FieldPlotSource& s) { s.st = nullptr; }, viewer, "viewer: field source without structure"},
        {[](FieldPlotSource& s) { s.mesh = nullptr; }, plot, "plot: field source without mesh"},
        {[](FieldPlotSource& s) { s.line = nullptr; }, fmovie, "fmovie: field source without line"},
        {[](FieldPlotSource& s) { s.lfs = nullptr; }, lfsplot, "plot: field source without lfs"},
    };
    for (const Case& c : cases) {
        FieldPlotSource s = a.src;
        c.spoil(s);
        EXPECT_EXIT(c.write(s), ::testing::ExitedWithCode(1), std::string("\ntestunit: ") + c.msg + "\\.\n")
            << c.msg;
    }
}

TEST(FieldPlotTimes, PeriodFrameStepAndPhaseAdvance)
{
    double T, dt, om;
    mlout_movietimes(1.55, 20, T, dt, om);
    EXPECT_DOUBLE_EQ(T, 3.335640952 * 1.55);
    EXPECT_DOUBLE_EQ(dt, T / 20);
    // One period in ntfr frames: om dt = 2 pi / ntfr (to the digits of the constants).
    EXPECT_NEAR(om * dt, TWOPI / 20, 1e-9);
}

// The frames of both movies sit at t = ti dt, ti = 0 .. ntfr - 1, and draw
// Re f cos(om t) - Im f sin(om t): the phase advances by om dt = 2 pi / ntfr per frame and
// the frames cover one period T = lambda / c.
TEST_F(FieldPlotFrame, MovieFramesCoverOnePeriod)
{
    CaptureStderr();
    mlout_fieldmovie(a.src, EY, -2, 2, 0, 10, 9, 11, 20, '0', '1');
    mlout_fieldfmovie(a.src, EY, -2, 2, 0, 10, 9, 11, 20, '0', '1');
    GetCapturedStderr();
    for (const char* f : {"anEy01M.m", "faEy01M.m"}) {
        const std::string t = readfile(f);
        EXPECT_NE(t.find("for ti=0:19\n"), std::string::npos) << f;
        const std::size_t a = t.find("   t = ti*");
        const std::size_t c = t.find("_re*cos(");
        ASSERT_NE(a, std::string::npos) << f;
        ASSERT_NE(c, std::string::npos) << f;
        const double dt = std::atof(t.c_str() + a + 10);
        const double om = std::atof(t.c_str() + c + 8);
        EXPECT_NEAR(20 * dt, 3.335640952 * 1.55, 1e-9) << f;
        EXPECT_NEAR(om * dt, TWOPI / 20, 1e-9) << f;
    }
}

TEST_F(OctaveScripts, FieldPlotFrameScriptsRun)
{
    Analytic a;
    Mlop_Print = 1;
    CaptureStderr();
    mlout_fieldplot(a.src, EY, REP, -2, 2, 0, 10, 9, 11, '0', '1');
    mlout_fieldphasemap(a.src, EY, -2, 2, 0, 10, 9, 11, '0', '1');
    mlout_fieldplot(a.src, mE, -2, 2, 0, 10, 9, 11, '0', '1');
    mlout_fieldfplot(a.src, EY, -2, 2, 0, 10, 32, 20, '0', '1');
    mlout_fieldmovie(a.src, EY, -2, 2, 0, 10, 9, 11, 2, '0', '1');
    mlout_fieldfmovie(a.src, EY, -2, 2, 0, 10, 32, 20, 2, '0', '1');
    GetCapturedStderr();
    // The loaded matrix has the mesh size and the field's value at a mesh point:
    // Re Ey at x = 1, z = 4 (row 7, column 5).
    char check[160];
    std::snprintf(check, sizeof check, "assert(size(Ey), [9 11]); assert(abs(Ey(7, 5) - %.12g) < 1e-5);",
                  ey(1.0, 4.0).re);
    EXPECT_EQ(run("plrEy01I.m", "plrEy01I.eps", check), "");
    EXPECT_EQ(run("plpEy01I.m", "plpEy01I.eps", "assert(all(Ey(:) >= 0 & Ey(:) < 2*pi));"), "");
    EXPECT_EQ(run("plmE01I.m", "plmE01I.eps", "assert(size(Sz), [9 11]);"), "");
    EXPECT_EQ(run("plfEy01F.m", "plfEy01F.png"), "");
    EXPECT_EQ(runqt("anEy01M.m", "anEy01M_f1.png"), "");
    EXPECT_EQ(runqt("faEy01M.m", "faEy01M_f1.png"), "");
}

}  // namespace

// Plot scripts of quadridirectional and bidirectional fields, Bloch modes and slab mode
// superpositions: the wrappers write the bytes of the quadridirectional writers, the
// component-less movies, the refusals before any file, the superposition operations of
// the mode sets, and every script kind run under GNU Octave with a sample of the loaded
// matrix against the library's field.

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "bep/bepfld.h"
#include "bep/fbmode.h"
#include "matlab/fieldplot.h"
#include "matlab/matlabdetail.h"
#include "matlab/matlvis.h"
#include "numerics/physconst.h"
#include "quep/quepfld.h"
#include "slab/slamarr.h"
#include "slab/vosko.h"
#include "tests/mlopflags.h"
#include "tests/octave.h"
#include "tests/octavegui.h"
#include "tests/quep/queptest.h"
#include "tests/testutil.h"

namespace {

using ::testing::ExitedWithCode;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Two perpendicular guides of width 0.5 crossing at the origin, lit by the fundamental
// mode from the left.
const QuepField& lit()
{
    static const QuepField q = [] {
        CaptureStderr();
        QuepField f(queptest::crossing(), TE, Interval(-2.0, 2.0), 8, Interval(-2.0, 2.0), 8, 1);
        f.input(LEFT, Complex(1.0), 0);
        f.quepsim();
        GetCapturedStderr();
        return f;
    }();
    return q;
}

class FieldScripts : public ::testing::Test
{
protected:
    // Print commands off.
    MlopFlags flags{-1, 0};
    ScopedTempDir tmp;
};

TEST_F(FieldScripts, BidirectionalPlotsAreThoseOfTheWrapper)
{
    // The horizontal part of the crossing as a field of its own: every writer of the
    // bidirectional field writes the bytes of the quadridirectional writer of a field
    // with that horizontal part and nothing vertical.
    const QuepField& q = lit();
    const BepField& b = q.h;
    QuepField w;
    w.h = b;
    w.QF_pol = b.BF_pol;
    w.QF_lambda = b.BF_lambda;
    w.QF_vM = b.BF_vM;
    w.QF_ky = b.BF_ky;
    struct Case {
        std::function<void(bool)> write;
        const char* file;
    };
    const Case cases[] = {
        {[&](bool bep) { bep ? b.plot(EY, REP, -1, 1, -2, 2, 9, 11, '0', '1') : w.plot(EY, REP, -1, 1, -2, 2, 9, 11, '0', '1'); },
         "plrEy01I.m"},
        {[&](bool bep) { bep ? b.phasemap(EY, -1, 1, -2, 2, 9, 11, '0', '1') : w.phasemap(EY, -1, 1, -2, 2, 9, 11, '0', '1'); },
         "plpEy01I.m"},
        {[&](bool bep) { bep ? b.plot(-1, 1, -2, 2, 9, 11, '0', '1') : w.plot(-1, 1, -2, 2, 9, 11, '0', '1'); }, "plmW01I.m"},
        {[&](bool bep) { bep ? b.fplot(EY, -1, 1, -2, 2, 30, 30, '0', '1') : w.fplot(EY, -1, 1, -2, 2, 30, 30, '0', '1'); },
         "plfEy01F.m"},
        {[&](bool bep) { bep ? b.movie(-1, 1, -2, 2, 9, 11, 4, '0', '1') : w.movie(-1, 1, -2, 2, 9, 11, 4, '0', '1'); },
         "anEy01M.m"},
        {[&](bool bep) { bep ? b.fmovie(-1, 1, -2, 2, 30, 30, 4, '0', '1') : w.fmovie(-1, 1, -2, 2, 30, 30, 4, '0', '1'); },
         "faEy01M.m"},
        {[&](bool bep) { bep ? b.viewer(-1, 1, -2, 2, 9, 11, '0', '1') : w.viewer(-1, 1, -2, 2, 9, 11, '0', '1'); },
         "fld01A.m"},
    };
    for (const Case& c : cases) {
        CaptureStderr();
        c.write(false);
        const std::string qlog = GetCapturedStderr();
        const std::string qs = readfile(c.file);
        CaptureStderr();
        c.write(true);
        EXPECT_EQ(GetCapturedStderr(), qlog) << c.file;
        EXPECT_EQ(readfile(c.file), qs) << c.file;
        EXPECT_GT(qs.size(), 100u) << c.file;
    }
    // The interface sections of the crossing's lit surface: the core walls of the
    // outer segments and of the crossing square, and the four frame lines.
    const matlabdetail::FieldSections sec = matlabdetail::fieldsections(b.s, -1, 1, -2, 2, 30, 30);
    EXPECT_GT(sec.nc, 4);
    EXPECT_NE(readfile("plfEy01F.m").find("nc = " + std::to_string(sec.count()) + ";\n"), std::string::npos);
}

TEST_F(FieldScripts, ComponentlessMoviesAndRefusals)
{
    QuepField v;
    v.QF_vM = 1;
    EXPECT_EXIT(v.movie(-1, 1, -2, 2, 9, 11, 4, '0', '1'), ExitedWithCode(1),
                "\nquepfld: movie, vM: specify a component\\.\n");
    EXPECT_EXIT(v.fmovie(-1, 1, -2, 2, 9, 11, 4, '0', '1'), ExitedWithCode(1),
                "\nquepfld: fmovie, vM: specify a component\\.\n");
    const QuepField& q = lit();
    EXPECT_EXIT(q.plot(-1, 1, -2, 2, 1, 11, '0', '1'), ExitedWithCode(1), "\nquepfld: plot, lfs: npx, npz\\.\n");
    EXPECT_EXIT(q.plot(EY, MOD, -1, 1, -2, 2, 9, 1, '0', '1'), ExitedWithCode(1),
                "\nquepfld: discretized field: npx, npz\\.\n");
    EXPECT_EXIT(q.fplot(EY, 1, 1, -2, 2, 9, 11, '0', '1'), ExitedWithCode(1), "\nquepfld: fplot: empty window\\.\n");
    EXPECT_FALSE(fileexists("plmW01I.m"));
    EXPECT_FALSE(fileexists("plmEy01I.m"));
    EXPECT_FALSE(fileexists("plfEy01F.m"));
    // The movie of a TE field draws Ey, with the period of the wavelength.
    CaptureStderr();
    q.movie(-1, 1, -2, 2, 9, 11, 20, '0', '1');
    char line[160];
    std::snprintf(line, sizeof line, "movie(20 x [-1, 1] x [-2, 2]), T=%g fs, dt=%g fs >> anEy01M.m\n", 3.335640952,
                  3.335640952 / 20);
    EXPECT_EQ(GetCapturedStderr(), line);
}

// ---------------------------------------------------------------- mode superpositions

// Two cores far apart: the search finds the modes of each core in a part of the slab.
Waveguide twocores()
{
    Dvector hx(4), n(5);
    hx(0) = 0.0;
    hx(1) = 0.6;
    hx(2) = 8.6;
    hx(3) = 9.0;
    n(0) = 1.45;
    n(1) = 2.0;
    n(2) = 1.45;
    n(3) = 1.9;
    n(4) = 1.45;
    return Waveguide(3, hx, 1.55, n);
}

TEST_F(FieldScripts, ModeSetSuperpositions)
{
    ModeArray ma;
    modeanalysis(twocores(), TE, ma, 1);
    ASSERT_GE(ma.num, 2);
    // The set on the whole structure: the modes of the parts carry only their part of
    // the slab.
    int parts = 0;
    for (int i = 0; i < ma.num; ++i) parts += (ma(i).special == 2);
    EXPECT_GT(parts, 0);

    Cvector f(ma.num), b(ma.num);
    f.init(Complex(0.0));
    b.init(Complex(0.0));
    f(0) = Complex(1.0);
    // One mode of amplitude 1: its own profile, its power flux and a z-independent energy
    // density.
    for (double x : {0.3, 4.0, 8.8}) {
        const Complex e = ma.field(f, b, EY, x, 0.0);
        EXPECT_NEAR(e.re, ma(0).field(EY, x), 1e-12 * (1 + std::fabs(e.re)));
        EXPECT_NEAR(ma.lfs(f, b, mW, x, 0.0), ma.lfs(f, b, mW, x, 3.7), 1e-12 * ma.lfs(f, b, mW, x, 0.0) + 1e-300);
    }
    const Cvector none;
    EXPECT_NEAR(ma.iopower(ma(0), ma(0), none, 0.0), 1.0, 1e-9);
    EXPECT_NEAR(ma.iopower(ma(0), ma(0), none, 123.0), 1.0, 1e-9);
    EXPECT_NEAR(ma.pweight(ma(0), 0, ma(0)), 1.0, 1e-9);
    // Amplitudes at or below 1e-300 are skipped.
    Cvector t = f;
    t(0) = Complex(1e-301);
    EXPECT_EQ(ma.field(t, b, EY, 0.3, 0.0).re, 0.0);
    EXPECT_EXIT(ma.lfs(f, b, static_cast<FSid>(7), 0.3, 0.0), ExitedWithCode(1), "slamarr: lfs\\(\\), FSid\\?\\.\n");
    EXPECT_EXIT(ma.iopower(ma(0), ma(0), none, 0, 0.0, 1.0), ExitedWithCode(1), "slamarr: iopower: numl <= 0\\.\n");

    // The plot is that of the one-segment field on the whole slab.
    SegWgStruct s;
    s(0) = twocores();
    BepField bf(s);
    bf(0) = ma;
    bf.setf(0, SBRIGHT, f);
    bf.setf(0, SBLEFT, f);
    bf.setb(0, SBRIGHT, b);
    bf.setb(0, SBLEFT, b);
    bf.check();
    CaptureStderr();
    bf.plot(EY, MOD, -1, 10, 0, 20, 23, 12, '0', '0');
    const std::string ref = readfile("plmEy00I.m");
    ma.plot(f, b, EY, MOD, -1, 10, 0, 20, 23, 12, '0', '0');
    GetCapturedStderr();
    EXPECT_EQ(readfile("plmEy00I.m"), ref);
    // The sketch holds both cores: the four layer boundaries up to x = 9.
    EXPECT_NE(ref.find("hdpos = [ 0 0.6 8.6 9 ];\n"), std::string::npos) << ref;
    EXPECT_EXIT(ModeArray().plot(f, b, EY, MOD, -1, 10, 0, 20, 23, 12, '0', '1'), ExitedWithCode(1),
                "slamarr: plot: empty mode set\\.\n");
}

// ---------------------------------------------------------------- under Octave

// A plain test (no fixture), so that the script tests of every file of the folder share
// the suite.
TEST(OctaveScripts, QuadridirectionalFieldScripts)
{
    if (!haveoctave() || !haveoctavegui()) GTEST_SKIP() << "octave-cli, xvfb-run or octave not on PATH";
    ScopedTempDir tmp;
    const MlopFlags flags(-1, 1);
    const QuepField& q = lit();
    CaptureStderr();
    q.plot(EY, REP, -1.5, 1.5, -2, 2, 31, 41, '0', '0');
    q.phasemap(EY, -1.5, 1.5, -2, 2, 31, 41, '0', '0');
    q.plot(-1.5, 1.5, -2, 2, 31, 41, '0', '0');
    q.fplot(EY, -1.5, 1.5, -2, 2, 31, 41, '0', '0');
    q.movie(-1.5, 1.5, -2, 2, 16, 21, 3, '0', '0');
    q.fmovie(-1.5, 1.5, -2, 2, 16, 21, 3, '0', '0');
    q.viewer(-1.5, 1.5, -2, 2, 16, 21, '0', '0');
    GetCapturedStderr();
    // Re Ey at x = -1.5 + 10 * 0.1 = -0.5, z = -2 + 30 * 0.1 = 1 (row 11, column 31).
    const double v = q.field(EY, -0.5, 1.0).re;
    char check[200];
    std::snprintf(check, sizeof check, "assert(size(Ey), [31 41]); assert(abs(Ey(11, 31) - %.12g) < %g);", v,
                  1e-5 * std::fabs(v) + 1e-12);
    EXPECT_EQ(runoctave("plrEy00I.m", "plrEy00I.eps", check), "");
    EXPECT_EQ(runoctave("plpEy00I.m", "plpEy00I.eps"), "");
    EXPECT_EQ(runoctave("plmW00I.m", "plmW00I.eps"), "");
    EXPECT_EQ(runoctave("plfEy00F.m", "plfEy00F.png"), "");
    // The movies grab their frames: Qt toolkit.
    EXPECT_EQ(runoctaveqt("anEy00M.m", "anEy00M_f2.png"), "");
    EXPECT_EQ(runoctaveqt("faEy00M.m", "faEy00M_f2.png"), "");
}

// Runs the lit surface, both movies and the viewer written with the characters e.
void runlitandmovies(const std::string& e)
{
    EXPECT_EQ(runoctave("plfEy" + e + "F.m", "plfEy" + e + "F.png"), "") << e;
    EXPECT_EQ(runoctaveqt("anEy" + e + "M.m", "anEy" + e + "M_f1.png"), "") << e;
    EXPECT_EQ(runoctaveqt("faEy" + e + "M.m", "faEy" + e + "M_f1.png"), "") << e;
    EXPECT_EQ(runoctavegui("fgr = vwopen('fld" + e + "A'); vwpress(fgr, 'Sz');"), "") << e;
}

// The lit surface, the movies and the viewer of a bidirectional field: the horizontal
// part of the crossing.
TEST(OctaveScripts, BidirectionalFieldScripts)
{
    if (!haveoctave() || !haveoctavegui()) GTEST_SKIP() << "octave-cli, xvfb-run or octave not on PATH";
    ScopedTempDir tmp;
    const MlopFlags flags(-1, 1);
    const BepField& bf = lit().h;
    CaptureStderr();
    bf.fplot(EY, -1.5, 1.5, -2, 2, 16, 21, '0', '1');
    bf.movie(-1.5, 1.5, -2, 2, 16, 21, 2, '0', '1');
    bf.fmovie(-1.5, 1.5, -2, 2, 16, 21, 2, '0', '1');
    bf.viewer(-1.5, 1.5, -2, 2, 16, 21, '0', '1');
    GetCapturedStderr();
    runlitandmovies("01");
}

// The same scripts of a slab mode superposition: the two-core slab's fundamental mode
// forwards and its second mode backwards.
TEST(OctaveScripts, ModeSetSuperpositionScripts)
{
    if (!haveoctave() || !haveoctavegui()) GTEST_SKIP() << "octave-cli, xvfb-run or octave not on PATH";
    ScopedTempDir tmp;
    const MlopFlags flags(-1, 1);
    ModeArray ma;
    CaptureStderr();
    modeanalysis(twocores(), TE, ma, 1);
    ASSERT_GE(ma.num, 2);
    Cvector f(ma.num), b(ma.num);
    f.init(Complex(0.0));
    b.init(Complex(0.0));
    f(0) = Complex(1.0);
    b(1) = Complex(0.0, 0.5);
    ma.fplot(f, b, EY, -1, 10, 0, 10, 23, 12, '0', '2');
    ma.movie(f, b, -1, 10, 0, 10, 23, 12, 2, '0', '2');
    ma.fmovie(f, b, -1, 10, 0, 10, 23, 12, 2, '0', '2');
    ma.viewer(f, b, -1, 10, 0, 10, 23, 12, '0', '2');
    GetCapturedStderr();
    runlitandmovies("02");
}

}  // namespace

// The demo program run as a subprocess: its console, the files it leaves, and agreement
// of both with the library on the same rib.

#include <dirent.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include <xmmintrin.h>

#include <gtest/gtest.h>

#include "eim/eim.h"
#include "eim/zivaz.h"
#include "numerics/inout.h"
#include "structure/gengwed.h"
#include "structure/wgcrs.h"
#include "tests/crosssections.h"
#include "tests/octave.h"
#include "tests/testutil.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

std::set<std::string> files(const std::string& dir)
{
    std::set<std::string> s;
    DIR* d = opendir(dir.c_str());
    if (!d) return s;
    while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") s.insert(n);
    }
    closedir(d);
    return s;
}

// Runs the library under the program's floating-point mode (subnormals flushed and read
// as zero) and restores the caller's mode.
class FtzDaz
{
public:
    FtzDaz() : old(_mm_getcsr()) { _mm_setcsr(old | 0x8040); }
    ~FtzDaz() { _mm_setcsr(old); }
    FtzDaz(const FtzDaz&) = delete;
    FtzDaz& operator=(const FtzDaz&) = delete;

private:
    unsigned int old;
};

TEST(VeimsdemoProgram, SolvesTheRibAndLeavesOneContourScriptPerMode)
{
#ifndef VEIMSDEMO_PATH
    GTEST_SKIP() << "veimsdemo not built";
#else
    ScopedTempDir tmp;
    const std::string cmd =
        std::string("'") + VEIMSDEMO_PATH + "' >veimsdemo.out 2>veimsdemo.err </dev/null";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 0);
    const std::string err = readfile("veimsdemo.err");
    EXPECT_EQ(readfile("veimsdemo.out"), "");
    ASSERT_GE(err.size(), 4u);
    EXPECT_EQ(err.substr(err.size() - 4), "Ok.\n");

    // The same steps in the library, in a directory of their own.
    const std::string demo = tmp.path();
    std::string expected;
    std::set<std::string> want = {"veimsdemo.out", "veimsdemo.err", "n00.m"};
    EIModeArray ma;
    {
        ScopedTempDir lib;
        FtzDaz mode;
        const Rect display(-1.0, -2.75, 1.5, 2.75);
        const WgCrs g = demorib();
        CaptureStderr();
        g.plot(display, '0', '0');
        zivaz(g, TE, ma);
        expected = GetCapturedStderr();
        EXPECT_EQ(readfile(demo + "/n00.m"), readfile("n00.m"));
        ASSERT_GE(ma.num, 1);
        for (int i = 0; i < ma.num; ++i) {
            const EIMode& m = ma(i);
            char line[160];
            std::snprintf(line, sizeof line, "[%d]  TE_(%d, %d): n_eff = %g  beta = %g\n", i, m.vmp.ord,
                          m.hmp.ord, m.neff, m.beta);
            const std::string file = std::string("tefEy") + dig10(i) + dig1(i) + "C.m";
            expected += line;
            expected += "Ey >> " + file + "\n";
            want.insert(file);
            CaptureStderr();
            m.plot(EY, ORG, display, 150, 150, dig10(i), dig1(i), 'C');
            GetCapturedStderr();
            SCOPED_TRACE(file);
            const std::string s = readfile(demo + "/" + file);
            EXPECT_NE(s.find("\nnumx = 150;\n"), std::string::npos);
            EXPECT_EQ(s, readfile(file));
        }
        expected += "Ok.\n";
    }
    EXPECT_EQ(err, expected);
    EXPECT_EQ(files(demo), want);
    // The solver's log comes before the mode lines.
    EXPECT_LT(err.find("ZIVAZ"), err.find("[0]  TE_(0, 0): n_eff = "));
#endif
}

}  // namespace

namespace {

// Every script that the demo writes runs in Octave and draws a figure, which prints.
TEST(OctaveScripts, DemoScriptsRunAndPrint)
{
#ifndef VEIMSDEMO_PATH
    GTEST_SKIP() << "veimsdemo not built";
#else
    if (!haveoctave()) GTEST_SKIP() << "octave-cli not installed";
    ScopedTempDir tmp;
    const std::string cmd = std::string("'") + VEIMSDEMO_PATH + "' >/dev/null 2>&1 </dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int scripts = 0;
    for (const std::string& f : files(tmp.path())) {
        if (f.size() < 3 || f.substr(f.size() - 2) != ".m") continue;
        ++scripts;
        const std::string png = f.substr(0, f.size() - 2) + ".png";
        EXPECT_EQ(runoctave(f, png, octaveprint(png)), "") << f;
    }
    EXPECT_EQ(scripts, 3);  // the cross-section and the contour scripts of the two modes
#endif
}

}  // namespace

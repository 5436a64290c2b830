// The sweep program run as a subprocess on small parameter files.

#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/testutil.h"

namespace {

struct Outcome
{
    int status;
    std::string out;
    std::string err;
};

// Runs pexil with the given arguments in the working directory.
Outcome pexil(const std::string& args)
{
    const std::string cmd =
        std::string("'") + PEXIL_PATH + "' " + args + " >pexil.out 2>pexil.err </dev/null";
    const int rc = std::system(cmd.c_str());
    Outcome r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = readfile("pexil.out");
    r.err = readfile("pexil.err");
    return r;
}

std::vector<std::string> lines(const std::string& s)
{
    std::vector<std::string> v;
    std::istringstream in(s);
    std::string l;
    while (std::getline(in, l)) v.push_back(l);
    return v;
}

// Numbers of a result file line (blank separated, "nan" read as NaN).
std::vector<double> numbers(const std::string& l)
{
    std::vector<double> v;
    std::istringstream in(l);
    std::string w;
    while (in >> w) v.push_back(w == "nan" ? std::nan("") : std::strtod(w.c_str(), nullptr));
    return v;
}

// A 0.5 um x 0.22 um silicon rib with a 90 nm slab in oxide, vertical junction.
const std::string RIB =
    "ns 1.444\nnf 3.476\nna 3.4745\nnab 3.474\nnc 1.444\nw 0.5\nh 0.22\nhc 1.0\nd 0.13\n"
    "vert_offset 0\nhori_offset 0\nnpratio 1\n";

const std::string USAGE = "Usage:\n\tpexil -w wavelength | -i <input file>\n";

TEST(PexilProgram, HelpPrintsUsageOnStdout)
{
    ScopedTempDir tmp;
    Outcome r = pexil("-h");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "104\nhere\n" + USAGE);
    EXPECT_FALSE(fileexists("output.txt"));
}

TEST(PexilProgram, BadOptionOrMissingArgumentGivesUsageOnStderrAndStatus2)
{
    ScopedTempDir tmp;
    for (const char* args : {"-x", "-i", "-w 1.3 -o"}) {
        SCOPED_TRACE(args);
        Outcome r = pexil(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out.find("Usage:"), std::string::npos);
        EXPECT_NE(r.err.find(USAGE), std::string::npos);
        EXPECT_FALSE(fileexists("output.txt"));
    }
    EXPECT_EQ(pexil("-w 1.3 -o").out, "119\nhere\n1.3\n63\nhere\n");
}

// Option echo, -w value, parameter echo, then the type error: status 255 and no result.
TEST(PexilProgram, OptionAndParameterEchoThenTypeError)
{
    ScopedTempDir tmp;
    writefile("par.txt", "ns 1.444\n\nlambda_SweepNum 5.9\ndevtype wrapped-nx\nnf 3.476\n");
    Outcome r = pexil("-w 1.3 -i par.txt -o res.txt");
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out,
              "119\nhere\n1.3\n105\n111\n1.3\n"
              "ns 1.444\nlambda_SweepNum 5.9\ndevtype wrapped-nx\n"
              "Error Type: horizontal/vertical\n");
    EXPECT_FALSE(fileexists("res.txt"));
}

TEST(PexilProgram, MissingOrUnreadableParameterFileStopsBeforeWriting)
{
    ScopedTempDir tmp;
    Outcome r = pexil("");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("option -i missing"), std::string::npos) << r.err;
    r = pexil("-i nosuch.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\"nosuch.txt\""), std::string::npos) << r.err;
    EXPECT_FALSE(fileexists("output.txt"));
}

TEST(PexilProgram, BadRecordStopsBeforeTheSweep)
{
    ScopedTempDir tmp;
    writefile("par.txt", RIB + "lambda_min 1.55\nlambda_max 1.55\nlambda_SweepNum 1\n"
                               "pdwidth_min 0\npdwidth_max 0.1\npdwidth_SweepNum 0\n");
    Outcome r = pexil("-i par.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("pdwidth_SweepNum>=1"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("ZIVAZ"), std::string::npos);
    EXPECT_FALSE(fileexists("output.txt"));
}

// Nw = 2, Nl = 3: two range lines, the realised sizes, two rows of three indices, each
// number followed by a blank; the result does not depend on the run.
TEST(PexilProgram, SweepResultFileLayoutAndRepeatability)
{
    ScopedTempDir tmp;
    writefile("par.txt", RIB + "devtype vertical-p\nlambda_min 1.5\nlambda_max 1.6\n"
                               "lambda_SweepNum 3\npdwidth_min 0\npdwidth_max 0.05\n"
                               "pdwidth_SweepNum 2\n");
    Outcome r = pexil("-i par.txt -o a.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 7), "105\n111");
    EXPECT_NE(r.out.find("\n0.05\n"), std::string::npos);  // wavelength step
    EXPECT_NE(r.err.find("Time(ms): "), std::string::npos);
    EXPECT_NE(r.err.find("ZIVAZ"), std::string::npos);
    const std::string a = readfile("a.txt");
    const std::vector<std::string> l = lines(a);
    ASSERT_EQ(l.size(), 5u) << a;
    EXPECT_EQ(l[0], "0 0.05 2");
    EXPECT_EQ(l[1], "1.5 1.6 3");
    EXPECT_EQ(l[2], "0 0.1 ");
    for (int i = 3; i < 5; ++i) {
        // Three numbers, each followed by one blank.
        EXPECT_EQ(l[i].find_first_not_of("+-.0123456789e "), std::string::npos) << l[i];
        EXPECT_EQ(l[i].back(), ' ') << l[i];
        EXPECT_EQ(l[i].find("  "), std::string::npos) << l[i];
        const std::vector<double> v = numbers(l[i]);
        ASSERT_EQ(v.size(), 3u);
        for (double x : v) {
            EXPECT_GT(x, 1.444);
            EXPECT_LT(x, 3.476);
        }
        // Longer wavelength, lower effective index.
        EXPECT_GT(v[0], v[1]);
        EXPECT_GT(v[1], v[2]);
        // 15 significant digits in the shortest form.
        const std::string first = l[i].substr(0, l[i].find(' '));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.15g", std::strtod(first.c_str(), nullptr));
        EXPECT_EQ(first, buf);
        EXPECT_GT(first.size(), 9u) << first;
    }
    // The doped layer lowers the index.
    EXPECT_LT(numbers(l[4])[0], numbers(l[3])[0]);

    ASSERT_EQ(pexil("-i par.txt -o b.txt").status, 0);
    EXPECT_EQ(readfile("b.txt"), a);
}

// A cross-section without a guided mode gives nan in its cell, a warning naming the
// wavelength and the doped width, and the sweep finishes.
TEST(PexilProgram, CrossSectionWithoutGuidedModeGivesNan)
{
    ScopedTempDir tmp;
    writefile("par.txt",
              "ns 1.444\nnf 3.476\nna 1.0\nnc 1.444\nw 0.5\nh 0.22\nhc 1.0\nd 0.13\n"
              "vert_offset 0\nnpratio 1\ndevtype vertical-n\nlambda_min 1.55\n"
              "lambda_max 1.6\nlambda_SweepNum 2\npdwidth_min 0\npdwidth_max 1\n"
              "pdwidth_SweepNum 2\n");
    Outcome r = pexil("-i par.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("no guided mode at wavelength 1.55 um, doped width 1 um"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("no guided mode at wavelength 1.6 um, doped width 1 um"),
              std::string::npos);
    const std::vector<std::string> l = lines(readfile("output.txt"));
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[2], "0 0.22 ");
    const std::vector<double> guided = numbers(l[3]);
    ASSERT_EQ(guided.size(), 2u);
    EXPECT_GT(guided[0], 1.444);
    EXPECT_EQ(l[4], "nan nan ");
}

// A doped-region end that meets a rib boundary only within rounding: the sweep runs.
TEST(PexilProgram, RegionEndOnRibBoundaryWithinRounding)
{
    ScopedTempDir tmp;
    writefile("par.txt",
              "ns 1.444\nnf 3.476\nna 3.4745\nnc 1.444\nw 0.5\nh 0.22\nhc 1.0\nd 0.1\n"
              "vert_offset 0\nnpratio 1\ndevtype vertical-p\nlambda_min 1.55\n"
              "lambda_max 1.55\nlambda_SweepNum 1\npdwidth_min 0.05\npdwidth_max 0.05\n"
              "pdwidth_SweepNum 1\n");
    Outcome r = pexil("-i par.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> l = lines(readfile("output.txt"));
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[2], "0.1 ");
    const std::vector<double> v = numbers(l[3]);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_GT(v[0], 1.444);
    EXPECT_LT(v[0], 3.476);
}

TEST(PexilProgram, UnwritableResultFileStops)
{
    ScopedTempDir tmp;
    writefile("par.txt", RIB + "lambda_min 1.55\nlambda_max 1.55\nlambda_SweepNum 1\n"
                               "pdwidth_min 0\npdwidth_max 0\npdwidth_SweepNum 1\n");
    Outcome r = pexil("-i par.txt -o nodir/res.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\"nodir/res.txt\""), std::string::npos) << r.err;
}

// The example parameter file with the given lines replaced (by keyword) or added.
std::string example(const std::vector<std::string>& changes)
{
    std::string text = readfile(std::string(std::getenv("WG_SOURCE_DIR")) + "/examples/phaseshifter.txt");
    for (const std::string& c : changes) {
        const std::string key = c.substr(0, c.find(' ') + 1);
        const size_t at = text.rfind("\n" + key) != std::string::npos ? text.rfind("\n" + key) + 1
                                                                      : std::string::npos;
        if (at == std::string::npos) {
            text += "\n" + c + "\n";
        } else {
            text.replace(at, text.find('\n', at) - at, c);
        }
    }
    return text;
}

// Hostile parameters stop before the sweep with status 1, a message naming the problem
// and no result file: counts whose byte size would wrap, non-finite values, sizes beyond
// a thousand wavelengths, a directory as parameter file.
TEST(PexilProgram, HostileParametersStopBeforeTheSweep)
{
    ScopedTempDir tmp;
    ASSERT_NE(std::getenv("WG_SOURCE_DIR"), nullptr);
    struct Case {
        std::vector<std::string> changes;
        const char* msg;
    };
    const Case cases[] = {
        {{"lambda_SweepNum 1263665316", "pdwidth_SweepNum 1824726041"},
         "pexil: the sweep of 1824726041 doped sizes times 1263665316 wavelengths has more points "
         "than memory can hold."},
        {{"pdwidth_min nan"}, "pexil: parameters: pdwidth_min is not a finite number."},
        {{"pdwidth_max nan"}, "pexil: parameters: pdwidth_max is not a finite number."},
        {{"lambda_min nan"}, "pexil: parameters: lambda_min is not a finite number."},
        {{"hc 1e308"}, "pexil: parameters: hc = 1e+308 um is larger than 1000 wavelengths (1500 um "
                       "at lambda 1.5 um)."},
        {{"h 1e4"}, "pexil: parameters: h = 10000 um is larger than 1000 wavelengths"},
        {{"w 1e6"}, "pexil: parameters: w = 1e+06 um is larger than 1000 wavelengths"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        writefile("par.txt", example(c.changes));
        Outcome r = pexil("-i par.txt -o res.txt");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.msg), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("ZIVAZ"), std::string::npos);
        EXPECT_FALSE(fileexists("res.txt"));
    }
    ASSERT_EQ(mkdir("adir", 0755), 0);
    Outcome r = pexil("-i adir");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("pexil: the sweep parameter file \"adir\" is a directory."), std::string::npos)
        << r.err;
}

// The example's rib under an oxide cover of 40 um and more: the vertical mode's tail has
// decayed below 1e-300 long before the cover's top, so every cell is the 30 um value
// (only rounding in the last digits differs).
TEST(PexilProgram, ThickCoverKeepsTheRibIndex)
{
    ScopedTempDir tmp;
    ASSERT_NE(std::getenv("WG_SOURCE_DIR"), nullptr);
    auto cells = [](const std::string& hc) {
        writefile("par.txt", example({"hc " + hc}));
        Outcome r = pexil("-i par.txt -o res.txt");
        EXPECT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> l = lines(readfile("res.txt"));
        std::vector<double> v;
        for (size_t i = 3; i < l.size(); ++i) {
            const std::vector<double> row = numbers(l[i]);
            v.insert(v.end(), row.begin(), row.end());
        }
        return v;
    };
    const std::vector<double> ref = cells("30");
    ASSERT_EQ(ref.size(), 25u);
    EXPECT_NEAR(ref[0], 2.58154601955593, 1e-14);
    for (const char* hc : {"40", "100", "1000"}) {
        SCOPED_TRACE(std::string("hc ") + hc);
        const std::vector<double> v = cells(hc);
        ASSERT_EQ(v.size(), ref.size());
        for (size_t i = 0; i < v.size(); ++i) {
            ASSERT_TRUE(std::isfinite(v[i])) << "cell " << i;
            EXPECT_NEAR(v[i], ref[i], 1e-12) << "cell " << i;
        }
    }
}

// The result file is tried before the sweep: 100000 sizes towards an unwritable path stop
// at once, and a result file that is the parameter file is refused, the file unchanged.
TEST(PexilProgram, ResultFileRefusedBeforeTheSweep)
{
    ScopedTempDir tmp;
    writefile("par.txt", example({"pdwidth_SweepNum 100000"}));
    Outcome r = pexil("-i par.txt -o nodir/res.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot open the sweep result file \"nodir/res.txt\""), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("ZIVAZ"), std::string::npos);

    const std::string par = example({"lambda_SweepNum 1", "pdwidth_SweepNum 1"});
    writefile("same.txt", par);
    r = pexil("-i same.txt -o same.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("pexil: the sweep result file \"same.txt\" is the sweep parameter file"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(readfile("same.txt"), par);
}

}  // namespace

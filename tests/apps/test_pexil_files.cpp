// Sweep parameter file, parameter checks, worker shares and sweep result file of the
// sweep program, called directly.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "apps/pexil/ribwgdef.h"
#include "apps/pexil/sweep.h"
#include "apps/pexil/wpnprofiledef.h"
#include "tests/apps/pexilrecord.h"
#include "tests/testutil.h"

namespace {

class ParamFile : public ::testing::Test
{
protected:
    void SetUp() override { psstruct = phaseshifter(); }
    void TearDown() override
    {
        psstruct = phaseshifter();
        utils::outputfile = "output.txt";
        utils::filename = "";
    }
    ScopedTempDir tmp;

    // Reads text as the parameter file and returns what was echoed on stdout.
    std::string read(const std::string& text)
    {
        writefile("par.txt", text);
        ::testing::internal::CaptureStdout();
        utils::read_file("par.txt");
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(ParamFile, EveryKeywordIsStoredAndLinesAreEchoed)
{
    const std::string text =
        "ns 1.444\nnf 3.476\nna 3.4745\nnab 3.474\nnc 1.45\nw 0.5\nh 0.22\nhc 1.0\nd 0.13\n"
        "lambda_min 1.5\nlambda_max 1.6\nlambda_SweepNum 5.9\ndevtype vertical-p\n"
        "hori_offset 0.01\nvert_offset -0.02\nnpratio 1.5\npdwidth_min 0.01\n"
        "pdwidth_max 0.1\npdwidth_SweepNum 3\n"
        "\n"                   // empty: neither echoed nor parsed
        "# ns 3\n"             // no comment syntax: first word # matches no keyword
        "NS 3\n"               // case matters
        "colour blue 7\n"      // other keywords are ignored
        "w\n"                  // keyword without value: ignored, w keeps 0.5
        "   \n"                // only blanks: ignored, does not repeat the line before
        "hc 0.8 extra";        // further words ignored; last line without newline
    const std::string echo = read(text);
    std::string expected;
    for (size_t p = 0; p < text.size();) {
        size_t e = text.find('\n', p);
        if (e == std::string::npos) e = text.size();
        if (e > p) expected += text.substr(p, e - p) + "\n";
        p = e + 1;
    }
    EXPECT_EQ(echo, expected);

    const phaseshifter& p = psstruct;
    EXPECT_EQ(p.ns, 1.444);
    EXPECT_EQ(p.nf, 3.476);
    EXPECT_EQ(p.na, 3.4745);
    EXPECT_EQ(p.nab, 3.474);
    EXPECT_EQ(p.nc, 1.45);
    EXPECT_EQ(p.w, 0.5);
    EXPECT_EQ(p.h, 0.22);
    EXPECT_EQ(p.hc, 0.8);
    EXPECT_EQ(p.d, 0.13);
    EXPECT_EQ(p.lambda_min, 1.5);
    EXPECT_EQ(p.lambda_max, 1.6);
    EXPECT_EQ(p.lam_sweepnum, 5);
    EXPECT_FALSE(p.ishoriz);
    EXPECT_FALSE(p.iswrapped);
    EXPECT_TRUE(p.isupp);
    EXPECT_EQ(p.hori_offset, 0.01);
    EXPECT_EQ(p.vert_offset, -0.02);
    EXPECT_EQ(p.npratio, 1.5);
    EXPECT_EQ(p.pdwidth_min, 0.01);
    EXPECT_EQ(p.pdwidth_max, 0.1);
    EXPECT_EQ(p.pdwidth_sweepnum, 3);
}

TEST_F(ParamFile, NumbersAreReadByTheirLeadingNumericPart)
{
    read("w 0.5um\nh abc\nlambda_SweepNum 1e12\npdwidth_SweepNum -1e12\n");
    EXPECT_EQ(psstruct.w, 0.5);
    EXPECT_EQ(psstruct.h, 0.0);
    // Counts far outside the int range are kept at its ends, then refused by the check.
    EXPECT_EQ(psstruct.lam_sweepnum, 2147483647);
    EXPECT_LT(psstruct.pdwidth_sweepnum, 0);
}

TEST_F(ParamFile, DevtypeValuesSetTheJunctionFlags)
{
    struct Case {
        const char* word;
        bool horiz, wrapped, upp;
    };
    // Each read starts from horiz and upp set, wrapped unset, so "unchanged" shows.
    const Case cases[] = {
        {"horizontal", true, false, true},  {"horizontal_x", true, false, true},
        {"vertical-p", false, false, true}, {"vertical-n", false, false, false},
        {"vertical-nx", false, false, false}, {"wrapped-n", true, true, false},
        {"wrapped-p", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        psstruct = phaseshifter();
        psstruct.ishoriz = true;
        psstruct.isupp = true;
        read(std::string("devtype ") + c.word + "\n");
        EXPECT_EQ(psstruct.ishoriz, c.horiz);
        EXPECT_EQ(psstruct.iswrapped, c.wrapped);
        EXPECT_EQ(psstruct.isupp, c.upp);
    }
}

TEST_F(ParamFile, UnknownDevtypeEndsWithStatus255)
{
    writefile("par.txt", "devtype wrapped-nx\n");
    EXPECT_EXIT(utils::read_file("par.txt"), ::testing::ExitedWithCode(255), "");
    writefile("par.txt", "devtype Horizontal\n");
    EXPECT_EXIT(utils::read_file("par.txt"), ::testing::ExitedWithCode(255), "");
}

TEST_F(ParamFile, MissingOrUnreadableFileStops)
{
    EXPECT_EXIT(utils::read_file(""), ::testing::ExitedWithCode(1), "option -i missing");
    EXPECT_EXIT(utils::read_file("nosuch.txt"), ::testing::ExitedWithCode(1),
                "cannot open the sweep parameter file \"nosuch.txt\"");
}

// A record the builders and the slab test accept.
phaseshifter goodrecord()
{
    return siliconsweep(3.474, 2, 0.1, 2);
}

TEST_F(ParamFile, RecordCheckNamesTheViolatedCondition)
{
    struct Case {
        const char* cond;
        void (*spoil)(phaseshifter&);
    };
    const Case cases[] = {
        {"lambda_SweepNum>=1", [](phaseshifter& p) { p.lam_sweepnum = 0; }},
        {"pdwidth_SweepNum>=1", [](phaseshifter& p) { p.pdwidth_sweepnum = -3; }},
        {"1<=ns<=10", [](phaseshifter& p) { p.ns = 0.0; }},
        {"1<=nf<=10", [](phaseshifter& p) { p.nf = 10.5; }},
        {"1<=nc<=10", [](phaseshifter& p) { p.nc = 0.9; }},
        {"1<=na<=10", [](phaseshifter& p) { p.na = 11.0; }},
        {"1<=nab<=10",
         [](phaseshifter& p) {
             p.ishoriz = true;
             p.nab = 0.0;
         }},
        {"w>0", [](phaseshifter& p) { p.w = 0.0; }},
        {"hc>0", [](phaseshifter& p) { p.hc = -1.0; }},
        {"0<=h-d", [](phaseshifter& p) { p.d = 0.3; }},
        {"h-d<h", [](phaseshifter& p) { p.d = 0.0; }},
        {"npratio>=0", [](phaseshifter& p) { p.npratio = -0.5; }},
        {"psstruct.hori_offset<=psstruct.w/2.0",
         [](phaseshifter& p) {
             p.ishoriz = true;
             p.hori_offset = 0.26;
         }},
        {"psstruct.hori_offset>=-psstruct.w/2.0",
         [](phaseshifter& p) {
             p.iswrapped = true;
             p.hori_offset = -0.26;
         }},
        {"-psstruct.d/2. <= psstruct.vert_offset", [](phaseshifter& p) { p.vert_offset = -0.07; }},
        {"psstruct.d/2. >= psstruct.vert_offset",
         [](phaseshifter& p) {
             p.iswrapped = true;
             p.ishoriz = true;
             p.vert_offset = 0.07;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cond);
        psstruct = goodrecord();
        c.spoil(psstruct);
        std::string re = "parameters: violated condition ";
        for (const char* s = c.cond; *s; ++s) {
            if (std::string("\\.^$|()[]{}*+?").find(*s) != std::string::npos) re += '\\';
            re += *s;
        }
        EXPECT_EXIT(utils::check_params(), ::testing::ExitedWithCode(1), re);
    }
    // The good record passes; an index not used by the builder (nab of a vertical
    // junction) and an offset of another junction type are not checked.
    psstruct = goodrecord();
    psstruct.nab = 0.0;
    psstruct.hori_offset = 5.0;
    utils::check_params();
    psstruct.ishoriz = true;
    psstruct.nab = 3.474;
    psstruct.hori_offset = 0.0;
    psstruct.vert_offset = 5.0;
    utils::check_params();
}

TEST(Shares, ContiguousBlocksFirstWorkersTakeTheRemainder)
{
    struct Case {
        int nw;
        int len[4];
        int head[4];
    };
    const Case cases[] = {
        {6, {2, 2, 1, 1}, {0, 2, 4, 5}},
        {3, {1, 1, 1, 0}, {0, 1, 2, 3}},
        {8, {2, 2, 2, 2}, {0, 2, 4, 6}},
        {1, {1, 0, 0, 0}, {0, 1, 1, 1}},
        {16, {4, 4, 4, 4}, {0, 4, 8, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nw);
        const std::vector<PthData> s = shares(c.nw, PEXIL_WORKERS, 0.1, 0.05);
        ASSERT_EQ(s.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(s[i].len, c.len[i]) << "worker " << i;
            EXPECT_EQ(s[i].head, c.head[i]) << "worker " << i;
            EXPECT_DOUBLE_EQ(s[i].pdwidth_head, 0.1 + c.head[i] * 0.05) << "worker " << i;
        }
    }
    const std::vector<PthData> one = shares(6, 1, 0.0, 1.0);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].len, 6);
    EXPECT_EQ(one[0].head, 0);
}

TEST_F(ParamFile, StepsAndBuilderChoice)
{
    psstruct = goodrecord();
    psstruct.lam_sweepnum = 1;
    psstruct.pdwidth_sweepnum = 3;
    ::testing::internal::CaptureStdout();
    setup_sweep();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "0\n");
    EXPECT_EQ(lamstep, 0.0);
    EXPECT_DOUBLE_EQ(pdwidthstep, 0.05);
    EXPECT_EQ(funwgdef, vertwgdef);
    free_sweep();

    // A wrapped type wins over an earlier horizontal one.
    psstruct.ishoriz = true;
    psstruct.lam_sweepnum = 3;
    psstruct.pdwidth_sweepnum = 1;
    ::testing::internal::CaptureStdout();
    setup_sweep();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "0.05\n");
    EXPECT_EQ(pdwidthstep, 0.0);
    EXPECT_EQ(funwgdef, horzwgdef);
    free_sweep();
    psstruct.iswrapped = true;
    ::testing::internal::CaptureStdout();
    setup_sweep();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(funwgdef, wrappedwgdef);
    free_sweep();
}

// Four workers fill every cell exactly as one worker does: the shares leave no size out
// and no worker touches another's cells.
TEST_F(ParamFile, FourWorkersGiveTheOneWorkerResult)
{
    psstruct = goodrecord();
    psstruct.pdwidth_sweepnum = 5;
    psstruct.pdwidth_max = 0.2;
    const int npts = 5 * 2;
    std::vector<double> ne[2], we[2];
    const int workers[2] = {1, PEXIL_WORKERS};
    for (int k = 0; k < 2; ++k) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        setup_sweep();
        run_sweep(workers[k]);
        ::testing::internal::GetCapturedStdout();
        ::testing::internal::GetCapturedStderr();
        ne[k].assign(neff, neff + npts);
        we[k].assign(w_eff, w_eff + 5);
        free_sweep();
    }
    for (int i = 0; i < npts; ++i) {
        EXPECT_TRUE(std::isfinite(ne[1][i])) << i;
        EXPECT_EQ(ne[1][i], ne[0][i]) << i;
    }
    EXPECT_EQ(we[1], we[0]);
    EXPECT_NEAR(we[1][1], 0.1, 1e-12);
    EXPECT_EQ(we[1][4], 0.22);  // clipped to the rib height
}

TEST_F(ParamFile, ResultFileLayout)
{
    psstruct.pdwidth_min = 0.1;
    psstruct.pdwidth_max = 0.2;
    psstruct.pdwidth_sweepnum = 2;
    psstruct.lambda_min = 1.5;
    psstruct.lambda_max = 1.6;
    psstruct.lam_sweepnum = 3;
    double weff[2] = {0.25, 1.0 / 3.0};
    double ne[6] = {2.5, 2.0 / 3.0, 2.45, 12345.678901234567, std::numeric_limits<double>::quiet_NaN(),
                    1e-20};
    utils::outputfile = "res.txt";
    utils::write_file(ne, weff);
    EXPECT_EQ(readfile("res.txt"),
              "0.1 0.2 2\n"
              "1.5 1.6 3\n"
              "0.25 0.333333333333333 \n"
              "2.5 0.666666666666667 2.45 \n"
              "12345.6789012346 nan 1e-20 \n");

    utils::outputfile = "nodir/res.txt";
    EXPECT_EXIT(utils::write_file(ne, weff), ::testing::ExitedWithCode(1),
                "cannot open the sweep result file \"nodir/res.txt\"");
}

// Regular expression matching the text s literally.
std::string literal(const std::string& s)
{
    std::string re;
    for (char c : s) {
        if (std::string("\\.^$|()[]{}*+?").find(c) != std::string::npos) re += '\\';
        re += c;
    }
    return re;
}

// A NaN or an infinity in any real field is named, before any other test can let it
// through as false comparisons; a count that is no finite number is refused as it is read.
TEST_F(ParamFile, NonFiniteValuesAreNamed)
{
    struct Field {
        const char* key;
        double phaseshifter::*m;
    };
    const Field fields[] = {{"ns", &phaseshifter::ns},
                            {"nf", &phaseshifter::nf},
                            {"na", &phaseshifter::na},
                            {"nab", &phaseshifter::nab},
                            {"nc", &phaseshifter::nc},
                            {"w", &phaseshifter::w},
                            {"h", &phaseshifter::h},
                            {"d", &phaseshifter::d},
                            {"hc", &phaseshifter::hc},
                            {"lambda_min", &phaseshifter::lambda_min},
                            {"lambda_max", &phaseshifter::lambda_max},
                            {"hori_offset", &phaseshifter::hori_offset},
                            {"vert_offset", &phaseshifter::vert_offset},
                            {"npratio", &phaseshifter::npratio},
                            {"pdwidth_min", &phaseshifter::pdwidth_min},
                            {"pdwidth_max", &phaseshifter::pdwidth_max}};
    for (const Field& f : fields) {
        for (double bad : {std::nan(""), -HUGE_VAL}) {
            SCOPED_TRACE(f.key);
            psstruct = goodrecord();
            psstruct.*f.m = bad;
            EXPECT_EXIT(utils::check_params(), ::testing::ExitedWithCode(1),
                        std::string("\npexil: parameters: ") + f.key + " is not a finite number\\.\n");
        }
    }
    // Read from the file: a non-finite width bound, and the counts.
    read("pdwidth_min nan\n");
    EXPECT_TRUE(std::isnan(psstruct.pdwidth_min));
    EXPECT_EXIT(read("lambda_SweepNum nan\n"), ::testing::ExitedWithCode(1),
                "pexil: parameters: lambda_SweepNum nan is not a finite number of points\\.");
    EXPECT_EXIT(read("pdwidth_SweepNum inf\n"), ::testing::ExitedWithCode(1),
                "pexil: parameters: pdwidth_SweepNum inf is not a finite number of points\\.");
}

TEST_F(ParamFile, DirectoryIsNoParameterFile)
{
    ASSERT_EQ(mkdir("adir", 0755), 0);
    EXPECT_EXIT(utils::read_file("adir"), ::testing::ExitedWithCode(1),
                "\npexil: the sweep parameter file \"adir\" is a directory\\.\n");
}

// The wavelength range of the slab solver, and rib width, height and cover thickness of at
// most 1000 of the shortest wavelengths: the bound is stated in the message.
TEST_F(ParamFile, SizesBeyondAThousandWavelengthsAreRefused)
{
    struct Case {
        void (*spoil)(phaseshifter&);
        const char* msg;
    };
    const Case cases[] = {
        {[](phaseshifter& p) { p.hc = 1e308; },
         "parameters: hc = 1e+308 um is larger than 1000 wavelengths (1500 um at lambda 1.5 um)"},
        {[](phaseshifter& p) { p.h = 1e4; },
         "parameters: h = 10000 um is larger than 1000 wavelengths (1500 um at lambda 1.5 um)"},
        {[](phaseshifter& p) { p.w = 1e6; },
         "parameters: w = 1e+06 um is larger than 1000 wavelengths (1500 um at lambda 1.5 um)"},
        {[](phaseshifter& p) {
             p.lambda_max = 1.2;  // a downward sweep: the bound is that of its shortest wavelength
             p.w = 1201.0;
         },
         "parameters: w = 1201 um is larger than 1000 wavelengths (1200 um at lambda 1.2 um)"},
        {[](phaseshifter& p) { p.lambda_min = 0.0; }, "parameters: violated condition 0.001<=lambda_min<=100"},
        {[](phaseshifter& p) { p.lambda_max = 150.0; }, "parameters: violated condition 0.001<=lambda_max<=100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        psstruct = goodrecord();
        c.spoil(psstruct);
        EXPECT_EXIT(utils::check_params(), ::testing::ExitedWithCode(1), "\npexil: " + literal(c.msg) + "\\.\n");
    }
    // The bound itself passes.
    psstruct = goodrecord();
    psstruct.w = 1500.0;
    psstruct.hc = 1500.0;
    utils::check_params();
}

// The result file is tried before the sweep: an unwritable path, a directory and the
// parameter file itself (by name, hard link or symbolic link) are refused; an existing
// file is left as it is and no file is left behind by the trial.
TEST_F(ParamFile, ResultFileIsCheckedBeforeTheSweep)
{
    writefile("par.txt", "w 0.5\n");
    utils::filename = "par.txt";
    const auto refused = [](const std::string& out, const std::string& msg) {
        utils::outputfile = out;
        EXPECT_EXIT(utils::check_outputfile(), ::testing::ExitedWithCode(1),
                    "\npexil: " + literal(msg) + "\\.\n");
    };
    const std::string same = " is the sweep parameter file: writing it would destroy the parameters";
    refused("par.txt", "the sweep result file \"par.txt\"" + same);
    refused("./par.txt", "the sweep result file \"./par.txt\"" + same);
    ASSERT_EQ(link("par.txt", "hard.txt"), 0);
    refused("hard.txt", "the sweep result file \"hard.txt\"" + same);
    ASSERT_EQ(symlink("par.txt", "soft.txt"), 0);
    refused("soft.txt", "the sweep result file \"soft.txt\"" + same);
    refused("nodir/res.txt", "cannot open the sweep result file \"nodir/res.txt\"");
    ASSERT_EQ(mkdir("adir", 0755), 0);
    refused("adir", "the sweep result file \"adir\" is a directory");
    EXPECT_EQ(readfile("par.txt"), "w 0.5\n");

    utils::outputfile = "new.txt";
    utils::check_outputfile();
    EXPECT_FALSE(fileexists("new.txt"));
    writefile("old.txt", "old results\n");
    utils::outputfile = "old.txt";
    utils::check_outputfile();
    EXPECT_EQ(readfile("old.txt"), "old results\n");
}

// Counts whose product in bytes would wrap a size_t stop before anything is allocated.
TEST_F(ParamFile, SweepTooLargeToHoldStops)
{
    psstruct = goodrecord();
    psstruct.lam_sweepnum = 1263665316;
    psstruct.pdwidth_sweepnum = 1824726041;
    EXPECT_EXIT(setup_sweep(), ::testing::ExitedWithCode(1),
                "\npexil: the sweep of 1824726041 doped sizes times 1263665316 wavelengths has more "
                "points than memory can hold\\.\n");
}

}  // namespace

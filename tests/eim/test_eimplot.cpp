// Plot scripts and the field section file of a channel mode: file names, announcements
// and titles, the blocks in their order with the scales, the sampled data, the sections
// of constant permittivity along a line, the interface lines of the lit surface, the
// fatal ends, and the scripts run under GNU Octave.

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eim/eim.h"
#include "eim/zivaz.h"
#include "matlab/matlvis.h"
#include "numerics/inout.h"
#include "structure/gengwed.h"
#include "structure/wgcrs.h"
#include "tests/testutil.h"
#include "tests/crosssections.h"
#include "tests/eim/demomodes.h"
#include "tests/eim/eimplots.h"
#include "tests/octave.h"

namespace {

using ::testing::ExitedWithCode;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Formats a number as the scripts do, so that comparisons are made on the printed digits and not
// on the full double, which the text no longer holds.
std::string fmt(const char* f, double v)
{
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

// Text of writers appended to a fresh file.
std::string capture(const std::function<void(FILE*)>& w)
{
    // The file name is fixed and "w+" empties it, so each call replaces the previous text. Closing
    // before reading makes sure that buffered output has reached the file.
    FILE* f = std::fopen("capture.txt", "w+");
    // Returned in place of the text, so a failed open shows up as a mismatch in the caller's
    // comparison.
    if (!f) return "<open failed>";
    w(f);
    std::fclose(f);
    return readfile("capture.txt");
}

// Numbers of the bracketed block that starts with head ("Ey = [", ...): rows split at
// ';', continuation marks skipped. Empty when head is missing.
std::vector<std::vector<double>> block(const std::string& text, const std::string& head)
{
    std::vector<std::vector<double>> rows;
    // The leading newline ties the head to the start of a line, so "Ey = [" is not found inside a
    // longer name or behind a comment sign.
    std::size_t p = text.find("\n" + head);
    if (p == std::string::npos) return rows;
    p += head.size() + 1;
    const std::size_t e = text.find(']', p);
    std::istringstream in(text.substr(p, e - p));
    std::vector<double> row;
    std::string w;
    // Reading by white space relies on the separators standing alone: "1 2 ; 3 4" yields the rows
    // {1, 2} and {3, 4}.
    while (in >> w) {
        if (w == ";") {
            rows.push_back(row);
            row.clear();
        } else if (w != "...") {
            row.push_back(std::strtod(w.c_str(), nullptr));
        }
    }
    // The last row may end at the bracket without a semicolon and would otherwise be lost.
    if (!row.empty()) rows.push_back(row);
    return rows;
}

// The values of a one-column block.
std::vector<double> column(const std::string& text, const std::string& head)
{
    std::vector<double> v;
    // Rows are joined end to end, so the result is the same whether the block was written as a row
    // or as a column.
    for (const auto& r : block(text, head)) v.insert(v.end(), r.begin(), r.end());
    return v;
}

// Value of a "name = value;" line.
double scalar(const std::string& text, const std::string& name)
{
    // The same anchor at the line start keeps commented lines such as "% minf = " from being taken
    // for the assignment.
    const std::size_t p = text.find("\n" + name + " = ");
    // NaN is unequal to everything, itself included, so a missing line fails any equality check on
    // the result.
    if (p == std::string::npos) return std::nan("");
    // The 4 covers the newline and " = ". For "\nnbd = 2;" found at 0 the number starts at 0 + 3 +
    // 4 = 7, and strtod stops at the semicolon.
    return std::strtod(text.c_str() + p + name.size() + 4, nullptr);
}

// ---------------------------------------------------------------- names and frame

TEST_F(EIModePlots, NamesAnnouncementsTitlesAndPrintTails)
{
    const EIMode tm = fundamental(TM);
    struct Case
    {
        std::function<void()> write;
        const char* file;
        const char* announce;
        const char* head;  // title block, "" for none
        const char* tail;  // print line, "" for none
    };
    // Script names join polarization, quantity letter, component, two identifiers and type;
    // "tefEy00C.m" is TE, ORG, EY, '0', '0', 'C'. Section names carry no quantity letter. Sections
    // given from high to low are announced in ascending order, and type 'Q' falls back to 'L'.
    const Case cases[] = {
        {[&] { te.plot(EY, ORG, DISP, 20, 20, '0', '0', 'C'); }, "tefEy00C.m", "Ey >> tefEy00C.m\n",
         "% tefEy00C.m\n% ZIVAZ mode profile\n\n", "% print -depsc2 -r600 tefEy00C\n"},
        {[&] { tm.plot(HX, MOD, DISP, 20, 20, 'a', 'b', 'I'); }, "tmmHxabI.m", "Hx >> tmmHxabI.m\n",
         "% tmmHxabI.m\n% ZIVAZ mode profile\n\n", "% print -depsc2 -r600 tmmHxabI\n"},
        {[&] { te.plot(SZ, SQR, DISP, 20, 20, 'c', 'd', 'S'); }, "teqSzcdS.m", "Sz >> teqSzcdS.m\n",
         "% teqSzcdS.m\n% ZIVAZ mode profile\n\n", "% print -depsc2 -r600 teqSzcdS\n"},
        {[&] { te.acplot(DISP, 20, 20, '1', '2'); }, "te12A.m", "Ex - Hz >> te12A.m\n",
         "% te12A.m\n% ZIVAZ mode profile\n\n", "% print -depsc2 -r600 te12A\n"},
        {[&] { te.secplot(SZ, '3', '4', 10, 'L', 0.85, 2.0, 0.85, -2.0); }, "teSz34L.m",
         "Sz [0.85, -2] -> [0.85, 2] >> teSz34L.m\n", "% teSz34L.m\n% ZIVAZ mode field section\n\n",
         "% print -depsc2 -r600 teSz34L\n"},
        {[&] { te.secplot(EY, '5', '6', 10, 'Q', 1.2, 0.0, -0.5, 0.0); }, "teEy56L.m",
         "Ey [-0.5, 0] -> [1.2, 0] >> teEy56L.m\n", "% teEy56L.m\n% ZIVAZ mode field section\n\n",
         "% print -depsc2 -r600 teEy56L\n"},
        {[&] { tm.secplot(HY, '5', '6', 10, 'V', 0.5, 0.0, 0.9, 0.0); }, "tmHy56V.m",
         "Hy [0.5, 0] -> [0.9, 0] >> tmHy56V.m\n", "% tmHy56V.m\n% ZIVAZ mode field section\n\n", ""},
        {[&] { te.fplot(EY, DISP, 20, 20, '7', '8'); }, "teEy78F.m", "Ey >> teEy78F.m\n",
         "% teEy78F.m\n% ZIVAZ mode profile :-)\n\n", "% print -dpng -r200 teEy78F \n"},
        {[&] { te.writesec(EY, '9', '9', 4, 0.5, -1.0, 0.5, 1.0); }, "teEy99.xyf", ">> teEy99.xyf\n", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Capture starts just before the writer and is read right after it, so the comparison
        // covers the writer's whole output to stderr.
        CaptureStderr();
        c.write();
        EXPECT_EQ(GetCapturedStderr(), c.announce);
        ASSERT_TRUE(fileexists(c.file));
        const std::string s = readfile(c.file);
        EXPECT_TRUE(isascii7(s));
        if (*c.head) {
            EXPECT_EQ(s.compare(0, std::strlen(c.head), c.head), 0) << s.substr(0, 80);
            std::string stem(c.file);
            // Cuts the two characters ".m": the figure name and the print target use the stem
            // alone.
            stem.resize(stem.size() - 2);
            // A section of type 'V' has a title but no figure of its own, so a window name is
            // expected only where a print line is.
            if (*c.tail) {
                EXPECT_NE(s.find("'Name', '" + stem + "'"), std::string::npos);
            }
            EXPECT_EQ(s.find(".m'"), std::string::npos);
        } else {
            // The data file has no title block; its first character already belongs to a number.
            EXPECT_NE(s[0], '%');
        }
        if (*c.tail)
            EXPECT_NE(s.find(c.tail), std::string::npos);
        else
            EXPECT_EQ(s.find("print -d"), std::string::npos);
    }

    // An old file is replaced, not appended to.
    te.plot(EY, ORG, DISP, 20, 20, '0', '0', 'C');
    const std::string once = readfile("tefEy00C.m");
    te.plot(EY, ORG, DISP, 20, 20, '0', '0', 'C');
    EXPECT_EQ(readfile("tefEy00C.m"), once);
}

// ---------------------------------------------------------------- one component

TEST_F(EIModePlots, PlotBlocksInOrderWithTheScaleOfComponentAndQuantity)
{
    // Signed fields get limits symmetric about zero, taken from the larger magnitude: extrema of
    // -2 and 1 would give the range -2 to 2.
    const double mE = std::fmax(std::fabs(te.minE), std::fabs(te.maxE));
    const double mH = std::fmax(std::fabs(te.minH), std::fabs(te.maxH));
    // Zero extrema would make the expected ranges collapse, and the cases below could no longer
    // tell the scales apart.
    ASSERT_GT(mE, 0.0);
    ASSERT_GT(mH, 0.0);
    ASSERT_GT(te.maxS, 0.0);
    struct Case
    {
        Fcomp cp;
        Afo foa;
        char type;
        double minf, maxf;
    };
    // The range depends on field and quantity: symmetric for signed values, from zero for MOD and
    // SQR, from zero to maxS for SZ. SQR uses squared extrema. Quantities outside the enumeration,
    // such as 7 and -1, fall back to -1 to 1, and the imaginary part of SZ to 0 to 1.
    const Case cases[] = {
        {EY, ORG, 'C', -mE, mE},
        {EY, MOD, 'I', 0.0, mE},
        {EZ, SQR, 'S', 0.0, std::fmax(te.minE * te.minE, te.maxE * te.maxE)},
        {HX, REP, 'C', -mH, mH},
        {HZ, IMP, 'I', -mH, mH},
        {HY, static_cast<Afo>(7), 'C', -1.0, 1.0},
        {SZ, MOD, 'C', 0.0, te.maxS},
        {SZ, ORG, 'I', 0.0, te.maxS},
        {SZ, SQR, 'S', 0.0, te.maxS * te.maxS},
        {SZ, REP, 'X', 0.0, te.maxS},
        {SZ, IMP, 'C', 0.0, 1.0},
        {SX, static_cast<Afo>(-1), 'X', -1.0, 1.0},
    };
    for (const Case& c : cases) {
        // Ten characters and the terminator, for example "tefEy01C.m". The letters come from the
        // same functions that the scripts use for quantity and component.
        char file[11] = {'t', 'e', afochr(c.foa), fldchr(c.cp), cpchr(c.cp), '0', '1', c.type, '.', 'm', 0};
        SCOPED_TRACE(file);
        te.plot(c.cp, c.foa, DISP, 6, 9, '0', '1', c.type);
        char stem[9];
        // The first eight characters are the name without ".m"; memcpy adds no terminator, so it
        // is set by hand.
        std::memcpy(stem, file, 8);
        stem[8] = 0;
        // The expected script is put together from the individual writers in the required order,
        // so the comparison of whole texts catches a missing, repeated or misplaced block. Images
        // take the geometry from the slices in st and the other types from the mesh with the
        // limits.
        const std::string ref = capture([&](FILE* f) {
            mlout_title(f, static_cast<const char*>(file), "ZIVAZ mode profile");
            if (c.type == 'I')
                mlout_gengeoxy(f, te.st, DISP);
            else
                mlout_geo(f, te.wg, c.minf, c.maxf);
            mlout_meshxy(f, DISP, 6, 9);
            mlout_fld(f, 6, 9, c.cp, te.field(DISP, 6, 9, c.cp, c.foa));
            if (c.type == 'I') {
                mlout_image(stem, f, c.cp, c.foa, c.minf, c.maxf);
                // Quantities that cannot be negative get the linear colour map. The remaining
                // ones, ORG of SZ among them, get the other.
                if (c.foa == MOD || c.foa == SQR)
                    mlout_lincolormap(f);
                else
                    mlout_magcolormap(f);
            }
            if (c.type == 'S') mlout_surface(stem, f, c.cp, c.foa);
            if (c.type == 'C') mlout_contour(stem, f, c.cp, c.foa);
            // The print tail follows for every type, even 'X', which draws no figure.
            mlout_print(f, stem, 'e');
        });
        EXPECT_EQ(readfile(file), ref);
        // For images the limits go to the image writer and not to the geometry block, so these two
        // assignments are checked for the other types only.
        if (c.type != 'I') {
            const std::string s = readfile(file);
            EXPECT_EQ(fmt("%g", scalar(s, "minf")), fmt("%g", c.minf));
            EXPECT_EQ(fmt("%g", scalar(s, "maxf")), fmt("%g", c.maxf));
        }
    }
    // No figure for a letter other than I, S and C.
    EXPECT_EQ(readfile("teiSz01X.m").find("figure("), std::string::npos);
}

TEST_F(EIModePlots, FieldMatrixHasOneRowPerXAndOneColumnPerY)
{
    // Different counts in x and y make a transposed matrix show up in the sizes already.
    te.plot(EY, ORG, DISP, 7, 11, 'm', 'x', 'X');
    const auto rows = block(readfile("tefEymxX.m"), "Ey = [");
    const Dmatrix f = te.field(DISP, 7, 11, EY, ORG);
    ASSERT_EQ(rows.size(), 7u);
    double big = 0.0;
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(rows[i].size(), 11u);
        for (int j = 0; j < 11; ++j) {
            // The relative 1e-5 allows for the digits lost in printing; the tiny constant keeps
            // the tolerance from being exactly zero where the field is.
            EXPECT_NEAR(rows[i][j], f(i, j), 1e-5 * std::fabs(f(i, j)) + 1e-300);
            big = std::fmax(big, std::fabs(rows[i][j]));
        }
    }
    // Guards against a matrix of zeros, which would agree with a vanishing field everywhere.
    EXPECT_GT(big, 0.0);
    // Element (i, j) samples x0 + i (x1 - x0)/(npx - 1), y0 + j (y1 - y0)/(npy - 1).
    EXPECT_NEAR(rows[3][6], te.field(EY, -1.0 + 3 * 2.5 / 6, -2.75 + 6 * 5.5 / 10), 1e-5 * std::fabs(rows[3][6]));
}

TEST_F(EIModePlots, AllComponentsInOrderThenTheSixPanelFigure)
{
    te.acplot(DISP, 5, 8, 'q', 'r');
    const std::string ref = capture([&](FILE* f) {
        mlout_title(f, "teqrA.m", "ZIVAZ mode profile");
        mlout_geo(f, te.wg, 0.0, 1.0);
        mlout_meshxy(f, DISP, 5, 8);
        // Six blocks of plain values, electric before magnetic; the figure that follows uses one
        // pair of limits for the three E panels and another for the three H panels.
        for (Fcomp c : {EX, EY, EZ, HX, HY, HZ}) mlout_fld(f, 5, 8, c, te.field(DISP, 5, 8, c, ORG));
        char stem[] = "teqrA";
        mlout_acmfile(stem, f, te.minE, te.maxE, te.minH, te.maxH);
        mlout_print(f, stem, 'e');
    });
    EXPECT_EQ(readfile("teqrA.m"), ref);
}

// ---------------------------------------------------------------- sections

TEST_F(EIModePlots, SectionAcrossTheRibSplitsAtTheInterfacesWithOneSidedLimits)
{
    CaptureStderr();
    // The end points are given from y = 2 down to -2; the script must nevertheless run upwards.
    te.secplot(EY, 'a', 'b', 100, 'L', 0.85, 2.0, 0.85, -2.0);
    const std::string err = GetCapturedStderr();
    const std::string s = readfile("teEyabL.m");

    EXPECT_EQ(scalar(s, "nbd"), 2.0);
    EXPECT_EQ(column(s, "bd = ["), (std::vector<double>{-1.25, 1.25}));
    // One index per section, so one more than there are boundaries: outside, rib, outside along x
    // = 0.85.
    EXPECT_EQ(column(s, "ri = ["), (std::vector<double>{1.0, 1.65, 1.0}));
    EXPECT_EQ(scalar(s, "y0"), -2.0);
    EXPECT_EQ(scalar(s, "y1"), 2.0);
    EXPECT_NE(s.find("a0 = y0;"), std::string::npos);

    // Length of the line. The values at an interface are taken 1e-8 of it to either side, here
    // 4e-8, so that they belong to the rectangle of their own section.
    const double ext = 4.0;
    const double bd[2] = {-1.25, 1.25};
    double lo = 1e300, hi = -1e300;
    int total = 0;
    for (int j = 0; j < 3; ++j) {
        // Two digits number the section and two blanks fill the places that hold the identifiers
        // in a 'V' fragment, which is why the heads read "Ey00   = [".
        const std::string id = std::string(1, dig10(j)) + dig1(j) + "  ";
        const auto v = column(s, "Ey" + id + " = [");
        const auto p = column(s, "pos" + id + " = [");
        ASSERT_EQ(v.size(), p.size());
        ASSERT_GE(v.size(), 2u);
        total += static_cast<int>(v.size());
        // Strictly ascending positions: no sample may be repeated at the ends of a section.
        for (std::size_t k = 1; k < p.size(); ++k) EXPECT_LT(p[k - 1], p[k]);
        for (double x : v) {
            lo = std::fmin(lo, x);
            hi = std::fmax(hi, x);
        }
        // The recorded position is the interface itself, without the small offset used for the
        // value, so neighbouring sections meet in the plot without a gap.
        EXPECT_EQ(p.front(), j == 0 ? -2.0 : bd[j - 1]);
        EXPECT_EQ(p.back(), j == 2 ? 2.0 : bd[j]);
        if (j > 0) {
            EXPECT_NEAR(v.front(), te.field(EY, 0.85, bd[j - 1] + 1e-8 * ext), 1e-5 * std::fabs(v.front()));
        }
        if (j < 2) {
            EXPECT_NEAR(v.back(), te.field(EY, 0.85, bd[j] - 1e-8 * ext), 1e-5 * std::fabs(v.back()));
        }
    }
    // 100 steps give 101 samples, and each of the two interfaces adds an end point on either side:
    // 105. With steps of 0.04 the interface at -1.25 lies between samples 18 and 19, so no regular
    // sample coincides with it.
    EXPECT_EQ(total, 101 + 2 * 2);
    EXPECT_TRUE(column(s, "Ey03   = [").empty());
    // Ey jumps with the effective permittivity across a slice interface.
    const auto v0 = column(s, "Ey00   = [");
    const auto v1 = column(s, "Ey01   = [");
    // Shows that the two one-sided values differ clearly; a single value shared by both sections
    // would pass the position checks but fail here.
    EXPECT_GT(std::fabs(v0.back() - v1.front()), 1e-3 * std::fabs(v1.front()));
    // The extremes of the section itself appear in comments only, while the active minf and maxf
    // are those of the whole mode, so that different sections share a scale.
    EXPECT_NE(s.find("% minf = " + fmt("%g", lo) + ";\n"), std::string::npos);
    EXPECT_NE(s.find("% maxf = " + fmt("%g", hi) + ";\n"), std::string::npos);
    EXPECT_EQ(fmt("%g", scalar(s, "minf")), fmt("%g", te.minE));
    EXPECT_EQ(fmt("%g", scalar(s, "maxf")), fmt("%g", te.maxE));

    // Given in ascending order the same line gives the same script.
    CaptureStderr();
    te.secplot(EY, 'a', 'b', 100, 'L', 0.85, -2.0, 0.85, 2.0);
    EXPECT_EQ(GetCapturedStderr(), err);
    EXPECT_EQ(readfile("teEyabL.m"), s);
}

TEST_F(EIModePlots, SectionAlongXRecordsOnlyInterfacesWhereTheIndexChanges)
{
    te.secplot(HX, 'c', 'd', 90, 'L', 1.3, 0.0, -0.5, 0.0);
    const std::string s = readfile("teHxcdL.m");
    EXPECT_EQ(scalar(s, "nbd"), 2.0);
    // The mesh also has a line at x = 0.73, the top of the layer beside the rib. At y = 0 the
    // index is 1.65 on both sides of it, so it starts no new section.
    EXPECT_EQ(column(s, "bd = ["), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(column(s, "ri = ["), (std::vector<double>{1.45, 1.65, 1.0}));
    EXPECT_NE(s.find("a0 = x0;"), std::string::npos);
    EXPECT_EQ(fmt("%g", scalar(s, "minf")), fmt("%g", te.minH));
    const auto p1 = column(s, "pos01   = [");
    // Section 01 runs from 0 to 1 in one piece, across the line at 0.73.
    ASSERT_GE(p1.size(), 2u);
    EXPECT_EQ(p1.front(), 0.0);
    EXPECT_EQ(p1.back(), 1.0);
}

TEST_F(EIModePlots, SectionFragmentAndSingleStartPoint)
{
    te.secplot(EY, 'u', 'v', 50, 'V', 0.85, -2.0, 0.85, 2.0);
    const std::string s = readfile("teEyuvV.m");
    EXPECT_EQ(s.find("Waveguide geometry"), std::string::npos);
    EXPECT_EQ(s.find("nbd = "), std::string::npos);
    // In the fragment the two identifiers become part of the variable names, so that data from
    // several sections can be told apart when brought together.
    EXPECT_FALSE(column(s, "Ey02uv = [").empty());
    EXPECT_FALSE(column(s, "pos02uv = [").empty());
    // The fragment must end with exactly what the plot writer produces for three sections;
    // comparing the tail leaves the data blocks before it out of the check.
    const std::string frag = capture([](FILE* f) { mlout_Vsecplot(f, EY, 3, 'u', 'v'); });
    ASSERT_GE(s.size(), frag.size());
    EXPECT_EQ(s.substr(s.size() - frag.size()), frag);

    // No steps: one section holding the start point, no boundary.
    for (int np : {0, -3}) {
        te.secplot(EY, 'w', 'w', np, 'L', 0.85, -2.0, 0.85, 2.0);
        const std::string z = readfile("teEywwL.m");
        EXPECT_EQ(scalar(z, "nbd"), 0.0);
        // The point is the lower end of the line; the upper end is not sampled, and no interface
        // is looked for.
        EXPECT_EQ(column(z, "pos00   = ["), std::vector<double>{-2.0});
        const auto v = column(z, "Ey00   = [");
        ASSERT_EQ(v.size(), 1u);
        EXPECT_NEAR(v[0], te.field(EY, 0.85, -2.0), 1e-5 * std::fabs(v[0]));
        EXPECT_TRUE(column(z, "Ey01   = [").empty());
    }
}

TEST_F(EIModePlots, TiltedAndDegenerateSectionsWriteNothing)
{
    struct Case
    {
        double x0, y0, x1, y1;
        const char* msg;
    };
    // A length of 1e-11 is already treated as zero. Tilted lines are refused in either direction,
    // and their end points are reported in the order given, unlike those of lines along an axis.
    const Case cases[] = {
        {0.0, 0.0, 1e-11, 0.0, "EIMode.secplot(): Nothing to do !\n"},
        {0.5, 0.5, 0.5, 0.5, "EIMode.secplot(): Nothing to do !\n"},
        {0.0, 0.0, 1.0, 1.0,
         "Ey [0, 0] -> [1, 1] >> file \n not implemented for tilted lines, use EIMode.writesec().\n"},
        {1.0, 0.5, 0.0, -0.5,
         "Ey [1, 0.5] -> [0, -0.5] >> file \n not implemented for tilted lines, use EIMode.writesec().\n"},
    };
    for (const Case& c : cases) {
        CaptureStderr();
        te.secplot(EY, '0', '0', 10, 'L', c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(GetCapturedStderr(), c.msg);
        // Both refusals come before the script is opened, so not even an empty file may appear.
        EXPECT_FALSE(fileexists("teEy00L.m"));
    }
}

// ---------------------------------------------------------------- section file

TEST_F(EIModePlots, SectionFileAbscissaByDirectionAndPointCount)
{
    struct Case
    {
        int np;
        double x0, y0, x1, y1;
        std::function<double(int, double, double)> abscissa;  // (i, x, y)
    };
    // Along an axis the first column is the coordinate that varies; otherwise it is a running
    // value. The tilted line has length 1 (0.6, 0.8), so i / 4 runs from 0 to 1. Lines are kept in
    // the order given: the first case starts at y = 2 and goes down.
    const Case cases[] = {
        {8, 0.5, 2.0, 0.5, -2.0, [](int, double, double y) { return y; }},
        {5, -0.5, 0.3, 1.2, 0.3, [](int, double x, double) { return x; }},
        {4, 0.0, 0.0, 0.6, 0.8, [](int i, double, double) { return i / 4.0; }},
        {0, 0.2, -1.0, 0.9, 1.0, [](int, double, double) { return 0.0; }},
        {0, 0.2, -1.0, 0.2, 1.0, [](int, double, double y) { return y; }},
        {-1, 0.2, -1.0, 0.2, 1.0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.np);
        CaptureStderr();
        te.writesec(EY, 's', '1', c.np, c.x0, c.y0, c.x1, c.y1);
        GetCapturedStderr();
        std::string ref;
        // With np = -1 the loop does not run, so the null function is not called and the expected
        // text is empty.
        for (int i = 0; i <= c.np; ++i) {
            // np = 0 needs its own branch because the general formula divides by np; the single
            // line then holds the start point.
            const double x = (c.np == 0) ? c.x0 : c.x0 + i * (c.x1 - c.x0) / c.np;
            const double y = (c.np == 0) ? c.y0 : c.y0 + i * (c.y1 - c.y0) / c.np;
            char line[80];
            std::snprintf(line, sizeof line, "%g  %g\n", c.abscissa(i, x, y), te.field(EY, x, y));
            ref += line;
        }
        EXPECT_EQ(readfile("teEys1.xyf"), ref);
        // Checks that the file is made even when there is nothing to write into it. The name is
        // the same for all cases, so each must also replace the text of the one before.
        EXPECT_TRUE(fileexists("teEys1.xyf"));
    }
}

// ---------------------------------------------------------------- lit surface

TEST_F(EIModePlots, FancyLinesAlongInterfacesAndWindowEdges)
{
    te.fplot(EY, DISP, 50, 40, 'f', 'f');
    const std::string s = readfile("teEyffF.m");
    // Slice interfaces inside the rib layer (2 x 2), layer interfaces in the three
    // slices (3 x 2 x 2), then the four edges.
    for (int k = 0; k < 20; ++k) {
        const std::string id = std::string(1, dig10(k)) + dig1(k);
        EXPECT_FALSE(column(s, "xp" + id + " = [").empty()) << id;
        EXPECT_NE(s.find("line(yp" + id + ", xp" + id), std::string::npos) << id;
    }
    // Number 20 must be missing, which fixes the count from above.
    EXPECT_TRUE(column(s, "xp20 = [").empty());
    EXPECT_EQ(s.find("line(yp20"), std::string::npos);

    // Line 00: below the left rib wall, x from 0.73 to 1.0 with (int)(0.27*50/2.5) points.
    const auto x00 = column(s, "xp00 = [");
    const auto y00 = column(s, "yp00 = [");
    const auto f00 = column(s, "Ey00 = [");
    // The formula gives 0.27 * 50 / 2.5 = 5.4, cut to 5: the density of points on the line follows
    // that of the window grid.
    ASSERT_EQ(x00.size(), 5u);
    ASSERT_EQ(f00.size(), 5u);
    EXPECT_NEAR(x00.front(), 0.73, 1e-6);
    EXPECT_NEAR(x00.back(), 1.0, 1e-6);
    EXPECT_NEAR(y00[2], -1.25, 1e-6);
    // The value is taken 1e-8 outside the rib wall. EY jumps across this interface, so the side
    // matters.
    EXPECT_NEAR(f00[2], te.field(EY, x00[2], -1.25 - 1e-8), 1e-5 * std::fabs(f00[2]));
    // Line 10: the top of the rib in the middle slice, 40 * 2.5 / 5.5 points.
    const auto x10 = column(s, "xp10 = [");
    // 40 * 2.5 / 5.5 = 18.18, cut to 18. The line follows y, hence npy and the window height of
    // 5.5 enter.
    EXPECT_EQ(x10.size(), 18u);
    EXPECT_NEAR(x10[0], 1.0, 1e-6);
    EXPECT_NEAR(column(s, "yp10 = [").front(), -1.25, 1e-6);
    // Line 16: the lower window edge, npx points.
    EXPECT_EQ(column(s, "xp16 = [").size(), 50u);
    // Edges along y take npy points, those along x take npx; unequal counts in the call make a
    // mix-up visible.
    EXPECT_EQ(column(s, "yp17 = [").size(), 40u);
    EXPECT_EQ(column(s, "yp16 = [").front(), -2.75);
    EXPECT_EQ(column(s, "xp19 = [").back(), -1.0);
    EXPECT_NE(s.find("\nminf = " + fmt("%g", te.minE) + ";"), std::string::npos);
    EXPECT_EQ(block(s, "Ey = [").size(), 50u);
}

// ---------------------------------------------------------------- fatal ends

TEST_F(EIModePlots, UnopenableFileOrTooFewSamplesEndTheProgram)
{
    // The '/' turns the name into a path through a directory "tefEy" that does not exist, so
    // opening fails without any change to file permissions. The other writers are driven into the
    // same failure.
    EXPECT_EXIT(te.plot(EY, ORG, DISP, 10, 10, '/', '0', 'C'), ExitedWithCode(1),
                "\nveims: EIMode: plot: cannot open tefEy/0C\\.m\\.\n");
    EXPECT_EXIT(te.acplot(DISP, 10, 10, '/', '0'), ExitedWithCode(1),
                "\nveims: EIMode: acplot: cannot open te/0A\\.m\\.\n");
    EXPECT_EXIT(te.secplot(EY, '/', '0', 10, 'L', 0.5, -1.0, 0.5, 1.0), ExitedWithCode(1),
                "\nveims: EIMode: secplot: cannot open teEy/0L\\.m\\.\n");
    EXPECT_EXIT(te.fplot(EY, DISP, 10, 10, '/', '0'), ExitedWithCode(1),
                "\nveims: EIMode: fplot: cannot open teEy/0F\\.m\\.\n");
    EXPECT_EXIT(te.writesec(EY, '/', '0', 10, 0.5, -1.0, 0.5, 1.0), ExitedWithCode(1),
                "\nveims: EIMode: writesec: cannot open teEy/0\\.xyf\\.\n");
    EXPECT_EXIT(te.viewer(DISP, 10, 10, '/', '0'), ExitedWithCode(1),
                "\nveims: viewer: cannot open prf/0A\\.m\\.\n");
    EXPECT_EXIT(te.plot(EY, ORG, DISP, 1, 10, '0', '0', 'C'), ExitedWithCode(1), "\nveims: field: npx <= 1\\.\n");
    EXPECT_EXIT(te.fplot(EY, DISP, 10, 1, '0', '0'), ExitedWithCode(1), "\nveims: field: npy <= 1\\.\n");
    // Both counts are too small here; the one for x is reported, as it is checked first.
    EXPECT_EXIT(te.acplot(DISP, 1, 1, '0', '0'), ExitedWithCode(1), "\nveims: field: npx <= 1\\.\n");
}

// The interface lines take their point count from the window: a window without width, or
// one so narrow that a layer's line would take more points than an int counts, ends the
// program before the script is opened.
TEST_F(EIModePlots, FancyPlotWindowWithoutRoomForTheLineCounts)
{
    // The points on a line are its length times the samples per unit of window width, which has no
    // value for zero width.
    EXPECT_EXIT(te.fplot(EY, Rect(0.5, -1.0, 0.5, 1.0), 10, 10, '0', '0'), ExitedWithCode(1),
                "\nveims: EIMode: fplot: window without width or height\\.\n");
    // A layer line of 0.73 at 10 points per 1e-9 would need 7.3e9 points, beyond the 2147483647 of
    // a 32-bit int. The check has to precede the conversion, since converting such a double to int
    // is undefined.
    EXPECT_EXIT(te.fplot(EY, Rect(0.1, -1.0, 0.1 + 1e-9, 1.0), 10, 10, '0', '0'),
                ExitedWithCode(1),
                "\nveims: EIMode: fplot: 7\\.3e\\+09 points on an interface line of 0\\.73 um, "
                "more than an int counts\\.\n");
    EXPECT_FALSE(fileexists("teEy00F.m"));
}

// ---------------------------------------------------------------- under Octave

TEST_F(OctaveScripts, EveryScriptRunsAndPrintsItsFigure)
{
    // Turns the print lines into active commands; in the scripts checked above they are written as
    // comments, and no figure file would result.
    Mlop_Print = 1;
    struct Case
    {
        std::function<void()> write;
        const char* script;
        const char* printed;
    };
    // Each script is paired with the file it has to print: the lit surface goes to PNG, the others
    // to EPS.
    const Case cases[] = {
        {[&] { te.plot(EY, ORG, DISP, 25, 30, '0', '0', 'C'); }, "tefEy00C.m", "tefEy00C.eps"},
        {[&] { te.plot(SZ, MOD, DISP, 25, 30, '0', '0', 'I'); }, "temSz00I.m", "temSz00I.eps"},
        {[&] { te.plot(HX, ORG, DISP, 25, 30, '0', '0', 'S'); }, "tefHx00S.m", "tefHx00S.eps"},
        {[&] { te.acplot(DISP, 20, 25, '0', '0'); }, "te00A.m", "te00A.eps"},
        {[&] { te.secplot(EY, '0', '0', 80, 'L', 0.85, -2.5, 0.85, 2.5); }, "teEy00L.m", "teEy00L.eps"},
        {[&] { te.fplot(EY, DISP, 25, 30, '0', '0'); }, "teEy00F.m", "teEy00F.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        CaptureStderr();
        c.write();
        GetCapturedStderr();
        // An empty string from run() means success; anything else appears in the failure message
        // together with the script name from the trace.
        EXPECT_EQ(run(c.script, c.printed), "");
    }
}

TEST_F(OctaveScripts, LoadedDataAgreeWithTheMode)
{
    CaptureStderr();
    // 7 by 12 samples, so that size(Ey) reveals the orientation of the matrix as Octave reads it.
    te.plot(EY, ORG, DISP, 7, 12, 'd', 'd', 'X');
    te.secplot(EY, 'd', 'd', 60, 'L', 0.85, -2.0, 0.85, 2.0);
    GetCapturedStderr();
    // Type 'X' writes the data blocks only: no figure, the check's file is the output.
    ASSERT_EQ(run("tefEyddX.m", "chk.txt",
                  "f = fopen('chk.txt', 'w'); fprintf(f, '%d %d %.8g %.8g\\n', size(Ey), Ey(4, 7), x(4)); "
                  "fclose(f);"),
              "");
    double r = 0, c = 0, v = 0, xv = 0;
    // Requires all four numbers: size(Ey) fills the first two, then come the field value and the
    // coordinate. A shorter file would leave zeros in the rest.
    ASSERT_EQ(std::sscanf(readfile("chk.txt").c_str(), "%lf %lf %lf %lf", &r, &c, &v, &xv), 4);
    EXPECT_EQ(r, 7.0);
    EXPECT_EQ(c, 12.0);
    EXPECT_NEAR(xv, -1.0 + 3 * 2.5 / 6, 1e-6);
    // Octave counts from 1, so Ey(4, 7) is element (3, 6) here: x = -1 + 3 * 2.5 / 6 = 0.25 and y
    // = -2.75 + 6 * 5.5 / 11 = 0.25.
    const double ref = te.field(EY, -1.0 + 3 * 2.5 / 6, -2.75 + 6 * 5.5 / 11);
    EXPECT_NEAR(v, ref, 1e-5 * std::fabs(ref));

    // This script does draw a figure, so it is printed to chk.png as the expected output, while
    // the numbers again go to chk.txt, replacing those of the first run.
    ASSERT_EQ(run("teEyddL.m", "chk.png",
                  "f = fopen('chk.txt', 'w'); fprintf(f, '%d %.8g %d\\n', nbd, bd(2), "
                  "numel(Ey00) + numel(Ey01) + numel(Ey02)); fclose(f); " + octaveprint("chk.png")),
              "");
    double nbd = 0, bd2 = 0, tot = 0;
    ASSERT_EQ(std::sscanf(readfile("chk.txt").c_str(), "%lf %lf %lf", &nbd, &bd2, &tot), 3);
    EXPECT_EQ(nbd, 2.0);
    EXPECT_EQ(bd2, 1.25);
    // 60 steps give 61 samples, and each of the two interfaces adds one point on either side.
    EXPECT_EQ(tot, 61.0 + 4.0);
}

}  // namespace

// Profile files and profile scripts of slab modes, the diagnostic scripts of the mode
// search before its fatal exits, and a run of the scripts in Octave.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "matlab/matlvis.h"
#include "slab/slamarr.h"
#include "slab/slamode.h"
#include "slab/vosko.h"
#include "structure/waveguide.h"
#include "tests/mlopflags.h"
#include "tests/octave.h"
#include "tests/slab/slabref.h"
#include "tests/slabs.h"
#include "tests/testutil.h"

namespace {

using ::testing::ExitedWithCode;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

using slabref::filmmode;
using testslabs::slab3;

// Highest mode of the same film between Dirichlet walls at -1 and 2.
Mode walled()
{
    // LIMD sets Dirichlet walls at both ends of the interval. The mode is returned by value, so it
    // stays valid after the local array is gone.
    ModeArray ma;
    modespectrum(slab3(1.45, 2.0, 1.2, 1.0, 1.55), TE, Interval(-1.0, 2.0), LIMD, 3, ma, 1);
    return ma(0);
}

// Numbers of the one-line array "label = [ ... ];" in a script; empty when absent.
std::vector<double> array(const std::string& script, const std::string& label)
{
    // The leading newline ties the label to the start of a line, and the caller passes the label
    // with its padding: "pos00  " looks for "pos00   = [". An absent label and an empty array both
    // give an empty vector, so callers check for emptiness before they use front() or back().
    std::vector<double> v;
    const std::string head = "\n" + label + " = [";
    const size_t p = script.find(head);
    if (p == std::string::npos) return v;
    const size_t b = p + head.size();
    std::istringstream in(script.substr(b, script.find("];", b) - b));
    double x;
    while (in >> x) v.push_back(x);
    return v;
}

// An absent label gives NAN, which compares unequal to everything, so a missing line fails an
// EXPECT_EQ instead of passing as 0. strtod stops by itself at the closing semicolon.
double scalar(const std::string& script, const std::string& label)
{
    const std::string head = "\n" + label + " = ";
    const size_t p = script.find(head);
    return (p == std::string::npos) ? NAN : std::strtod(script.c_str() + p + head.size(), nullptr);
}

// Value as a script holds it: six significant digits.
double asg(double v)
{
    // Printing and reading back reproduces the rounding of the script, so expected values can be
    // compared with EXPECT_EQ. For example, 1.41421356 becomes 1.41421.
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return std::strtod(b, nullptr);
}

// Reads pairs until the first token that is not a number. A broken line therefore shows up as a
// short row count, which is why the callers assert the size before indexing.
std::vector<std::vector<double>> xyf(const std::string& file)
{
    std::vector<std::vector<double>> rows;
    std::istringstream in(readfile(file));
    double x, y;
    while (in >> x >> y) rows.push_back({x, y});
    return rows;
}

}  // namespace

// ---------------------------------------------------------------- profile files

TEST(ModeProfileFile, DefaultFileHoldsThePrincipalComponentOverTheExtendedStack)
{
    ScopedTempDir tmp;
    const Mode te = filmmode(TE, 0);
    CaptureStderr();
    te.writeprofile('0', '1');
    // The film lies between 0 and 1.2, and the default range adds 2 on either side: [-2, 3.2].
    EXPECT_EQ(GetCapturedStderr(), "   Ey [-2, 3.2] (1000) >> tefEy01.xyf\n");
    const auto rows = xyf("tefEy01.xyf");
    ASSERT_EQ(rows.size(), 1000u);
    EXPECT_EQ(rows.front()[0], -2.0);
    EXPECT_EQ(rows.back()[0], 3.2);
    // 1000 samples span 999 steps with both ends included: j = 999 gives -2 + 5.2 = 3.2. The field
    // is evaluated at the position read from the file, not at the ideal one.
    for (int j : {0, 333, 500, 999}) {
        EXPECT_NEAR(rows[j][0], -2.0 + j * 5.2 / 999, 1e-13);
        EXPECT_NEAR(rows[j][1], te.cfield(EY, FORW, rows[j][0]).re, 1e-13);
    }

    // The principal component follows the polarization, Ey for TE and Hy for TM, and the two
    // characters end up in the file name unchanged.
    const Mode tm = filmmode(TM, 1);
    CaptureStderr();
    tm.writeprofile('a', 'b');
    EXPECT_EQ(GetCapturedStderr(), "   Hy [-2, 3.2] (1000) >> tmfHyab.xyf\n");

    // Between walls the display interval is the walls.
    CaptureStderr();
    walled().writeprofile('0', '2');
    EXPECT_EQ(GetCapturedStderr(), "   Ey [-1, 2] (1000) >> tefEy02.xyf\n");
}

TEST(ModeProfileFile, QuantitiesNameTheFileAndTheConsoleLine)
{
    ScopedTempDir tmp;
    const Mode te = filmmode(TE, 0);
    struct Case {
        Afo foa;
        const char* line;
        const char* file;
    };
    // The third letter of the file name encodes the quantity (m, f, q, r, i), while the console
    // line spells it out. ORG carries no decoration there.
    const Case cases[] = {
        {MOD, "   |Hz| [0, 1] (1) >> temHzab.xyf\n", "temHzab.xyf"},
        {ORG, "   Hz [0, 1] (1) >> tefHzab.xyf\n", "tefHzab.xyf"},
        {SQR, "   |Hz|^2 [0, 1] (1) >> teqHzab.xyf\n", "teqHzab.xyf"},
        {REP, "   Re Hz [0, 1] (1) >> terHzab.xyf\n", "terHzab.xyf"},
        {IMP, "   Im Hz [0, 1] (1) >> teiHzab.xyf\n", "teiHzab.xyf"},
    };
    const Complex hz = te.cfield(HZ, FORW, 0.5);
    for (const Case& c : cases) {
        CaptureStderr();
        te.writeprofile(HZ, c.foa, Interval(0.0, 1.0), 1, 'a', 'b');
        EXPECT_EQ(GetCapturedStderr(), c.line);
        // One sample, at the midpoint.
        const auto rows = xyf(c.file);
        ASSERT_EQ(rows.size(), 1u) << c.file;
        EXPECT_EQ(rows[0][0], 0.5);
        // The tolerance is absolute for small values and relative for large ones, so the cases
        // with value 0 need no branch of their own.
        EXPECT_NEAR(rows[0][1], realize(hz, c.foa), 1e-13 * (1.0 + std::fabs(realize(hz, c.foa))));
    }
    // Hz of this TE mode is purely imaginary here. Its real part is 0 and its imaginary part is
    // not, so the cases above would notice if the two were exchanged.
    EXPECT_EQ(realize(hz, ORG), 0.0);
    EXPECT_NE(realize(hz, IMP), 0.0);
}

TEST(ModeProfileFileDeath, NeedsAtLeastOneSample)
{
    ScopedTempDir tmp;
    const Mode te = filmmode(TE, 0);
    // The call runs in a child process, so its exit leaves the test running. The pattern is a
    // regular expression, hence the escaped dot. The script writer, in contrast, accepts a count
    // of 0.
    EXPECT_EXIT(te.writeprofile(EY, ORG, Interval(0.0, 1.0), 0, '0', '0'), ExitedWithCode(1),
                "\nslamode: writeprofile: np <= 0\\.\n");
}

// ---------------------------------------------------------------- profile scripts

TEST(ModeProfileScript, SectionsMeetAtTheInterfacesWithOneSidedValues)
{
    ScopedTempDir tmp;
    const Mode tm = filmmode(TM, 0);
    CaptureStderr();
    tm.plot(EX, ORG, Interval(-1.0, 2.0), 300, 'a', 'b', 'L');
    EXPECT_EQ(GetCapturedStderr(), "   Ex [-1, 2] (300) >> tmfExabL.m\n");
    const std::string s = readfile("tmfExabL.m");
    // rfind with start position 0 can match only at the very beginning, which makes it a prefix
    // test.
    EXPECT_EQ(s.rfind("% tmfExabL.m\n% Mode profile\n\n", 0), 0u);

    // Crossed boundaries and the indices between them.
    Dvector bd(2), ri(3);
    bd(0) = 0.0;
    bd(1) = 1.2;
    ri(0) = 1.45;
    ri(1) = 2.0;
    ri(2) = 1.0;
    // The expected block is produced by the same writer that plot relies on, so this checks the
    // arguments (range, two boundaries, three indices) and not the layout of the text.
    EXPECT_NE(s.find(written([&](FILE* t) { mlout_Lsecgeo(t, -1.0, 2.0, 2, bd, ri); })), std::string::npos);

    // Each section has its own position and field arrays, numbered from 00 upwards. The two blanks
    // in the label take the place of the suffix that type 'V' scripts carry.
    const auto p0 = array(s, "pos00  "), p1 = array(s, "pos01  "), p2 = array(s, "pos02  ");
    const auto f0 = array(s, "Ex00  "), f1 = array(s, "Ex01  "), f2 = array(s, "Ex02  ");
    EXPECT_TRUE(array(s, "pos03  ").empty());
    ASSERT_FALSE(p0.empty());
    ASSERT_FALSE(p1.empty());
    ASSERT_FALSE(p2.empty());
    ASSERT_EQ(f0.size(), p0.size());
    ASSERT_EQ(f1.size(), p1.size());
    ASSERT_EQ(f2.size(), p2.size());
    // 301 samples and two extra points per interface.
    EXPECT_EQ(p0.size() + p1.size() + p2.size(), 305u);
    EXPECT_EQ(p0.front(), -1.0);
    EXPECT_EQ(p0.back(), 0.0);
    EXPECT_EQ(p1.front(), 0.0);
    EXPECT_EQ(p1.back(), 1.2);
    EXPECT_EQ(p2.front(), 1.2);
    EXPECT_EQ(p2.back(), 2.0);
    // Ex jumps at the interfaces: the end points take the values 1e-8 of the range below
    // and above.
    const double d = 3.0e-8;
    // Rounds the field as the script does, so that the comparisons below can be exact.
    auto ex = [&](double x) { return asg(tm.cfield(EX, FORW, x).re); };
    EXPECT_EQ(f0.back(), ex(0.0 - d));
    EXPECT_EQ(f1.front(), ex(0.0 + d));
    EXPECT_EQ(f1.back(), ex(1.2 - d));
    EXPECT_EQ(f2.front(), ex(1.2 + d));
    // Without a clear jump, both one-sided values could round to the same number and the checks
    // above would not tell the sides apart.
    EXPECT_GT(std::fabs(f1.front() - f0.back()), 0.1 * std::fabs(f0.back()));
    EXPECT_EQ(f0.front(), ex(-1.0));
    EXPECT_EQ(f1[1], ex(p1[1]));

    // Symmetric bounds for the field itself, enclosing every value.
    const double minf = scalar(s, "minf"), maxf = scalar(s, "maxf");
    EXPECT_EQ(minf, -maxf);
    for (const auto* f : {&f0, &f1, &f2}) {
        // Values and bound are each rounded to six digits, with a relative error of up to 5e-6, so
        // a value may exceed the printed bound by about 1e-5.
        for (double v : *f) EXPECT_LE(std::fabs(v), maxf * (1.0 + 1e-5));
    }
    EXPECT_NE(s.find(written([&](FILE* t) { mlout_geo(t, tm.wg, minf, maxf); })), std::string::npos);

    // The figure and the print tail close the script.
    EXPECT_TRUE(endswith(s, written([&](FILE* t) {
        // Two interfaces make three sections, which is the last argument.
        mlout_Lsecplot("tmfExabL", t, EX, ORG, 2, 3);
        char base[] = "tmfExabL";
        mlout_print(t, base, 'e');
    })));
}

TEST(ModeProfileScript, RangeInsideOneLayerIsOneSection)
{
    ScopedTempDir tmp;
    const Mode te = filmmode(TE, 0);
    CaptureStderr();
    te.plot(EY, ORG, Interval(0.2, 0.8), 6, '0', '0', 'L');
    GetCapturedStderr();
    const std::string s = readfile("tefEy00L.m");
    // With no interface crossed, the boundary vector stays empty and a single index, that of the
    // film, remains.
    Dvector bd, ri(1);
    ri(0) = 2.0;
    EXPECT_NE(s.find(written([&](FILE* t) { mlout_Lsecgeo(t, 0.2, 0.8, 0, bd, ri); })), std::string::npos);
    const auto p0 = array(s, "pos00  ");
    ASSERT_EQ(p0.size(), 7u);
    // Here np counts steps: 6 steps of 0.1 give the 7 points 0.2 to 0.8.
    for (int i = 0; i <= 6; ++i) EXPECT_EQ(p0[i], asg(0.2 + i * 0.6 / 6));
    EXPECT_TRUE(array(s, "pos01  ").empty());

    // np = 0: a single point at the lower end.
    CaptureStderr();
    te.plot(EY, ORG, Interval(0.2, 0.8), 0, '0', '1', 'L');
    EXPECT_EQ(GetCapturedStderr(), "   Ey [0.2, 0.8] (0) >> tefEy01L.m\n");
    const std::string s1 = readfile("tefEy01L.m");
    EXPECT_NE(s1.find("\npos00   = [0.2 ];\n"), std::string::npos);

    // The display ends are ordered.
    Interval rev;
    // The ends are assigned one by one, so a reversed interval reaches plot whatever a constructor
    // might do with its arguments.
    rev.x0 = 0.8;
    rev.x1 = 0.2;
    CaptureStderr();
    te.plot(EY, ORG, rev, 6, '0', '2', 'L');
    EXPECT_EQ(GetCapturedStderr(), "   Ey [0.2, 0.8] (6) >> tefEy02L.m\n");
    EXPECT_EQ(array(readfile("tefEy02L.m"), "pos00  "), p0);
}

TEST(ModeProfileScript, TypeLettersAndDefaults)
{
    ScopedTempDir tmp;
    const Mode te = filmmode(TE, 0);
    CaptureStderr();
    te.plot('0', '1');
    EXPECT_EQ(GetCapturedStderr(), "   Ey [-2, 3.2] (1000) >> tefEy01L.m\n");
    const std::string deflt = readfile("tefEy01L.m");
    // Removed so that the next read cannot pick up the script of the previous call.
    std::remove("tefEy01L.m");

    // Any type other than 'V' is drawn as 'L', under that letter.
    CaptureStderr();
    te.plot('0', '1', 'x');
    EXPECT_EQ(GetCapturedStderr(), "   Ey [-2, 3.2] (1000) >> tefEy01L.m\n");
    EXPECT_EQ(readfile("tefEy01L.m"), deflt);
    CaptureStderr();
    te.plot(EY, ORG, Interval(-2.0, 3.2), 1000, '0', '1', 'L');
    GetCapturedStderr();
    EXPECT_EQ(readfile("tefEy01L.m"), deflt);

    // 'V': a fragment of sections with the suffix, without geometry, bounds or print.
    CaptureStderr();
    te.plot('0', '1', 'V');
    EXPECT_EQ(GetCapturedStderr(), "   Ey [-2, 3.2] (1000) >> tefEy01V.m\n");
    const std::string v = readfile("tefEy01V.m");
    EXPECT_EQ(v.rfind("% tefEy01V.m\n% Mode profile\n\n", 0), 0u);
    // The suffix "01" fills the two blanks of the 'L' label: section 00 becomes pos0001, and
    // section 02 of the field becomes Ey0201. The data are the same in both types.
    EXPECT_EQ(array(v, "pos0001"), array(deflt, "pos00  "));
    EXPECT_EQ(array(v, "Ey0201"), array(deflt, "Ey02  "));
    EXPECT_TRUE(endswith(v, written([&](FILE* t) { mlout_Vsecplot(t, EY, 3, '0', '1'); })));
    EXPECT_EQ(v.find("minf"), std::string::npos);
    EXPECT_EQ(v.find("nlX"), std::string::npos);
    EXPECT_EQ(v.find("print"), std::string::npos);
}

TEST(ModeProfileScript, BoundsByQuantity)
{
    ScopedTempDir tmp;
    const Mode te = filmmode(TE, 0);
    // The interval [0.6, 0.6] has no width, so every sample equals this value and the bounds can
    // be predicted from it alone.
    const double ey0 = te.cfield(EY, FORW, 0.6).re;
    struct Case {
        Fcomp cp;
        Afo foa;
        double minf;
        double maxf;
    };
    // Ex of a TE mode vanishes: the degenerate range is widened by 1 on both sides and
    // then made symmetric (ORG) or started at 0 (MOD).
    const Case cases[] = {
        {EX, ORG, -1.0, 1.0},
        {EX, MOD, 0.0, 1.0},
        {EX, IMP, -1.0, 1.0},
        {EY, SQR, 0.0, asg(ey0 * ey0)},
        {EY, MOD, 0.0, asg(std::fabs(ey0))},
    };
    for (const Case& c : cases) {
        CaptureStderr();
        te.plot(c.cp, c.foa, Interval(0.6, 0.6), 4, 'z', 'z', 'L');
        GetCapturedStderr();
        // The name is assembled as in the file tests, for example temExzzL.m for the modulus of
        // Ex. Starting from a std::string makes the single characters append.
        const std::string s = readfile(std::string("te") + afochr(c.foa) + fldchr(c.cp) + cpchr(c.cp) + "zzL.m");
        EXPECT_EQ(scalar(s, "minf"), c.minf) << afochr(c.foa) << cpchr(c.cp);
        EXPECT_EQ(scalar(s, "maxf"), c.maxf) << afochr(c.foa) << cpchr(c.cp);
    }
}

TEST(ModeProfileScriptDeath, UnopenableScriptEndsTheProgramNamingTheFile)
{
    ScopedTempDir tmp;
    // Opening a directory for writing fails even for a privileged user, which a read-only file
    // would not guarantee.
    ASSERT_EQ(mkdir("tefEy01L.m", 0755), 0);  // a directory in the way of the file
    const Mode te = filmmode(TE, 0);
    EXPECT_EXIT(te.plot('0', '1'), ExitedWithCode(1), "\nslamode: Mode: plot: cannot open tefEy01L\\.m\\.\n");
    CaptureStderr();
    // diagplot meets the same obstacle as plot but only warns and returns, so it can run in the
    // test process itself.
    te.diagplot('0', '1');
    EXPECT_EQ(GetCapturedStderr(),
              "   Ey [-2, 3.2] (1000) >> tefEy01L.m\nwarning: Mode: plot: cannot open tefEy01L.m\n");
    te.diagplot('0', '2');
    CaptureStderr();
    te.plot('0', '3');
    GetCapturedStderr();
    std::string a = readfile("tefEy02L.m"), b = readfile("tefEy03L.m");
    ASSERT_FALSE(a.empty());
    // Both scripts mention their own file name, so it has to be aligned before comparing. The two
    // names are equally long, and a replaced spot no longer matches, so the search may resume at
    // the same position.
    for (size_t p = a.find("tefEy02L"); p != std::string::npos; p = a.find("tefEy02L", p)) a.replace(p, 8, "tefEy03L");
    EXPECT_EQ(a, b);
}

// ---------------------------------------------------------------- search diagnostics

TEST(SearchDiagnosticsDeath, FilingErrorsWriteTheProfileScriptFirst)
{
    ScopedTempDir tmp;
    Mode m = walled();
    m.special = 0;
    m.ord = 2;
    m.betaq = 1.0;
    // The identifier is rebuilt after the order has been set by hand; the expected message names
    // the mode TE2.
    m.setids();
    ModeArray ma;
    // Both vectors have two entries, 0 and 1, while the mode claims order 2.
    Ivector found(2);
    found.init(0);
    Dvector bqf(2);
    bqf.init(0.0);
    EXPECT_EXIT(recognizemode(m, 0, found, bqf, ma, 0), ExitedWithCode(1),
                " TE2, bq = 1 \\?\n   Ey \\[-1, 2\\] \\(1000\\) >> tefEyxxL\\.m\n\nvosko: recognizemode: high "
                "order mode\\.\n");
    // The script was written by the child process but remains on disk after its exit, so the
    // parent can read it.
    EXPECT_NE(readfile("tefEyxxL.m").find("% Mode profile"), std::string::npos);
    std::remove("tefEyxxL.m");

    Mode c = walled();
    c.special = 0;
    c.ord = 0;
    c.betaq = 8.0;
    c.setids();
    // Order 0 is already marked as found at 7, and now another mode of order 0 arrives with 8.
    // This ends in the classification error instead of the order error.
    found(0) = 1;
    bqf(0) = 7.0;
    EXPECT_EXIT(recognizemode(c, 0, found, bqf, ma, 0), ExitedWithCode(1),
                " TE0, bq = 8 \\?\n   Ey \\[-1, 2\\] \\(1000\\) >> tefEyxxL\\.m\n\nvosko: recognizemode: "
                "classification\\.\n");
    EXPECT_NE(readfile("tefEyxxL.m").find("% Mode profile"), std::string::npos);
    // The file must be gone before a directory of the same name can be created.
    std::remove("tefEyxxL.m");

    // A script that cannot be written does not hide the error itself.
    ASSERT_EQ(mkdir("tefEyxxL.m", 0755), 0);
    EXPECT_EXIT(recognizemode(c, 0, found, bqf, ma, 0), ExitedWithCode(1),
                ">> tefEyxxL\\.m\nwarning: Mode: plot: cannot open tefEyxxL\\.m\n\nvosko: recognizemode: "
                "classification\\.\n");
}

TEST(SearchDiagnosticsDeath, MissingModeWritesResidualCountListingAndSlabPlot)
{
    // A thin layer of negative permittivity between close walls: the node count
    // makes the mode count announce a TM2 that no scan finds.
    ScopedTempDir tmp;
    Dvector hx(2), n(3);
    hx(0) = 0.0;
    hx(1) = 0.05;
    // With special set to 1 below, these are permittivities, not indices. The plot shows their
    // signed roots: 2.25 appears as 1.5 and -2 as -1.41421.
    n(0) = 2.25;
    n(1) = -2.0;
    n(2) = 2.25;
    Waveguide wg(1, hx, 1.55, n);
    wg.special = 1;
    const double k0 = 6.283185307179586 / 1.55;
    ModeArray ma;
    // The walls lie 0.1 from the layer on both sides. k0 squared is about 16.4, so the search runs
    // from about -1643 to 164. The lambda lets the same search run twice.
    auto search = [&]() { findmodes(wg, TM, LIMD, -0.1, LIMD, 0.15, -100.0 * k0 * k0, 10.0 * k0 * k0, ma, 0); };
    // The pattern fixes the order of the output: candidate, two residual and node files, listing,
    // plot, error. The closing $ requires that nothing follows the error.
    EXPECT_EXIT(search(), ExitedWithCode(1),
                " TM2 \\?\n\\(20000\\) >> tr\\.xyf\n\\(20000\\) >> nd\\.xyf\n## Waveguide ##.*\n"
                "n \\[-0\\.05, 0\\.1\\] >> ner\\.m\n  \\(special: eps<->n !\\)\n\nvosko: findmodes: missing mode\\.\n$");
    EXPECT_EQ(readfile("ner.m").rfind("% ner.m\n% Waveguide profile\n\n", 0), 0u);
    EXPECT_NE(readfile("ner.m").find("minf = -1.41421;\nmaxf = 1.5;\n"), std::string::npos);
    EXPECT_FALSE(readfile("tr.xyf").empty());
    EXPECT_FALSE(readfile("nd.xyf").empty());

    // As above, the script has to go before mkdir can take its name. The listing and the final
    // error must still appear when only a warning replaces the plot.
    std::remove("ner.m");
    ASSERT_EQ(mkdir("ner.m", 0755), 0);
    EXPECT_EXIT(search(), ExitedWithCode(1),
                ">> ner\\.m\n  \\(special: eps<->n !\\)\nwarning: Waveguide: plot: cannot open ner\\.m\n\n"
                "vosko: findmodes: missing mode\\.\n$");
}

// ---------------------------------------------------------------- Octave

TEST(OctaveScripts, ModeProfileScriptRunsAndPrints)
{
    if (!haveoctave()) GTEST_SKIP() << "octave-cli not installed";
    ScopedTempDir tmp;
    // Created before plot and kept until the end of the test, so the settings hold while the
    // script is written and run.
    const MlopFlags print(-1, 1);
    const Mode tm = filmmode(TM, 1);
    CaptureStderr();
    tm.plot(EX, ORG, Interval(-1.0, 2.0), 200, '0', '1', 'L');
    GetCapturedStderr();
    // The second name is that of the script with the extension .eps, matching the base name that
    // the print tail of an 'L' script receives.
    EXPECT_EQ(runoctave("tmfEx01L.m", "tmfEx01L.eps"), "");
}

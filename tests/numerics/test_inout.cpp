/*
 * Checks the line-based text format: writers that put one value on a line, and readers that skip
 * lines starting with # and take a value from the start of the next line. The readers share the
 * per-thread buffer Line, which the tests inspect to see what a read left behind. Further tests
 * cover overlong lines, concurrent readers, the text form of Complex, digit helpers and the
 * functions that append to trace files. Files are made inside a ScopedTempDir, which each such
 * test creates first.
 */
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/complex.h"
#include "numerics/inout.h"
#include "tests/testutil.h"

// Declared here so the tests can look at the buffer directly. C++ requires thread_local on each
// declaration of such a variable, and the size has to match the definition.
extern thread_local char Line[256];

namespace {

using ::testing::ExitedWithCode;

TEST(LineWriters, ValueAndLabelLines)
{
    ScopedTempDir tmp;
    EXPECT_EQ(written([](FILE* f) { comment("nel", f); }), "## nel ##\n");
    EXPECT_EQ(written([](FILE* f) { comment("", f); }), "##  ##\n");
    EXPECT_EQ(written([](FILE* f) { fputchar('x', f); }), "x\n");
    EXPECT_EQ(written([](FILE* f) { fputint(-7, f); }), "-7\n");
    // INT_MIN has no positive counterpart in int, so a writer that negated the value first would
    // overflow.
    EXPECT_EQ(written([](FILE* f) { fputint(INT_MIN, f); }), "-2147483648\n");
    EXPECT_EQ(written([](FILE* f) { fputdouble(0.1, f); }), "0.1\n");
    // Doubles are written with 15 significant digits. This keeps 0.1 short, but 1/3 does not read
    // back as the identical double.
    EXPECT_EQ(written([](FILE* f) { fputdouble(1.0 / 3.0, f); }), "0.333333333333333\n");
    EXPECT_EQ(written([](FILE* f) { fputdouble(-2.5e-3, f); }), "-0.0025\n");
    EXPECT_EQ(written([](FILE* f) { fputdouble(1e300, f); }), "1e+300\n");
    EXPECT_EQ(written([](FILE* f) { fputdouble(2.0, f); }), "2\n");
}

struct IntCase {
    const char* text;
    std::vector<int> values;  // successive fgetint results
};

TEST(LineReaders, FgetintSkipsCommentsAndConvertsTheLineStart)
{
    // Comment lines are skipped, but an empty or unreadable line counts as the value 0. End of
    // file gives 0 too, so the result alone cannot tell these cases apart.
    const IntCase cases[] = {
        {"# comment\n\n7\n", {0, 7, 0}},            // empty line is 0, then 7, then end of file
        {"12 apples\n3\n", {12, 3}},                 // trailing text ignored
        {"  \t \n5\n", {0, 5}},                      // blanks only
        {"abc\n5\n", {0, 5}},                        // no number: 0, line consumed
        {"1.9\n-3\n+4\n", {1, -3, 4}},
        {"99999999999\n-99999999999\n", {INT_MAX, INT_MIN}},  // clamped to int
        {"##\n#x\n# 9\n42", {42, 0}},               // last line without a line break
        {"#only\n#comments\n", {0}},
        {"", {0, 0}},
        {"0x1A\n", {0}},
    };
    ScopedTempDir tmp;
    for (const IntCase& c : cases) {
        FILE* f = input(c.text);
        for (size_t k = 0; k < c.values.size(); ++k)
            EXPECT_EQ(fgetint(f), c.values[k]) << "input \"" << c.text << "\", value " << k;
        std::fclose(f);
    }
}

TEST(LineReaders, FgetdoubleAndFgetchar)
{
    ScopedTempDir tmp;
    FILE* f = input("2.5e-3\n# -1\n-1.25 rest\nx1\n\n0.1\n");
    EXPECT_EQ(fgetdouble(f), 2.5e-3);
    EXPECT_EQ(fgetdouble(f), -1.25);
    // The two zeros come from "x1", which has no number at its start, and from the empty line
    // after it.
    EXPECT_EQ(fgetdouble(f), 0.0);
    EXPECT_EQ(fgetdouble(f), 0.0);
    EXPECT_EQ(fgetdouble(f), 0.1);
    EXPECT_EQ(fgetdouble(f), 0.0);  // end of file
    std::fclose(f);

    f = input("# c\nab\n\n#\n z\n");
    // Only the first character of a line is returned; the b is dropped with the rest, and the next
    // call starts on the following line.
    EXPECT_EQ(fgetchar(f), 'a');
    EXPECT_EQ(fgetchar(f), '\n');  // empty line
    EXPECT_EQ(fgetchar(f), ' ');   // line " z"
    // A blank is also what the line " z" gave, so the empty Line is what tells end of file from a
    // real blank.
    EXPECT_EQ(fgetchar(f), ' ');   // end of file
    EXPECT_STREQ(Line, "");
    std::fclose(f);
}

// A line longer than the buffer is consumed whole: its tail is never read as a value.
TEST(LineReaders, OverlongLinesAreConsumedWhole)
{
    ScopedTempDir tmp;
    // Together with the 9 this makes 254 characters, the most that Line keeps of a long line. A
    // digit placed after that limit is lost: in the second case " 99" leaves only its blank, and
    // the value is 0.
    const std::string b253(253, ' ');
    struct Case {
        std::string text;
        std::vector<int> values;
        size_t kept;  // characters in Line after the first read
    } cases[] = {
        {b253 + "9\n7\n", {9, 7, 0}, 254},                     // 254 characters and the break
        {b253 + " 99\n7\n", {0, 7, 0}, 254},                   // tail " 99" dropped
        {"#" + std::string(400, 'x') + "\n5\n7\n", {5, 7, 0}, 2},  // long comment line
        {std::string(300, '1') + "\n7\n", {INT_MAX, 7, 0}, 254},
        {b253 + "   8", {0, 0}, 254},                         // long last line, no break
    };
    for (const Case& c : cases) {
        FILE* f = input(c.text);
        for (size_t k = 0; k < c.values.size(); ++k) {
            EXPECT_EQ(fgetint(f), c.values[k]) << "case of " << c.text.size() << " bytes, value " << k;
            // Line is checked after the first read only, since each later read overwrites it. In
            // the comment case it already holds "5" and its line break, 2 characters.
            if (k == 0) {
                EXPECT_EQ(std::strlen(Line), c.kept);
            }
        }
        std::fclose(f);
    }
}

TEST(LineReaders, EachThreadHasItsOwnLineBuffer)
{
    ScopedTempDir tmp;
    FILE* f = input("11 main\n");
    EXPECT_EQ(fgetint(f), 11);
    std::fclose(f);

    // The worker reads a different line into its own buffer. With one shared buffer the main
    // thread would find "22 worker" in Line after the join.
    std::thread t([] {
        FILE* g = input("22 worker\n", "other.txt");
        fgetint(g);
        std::fclose(g);
    });
    t.join();
    EXPECT_STREQ(Line, "11 main\n");

    // Concurrent readers of separate files each see their own values.
    std::string a, b;
    // A comment before each number makes the reader fill its buffer twice per value, which gives
    // the two threads more chances to disturb each other if they shared it.
    for (int i = 0; i < 3000; ++i) {
        a += "# a\n" + std::to_string(i) + "\n";
        b += "# b\n" + std::to_string(-i) + " x\n";
    }
    writefile("a.txt", a);
    writefile("b.txt", b);
    // Each thread counts mismatches in its own variable, and the main thread reads the counts only
    // after both joins, so no lock is needed.
    auto reader = [](const char* name, int sign, int* bad) {
        FILE* g = std::fopen(name, "r");
        for (int i = 0; i < 3000; ++i)
            if (fgetint(g) != sign * i) ++*bad;
        std::fclose(g);
    };
    int bada = 0, badb = 0;
    std::thread ta(reader, "a.txt", 1, &bada);
    std::thread tb(reader, "b.txt", -1, &badb);
    ta.join();
    tb.join();
    EXPECT_EQ(bada, 0);
    EXPECT_EQ(badb, 0);
}

TEST(ComplexText, ConsoleAndFileForms)
{
    ScopedTempDir tmp;
    testing::internal::CaptureStderr();
    // Writing to stderr gives one readable line, while any other file tested gets the real and
    // imaginary parts on separate lines, which is the form read expects.
    Complex(1.5, -2).write(stderr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "1.5 + i -2\n");
    EXPECT_EQ(written([](FILE* f) { Complex(1.5, -2).write(f); }), "1.5\n-2\n");

    FILE* f = input("## z ##\n1.25\n# im\n-3\n");
    // The start value 7 + 7i would show a part that read failed to set.
    Complex z(7, 7);
    z.read(f);
    std::fclose(f);
    EXPECT_EQ(z.re, 1.25);
    EXPECT_EQ(z.im, -3.0);
}

TEST(Digits, ThreeDecimalDigits)
{
    // Each case gives the number and its hundreds, tens and units digits as characters. Smaller
    // numbers are padded with zeros, so 7 gives 0, 0, 7.
    struct Case {
        int i;
        char h, t, u;
    } cases[] = {{123, '1', '2', '3'}, {7, '0', '0', '7'}, {999, '9', '9', '9'}, {40, '0', '4', '0'}};
    for (const Case& c : cases) {
        EXPECT_EQ(dig100(c.i), c.h) << c.i;
        EXPECT_EQ(dig10(c.i), c.t) << c.i;
        EXPECT_EQ(dig1(c.i), c.u) << c.i;
    }
    // Names built from the last two digits repeat every 100.
    EXPECT_EQ(dig10(1234), dig10(34));
    EXPECT_EQ(dig1(1234), dig1(34));
}

TEST(AppendingWriters, AppendSilentlyToCutNames)
{
    ScopedTempDir tmp;
    // The existing line must still be there at the end, which shows that the file is opened for
    // appending and not truncated.
    writefile("trace.xyf", "0  0\n");
    testing::internal::CaptureStderr();
    apptoxyf("trace", 1.5, -2);
    // A third value adds a third column to the same file, so lines of different width can follow
    // each other.
    apptoxyf("trace", 0.1, 1e-20, 3);
    apptoxf("trace", 1.0 / 3.0);
    apptoxf("trace", 4);
    // The name of 26 letters is cut to its first 16 before the extension is added. Two longer
    // names that agree in those 16 letters would write to the same file.
    apptoxyf("abcdefghijklmnopqrstuvwxyz", 1, 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(readfile("trace.xyf"), "0  0\n1.5  -2\n0.1  1e-20  3\n");
    EXPECT_EQ(readfile("trace.xf"), "0.333333333333333\n4\n");
    EXPECT_EQ(readfile("abcdefghijklmnop.xyf"), "1  2\n");
}

TEST(AppendingWritersDeathTest, UnopenableFileEndsTheProgram)
{
    ScopedTempDir tmp;
    // Opening for append creates a missing file but not a missing directory, so nodir/x cannot be
    // opened. The message names the full path with its extension.
    EXPECT_EXIT(apptoxf("nodir/x", 1), ExitedWithCode(1), "\ninout: apptoxf: cannot open nodir/x\\.xf\\.\n");
    EXPECT_EXIT(apptoxyf("nodir/x", 1, 2), ExitedWithCode(1),
                "\ninout: apptoxyf: cannot open nodir/x\\.xyf\\.\n");
    EXPECT_EXIT(apptoxyf("nodir/x", 1, 2, 3), ExitedWithCode(1),
                "\ninout: apptoxyf: cannot open nodir/x\\.xyf\\.\n");
    // The anchors ^ and $ require the message to be the whole error output, with nothing before or
    // after it.
    EXPECT_EXIT(inouterror("some failure"), ExitedWithCode(1), "^\ninout: some failure\\.\n$");
}

}  // namespace

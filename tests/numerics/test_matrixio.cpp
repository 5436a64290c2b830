/*
 * Checks the text forms of the vector, matrix and array classes: the labelled form in files, the
 * console form on stdout and stderr, MATLAB files and xy data files. Containers are filled from a
 * formula on the element index, written, and either read back and compared element by element or
 * matched against the exact bytes. The helpers are overloads on the element and container type, so
 * one typed test body serves twelve classes. File tests open a ScopedTempDir first and then use
 * relative names. Bad counts and files that cannot be opened end the process and are checked as
 * death tests.
 */
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <unistd.h>

#include <gtest/gtest.h>

#include "numerics/inout.h"
#include "numerics/matrix.h"
#include "tests/testutil.h"

namespace {

using ::testing::ExitedWithCode;

std::string console(const std::function<void()>& fn)
{
    // The capture covers what fn writes to stderr and ends with the call that returns the text.
    // Captures of the same stream cannot be nested, so fn must not start one.
    testing::internal::CaptureStderr();
    fn();
    return testing::internal::GetCapturedStderr();
}

// ---------------------------------------------------------------- sample contents

// Values that survive 15 significant digits exactly (scaling by powers of two keeps that).
const double DVALS[] = {0.1, -2.5, 1e22, 123456.789, -3.25e-300, 0.0, 42.0};
// Index 9 gives DVALS[2] * 2^1 = 2e22. The values repeat after seven elements but with another
// scale, so an element read into the wrong place is noticed.
double dsample(int k) { return std::ldexp(DVALS[k % 7], k / 7); }

void sample(int& v, int k) { v = 7 * k - 20; }
void sample(double& v, int k) { v = dsample(k); }
// The shift by 3 makes the two parts differ, so that swapped parts are noticed. For k = 2 the
// imaginary part is -0.0, as dsample(5) is 0.
void sample(Complex& v, int k) { v = Complex(dsample(k), -dsample(k + 3)); }
void sample(bool& v, int k) { v = (k % 3 == 0); }

bool same(int a, int b) { return a == b; }
// Uses ==, so -0.0 and 0.0 count as the same value. The values are otherwise compared without a
// tolerance.
bool same(double a, double b) { return a == b; }
bool same(const Complex& a, const Complex& b) { return a.re == b.re && a.im == b.im; }
bool same(bool a, bool b) { return a == b; }

template <class T>
std::vector<int> shape(const Vector<T>& v) { return {v.nel}; }
// The derived count dim is part of the shape, as is d1d2 for arrays, so a reader that sets the
// extents but not the products fails the comparison.
template <class T>
std::vector<int> shape(const Matrix<T>& a) { return {a.r, a.c, a.dim}; }
template <class T>
std::vector<int> shape(const Array3<T>& a) { return {a.d1, a.d2, a.d3, a.d1d2, a.dim}; }

template <class T>
int size(const Vector<T>& v) { return v.nel; }
template <class T>
int size(const Matrix<T>& a) { return a.dim; }
template <class T>
int size(const Array3<T>& a) { return a.dim; }

// The pointer is there just to select the overload, as a return type cannot do it. For s = 0 and 1
// the sizes are 5 and 6 elements here, 2 x 3 and 3 x 3 for matrices, 2 x 3 x 4 and 2 x 4 x 4 for
// arrays.
template <class T>
Vector<T> shaped(const Vector<T>*, int s) { return Vector<T>(5 + s); }
template <class T>
Matrix<T> shaped(const Matrix<T>*, int s) { return Matrix<T>(2 + s, 3); }
template <class T>
Array3<T> shaped(const Array3<T>*, int s) { return Array3<T>(2, 3 + s, 4); }

// A container of the sample shape s (0 or 1) holding samples from offset on.
template <class C>
C filled(int s, int offset)
{
    // The null pointer carries the type alone and is not dereferenced.
    C a = shaped(static_cast<const C*>(nullptr), s);
    for (int i = 0; i < size(a); ++i) sample(a.m[i], i + offset);
    return a;
}

template <class C>
::testing::AssertionResult equal(const C& a, const C& b)
{
    // Must come before the loop: with equal shapes the index stays within both containers.
    if (shape(a) != shape(b)) return ::testing::AssertionFailure() << "shapes differ";
    for (int i = 0; i < size(a); ++i)
        if (!same(a.m[i], b.m[i])) return ::testing::AssertionFailure() << "element " << i << " differs";
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------- round trips of every class

template <class C>
class ContainerText : public ::testing::Test
{
};
using AllContainers = ::testing::Types<Ivector, Dvector, Cvector, Bvector, Imatrix, Dmatrix, Cmatrix,
                                       Bmatrix, Iarray3, Darray3, Carray3, Barray3>;
TYPED_TEST_SUITE(ContainerText, AllContainers);

// Two objects of different shapes written one after the other come back in order, each
// replacing whatever the target held, and the reader stops exactly at the end of each.
TYPED_TEST(ContainerText, RoundTripThroughAFile)
{
    ScopedTempDir tmp;
    const TypeParam a = filled<TypeParam>(0, 0);
    const TypeParam b = filled<TypeParam>(1, 5);
    FILE* f = std::fopen("c.txt", "w");
    a.write(f);
    b.write(f);
    // This number directly after the second container shows where the reader stops. One value too
    // many or too few and fgetint below would not return 77.
    fputint(77, f);
    std::fclose(f);

    // Starts with the shape and contents of another sample, so the first read has to replace both.
    // The second target starts empty and has to grow.
    TypeParam ra = filled<TypeParam>(1, 9);
    TypeParam rb;
    f = std::fopen("c.txt", "r");
    ra.read(f);
    rb.read(f);
    EXPECT_EQ(fgetint(f), 77);
    std::fclose(f);
    EXPECT_TRUE(equal(ra, a));
    EXPECT_TRUE(equal(rb, b));
}

TYPED_TEST(ContainerText, EmptyFileGivesEmptyContainer)
{
    ScopedTempDir tmp;
    // Starts with elements, so that extents of 0 afterwards come from the read and not from the
    // construction.
    TypeParam a = filled<TypeParam>(0, 0);
    FILE* f = input("");
    a.read(f);
    std::fclose(f);
    for (int n : shape(a)) EXPECT_EQ(n, 0);
}

TYPED_TEST(ContainerText, ReadingFromAStandardStreamEndsTheProgram)
{
    using T = std::remove_pointer_t<decltype(TypeParam::m)>;
    using Tr = ContainerTraits<T>;
    // Takes the class name for the message from the traits of the element type, chosen by the kind
    // of container. The pattern is anchored at both ends, so nothing else may be written to
    // stderr.
    const char* cls = std::is_same<TypeParam, Vector<T>>::value   ? Tr::vec
                      : std::is_same<TypeParam, Matrix<T>>::value ? Tr::mat
                                                                  : Tr::arr;
    const std::string msg = std::string("^\nmatrix: ") + cls + ": read\\.\n$";
    TypeParam a;
    EXPECT_EXIT(a.read(stdout), ExitedWithCode(1), msg);
    EXPECT_EXIT(a.read(stderr), ExitedWithCode(1), msg);
}

// ---------------------------------------------------------------- exact labelled forms

Dvector dvec(std::initializer_list<double> v)
{
    // The index i below is an int and so is the element count, hence the cast from the unsigned
    // size().
    Dvector d(static_cast<int>(v.size()));
    int i = 0;
    for (double x : v) d(i++) = x;
    return d;
}

TEST(LabelledForm, ExactBytes)
{
    ScopedTempDir tmp;
    // A number is written in its short form, -2 and not -2.0, one on each line. The comparison
    // covers the labels and line ends too, so a change to either shows up here.
    EXPECT_EQ(written([](FILE* f) { dvec({1.5, -2}).write(f); }), "## nel ##\n2\n## [] ##\n1.5\n-2\n");

    Cmatrix cm(1, 2);
    cm(0, 0) = Complex(1, 2);
    cm(0, 1) = Complex(3, 0);
    EXPECT_EQ(written([&](FILE* f) { cm.write(f); }), "## r ##\n1\n## c ##\n2\n## [][] ##\n1\n2\n3\n0\n");

    Dmatrix dm(2, 2);  // storage order is column by column
    dm(0, 0) = 1;
    dm(1, 0) = 2;
    dm(0, 1) = 3;
    dm(1, 1) = 4;
    EXPECT_EQ(written([&](FILE* f) { dm.write(f); }), "## r ##\n2\n## c ##\n2\n## [][] ##\n1\n2\n3\n4\n");

    Iarray3 ia(2, 1, 2);  // first index fastest
    ia(0, 0, 0) = 1;
    ia(1, 0, 0) = 2;
    ia(0, 0, 1) = 3;
    ia(1, 0, 1) = 4;
    EXPECT_EQ(written([&](FILE* f) { ia.write(f); }),
              "## d1 ##\n2\n## d2 ##\n1\n## d3 ##\n2\n## [][][] ##\n1\n2\n3\n4\n");

    Bvector bv(3);
    bv(0) = true;
    bv(1) = false;
    bv(2) = true;
    EXPECT_EQ(written([&](FILE* f) { bv.write(f); }), "## nel ##\n3\n## [] ##\n1\n0\n1\n");

    // Both labels are written even when there are no elements.
    EXPECT_EQ(written([](FILE* f) { Cvector().write(f); }), "## nel ##\n0\n## [] ##\n");
}

TEST(LabelledForm, ReaderSkipsCommentsAndFillsMissingValuesWithZeros)
{
    ScopedTempDir tmp;
    Dvector v;
    FILE* f = input("# head\n## nel ##\n# more\n2\n## [] ##\n#\n1.5\n# between\n-2\n");
    v.read(f);
    std::fclose(f);
    EXPECT_TRUE(equal(v, dvec({1.5, -2})));

    // Announces three elements but holds one; the other two become 0. The vector still holds the
    // values from the read above, which must not show through.
    f = input("## nel ##\n3\n## [] ##\n1.5\n");  // truncated
    v.read(f);
    std::fclose(f);
    EXPECT_TRUE(equal(v, dvec({1.5, 0, 0})));

    Cmatrix c;
    // The first two numbers are the extents 1 and 2, then come 1 + 2i and 3 with its imaginary
    // part missing. The labels are therefore comments to the reader, and just the order of the
    // numbers counts.
    f = input("1\n2\n1\n2\n3\n");  // no labels at all; last imaginary part missing
    c.read(f);
    std::fclose(f);
    ASSERT_EQ(c.dim, 2);
    EXPECT_TRUE(same(c(0, 0), Complex(1, 2)));
    EXPECT_TRUE(same(c(0, 1), Complex(3, 0)));

    Barray3 b;
    // The extents are 1, 1 and 4, and the elements 5, -1, 0 and a word give true, true, false,
    // false.
    f = input("1\n1\n4\n5\n-1\n0\nyes\n");  // any nonzero is true, a word is 0
    b.read(f);
    std::fclose(f);
    ASSERT_EQ(b.dim, 4);
    EXPECT_TRUE(b(0, 0, 0));
    EXPECT_TRUE(b(0, 0, 1));
    EXPECT_FALSE(b(0, 0, 2));
    EXPECT_FALSE(b(0, 0, 3));
}

// ---------------------------------------------------------------- absurd counts

TEST(LabelledFormDeathTest, AbsurdCountsEndTheRead)
{
    ScopedTempDir tmp;
    // The extents 1, -1 and 0 have the product 0, so a negative one must be caught by itself.
    // 100000 * 100000 = 1e10 exceeds the int range, while 40000 * 40000 = 1.6e9 fits and has to be
    // refused for lack of data.
    struct Case {
        std::function<void(FILE*)> read;
        const char* text;
        const char* msg;
    } cases[] = {
        {[](FILE* f) { Dvector().read(f); }, "-1\n", "Dvector: read"},
        {[](FILE* f) { Bvector().read(f); }, "-5\n1\n", "Bvector: read"},
        {[](FILE* f) { Imatrix().read(f); }, "3\n-2\n", "Imatrix: read"},
        {[](FILE* f) { Dmatrix().read(f); }, "100000\n100000\n", "Dmatrix: read"},  // overflows int
        {[](FILE* f) { Iarray3().read(f); }, "2000\n2000\n2000\n", "Iarray3: read"},
        {[](FILE* f) { Carray3().read(f); }, "1\n-1\n0\n", "Carray3: read"},
        // Counts far beyond what the rest of the file holds.
        {[](FILE* f) { Cvector().read(f); }, "2000000000\n1\n2\n", "Cvector: read"},
        {[](FILE* f) { Bmatrix().read(f); }, "40000\n40000\n", "Bmatrix: read"},
        {[](FILE* f) { Darray3().read(f); }, "1000\n1000\n1000\n0.5\n", "Darray3: read"},
    };
    for (const Case& c : cases) {
        writefile("bad.txt", c.text);
        // The file is opened inside the statement, so this happens in the child process that is
        // expected to exit with code 1.
        EXPECT_EXIT(
            {
                FILE* f = std::fopen("bad.txt", "r");
                c.read(f);
            },
            ExitedWithCode(1), std::string("^\nmatrix: ") + c.msg + "\\.\n$")
            << c.text;
    }
}

TEST(LabelledFormDeathTest, AbsurdCountFromAPipe)
{
    // A pipe has no length to compare the count with, so the reader must notice the missing data
    // in another way. The write end is closed before reading, as the reader would otherwise wait
    // for more input. A failed setup leaves with code 2, which does not match the expected 1.
    EXPECT_EXIT(
        {
            int fd[2];
            if (pipe(fd) != 0) _exit(2);
            const char text[] = "## nel ##\n1500000000\n## [] ##\n1\n2\n";
            if (::write(fd[1], text, sizeof text - 1) < 0) _exit(2);
            close(fd[1]);
            FILE* f = fdopen(fd[0], "r");
            Ivector v;
            v.read(f);
        },
        ExitedWithCode(1), "^\nmatrix: Ivector: read\\.\n$");
}

// A large count is fine as long as the file really holds its elements.
TEST(LabelledForm, LargeCountsBackedByTheFile)
{
    ScopedTempDir tmp;
    // Gives 1048579 elements, three more than a power of two, so the data does not end on a round
    // block size.
    const int n = (1 << 20) + 3;
    std::string text = "## nel ##\n" + std::to_string(n) + "\n## [] ##\n";
    text.reserve(text.size() + 2 * n + 16);
    for (int i = 0; i < n; ++i) text += (i % 2) ? "1\n" : "0\n";
    FILE* f = input(text);
    Bvector v;
    v.read(f);
    std::fclose(f);
    ASSERT_EQ(v.nel, n);
    EXPECT_FALSE(v(0));
    EXPECT_TRUE(v(1));
    EXPECT_TRUE(v(n - 2));
    // The last index, 1048578, is even and so holds 0, while the one before it holds 1. Checking
    // both ends shows that the values were not shifted or cut off.
    EXPECT_FALSE(v(n - 1));
}

// ---------------------------------------------------------------- console forms

TEST(ConsoleForm, Vectors)
{
    // On stderr the same write call gives the console form: a count line, then the elements on one
    // line, each followed by a space.
    EXPECT_EQ(console([] { dvec({1.5, -2}).write(stderr); }), "Elements: 2\n1.5 -2 \n");
    Ivector iv(3);
    iv(0) = 4;
    iv(1) = -1;
    iv(2) = 0;
    EXPECT_EQ(console([&] { iv.write(stderr); }), "Elements: 3\n4 -1 0 \n");
    Bvector bv(2);
    bv(0) = true;
    bv(1) = false;
    EXPECT_EQ(console([&] { bv.write(stderr); }), "Elements: 2\n1 0 \n");
    Cvector cv(2);
    cv(0) = Complex(1, 2);
    cv(1) = Complex(3, 0);
    // Complex elements take a line each, unlike the other element types.
    EXPECT_EQ(console([&] { cv.write(stderr); }), "Elements: 2\n1 + i 2\n3 + i 0\n");
    EXPECT_EQ(console([] { Dvector().write(stderr); }), "Elements: 0\n\n");

    testing::internal::CaptureStdout();
    dvec({1e-7, 2}).write(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Elements: 2\n1e-07 2 \n");
}

TEST(ConsoleForm, Matrices)
{
    Dmatrix d(2, 3);
    // Fills in storage order, column by column, so row 0 shows m[0], m[2] and m[4], that is 0.5,
    // 2.5 and 4.5.
    for (int i = 0; i < 6; ++i) d.m[i] = i + 0.5;
    EXPECT_EQ(console([&] { d.write(stderr); }), "Rows: 2, Columns: 3, Dim: 6\n0.5 2.5 4.5 \n1.5 3.5 5.5 \n");
    Imatrix im(2, 1);
    im(0, 0) = 7;
    im(1, 0) = -8;
    EXPECT_EQ(console([&] { im.write(stderr); }), "Rows: 2, Columns: 1, Dim: 2\n7 \n-8 \n");
    Bmatrix bm(1, 2);
    bm(0, 0) = false;
    bm(0, 1) = true;
    EXPECT_EQ(console([&] { bm.write(stderr); }), "Rows: 1, Columns: 2, Dim: 2\n0 1 \n");
    Cmatrix cm(2, 2);
    cm(0, 0) = Complex(1, 2);
    cm(0, 1) = Complex(3, 0);
    cm(1, 0) = Complex(0, -1);
    cm(1, 1) = Complex(0.25, 4);
    EXPECT_EQ(console([&] { cm.write(stderr); }),
              "Rows: 2, Columns: 2, Dim: 4\n"
              "[0, 0]: 1 + i 2\n[0, 1]: 3 + i 0\n\n"
              "[1, 0]: 0 + i -1\n[1, 1]: 0.25 + i 4\n\n");
}

TEST(ConsoleForm, Arrays)
{
    Darray3 d(2, 2, 2);
    // Element (i, j, k) is stored at i + 2j + 4k, so the first printed row, (0, 0, k), holds 0 and
    // 4 and the next, (0, 1, k), holds 2 and 6.
    for (int i = 0; i < 8; ++i) d.m[i] = i;
    // Rows run over k for fixed (i, j); each i ends with two further line breaks.
    EXPECT_EQ(console([&] { d.write(stderr); }),
              "D1: 2, D2: 2, D3: 2, Dim: 8\n0 4 \n2 6 \n\n\n1 5 \n3 7 \n\n\n");
    Iarray3 ia(1, 1, 2);
    ia.m[0] = -3;
    ia.m[1] = 9;
    EXPECT_EQ(console([&] { ia.write(stderr); }), "D1: 1, D2: 1, D3: 2, Dim: 2\n-3 9 \n\n\n");
    Barray3 ba(1, 2, 1);
    ba.m[0] = true;
    ba.m[1] = false;
    EXPECT_EQ(console([&] { ba.write(stderr); }), "D1: 1, D2: 2, D3: 1, Dim: 2\n1 \n0 \n\n\n");
    Carray3 ca(1, 1, 2);
    ca.m[0] = Complex(1, -1);
    ca.m[1] = Complex(2, 0.5);
    // Four line breaks follow the last element: its own, the one that ends the row over k, and the
    // two that close index i.
    EXPECT_EQ(console([&] { ca.write(stderr); }), "D1: 1, D2: 1, D3: 2, Dim: 2\n1 + i -1\n2 + i 0.5\n\n\n\n");
}

// ---------------------------------------------------------------- MATLAB array files

TEST(MatlabFile, VectorsNamesAndContents)
{
    ScopedTempDir tmp;
    writefile("v_abcdefghijklmn.m", "old contents that must go\n");
    // The file name takes the first 14 characters, up to n, while the variable inside the file
    // keeps the full name. The old file of that name must be replaced, not appended to.
    EXPECT_EQ(console([] { dvec({1.5, -2}).mfile("abcdefghijklmnopqr"); }), "(2) >> v_abcdefghijklmn.m\n");
    EXPECT_EQ(readfile("v_abcdefghijklmn.m"), "abcdefghijklmnopqr = [\n1.5\n-2\n];\n");

    Cvector cv(2);
    cv(0) = Complex(1, -2);
    cv(1) = Complex(0.1, 3);
    EXPECT_EQ(console([&] { cv.mfile("cv"); }), "(2) >> v_cv.m\n");
    EXPECT_EQ(readfile("v_cv.m"), "cv = [\n1+i*-2\n0.1+i*3\n];\n");

    Ivector iv(2);
    iv(0) = 3;
    iv(1) = -4;
    EXPECT_EQ(console([&] { iv.mfile("abcdefghijklmn"); }), "(2) >> v_abcdefghijklmn.m\n");  // 14: whole
    EXPECT_EQ(readfile("v_abcdefghijklmn.m"), "abcdefghijklmn = [\n3\n-4\n];\n");

    Bvector bv(2);
    bv(0) = false;
    bv(1) = true;
    EXPECT_EQ(console([&] { bv.mfile("b"); }), "(2) >> v_b.m\n");
    EXPECT_EQ(readfile("v_b.m"), "b = [\n0\n1\n];\n");

    EXPECT_EQ(console([] { Dvector().mfile("e"); }), "(0) >> v_e.m\n");
    EXPECT_EQ(readfile("v_e.m"), "e = [\n];\n");
}

TEST(MatlabFile, MatricesNamesAndContents)
{
    ScopedTempDir tmp;
    Dmatrix d(2, 3);
    for (int i = 0; i < 6; ++i) d.m[i] = i + 1;
    // Matrices cut the name to 14 characters as well, but use the prefix m_ and announce both
    // extents.
    EXPECT_EQ(console([&] { d.mfile("A_matrix_with_a_long_name"); }), "(2, 3) >> m_A_matrix_with_.m\n");
    EXPECT_EQ(readfile("m_A_matrix_with_.m"), "A_matrix_with_a_long_name = [\n1  3  5; \n2  4  6; \n];\n");

    Cmatrix c(1, 2);
    c(0, 0) = Complex(1, 2);
    c(0, 1) = Complex(-0.5, 0);
    EXPECT_EQ(console([&] { c.mfile("C"); }), "(1, 2) >> m_C.m\n");
    EXPECT_EQ(readfile("m_C.m"), "C = [\n1+i*2  -0.5+i*0; \n];\n");

    Imatrix im(2, 1);
    im(0, 0) = 5;
    im(1, 0) = -6;
    EXPECT_EQ(console([&] { im.mfile("I"); }), "(2, 1) >> m_I.m\n");
    EXPECT_EQ(readfile("m_I.m"), "I = [\n5; \n-6; \n];\n");

    Bmatrix bm(1, 2);
    bm(0, 0) = true;
    bm(0, 1) = false;
    EXPECT_EQ(console([&] { bm.mfile("B"); }), "(1, 2) >> m_B.m\n");
    EXPECT_EQ(readfile("m_B.m"), "B = [\n1  0; \n];\n");

    // With three rows and no columns no row line is written, so the body is empty, not three lines
    // with a semicolon.
    EXPECT_EQ(console([] { Dmatrix(3, 0).mfile("Z"); }), "(3, 0) >> m_Z.m\n");
    EXPECT_EQ(readfile("m_Z.m"), "Z = [\n];\n");
}

// ---------------------------------------------------------------- xy data files

TEST(XyFile, PointsNamesAndAnnouncement)
{
    ScopedTempDir tmp;
    writefile("profile.xyf", "stale\n");
    const Dvector x = dvec({0, 0.5, 1});
    // The shorter vector sets the number of points: x has 3 elements and y has 5, so the last two
    // of y are left out.
    EXPECT_EQ(console([&] { toxyf("profile", x, dvec({1, 2, 3, 4, 5})); }), "(3) >> profile.xyf\n");
    EXPECT_EQ(readfile("profile.xyf"), "0  1\n0.5  2\n1  3\n");

    Cvector y(2);
    y(0) = Complex(1, -1);
    y(1) = Complex(1.0 / 3.0, 2);
    // Here y is the shorter one with 2 elements. The name is cut to 16 characters, up to p, and
    // has no prefix.
    EXPECT_EQ(console([&] { toxyf("abcdefghijklmnopqrst", x, y); }), "(2) >> abcdefghijklmnop.xyf\n");
    // A complex y gives three columns: x, real part and imaginary part. One third shows the limit
    // of 15 significant digits.
    EXPECT_EQ(readfile("abcdefghijklmnop.xyf"), "0  1  -1\n0.5  0.333333333333333  2\n");

    EXPECT_EQ(console([] { toxyf("none", Dvector(), dvec({1})); }), "(0) >> none.xyf\n");
    EXPECT_EQ(readfile("none.xyf"), "");
}

TEST(WriterDeathTest, UnopenableFilesEndTheProgram)
{
    ScopedTempDir tmp;
    const Dvector v = dvec({1});
    // The prefix goes before the whole given name, so the path becomes v_nodir/v.m, in a directory
    // that does not exist.
    EXPECT_EXIT(v.mfile("nodir/v"), ExitedWithCode(1), "\nmatrix: mfile: cannot open v_nodir/v\\.m\\.\n");
    EXPECT_EXIT(Cmatrix(1, 1).mfile("nodir/m"), ExitedWithCode(1),
                "\nmatrix: mfile: cannot open m_nodir/m\\.m\\.\n");
    EXPECT_EXIT(toxyf("nodir/x", v, v), ExitedWithCode(1), "\nmatrix: toxyf: cannot open nodir/x\\.xyf\\.\n");
    EXPECT_EXIT(toxyf("nodir/x", v, Cvector(1)), ExitedWithCode(1),
                "\nmatrix: toxyf: cannot open nodir/x\\.xyf\\.\n");
}

}  // namespace

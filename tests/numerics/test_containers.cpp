/*
 * Checks how the vector, matrix and three-index array types own, copy, resize, cut and search
 * their storage. The tests read the public pointer and counts directly, so they fix the memory
 * layout as well as the values. Copies must be deep, matrices are stored column by column, and
 * stripped objects have a null pointer. The death tests fix which check fires first when several
 * arguments are bad, and the exact number in its message.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/matrix.h"
#include "tests/numerics/mattest.h"

namespace {

using ::testing::ExitedWithCode;

using mattest::dvec;

// Copies the nel stored elements so whole vectors can be compared at once. An empty vector with a
// null pointer gives an empty range.
std::vector<double> values(const Dvector& d) { return std::vector<double>(d.m, d.m + d.nel); }

TEST(Vector, ConstructionCopyAndGrowth)
{
    Cvector c(3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c(i).re, 0.0);
        EXPECT_EQ(c(i).im, 0.0);
    }
    Dvector e;
    EXPECT_EQ(e.nel, 0);
    EXPECT_EQ(e.m, nullptr);

    Dvector a = dvec({1, 2, 3});
    Dvector b(a);
    b(0) = 9;
    EXPECT_EQ(a(0), 1.0);  // deep copy
    auto& aself = a;  // self-assignment through an alias
    a = aself;  // self-assignment keeps the contents
    EXPECT_EQ(values(a), (std::vector<double>{1, 2, 3}));
    b = a;
    EXPECT_NE(b.m, a.m);
    EXPECT_EQ(values(b), values(a));

    a.insert(7, 3);  // at nel: appends
    a.insert(0, 0);
    a.append(8);
    EXPECT_EQ(values(a), (std::vector<double>{0, 1, 2, 3, 7, 8}));
    // Positions refer to the vector as it is after the previous removal: dropping 5 removes the 8,
    // dropping 0 leaves {1, 2, 3, 7}, and then position 2 is the 3.
    a.remove(5);
    a.remove(0);
    a.remove(2);
    EXPECT_EQ(values(a), (std::vector<double>{1, 2, 7}));
    a.strip();
    EXPECT_EQ(a.nel, 0);
    EXPECT_EQ(a.m, nullptr);

    // The first vector supplies the real parts and the second the imaginary parts.
    Cvector ri(dvec({1, 2}), dvec({3, 4}));
    EXPECT_EQ(ri(1).re, 2.0);
    EXPECT_EQ(ri(1).im, 4.0);
    Cvector r(dvec({5}));
    EXPECT_EQ(r(0).re, 5.0);
    EXPECT_EQ(r(0).im, 0.0);
}

TEST(Vector, BlocksSucceedInsideTheRange)
{
    const Dvector a = dvec({0, 1, 2, 3, 4});
    for (int x = 0; x < a.nel; ++x) {
        // The length comes first and the start second: x = 3 asks for 2 elements from position 3.
        // The loop stops before x = nel, because a start there is rejected even for an empty
        // block.
        const Dvector s = a.subvector(a.nel - x, x);
        ASSERT_EQ(s.nel, a.nel - x);
        for (int i = 0; i < s.nel; ++i) EXPECT_EQ(s(i), a(x + i));
    }
    Dvector b = a;
    b.setsubvector(Dvector(0), 4);  // empty block inside: no change
    EXPECT_EQ(values(b), values(a));
    // The block ends exactly at the last element, 3 + 2 = 5, which is the furthest it may reach.
    b.setsubvector(dvec({9, 8}), 3);
    EXPECT_EQ(values(b), (std::vector<double>{0, 1, 2, 9, 8}));
}

TEST(VectorDeathTest, BlockChecksInOrder)
{
    const Dvector a = dvec({0, 1, 2});
    const Ivector iv(2);
    const Cvector cv(2);
    Bvector bv(2);
    // The numbers follow the order of the checks: (1) the start is not in 0 to nel - 1, (2) the
    // length is negative, (3) start plus length passes the end. An empty vector has no valid start
    // at all.
    EXPECT_EXIT(a.subvector(0, 3), ExitedWithCode(1), "matrix: Dvector: subvector: dimensions, \\(1\\)\\.");
    EXPECT_EXIT(Dvector(0).subvector(0, 0), ExitedWithCode(1), "Dvector: subvector: dimensions, \\(1\\)");
    EXPECT_EXIT(a.subvector(-1, 0), ExitedWithCode(1), "Dvector: subvector: dimensions, \\(2\\)");
    EXPECT_EXIT(a.subvector(3, 1), ExitedWithCode(1), "Dvector: subvector: dimensions, \\(3\\)");
    // A bad start is reported before a bad length.
    EXPECT_EXIT(a.subvector(-1, 5), ExitedWithCode(1), "Dvector: subvector: dimensions, \\(1\\)");
    EXPECT_EXIT(iv.subvector(1, -1), ExitedWithCode(1), "Ivector: subvector: dimensions, \\(1\\)");
    EXPECT_EXIT(cv.subvector(3, 0), ExitedWithCode(1), "Cvector: subvector: dimensions, \\(3\\)");
    EXPECT_EXIT(bv.subvector(1, 2), ExitedWithCode(1), "Bvector: subvector: dimensions, \\(1\\)");

    Dvector b = a;
    // Writing a block has just two checks, the start and then the fit, so number (2) here means
    // that 2 + 2 elements pass the end of 3.
    EXPECT_EXIT(b.setsubvector(Dvector(0), 3), ExitedWithCode(1), "Dvector: setsubvector: dimensions, \\(1\\)");
    EXPECT_EXIT(b.setsubvector(dvec({1, 2}), 2), ExitedWithCode(1), "Dvector: setsubvector: dimensions, \\(2\\)");
    EXPECT_EXIT(bv.setsubvector(Bvector(3), 0), ExitedWithCode(1), "Bvector: setsubvector: dimensions, \\(2\\)");
    EXPECT_EXIT(Cvector(dvec({1, 2}), dvec({1, 2, 3})), ExitedWithCode(1),
                "\nmatrix: Cvector\\(Dvector, Dvector\\): dimensions\\.\n");
}

TEST(Vector, SortingAndExtremes)
{
    Dvector a = dvec({1, 3, 3, 2});
    a.sort(-1);
    EXPECT_EQ(values(a), (std::vector<double>{3, 3, 2, 1}));
    a.sort();
    EXPECT_EQ(values(a), (std::vector<double>{1, 2, 3, 3}));

    // The companion follows every exchange; equal keys may change their order.
    Dvector k = dvec({2, 2, 1}), v = dvec({10, 20, 30});
    // The two entries with key 2 come out as 20, 10, the reverse of their input order. The test
    // pins this result, so a sort that exchanges equal keys differently would fail here.
    sort(k, v);
    EXPECT_EQ(values(k), (std::vector<double>{1, 2, 2}));
    EXPECT_EQ(values(v), (std::vector<double>{30, 20, 10}));

    Ivector i(3);
    i(0) = 1;
    i(1) = 5;
    i(2) = 5;
    // Starting from -1 shows whether max really writes the index. With the largest value at
    // positions 1 and 2, the first one is reported.
    int mi = -1;
    EXPECT_EQ(i.max(mi), 5);
    EXPECT_EQ(mi, 1);
    i(0) = 4;
    i(1) = 2;
    i(2) = 2;
    EXPECT_EQ(i.min(mi), 2);
    EXPECT_EQ(mi, 1);
    EXPECT_EQ(i.sqnorm(), 24.0);

    Cvector c(3);
    c(0) = Complex(3, 4);
    c(1) = Complex(-5);
    c(2) = Complex(1);
    // Complex elements are compared by modulus, and the modulus is what max returns. 3 + 4i and -5
    // tie at 5, so index 0 wins.
    EXPECT_EQ(c.max(mi), 5.0);
    EXPECT_EQ(mi, 0);
    // 25 + 25 + 1 = 51, the sum of the squared moduli.
    EXPECT_EQ(c.sqnorm(), 51.0);
    EXPECT_DOUBLE_EQ(c.norm(), std::sqrt(51.0));
    EXPECT_EQ(Dvector(0).norm(), 0.0);

    const Dvector ab = c.abs(), ar = c.arg(), sq = c.sqabs();
    EXPECT_EQ(ab(0), 5.0);
    EXPECT_EQ(sq(0), 25.0);
    EXPECT_DOUBLE_EQ(ar(1), 3.141592653589793);
    c.conj();
    EXPECT_EQ(c.im()(0), -4.0);
    EXPECT_EQ(c.re()(1), -5.0);
}

TEST(VectorDeathTest, SortCompanionLength)
{
    Dvector a(2), b(3);
    EXPECT_EXIT(sort(a, b), ExitedWithCode(1), "matrix: sort\\(\\.,\\.\\): dimensions\\.");
}

// Each element spells out its own position, so (1, 2) holds 12 and a misplaced element shows at
// once. This reads clearly for up to 10 columns.
Dmatrix tenij(int r, int c)
{
    Dmatrix m(r, c);
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j) m(i, j) = 10 * i + j;
    return m;
}

TEST(Matrix, StorageTransposeAndShapes)
{
    Dmatrix m = tenij(2, 3);
    // Storage runs down the columns: 0, 10 is the first column. After the transpose below, the old
    // first row 0, 1, 2 takes that place.
    EXPECT_EQ(std::vector<double>(m.m, m.m + 6), (std::vector<double>{0, 10, 1, 11, 2, 12}));
    m.transpose();
    ASSERT_EQ(m.r, 3);
    ASSERT_EQ(m.c, 2);
    EXPECT_EQ(std::vector<double>(m.m, m.m + 6), (std::vector<double>{0, 1, 2, 10, 11, 12}));
    Dmatrix empty;
    empty.transpose();
    EXPECT_EQ(empty.m, nullptr);

    // unit(3) must change both the shape and the element count, 10 to 9, and leave nothing of the
    // old contents off the diagonal.
    Dmatrix u = tenij(2, 5);
    u.unit(3);
    EXPECT_EQ(u.r, 3);
    EXPECT_EQ(u.c, 3);
    EXPECT_EQ(u.dim, 9);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(u(i, j), i == j ? 1.0 : 0.0);

    Cmatrix d;
    Cvector dv(2);
    dv(0) = Complex(1, 1);
    dv(1) = Complex(2);
    d.diag(dv);
    EXPECT_EQ(d(0, 0).im, 1.0);
    EXPECT_EQ(d(1, 0).re, 0.0);
    EXPECT_EQ(d(1, 1).re, 2.0);

    Cmatrix z(tenij(2, 3), tenij(2, 3));
    // The adjoint moves the old (1, 2) = 12 + 12i to (2, 1) and conjugates it to 12 - 12i. Its
    // modulus is sqrt(144 + 144) = sqrt(288).
    z.adjoint();
    EXPECT_EQ(z.r, 3);
    EXPECT_EQ(z(2, 1).re, 12.0);
    EXPECT_EQ(z(2, 1).im, -12.0);
    z.conj();
    EXPECT_EQ(z(2, 1).im, 12.0);
    EXPECT_EQ(z.abs()(2, 1), std::sqrt(288.0));
    EXPECT_EQ(z.im()(1, 0), 1.0);

    // m is still the transposed 3 x 2 matrix here, so row 1 holds 1 and 11.
    const Dvector r1 = m.row(1);
    EXPECT_EQ(std::vector<double>(r1.m, r1.m + 2), (std::vector<double>{1, 11}));
    const Dvector c1 = m.col(1);
    EXPECT_EQ(std::vector<double>(c1.m, c1.m + 3), (std::vector<double>{10, 11, 12}));
    // The order matters at (0, 0): the row writes 7 there and the column then replaces it with 4,
    // while the 8 at (0, 1) stays.
    m.row(dvec({7, 8}), 0);
    m.col(dvec({4, 5, 6}), 0);
    EXPECT_EQ(m(0, 0), 4.0);
    EXPECT_EQ(m(0, 1), 8.0);
    EXPECT_EQ(m(2, 0), 6.0);

    Dmatrix copy(m);
    copy(0, 0) = -1;
    EXPECT_EQ(m(0, 0), 4.0);
}

TEST(Matrix, BlocksAndExtremes)
{
    const Dmatrix m = tenij(3, 4);
    // Arguments are the number of rows and columns, then the first row and column. Element (1, 2)
    // of the block is therefore (2, 3) of m, which is 23.
    const Dmatrix s = m.submatrix(2, 3, 1, 1);
    ASSERT_EQ(s.r, 2);
    ASSERT_EQ(s.c, 3);
    EXPECT_EQ(s(1, 2), 23.0);
    // A block without columns is legal as long as its start lies inside, and it keeps its row
    // count.
    const Dmatrix e = m.submatrix(1, 0, 2, 0);
    EXPECT_EQ(e.r, 1);
    EXPECT_EQ(e.c, 0);

    Dmatrix t = m;
    Dmatrix one(1, 1);
    one(0, 0) = -5;
    t.setsubmatrix(one, 2, 3);
    EXPECT_EQ(t(2, 3), -5.0);
    t.setsubmatrix(s, 0, 0);
    EXPECT_EQ(t(1, 2), 23.0);

    // The value 5 stands at (1, 0) and at (0, 1). The one met first in storage order, (1, 0), must
    // be reported.
    Dmatrix x(2, 2);
    x(0, 0) = 1;
    x(1, 0) = 5;
    x(0, 1) = 5;
    x(1, 1) = 0;
    int i = -1, j = -1;
    EXPECT_EQ(x.max(i, j), 5.0);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(j, 0);
    EXPECT_EQ(x.min(i, j), 0.0);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(j, 1);

    Cmatrix c(1, 2);
    c(0, 0) = Complex(3, 4);
    c(0, 1) = Complex(-5);
    EXPECT_EQ(c.max(i, j), 5.0);
    EXPECT_EQ(j, 0);
}

TEST(MatrixDeathTest, BlockChecksInOrder)
{
    const Dmatrix m = tenij(3, 2);
    const Cmatrix c(3, 2);
    // The checks run in the order (1) first row, (2) first column, (3) negative size, (4) block
    // passing an edge. In the case for (4), 2 rows from row 2 would need 4 rows and m has 3.
    EXPECT_EXIT(m.submatrix(0, 0, 3, 0), ExitedWithCode(1), "Dmatrix: submatrix: dimensions, \\(1\\)");
    EXPECT_EXIT(m.submatrix(0, 0, 0, 2), ExitedWithCode(1), "Dmatrix: submatrix: dimensions, \\(2\\)");
    EXPECT_EXIT(m.submatrix(-1, 0, 0, 0), ExitedWithCode(1), "Dmatrix: submatrix: dimensions, \\(3\\)");
    EXPECT_EXIT(m.submatrix(2, 1, 2, 0), ExitedWithCode(1), "Dmatrix: submatrix: dimensions, \\(4\\)");
    EXPECT_EXIT(c.submatrix(1, 3, 0, 0), ExitedWithCode(1), "Cmatrix: submatrix: dimensions, \\(4\\)");
    Dmatrix t = m;
    Dmatrix one(1, 1);
    EXPECT_EXIT(t.setsubmatrix(one, 3, 0), ExitedWithCode(1), "Dmatrix: setsubmatrix: dimensions, \\(1\\)");
    EXPECT_EXIT(t.setsubmatrix(one, 2, 2), ExitedWithCode(1), "Dmatrix: setsubmatrix: dimensions, \\(2\\)");
    EXPECT_EXIT(t.setsubmatrix(tenij(2, 2), 2, 0), ExitedWithCode(1), "Dmatrix: setsubmatrix: dimensions, \\(3\\)");
    // A row of this 3 x 2 matrix takes exactly 2 values and a column exactly 3. Both longer and
    // shorter vectors end the program.
    EXPECT_EXIT(t.row(dvec({1, 2, 3}), 0), ExitedWithCode(1), "matrix: Dmatrix: set row: dimensions\\.");
    EXPECT_EXIT(t.col(dvec({1, 2}), 0), ExitedWithCode(1), "matrix: Dmatrix: set column: dimensions\\.");
    Bmatrix b(2, 2);
    EXPECT_EXIT(b.row(Bvector(1), 0), ExitedWithCode(1), "Bmatrix: set row: dimensions");
    Imatrix im(2, 2);
    EXPECT_EXIT(im.col(Ivector(3), 1), ExitedWithCode(1), "Imatrix: set column: dimensions");
    EXPECT_EXIT(Cmatrix(tenij(2, 3), tenij(3, 2)), ExitedWithCode(1), "Cmatrix\\(Dmatrix, Dmatrix\\): dimensions");
}

// The element count is an int: sizes whose product leaves its range end the program
// before anything is allocated, instead of wrapping to a small or negative count that is
// then overrun.
TEST(MatrixDeathTest, SizeBeyondTheIntRange)
{
    const char* m = "matrix: Cmatrix: rows x columns beyond the int range \\(2147483647 elements\\)\\.";
    EXPECT_EXIT(Cmatrix(100000, 100000), ExitedWithCode(1), m);  // wraps to a positive count
    EXPECT_EXIT(Cmatrix(1000000000, 3), ExitedWithCode(1), m);   // wraps to a negative one
    // 65536 * 32768 = 2147483648, just one more than an int can hold.
    EXPECT_EXIT(Dmatrix(65536, 32768), ExitedWithCode(1), "matrix: Dmatrix: rows x columns beyond the int range");
    const Imatrix edge(46340, 0);  // 0 elements: allowed
    EXPECT_EQ(edge.dim, 0);
    // The product of the first two sizes, 4000000, still fits. Only the third factor takes it to
    // 4000000000, so the check has to cover all three.
    EXPECT_EXIT(Darray3(2000, 2000, 1000), ExitedWithCode(1), "matrix: Darray3: size beyond the int range");
}

TEST(Array3, LayoutAndCopies)
{
    // d1d2 is the product of the first two sizes, 2 * 3 = 6, and dim is 6 * 4 = 24. The element
    // with the highest indices is then the last stored one, m[23].
    Carray3 a(2, 3, 4);
    EXPECT_EQ(a.d1d2, 6);
    EXPECT_EQ(a.dim, 24);
    for (int p = 0; p < a.dim; ++p) EXPECT_EQ(a.m[p].sqabs(), 0.0);
    a(1, 2, 3) = Complex(1, -1);
    EXPECT_EQ(a.m[23].im, -1.0);
    Carray3 b = a;
    b(1, 2, 3) = Complex(0);
    EXPECT_EQ(a(1, 2, 3).re, 1.0);
    b = a;
    EXPECT_EQ(b(1, 2, 3).im, -1.0);
    Iarray3 i(2, 2, 2);
    i.init(7);
    EXPECT_EQ(i(1, 1, 1), 7);
    i.strip();
    EXPECT_EQ(i.dim, 0);
    EXPECT_EQ(i.m, nullptr);
}

}  // namespace

// Products, sums, differences, diagonal scalings and scalar products of vectors and
// matrices over every combination of real and complex operands.

#include "numerics/matrix.h"

namespace {

// Each element b(j, k) scales column j of a into column k of the result. With a = [1 2; 3 4] and
// first column (5, 7) in b, j = 0 adds (5, 15) and j = 1 adds (14, 28), which gives (19, 43).
// Storage is column by column, so element (i, k) sits at index k * r + i.
template <class R, class A, class B>
Matrix<R> matmat(const Matrix<A>& a, const Matrix<B>& b)
{
    if (a.c != b.r) matrixerror("mult: dimensions");
    Matrix<R> p(a.r, b.c);
    // The loops only add to p, so it has to start from zero. With a.c == 0 they do not run at all
    // and the product is this zero matrix.
    p.init(R(0.0));
    // Accumulate over the inner index first; the innermost loop runs down a column of
    // the result and of the first operand.
    for (int j = 0; j < a.c; ++j)
        for (int k = 0; k < b.c; ++k) {
            const B bjk = b.m[k * b.r + j];
            R* pk = p.m + k * p.r;
            const A* aj = a.m + j * a.r;
            for (int i = 0; i < a.r; ++i) pk[i] += aj[i] * bjk;
        }
    return p;
}

// Same column-wise accumulation as matmat for a single right-hand column: [1 2; 3 4] times (5, 6)
// collects (5, 15) and then (12, 24), giving (17, 39).
template <class R, class A, class B>
Vector<R> matvec(const Matrix<A>& a, const Vector<B>& b)
{
    if (a.c != b.nel) matrixerror("mult: dimensions");
    Vector<R> p(a.r);
    p.init(R(0.0));
    for (int j = 0; j < a.c; ++j) {
        const B bj = b.m[j];
        const A* aj = a.m + j * a.r;
        for (int i = 0; i < a.r; ++i) p.m[i] += aj[i] * bj;
    }
    return p;
}

// Scaling does not depend on position, so one flat pass over the a.dim stored elements replaces
// the row and column loops. S stays separate from A, so a real factor on a complex matrix
// multiplies both parts directly and is not widened to Complex first.
template <class R, class A, class S>
Matrix<R> matscal(const Matrix<A>& a, const S& s)
{
    Matrix<R> p(a.r, a.c);
    for (int i = 0; i < a.dim; ++i) p.m[i] = a.m[i] * s;
    return p;
}

template <class R, class A, class S>
Vector<R> vecscal(const Vector<A>& a, const S& s)
{
    Vector<R> p(a.nel);
    for (int i = 0; i < a.nel; ++i) p.m[i] = a.m[i] * s;
    return p;
}

// Only sign > 0 adds; zero or a negative value subtracts b from a. The caller passes msg so that
// the error text names the public operation.
template <class R, class A, class B>
Matrix<R> matsum(const Matrix<A>& a, const Matrix<B>& b, int sign, const char* msg)
{
    // Both extents are compared, not just the element count: a 2x3 and a 3x2 operand hold six
    // elements each, but the flat loops below would pair unrelated positions.
    if (a.r != b.r || a.c != b.c) matrixerror(msg);
    Matrix<R> p(a.r, a.c);
    if (sign > 0)
        for (int i = 0; i < a.dim; ++i) p.m[i] = a.m[i] + b.m[i];
    else
        for (int i = 0; i < a.dim; ++i) p.m[i] = a.m[i] - b.m[i];
    return p;
}

// Vector counterpart of matsum, with the same meaning of sign and msg.
template <class R, class A, class B>
Vector<R> vecsum(const Vector<A>& a, const Vector<B>& b, int sign, const char* msg)
{
    if (a.nel != b.nel) matrixerror(msg);
    Vector<R> p(a.nel);
    if (sign > 0)
        for (int i = 0; i < a.nel; ++i) p.m[i] = a.m[i] + b.m[i];
    else
        for (int i = 0; i < a.nel; ++i) p.m[i] = a.m[i] - b.m[i];
    return p;
}

// Product diag(d) * m without building the diagonal matrix: row i is scaled by d(i). For d = (2,
// 3) and m = [1 2; 3 4] the result is [2 4; 9 12].
template <class T>
Matrix<T> diagleft(const Vector<T>& d, const Matrix<T>& m)
{
    if (d.nel != m.r) matrixerror("diagmult: dimensions");
    Matrix<T> p(m.r, m.c);
    for (int j = 0; j < m.c; ++j)
        for (int i = 0; i < m.r; ++i) p.m[j * m.r + i] = d.m[i] * m.m[j * m.r + i];
    return p;
}

// Product m * diag(d): here column j is scaled by d(j), so d must match the column count. The
// operands of the diagleft example give [2 6; 6 12].
template <class T>
Matrix<T> diagright(const Matrix<T>& m, const Vector<T>& d)
{
    if (m.c != d.nel) matrixerror("diagmult: dimensions");
    Matrix<T> p(m.r, m.c);
    for (int j = 0; j < m.c; ++j)
        for (int i = 0; i < m.r; ++i) p.m[j * m.r + i] = m.m[j * m.r + i] * d.m[j];
    return p;
}

// Element-by-element product, which is diag(d) applied to a column vector; the result is a vector,
// not a sum as in scalprod.
template <class T>
Vector<T> diagvec(const Vector<T>& d, const Vector<T>& a)
{
    if (d.nel != a.nel) matrixerror("diagmult: dimensions");
    Vector<T> p(a.nel);
    for (int i = 0; i < a.nel; ++i) p.m[i] = d.m[i] * a.m[i];
    return p;
}

// This pair lets scalprod use one body for real and complex first operands. Both must stay
// declared above it: for a double, argument-dependent lookup finds nothing at instantiation.
inline Complex conjugated(const Complex& z) { return z.conj(); }
inline double conjugated(double x) { return x; }

// The first operand is conjugated, so order matters: a = (i), b = (1) gives -i, and swapping them
// gives i, the conjugate. Empty vectors give 0.
template <class R, class A, class B>
R scalprod(const Vector<A>& a, const Vector<B>& b)
{
    if (a.nel != b.nel) matrixerror("scalp: dimensions");
    R s(0.0);
    for (int i = 0; i < a.nel; ++i) s += conjugated(a.m[i]) * b.m[i];
    return s;
}

}  // namespace

// The result type is written out in these wrappers because R appears in no template parameter list
// that the arguments could fix; it is Complex as soon as one operand is.
Cmatrix mult(const Cmatrix& a, const Cmatrix& b) { return matmat<Complex>(a, b); }
Cmatrix mult(const Cmatrix& a, const Dmatrix& b) { return matmat<Complex>(a, b); }
Cmatrix mult(const Dmatrix& a, const Cmatrix& b) { return matmat<Complex>(a, b); }
Dmatrix mult(const Dmatrix& a, const Dmatrix& b) { return matmat<double>(a, b); }
Cvector mult(const Cmatrix& a, const Cvector& b) { return matvec<Complex>(a, b); }
Cvector mult(const Dmatrix& a, const Cvector& b) { return matvec<Complex>(a, b); }
Cvector mult(const Cmatrix& a, const Dvector& b) { return matvec<Complex>(a, b); }
Dvector mult(const Dmatrix& a, const Dvector& b) { return matvec<double>(a, b); }
Cmatrix mult(const Cmatrix& a, const Complex& b) { return matscal<Complex>(a, b); }
Cmatrix mult(const Cmatrix& a, double b) { return matscal<Complex>(a, b); }
Cmatrix mult(const Dmatrix& a, const Complex& b) { return matscal<Complex>(a, b); }
// Scalar-first forms swap their arguments, which is harmless because the product of two numbers
// commutes.
Cmatrix mult(const Complex& a, const Cmatrix& b) { return matscal<Complex>(b, a); }
Cmatrix mult(double a, const Cmatrix& b) { return matscal<Complex>(b, a); }
Cmatrix mult(const Complex& a, const Dmatrix& b) { return matscal<Complex>(b, a); }
Dmatrix mult(const Dmatrix& a, double b) { return matscal<double>(a, b); }
Dmatrix mult(double a, const Dmatrix& b) { return matscal<double>(b, a); }
Cvector mult(const Cvector& a, const Complex& b) { return vecscal<Complex>(a, b); }
Cvector mult(const Cvector& a, double b) { return vecscal<Complex>(a, b); }
Cvector mult(const Dvector& a, const Complex& b) { return vecscal<Complex>(a, b); }
Cvector mult(const Complex& a, const Cvector& b) { return vecscal<Complex>(b, a); }
Cvector mult(double a, const Cvector& b) { return vecscal<Complex>(b, a); }
Cvector mult(const Complex& a, const Dvector& b) { return vecscal<Complex>(b, a); }
Dvector mult(const Dvector& a, double b) { return vecscal<double>(a, b); }
Dvector mult(double a, const Dvector& b) { return vecscal<double>(b, a); }

Cmatrix add(const Cmatrix& a, const Cmatrix& b) { return matsum<Complex>(a, b, 1, "add: dimensions"); }
Cmatrix add(const Cmatrix& a, const Dmatrix& b) { return matsum<Complex>(a, b, 1, "add: dimensions"); }
Cmatrix add(const Dmatrix& a, const Cmatrix& b) { return matsum<Complex>(a, b, 1, "add: dimensions"); }
Dmatrix add(const Dmatrix& a, const Dmatrix& b) { return matsum<double>(a, b, 1, "add: dimensions"); }
Cvector add(const Cvector& a, const Cvector& b) { return vecsum<Complex>(a, b, 1, "add: dimensions"); }
Cvector add(const Dvector& a, const Cvector& b) { return vecsum<Complex>(a, b, 1, "add: dimensions"); }
Cvector add(const Cvector& a, const Dvector& b) { return vecsum<Complex>(a, b, 1, "add: dimensions"); }
Dvector add(const Dvector& a, const Dvector& b) { return vecsum<double>(a, b, 1, "add: dimensions"); }

// Operand order is kept in the mixed forms, since a real minus a complex element also negates the
// imaginary part.
Cmatrix sub(const Cmatrix& a, const Cmatrix& b) { return matsum<Complex>(a, b, -1, "sub: dimensions"); }
Cmatrix sub(const Cmatrix& a, const Dmatrix& b) { return matsum<Complex>(a, b, -1, "sub: dimensions"); }
Cmatrix sub(const Dmatrix& a, const Cmatrix& b) { return matsum<Complex>(a, b, -1, "sub: dimensions"); }
Dmatrix sub(const Dmatrix& a, const Dmatrix& b) { return matsum<double>(a, b, -1, "sub: dimensions"); }
Cvector sub(const Cvector& a, const Cvector& b) { return vecsum<Complex>(a, b, -1, "sub: dimensions"); }
Cvector sub(const Dvector& a, const Cvector& b) { return vecsum<Complex>(a, b, -1, "sub: dimensions"); }
Cvector sub(const Cvector& a, const Dvector& b) { return vecsum<Complex>(a, b, -1, "sub: dimensions"); }
Dvector sub(const Dvector& a, const Dvector& b) { return vecsum<double>(a, b, -1, "sub: dimensions"); }

// The side on which d is passed selects the operation: first scales rows, second scales columns.
Cmatrix diagmult(const Cvector& d, const Cmatrix& m) { return diagleft(d, m); }
Dmatrix diagmult(const Dvector& d, const Dmatrix& m) { return diagleft(d, m); }
Cmatrix diagmult(const Cmatrix& m, const Cvector& d) { return diagright(m, d); }
Dmatrix diagmult(const Dmatrix& m, const Dvector& d) { return diagright(m, d); }
Cvector diagmult(const Cvector& d, const Cvector& a) { return diagvec(d, a); }
Dvector diagmult(const Dvector& d, const Dvector& a) { return diagvec(d, a); }

Complex scalp(const Cvector& a, const Cvector& b) { return scalprod<Complex>(a, b); }
Complex scalp(const Cvector& a, const Dvector& b) { return scalprod<Complex>(a, b); }
Complex scalp(const Dvector& a, const Cvector& b) { return scalprod<Complex>(a, b); }
double scalp(const Dvector& a, const Dvector& b) { return scalprod<double>(a, b); }

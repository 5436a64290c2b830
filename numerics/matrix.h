#ifndef NUMERICS_MATRIX_H
#define NUMERICS_MATRIX_H

// Vectors, matrices and three-dimensional arrays of int, double, Complex and bool.
//
// One family of containers with deep-copy value semantics: each owns one heap array,
// copies and assignments copy every element, growth reallocates and copies. Element
// access is unchecked; block extraction and insertion check their ranges and end the
// process through matrixerror. Matrices are stored column by column (element (i, j) at
// j*r + i), arrays with the first index fastest.
//
// The families are class templates; Ivector, Dvector, Cvector, Bvector, Imatrix, ...,
// Barray3 are the names used throughout the library. Members that only some element
// types support are declared for all and instantiated only where used.

#include <climits>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>

#include "numerics/complex.h"

// Error exit of the container unit: "\nmatrix: %s.\n", status 1.
[[noreturn]] void matrixerror(const char* m);

template <class T>
struct ContainerTraits;
template <>
struct ContainerTraits<int> {
    static constexpr const char* vec = "Ivector";
    static constexpr const char* mat = "Imatrix";
    static constexpr const char* arr = "Iarray3";
    using extreme = int;
};
template <>
struct ContainerTraits<double> {
    static constexpr const char* vec = "Dvector";
    static constexpr const char* mat = "Dmatrix";
    static constexpr const char* arr = "Darray3";
    using extreme = double;
};
template <>
struct ContainerTraits<Complex> {
    static constexpr const char* vec = "Cvector";
    static constexpr const char* mat = "Cmatrix";
    static constexpr const char* arr = "Carray3";
    using extreme = double;  // extremes of complex containers are moduli
};
template <>
struct ContainerTraits<bool> {
    static constexpr const char* vec = "Bvector";
    static constexpr const char* mat = "Bmatrix";
    static constexpr const char* arr = "Barray3";
    using extreme = bool;
};

namespace numericsdetail {
// Ends the process with "<class name><what>".
[[noreturn]] void fail(const char* cls, const char* what);

inline double sq(int v) { return static_cast<double>(static_cast<long long>(v) * v); }
inline double sq(double v) { return v * v; }
inline double sq(const Complex& v) { return v.re * v.re + v.im * v.im; }
inline double sq(bool v) { return v ? 1.0 : 0.0; }

// Key by which the extremes compare: the value itself, the squared modulus for Complex.
inline int key(int v) { return v; }
inline double key(double v) { return v; }
inline double key(const Complex& v) { return v.re * v.re + v.im * v.im; }
inline bool key(bool v) { return v; }
}  // namespace numericsdetail

template <class T>
class Matrix;

template <class T>
class Vector
{
public:
    using Traits = ContainerTraits<T>;
    using Extreme = typename Traits::extreme;

    int nel;
    T* m;

    Vector() : nel(0), m(nullptr) {}
    // ne elements; int, double and bool elements are left unset, complex ones are 0.
    explicit Vector(int ne) : nel(ne), m(nullptr)
    {
        if (ne < 0) numericsdetail::fail(Traits::vec, ": negative size");
        m = new T[ne];
    }
    ~Vector() { delete[] m; }
    Vector(const Vector& s) : nel(s.nel), m(nullptr)
    {
        if (s.m) {
            m = new T[nel];
            for (int i = 0; i < nel; ++i) m[i] = s.m[i];
        }
    }
    Vector(Vector&& s) noexcept : nel(s.nel), m(s.m)
    {
        s.nel = 0;
        s.m = nullptr;
    }
    Vector& operator=(const Vector& s)
    {
        if (this == &s) return *this;
        if (m && s.m && nel == s.nel) {
            // Same size: the storage is reused.
            for (int i = 0; i < nel; ++i) m[i] = s.m[i];
            return *this;
        }
        delete[] m;
        m = nullptr;
        nel = s.nel;
        if (s.m) {
            m = new T[nel];
            for (int i = 0; i < nel; ++i) m[i] = s.m[i];
        }
        return *this;
    }
    Vector& operator=(Vector&& s) noexcept
    {
        if (this == &s) return *this;
        delete[] m;
        nel = s.nel;
        m = s.m;
        s.nel = 0;
        s.m = nullptr;
        return *this;
    }

    // Complex vector with the real parts rp.
    template <class U = T, class = std::enable_if_t<std::is_same<U, Complex>::value>>
    Vector(const Vector<double>& rp) : nel(rp.nel), m(new Complex[rp.nel])
    {
        for (int i = 0; i < nel; ++i) m[i] = Complex(rp.m[i], 0.0);
    }
    // Complex vector rp + i ip.
    template <class U = T, class = std::enable_if_t<std::is_same<U, Complex>::value>>
    Vector(const Vector<double>& rp, const Vector<double>& ip) : nel(0), m(nullptr)
    {
        if (rp.nel != ip.nel) matrixerror("Cvector(Dvector, Dvector): dimensions");
        nel = rp.nel;
        m = new Complex[nel];
        for (int i = 0; i < nel; ++i) m[i] = Complex(rp.m[i], ip.m[i]);
    }

    void strip()
    {
        delete[] m;
        m = nullptr;
        nel = 0;
    }
    void init(const T& v)
    {
        for (int i = 0; i < nel; ++i) m[i] = v;
    }

    T& operator()(const int& i) { return m[i]; }
    T operator()(const int& i) const { return m[i]; }

    // The n elements from index x on.
    Vector subvector(int n, int x) const
    {
        if (x < 0 || x >= nel) numericsdetail::fail(Traits::vec, ": subvector: dimensions, (1)");
        if (n < 0) numericsdetail::fail(Traits::vec, ": subvector: dimensions, (2)");
        if (x + n > nel) numericsdetail::fail(Traits::vec, ": subvector: dimensions, (3)");
        Vector r(n);
        for (int i = 0; i < n; ++i) r.m[i] = m[x + i];
        return r;
    }
    // Copies s into this vector from index x on.
    void setsubvector(const Vector& s, int x)
    {
        if (x < 0 || x >= nel) numericsdetail::fail(Traits::vec, ": setsubvector: dimensions, (1)");
        if (x + s.nel > nel) numericsdetail::fail(Traits::vec, ": setsubvector: dimensions, (2)");
        for (int i = 0; i < s.nel; ++i) m[x + i] = s.m[i];
    }

    void append(T e) { insert(e, nel); }
    // Places e at index p (0 <= p <= nel); the later elements move up by one.
    void insert(T e, int p)
    {
        T* n = new T[nel + 1];
        for (int i = 0; i < p; ++i) n[i] = m[i];
        n[p] = e;
        for (int i = p; i < nel; ++i) n[i + 1] = m[i];
        delete[] m;
        m = n;
        ++nel;
    }
    // Removes the element at index p (0 <= p < nel).
    void remove(int p)
    {
        T* n = new T[nel - 1];
        for (int i = 0; i < p; ++i) n[i] = m[i];
        for (int i = p + 1; i < nel; ++i) n[i - 1] = m[i];
        delete[] m;
        m = n;
        --nel;
    }

    double sqnorm() const
    {
        double s = 0.0;
        for (int i = 0; i < nel; ++i) s += numericsdetail::sq(m[i]);
        return s;
    }
    double norm() const { return std::sqrt(sqnorm()); }

    // Selection sort in place: descending for d < 0, ascending otherwise.
    void sort(int d)
    {
        for (int k = 0; k + 1 < nel; ++k) {
            int x = k;
            for (int j = k + 1; j < nel; ++j) {
                if (d < 0 ? (m[j] > m[x]) : (m[j] < m[x])) x = j;
            }
            if (x != k) std::swap(m[k], m[x]);
        }
    }
    void sort() { sort(1); }

    Extreme min() const
    {
        int mi;
        return min(mi);
    }
    Extreme min(int& mi) const
    {
        mi = 0;
        for (int i = 1; i < nel; ++i)
            if (numericsdetail::key(m[i]) < numericsdetail::key(m[mi])) mi = i;
        return extremevalue(mi);
    }
    Extreme max() const
    {
        int mi;
        return max(mi);
    }
    Extreme max(int& mi) const
    {
        mi = 0;
        for (int i = 1; i < nel; ++i)
            if (numericsdetail::key(m[i]) > numericsdetail::key(m[mi])) mi = i;
        return extremevalue(mi);
    }

    // Complex vectors: conjugation in place and element-wise real views.
    void conj()
    {
        for (int i = 0; i < nel; ++i) m[i].im = -m[i].im;
    }
    Vector<double> re() const { return mapped([](const Complex& z) { return z.re; }); }
    Vector<double> im() const { return mapped([](const Complex& z) { return z.im; }); }
    Vector<double> abs() const { return mapped([](const Complex& z) { return z.abs(); }); }
    Vector<double> sqabs() const { return mapped([](const Complex& z) { return z.sqabs(); }); }
    Vector<double> arg() const { return mapped([](const Complex& z) { return z.arg(); }); }

    // In-place arithmetic: a real or complex factor; a real or complex operand of equal size.
    template <class S>
    void multeq(const S& f)
    {
        for (int i = 0; i < nel; ++i) m[i] *= f;
    }
    template <class U>
    void addeq(const Vector<U>& b)
    {
        if (b.nel != nel) matrixerror("add: dimensions");
        for (int i = 0; i < nel; ++i) m[i] += b.m[i];
    }
    template <class U>
    void subeq(const Vector<U>& b)
    {
        if (b.nel != nel) matrixerror("sub: dimensions");
        for (int i = 0; i < nel; ++i) m[i] -= b.m[i];
    }

    // Text forms: console form on stdout/stderr, labelled text format elsewhere.
    void write(FILE* dat) const;
    void read(FILE* dat);
    // MATLAB array file "v_<name>.m".
    void mfile(const char* name) const;

private:
    Extreme extremevalue(int i) const
    {
        if constexpr (std::is_same<T, Complex>::value) return m[i].abs();
        else return m[i];
    }
    template <class F>
    Vector<double> mapped(F f) const
    {
        Vector<double> r(nel);
        for (int i = 0; i < nel; ++i) r.m[i] = f(m[i]);
        return r;
    }
};

using Ivector = Vector<int>;
using Dvector = Vector<double>;
using Cvector = Vector<Complex>;
using Bvector = Vector<bool>;

// Sorts a ascending and applies every exchange to b as well.
void sort(Dvector& a, Dvector& b);

template <class T>
class Matrix
{
public:
    using Traits = ContainerTraits<T>;
    using Extreme = typename Traits::extreme;

    int r;
    int c;
    int dim;
    T* m;

    Matrix() : r(0), c(0), dim(0), m(nullptr) {}
    // rows x columns; int, double and bool elements unset, complex ones 0.
    Matrix(int rows, int columns) : r(rows), c(columns), dim(0), m(nullptr)
    {
        if (rows < 0 || columns < 0) numericsdetail::fail(Traits::mat, ": negative size");
        // The element count is an int: a product beyond its range would wrap.
        if (static_cast<long long>(rows) * columns > INT_MAX)
            numericsdetail::fail(Traits::mat, ": rows x columns beyond the int range (2147483647 elements)");
        dim = rows * columns;
        m = new T[dim];
    }
    ~Matrix() { delete[] m; }
    Matrix(const Matrix& s) : r(s.r), c(s.c), dim(s.dim), m(nullptr) { copyelements(s); }
    Matrix(Matrix&& s) noexcept : r(s.r), c(s.c), dim(s.dim), m(s.m)
    {
        s.r = s.c = s.dim = 0;
        s.m = nullptr;
    }
    Matrix& operator=(const Matrix& s)
    {
        if (this == &s) return *this;
        delete[] m;
        m = nullptr;
        r = s.r;
        c = s.c;
        dim = s.dim;
        copyelements(s);
        return *this;
    }
    Matrix& operator=(Matrix&& s) noexcept
    {
        if (this == &s) return *this;
        delete[] m;
        r = s.r;
        c = s.c;
        dim = s.dim;
        m = s.m;
        s.r = s.c = s.dim = 0;
        s.m = nullptr;
        return *this;
    }

    // Complex matrix rp + i ip.
    template <class U = T, class = std::enable_if_t<std::is_same<U, Complex>::value>>
    Matrix(const Matrix<double>& rp, const Matrix<double>& ip) : r(0), c(0), dim(0), m(nullptr)
    {
        if (rp.r != ip.r || rp.c != ip.c) matrixerror("Cmatrix(Dmatrix, Dmatrix): dimensions");
        r = rp.r;
        c = rp.c;
        dim = rp.dim;
        m = new Complex[dim];
        for (int i = 0; i < dim; ++i) m[i] = Complex(rp.m[i], ip.m[i]);
    }

    void strip()
    {
        delete[] m;
        m = nullptr;
        r = c = dim = 0;
    }
    void init(const T& v)
    {
        for (int i = 0; i < dim; ++i) m[i] = v;
    }

    T& operator()(const int& i, const int& j) { return m[j * r + i]; }
    T operator()(const int& i, const int& j) const { return m[j * r + i]; }

    Vector<T> row(int x) const
    {
        Vector<T> v(c);
        for (int j = 0; j < c; ++j) v.m[j] = m[j * r + x];
        return v;
    }
    Vector<T> col(int y) const
    {
        Vector<T> v(r);
        for (int i = 0; i < r; ++i) v.m[i] = m[y * r + i];
        return v;
    }
    void row(Vector<T> v, int x)
    {
        if (v.nel != c) numericsdetail::fail(Traits::mat, ": set row: dimensions");
        for (int j = 0; j < c; ++j) m[j * r + x] = v.m[j];
    }
    void col(Vector<T> v, int y)
    {
        if (v.nel != r) numericsdetail::fail(Traits::mat, ": set column: dimensions");
        for (int i = 0; i < r; ++i) m[y * r + i] = v.m[i];
    }

    // Becomes the n x n identity.
    void unit(int n)
    {
        *this = Matrix(n, n);
        init(T(0));
        for (int i = 0; i < n; ++i) m[i * n + i] = T(1);
    }
    // Becomes the square matrix with d on the diagonal.
    void diag(Vector<T> d)
    {
        *this = Matrix(d.nel, d.nel);
        init(T(0));
        for (int i = 0; i < d.nel; ++i) m[i * d.nel + i] = d.m[i];
    }
    void transpose() { reshuffle(false); }
    // Hermitian adjoint in place.
    void adjoint() { reshuffle(true); }
    void conj()
    {
        for (int i = 0; i < dim; ++i) m[i].im = -m[i].im;
    }
    Matrix<double> re() const { return mapped([](const Complex& z) { return z.re; }); }
    Matrix<double> im() const { return mapped([](const Complex& z) { return z.im; }); }
    Matrix<double> abs() const { return mapped([](const Complex& z) { return z.abs(); }); }
    Matrix<double> sqabs() const { return mapped([](const Complex& z) { return z.sqabs(); }); }
    Matrix<double> arg() const { return mapped([](const Complex& z) { return z.arg(); }); }

    // The nr x nc block whose top-left element is (x, y).
    Matrix submatrix(int nr, int nc, int x, int y) const
    {
        if (x < 0 || x >= r) numericsdetail::fail(Traits::mat, ": submatrix: dimensions, (1)");
        if (y < 0 || y >= c) numericsdetail::fail(Traits::mat, ": submatrix: dimensions, (2)");
        if (nr < 0 || nc < 0) numericsdetail::fail(Traits::mat, ": submatrix: dimensions, (3)");
        if (x + nr > r || y + nc > c) numericsdetail::fail(Traits::mat, ": submatrix: dimensions, (4)");
        Matrix s(nr, nc);
        for (int j = 0; j < nc; ++j)
            for (int i = 0; i < nr; ++i) s.m[j * nr + i] = m[(y + j) * r + x + i];
        return s;
    }
    // Puts s into this matrix with its top-left element at (x, y).
    void setsubmatrix(const Matrix& s, int x, int y)
    {
        if (x < 0 || x >= r) numericsdetail::fail(Traits::mat, ": setsubmatrix: dimensions, (1)");
        if (y < 0 || y >= c) numericsdetail::fail(Traits::mat, ": setsubmatrix: dimensions, (2)");
        if (x + s.r > r || y + s.c > c) numericsdetail::fail(Traits::mat, ": setsubmatrix: dimensions, (3)");
        for (int j = 0; j < s.c; ++j)
            for (int i = 0; i < s.r; ++i) m[(y + j) * r + x + i] = s.m[j * s.r + i];
    }

    Extreme min() const
    {
        int x, y;
        return min(x, y);
    }
    Extreme min(int& x, int& y) const
    {
        int p = 0;
        for (int i = 1; i < dim; ++i)
            if (numericsdetail::key(m[i]) < numericsdetail::key(m[p])) p = i;
        return extremeat(p, x, y);
    }
    Extreme max() const
    {
        int x, y;
        return max(x, y);
    }
    Extreme max(int& x, int& y) const
    {
        int p = 0;
        for (int i = 1; i < dim; ++i)
            if (numericsdetail::key(m[i]) > numericsdetail::key(m[p])) p = i;
        return extremeat(p, x, y);
    }

    template <class S>
    void multeq(const S& f)
    {
        for (int i = 0; i < dim; ++i) m[i] *= f;
    }
    template <class U>
    void addeq(const Matrix<U>& b)
    {
        if (b.r != r || b.c != c) matrixerror("add: dimensions");
        for (int i = 0; i < dim; ++i) m[i] += b.m[i];
    }
    template <class U>
    void subeq(const Matrix<U>& b)
    {
        if (b.r != r || b.c != c) matrixerror("sub: dimensions");
        for (int i = 0; i < dim; ++i) m[i] -= b.m[i];
    }

    // Dense linear algebra (real and complex matrices).
    // Cholesky factor L of the upper triangle in place; 1 if not positive definite.
    int choldc();
    // x with L x = rhs, forward substitution on the lower triangle.
    Vector<T> bwdsubst(const Vector<T>& rhs) const;
    // X with L X = rmat, column by column.
    Matrix bwdsubst(const Matrix& rmat) const;
    // x with L^T x = rhs (L^H for complex matrices).
    Vector<T> bwdsubst_t(const Vector<T>& rhs) const;
    // Solves A x = rhs for positive definite A; the matrix holds L afterwards.
    Vector<T> CDsolve(const Vector<T>& rhs);
    // Inverse in place (Gauss-Jordan for real, LU for complex matrices).
    void inverse();
    // Singular value decomposition A = U diag(w) V^T; the matrix becomes U.
    void svd(Vector<double>& w, Matrix<double>& v);
    // Symmetric (real) or Hermitian (complex) eigenproblem; the matrix becomes the eigenvectors.
    Vector<double> eigenv();
    // General complex eigenproblem; the matrix becomes the eigenvectors.
    Vector<Complex> geneigenv(int& info);

    void write(FILE* dat) const;
    void read(FILE* dat);
    // MATLAB array file "m_<name>.m".
    void mfile(const char* name) const;

private:
    void copyelements(const Matrix& s)
    {
        if (!s.m) return;
        m = new T[dim];
        for (int i = 0; i < dim; ++i) m[i] = s.m[i];
    }
    void reshuffle(bool conjugate)
    {
        if (!m) return;
        T* n = new T[dim];
        for (int j = 0; j < c; ++j)
            for (int i = 0; i < r; ++i) {
                T v = m[j * r + i];
                if constexpr (std::is_same<T, Complex>::value) {
                    if (conjugate) v.im = -v.im;
                }
                n[i * c + j] = v;
            }
        delete[] m;
        m = n;
        std::swap(r, c);
    }
    Extreme extremeat(int p, int& x, int& y) const
    {
        x = p % r;
        y = p / r;
        if constexpr (std::is_same<T, Complex>::value) return m[p].abs();
        else return m[p];
    }
    template <class F>
    Matrix<double> mapped(F f) const
    {
        Matrix<double> d(r, c);
        for (int i = 0; i < dim; ++i) d.m[i] = f(m[i]);
        return d;
    }
};

using Imatrix = Matrix<int>;
using Dmatrix = Matrix<double>;
using Cmatrix = Matrix<Complex>;
using Bmatrix = Matrix<bool>;

template <>
int Dmatrix::choldc();
template <>
int Cmatrix::choldc();
template <>
Dvector Dmatrix::bwdsubst(const Dvector& rhs) const;
template <>
Dmatrix Dmatrix::bwdsubst(const Dmatrix& rmat) const;
template <>
Cvector Cmatrix::bwdsubst(const Cvector& rhs) const;
template <>
Dvector Dmatrix::bwdsubst_t(const Dvector& rhs) const;
template <>
Cvector Cmatrix::bwdsubst_t(const Cvector& rhs) const;
template <>
Dvector Dmatrix::CDsolve(const Dvector& rhs);
template <>
Cvector Cmatrix::CDsolve(const Cvector& rhs);
template <>
void Dmatrix::inverse();
template <>
void Cmatrix::inverse();
template <>
void Dmatrix::svd(Dvector& w, Dmatrix& v);
template <>
Dvector Dmatrix::eigenv();
template <>
Dvector Cmatrix::eigenv();
template <>
Cvector Cmatrix::geneigenv(int& info);

// sqrt(a^2 + b^2) without destructive overflow or underflow.
double dpyth(double a, double b);
// Eigenvalues of a (descending) and its eigenvectors as columns; a unchanged.
void solveEVproblem(Dmatrix& a, Dvector& lambda, Dmatrix& x);
// a x = lambda b x for symmetric a and positive definite b: lambda descending,
// eigenvectors normalised to x^T b x = I; a and b unchanged.
void solvegeneralEVproblem(Dmatrix& a, Dmatrix& b, Dvector& lambda, Dmatrix& x);

template <class T>
class Array3
{
public:
    using Traits = ContainerTraits<T>;

    int d1;
    int d2;
    int d3;
    int d1d2;
    int dim;
    T* m;

    Array3() : d1(0), d2(0), d3(0), d1d2(0), dim(0), m(nullptr) {}
    Array3(int dim1, int dim2, int dim3)
        : d1(dim1), d2(dim2), d3(dim3), d1d2(0), dim(0), m(nullptr)
    {
        if (dim1 < 0 || dim2 < 0 || dim3 < 0) numericsdetail::fail(Traits::arr, ": negative size");
        if (static_cast<long long>(dim1) * dim2 * dim3 > INT_MAX)
            numericsdetail::fail(Traits::arr, ": size beyond the int range (2147483647 elements)");
        d1d2 = dim1 * dim2;
        dim = d1d2 * dim3;
        m = new T[dim];
    }
    ~Array3() { delete[] m; }
    Array3(const Array3& s) : d1(s.d1), d2(s.d2), d3(s.d3), d1d2(s.d1d2), dim(s.dim), m(nullptr)
    {
        copyelements(s);
    }
    Array3& operator=(const Array3& s)
    {
        if (this == &s) return *this;
        delete[] m;
        m = nullptr;
        d1 = s.d1;
        d2 = s.d2;
        d3 = s.d3;
        d1d2 = s.d1d2;
        dim = s.dim;
        copyelements(s);
        return *this;
    }

    void strip()
    {
        delete[] m;
        m = nullptr;
        d1 = d2 = d3 = d1d2 = dim = 0;
    }
    void init(const T& v)
    {
        for (int i = 0; i < dim; ++i) m[i] = v;
    }

    T& operator()(const int& i, const int& j, const int& k) { return m[i + j * d1 + k * d1d2]; }
    T operator()(const int& i, const int& j, const int& k) const { return m[i + j * d1 + k * d1d2]; }

    void write(FILE* dat) const;
    void read(FILE* dat);

private:
    void copyelements(const Array3& s)
    {
        if (!s.m) return;
        m = new T[dim];
        for (int i = 0; i < dim; ++i) m[i] = s.m[i];
    }
};

using Iarray3 = Array3<int>;
using Darray3 = Array3<double>;
using Carray3 = Array3<Complex>;
using Barray3 = Array3<bool>;

// xy data files "<name>.xyf" (name cut to 16 characters): one line per point, as many
// points as the shorter vector holds; the complex form writes real and imaginary parts.
void toxyf(const char* name, Dvector x, Dvector y);
void toxyf(const char* name, Dvector x, Cvector y);

// Arithmetic. The result is complex as soon as one operand is complex.
Cmatrix mult(const Cmatrix& a, const Cmatrix& b);
Cmatrix mult(const Cmatrix& a, const Dmatrix& b);
Cmatrix mult(const Dmatrix& a, const Cmatrix& b);
Dmatrix mult(const Dmatrix& a, const Dmatrix& b);
Cvector mult(const Cmatrix& a, const Cvector& b);
Cvector mult(const Dmatrix& a, const Cvector& b);
Cvector mult(const Cmatrix& a, const Dvector& b);
Dvector mult(const Dmatrix& a, const Dvector& b);
Cmatrix mult(const Cmatrix& a, const Complex& b);
Cmatrix mult(const Cmatrix& a, double b);
Cmatrix mult(const Dmatrix& a, const Complex& b);
Cmatrix mult(const Complex& a, const Cmatrix& b);
Cmatrix mult(double a, const Cmatrix& b);
Cmatrix mult(const Complex& a, const Dmatrix& b);
Dmatrix mult(const Dmatrix& a, double b);
Dmatrix mult(double a, const Dmatrix& b);
Cvector mult(const Cvector& a, const Complex& b);
Cvector mult(const Cvector& a, double b);
Cvector mult(const Dvector& a, const Complex& b);
Cvector mult(const Complex& a, const Cvector& b);
Cvector mult(double a, const Cvector& b);
Cvector mult(const Complex& a, const Dvector& b);
Dvector mult(const Dvector& a, double b);
Dvector mult(double a, const Dvector& b);

Cmatrix add(const Cmatrix& a, const Cmatrix& b);
Cmatrix add(const Cmatrix& a, const Dmatrix& b);
Cmatrix add(const Dmatrix& a, const Cmatrix& b);
Dmatrix add(const Dmatrix& a, const Dmatrix& b);
Cvector add(const Cvector& a, const Cvector& b);
Cvector add(const Dvector& a, const Cvector& b);
Cvector add(const Cvector& a, const Dvector& b);
Dvector add(const Dvector& a, const Dvector& b);

Cmatrix sub(const Cmatrix& a, const Cmatrix& b);
Cmatrix sub(const Cmatrix& a, const Dmatrix& b);
Cmatrix sub(const Dmatrix& a, const Cmatrix& b);
Dmatrix sub(const Dmatrix& a, const Dmatrix& b);
Cvector sub(const Cvector& a, const Cvector& b);
Cvector sub(const Dvector& a, const Cvector& b);
Cvector sub(const Cvector& a, const Dvector& b);
Dvector sub(const Dvector& a, const Dvector& b);

// diag(d) m, m diag(d), and the element-wise product d_i a_i.
Cmatrix diagmult(const Cvector& d, const Cmatrix& m);
Dmatrix diagmult(const Dvector& d, const Dmatrix& m);
Cmatrix diagmult(const Cmatrix& m, const Cvector& d);
Dmatrix diagmult(const Dmatrix& m, const Dvector& d);
Cvector diagmult(const Cvector& d, const Cvector& a);
Dvector diagmult(const Dvector& d, const Dvector& a);

// Scalar products; the first operand is conjugated when it is complex.
Complex scalp(const Cvector& a, const Cvector& b);
Complex scalp(const Cvector& a, const Dvector& b);
Complex scalp(const Dvector& a, const Cvector& b);
double scalp(const Dvector& a, const Dvector& b);

#endif

// Text forms of the containers: console forms, the labelled text format, MATLAB array
// files and xy data files.

#include <climits>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "numerics/inout.h"
#include "numerics/matrix.h"

namespace {

bool console(FILE* dat)
{
    return dat == stderr || dat == stdout;
}

// One element in the labelled text format.
void putelement(FILE* dat, int v) { fputint(v, dat); }
void putelement(FILE* dat, double v) { fputdouble(v, dat); }
void putelement(FILE* dat, const Complex& v)
{
    fputdouble(v.re, dat);
    fputdouble(v.im, dat);
}
void putelement(FILE* dat, bool v) { fputint(v ? 1 : 0, dat); }

// One element read back.
void getelement(FILE* dat, int& v) { v = fgetint(dat); }
void getelement(FILE* dat, double& v) { v = fgetdouble(dat); }
void getelement(FILE* dat, Complex& v)
{
    v.re = fgetdouble(dat);
    v.im = fgetdouble(dat);
}
void getelement(FILE* dat, bool& v) { v = (fgetint(dat) != 0); }

// One element in the console forms; complex elements take a line each.
void showelement(FILE* dat, int v) { std::fprintf(dat, "%d ", v); }
void showelement(FILE* dat, double v) { std::fprintf(dat, "%g ", v); }
void showelement(FILE* dat, const Complex& v) { std::fprintf(dat, "%g + i %g\n", v.re, v.im); }
void showelement(FILE* dat, bool v) { std::fprintf(dat, "%d ", v ? 1 : 0); }

// One number of a MATLAB array file, without separator.
void mvalue(FILE* dat, int v) { std::fprintf(dat, "%d", v); }
void mvalue(FILE* dat, double v) { std::fprintf(dat, "%.15g", v); }
void mvalue(FILE* dat, const Complex& v) { std::fprintf(dat, "%.15g+i*%.15g", v.re, v.im); }
void mvalue(FILE* dat, bool v) { std::fprintf(dat, "%d", v ? 1 : 0); }

// Element counts read from a stream are checked before anything is allocated. A count
// up to UNBACKED elements is allocated at once, and a stream that ends early fills the
// rest with zeros. A larger count must be backed by the stream itself: its elements
// are collected as they arrive, and a stream that ends before the last of them is
// taken as a corrupt count. So a garbage count costs no more memory than the data the
// stream really holds, seekable or not.
const long long UNBACKED = 1LL << 20;

template <class T>
T* readelements(FILE* dat, long long n, const char* cls)
{
    if (n <= UNBACKED) {
        T* a = new T[n];
        for (long long i = 0; i < n; ++i) getelement(dat, a[i]);
        return a;
    }
    std::vector<T> buf;
    buf.reserve(static_cast<size_t>(UNBACKED));
    for (long long i = 0; i < n; ++i) {
        if (std::feof(dat) || std::ferror(dat)) numericsdetail::fail(cls, ": read");
        T v{};
        getelement(dat, v);
        buf.push_back(v);
    }
    T* a = new T[n];
    for (long long i = 0; i < n; ++i) a[i] = buf[static_cast<size_t>(i)];
    return a;
}

// Product of element counts, ending the read for a negative count or one beyond int.
long long checkedcount(std::initializer_list<int> ns, const char* cls)
{
    long long p = 1;
    for (int n : ns) {
        if (n < 0) numericsdetail::fail(cls, ": read");
        p *= n;
        if (p > INT_MAX) numericsdetail::fail(cls, ": read");
    }
    return p;
}

// Opens a MATLAB array or xy data file, ending with "fn: cannot open name" on failure.
FILE* openwrite(const char* fn, const std::string& name)
{
    return openfile(name.c_str(), "w+", fn, matrixerror);
}

std::string cut(const char* name, size_t n)
{
    return std::string(name, strnlen(name, n));
}

}  // namespace

// ---------------------------------------------------------------- vectors

template <class T>
void Vector<T>::write(FILE* dat) const
{
    if (console(dat)) {
        std::fprintf(dat, "Elements: %d\n", nel);
        for (int i = 0; i < nel; ++i) showelement(dat, m[i]);
        if (!std::is_same<T, Complex>::value) std::fprintf(dat, "\n");
        return;
    }
    comment("nel", dat);
    fputint(nel, dat);
    comment("[]", dat);
    for (int i = 0; i < nel; ++i) putelement(dat, m[i]);
}

template <class T>
void Vector<T>::read(FILE* dat)
{
    if (console(dat)) numericsdetail::fail(Traits::vec, ": read");
    strip();
    const int n = fgetint(dat);
    const long long count = checkedcount({n}, Traits::vec);
    m = readelements<T>(dat, count, Traits::vec);
    nel = n;
}

template <class T>
void Vector<T>::mfile(const char* name) const
{
    const std::string fn = "v_" + cut(name, 14) + ".m";
    std::fprintf(stderr, "(%d) >> %s\n", nel, fn.c_str());
    FILE* dat = openwrite("mfile", fn);
    std::fprintf(dat, "%s = [\n", name);
    for (int i = 0; i < nel; ++i) {
        mvalue(dat, m[i]);
        std::fprintf(dat, "\n");
    }
    std::fprintf(dat, "];\n");
    std::fclose(dat);
}

// ---------------------------------------------------------------- matrices

template <class T>
void Matrix<T>::write(FILE* dat) const
{
    if (console(dat)) {
        std::fprintf(dat, "Rows: %d, Columns: %d, Dim: %d\n", r, c, dim);
        for (int i = 0; i < r; ++i) {
            for (int j = 0; j < c; ++j) {
                if (std::is_same<T, Complex>::value) std::fprintf(dat, "[%d, %d]: ", i, j);
                showelement(dat, m[j * r + i]);
            }
            std::fprintf(dat, "\n");
        }
        return;
    }
    comment("r", dat);
    fputint(r, dat);
    comment("c", dat);
    fputint(c, dat);
    comment("[][]", dat);
    for (int i = 0; i < dim; ++i) putelement(dat, m[i]);
}

template <class T>
void Matrix<T>::read(FILE* dat)
{
    if (console(dat)) numericsdetail::fail(Traits::mat, ": read");
    strip();
    const int nr = fgetint(dat);
    const int nc = fgetint(dat);
    const long long count = checkedcount({nr, nc}, Traits::mat);
    m = readelements<T>(dat, count, Traits::mat);
    r = nr;
    c = nc;
    dim = static_cast<int>(count);
}

template <class T>
void Matrix<T>::mfile(const char* name) const
{
    const std::string fn = "m_" + cut(name, 14) + ".m";
    std::fprintf(stderr, "(%d, %d) >> %s\n", r, c, fn.c_str());
    FILE* dat = openwrite("mfile", fn);
    std::fprintf(dat, "%s = [\n", name);
    if (c > 0) {
        for (int i = 0; i < r; ++i) {
            for (int j = 0; j < c; ++j) {
                mvalue(dat, m[j * r + i]);
                std::fprintf(dat, j + 1 < c ? "  " : "; \n");
            }
        }
    }
    std::fprintf(dat, "];\n");
    std::fclose(dat);
}

// ---------------------------------------------------------------- arrays

template <class T>
void Array3<T>::write(FILE* dat) const
{
    if (console(dat)) {
        std::fprintf(dat, "D1: %d, D2: %d, D3: %d, Dim: %d\n", d1, d2, d3, dim);
        for (int i = 0; i < d1; ++i) {
            for (int j = 0; j < d2; ++j) {
                for (int k = 0; k < d3; ++k) showelement(dat, m[i + j * d1 + k * d1d2]);
                std::fprintf(dat, "\n");
            }
            std::fprintf(dat, "\n\n");
        }
        return;
    }
    comment("d1", dat);
    fputint(d1, dat);
    comment("d2", dat);
    fputint(d2, dat);
    comment("d3", dat);
    fputint(d3, dat);
    comment("[][][]", dat);
    for (int i = 0; i < dim; ++i) putelement(dat, m[i]);
}

template <class T>
void Array3<T>::read(FILE* dat)
{
    if (console(dat)) numericsdetail::fail(Traits::arr, ": read");
    strip();
    const int n1 = fgetint(dat);
    const int n2 = fgetint(dat);
    const int n3 = fgetint(dat);
    const long long count = checkedcount({n1, n2, n3}, Traits::arr);
    m = readelements<T>(dat, count, Traits::arr);
    d1 = n1;
    d2 = n2;
    d3 = n3;
    d1d2 = n1 * n2;
    dim = static_cast<int>(count);
}

// ---------------------------------------------------------------- xy data files

void toxyf(const char* name, Dvector x, Dvector y)
{
    const std::string fn = cut(name, 16) + ".xyf";
    const int n = (x.nel < y.nel) ? x.nel : y.nel;
    std::fprintf(stderr, "(%d) >> %s\n", n, fn.c_str());
    FILE* dat = openwrite("toxyf", fn);
    for (int i = 0; i < n; ++i) std::fprintf(dat, "%.15g  %.15g\n", x.m[i], y.m[i]);
    std::fclose(dat);
}

void toxyf(const char* name, Dvector x, Cvector y)
{
    const std::string fn = cut(name, 16) + ".xyf";
    const int n = (x.nel < y.nel) ? x.nel : y.nel;
    std::fprintf(stderr, "(%d) >> %s\n", n, fn.c_str());
    FILE* dat = openwrite("toxyf", fn);
    for (int i = 0; i < n; ++i) std::fprintf(dat, "%.15g  %.15g  %.15g\n", x.m[i], y.m[i].re, y.m[i].im);
    std::fclose(dat);
}

// ---------------------------------------------------------------- instantiations

#define WG_CONTAINER_IO(T)                            \
    template void Vector<T>::write(FILE*) const;      \
    template void Vector<T>::read(FILE*);             \
    template void Vector<T>::mfile(const char*) const; \
    template void Matrix<T>::write(FILE*) const;      \
    template void Matrix<T>::read(FILE*);             \
    template void Matrix<T>::mfile(const char*) const; \
    template void Array3<T>::write(FILE*) const;      \
    template void Array3<T>::read(FILE*);

WG_CONTAINER_IO(int)
WG_CONTAINER_IO(double)
WG_CONTAINER_IO(Complex)
WG_CONTAINER_IO(bool)

#undef WG_CONTAINER_IO

// Dense linear algebra on real and complex matrices: Cholesky factorisation and the
// triangular solves built on it, Gauss-Jordan inversion, the singular value
// decomposition, symmetric and Hermitian eigenproblems and the symmetric-definite
// generalised eigenproblem.
//
// Storage is column-major: element (i, j) of an r-row matrix lives at m[j*r + i].

#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "numerics/matrix.h"

namespace {

// |a| with the sign of b; b = 0 counts as positive.
inline double withsign(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

// a * b and conj(a) * b for the element types of the triangular solves.
inline double times(double a, double b) { return a * b; }
inline Complex times(const Complex& a, const Complex& b) { return a * b; }
inline double conjtimes(double a, double b) { return a * b; }
inline Complex conjtimes(const Complex& a, const Complex& b) { return a.conjmult(b); }

// x with L x = b: forward substitution on the lower triangle of the n-row matrix l.
template <class T>
void forwardsolve(const T* l, int n, const T* b, T* x)
{
    for (int i = 0; i < n; ++i) {
        T s = b[i];
        for (int j = 0; j < i; ++j) s -= times(l[j * n + i], x[j]);
        x[i] = s / l[i * n + i];
    }
}

// x with L^T x = b (L^H for complex elements): backward substitution, x_(n-1) first.
template <class T>
void backwardsolve_t(const T* l, int n, const T* b, T* x)
{
    for (int i = n - 1; i >= 0; --i) {
        const T* li = l + i * n;  // column i: L(j, i) for j > i is contiguous
        T s = b[i];
        for (int j = i + 1; j < n; ++j) s -= conjtimes(li[j], x[j]);
        x[i] = s / li[i];
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Cholesky factorisation: row by row over the upper triangle; the factor L is written into
// the strict lower triangle as it is found, the diagonal is kept aside until the end.

template <>
int Dmatrix::choldc()
{
    if (r != c) matrixerror("Dmatrix: choldc: non square matrix");
    const int n = r;
    std::vector<double> diag(n);
    for (int i = 0; i < n; ++i) {
        for (int j = i; j < n; ++j) {
            double sum = m[j * n + i];
            for (int k = i - 1; k >= 0; --k) sum -= m[k * n + i] * m[k * n + j];
            if (j == i) {
                if (!(sum > 0.0)) return 1;
                diag[i] = std::sqrt(sum);
            } else {
                m[i * n + j] = sum / diag[i];
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        m[i * n + i] = diag[i];
        for (int j = i + 1; j < n; ++j) m[j * n + i] = 0.0;
    }
    return 0;
}

template <>
int Cmatrix::choldc()
{
    if (r != c) matrixerror("Cmatrix: choldc: non square matrix");
    const int n = r;
    std::vector<double> diag(n);
    for (int i = 0; i < n; ++i) {
        for (int j = i; j < n; ++j) {
            Complex sum = m[j * n + i];
            // L(i, k) conj(L(j, k))
            for (int k = i - 1; k >= 0; --k) sum -= m[k * n + j].conjmult(m[k * n + i]);
            if (j == i) {
                if (!(sum.re > 0.0)) return 1;
                diag[i] = std::sqrt(sum.re);
            } else {
                m[i * n + j] = sum.conj() / diag[i];
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        m[i * n + i] = Complex(diag[i], 0.0);
        for (int j = i + 1; j < n; ++j) m[j * n + i] = Complex(0.0, 0.0);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Triangular solves with the lower triangle of the matrix; n is its number of rows.

template <>
Dvector Dmatrix::bwdsubst(const Dvector& rhs) const
{
    Dvector x(r);
    forwardsolve(m, r, rhs.m, x.m);
    return x;
}

template <>
Dmatrix Dmatrix::bwdsubst(const Dmatrix& rmat) const
{
    Dmatrix x(r, rmat.c);
    for (int k = 0; k < rmat.c; ++k) forwardsolve(m, r, rmat.m + k * rmat.r, x.m + k * r);
    return x;
}

template <>
Cvector Cmatrix::bwdsubst(const Cvector& rhs) const
{
    Cvector x(r);
    forwardsolve(m, r, rhs.m, x.m);
    return x;
}

template <>
Dvector Dmatrix::bwdsubst_t(const Dvector& rhs) const
{
    Dvector x(r);
    backwardsolve_t(m, r, rhs.m, x.m);
    return x;
}

template <>
Cvector Cmatrix::bwdsubst_t(const Cvector& rhs) const
{
    Cvector x(r);
    backwardsolve_t(m, r, rhs.m, x.m);
    return x;
}

template <>
Dvector Dmatrix::CDsolve(const Dvector& rhs)
{
    if (choldc() != 0) matrixerror("Dmatrix.CDsolve: matrix not positive");
    return bwdsubst_t(bwdsubst(rhs));
}

template <>
Cvector Cmatrix::CDsolve(const Cvector& rhs)
{
    if (choldc() != 0) matrixerror("Cmatrix.CDsolve: matrix not positive");
    return bwdsubst_t(bwdsubst(rhs));
}

// ---------------------------------------------------------------------------------------
// Inverse by Gauss-Jordan elimination with full pivoting, in place.

template <>
void Dmatrix::inverse()
{
    if (r != c) matrixerror("Dmatrix: inverse: dimensions");
    const int n = r;
    std::vector<int> used(n, 0), prow(n), pcol(n);
    std::vector<double> pivcol(n);
    int irow = 0, icol = 0;
    for (int step = 0; step < n; ++step) {
        // Largest remaining element; among equal magnitudes the last one scanned.
        double big = 0.0;
        for (int i = 0; i < n; ++i) {
            if (used[i] == 1) continue;
            for (int j = 0; j < n; ++j) {
                if (used[j] == 0) {
                    const double v = std::fabs(m[j * n + i]);
                    if (v >= big) {
                        big = v;
                        irow = i;
                        icol = j;
                    }
                } else if (used[j] > 1) {
                    matrixerror("Dmatrix: inverse: gaussj: singular matrix, 1");
                }
            }
        }
        ++used[icol];
        // The pivot moves onto the diagonal; the column exchange is undone at the end.
        if (irow != icol)
            for (int j = 0; j < n; ++j) std::swap(m[j * n + irow], m[j * n + icol]);
        prow[step] = irow;
        pcol[step] = icol;
        double* const pivot = m + icol * n + icol;
        if (*pivot == 0.0) matrixerror("Dmatrix: inverse: gaussj: singular matrix, 2");
        const double pivinv = 1.0 / *pivot;
        *pivot = 1.0;
        for (int j = 0; j < n; ++j) m[j * n + icol] *= pivinv;
        // Eliminate the pivot column from every other row, column by column.
        double* const cp = m + icol * n;
        for (int i = 0; i < n; ++i) {
            pivcol[i] = cp[i];
            if (i != icol) cp[i] = 0.0;
        }
        for (int j = 0; j < n; ++j) {
            double* const cj = m + j * n;
            const double p = cj[icol];
            for (int i = 0; i < icol; ++i) cj[i] -= p * pivcol[i];
            for (int i = icol + 1; i < n; ++i) cj[i] -= p * pivcol[i];
        }
    }
    for (int step = n - 1; step >= 0; --step) {
        if (prow[step] == pcol[step]) continue;
        double* const a = m + prow[step] * n;
        double* const b = m + pcol[step] * n;
        for (int i = 0; i < n; ++i) std::swap(a[i], b[i]);
    }
}

double dpyth(double a, double b)
{
    const double absa = std::fabs(a), absb = std::fabs(b);
    if (absa > absb) {
        const double q = absb / absa;
        return absa * std::sqrt(1.0 + q * q);
    }
    if (absb == 0.0) return 0.0;
    const double q = absa / absb;
    return absb * std::sqrt(1.0 + q * q);
}

// ---------------------------------------------------------------------------------------
// Golub-Reinsch SVD: Householder bidiagonalisation, accumulation of the right-hand and
// left-hand transformations, implicitly shifted QR on the bidiagonal form.

namespace {

// Column-major views of the nr x n matrix that becomes U and of the n x n matrix V.
struct SvdViews
{
    double* u;
    double* vv;
    int nr;
    int n;
    double& A(int i, int j) const { return u[j * nr + i]; }
    double& V(int i, int j) const { return vv[j * n + i]; }
};

// Householder reduction to bidiagonal form: alternately a column reflection (zeros below
// the diagonal of column i, diagonal value into w) and a row reflection (zeros right of
// the superdiagonal of row i, superdiagonal value into e[i+1]). The reflection vectors
// stay in the matrix. Returns the norm estimate max_i (|w_i| + |e_i|) of the
// convergence tests.
double bidiagonalise(const SvdViews& a, Dvector& w, std::vector<double>& e)
{
    const int nr = a.nr;
    const int n = a.n;
    double g = 0.0, scale = 0.0, anorm = 0.0;
    for (int i = 0; i < n; ++i) {
        const int l = i + 1;
        e[i] = scale * g;
        g = 0.0;
        scale = 0.0;
        double s = 0.0;
        if (i < nr) {
            for (int k = i; k < nr; ++k) scale += std::fabs(a.A(k, i));
            if (scale != 0.0) {
                for (int k = i; k < nr; ++k) {
                    a.A(k, i) /= scale;
                    s += a.A(k, i) * a.A(k, i);
                }
                double f = a.A(i, i);
                g = -withsign(std::sqrt(s), f);
                const double h = f * g - s;
                a.A(i, i) = f - g;
                for (int j = l; j < n; ++j) {
                    double t = 0.0;
                    for (int k = i; k < nr; ++k) t += a.A(k, i) * a.A(k, j);
                    f = t / h;
                    for (int k = i; k < nr; ++k) a.A(k, j) += f * a.A(k, i);
                }
                for (int k = i; k < nr; ++k) a.A(k, i) *= scale;
            }
        }
        w(i) = scale * g;
        g = 0.0;
        scale = 0.0;
        s = 0.0;
        if (i < nr && i != n - 1) {
            for (int k = l; k < n; ++k) scale += std::fabs(a.A(i, k));
            if (scale != 0.0) {
                for (int k = l; k < n; ++k) {
                    a.A(i, k) /= scale;
                    s += a.A(i, k) * a.A(i, k);
                }
                const double f = a.A(i, l);
                g = -withsign(std::sqrt(s), f);
                const double h = f * g - s;
                a.A(i, l) = f - g;
                for (int k = l; k < n; ++k) e[k] = a.A(i, k) / h;
                for (int j = l; j < nr; ++j) {
                    double t = 0.0;
                    for (int k = l; k < n; ++k) t += a.A(j, k) * a.A(i, k);
                    for (int k = l; k < n; ++k) a.A(j, k) += t * e[k];
                }
                for (int k = l; k < n; ++k) a.A(i, k) *= scale;
            }
        }
        const double t = std::fabs(w(i)) + std::fabs(e[i]);
        anorm = anorm > t ? anorm : t;
    }
    return anorm;
}

// Product of the row reflections into V, the last first.
void accumulateright(const SvdViews& a, const std::vector<double>& e)
{
    const int n = a.n;
    double g = 0.0;
    int l = n;
    for (int i = n - 1; i >= 0; --i) {
        if (i < n - 1) {
            if (g != 0.0) {
                // The double division keeps clear of underflow.
                for (int j = l; j < n; ++j) a.V(j, i) = (a.A(i, j) / a.A(i, l)) / g;
                for (int j = l; j < n; ++j) {
                    double s = 0.0;
                    for (int k = l; k < n; ++k) s += a.A(i, k) * a.V(k, j);
                    for (int k = l; k < n; ++k) a.V(k, j) += s * a.V(k, i);
                }
            }
            for (int j = l; j < n; ++j) {
                a.V(i, j) = 0.0;
                a.V(j, i) = 0.0;
            }
        }
        a.V(i, i) = 1.0;
        g = e[i];
        l = i;
    }
}

// Product of the column reflections into U, which overwrites the matrix.
void accumulateleft(const SvdViews& a, const Dvector& w)
{
    const int nr = a.nr;
    const int n = a.n;
    for (int i = (nr < n ? nr : n) - 1; i >= 0; --i) {
        const int l = i + 1;
        double g = w(i);
        for (int j = l; j < n; ++j) a.A(i, j) = 0.0;
        if (g != 0.0) {
            g = 1.0 / g;
            for (int j = l; j < n; ++j) {
                double s = 0.0;
                for (int k = l; k < nr; ++k) s += a.A(k, i) * a.A(k, j);
                const double f = (s / a.A(i, i)) * g;
                for (int k = i; k < nr; ++k) a.A(k, j) += f * a.A(k, i);
            }
            for (int j = i; j < nr; ++j) a.A(j, i) *= g;
        } else {
            for (int j = i; j < nr; ++j) a.A(j, i) = 0.0;
        }
        a.A(i, i) += 1.0;
    }
}

// Diagonalisation of the bidiagonal form (w, e) by implicitly shifted QR sweeps, the last
// singular value first; the rotations are applied to U and V, and negative singular
// values are made positive by flipping the column of V. anorm: the norm estimate.
void bidiagonalqr(const SvdViews& a, Dvector& w, std::vector<double>& e, double anorm)
{
    const int nr = a.nr;
    const int n = a.n;
    double g = 0.0;
    for (int k = n - 1; k >= 0; --k) {
        for (int its = 1; its <= 30; ++its) {
            // Split point: the largest l <= k with e[l] negligible (e[0] always is), or
            // with w[l-1] negligible, in which case e[l] is cancelled first.
            bool cancel = true;
            int nm = 0;
            int l;
            for (l = k; l >= 0; --l) {
                nm = l - 1;
                if (l == 0 || std::fabs(e[l]) + anorm == anorm) {
                    cancel = false;
                    break;
                }
                if (std::fabs(w(nm)) + anorm == anorm) break;
            }
            if (cancel) {
                double cs = 0.0, sn = 1.0;
                for (int i = l; i <= k; ++i) {
                    const double f = sn * e[i];
                    e[i] = cs * e[i];
                    if (std::fabs(f) + anorm == anorm) break;
                    g = w(i);
                    double h = dpyth(f, g);
                    w(i) = h;
                    h = 1.0 / h;
                    cs = g * h;
                    sn = -f * h;
                    for (int j = 0; j < nr; ++j) {
                        const double y = a.A(j, nm), z = a.A(j, i);
                        a.A(j, nm) = y * cs + z * sn;
                        a.A(j, i) = z * cs - y * sn;
                    }
                }
            }
            double z = w(k);
            if (l == k) {
                if (z < 0.0) {
                    w(k) = -z;
                    for (int j = 0; j < n; ++j) a.V(j, k) = -a.V(j, k);
                }
                break;
            }
            if (its == 30) matrixerror("Dmatrix.svd: No convergence in 30 iterations");

            // Shift from the trailing 2 x 2 block.
            double x = w(l);
            nm = k - 1;
            double y = w(nm);
            g = e[nm];
            double h = e[k];
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = dpyth(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + withsign(g, f))) - h)) / x;

            // One QR sweep by Givens rotations.
            double cs = 1.0, sn = 1.0;
            for (int j = l; j <= nm; ++j) {
                const int i = j + 1;
                g = e[i];
                y = w(i);
                h = sn * g;
                g = cs * g;
                z = dpyth(f, h);
                e[j] = z;
                cs = f / z;
                sn = h / z;
                f = x * cs + g * sn;
                g = g * cs - x * sn;
                h = y * sn;
                y *= cs;
                for (int jj = 0; jj < n; ++jj) {
                    const double p = a.V(jj, j), q = a.V(jj, i);
                    a.V(jj, j) = p * cs + q * sn;
                    a.V(jj, i) = q * cs - p * sn;
                }
                z = dpyth(f, h);
                w(j) = z;
                if (z != 0.0) {  // otherwise any rotation will do
                    z = 1.0 / z;
                    cs = f * z;
                    sn = h * z;
                }
                f = cs * g + sn * y;
                x = cs * y - sn * g;
                for (int jj = 0; jj < nr; ++jj) {
                    const double p = a.A(jj, j), q = a.A(jj, i);
                    a.A(jj, j) = p * cs + q * sn;
                    a.A(jj, i) = q * cs - p * sn;
                }
            }
            e[l] = 0.0;
            e[k] = f;
            w(k) = x;
        }
    }
}

}  // namespace

template <>
void Dmatrix::svd(Dvector& w, Dmatrix& v)
{
    const int n = c;
    w = Dvector(n);
    v = Dmatrix(n, n);
    const SvdViews a{m, v.m, r, n};
    std::vector<double> e(n);  // superdiagonal of the bidiagonal form, e[0] = 0
    const double anorm = bidiagonalise(a, w, e);
    accumulateright(a, e);
    accumulateleft(a, w);
    bidiagonalqr(a, w, e, anorm);
}

// ---------------------------------------------------------------------------------------
// Real symmetric eigenproblem: Householder tridiagonalisation with accumulated
// transformations, then QL with implicit shifts.

namespace {

// Reduces the symmetric n x n matrix a (lower triangle read) to tridiagonal form:
// d receives the diagonal, e the subdiagonal in e[1..n-1] (e[0] = 0), and a the
// orthogonal matrix of the accumulated transformations.
void tridiagonalise(double* a, int n, double* d, double* e)
{
    auto A = [a, n](int i, int j) -> double& { return a[j * n + i]; };
    for (int i = n - 1; i >= 1; --i) {
        const int l = i - 1;
        double h = 0.0;
        if (l > 0) {
            double scale = 0.0;
            for (int k = 0; k <= l; ++k) scale += std::fabs(A(i, k));
            if (scale == 0.0) {
                e[i] = A(i, l);  // nothing to annihilate in this row
            } else {
                for (int k = 0; k <= l; ++k) {
                    A(i, k) /= scale;
                    h += A(i, k) * A(i, k);
                }
                double f = A(i, l);
                double g = f >= 0.0 ? -std::sqrt(h) : std::sqrt(h);
                e[i] = scale * g;
                h -= f * g;
                A(i, l) = f - g;
                f = 0.0;
                for (int j = 0; j <= l; ++j) {
                    A(j, i) = A(i, j) / h;  // u/H, kept for the accumulation
                    g = 0.0;
                    for (int k = 0; k <= j; ++k) g += A(j, k) * A(i, k);
                    for (int k = j + 1; k <= l; ++k) g += A(k, j) * A(i, k);
                    e[j] = g / h;
                    f += e[j] * A(i, j);
                }
                const double hh = f / (h + h);
                for (int j = 0; j <= l; ++j) {
                    f = A(i, j);
                    g = e[j] - hh * f;
                    e[j] = g;
                    for (int k = 0; k <= j; ++k) A(j, k) -= (f * e[k] + g * A(i, k));
                }
            }
        } else {
            e[i] = A(i, l);
        }
        d[i] = h;
    }
    d[0] = 0.0;
    e[0] = 0.0;
    for (int i = 0; i < n; ++i) {
        const int l = i - 1;
        if (d[i] != 0.0) {
            for (int j = 0; j <= l; ++j) {
                double g = 0.0;
                for (int k = 0; k <= l; ++k) g += A(i, k) * A(k, j);
                for (int k = 0; k <= l; ++k) A(k, j) -= g * A(k, i);
            }
        }
        d[i] = A(i, i);
        A(i, i) = 1.0;
        for (int j = 0; j <= l; ++j) {
            A(j, i) = 0.0;
            A(i, j) = 0.0;
        }
    }
}

// Eigenvalues d and eigenvectors (columns of z, which enters as the tridiagonalising
// transformation) of the symmetric tridiagonal matrix with diagonal d and subdiagonal
// e[1..n-1]; e is destroyed.
void tridiagonalql(double* d, double* e, int n, double* z)
{
    for (int i = 1; i < n; ++i) e[i - 1] = e[i];
    e[n - 1] = 0.0;
    for (int l = 0; l < n; ++l) {
        int iter = 0;
        int mm;
        do {
            for (mm = l; mm < n - 1; ++mm) {
                const double dd = std::fabs(d[mm]) + std::fabs(d[mm + 1]);
                if (std::fabs(e[mm]) + dd == dd) break;
            }
            if (mm != l) {
                if (iter++ == 30) matrixerror("Dmatrix: eigenv: iteration count");
                double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
                double rr = dpyth(g, 1.0);
                g = d[mm] - d[l] + e[l] / (g + withsign(rr, g));
                double s = 1.0, cs = 1.0, p = 0.0;
                int i;
                for (i = mm - 1; i >= l; --i) {
                    double f = s * e[i];
                    const double b = cs * e[i];
                    rr = dpyth(f, g);
                    e[i + 1] = rr;
                    if (rr == 0.0) {  // underflow: deflate and start again
                        d[i + 1] -= p;
                        e[mm] = 0.0;
                        break;
                    }
                    s = f / rr;
                    cs = g / rr;
                    g = d[i + 1] - p;
                    rr = (d[i] - g) * s + 2.0 * cs * b;
                    p = s * rr;
                    d[i + 1] = g + p;
                    g = cs * rr - b;
                    double* const zi = z + i * n;
                    double* const zi1 = z + (i + 1) * n;
                    for (int k = 0; k < n; ++k) {
                        f = zi1[k];
                        zi1[k] = s * zi[k] + cs * f;
                        zi[k] = cs * zi[k] - s * f;
                    }
                }
                if (rr == 0.0 && i >= l) continue;
                d[l] -= p;
                e[l] = g;
                e[mm] = 0.0;
            }
        } while (mm != l);
    }
}

}  // namespace

template <>
Dvector Dmatrix::eigenv()
{
    if (r != c) matrixerror("Dmatrix: eigenv: non square matrix");
    const int n = r;
    // The upper triangle defines the matrix: mirror it into the lower one.
    for (int j = 1; j < n; ++j)
        for (int i = 0; i < j; ++i) m[i * n + j] = m[j * n + i];
    Dvector d(n);
    if (n == 0) return d;
    std::vector<double> e(n);
    tridiagonalise(m, n, d.m, e.data());
    tridiagonalql(d.m, e.data(), n, m);
    return d;
}

// ---------------------------------------------------------------------------------------
// Hermitian eigenproblem through the real symmetric embedding
// M = [[Re A, -Im A], [Im A, Re A]]: every eigenvalue of A is a double eigenvalue of M,
// and an eigenvector (u; v) of M gives the eigenvector u + i v of A.

template <>
Dvector Cmatrix::eigenv()
{
    if (r != c) matrixerror("Cmatrix: eigenv: dimensions");
    const int n = r;
    Dvector lambda(n);
    if (n == 0) return lambda;
    const int n2 = 2 * n;
    Dmatrix big(n2, n2);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const Complex a = m[j * n + i];
            big(i, j) = a.re;
            big(i, j + n) = -a.im;
            big(i + n, j) = a.im;
            big(i + n, j + n) = a.re;
        }
    const Dvector ev = big.eigenv();

    double scale = 0.0;
    for (int k = 0; k < n2; ++k) {
        const double a = std::fabs(ev(k));
        if (!(a <= scale)) scale = a;
    }
    // Two values of a pair agree to a fraction of the largest eigenvalue modulus.
    const double pairtol = 1e-8 * (scale > DBL_MIN ? scale : DBL_MIN);

    // Pair the eigenvalues of M, ascending; among equal values the lowest index first.
    std::vector<char> used(n2, 0);
    std::vector<int> first(n), second(n);
    auto smallest = [&]() {
        int b = -1;
        for (int k = 0; k < n2; ++k)
            if (!used[k] && (b < 0 || ev(k) < ev(b))) b = k;
        used[b] = 1;
        return b;
    };
    for (int p = 0; p < n; ++p) {
        const int a = smallest();
        const int b = smallest();
        if (!(std::fabs(ev(a) - ev(b)) <= pairtol)) matrixerror("Cmatrix: eigenv: non-Hermitian matrix");
        lambda(p) = ev(a);
        first[p] = a;
        second[p] = b;
    }

    auto image = [&](int k, Complex* x) {
        const double* const col = big.m + k * n2;
        for (int i = 0; i < n; ++i) x[i] = Complex(col[i], col[i + n]);
    };

    // A simple eigenvalue takes the image of its first eigenvector of M. For a multiple
    // eigenvalue the images of the first vectors of its pairs need not be independent
    // (for the identity they are (1, 0, ...) and (i, 0, ...)), so an orthonormal basis of
    // the eigenspace is picked from the images of all of its vectors of M by Gram-Schmidt,
    // the candidate with the largest remainder first. Eigenvalues closer than this count
    // as one multiple eigenvalue.
    const double grouptol = 1e-12 * (scale > DBL_MIN ? scale : DBL_MIN);
    std::vector<Complex> cand;
    std::vector<char> taken;
    for (int p0 = 0; p0 < n;) {
        int p1 = p0;
        while (p1 + 1 < n && lambda(p1 + 1) - lambda(p1) <= grouptol) ++p1;
        Complex* const out0 = m + p0 * n;
        image(first[p0], out0);
        const int k = p1 - p0 + 1;
        if (k > 1) {
            const int nc = 2 * k;
            cand.assign(static_cast<size_t>(nc) * n, Complex());
            taken.assign(nc, 0);
            for (int t = 0; t < k; ++t) {
                image(first[p0 + t], &cand[(2 * t) * n]);
                image(second[p0 + t], &cand[(2 * t + 1) * n]);
            }
            taken[0] = 1;
            auto project = [n](const Complex* q, Complex* x) {
                Complex s;
                for (int i = 0; i < n; ++i) s += q[i].conjmult(x[i]);
                for (int i = 0; i < n; ++i) x[i] -= q[i] * s;
            };
            for (int t = 1; t < nc; ++t) project(out0, &cand[t * n]);
            for (int s = 1; s < k; ++s) {
                int best = -1;
                double bestnorm = -1.0;
                for (int t = 1; t < nc; ++t) {
                    if (taken[t]) continue;
                    double q = 0.0;
                    for (int i = 0; i < n; ++i) q += cand[t * n + i].sqabs();
                    if (q > bestnorm) {
                        bestnorm = q;
                        best = t;
                    }
                }
                taken[best] = 1;
                Complex* const out = m + (p0 + s) * n;
                for (int i = 0; i < n; ++i) out[i] = cand[best * n + i];
                for (int q = 0; q < s; ++q) project(m + (p0 + q) * n, out);  // once more
                double nn = 0.0;
                for (int i = 0; i < n; ++i) nn += out[i].sqabs();
                nn = std::sqrt(nn);
                for (int i = 0; i < n; ++i) out[i] /= nn;
                for (int t = 1; t < nc; ++t)
                    if (!taken[t]) project(out, &cand[t * n]);
            }
        }
        p0 = p1 + 1;
    }
    return lambda;
}

// ---------------------------------------------------------------------------------------
// Symmetric eigenproblems with sorted results.

void solveEVproblem(Dmatrix& a, Dvector& lambda, Dmatrix& x)
{
    x = a;
    lambda = x.eigenv();
    const int n = lambda.nel;
    for (int j = 0; j + 1 < n; ++j) {
        int b = j;
        for (int k = j + 1; k < n; ++k)
            if (lambda(k) > lambda(b)) b = k;
        if (b == j) continue;
        std::swap(lambda(j), lambda(b));
        double* const cj = x.m + j * x.r;
        double* const cb = x.m + b * x.r;
        for (int i = 0; i < x.r; ++i) std::swap(cj[i], cb[i]);
    }
}

void solvegeneralEVproblem(Dmatrix& a, Dmatrix& b, Dvector& lambda, Dmatrix& x)
{
    Dmatrix l(b);
    if (l.choldc() != 0) matrixerror("solvegeneralEVproblem - b not positive");
    // C = L^-1 a L^-T, a symmetric problem with the same eigenvalues.
    Dmatrix y = l.bwdsubst(a);
    y.transpose();
    Dmatrix cm = l.bwdsubst(y);
    Dmatrix z;
    solveEVproblem(cm, lambda, z);
    const int n = l.r;
    x = Dmatrix(n, n);
    for (int k = 0; k < n; ++k) backwardsolve_t(l.m, n, z.m + k * n, x.m + k * n);
}

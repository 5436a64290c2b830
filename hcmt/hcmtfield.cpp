// The HCMT circuit: set-up and element list, the system integrals of the Galerkin and the
// variational forms, the two solvers.

#include <cmath>
#include <cstdio>

#include <Eigen/Cholesky>

#include "hcmt/cmt.h"
#include "hcmt/hcmtdetail.h"
#include "numerics/eigenconv.h"
#include "numerics/physconst.h"
#include "structure/segwg.h"

namespace {

// Order of the normal equations from which their Cholesky solve runs through Eigen, as
// every dense solve of order 20 or more; smaller systems take the library's own
// factorisation, with which their results were computed.
constexpr int EIGEN_SOLVE_ORDER = 20;

// Number of quadrature parts of [a, b] at nispwl parts per wavelength: at least 1 for
// any positive length, 0 for b <= a.
int parts(double nispwl, double a, double b, double lambda)
{
    if (!(b > a)) return 0;
    const double n = std::ceil(nispwl * (b - a) / lambda);
    if (!(n <= hcmtdetail::MAXPARTS)) cmterror("HcmtField: integration range too long");
    return static_cast<int>(n);
}

// Bounds of a segment along x: where its boundaries can lie at any z.
void xbounds(const Isegment& s, double& lo, double& hi)
{
    switch (s.lbt) {
    case CST: lo = s.lbcx; break;
    case CRV: lo = s.lbcx - std::fabs(s.lbr); break;
    case STL: lo = s.cwx0; break;
    default: lo = 0.0; break;
    }
    switch (s.ubt) {
    case CST: hi = s.ubcx; break;
    case CRV: hi = s.ubcx + std::fabs(s.ubr); break;
    case STL: hi = s.cwx1; break;
    default: hi = 0.0; break;
    }
}

}  // namespace

// ---------------------------------------------------------------- set-up

HcmtField::HcmtField(SegWgStruct s, Polarization p, double wl, Interval Cwx, Interval Cwz, int Nispwl)
    : str(s), pol(p), lambda(wl), cwx(Cwx), cwz(Cwz), nispwl(Nispwl), nel(0), NumU(0), cckernel(1)
{
    // The integrals need a positive density and an area to integrate over; without them
    // a solve would only fail late, at the Cholesky factorisation.
    if (!(wl > 0.0)) cmterror("HcmtField: wavelength <= 0");
    if (Nispwl <= 0) cmterror("HcmtField: nispwl <= 0");
    if (!(Cwx.x1 > Cwx.x0) || !(Cwz.x1 > Cwz.x0)) cmterror("HcmtField: empty window");
    k0 = TWOPI / wl;
    invommu0 = INVOMMU0_PER_LAMBDA * wl;
    invomep0 = INVOMEP0_PER_LAMBDA * wl;
}

HcmtField::HcmtField(const HcmtField& f)
    : str(f.str), pol(f.pol), lambda(f.lambda), k0(f.k0), invommu0(f.invommu0), invomep0(f.invomep0),
      cwx(f.cwx), cwz(f.cwz), nispwl(f.nispwl), nel(f.nel), evec(f.evec), NumU(0), cckernel(1)
{
}

HcmtField& HcmtField::operator=(const HcmtField& f)
{
    if (this == &f) return *this;
    str = f.str;
    pol = f.pol;
    lambda = f.lambda;
    k0 = f.k0;
    invommu0 = f.invommu0;
    invomep0 = f.invomep0;
    cwx = f.cwx;
    cwz = f.cwz;
    nispwl = f.nispwl;
    nel = f.nel;
    evec = f.evec;
    return *this;
}

void HcmtField::clear()
{
    evec.clear();
    nel = 0;
}

HcmtElement& HcmtField::operator()(int i)
{
    if (i < 0 || i >= nel) cmterror("HcmtField: () out of range");
    return evec[i];
}

HcmtElement HcmtField::operator()(int i) const
{
    if (i < 0 || i >= nel) cmterror("HcmtField: () out of range");
    return evec[i];
}

int HcmtField::addcf(HcmtElement fe)
{
    if (std::fabs(fe.k0 - k0) > 1e-10 && fe.type != RES) cmterror("HcmtField::addcf: wavelength mismatch");
    if (fe.pol != pol) cmterror("HcmtField::addcf: polarization mismatch");
    evec.push_back(fe);
    nel = static_cast<int>(evec.size());
    return nel - 1;
}

void HcmtField::addchannel(HcmtBft t, Mode m, double s_0, double s_n, double d_s, int& mif, int& mib)
{
    HcmtBft tb;
    if (t == MHF) tb = MHB;
    else if (t == MVU) tb = MVD;
    else cmterror("HcmtField, addchannel, type");
    const HcmtElement f(t, m, s_0, s_n, d_s);
    const HcmtElement b(tb, m, s_0, s_n, d_s);
    mif = addcf(f);
    mib = addcf(b);
    evec[mif].recEli = mib;
    evec[mib].recEli = mif;
}

// ---------------------------------------------------------------- system integrals

void HcmtField::kernel(int l, int m, double x, double z, double eps, Complex& r0, Complex& r1) const
{
    Complex lf[12], mfs[12];
    evec[U_bfi.m[l]].el_fields(U_eli.m[l], x, z, lf);
    const Complex* mf = lf;
    if (m != l) {
        evec[U_bfi.m[m]].el_fields(U_eli.m[m], x, z, mfs);
        mf = mfs;
    }
    const double Y = eps / invomep0, Z = 1.0 / invommu0;
    // Maxwell residuals (exp(i omega t)) and their weights, by polarisation.
    auto mi = [](const Complex& c, double f) { return Complex(c.im * f, -c.re * f); };  // -i f c
    Complex ra[2], rx[2], rz[2];
    const Complex* fs[2] = {lf, mf};
    if (pol == TE) {
        for (int i = 0; i < 2; ++i) {
            const Complex* f = fs[i];
            ra[i] = f[dzHxmdxHz] + mi(f[fcEy], Y);
            rx[i] = f[dzEy] + mi(f[fcHx], Z);
            rz[i] = -f[dxEy] + mi(f[fcHz], Z);
        }
    } else {
        for (int i = 0; i < 2; ++i) {
            const Complex* f = fs[i];
            ra[i] = -f[dzExmdxEz] + mi(f[fcHy], Z);
            rx[i] = -f[dzHy] + mi(f[fcEx], Y);
            rz[i] = f[dxHy] + mi(f[fcEz], Y);
        }
    }
    const int wa = (pol == TE) ? fcEy : fcHy, wx = (pol == TE) ? fcHx : fcEx, wz = (pol == TE) ? fcHz : fcEz;
    if (cckernel == 1) {
        r0 = lf[wa].conjmult(ra[1]) + lf[wx].conjmult(rx[1]) + lf[wz].conjmult(rz[1]);
        r1 = mf[wa].conjmult(ra[0]) + mf[wx].conjmult(rx[0]) + mf[wz].conjmult(rz[0]);
    } else if (pol == TE) {
        r0 = lf[wa] * ra[1] - lf[wx] * rx[1] - lf[wz] * rz[1];
        r1 = mf[wa] * ra[0] - mf[wx] * rx[0] - mf[wz] * rz[0];
    } else {
        r0 = -(lf[wa] * ra[1]) + lf[wx] * rx[1] + lf[wz] * rz[1];
        r1 = -(mf[wa] * ra[0]) + mf[wx] * rx[0] + mf[wz] * rz[0];
    }
}

void HcmtField::pintegx(int l, int m, double xa, double xb, double z, double eps, Complex& r0,
                        Complex& r1) const
{
    r0 = Complex(0.0, 0.0);
    r1 = Complex(0.0, 0.0);
    const int n = parts(nispwl, xa, xb, lambda);
    auto atx = [&](double x, Complex& a0, Complex& a1) {
        kernel(l, m, x, z, std::isnan(eps) ? str.eps(x, z) : eps, a0, a1);
    };
    hcmtdetail::gl10pair(atx, xa, xb, n, r0, r1);
}

void HcmtField::integx(int l, int m, double xa, double xb, double z, Complex& r0, Complex& r1) const
{
    r0 = Complex(0.0, 0.0);
    r1 = Complex(0.0, 0.0);
    if (xb - xa < MINGAP) return;
    const Waveguide& wg = str(str.segidx(z));
    int ly = wg.layeridx(xa + MINGAP);
    while (xa < xb - MINGAP) {
        const double top = (ly <= wg.nx) ? wg.hx.m[ly] : OUTER_EXTENT;
        const double x1 = std::fmin(top, xb);
        Complex p0, p1;
        pintegx(l, m, xa, x1, z, wg.eps(ly), p0, p1);
        r0 += p0;
        r1 += p1;
        xa = x1;
        ++ly;
    }
}

void HcmtField::pintegz(int l, int m, const Isegment& lseg, const Isegment& mseg, double za, double zb,
                        Complex& r0, Complex& r1) const
{
    r0 = Complex(0.0, 0.0);
    r1 = Complex(0.0, 0.0);
    const int n = parts(nispwl, za, zb, lambda);
    auto atz = [&](double z, Complex& a0, Complex& a1) {
        const double xlo = std::fmax(lseg.lbxpos(z), mseg.lbxpos(z));
        const double xhi = std::fmin(lseg.ubxpos(z), mseg.ubxpos(z));
        integx(l, m, xlo, xhi, z, a0, a1);
    };
    hcmtdetail::gl10pair(atz, za, zb, n, r0, r1);
}

void HcmtField::integz(int l, int m, const Isegment& lseg, const Isegment& mseg, Complex& r0,
                       Complex& r1) const
{
    r0 = Complex(0.0, 0.0);
    r1 = Complex(0.0, 0.0);
    double za = std::fmax(lseg.za, mseg.za);
    const double zb = std::fmin(lseg.zb, mseg.zb);
    if (zb - za < MINGAP) return;
    // Segments whose x-ranges cannot meet contribute nothing at any z.
    double la, lb, ma, mb;
    xbounds(lseg, la, lb);
    xbounds(mseg, ma, mb);
    if (std::fmin(lb, mb) - std::fmax(la, ma) < MINGAP) return;
    int sg = str.segidx(za + MINGAP);
    while (za < zb - MINGAP) {
        const double z1 = std::fmin(str.segment(sg).x1, zb);
        Complex p0, p1;
        pintegz(l, m, lseg, mseg, za, z1, p0, p1);
        r0 += p0;
        r1 += p1;
        za = z1;
        ++sg;
    }
}

namespace {
Cvector pair(const Complex& a, const Complex& b)
{
    Cvector v(2);
    v.m[0] = a;
    v.m[1] = b;
    return v;
}
}  // namespace

Cvector HcmtField::fkernel(int l, int m, double x, double z) const
{
    Complex a, b;
    kernel(l, m, x, z, str.eps(x, z), a, b);
    return pair(a, b);
}

Cvector HcmtField::fpintegx(int l, int m, double xa, double xb, double z) const
{
    // The permittivity is looked up at every node.
    Complex a, b;
    pintegx(l, m, xa, xb, z, std::nan(""), a, b);
    return pair(a, b);
}

Cvector HcmtField::fintegx(int l, int m, double xa, double xb, double z) const
{
    Complex a, b;
    integx(l, m, xa, xb, z, a, b);
    return pair(a, b);
}

Cvector HcmtField::fpinteg(int l, int m, const Isegment& lseg, const Isegment& mseg, double za,
                           double zb) const
{
    Complex a, b;
    pintegz(l, m, lseg, mseg, za, zb, a, b);
    return pair(a, b);
}

Cvector HcmtField::finteg(int l, int m, const Isegment& lseg, const Isegment& mseg) const
{
    Complex a, b;
    integz(l, m, lseg, mseg, a, b);
    return pair(a, b);
}

namespace {
inline bool modeelement(HcmtBft t) { return t == MHF || t == MHB || t == MVU || t == MVD; }
}  // namespace

Cvector HcmtField::btbeval(int l, int m) const
{
    const HcmtElement& e = evec[U_bfi.m[l]];
    const int k = U_eli.m[l];
    if (U_bfi.m[m] != e.recEli || U_eli.m[m] != k || (k != 0 && k != e.Ns)) return pair(Complex(), Complex());
    if (!modeelement(e.type)) cmterror("HcmtField::btbeval: type");
    const Complex t = overlap_ncns(e.mode, FORW, e.mode, FORW) * (-2.0);
    return pair(t, t);
}

Complex HcmtField::btreval(int l) const
{
    const HcmtElement& e = evec[U_bfi.m[l]];
    const int k = U_eli.m[l];
    if (k != 0 && k != e.Ns) return Complex(0.0, 0.0);
    if (!modeelement(e.type)) cmterror("HcmtField::btreval: type");
    const int out = (e.type == MHF || e.type == MVU) ? e.Ns : 0;
    if (k != out) return Complex(0.0, 0.0);
    const Complex a = evec[e.recEli].ain;
    return a * overlap_ncns(e.mode, FORW, e.mode, FORW) * (-8.0);
}

// ---------------------------------------------------------------- solvers

void HcmtField::listing(int variational) const
{
    std::fprintf(stderr, "\n");
    std::fprintf(stderr, variational
                             ? "------------- variational HCMT ------------------------------------- '07 ---\n"
                             : "------------- HCMT ------------------------------------------------- '06 ---\n");
    std::fprintf(stderr, "T%c  x in (%g, %g)  z in (%g, %g)  nispwl: %d\n", polCHR(pol), cwx.x0, cwx.x1,
                 cwz.x0, cwz.x1, nispwl);
    std::fprintf(stderr, "------------- circuit ------------------------------------------------------\n");
    const Circuit c = str.circuit();
    listcircuit(c, stderr);
    listwavelength(c, stderr);
    std::fprintf(stderr, "------------- elements -----------------------------------------------------\n");
    for (int j = 0; j < nel; ++j) evec[j].info();
    bannerrule(stderr);
}

void HcmtField::solve() { solver(0); }
void HcmtField::varsolve() { solver(1); }

// The boundary terms of the variational form couple each mode element to the other
// element of its channel; a mode element without one has no such term to read.
void HcmtField::checkpartners() const
{
    for (int j = 0; j < nel; ++j) {
        if (!modeelement(evec[j].type)) continue;
        const int p = evec[j].recEli;
        if (p < 0 || p >= nel || p == j || evec[p].recEli != j)
            cmterror("HcmtField::varsolve: mode element without channel partner");
    }
}

// Coefficient numbers: each element prepared, its free coefficients numbered upwards
// from 0 in element order, its given (input) ones downwards from NumU-1; returns the
// number nu of free ones.
int HcmtField::numbering()
{
    NumU = 0;
    for (int j = 0; j < nel; ++j) NumU += evec[j].Ns + 1;
    U_bfi = Ivector(NumU);
    U_eli = Ivector(NumU);
    U_val = Cvector(NumU);
    int up = 0, down = NumU - 1;
    for (int j = 0; j < nel; ++j) {
        HcmtElement& e = evec[j];
        e.prepare(cwx, cwz);
        for (int i = 0; i <= e.Ns; ++i) {
            const int r = e.given.m[i] ? down-- : up++;
            U_bfi.m[r] = j;
            U_eli.m[r] = i;
            U_val.m[r] = e.u.m[i];
        }
    }
    if (up != down + 1) cmterror("HcmtField::solve: unknowns, numbering");
    return up;
}

// The system F (row: weight l, column: coefficient m), from the integrals over every
// pair of integration segments of the two basis functions, plus the boundary terms and
// the right-hand side R of the variational form. One "." per row, "|" at the end.
void HcmtField::assemble(int variational, Cmatrix& F, Cvector& R) const
{
    for (int l = 0; l < NumU; ++l) {
        const HcmtElement& el = evec[U_bfi.m[l]];
        const Isegment* ls = el.segments(U_eli.m[l]);
        const int nl = el.nseg.m[U_eli.m[l]];
        for (int m = l; m < NumU; ++m) {
            const HcmtElement& em = evec[U_bfi.m[m]];
            const Isegment* ms = em.segments(U_eli.m[m]);
            const int nm = em.nseg.m[U_eli.m[m]];
            Complex s0(0.0, 0.0), s1(0.0, 0.0);
            for (int a = 0; a < nl; ++a)
                for (int b = 0; b < nm; ++b) {
                    Complex p0, p1;
                    integz(l, m, ls[a], ms[b], p0, p1);
                    s0 += p0;
                    s1 += p1;
                }
            if (variational) {
                const Cvector t = btbeval(l, m);
                s0 += t.m[0];
                s1 += t.m[1];
            }
            F(l, m) = s0;
            F(m, l) = s1;
        }
        std::fprintf(stderr, ".");
        if (variational) R(l) = btreval(l);
    }
    std::fprintf(stderr, "|");
}

// The free coefficients uv of the overdetermined system A [uv; gv] = R (Galerkin: A = F,
// R = 0; variational: A = F + F^T, plain transpose, R from the boundary terms), with the
// given values gv fixed: there are NumU equations, one per weight, for nu < NumU
// unknowns. The least-squares solution minimises |A_u uv + A_g gv - R| through the normal
// equations A_u^H A_u uv = A_u^H (R - A_g gv): their matrix is Hermitian and positive
// definite whenever the basis functions are independent over the window, so a Cholesky
// factorisation (nu^3 / 6 operations after the product) solves them, and a dependent
// basis shows up as a matrix that is not positive. The price is the squared condition
// number of A_u.
Cvector HcmtField::normalsolve(int variational, const Cmatrix& F, const Cvector& R, int nu) const
{
    const int ng = NumU - nu;
    if (NumU == 0) matrixerror("Cmatrix: submatrix: dimensions, (1)");
    if (ng == 0) matrixerror("Cmatrix: submatrix: dimensions, (2)");
    E_Cmatrix A = convEo(F);
    if (variational) {
        const E_Cmatrix At = A.transpose();
        A += At;
    }
    E_Cvector gv(ng);
    for (int i = 0; i < ng; ++i) gv(i) = std::complex<double>(U_val.m[nu + i].re, U_val.m[nu + i].im);
    const E_Cmatrix Au = A.leftCols(nu);
    const E_Cmatrix N = Au.adjoint() * Au;
    std::fprintf(stderr, ".");
    E_Cvector rhs;
    if (variational) rhs = Au.adjoint() * (convEo(R) - A.rightCols(ng) * gv);
    else rhs = -(Au.adjoint() * (A.rightCols(ng) * gv));
    Cvector uv;
    if (nu >= EIGEN_SOLVE_ORDER) {
        const Eigen::LLT<E_Cmatrix> llt(N);
        if (llt.info() != Eigen::Success) matrixerror("Cmatrix.CDsolve: matrix not positive");
        uv = convEo(E_Cvector(llt.solve(rhs)));
    } else {
        Cmatrix n = convEo(N);
        uv = n.CDsolve(convEo(rhs));
    }
    if (variational) std::fprintf(stderr, ".");
    return uv;
}

void HcmtField::solver(int variational)
{
    if (variational) checkpartners();
    listing(variational);
    const int nu = numbering();
    const int ng = NumU - nu;
    std::fprintf(stderr, variational ? "HybCMTsolver_var(%d, %du, %dg):\n" : "HybCMTsolver_Gal(%d, %du, %dg):\n",
                 NumU, nu, ng);

    cckernel = variational ? 0 : 1;
    Cmatrix F(NumU, NumU);
    Cvector R(NumU);
    assemble(variational, F, R);
    const Cvector uv = normalsolve(variational, F, R, nu);
    // A nearly singular system or a non-finite input gives coefficients that are no
    // numbers: no solution to report.
    for (int i = 0; i < nu; ++i)
        if (!std::isfinite(uv.m[i].re) || !std::isfinite(uv.m[i].im))
            cmterror(variational ? "HcmtField::varsolve: solution not finite" : "HcmtField::solve: solution not finite");

    // Write-back: the free values into the numbering, every coefficient into its
    // element, and each element reads its outgoing amplitude.
    for (int i = 0; i < nu; ++i) U_val.m[i] = uv.m[i];
    for (int r = 0; r < NumU; ++r) evec[U_bfi.m[r]].u.m[U_eli.m[r]] = U_val.m[r];
    for (int j = 0; j < nel; ++j) evec[j].polish();
    std::fprintf(stderr, " Ok.\n");
}

// Interface matrices and the driven bidirectional solver.
//
// Mode matching by projection: at an interface the field of one side, expanded in that
// side's modes, is projected on the modes of the other side (overlaps
// 1/4 int (E1* x H2 + E2 x H1*) . ez dx) and turned into amplitudes by the inverse of the
// other side's own overlap matrix. The solver then builds, from the right end of the
// structure to the left, the reflection matrix r[j] of every interface (backward
// amplitudes leaving interface j to the left per forward amplitudes arriving from the
// left, both at hz[j]; nothing comes back from the right end), and fills every
// amplitude vector in one sweep from the left input to the right.

#include <cmath>
#include <cstdio>
#include <vector>

#include <Eigen/LU>

#include "bep/bepfld.h"
#include "bep/bepinterf.h"

using namespace bepdetail;

namespace {
typedef std::complex<double> cplx;
}  // namespace

void bepdetail::bep_printcounts(ModeArray* marr, int ns, bool blanks)
{
    int mn = marr[0].num, mx = marr[0].num;
    for (int j = 1; j < ns; ++j) {
        if (marr[j].num < mn) mn = marr[j].num;
        if (marr[j].num > mx) mx = marr[j].num;
    }
    if (mn == mx) std::fprintf(stderr, " %d) ", mn);
    else if (blanks) std::fprintf(stderr, " (%d - %d)) ", mn, mx);
    else std::fprintf(stderr, " (%d-%d)) ", mn, mx);
}

E_Dvector bepdetail::bep_powerscales(const ModeArray& ma)
{
    E_Dvector p(ma.num);
    for (int l = 0; l < ma.num; ++l) {
        const double s = std::sqrt(std::fabs(ma(l).power()));
        p(l) = (std::isfinite(s) && s > 0.0) ? s : 1.0;
    }
    return p;
}

// ---------------------------------------------------------------- free functions

Cmatrix orthomat_inv(ModeArray& ma)
{
    return convEo(bep_orthomat_inv(ma));
}

Cmatrix overlapmat(ModeArray& m2, ModeArray& m1)
{
    return convEo(bep_overlapmat(m2, m1));
}

void transfermats(ModeArray& m1, ModeArray& m2, Cmatrix& mat1, Cmatrix& mat2)
{
    if (m1.num <= 0 || m2.num <= 0) return;
    E_Cmatrix mm, mp;
    bep_transfer(m1, m2, bep_inverse(m1), bep_inverse(m2), mm, mp);
    mat2 = convEo(mp);
    mat1 = convEo(mm);
}

void transfermats(ModeArray& m1, ModeArray& m2, Cmatrix& d1, Cmatrix& d2, Cmatrix& mat1,
                  Cmatrix& mat2)
{
    if (m1.num <= 0 || m2.num <= 0) return;
    const E_Cmatrix o = bep_overlapmat(m2, m1);
    if (d2.r != o.rows() || d2.c != o.rows() || d1.r != o.cols() || d1.c != o.cols())
        matrixerror("mult: dimensions");
    mat2 = convEo(bep_mul(convEo(d2), o));
    mat1 = convEo(bep_mul(convEo(d1), o.adjoint()));
}

void transfermats(ModeArray& m1, ModeArray& m2, Cmatrix& m1ff, Cmatrix& m1fb, Cmatrix& m1bf,
                  Cmatrix& m1bb, Cmatrix& m2ff, Cmatrix& m2fb, Cmatrix& m2bf, Cmatrix& m2bb)
{
    if (m1.num <= 0 || m2.num <= 0) return;
    const int n1 = m1.num, n2 = m2.num;
    E_Cmatrix mm, mp;
    bep_transfer(m1, m2, bep_inverse(m1), bep_inverse(m2), mm, mp);
    BepIfBlocks b;
    bep_splitblocks(mm, mp, n1, n2, b);
    m1ff = convEo(b.mmff);
    m1fb = convEo(b.mmfb);
    m1bf = convEo(b.mmbf);
    m1bb = convEo(b.mmbb);
    m2ff = convEo(b.mpff);
    m2fb = convEo(b.mpfb);
    m2bf = convEo(b.mpbf);
    m2bb = convEo(b.mpbb);
}

// ---------------------------------------------------------------- driven solver

// Interface j: b = mmbf c + mmbb d and c = mpff a + mpfb b with the reflection of the
// right part d = t r[j+1] t c (nothing comes back at the last interface, d = 0) give
// b = S (mpff a + mpfb b), S = mmbf + mmbb t r[j+1] t, so r[j] = (I - S mpfb)^-1 S mpff.
//
// A wave din coming in from the right end adds a part that does not depend on a:
// b = r[j] a + q[j]. At the last interface d = din, so q[N] = (I - S mpfb)^-1 mmbb din;
// further left d = t (r[j+1] t c + q[j+1]), so q[j] = (I - S mpfb)^-1 mmbb (t q[j+1]).
// Both solves share one factorisation of I - S mpfb.
std::vector<E_Cmatrix> bepdetail::bep_reflections(const BepInterfaces& ifc, const E_Cvector* din, std::vector<E_Cvector>* q)
{
    const int N = ifc.N;
    std::vector<E_Cmatrix> r(N + 1);
    if (din) q->assign(N + 1, E_Cvector());
    // r[j] alone, or r[j] and q[j] from the right-hand side [S mpff, mmbb g].
    auto solve = [&](int j, const E_Cmatrix& S, const BepIfView& v, const E_Cvector& g) {
        const E_Cmatrix sf = bep_mul(S, *v.mpff);
        if (!din) {
            r[j] = bep_solveIminus(bep_mul(S, *v.mpfb), sf);
        } else {
            E_Cmatrix rhs(sf.rows(), sf.cols() + 1);
            rhs.leftCols(sf.cols()) = sf;
            rhs.col(sf.cols()) = (*v.mmbb) * g;
            const E_Cmatrix x = bep_solveIminus(bep_mul(S, *v.mpfb), rhs);
            r[j] = x.leftCols(sf.cols());
            (*q)[j] = x.col(sf.cols());
            if (!bep_finite((*q)[j])) bep_error("bepsim: interface %d: singular system", j);
        }
        if (!bep_finite(r[j])) bep_error("bepsim: interface %d: singular system", j);
        std::fputc('.', stderr);
    };
    {
        const BepIfView v = ifc.at(N);
        solve(N, *v.mmbf, v, din ? *din : E_Cvector());
    }
    for (int i = N - 1; i >= 0; --i) {
        const BepIfView v = ifc.at(i);
        const E_Cvector& t = ifc.t[i + 1];
        const E_Cmatrix trt = t.asDiagonal() * r[i + 1] * t.asDiagonal();
        const E_Cmatrix S = *v.mmbf + bep_mul(*v.mmbb, trt);
        solve(i, S, v, din ? E_Cvector(t.cwiseProduct((*q)[i + 1])) : E_Cvector());
    }
    return r;
}

void BepField::bepsim(Cmatrix* tm_m, Cmatrix* tm_p)
{
    std::fputs("BEP (", stderr);
    const int N = s.nz;
    if (N < -1) bepfielderror("bepsim: nz < -1");
    if (nums != N + 2) bepfielderror("bepsim: structure mismatch");
    std::fprintf(stderr, "%d x", N + 2);
    for (int i = 0; i <= N + 1; ++i) {
        if (marr[i].num < 1) bep_error("bepsim: no modes in segment %d", i);
    }
    s.checkboundaries();
    const int n0 = marr[0].num;
    if (afr[0].nel != n0) bepfielderror("bepsim: dimensions 0");
    // The wave coming in from the right end; an amplitude vector that was never set
    // (length 0) or holds only zeros is no input (the solution is then bit for bit that
    // of the left input alone), one that is not a number is.
    const Cvector rin = abl[N + 1];
    if (rin.nel != 0 && rin.nel != marr[N + 1].num) bep_error("bepsim: dimensions %d", N + 1);
    bool fromright = false;
    for (int k = 0; k < rin.nel; ++k) fromright = fromright || !(rin(k).sqabs() == 0.0);
    // Every amplitude vector starts at zero; the sweep below overwrites the ones it
    // computes, the rest (the left ends of segment 0, the right end of the last segment)
    // stay zero, and the two inputs are put back at the end.
    abr[0] = Cvector(n0);
    afl[0] = Cvector(n0);
    abl[0] = Cvector(n0);
    for (int i = 1; i <= N + 1; ++i) {
        const int n = marr[i].num;
        afl[i] = Cvector(n);
        afr[i] = Cvector(n);
        abl[i] = Cvector(n);
        abr[i] = Cvector(n);
    }
    bep_printcounts(marr, N + 2, false);

    if (N == -1) {
        // One homogeneous segment: the input is the field itself, referenced at z = 0.
        afl[0] = afr[0];
        afr[0] = Cvector(n0);
        if (fromright) abl[0] = rin;
        return;
    }

    // Inverse overlap matrices first: their sharing (idd) also tells which segments have
    // equal mode sets, so that equal sets share one vector of power scales.
    BepInterfaces ifc;
    ifc.overlapinverses(marr, N);
    std::vector<E_Dvector> p(N + 2);
    for (int j = 0; j < N + 2; ++j) p[j] = (ifc.idd[j] == j) ? bep_powerscales(marr[j]) : p[ifc.idd[j]];

    const bool supplied = tm_m != nullptr && tm_p != nullptr;
    ifc.interfaces(marr, supplied ? tm_m : nullptr, supplied ? tm_p : nullptr, "bepsim");
    ifc.releaseinverses();
    std::fputc(':', stderr);
    ifc.propfactors(marr, s.hz);
    if (N >= 1) std::fputc('.', stderr);

    // The right input in the modes' own normalisation, and its parts q[j] of the
    // backward waves leaving every interface to the left.
    std::vector<E_Cvector> q;
    E_Cvector din;
    if (fromright) din = convEo(rin).cwiseQuotient(p[N + 1].cast<cplx>());
    std::vector<E_Cmatrix> r = bep_reflections(ifc, fromright ? &din : nullptr, &q);

    // Forward sweep in the modes' own normalisation.
    E_Cvector fr = convEo(afr[0]).cwiseQuotient(p[0].cast<cplx>());
    E_Cvector br = r[0] * fr;
    if (fromright) br += q[0];
    r[0].resize(0, 0);
    if (!bep_finite(br)) bep_error("bepsim: interface %d: amplitudes not finite", 0);
    abr[0] = convEo(E_Cvector(br.cwiseProduct(p[0].cast<cplx>())));
    for (int i = 1; i <= N; ++i) {
        const BepIfView v = ifc.at(i - 1);
        const E_Cvector& t = ifc.t[i];
        const E_Cvector fl = (*v.mpff) * fr + (*v.mpfb) * br;
        fr = t.cwiseProduct(fl);
        br = r[i] * fr;
        if (fromright) br += q[i];
        r[i].resize(0, 0);
        const E_Cvector bl = t.cwiseProduct(br);
        if (!bep_finite(fl) || !bep_finite(br)) bep_error("bepsim: interface %d: amplitudes not finite", i - 1);
        const E_Cvector pi = p[i].cast<cplx>();
        afl[i] = convEo(E_Cvector(fl.cwiseProduct(pi)));
        afr[i] = convEo(E_Cvector(fr.cwiseProduct(pi)));
        abr[i] = convEo(E_Cvector(br.cwiseProduct(pi)));
        abl[i] = convEo(E_Cvector(bl.cwiseProduct(pi)));
        std::fputc('.', stderr);
    }
    {
        const BepIfView v = ifc.at(N);
        const E_Cvector fl = (*v.mpff) * fr + (*v.mpfb) * br;
        if (!bep_finite(fl)) bep_error("bepsim: interface %d: amplitudes not finite", N);
        afl[N + 1] = convEo(E_Cvector(fl.cwiseProduct(p[N + 1].cast<cplx>())));
    }
    if (fromright) abl[N + 1] = rin;
    // afr[0] keeps the input: dividing by and multiplying with the same scale.
    std::fputs(" Ok.\n", stderr);
}

void BepField::bepsim()
{
    bepsim(nullptr, nullptr);
}

void BepField::bepsim(Cvector& inp, Cvector& ref, Cvector& trans)
{
    setf(0, SBRIGHT, inp);
    bepsim();
    ref = b(0, SBRIGHT);
    trans = f(s.nz + 1, SBLEFT);
}

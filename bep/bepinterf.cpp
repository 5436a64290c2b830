// Interface preparation of the bidirectional solvers: overlap matrices of mode sets,
// interface transfer matrices and their reuse, propagation factors.

#include "bep/bepinterf.h"

#include <cmath>
#include <cstdio>

#include <Eigen/LU>

#include "bep/bepfld.h"
#include "slab/vosko.h"

namespace bepdetail {

namespace {
typedef std::complex<double> cplx;

inline cplx sc(const Complex& z) { return cplx(z.re, z.im); }
}  // namespace

void bep_error(const char* fmt, int k)
{
    char m[200];
    std::snprintf(m, sizeof(m), fmt, k);
    bepfielderror(m);
}

bool bep_finite(const E_Cmatrix& m)
{
    const cplx* d = m.data();
    for (Eigen::Index p = 0; p < m.size(); ++p)
        if (!std::isfinite(d[p].real()) || !std::isfinite(d[p].imag())) return false;
    return true;
}

bool bep_finite(const E_Cvector& v)
{
    for (Eigen::Index p = 0; p < v.size(); ++p)
        if (!std::isfinite(v(p).real()) || !std::isfinite(v(p).imag())) return false;
    return true;
}

E_Cmatrix bep_mul(const E_Cmatrix& a, const E_Cmatrix& b)
{
    const Eigen::Index m = a.rows(), k = a.cols(), n = b.cols();
    if (m * k * n < 32768) return a * b;
    const E_Dmatrix ar = a.real(), ai = a.imag(), br = b.real(), bi = b.imag();
    E_Dmatrix re(m, n), im(m, n);
    re.noalias() = ar * br;
    re.noalias() -= ai * bi;
    im.noalias() = ar * bi;
    im.noalias() += ai * br;
    E_Cmatrix c(m, n);
    c.real() = re;
    c.imag() = im;
    return c;
}

E_Cmatrix bep_solveIminus(const E_Cmatrix& a, const E_Cmatrix& b)
{
    E_Cmatrix m = -a;
    m.diagonal().array() += cplx(1.0, 0.0);
    return Eigen::PartialPivLU<E_Cmatrix>(m).solve(b);
}

namespace {
// Signed factor f of component cp of a scalar mode whose component is f times the
// principal profile (as Mode::integrate applies it), or 0 when it is not of that kind.
double profilefactor(const Mode& m, Fcomp cp)
{
    if (m.zero(cp) || m.sfd(cp) != 1 || m.dnq(cp) != 0) return 0.0;
    return m.evi(cp) ? -m.fac(cp) : m.fac(cp);
}

// The four overlaps of a and b (as bidir_overlaps). For two scalar TE modes both field
// products, Ey_a Hx_b and Hx_a Ey_b, are constant multiples of the one integral of the
// two principal profiles, which is computed once; other modes go to bidir_overlaps.
void pairoverlaps(const Mode& a, const Mode& b, Complex& off, Complex& ofb, Complex& obf,
                  Complex& obb)
{
    if (a.vM || b.vM || a.pol != TE || b.pol != TE || !a.zero(EX) || !b.zero(EX) ||
        !a.zero(HY) || !b.zero(HY)) {
        bidir_overlaps(a, b, off, ofb, obf, obb);
        return;
    }
    const double ea = profilefactor(a, EY), ha = profilefactor(a, HX);
    const double eb = profilefactor(b, EY), hb = profilefactor(b, HX);
    if (ea == 0.0 || ha == 0.0 || eb == 0.0 || hb == 0.0) {
        bidir_overlaps(a, b, off, ofb, obf, obb);
        return;
    }
    const double I = a.integrate(FLD, b, FLD, Interval(-OUTER_EXTENT, OUTER_EXTENT));
    // (E_a x H_b).z = -Ey_a Hx_b, (H_a x E_b).z = -Hx_a Ey_b; the transverse magnetic field
    // of an evanescent mode is imaginary relative to its electric field.
    const double eh = -(ea * hb * I), he = -(ha * eb * I);
    const Complex pa = (a.ppt == EVANESC) ? Complex(0.0, 1.0) : Complex(1.0, 0.0);
    const Complex pb = (b.ppt == EVANESC) ? Complex(0.0, 1.0) : Complex(1.0, 0.0);
    const Complex ca = pb * eh;
    const Complex cb = pa.conj() * he;
    off = (ca + cb) * 0.25;
    ofb = (cb - ca) * 0.25;
    obf = (ca - cb) * 0.25;
    obb = (-ca - cb) * 0.25;
}

// 1 when the 2 n2 x 2 n1 matrix o is [[A, B], [-B, -A]] exactly.
bool splitform(const E_Cmatrix& o, Eigen::Index n2, Eigen::Index n1)
{
    for (Eigen::Index j = 0; j < n1; ++j)
        for (Eigen::Index i = 0; i < n2; ++i) {
            if (o(n2 + i, j) != -o(i, n1 + j)) return false;
            if (o(n2 + i, n1 + j) != -o(i, j)) return false;
        }
    return true;
}

// d O for an inverse d in split form and a cross overlap matrix o = [[A, B], [-B, -A]]
// (n2 x n1 blocks).
E_Cmatrix splitproduct(const BepInv& d, const E_Cmatrix& o, Eigen::Index n2, Eigen::Index n1)
{
    const E_Cmatrix pa = bep_mul(d.pinv, E_Cmatrix(o.block(0, 0, n2, n1) + o.block(0, n1, n2, n1)));
    const E_Cmatrix ma = bep_mul(d.minv, E_Cmatrix(o.block(0, 0, n2, n1) - o.block(0, n1, n2, n1)));
    E_Cmatrix r(2 * n2, 2 * n1);
    r.block(0, 0, n2, n1) = 0.5 * (pa + ma);
    r.block(0, n1, n2, n1) = 0.5 * (pa - ma);
    r.block(n2, 0, n2, n1) = r.block(0, n1, n2, n1);
    r.block(n2, n1, n2, n1) = r.block(0, 0, n2, n1);
    return r;
}
}  // namespace

// The overlap matrix of one set is Hermitian: overlap(l, dl, m, dm) is the conjugate of
// overlap(m, dm, l, dl), since 1/4 (E_l* x H_m + E_m x H_l*) . ez is. Only the pairs
// l <= m are integrated; the blocks [[ff, fb], [bf, bb]] then give ff(m, l) = ff(l, m)*,
// fb(m, l) = bf(l, m)*, bf(m, l) = fb(l, m)*, bb(m, l) = bb(l, m)*.
BepInv bep_inverse(ModeArray& ma)
{
    const int n = ma.num;
    E_Cmatrix o(2 * n, 2 * n);
    Complex ff, fb, bf, bb;
    for (int m = 0; m < n; ++m)
        for (int l = 0; l <= m; ++l) {
            pairoverlaps(ma(l), ma(m), ff, fb, bf, bb);
            o(l, m) = sc(ff);
            o(l, n + m) = sc(fb);
            o(n + l, m) = sc(bf);
            o(n + l, n + m) = sc(bb);
            if (l == m) continue;
            o(m, l) = std::conj(sc(ff));
            o(m, n + l) = std::conj(sc(bf));
            o(n + m, l) = std::conj(sc(fb));
            o(n + m, n + l) = std::conj(sc(bb));
        }
    BepInv d;
    if (n == 0) {
        d.full = o;
        return d;
    }
    if (!splitform(o, n, n)) {
        d.full = Eigen::PartialPivLU<E_Cmatrix>(o).inverse();
        return d;
    }
    d.split = true;
    d.pinv = Eigen::PartialPivLU<E_Cmatrix>(E_Cmatrix(o.block(0, 0, n, n) + o.block(0, n, n, n))).inverse();
    d.minv = Eigen::PartialPivLU<E_Cmatrix>(E_Cmatrix(o.block(0, 0, n, n) - o.block(0, n, n, n))).inverse();
    d.full.resize(2 * n, 2 * n);
    d.full.block(0, 0, n, n) = 0.5 * (d.minv + d.pinv);
    d.full.block(0, n, n, n) = 0.5 * (d.minv - d.pinv);
    d.full.block(n, 0, n, n) = -d.full.block(0, n, n, n);
    d.full.block(n, n, n, n) = -d.full.block(0, 0, n, n);
    return d;
}

E_Cmatrix bep_orthomat_inv(ModeArray& ma)
{
    return bep_inverse(ma).full;
}

void bep_transfer(ModeArray& m1, ModeArray& m2, const BepInv& d1, const BepInv& d2, E_Cmatrix& mm,
                  E_Cmatrix& mp)
{
    const Eigen::Index n1 = m1.num, n2 = m2.num;
    const E_Cmatrix o = bep_overlapmat(m2, m1);
    // O^H = [[A^H, -B^H], [B^H, -A^H]] keeps the form of O.
    const E_Cmatrix oh = o.adjoint();
    const bool so = splitform(o, n2, n1);
    mp = (so && d2.split) ? splitproduct(d2, o, n2, n1) : bep_mul(d2.full, o);
    mm = (so && d1.split) ? splitproduct(d1, oh, n1, n2) : bep_mul(d1.full, oh);
}

E_Cmatrix bep_overlapmat(ModeArray& m2, ModeArray& m1)
{
    const int n2 = m2.num, n1 = m1.num;
    E_Cmatrix o(2 * n2, 2 * n1);
    Complex ff, fb, bf, bb;
    for (int m = 0; m < n1; ++m)
        for (int l = 0; l < n2; ++l) {
            pairoverlaps(m2(l), m1(m), ff, fb, bf, bb);
            o(l, m) = sc(ff);
            o(l, n1 + m) = sc(fb);
            o(n2 + l, m) = sc(bf);
            o(n2 + l, n1 + m) = sc(bb);
        }
    return o;
}

void bep_splitblocks(const E_Cmatrix& mm, const E_Cmatrix& mp, int nl, int nr, BepIfBlocks& b)
{
    b.mmff = mm.block(0, 0, nl, nr);
    b.mmfb = mm.block(0, nr, nl, nr);
    b.mmbf = mm.block(nl, 0, nl, nr);
    b.mmbb = mm.block(nl, nr, nl, nr);
    b.mpff = mp.block(0, 0, nr, nl);
    b.mpfb = mp.block(0, nl, nr, nl);
    b.mpbf = mp.block(nr, 0, nr, nl);
    b.mpbb = mp.block(nr, nl, nr, nl);
}

void BepInterfaces::overlapinverses(ModeArray* marr, int nz)
{
    N = nz;
    const int ns = N + 2;
    idd.assign(ns, 0);
    filld.assign(ns, 0);
    dmat.assign(ns, BepInv());
    for (int j = 0; j < ns; ++j) {
        int found = -1;
        for (int o = 0; o < j && found < 0; ++o)
            if (filld[o] == 1 && marr[o].equal(marr[j]) == 1) found = o;
        if (found >= 0) {
            idd[j] = found;
            continue;
        }
        dmat[j] = bep_inverse(marr[j]);
        std::fputc('.', stderr);
        idd[j] = j;
        filld[j] = 1;
    }
}

// A vectorial mode at its cutoff (betaq = 0 to rounding; the spectrum gives it the band
// edge cutoffband) with ky != 0 has kz = -i ky, so its in-plane wavevector (ky, kz) has
// zero length: the TE and TM fields built on it, with components ky / betaq and
// kz / betaq, grow without bound and become parallel, and no finite, independent pair
// exists for the expansion. Ends the process naming the mode, its segment and the remedy.
static void vectorcutoff(ModeArray* marr, int ns, const char* who)
{
    for (int j = 0; j < ns; ++j)
        for (int l = 0; l < marr[j].num; ++l) {
            const Mode& m = marr[j](l);
            if (m.vM == 0) continue;
            const double band = cutoffband(m.wg);
            if (!(m.ky.sqabs() > band) || std::fabs(m.betaq) > band) continue;
            char msg[200];
            std::snprintf(msg, sizeof(msg),
                          "%s: %s of segment %d at cutoff for ky != 0, move a window edge", who,
                          m.ids, j);
            bepfielderror(msg);
        }
}

void BepInterfaces::interfaces(ModeArray* marr, const Cmatrix* tm_m, const Cmatrix* tm_p,
                               const char* who)
{
    vectorcutoff(marr, N + 2, who);
    const int ni = N + 1;
    id.assign(ni, 0);
    fill.assign(ni, 0);
    blk.assign(ni, BepIfBlocks());
    for (int j = 0; j < ni; ++j) {
        // Segments with the same inverse overlap matrix hold equal mode sets.
        int reuse = 0;
        for (int o = 0; o < j && reuse == 0; ++o) {
            if (fill[o] != 1) continue;
            const bool same = idd[o] == idd[j] && idd[o + 1] == idd[j + 1];
            const bool mirr = idd[o] == idd[j + 1] && idd[o + 1] == idd[j];
            if (mirr) reuse = -(o + 1);
            else if (same) reuse = o + 1;
        }
        if (reuse != 0) {
            id[j] = reuse;
            continue;
        }
        const int nl = marr[j].num, nr = marr[j + 1].num;
        if (tm_m != nullptr && tm_p != nullptr) {
            // Supplied matrices: the blocks are cut out as submatrices, so that matrices
            // too small for the two sets end in the block extraction.
            BepIfBlocks& b = blk[j];
            const Cmatrix& mm = tm_m[j];
            const Cmatrix& mp = tm_p[j];
            b.mmff = convEo(mm.submatrix(nl, nr, 0, 0));
            b.mmfb = convEo(mm.submatrix(nl, nr, 0, nr));
            b.mmbf = convEo(mm.submatrix(nl, nr, nl, 0));
            b.mmbb = convEo(mm.submatrix(nl, nr, nl, nr));
            b.mpff = convEo(mp.submatrix(nr, nl, 0, 0));
            b.mpfb = convEo(mp.submatrix(nr, nl, 0, nl));
            b.mpbf = convEo(mp.submatrix(nr, nl, nr, 0));
            b.mpbb = convEo(mp.submatrix(nr, nl, nr, nl));
        } else if (nl > 0 && nr > 0) {
            E_Cmatrix mm, mp;
            bep_transfer(marr[j], marr[j + 1], dinv(j), dinv(j + 1), mm, mp);
            bep_splitblocks(mm, mp, nl, nr, blk[j]);
        } else {
            bep_splitblocks(E_Cmatrix::Zero(2 * nl, 2 * nr), E_Cmatrix::Zero(2 * nr, 2 * nl), nl,
                            nr, blk[j]);
        }
        std::fputc('.', stderr);
        const BepIfBlocks& b = blk[j];
        if (!bep_finite(b.mmff) || !bep_finite(b.mmfb) || !bep_finite(b.mmbf) ||
            !bep_finite(b.mmbb) || !bep_finite(b.mpff) || !bep_finite(b.mpfb) ||
            !bep_finite(b.mpbf) || !bep_finite(b.mpbb)) {
            char f[120];
            std::snprintf(f, sizeof(f), "%s: interface %%d: singular overlap matrix", who);
            bep_error(f, j);
        }
        id[j] = j + 1;
        fill[j] = 1;
    }
}

void BepInterfaces::propfactors(ModeArray* marr, const Dvector& hz)
{
    t.assign(N + 2, E_Cvector());
    for (int i = 1; i <= N; ++i) {
        const double len = hz(i) - hz(i - 1);
        const int n = marr[i].num;
        E_Cvector v(n);
        for (int l = 0; l < n; ++l) v(l) = sc(marr[i](l).efac(FORW, len));
        t[i] = v;
    }
}

void BepInterfaces::releaseinverses()
{
    dmat.clear();
    dmat.shrink_to_fit();
}

BepIfView BepInterfaces::at(int j) const
{
    const int k = (id[j] > 0) ? id[j] - 1 : -id[j] - 1;
    const BepIfBlocks& b = blk[k];
    if (id[j] > 0) return {&b.mmff, &b.mmfb, &b.mmbf, &b.mmbb, &b.mpff, &b.mpfb, &b.mpbf, &b.mpbb};
    return {&b.mpff, &b.mpfb, &b.mpbf, &b.mpbb, &b.mmff, &b.mmfb, &b.mmbf, &b.mmbb};
}

BepSBlocks bep_ifscatter(const BepIfView& v)
{
    BepSBlocks j;
    const E_Cmatrix& pff = *v.mpff;
    const E_Cmatrix& pfb = *v.mpfb;
    const E_Cmatrix& mbf = *v.mmbf;
    const E_Cmatrix& mbb = *v.mmbb;
    const Eigen::Index nl = pff.cols(), nr = pff.rows();
    // (I - mpfb mmbf) [jff jfb] = [mpff, mpfb mmbb]
    {
        E_Cmatrix rhs(nr, nl + nr);
        rhs.leftCols(nl) = pff;
        rhs.rightCols(nr) = bep_mul(pfb, mbb);
        const E_Cmatrix x = bep_solveIminus(bep_mul(pfb, mbf), rhs);
        j.ff = x.leftCols(nl);
        j.fb = x.rightCols(nr);
    }
    // (I - mmbf mpfb) [jbf jbb] = [mmbf mpff, mmbb]
    {
        E_Cmatrix rhs(nl, nl + nr);
        rhs.leftCols(nl) = bep_mul(mbf, pff);
        rhs.rightCols(nr) = mbb;
        const E_Cmatrix x = bep_solveIminus(bep_mul(mbf, pfb), rhs);
        j.bf = x.leftCols(nl);
        j.bb = x.rightCols(nr);
    }
    return j;
}

BepSBlocks bep_combine(const BepSBlocks& K, const E_Cvector& t, const BepSBlocks& J,
                       BepSBlocks* aux)
{
    // X = Kfb T, Y = Jbf T (columns scaled by the propagation factors).
    const E_Cmatrix X = K.fb * t.asDiagonal();
    const E_Cmatrix Y = J.bf * t.asDiagonal();
    const Eigen::Index n0 = K.ff.cols(), nm = K.ff.rows(), nr = J.bb.cols();
    BepSBlocks a;
    {
        // (I - X Y) [aff afb] = [Kff, X Jbb]
        E_Cmatrix rhs(nm, n0 + nr);
        rhs.leftCols(n0) = K.ff;
        rhs.rightCols(nr) = bep_mul(X, J.bb);
        const E_Cmatrix x = bep_solveIminus(bep_mul(X, Y), rhs);
        a.ff = x.leftCols(n0);
        a.fb = x.rightCols(nr);
    }
    {
        // (I - Y X) [abf abb] = [Y Kff, Jbb]
        E_Cmatrix rhs(nm, n0 + nr);
        rhs.leftCols(n0) = bep_mul(Y, K.ff);
        rhs.rightCols(nr) = J.bb;
        const E_Cmatrix x = bep_solveIminus(bep_mul(Y, X), rhs);
        a.bf = x.leftCols(n0);
        a.bb = x.rightCols(nr);
    }
    BepSBlocks k;
    const E_Cmatrix JffT = J.ff * t.asDiagonal();
    const E_Cmatrix KbbT = K.bb * t.asDiagonal();
    k.ff = bep_mul(JffT, a.ff);
    k.fb = J.fb + bep_mul(JffT, a.fb);
    k.bf = K.bf + bep_mul(KbbT, a.bf);
    k.bb = bep_mul(KbbT, a.bb);
    if (aux != nullptr) *aux = std::move(a);
    return k;
}

}  // namespace bepdetail

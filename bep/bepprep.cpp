// Preparation blocks for the quadridirectional and Floquet-Bloch solvers.
//
// The structure is read as three parts: interface 0 with segments 0 and 1, the inner
// part from the right end of segment 1 to the left end of segment N (interfaces 1 .. N-1
// and the segments between them), and interface N with segments N and N+1. With a1 the
// forward amplitudes entering the inner part at the right end of segment 1 and bN the
// backward ones entering at the left end of segment N, the inner part answers with
// fN = kff a1 + kfb bN (forward, left end of segment N) and b1 = kbf a1 + kbb bN
// (backward, right end of segment 1); every segment m between gives its forward
// amplitudes at the left end as iff[m] a1 + ifb[m] bN and its backward amplitudes at the
// right end as ibf[m] a1 + ibb[m] bN. All in the modes' own normalisation.

#include "bep/bepprep.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "bep/bepfld.h"
#include "bep/bepinterf.h"

using namespace bepdetail;

namespace {

// Banner "BEP (<segments> x" and the structure checks.
void prephead(int N, int nums)
{
    std::fputs("BEP (", stderr);
    if (N < 3) bepfielderror("quepsetup: nz < 3");
    if (nums != N + 2) bepfielderror("quepsetup: structure mismatch");
    std::fprintf(stderr, "%d x", N + 2);
}

// The amplitude vectors the solvers fill, zeroed to their mode counts; the inputs afr[0]
// and abl[N+1] stay and must match the outer sets.
void zeroamplitudes(ModeArray* marr, int N, Cvector* afl, Cvector* afr, Cvector* abl,
                    Cvector* abr)
{
    const int n0 = marr[0].num;
    if (afr[0].nel != n0) bepfielderror("quepsetup: dimensions 0");
    abr[0] = Cvector(n0);
    afl[0] = Cvector(n0);
    abl[0] = Cvector(n0);
    for (int i = 1; i <= N; ++i) {
        const int n = marr[i].num;
        afl[i] = Cvector(n);
        afr[i] = Cvector(n);
        abl[i] = Cvector(n);
        abr[i] = Cvector(n);
    }
    const int nR = marr[N + 1].num;
    if (abl[N + 1].nel != nR) bepfielderror("quepsetup: dimensions nz+1");
    afl[N + 1] = Cvector(nR);
    afr[N + 1] = Cvector(nR);
    abr[N + 1] = Cvector(nR);
    bep_printcounts(marr, N + 2, true);
}

// The outer interfaces 0 and N: the inverse overlap matrices of the segments beside them
// and the blocks that give the outgoing waves (mmbf, mmbb: backward on the left side;
// mpff, mpfb: forward on the right side).
void outerblocks(BepInterfaces& ifc, ModeArray* marr, int N, bepdetail::Prep& p)
{
    ifc.overlapinverses(marr, N);
    p.d0 = convEo(ifc.dinv(0).full);
    p.d1 = convEo(ifc.dinv(1).full);
    p.dN = convEo(ifc.dinv(N).full);
    p.dNp = convEo(ifc.dinv(N + 1).full);
    ifc.interfaces(marr, nullptr, nullptr, "quepsetup");
    ifc.releaseinverses();
    {
        const BepIfView v = ifc.at(0);
        p.m0mbf = convEo(*v.mmbf);
        p.m0mbb = convEo(*v.mmbb);
        p.m0pff = convEo(*v.mpff);
        p.m0pfb = convEo(*v.mpfb);
    }
    {
        const BepIfView v = ifc.at(N);
        p.mNmbf = convEo(*v.mmbf);
        p.mNmbb = convEo(*v.mmbb);
        p.mNpff = convEo(*v.mpff);
        p.mNpfb = convEo(*v.mpfb);
    }
}

// Forward factors t_m = exp(-i beta d_m) of the inner segments 1 .. N.
void propfactors(BepInterfaces& ifc, ModeArray* marr, const Dvector& hz, int N, bepdetail::Prep& p)
{
    std::fputc(':', stderr);
    ifc.propfactors(marr, hz);
    std::fputc('.', stderr);
    p.t1 = convEo(ifc.t[1]);
    for (int m = 2; m <= N - 1; ++m) p.tx[m] = convEo(ifc.t[m]);
    p.tN = convEo(ifc.t[N]);
}

// The inner part, interfaces 1 .. N-1 combined left to right into K = (kff, kfb, kbf,
// kbb); aux[i] keeps the partial blocks that segment i+1 (i = 1 .. N-2) needs.
std::vector<BepSBlocks> innerpart(BepInterfaces& ifc, int N, bepdetail::Prep& p)
{
    std::vector<BepSBlocks> J;
    std::vector<int> jx;
    bep_ifscatterall(ifc, 1, N - 1, J, jx);
    ifc.blk.clear();

    std::vector<BepSBlocks> aux(N);
    BepSBlocks K = J[jx[1]];
    for (int i = 1; i <= N - 2; ++i) {
        K = bep_combine(K, ifc.t[i + 1], J[jx[i + 1]], &aux[i]);
        if (!bep_finite(K))
            bep_error("quepsetup: interface %d: singular system", i + 1);
        std::fputc('.', stderr);
    }
    J.clear();
    p.kff = convEo(K.ff);
    p.kfb = convEo(K.fb);
    p.kbf = convEo(K.bf);
    p.kbb = convEo(K.bb);
    return aux;
}

// Segment matrices from segment N-1 back to segment 2: the backward amplitudes that
// arrive at the left end of segment m+1 are t_{m+1} times those at its right end, so
// I_m = (a.ff + a.fb t I_{m+1}^bf, a.fb t I_{m+1}^bb, a.bf + a.bb t I_{m+1}^bf,
// a.bb t I_{m+1}^bb) with a = aux[m-1] and t = diag(t_{m+1}).
void segmentmatrices(const BepInterfaces& ifc, std::vector<BepSBlocks>& aux, int N,
                     bepdetail::Prep& p)
{
    E_Cmatrix Iff = std::move(aux[N - 2].ff);
    E_Cmatrix Ifb = std::move(aux[N - 2].fb);
    E_Cmatrix Ibf = std::move(aux[N - 2].bf);
    E_Cmatrix Ibb = std::move(aux[N - 2].bb);
    p.iff[N - 1] = convEo(Iff);
    p.ifb[N - 1] = convEo(Ifb);
    p.ibf[N - 1] = convEo(Ibf);
    p.ibb[N - 1] = convEo(Ibb);
    for (int m = N - 2; m >= 2; --m) {
        const BepSBlocks& a = aux[m - 1];
        const E_Cmatrix tbf = ifc.t[m + 1].asDiagonal() * Ibf;
        const E_Cmatrix tbb = ifc.t[m + 1].asDiagonal() * Ibb;
        E_Cmatrix nff = a.ff + bep_mul(a.fb, tbf);
        E_Cmatrix nfb = bep_mul(a.fb, tbb);
        E_Cmatrix nbf = a.bf + bep_mul(a.bb, tbf);
        E_Cmatrix nbb = bep_mul(a.bb, tbb);
        Iff = std::move(nff);
        Ifb = std::move(nfb);
        Ibf = std::move(nbf);
        Ibb = std::move(nbb);
        p.iff[m] = convEo(Iff);
        p.ifb[m] = convEo(Ifb);
        p.ibf[m] = convEo(Ibf);
        p.ibb[m] = convEo(Ibb);
    }
}

}  // namespace

void BepField::prepareblocks(bepdetail::Prep& p)
{
    const int N = s.nz;
    zeroamplitudes(marr, N, afl, afr, abl, abr);
    BepInterfaces ifc;
    outerblocks(ifc, marr, N, p);
    propfactors(ifc, marr, s.hz, N, p);
    std::vector<BepSBlocks> aux = innerpart(ifc, N, p);
    segmentmatrices(ifc, aux, N, p);
    std::fputs(" Ok.\n", stderr);
}

void BepField::quepsetup(bepdetail::Prep& p)
{
    prephead(s.nz, nums);
    if (static_cast<int>(p.iff.size()) < s.nz) bepfielderror("quepsetup: segment arrays missing");
    prepareblocks(p);
}

void BepField::quepsetup(Cmatrix& m0mbf, Cmatrix& m0mbb, Cmatrix& m0pff, Cmatrix& m0pfb,
                         Cvector& t1, Cmatrix& d0, Cmatrix& d1, Cmatrix& mNmbf, Cmatrix& mNmbb,
                         Cmatrix& mNpff, Cmatrix& mNpfb, Cvector& tN, Cmatrix& dN, Cmatrix& dNp,
                         Cmatrix& kff, Cmatrix& kfb, Cmatrix& kbf, Cmatrix& kbb, Cmatrix* iff,
                         Cmatrix* ifb, Cmatrix* ibf, Cmatrix* ibb, Cvector* tx)
{
    const int N = s.nz;
    prephead(N, nums);
    if (iff == nullptr || ifb == nullptr || ibf == nullptr || ibb == nullptr || tx == nullptr)
        bepfielderror("quepsetup: segment arrays missing");
    bepdetail::Prep p(N);
    prepareblocks(p);
    m0mbf = std::move(p.m0mbf);
    m0mbb = std::move(p.m0mbb);
    m0pff = std::move(p.m0pff);
    m0pfb = std::move(p.m0pfb);
    t1 = std::move(p.t1);
    d0 = std::move(p.d0);
    d1 = std::move(p.d1);
    mNmbf = std::move(p.mNmbf);
    mNmbb = std::move(p.mNmbb);
    mNpff = std::move(p.mNpff);
    mNpfb = std::move(p.mNpfb);
    tN = std::move(p.tN);
    dN = std::move(p.dN);
    dNp = std::move(p.dNp);
    kff = std::move(p.kff);
    kfb = std::move(p.kfb);
    kbf = std::move(p.kbf);
    kbb = std::move(p.kbb);
    for (int m = 2; m <= N - 1; ++m) {
        iff[m] = std::move(p.iff[m]);
        ifb[m] = std::move(p.ifb[m]);
        ibf[m] = std::move(p.ibf[m]);
        ibb[m] = std::move(p.ibb[m]);
        tx[m] = std::move(p.tx[m]);
    }
}

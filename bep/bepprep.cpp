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

#include <cstdio>
#include <vector>

#include "bep/bepfld.h"
#include "bep/bepinterf.h"

void BepField::quepsetup(Cmatrix& m0mbf, Cmatrix& m0mbb, Cmatrix& m0pff, Cmatrix& m0pfb,
                         Cvector& t1, Cmatrix& d0, Cmatrix& d1, Cmatrix& mNmbf, Cmatrix& mNmbb,
                         Cmatrix& mNpff, Cmatrix& mNpfb, Cvector& tN, Cmatrix& dN, Cmatrix& dNp,
                         Cmatrix& kff, Cmatrix& kfb, Cmatrix& kbf, Cmatrix& kbb, Cmatrix* iff,
                         Cmatrix* ifb, Cmatrix* ibf, Cmatrix* ibb, Cvector* tx)
{
    std::fputs("BEP (", stderr);
    const int N = s.nz;
    if (N < 3) bepfielderror("quepsetup: nz < 3");
    if (nums != N + 2) bepfielderror("quepsetup: structure mismatch");
    std::fprintf(stderr, "%d x", N + 2);
    if (iff == nullptr || ifb == nullptr || ibf == nullptr || ibb == nullptr || tx == nullptr)
        bepfielderror("quepsetup: segment arrays missing");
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

    BepInterfaces ifc;
    ifc.overlapinverses(marr, N);
    d0 = convEo(ifc.dinv(0).full);
    d1 = convEo(ifc.dinv(1).full);
    dN = convEo(ifc.dinv(N).full);
    dNp = convEo(ifc.dinv(N + 1).full);
    ifc.interfaces(marr, nullptr, nullptr, "quepsetup");
    ifc.releaseinverses();
    {
        const BepIfView v = ifc.at(0);
        m0mbf = convEo(*v.mmbf);
        m0mbb = convEo(*v.mmbb);
        m0pff = convEo(*v.mpff);
        m0pfb = convEo(*v.mpfb);
    }
    {
        const BepIfView v = ifc.at(N);
        mNmbf = convEo(*v.mmbf);
        mNmbb = convEo(*v.mmbb);
        mNpff = convEo(*v.mpff);
        mNpfb = convEo(*v.mpfb);
    }

    std::fputc(':', stderr);
    ifc.propfactors(marr, s.hz);
    std::fputc('.', stderr);
    t1 = convEo(ifc.t[1]);
    for (int m = 2; m <= N - 1; ++m) tx[m] = convEo(ifc.t[m]);
    tN = convEo(ifc.t[N]);

    // Inner interfaces 1 .. N-1.
    std::vector<BepSBlocks> J;
    std::vector<int> jx;
    bep_ifscatterall(ifc, 1, N - 1, J, jx);
    ifc.blk.clear();

    // Left-to-right combination; aux[i] belongs to segment i+1 (i = 1 .. N-2).
    std::vector<BepSBlocks> aux(N);
    BepSBlocks K = J[jx[1]];
    for (int i = 1; i <= N - 2; ++i) {
        K = bep_combine(K, ifc.t[i + 1], J[jx[i + 1]], &aux[i]);
        if (!bep_finite(K))
            bep_error("quepsetup: interface %d: singular system", i + 1);
        std::fputc('.', stderr);
    }
    J.clear();
    kff = convEo(K.ff);
    kfb = convEo(K.fb);
    kbf = convEo(K.bf);
    kbb = convEo(K.bb);

    // Segment matrices from segment N-1 back to segment 2: the backward amplitudes that
    // arrive at the left end of segment m+1 are t_{m+1} times those at its right end.
    E_Cmatrix Iff = std::move(aux[N - 2].ff);
    E_Cmatrix Ifb = std::move(aux[N - 2].fb);
    E_Cmatrix Ibf = std::move(aux[N - 2].bf);
    E_Cmatrix Ibb = std::move(aux[N - 2].bb);
    iff[N - 1] = convEo(Iff);
    ifb[N - 1] = convEo(Ifb);
    ibf[N - 1] = convEo(Ibf);
    ibb[N - 1] = convEo(Ibb);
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
        iff[m] = convEo(Iff);
        ifb[m] = convEo(Ifb);
        ibf[m] = convEo(Ibf);
        ibb[m] = convEo(Ibb);
    }
    std::fputs(" Ok.\n", stderr);
}

// Crossing overlaps of a bidirectional field: the overlaps of the field's whole interior
// with a crossing mode set, on one line across the field, as a linear map of the
// amplitudes that enter the inner region (forward amplitudes of segment 1 at its left
// end, backward amplitudes of segment nz at its right end).

#include <vector>

#include "bep/bepfld.h"
#include "bep/bepinterf.h"

using namespace bepdetail;

namespace {
// The four crossing overlap blocks of the crossing set mh with the modes of one segment
// (M x n each; first letter the direction of mh's mode, second that of the segment's).
void crossblocks(const ModeArray& mh, const ModeArray& mv, double zpos, Interval i,
                 E_Cmatrix& vff, E_Cmatrix& vfb, E_Cmatrix& vbf, E_Cmatrix& vbb)
{
    Cmatrix cff, cfb, cbf, cbb;
    mh.crossoverlap(mv, zpos, i, cff, cfb, cbf, cbb);
    vff = convEo(cff);
    vfb = convEo(cfb);
    vbf = convEo(cbf);
    vbb = convEo(cbb);
}
}  // namespace

Cmatrix BepField::crossoverlap(const ModeArray& mh, double zpos, Cvector& t1, Cvector& tN,
                               Cmatrix& kff, Cmatrix& kfb, Cmatrix& kbf, Cmatrix& kbb,
                               Cmatrix* iff, Cmatrix* ifb, Cmatrix* ibf, Cmatrix* ibb) const
{
    const int N = s.nz;
    // The inner region needs its two outer segments 1 and nz and the blocks between them.
    if (N < 3) bepfielderror("crossoverlap: nz < 3");
    if (nums != N + 2) bepfielderror("crossoverlap: structure mismatch");
    if (iff == nullptr || ifb == nullptr || ibf == nullptr || ibb == nullptr)
        bepfielderror("crossoverlap: segment arrays missing");
    const int M = mh.num, p = marr[1].num, q = marr[N].num;
    if (t1.nel != p || tN.nel != q) bepfielderror("crossoverlap: t1, tN: dimensions");

    // Shapes as the preparation delivers them; others end as a failed product would.
    auto shape = [](const Cmatrix& a, int r, int c) {
        if (a.r != r || a.c != c) matrixerror("mult: dimensions");
    };
    shape(kff, q, p);
    shape(kfb, q, q);
    shape(kbf, p, p);
    shape(kbb, p, q);
    for (int l = 2; l <= N - 1; ++l) {
        shape(iff[l], marr[l].num, p);
        shape(ifb[l], marr[l].num, q);
        shape(ibf[l], marr[l].num, p);
        shape(ibb[l], marr[l].num, q);
    }
    const E_Cvector T1 = convEo(t1), TN = convEo(tN);
    // Blocks with the propagation factors of the inputs applied: X D(t1), X D(tN).
    const E_Cmatrix Kff = convEo(kff) * T1.asDiagonal();
    const E_Cmatrix Kbf = convEo(kbf) * T1.asDiagonal();
    const E_Cmatrix Kfb = convEo(kfb) * TN.asDiagonal();
    const E_Cmatrix Kbb = convEo(kbb) * TN.asDiagonal();

    E_Cmatrix Gff = E_Cmatrix::Zero(M, p), Gbf = E_Cmatrix::Zero(M, p);
    E_Cmatrix Gfb = E_Cmatrix::Zero(M, q), Gbb = E_Cmatrix::Zero(M, q);
    E_Cmatrix vff, vfb, vbf, vbb;
    for (int l = 1; l <= N; ++l) {
        crossblocks(mh, marr[l], zpos, s.segment(l), vff, vfb, vbf, vbb);
        if (l == 1) {
            Gff += vff + vfb * Kbf;
            Gbf += vbf + vbb * Kbf;
            Gfb += vfb * Kbb;
            Gbb += vbb * Kbb;
        } else if (l == N) {
            Gff += vff * Kff;
            Gbf += vbf * Kff;
            Gfb += vff * Kfb + vfb;
            Gbb += vbf * Kfb + vbb;
        } else {
            const E_Cmatrix Iff = convEo(iff[l]) * T1.asDiagonal();
            const E_Cmatrix Ibf = convEo(ibf[l]) * T1.asDiagonal();
            const E_Cmatrix Ifb = convEo(ifb[l]) * TN.asDiagonal();
            const E_Cmatrix Ibb = convEo(ibb[l]) * TN.asDiagonal();
            Gff += vff * Iff + vfb * Ibf;
            Gbf += vbf * Iff + vbb * Ibf;
            Gfb += vff * Ifb + vfb * Ibb;
            Gbb += vbf * Ifb + vbb * Ibb;
        }
    }
    E_Cmatrix g(2 * M, p + q);
    g.block(0, 0, M, p) = Gff;
    g.block(0, p, M, q) = Gfb;
    g.block(M, 0, M, p) = Gbf;
    g.block(M, p, M, q) = Gbb;
    return convEo(g);
}

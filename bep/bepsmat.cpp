// Reflection, transmission and scattering matrices of a segmented structure.
//
// Reference planes: the right end of segment 0 (hz[0]) and the left end of segment N+1
// (hz[N]). With f0 arriving from the left and bR from the right, the outgoing amplitudes
// are fR = kff f0 + kfb bR and b0 = kbf f0 + kbb bR, in the modes' own normalisation.

#include <cstdio>
#include <map>
#include <vector>

#include "bep/bepfld.h"
#include "bep/bepinterf.h"

using namespace bepdetail;

namespace {
// Inverse overlap matrices, interface blocks and propagation factors of the nz = N >= 0
// structure with the boundaries hz, with their progress marks.
void prepare(BepInterfaces& ifc, ModeArray* marr, const Dvector& hz, int N)
{
    ifc.overlapinverses(marr, N);
    ifc.interfaces(marr, nullptr, nullptr, "bepsim");
    ifc.releaseinverses();
    std::fputc(':', stderr);
    ifc.propfactors(marr, hz);
    if (N >= 1) std::fputc('.', stderr);
}
}  // namespace

void BepField::bepsim(Cmatrix& ref, Cmatrix& trans)
{
    std::fputs("BEP (", stderr);
    const int N = s.nz;
    if (N < -1) bepfielderror("bepsim: nz < -1");
    if (nums != N + 2) bepfielderror("bepsim: structure mismatch");
    std::fprintf(stderr, "%d x", N + 2);
    bep_printcounts(marr, N + 2, false);
    const int n0 = marr[0].num;
    if (N == -1) {
        ref = Cmatrix(n0, n0);
        trans.unit(n0);
        return;
    }

    BepInterfaces ifc;
    prepare(ifc, marr, s.hz, N);

    std::vector<E_Cmatrix> r = bep_reflections(ifc);
    ref = convEo(r[0]);

    // Q, R: forward and backward amplitudes at the right end of segment i+1 per f0.
    E_Cmatrix Q = E_Cmatrix::Identity(n0, n0);
    E_Cmatrix R = std::move(r[0]);
    for (int i = 0; i < N; ++i) {
        const BepIfView v = ifc.at(i);
        const E_Cmatrix S = bep_mul(*v.mpff, Q) + bep_mul(*v.mpfb, R);
        Q = ifc.t[i + 1].asDiagonal() * S;
        R = bep_mul(r[i + 1], Q);
        r[i + 1].resize(0, 0);
        std::fputc('.', stderr);
    }
    const BepIfView v = ifc.at(N);
    const E_Cmatrix tr = bep_mul(*v.mpff, Q) + bep_mul(*v.mpfb, R);
    if (!bep_finite(tr)) bep_error("bepsim: interface %d: amplitudes not finite", N);
    trans = convEo(tr);
    std::fputs(" Ok.\n", stderr);
}

// Interface scattering blocks of interfaces j0..j1 (one "." each), computed once per
// distinct (or mirrored) interface: interface j reads J[jx[j]].
void bepdetail::bep_ifscatterall(const BepInterfaces& ifc, int j0, int j1,
                                 std::vector<BepSBlocks>& J, std::vector<int>& jx)
{
    J.clear();
    jx.assign(ifc.N + 1, -1);
    std::map<int, int> done;
    for (int j = j0; j <= j1; ++j) {
        const auto it = done.find(ifc.id[j]);
        if (it != done.end()) jx[j] = it->second;
        else {
            J.push_back(bep_ifscatter(ifc.at(j)));
            const BepSBlocks& b = J.back();
            if (!bep_finite(b))
                bep_error("bepsim: interface %d: singular system", j);
            jx[j] = static_cast<int>(J.size()) - 1;
            done[ifc.id[j]] = jx[j];
        }
        std::fputc('.', stderr);
    }
}

void BepField::bepsim(Cmatrix& kff, Cmatrix& kfb, Cmatrix& kbf, Cmatrix& kbb)
{
    std::fputs("BEP (", stderr);
    const int N = s.nz;
    if (nums != N + 2) bepfielderror("bepsim: structure mismatch");
    if (N < 1) bepfielderror("bepsim: nz < 1");
    std::fprintf(stderr, "%d x", N + 2);
    bep_printcounts(marr, N + 2, true);

    BepInterfaces ifc;
    prepare(ifc, marr, s.hz, N);

    std::vector<BepSBlocks> J;
    std::vector<int> jx;
    bep_ifscatterall(ifc, 0, N, J, jx);
    ifc.blk.clear();

    BepSBlocks K = J[jx[0]];
    for (int i = 0; i < N; ++i) {
        K = bep_combine(K, ifc.t[i + 1], J[jx[i + 1]], nullptr);
        if (!bep_finite(K))
            bep_error("bepsim: interface %d: singular system", i + 1);
        std::fputc('.', stderr);
    }
    kff = convEo(K.ff);
    kfb = convEo(K.fb);
    kbf = convEo(K.bf);
    kbb = convEo(K.bb);
    std::fputs(" Ok.\n", stderr);
}

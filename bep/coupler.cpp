// Long three-segment coupler: input segment (z < 0), coupling segment of length l and
// output segment (z > l), lit from the input side. The guided modes of the coupling
// segment carry light between its ends with perturbed propagation constants,
// exp(-i (beta + p) l) = exp(-i (beta + Re p) l) exp(Im p l); its other modes (the
// radiation field) are excited at either end but never reach the other one.

#include <cmath>
#include <cstdio>

#include <Eigen/LU>

#include "bep/bepfld.h"
#include "bep/bepinterf.h"
#include "matlab/matlvis.h"

namespace {
typedef std::complex<double> cplx;

inline cplx sc(const Complex& z) { return cplx(z.re, z.im); }

// |Sz| of the superposition with forward amplitudes fa and backward amplitudes ba, both
// referenced at z = 0 (Sz = 1/2 Re(Ex Hy* - Ey Hx*)).
double poyntingz(const ModeArray& ma, const Cvector& fa, const Cvector& ba, double x, double z)
{
    return std::fabs(ma.field(fa, ba, SZ, x, z).re);
}
}  // namespace

void long_3segment_coupler(ModeArray& m1, ModeArray& m2, ModeArray& m3, Cvector fpert,
                           Cvector bpert, Cvector amp1_f, double l, Cvector& amp1_b,
                           Cvector& amp3_f, Cvector& amp2_f_a, Cvector& amp2_b_a,
                           Cvector& amp2_f_b, Cvector& amp2_b_b)
{
    std::fputs("Long three segment coupler:\n", stderr);
    const int N1 = m1.num, N2 = m2.num, N3 = m3.num;
    if (N1 <= 0 || N2 <= 0 || N3 <= 0) bepfielderror("long_3segment_coupler: empty mode set");
    if (amp1_f.nel != N1) bepfielderror("long_3segment_coupler: amp1_f: dimensions");

    // Interface projections at z = 0 (m1 | m2) and z = l (m2 | m3).
    const BepInv d1 = bep_inverse(m1), d2 = bep_inverse(m2), d3 = bep_inverse(m3);
    E_Cmatrix P0, Q0, P1, Q1;
    bep_transfer(m1, m2, d1, d2, Q0, P0);
    bep_transfer(m2, m3, d2, d3, Q1, P1);

    // Guided modes: the leading propagating modes with npcB > 0.
    int ng = 0;
    while (ng < N2 && m2(ng).ppt == PROPAG && m2(ng).npcB > 0.0) ++ng;
    const int nr = N2 - ng;
    std::fprintf(stderr, "Coupling segment: %d guided modes,\n", ng);
    std::fprintf(stderr, "                  %d modes in the radiation field.\n", nr);
    std::fputs("    >>> ", stderr);
    if (fpert.nel < ng || bpert.nel < ng)
        bepfielderror("long_3segment_coupler: fpert, bpert: dimensions");

    // Row and column groups: m1, m3 forward f / backward b; m2 forward guided fG,
    // forward radiation fR, backward guided bG, backward radiation bR.
    const int f1 = 0, b1 = N1, fG = 0, fR = ng, bG = N2, bR = N2 + ng, f3 = 0;
    std::fputc('.', stderr);

    // Propagation of the guided modes over l.
    E_Cvector ef(ng), eb(ng), efi(ng), ebi(ng);
    for (int k = 0; k < ng; ++k) {
        const double be = m2(k).beta;
        const Complex pf = Complex(be, 0.0) + fpert(k);
        const Complex pb = Complex(be, 0.0) + bpert(k);
        ef(k) = sc(expmi(pf * l));
        eb(k) = sc(expmi(pb * l));
        efi(k) = sc(expi(pf * l));
        ebi(k) = sc(expi(pb * l));
    }
    std::fputc('.', stderr);

    const E_Cmatrix I1 = E_Cmatrix::Identity(N1, N1), I3 = E_Cmatrix::Identity(N3, N3);
    E_Cmatrix U = I1 - Q0.block(b1, fR, N1, nr) * P0.block(fR, b1, nr, N1);
    const E_Cmatrix A = Q0.block(b1, fG, N1, ng) * efi.asDiagonal() * Q1.block(fG, f3, ng, N3) +
                        Q0.block(b1, bG, N1, ng) * eb.asDiagonal() * Q1.block(bG, f3, ng, N3);
    const E_Cmatrix B = Q0.block(b1, fR, N1, nr) * P0.block(fR, f1, nr, N1);
    const E_Cmatrix C = I3 - P1.block(f3, bR, N3, nr) * Q1.block(bR, f3, nr, N3);
    const E_Cmatrix D = P1.block(f3, fG, N3, ng) * ef.asDiagonal() * P0.block(fG, f1, ng, N1) +
                        P1.block(f3, bG, N3, ng) * ebi.asDiagonal() * P0.block(bG, f1, ng, N1);
    const E_Cmatrix E = P1.block(f3, fG, N3, ng) * ef.asDiagonal() * P0.block(fG, b1, ng, N1) +
                        P1.block(f3, bG, N3, ng) * ebi.asDiagonal() * P0.block(bG, b1, ng, N1);
    std::fputc('.', stderr);
    U = Eigen::PartialPivLU<E_Cmatrix>(U).inverse();

    std::fputc('.', stderr);
    const E_Cmatrix W1 = C - E * U * A;
    std::fputc('.', stderr);
    const Eigen::PartialPivLU<E_Cmatrix> w1lu(W1);
    std::fputc('.', stderr);
    const E_Cmatrix W = w1lu.solve(D + E * U * B);

    std::fputc('.', stderr);
    const E_Cvector p1 = bep_powerscales(m1).cast<cplx>();
    const E_Cvector p2 = bep_powerscales(m2).cast<cplx>();
    const E_Cvector p3 = bep_powerscales(m3).cast<cplx>();
    const E_Cvector a1 = convEo(amp1_f).cwiseQuotient(p1);

    std::fputc('.', stderr);
    const E_Cvector a3 = W * a1;
    const E_Cvector r1 = U * (B * a1) + U * (A * a3);
    if (!bep_finite(a3) || !bep_finite(r1))
        bepfielderror("long_3segment_coupler: singular system");

    std::fputc('.', stderr);
    E_Cvector fa(N2), ba(N2), fb(N2), bb(N2);
    fa.head(ng) = P0.block(fG, f1, ng, N1) * a1 + P0.block(fG, b1, ng, N1) * r1;
    fa.tail(nr) = P0.block(fR, f1, nr, N1) * a1 + P0.block(fR, b1, nr, N1) * r1;
    ba.head(ng) = P0.block(bG, f1, ng, N1) * a1 + P0.block(bG, b1, ng, N1) * r1;
    ba.tail(nr).setZero();
    fb.head(ng) = Q1.block(fG, f3, ng, N3) * a3;
    fb.tail(nr).setZero();
    bb.head(ng) = Q1.block(bG, f3, ng, N3) * a3;
    bb.tail(nr) = Q1.block(bR, f3, nr, N3) * a3;

    std::fputc('.', stderr);
    amp3_f = convEo(E_Cvector(p3.cwiseProduct(a3)));
    amp1_b = convEo(E_Cvector(p1.cwiseProduct(r1)));
    amp2_f_a = convEo(E_Cvector(p2.cwiseProduct(fa)));
    amp2_b_a = convEo(E_Cvector(p2.cwiseProduct(ba)));
    amp2_f_b = convEo(E_Cvector(p2.cwiseProduct(fb)));
    amp2_b_b = convEo(E_Cvector(p2.cwiseProduct(bb)));
    std::fputs(" <<<\n", stderr);
    std::fputs("Ok.\n", stderr);
}

void l3sc_plot(ModeArray& m1, ModeArray& m2, ModeArray& m3, Cvector& amp1_f, Cvector& amp1_b,
               Cvector amp3_f, Cvector& amp2_f_a, Cvector& amp2_b_a, Cvector& amp2_f_b,
               Cvector& amp2_b_b, double l, double xbeg, double xend, double zbeg,
               double zend, int npx, int npz, char ext0, char ext1)
{
    if (m1.num <= 0 || m2.num <= 0 || m3.num <= 0) bepfielderror("l3sc_plot: empty mode set");
    if (npx < 2 || npz < 2) bepfielderror("l3sc_plot: npx, npz < 2");
    if (amp1_f.nel < m1.num || amp1_b.nel < m1.num || amp3_f.nel < m3.num ||
        amp2_f_a.nel < m2.num || amp2_b_a.nel < m2.num || amp2_f_b.nel < m2.num ||
        amp2_b_b.nel < m2.num)
        bepfielderror("l3sc_plot: amplitude vectors: dimensions");

    char name[20] = "l3scxxI.m";
    name[4] = ext0;
    name[5] = ext1;
    std::fprintf(stderr, "l3sc_plot(z=%g -> %g) >> %s\n", zbeg, zend, name);
    FILE* dat = std::fopen(name, "w+");
    if (dat == nullptr) bepfielderror("l3sc_plot: cannot open the script file");

    mlout_title(dat, static_cast<const char*>(name), "Interference field");
    mlout_l3scgeoxz_2(dat, m1(m1.num - 1).wg, m2(m2.num - 1).wg, m3(m3.num - 1).wg, l, xbeg, xend);
    mlout_meshxz(dat, xbeg, xend, npx, zbeg, zend, npz);

    const Cvector zero3(m3.num);
    const double dx = (xend - xbeg) / (npx - 1), dz = (zend - zbeg) / (npz - 1);
    Dmatrix S(npx, npz);
    for (int i = 0; i < npx; ++i) {
        const double x = xbeg + i * dx;
        for (int j = 0; j < npz; ++j) {
            const double z = zbeg + j * dz;
            double v;
            if (z <= 0.0) v = poyntingz(m1, amp1_f, amp1_b, x, z);
            else if (z <= l)
                v = (1.0 - z / l) * poyntingz(m2, amp2_f_a, amp2_b_a, x, z) +
                    (z / l) * poyntingz(m2, amp2_f_b, amp2_b_b, x, z - l);
            else v = poyntingz(m3, amp3_f, zero3, x, z - l);
            S(i, j) = std::sqrt(v);
        }
    }
    mlout_fld(dat, npx, npz, SZ, S);

    name[7] = 0;  // "l3sc", ext0, ext1, "I"
    mlout_1Dl3scimage(name, dat);
    mlout_print(dat, name, 'e');
    std::fclose(dat);
}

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
#include "numerics/inout.h"
#include "numerics/meshsample.h"

using namespace bepdetail;

namespace {
typedef std::complex<double> cplx;

inline cplx sc(const Complex& z) { return cplx(z.re, z.im); }

// |Sz| of the superposition with forward amplitudes fa and backward amplitudes ba, both
// referenced at z = 0 (Sz = 1/2 Re(Ex Hy* - Ey Hx*)).
double poyntingz(const ModeArray& ma, const Cvector& fa, const Cvector& ba, double x, double z)
{
    return std::fabs(ma.field(fa, ba, SZ, x, z).re);
}
// Row and column groups of the interface blocks: m1, m3 forward f / backward b; m2
// forward guided fG, forward radiation fR, backward guided bG, backward radiation bR.
struct Groups {
    int N1, N2, N3, ng, nr;
    int f1, b1, fG, fR, bG, bR, f3;
    Groups(int n1, int n2, int n3, int g)
        : N1(n1), N2(n2), N3(n3), ng(g), nr(n2 - g), f1(0), b1(n1), fG(0), fR(g), bG(n2),
          bR(n2 + g), f3(0)
    {
    }
};

// The guided modes of the coupling segment: its leading propagating modes with npcB > 0.
int guidedcount(const ModeArray& m2)
{
    int ng = 0;
    while (ng < m2.num && m2(ng).ppt == PROPAG && m2(ng).npcB > 0.0) ++ng;
    return ng;
}

// Propagation of the guided modes over l with the perturbed constants beta + p:
// ef = exp(-i (beta + pf) l) forward, eb = exp(-i (beta + pb) l) backward, and their
// inverses efi, ebi.
struct GuidedFactors {
    E_Cvector ef, eb, efi, ebi;
};

GuidedFactors guidedfactors(const ModeArray& m2, const Cvector& fpert, const Cvector& bpert,
                            int ng, double l)
{
    GuidedFactors g{E_Cvector(ng), E_Cvector(ng), E_Cvector(ng), E_Cvector(ng)};
    for (int k = 0; k < ng; ++k) {
        const double be = m2(k).beta;
        const Complex pf = Complex(be, 0.0) + fpert(k);
        const Complex pb = Complex(be, 0.0) + bpert(k);
        g.ef(k) = sc(expmi(pf * l));
        g.eb(k) = sc(expmi(pb * l));
        g.efi(k) = sc(expi(pf * l));
        g.ebi(k) = sc(expi(pb * l));
    }
    return g;
}

// The closed system for the reflected amplitudes r1 (m1 backward at z = 0) and the
// transmitted ones a3 (m3 forward at z = l) of the input a1, all in the modes' own
// normalisation. With the interface blocks P0 (m1 -> m2) and Q0 (m2 -> m1) at z = 0 and
// P1 (m2 -> m3), Q1 (m3 -> m2) at z = l, nothing entering from the right, no backward
// radiation at z = 0 and no forward radiation at z = l, and the guided amplitudes carried
// between the ends by ef, eb:
//   U r1 = B a1 + A a3,   C a3 = D a1 + E r1,
//   U = I - Q0[b1,fR] P0[fR,b1],                  B = Q0[b1,fR] P0[fR,f1],
//   A = Q0[b1,fG] efi Q1[fG,f3] + Q0[b1,bG] eb Q1[bG,f3],
//   C = I - P1[f3,bR] Q1[bR,f3],
//   D = P1[f3,fG] ef P0[fG,f1] + P1[f3,bG] ebi P0[bG,f1],  E the same with b1 for f1,
// so that (C - E U^-1 A) a3 = (D + E U^-1 B) a1 and r1 = U^-1 B a1 + U^-1 A a3.
struct Solution {
    E_Cvector r1, a3;
};

Solution couplersystem(const Groups& g, const E_Cmatrix& P0, const E_Cmatrix& Q0,
                       const E_Cmatrix& P1, const E_Cmatrix& Q1, const GuidedFactors& gf,
                       const E_Cvector& a1)
{
    const int N1 = g.N1, N3 = g.N3, ng = g.ng, nr = g.nr;
    const int f1 = g.f1, b1 = g.b1, fG = g.fG, fR = g.fR, bG = g.bG, bR = g.bR, f3 = g.f3;
    const E_Cmatrix I1 = E_Cmatrix::Identity(N1, N1), I3 = E_Cmatrix::Identity(N3, N3);
    E_Cmatrix U = I1 - Q0.block(b1, fR, N1, nr) * P0.block(fR, b1, nr, N1);
    const E_Cmatrix A = Q0.block(b1, fG, N1, ng) * gf.efi.asDiagonal() * Q1.block(fG, f3, ng, N3) +
                        Q0.block(b1, bG, N1, ng) * gf.eb.asDiagonal() * Q1.block(bG, f3, ng, N3);
    const E_Cmatrix B = Q0.block(b1, fR, N1, nr) * P0.block(fR, f1, nr, N1);
    const E_Cmatrix C = I3 - P1.block(f3, bR, N3, nr) * Q1.block(bR, f3, nr, N3);
    const E_Cmatrix D = P1.block(f3, fG, N3, ng) * gf.ef.asDiagonal() * P0.block(fG, f1, ng, N1) +
                        P1.block(f3, bG, N3, ng) * gf.ebi.asDiagonal() * P0.block(bG, f1, ng, N1);
    const E_Cmatrix E = P1.block(f3, fG, N3, ng) * gf.ef.asDiagonal() * P0.block(fG, b1, ng, N1) +
                        P1.block(f3, bG, N3, ng) * gf.ebi.asDiagonal() * P0.block(bG, b1, ng, N1);
    std::fputc('.', stderr);
    U = Eigen::PartialPivLU<E_Cmatrix>(U).inverse();

    std::fputc('.', stderr);
    const E_Cmatrix W1 = C - E * U * A;
    std::fputc('.', stderr);
    const Eigen::PartialPivLU<E_Cmatrix> w1lu(W1);
    std::fputc('.', stderr);
    const E_Cmatrix W = w1lu.solve(D + E * U * B);
    std::fputc('.', stderr);
    Solution sol;
    sol.a3 = W * a1;
    sol.r1 = U * (B * a1) + U * (A * sol.a3);
    return sol;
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

    const int ng = guidedcount(m2);
    const Groups g(N1, N2, N3, ng);
    std::fprintf(stderr, "Coupling segment: %d guided modes,\n", ng);
    std::fprintf(stderr, "                  %d modes in the radiation field.\n", g.nr);
    std::fputs("    >>> ", stderr);
    if (fpert.nel < ng || bpert.nel < ng)
        bepfielderror("long_3segment_coupler: fpert, bpert: dimensions");
    std::fputc('.', stderr);
    const GuidedFactors gf = guidedfactors(m2, fpert, bpert, ng, l);
    std::fputc('.', stderr);

    // Power amplitudes <-> own normalisation: a = a_power / sqrt|P|.
    const E_Cvector p1 = bep_powerscales(m1).cast<cplx>();
    const E_Cvector p2 = bep_powerscales(m2).cast<cplx>();
    const E_Cvector p3 = bep_powerscales(m3).cast<cplx>();
    const E_Cvector a1 = convEo(amp1_f).cwiseQuotient(p1);
    const Solution sol = couplersystem(g, P0, Q0, P1, Q1, gf, a1);
    std::fputc('.', stderr);
    const E_Cvector& a3 = sol.a3;
    const E_Cvector& r1 = sol.r1;
    if (!bep_finite(a3) || !bep_finite(r1))
        bepfielderror("long_3segment_coupler: singular system");

    // The coupling segment's amplitudes at z = 0 (fa, ba) and at z = l (fb, bb).
    std::fputc('.', stderr);
    const int nr = g.nr, f1 = g.f1, b1 = g.b1, fG = g.fG, fR = g.fR, bG = g.bG, bR = g.bR, f3 = g.f3;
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
    {
        const std::string lm = meshlimit("l3sc_plot", npx, npz);
        if (!lm.empty()) bepfielderror(lm.c_str());
    }
    if (amp1_f.nel < m1.num || amp1_b.nel < m1.num || amp3_f.nel < m3.num ||
        amp2_f_a.nel < m2.num || amp2_b_a.nel < m2.num || amp2_f_b.nel < m2.num ||
        amp2_b_b.nel < m2.num)
        bepfielderror("l3sc_plot: amplitude vectors: dimensions");

    char name[20] = "l3scxxI.m";
    name[4] = ext0;
    name[5] = ext1;
    std::fprintf(stderr, "l3sc_plot(z=%g -> %g) >> %s\n", zbeg, zend, name);
    FILE* dat = openfile(name, "w+", "l3sc_plot", bepfielderror);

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

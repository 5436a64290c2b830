// Classic coupled mode theory of parallel slab waveguides.
//
// The field of a coupled slab is approximated by the guided modes of the individual
// slabs (each keeps its own core) with amplitudes a_i(z). With the power overlaps S and
// the coupling matrix BK (propagation constants and the perturbation overlaps
// omega eps0 / 4 int (eps_coupled - eps_i) E_i . E_j), the amplitudes obey
// S da/dz = -i BK a, whose eigenvectors are the supermodes.

#include <cmath>
#include <cstdio>
#include <vector>

#include "hcmt/cmt.h"
#include "numerics/physconst.h"

Waveguide permdifference(Waveguide wu, Waveguide wp)
{
    std::vector<double> bd;
    int i = 0, j = 0;
    const int nu = wu.hx.nel, np = wp.hx.nel;
    while (i < nu || j < np) {
        const double a = (i < nu) ? wu.hx(i) : OUTER_EXTENT;
        const double b = (j < np) ? wp.hx(j) : OUTER_EXTENT;
        if (std::fabs(a - b) < 1e-8) {
            bd.push_back(a);
            ++i;
            ++j;
        } else if (a < b) {
            bd.push_back(a);
            ++i;
        } else {
            bd.push_back(b);
            ++j;
        }
        if (bd.size() >= 99) cmterror("MAXNUMBD exceeded");
    }
    if (bd.empty()) cmterror("empty structures (x)");
    const int nx = static_cast<int>(bd.size()) - 1;
    Waveguide d(nx);
    for (int l = 0; l <= nx; ++l) d.hx(l) = bd[l];
    d.lambda = wu.lambda;
    d.special = 1;
    for (int l = 0; l <= nx + 1; ++l) {
        const Interval li = d.layer(l);
        const double xm = 0.5 * (li.x0 + li.x1);
        d.n(l) = wu.eps(xm) - wp.eps(xm);
    }
    return d;
}

void CMTmats(ModeArray& umode, Waveguide cpwg, Dmatrix& cmtS, Dmatrix& cmtBK)
{
    const int n = umode.num;
    if (n < 2) cmterror("Grrr: n");
    const Mode& m0 = umode(0);
    if (cpwg.bdmatch(m0.wg) != 0) cmterror("wg.hx, wg.hy");
    // The coupled slab must be taken at the modes' wavelength: the perturbation overlaps
    // use the modes' fields with its permittivities.
    if (cpwg.lambda != m0.wg.lambda) cmterror("cpwg: lambda");
    std::vector<double> P(n), beta(n);
    P[0] = m0.power();
    beta[0] = m0.beta;
    for (int i = 1; i < n; ++i) {
        const Mode& mi = umode(i);
        if (mi.pol != m0.pol) cmterror("pol");
        if (mi.wg.lambda != m0.wg.lambda) cmterror("lambda");
        if (cpwg.bdmatch(mi.wg) != 0) cmterror("wg.hx");
        P[i] = mi.power();
        beta[i] = mi.beta;
    }
    const Interval all(-OUTER_EXTENT, OUTER_EXTENT);
    Dmatrix S(n, n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i == j) {
                S(i, i) = P[i];
                continue;
            }
            S(i, j) = 0.5 * (umode(i).integrate(EX, umode(j), HY, all) -
                             umode(i).integrate(EY, umode(j), HX, all));
        }
    }
    cmtS = Dmatrix(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) cmtS(i, j) = (S(i, j) + S(j, i)) / (2.0 * std::sqrt(P[i] * P[j]));

    Dmatrix K(n, n);
    for (int i = 0; i < n; ++i) {
        const Waveguide d = permdifference(cpwg, umode(i).wg);
        for (int j = 0; j < n; ++j) {
            double k = 0.0;
            for (int l = 0; l <= d.nx + 1; ++l) {
                const double dl = d.n(l);
                if (std::fabs(dl) <= 1e-10) continue;
                const Interval li = d.layer(l);
                const Mode& mi = umode(i);
                const Mode& mj = umode(j);
                k += dl * (mi.integrate(EX, mj, EX, li) + mi.integrate(EY, mj, EY, li) +
                           mi.integrate(EZ, mj, EZ, li));
            }
            K(i, j) = k;
        }
    }
    const double lambda = m0.wg.lambda;
    cmtBK = Dmatrix(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            cmtBK(i, j) = 0.125 * (K(i, j) + K(j, i)) / (INVOMEP0_PER_LAMBDA * lambda * std::sqrt(P[i] * P[j])) +
                          0.5 * (beta[i] + beta[j]) * cmtS(i, j);
}

void CMTsetup(ModeArray& umode, Waveguide cpwg, Dmatrix& sigma, Dvector& smpc, Dmatrix& smav)
{
    std::fprintf(stderr, "* CMT setup (%d) - ", umode.num);
    Dmatrix cmtS, cmtBK;
    CMTmats(umode, cpwg, cmtS, cmtBK);
    solvegeneralEVproblem(cmtBK, cmtS, smpc, smav);
    sigma = cmtS;
    std::fprintf(stderr, "OK.\n");
}

Cmatrix CMTtrafm(double len, Dmatrix& sigma, Dvector& smpc, Dmatrix& smav)
{
    const int n = smpc.nel;
    if (n < 1 || sigma.r != n || sigma.c != n || smav.r != n || smav.c != n)
        cmterror("CMTtrafm: dimensions");
    // Supermode s advances by exp(-i beta_s len); an amplitude vector a has the supermode
    // coefficient v_s^T sigma a / w_s.
    Cmatrix t(n, n);
    for (int s = 0; s < n; ++s) {
        double ws = 0.0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) ws += smav(i, s) * sigma(i, j) * smav(j, s);
        const Complex ph = expi(-smpc(s) * len) / ws;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) t(i, j) += ph * (smav(i, s) * smav(j, s));
    }
    Cmatrix r(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            Complex v(0.0, 0.0);
            for (int k = 0; k < n; ++k) v += t(i, k) * sigma(k, j);
            r(i, j) = v;
        }
    return r;
}

// Two-dimensional effective index field: effective permittivities of the segments, the
// plane-wave problem along z with its reflection ratios, the pseudo-modes and the powers.

#include "eim/eimfield.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "numerics/error.h"
#include "numerics/physconst.h"
#include "slab/vosko.h"

void eimerror(const char* msg)
{
    fatalexit("\neim: %s.\n", msg);
}

namespace {

void dashes()
{
    std::fprintf(stderr, "----------------------------------------------------------------------------\n");
}

// The segments on one set of layers: the union of all layer boundaries (hx, nx+1 of
// them) and the value of every merged layer l in every segment s (val(l, s)). Unlike the
// mesh form of the structure, a structure with one interface keeps its two segments.
struct Layers {
    int nx = 0;
    Dvector hx;
    Dmatrix val;
};

Layers mergedlayers(const SegWgStruct& st)
{
    const Circuit c = st.circuit();
    Layers m;
    m.nx = c.nx;
    m.hx = c.hx;
    const int ns = st.nz + 2;
    m.val = Dmatrix(c.nx + 2, ns);
    for (int s = 0; s < ns; ++s) {
        const Waveguide& wg = st(s);
        for (int l = 0; l <= c.nx + 1; ++l) {
            double x;
            if (l == 0) x = c.hx(0) - 1.0;
            else if (l == c.nx + 1) x = c.hx(c.nx) + 1.0;
            else x = 0.5 * (c.hx(l - 1) + c.hx(l));
            m.val(l, s) = wg.n(wg.layeridx(x));
        }
    }
    return m;
}

Interval mergedlayer(const Layers& m, int l)
{
    const double x0 = (l == 0) ? -1.0e20 : m.hx(l - 1);
    const double x1 = (l == m.nx + 1) ? 1.0e20 : m.hx(l);
    return Interval(x0, x1);
}

const Complex I1(0.0, 1.0);

}  // namespace

EimField::EimField(SegWgStruct s, Polarization p, double wl)
    : str(s), pol(p), lambda(wl), k0(TWOPI / wl), invommu0(INVOMMU0_PER_LAMBDA * wl),
      invomep0(INVOMEP0_PER_LAMBDA * wl), ref(0.0), trans(0.0)
{
}

void EimField::solve(int variant)
{
    if (str.nz < 0) eimerror("solve: nz < 0, no interface");
    // The reference mode is found at the wavelength of the segments, the waves along z at
    // that of the field: both must be the same.
    if (!(std::fabs(str.lambda() - lambda) <= 1.0e-12 * lambda)) eimerror("solve: lambda differs from the structure's");
    const int special = str.special();
    const int N = str.nz;
    const int ns = N + 2;

    // 1. Header.
    std::fprintf(stderr, "\n");
    std::fprintf(stderr, "------------- vEIM ------------------------------------------------- '09 ---\n");
    std::fprintf(stderr, "T%c  lambda: %.10g  k0: %g", polCHR(pol), lambda, k0);
    std::fprintf(stderr, special ? "  (!)\n" : "\n");
    dashes();
    std::fprintf(stderr, "\n");

    // 2. Structure listing on the merged layers.
    const Layers ml = mergedlayers(str);
    std::fprintf(stderr, "    Nx: %d\n", ml.nx);
    std::fprintf(stderr, "    hx: ");
    for (int l = 0; l <= ml.nx; ++l) std::fprintf(stderr, "%6.10g  ", ml.hx(l));
    std::fprintf(stderr, "\n");
    std::fprintf(stderr, "    Nz: %d\n", N);
    std::fprintf(stderr, "    hz: ");
    for (int j = 0; j <= N; ++j) std::fprintf(stderr, "%6.10g  ", str.hz(j));
    std::fprintf(stderr, "\n");
    std::fprintf(stderr, special ? "   eps:\n" : "     n:\n");
    for (int l = ml.nx + 1; l >= 0; --l) {
        std::fprintf(stderr, "layer %d:  ", l);
        for (int s = 0; s < ns; ++s) std::fprintf(stderr, "%6.10g  ", ml.val(l, s));
        std::fprintf(stderr, "\n");
    }

    // 3. Reference slice.
    std::fprintf(stderr, "--- reference --------------------------------------------------------------\n");
    const Waveguide rs = str(0);
    ModeArray ma;
    modeanalysis(rs, pol, ma);
    if (ma.num < 1) eimerror("no guided mode in the reference slice");
    vp = ma(0);

    // 4., 5. Effective permittivities.
    if (variant == 0)
        std::fprintf(stderr, "--- effective permittivity -------------------------------------------------\n");
    else
        std::fprintf(stderr, "--- effective permittivity - (!) -------------------------------------------\n");
    epseff = Waveguide(N);
    epseff.hx = str.hz;
    epseff.lambda = str(0).lambda;
    epseff.special = 1;
    epseff_b = epseff;

    const int nl = ml.nx + 2;
    // Per merged layer: the reference permittivity and the integrals of vp.
    Dvector eR(nl), IEy(nl), IHy(nl), IEz(nl), IEx(nl);
    for (int l = 0; l < nl; ++l) {
        const Interval iv = mergedlayer(ml, l);
        eR(l) = rs.eps(0.5 * (iv.x0 + iv.x1));
        if (pol == TE) {
            IEy(l) = vp.integrate(EY, EY, iv);
        } else {
            IHy(l) = vp.integrate(HY, HY, iv);
            IEz(l) = vp.integrate(EZ, EZ, iv);
            IEx(l) = vp.integrate(EX, EX, iv);
        }
    }
    // The permittivity of merged layer l in segment s: stored permittivities as they
    // are, refractive indices squared.
    auto e = [&](int l, int s) { return special ? ml.val(l, s) : ml.val(l, s) * ml.val(l, s); };
    // The squared effective index of the reference mode with the sign of its betaq: an
    // evanescent reference mode makes the first segment evanescent along z.
    const double neffq = (vp.betaq < 0.0) ? -vp.neff * vp.neff : vp.neff * vp.neff;
    double a = 0.0;
    if (pol == TM && variant == 0) {
        for (int k = 0; k <= rs.nx + 1; ++k) a += vp.integrate(HY, HY, rs.layer(k)) / rs.eps(k);
    }
    for (int s = 0; s < ns; ++s) {
        double ev, eb;
        if (pol == TE) {
            double num = 0.0, den = 0.0;
            for (int l = 0; l < nl; ++l) {
                num += IEy(l) * (e(l, s) - eR(l));
                den += IEy(l);
            }
            ev = neffq + num / den;
            eb = 1.0;
        } else if (variant == 0) {
            double b = 0.0, d = 0.0;
            const double q = 1.0 / (invomep0 * invomep0);
            for (int l = 0; l < nl; ++l) {
                b += IHy(l) / e(l, s);
                d += IEz(l) * q * eR(l) * eR(l) * (1.0 / eR(l) - 1.0 / e(l, s));
            }
            eb = a / b;
            ev = neffq * a / b + d / (k0 * k0 * b);
        } else {
            double A = 0.0, B = 0.0, C = 0.0, D = 0.0, E = 0.0, G = 0.0, H = 0.0;
            for (int l = 0; l < nl; ++l) {
                const double el = e(l, s);
                A += eR(l) * IEz(l);
                B += el * IEz(l);
                C += IHy(l);
                D += IHy(l) / eR(l);
                E += (el - eR(l)) * IEz(l);
                G += el * IEx(l);
                H += eR(l) * IEx(l);
            }
            ev = (C * E / (D * B) + neffq * A / B) * G / H;
            eb = G / H;
        }
        epseff.n(s) = ev;
        epseff_b.n(s) = eb;
    }

    // 6. Table.
    for (int s = 0; s < ns; ++s) std::fprintf(stderr, "(%d)  %g  %g\n", s, epseff.n(s), epseff_b.n(s));
    dashes();

    // 7. The problem along z: per segment the wavenumber, the kind and the reference
    // points of the two waves (an evanescent wave is referred to the end where it is
    // largest, so that no exponential at an interface exceeds 1).
    Dvector gam(ns), eta(ns), zu(ns), zr(ns);
    Ivector kind(ns);
    Cvector cg(ns);
    auto hz = [&](int j) { return str.hz(j); };
    for (int j = 0; j < ns; ++j) {
        const double ej = epseff.n(j);
        if (ej == 0.0) eimerror("effective permittivity 0");
        if (!std::isfinite(ej)) eimerror("effective permittivity not finite");
        const double g = ej * k0 * k0;
        gam(j) = std::sqrt(std::fabs(g));
        eta(j) = (pol == TM) ? 1.0 / epseff_b.n(j) : 1.0;
        const double lo = (j == 0) ? hz(0) : hz(j - 1);
        const double hi = (j == N + 1) ? hz(N) : hz(j);
        if (g >= 0.0) {
            kind(j) = 1;
            cg(j) = Complex(gam(j), 0.0);
            double m = 0.5 * (lo + hi);
            if (j == 0) m = hz(0);
            if (j == N + 1) m = hz(N);
            zu(j) = m;
            zr(j) = m;
        } else {
            kind(j) = -1;
            cg(j) = Complex(0.0, -gam(j));
            zu(j) = lo;
            zr(j) = hi;
        }
    }
    // No wave comes in from an evanescent first segment.
    if (kind(0) != 1) eimerror("evanescent first segment");

    // 8. Interface coefficients: the two waves of segment j (left) and j+1 (right) and
    // their eta-weighted derivatives at h(j).
    Cvector fca(N + 1), fcb(N + 1), fcc(N + 1), fcd(N + 1);
    Cvector fcA(N + 1), fcB(N + 1), fcC(N + 1), fcD(N + 1);
    for (int j = 0; j <= N; ++j) {
        const double h = hz(j);
        fca(j) = exp(-I1 * cg(j) * (h - zu(j)));
        fcb(j) = exp(I1 * cg(j) * (h - zr(j)));
        fcc(j) = -I1 * cg(j) * eta(j) * fca(j);
        fcd(j) = I1 * cg(j) * eta(j) * fcb(j);
        const int k = j + 1;
        fcA(j) = exp(-I1 * cg(k) * (h - zu(k)));
        fcB(j) = exp(I1 * cg(k) * (h - zr(k)));
        fcC(j) = -I1 * cg(k) * eta(k) * fcA(j);
        fcD(j) = I1 * cg(k) * eta(k) * fcB(j);
    }

    // 9. Reflection ratios r_j / u_j from the right, where nothing enters.
    Cvector fcR(ns);
    fcR(N + 1) = Complex(0.0);
    for (int j = N; j >= 0; --j) {
        const Complex P = fcA(j) + fcR(j + 1) * fcB(j);
        const Complex Q = fcC(j) + fcR(j + 1) * fcD(j);
        fcR(j) = (fcc(j) / Q - fca(j) / P) / (fcb(j) / P - fcd(j) / Q);
    }

    // 10. Incident amplitude of unit power: 0.5 w gamma_0 |u_0|^2 = 1 with the power
    // weight w = 1/(omega mu0) for TE and eta_0/(omega eps0) for TM, the same weight that
    // makes eta Im(conj(F) F') continuous across the interfaces.
    const double w0 = (pol == TM) ? invomep0 * eta(0) : invommu0;
    Cvector u(ns), r(ns);
    u(0) = Complex(std::sqrt(2.0 / (gam(0) * w0)), 0.0);
    r(0) = fcR(0) * u(0);

    // 11. Forward sweep.
    for (int j = 0; j <= N; ++j) {
        u(j + 1) = (u(j) * fca(j) + r(j) * fcb(j)) / (fcA(j) + fcR(j + 1) * fcB(j));
        r(j + 1) = fcR(j + 1) * u(j + 1);
    }
    r(N + 1) = Complex(0.0);

    // 12. Interface mismatch (a NaN fails as well): F and F' of both segments at h(j),
    // from the wave factors of step 8 (ea, eb: the two waves of segment s there).
    double err = 0.0;
    for (int j = 0; j <= N; ++j) {
        auto F = [&](int s, Complex ea, Complex eb) { return u(s) * ea + r(s) * eb; };
        auto dF = [&](int s, Complex ea, Complex eb) {
            return -I1 * cg(s) * u(s) * ea + I1 * cg(s) * r(s) * eb;
        };
        err += (F(j, fca(j), fcb(j)) - F(j + 1, fcA(j), fcB(j))).abs() +
               (eta(j) * dF(j, fca(j), fcb(j)) - eta(j + 1) * dF(j + 1, fcA(j), fcB(j))).abs();
    }
    if (!(err / u(0).abs() <= 1.0e-8)) eimerror("accuracy");

    // 13. Pseudo-modes: real and imaginary part of F, piece by piece.
    hp.clear();
    Mode pw[2];
    const char* lab[2] = {"pwRe", "pwIm"};
    for (int q = 0; q < 2; ++q) {
        Mode& m = pw[q];
        m = Mode(epseff, OPEN, -1.0e20, OPEN, 1.0e20, pol);
        m.pol = pol;
        m.k0 = k0;
        m.invommu0 = invommu0;
        m.invomep0 = invomep0;
        m.beta = 0.0;
        m.betaq = 0.0;
        m.neff = 0.0;
        m.npcB = 0.0;
        m.ppt = PROPAG;
        m.bdt_b = OPEN;
        m.bdt_t = OPEN;
        m.bp_b = -1.0e20;
        m.bp_t = 1.0e20;
        m.special = -1;
        std::memset(m.ids, 0, sizeof m.ids);
        std::memcpy(m.ids, lab[q], 4);
        for (int j = 0; j < ns; ++j) {
            SmPiece& p = m.piece[j];
            const Interval iv = epseff.layer(j);
            p.pol = pol;
            p.bif = iv.x0;
            p.tif = iv.x1;
            p.k0 = k0;
            p.k0nq = k0 * k0 * epseff.n(j);
            p.inve = 1.0 / epseff.n(j);
            p.g = gam(j);
            p.xa = zr(j);
            p.xb = zu(j);
            p.bhv = (-k0 * k0 * epseff.n(j) > 0.0) ? HYP : OSC;
            if (kind(j) == 1) {
                // u e^{-i g (z - zm)} + r e^{i g (z - zm)} = (u + r) cos + i (r - u) sin.
                if (q == 0) {
                    p.A = u(j).im - r(j).im;
                    p.B = u(j).re + r(j).re;
                } else {
                    p.A = r(j).re - u(j).re;
                    p.B = u(j).im + r(j).im;
                }
            } else {
                p.A = (q == 0) ? r(j).re : r(j).im;
                p.B = (q == 0) ? u(j).re : u(j).im;
            }
        }
        m.setfieldmap();
    }
    hp.add(pw[0]);
    hp.add(pw[1]);
    amp = Cvector(2);
    amp(0) = Complex(1.0, 0.0);
    amp(1) = Complex(0.0, 1.0);

    // 14. Powers with the same weights as the incident wave.
    const double wN = (pol == TM) ? invomep0 * eta(N + 1) : invommu0;
    ref = 0.5 * w0 * gam(0) * r(0).sqabs();
    trans = (kind(N + 1) == 1) ? 0.5 * wN * gam(N + 1) * u(N + 1).sqabs() : 0.0;
    if (!(std::fabs(1.0 - ref - trans) <= 1.0e-10)) eimerror("energy conservation");

    // 15.
    std::fprintf(stderr, "T  = %g\n", trans);
    std::fprintf(stderr, "R  = %g\n", ref);
    std::fprintf(stderr, "Lo = %g\n", 1.0 - (ref + trans));
    dashes();
}

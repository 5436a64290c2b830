// Two-dimensional effective index field: effective permittivities of the segments, the
// plane-wave problem along z with its reflection ratios, the pseudo-modes and the powers.

#include "eim/eimfield.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "numerics/error.h"
#include "numerics/physconst.h"
#include "slab/vosko.h"
#include "structure/segwg.h"

void eimerror(const char* msg)
{
    fatalexit("\neim: %s.\n", msg);
}

namespace {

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
    const double x0 = (l == 0) ? -OUTER_EXTENT : m.hx(l - 1);
    const double x1 = (l == m.nx + 1) ? OUTER_EXTENT : m.hx(l);
    return Interval(x0, x1);
}

const Complex I1(0.0, 1.0);

// 1. Header: the method banner, polarisation, wavelength and the special-values flag.
void printheader(Polarization pol, double lambda, double k0, int special)
{
    std::fprintf(stderr, "\n");
    std::fprintf(stderr, "------------- vEIM ------------------------------------------------- '09 ---\n");
    std::fprintf(stderr, "T%c  lambda: %.10g  k0: %g", polCHR(pol), lambda, k0);
    std::fprintf(stderr, special ? "  (!)\n" : "\n");
    bannerrule(stderr);
    std::fprintf(stderr, "\n");
}

// 2. Structure listing on the merged layers: boundaries hx, interfaces hz, value per
// layer (top first) and segment.
void printstructure(const Layers& ml, const SegWgStruct& str, int special)
{
    const int N = str.nz;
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
        for (int s = 0; s < N + 2; ++s) std::fprintf(stderr, "%6.10g  ", ml.val(l, s));
        std::fprintf(stderr, "\n");
    }
}

// 3. Reference slice: the fundamental mode of segment 0, found by the verbose slab analysis.
Mode referencemode(const Waveguide& rs, Polarization pol)
{
    std::fprintf(stderr, "--- reference --------------------------------------------------------------\n");
    ModeArray ma;
    modeanalysis(rs, pol, ma);
    if (ma.num < 1) eimerror("no guided mode in the reference slice");
    return ma(0);
}

// The reference mode X(x) seen from the merged layers l: the reference permittivity eR(l)
// at the layer midpoint and the integrals of squared components of X over the layer
// (Ey for TE; Hy, Ez, Ex for TM).
struct LayerIntegrals {
    Dvector eR, IEy, IHy, IEz, IEx;
};

LayerIntegrals layerintegrals(const Layers& ml, const Waveguide& rs, const Mode& vp, Polarization pol)
{
    const int nl = ml.nx + 2;
    LayerIntegrals li;
    li.eR = Dvector(nl);
    li.IEy = Dvector(nl);
    li.IHy = Dvector(nl);
    li.IEz = Dvector(nl);
    li.IEx = Dvector(nl);
    for (int l = 0; l < nl; ++l) {
        const Interval iv = mergedlayer(ml, l);
        li.eR(l) = rs.eps(0.5 * (iv.x0 + iv.x1));
        if (pol == TE) {
            li.IEy(l) = vp.integrate(EY, EY, iv);
        } else {
            li.IHy(l) = vp.integrate(HY, HY, iv);
            li.IEz(l) = vp.integrate(EZ, EZ, iv);
            li.IEx(l) = vp.integrate(EX, EX, iv);
        }
    }
    return li;
}

// The effective permittivity ev and interface weight eb of one segment; e(l) is the
// permittivity of merged layer l in that segment, neffq the signed neff^2 of X.
struct EffPerm {
    double ev, eb;
};

// TE, with Ey = X(x) F(z): the field-weighted mean of the permittivity change,
// ev = neff^2 + sum IEy (e - eR) / sum IEy; eb = 1.
template <class Perm>
EffPerm effperm_te(const LayerIntegrals& li, int nl, Perm e, double neffq)
{
    double num = 0.0, den = 0.0;
    for (int l = 0; l < nl; ++l) {
        num += li.IEy(l) * (e(l) - li.eR(l));
        den += li.IEy(l);
    }
    return {neffq + num / den, 1.0};
}

// TM, with Hy = X(x) F(z) put into the functional int (1/eps)|grad Hy|^2 - k0^2 |Hy|^2.
// The reference mode obeys (X'/eR)' + (k0^2 - beta^2/eR) X = 0, so over a segment the
// x-integrals reduce the functional to b |F'|^2 - (k0^2 neff^2 a + d) |F|^2 with
//   a = int X^2 / eR   (over the reference slice's own layers, passed in),
//   b = int X^2 / e,   d = int |X'|^2 (1/eR - 1/e),  X' = -i omega eps0 eR Ez,
// whose stationarity is (b F')' + (k0^2 neff^2 a + d) F = 0. Divided by a: F'' + k0^2 ev F
// = 0 inside the segment with ev = neff^2 a/b + d/(k0^2 b), and eta F' = (b/a) F'
// continuous across interfaces, eta = 1/eb with eb = a/b.
template <class Perm>
EffPerm effperm_tm(const LayerIntegrals& li, int nl, Perm e, double neffq, double a, double k0,
                   double invomep0)
{
    double b = 0.0, d = 0.0;
    const double q = 1.0 / (invomep0 * invomep0);
    for (int l = 0; l < nl; ++l) {
        const double eR = li.eR(l);
        b += li.IHy(l) / e(l);
        d += li.IEz(l) * q * eR * eR * (1.0 / eR - 1.0 / e(l));
    }
    return {neffq * a / b + d / (k0 * k0 * b), a / b};
}

// TM alternative weighting (variant != 0) on the electric components of X:
// ev = (C E / (D B) + neff^2 A / B) G / H, eb = G / H, with A = sum eR IEz, B = sum e IEz,
// C = sum IHy, D = sum IHy / eR, E = sum (e - eR) IEz, G = sum e IEx, H = sum eR IEx.
template <class Perm>
EffPerm effperm_tmalt(const LayerIntegrals& li, int nl, Perm e, double neffq)
{
    double A = 0.0, B = 0.0, C = 0.0, D = 0.0, E = 0.0, G = 0.0, H = 0.0;
    for (int l = 0; l < nl; ++l) {
        const double el = e(l);
        const double eR = li.eR(l);
        A += eR * li.IEz(l);
        B += el * li.IEz(l);
        C += li.IHy(l);
        D += li.IHy(l) / eR;
        E += (el - eR) * li.IEz(l);
        G += el * li.IEx(l);
        H += eR * li.IEx(l);
    }
    return {(C * E / (D * B) + neffq * A / B) * G / H, G / H};
}

// 4., 5. Effective profiles: epseff(s) = ev and epseff_b(s) = eb of every segment s,
// on a slab along z with the interfaces hz.
void effectiveprofiles(EimField& f, const Layers& ml, const Waveguide& rs, int special, int variant)
{
    if (variant == 0)
        std::fprintf(stderr, "--- effective permittivity -------------------------------------------------\n");
    else
        std::fprintf(stderr, "--- effective permittivity - (!) -------------------------------------------\n");
    const SegWgStruct& str = f.str;
    const int ns = str.nz + 2;
    f.epseff = Waveguide(str.nz);
    f.epseff.hx = str.hz;
    f.epseff.lambda = str(0).lambda;
    f.epseff.special = 1;
    f.epseff_b = f.epseff;

    const int nl = ml.nx + 2;
    const LayerIntegrals li = layerintegrals(ml, rs, f.vp, f.pol);
    // The squared effective index of the reference mode with the sign of its betaq: an
    // evanescent reference mode makes the first segment evanescent along z.
    const double neffq = (f.vp.betaq < 0.0) ? -f.vp.neff * f.vp.neff : f.vp.neff * f.vp.neff;
    double a = 0.0;
    if (f.pol == TM && variant == 0) {
        for (int k = 0; k <= rs.nx + 1; ++k) a += f.vp.integrate(HY, HY, rs.layer(k)) / rs.eps(k);
    }
    for (int s = 0; s < ns; ++s) {
        // The permittivity of merged layer l in segment s: stored permittivities as they
        // are, refractive indices squared.
        auto e = [&](int l) { return special ? ml.val(l, s) : ml.val(l, s) * ml.val(l, s); };
        EffPerm p;
        if (f.pol == TE) p = effperm_te(li, nl, e, neffq);
        else if (variant == 0) p = effperm_tm(li, nl, e, neffq, a, f.k0, f.invomep0);
        else p = effperm_tmalt(li, nl, e, neffq);
        f.epseff.n(s) = p.ev;
        f.epseff_b.n(s) = p.eb;
    }
}

// 6. Table of the effective profiles.
void printeffective(const EimField& f)
{
    for (int s = 0; s < f.str.nz + 2; ++s) std::fprintf(stderr, "(%d)  %g  %g\n", s, f.epseff.n(s), f.epseff_b.n(s));
    bannerrule(stderr);
}

// 7. The problem along z: in segment j, F(z) = u e^{-i cg (z - zu)} + r e^{i cg (z - zr)}
// with cg = gam = k0 sqrt(ev) (kind 1, propagating) or cg = -i k0 sqrt(-ev) (kind -1,
// evanescent), and the interface weight eta = 1 (TE) or 1/eb (TM). A propagating wave is
// referred to the segment middle, an evanescent one to the end where it is largest, so
// that no exponential at an interface exceeds 1.
struct ZWaves {
    Dvector gam, eta, zu, zr;
    Ivector kind;
    Cvector cg;
};

ZWaves zwaves(const EimField& f)
{
    const int N = f.str.nz;
    const int ns = N + 2;
    ZWaves w;
    w.gam = Dvector(ns);
    w.eta = Dvector(ns);
    w.zu = Dvector(ns);
    w.zr = Dvector(ns);
    w.kind = Ivector(ns);
    w.cg = Cvector(ns);
    auto hz = [&](int j) { return f.str.hz(j); };
    for (int j = 0; j < ns; ++j) {
        const double ej = f.epseff.n(j);
        if (ej == 0.0) eimerror("effective permittivity 0");
        if (!std::isfinite(ej)) eimerror("effective permittivity not finite");
        const double g = ej * f.k0 * f.k0;
        w.gam(j) = std::sqrt(std::fabs(g));
        w.eta(j) = (f.pol == TM) ? 1.0 / f.epseff_b.n(j) : 1.0;
        const double lo = (j == 0) ? hz(0) : hz(j - 1);
        const double hi = (j == N + 1) ? hz(N) : hz(j);
        if (g >= 0.0) {
            w.kind(j) = 1;
            w.cg(j) = Complex(w.gam(j), 0.0);
            double m = 0.5 * (lo + hi);
            if (j == 0) m = hz(0);
            if (j == N + 1) m = hz(N);
            w.zu(j) = m;
            w.zr(j) = m;
        } else {
            w.kind(j) = -1;
            w.cg(j) = Complex(0.0, -w.gam(j));
            w.zu(j) = lo;
            w.zr(j) = hi;
        }
    }
    // No wave comes in from an evanescent first segment.
    if (w.kind(0) != 1) eimerror("evanescent first segment");
    return w;
}

// 8. Interface coefficients at h(j): the two waves of segment j (fca, fcb; left) and of
// segment j+1 (fcA, fcB; right) and their eta-weighted derivatives (fcc, fcd; fcC, fcD).
// Continuity of F and eta F' there reads
//   u_j fca + r_j fcb = u_{j+1} fcA + r_{j+1} fcB,  u_j fcc + r_j fcd = u_{j+1} fcC + r_{j+1} fcD.
struct Interfaces {
    Cvector fca, fcb, fcc, fcd;
    Cvector fcA, fcB, fcC, fcD;
};

Interfaces interfaces(const SegWgStruct& str, const ZWaves& w)
{
    const int N = str.nz;
    Interfaces c;
    c.fca = Cvector(N + 1);
    c.fcb = Cvector(N + 1);
    c.fcc = Cvector(N + 1);
    c.fcd = Cvector(N + 1);
    c.fcA = Cvector(N + 1);
    c.fcB = Cvector(N + 1);
    c.fcC = Cvector(N + 1);
    c.fcD = Cvector(N + 1);
    for (int j = 0; j <= N; ++j) {
        const double h = str.hz(j);
        c.fca(j) = exp(-I1 * w.cg(j) * (h - w.zu(j)));
        c.fcb(j) = exp(I1 * w.cg(j) * (h - w.zr(j)));
        c.fcc(j) = -I1 * w.cg(j) * w.eta(j) * c.fca(j);
        c.fcd(j) = I1 * w.cg(j) * w.eta(j) * c.fcb(j);
        const int k = j + 1;
        c.fcA(j) = exp(-I1 * w.cg(k) * (h - w.zu(k)));
        c.fcB(j) = exp(I1 * w.cg(k) * (h - w.zr(k)));
        c.fcC(j) = -I1 * w.cg(k) * w.eta(k) * c.fcA(j);
        c.fcD(j) = I1 * w.cg(k) * w.eta(k) * c.fcB(j);
    }
    return c;
}

// 9. Reflection ratios R_j = r_j / u_j from the right, where nothing enters (R_{N+1} = 0):
// with P = fcA + R_{j+1} fcB and Q = fcC + R_{j+1} fcD, R_j = (fcc/Q - fca/P) / (fcb/P - fcd/Q).
Cvector reflectionratios(const Interfaces& c, int N)
{
    Cvector fcR(N + 2);
    fcR(N + 1) = Complex(0.0);
    for (int j = N; j >= 0; --j) {
        const Complex P = c.fcA(j) + fcR(j + 1) * c.fcB(j);
        const Complex Q = c.fcC(j) + fcR(j + 1) * c.fcD(j);
        fcR(j) = (c.fcc(j) / Q - c.fca(j) / P) / (c.fcb(j) / P - c.fcd(j) / Q);
    }
    return fcR;
}

// 11. Forward sweep from the incident amplitudes u(0), r(0):
// u_{j+1} = (u_j fca + r_j fcb) / (fcA + R_{j+1} fcB), r_{j+1} = R_{j+1} u_{j+1}.
void forwardsweep(const Interfaces& c, const Cvector& fcR, int N, Cvector& u, Cvector& r)
{
    for (int j = 0; j <= N; ++j) {
        u(j + 1) = (u(j) * c.fca(j) + r(j) * c.fcb(j)) / (c.fcA(j) + fcR(j + 1) * c.fcB(j));
        r(j + 1) = fcR(j + 1) * u(j + 1);
    }
    r(N + 1) = Complex(0.0);
}

// 12. Interface mismatch (a NaN fails as well): sum over h(j) of |F_j - F_{j+1}| +
// |eta_j F'_j - eta_{j+1} F'_{j+1}|, from the wave factors of step 8, relative to |u_0|.
void checkmismatch(const Interfaces& c, const ZWaves& w, const Cvector& u, const Cvector& r, int N)
{
    double err = 0.0;
    for (int j = 0; j <= N; ++j) {
        auto F = [&](int s, Complex ea, Complex eb) { return u(s) * ea + r(s) * eb; };
        auto dF = [&](int s, Complex ea, Complex eb) {
            return -I1 * w.cg(s) * u(s) * ea + I1 * w.cg(s) * r(s) * eb;
        };
        err += (F(j, c.fca(j), c.fcb(j)) - F(j + 1, c.fcA(j), c.fcB(j))).abs() +
               (w.eta(j) * dF(j, c.fca(j), c.fcb(j)) - w.eta(j + 1) * dF(j + 1, c.fcA(j), c.fcB(j))).abs();
    }
    if (!(err / u(0).abs() <= 1.0e-8)) eimerror("accuracy");
}

// 13. One pseudo-mode along z: the real (q = 0, "pwRe") or imaginary (q = 1, "pwIm") part
// of F, as slab-mode pieces on the effective profile.
Mode pseudomode(const EimField& f, const ZWaves& w, const Cvector& u, const Cvector& r, int q)
{
    const char* lab[2] = {"pwRe", "pwIm"};
    const Waveguide& epseff = f.epseff;
    const double k0 = f.k0;
    Mode m = Mode(epseff, OPEN, -OUTER_EXTENT, OPEN, OUTER_EXTENT, f.pol);
    m.pol = f.pol;
    m.k0 = k0;
    m.invommu0 = f.invommu0;
    m.invomep0 = f.invomep0;
    m.beta = 0.0;
    m.betaq = 0.0;
    m.neff = 0.0;
    m.npcB = 0.0;
    m.ppt = PROPAG;
    m.bdt_b = OPEN;
    m.bdt_t = OPEN;
    m.bp_b = -OUTER_EXTENT;
    m.bp_t = OUTER_EXTENT;
    m.special = -1;
    std::memset(m.ids, 0, sizeof m.ids);
    std::memcpy(m.ids, lab[q], 4);
    for (int j = 0; j < f.str.nz + 2; ++j) {
        SmPiece& p = m.piece[j];
        const Interval iv = epseff.layer(j);
        p.pol = f.pol;
        p.bif = iv.x0;
        p.tif = iv.x1;
        p.k0 = k0;
        p.k0nq = k0 * k0 * epseff.n(j);
        p.inve = 1.0 / epseff.n(j);
        p.g = w.gam(j);
        p.xa = w.zr(j);
        p.xb = w.zu(j);
        p.bhv = (-k0 * k0 * epseff.n(j) > 0.0) ? HYP : OSC;
        if (w.kind(j) == 1) {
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
    return m;
}

}  // namespace

EimField::EimField(SegWgStruct s, Polarization p, double wl)
    : str(s), pol(p), lambda(wl), k0(TWOPI / wl), invommu0(INVOMMU0_PER_LAMBDA * wl),
      invomep0(INVOMEP0_PER_LAMBDA * wl), ref(0.0), trans(0.0)
{
}

void EimField::solve(int variant)
{
    if (str.nz < 0) eimerror("solve: nz < 0, no interface");
    str.checkboundaries();
    // The reference mode is found at the wavelength of the segments, the waves along z at
    // that of the field: both must be the same.
    if (!(std::fabs(str.lambda() - lambda) <= 1.0e-12 * lambda)) eimerror("solve: lambda differs from the structure's");
    const int N = str.nz;
    const int ns = N + 2;

    const int special = str.special();
    printheader(pol, lambda, k0, special);
    const Layers ml = mergedlayers(str);
    printstructure(ml, str, special);
    const Waveguide rs = str(0);
    vp = referencemode(rs, pol);
    effectiveprofiles(*this, ml, rs, special, variant);
    printeffective(*this);
    const ZWaves w = zwaves(*this);
    const Interfaces c = interfaces(str, w);
    const Cvector fcR = reflectionratios(c, N);

    // 10. Incident amplitude of unit power: 0.5 w gamma_0 |u_0|^2 = 1 with the power
    // weight w = 1/(omega mu0) for TE and eta_0/(omega eps0) for TM, the same weight that
    // makes eta Im(conj(F) F') continuous across the interfaces.
    const double w0 = (pol == TM) ? invomep0 * w.eta(0) : invommu0;
    Cvector u(ns), r(ns);
    u(0) = Complex(std::sqrt(2.0 / (w.gam(0) * w0)), 0.0);
    r(0) = fcR(0) * u(0);
    forwardsweep(c, fcR, N, u, r);
    checkmismatch(c, w, u, r, N);

    hp.clear();
    hp.add(pseudomode(*this, w, u, r, 0));
    hp.add(pseudomode(*this, w, u, r, 1));
    amp = Cvector(2);
    amp(0) = Complex(1.0, 0.0);
    amp(1) = Complex(0.0, 1.0);

    // 14. Powers with the same weights as the incident wave.
    const double wN = (pol == TM) ? invomep0 * w.eta(N + 1) : invommu0;
    ref = 0.5 * w0 * w.gam(0) * r(0).sqabs();
    trans = (w.kind(N + 1) == 1) ? 0.5 * wN * w.gam(N + 1) * u(N + 1).sqabs() : 0.0;
    if (!(std::fabs(1.0 - ref - trans) <= 1.0e-10)) eimerror("energy conservation");

    // 15. The powers: transmitted, reflected and lost.
    std::fprintf(stderr, "T  = %g\n", trans);
    std::fprintf(stderr, "R  = %g\n", ref);
    std::fprintf(stderr, "Lo = %g\n", 1.0 - (ref + trans));
    bannerrule(stderr);
}

// Plane-wave reflection of multilayer slabs.
//
// In each layer the principal field is an upward and a downward wave,
//   phi_j(x) = u_j exp(-i c_j (x - xu_j)) + r_j exp(+i c_j (x - xr_j)),
// with reference positions chosen so that no exponential grows inside its own layer.
// The reflection ratios r_j / u_j are carried from the top (where nothing comes down)
// to the bottom, the amplitudes from the incident wave upward. The field is returned as
// two real-valued pseudo-modes, and the result is checked against the Fresnel relations
// and energy conservation.

#include "numerics/physconst.h"
#include "slab/mlref.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "numerics/error.h"
#include "slab/slamode.h"

void slabreferror(const char* s)
{
    fatalexit("\nslaref: %s.\n", s);
}

namespace {
// Linear limit of a harmonic piece (sin(g d) / g -> d).
const double LINEAR_G = 1.0e-20;
// Below this phase or decay across an inner layer, its field is held by value and slope.
const double VS_LIM = 1.0e-3;

// Field of one layer. Near grazing propagation in a layer (transverse wavenumber c -> 0)
// its upward and downward waves become the same function: their amplitudes grow like
// 1 / (c d) and cancel, and at c = 0 they cannot carry a field with a slope at all. Such
// a layer holds the value P and the slope Q at its reference point xc instead,
//   phi(x) = P cos(c t) + Q sin(c t) / c,  t = x - xc,
// which is exact for any c and linear at c = 0 (sin(c t) / c -> t).
struct Layer
{
    double gam;   // modulus of the transverse wavenumber
    Complex c;    // gam when oscillating, -i gam when evanescent
    int s;        // 1 oscillating, -1 evanescent
    int vs;       // 1: value and slope form, u is P and r is Q, xu = xr = xc
    double xu;    // reference of the upward wave
    double xr;    // reference of the downward wave
    double eta;   // weight of the derivative in the interface conditions
    Complex u;
    Complex r;
};

// Value and slope form at t = x - xc: phi = P C + Q S, phi' = P D + Q C.
void vsfactors(const Layer& L, double t, double& C, double& S, double& D)
{
    const double gt = L.gam * t;
    if (L.s > 0) {
        C = std::cos(gt);
        S = (L.gam == 0.0) ? t : std::sin(gt) / L.gam;
        D = -L.gam * std::sin(gt);
    } else {
        C = std::cosh(gt);
        S = std::sinh(gt) / L.gam;
        D = L.gam * std::sinh(gt);
    }
}

Complex phiof(const Layer& L, double x)
{
    if (L.vs) {
        double C, S, D;
        vsfactors(L, x - L.xu, C, S, D);
        return L.u * C + L.r * S;
    }
    return L.u * expmi(L.c * (x - L.xu)) + L.r * expi(L.c * (x - L.xr));
}

// eta times the x-derivative of the layer field.
Complex etadphiof(const Layer& L, double x)
{
    if (L.vs) {
        double C, S, D;
        vsfactors(L, x - L.xu, C, S, D);
        return (L.u * D + L.r * C) * L.eta;
    }
    const Complex ic = Complex(0.0, 1.0) * L.c;
    return (L.r * ic * expi(L.c * (x - L.xr)) - L.u * ic * expmi(L.c * (x - L.xu))) * L.eta;
}

// The two waves of a layer and their weighted derivatives, per unit amplitude, at x.
void wavefactors(const Layer& L, double x, Complex& a, Complex& b, Complex& ad, Complex& bd)
{
    const Complex ic = Complex(0.0, 1.0) * L.c;
    a = expmi(L.c * (x - L.xu));
    b = expi(L.c * (x - L.xr));
    ad = -(ic * a) * L.eta;
    bd = (ic * b) * L.eta;
}

// Pseudo-mode holding the real (impart = 0) or imaginary (impart = 1) part of the
// plane-wave field of the stack.
Mode pseudomode(const Waveguide& wg, Polarization pol, double k0, double beta,
                const std::vector<Layer>& L, int impart)
{
    // The constructor sets the polarisation, the sides, the wavelength constants and
    // nx + 2 blank pieces, and clears the label.
    Mode m(wg, OPEN, -OUTER_EXTENT, OPEN, OUTER_EXTENT, pol);
    m.k0 = k0;
    m.beta = beta;
    m.betaq = beta * beta;
    m.neff = beta / k0;
    m.npcB = 0.0;
    m.ppt = PROPAG;
    m.special = -1;
    std::strcpy(m.ids, impart ? "pwIm" : "pwRe");
    for (int l = 0; l < m.N; ++l) {
        const Layer& y = L[l];
        SmPiece& p = m.piece[l];
        const Interval iv = wg.layer(l);
        const double e = wg.eps(l);
        p.pol = pol;
        p.bif = iv.x0;
        p.tif = iv.x1;
        p.k0 = k0;
        p.k0nq = k0 * k0 * e;
        p.inve = 1.0 / e;
        p.g = y.gam;
        p.xa = y.xr;
        p.xb = y.xu;
        p.bhv = (y.s < 0) ? HYP : OSC;
        if (y.vs) {
            const double P = impart ? y.u.im : y.u.re;
            const double Q = impart ? y.r.im : y.r.re;
            if (y.s > 0) {
                // P cos(g t) + Q sin(g t) / g, linear in the limit g -> 0.
                if (y.gam == 0.0) p.g = LINEAR_G;
                p.B = P;
                p.A = Q / p.g;
            } else {
                // P cosh(g t) + Q sinh(g t) / g about the layer centre, as exponentials
                // referenced at the upper and lower boundary.
                const double e = std::exp(0.5 * y.gam * (p.tif - p.bif));
                p.xa = p.tif;
                p.xb = p.bif;
                p.A = 0.5 * e * (P + Q / y.gam);
                p.B = 0.5 * e * (P - Q / y.gam);
            }
        } else if (y.s > 0) {
            // u e^{-i g (x - xc)} + r e^{i g (x - xc)} = (u + r) cos + i (r - u) sin.
            if (impart) {
                p.A = y.r.re - y.u.re;
                p.B = y.u.im + y.r.im;
            } else {
                p.A = y.u.im - y.r.im;
                p.B = y.u.re + y.r.re;
            }
        } else {
            // A multiplies the upward-growing, B the upward-decaying exponential.
            p.A = impart ? y.r.im : y.r.re;
            p.B = impart ? y.u.im : y.u.re;
        }
    }
    m.setfieldmap();
    return m;
}

// x-directed time-averaged Poynting flux 0.5 Re(Ey Hz* - Ez Hy*) at (x, z = 0) of the
// superposition of the set with forward amplitudes amp.
double xflux(const ModeArray& fld, const Cvector& amp, double x)
{
    Complex ey, ez, hy, hz, f, b;
    for (int i = 0; i < fld.num; ++i) {
        const Mode& m = fld.mvec[i];
        m.cfield(EY, x, f, b);
        ey += amp(i) * f;
        m.cfield(EZ, x, f, b);
        ez += amp(i) * f;
        m.cfield(HY, x, f, b);
        hy += amp(i) * f;
        m.cfield(HZ, x, f, b);
        hz += amp(i) * f;
    }
    return 0.5 * (ey * hz.conj() - ez * hy.conj()).re;
}

// A relative deviation beyond tol; a non-finite value always fails.
bool fails(double v, double tol)
{
    return !(std::fabs(v) <= tol);
}

// Layer quantities of the stack for the wavenumber beta along z: transverse wavenumber
// c_j with k0^2 eps_j = beta^2 + c_j^2 (c_j = -i gam for an evanescent layer), the weight
// eta_j (1 for TE, 1 / eps_j for TM) and the reference points of the two waves.
std::vector<Layer> stacklayers(const Waveguide& wg, Polarization pol, double k0, double beta)
{
    const int nx = wg.nx;
    const int top = nx + 1;
    std::vector<Layer> L(top + 1);
    for (int j = 0; j <= top; ++j) {
        Layer& y = L[j];
        const double e = wg.eps(j);
        const double gq = k0 * k0 * e - beta * beta;
        y.gam = std::sqrt(std::fabs(gq));
        y.eta = (pol == TM) ? 1.0 / e : 1.0;
        y.vs = 0;
        const double lo = (j == 0) ? wg.hx(0) : wg.hx(j - 1);
        const double hi = (j == top) ? wg.hx(nx) : wg.hx(j);
        if (gq >= 0.0) {
            y.c = Complex(y.gam, 0.0);
            y.s = 1;
            y.xu = y.xr = (j == 0) ? wg.hx(0) : ((j == top) ? wg.hx(nx) : 0.5 * (lo + hi));
        } else {
            y.c = Complex(0.0, -y.gam);
            y.s = -1;
            y.xu = lo;
            y.xr = hi;
        }
        // Inner layers close to grazing; a grazing top layer carries the constant limit
        // of its upward wave. Layer 0 carries the incident wave and keeps its two waves.
        if ((j > 0 && j < top && y.gam * (hi - lo) < VS_LIM) || (j == top && y.gam == 0.0)) {
            y.vs = 1;
            y.xu = y.xr = (j == top) ? wg.hx(nx) : 0.5 * (lo + hi);
        }
    }
    return L;
}

// What the downward recursion leaves for the upward sweep, per layer: the reflection
// ratio R = r / u of a layer with two waves, the value and slope (pn, qn) at the centre
// of a layer in value and slope form, and Ys, phi just above the layer's upper
// interface, all per unit of the amplitude carried from above.
struct Recursion
{
    std::vector<Complex> R, Ys, pn, qn;
};

// Downward recursion. (Y, X) are phi and eta phi' just above interface i per unit of the
// amplitude carried from above: of u_{i+1} for a layer with two waves, of the nearest
// such layer above for layers in value and slope form (which only pass the pair on).
// Nothing comes down from above the stack: R_{nx+1} = 0.
Recursion downwardrecursion(const Waveguide& wg, const std::vector<Layer>& L)
{
    const int nx = wg.nx;
    const int top = nx + 1;
    Recursion rec;
    std::vector<Complex>& R = rec.R;
    std::vector<Complex>& Ys = rec.Ys;
    std::vector<Complex>& pn = rec.pn;
    std::vector<Complex>& qn = rec.qn;
    R.resize(top + 1);
    Ys.resize(top);
    pn.resize(top + 1);
    qn.resize(top + 1);
    Complex a, b, ad, bd;
    Complex Y, X;
    wavefactors(L[top], wg.hx(nx), a, b, ad, bd);
    R[top] = Complex(0.0, 0.0);
    if (L[top].vs) {
        pn[top] = Complex(1.0, 0.0);
        qn[top] = Complex(0.0, 0.0);
        Y = Complex(1.0, 0.0);
        X = Complex(0.0, 0.0);
    } else {
        Y = a;
        X = ad;
    }
    for (int i = nx; i >= 0; --i) {
        Ys[i] = Y;
        if (L[i].vs) {
            // Value and slope at the centre from those at the top (the transfer matrix
            // has determinant 1), then at the bottom.
            double C, S, D;
            vsfactors(L[i], wg.hx(i) - L[i].xu, C, S, D);
            const Complex xs = X / L[i].eta;
            pn[i] = Y * C - xs * S;
            qn[i] = xs * C - Y * D;
            Y = pn[i] * C - qn[i] * S;
            X = (qn[i] * C - pn[i] * D) * L[i].eta;
            continue;
        }
        wavefactors(L[i], wg.hx(i), a, b, ad, bd);
        // u a + r b = Y and u ad + r bd = X up to a common factor.
        R[i] = (ad * Y - a * X) / (b * X - bd * Y);
        if (i > 0) {
            wavefactors(L[i], wg.hx(i - 1), a, b, ad, bd);
            Y = a + b * R[i];
            X = ad + bd * R[i];
        }
    }
    return rec;
}

// Upward sweep: the incident amplitude u_0 from the incident power, the x-directed flux
// in = |u_0|^2 gam_0 / (2 omega mu0) for TE and |u_0|^2 gam_0 / (2 omega eps0 eps(0))
// for TM (eps(0) the permittivity of layer 0), then the amplitudes of every layer from
// the field at its lower interface.
void upwardsweep(const Waveguide& wg, Polarization pol, double in, const Recursion& rec,
                 std::vector<Layer>& L)
{
    const int top = wg.nx + 1;
    const double lambda = wg.lambda;
    const double g0 = L[0].gam;
    const double u0 = (pol == TM)
                          ? std::sqrt(wg.eps(0) * 2.0 * std::fabs(in) / (INVOMEP0_PER_LAMBDA * lambda * g0))
                          : std::sqrt(2.0 * std::fabs(in) / (INVOMMU0_PER_LAMBDA * lambda * g0));
    L[0].u = Complex(u0, 0.0);
    L[0].r = rec.R[0] * L[0].u;
    for (int j = 1; j <= top; ++j) {
        const Complex t = phiof(L[j - 1], wg.hx(j - 1)) / rec.Ys[j - 1];
        if (L[j].vs) {
            L[j].u = t * rec.pn[j];
            L[j].r = t * rec.qn[j];
        } else {
            L[j].u = t;
            L[j].r = rec.R[j] * t;
        }
    }
}

// Mismatch of phi and eta phi' at the interfaces, evaluated afresh from both sides,
// relative to the incident amplitude; a warning on stderr beyond 1e-8.
void checkmatch(const Waveguide& wg, const std::vector<Layer>& L)
{
    double err = 0.0;
    for (int i = 0; i <= wg.nx; ++i) {
        const double x = wg.hx(i);
        err += (phiof(L[i + 1], x) - phiof(L[i], x)).abs();
        err += (etadphiof(L[i + 1], x) - etadphiof(L[i], x)).abs();
    }
    err /= L[0].u.abs();
    if (err > 1.0e-8) std::fprintf(stderr, "\n(!) Acc: %g.\n", err);
}

// Reflected and transmitted powers and coefficients of the principal component: the
// x-directed fluxes of the reflected wave in layer 0 and of the upward wave in the top
// layer, by the flux formula of upwardsweep; nothing is transmitted into an evanescent
// top layer.
void coefficients(const Waveguide& wg, Polarization pol, const std::vector<Layer>& L, double& ref,
                  Complex& rc, double& trans, Complex& tc)
{
    const int top = wg.nx + 1;
    const double lambda = wg.lambda;
    const double g0 = L[0].gam;
    const Complex& r0 = L[0].r;
    const Layer& T = L[top];
    rc = r0 / L[0].u;
    if (pol == TM) ref = HALF_INVOMEP0_PER_LAMBDA * lambda * g0 * r0.sqabs() / wg.eps(0);
    else ref = HALF_INVOMMU0_PER_LAMBDA * lambda * g0 * r0.sqabs();
    if (T.s > 0) {
        tc = T.u / L[0].u;
        if (pol == TM) trans = INVOMEP0_PER_LAMBDA * lambda * T.u.sqabs() * (0.5 * T.gam / wg.eps(top));
        else trans = HALF_INVOMMU0_PER_LAMBDA * lambda * T.gam * T.u.sqabs();
    } else {
        tc = Complex(0.0, 0.0);
        trans = 0.0;
    }
}

// Self-tests of the result: the reflectance |rc|^2, the transmittance against Fresnel's
// |tc|^2 with Snell's law, and energy conservation in = ref + trans.
void selftests(const Waveguide& wg, Polarization pol, double theta, double in, const Layer& T,
               double ref, const Complex& rc, double trans, const Complex& tc)
{
    const int top = wg.nx + 1;
    if (fails((ref - rc.sqabs() * in) / in, 1.0e-10)) slabreferror("Reflectance");
    if (T.s > 0) {
        const double n0 = wg.n(0), nt = wg.n(top);
        // Snell's law; a transmitted wave with vanishing transverse wavenumber is grazing.
        double sint = n0 / nt * std::sin(theta);
        if (T.vs || sint > 1.0) sint = 1.0;
        if (sint < -1.0) sint = -1.0;
        const double ct = T.vs ? 0.0 : std::cos(std::asin(sint));
        const double c0 = std::cos(theta);
        // Near grazing transmission cos(thetaT) and the transverse wavenumber of the top
        // layer both carry a relative rounding error of about 1e-16 / cos^2(thetaT); the
        // comparison allows for it, so that a correct result close to the critical angle
        // is not rejected.
        const double fr = ((pol == TM) ? n0 / nt : nt / n0) / c0 * tc.sqabs();
        const double slack = (ct > 0.0) ? 1.0e-15 * fr / ct : HUGE_VAL;
        if (pol == TM) {
            if (fails((trans - fr * ct * in) / in, 1.0e-10 + slack))
                slabreferror("TM, transmittance");
        } else {
            if (fails((trans - fr * ct * in) / in, 1.0e-8 + slack))
                slabreferror("TE, transmittance");
        }
    }
    if (fails((in - ref - trans) / in, 1.0e-10)) slabreferror("Energy conservation");
}
}  // namespace

void mlref(Waveguide wg, Polarization pol, double theta, double in, double& ref, Complex& rc,
           double& trans, Complex& tc, ModeArray& fld, Cvector& amp)
{
    const int nx = wg.nx;
    const double k0 = TWOPI / wg.lambda;
    const double beta = k0 * wg.n(0) * std::sin(theta);

    std::vector<Layer> L = stacklayers(wg, pol, k0, beta);
    const Recursion rec = downwardrecursion(wg, L);
    upwardsweep(wg, pol, in, rec, L);
    checkmatch(wg, L);

    // The field as two pseudo-modes with the amplitudes (1, i).
    fld.clear();
    fld.add(pseudomode(wg, pol, k0, beta, L, 0));
    fld.add(pseudomode(wg, pol, k0, beta, L, 1));
    amp = Cvector(2);
    amp(0) = Complex(1.0, 0.0);
    amp(1) = Complex(0.0, 1.0);

    // The x-directed flux below and above a lossless stack must agree.
    const double sb = xflux(fld, amp, wg.hx(0) - 1.0);
    const double st = xflux(fld, amp, wg.hx(nx) + 1.0);
    if (fails((sb - st) / in, 1.0e-10)) slabreferror("Field setup");

    coefficients(wg, pol, L, ref, rc, trans, tc);
    selftests(wg, pol, theta, in, L[nx + 1], ref, rc, trans, tc);
}

void mlref(Waveguide wg, Polarization pol, double theta, double in, double& ref, double& trans,
           ModeArray& fld, Cvector& amp)
{
    Complex rc, tc;
    mlref(wg, pol, theta, in, ref, rc, trans, tc, fld, amp);
}

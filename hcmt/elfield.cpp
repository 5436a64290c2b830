// Basis fields of HCMT elements, their integration supports, preparation for and
// completion after a solve, and the element field.
//
// Basis function k is the element's field pattern times hat function k of its amplitude.
// Its field components are the pattern's components times the hat value a; the
// derivative quantities that enter Maxwell's equations include the derivative a' along
// the element coordinate, and second derivatives of the pattern are replaced by its wave
// equation (the slab mode equation, or the Helmholtz equation of the homogeneous medium).

#include <cmath>

#include "hcmt/cmt.h"
#include "structure/beams.h"

namespace {

const Complex I(0.0, 1.0);

// A line source contributes nothing within kn r <= SRC_CUTOFF (0.01) of its centre, where
// its Hankel function is singular.
constexpr double SRC_CUTOFF = 0.01;

inline void zero12(Complex* f)
{
    for (int i = 0; i < 12; ++i) f[i] = Complex(0.0, 0.0);
}

// A segment between the lines x = xa and x = xb over za <= z <= zb.
inline Isegment cstseg(double za, double zb, double xa, double xb)
{
    Isegment s{};
    s.za = za;
    s.zb = zb;
    s.lbt = CST;
    s.lbcx = xa;
    s.ubt = CST;
    s.ubcx = xb;
    return s;
}

// Boundary kinds of one side of a segment.
struct Bd
{
    int t;
    double cx, cz, r, sg;
};
inline Bd line(double x) { return Bd{CST, x, 0.0, 0.0, 0.0}; }
inline Bd halfcircle(double cx, double cz, double r, double sg) { return Bd{CRV, cx, cz, r, sg}; }

inline Isegment bdseg(double za, double zb, const Bd& lb, const Bd& ub)
{
    Isegment s{};
    s.za = za;
    s.zb = zb;
    s.lbt = lb.t;
    s.lbcx = lb.cx;
    s.lbcz = lb.cz;
    s.lbr = lb.r;
    s.lbsg = lb.sg;
    s.ubt = ub.t;
    s.ubcx = ub.cx;
    s.ubcz = ub.cz;
    s.ubr = ub.r;
    s.ubsg = ub.sg;
    return s;
}

// Profile value and x-derivative of one layer piece, from one evaluation of each term.
inline void piecevalues(const SmPiece& p, double x, double& f, double& df)
{
    f = 0.0;
    df = 0.0;
    const bool ua = std::fabs(p.A) > NEGLECT_FLD_CONTRIB, ub = std::fabs(p.B) > NEGLECT_FLD_CONTRIB;
    if (p.bhv == HYP) {
        if (ua) {
            const double e = std::exp(p.g * (x - p.xa));
            f += p.A * e;
            df += p.g * p.A * e;
        }
        if (ub) {
            const double e = std::exp(p.g * (p.xb - x));
            f += p.B * e;
            df -= p.g * p.B * e;
        }
    } else {
        if (ua) {
            const double t = p.g * (x - p.xa);
            f += p.A * std::sin(t);
            df += p.g * p.A * std::cos(t);
        }
        if (ub) {
            f += p.B * std::cos(p.g * (x - p.xb));
            df += p.g * p.B * std::sin(p.g * (p.xb - x));
        }
    }
}

// The complex profiles (Mode::cfield) of the three components c of mode m in direction d
// at t, from one layer lookup and one piece evaluation.
inline void profiles(const Mode& m, Propdir d, double t, const Fcomp* c, Complex* p)
{
    if (m.vM) {
        for (int i = 0; i < 3; ++i) p[i] = m.cfield(c[i], d, t);
        return;
    }
    if ((m.bdt_b != OPEN && t < m.bp_b - SIDESTEP) || (m.bdt_t != OPEN && t > m.bp_t + SIDESTEP)) {
        for (int i = 0; i < 3; ++i) p[i] = Complex(0.0, 0.0);
        return;
    }
    const SmPiece& pc = m.piece[m.wg.layeridx(t)];
    double f, df;
    piecevalues(pc, t, f, df);
    for (int i = 0; i < 3; ++i) {
        const Fcomp cp = c[i];
        if (m.zero.m[cp]) {
            p[i] = Complex(0.0, 0.0);
            continue;
        }
        double v = m.sfd.m[cp] ? f : df;
        if (m.dnq.m[cp]) v *= pc.inve;
        if (m.evi.m[cp]) v = -v;
        v *= m.fac.m[cp];
        if (d == BACK && m.brv.m[cp]) v = -v;
        p[i] = m.img.m[cp] ? Complex(0.0, v) : Complex(v, 0.0);
    }
}

}  // namespace

double HcmtElement::scoord(double x, double z) const
{
    switch (type) {
    case MHF:
    case MHB: return z;
    case MVU:
    case MVD: return x;
    case SRC: {
        const double dx = x - x0, dz = z - z0;
        return std::sqrt(dx * dx + dz * dz);
    }
    case GBM: return (z - z0) * cal + (x - x0) * sal;
    default: return 0.0;
    }
}

// The twelve quantities of a basis function (FKcp): for TE the field Ey, Hx, Hz and the
// derivatives dEy/dz, dEy/dx, dHx/dz - dHz/dx; for TM Hy, Ex, Ez and dHy/dz, dHy/dx,
// dEx/dz - dEz/dx. They are what the circuit's Maxwell residuals (exp(i omega t)) read:
// TE  dHx/dz - dHz/dx - i omega eps0 eps Ey,  dEy/dz - i omega mu0 Hx,  -dEy/dx - i omega mu0 Hz;
// TM  the dual ones with E and H, eps0 eps and mu0 exchanged and the signs of the curl flipped.
// The field of a basis function is the pattern's own field times the hat value a (not the
// curl of a modulated Ey); the derivatives include a' along the element coordinate, and
// the pattern's second derivatives are replaced by its wave equation.
void HcmtElement::el_fields(int k, double x, double z, Complex* f) const
{
    zero12(f);
    if (type < MHF || type > RES) return;
    if (type == RES) {
        resfields(x, z, f);
        return;
    }
    const double s = scoord(x, z);
    const double a = elf(k, s);
    const double ap = d_elf(k, s);
    if (a == 0.0 && ap == 0.0) return;

    switch (type) {
    case MHF:
    case MHB: hmodefields(a, ap, x, z, f); return;
    case MVU:
    case MVD: vmodefields(a, ap, x, z, f); return;
    case SRC: srcfields(a, ap, s, x, z, f); return;
    case GBM: gbmfields(a, ap, s, x, z, f); return;
    default: return;
    }
}

// Square resonator, TE: Ey = phi(dx) psi(dz) - psi(dx) phi(dz) of the two modes phi, psi
// (coefficient 1, no hat function); Hx, Hz from their Hz profiles, and the curl term
// from both modes' equations, d^2 Ey/dx^2 + d^2 Ey/dz^2 = (beta_1^2 + beta_2^2 -
// k0^2 (eps(dx) + eps(dz))) Ey.
void HcmtElement::resfields(double x, double z, Complex* f) const
{
    if (pol != TE) cmterror("HcmtElement::el_field: RES, TM not yet implemented");
    const double dx = x - x0, dz = z - z0;
    const double fEx = mode.field(EY, dx), fEz = mode.field(EY, dz);
    const double gEx = rmode.field(EY, dx), gEz = rmode.field(EY, dz);
    const double fHx = mode.field(HZ, dx), fHz = mode.field(HZ, dz);
    const double gHx = rmode.field(HZ, dx), gHz = rmode.field(HZ, dz);
    const double ey = fEx * gEz - gEx * fEz;
    const double q = mode.betaq + rmode.betaq - k0 * k0 * (mode.wg.eps(dx) + mode.wg.eps(dz));
    const double dz_ = fEx * gHz - gEx * fHz;  // invommu0 dEy/dz
    const double dx_ = fHx * gEz - gHx * fEz;  // invommu0 dEy/dx
    f[fcEy] = Complex(ey, 0.0);
    f[fcHx] = Complex(0.0, -dz_);
    f[fcHz] = Complex(0.0, dx_);
    f[dzEy] = Complex(dz_ / invommu0, 0.0);
    f[dxEy] = Complex(dx_ / invommu0, 0.0);
    f[dzHxmdxHz] = Complex(0.0, -invommu0 * q * ey);
}

// Mode element along z (MHF, MHB): pattern P(x) e^{-i beta z}, so d/dz of a P e gives
// (a' - i beta a) P e; d/dx comes from the mode's own curl relation (Hz = i/(omega mu0)
// dEy/dx, TE; Ez = -i/(omega eps0 eps) dHy/dx, TM) and the second x-derivative from the
// mode equation, d^2 P/dx^2 = (beta^2 - k0^2 eps(x)) P.
void HcmtElement::hmodefields(double a, double ap, double x, double z, Complex* f) const
{
    const double beta = d_beta;
    const Complex e = expi(-beta * z);
    const Complex g(ap, -beta * a);  // a' - i beta a
    const double eps = mode.wg.eps(x);
    const double w = beta * beta - k0 * k0 * eps;
    Complex pr[3];
    if (pol == TE) {
        static const Fcomp cps[3] = {EY, HX, HZ};
        profiles(mode, dir, x, cps, pr);
        const Complex pey = pr[0] * e, phx = pr[1] * e, phz = pr[2] * e;
        f[fcEy] = pey * a;
        f[fcHx] = phx * a;
        f[fcHz] = phz * a;
        f[dzEy] = g * pey;
        f[dxEy] = Complex(phz.im, -phz.re) * (a / invommu0);
        f[dzHxmdxHz] = g * phx - Complex(-pey.im, pey.re) * (invommu0 * a * w);
    } else {
        static const Fcomp cps[3] = {HY, EX, EZ};
        profiles(mode, dir, x, cps, pr);
        const Complex phy = pr[0] * e, pex = pr[1] * e, pez = pr[2] * e;
        f[fcHy] = phy * a;
        f[fcEx] = pex * a;
        f[fcEz] = pez * a;
        f[dzHy] = g * phy;
        f[dxHy] = Complex(-pez.im, pez.re) * (eps * a / invomep0);
        f[dzExmdxEz] = g * pex + Complex(-phy.im, phy.re) * (invomep0 * a * w / eps);
    }
}

// Mode element along x (MVU up, MVD down): the slab mode of a structure layered along z,
// pattern V(z) e^{-i beta x}. The mode is computed in its own frame (t, s) = (z, x), the
// mirror image of (x, z) with y kept: the electric field keeps its components there and
// the magnetic field, a pseudovector, changes sign, so that for TE Hx and Hz are minus
// the mode's Hz and Hx profiles (V_HX = -P_HZ, V_HZ = -P_HX); for TM the pattern is taken
// with the opposite sign, which keeps Hy and gives Ex = -P_EZ, Ez = -P_EX. Then d/dx of
// a V e is (a' - i beta a) V e, d/dz comes from the curl relation and the second
// z-derivative from the mode equation, as for the elements along z with x and z exchanged
// (a vectorial mode gives its components in this frame through vertfield).
void HcmtElement::vmodefields(double a, double ap, double x, double z, Complex* f) const
{
    const double beta = d_beta;
    const Complex e = expi(-beta * x);
    const Complex g(ap, -beta * a);
    const double eps = mode.wg.eps(z);
    const double w = beta * beta - k0 * k0 * eps;
    Complex pr[3];
    if (pol == TE) {
        static const Fcomp cps[3] = {EY, HZ, HX};
        if (mode.vM) {
            pr[0] = mode.vertfield(EY, dir, z);
            pr[1] = -mode.vertfield(HX, dir, z);
            pr[2] = -mode.vertfield(HZ, dir, z);
        } else {
            profiles(mode, dir, z, cps, pr);
        }
        const Complex vey = pr[0] * e, vhx = -pr[1] * e, vhz = -pr[2] * e;
        f[fcEy] = vey * a;
        f[fcHx] = vhx * a;
        f[fcHz] = vhz * a;
        f[dzEy] = Complex(-vhx.im, vhx.re) * (a / invommu0);
        f[dxEy] = g * vey;
        f[dzHxmdxHz] = Complex(vey.im, -vey.re) * (invommu0 * a * w) - g * vhz;
    } else {
        static const Fcomp cps[3] = {HY, EZ, EX};
        if (mode.vM) {
            pr[0] = mode.vertfield(HY, dir, z);
            pr[1] = -mode.vertfield(EX, dir, z);
            pr[2] = -mode.vertfield(EZ, dir, z);
        } else {
            profiles(mode, dir, z, cps, pr);
        }
        const Complex vhy = pr[0] * e, vex = -pr[1] * e, vez = -pr[2] * e;
        f[fcHy] = vhy * a;
        f[fcEx] = vex * a;
        f[fcEz] = vez * a;
        f[dzHy] = Complex(vex.im, -vex.re) * (eps * a / invomep0);
        f[dxHy] = g * vhy;
        f[dzExmdxEz] = Complex(-vhy.im, vhy.re) * (invomep0 * a * w / eps) - g * vez;
    }
}

// Line source, TE: Ey = H_o^(2)(kn r) e^{-i o theta} (Hankel order |o|, angular factor of
// the signed order), a of the distance r; the curl term from the Helmholtz equation
// (Laplacian of Ey = -kn^2 Ey). Nothing within kn r <= 0.01 of the singular centre.
void HcmtElement::srcfields(double a, double ap, double s, double x, double z, Complex* f) const
{
    if (pol != TE) cmterror("HcmtElement::el_field: SRC, TM not yet implemented");
    const double dx = x - x0, dz = z - z0;
    const double r = s;
    // The Hankel function is singular at the centre.
    if (kn * r <= SRC_CUTOFF) return;
    const double theta = Complex(dx, dz).arg();
    const Complex h = hankel_H_2(orda, kn * r);
    const Complex hp = d_hankel_H_2(orda, kn * r);
    const Complex e = expi(-ordd * theta);
    const double r2 = r * r;
    // d(H e)/dz and d(H e)/dx, without the angular factor e.
    const Complex t1 = hp * (kn * dz / r) - I * h * (ordd * dx / r2);
    const Complex t2 = hp * (kn * dx / r) + I * h * (ordd * dz / r2);
    f[fcEy] = h * e * a;
    f[fcHx] = Complex(0.0, -invommu0 * a) * t1 * e;
    f[fcHz] = Complex(0.0, invommu0 * a) * t2 * e;
    f[dzEy] = (h * (ap * dz / r) + t1 * a) * e;
    f[dxEy] = (h * (ap * dx / r) + t2 * a) * e;
    f[dzHxmdxHz] = Complex(0.0, invommu0) * (h * (kqnq * a) - hp * (kn * ap)) * e;
}

// Gaussian beam: profile phi(v, s) along the axis s = dz cos + dx sin with the transverse
// coordinate v = dx cos - dz sin, scaled by B; its derivatives turned into the circuit's
// frame, Dz = cos phi_s - sin phi_v and Dx = sin phi_s + cos phi_v; the curl term from the
// Helmholtz equation of the medium nb.
void HcmtElement::gbmfields(double a, double ap, double s, double x, double z, Complex* f) const
{
    const double dx = x - x0, dz = z - z0;
    const double v = dx * cal - dz * sal;
    const Complex phi = gbm_phi(kn, width, v, s);
    const Complex phs = gbm_dzphi(kn, width, v, s);
    const Complex phv = gbm_dxphi(kn, width, v, s);
    const Complex Dz = phs * cal - phv * sal;
    const Complex Dx = phs * sal + phv * cal;
    const double B = baB;
    const Complex grad = Dz * cal + Dx * sal;  // derivative of the profile along s
    if (pol == TE) {
        f[fcEy] = phi * (B * a);
        f[fcHx] = Complex(0.0, -invommu0 * B * a) * Dz;
        f[fcHz] = Complex(0.0, invommu0 * B * a) * Dx;
        f[dzEy] = (Dz * a + phi * (ap * cal)) * B;
        f[dxEy] = (Dx * a + phi * (ap * sal)) * B;
        f[dzHxmdxHz] = I * B * (phi * (a * nb * nb / invomep0) - grad * (invommu0 * ap));
    } else {
        const double fe = invomep0 / (nb * nb);
        f[fcHy] = phi * (B * a);
        f[fcEx] = Complex(0.0, fe * B * a) * Dz;
        f[fcEz] = Complex(0.0, -fe * B * a) * Dx;
        f[dzHy] = (Dz * a + phi * (ap * cal)) * B;
        f[dxHy] = (Dx * a + phi * (ap * sal)) * B;
        f[dzExmdxEz] = I * B * (grad * (fe * ap) - phi * (a / invommu0));
    }
}


Cvector HcmtElement::el_field(int k, double x, double z) const
{
    Cvector f(12);
    el_fields(k, x, z, f.m);
    return f;
}

Complex HcmtElement::el_field(FKcp cp, int k, double x, double z) const
{
    if (type < MHF || type > RES) return Complex(0.0, 0.0);
    if ((pol == TE) != (cp <= dzHxmdxHz)) return Complex(0.0, 0.0);
    if (type != RES && std::fabs(elf(k, scoord(x, z))) < 1e-10) return Complex(0.0, 0.0);
    Complex f[12];
    el_fields(k, x, z, f);
    return f[cp];
}

// ---------------------------------------------------------------- supports

int HcmtElement::fillintsegs(int k, Isegment* lseg, Interval cwx, Interval cwz) const
{
    if (k < 0 || k > Ns) cmterror("HcmtElement::fillintsegs: k");
    const double cwx0 = cwx.x0, cwx1 = cwx.x1, cwz0 = cwz.x0, cwz1 = cwz.x1;
    switch (type) {
    case MHF:
    case MHB: {
        const double X0 = std::fmax(cwx0, mext.x0), X1 = std::fmin(cwx1, mext.x1);
        lseg[0] = cstseg(k == 0 ? cwz0 : sbeg.m[k], scen.m[k], X0, X1);
        lseg[1] = cstseg(scen.m[k], k == Ns ? cwz1 : send.m[k], X0, X1);
        return 2;
    }
    case MVU:
    case MVD: {
        const double Z0 = std::fmax(cwz0, mext.x0), Z1 = std::fmin(cwz1, mext.x1);
        lseg[0] = cstseg(Z0, Z1, k == 0 ? cwx0 : sbeg.m[k], scen.m[k]);
        lseg[1] = cstseg(Z0, Z1, scen.m[k], k == Ns ? cwx1 : send.m[k]);
        return 2;
    }
    case SRC: {
        int n = 0;
        // The annulus ri <= r <= ro around the centre, in four pieces.
        auto annulus = [&](double ri, double ro) {
            lseg[n++] = bdseg(z0 - ro, z0 - ri, halfcircle(x0, z0, ro, -1.0), halfcircle(x0, z0, ro, 1.0));
            lseg[n++] = bdseg(z0 - ri, z0 + ri, halfcircle(x0, z0, ro, -1.0), halfcircle(x0, z0, ri, -1.0));
            lseg[n++] = bdseg(z0 - ri, z0 + ri, halfcircle(x0, z0, ri, 1.0), halfcircle(x0, z0, ro, 1.0));
            lseg[n++] = bdseg(z0 + ri, z0 + ro, halfcircle(x0, z0, ro, -1.0), halfcircle(x0, z0, ro, 1.0));
        };
        const double rb = sbeg.m[k], rc = scen.m[k];
        annulus(rb, rc);
        if (k < Ns) {
            annulus(rc, send.m[k]);
        } else {
            // The last hat function is 1 outside its node: the rest of the window.
            lseg[n++] = bdseg(cwz0, z0 - rc, line(cwx0), line(cwx1));
            lseg[n++] = bdseg(z0 - rc, z0 + rc, line(cwx0), halfcircle(x0, z0, rc, -1.0));
            lseg[n++] = bdseg(z0 - rc, z0 + rc, halfcircle(x0, z0, rc, 1.0), line(cwx1));
            lseg[n++] = bdseg(z0 + rc, cwz1, line(cwx0), line(cwx1));
        }
        return n;
    }
    case GBM: {
        const double D = std::sqrt((cwx1 - cwx0) * (cwx1 - cwx0) + (cwz1 - cwz0) * (cwz1 - cwz0));
        auto strip = [&](double sa, double sb) {
            Isegment s{};
            s.lbt = STL;
            s.ubt = STL;
            s.sa = sa;
            s.sb = sb;
            s.x0 = x0;
            s.z0 = z0;
            s.alpha = alpha;
            s.set_za_zb_al(cwx, cwz);
            return s;
        };
        lseg[0] = strip(k == 0 ? s0 - D : sbeg.m[k], scen.m[k]);
        lseg[1] = strip(scen.m[k], k == Ns ? sN + D : send.m[k]);
        return 2;
    }
    case RES: {
        // The square of side mext around the centre, split at the core edges.
        const double c0 = mext.x0, c1 = mext.x1, w = width;
        lseg[0] = cstseg(z0 + c0, z0 - w, x0 + c0, x0 + c1);
        lseg[1] = cstseg(z0 - w, z0 + w, x0 + c0, x0 - w);
        lseg[2] = cstseg(z0 - w, z0 + w, x0 - w, x0 + w);
        lseg[3] = cstseg(z0 - w, z0 + w, x0 + w, x0 + c1);
        lseg[4] = cstseg(z0 + w, z0 + c1, x0 + c0, x0 + c1);
        return 5;
    }
    default: return 0;
    }
}

// ---------------------------------------------------------------- life cycle

void HcmtElement::prepare(Interval cwx, Interval cwz)
{
    given = Ivector(Ns + 1);
    given.init(0);
    u = Cvector(Ns + 1);
    if (type == MHB || type == MVD) {
        u.m[Ns] = ain;
        given.m[Ns] = 1;
    } else if (type != RES) {
        u.m[0] = ain;
        given.m[0] = 1;
    }
    // Only the segments that each basis function uses are kept (at most 8 per function).
    nseg = Ivector(Ns + 1);
    segofs = Ivector(Ns + 1);
    seg.clear();
    seg.reserve(static_cast<size_t>(Ns + 1) * (type == SRC ? 8 : (type == RES ? 5 : 2)));
    Isegment room[100];
    for (int k = 0; k <= Ns; ++k) {
        const int n = fillintsegs(k, room, cwx, cwz);
        segofs.m[k] = static_cast<int>(seg.size());
        nseg.m[k] = n;
        seg.insert(seg.end(), room, room + n);
    }
}

void HcmtElement::polish()
{
    aout = (type == MHB || type == MVD) ? u.m[0] : u.m[Ns];
    std::vector<Isegment>().swap(seg);
    segofs.strip();
    nseg.strip();
}

void HcmtElement::hatrange(double s, int& kb, int& ke) const
{
    if (type == RES || Ns < 2) {
        kb = 0;
        ke = Ns;
        return;
    }
    // Nodes increase strictly: the hats around the interval [scen_j, scen_j+1) that holds
    // s, one more on each side for the rounding of the support ends.
    int lo = 0, hi = Ns;
    if (s < scen.m[0]) hi = 0;
    else if (s >= scen.m[Ns]) lo = Ns;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (scen.m[mid] <= s) lo = mid;
        else hi = mid;
    }
    kb = lo > 0 ? lo - 1 : 0;
    ke = lo + 2 < Ns ? lo + 2 : Ns;
}

Complex HcmtElement::field(Fcomp cp, double x, double z) const
{
    const FKcp c = fcomp2fkcp(cp);
    Complex f(0.0, 0.0);
    int kb, ke;
    hatrange(scoord(x, z), kb, ke);
    for (int k = kb; k <= ke; ++k) {
        if (u.m[k].re == 0.0 && u.m[k].im == 0.0) continue;
        f += u.m[k] * el_field(c, k, x, z);
    }
    return f;
}

void HcmtElement::fields(double x, double z, Complex* f) const
{
    for (int c = 0; c < 6; ++c) f[c] = Complex(0.0, 0.0);
    if (type < MHF || type > RES) return;
    // Field quantity of each component EX..HZ for the element's polarisation.
    static const int te[6] = {-1, fcEy, -1, fcHx, -1, fcHz};
    static const int tm[6] = {fcEx, -1, fcEz, -1, fcHy, -1};
    const int* q = (pol == TE) ? te : tm;
    const double s = scoord(x, z);
    int kb, ke;
    hatrange(s, kb, ke);
    Complex b[12];
    for (int k = kb; k <= ke; ++k) {
        if (u.m[k].re == 0.0 && u.m[k].im == 0.0) continue;
        if (type != RES && std::fabs(elf(k, s)) < 1e-10) continue;
        el_fields(k, x, z, b);
        for (int c = 0; c < 6; ++c)
            if (q[c] >= 0) f[c] += u.m[k] * b[q[c]];
    }
}

// Channel waveguide modes of the effective index picture: field representation,
// evaluation, closed-form integrals over rectangles and lines, power, normalisation,
// field extrema and the spot of the mode.

#include "eim/eim.h"

#include <cmath>

#include "eim/eimdetail.h"
#include "numerics/error.h"
#include "numerics/meshsample.h"

void eimodeerror(const char* s)
{
    fatalexit("\nveims: %s.\n", s);
}

EIMode::EIMode()
    : pol(TE), beta(0.0), k0(0.0), neff(0.0), minE(0.0), maxE(0.0), minH(0.0), maxH(0.0),
      minS(0.0), maxS(0.0), rsegi(0), leaky(0)
{
}

// ---------------------------------------------------------------- field representation

namespace {

// The material values that the representation reads at a point: the permittivity of the
// reference slice, and the permittivity, interface weight and q of the effective slab.
struct RepPoint
{
    double epsr, epseff, epsc, q;
};

RepPoint reppoint(const EIMode& md, double x, double y)
{
    const Waveguide& rs = md.st.wgvec[md.rsegi];
    const int rly = rs.layeridx(x);
    const int seg = md.st.segidx(y);
    RepPoint p;
    p.epsr = rs.eps(rly);
    p.epseff = md.hwg.eps(seg);
    p.epsc = md.hwg_ec.m[seg];
    p.q = md.hwg_q.m[seg];
    return p;
}

// Separable field of the channel mode. V(x) is the principal profile of the vertical mode
// (propagation constant vb), H(y) the mode of the effective slab, beta the channel mode's
// propagation constant, k0^2 = omega^2 mu0 eps0; ' is d/dx on V and d/dy on H. Ez and
// Hz are in quadrature (a factor i that is not stored), as in the slab modes.
//   TE: Hx = -vb / (omega mu0) V H. E follows from curl H = i omega eps0 eps_eff E with
//       the x-derivatives of Hy, Hz dropped, Hy and Hz from curl E = -i omega mu0 H:
//       Ex = 0, Ey = beta vb / (k0^2 eps_eff) V H, Ez = -i vb / (k0^2 eps_eff) V H',
//       Hy = -vb / (omega mu0 k0^2 eps_eff) V' H', Hz = i beta vb / (omega mu0 k0^2 eps_eff) V' H;
//       the x-component of curl E gives Hx back where H'' + (k0^2 eps_eff - beta^2) H = 0,
//       the equation of the effective slab in each slice.
//   TM: Ex = vb / (omega eps0 eps_r) V H (eps_r of the reference slice). Hy and Hz follow
//       from curl E = -i omega mu0 H with the x-derivatives of Ey, Ez dropped and eps_r
//       replaced by the interface weight ec of the effective slab, Ey and Ez from
//       curl H = i omega eps0 eps_r E, times the weight q:
//       Hx = 0, Hy = beta vb / (k0^2 ec) V H, Hz = -i vb / (k0^2 ec) V H',
//       Ey = q vb / (omega eps0 k0^2 eps_r ec) V' H', Ez = -i q beta vb / (omega eps0 k0^2 eps_r ec) V' H.
//
// Factor and profile kinds of cp at a point with material values p; false for a
// component without a representation.
bool repfac(const EIMode& md, const RepPoint& p, Fcomp cp, double& fac, FldorDer& vfod,
            FldorDer& hfod)
{
    const double epsr = p.epsr;
    const double epseff = p.epseff;
    const double epsc = p.epsc;
    const double q = p.q;
    const double vb = md.vmp.beta;
    const double b = md.beta;
    const double k0q = md.k0 * md.k0;
    const double iomu0 = md.vmp.invommu0;
    const double ioep0 = md.vmp.invomep0;

    vfod = FLD;
    hfod = FLD;
    if (md.pol == TE) {
        switch (cp) {
        case EX:
            fac = 0.0;
            return true;
        case EY:
            fac = b * vb / (k0q * epseff);
            return true;
        case EZ:
            fac = -vb / (k0q * epseff);
            hfod = DER;
            return true;
        case HX:
            fac = -vb * iomu0;
            return true;
        case HY:
            fac = -vb * iomu0 / (k0q * epseff);
            vfod = DER;
            hfod = DER;
            return true;
        case HZ:
            fac = iomu0 * vb * b / (k0q * epseff);
            vfod = DER;
            return true;
        default:
            break;
        }
    } else {
        switch (cp) {
        case EX:
            fac = ioep0 * vb / epsr;
            return true;
        case EY:
            fac = ioep0 * vb * q / (k0q * epsr * epsc);
            vfod = DER;
            hfod = DER;
            return true;
        case EZ:
            fac = -vb * ioep0 * b * q / (k0q * epsr * epsc);
            vfod = DER;
            return true;
        case HX:
            fac = 0.0;
            return true;
        case HY:
            fac = b * vb / (k0q * epsc);
            return true;
        case HZ:
            fac = -vb / (k0q * epsc);
            hfod = DER;
            return true;
        default:
            break;
        }
    }
    return false;
}

// The profile values at one point, each evaluated on first use.
class Profiles
{
public:
    Profiles(const EIMode& md, double x, double y) : md_(md), x_(x), y_(y) {}
    double v(FldorDer fod) { return get(fod == FLD ? 0 : 1); }
    double h(FldorDer fod) { return get(fod == FLD ? 2 : 3); }

private:
    double get(int k)
    {
        if (!have_[k]) {
            switch (k) {
            case 0: val_[k] = md_.vmp.field(x_); break;
            case 1: val_[k] = md_.vmp.d_field(x_); break;
            case 2: val_[k] = md_.hmp.field(y_); break;
            default: val_[k] = md_.hmp.d_field(y_); break;
            }
            have_[k] = true;
        }
        return val_[k];
    }
    const EIMode& md_;
    double x_, y_;
    double val_[4] = {0.0, 0.0, 0.0, 0.0};
    bool have_[4] = {false, false, false, false};
};

// Value of the component cp (EX .. HZ) at the point of p and pr.
double compvalue(const EIMode& md, const RepPoint& p, Profiles& pr, Fcomp cp)
{
    double fac;
    FldorDer vfod, hfod;
    if (!repfac(md, p, cp, fac, vfod, hfod)) eimodeerror("setfldrep: illegal cp");
    if (fac == 0.0) return 0.0;
    const double v = pr.v(vfod);
    const double h = pr.h(hfod);
    return fac * v * h;
}

}  // namespace

void EIMode::fldrep(Fcomp cp, double& fac, FldorDer& vfod, FldorDer& hfod, double x,
                    double y) const
{
    if (!repfac(*this, reppoint(*this, x, y), cp, fac, vfod, hfod))
        eimodeerror("setfldrep: illegal cp");
}

void EIMode::fldrep(Fcomp cp, double& fac, FldorDer& vfod, FldorDer& hfod, int l, int m) const
{
    const Rect r = wg.rectbounds(l, m);
    fldrep(cp, fac, vfod, hfod, 0.5 * (r.x0 + r.x1), 0.5 * (r.y0 + r.y1));
}

// ---------------------------------------------------------------- field values

double EIMode::field(Fcomp cp, double x, double y) const
{
    if (cp == SZ) {
        // The four components share the lookup of the point and the profile values.
        const RepPoint p = reppoint(*this, x, y);
        Profiles pr(*this, x, y);
        const double ex = compvalue(*this, p, pr, EX);
        const double hy = compvalue(*this, p, pr, HY);
        const double ey = compvalue(*this, p, pr, EY);
        const double hx = compvalue(*this, p, pr, HX);
        return 0.5 * (ex * hy - ey * hx);
    }
    if (cp < EX || cp > HZ) return 0.0;
    double fac;
    FldorDer vfod, hfod;
    fldrep(cp, fac, vfod, hfod, x, y);
    if (fac == 0.0) return 0.0;
    const double v = (vfod == FLD) ? vmp.field(x) : vmp.d_field(x);
    const double h = (hfod == FLD) ? hmp.field(y) : hmp.d_field(y);
    return fac * v * h;
}

Dvector EIMode::field(Fcomp cp, int num, double x0, double y0, double x1, double y1) const
{
    if (num <= 0) eimodeerror("field: num <= 0");
    Dvector f(num);
    if (num == 1) {
        f(0) = field(cp, 0.5 * (x0 + x1), 0.5 * (y0 + y1));
        return f;
    }
    const double dx = (x1 - x0) / (num - 1);
    const double dy = (y1 - y0) / (num - 1);
    for (int j = 0; j < num; ++j) f(j) = field(cp, x0 + j * dx, y0 + j * dy);
    return f;
}

Dmatrix EIMode::field(Rect disp, int npx, int npy, Fcomp cp, Afo foa) const
{
    if (npx < 2) eimodeerror("field: npx <= 1");
    if (npy < 2) eimodeerror("field: npy <= 1");
    {
        const std::string lm = meshlimit("field", npx, npy);
        if (!lm.empty()) eimodeerror(lm.c_str());
    }
    Dmatrix f(npx, npy);
    const double dx = (disp.x1 - disp.x0) / (npx - 1);
    const double dy = (disp.y1 - disp.y0) / (npy - 1);
    const bool longit = (cp == EZ || cp == HZ);
    for (int i = 0; i < npx; ++i) {
        const double x = disp.x0 + i * dx;
        for (int j = 0; j < npy; ++j) {
            const double y = disp.y0 + j * dy;
            double v;
            switch (foa) {
            case MOD:
                v = std::fabs(field(cp, x, y));
                break;
            case SQR:
                v = field(cp, x, y);
                v = v * v;
                break;
            case REP:
                // The longitudinal components are imaginary relative to the others.
                v = longit ? 0.0 : field(cp, x, y);
                break;
            case IMP:
                v = longit ? field(cp, x, y) : 0.0;
                break;
            default:
                v = field(cp, x, y);
                break;
            }
            f(i, j) = v;
        }
    }
    return f;
}

// ---------------------------------------------------------------- integrals

double EIMode::prodint(int l, int m, Fcomp cp1, Fcomp cp2, Rect r) const
{
    double fac1, fac2;
    FldorDer vfod1, hfod1, vfod2, hfod2;
    fldrep(cp1, fac1, vfod1, hfod1, l, m);
    fldrep(cp2, fac2, vfod2, hfod2, l, m);
    const double f = fac1 * fac2;
    // A vanishing component contributes nothing; the profile integrals are finite.
    if (f == 0.0) return 0.0;
    const double iv = vmp.integrate(vfod1, vfod2, Interval(r.x0, r.x1));
    const double ih = hmp.integrate(hfod1, hfod2, Interval(r.y0, r.y1));
    return f * iv * ih;
}

double EIMode::recint(Fcomp cp1, Fcomp cp2, Rect r) const
{
    const double x0 = (r.x0 < r.x1) ? r.x0 : r.x1;
    const double x1 = (r.x0 < r.x1) ? r.x1 : r.x0;
    const double y0 = (r.y0 < r.y1) ? r.y0 : r.y1;
    const double y1 = (r.y0 < r.y1) ? r.y1 : r.y0;
    double s = 0.0;
    eimdetail::walkrects(wg, x0, x1, y0, y1, [&](int l, int m, const Rect& piece) {
        s += prodint(l, m, cp1, cp2, piece);
    });
    return s;
}

double EIMode::tepower() const
{
    return -0.5 * recint(HX, EY, XYplane);
}

double EIMode::tmpower() const
{
    return 0.5 * recint(EX, HY, XYplane);
}

double EIMode::power() const
{
    return tmpower() + tepower();
}

double EIMode::horlineint(int l, int m, Fcomp cp1, Fcomp cp2, double x, double ya,
                          double yb) const
{
    double fac1, fac2;
    FldorDer vfod1, hfod1, vfod2, hfod2;
    fldrep(cp1, fac1, vfod1, hfod1, l, m);
    fldrep(cp2, fac2, vfod2, hfod2, l, m);
    const double v1 = (vfod1 == FLD) ? vmp.field(x) : vmp.d_field(x);
    const double v2 = (vfod2 == FLD) ? vmp.field(x) : vmp.d_field(x);
    return fac1 * fac2 * v1 * v2 * hmp.integrate(hfod1, hfod2, Interval(ya, yb));
}

double EIMode::verlineint(int l, int m, Fcomp cp1, Fcomp cp2, double xa, double xb,
                          double y) const
{
    double fac1, fac2;
    FldorDer vfod1, hfod1, vfod2, hfod2;
    fldrep(cp1, fac1, vfod1, hfod1, l, m);
    fldrep(cp2, fac2, vfod2, hfod2, l, m);
    const double h1 = (hfod1 == FLD) ? hmp.field(y) : hmp.d_field(y);
    const double h2 = (hfod2 == FLD) ? hmp.field(y) : hmp.d_field(y);
    return fac1 * fac2 * vmp.integrate(vfod1, vfod2, Interval(xa, xb)) * h1 * h2;
}

// ---------------------------------------------------------------- extrema, spot

namespace {

inline void update(double v, double& mn, double& mx)
{
    if (v > mx) mx = v;
    if (v < mn) mn = v;
}

}  // namespace

void EIMode::setfieldmax()
{
    minE = 1e300;
    maxE = -1e300;
    minH = 1e300;
    maxH = -1e300;
    minS = 1e300;
    maxS = -1e300;
    // Every sample point is looked up once for all seven values: EX .. HZ and
    // SZ = 0.5 (EX HY - EY HX), each the same value as field(cp, x, y).
    auto sample = [this](double x, double y) {
        const RepPoint p = reppoint(*this, x, y);
        Profiles pr(*this, x, y);
        double f[6];
        for (int c = 0; c < 6; ++c) f[c] = compvalue(*this, p, pr, static_cast<Fcomp>(c));
        for (int c = 0; c < 3; ++c) update(f[c], minE, maxE);
        for (int c = 3; c < 6; ++c) update(f[c], minH, maxH);
        update(0.5 * (f[EX] * f[HY] - f[EY] * f[HX]), minS, maxS);
    };
    for (int l = 1; l <= wg.nx; ++l) {
        for (int m = 1; m <= wg.ny; ++m) {
            const Rect r = wg.rectbounds(l, m);
            const double dx = (r.x1 - r.x0) / 10.0;
            const double dy = (r.y1 - r.y0) / 10.0;
            const double xc = 0.5 * (r.x0 + r.x1);
            const double yc = 0.5 * (r.y0 + r.y1);
            // Samples along the line y = yc, then along x = xc.
            for (double x = r.x0; x <= r.x1; x += dx) sample(x, yc);
            for (double y = r.y0; y <= r.y1; y += dy) sample(xc, y);
        }
    }
}

double EIMode::maxintensity(Rect r, double& xm, double& ym, double& rx, double& ry) const
{
    const double sx = (r.x1 - r.x0) * 0.02;
    const double sy = (r.y1 - r.y0) * 0.02;
    double mx = 0.0;
    xm = 0.0;
    ym = 0.0;
    // A window without extent along an axis is sampled on one line.
    for (double x = r.x0; x <= r.x1; x += sx) {
        for (double y = r.y0; y <= r.y1; y += sy) {
            const double v = std::fabs(field(SZ, x, y));
            if (v > mx) {
                mx = v;
                xm = x;
                ym = y;
            }
            if (!(sy > 0.0)) break;
        }
        if (!(sx > 0.0)) break;
    }
    // Half widths at 0.1353 (1/e^2) of the maximum. The outward walks stop after a
    // bounded number of steps, should the intensity not fall off.
    const int maxsteps = 100000;
    const double e = 0.1353 * mx;
    rx = 0.0;
    ry = 0.0;
    if (sx > 0.0) {
        double xa = xm;
        for (int k = 0; k < maxsteps && std::fabs(field(SZ, xa, ym)) > e; ++k) xa -= sx;
        double xb = xm;
        for (int k = 0; k < maxsteps && std::fabs(field(SZ, xb, ym)) > e; ++k) xb += sx;
        rx = 0.5 * (xb - xa);
    }
    if (sy > 0.0) {
        double ya = ym;
        for (int k = 0; k < maxsteps && std::fabs(field(SZ, xm, ya)) > e; ++k) ya -= sy;
        double yb = ym;
        for (int k = 0; k < maxsteps && std::fabs(field(SZ, xm, yb)) > e; ++k) yb += sy;
        ry = 0.5 * (yb - ya);
    }
    return mx;
}

// ---------------------------------------------------------------- normalisation, shift

void EIMode::normalize(double nrm)
{
    (void)nrm;
    // The mode power is linear in the power of the horizontal mode: scaling that by 1/P
    // relative to its present value gives unit power, also on repeated calls.
    const double p = power();
    if (!(p > 0.0)) eimodeerror("normalize: power <= 0");
    const double hp = std::fabs(hmp.power());
    if (!(hp > 0.0)) eimodeerror("normalize: power <= 0");
    hmp.normalize(hp / p);
    setfieldmax();
}

void EIMode::translate(double dx, double dy)
{
    wg.translate(dx, dy);
    st.xtranslate(dx);
    st.ytranslate(dy);
    // The profiles move with the structure, so that the evaluation reads them at the
    // shifted positions.
    vmp.translate(dx);
    hmp.translate(dy);
    hwg.translate(dy);
}

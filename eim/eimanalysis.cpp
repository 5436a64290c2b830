// First-order analysis of channel modes: propagation-constant shifts of permittivity
// perturbations and interface shifts, overlaps with incident fields, integrals of
// products of two modes, the mode scalar product and the polariser output.
//
// Every field component of a mode is separable inside one rectangle of its mesh, so all
// integrals but the overlap with a caller function are sums of products of two
// closed-form one-dimensional integrals over the rectangles a region covers.

#include <cmath>

#include "eim/eim.h"
#include "eim/eimdetail.h"
#include "numerics/integral.h"
#include "numerics/physconst.h"

namespace {

constexpr double Y0 = FREESPACE_ADMITTANCE;
constexpr double Y0_HALF = HALF_FREESPACE_ADMITTANCE;

// D = int HY EX - int HX EY over the plane: twice the mode power.
double powerdenominator(const EIMode& md)
{
    return md.recint(HY, EX, XYplane) - md.recint(HX, EY, XYplane);
}

// omega eps0 / (2 D) = k0 Y0 / (2 D): delta beta per unit of int E . delta eps E.
double shiftfactor(const EIMode& md)
{
    return md.k0 * Y0 / (2.0 * powerdenominator(md));
}

}  // namespace

// ---------------------------------------------------------------- perturbations

Complex EIMode::phaseshift(ChWgPert p) const
{
    // delta beta = omega eps0 int E* . delta eps E / int (E x H* + E* x H) . z, with the
    // real transverse profiles and the longitudinal one carrying the factor i.
    const Cmatrix& e = p.e;
    const Complex I1(0.0, 1.0);
    Complex s(0.0);
    auto term = [&](Complex c, Fcomp a, Fcomp b) {
        if (c.re == 0.0 && c.im == 0.0) return;
        s = s + c * recint(a, b, p.r);
    };
    term(e(0, 0), EX, EX);
    term(e(1, 1), EY, EY);
    term(e(2, 2), EZ, EZ);
    term(e(0, 1) + e(1, 0), EX, EY);
    term(I1 * (e(0, 2) - e(2, 0)), EX, EZ);
    term(I1 * (e(1, 2) - e(2, 1)), EY, EZ);
    return s * shiftfactor(*this);
}

double EIMode::horgeovar(int l, int m) const
{
    // The interface x = hx[l] at the top of rectangle (l, m), over the y-range of slice m;
    // the outer slices reach to the ends of the plane.
    if (l < 0 || m < 0 || l > wg.nx || m > wg.ny + 1) return 0.0;
    const double x = wg.hx(l);
    const double ya = (m == 0) ? XYplane.y0 : wg.hy(m - 1);
    const double yb = (m == wg.ny + 1) ? XYplane.y1 : wg.hy(m);
    const double eb = wg.eps(l, m);
    const double ea = wg.eps(l + 1, m);
    // Each side's line integral takes its own one-sided limit at the interface: the
    // profile derivatives jump there, and the point x itself belongs to the lower layer.
    auto A = [&](int k, Fcomp c) { return horlineint(k, m, c, c, x + (k > l ? SIDESTEP : -SIDESTEP), ya, yb); };
    // The normal component EX jumps: it enters with the permittivity ratios; the
    // tangential ones are continuous and enter as the means of both sides.
    const double b = 0.5 * (ea / eb) * A(l + 1, EX) + 0.5 * (eb / ea) * A(l, EX) +
                     0.5 * (A(l + 1, EY) + A(l, EY) + A(l + 1, EZ) + A(l, EZ));
    return shiftfactor(*this) * (eb - ea) * b;
}

double EIMode::vergeovar(int l, int m) const
{
    // The interface y = hy[m] at the right side of rectangle (l, m), over the x-range of
    // layer l.
    if (l < 0 || m < 0 || m > wg.ny || l > wg.nx + 1) return 0.0;
    const double xa = (l == 0) ? XYplane.x0 : wg.hx(l - 1);
    const double xb = (l == wg.nx + 1) ? XYplane.x1 : wg.hx(l);
    const double y = wg.hy(m);
    const double el = wg.eps(l, m);
    const double er = wg.eps(l, m + 1);
    auto B = [&](int k, Fcomp c) { return verlineint(l, k, c, c, xa, xb, y + (k > m ? SIDESTEP : -SIDESTEP)); };
    // The same vectorial form for both polarisations, now with EY normal to the
    // interface. (A scalar form in HY alone would weight the layers by |HY|^2 instead of
    // |E|^2 ~ |HY|^2 / eps^2 and miss the shift of a TM mode by a first-order fraction.)
    const double b = 0.5 * (er / el) * B(m + 1, EY) + 0.5 * (el / er) * B(m, EY) +
                     0.5 * (B(m + 1, EX) + B(m, EX) + B(m + 1, EZ) + B(m, EZ));
    return shiftfactor(*this) * (el - er) * b;
}

// ---------------------------------------------------------------- overlaps with a field

double EIMode::ovleval(double (*inif)(Fcomp, double, double), double x, double y) const
{
    double s = 0.0;
    const double hy = inif(HY, x, y);
    if (hy != 0.0) s += field(EX, x, y) * hy;
    const double hx = inif(HX, x, y);
    if (hx != 0.0) s -= field(EY, x, y) * hx;
    return 0.5 * s;
}

double EIMode::ovlpix(double (*inif)(Fcomp, double, double), double x0, double x1, double y, int numx) const
{
    const double h = 0.5 * (x1 - x0) / numx;
    double s = 0.0;
    for (int p = 0; p < numx; ++p) {
        const double c = x0 + (2 * p + 1) * h;
        double q = 0.0;
        for (int k = 0; k < 5; ++k)
            q += GL10_W_10D[k] * (ovleval(inif, c + h * GL10_T_10D[k], y) +
                                  ovleval(inif, c - h * GL10_T_10D[k], y));
        s += h * q;
    }
    return s;
}

double EIMode::ovlpint(double (*inif)(Fcomp, double, double), Rect r, int numx, int numy) const
{
    const double h = 0.5 * (r.y1 - r.y0) / numy;
    double s = 0.0;
    for (int p = 0; p < numy; ++p) {
        const double c = r.y0 + (2 * p + 1) * h;
        double q = 0.0;
        for (int k = 0; k < 5; ++k)
            q += GL10_W_10D[k] * (ovlpix(inif, r.x0, r.x1, c + h * GL10_T_10D[k], numx) +
                                  ovlpix(inif, r.x0, r.x1, c - h * GL10_T_10D[k], numx));
        s += h * q;
    }
    return s;
}

double EIMode::ovlp(double (*inif)(Fcomp, double, double), Rect r, int numx, int numy) const
{
    // Rect stores each axis ordered. Pieces inside one mesh rectangle each, where the
    // mode's fields are smooth.
    double s = 0.0;
    eimdetail::walkrects(wg, r.x0, r.x1, r.y0, r.y1, [&](int, int, const Rect& piece) {
        s += ovlpint(inif, piece, numx, numy);
    });
    return s;
}

// ---------------------------------------------------------------- two modes

double twomprodint(const EIMode& mode1, int l1, int m1, Fcomp cp1, const EIMode& mode2, int l2, int m2,
                   Fcomp cp2, Rect r)
{
    double fac1, fac2;
    FldorDer vfod1, hfod1, vfod2, hfod2;
    mode1.fldrep(cp1, fac1, vfod1, hfod1, l1, m1);
    mode2.fldrep(cp2, fac2, vfod2, hfod2, l2, m2);
    const double f = fac1 * fac2;
    if (f == 0.0) return 0.0;
    return f * mode1.vmp.integrate(vfod1, mode2.vmp, vfod2, Interval(r.x0, r.x1)) *
           mode1.hmp.integrate(hfod1, mode2.hmp, hfod2, Interval(r.y0, r.y1));
}

double twomrecint(const EIMode& mode1, Fcomp cp1, const EIMode& mode2, Fcomp cp2, Rect r)
{
    const double x0 = std::fmax(r.x0, XYplane.x0), x1 = std::fmin(r.x1, XYplane.x1);
    const double y0 = std::fmax(r.y0, XYplane.y0), y1 = std::fmin(r.y1, XYplane.y1);
    const WgCrs& w1 = mode1.wg;
    const WgCrs& w2 = mode2.wg;
    double s = 0.0;
    eimdetail::walkrects(w1, w2, x0, x1, y0, y1,
                         [&](int l1, int m1, int l2, int m2, const Rect& piece) {
                             s += twomprodint(mode1, l1, m1, cp1, mode2, l2, m2, cp2, piece);
                         });
    return s;
}

double scalprod(const EIMode& m1, const EIMode& m2)
{
    return 0.5 * (twomrecint(m1, EX, m2, HY, XYplane) - twomrecint(m1, EY, m2, HX, XYplane));
}

double lscalprod(const EIMode& m1, const EIMode& m2)
{
    // Floating-point addition commutes, so the result is symmetric bit for bit.
    return 0.5 * (scalprod(m1, m2) + scalprod(m2, m1));
}

double polarizeroutput(Complex c1, const EIMode& m1, Complex c2, const EIMode& m2, double alpha)
{
    // The polariser passes P = sin(alpha) EX + cos(alpha) EY of each mode.
    const double s = std::sin(alpha), c = std::cos(alpha);
    auto self = [&](const EIMode& m) {
        double v = 0.0;
        if (s != 0.0) v += s * s * m.recint(EX, EX, XYplane);
        if (c != 0.0) v += c * c * m.recint(EY, EY, XYplane);
        if (s != 0.0 && c != 0.0) v += 2.0 * s * c * m.recint(EX, EY, XYplane);
        return v;
    };
    double cross = 0.0;
    if (s != 0.0) cross += s * s * twomrecint(m1, EX, m2, EX, XYplane);
    if (c != 0.0) cross += c * c * twomrecint(m1, EY, m2, EY, XYplane);
    if (s != 0.0 && c != 0.0) cross += s * c * (twomrecint(m1, EX, m2, EY, XYplane) + twomrecint(m1, EY, m2, EX, XYplane));
    const double c12 = (c1 * c2.conj()).re;
    return Y0_HALF * (c1.sqabs() * self(m1) + c2.sqabs() * self(m2) + 2.0 * c12 * cross);
}

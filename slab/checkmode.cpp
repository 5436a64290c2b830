// Diagnostic self-checks of finished slab modes: the complex field is sampled on a line
// across the slab, differentiated numerically along x (analytically along y and z), and
// the largest residuals of Maxwell's equations are printed on the standard error
// stream. For scalar modes the one-dimensional wave equation of the principal profile
// and the textbook component formulas are checked as well. Nothing is changed.

#include <cmath>
#include <cstdio>

#include "numerics/physconst.h"
#include "slab/slamode.h"

namespace {

// Half step of the numerical derivatives along x.
const double HDX = 5.0e-7;

const char* bdtname(Boundary_type b)
{
    if (b == LIMD) return "LIMD";
    if (b == LIMN) return "LIMN";
    return "OPEN";
}

// Items shared by both headers: polarisation, propagation type, boundaries, maximum.
void headertail(const Mode& m)
{
    std::fprintf(stderr, "pol: T%c,  ", polCHR(m.pol));
    std::fprintf(stderr, (m.ppt == EVANESC) ? "ppt: EVANESC,  " : "ppt: PROPAG,  ");
    std::fprintf(stderr, "bdt_b: %s,  ", bdtname(m.bdt_b));
    std::fprintf(stderr, "bp_b: %g\n", m.bp_b);
    std::fprintf(stderr, "bdt_t: %s,  ", bdtname(m.bdt_t));
    std::fprintf(stderr, "bp_t: %g\n", m.bp_t);
    std::fprintf(stderr, "Absolute field maximum, principal component:  %g\n", m.maxF);
}

// The six components EX .. HZ for direction d at x.
void sixfields(const Mode& m, Propdir d, double x, Complex* f)
{
    for (int c = EX; c <= HZ; ++c) f[c] = m.cfield(static_cast<Fcomp>(c), d, x);
}

void endfields(const Mode& m, Propdir d, double x, int wall, const char* wallline)
{
    Complex f[6];
    sixfields(m, d, x, f);
    if (wall) std::fprintf(stderr, "%s", wallline);
    else std::fprintf(stderr, "Absolute fields at x = %g:\n", x);
    std::fprintf(stderr, "Ex = %g,  Ey = %g, Ez = %g\n", f[EX].abs(), f[EY].abs(), f[EZ].abs());
    std::fprintf(stderr, "Hx = %g,  Hy = %g, Hz = %g\n", f[HX].abs(), f[HY].abs(), f[HZ].abs());
}

void updmax(double& mx, const Complex& v)
{
    const double a = v.abs();
    if (a > mx) mx = a;
}

// The check of one direction; vect selects the vectorial y and z derivatives and skips
// the scalar extras.
void checkdirection(const Mode& m, Propdir d, int vect)
{
    const Waveguide& wg = m.wg;
    const Complex I(0.0, 1.0);
    const double ommu0 = 1.0 / (INVOMMU0_PER_LAMBDA * wg.lambda);
    const double omep0 = 1.0 / (INVOMEP0_PER_LAMBDA * wg.lambda);

    std::fprintf(stderr, (d == FORW) ? "--- F ---\n" : "--- B ---\n");
    const int wb = (m.bdt_b != OPEN), wt = (m.bdt_t != OPEN);
    endfields(m, d, wb ? m.bp_b : wg.hx(0) - 10.0, wb, "Absolute fields at lower boundary:\n");
    endfields(m, d, wt ? m.bp_t : wg.hx(wg.nx) + 10.0, wt, "Absolute fields at upper boundary:\n");
    std::fprintf(stderr, "Check of Maxwells equations:\n");

    // d/dz and d/dy as factors.
    const Complex fz = -I * (vect ? m.ckz(d) : m.cbeta(d));
    const Complex fy = vect ? -I * m.ky : Complex(0.0, 0.0);

    double ce[3] = {0.0, 0.0, 0.0}, ch[3] = {0.0, 0.0, 0.0};
    double de = 0.0, dh = 0.0;
    double we = 0.0;
    Complex bf[6];
    double bfm[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};

    const double start = wb ? m.bp_b : wg.hx(0) - 2.0;
    const double end = wt ? m.bp_t : wg.hx(wg.nx) + 2.0;
    const double ds = (end - start) * 0.005;
    for (int k = 1; k <= 199; ++k) {
        const double x = start + k * ds;
        if (x > end - ds) break;
        // Next to an interface the x-derivatives jump.
        if (std::fabs(wg.eps(x + HDX) - wg.eps(x - HDX)) >= 1.0e-12) continue;
        const double eps = wg.eps(x);
        Complex f[6], fp[6], fm[6], dx[6];
        sixfields(m, d, x, f);
        sixfields(m, d, x + HDX, fp);
        sixfields(m, d, x - HDX, fm);
        for (int c = EX; c <= HZ; ++c) dx[c] = (fp[c] - fm[c]) * 1.0e6;

        // curl E + i omega mu0 H and curl H - i omega eps0 eps E.
        const Complex iwm = I * ommu0, iwe = I * (omep0 * eps);
        updmax(ce[0], fy * f[EZ] - fz * f[EY] + iwm * f[HX]);
        updmax(ce[1], fz * f[EX] - dx[EZ] + iwm * f[HY]);
        updmax(ce[2], dx[EY] - fy * f[EX] + iwm * f[HZ]);
        updmax(ch[0], fy * f[HZ] - fz * f[HY] - iwe * f[EX]);
        updmax(ch[1], fz * f[HX] - dx[HZ] - iwe * f[EY]);
        updmax(ch[2], dx[HY] - fy * f[HX] - iwe * f[EZ]);
        updmax(de, dx[EX] + fy * f[EY] + fz * f[EZ]);
        updmax(dh, dx[HX] + fy * f[HY] + fz * f[HZ]);
        if (vect) continue;

        // Wave equation of the principal profile.
        const Fcomp pc = (m.pol == TE) ? EY : HY;
        const double phi = m.field(pc, x);
        const double php = m.field(pc, x + HDX), phm = m.field(pc, x - HDX);
        const double phidd = (php + phm - 2.0 * phi) * (1.0 / (HDX * HDX));
        const double kq = m.k0 * m.k0 * eps;
        const double bq = m.beta * m.beta;
        const double w = phidd + ((m.ppt == EVANESC) ? kq + bq : kq - bq) * phi;
        if (w > we) we = w;

        // The components from the principal profile by the textbook formulas.
        const double phid = (php - phm) * 1.0e6;
        Complex t[6];
        if (m.pol == TE) {
            t[EY] = Complex(phi, 0.0);
            if (m.ppt == EVANESC) t[HX] = I * (m.beta * phi / ommu0);
            else t[HX] = Complex(-m.beta * phi / ommu0, 0.0);
            t[HZ] = I * (phid / ommu0);
        } else {
            if (m.ppt == EVANESC) {
                t[HY] = I * phi;
                t[EX] = Complex(m.beta * phi / (omep0 * eps), 0.0);
                t[EZ] = Complex(phid / (omep0 * eps), 0.0);
            } else {
                t[HY] = Complex(phi, 0.0);
                t[EX] = Complex(m.beta * phi / (omep0 * eps), 0.0);
                t[EZ] = -I * (phid / (omep0 * eps));
            }
        }
        if (d == BACK) {
            t[EZ].neg();
            t[HX].neg();
            t[HY].neg();
        }
        for (int c = EX; c <= HZ; ++c) {
            const Complex dv = t[c] - f[c];
            if (dv.abs() > bfm[c]) {
                bfm[c] = dv.abs();
                bf[c] = dv;
            }
        }
    }

    std::fprintf(stderr, "curl E =  - i om mu0 H:  (%g, %g, %g)\n", ce[0], ce[1], ce[2]);
    std::fprintf(stderr, "curl H = i om ep0 ep E:  (%g, %g, %g)\n", ch[0], ch[1], ch[2]);
    std::fprintf(stderr, "div E = 0:               %g\n", de);
    std::fprintf(stderr, "div H = 0:               %g\n", dh);
    if (vect) return;
    std::fprintf(stderr, "wave equation:           %g\n", we);
    const char* const names[6] = {"EX", "EY", "EZ", "HX", "HY", "HZ"};
    for (int c = EX; c <= HZ; ++c)
        std::fprintf(stderr, "bf -> %s: %g + i %g\n", names[c], bf[c].re, bf[c].im);
}

}  // namespace

void Mode::checkmode() const
{
    if (vM) {
        cVcheckmode();
        return;
    }
    std::fprintf(stderr, "Modecheck:\n");
    std::fprintf(stderr, "beta: %g,  neff: %g,  npcB: %g\n", beta, neff, npcB);
    headertail(*this);
    checkdirection(*this, FORW, 0);
    checkdirection(*this, BACK, 0);
    std::fprintf(stderr, "\n");
}

void Mode::cVcheckmode() const
{
    std::fprintf(stderr, "Modecheck (vM): %s  ky = %g+i%g, kz = %g+i%g\n", ids, ky.re, ky.im,
                 kz.re, kz.im);
    std::fprintf(stderr, "betaq = %g, beta: %g,  neff: %g\n", betaq, beta, neff);
    headertail(*this);
    checkdirection(*this, FORW, 1);
    checkdirection(*this, BACK, 1);
    std::fprintf(stderr, "\n");
}

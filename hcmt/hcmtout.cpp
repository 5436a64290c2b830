// The field of a solved HCMT circuit: evaluation at points and on grids, global phase,
// amplitudes of slab modes on lines across the circuit, plot and field viewer scripts.

#include <cmath>

#include "hcmt/cmt.h"
#include "hcmt/hcmtdetail.h"
#include "matlab/fieldplot.h"
#include "numerics/meshsample.h"

// The field is the plain sum of what the nel elements in evec contribute at one point, so with nel
// = 0 all six values are zero. f must have room for six values; the overlap kernels below index it
// with the codes EX to HZ. The arguments come in as x, z here, as in field.
void HcmtField::fields(double x, double z, Complex* f) const
{
    for (int c = 0; c < 6; ++c) f[c] = Complex(0.0, 0.0);
    Complex e[6];
    for (int j = 0; j < nel; ++j) {
        evec[j].fields(x, z, e);
        for (int c = 0; c < 6; ++c) f[c] += e[c];
    }
}

Complex HcmtField::field(Fcomp cp, double x, double z) const
{
    Complex f(0.0, 0.0);
    for (int j = 0; j < nel; ++j) f += evec[j].field(cp, x, z);
    return f;
}

Cmatrix HcmtField::field(Fcomp cp, Interval wx, int npx, Interval wz, int npz) const
{
    if (npx <= 0 || npz <= 0) cmterror("HcmtField: field: npx, npz");
    {
        // The limit is tested before samplemesh runs, so a refused mesh costs no field evaluation.
        const std::string lm = meshlimit("HcmtField: field", npx, npz);
        if (!lm.empty()) cmterror(lm.c_str());
    }
    return samplemesh([this, cp](double x, double z) { return field(cp, x, z); }, wx.x0, wx.x1,
                      npx, wz.x0, wz.x1, npz);
}

void HcmtField::adjustphase(double phi)
{
    // One common factor on the u of every element turns the whole field and keeps the relative
    // phases of the elements. The change stays in the object: later evaluations, overlaps and
    // plots all see it.
    const Complex p = expi(phi);
    for (int j = 0; j < nel; ++j) evec[j].u.multeq(p);
}

void HcmtField::adjustphase(double x, double z)
{
    // Turning by the negative argument makes the principal component real at (x, z): an argument
    // of 0.7 there is followed by a turn of -0.7.
    adjustphase(-field(principalcomp(pol), x, z).arg());
}

void HcmtField::adjustphase(double xbeg, double xend, double zbeg, double zend, int numx, int numz)
{
    const Fcomp cp = principalcomp(pol);
    {
        // numx and numz count steps, so there is one more point each way. The sum is formed as
        // long long, since numx + 1 in int would overflow for the largest int before the limit
        // could be tested.
        const std::string lm = meshlimit("HcmtField: adjustphase", numx + 1LL, numz + 1LL);
        if (!lm.empty()) cmterror(lm.c_str());
    }
    double mx, mz;
    maxsqmesh([this, cp](double x, double z) { return field(cp, x, z); }, xbeg, xend, numx, zbeg,
              zend, numz, mx, mz);
    adjustphase(mx, mz);
}

Complex HcmtField::ovlkernel_x(const Mode& m, Propdir d, double x, double z) const
{
    Complex f[6];
    fields(x, z, f);
    // This is the z component of E x H* + E* x H, with one field from the circuit and the
    // conjugated one from the mode; it suits a line of constant z.
    return f[HY] * m.cfield(EX, d, x).conj() + f[EX] * m.cfield(HY, d, x).conj() -
           f[HX] * m.cfield(EY, d, x).conj() - f[EY] * m.cfield(HX, d, x).conj();
}

Complex HcmtField::ovlkernel_z(const Mode& m, Propdir d, double x, double z) const
{
    Complex f[6];
    fields(x, z, f);
    // The same product taken along x, for a line of constant x.
    return f[HZ] * m.vertfield(EY, d, z).conj() + f[EY] * m.vertfield(HZ, d, z).conj() -
           f[HY] * m.vertfield(EZ, d, z).conj() - f[EZ] * m.vertfield(HY, d, z).conj();
}

namespace {

// 1/4 of the integral of g over [a, b] on 10 ceil(nispwl (b - a) / lambda) parts of the
// 10-point Gauss-Legendre rule.
template <class G>
Complex quarteroverlap(G g, double a, double b, int nispwl, double lambda)
{
    Complex s(0.0, 0.0);
    // An empty or reversed range gives zero, not an error.
    if (!(b > a)) return s;
    const double nd = 10.0 * std::ceil(nispwl * (b - a) / lambda);
    // The test comes before the cast to int, and its negated form also stops a NaN. With nispwl =
    // 5, a range of 3 and lambda = 1.5, nd is 10 * 10 = 100.
    if (!(nd <= hcmtdetail::MAXPARTS)) cmterror("HcmtField: overlap: range too long");
    // gl10pair integrates two functions at once; the second is held at zero and its sum dropped.
    Complex none(0.0, 0.0);
    auto one = [&g](double t, Complex& p0, Complex& p1) {
        p0 = g(t);
        p1 = Complex(0.0, 0.0);
    };
    hcmtdetail::gl10pair(one, a, b, static_cast<int>(nd), s, none);
    return s * 0.25;
}

}  // namespace

Complex HcmtField::overlap_x(const Mode& m, Propdir d, double z) const
{
    const Interval e = m.extent(MCROP);
    return quarteroverlap([&](double x) { return ovlkernel_x(m, d, x, z); }, e.x0, e.x1, nispwl, lambda);
}

Complex HcmtField::overlap_z(const Mode& m, Propdir d, double x) const
{
    const Interval e = m.extent(MCROP);
    return quarteroverlap([&](double z) { return ovlkernel_z(m, d, x, z); }, e.x0, e.x1, nispwl, lambda);
}

// ---------------------------------------------------------------- scripts

namespace {

// A scalar field with linear colour maps of its intensity images.
FieldPlotSource plotsource(const HcmtField& f) { return meshplotsource(f, f.str, f.pol, f.lambda, 0, 1, cmterror); }

}  // namespace

void HcmtField::plot(Fcomp cp, Afo foa, double xbeg, double xend, double zbeg, double zend, int npx, int npz,
                     char ext0, char ext1) const
{
    mlout_fieldplot(plotsource(*this), cp, foa, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void HcmtField::viewer(double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                       char ext1) const
{
    mlout_fieldviewer(plotsource(*this), xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

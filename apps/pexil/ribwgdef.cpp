#include "apps/pexil/ribwgdef.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "apps/pexil/wpnprofiledef.h"
#include "numerics/matrix.h"

namespace {

// Region ends computed by addition and subtraction of the swept size land on a base
// boundary only within rounding; left as they are they would add a layer or a slice a
// few 1e-17 um thin, which the slab consistency test rejects.
constexpr double SNAPTOL = 1.0e-9;

double snap(double v, std::initializer_list<double> bounds)
{
    for (double b : bounds) {
        if (std::fabs(v - b) <= SNAPTOL) return b;
    }
    return v;
}

// Sorted boundary list with coinciding values joined.
std::vector<double> boundaries(std::vector<double> b)
{
    std::sort(b.begin(), b.end());
    std::vector<double> r;
    for (double v : b) {
        if (r.empty() || v - r.back() > SNAPTOL) r.push_back(v);
    }
    return r;
}

// Index of the base rib at a point inside one mesh rectangle.
double baseindex(double x, double y)
{
    const phaseshifter& p = psstruct;
    const bool rib = (y > -p.w / 2.0 && y < p.w / 2.0);
    if (x < 0.0) return p.ns;
    if (x < p.h - p.d) return p.nf;
    if (x < p.h) return rib ? p.nf : p.nc;
    if (x < p.h + p.hc) return p.nc;
    return 1.0;
}

// A representative point of rectangle i of a boundary list b (0 and b.size() are the
// outer ones).
double cellpoint(const std::vector<double>& b, int i)
{
    const int nb = static_cast<int>(b.size());
    if (i == 0) return b[0] - 1.0;
    if (i == nb) return b[nb - 1] + 1.0;
    return 0.5 * (b[i - 1] + b[i]);
}

// The mesh of the given boundaries (the base boundaries and the region ends) with each
// rectangle's index taken at its centre point: the region ends are mesh lines, so every
// rectangle lies wholly inside or outside the doped region.
template <class Index>
WgCrs assemble(double wavelength, std::vector<double> xb, std::vector<double> yb, Index idx)
{
    xb = boundaries(xb);
    yb = boundaries(yb);
    const int nx = static_cast<int>(xb.size()) - 1;
    const int ny = static_cast<int>(yb.size()) - 1;
    WgCrs wg(nx, ny);
    for (int i = 0; i <= nx; ++i) wg.hx(i) = xb[i];
    for (int j = 0; j <= ny; ++j) wg.hy(j) = yb[j];
    wg.lambda = wavelength;
    for (int l = 0; l <= nx + 1; ++l) {
        const double x = cellpoint(xb, l);
        for (int m = 0; m <= ny + 1; ++m) wg.n(l, m) = idx(x, cellpoint(yb, m));
    }
    return wg;
}

WgCrs baserib(double wavelength)
{
    const phaseshifter& p = psstruct;
    return assemble(wavelength, {0.0, p.h - p.d, p.h, p.h + p.hc}, {-p.w / 2.0, p.w / 2.0},
                    baseindex);
}

// Vertical extent of the doped region around the junction at xj = h - d/2 + vert_offset,
// clipped to the rib's height and snapped onto the base boundaries.
void vertextent(double t, double& bot, double& top)
{
    const phaseshifter& p = psstruct;
    const double xj = p.h - p.d / 2.0 + p.vert_offset;
    const double g1 = xj - (p.isupp ? p.npratio * t : t);
    const double g2 = xj + (p.isupp ? t : p.npratio * t);
    bot = snap(std::max(g1, 0.0), {0.0, p.h - p.d, p.h});
    top = snap(std::min(g2, p.h), {0.0, p.h - p.d, p.h});
}

double snaplateral(double y)
{
    const phaseshifter& p = psstruct;
    return snap(y, {-p.w / 2.0, p.w / 2.0});
}

}  // namespace

void check_hori_offset()
{
    const phaseshifter& p = psstruct;
    pexilrequire(p.hori_offset <= p.w / 2.0, "psstruct.hori_offset<=psstruct.w/2.0");
    pexilrequire(p.hori_offset >= -p.w / 2.0, "psstruct.hori_offset>=-psstruct.w/2.0");
}

void check_vert_offset()
{
    const phaseshifter& p = psstruct;
    pexilrequire(-p.d / 2. <= p.vert_offset, "-psstruct.d/2. <= psstruct.vert_offset");
    pexilrequire(p.d / 2. >= p.vert_offset, "psstruct.d/2. >= psstruct.vert_offset");
}

WgCrs horzwgdef(double wavelength, double pdwidth, double* w_eff)
{
    if (pdwidth < 1.0e-8) {
        *w_eff = 0.0;
        return baserib(wavelength);
    }
    check_hori_offset();
    const phaseshifter& p = psstruct;
    const double L = snaplateral(std::max(p.hori_offset - pdwidth, -p.w / 2.0));
    const double R = snaplateral(std::min(p.hori_offset + p.npratio * pdwidth, p.w / 2.0));
    *w_eff = R - L;
    return assemble(wavelength, {0.0, p.h - p.d, p.h, p.h + p.hc}, {-p.w / 2.0, L, R, p.w / 2.0},
                    [&, L, R](double x, double y) {
                        if (y > L && y < R) {
                            if (x > 0.0 && x < p.h - p.d) return p.nab;
                            if (x > p.h - p.d && x < p.h) return p.na;
                        }
                        return baseindex(x, y);
                    });
}

WgCrs vertwgdef(double wavelength, double pdwidth, double* w_eff)
{
    if (pdwidth < 1.0e-6) {
        *w_eff = 0.0;
        return baserib(wavelength);
    }
    check_vert_offset();
    const phaseshifter& p = psstruct;
    double B, T;
    vertextent(pdwidth, B, T);
    *w_eff = T - B;
    return assemble(wavelength, {0.0, B, p.h - p.d, T, p.h, p.h + p.hc}, {-p.w / 2.0, p.w / 2.0},
                    [&, B, T](double x, double y) {
                        if (x > B && x < T && y > -p.w / 2.0 && y < p.w / 2.0) return p.na;
                        return baseindex(x, y);
                    });
}

WgCrs wrappedwgdef(double wavelength, double pdwidth, double* w_eff)
{
    if (pdwidth < 1.0e-6) {
        *w_eff = 0.0;
        return baserib(wavelength);
    }
    check_hori_offset();
    check_vert_offset();
    const phaseshifter& p = psstruct;
    double B, T;
    vertextent(pdwidth, B, T);
    const double left = p.isupp ? pdwidth : p.npratio * pdwidth;
    const double right = p.isupp ? p.npratio * pdwidth : pdwidth;
    const double YL = snaplateral(std::max(p.hori_offset - left, -p.w / 2.0));
    const double YR = snaplateral(std::min(p.hori_offset + right, p.w / 2.0));
    *w_eff = T - B;
    // The vertical bar YL .. YR reaches from the substrate top up to T; the horizontal bar
    // B .. T runs from YL to the right rib edge.
    return assemble(wavelength, {0.0, B, p.h - p.d, T, p.h, p.h + p.hc},
                    {-p.w / 2.0, YL, YR, p.w / 2.0}, [&, B, T, YL, YR](double x, double y) {
                        const bool vbar = (y > YL && y < YR && x > 0.0 && x < T);
                        const bool hbar = (y > YL && y < p.w / 2.0 && x > B && x < T);
                        if (vbar || hbar) return p.na;
                        return baseindex(x, y);
                    });
}

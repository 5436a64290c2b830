// Mode sets as fields and bases: local field strengths, the forward field with
// perturbed propagation constants, the orthonormality check, power transfer from an input
// to an output mode, and the plot scripts of a superposition, drawn through the common
// x-z field plot frame on the whole slab.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "matlab/fieldplot.h"
#include "numerics/inout.h"
#include "numerics/physconst.h"
#include "slab/slamarr.h"
#include "slab/vosko.h"

namespace {

// Distance of x from the boundary range [hx(0), hx(nx)] of w (0 inside).
double rangedistance(const Waveguide& w, double x)
{
    const double lo = w.hx(0), hi = w.hx(w.nx);
    return x < lo ? lo - x : (x > hi ? x - hi : 0.0);
}

// The slab of a mode of the set that holds x between its outer boundaries, else the one
// nearest to x. A mode of a decoupled or split part of a search carries only its part of
// the slab: exact between its outer boundaries, continued by the split layer beyond.
const Waveguide& slabat(const ModeArray& ma, double x)
{
    int best = 0;
    double dbest = rangedistance(ma.mvec[0].wg, x);
    for (int i = 1; i < ma.num && dbest > 0.0; ++i) {
        const double d = rangedistance(ma.mvec[i].wg, x);
        if (d < dbest) {
            best = i;
            dbest = d;
        }
    }
    return ma.mvec[best].wg;
}

// The slab a superposition is drawn on: the whole structure, put together from the
// slabs of all modes (every boundary of any of them, each layer from a slab that holds
// it), so that it is whole also when every mode comes from a part of the search. Modes
// that share one slab give that slab. Non-empty sets.
Waveguide wholeslab(const ModeArray& ma)
{
    std::vector<double> b;
    for (int i = 0; i < ma.num; ++i) {
        const Waveguide& w = ma.mvec[i].wg;
        for (int k = 0; k <= w.nx; ++k) b.push_back(w.hx(k));
    }
    std::sort(b.begin(), b.end());
    b.erase(std::unique(b.begin(), b.end()), b.end());
    const int nx = static_cast<int>(b.size()) - 1;
    Waveguide wg(nx);
    wg.lambda = ma.mvec[0].wg.lambda;
    wg.special = ma.mvec[0].wg.special;
    for (int k = 0; k <= nx; ++k) wg.hx(k) = b[k];
    for (int l = 0; l <= nx + 1; ++l) {
        const double x = (l == 0) ? b[0] - 1.0 : (l == nx + 1) ? b[nx] + 1.0 : 0.5 * (b[l - 1] + b[l]);
        const Waveguide& w = slabat(ma, x);
        wg.n(l) = w.n(w.layeridx(x));
    }
    return wg;
}

double lfsof(const ModeArray& ma, const Cvector& famp, const Cvector& bamp, FSid id, double x, double z,
             double z0, double z1, const char* idmsg)
{
    if (static_cast<unsigned>(id) > static_cast<unsigned>(mW)) slamarrerror(idmsg);
    Complex ex, ey, ez, hx, hy, hz;
    ma.emfield(famp, bamp, x, z, z0, z1, ex, ey, ez, hx, hy, hz);
    // The energy density takes the permittivity of the whole slab at x.
    return fieldsum(id, ex, ey, ez, hx, hy, hz, [&] {
        if (ma.num < 1) slamarrerror("lfs: energy density of an empty mode set");
        return slabat(ma, x).eps(x);
    });
}

// I(a, b) = int (Ex_a Hy_b - Ey_a Hx_b) dx over the whole line.
double crossint(const Mode& a, const Mode& b)
{
    const Interval all(-OUTER_EXTENT, OUTER_EXTENT);
    return a.integrate(EX, b, HY, all) - a.integrate(EY, b, HX, all);
}

double transfer(const ModeArray& ma, const Dvector& w, const Cvector& pert, double l)
{
    Complex s(0.0);
    for (int m = 0; m < ma.num; ++m) {
        const Complex p = (m < pert.nel) ? pert(m) : Complex(0.0);
        s = s + w(m) * std::exp(p.im * l) * expi(-(ma.mvec[m].beta + p.re) * l);
    }
    return s.sqabs();
}

Dvector weights(const ModeArray& ma, const Mode& imode, const Mode& omode)
{
    Dvector w(ma.num);
    for (int m = 0; m < ma.num; ++m) w(m) = ma.pweight(imode, m, omode);
    return w;
}

// Device length of sample j of numl from lbeg to lend, both ends included; a single
// sample sits at the midpoint.
double samplelength(int j, int numl, double lbeg, double lend)
{
    return (numl == 1) ? 0.5 * (lbeg + lend) : lbeg + j * (lend - lbeg) / (numl - 1);
}

// The plot of a superposition with forward amplitudes f and backward amplitudes b, both
// referred to z = 0: the field of the set on the one-segment structure of the whole slab,
// the local field strengths from the six components taken one by one with the
// permittivity of that slab, so that the scripts are those of the one-segment
// bidirectional field that holds the set. Polarisation, wavelength and vM come from the
// first mode, which all others must share. Built in place: src refers to st.
struct SuperPlot {
    SegWgStruct st;
    FieldPlotSource src;
    SuperPlot(const ModeArray& ma, const Cvector& f, const Cvector& b)
    {
        if (ma.num < 1) slamarrerror("plot: empty mode set");
        if (f.nel != ma.num || b.nel != ma.num) slamarrerror("plot: array length mismatch");
        const Mode& m0 = ma.mvec[0];
        for (int k = 1; k < ma.num; ++k) {
            const Mode& m = ma.mvec[k];
            if (m.wg.lambda != m0.wg.lambda) slamarrerror("plot: wavelengths mixed");
            if (m0.vM != 0) {
                if (m.vM != m0.vM) slamarrerror("plot: nonuniform vM");
                if ((m.ky - m0.ky).sqabs() > VOSKO_BQTOL) slamarrerror("plot: nonuniform ky");
            } else if (m.pol != m0.pol) {
                slamarrerror("plot: polarizations mixed");
            }
        }
        st(0) = wholeslab(ma);
        src = pointplotsource([&ma, &f, &b](Fcomp cp, double x, double z) { return ma.field(f, b, cp, x, z); }, st,
                              m0.pol, m0.wg.lambda, m0.vM, 0, slamarrerror);
        const Waveguide& wg = st(0);
        src.lfs = [&ma, &f, &b, &wg](FSid id, double x, double z) {
            auto c = [&](Fcomp cp) { return ma.field(f, b, cp, x, z); };
            return fieldsum(id, c(EX), c(EY), c(EZ), c(HX), c(HY), c(HZ), [&] { return wg.eps(x); });
        };
    }
    SuperPlot(const SuperPlot&) = delete;
    SuperPlot& operator=(const SuperPlot&) = delete;

    // The component of the movies: the principal component of a scalar set.
    Fcomp moviecomp(const char* fn) const
    {
        if (src.vM) slamarrerror(fn);
        return principalcomp(src.pol);
    }
};

}  // namespace

double ModeArray::lfs(const Cvector& famp, const Cvector& bamp, FSid id, double x, double z, double z0,
                      double z1) const
{
    return lfsof(*this, famp, bamp, id, x, z, z0, z1, "lfs(z0, z1), FSid?");
}

double ModeArray::lfs(const Cvector& famp, const Cvector& bamp, FSid id, double x, double z) const
{
    return lfsof(*this, famp, bamp, id, x, z, 0.0, 0.0, "lfs(), FSid?");
}

double ModeArray::endens(const Cvector& famp, const Cvector& bamp, double x, double z, double z0,
                         double z1) const
{
    return lfs(famp, bamp, mW, x, z, z0, z1);
}

double ModeArray::endens(const Cvector& famp, const Cvector& bamp, double x, double z) const
{
    return lfs(famp, bamp, mW, x, z);
}

Complex ModeArray::pfield(const Cvector& amp, const Cvector& pert, Fcomp cp, double x, double z) const
{
    if (amp.nel < num || pert.nel < num) slamarrerror("pfield: array length mismatch");
    if (static_cast<unsigned>(cp) > static_cast<unsigned>(SZ)) slamarrerror("pfield: mysterious cp");
    if (cp >= SX) {
        // Time-averaged Poynting components from the complex fields.
        auto f = [&](Fcomp c) { return pfield(amp, pert, c, x, z); };
        switch (cp) {
        case SX: return Complex(0.5 * ((f(EY) * f(HZ).conj()).re - (f(EZ) * f(HY).conj()).re), 0.0);
        case SY: return Complex(0.5 * ((f(EZ) * f(HX).conj()).re - (f(EX) * f(HZ).conj()).re), 0.0);
        default: return Complex(0.5 * ((f(EX) * f(HY).conj()).re - (f(EY) * f(HX).conj()).re), 0.0);
        }
    }
    Complex s(0.0);
    for (int i = 0; i < num; ++i) s = s + amp(i) * mvec[i].cfield(cp, FORW, x) * mvec[i].efac(FORW, pert(i), z);
    return s;
}

double ModeArray::orthonormality() const
{
    double dn = 0.0, dor = 0.0;
    for (int i = 0; i < num; ++i) {
        const Mode& m = mvec[i];
        const double d = (m.ppt == EVANESC) ? std::fabs(1.0 - m.overlap(FORW, m, BACK).abs())
                                            : std::fabs(1.0 - m.overlap(FORW, m, FORW).re);
        if (d > dn) dn = d;
        for (int k = 0; k < num; ++k) {
            if (k == i) continue;
            const double o = m.overlap(FORW, mvec[k], FORW).abs();
            if (o > dor) dor = o;
        }
    }
    std::fprintf(stderr, "DevNorm: %g, DevOrthog: %g\n", dn, dor);
    return dn > dor ? dn : dor;
}

double ModeArray::pweight(const Mode& imode, int m, const Mode& omode) const
{
    const Mode& md = mvec[m];
    const double so = crossint(omode, md) + crossint(md, omode);
    const double si = crossint(md, imode) + crossint(imode, md);
    return so * si / 16.0;
}

double ModeArray::iopower(const Mode& imode, const Mode& omode, const Cvector& pert, double l) const
{
    return transfer(*this, weights(*this, imode, omode), pert, l);
}

Dvector ModeArray::iopower(const Mode& imode, const Mode& omode, const Cvector& pert, int numl, double lbeg,
                           double lend) const
{
    if (numl <= 0) slamarrerror("iopower: numl <= 0");
    const Dvector w = weights(*this, imode, omode);
    Dvector p(numl);
    for (int j = 0; j < numl; ++j) p(j) = transfer(*this, w, pert, samplelength(j, numl, lbeg, lend));
    return p;
}

void ModeArray::writeiopower(const Mode& imode, const Mode& omode, const Cvector& pert, int numl, double lbeg,
                             double lend, char ext0, char ext1) const
{
    if (numl <= 0) slamarrerror("iopower: numl <= 0");
    if (num < 1) slamarrerror("writeiopower: empty mode set");
    char name[16];
    std::snprintf(name, sizeof name, "t%cpow%c%c.xyf", polchr(mvec[0].pol), ext0, ext1);
    std::fprintf(stderr, "P(L = %g -> %g) >> %s\n", lbeg, lend, name);
    const Dvector p = iopower(imode, omode, pert, numl, lbeg, lend);
    FILE* dat = openfile(name, "w+", "writeiopower", slamarrerror);
    for (int j = 0; j < numl; ++j) std::fprintf(dat, "%g %.10g\n", samplelength(j, numl, lbeg, lend), p(j));
    std::fclose(dat);
}

void ModeArray::plot(const Cvector& amp_f, const Cvector& amp_b, Fcomp cp, Afo foa, double xbeg, double xend,
                     double zbeg, double zend, int npx, int npz, char ext0, char ext1) const
{
    const SuperPlot p(*this, amp_f, amp_b);
    mlout_fieldplot(p.src, cp, foa, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void ModeArray::phasemap(const Cvector& amp_f, const Cvector& amp_b, Fcomp cp, double xbeg, double xend,
                         double zbeg, double zend, int npx, int npz, char ext0, char ext1) const
{
    const SuperPlot p(*this, amp_f, amp_b);
    mlout_fieldphasemap(p.src, cp, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void ModeArray::plot(const Cvector& amp_f, const Cvector& amp_b, double xbeg, double xend, double zbeg,
                     double zend, int npx, int npz, char ext0, char ext1) const
{
    const SuperPlot p(*this, amp_f, amp_b);
    mlout_fieldplot(p.src, mW, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void ModeArray::fplot(const Cvector& amp_f, const Cvector& amp_b, Fcomp cp, double xbeg, double xend,
                      double zbeg, double zend, int npx, int npz, char ext0, char ext1) const
{
    const SuperPlot p(*this, amp_f, amp_b);
    mlout_fieldfplot(p.src, cp, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void ModeArray::movie(const Cvector& amp_f, const Cvector& amp_b, double xbeg, double xend, double zbeg,
                      double zend, int npx, int npz, int ntfr, char ext0, char ext1) const
{
    const SuperPlot p(*this, amp_f, amp_b);
    const Fcomp cp = p.moviecomp("movie, vM: specify a component");
    mlout_fieldmovie(p.src, cp, xbeg, xend, zbeg, zend, npx, npz, ntfr, ext0, ext1);
}

void ModeArray::fmovie(const Cvector& amp_f, const Cvector& amp_b, double xbeg, double xend, double zbeg,
                       double zend, int npx, int npz, int ntfr, char ext0, char ext1) const
{
    const SuperPlot p(*this, amp_f, amp_b);
    const Fcomp cp = p.moviecomp("fmovie, vM: specify a component");
    mlout_fieldfmovie(p.src, cp, xbeg, xend, zbeg, zend, npx, npz, ntfr, ext0, ext1);
}

void ModeArray::viewer(const Cvector& amp_f, const Cvector& amp_b, double xbeg, double xend, double zbeg,
                       double zend, int npx, int npz, char ext0, char ext1) const
{
    const SuperPlot p(*this, amp_f, amp_b);
    mlout_fieldviewer(p.src, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

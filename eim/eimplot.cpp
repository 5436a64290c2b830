// Plot scripts and the field section file of a channel mode: one component over a window
// (image, surface or contour), all six components, sections along a line parallel to an
// axis, and the lit surface with the interface lines.
//
// Each writer builds its file name from letters of the polarisation, the plotted
// quantity and the component and from the two caller characters, announces it on
// stderr, writes the file in the working directory (truncating an old one) and closes
// it. A file that cannot be opened ends the program.

#include "eim/eim.h"
#include "eim/eimdetail.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "matlab/matlvis.h"
#include "numerics/inout.h"
#include "numerics/physconst.h"

FILE* eimdetail::eimodeopen(const char* fn, const char* name)
{
    return openfile(name, "w+", fn, eimodeerror);
}

namespace {

// Points of a line of length len at np points over a window extent w, truncated.
int linepoints(const char* fn, double len, int np, double w)
{
    const double v = len * np / w;
    if (!(v >= 2.0)) return 0;
    if (!(v < INT_RANGE_END)) {
        char msg[200];
        std::snprintf(msg, sizeof msg,
                      "%s: %g points on an interface line of %g um, more than an int counts", fn, v,
                      len);
        eimodeerror(msg);
    }
    return static_cast<int>(v);
}

}  // namespace

void eimdetail::eimlinecounts(const char* fn, const WgCrs& wg, const Rect& disp, int npx, int npy,
                   std::vector<int>& numx, std::vector<int>& numy)
{
    if (!(disp.x1 > disp.x0) || !(disp.y1 > disp.y0)) {
        eimodeerror((std::string(fn) + ": window without width or height").c_str());
    }
    numx.assign(wg.nx + 2, 0);
    for (int i = 0; i <= wg.nx + 1; ++i) {
        const double s = (i == 0) ? disp.x0 : wg.hx(i - 1);
        const double e = (i == wg.nx + 1) ? disp.x1 : wg.hx(i);
        numx[i] = linepoints(fn, e - s, npx, disp.x1 - disp.x0);
    }
    numy.assign(wg.ny + 2, 0);
    for (int i = 0; i <= wg.ny + 1; ++i) {
        const double s = (i == 0) ? disp.y0 : wg.hy(i - 1);
        const double e = (i == wg.ny + 1) ? disp.y1 : wg.hy(i);
        numy[i] = linepoints(fn, e - s, npy, disp.y1 - disp.y0);
    }
}

void eimdetail::eimfancylines(const WgCrs& wg, const Rect& disp, int npx, int npy,
                              const std::vector<int>& numx, const std::vector<int>& numy,
                              const std::function<void(double, double, double, double, int)>& line)
{
    // Along the interfaces between slices of different index, on both sides.
    for (int i = 0; i <= wg.nx + 1; ++i) {
        const double s = (i == 0) ? disp.x0 : wg.hx(i - 1);
        const double e = (i == wg.nx + 1) ? disp.x1 : wg.hx(i);
        const int num = numx[i];
        for (int j = 0; j <= wg.ny; ++j) {
            if (std::fabs(wg.n(i, j) - wg.n(i, j + 1)) > 1.0e-10 && num > 1) {
                line(s + 1.0e-8, wg.hy(j) - 1.0e-8, e - 1.0e-8, wg.hy(j) - 1.0e-8, num);
                line(s + 1.0e-8, wg.hy(j) + 1.0e-8, e - 1.0e-8, wg.hy(j) + 1.0e-8, num);
            }
        }
    }
    // Along the interfaces between layers of different index, on both sides.
    for (int i = 0; i <= wg.ny + 1; ++i) {
        const double s = (i == 0) ? disp.y0 : wg.hy(i - 1);
        const double e = (i == wg.ny + 1) ? disp.y1 : wg.hy(i);
        const int num = numy[i];
        for (int j = 0; j <= wg.nx; ++j) {
            if (std::fabs(wg.n(j, i) - wg.n(j + 1, i)) > 1.0e-10 && num > 1) {
                line(wg.hx(j) - 1.0e-8, s + 1.0e-8, wg.hx(j) - 1.0e-8, e - 1.0e-8, num);
                line(wg.hx(j) + 1.0e-8, s + 1.0e-8, wg.hx(j) + 1.0e-8, e - 1.0e-8, num);
            }
        }
    }
    // The window edges.
    line(disp.x0, disp.y0, disp.x1, disp.y0, npx);
    line(disp.x1, disp.y0, disp.x1, disp.y1, npy);
    line(disp.x1, disp.y1, disp.x0, disp.y1, npx);
    line(disp.x0, disp.y1, disp.x0, disp.y0, npy);
}

void eimdetail::cutext(char* name)
{
    const std::size_t l = std::strlen(name);
    if (l >= 2) name[l - 2] = 0;
}

namespace {

using eimdetail::cutext;

// Sampled extrema of the field letter of cp; false for a letter without extrema.
bool letterextrema(const EIMode& md, Fcomp cp, double& minf, double& maxf)
{
    switch (fldchr(cp)) {
    case 'E': minf = md.minE; maxf = md.maxE; return true;
    case 'H': minf = md.minH; maxf = md.maxH; return true;
    case 'S': minf = md.minS; maxf = md.maxS; return true;
    default: minf = -1.0; maxf = 1.0; return false;
    }
}

// Scale bounds of a plot of cp realised by foa.
void plotscale(const EIMode& md, Fcomp cp, Afo foa, double& minf, double& maxf)
{
    minf = -1.0;
    maxf = 1.0;
    const char fc = fldchr(cp);
    if (fc == 'S') {
        switch (foa) {
        case MOD:
        case ORG:
        case REP: minf = 0.0; maxf = md.maxS; break;
        case SQR: minf = 0.0; maxf = md.maxS * md.maxS; break;
        case IMP: minf = 0.0; maxf = 1.0; break;
        default: break;
        }
        return;
    }
    const double lo = (fc == 'H') ? md.minH : md.minE;
    const double hi = (fc == 'H') ? md.maxH : md.maxE;
    const double m = std::fmax(std::fabs(lo), std::fabs(hi));
    switch (foa) {
    case MOD: minf = 0.0; maxf = m; break;
    case ORG:
    case REP:
    case IMP: minf = -m; maxf = m; break;
    case SQR: minf = 0.0; maxf = std::fmax(lo * lo, hi * hi); break;
    default: break;
    }
}

}  // namespace

// ---------------------------------------------------------------- field section file

void EIMode::writesec(Fcomp cp, char ext0, char ext1, int np, double x0, double y0, double x1,
                      double y1) const
{
    const char name[11] = {'t', polchr(pol), fldchr(cp), cpchr(cp), ext0, ext1, '.', 'x', 'y', 'f', 0};
    std::fprintf(stderr, ">> %s\n", name);
    FILE* dat = eimdetail::eimodeopen("EIMode: writesec", name);

    const double len = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
    // A single point (np 0) is the start point.
    for (int i = 0; i <= np; ++i) {
        const double x = (np == 0) ? x0 : x0 + i * (x1 - x0) / np;
        const double y = (np == 0) ? y0 : y0 + i * (y1 - y0) / np;
        double a;
        if (x1 == x0)
            a = y;
        else if (y1 == y0)
            a = x;
        else
            a = (np == 0) ? 0.0 : static_cast<double>(i) / np * len;
        std::fprintf(dat, "%g  %g\n", a, field(cp, x, y));
    }
    std::fclose(dat);
}

// ---------------------------------------------------------------- one component

void EIMode::plot(Fcomp cp, Afo foa, Rect disp, int npx, int npy, char ext0, char ext1,
                  char pltype) const
{
    char name[11] = {'t', polchr(pol), afochr(foa), fldchr(cp), cpchr(cp), ext0, ext1, pltype, '.', 'm', 0};
    std::fprintf(stderr, "%c%c >> %s\n", fldchr(cp), cpchr(cp), name);

    double minf, maxf;
    plotscale(*this, cp, foa, minf, maxf);

    FILE* dat = eimdetail::eimodeopen("EIMode: plot", name);
    mlout_title(dat, static_cast<const char*>(name), "ZIVAZ mode profile");
    cutext(name);

    if (pltype == 'I')
        mlout_gengeoxy(dat, st, disp);
    else
        mlout_geo(dat, wg, minf, maxf);
    mlout_meshxy(dat, disp, npx, npy);
    mlout_fld(dat, npx, npy, cp, field(disp, npx, npy, cp, foa));

    switch (pltype) {
    case 'I':
        mlout_image(name, dat, cp, foa, minf, maxf);
        if (foa == MOD || foa == SQR)
            mlout_lincolormap(dat);
        else
            mlout_magcolormap(dat);
        break;
    case 'S': mlout_surface(name, dat, cp, foa); break;
    case 'C': mlout_contour(name, dat, cp, foa); break;
    default: break;
    }
    mlout_print(dat, name, 'e');
    std::fclose(dat);
}

// ---------------------------------------------------------------- all components

void EIMode::acplot(Rect disp, int npx, int npy, char ext0, char ext1) const
{
    char name[8] = {'t', polchr(pol), ext0, ext1, 'A', '.', 'm', 0};
    std::fprintf(stderr, "Ex - Hz >> %s\n", name);

    FILE* dat = eimdetail::eimodeopen("EIMode: acplot", name);
    mlout_title(dat, static_cast<const char*>(name), "ZIVAZ mode profile");
    cutext(name);

    mlout_geo(dat, wg, 0.0, 1.0);
    mlout_meshxy(dat, disp, npx, npy);
    const Fcomp cps[6] = {EX, EY, EZ, HX, HY, HZ};
    for (Fcomp c : cps) mlout_fld(dat, npx, npy, c, field(disp, npx, npy, c, ORG));
    mlout_acmfile(name, dat, minE, maxE, minH, maxH);
    mlout_print(dat, name, 'e');
    std::fclose(dat);
}

// ---------------------------------------------------------------- sections

namespace {

// Samples of a field component along an axis-parallel line, split into sections of
// constant permittivity, each with the one-sided limits at its ends (1e-8 of the line's
// length inside): section j holds nump(j) positions pos(j, .) and values fld(j, .); the
// nbd boundaries crossed are bd, the refractive indices of the sections ri.
struct LineSections {
    Dmatrix pos, fld;
    Ivector nump;
    Dvector bd, ri;
    int nsec = 0;
    int nbd = 0;

    void append(double p, double v)
    {
        pos(nsec, nump(nsec)) = p;
        fld(nsec, nump(nsec)) = v;
        ++nump(nsec);
    }
};

// np steps from (x0, y0) to (x1, y1) along y (ori 'h') or along x (ori 'v').
LineSections linesections(const EIMode& md, Fcomp cp, char ori, int np, double x0, double y0,
                          double x1, double y1)
{
    const WgCrs& wg = md.wg;
    const int nsmax = wg.nx + wg.ny + 4;
    const int npmax = (np > 0) ? np + 1 : 1;
    LineSections ls;
    ls.pos = Dmatrix(nsmax, npmax);
    ls.fld = Dmatrix(nsmax, npmax);
    ls.nump = Ivector(nsmax);
    ls.bd = Dvector(wg.nx + wg.ny + 2);
    ls.ri = Dvector(wg.nx + wg.ny + 4);
    ls.nump.init(0);

    double epsold = wg.eps(x0, y0);
    ls.ri(0) = std::sqrt(epsold);
    ls.append((ori == 'h') ? y0 : x0, md.field(cp, x0, y0));
    const double ext = (ori == 'h') ? (y1 - y0) : (x1 - x0);
    for (int i = 1; i <= np; ++i) {
        const double px = x0 + i * (x1 - x0) / np;
        const double py = y0 + i * (y1 - y0) / np;
        const double epsnew = wg.eps(px, py);
        if (std::fabs(epsnew - epsold) >= 1.0e-10) {
            const Rect rb = wg.rectbounds(px, py);
            const double b = (ori == 'h') ? rb.y0 : rb.x0;
            const double bm = b - 1.0e-8 * ext;
            const double bp = b + 1.0e-8 * ext;
            ls.append(b, (ori == 'h') ? md.field(cp, x0, bm) : md.field(cp, bm, y0));
            ls.bd(ls.nbd) = b;
            ls.ri(ls.nbd + 1) = std::sqrt(epsnew);
            ++ls.nbd;
            ++ls.nsec;
            ls.append(b, (ori == 'h') ? md.field(cp, x0, bp) : md.field(cp, bp, y0));
            epsold = epsnew;
        }
        ls.append((ori == 'h') ? py : px, md.field(cp, px, py));
    }
    ++ls.nsec;
    return ls;
}

// The sections as data of the script, with the extrema of all their values.
void writesections(FILE* dat, const LineSections& ls, Fcomp cp, char c4, char c5, double& minf,
                   double& maxf)
{
    minf = 0.0;
    maxf = 0.0;
    for (int j = 0; j < ls.nsec; ++j) {
        for (int k = 0; k < ls.nump(j); ++k) {
            const double v = ls.fld(j, k);
            if ((j == 0 && k == 0) || v < minf) minf = v;
            if ((j == 0 && k == 0) || v > maxf) maxf = v;
        }
        mlout_sec1D(dat, cp, dig10(j), dig1(j), c4, c5, ls.nump(j), ls.fld.row(j), ls.pos.row(j));
    }
}

}  // namespace

void EIMode::secplot(Fcomp cp, char ext0, char ext1, int np, char pltype, double x0, double y0,
                     double x1, double y1) const
{
    const char fc = fldchr(cp);
    const char cc = cpchr(cp);
    const double dx = std::fabs(x1 - x0);
    const double dy = std::fabs(y1 - y0);
    if (dx > 1.0e-10 && dy > 1.0e-10) {
        std::fprintf(stderr, "%c%c [%g, %g] -> [%g, %g] >> file \n", fc, cc, x0, y0, x1, y1);
        std::fprintf(stderr, " not implemented for tilted lines, use EIMode.writesec().\n");
        return;
    }
    if (dx < 1.0e-10 && dy < 1.0e-10) {
        std::fprintf(stderr, "EIMode.secplot(): Nothing to do !\n");
        return;
    }

    // A line of constant x runs along y ('h'), one of constant y along x ('v'); both
    // from the smaller coordinate to the larger.
    char ori;
    if (dx < 1.0e-10) {
        ori = 'h';
        if (y0 > y1) std::swap(y0, y1);
    } else {
        ori = 'v';
        if (x0 > x1) std::swap(x0, x1);
    }
    const char tp = (pltype == 'V') ? 'V' : 'L';

    char name[10] = {'t', polchr(pol), fc, cc, ext0, ext1, tp, '.', 'm', 0};
    std::fprintf(stderr, "%c%c [%g, %g] -> [%g, %g] >> %s\n", fc, cc, x0, y0, x1, y1, name);
    const LineSections ls = linesections(*this, cp, ori, np, x0, y0, x1, y1);

    FILE* dat = eimdetail::eimodeopen("EIMode: secplot", name);
    mlout_title(dat, static_cast<const char*>(name), "ZIVAZ mode field section");
    cutext(name);

    if (tp == 'L') {
        double lo, hi;
        letterextrema(*this, cp, lo, hi);
        mlout_geo(dat, wg, lo, hi);
        mlout_Lsecgeo(dat, x0, y0, x1, y1, ls.nbd, ls.bd, ls.ri);
    }
    const char c4 = (tp == 'L') ? ' ' : ext0;
    const char c5 = (tp == 'L') ? ' ' : ext1;
    double minf, maxf;
    writesections(dat, ls, cp, c4, c5, minf, maxf);
    if (tp == 'L') {
        mlout_Lsecplot(name, dat, ori, minf, maxf, cp, ls.nbd, ls.nsec);
        mlout_print(dat, name, 'e');
    } else {
        mlout_Vsecplot(dat, cp, ls.nsec, ext0, ext1);
    }
    std::fclose(dat);
}

// ---------------------------------------------------------------- lit surface

void EIMode::fplot(Fcomp cp, Rect disp, int npx, int npy, char ext0, char ext1) const
{
    char name[10] = {'t', polchr(pol), fldchr(cp), cpchr(cp), ext0, ext1, 'F', '.', 'm', 0};
    std::fprintf(stderr, "%c%c >> %s\n", fldchr(cp), cpchr(cp), name);
    std::vector<int> numx, numy;
    eimdetail::eimlinecounts("EIMode: fplot", wg, disp, npx, npy, numx, numy);

    FILE* dat = eimdetail::eimodeopen("EIMode: fplot", name);
    mlout_title(dat, static_cast<const char*>(name), "ZIVAZ mode profile :-)");
    cutext(name);

    double lo, hi;
    if (letterextrema(*this, cp, lo, hi)) mlout_geo(dat, wg, lo, hi);
    mlout_meshxy(dat, disp, npx, npy);
    mlout_fld(dat, npx, npy, cp, field(disp, npx, npy, cp, ORG));

    int k = 0;
    auto line = [&](double xa, double ya, double xb, double yb, int num) {
        mlout_sec(dat, xa, ya, xb, yb, num, cp, dig10(k), dig1(k), field(cp, num, xa, ya, xb, yb));
        ++k;
    };
    eimdetail::eimfancylines(wg, disp, npx, npy, numx, numy, line);

    mlout_fancy(name, dat, cp, k);
    mlout_print(dat, name, 'p');
    std::fclose(dat);
}

// Plot scripts of the refractive index of the structures: slab profiles, x-z index maps
// of segmented structures and index maps of channel cross-sections.
//
// Each script is one file "n", ext0, ext1, ".m" in the working directory, assembled
// from the MATLAB writers in their calling order: title, data blocks, figure, print
// tail.

#include <cstdio>
#include <string>

#include "matlab/matlvis.h"
#include "numerics/inout.h"
#include "structure/gengwed.h"
#include "structure/segwg.h"
#include "structure/waveguide.h"
#include "structure/wgcrs.h"

namespace {

// Opens a plot script for writing. A file that cannot be opened ends the program with
// "fn: cannot open name" when mustopen is set, else gives a warning line and null.
FILE* openscript(const char* fn, const char* name, bool mustopen)
{
    return mustopen ? openfile(name, "w+", fn, structerror) : openfileorwarn(name, "w+", fn);
}

void profileplot(const Waveguide& wg, Interval disp, char ext0, char ext1, bool mustopen)
{
    char name[6] = {'n', ext0, ext1, '.', 'm', 0};
    std::fprintf(stderr, "n [%g, %g] >> %s\n", disp.x0, disp.x1, name);
    if (wg.special) std::fprintf(stderr, "  (special: eps<->n !)\n");

    FILE* dat = openscript("Waveguide: plot", name, mustopen);
    if (!dat) return;
    mlout_title(dat, static_cast<const char*>(name), "Waveguide profile");

    double minf = 0.0;
    double maxf = 0.0;
    for (int l = 0; l <= wg.nx + 1; ++l) {
        const double v = wg.special ? sgn_sqrt(wg.n(l)) : wg.n(l);
        if (l == 0 || v < minf) minf = v;
        if (l == 0 || v > maxf) maxf = v;
    }
    mlout_geo(dat, wg, minf, maxf);

    name[3] = 0;
    mlout_refindplot(name, dat, disp);
    mlout_print(dat, name, 'e');
    std::fclose(dat);
}

// The window of the default slab plot: one mean layer thickness beyond the outer
// boundaries.
Interval defaultprofilewindow(const Waveguide& wg)
{
    const double d = (wg.hx(wg.nx) - wg.hx(0)) / wg.nx;
    return Interval(wg.hx(0) - d, wg.hx(wg.nx) + d);
}

}  // namespace

// ---------------------------------------------------------------- slabs

void Waveguide::plot(Interval disp, char ext0, char ext1) const
{
    profileplot(*this, disp, ext0, ext1, true);
}

void Waveguide::plot(char ext0, char ext1) const
{
    profileplot(*this, defaultprofilewindow(*this), ext0, ext1, true);
}

void Waveguide::diagplot(char ext0, char ext1) const
{
    profileplot(*this, defaultprofilewindow(*this), ext0, ext1, false);
}

// ---------------------------------------------------------------- x-z structures

void SegWgStruct::plot(double xbeg, double xend, double zbeg, double zend, char ext0, char ext1) const
{
    char name[6] = {'n', ext0, ext1, '.', 'm', 0};
    std::fprintf(stderr, "n [%g, %g] x [%g, %g] >> %s\n", xbeg, xend, zbeg, zend, name);
    if (special()) std::fprintf(stderr, "  (special: eps<->n !)\n");

    FILE* dat = openscript("SegWgStruct: plot", name, true);
    mlout_title(dat, static_cast<const char*>(name), "2D refractive index profile");
    name[3] = 0;

    mlout_gengeoxz(dat, *this, xbeg, xend, zbeg, zend);
    mlout_windowxz(dat, xbeg, xend, zbeg, zend);
    mlout_gengeorefindpatches(dat, *this);
    mlout_refindoverview(name, dat);
    mlout_print(dat, name, 'e');
    std::fclose(dat);
}

void SegWgStruct::plot(char ext0, char ext1) const
{
    Interval wx, wz;
    defaultwindow(wx, wz);
    plot(wx.x0, wx.x1, wz.x0, wz.x1, ext0, ext1);
}

void Circuit::plot(double xbeg, double xend, double zbeg, double zend, char ext0, char ext1) const
{
    SegWgStruct(*this).plot(xbeg, xend, zbeg, zend, ext0, ext1);
}

void Circuit::plot(char ext0, char ext1) const
{
    SegWgStruct(*this).plot(ext0, ext1);
}

// ---------------------------------------------------------------- cross-sections

void SegWgCrs::plot(double xbeg, double xend, double ybeg, double yend, char ext0, char ext1) const
{
    char name[6] = {'n', ext0, ext1, '.', 'm', 0};
    std::fprintf(stderr, "n [%g, %g] x [%g, %g] >> %s\n", xbeg, xend, ybeg, yend, name);

    FILE* dat = openscript("SegWgCrs: plot", name, true);
    mlout_title(dat, static_cast<const char*>(name), "2D waveguide cross section");
    name[3] = 0;

    mlout_gengeoxy(dat, *this, Rect(xbeg, ybeg, xend, yend));
    mlout_windowxy(dat, xbeg, xend, ybeg, yend);
    mlout_gengeorefindpatches(dat, *this);
    mlout_wgcrsoverview(name, dat);
    mlout_print(dat, name, 'e');
    std::fclose(dat);
}

void SegWgCrs::plot(Rect disp, char ext0, char ext1) const
{
    plot(disp.x0, disp.x1, disp.y0, disp.y1, ext0, ext1);
}

void SegWgCrs::plot(char ext0, char ext1) const
{
    Interval wx, wy;
    defaultwindow(wx, wy);
    plot(wx.x0, wx.x1, wy.x0, wy.x1, ext0, ext1);
}

void WgCrs::plot(double xbeg, double xend, double ybeg, double yend, char ext0, char ext1) const
{
    SegWgCrs(*this).plot(xbeg, xend, ybeg, yend, ext0, ext1);
}

void WgCrs::plot(Rect disp, char ext0, char ext1) const
{
    SegWgCrs(*this).plot(disp, ext0, ext1);
}

void WgCrs::plot(char ext0, char ext1) const
{
    SegWgCrs(*this).plot(ext0, ext1);
}

#ifndef MATLAB_FIELDPLOT_H
#define MATLAB_FIELDPLOT_H

// The common frame of the field plot scripts of two-dimensional fields in the x-z plane
// (bidirectional and quadridirectional fields, Bloch modes, effective index and coupled
// mode fields): intensity images, phase maps, local field strength images, lit
// "fancy" surfaces with the field along the material interfaces, time-harmonic movies
// and the interactive field viewer.
//
// The frame owns the file names, the console lines, the order of the blocks and the
// sampling of the field; the field itself comes from the caller through a
// FieldPlotSource: the structure that is drawn, polarisation, wavelength, the
// evaluation of the field on a mesh and along a line, and the error function of the
// caller's unit. Use:
//
//   FieldPlotSource src;
//   src.st = &structure;                 // geometry sketch, interfaces, index map
//   src.pol = pol; src.lambda = lambda; src.vM = 0;
//   src.error = myuniterror;             // "\n<unit>: %s.\n", exit status 1
//   src.mesh = [this](Fcomp cp, Interval wx, int npx, Interval wz, int npz) {
//       return field(cp, wx, npx, wz, npz);   // npx x npz complex values
//   };
//   src.line = [this](Fcomp cp, double x0, double z0, double x1, double z1, int np) {
//       return field(cp, x0, z0, x1, z1, np); // np samples, both ends included
//   };
//   src.lfs = [this](FSid id, double x, double z) { return lfs(id, x, z); };
//   mlout_fieldplot(src, EY, MOD, xbeg, xend, zbeg, zend, npx, npz, '0', '1');
//
// Only the callbacks a writer needs must be set: mesh for every writer but the local
// field strength image, line for fplot and fmovie, lfs for the local field strength
// image. A field with a point evaluation only gets mesh and line from
// pointplotsource(); a field with a mesh evaluation of its own from meshplotsource().
//
// The mesh holds npx equidistant x values from xbeg to xend and npz equidistant z values
// from zbeg to zend, ends included; every field matrix has npx rows and npz columns, and
// the caller's mesh evaluation must sample exactly those points. Every writer first
// tests its arguments (npx and npz at least 2, npx npz at most MESH_MAXPOINTS of
// numerics/meshsample.h, xbeg < xend and zbeg < zend, component and quantity codes
// inside their enumerations, at least one movie frame) and ends the program through
// src.error before anything is printed or written:
//   "plot, lfs: npx, npz" (local field strength image), "discretized field: npx, npz"
//   (all others), "<writer>: <npx> x <npz> points, more than the limit of 10000000",
//   "<writer>: empty window", "<writer>: field component code <cp> out of range",
//   "<writer>: field quantity code <foa or id> out of range", "<writer>: ntfr < 1, no
//   frames", and a source without the structure or a callback the writer needs
//   "<writer>: field source without <structure|mesh|line|lfs>"; a file that cannot be
//   opened ends the program with "<writer>: cannot open <file name>".
// What the source returns is tested as well: a mesh evaluation of other than npx x npz
// values ends the program with "<writer>: field source gave <r> x <c> values for the
// <npx> x <npz> mesh", a line of other than np values with "<writer>: field source gave
// <n> values for a line of <np>".
//
// File names (ext0, ext1 the caller's characters; an old file is overwritten):
//   plot(cp, foa)   pl<afo><F><c><ext0><ext1>I.m   "plot([%g, %g] x [%g, %g]) >> %s\n"
//   phasemap(cp)    plp<F><c><ext0><ext1>I.m       "phasemap(...)"
//   plot(id)        pl<m|q><E|H|W><ext0><ext1>I.m  "plot(...)"
//   fplot(cp)       plf<F><c><ext0><ext1>F.m       "fplot(...)"
//   movie(cp)       an<F><c><ext0><ext1>M.m        "movie(%d x [..] x [..]), T=%g fs, dt=%g fs"
//   fmovie(cp)      fa<F><c><ext0><ext1>M.m        "fmovie(...)"
//   viewer          fld<ext0><ext1>A.m             "viewer([%g (%d) %g] x [%g (%d) %g])"
// The full name is the first comment line; the name cut before ".m" is the MATLAB
// figure, print and function name.

#include <cstdio>
#include <functional>

#include "numerics/matrix.h"
#include "numerics/meshsample.h"
#include "structure/gengwed.h"
#include "structure/segwg.h"
#include "structure/waveguide.h"

// What a field plot draws: the caller's structure, field and error function.
struct FieldPlotSource {
    // The structure drawn (geometry sketch, interface sections, refractive index map);
    // it must outlive the writer call.
    const SegWgStruct* st = nullptr;
    Polarization pol = TE;
    // Vacuum wavelength (um): the time scale of the movies and the viewer head.
    double lambda = 1.0;
    // Nonzero: a vectorial field; the viewer computes all six components and labels
    // the polarisation "vM".
    int vM = 0;
    // Colour map of the MOD and SQR images of plot(cp, foa): 0 the map that magnifies
    // low levels, 1 the linear map. ORG, REP and IMP always take the magnifying map.
    int linmap = 0;
    // npx x npz complex values of cp on the mesh over wx x wz.
    std::function<Cmatrix(Fcomp cp, Interval wx, int npx, Interval wz, int npz)> mesh;
    // np complex values of cp at the equidistant points from (x0, z0) to (x1, z1).
    std::function<Cvector(Fcomp cp, double x0, double z0, double x1, double z1, int np)> line;
    // Local field strength or energy density id at (x, z).
    std::function<double(FSid id, double x, double z)> lfs;
    // The error function of the caller's unit; it must not return.
    void (*error)(const char* msg) = nullptr;
};

// The part of a source that every field kind fills alike: structure, polarisation,
// wavelength, vectorial flag, colour map and error function; the callbacks stay unset.
inline FieldPlotSource plotsourcehead(const SegWgStruct& st, Polarization pol, double lambda, int vM, int linmap,
                                      void (*error)(const char*))
{
    FieldPlotSource src;
    src.st = &st;
    src.pol = pol;
    src.lambda = lambda;
    src.vM = vM;
    src.linmap = linmap;
    src.error = error;
    return src;
}

// The source of a field object f with the mesh evaluation f.field(cp, wx, npx, wz, npz),
// drawn on st; f and st must outlive the writer calls. line and lfs stay unset.
template <class F>
FieldPlotSource meshplotsource(const F& f, const SegWgStruct& st, Polarization pol, double lambda, int vM,
                               int linmap, void (*error)(const char*))
{
    FieldPlotSource src = plotsourcehead(st, pol, lambda, vM, linmap, error);
    src.mesh = [&f](Fcomp cp, Interval wx, int npx, Interval wz, int npz) { return f.field(cp, wx, npx, wz, npz); };
    return src;
}

// The source of a field with the point evaluation f(cp, x, z) only, drawn on st: mesh and
// line sample f point by point (numerics/meshsample.h), lfs stays unset. f is copied
// into the source; what it refers to and st must outlive the writer calls.
template <class F>
FieldPlotSource pointplotsource(F f, const SegWgStruct& st, Polarization pol, double lambda, int vM,
                                int linmap, void (*error)(const char*))
{
    FieldPlotSource src = plotsourcehead(st, pol, lambda, vM, linmap, error);
    src.mesh = [f](Fcomp cp, Interval wx, int npx, Interval wz, int npz) {
        return samplemesh([&](double x, double z) { return f(cp, x, z); }, wx.x0, wx.x1, npx, wz.x0, wz.x1, npz);
    };
    src.line = [f](Fcomp cp, double x0, double z0, double x1, double z1, int np) {
        return sampleline([&](double x, double z) { return f(cp, x, z); }, x0, z0, x1, z1, np);
    };
    return src;
}

// Image of the real quantity foa of component cp.
void mlout_fieldplot(const FieldPlotSource& src, Fcomp cp, Afo foa, double xbeg, double xend, double zbeg,
                     double zend, int npx, int npz, char ext0, char ext1);
// Phase map: the argument in [0, 2 pi) of component cp.
void mlout_fieldphasemap(const FieldPlotSource& src, Fcomp cp, double xbeg, double xend, double zbeg,
                         double zend, int npx, int npz, char ext0, char ext1);
// Image of the local field strength |E|, |H|, |E|^2, |H|^2 or the energy density.
void mlout_fieldplot(const FieldPlotSource& src, FSid id, double xbeg, double xend, double zbeg,
                     double zend, int npx, int npz, char ext0, char ext1);
// Lit surface of the real part of cp with the field along the material interfaces.
void mlout_fieldfplot(const FieldPlotSource& src, Fcomp cp, double xbeg, double xend, double zbeg,
                      double zend, int npx, int npz, char ext0, char ext1);
// Time-harmonic movie of cp over one period in ntfr frames.
void mlout_fieldmovie(const FieldPlotSource& src, Fcomp cp, double xbeg, double xend, double zbeg,
                      double zend, int npx, int npz, int ntfr, char ext0, char ext1);
// The movie of the lit surface with the interface sections.
void mlout_fieldfmovie(const FieldPlotSource& src, Fcomp cp, double xbeg, double xend, double zbeg,
                       double zend, int npx, int npz, int ntfr, char ext0, char ext1);
// Field viewer script with all six components and the refractive index.
void mlout_fieldviewer(const FieldPlotSource& src, double xbeg, double xend, double zbeg, double zend,
                       int npx, int npz, char ext0, char ext1);

// ---------------------------------------------------------------------------------------
// Pieces of the frame, for writers that compose their own variant.

// Opens name for writing (truncated); a file that cannot be opened ends the program
// through err with "<fn>: cannot open <name>".
FILE* mlout_fieldopen(const char* name, const char* fn, void (*err)(const char*));
// Cuts a script name before its extension ".m": the figure and function name.
void mlout_fieldstem(char* name);

// Time constants of the movies at the vacuum wavelength lambda (um): the period
// T = lambda / c in fs, the frame step T / ntfr and the angular frequency 2 pi / T.
void mlout_movietimes(double lambda, int ntfr, double& T, double& dt, double& om);

#endif

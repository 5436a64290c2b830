#ifndef MATLAB_MATLVIS_H
#define MATLAB_MATLVIS_H

// MATLAB script output: free writers that append MATLAB text to a stream the caller has
// opened. A plot script is a title, data blocks that define script variables, one figure
// writer that draws from them, an optional colour map and a print tail:
//
//   mlout_title(dat, "xyz.m", "intro");  (then cut ".m" off the name)
//   data blocks: geometry, window / mesh, field matrices, sections, interface data
//   one figure writer with the base name
//   a colour map where the figure chooses none
//   mlout_print(dat, name, 'e')  ('p' for the lit surfaces)
//
// The writers keep no state, test nothing and report nothing. Field matrices have one
// row per sample of the vertical axis x and one column per sample of the horizontal axis
// (z in x-z figures, y in cross-section figures). A component is named by its field and
// axis letters ("Ey", "Hx", "Sz").

#include <cstdio>

#include "numerics/matrix.h"
#include "structure/gengwed.h"
#include "structure/overlay.h"
#include "structure/segwg.h"
#include "structure/waveguide.h"
#include "structure/wgcrs.h"

// Output options; only the value 1 switches an option on.
// Mlop_Colour: blue colour maps and coloured lines (else gray maps, black lines).
extern int Mlop_Colour;
// Mlop_Print: print tails, frame prints and the video export as active commands (else
// written as comments).
extern int Mlop_Print;
// Mlop_Contour: contour lines of images and movies computed with contourc (else the
// contourc line is a comment and no contour lines are drawn).
extern int Mlop_Contour;

// ---------------------------------------------------------------------------------------
// Building blocks

// "% name", "% intro", empty line.
void mlout_title(FILE* dat, const char* name, const char* intro);
void mlout_title(FILE* dat, char* name, char* intro);

// Output windows: xbeg, xend and zbeg, zend (or the given axis letters).
void mlout_window(FILE* dat, char xchr, double xbeg, double xend, char zchr, double zbeg, double zend);
void mlout_windowxz(FILE* dat, double xbeg, double xend, double zbeg, double zend);
void mlout_windowxy(FILE* dat, double xbeg, double xend, double ybeg, double yend);

// Window and mesh (numx, x, ...). Equal ends of an axis give a constant vector.
void mlout_mesh(FILE* dat, char xchr, double xbeg, double xend, int npx, char zchr, double zbeg, double zend,
                int npz);
void mlout_meshxz(FILE* dat, double xbeg, double xend, int npx, double zbeg, double zend, int npz);
// Cross-section mesh over disp, y first; no separate window block.
void mlout_meshxy(FILE* dat, Rect disp, int npx, int npy);
void mlout_meshyz(FILE* dat, double ybeg, double yend, int npy, double zbeg, double zend, int npz);

// Field matrix FC from the npx x npz corner of fld (no rows for npz < 1).
void mlout_fld(FILE* dat, int npx, int npz, Fcomp cp, Dmatrix fld);
// Index matrix n (x-z index levels).
void mlout_n(FILE* dat, int npx, int npz, Dmatrix n);
// A vanishing component: FC = zeros(num<xchr>, num<zchr>).
void mlout_0fld(FILE* dat, Fcomp cp, char xchr, char zchr);
void mlout_0fld(FILE* dat, Fcomp cp);
void mlout_0fldxy(FILE* dat, Fcomp cp);
// FC_re = FC; / FC_im = FC;
void mlout_fldtore(FILE* dat, Fcomp cp);
void mlout_fldtoim(FILE* dat, Fcomp cp);

// Sections: FC<c2..c5> and pos<c2..c5>, one line each / one value per line.
void mlout_sec(FILE* dat, Fcomp cp, char c2, char c3, char c4, char c5, int np, Dvector fld, Dvector pos);
void mlout_sec1D(FILE* dat, Fcomp cp, char c2, char c3, char c4, char c5, int np, Dvector fld, Dvector pos);
// x-z line sections FC<nc> (FC<nc>_re, FC<nc>_im), xp<nc>, zp<nc>.
void mlout_sec(FILE* dat, double x0, double z0, double x1, double z1, int np, Fcomp cp, int nc, Dvector fld);
void mlout_sec(FILE* dat, double x0, double z0, double x1, double z1, int np, Fcomp cp, int nc, Cvector fld);
// Cross-section line section FC<c2><c3>, xp<c2><c3>, yp<c2><c3>: np positions from
// (x0, y0) to (x1, y1); a single sample sits at (x0, y0).
void mlout_sec(FILE* dat, double x0, double y0, double x1, double y1, int np, Fcomp cp, char c2, char c3,
               Dvector fld);

// Field samples along nc interface pieces: piece s holds np(s) values of f from si(s).
void mlout_bddata(FILE* dat, Fcomp cp, int nc, Ivector si, Ivector np, Dvector f, Dvector x0, Dvector z0,
                  Dvector x1, Dvector z1);
void mlout_bddata(FILE* dat, Fcomp cp, int nc, Ivector si, Ivector np, Cvector f, Dvector x0, Dvector z0,
                  Dvector x1, Dvector z1);

// Propagation distance at the lower right of a cross-section figure (reads bfs).
void mlout_annotatezpos(FILE* dat, double rz);

// Colour maps and their selectors by Mlop_Colour.
void mlout_cmlinblack(FILE* dat);
void mlout_cmlinblackblue(FILE* dat);
void mlout_cmlowlevblackblue(FILE* dat);
void mlout_cmmagblackblue(FILE* dat);
void mlout_cmlinblue(FILE* dat);
void mlout_lincolormap(FILE* dat);
void mlout_lowlevcolormap(FILE* dat);
void mlout_magcolormap(FILE* dat);

// Print tails: dev 'p' PNG at 200 dpi, else encapsulated PostScript at 600 dpi.
void mlout_print(FILE* dat, char* name, char dev);
// The same without the InvertHardcopy lines.
void mlout_print(FILE* dat, const char* name, char dev);

// ---------------------------------------------------------------------------------------
// Geometry sketches

// Sketch blocks (nvd/vdbeg/vdend/vdpos, nhd/..., ncd/cdrad/cdvp/cdhp).
void mlout_gengeoxz(FILE* dat, SegWgStruct s, double xbeg, double xend, double zbeg, double zend);
void mlout_gengeoxz(FILE* dat, OvlStruct o, double xbeg, double xend, double zbeg, double zend);
void mlout_gengeoxy(FILE* dat, SegWgCrs s, Rect disp);
// Index patches (numnp, npx0, npx1, npz0 / npy0, npz1 / npy1, npn).
void mlout_gengeorefindpatches(FILE* dat, SegWgStruct s);
void mlout_gengeorefindpatches(FILE* dat, SegWgCrs s);
// Profiles with the bounds minf, maxf.
void mlout_geo(FILE* dat, Waveguide wg, double minf, double maxf);
void mlout_geo(FILE* dat, WgCrs wg, double minf, double maxf);
void mlout_geoyz(FILE* dat, WgCrs wg, double minf, double maxf);
void mlout_iopropgeo(FILE* dat, WgCrs iwg, WgCrs pwg, WgCrs owg, double l, double minf, double maxf);
void mlout_l3scgeoxz_2(FILE* dat, Waveguide wg1, Waveguide wg2, Waveguide wg3, double l, double xbeg,
                       double xend);
// Section location with the crossed boundaries bd and the indices ri between them.
void mlout_Lsecgeo(FILE* dat, double x0, double x1, int nbd, Dvector bd, Dvector ri);
void mlout_Lsecgeo(FILE* dat, double x0, double y0, double x1, double y1, int nbd, Dvector bd, Dvector ri);
// Drawing of a sketch block: white lines, then the outline loops.
void mlout_sketchinit(FILE* dat);
void mlout_geooutline(FILE* dat);

// ---------------------------------------------------------------------------------------
// Field images, movies and section figures (x-z plane and slab sections)

// Contour lines of FC (images) or of the frame variable fld (movies).
void mlout_contours(Fcomp cp, FILE* dat);
void mlout_contours(FILE* dat);
void mlout_contours(char xchr, char zchr, Fcomp cp, FILE* dat);
void mlout_contours(char xchr, char zchr, FILE* dat);

void mlout_genimage(Fcomp cp, Afo foa, const char* name, const char* desc, FILE* dat);
void mlout_genimage(char xchr, char zchr, Fcomp cp, Afo foa, const char* name, const char* desc, FILE* dat);
void mlout_1Dl3scimage(const char* name, FILE* dat);
void mlout_propimage(const char* name, FILE* dat);
void mlout_iopropimage(const char* name, FILE* dat);
void mlout_refindoverview(const char* name, FILE* dat);

void mlout_genmovie(Fcomp cp, const char* name, const char* desc, FILE* dat, int ntfr, double dt, double om,
                    double famp);
void mlout_genmovie(char xchr, char zchr, Fcomp cp, const char* name, const char* desc, FILE* dat, int ntfr,
                    double dt, double om, double famp);
// Lit surfaces; nc is not used (the script loops over its own nc).
void mlout_fancy(const char* name, const char* desc, FILE* dat, Fcomp cp, int nc);
void mlout_genfmovie(Fcomp cp, const char* name, const char* desc, FILE* dat, int nc, int ntfr, double dt,
                     double om, double famp);

// Slab index profile over [i.x0, i.x1].
void mlout_refindplot(const char* name, FILE* dat, Interval i);
// Slab field sections along x.
void mlout_Lsecplot(const char* name, FILE* dat, Fcomp cp, Afo foa, int nbd, int nsec);
// Fragment with further section curves (suffix ext0, ext1).
void mlout_Vsecplot(FILE* dat, Fcomp cp, int nsec, char ext0, char ext1);
// Frame-player script; the characters 6 and 7 of name take the frame digits (name is
// changed in place).
void mlout_play(FILE* dat, char* name, int numz);

// ---------------------------------------------------------------------------------------
// Cross-section figures (y horizontal, x vertical)

void mlout_wgcrsoverview(const char* name, FILE* dat);
void mlout_contour(char* name, FILE* dat, Fcomp cp, Afo foa, const char* vlab, const char* hlab);
void mlout_contour(char* name, FILE* dat, Fcomp cp, Afo foa);
void mlout_surface(char* name, FILE* dat, Fcomp cp, Afo foa, const char* vlab, const char* hlab);
void mlout_surface(char* name, FILE* dat, Fcomp cp, Afo foa);
void mlout_image(char* name, FILE* dat, Fcomp cp, Afo foa, double minf, double maxf, const char* vlab,
                 const char* hlab);
void mlout_image(char* name, FILE* dat, Fcomp cp, Afo foa, double minf, double maxf);
void mlout_acmfile(char* name, FILE* dat, double minE, double maxE, double minH, double maxH);
// Sections along a horizontal (ori 'h') or vertical line.
void mlout_Lsecplot(char* name, FILE* dat, char ori, double minf, double maxf, Fcomp cp, int nbd, int nsec);
// Lit surface with numc sections drawn on it.
void mlout_fancy(char* name, FILE* dat, Fcomp cp, int numc);

// ---------------------------------------------------------------------------------------
// Field viewer scripts: a head, the caller's blocks (sketch, mesh, the real and imaginary
// parts Ex_re .. Hz_im of all six components, the index n), a body.

// Head of a plane viewer: vertical axis xchr, horizontal axis zchr; vM nonzero labels
// the field 'vM' whatever p is.
void mlout_viewertop(FILE* dat, const char* name, char xchr, char zchr, Polarization p, double lambda, int vM);
void mlout_viewertop(FILE* dat, const char* name, Polarization p, double lambda, int vM);
void mlout_viewertop(FILE* dat, const char* name, Polarization p, double lambda);
// Body of a plane viewer with the letters of its head.
void mlout_fldviewer(FILE* dat, const char* name, char xchr, char zchr);
void mlout_fldviewer(FILE* dat, const char* name);
// Head and body of a cross-section viewer (x vertical, y horizontal).
void mlout_viewertopxy(FILE* dat, const char* name, Polarization p, double lambda);
void mlout_fldviewerxy(FILE* dat, const char* name);

#endif

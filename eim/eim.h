#ifndef EIM_EIM_H
#define EIM_EIM_H

// Guided modes of channel waveguide cross-sections in the effective index picture.
//
// An EIMode is separable: every field component is a factor constant in each rectangle
// of the mesh, times a vertical profile V(x) (the slab mode of the reference slice),
// times a horizontal profile H(y) (the mode of the effective horizontal slab along y).
// x is the vertical coordinate (layers), y the lateral one (slices), z the direction of
// propagation. Fields are real; the mode carries unit power.
//
// Nothing here keeps mutable global state; an object belongs to one caller, and its
// const members may run concurrently.

#include <cstdio>

#include "numerics/matrix.h"
#include "numerics/objarray.h"
#include "slab/slamode.h"
#include "structure/gengwed.h"
#include "structure/perturb.h"
#include "structure/waveguide.h"
#include "structure/wgcrs.h"

// Error exit of the effective index mode unit: "\nveims: %s.\n" on stderr, status 1.
[[noreturn]] void eimodeerror(const char* s);

// One guided mode of a channel waveguide cross-section.
class EIMode
{
public:
    WgCrs wg;            // the cross-section as a rectangular mesh
    SegWgCrs st;         // the cross-section as slices along y
    Polarization pol;    // TE or TM
    double beta;         // propagation constant (1/um)
    double k0;           // vacuum wavenumber 2 pi / lambda
    double neff;         // effective index
    double minE, maxE;   // extrema of the sampled EX, EY, EZ
    double minH, maxH;   // extrema of the sampled HX, HY, HZ
    double minS, maxS;   // extrema of the sampled SZ
    int rsegi;           // index of the reference slice in st
    Mode vmp;            // vertical slab mode of the reference slice (profile along x)
    Waveguide hwg;       // effective horizontal slab along y (permittivities, special 1)
    Dvector hwg_q;       // one weight q per slice
    Dvector hwg_ec;      // one interface weight epsc per slice
    Mode hmp;            // horizontal mode of hwg (profile along y)
    int leaky;           // 1 at or below the leaky level of the outer slices

    EIMode();
    EIMode(const EIMode& m) = default;
    EIMode& operator=(const EIMode& m) = default;
    EIMode(EIMode&& m) = default;
    EIMode& operator=(EIMode&& m) = default;
    ~EIMode() = default;

    // Field representation of component cp at (x, y) / at the centre of rectangle (l, m):
    // the factor fac, and whether the vertical and horizontal profiles enter as field
    // (FLD) or derivative (DER).
    void fldrep(Fcomp cp, double& fac, FldorDer& vfod, FldorDer& hfod, double x,
                double y) const;
    void fldrep(Fcomp cp, double& fac, FldorDer& vfod, FldorDer& hfod, int l, int m) const;

    // Value of cp at (x, y); SZ = 0.5 (EX HY - EY HX); other components give 0.
    double field(Fcomp cp, double x, double y) const;
    // num values along the line from (x0, y0) to (x1, y1), both ends included.
    Dvector field(Fcomp cp, int num, double x0, double y0, double x1, double y1) const;
    // npx (x) by npy (y) values over disp, realised by foa.
    Dmatrix field(Rect disp, int npx, int npy, Fcomp cp, Afo foa) const;

    // Integral of cp1 cp2 over the part r of rectangle (l, m) / over any rectangle r.
    double prodint(int l, int m, Fcomp cp1, Fcomp cp2, Rect r) const;
    double recint(Fcomp cp1, Fcomp cp2, Rect r) const;

    // Power parts -0.5 int HX EY and 0.5 int EX HY, and their sum.
    double tepower() const;
    double tmpower() const;
    double power() const;

    // Integral of cp1 cp2 along x = const from ya to yb / along y = const from xa to xb,
    // inside rectangle (l, m).
    double horlineint(int l, int m, Fcomp cp1, Fcomp cp2, double x, double ya,
                      double yb) const;
    double verlineint(int l, int m, Fcomp cp1, Fcomp cp2, double xa, double xb,
                      double y) const;

    // Samples the fields over the inner rectangles and sets minE .. maxS.
    void setfieldmax();
    // Largest |SZ| on a grid over r, its position (xm, ym) and the half widths (rx, ry)
    // of the spot at 0.1353 of the maximum; returns the maximum.
    double maxintensity(Rect r, double& xm, double& ym, double& rx, double& ry) const;

    // Scales the mode to unit power (nrm is not used).
    void normalize(double nrm);
    // Shifts the cross-section, the slab modes and the effective slab by (dx, dy).
    void translate(double dx, double dy);

    // Files in the working directory; each is announced on stderr, and one that cannot
    // be opened ends the program. ext0, ext1: the last two characters of the name.
    // Field section file "t<pol><F><c><ext0><ext1>.xyf": np+1 lines of abscissa and
    // value along the line from (x0, y0) to (x1, y1) (y along a line of constant x, x
    // along one of constant y, else the distance from the start).
    void writesec(Fcomp cp, char ext0, char ext1, int np, double x0, double y0, double x1,
                  double y1) const;
    // Plot script of cp realised by foa over disp, npx x npy samples: pltype 'I' image,
    // 'S' surface, 'C' contour, other letters no figure.
    void plot(Fcomp cp, Afo foa, Rect disp, int npx, int npy, char ext0, char ext1,
              char pltype) const;
    // Plot script of the six components EX .. HZ over disp.
    void acplot(Rect disp, int npx, int npy, char ext0, char ext1) const;
    // Section script along a line parallel to an axis, np steps, one section per piece
    // of constant permittivity: pltype 'V' a fragment for another section script, any
    // other letter a complete script. Tilted and degenerate lines write nothing.
    void secplot(Fcomp cp, char ext0, char ext1, int np, char pltype, double x0, double y0,
                 double x1, double y1) const;
    // Lit surface of cp over disp with lines along the index interfaces and the edges.
    void fplot(Fcomp cp, Rect disp, int npx, int npy, char ext0, char ext1) const;
    // Field viewer script "prf<ext0><ext1>A.m" of all components over disp.
    void viewer(Rect disp, int npx, int npy, char ext0, char ext1) const;

    // First-order analysis (eim/eimanalysis.cpp).
    // Change of beta caused by the permittivity perturbation p on its rectangle.
    Complex phaseshift(ChWgPert p) const;
    // Change of beta per unit upward shift of the horizontal interface at the top of
    // rectangle (l, m) (x = hx[l]) / per unit shift to the right of the vertical
    // interface at its right side (y = hy[m]); 0 outside the mesh.
    double horgeovar(int l, int m) const;
    double vergeovar(int l, int m) const;
    // Overlap 1/2 int (EX inif(HY) - EY inif(HX)) over r with an incident field given by
    // the real function inif(component, x, y): r is split at the mesh lines, and every
    // piece integrated by the 10-point Gauss-Legendre rule on numx x numy equal parts.
    double ovlp(double (*inif)(Fcomp, double, double), Rect r, int numx, int numy) const;
    // Its integrand, the integral over x at fixed y and over one rectangle.
    double ovleval(double (*inif)(Fcomp, double, double), double x, double y) const;
    double ovlpix(double (*inif)(Fcomp, double, double), double x0, double x1, double y, int numx) const;
    double ovlpint(double (*inif)(Fcomp, double, double), Rect r, int numx, int numy) const;
};

// Integral over r of component cp1 of mode1, represented as in its rectangle (l1, m1),
// times component cp2 of mode2 in its rectangle (l2, m2).
double twomprodint(const EIMode& mode1, int l1, int m1, Fcomp cp1, const EIMode& mode2, int l2, int m2,
                   Fcomp cp2, Rect r);
// The same over any rectangle (clipped to XYplane), split at the meshes of both modes.
double twomrecint(const EIMode& mode1, Fcomp cp1, const EIMode& mode2, Fcomp cp2, Rect r);
// 1/2 int (EX1 HY2 - EY1 HX2) over the plane, and its symmetric form (1 for a mode with
// itself).
double scalprod(const EIMode& m1, const EIMode& m2);
double lscalprod(const EIMode& m1, const EIMode& m2);
// Power of the field c1 m1 + c2 m2 behind a linear polariser at angle alpha (radians;
// 0 passes EY, pi/2 passes EX).
double polarizeroutput(Complex c1, const EIMode& m1, Complex c2, const EIMode& m2, double alpha);

// Ordered set of channel modes; element access tests the index.
// Members of ObjArray<EIMode> (numerics/objarray.h): num (number of modes), mvec (the
// modes, null when empty), clear(), reserve(), resize(), deep copies, moves.
class EIModeArray : public ObjArray<EIMode>
{
public:
    // Mode i; fatal for i outside 0 .. num-1.
    EIMode& operator()(int i);
    EIMode operator()(int i) const;

    // Appends a copy of m / takes m over.
    void add(const EIMode& m);
    void add(EIMode&& m);
    // Removes mode i, keeping the order of the rest; fatal for a bad index.
    void remove(int i);
    // Appends copies of all modes of ma (a set merged with itself holds its modes twice).
    void merge(EIModeArray& ma);
    // Descending beta (selection sort; among equal values the first one wins).
    void sort();

    // Superpositions (eim/eimsuper.cpp): mode j with amplitude amp(j) (missing entries
    // count as zero) and propagation constant beta_j + pert(j) (missing entries count as
    // zero) varies as amp(j) exp(-i (beta_j + pert(j)) z); EZ and HZ carry a factor i.
    // The superposition of one cross-section at (x, y, z); SZ is real.
    Complex field(Cvector amp, Cvector pert, Fcomp cp, double x, double y, double z) const;
    // npx x npy values over disp (both at least 2) realised by foa (ORG gives |f| too).
    Dmatrix field(Cvector amp, Cvector pert, double z, Rect disp, int npx, int npy, Fcomp cp, Afo foa) const;
    // nump (at least 2) values on the line from (x0, y0) to (x1, y1).
    Dvector field(Cvector amp, Cvector pert, double z, Fcomp cp, Afo foa, int nump, double x0, double y0,
                  double x1, double y1) const;
    // Plot script "int<afo><F><c><ext0><ext1><pltype>.m" at plane z: pltype 'I' image,
    // 'S' surface, 'C' contour.
    void plot(Cvector amp, Cvector pert, double z, Fcomp cp, Afo foa, Rect disp, int npx, int npy, char ext0,
              char ext1, char pltype) const;
    // Lit surface "intfSz<ext0><ext1>F.m" of SZ at plane z.
    void fplot(Cvector amp, Cvector pert, double z, Rect disp, int npx, int npy, char ext0, char ext1) const;
    // numz (at most 100) frames from z0 towards z1 and the frame player
    // "int<afo><F><c>plM.m"; pltype 'C', 'I', 'S' or 'F' (lit surfaces of SZ).
    void movie(Cvector amp, Cvector pert, Fcomp cp, Afo foa, Rect disp, int npx, int npy, char pltype, int numz,
               double z0, double z1) const;
    // Image "propSz<ext0><ext1>I.m" of sqrt|SZ| in the y-z plane at height x.
    void prop(Cvector amp, Cvector pert, double x, double ybeg, double yend, int npy, double zbeg, double zend,
              int npz, char ext0, char ext1) const;

    // Power transfer through a multimode section (eim/eimsuper.cpp).
    // Weight lscalprod(mode m, imode) lscalprod(omode, mode m).
    double pweight(const EIMode& imode, int m, const EIMode& omode) const;
    // |sum_m w_m exp(-i (beta_m + pert_m) l)|^2.
    double iopower(const EIMode& imode, const EIMode& omode, Cvector pert, double l) const;
    // numl values from lbeg to lend (one value at the midpoint).
    Dvector iopower(const EIMode& imode, const EIMode& omode, Cvector pert, int numl, double lbeg,
                    double lend) const;
    // Power transfer file "t<pol>pow<ext0><ext1>.xyf" of that curve.
    void writeiopower(const EIMode& imode, const EIMode& omode, Cvector pert, int numl, double lbeg,
                      double lend, char ext0, char ext1) const;
    // Input amplitudes iamp of the modes imodes (cross-section iwg) through this section
    // of length l into the modes omodes (cross-section owg): amplitude tables on stderr
    // and the image "propSz<ext0><ext1>I.m" in the y-z plane at height x.
    void ioprop(Cvector iamp, const EIModeArray& imodes, WgCrs iwg, const EIModeArray& omodes, WgCrs owg,
                Cvector pert, double x, double l, double ybeg, double yend, int npy, double zbeg, double zend,
                int npz, char ext0, char ext1) const;
    void ioprop(const EIMode& imode, const EIModeArray& omodes, WgCrs owg, Cvector pert, double x, double l,
                double ybeg, double yend, int npy, double zbeg, double zend, int npz, char ext0,
                char ext1) const;
    void ioprop(const EIMode& imode, const EIMode& omode, Cvector pert, double x, double l, double ybeg,
                double yend, int npy, double zbeg, double zend, int npz, char ext0, char ext1) const;
};

#endif  // EIM_EIM_H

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
#include "structure/waveguide.h"
#include "structure/wgcrs.h"

// Error exit of the effective index mode unit: "\nveims: %s.\n" on stderr, status 1.
[[noreturn]] void eimodeerror(const char* s);
// The file name opened for writing (truncated); one that cannot be opened ends the
// program with the error "fn: cannot open name".
FILE* eimodeopen(const char* fn, const char* name);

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
};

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
};

#endif  // EIM_EIM_H

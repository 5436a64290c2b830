#ifndef STRUCTURE_WGCRS_H
#define STRUCTURE_WGCRS_H

// Channel waveguide cross-sections in the x-y plane (x across the layers, y lateral) in
// their two interchangeable forms: WgCrs, a rectangular mesh of refractive indices, and
// SegWgCrs, a row of vertical slab profiles, one per lateral slice. Rect is the
// axis-parallel rectangle of plot windows, integration domains and perturbed regions.
//
// Point lookup as everywhere in the structure unit: a point on a boundary belongs to the
// lower layer, rectangle or slice; the outer ones extend to -1e20 and +1e20.

#include <cstdio>

#include "numerics/matrix.h"
#include "structure/waveguide.h"

// Axis-parallel rectangle [x0, x1] x [y0, y1].
class Rect
{
public:
    double x0;
    double y0;
    double x1;
    double y1;

    // (0, 0, 1, 1).
    constexpr Rect() : x0(0.0), y0(0.0), x1(1.0), y1(1.0) {}
    // Each axis stored ordered.
    constexpr Rect(double xa, double ya, double xb, double yb)
        : x0(xa < xb ? xa : xb), y0(ya < yb ? ya : yb), x1(xa < xb ? xb : xa), y1(ya < yb ? yb : ya)
    {
    }

    // Console form "[%g,%g|%g,%g]" (no newline) on stdout/stderr, else x0, y0, x1, y1 as
    // four real values without label.
    void write(FILE* dat) const;
    // Four real values, stored as read; stdout/stderr: "Rect: read".
    void read(FILE* dat);
};

// The whole plane, -1e20 .. 1e20 on both axes; constant-initialised, never changed.
extern const Rect XYplane;

// Rectangular mesh of refractive indices: nx+1 increasing x-boundaries hx, ny+1 increasing
// y-boundaries hy; n(l, m) is the index of rectangle l along x (0..nx+1) and m along y
// (0..ny+1).
class WgCrs
{
public:
    int nx;
    Dvector hx;
    int ny;
    Dvector hy;
    double lambda;
    Dmatrix n;

    // WgCrs(1, 1).
    WgCrs();
    // Sized for vnx >= 1, vny >= 1; boundaries and indices unset, lambda 0 (unset, a
    // value that the consistency tests of the slices refuse): the caller sets it.
    WgCrs(int vnx, int vny);
    // As passed, no checks.
    WgCrs(int vnx, Dvector vhx, int vny, Dvector vhy, double l, Dmatrix vn);
    // Copies, moves and destruction are those of the members.

    // nx = ny = 0, hx, hy and n emptied.
    void strip();

    // Indices of the rectangle that holds (x, y).
    void rectidx(double x, double y, int& l, int& m) const;
    // Bounds of rectangle (l, m), +-1e20 for the outer ones; unchecked.
    Rect rectbounds(int l, int m) const;
    Rect rectbounds(double x, double y) const;
    // 1 when the rectangles are the same or share an edge, else 0.
    int testconnect(int l0, int m0, int l1, int m1) const;
    // 0 when every boundary of w has a partner within 1e-8 here on its axis, else 1.
    int bdmatch(const WgCrs& w) const;
    // n(l, m)^2; unchecked.
    double eps(int l, int m) const;
    double eps(double x, double y) const;

    // Adds dx to every x-boundary and dy to every y-boundary.
    void translate(double dx, double dy);

    // Index plot of the sliced form (SegWgCrs(WgCrs)).
    void plot(double xbeg, double xend, double ybeg, double yend, char ext0, char ext1) const;
    void plot(Rect disp, char ext0, char ext1) const;
    void plot(char ext0, char ext1) const;
};

// The cross-section as slices along y: ny+1 increasing y-boundaries hy; slice s is the
// vertical profile for hy[s-1] < y <= hy[s] (slice 0 below hy[0], slice ny+1 above
// hy[ny]); ny = -1 is a single slice over all y.
class SegWgCrs
{
public:
    int ny;
    Dvector hy;
    // Owned array of the slices.
    Waveguide* wgvec;

    // ny = -1, one default slab (nx 1, boundaries -1 and 1, all indices 1, lambda 1).
    SegWgCrs();
    // ny = vny (>= -1), ny+2 default slabs, hy[i] = i.
    SegWgCrs(int vny);
    // One slice per column of the mesh, equal neighbouring layers merged.
    SegWgCrs(const WgCrs& rc);
    SegWgCrs(const SegWgCrs& s);
    SegWgCrs& operator=(const SegWgCrs& s);
    ~SegWgCrs();

    // Slice s; unchecked.
    Waveguide& operator()(int s) { return wgvec[s]; }
    const Waveguide& operator()(int s) const { return wgvec[s]; }

    // ny = -1, hy emptied, no slice left; the object is to be assigned or read before
    // further use (copies, assignment and destruction stay safe).
    void clear();
    // Every slice becomes a copy of wg (a cleared cross-section gets its ny+2 slices
    // back).
    void init(Waveguide wg);

    // Wavelength of slice 0.
    double lambda() const;
    // Index of the slice that holds y (0..ny+1).
    int segidx(double y) const;
    // y-range of slice s, +-1e20 for the outer ones.
    Interval segment(int s) const;
    Interval segment(double y) const;
    // Refractive index (signed square root of a stored permittivity) and permittivity at
    // (x, y).
    double n(double x, double y) const;
    double eps(double x, double y) const;

    void xtranslate(double dx);
    void ytranslate(double dy);

    // Ends the program for slices of different wavelength or special flag, or for an
    // inconsistent slice.
    void consistency() const;
    // The same cross-section sliced along x.
    SegWgCrs rotate() const;
    // Default plot window around all slices.
    void defaultwindow(Interval& wx, Interval& wy) const;
    // Plot script "n", ext0, ext1, ".m" of the cross-section index map over the window
    // (x vertical, y horizontal), over disp, or over the default window; a file that
    // cannot be opened ends the program.
    void plot(double xbeg, double xend, double ybeg, double yend, char ext0, char ext1) const;
    void plot(Rect disp, char ext0, char ext1) const;
    void plot(char ext0, char ext1) const;
    // The cross-section as a mesh on the union of the x-boundaries of all slices.
    WgCrs wgcrs() const;

    // Labelled text block (console form on stdout/stderr) / reading it back. Lookups
    // through the slices (lambda, n, eps), wgcrs and write end the program with
    // "SegWgCrs: no slices" on a cleared cross-section.
    void write(FILE* dat) const;
    void read(FILE* dat);

private:
    // Number of slices held: ny+2, 0 after clear().
    int nums;
    // Replaces the slices by copies of src[0..cnt-1] (none for cnt = 0).
    void setslices(const Waveguide* src, int cnt);
};

#endif

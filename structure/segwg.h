#ifndef STRUCTURE_SEGWG_H
#define STRUCTURE_SEGWG_H

// Two-dimensional structures in the x-z plane (x across the layers, z the propagation
// axis), in two forms that convert into each other:
// - SegWgStruct, a chain of z-segments, each a slab profile along x;
// - Circuit, the same structure as a rectangular mesh of values.
//
// Point lookup follows the rule of the slabs on both axes: a point on a boundary
// belongs to the lower layer or the earlier segment; the outer cells reach to -1e20
// and 1e20.

#include <cstdio>

#include "numerics/matrix.h"
#include "structure/waveguide.h"

// Rectangular mesh: nx+1 x-boundaries, nz+1 z-boundaries and (nx+2) x (nz+2) cell
// values n(l, m), l along x and m along z (column-major). Copies are deep.
class Circuit
{
public:
    int nx;
    Dvector hx;
    int nz;
    Dvector hz;
    double lambda;
    Dmatrix n;
    int special;

    // Circuit(1, 1).
    Circuit();
    // vnx < 1: "Circuit: vnx < 1"; vnz < 1: "Circuit: vnz < 1". Boundaries and values
    // unset, special 0; the caller sets lambda, which starts at 0 (unset), a value that
    // the consistency tests of the slabs refuse.
    Circuit(int vnx, int vnz);

    // l, m: the numbers of x- and z-boundaries strictly below x and z.
    void rectidx(double x, double z, int& l, int& m) const;

    // Index plot of the segmented form (SegWgStruct(Circuit), equal neighbours merged).
    void plot(double xbeg, double xend, double zbeg, double zend, char ext0, char ext1) const;
    void plot(char ext0, char ext1) const;
};

// Writes the mesh of c to out as the solvers list it in their banners: "    Nx:" with
// the x-boundaries, "    Nz:" with the z-boundaries, then the cell values layer by layer
// from the top down under "     n:" (or "   eps:" for permittivities).
void listcircuit(const Circuit& c, std::FILE* out);
// The wavelength line of a banner: "lambda: <lambda>  k0: <2 pi / lambda>", marked
// "  (!)" when c holds permittivities.
void listwavelength(const Circuit& c, std::FILE* out);
// The rule between the parts of the solvers' banners: a line of 76 dashes.
void bannerrule(std::FILE* out);

// Chain of nz+2 slab segments along z: segment s covers hz[s-1] < z <= hz[s]; nz = -1
// is a single segment over all z. All segments share the wavelength and the special
// flag. Copies are deep.
class SegWgStruct
{
public:
    int nz;
    Dvector hz;
    Waveguide* wgvec;

    // nz = -1, no boundaries, one default slab.
    SegWgStruct();
    // nz = vnz (>= -1, else "SegWgStruct: init < -1"), nz+2 default slabs, hz[i] = i.
    SegWgStruct(int vnz);
    // Column i of the mesh becomes segment i; opt = 1 merges equal layers and segments.
    SegWgStruct(const Circuit& rc, int opt);
    // SegWgStruct(rc, 1).
    SegWgStruct(const Circuit& rc);
    SegWgStruct(const SegWgStruct& s);
    SegWgStruct& operator=(const SegWgStruct& s);
    ~SegWgStruct();

    // nz = -1, hz emptied, no segments left; the object is to be assigned or read
    // before further use (copying, assigning and destroying it remain safe).
    void clear();
    // Every segment becomes a copy of wg (a cleared structure gets its nz+2 segments
    // back).
    void init(Waveguide wg);
    // Wavelength and special flag of segment 0; special() requires a unique flag.
    double lambda() const;
    int special() const;

    // Segment s, unchecked.
    Waveguide& operator()(int s) { return wgvec[s]; }
    const Waveguide& operator()(int s) const { return wgvec[s]; }

    // Number of z-boundaries strictly below z.
    int segidx(double z) const;
    // [hz[s-1], hz[s]], -1e20 and 1e20 at the outer ends.
    Interval segment(int s) const;
    Interval segment(double z) const;
    // Refractive index (signed root of a stored permittivity) and permittivity at (x, z).
    double n(double x, double z) const;
    double eps(double x, double z) const;

    void ztranslate(double dz);
    void xtranslate(double dx);

    // New structures; this one stays unchanged.
    SegWgStruct rotate() const;
    SegWgStruct expand(Interval w) const;
    SegWgStruct shrink() const;
    SegWgStruct unwrap(double zbeg, double zend) const;
    Circuit circuit() const;

    // Merges equal neighbouring segments (never below nz = 1).
    void optimize();
    // Ends the program through structerror for an inconsistent structure: the slabs (one
    // wavelength, one special flag, each consistent), then the boundaries as below.
    void consistency() const;
    // Ends the program through structerror unless hz holds nz+1 finite boundaries in
    // ascending order ("SegWgStruct: consistency, hz: #elements", "...: not finite",
    // "...: order"; equal neighbours, an empty segment, pass). The solvers test every
    // structure they take with it.
    void checkboundaries() const;
    // Default plot windows along x and z.
    void defaultwindow(Interval& wx, Interval& wz) const;
    // Plot script "n", ext0, ext1, ".m" of the x-z index map over the window, or over
    // the default window; a file that cannot be opened ends the program.
    void plot(double xbeg, double xend, double zbeg, double zend, char ext0, char ext1) const;
    void plot(char ext0, char ext1) const;

    // Labelled text block; console form on stdout/stderr.
    void write(FILE* dat) const;
    void read(FILE* dat);

private:
    // Number of segments wgvec holds: nz+2, or 0 once cleared.
    int nseg;

    // Replaces the segments by cnt copies of the array src.
    void setsegments(const Waveguide* src, int cnt);
    // Ends the program when the structure holds no segments.
    void needsegments() const;
};

#endif

#ifndef STRUCTURE_WAVEGUIDE_H
#define STRUCTURE_WAVEGUIDE_H

// Intervals and multilayer slab waveguides; the error function of the structure unit.
//
// Point lookup rule of all structures: the layer that holds x is the number of
// boundaries strictly below x (a point on a boundary belongs to the lower layer); the
// outer layers extend to -OUTER_EXTENT and +OUTER_EXTENT.

#include <cmath>
#include <cstdio>

#include "numerics/complex.h"
#include "numerics/matrix.h"
#include "structure/gengwed.h"

// Lengths and positions in micrometres.
// The outer layers, segments and slices of every structure, and the open sides of a slab
// mode, reach to -OUTER_EXTENT and +OUTER_EXTENT: 1e20 um.
constexpr double OUTER_EXTENT = 1.0e20;
// Two positions (or wavelengths) that differ by at most SAMEPOS, 1e-7 um, are the same:
// the comparisons of intervals, slabs, walls and windows.
constexpr double SAMEPOS = 1.0e-7;
// Two layer values (refractive indices or permittivities) that differ by at most
// SAMEINDEX, 1e-7, are the same.
constexpr double SAMEINDEX = 1.0e-7;
// A walk over the layer pieces of an interval stops once it is within PIECE_END, 1e-10 um,
// of the interval's end, and reads the layer of each piece at its lower end plus
// PIECE_NUDGE, 5e-11 um: a point on a boundary belongs to the lower layer, the nudge steps
// over the boundary into the piece.
constexpr double PIECE_END = 1.0e-10;
// Boundaries closer than MINGAP, 1e-8 um, are one boundary: the least distance between
// the boundaries of a structure and of a wall from its layers, and the joining of
// boundary lists. Walks over the rectangles of a mesh stop within MINGAP of their end
// and read the rectangle of a piece at its lower corner plus MINGAP / 2.
constexpr double MINGAP = 1.0e-8;
// A point SIDESTEP, 1e-10 um, off an interface or a wall stands on that side of it: the
// one-sided limits of fields at an interface, the inner ends of the node counts of a
// layer, and the slack by which a point may lie beyond a wall and still be inside.
constexpr double SIDESTEP = 1.0e-10;
constexpr double PIECE_NUDGE = 5.0e-11;

// Error exit of the structure unit: "\nstructure: %s.\n" on stderr, status 1.
[[noreturn]] void structerror(const char* m);

// Field decay factor that defines the decoupling levels (1e-6, never changed).
extern const double DECOUPLED;

// Closed range [x0, x1] of one coordinate.
class Interval
{
public:
    double x0;
    double x1;

    // [0, 1].
    Interval();
    // [min(xa, xb), max(xa, xb)].
    Interval(double xa, double xb);

    // x1 - x0.
    double len() const;
    // 1 when x0 <= x <= x1, else 0.
    int in(double x) const;
    // 1 for the same object or when both ends differ by at most 1e-7.
    int equal(const Interval& i) const;
    // Intersects iv with this interval; 0 (iv unchanged) for empty or non-overlapping
    // intervals, else 1.
    int clip(Interval& iv) const;

    // Console form "[%g, %g]\n" on stdout/stderr, else two real values without label.
    void write(FILE* dat) const;
    // Two real values; stdout/stderr: "Interval: read".
    void read(FILE* dat);
};

// One-dimensional multilayer slab along x: nx+1 boundaries hx[0..nx], nx+2 layers
// n[0..nx+1] (refractive indices, or relative permittivities when special is set).
class Waveguide
{
public:
    int nx;
    Dvector hx;
    double lambda;
    Dvector n;
    int special;

    // nx = 0, empty hx and n, lambda 1.0, special 0.
    Waveguide();
    // nx = vnx, hx of vnx+1 and n of vnx+2 unset elements, lambda 1.0, special 0.
    Waveguide(int vnx);
    // As passed, special 0.
    Waveguide(int vnx, Dvector vhx, double l, Dvector vn);
    // Copies, moves and destruction are those of the members: declaring any of them
    // here would take the moves away from every returned or temporary slab.

    // nx = 0, hx and n emptied (lambda and special stay).
    void strip();

    // Lookups.
    int layeridx(double x) const;
    Interval layer(int l) const;
    Interval layer(double x) const;
    double eps(int l) const;
    double eps(double x) const;
    double defaultepseffmax() const;
    double defaultepseffmin() const;

    // Adds dx to every boundary.
    void translate(double dx);

    // Labelled text block / console form.
    void write(FILE* dat) const;
    void read(FILE* dat);

    // 0 when every boundary of w has a partner within 1e-8 here, else 1.
    int bdmatch(const Waveguide& w) const;
    int equal(const Waveguide& wg) const;
    // 1 for a constant medium.
    int constmed() const;

    // Merges adjacent equal layers (never below nx = 1).
    void optimize();
    // Ends the program through structerror for an inconsistent profile.
    void consistency() const;
    // The message that consistency() would end with, or nullptr for a consistent
    // profile; for callers that report the fault in their own unit's form.
    const char* fault() const;
    // Index of the central layer of a symmetric profile, else 0.
    int checksymmetry() const;
    // Splits at the shared layer sl (1 <= sl <= nx).
    void split(int sl, Waveguide& wg1, Waveguide& wg2) const;
    // Doubling / mirroring at a plane xs >= hx[nx] + 1e-8.
    Waveguide expand(double xs) const;
    Waveguide mirror(double xs) const;

    // Decoupling levels.
    double decoupepseff(int l) const;
    double lbdecepseff(double p) const;
    double ubdecepseff(double p) const;

    // Plot script "n", ext0, ext1, ".m" of the index profile over the window disp; the
    // second form reaches one mean layer thickness beyond the outer boundaries. A file
    // that cannot be opened ends the program.
    void plot(Interval disp, char ext0, char ext1) const;
    void plot(char ext0, char ext1) const;
    // The second form for diagnostics written right before a fatal exit: a file that
    // cannot be opened only gives a warning, so that the caller's own error follows.
    void diagplot(char ext0, char ext1) const;
};

// The walk over the layer pieces of [x0, x1] (x0 <= x1), bottom up: f(l, piece) for each
// piece of the interval that lies in layer l of wg (see PIECE_END and PIECE_NUDGE).
template <class F>
void walkpieces(const Waveguide& wg, double x0, double x1, F f)
{
    double x = x0;
    Interval piece;
    while (std::fabs(x1 - x) > PIECE_END) {
        const int l = wg.layeridx(x + PIECE_NUDGE);
        double xt = (l > wg.nx) ? OUTER_EXTENT : wg.hx(l);
        if (x1 < xt) xt = x1;
        piece.x0 = x;
        piece.x1 = xt;
        f(l, piece);
        x = xt;
    }
}

// The same walk over the pieces that two slabs a and b share, cut at the boundaries of
// both: f(la, lb, piece) with the layers la of a and lb of b that hold the piece.
template <class F>
void walkpieces(const Waveguide& a, const Waveguide& b, double x0, double x1, F f)
{
    double x = x0;
    Interval piece;
    // The probe points increase, so the layer lookups continue from the last layers.
    int la = a.layeridx(x + PIECE_NUDGE);
    int lb = b.layeridx(x + PIECE_NUDGE);
    while (std::fabs(x1 - x) > PIECE_END) {
        const double probe = x + PIECE_NUDGE;
        while (la <= a.nx && probe > a.hx(la)) ++la;
        while (lb <= b.nx && probe > b.hx(lb)) ++lb;
        double xt = (la > a.nx) ? OUTER_EXTENT : a.hx(la);
        const double xb = (lb > b.nx) ? OUTER_EXTENT : b.hx(lb);
        if (xb < xt) xt = xb;
        if (x1 < xt) xt = x1;
        piece.x0 = x;
        piece.x1 = xt;
        f(la, lb, piece);
        x = xt;
    }
}

#endif

#ifndef STRUCTURE_WAVEGUIDE_H
#define STRUCTURE_WAVEGUIDE_H

// Intervals and multilayer slab waveguides; the error function of the structure unit.
//
// Point lookup rule of all structures: the layer that holds x is the number of
// boundaries strictly below x (a point on a boundary belongs to the lower layer); the
// outer layers extend to -1e20 and +1e20.

#include <cstdio>

#include "numerics/complex.h"
#include "numerics/matrix.h"
#include "structure/gengwed.h"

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

#endif

#ifndef EIM_EIMFIELD_H
#define EIM_EIMFIELD_H

// Two-dimensional fields of z-segmented structures by the effective index method.
//
// The fundamental slab mode vp(x) of the first segment (the reference slice) gives the
// profile across the layers; every segment is replaced by one effective permittivity,
// weighted with that profile, and the remaining one-dimensional problem along z is a
// plane wave of unit power that enters from the left (z -> -infinity), is partly
// reflected at every interface and leaves to the right, where nothing comes in. The
// principal component (Ey for TE, Hy for TM) is vp(x) F(z), with
//   F(z) = u_j exp(-i c_j (z - zu_j)) + r_j exp(+i c_j (z - zr_j))   in segment j,
// c_j = k0 sqrt(epseff_j) (or -i k0 sqrt(-epseff_j) when evanescent); across an
// interface F and F' / epseff_b are continuous (epseff_b = 1 for TE). The z-dependence is
// stored as two pseudo-modes pwRe(z), pwIm(z) built from slab mode pieces, so that
// F = amp(0) pwRe + amp(1) pwIm.
//
// Time dependence exp(i omega t); lengths in micrometres. The solver always writes its
// log on stderr.

#include <cstdio>

#include "numerics/complex.h"
#include "numerics/matrix.h"
#include "slab/slamarr.h"
#include "slab/slamode.h"
#include "structure/gengwed.h"
#include "structure/segwg.h"
#include "structure/waveguide.h"

// Error exit of the effective index field unit: "\neim: %s.\n" on stderr, status 1.
[[noreturn]] void eimerror(const char* msg);

class EimField
{
public:
    SegWgStruct str;       // the structure: nz+2 segments along z
    Polarization pol;      // TE (principal component Ey) or TM (Hy)
    double lambda;         // vacuum wavelength (um)
    double k0;             // 2 pi / lambda
    double invommu0;       // 1/(omega mu0)
    double invomep0;       // 1/(omega eps0)
    Mode vp;               // fundamental mode of the reference slice (segment 0)
    Waveguide epseff;      // effective permittivity per segment, boundaries hz
    Waveguide epseff_b;    // interface weight per segment (1 for TE)
    ModeArray hp;          // the pseudo-modes "pwRe", "pwIm"
    Cvector amp;           // their amplitudes, (1, i) after solve
    double ref;            // power reflected into segment 0 (incident power 1)
    double trans;          // power transmitted into the last segment

    // Copies s; vp, epseff, epseff_b, hp and amp stay empty until solve.
    EimField(SegWgStruct s, Polarization p, double wl);

    // Solves the structure; for TM, variant 0 takes the first form of the effective
    // permittivity, any other value the second. The structure needs at least one
    // interface (nz >= 0) and the wavelength of the field. Ends the program with "no
    // guided mode in the reference slice", "evanescent first segment", "effective
    // permittivity 0", "effective permittivity not finite", "accuracy" or "energy
    // conservation".
    void solve(int variant);

    // Component cp (EX .. HZ) at (x, z); other components: "field: cp not implemented".
    // The evaluations, phase adjustments and scripts need a solved field.
    Complex field(Fcomp cp, double x, double z) const;
    // npx x npz values on the mesh over wx x wz, ends included (z outer, steps added up;
    // a single row or column lies at the lower end).
    Cmatrix field(Fcomp cp, Interval wx, int npx, Interval wz, int npz) const;

    // Turns every component by the phase phi.
    void adjustphase(double phi);
    // Makes the principal component real and non-negative at (x, z).
    void adjustphase(double x, double z);
    // The same at the point of largest |principal component|^2 of the (numx+1) x
    // (numz+1) points over the window (the first of equal maxima; (0, 0) when all vanish).
    void adjustphase(double xbeg, double xend, double zbeg, double zend, int numx, int numz);

    // Plot script "pl<afo><F><c><ext0><ext1>I.m" of component cp over the window.
    void plot(Fcomp cp, Afo foa, double xbeg, double xend, double zbeg, double zend, int npx, int npz,
              char ext0, char ext1) const;
    // Field viewer script "fld<ext0><ext1>A.m" with all six components.
    void viewer(double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                char ext1) const;

private:
    // Ends the program with "<fn>: field not solved, call solve() first" while the
    // pseudo-modes and their amplitudes are not there.
    void needsolved(const char* fn) const;
    // F(z) and dF/dz.
    Complex zfield(double z) const;
    Complex zderiv(double z) const;
};

#endif  // EIM_EIMFIELD_H

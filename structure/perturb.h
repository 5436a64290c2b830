#ifndef STRUCTURE_PERTURB_H
#define STRUCTURE_PERTURB_H

// Permittivity perturbations: a small change e of the relative permittivity tensor
// (complex 3 x 3, rows and columns x, y, z), constant over an x-interval of a slab
// (Perturbation) or over a rectangle of a channel cross-section (ChWgPert), and the
// builders that turn an index shift, an attenuation or a magnetisation into such a
// tensor. Lengths in micrometres.

#include <cstdio>

#include "numerics/complex.h"
#include "numerics/matrix.h"
#include "structure/waveguide.h"
#include "structure/wgcrs.h"

// Tensor perturbation over an x-interval of a slab.
class Perturbation
{
public:
    Interval pr;
    Cmatrix e;

    // pr = [0, 0], e = 0.
    Perturbation();
    // pr = iv, e = 0.
    Perturbation(Interval iv);
    // Real diagonal with a common absorption iabsv, real symmetric xy coupling and
    // imaginary antisymmetric xz, yz couplings.
    Perturbation(Interval iv, double rxxv, double ryyv, double rzzv, double rxyv,
                 double ixzv, double iyzv, double iabsv);
    // The nine entries row by row.
    Perturbation(Interval iv, Complex p_xx, Complex p_xy, Complex p_xz,
                 Complex p_yx, Complex p_yy, Complex p_yz,
                 Complex p_zx, Complex p_zy, Complex p_zz);

    // Labelled block / console form on stdout/stderr.
    void write(FILE* dat) const;
    // Reads pr and e; stdout/stderr: nothing read, object unchanged.
    void read(FILE* dat);
};

// Tensor perturbation over a rectangle of a cross-section.
class ChWgPert
{
public:
    Rect r;
    Cmatrix e;

    // r = (0, 0, 0, 0), e = 0.
    ChWgPert();
    // r = rv, e = 0.
    ChWgPert(Rect rv);
    ChWgPert(Rect ri, double rxxv, double ryyv, double rzzv, double rxyv,
             double ixzv, double iyzv, double iabsv);
    ChWgPert(Rect ri, Complex p_xx, Complex p_xy, Complex p_xz,
             Complex p_yx, Complex p_yy, Complex p_yz,
             Complex p_zx, Complex p_zy, Complex p_zz);

    // Labelled block / console form on stdout/stderr.
    void write(FILE* dat) const;
    // Reads r and e; stdout/stderr: r = (0, 0, 0, 0), e = 0.
    void read(FILE* dat);
};

// Index shift deltan of a medium of index n: diagonal 2 n deltan.
Perturbation refindshift(double n, double deltan, Interval r);

// Power attenuation alpha (1/um) in a medium of index n: diagonal -i n alpha lambda/(2 pi).
Perturbation attenuation(double alpha, double n, double lambda, Interval r);
ChWgPert attenuation(double alpha, double n, double lambda, Rect rl);

// Magneto-optic (gyrotropic) tensor for a specific Faraday rotation sFrot (degrees per
// centimetre) in a medium of index n, magnetisation along the unit vector
// (cos phi sin theta, sin phi sin theta, cos theta), angles in radians.
Perturbation magopt(double sFrot, double theta, double phi, double n, double lambda, Interval r);
ChWgPert magopt(double sFrot, double theta, double phi, double n, double lambda, Rect rl);
// Magnetisation along x (polar), y (equatorial), z (longitudinal).
Perturbation magopt_polar(double sFrot, double n, double lambda, Interval r);
ChWgPert magopt_polar(double sFrot, double n, double lambda, Rect rl);
Perturbation magopt_equat(double sFrot, double n, double lambda, Interval r);
ChWgPert magopt_equat(double sFrot, double n, double lambda, Rect rl);
Perturbation magopt_long(double sFrot, double n, double lambda, Interval r);
ChWgPert magopt_long(double sFrot, double n, double lambda, Rect rl);

#endif

#ifndef SLAB_MLREF_H
#define SLAB_MLREF_H

// Plane-wave reflection and transmission of multilayer slabs.
//
// A TE or TM plane wave comes from below (layer 0, x < hx[0]), travels upward at the
// angle theta to the layer normal, and is partly reflected into layer 0 and partly
// transmitted into the top layer nx + 1. Besides the powers and the complex
// coefficients of the principal component (Ey for TE, Hy for TM), the complete field
// is returned as a mode set of two plane-wave pseudo-modes "pwRe" and "pwIm"
// (special -1, the real and the imaginary part of the field) with the forward
// amplitudes (1, i), so that the field, plot and overlap operations of mode sets apply.
//
// Time dependence exp(i omega t); the field varies along z as exp(-i beta z) with
// beta = k0 n[0] sin(theta). Lengths in micrometres. No global state.

#include "numerics/complex.h"
#include "numerics/matrix.h"
#include "slab/slamarr.h"
#include "structure/gengwed.h"
#include "structure/waveguide.h"

// Error exit of the reflection unit: "\nslaref: %s.\n" on stderr, status 1.
[[noreturn]] void slabreferror(const char* s);

// theta in radians; in the incident power (x-directed flux per unit length along y).
// Results: ref the reflected power, rc the reflection coefficient, trans the
// transmitted power, tc the transmission coefficient (0 for total reflection), fld the
// two pseudo-modes (previous content cleared), amp their forward amplitudes (1, i).
// Ends the program through slabreferror when a self-test of the result fails.
void mlref(Waveguide wg, Polarization pol, double theta, double in, double& ref, Complex& rc,
           double& trans, Complex& tc, ModeArray& fld, Cvector& amp);

// The same without the complex coefficients.
void mlref(Waveguide wg, Polarization pol, double theta, double in, double& ref, double& trans,
           ModeArray& fld, Cvector& amp);

#endif

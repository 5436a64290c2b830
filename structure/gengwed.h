#ifndef STRUCTURE_GENGWED_H
#define STRUCTURE_GENGWED_H

// General definitions: the enumerations of the physical choices (field component,
// field-sum quantity, polarisation, direction, boundary type, plotted quantity), their
// letter codes and label texts, plot values of complex fields, resonance
// characteristics of a complex angular frequency and the signed square root.
//
// Nothing here allocates, keeps state or ends the program: a value out of range gives
// a message line "ERR: <name> \n" on stderr and a fallback.

#include <cmath>

#include "numerics/complex.h"
#include "numerics/matrix.h"
#include "numerics/physconst.h"

// All enumerations are plain enumerations of int width (fixed underlying type, so that
// every int value, in range or not, is a valid value to pass to the letter functions).

// Field components; the numeric values are relied upon throughout the library.
enum Fcomp : int { EX = 0, EY = 1, EZ = 2, HX = 3, HY = 4, HZ = 5, SX = 6, SY = 7, SZ = 8,
             ER = 9, EP = 10, HR = 11, HP = 12, SR = 13, SP = 14 };

// Local field-sum quantities of a mode superposition: |E|, |H|, |E|^2, |H|^2, W.
enum FSid : int { mE = 0, mH = 1, qE = 2, qH = 3, mW = 4 };

// The quantity id of the six local field components: from qe = |Ex|^2 + |Ey|^2 + |Ez|^2
// and qh = |Hx|^2 + |Hy|^2 + |Hz|^2 the moduli |E|, |H|, qe, qh, or (mW) the time-averaged
// energy density W = 1/4 (eps0 eps qe + mu0 qh) in the field units of the library; eps()
// gives the relative permittivity at the point and is called for W only. id in mE .. mW.
template <class Eps>
double fieldsum(FSid id, const Complex& ex, const Complex& ey, const Complex& ez, const Complex& hx,
                const Complex& hy, const Complex& hz, Eps eps)
{
    const double qe = ex.sqabs() + ey.sqabs() + ez.sqabs();
    const double qh = hx.sqabs() + hy.sqabs() + hz.sqabs();
    switch (id) {
    case mE: return std::sqrt(qe);
    case mH: return std::sqrt(qh);
    case qE: return qe;
    case qH: return qh;
    default: return 0.25 * (EPS0_FIELDUNITS * eps() * qe + MU0_FIELDUNITS * qh);
    }
}

// Polarisation of a slab problem.
enum Polarization : int { TE = 0, TM = 1 };

// Propagation direction along z.
enum Propdir : int { FORW = 0, BACK = 1 };

// Boundary of a slab computational window: open, Dirichlet wall, Neumann wall.
enum Boundary_type : int { OPEN = 0, LIMD = 1, LIMN = 2 };

// Propagating or evanescent mode.
enum Propagation_type : int { PROPAG = 0, EVANESC = 1 };

// A field value or its x-derivative.
enum FldorDer : int { FLD = 0, DER = 1 };

// Real quantity shown of a complex field: modulus, the field itself, squared modulus,
// real part, imaginary part.
enum Afo : int { MOD = 0, ORG = 1, SQR = 2, REP = 3, IMP = 4 };

// The two ends of a z-segment.
enum SBorder : int { SBLEFT = 0, SBRIGHT = 1 };

// The four sides of a rectangular window.
enum CBorder : int { RIGHT = 0, TOP = 1, LEFT = 2, BOTTOM = 3 };

// Letter codes.
// 'E', 'H', 'S'; out of range: "ERR: fldchr \n", 'E'.
char fldchr(Fcomp cp);
// 'x', 'y', 'z', 'r', 'p'; out of range: "ERR: cpchr \n", 'y'.
char cpchr(Fcomp cp);
// 'E' (mE, qE), 'H' (mH, qH), 'W' (mW); out of range: "ERR: idchr \n", 'W'.
char idchr(FSid id);
// 'm' (mE, mH, mW), 'q' (qE, qH); out of range: "ERR: mqchr \n", 'm'.
char mqchr(FSid id);
// 'm' for TM, 'e' otherwise.
char polchr(Polarization p);
// 'M' for TM, 'E' otherwise.
char polCHR(Polarization p);
// Letters of "mfqri" by value; '*' out of range, no message.
char afochr(Afo foa);

// Inverse of fldchr/cpchr: field letter 'E', 'H', 'S' and axis letter 'x', 'y', 'z',
// 'r', 'p'; otherwise "ERR: fcomp \n" and EY.
Fcomp fcomp(char eh, char cp);

// HY for TM, EY otherwise.
Fcomp principalcomp(Polarization p);

// Plot quantities of complex values.
double realize(Complex f, Afo foa);
Dvector realize(Cvector f, Afo foa);
Dmatrix realize(Cmatrix f, Afo foa);

// Label texts into desc (at least 7 bytes), zero-terminated; the result is the number
// of characters before the terminator.
int afocpdesc(Afo foa, Fcomp cp, char* desc);
int iddesc(FSid id, char* desc);

// Resonance characteristics of omega = omega_r + i omega_i (1/fs, um); alpha = omega_i.
double theQ(Complex omega);
double tauC(double alpha);
double FWHM_omega(double alpha);
double FWHM_lambda(Complex omega);

// sqrt(x) for x >= 0, -sqrt(-x) otherwise.
double sgn_sqrt(double x);

#include "structure/beams.h"

#endif

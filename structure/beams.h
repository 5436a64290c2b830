#ifndef STRUCTURE_BEAMS_H
#define STRUCTURE_BEAMS_H

// Physics helpers of the general-definitions unit: the normalised Gaussian input beam,
// Bessel functions of the first and second kind, the Hankel function of the second kind
// with its derivative, the paraxial two-dimensional Gaussian beam profile with its
// partial derivatives, and one step of an adaptive sampling of a real function.
//
// Lengths in micrometres, beam angles in degrees, time dependence exp(i omega t).

#include "numerics/complex.h"
#include "numerics/matrix.h"
#include "structure/gengwed.h"
#include "structure/waveguide.h"

// When this header is reached through structure/waveguide.h, Interval is not declared
// yet; the declaration of next below only needs the name.
class Interval;

// Gaussian beam on the entrance line z = const, travelling at angle theta against the
// z axis in a homogeneous medium of index ng, scaled to unit power flux through that line.
class Gaussianbeam
{
public:
    Polarization pol;  // TE: principal component Ey; TM: principal component Hy
    double w;          // half width on the entrance line (1/e of the field at x0 +- w)
    double x0;         // centre on the entrance line
    double theta;      // propagation angle against z, degrees, |theta| < 90
    double lambda;     // vacuum wavelength
    double ng;         // refractive index of the medium
    double amp;        // amplitude for unit power
    double kncth;      // kn cos(theta), kn = 2 pi ng / lambda
    double knsth;      // kn sin(theta)
    Complex tef;       // i/(omega mu0): factor of the TE magnetic components
    Complex tmf;       // i/(omega eps0 ng^2): factor of the TM electric components

    // Ends the process with "initialize: theta" unless -90 < ttheta < 90: a beam at or
    // beyond 90 degrees carries no forward power through the entrance line.
    Gaussianbeam(Polarization tp, double tw, double tx0, double ttheta, double tlambda,
                 double tng);

    // Principal component at x on the entrance line.
    Complex phi(double x) const;
    // Its derivative along z.
    Complex dzphi(double x) const;
    // Its derivative along x.
    Complex dxphi(double x) const;
    // Component EX, EY, EZ, HX, HY, HZ or SZ at x; any other component ends the process
    // with "field: cp not implemented", a polarisation other than TE, TM with "field: pol".
    Complex field(Fcomp cp, double x) const;
};

// Error exit of the Gaussian beam: "\ngengwed: Gaussianbeam: %s.\n", status 1.
[[noreturn]] void gberror(const char* m);

// Bessel functions of the first kind of orders 0 and 1, any real x.
double bessel_J0(const double& x);
double bessel_J1(const double& x);
// Bessel functions of the second kind of orders 0 and 1, x > 0 (non-finite otherwise).
double bessel_Y0(const double& x);
double bessel_Y1(const double& x);
// Bessel function of the first kind of order n >= 2, any real x.
double bessel_J(int n, const double& x);
// Bessel function of the second kind of order n >= 2, x > 0.
double bessel_Y(int n, const double& x);
// Hankel function of the second kind H2_n(x) = J_n(x) - i Y_n(x), n >= 0, x > 0.
Complex hankel_H_2(int n, const double& x);
// Its derivative with respect to x.
Complex d_hankel_H_2(int n, const double& x);

// Error exit of the Bessel functions: "\nbesself: %s.\n", status 1.
[[noreturn]] void besselferror(const char* m);

// Paraxial two-dimensional Gaussian beam with wavenumber kn > 0, waist half width w > 0
// at z = 0 centred on x = 0, at position x across and z along the beam; 1 at the centre
// of the waist. The phase factor exp(-i kn z) of the carrier is included.
Complex gbm_phi(double kn, double w, double x, double z);
// Partial derivatives d/dx, d/dz, d2/dx2, d2/dz2 of gbm_phi, in closed form.
Complex gbm_dxphi(double kn, double w, double x, double z);
Complex gbm_dzphi(double kn, double w, double x, double z);
Complex gbm_dxxphi(double kn, double w, double x, double z);
Complex gbm_dzzphi(double kn, double w, double x, double z);

// One step of an adaptive sampling of y(x) on r: a regular grid of step h0 from r.x0,
// then midpoints of gaps wider than hm next to local extrema (ext_type 0: maxima and
// minima, 1: maxima only, -1: minima only; an extremum must stand out from both
// neighbours by more than minydev). Appends one position to x and returns 0, or
// returns 1 when sampling is complete (also when y and x differ in length).
int next(Interval r, double h0, double hm, Dvector& x, Dvector y, int ext_type,
         double minydev);
int next(Interval r, double h0, double hm, Dvector& x, Dvector y, int ext_type);
int next(Interval r, double h0, double hm, Dvector& x, Dvector y);

#endif

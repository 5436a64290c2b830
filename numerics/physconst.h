#ifndef NUMERICS_PHYSCONST_H
#define NUMERICS_PHYSCONST_H

// Mathematical and physical constants of the library, named once.
//
// Units: lengths and the vacuum wavelength lambda in micrometres, electric fields in V/um,
// magnetic fields in A/um, powers per unit length along the invariant direction in W/um,
// time in femtoseconds where the movies need it. Time dependence exp(i omega t).
//
// The frequency-dependent factors are given per micrometre of vacuum wavelength: with
// omega = 2 pi c / lambda, 1/(omega mu0) = lambda / (2 pi c mu0) and
// 1/(omega eps0) = lambda / (2 pi c eps0). The literals are kept exactly as the stored
// results were computed with them (half a factor is its own literal, not 0.5 times the
// other, so that products round as before).

constexpr double PI = 3.141592653589793;
constexpr double TWOPI = 6.283185307179586;
constexpr double PI_HALF = 1.5707963267948966;
constexpr double PISQ = 9.869604401089358;

// 2^31: a double below it and above -2^31 converts to int without overflow.
constexpr double INT_RANGE_END = 2147483648.0;

// Angles given in degrees. deg2rad(d) = (d pi) / 180 rounds the product with pi first;
// d RAD_PER_DEG multiplies by pi / 180 = 0.017453292519943295, rounded once. The two
// differ in the last bit for about a quarter of all angles: the Gaussian beam and the
// vectorial bidirectional set-up take the first, the quadridirectional set-up and the
// beam bundles the second, each as its results were computed.
inline double deg2rad(double d)
{
    return d * PI / 180.0;
}
constexpr double RAD_PER_DEG = PI / 180.0;
// Degrees per radian, 180 / pi = 57.29577951308232.
constexpr double DEG_PER_RAD = 180.0 / PI;

// 1/(omega mu0) per um of wavelength: [A/V] (turns E in V/um into H in A/um per 1/um).
constexpr double INVOMMU0_PER_LAMBDA = 0.0004224638618;
// 1/(omega eps0) per um of wavelength: [V/A].
constexpr double INVOMEP0_PER_LAMBDA = 59.9584916;
// 1/(2 omega mu0) per um of wavelength: TE power density factor, P = that * lambda * beta |Ey|^2.
constexpr double HALF_INVOMMU0_PER_LAMBDA = 0.0002112319309;
// 1/(2 omega eps0) per um of wavelength: TM power density factor.
constexpr double HALF_INVOMEP0_PER_LAMBDA = 29.9792458;

// Vacuum permittivity and permeability in the field units above (energy density
// W = 0.25 (EPS0 eps |E|^2 + MU0 |H|^2)).
constexpr double EPS0_FIELDUNITS = 0.008854187817;
constexpr double MU0_FIELDUNITS = 1256.6370614;

// Free-space admittance Y0 = sqrt(eps0 / mu0) = omega eps0 / k0 [A/V], half of it (the
// power factor of a field in V/um), and the impedance Z0 = 1 / Y0 = omega mu0 / k0 [V/A].
constexpr double FREESPACE_ADMITTANCE = 0.0026544187323377507;
constexpr double HALF_FREESPACE_ADMITTANCE = 0.0013272093661688752;
constexpr double FREESPACE_IMPEDANCE = 376.73031305023176;

// Time-harmonic movies: period T = lambda / c in fs for lambda in um, and the angular
// frequency 2 pi c / lambda in rad/fs.
constexpr double PERIOD_FS_PER_LAMBDA = 3.335640952;
constexpr double OMEGA_FS_TIMES_LAMBDA = 1.883651567;

#endif

#ifndef NUMERICS_INTEGRAL_H
#define NUMERICS_INTEGRAL_H

// Closed-form integrals of products of harmonic and exponential layer functions,
// the integral of a complex exponential, and the zeros and the largest
// modulus of one layer function on an interval.
//
// A factor is X(p (x - r)) with X = cos (C), sin (S) or exp (E). intfXY(p1, r1, p2, r2,
// x0, x1) is the integral over [x0, x1] of X(p1 (x - r1)) Y(p2 (x - r2)). Bounds are used
// unchanged (x1 < x0 gives the negative integral). In the integrals that contain an
// exponential antiderivative (intfEE in its general case, intfEC, intfES, intfCE, intfSE,
// intfEEpp, and through them intfqHYP and intcexp) a bound of magnitude > 5e19 contributes
// 0 in place of the antiderivative's value there (limit of a decaying integrand).
//
// Pure functions: no state, no allocation, no argument tests; degenerate arguments
// (p = 0 in the equal-argument forms and intfEEpp, p1 = p2 = 0 in the mixed products,
// k = 0 in intcexp, g = 0 in the node and maximum functions) give non-finite results.

#include "numerics/complex.h"

// Harmonic products.
double intfCC(const double& p1, const double& r1, const double& p2, const double& r2,
              const double& x0, const double& x1);
double intfCS(const double& p1, const double& r1, const double& p2, const double& r2,
              const double& x0, const double& x1);
double intfSC(const double& p1, const double& r1, const double& p2, const double& r2,
              const double& x0, const double& x1);
double intfSS(const double& p1, const double& r1, const double& p2, const double& r2,
              const double& x0, const double& x1);

// Exponential and mixed products.
double intfEE(const double& p1, const double& r1, const double& p2, const double& r2,
              const double& x0, const double& x1);
double intfEC(const double& p1, const double& r1, const double& p2, const double& r2,
              const double& x0, const double& x1);
double intfES(const double& p1, const double& r1, const double& p2, const double& r2,
              const double& x0, const double& x1);
double intfCE(const double& p1, const double& r1, const double& p2, const double& r2,
              const double& x0, const double& x1);
double intfSE(const double& p1, const double& r1, const double& p2, const double& r2,
              const double& x0, const double& x1);

// Equal-argument forms: cos^2, sin cos (two names), sin^2 of p (x - r).
double intfCCeq(const double& p, const double& r, const double& x0, const double& x1);
double intfSCeq(const double& p, const double& r, const double& x0, const double& x1);
double intfCSeq(const double& p, const double& r, const double& x0, const double& x1);
double intfSSeq(const double& p, const double& r, const double& x0, const double& x1);
// Integral of exp(2 p (x - r)).
double intfEEpp(const double& p, const double& r, const double& x0, const double& x1);
// Integral of exp(p (x - r1)) exp(-p (x - r2)) = (x1 - x0) exp(p (r2 - r1)).
double intfEEpn(const double& p, const double& r1, const double& r2, const double& x0,
                const double& x1);

// Integral of (a sin(p (x - r)) + b cos(p (x - r)))^2.
double intfqOSC(const double& a, const double& b, const double& p, const double& r,
                const double& x0, const double& x1);
// Integral of (a exp(p (x - ra)) + b exp(-p (x - rb)))^2.
double intfqHYP(const double& a, const double& b, const double& p, const double& ra,
                const double& rb, const double& x0, const double& x1);

// Complex integral of exp(-i k (x - r)) over [x0, x1].
Complex intcexp(const Complex& k, const double& r, const double& x0, const double& x1);

// Number of zeros of a sin(g (x - x0)) + b cos(g (x - x0)) in [xl, xr] (zeros on the
// bounds count); 10000 for a = b = 0.
int harmon_nodes(const double& a, const double& b, const double& g, const double& x0,
                 const double& xl, const double& xr);
// The same; for a count of at least 1, zl and zr receive the first and the last zero,
// otherwise they keep their values.
int harmon_nodes(const double& a, const double& b, const double& g, const double& x0,
                 const double& xl, const double& xr, double& zl, double& zr);

// Number of zeros (0 or 1) of a exp(g (x - xa)) + b exp(-g (x - xb)) strictly inside
// (xl, xr); 10000 for a = b = 0.
int exp_nodes(const double& a, const double& b, const double& g, const double& xa,
              const double& xb, const double& xl, const double& xr);
// The same; z receives the zero when the result is 1.
int exp_nodes(const double& a, const double& b, const double& g, const double& xa,
              const double& xb, const double& xl, const double& xr, double& z);

// Largest modulus of a sin(g (x - x0)) + b cos(g (x - x0)) on [xl, xr].
double harmon_max(const double& a, const double& b, const double& g, const double& x0,
                  const double& xl, const double& xr);
// Largest modulus of a exp(g (x - xa)) + b exp(-g (x - xb)) on [xl, xr].
double exp_max(const double& a, const double& b, const double& g, const double& xa,
               const double& xb, const double& xl, const double& xr);

// The 10-point Gauss-Legendre rule on [-1, 1]: its positive nodes t_k, the roots of the
// Legendre polynomial P_10 in (0, 1), and weights w_k = 2 / ((1 - t_k^2) P_10'(t_k)^2),
// k = 0..4 with the nodes increasing; the rule takes t_k and -t_k with the same weight.
// To double precision (found by Newton iteration on the three-term recurrence): the
// circuit integrals and mode overlaps of hybrid coupled mode theory.
inline constexpr double GL10_T[5] = {0.14887433898163122, 0.43339539412924716,
                                     0.6794095682990244, 0.8650633666889845,
                                     0.9739065285171717};
inline constexpr double GL10_W[5] = {0.2955242247147529, 0.26926671930999624,
                                     0.21908636251598207, 0.14945134915058053,
                                     0.06667134430868803};
// The same rule with its nodes and weights as printed to ten decimals: the beam overlaps
// of slab modes and the overlaps with incident fields of channel modes, whose results
// were computed with these digits.
inline constexpr double GL10_T_10D[5] = {0.1488743389, 0.4333953941, 0.6794095682,
                                         0.8650633666, 0.9739065285};
inline constexpr double GL10_W_10D[5] = {0.2955242247, 0.2692667193, 0.2190863625,
                                         0.1494513491, 0.0666713443};

// Error exit of this unit: prints "\nintegral: %s.\n" on stderr, status 1.
[[noreturn]] void interror(const char* m);

#endif

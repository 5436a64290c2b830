#ifndef TESTS_BEP_BEPSIMFIX_H
#define TESTS_BEP_BEPSIMFIX_H

// Fields and closed forms of the solver tests.

#include <cmath>
#include <complex>
#include <vector>

#include "bep/bepfld.h"
#include "numerics/physconst.h"
#include "slab/vosko.h"
#include "tests/slabs.h"

namespace bepsimfix {

typedef std::complex<double> cplx;

inline cplx sc(const Complex& z) { return cplx(z.re, z.im); }

// Homogeneous medium of index n as a slab (one dummy layer).
inline Waveguide hom(double n, double lambda)
{
    return testslabs::slab({-0.5, 0.5}, {n, n, n}, lambda);
}

// Discretised field of st: every segment's spectrum of Mx modes between walls of type
// bt at the ends of cw, the incoming amplitudes zero. Built segment by segment, so that
// each segment computes its own spectrum.
inline BepField discfield(const SegWgStruct& st, Polarization p, Interval cw, int Mx,
                          Boundary_type bt = LIMD)
{
    BepField f(st);
    for (int i = 0; i <= st.nz + 1; ++i) modespectrum(st.wgvec[i], p, cw, bt, Mx, f(i), 1);
    f.setf(0, SBRIGHT, Cvector(f(0).num));
    f.setb(st.nz + 1, SBLEFT, Cvector(f(st.nz + 1).num));
    f.check();
    return f;
}

// Structure of the slabs w[0..] separated by the boundaries hz.
inline SegWgStruct chain(const std::vector<Waveguide>& w, const std::vector<double>& hz)
{
    SegWgStruct st(static_cast<int>(hz.size()) - 1);
    for (size_t i = 0; i < hz.size(); ++i) st.hz(static_cast<int>(i)) = hz[i];
    for (size_t i = 0; i < w.size(); ++i) st(static_cast<int>(i)) = w[i];
    return st;
}

// Power carried by the propagating modes of ma with the amplitudes a.
inline double proppower(const ModeArray& ma, const Cvector& a)
{
    double p = 0.0;
    for (int i = 0; i < ma.num; ++i) {
        const Propagation_type t = ma(i).vM ? ma(i).cVppt : ma(i).ppt;
        if (t == PROPAG) p += a(i).sqabs();
    }
    return p;
}

// Unit input into every propagating mode of segment 0 (amplitude 1 + 0.1 i k for mode k).
inline Cvector propinput(const ModeArray& ma)
{
    Cvector v(ma.num);
    for (int i = 0; i < ma.num; ++i)
        if (ma(i).ppt == PROPAG) v(i) = Complex(1.0, 0.1 * i);
    return v;
}

// Complex longitudinal wavenumber of a box mode of transverse wavenumber kx in a medium
// of permittivity eps: sqrt(k0^2 eps - kx^2), or -i sqrt(kx^2 - k0^2 eps) beyond cut-off.
inline cplx kz(double k0, double eps, double kx)
{
    const double q = k0 * k0 * eps - kx * kx;
    return (q >= 0.0) ? cplx(std::sqrt(q), 0.0) : cplx(0.0, -std::sqrt(-q));
}

}  // namespace bepsimfix

#endif

#ifndef TESTS_BEP_FBMTEST_H
#define TESTS_BEP_FBMTEST_H

// Periodic slab structures and helpers of the Floquet-Bloch tests.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bep/fbmode.h"
#include "numerics/physconst.h"
#include "tests/slabs.h"

namespace fbmtest {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

const double NS = 1.45, NF = 2.0;

// One period a/2, b, a/2 of a grating of the segments a (length la) and b (length lb),
// continued by a on both sides; z from 0 to la + lb.
inline SegWgStruct period(const Waveguide& a, const Waveguide& b, double la, double lb)
{
    SegWgStruct st(3);
    st.hz(0) = 0.0;
    st.hz(1) = 0.5 * la;
    st.hz(2) = 0.5 * la + lb;
    st.hz(3) = la + lb;
    st(0) = a;
    st(1) = a;
    st(2) = b;
    st(3) = a;
    st(4) = a;
    return st;
}

// beta folded into [-pi/L, pi/L).
inline double fold(double beta, double L)
{
    const double K = TWOPI / L;
    return beta - K * std::floor((beta + 0.5 * K) / K);
}

// Index of the mode of ma whose beta lies within 1e-6 of want (the last of several), -1
// when there is none. Non-const: the const element access copies a whole mode.
inline int findbeta(FBModeArray& ma, double want)
{
    int hit = -1;
    for (int i = 0; i < ma.num; ++i)
        if (std::fabs(ma(i).beta - want) < 1e-6) hit = i;
    return hit;
}

// fbmsolve without banner, red as given (1: retries allowed); the log goes to *log.
inline int quietsolve(const SegWgStruct& st, Polarization pol, Interval cw, int Mx,
                      FBModeArray& ma, std::string* log = nullptr, int red = 1)
{
    CaptureStderr();
    const int n = fbmsolve(st, pol, cw, Mx, red, ma, 1);
    const std::string s = GetCapturedStderr();
    if (log) *log = s;
    return n;
}

// Bloch eigenvalue l of a mode from its stored amplitudes: the forward and backward waves
// at the right end of the period are l times those at the left end (least squares).
inline Complex blochfactor(const FBMode& m)
{
    const int e = m.fld.s.nz + 1;
    const Cvector f0 = m.fld.f(0, SBRIGHT), b0 = m.fld.b(0, SBRIGHT);
    const Cvector fL = m.fld.f(e, SBLEFT), bL = m.fld.b(e, SBLEFT);
    Complex num, den;
    for (int j = 0; j < f0.nel; ++j) {
        num += f0(j).conj() * fL(j) + b0(j).conj() * bL(j);
        den += f0(j).conj() * f0(j) + b0(j).conj() * b0(j);
    }
    return num / den;
}

// Sets FBVOPLVL for the scope.
struct VoplLevel {
    double old;
    explicit VoplLevel(double v) : old(FBVOPLVL) { FBVOPLVL = v; }
    ~VoplLevel() { FBVOPLVL = old; }
};

}  // namespace fbmtest

#endif

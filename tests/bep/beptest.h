#ifndef TESTS_BEP_BEPTEST_H
#define TESTS_BEP_BEPTEST_H

// Structures and helpers of the bidirectional field tests.

#include "bep/bepfld.h"
#include "slab/vosko.h"
#include "tests/slabs.h"

namespace beptest {

// Three segments along z: a 2.0/1.45 slab (0.3 um film) for z <= 0, air over the
// substrate for 0 < z <= len, the slab again beyond; at lambda 1.55.
inline SegWgStruct gapstruct(double len)
{
    SegWgStruct st(1);
    st.hz(0) = 0.0;
    st.hz(1) = len;
    st(0) = testslabs::slab3(1.45, 2.0, 0.3, 1.0, 1.55);
    st(1) = testslabs::slab({0.0, 0.3}, {1.45, 1.0, 1.0}, 1.55);
    st(2) = st(0);
    return st;
}

// One homogeneous medium of index n over all z (nz = -1).
inline SegWgStruct homstruct(double n, double lambda)
{
    SegWgStruct st(-1);
    st(0) = testslabs::slab({-0.1, 0.1}, {n, n, n}, lambda);
    return st;
}

// Vector of complex values re[i] + i im[i].
inline Cvector cv(std::initializer_list<Complex> l)
{
    Cvector v(static_cast<int>(l.size()));
    int i = 0;
    for (const Complex& c : l) v(i++) = c;
    return v;
}

}  // namespace beptest

#endif

#ifndef TESTS_MATLAB_MLTEST_H
#define TESTS_MATLAB_MLTEST_H

// Shared helpers of the script writer tests: small containers and structures, capture of
// a writer's text, and a fixture that restores the output options.

#include <functional>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "matlab/matlvis.h"
#include "tests/mlopflags.h"
#include "tests/slabs.h"
#include "tests/testutil.h"

inline Dvector dv(std::initializer_list<double> l)
{
    Dvector v(static_cast<int>(l.size()));
    int i = 0;
    for (double d : l) v(i++) = d;
    return v;
}

inline Ivector iv(std::initializer_list<int> l)
{
    Ivector v(static_cast<int>(l.size()));
    int i = 0;
    for (int d : l) v(i++) = d;
    return v;
}

// Slab with boundaries hx and layer indices n (refractive indices).
inline Waveguide slab(std::initializer_list<double> hx, std::initializer_list<double> n)
{
    return testslabs::slab(hx, n, 1.55);
}

// Text that a writer appends to a freshly opened file.
inline std::string capture(const std::function<void(FILE*)>& w, const char* fname = "capture.m")
{
    FILE* f = fopen(fname, "w+");
    if (!f) return "<open failed>";
    w(f);
    fclose(f);
    return readfile(fname);
}

// Runs every test in a temporary directory with the initial options, and restores
// whatever options a test sets.
class MlTest : public ::testing::Test
{
protected:
    // Colour maps on, print commands and contour lines off.
    MlopFlags flags{1, 0, 0};
    ScopedTempDir tmp;
};

#endif

#ifndef TESTS_MATLAB_MLTEST_H
#define TESTS_MATLAB_MLTEST_H

// Shared helpers of the script writer tests: small containers and structures, capture of
// a writer's text, and a fixture that restores the output options.

#include <functional>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "matlab/matlvis.h"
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
    void SetUp() override
    {
        colour = Mlop_Colour;
        print = Mlop_Print;
        contour = Mlop_Contour;
        Mlop_Colour = 1;
        Mlop_Print = 0;
        Mlop_Contour = 0;
    }
    void TearDown() override
    {
        Mlop_Colour = colour;
        Mlop_Print = print;
        Mlop_Contour = contour;
    }
    ScopedTempDir tmp;

private:
    int colour = 1, print = 0, contour = 0;
};

#endif

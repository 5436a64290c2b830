// Field sampling on rectangular meshes: point placement by accumulation, single-point
// directions, and the search for the point of largest |f|^2.

#include "numerics/meshsample.h"

#include <gtest/gtest.h>

namespace {

// f(x, z) = x + i z shows the coordinates of each sample.
Complex coords(double x, double z)
{
    return Complex(x, z);
}

TEST(MeshSample, PointsAccumulateStepsAndIncludeBothEnds)
{
    // 0.1 summed seven times differs from 7 * 0.1 in the last bits: the samples must
    // hold the accumulated coordinates.
    const double x0 = 0.0, x1 = 0.7, z0 = -1.0, z1 = 2.0;
    const int npx = 8, npz = 4;
    const Cmatrix m = samplemesh(coords, x0, x1, npx, z0, z1, npz);
    ASSERT_EQ(m.r, npx);
    ASSERT_EQ(m.c, npz);
    const double dx = (x1 - x0) / (npx - 1), dz = (z1 - z0) / (npz - 1);
    double z = z0;
    for (int j = 0; j < npz; ++j) {
        double x = x0;
        for (int i = 0; i < npx; ++i) {
            EXPECT_EQ(m(i, j).re, x) << i << ", " << j;
            EXPECT_EQ(m(i, j).im, z) << i << ", " << j;
            x += dx;
        }
        z += dz;
    }
    EXPECT_NEAR(m(npx - 1, 0).re, x1, 1e-15);
    EXPECT_EQ(m(0, npz - 1).im, z1);
}

TEST(MeshSample, SinglePointDirectionHoldsLowerEnd)
{
    const Cmatrix m = samplemesh(coords, 1.5, 9.0, 1, -2.0, 2.0, 3);
    ASSERT_EQ(m.r, 1);
    ASSERT_EQ(m.c, 3);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(m(0, j).re, 1.5);
    EXPECT_EQ(m(0, 0).im, -2.0);
    EXPECT_EQ(m(0, 1).im, 0.0);
    EXPECT_EQ(m(0, 2).im, 2.0);
}

TEST(MeshSample, MaximumPointFirstOfEqualAndOriginWhereFieldVanishes)
{
    struct Case {
        const char* what;
        Complex (*f)(double, double);
        double xm, zm;
    };
    const Case cases[] = {
        // A single peak off the mesh centre, on mesh points x = 0.5, z = 1.5.
        {"peak",
         [](double x, double z) {
             return Complex(1.0 / (1.0 + (x - 0.5) * (x - 0.5) + (z - 1.5) * (z - 1.5)), 0.0);
         },
         0.5, 1.5},
        // |f| grows along x, equal along z: the first z of the last x column.
        {"equal along z", [](double x, double) { return Complex(0.0, x); }, 1.0, 0.0},
        // The phase of f does not matter, only |f|^2.
        {"phase", [](double x, double z) { return Complex(-x, -z); }, 1.0, 2.0},
        {"vanishing", [](double, double) { return Complex(0.0, 0.0); }, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        double xm = -7.0, zm = -7.0;
        maxsqmesh(c.f, 0.0, 1.0, 4, 0.0, 2.0, 4, xm, zm);
        EXPECT_EQ(xm, c.xm) << c.what;
        EXPECT_EQ(zm, c.zm) << c.what;
    }
}

}  // namespace

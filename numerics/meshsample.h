#ifndef NUMERICS_MESHSAMPLE_H
#define NUMERICS_MESHSAMPLE_H

// Sampling of a field f(x, z) on rectangular meshes: the matrix of values on a mesh,
// and the mesh point of largest |f|^2. Mesh coordinates advance by accumulation
// (x += dx, z += dz), as everywhere a field is tabulated.

#include "numerics/matrix.h"

// m(i, j) = f(x_i, z_j) on npx x npz points from (x0, z0) to (x1, z1), both ends
// included; a direction with a single point holds its lower end. npx, npz >= 1.
template <class F>
Cmatrix samplemesh(F f, double x0, double x1, int npx, double z0, double z1, int npz)
{
    Cmatrix m(npx, npz);
    const double dx = (npx > 1) ? (x1 - x0) / (npx - 1) : 0.0;
    const double dz = (npz > 1) ? (z1 - z0) / (npz - 1) : 0.0;
    double z = z0;
    for (int j = 0; j < npz; ++j) {
        double x = x0;
        for (int i = 0; i < npx; ++i) {
            m(i, j) = f(x, z);
            x += dx;
        }
        z += dz;
    }
    return m;
}

// The point (xm, zm) of largest |f|^2 among the (numx + 1) x (numz + 1) points from
// (x0, z0) to (x1, z1) in steps (x1 - x0) / numx, (z1 - z0) / numz, x the outer loop;
// the first of equal maxima. Where f vanishes at every point, (xm, zm) = (0, 0).
template <class F>
void maxsqmesh(F f, double x0, double x1, int numx, double z0, double z1, int numz, double& xm,
               double& zm)
{
    const double dx = (x1 - x0) / numx, dz = (z1 - z0) / numz;
    double best = 0.0;
    xm = 0.0;
    zm = 0.0;
    double x = x0;
    for (int i = 0; i <= numx; ++i) {
        double z = z0;
        for (int j = 0; j <= numz; ++j) {
            const double q = f(x, z).sqabs();
            if (q > best) {
                best = q;
                xm = x;
                zm = z;
            }
            z += dz;
        }
        x += dx;
    }
}

#endif

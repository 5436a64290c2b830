#ifndef NUMERICS_MESHSAMPLE_H
#define NUMERICS_MESHSAMPLE_H

// Sampling of a field f(x, z) on rectangular meshes and lines: the matrix of values on a
// mesh, the values along a line, and the mesh point of largest |f|^2. Coordinates advance
// by accumulation (x += dx, z += dz), as everywhere a field is tabulated.

#include <cmath>
#include <string>

#include "numerics/matrix.h"
#include "numerics/physconst.h"

// Most points a mesh of field values or a sampled line may hold: 10^7, some 160 MB of
// complex values and several hundred MB of script text. Larger counts are refused before
// anything is allocated or evaluated.
constexpr long long MESH_MAXPOINTS = 10000000;

// "" when an n1 x n2 mesh (a line: n2 = 1) stays within MESH_MAXPOINTS, else the message
// "<what>: <n1> x <n2> points, more than the limit of 10000000" ("<what>: <n1> points,
// ..." for a line); counts below 1 are the callers' own tests.
inline std::string meshlimit(const char* what, long long n1, long long n2)
{
    if (n1 < 1 || n2 < 1 || n1 * n2 <= MESH_MAXPOINTS) return std::string();
    const std::string count = (n2 == 1) ? std::to_string(n1) : std::to_string(n1) + " x " + std::to_string(n2);
    return std::string(what) + ": " + count + " points, more than the limit of " + std::to_string(MESH_MAXPOINTS);
}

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

// v(k) = f(x_k, z_k) on np points along the straight line from (x0, z0) to (x1, z1), both
// ends included; np >= 2.
template <class F>
Cvector sampleline(F f, double x0, double z0, double x1, double z1, int np)
{
    Cvector v(np);
    const double dx = (x1 - x0) / (np - 1);
    const double dz = (z1 - z0) / (np - 1);
    double x = x0, z = z0;
    for (int k = 0; k < np; ++k) {
        v(k) = f(x, z);
        x += dx;
        z += dz;
    }
    return v;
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

// Points of the default phase-reference mesh of a field: about this many.
constexpr double PHASEREF_POINTS = 2500.0;

// The default phase-reference mesh over a window of lx by lz (um): about PHASEREF_POINTS
// points in cells of roughly equal size along x and z, nx = ceil(sqrt(2500 lx / lz))
// intervals along x and nz = nx ceil(lz / lx) along z. False when the window has no
// extent or is so elongated that a count does not fit an int; nx and nz then hold the
// counts as computed, for the caller's message.
inline bool phaserefmesh(double lx, double lz, double& nx, double& nz)
{
    nx = std::ceil(std::sqrt(PHASEREF_POINTS * lx / lz));
    nz = nx * std::ceil(lz / lx);
    return nx < INT_RANGE_END && nz < INT_RANGE_END;
}

#endif

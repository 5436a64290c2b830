// Floquet-Bloch mode: evaluation by folding into the base period, power, the result set.

#include "bep/fbmode.h"

#include <cmath>

#include "numerics/error.h"

void fbmodeerror(const char* m)
{
    fatalexit("\nfbmode: %s.\n", m);
}

double FBMode::wrap(double z) const
{
    const double h0 = st.hz(0);
    const double hN = st.hz(st.nz);
    if (z > hN) return z - std::floor((z - h0) / L) * L;
    if (z < h0) return z + std::floor((hN - z) / L) * L;
    return z;
}

Complex FBMode::fbmprof(Fcomp cp, double x, double z) const
{
    const double zw = wrap(z);
    if (cp > HZ) fbmodeerror("fbmprof: cp");
    return fld.field(cp, x, zw) * expi(beta * (zw - st.hz(0)));
}

Complex FBMode::field(Fcomp cp, double x, double z) const
{
    if (cp > HZ) fbmodeerror("field: cp not implemented");
    if (z >= st.hz(0) && z <= st.hz(st.nz)) return fld.field(cp, x, z);
    // fbmprof times exp(-i beta (z - h0)), with the two phases combined into the whole
    // number of Bloch factors exp(-i beta (z - zw)).
    const double zw = wrap(z);
    return fld.field(cp, x, zw) * expi(-beta * (z - zw));
}

Cmatrix FBMode::field(Fcomp cp, Interval dwx, int npx, Interval dwz, int npz) const
{
    if (npx < 2 || npz < 2) fbmodeerror("discretized field: npx, npz");
    const double dx = (dwx.x1 - dwx.x0) / (npx - 1);
    const double dz = (dwz.x1 - dwz.x0) / (npz - 1);
    Cmatrix f(npx, npz);
    double z = dwz.x0;
    for (int j = 0; j < npz; ++j) {
        double x = dwx.x0;
        for (int i = 0; i < npx; ++i) {
            f(i, j) = field(cp, x, z);
            x += dx;
        }
        z += dz;
    }
    return f;
}

Dmatrix FBMode::field(Fcomp cp, Afo foa, Interval dwx, int npx, Interval dwz, int npz) const
{
    return realize(field(cp, dwx, npx, dwz, npz), foa);
}

Cvector FBMode::field(Fcomp cp, double x0, double z0, double x1, double z1, int np) const
{
    if (np < 2) fbmodeerror("discretized field: np");
    const double dx = (x1 - x0) / (np - 1);
    const double dz = (z1 - z0) / (np - 1);
    Cvector f(np);
    double x = x0, z = z0;
    for (int k = 0; k < np; ++k) {
        f(k) = field(cp, x, z);
        x += dx;
        z += dz;
    }
    return f;
}

Dvector FBMode::field(Fcomp cp, Afo foa, double x0, double z0, double x1, double z1,
                      int np) const
{
    return realize(field(cp, x0, z0, x1, z1, np), foa);
}

double FBMode::power() const
{
    return fld.Pout(SBRIGHT) - fld.Pout(SBLEFT);
}

// ---------------------------------------------------------------- result set

FBMode& FBModeArray::operator()(int i)
{
    if (i < 0 || i >= num) fbmodeerror("FBModeArray: () out of range");
    return mvec[i];
}

FBMode FBModeArray::operator()(int i) const
{
    if (i < 0 || i >= num) fbmodeerror("FBModeArray: () out of range");
    return mvec[i];
}

void FBModeArray::remove(int i)
{
    if (i < 0 || i >= num) fbmodeerror("FBModeArray: remove: argument out of range");
    removeat(i);
}

void FBModeArray::sort()
{
    for (int i = 0; i + 1 < num; ++i) {
        int k = i;
        for (int j = i + 1; j < num; ++j)
            if (mvec[j].beta > mvec[k].beta) k = j;
        swapitems(i, k);
    }
}

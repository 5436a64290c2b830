// Floquet-Bloch mode: evaluation by folding into the base period, power, the result set.

#include "bep/fbmode.h"

#include <cmath>
#include <cstdio>

#include "numerics/error.h"
#include "numerics/meshsample.h"

// Evaluates a Bloch mode at any z from the field stored for one period, and gives checked access
// to a set of such modes. Mesh and line sampling call the point evaluation for their samples,
// which folds z into the base period with wrap and restores the phase of the skipped periods. The
// real-valued overloads pass those complex samples through realize. Failed checks end in
// fbmodeerror, which does not return, so the code after a check relies on it.
void fbmodeerror(const char* m)
{
    fatalexit("\nfbmode: %s.\n", m);
}

void FBMode::needperiod(const char* fn, bool withfield) const
{
    // The boundary count is tested because wrap and field read hz(0) and hz(nz). A default mode
    // fails here with nz or L, and fld matters only when withfield is set.
    const bool period = st.nz >= 3 && st.hz.nel == st.nz + 1 && L > 0.0 && std::isfinite(L) &&
                        (!withfield || (fld.s.nz == st.nz && fld.s.hz.nel == st.nz + 1));
    if (!period) {
        char m[96];
        std::snprintf(m, sizeof m, "%s: no solved period", fn);
        fbmodeerror(m);
    }
}

double FBMode::wrap(double z) const
{
    needperiod("wrap", false);
    const double h0 = st.hz(0);
    const double hN = st.hz(st.nz);
    // With h0 = 0 and L = 2, z = 5 gives floor(2.5) = 2 periods and lands on 1.
    if (z > hN) return z - std::floor((z - h0) / L) * L;
    // Counting from hN keeps the result at or above h0: with h0 = 0, hN = L = 2, z = -3 gives
    // floor(2.5) = 2 and lands on 1.
    if (z < h0) return z + std::floor((hN - z) / L) * L;
    return z;
}

Complex FBMode::fbmprof(Fcomp cp, double x, double z) const
{
    if (cp > HZ) fbmodeerror("fbmprof: cp");
    const double zw = wrap(z);
    // Only zw enters, never z itself, which makes the profile periodic.
    return fld.field(cp, x, zw) * expi(beta * (zw - st.hz(0)));
}

Complex FBMode::field(Fcomp cp, double x, double z) const
{
    if (cp > HZ) fbmodeerror("field: cp not implemented");
    needperiod("field", true);
    if (z >= st.hz(0) && z <= st.hz(st.nz)) return fld.field(cp, x, z);
    // fbmprof times exp(-i beta (z - h0)), with the two phases combined into the whole
    // number of Bloch factors exp(-i beta (z - zw)).
    const double zw = wrap(z);
    // For L = 2, z = 5 and zw = 1 the phase is exp(-4i beta), two Bloch factors; left of the
    // period z - zw is negative and the sign reverses.
    return fld.field(cp, x, zw) * expi(-beta * (z - zw));
}

Cmatrix FBMode::field(Fcomp cp, Interval dwx, int npx, Interval dwz, int npz) const
{
    if (npx < 2 || npz < 2) fbmodeerror("discretized field: npx, npz");
    {
        const std::string lm = meshlimit("discretized field", npx, npz);
        if (!lm.empty()) fbmodeerror(lm.c_str());
    }
    return samplemesh([&](double x, double z) { return field(cp, x, z); }, dwx.x0, dwx.x1, npx,
                      dwz.x0, dwz.x1, npz);
}

Dmatrix FBMode::field(Fcomp cp, Afo foa, Interval dwx, int npx, Interval dwz, int npz) const
{
    return realize(field(cp, dwx, npx, dwz, npz), foa);
}

Cvector FBMode::field(Fcomp cp, double x0, double z0, double x1, double z1, int np) const
{
    if (np < 2) fbmodeerror("discretized field: np");
    {
        const std::string lm = meshlimit("discretized field", np, 1);
        if (!lm.empty()) fbmodeerror(lm.c_str());
    }
    return sampleline([&](double x, double z) { return field(cp, x, z); }, x0, z0, x1, z1, np);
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

// Returns a copy, so changing the result leaves the stored mode untouched.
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
        // The swap can reorder equal betas: 1a, 1b, 2 becomes 2, 1b, 1a.
        swapitems(i, k);
    }
}

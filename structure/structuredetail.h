#ifndef STRUCTURE_STRUCTUREDETAIL_H
#define STRUCTURE_STRUCTUREDETAIL_H

// Helpers of the structure sources (not part of the interface): the console test of the
// text writers and readers, the point lookup in sorted boundary vectors and the default
// slab of freshly sized structures.
//
// The cells of boundaries h[0..nb] are numbered 0..nb+1; a point on a boundary belongs
// to the lower cell, and the outer cells reach to -OUTER_EXTENT and OUTER_EXTENT.

#include <cmath>
#include <cstdio>

#include "numerics/matrix.h"
#include "numerics/physconst.h"
#include "structure/waveguide.h"

namespace structuredetail {

// Text blocks go to files; stdout and stderr get the console form.
inline bool console(FILE* dat)
{
    return dat == stderr || dat == stdout;
}

// Number of the boundaries h[0..nb] strictly below v, counted from h[0] upward and
// stopping at the first one that is not below v: the cell that holds v.
inline int countbelow(const Dvector& h, int nb, double v)
{
    int c = 0;
    while (c <= nb && v > h(c)) ++c;
    return c;
}

// Lower and upper end and midpoint of cell i.
inline double cellbeg(const Dvector& h, int i)
{
    return (i < 1) ? -OUTER_EXTENT : h(i - 1);
}
inline double cellend(const Dvector& h, int nb, int i)
{
    return (i > nb) ? OUTER_EXTENT : h(i);
}
inline double cellmid(const Dvector& h, int nb, int i)
{
    return 0.5 * (cellbeg(h, i) + cellend(h, nb, i));
}
// A point well inside cell i, for reading the cell's value off a profile: 1 below the
// first boundary, 1 above the last, else the midpoint.
inline double cellprobe(const Dvector& h, int nb, int i)
{
    if (i == 0) return h(0) - 1.0;
    if (i == nb + 1) return h(nb) + 1.0;
    return 0.5 * (h(i - 1) + h(i));
}

// 0 when every one of the boundaries w[0..nw] has a partner within 1e-8 among h[0..nh],
// else 1.
inline int unmatched(const Dvector& h, int nh, const Dvector& w, int nw)
{
    for (int i = 0; i <= nw; ++i) {
        bool found = false;
        for (int j = 0; j <= nh && !found; ++j) {
            if (std::fabs(w(i) - h(j)) <= MINGAP) found = true;
        }
        if (!found) return 1;
    }
    return 0;
}

// Slab of the default slices and segments: boundaries -1 and 1, uniform index 1,
// lambda 1.
inline Waveguide defaultslab()
{
    Waveguide wg(1);
    wg.hx(0) = -1.0;
    wg.hx(1) = 1.0;
    wg.n.init(1.0);
    wg.lambda = 1.0;
    wg.special = 0;
    return wg;
}

// ---------------------------------------------------------------- stacks of slabs
// SegWgStruct (segments along z) and SegWgCrs (slices along y) are both a stack of slabs
// along one axis: boundaries h[0..nb] and the owned array v of cnt slabs, nb + 2 of them
// or 0 once cleared, slab s covering h[s-1] < t <= h[s]. Each class keeps its own member
// names and hands them to these functions.

// v becomes a new array of copies of src[0..n-1] (none for n = 0); the new array is filled
// before the old one goes, so src may be v itself.
void stackreplace(Waveguide*& v, int& cnt, const Waveguide* src, int n);
// nb = vnb (>= -1), h(i) = i, nb + 2 default slabs.
void stackdefault(int vnb, int& nb, Dvector& h, Waveguide*& v, int& cnt);
// No boundaries (nb = -1, h emptied) and no slabs.
void stackclear(int& nb, Dvector& h, Waveguide*& v, int& cnt);
// nb + 2 slabs (a cleared stack gets them back), every one a copy of wg.
void stackfill(int nb, Waveguide*& v, int& cnt, const Waveguide& wg);
// Slab s's range [h[s-1], h[s]], -OUTER_EXTENT and OUTER_EXTENT at the outer ends.
inline Interval stackcell(const Dvector& h, int nb, int s)
{
    Interval iv;
    iv.x0 = cellbeg(h, s);
    iv.x1 = cellend(h, nb, s);
    return iv;
}
// Refractive index (signed square root of a stored permittivity) and permittivity at x
// in slab wg.
inline double stackn(const Waveguide& wg, double x)
{
    const double v = wg.n(wg.layeridx(x));
    return wg.special ? sgn_sqrt(v) : v;
}
inline double stackeps(const Waveguide& wg, double x)
{
    return wg.eps(wg.layeridx(x));
}
// The slabs v[0..n-1] share one wavelength and one special flag and are each consistent;
// otherwise the program ends with "<who>: lambda not unique", "<who>: wg.special not
// unique" or the slab's own message.
void stackconsistency(const Waveguide* v, int n, const char* who);

}  // namespace structuredetail

#endif

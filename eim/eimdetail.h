#ifndef EIM_EIMDETAIL_H
#define EIM_EIMDETAIL_H

// Helpers of the channel mode sources (not part of the interface, eim/eim.h).

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "structure/waveguide.h"
#include "structure/wgcrs.h"

namespace eimdetail {

// Lower and upper ends of layer l of a mesh axis with boundaries h (n+1 values),
// -OUTER_EXTENT and OUTER_EXTENT for the outer ones.
inline double lowerbd(const Dvector& h, int l)
{
    return (l <= 0) ? -OUTER_EXTENT : h.m[l - 1];
}
inline double upperbd(const Dvector& h, int l)
{
    return (l >= h.nel) ? OUTER_EXTENT : h.m[l];
}

// The walk over the rectangles of the mesh wg that the window [x0, x1] x [y0, y1]
// (x0 <= x1, y0 <= y1) crosses, slice by slice upward and layer by layer within a slice:
// f(l, m, piece) for each piece of the window inside rectangle (l, m), where the mode
// fields are smooth. A walk stops within MINGAP of its end and reads the rectangle of a
// piece at its lower corner plus MINGAP / 2 (see MINGAP).
template <class F>
void walkrects(const WgCrs& wg, double x0, double x1, double y0, double y1, F f)
{
    const double nudge = 0.5 * MINGAP;
    double y = y0;
    while (y1 - y > MINGAP) {
        int l, m;
        wg.rectidx(x0, y + nudge, l, m);
        const double ye = std::fmin(upperbd(wg.hy, m), y1);
        double x = x0;
        while (x1 - x > MINGAP) {
            wg.rectidx(x + nudge, y + nudge, l, m);
            const double xe = std::fmin(upperbd(wg.hx, l), x1);
            f(l, m, Rect(x, y, xe, ye));
            x = xe;
        }
        y = ye;
    }
}

// The same walk over the pieces that the meshes of two modes share, cut at the lines of
// both: f(l1, m1, l2, m2, piece) with the rectangles of w1 and w2 that hold the piece.
template <class F>
void walkrects(const WgCrs& w1, const WgCrs& w2, double x0, double x1, double y0, double y1,
               F f)
{
    const double nudge = 0.5 * MINGAP;
    double y = y0;
    while (y1 - y > MINGAP) {
        int l1, m1, l2, m2;
        w1.rectidx(x0, y + nudge, l1, m1);
        w2.rectidx(x0, y + nudge, l2, m2);
        const double ye = std::fmin(std::fmin(upperbd(w1.hy, m1), upperbd(w2.hy, m2)), y1);
        double x = x0;
        while (x1 - x > MINGAP) {
            w1.rectidx(x + nudge, y + nudge, l1, m1);
            w2.rectidx(x + nudge, y + nudge, l2, m2);
            const double xe = std::fmin(std::fmin(upperbd(w1.hx, l1), upperbd(w2.hx, l2)), x1);
            f(l1, m1, l2, m2, Rect(x, y, xe, ye));
            x = xe;
        }
        y = ye;
    }
}

// The file name opened for writing (truncated); one that cannot be opened ends the
// program with the error "fn: cannot open name".
FILE* eimodeopen(const char* fn, const char* name);

// Removes the extension ".m" from a script name (the figure and print name).
void cutext(char* name);

// Point counts of the interface lines of a fancy plot of wg in the window disp sampled at
// npx x npy points: for layer i = 0 .. nx+1 its extent along x (from disp.x0 in layer 0,
// to disp.x1 in layer nx+1) times npx over the window's width, truncated, in numx[i]; the
// same along y for the slices in numy; 0 where fewer than two points result. A window
// without width or height, or a count beyond int, ends the program with fn.
void eimlinecounts(const char* fn, const WgCrs& wg, const Rect& disp, int npx, int npy,
                   std::vector<int>& numx, std::vector<int>& numy);

// The section lines of a fancy plot, in the order the scripts number them: along every
// interface between slices (then layers) of different index, MINGAP to either side, with
// the point counts of eimlinecounts, then the four window edges counterclockwise from the
// lower left corner (npx, npy points). line(xa, ya, xb, yb, num) writes one of them.
void eimfancylines(const WgCrs& wg, const Rect& disp, int npx, int npy, const std::vector<int>& numx,
                   const std::vector<int>& numy,
                   const std::function<void(double, double, double, double, int)>& line);

}  // namespace eimdetail

#endif

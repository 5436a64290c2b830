#ifndef EIM_EIMDETAIL_H
#define EIM_EIMDETAIL_H

// Helpers of the channel mode sources (not part of the interface, eim/eim.h).

#include <cstdio>
#include <functional>
#include <vector>

#include "structure/wgcrs.h"

namespace eimdetail {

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
// interface between slices (then layers) of different index, 1e-8 um to either side, with
// the point counts of eimlinecounts, then the four window edges counterclockwise from the
// lower left corner (npx, npy points). line(xa, ya, xb, yb, num) writes one of them.
void eimfancylines(const WgCrs& wg, const Rect& disp, int npx, int npy, const std::vector<int>& numx,
                   const std::vector<int>& numy,
                   const std::function<void(double, double, double, double, int)>& line);

}  // namespace eimdetail

#endif

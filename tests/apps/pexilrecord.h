#ifndef TESTS_APPS_PEXILRECORD_H
#define TESTS_APPS_PEXILRECORD_H

// Sweep parameter record of a silicon rib (0.5 um wide, 0.22 um high, etched 0.13 um,
// 1 um cover, oxide around) over the wavelengths 1.5 .. 1.6 um, doped sizes from 0 and
// a junction ratio 1, shared by the program tests and the sweep benchmark.

#include "apps/pexil/wpnprofiledef.h"

// nab: index of the doped region below the rib; nlambda wavelengths; npd doped sizes up
// to pdmax.
inline phaseshifter siliconsweep(double nab, int nlambda, double pdmax, int npd)
{
    phaseshifter p;
    p.ns = 1.444;
    p.nf = 3.476;
    p.na = 3.4745;
    p.nab = nab;
    p.nc = 1.444;
    p.w = 0.5;
    p.h = 0.22;
    p.d = 0.13;
    p.hc = 1.0;
    p.lambda_min = 1.5;
    p.lambda_max = 1.6;
    p.lam_sweepnum = nlambda;
    p.npratio = 1.0;
    p.pdwidth_min = 0.0;
    p.pdwidth_max = pdmax;
    p.pdwidth_sweepnum = npd;
    return p;
}

#endif

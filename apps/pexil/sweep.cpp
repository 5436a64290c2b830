/*
 * Splits the grid of doped sizes and wavelengths over threads and stores one effective index per
 * grid point. The calls must come in the order setup_sweep, run_sweep, free_sweep, with the
 * results read before the last. Setup fixes the steps, the arrays and the cross-section builder,
 * which the workers then only read. Each worker fills its own rows of neff and entries of w_eff,
 * so no lock is needed.
 */
#include "apps/pexil/sweep.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>

#include <pthread.h>
#include <sys/time.h>

#include "apps/pexil/ribwgdef.h"
#include "apps/pexil/wpnprofiledef.h"
#include "eim/zivaz.h"

double lamstep = 1000.0;
double pdwidthstep = 1000.0;
WgDefFn funwgdef = nullptr;
double* neff = nullptr;
double* w_eff = nullptr;
std::vector<PthData> pthdata_p;

std::vector<PthData> shares(int nw, int nworkers, double pdwidth_min, double pdwidth_step)
{
    std::vector<PthData> s(nworkers);
    const int loc = nw / nworkers;
    const int rem = nw % nworkers;
    for (int i = 0; i < nworkers; ++i) {
        if (i < rem) {
            // With nw = 10 and 4 workers, loc = 2 and rem = 2: the lengths are 3, 3, 2, 2 and the
            // heads 0, 3, 6, 8.
            s[i].len = loc + 1;
            s[i].head = i * (loc + 1);
        } else {
            s[i].len = loc;
            s[i].head = rem + i * loc;
        }
        s[i].pdwidth_head = pdwidth_min + s[i].head * pdwidth_step;
    }
    return s;
}

void setup_sweep()
{
    const phaseshifter& p = psstruct;
    const int nl = p.lam_sweepnum;
    const int nw = p.pdwidth_sweepnum;
    // Both ends are grid points, so nl values span nl - 1 steps; a single point would divide by
    // zero and instead stays at the minimum.
    lamstep = (nl == 1) ? 0.0 : (p.lambda_max - p.lambda_min) / (nl - 1);
    pdwidthstep = (nw == 1) ? 0.0 : (p.pdwidth_max - p.pdwidth_min) / (nw - 1);
    std::cout << lamstep << std::endl;

    // nw * nl entries of 8 bytes: the count and the byte size must both fit a size_t
    // (a wrapped size would allocate a few bytes and the sweep write far past them).
    if (nl > 0 && static_cast<size_t>(nw) > SIZE_MAX / sizeof(double) / static_cast<size_t>(nl)) {
        pexilerror("the sweep of " + std::to_string(nw) + " doped sizes times "
                   + std::to_string(nl) + " wavelengths has more points than memory can hold");
    }
    const size_t npts = static_cast<size_t>(nw) * static_cast<size_t>(nl);
    neff = static_cast<double*>(std::malloc(npts * sizeof(double)));
    w_eff = static_cast<double*>(std::malloc(static_cast<size_t>(nw) * sizeof(double)));
    if (!neff || !w_eff) pexilerror("cannot allocate the result arrays");
    for (size_t k = 0; k < npts; ++k) neff[k] = std::numeric_limits<double>::quiet_NaN();
    for (int k = 0; k < nw; ++k) w_eff[k] = 0.0;

    // iswrapped is tested first because a wrapped devtype leaves ishoriz as it was, so both flags
    // can be set.
    if (p.iswrapped) funwgdef = wrappedwgdef;
    else if (p.ishoriz) funwgdef = horzwgdef;
    else funwgdef = vertwgdef;
}

float run_sweep(int nworkers)
{
    // Filled before any thread starts, since the workers index this vector, and left unchanged
    // until all are joined.
    pthdata_p = shares(psstruct.pdwidth_sweepnum, nworkers, psstruct.pdwidth_min, pdwidthstep);
    std::vector<pthread_t> th(nworkers);
    timeval t0, t1;
    gettimeofday(&t0, nullptr);
    for (int i = 0; i < nworkers; ++i) {
        if (pthread_create(&th[i], nullptr, Thread_EIM,
                           reinterpret_cast<void*>(static_cast<intptr_t>(i))) != 0) {
            pexilerror("cannot start a worker thread");
        }
    }
    for (int i = 0; i < nworkers; ++i) pthread_join(th[i], nullptr);
    gettimeofday(&t1, nullptr);
    return static_cast<float>(
        ((t1.tv_sec - t0.tv_sec) * 1000000.0 + (t1.tv_usec - t0.tv_usec)) * 0.001);
}

void free_sweep()
{
    std::free(neff);
    std::free(w_eff);
    neff = nullptr;
    w_eff = nullptr;
}

int solvepoint(const WgCrs& wg, EIModeArray& ma, double& ne)
{
    const int nm = zivaz(wg, TE, ma);
    if (nm < 1) return 0;
    ne = ma(0).neff;
    return nm;
}

void* Thread_EIM(void* rank)
{
    const PthData sh = pthdata_p[static_cast<size_t>(reinterpret_cast<intptr_t>(rank))];
    const int nl = psstruct.lam_sweepnum;
    EIModeArray ma;
    WgCrs wg;
    double pdwidth = sh.pdwidth_head;
    for (int ii = sh.head; ii < sh.head + sh.len; ++ii) {
        double lambda = psstruct.lambda_min;
        for (int jj = 0; jj < nl; ++jj) {
            // The realised size does not depend on the wavelength, so each pass over jj rewrites
            // w_eff[ii] with the same value.
            wg = funwgdef(lambda, pdwidth, &w_eff[ii]);
            double& cell = neff[static_cast<size_t>(ii) * nl + jj];
            if (solvepoint(wg, ma, cell) < 1) {
                // No guided mode: the cell stays nan and the sweep goes on.
                cell = std::numeric_limits<double>::quiet_NaN();
                std::fprintf(stderr,
                             "\npexil: warning: no guided mode at wavelength %.10g um, doped "
                             "width %.10g um (realised %.10g um); nan written.\n",
                             lambda, pdwidth, w_eff[ii]);
            }
            // The wavelength is built up by repeated addition, so the last one meets lambda_max
            // only within rounding.
            lambda += lamstep;
        }
        pdwidth += pdwidthstep;
    }
    return nullptr;
}

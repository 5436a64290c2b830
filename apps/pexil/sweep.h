#ifndef APPS_PEXIL_SWEEP_H
#define APPS_PEXIL_SWEEP_H

// The wavelength and doped-size sweep: steps, result arrays, the split of the sizes over
// the worker threads and the workers themselves.

#include <vector>

#include "eim/eim.h"
#include "structure/wgcrs.h"

// One worker's share: len sizes from index head, the first of them pdwidth_head.
struct PthData
{
    double pdwidth_head;
    int len;
    int head;
};

// A cross-section builder: (wavelength, size of the doped region, realised size).
typedef WgCrs (*WgDefFn)(double, double, double*);

// The program's number of workers.
constexpr int PEXIL_WORKERS = 4;

extern double lamstep;
extern double pdwidthstep;
extern WgDefFn funwgdef;
extern double* neff;
extern double* w_eff;
extern std::vector<PthData> pthdata_p;

// Contiguous shares of nw sizes over nworkers workers: the first nw % nworkers workers
// take one size more; a worker may get none.
std::vector<PthData> shares(int nw, int nworkers, double pdwidth_min, double pdwidth_step);

// Steps, result arrays (malloc, entries nan until solved) and builder from psstruct.
// Prints the wavelength step on stdout.
void setup_sweep();
// Runs the sweep on nworkers threads and returns the elapsed wall time in ms.
float run_sweep(int nworkers);
// Releases the result arrays.
void free_sweep();

// Effective index of the fundamental mode of one cross-section for TE; returns the number
// of guided modes found (0: neff untouched).
int solvepoint(const WgCrs& wg, EIModeArray& ma, double& neff);

// The worker: rank is the worker's number passed as a pointer-sized integer.
void* Thread_EIM(void* rank);

#endif  // APPS_PEXIL_SWEEP_H

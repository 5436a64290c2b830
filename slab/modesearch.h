#ifndef SLAB_MODESEARCH_H
#define SLAB_MODESEARCH_H

// The building blocks of the slab mode search, for searches on slab equations of their
// own: the scans of the transverse resonance residual, the counted search by the node
// count of the trial field with its diagnostics, and the recursion that splits a problem
// where the structure allows it. The slab solver (slab/vosko.h) is made of them, and so is
// the search on the weighted effective slab of the channel solver.
//
// A search fills a ModeArray with the modes whose squared propagation constant bq lies in
// (bqmin, bqmax), in 1/um^2; it starts from a trial mode that carries the slab, its sides
// and (for a weighted slab) its interface weights.

#include "numerics/matrix.h"
#include "slab/slamarr.h"
#include "slab/slamode.h"
#include "structure/waveguide.h"

namespace modesearch {

// ---------------------------------------------------------------- scans

// What a scan does with a root that it accepted (localised, polished and found without
// interface jumps): returns the value the scan reports for it, nonzero when it was kept.
class RootFiler
{
public:
    virtual ~RootFiler() = default;
    // lop: the number of modes above the scanned range (counted scans; 0 otherwise).
    virtual int file(Mode& m, int lop) = 0;
};

// The two scans of the search differ in how they sample and what they report:
//   COUNTED (trap): nothing is scanned when the mode count finds no mode in the range;
//     step (bqmax - bqmin) / 10^(sf+1), samples by repeated subtraction of the step;
//     reports the value of its last filing.
//   UNCOUNTED (trapX): no count; step (bqmax - bqmin) / (10 * 10^sf), samples at
//     bqmax - k step; reports 1 only when it stops at a first filed mode (sm = 1).
// Both keep their sampling so that their results stay what they were.
enum class ScanKind { COUNTED, UNCOUNTED };

// One downward scan of the residual of m over (bqmin, bqmax) for sign changes, each root
// accepted (localised, polished, continuous at every interface) going to filer. sm = 1:
// stop at the first filed root. lfsc nonzero: local minima of |residual| without a sign change, which may hide a close
// pair, are recorded in susp (rows: lower bq, upper bq; at most 99).
int scan(Mode& m, RootFiler& filer, ScanKind kind, double bqmin, double bqmax, double sf, int sm,
         Dmatrix& susp, int& nsc, int lfsc);
// The scan of (bqmin, bqmax) with recording, then (lfsc nonzero, nothing filed) the
// rescans of the recorded intervals, last first, each with its own step; returns the sum
// of what the scans report.
int scanwithrescans(Mode& m, RootFiler& filer, ScanKind kind, double bqmin, double bqmax,
                    double sf, int sm, int lfsc);

// ---------------------------------------------------------------- counted search

// Counted search of (bqmin, bqmax) with the trial mode m: one scan files the modes by the
// node count of the trial field, then the orders that it missed are rescanned with ever
// finer steps near their neighbours. Returns NO_ORDERS when no order lies in the interval,
// -1 when every order was found, else the highest order that no scan could find.
const int NO_ORDERS = -2;
int countedscan(ModeArray& ma, Mode& m, double bqmin, double bqmax, int verb);

// Diagnostics of an order that no scan found, before the search ends the program: the
// question line " T<pol><order> ?", the residual and mode count files of m over (bqmin,
// bqmax), the slab on stderr and its plot script; with found given, the label and the
// profile file of every mode found so far.
void missingmode(Mode& m, const Waveguide& wg, double bqmin, double bqmax, int order,
                 const ModeArray* found);

// Guided modes of a slab with open sides lie between the outer and the largest inner
// level: clamps (bqmin, bqmax) to that band; false when nothing is left of it.
bool openslabband(const Waveguide& wg, double& bqmin, double& bqmax);

// ---------------------------------------------------------------- split recursion

// One sub-problem of the search: the slab, its sides, and for the weighted search its
// interface weights (one per layer).
struct SearchProblem
{
    const Waveguide& wg;
    Boundary_type bdtb;
    double bpb;
    Boundary_type bdtt;
    double bpt;
    const Dvector& ec;
};

struct SearchSetup;
// Search of one sub-problem that no split simplifies further.
typedef void (*BaseSearch)(const SearchSetup& s, const SearchProblem& p, double bqmin,
                           double bqmax, ModeArray& ma);

// What stays the same down the recursion.
struct SearchSetup
{
    Polarization pol;
    int verb;
    int nstd;         // 1: weighted search, the weights ec are split with the layers
    BaseSearch base;
};

// Modes with bq in (bqmin, bqmax), appended to ma: the range is split where the structure
// allows it (mirror plane of a symmetric profile, decoupled inner layer, far bottom or top
// wall), and every remaining sub-problem goes to the base search.
void splitsearch(const SearchSetup& s, const SearchProblem& p, double bqmin, double bqmax,
                 ModeArray& ma);

}  // namespace modesearch

#endif

#ifndef SLAB_VOSKODETAIL_H
#define SLAB_VOSKODETAIL_H

// Internals of the mode search, shared by the slab solver (slab/vosko.cpp) and by the
// search on the weighted effective slab of the channel solver (eim/findmodesx.cpp). Not
// part of the library's interface.

#include "numerics/matrix.h"
#include "slab/slamarr.h"
#include "slab/slamode.h"
#include "structure/waveguide.h"

namespace detail {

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

// One downward scan of the residual of m over (bqmin, bqmax) for sign changes, each
// root accepted (acceptroot) going to filer. sm = 1: stop at the first filed root.
// lfsc nonzero: local minima of |residual| without a sign change, which may hide a close
// pair, are recorded in susp (rows: lower bq, upper bq; at most 99).
int scan(Mode& m, RootFiler& filer, ScanKind kind, double bqmin, double bqmax, double sf, int sm,
         Dmatrix& susp, int& nsc, int lfsc);
// The scan of (bqmin, bqmax) with recording, then (lfsc nonzero, nothing filed) the
// rescans of the recorded intervals, last first, each with its own step; returns the sum
// of what the scans report.
int scanwithrescans(Mode& m, RootFiler& filer, ScanKind kind, double bqmin, double bqmax,
                    double sf, int sm, int lfsc);

// Localises the root bracketed by (bql, bqu), polishes m there and tells whether the
// field is continuous at every interface (jumps below VOSKO_DISCERRTOL of its maximum).
// A root that fails with the usual tolerance is refined to neighbouring doubles, and then
// assembled from both sweeps (matchedpolish); a sign change that is no mode fails all.
bool acceptroot(Mode& m, double bql, double bqu);
// The mode at bq assembled from the upward field below and the downward field above the
// interface where the two agree best; false when they agree nowhere.
bool matchedpolish(Mode& m, double bq);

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

// The weights of the two parts of a split of wg at layer sl, aligned with the layers that
// Waveguide::split gives each part (the shared layer sl goes to both).
void splitweights(const Waveguide& wg, const Dvector& ec, int sl, Dvector& eca, Dvector& ecb);

}  // namespace detail

#endif

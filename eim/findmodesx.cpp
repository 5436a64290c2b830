// Mode search on the effective horizontal slab of the channel solver: the slab equation
// of TM form whose interface conditions carry one weight per layer (the profile and its
// derivative divided by the weight are continuous). The search splits the problem where
// the structure allows it (mirror plane, decoupled inner layer, far walls); slabs with
// positive permittivities and weights are searched with the node count of the trial
// field, the others by an uncounted scan.

#include <cmath>
#include <cstdio>

#include "eim/zivaz.h"
#include "numerics/inout.h"
#include "slab/vosko.h"
#include "slab/modesearch.h"

namespace {

using modesearch::ScanKind;
using modesearch::SearchProblem;
using modesearch::SearchSetup;

// Filing of the uncounted scan: every accepted root is kept.
class KeepAll : public modesearch::RootFiler
{
public:
    KeepAll(ModeArray& ma, int verb) : ma_(ma), verb_(verb) {}
    int file(Mode& m, int) override
    {
        ma_.add(m);
        if (verb_ >= 2) std::fputs("X ", stderr);
        if (verb_ == 1) std::fputs(".", stderr);
        return 1;
    }

private:
    ModeArray& ma_;
    int verb_;
};

// Counted search: the node count of the trial field says which orders lie in the
// interval; a scan files the modes by order and the missing orders are searched again
// with ever finer steps near their neighbours.
void countedsearch(const Waveguide& wg, Mode& m, double bqmin, double bqmax, ModeArray& ma,
                   int verb)
{
    const int o = modesearch::countedscan(ma, m, bqmin, bqmax, verb);
    if (o == modesearch::NO_ORDERS) return;
    if (o >= 0) {
        modesearch::missingmode(m, wg, bqmin, bqmax, o, &ma);
        eimodeerror("findmodesX, pos: missing mode");
    }
    ma.sort();
    if (verb > 0) std::fputs("Ok.\n", stderr);
}

// Uncounted search for slabs with a permittivity or weight that is not positive, where
// the node count says nothing: every accepted root is kept, and neighbours that are the
// same mode are merged.
void uncountedsearch(Mode& m, double bqmin, double bqmax, ModeArray& ma, int verb)
{
    if (bqmin >= bqmax) return;
    trapX(ma, m, bqmin, bqmax, 3.0, 0, 1, verb);
    ma.sort();
    int i = 0;
    while (i < ma.num - 1) {
        if (overlap(ma.mvec[i], FORW, ma.mvec[i + 1], FORW).abs() > 0.001) {
            ma.remove(i + 1);
            if (verb >= 2) std::fputs("(r) ", stderr);
        } else {
            ++i;
        }
    }
    ma.sort();
    for (int j = 0; j < ma.num; ++j) ma.mvec[j].setids(j);
    ma.sort();
    if (verb > 0) std::fputs("Ok.\n", stderr);
}

// Base case of the split search: the counted search for positive permittivities and
// weights, the uncounted scan otherwise.
void basesearchX(const SearchSetup& s, const SearchProblem& p, double bqmin, double bqmax,
                 ModeArray& ma)
{
    if (p.bdtb == OPEN && p.bdtt == OPEN && !modesearch::openslabband(p.wg, bqmin, bqmax)) return;

    Mode m(p.wg, p.ec, p.bdtb, p.bpb, p.bdtt, p.bpt);
    double mineps = p.wg.n.min();
    const double mec = p.ec.min();
    if (mec < mineps) mineps = mec;
    if (mineps > 0.0)
        countedsearch(p.wg, m, bqmin, bqmax, ma, s.verb);
    else
        uncountedsearch(m, bqmin, bqmax, ma, s.verb);
}

}  // namespace

int trapX(ModeArray& ma, Mode& m, double bqmin, double bqmax, double sf, int sm,
          Dmatrix& susp, int& nsc, int lfsc, int verb)
{
    KeepAll filer(ma, verb);
    return modesearch::scan(m, filer, ScanKind::UNCOUNTED, bqmin, bqmax, sf, sm, susp, nsc, lfsc);
}

int trapX(ModeArray& ma, Mode& m, double bqmin, double bqmax, double sf, int sm, int lfsc,
          int verb)
{
    KeepAll filer(ma, verb);
    return modesearch::scanwithrescans(m, filer, ScanKind::UNCOUNTED, bqmin, bqmax, sf, sm, lfsc);
}

void findmodesX(Waveguide wg, Polarization pol, Boundary_type bdtb, double bpb,
                Boundary_type bdtt, double bpt, double bqmin, double bqmax, ModeArray& ma,
                int verb, Dvector ec)
{
    modesearch::splitsearch(SearchSetup{pol, verb, 1, basesearchX},
                            SearchProblem{wg, bdtb, bpb, bdtt, bpt, ec}, bqmin, bqmax, ma);
}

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

namespace {

const double TWOPI = 6.283185307179586;

double vecmin(const Dvector& v)
{
    double r = v.m[0];
    for (int i = 1; i < v.nel; ++i)
        if (v.m[i] < r) r = v.m[i];
    return r;
}

// Counted search: the node count of the trial field says which orders lie in the
// interval; a scan files the modes by order and the missing orders are searched again
// with ever finer steps near their neighbours.
void countedsearch(const Waveguide& wg, Mode& m, double bqmin, double bqmax, ModeArray& ma,
                   int verb)
{
    const int o = countedscan(ma, m, bqmin, bqmax, verb);
    if (o == NO_ORDERS) return;
    if (o >= 0) {
        std::fprintf(stderr, " T%c%d ?\n", polCHR(m.pol), o);
        m.travresinspect(bqmin, bqmax);
        wg.write(stderr);
        wg.diagplot('e', 'r');
        for (int i = 0; i < ma.num; ++i) {
            std::fprintf(stderr, " < %s > ", ma.mvec[i].ids);
            ma.mvec[i].writeprofile(dig10(i), dig1(i));
        }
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

}  // namespace

int trapX(ModeArray& ma, Mode& m, double bqmin, double bqmax, double sf, int sm,
          Dmatrix& susp, int& nsc, int lfsc, int verb)
{
    if (bqmin >= bqmax || bqSep(bqmax) > bqmax - bqmin) return 0;
    double step = (bqmax - bqmin) / (10.0 * std::pow(10.0, sf));
    if (step < bqTol(bqmax)) step = bqTol(bqmax);
    if (step < bqTol(bqmin)) step = bqTol(bqmin);

    double bq1 = bqmax;
    double f1 = m.travres(bq1);
    double bq2 = bqmax;
    double f2 = f1;
    for (long k = 1;; ++k) {
        const double bq0 = bqmax - k * step;
        if (bq0 < bqmin) break;
        const double f0 = detail::scanresidual(m, bq0);
        if (f0 * f1 <= 0.0) {
            const double bq = m.localize(bq0, bq1, bqTol(bq0));
            m.polish(bq);
            if (m.checkcontinuity() < VOSKO_DISCERRTOL) {
                ma.add(m);
                if (verb >= 2) std::fputs("X ", stderr);
                if (verb == 1) std::fputs(".", stderr);
                if (sm == 1) return 1;
            }
        }
        // A local minimum of a positive residual, or a local maximum of a negative one,
        // may hide a close pair of roots.
        if (lfsc != 0 && ((f1 > 0.0 && f2 > f1 && f0 > f1) || (f1 < 0.0 && f1 > f2 && f1 > f0)) &&
            nsc <= 98) {
            susp(nsc, 0) = bq0;
            susp(nsc, 1) = bq2;
            ++nsc;
        }
        bq2 = bq1;
        f2 = f1;
        bq1 = bq0;
        f1 = f0;
    }
    return 0;
}

int trapX(ModeArray& ma, Mode& m, double bqmin, double bqmax, double sf, int sm, int lfsc,
          int verb)
{
    Dmatrix susp(100, 2);
    int nsc = 0;
    int newv = trapX(ma, m, bqmin, bqmax, sf, sm, susp, nsc, 1, verb);
    if (newv < 1 && lfsc != 0) {
        while (nsc > 0) {
            const double a = susp(nsc - 1, 0);
            const double b = susp(nsc - 1, 1);
            --nsc;
            newv += trapX(ma, m, a, b, sf, sm, susp, nsc, 0, verb);
            if (sm == 1 && newv > 0) break;
        }
    }
    return newv;
}

namespace {

// Base case of the split search: the counted search for positive permittivities and
// weights, the uncounted scan otherwise.
void basesearchX(const Waveguide& wg, Polarization, Boundary_type bdtb, double bpb,
                 Boundary_type bdtt, double bpt, double bqmin, double bqmax, ModeArray& ma,
                 int verb, int, const Dvector& ec)
{
    const double k0 = TWOPI / wg.lambda;
    const double k0sq = k0 * k0;

    // Open slab: guided modes lie between the outer and the largest inner level.
    if (bdtb == OPEN && bdtt == OPEN) {
        const double up = k0sq * wg.defaultepseffmax();
        const double dn = k0sq * wg.defaultepseffmin();
        if (up < bqmax) bqmax = up;
        if (dn > bqmin) bqmin = dn;
        if (bqmin + bqSep(bqmin) > bqmax) return;
    }

    Mode m(wg, ec, bdtb, bpb, bdtt, bpt);
    double mineps = vecmin(wg.n);
    const double mec = vecmin(ec);
    if (mec < mineps) mineps = mec;
    if (mineps > 0.0)
        countedsearch(wg, m, bqmin, bqmax, ma, verb);
    else
        uncountedsearch(m, bqmin, bqmax, ma, verb);
}

}  // namespace

void findmodesX(Waveguide wg, Polarization pol, Boundary_type bdtb, double bpb,
                Boundary_type bdtt, double bpt, double bqmin, double bqmax, ModeArray& ma,
                int verb, Dvector ec)
{
    splitsearch(wg, pol, bdtb, bpb, bdtt, bpt, bqmin, bqmax, ma, verb, 1, ec, basesearchX);
}

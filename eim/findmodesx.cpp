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

void mark(int verb, const char* shortmark, const char* label)
{
    if (verb == 1) std::fputs(shortmark, stderr);
    if (verb >= 2) std::fputs(label, stderr);
}

// The weights of the two parts of a split at layer sl, aligned with the layers that
// Waveguide::split gives each part (the shared layer sl goes to both, a dummy layer
// repeats its neighbour).
void splitweights(const Waveguide& wg, const Dvector& ec, int sl, Dvector& eca, Dvector& ecb)
{
    Waveguide w = wg;
    w.n = ec;
    Waveguide wa, wb;
    w.split(sl, wa, wb);
    eca = wa.n;
    ecb = wb.n;
}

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
        const double f0 = m.travres(bq0);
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

void findmodesX(Waveguide wg, Polarization pol, Boundary_type bdtb, double bpb,
                Boundary_type bdtt, double bpt, double bqmin, double bqmax, ModeArray& ma,
                int verb, Dvector ec)
{
    if (bqmin + bqSep(bqmax) > bqmax) return;
    const int nx = wg.nx;
    const double k0 = TWOPI / wg.lambda;
    const double k0sq = k0 * k0;

    // Mirror plane in the centre of the central layer: the even modes are those of the
    // lower half with a LIMN wall there, the odd ones those with a LIMD wall.
    const int sl = wg.checksymmetry();
    if (1 < sl && sl < nx && bdtb == bdtt &&
        (bdtb == OPEN || std::fabs(wg.hx(0) + wg.hx(nx) - (bpb + bpt)) <= 1e-7)) {
        const double cp = 0.5 * (wg.hx(sl - 1) + wg.hx(sl));
        Waveguide wl, wu;
        wg.split(sl, wl, wu);
        Dvector ecl, ecu;
        splitweights(wg, ec, sl, ecl, ecu);

        mark(verb, "s", "sym ");
        {
            ModeArray sm;
            findmodesX(wl, pol, bdtb, bpb, LIMN, cp, bqmin, bqmax, sm, verb, ecl);
            // A mode of a decoupled part with an open top belongs to the lower half
            // alone; its twin in the upper half comes from the odd search.
            for (int j = 0; j < sm.num; ++j) {
                Mode& md = sm.mvec[j];
                if (!(md.special == 2 && md.bdt_t == OPEN)) md.expand();
            }
            ma.merge(sm);
        }
        mark(verb, "a", "asy ");
        {
            ModeArray sm;
            findmodesX(wl, pol, bdtb, bpb, LIMD, cp, bqmin, bqmax, sm, verb, ecl);
            for (int j = 0; j < sm.num; ++j) {
                Mode& md = sm.mvec[j];
                if (md.special == 2 && md.bdt_t == OPEN)
                    md.mirror(cp);
                else
                    md.expand();
            }
            ma.merge(sm);
        }
        ma.sort();
        return;
    }

    // Decoupled inner layer: above the level at which the field decays across the layer
    // by DECOUPLED, the parts below and above it are independent.
    int cl = -1;
    double level = 100.0;
    for (int l = 1; l <= nx; ++l) {
        const double d = wg.decoupepseff(l);
        if (d < level) {
            level = d;
            cl = l;
        }
    }
    double tbq = level * k0sq;
    if (tbq < bqmin) tbq = bqmin;
    if (cl > 0 && bqmax > tbq + bqSep(tbq)) {
        Waveguide wl, wu;
        wg.split(cl, wl, wu);
        // Each part is searched with the weights of its own layers.
        Dvector ecl, ecu;
        splitweights(wg, ec, cl, ecl, ecu);
        if (verb >= 2)
            std::fprintf(stderr, "d^(0, %d) ", cl);
        else
            mark(verb, "d-", "");
        {
            ModeArray sm;
            findmodesX(wl, pol, bdtb, bpb, OPEN, 1e20, tbq, bqmax, sm, verb, ecl);
            for (int j = 0; j < sm.num; ++j) sm.mvec[j].special = 2;
            ma.merge(sm);
        }
        if (verb >= 2)
            std::fprintf(stderr, "d^(%d, %d) ", cl, nx + 1);
        else
            mark(verb, "d+", "");
        {
            ModeArray sm;
            findmodesX(wu, pol, OPEN, -1e20, bdtt, bpt, tbq, bqmax, sm, verb, ecu);
            for (int j = 0; j < sm.num; ++j) sm.mvec[j].special = 2;
            ma.merge(sm);
        }
        if (tbq > bqmin + bqSep(bqmin)) {
            if (verb >= 2)
                std::fprintf(stderr, "d_(0, %d) ", nx + 1);
            else
                mark(verb, "dr", "");
            ModeArray sm;
            findmodesX(wg, pol, bdtb, bpb, bdtt, bpt, bqmin, tbq, sm, verb, ec);
            ma.merge(sm);
        }
        ma.sort();
        return;
    }

    // A bottom wall far below the layers: the modes above its decoupling level do not
    // feel it.
    if (bdtb != OPEN) {
        double lbq = k0sq * wg.lbdecepseff(bpb);
        if (lbq < bqmin) lbq = bqmin;
        if (bqmax > lbq + bqSep(lbq)) {
            mark(verb, "l^", "l^ ");
            {
                ModeArray sm;
                findmodesX(wg, pol, OPEN, -1e20, bdtt, bpt, lbq, bqmax, sm, verb, ec);
                for (int j = 0; j < sm.num; ++j) sm.mvec[j].special = 2;
                ma.merge(sm);
            }
            if (lbq - bqSep(lbq) > bqmin) {
                mark(verb, "l_", "l_ ");
                ModeArray sm;
                findmodesX(wg, pol, bdtb, bpb, bdtt, bpt, bqmin, lbq, sm, verb, ec);
                ma.merge(sm);
            }
            ma.sort();
            return;
        }
    }

    // The same for a far top wall.
    if (bdtt != OPEN) {
        double ubq = k0sq * wg.ubdecepseff(bpt);
        if (ubq < bqmin) ubq = bqmin;
        if (bqmax > ubq + bqSep(ubq)) {
            mark(verb, "u^", "u^ ");
            {
                ModeArray sm;
                findmodesX(wg, pol, bdtb, bpb, OPEN, 1e20, ubq, bqmax, sm, verb, ec);
                for (int j = 0; j < sm.num; ++j) sm.mvec[j].special = 2;
                ma.merge(sm);
            }
            if (ubq - bqSep(ubq) > bqmin) {
                mark(verb, "u_", "u_ ");
                ModeArray sm;
                findmodesX(wg, pol, bdtb, bpb, bdtt, bpt, bqmin, ubq, sm, verb, ec);
                ma.merge(sm);
            }
            ma.sort();
            return;
        }
    }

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

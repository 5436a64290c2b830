// Mode search of multilayer slabs.
//
// The modes are the zeros of the transverse resonance residual of a trial mode; the
// node count of the trial field says how many modes lie above any bq. The search splits
// the problem where the structure allows it (symmetry plane, a layer across which the
// two sides decouple, a wall far from the layers) and otherwise scans the residual for
// sign changes, refines each root, files it by its order and fills the gaps that the
// count reveals.

#include "slab/vosko.h"

#include <cmath>
#include <cstdio>

#include "numerics/error.h"

void voskoerror(const char* m)
{
    fatalexit("\nvosko: %s.\n", m);
}

namespace {

const double TWOPI = 6.283185307179586;
const double PI = 3.141592653589793;
const double PISQ = 9.869604401089358;
const double DEGREE = 57.29577951308232;

void mark(int verb, const char* shortmark, const char* label)
{
    if (verb == 1) std::fputs(shortmark, stderr);
    if (verb >= 2) std::fputs(label, stderr);
}

// Mark of a newly filed mode: its label, or the short mark c.
void filedmark(const Mode& m, int verb, const char* c)
{
    if (verb >= 2) std::fprintf(stderr, "%s ", m.ids);
    if (verb == 1) std::fputs(c, stderr);
}

// Position in ma of the mode that holds a tentative slot with bq value bqs: the element
// closest to bqs within bqSep(bqs), over the whole set; -1 when there is none.
int holderof(const ModeArray& ma, double bqs)
{
    const double sep = bqSep(bqs);
    int h = -1;
    double best = 0.0;
    for (int i = 0; i < ma.num; ++i) {
        const double d = std::fabs(ma.mvec[i].betaq - bqs);
        if (d <= sep && (h < 0 || d < best)) {
            h = i;
            best = d;
        }
    }
    return h;
}

// A root polished from a bracket of bqTol whose field still jumps at an interface: in a
// thick slab the residual varies so fast with bq that the tolerance itself leaves a jump
// above VOSKO_DISCERRTOL (about 1e-6 for TM modes 1e4 um thick). The bracket (bql, bqu)
// is bisected down to neighbouring doubles and the mode polished there; a sign change
// that is no mode keeps its jump and is still dropped.
void refineroot(Mode& m, double bql, double bqu)
{
    m.polish(m.localize(bql, bqu, 0.0));
}

}  // namespace

// The weights of the two parts of a split at layer sl, aligned with the layers that
// Waveguide::split gives each part (the shared layer sl goes to both).
void splitweights(const Waveguide& wg, const Dvector& ec, int sl, Dvector& eca, Dvector& ecb)
{
    Waveguide w = wg;
    w.n = ec;
    Waveguide wa, wb;
    w.split(sl, wa, wb);
    eca = wa.n;
    ecb = wb.n;
}

namespace {

void listslab(const Waveguide& wg, double k0)
{
    std::fprintf(stderr, "----------------------------------------------------------------------------\n");
    std::fprintf(stderr, "    Nx: %d\n", wg.nx);
    std::fprintf(stderr, "    hx: ");
    for (int i = 0; i <= wg.nx; ++i) std::fprintf(stderr, "%6.10g  ", wg.hx(i));
    std::fprintf(stderr, "\n");
    std::fprintf(stderr, wg.special ? "   eps: " : "     n: ");
    for (int i = 0; i <= wg.nx + 1; ++i) std::fprintf(stderr, "%6.10g  ", wg.n(i));
    std::fprintf(stderr, "\n");
    std::fprintf(stderr, "lambda: %.10g  k0: %g\n", wg.lambda, k0);
    std::fprintf(stderr, "----------------------------------------------------------------------------\n");
}

}  // namespace

// ---------------------------------------------------------------- filing

int recognizemode(Mode& m, int lop, Ivector& found, Dvector& bqf, ModeArray& ma, int verb)
{
    const int nslots = found.nel;
    const double bq = m.betaq;

    if (m.special == 0) {
        // A regular mode: its node count is its order.
        const int o = m.ord;
        if (o >= nslots) {
            std::fprintf(stderr, " %s, bq = %.15g ?\n", m.ids, bq);
            m.diagplot('x', 'x');
            voskoerror("recognizemode: high order mode");
        }
        if (found(o) == 0) {
            ma.add(m);
            filedmark(m, verb, ".");
            bqf(o) = bq;
            found(o) = 1;
            return 1;
        }
        if (found(o) == 1) {
            if (std::fabs(bq - bqf(o)) <= bqSep(bq)) return 0;
            // Two different roots with the same node count.
            std::fprintf(stderr, "\nFound: \n");
            for (int j = lop; j < nslots; ++j) {
                if (found(j) != 0 && std::abs(j - o) <= 4)
                    std::fprintf(stderr, "bq_%d = %.15g\n", j, bqf(j));
            }
            std::fprintf(stderr, " %s, bq = %.15g ?\n", m.ids, bq);
            m.diagplot('x', 'x');
            voskoerror("recognizemode: classification");
        }
        // The slot is held tentatively by a special mode: the regular mode takes it and
        // the displaced one is filed again.
        const int h = holderof(ma, bqf(o));
        if (h < 0) voskoerror("recognizemode: confused, 0");
        Mode displaced = ma.mvec[h];
        ma.remove(h);
        ma.add(m);
        found(o) = 1;
        bqf(o) = bq;
        filedmark(m, verb, ".");
        recognizemode(displaced, lop, found, bqf, ma, verb);
        return 1;
    }

    // A special mode (weak somewhere, node count unreliable): filed by the order of bq.
    if (lop >= nslots) return 0;
    for (int j = lop; j < nslots; ++j) {
        if (found(j) != 0 && std::fabs(bq - bqf(j)) < bqSep(bqf(j))) return 0;
    }
    for (int g = lop; g < nslots; ++g) {
        if (found(g) == 1) continue;
        // Consistent: every regular mode of lower order lies above bq, every regular
        // mode of higher order below it.
        bool consistent = true;
        for (int j = lop; j < g && consistent; ++j) {
            if (found(j) == 1 && bqf(j) < bq) consistent = false;
        }
        for (int k = g + 1; k < nslots && consistent; ++k) {
            if (found(k) == 1 && bqf(k) > bq) consistent = false;
        }
        if (!consistent) continue;
        if (found(g) == 0) {
            ma.add(m);
            filedmark(m, verb, "x");
            bqf(g) = bq;
            found(g) = 2;
            return 1;
        }
        if (bqf(g) < bq) {
            const int h = holderof(ma, bqf(g));
            if (h < 0) voskoerror("recognizemode: confused, 1");
            Mode displaced = ma.mvec[h];
            ma.remove(h);
            ma.add(m);
            found(g) = 2;
            bqf(g) = bq;
            filedmark(m, verb, "x");
            recognizemode(displaced, lop, found, bqf, ma, verb);
            return 1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------- scans

int trap(ModeArray& ma, Mode& m, double bqmin, double bqmax, double sf, int sm, Dvector& bqf,
         Ivector& found, Dmatrix& susp, int& nsc, int lfsc, int verb)
{
    if (bqmin >= bqmax) return 0;
    if (bqmax - bqmin < bqSep(bqmax)) return 0;
    const int zmin = m.nummodesabove(bqmax - bqTol(bqmax));
    if (zmin >= m.nummodesabove(bqmin + bqTol(bqmin))) return 0;

    double step = (bqmax - bqmin) / std::pow(10.0, sf + 1.0);
    if (step < bqTol(bqmax)) step = bqTol(bqmax);
    if (step < bqTol(bqmin)) step = bqTol(bqmin);

    double u = bqmax;
    double fu = m.travres(u);
    double fe = fu;
    double p = u;
    int r = 0;
    for (double t = bqmax - step; t >= bqmin; t -= step) {
        const double ft = detail::scanresidual(m, t);
        if (ft * fu <= 0.0) {
            m.polish(m.localize(t, u, bqTol(t)));
            // Roots whose field jumps at an interface are no modes.
            if (!(m.checkcontinuity() < VOSKO_DISCERRTOL)) refineroot(m, t, u);
            if (m.checkcontinuity() < VOSKO_DISCERRTOL) {
                r = recognizemode(m, zmin, found, bqf, ma, verb);
                if (r != 0 && sm == 1) return r;
            }
        }
        // A local minimum of |residual| without a sign change may hide a close pair.
        if (lfsc != 0 && nsc <= 98 &&
            ((fu > 0.0 && fe > fu && ft > fu) || (fu < 0.0 && fe < fu && ft < fu))) {
            susp(nsc, 0) = t;
            susp(nsc, 1) = p;
            ++nsc;
        }
        fe = fu;
        p = u;
        u = t;
        fu = ft;
    }
    return r;
}

int trap(ModeArray& ma, Mode& m, double bqmin, double bqmax, double sf, int sm, int lfsc,
         Dvector& bqf, Ivector& found, int verb)
{
    Dmatrix susp(100, 2);
    int nsc = 0;
    int total = 0;
    if (bqmin < bqmax) {
        total = trap(ma, m, bqmin, bqmax, sf, sm, bqf, found, susp, nsc, 1, verb);
        if (total > 0) return total;
    }
    if (lfsc != 0) {
        while (nsc > 0) {
            const double a = susp(nsc - 1, 0);
            const double b = susp(nsc - 1, 1);
            --nsc;
            if (a < b) total += trap(ma, m, a, b, sf, sm, bqf, found, susp, nsc, 0, verb);
            if (sm == 1 && total > 0) break;
        }
    }
    return total;
}

// Counted search of (bqmin, bqmax) with the trial mode m: the node count of the trial
// field says which orders lie in the interval; one scan files the modes by order. A free
// order slot then means a mode that the scan missed (a close pair, a root near an end of
// the range): the gap between its filed neighbours and the stretches next to them are
// rescanned with ever finer steps. Returns NO_ORDERS when no order lies in the interval,
// -1 when every order is filled, else the highest order that no scan could fill.
int countedscan(ModeArray& ma, Mode& m, double bqmin, double bqmax, int verb)
{
    const int omin = m.nummodesabove(bqmax - bqTol(bqmax));
    const int omax = m.nummodesabove(bqmin + bqTol(bqmin));
    if (omin >= omax) return NO_ORDERS;

    Ivector found(omax);
    found.init(0);
    Dvector bqf(omax);
    bqf.init(0.0);
    trap(ma, m, bqmin, bqmax, 2.0, 0, 1, bqf, found, verb);

    for (;;) {
        int i = -1;
        for (int s = omax - 1; s >= omin; --s) {
            if (found(s) == 0) {
                i = s;
                break;
            }
        }
        if (i < 0) break;

        double bqdn = bqmin;
        for (int s = i + 1; s <= omax - 1; ++s) {
            if (found(s) != 0) {
                bqdn = bqf(s);
                break;
            }
        }
        double bqup = bqmax;
        for (int s = i - 1; s >= omin; --s) {
            if (found(s) != 0) {
                bqup = bqf(s);
                break;
            }
        }
        const double dbq = bqup - bqdn;

        double lo[5];
        double hi[5];
        int nc = 0;
        lo[nc] = bqdn + bqTol(bqdn);
        hi[nc++] = bqup - bqTol(bqup);
        if (i < omax - 1 && found(i + 1) != 0) {
            lo[nc] = bqf(i + 1);
            hi[nc++] = bqf(i + 1) + 0.01 * dbq;
        }
        if (i > omin && found(i - 1) != 0) {
            lo[nc] = bqf(i - 1) - 0.01 * dbq;
            hi[nc++] = bqf(i - 1);
        }
        if (i == omax - 1) {
            lo[nc] = bqmin;
            hi[nc++] = bqmin + 0.01 * dbq;
        }
        if (i == omin) {
            lo[nc] = bqmax - 0.01 * dbq;
            hi[nc++] = bqmax;
        }

        bool filled = false;
        for (int c = 0; c < nc && !filled; ++c) {
            for (int k = 0; k <= 6 && !filled; ++k) {
                const double sf = 1.0 + 0.5 * k;
                if (trap(ma, m, lo[c], hi[c], sf, 1, 1, bqf, found, verb) > 0) filled = true;
            }
        }
        if (!filled) return i;
    }
    return -1;
}

// ---------------------------------------------------------------- recursion

namespace {


// Base case: one trial mode over the whole range, scan, then fill the gaps that the
// mode count reveals.
void basesearch(const Waveguide& wg, Polarization pol, Boundary_type bdtb, double bpb,
                Boundary_type bdtt, double bpt, double bqmin, double bqmax, ModeArray& ma,
                int verb, int nstd, const Dvector& ec)
{
    const double k0 = TWOPI / wg.lambda;
    if (bdtb == OPEN && bdtt == OPEN) {
        // Guided modes lie between the outer and the largest inner level.
        const double bqup = k0 * k0 * wg.defaultepseffmax();
        const double bqlo = k0 * k0 * wg.defaultepseffmin();
        if (bqmax > bqup) bqmax = bqup;
        if (bqmin < bqlo) bqmin = bqlo;
        if (bqmin + bqSep(bqmin) > bqmax) return;
    }

    Mode m = (nstd == 1) ? Mode(wg, ec, bdtb, bpb, bdtt, bpt) : Mode(wg, bdtb, bpb, bdtt, bpt, pol);

    const int miss = countedscan(ma, m, bqmin, bqmax, verb);
    if (miss == NO_ORDERS) return;
    if (miss >= 0) {
        std::fprintf(stderr, " T%c%d ?\n", polCHR(m.pol), miss);
        m.travresinspect(bqmin, bqmax);
        wg.write(stderr);
        wg.diagplot('e', 'r');
        voskoerror("findmodes: missing mode");
    }
    ma.sort();
}

// Modes of a sub-problem whose fields do not reach the rest of the structure: filed as
// special (weak field there) and merged into ma.
void decoupledpart(const Waveguide& wg, Polarization pol, Boundary_type bdtb, double bpb,
                   Boundary_type bdtt, double bpt, double bqmin, double bqmax, ModeArray& ma,
                   int verb, int nstd, const Dvector& ec, BaseSearch base)
{
    ModeArray sm;
    splitsearch(wg, pol, bdtb, bpb, bdtt, bpt, bqmin, bqmax, sm, verb, nstd, ec, base);
    for (int j = 0; j < sm.num; ++j) sm.mvec[j].special = 2;
    ma.merge(sm);
}

// Split at the bottom (bottom set) or top wall, whose decoupling level is bqw: above it
// the modes are those with that side open, below it the whole problem is searched again.
// false, and nothing searched, when the level leaves no room above it.
bool farwallsplit(const Waveguide& wg, Polarization pol, Boundary_type bdtb, double bpb,
                  Boundary_type bdtt, double bpt, double bqmin, double bqmax, ModeArray& ma,
                  int verb, int nstd, const Dvector& ec, BaseSearch base, bool bottom,
                  double bqw)
{
    if (bqw < bqmin) bqw = bqmin;
    if (!(bqmax > bqw + bqSep(bqw))) return false;
    const char side = bottom ? 'l' : 'u';
    const char upshort[3] = {side, '^', '\0'}, uplabel[4] = {side, '^', ' ', '\0'};
    const char loshort[3] = {side, '_', '\0'}, lolabel[4] = {side, '_', ' ', '\0'};
    mark(verb, upshort, uplabel);
    if (bottom)
        decoupledpart(wg, pol, OPEN, -1e20, bdtt, bpt, bqw, bqmax, ma, verb, nstd, ec, base);
    else
        decoupledpart(wg, pol, bdtb, bpb, OPEN, 1e20, bqw, bqmax, ma, verb, nstd, ec, base);
    if (bqmin < bqw - bqSep(bqw)) {
        mark(verb, loshort, lolabel);
        ModeArray sm;
        splitsearch(wg, pol, bdtb, bpb, bdtt, bpt, bqmin, bqw, sm, verb, nstd, ec, base);
        ma.merge(sm);
    }
    ma.sort();
    return true;
}

}  // namespace

void splitsearch(const Waveguide& wg, Polarization pol, Boundary_type bdtb, double bpb,
                 Boundary_type bdtt, double bpt, double bqmin, double bqmax, ModeArray& ma,
                 int verb, int nstd, const Dvector& ec, BaseSearch base)
{
    if (bqmin + bqSep(bqmax) > bqmax) return;
    const int nx = wg.nx;
    const double k0 = TWOPI / wg.lambda;

    // Symmetric profile, open sides or equal walls placed symmetrically: the symmetric
    // modes are those of the lower half with a LIMN wall in the centre of the central
    // layer, the antisymmetric ones those with a LIMD wall there.
    const int cl = wg.checksymmetry();
    if (1 < cl && cl < nx &&
        ((bdtb == OPEN && bdtt == OPEN) ||
         (bdtb != OPEN && bdtb == bdtt &&
          std::fabs(wg.hx(nx) + wg.hx(0) - (bpb + bpt)) <= 1e-7))) {
        Waveguide wg0, wg1;
        wg.split(cl, wg0, wg1);
        Dvector ec0 = ec, ec1;
        if (nstd == 1) splitweights(wg, ec, cl, ec0, ec1);
        const double p = 0.5 * (wg.hx(cl - 1) + wg.hx(cl));

        mark(verb, "s", "sym ");
        {
            ModeArray sm;
            splitsearch(wg0, pol, bdtb, bpb, LIMN, p, bqmin, bqmax, sm, verb, nstd, ec0, base);
            // A mode of a decoupled part with an open top belongs to the lower half
            // alone; its twin of the upper half comes from the antisymmetric search.
            for (int j = 0; j < sm.num; ++j) {
                Mode& md = sm.mvec[j];
                if (!(md.special == 2 && md.bdt_t == OPEN)) md.expand();
            }
            ma.merge(sm);
        }
        mark(verb, "a", "asy ");
        {
            ModeArray sm;
            splitsearch(wg0, pol, bdtb, bpb, LIMD, p, bqmin, bqmax, sm, verb, nstd, ec0, base);
            for (int j = 0; j < sm.num; ++j) {
                Mode& md = sm.mvec[j];
                if (md.special == 2 && md.bdt_t == OPEN)
                    md.mirror(p);
                else
                    md.expand();
            }
            ma.merge(sm);
        }
        ma.sort();
        return;
    }

    // Decoupling: above the level of the inner layer in which the field decays fastest
    // the two sides of that layer do not see each other.
    int sl = -1;
    double elim = 100.0;
    for (int l = 1; l <= nx; ++l) {
        const double e = wg.decoupepseff(l);
        if (e < elim) {
            elim = e;
            sl = l;
        }
    }
    double bqd = k0 * k0 * elim;
    if (bqd < bqmin) bqd = bqmin;
    if (sl > 0 && bqmax > bqd + bqSep(bqd)) {
        Waveguide wga, wgb;
        wg.split(sl, wga, wgb);
        Dvector eca = ec, ecb = ec;
        if (nstd == 1) splitweights(wg, ec, sl, eca, ecb);

        if (verb >= 2)
            std::fprintf(stderr, "d^(0, %d) ", sl);
        else
            mark(verb, "d-", "");
        decoupledpart(wga, pol, bdtb, bpb, OPEN, 1e20, bqd, bqmax, ma, verb, nstd, eca, base);
        if (verb >= 2)
            std::fprintf(stderr, "d^(%d, %d) ", sl, nx + 1);
        else
            mark(verb, "d+", "");
        decoupledpart(wgb, pol, OPEN, -1e20, bdtt, bpt, bqd, bqmax, ma, verb, nstd, ecb, base);
        if (bqmin + bqSep(bqmin) < bqd) {
            if (verb >= 2)
                std::fprintf(stderr, "d_(0, %d) ", nx + 1);
            else
                mark(verb, "dr", "");
            ModeArray sm;
            splitsearch(wg, pol, bdtb, bpb, bdtt, bpt, bqmin, bqd, sm, verb, nstd, ec, base);
            ma.merge(sm);
        }
        ma.sort();
        return;
    }

    // A bottom wall far below the layers: modes above its decoupling level do not feel
    // it and are those of the structure with an open bottom. The same for a far top wall.
    if (bdtb != OPEN && farwallsplit(wg, pol, bdtb, bpb, bdtt, bpt, bqmin, bqmax, ma, verb, nstd,
                                     ec, base, true, k0 * k0 * wg.lbdecepseff(bpb)))
        return;
    if (bdtt != OPEN && farwallsplit(wg, pol, bdtb, bpb, bdtt, bpt, bqmin, bqmax, ma, verb, nstd,
                                     ec, base, false, k0 * k0 * wg.ubdecepseff(bpt)))
        return;

    base(wg, pol, bdtb, bpb, bdtt, bpt, bqmin, bqmax, ma, verb, nstd, ec);
}

void findmodes(const Waveguide& wg, Polarization pol, Boundary_type bdtb, double bpb,
               Boundary_type bdtt, double bpt, double bqmin, double bqmax, ModeArray& ma,
               int verb, int nstd, const Dvector& ec)
{
    splitsearch(wg, pol, bdtb, bpb, bdtt, bpt, bqmin, bqmax, ma, verb, nstd, ec, basesearch);
}

void findmodes(const Waveguide& wg, Polarization pol, Boundary_type bdtb, double bpb,
               Boundary_type bdtt, double bpt, double bqmin, double bqmax, ModeArray& ma,
               int verb)
{
    splitsearch(wg, pol, bdtb, bpb, bdtt, bpt, bqmin, bqmax, ma, verb, 0, Dvector(), basesearch);
}

// ---------------------------------------------------------------- uniform medium

void freespacemodes(Waveguide wg, Polarization pol, Boundary_type bdt, double bpb, double bpt,
                    int mnm, ModeArray& ma, int verb)
{
    if (wg.constmed() != 1) voskoerror("freespacemodes: eps not constant");
    if (std::fabs(bpt - bpb) < 0.001) voskoerror("freespacemodes: bpb, bpt");
    if (bdt != LIMD && bdt != LIMN) voskoerror("freespacemodes: bdt");

    mark(verb, "fs", "fs ");
    ma.clear();
    const double k0 = TWOPI / wg.lambda;
    Mode m(wg, bdt, bpb, bdt, bpt, pol);
    const double bq0 = k0 * k0 * wg.eps(0);
    const double gamma = PI / (bpt - bpb);
    // Standing waves with z half periods across the window.
    for (int z = 1; z <= mnm - 1; ++z) {
        const double zg = z * gamma;
        m.polish(bq0 - zg * zg);
        ma.add(m);
        filedmark(m, verb, ".");
    }
    if (bdt == LIMN) {
        m.polish(bq0);
    } else {
        const double zg = mnm * gamma;
        m.polish(bq0 - zg * zg);
    }
    ma.add(m);
    filedmark(m, verb, ".");
    ma.sort();
}

// ---------------------------------------------------------------- entry points

int modeanalysis(Waveguide wg, Polarization pol, ModeArray& ma, int quiet)
{
    wg.consistency();
    wg.optimize();
    const double emin = wg.defaultepseffmin();
    const double emax = wg.defaultepseffmax();
    const double k0 = TWOPI / wg.lambda;

    int verb = 0;
    if (quiet != 1) {
        verb = 2;
        std::fprintf(stderr, "\n------------- Vosko - MA ------------------------------------------- '04 ---\n");
        std::fprintf(stderr, "T%c  ", polCHR(pol));
        if (wg.special)
            std::fprintf(stderr, "(!) eps_eff: (%.10g, %.10g)  ", emin, emax);
        else
            std::fprintf(stderr, "n_eff: (%.10g, %.10g)  ", std::sqrt(emin), std::sqrt(emax));
        std::fprintf(stderr, "Tol: %g  ", VOSKO_BQTOL);
        std::fprintf(stderr, "Sep: %g\n", VOSKO_BQSEP);
        listslab(wg, k0);
    }

    ma.clear();
    const double bqmax = k0 * k0 * emax;
    const double bqmin = k0 * k0 * emin + VOSKO_BQSEP;
    if (bqmax > bqmin + bqSep(bqmax))
        findmodes(wg, pol, OPEN, -1e20, OPEN, 1e20, bqmin, bqmax, ma, verb);
    ma.sort();

    for (int j = 0; j < ma.num; ++j) {
        Mode& m = ma.mvec[j];
        if (m.special == 0 && m.ord != j) voskoerror("modeanalysis: mode set corrupted");
        m.setids(j);
    }

    if (quiet == 1) return ma.num;
    if (ma.num == 0) {
        std::fprintf(stderr, "No guided modes.\n");
        return 0;
    }
    std::fprintf(stderr, "\n----------------------------------------------------------------------------\n");
    for (int j = 0; j < ma.num; ++j) {
        const Mode& m = ma.mvec[j];
        std::fprintf(stderr, "%s: n_eff = %.8g, beta = %.8g, npcB = %.8g", m.ids, m.neff, m.beta,
                     m.npcB);
        if (wg.nx == 1 && wg.special == 0)
            std::fprintf(stderr, ", theta = %.4g\n", std::acos(m.neff / wg.n(1)) * DEGREE);
        else
            std::fprintf(stderr, "\n");
    }
    if (ma.num == 2 && std::fabs(ma.mvec[0].betaq - ma.mvec[1].betaq) > bqSep(ma.mvec[1].betaq))
        std::fprintf(stderr, "Lc = %.6g\n", PI / (ma.mvec[0].beta - ma.mvec[1].beta));
    std::fprintf(stderr, "\n");
    return ma.num;
}

int modeanalysis(Waveguide wg, Polarization pol, ModeArray& ma)
{
    return modeanalysis(wg, pol, ma, 0);
}

int modespectrum(Waveguide wg, Polarization pol, Interval cw, Boundary_type bt, int mnm,
                 ModeArray& ma, int quiet)
{
    wg.consistency();
    wg.optimize();
    if (cw.x0 >= wg.hx(0) - 0.001) voskoerror("modespectrum: cw.x0");
    if (cw.x1 <= wg.hx(wg.nx) + 0.001) voskoerror("modespectrum: cw.x1");
    if (bt != LIMD && bt != LIMN) voskoerror("modespectrum: bdtype");

    const double k0 = TWOPI / wg.lambda;
    const double nlmax = wg.n.max();
    const double emax = wg.special ? nlmax : nlmax * nlmax;

    int verb = 0;
    if (quiet != 1) {
        verb = 1;
        std::fprintf(stderr, "\n------------- Vosko - SP ------------------------------------------- '04 ---\n");
        std::fprintf(stderr, "T%c  ", polCHR(pol));
        if (wg.special)
            std::fprintf(stderr, "(!) eps_eff: (... , %.10g)  ", emax);
        else
            std::fprintf(stderr, "n_eff: (... , %.10g)  ", std::sqrt(emax));
        std::fprintf(stderr, "#: %d  ", mnm);
        std::fprintf(stderr, "x in [%g, %g]_", cw.x0, cw.x1);
        std::fprintf(stderr, bt == LIMD ? "D  " : "N  ");
        std::fprintf(stderr, "Tol: %g  ", VOSKO_BQTOL);
        std::fprintf(stderr, "Sep: %g\n", VOSKO_BQSEP);
        listslab(wg, k0);
    }

    if (wg.constmed()) {
        ma.clear();
        freespacemodes(wg, pol, bt, cw.x0, cw.x1, mnm, ma, verb);
    } else {
        Mode m(wg, bt, cw.x0, bt, cw.x1, pol);
        double elow = wg.eps(0);
        for (int l = 1; l <= wg.nx + 1; ++l) {
            if (wg.eps(l) < elow) elow = wg.eps(l);
        }
        double bqu = k0 * k0 * elow + bqTol(k0 * k0 * elow);
        int zu = m.nummodesabove(bqu);
        const double bqmax = k0 * k0 * emax;
        double bqmin = bqu;
        if (zu < mnm) {
            const double w = cw.x1 - cw.x0;
            double bql = k0 * k0 * elow - static_cast<double>(mnm) * mnm * PISQ / (w * w);
            int zl = m.nummodesabove(bql);
            while (zl < mnm) {
                const double d = 0.01 * std::fabs(bql);
                bql -= (d > 10.0) ? d : 10.0;
                zl = m.nummodesabove(bql);
            }
            if (zl == mnm) {
                bqmin = bql;
            } else {
                // Bisect for a bound with exactly mnm modes above it. Two modes closer
                // than any bracket can resolve leave no such bound: then the lower end,
                // with more than mnm modes above it, is taken and the surplus trimmed.
                bqmin = bql;
                for (int it = 0; it < 200; ++it) {
                    if (zl < mnm || zu > mnm) voskoerror("modespectrum: confused");
                    if (bqu - bql < bqTol(0.5 * (bql + bqu))) break;
                    const double b = 0.5 * (bql + bqu);
                    const int z = m.nummodesabove(b);
                    if (z == mnm) {
                        bqmin = b;
                        break;
                    }
                    if (z < mnm) {
                        bqu = b;
                        zu = z;
                    } else {
                        bql = b;
                        zl = z;
                        bqmin = bql;
                    }
                }
            }
        }
        ma.clear();
        findmodes(wg, pol, bt, cw.x0, bt, cw.x1, bqmin, bqmax, ma, verb);
    }

    if (ma.num > mnm) {
        ma.sort();
        while (ma.num > mnm) ma.remove(ma.num - 1);
    }

    // nlmax is the largest permittivity of a special profile.
    const double nmax = wg.special ? std::sqrt(nlmax > 1.0 ? nlmax : 1.0) : nlmax;

    for (int j = 0; j < ma.num; ++j) {
        Mode& m = ma.mvec[j];
        if (m.special == 0 && m.ord != j) {
            std::fprintf(stderr, "\nFound: \n");
            for (int i = 0; i < ma.num; ++i)
                std::fprintf(stderr, "%d: %s, bq = %g\n", i, ma.mvec[i].ids, ma.mvec[i].betaq);
            voskoerror("modespectrum: mode set corrupted (1)");
        }
        m.setids(j);
        if (std::sqrt(std::fabs(m.betaq)) < k0 * VOSKO_MODEANGLELIM * nmax) {
            if (quiet == 0)
                std::fprintf(stderr,
                             "\n(!)  %s: small |beta^2| = %g, change computational window slightly.\n",
                             m.ids, std::fabs(m.betaq));
            else
                std::fprintf(stderr, "(!)");
        }
    }

    if (quiet != 1) std::fprintf(stderr, " Ok.\n\n");
    return ma.num;
}

int modespectrum(Waveguide wg, Polarization pol, Interval cw, Boundary_type bt, int mnm,
                 ModeArray& ma)
{
    return modespectrum(wg, pol, cw, bt, mnm, ma, 0);
}

int modespectrum(Waveguide wg, Polarization pol, Interval cw, int mnm, ModeArray& ma,
                 int quiet)
{
    return modespectrum(wg, pol, cw, LIMD, mnm, ma, quiet);
}

int modespectrum(Waveguide wg, Polarization pol, Interval cw, int mnm, ModeArray& ma)
{
    return modespectrum(wg, pol, cw, LIMD, mnm, ma, 0);
}

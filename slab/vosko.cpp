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
#include <utility>
#include <vector>

#include "numerics/error.h"
#include "numerics/inout.h"
#include "numerics/physconst.h"
#include "slab/smsweep.h"
#include "slab/modesearch.h"

void voskoerror(const char* m)
{
    fatalexit("\nvosko: %s.\n", m);
}

namespace {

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

// Half-width of the band around betaq = 0 in which a mode between walls counts as being
// at its cutoff, relative to k0^2 emax: the rounding of k0^2 eps - kx^2 and the root
// tolerance of the search both lie well inside it.
const double CUTOFFBAND = 1.0e-12;

// A mode at its cutoff (beta = 0) has no transverse magnetic field: it carries no power,
// its forward and backward fields coincide, and its overlaps with every mode vanish, so it
// cannot be normalised and a field expansion in forward and backward modes that contains
// it has a singular overlap matrix. Its squared propagation constant is therefore taken
// at the upper edge of the cutoff band, bqc = CUTOFFBAND k0^2 emax (beta = 1e-6 k0 nmax):
// the mode of a window wider by a fraction of about 1e-12. Fields and powers of the
// expansions are continuous in beta across the cutoff, so the result is the limit of the
// neighbouring windows.
double cutoffbq(double k0, double emax)
{
    return CUTOFFBAND * k0 * k0 * std::fabs(emax);
}
}  // namespace

double cutoffband(const Waveguide& wg)
{
    const double k0 = TWOPI / wg.lambda;
    const double nlmax = wg.n.max();
    return cutoffbq(k0, wg.special ? nlmax : nlmax * nlmax);
}

namespace {

// Gives a mode found inside the cutoff band (|betaq| < bqc) the propagation constant of
// the band edge, keeping its profile, order and marks, and normalises it again.
void offcutoff(Mode& m, double bqc)
{
    m.betaq = bqc;
    m.beta = std::sqrt(bqc);
    m.ppt = PROPAG;
    m.neff = m.beta / m.k0;
    const double emin = m.wg.defaultepseffmin();
    const double emax = m.wg.defaultepseffmax();
    m.npcB = (emax > emin) ? (bqc / (m.k0 * m.k0) - emin) / (emax - emin) : -1.0;
    m.setfieldmap();
    m.normalize(1.0);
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

// Slot o, held tentatively by a special mode, goes to m (kind 1 regular, 2 special); the
// holder is taken out of ma and filed again.
int takeslot(Mode& m, int o, int kind, int lop, Ivector& found, Dvector& bqf, ModeArray& ma,
             int verb, const char* confused)
{
    const int h = holderof(ma, bqf(o));
    if (h < 0) voskoerror(confused);
    Mode displaced = std::move(ma.mvec[h]);
    ma.remove(h);
    ma.add(m);
    found(o) = kind;
    bqf(o) = m.betaq;
    filedmark(m, verb, kind == 1 ? "." : "x");
    recognizemode(displaced, lop, found, bqf, ma, verb);
    return 1;
}

// Filing of the counted scan: by order, recognizemode.
class CountedFiler : public modesearch::RootFiler
{
public:
    CountedFiler(ModeArray& ma, Dvector& bqf, Ivector& found, int verb)
        : ma_(ma), bqf_(bqf), found_(found), verb_(verb)
    {
    }
    int file(Mode& m, int lop) override { return recognizemode(m, lop, found_, bqf_, ma_, verb_); }

private:
    ModeArray& ma_;
    Dvector& bqf_;
    Ivector& found_;
    int verb_;
};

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
        // The slot is held tentatively by a special mode: the regular mode takes it.
        return takeslot(m, o, 1, lop, found, bqf, ma, verb, "recognizemode: confused, 0");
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
        if (bqf(g) < bq)
            return takeslot(m, g, 2, lop, found, bqf, ma, verb, "recognizemode: confused, 1");
    }
    return 0;
}

// ---------------------------------------------------------------- scans

namespace {

// The mode at bq assembled from the upward field below and the downward field above the
// interface where the two agree best; false when they agree nowhere.
bool matchedpolish(Mode& m, double bq)
{
    // In a wide structure whose field decays by many orders of magnitude towards both
    // sides, the upward sweep carries the error of bq up as a growing exponential, and
    // the downward sweep carries it down, so that either version jumps at an interface
    // even at the closest double. Here the mode is assembled from the upward field below
    // an interface and the downward field above it, each exact at its own side, matched
    // at the interface where the two solutions agree best: where the normalised
    // Wronskian
    //   W = |phi_u q_d - phi_d q_u| / (|(phi_u, q_u)| |(phi_d, q_d)|),  q = w phi' / (w g),
    // w = 1 (TE) or inve (TM) and w g of the upper piece, the sine of the phase mismatch
    // of the two solutions, is smallest.
    const int n = m.N;
    if (n < 3) return false;
    m.polish(bq);
    m.travres(bq);
    std::vector<SmPiece> up(m.piece, m.piece + n);
    m.revtravres(bq);
    const bool tm = (m.pol == TM);
    int best = -1;
    double bestw = 0.0, scale = 0.0;
    for (int k = 0; k + 1 < n; ++k) {
        const double x = m.wg.hx(k);
        const SmPiece& pu = up[k];
        const SmPiece& pd = m.piece[k + 1];
        const double gw = (tm ? pd.inve : 1.0) * pd.g;
        const double fu = pu.bfld(x), fd = pd.bfld(x);
        const double qu = (tm ? pu.inve : 1.0) * pu.bder(x) / gw;
        const double qd = (tm ? pd.inve : 1.0) * pd.bder(x) / gw;
        const double den = std::hypot(fu, qu) * std::hypot(fd, qd);
        if (!(den > 0.0) || !std::isfinite(den)) continue;
        const double w = std::fabs(fu * qd - fd * qu) / den;
        if (best < 0 || w < bestw) {
            best = k;
            bestw = w;
            // The scale that makes the larger of the two quantities continuous.
            scale = (std::fabs(fu) >= std::fabs(qu)) ? fd / fu : qd / qu;
        }
    }
    if (best < 0 || !(bestw < VOSKO_DISCERRTOL) || !std::isfinite(scale)) return false;
    for (int l = 0; l <= best; ++l) {
        up[l].A *= scale;
        up[l].B *= scale;
        m.piece[l] = up[l];
    }
    // Unit maximum first, so that normalize meets a power of order one.
    m.setmaxF();
    if (!(m.maxF > 0.0) || !std::isfinite(m.maxF)) return false;
    for (int l = 0; l < n; ++l) {
        m.piece[l].A /= m.maxF;
        m.piece[l].B /= m.maxF;
    }
    m.setfieldmap();
    m.normalize(1.0);
    m.classify();
    m.setids();
    return m.checkcontinuity() < VOSKO_DISCERRTOL;
}

// Localises the root bracketed by (bql, bqu), polishes m there and tells whether the
// field is continuous at every interface (jumps below VOSKO_DISCERRTOL of its maximum).
// A root that fails with the usual tolerance is refined to neighbouring doubles, and then
// assembled from both sweeps (matchedpolish); a sign change that is no mode fails all.
bool acceptroot(Mode& m, double bql, double bqu)
{
    m.polish(m.localize(bql, bqu, bqTol(bql)));
    if (m.checkcontinuity() < VOSKO_DISCERRTOL) return true;
    // In a thick slab the residual varies so fast with bq that the root tolerance itself
    // leaves a jump above the limit (about 1e-6 for TM modes of a slab 1e4 um thick).
    const double bq = m.localize(bql, bqu, 0.0);
    m.polish(bq);
    if (m.checkcontinuity() < VOSKO_DISCERRTOL) return true;
    return matchedpolish(m, bq);
}

using modesearch::ScanKind;
using slabdetail::NSAMPLES;
using slabdetail::scanresidual;
using slabdetail::scanresiduals;

// The residuals of the samples of one scan, in the order the scan asks for them: where
// the trial mode allows it, the next NSAMPLES samples are evaluated together when the
// first of them is asked for (the later samples are taken as the scan forms them: by
// repeated subtraction of the step, or as bqmax - k step). Evaluating ahead changes
// nothing: the residual reads only the layers of the trial mode, which the filing of a
// root between two samples leaves as they are.
class SampleResiduals
{
public:
    SampleResiduals(const Mode& m, ScanKind kind, double bqmin, double bqmax, double step)
        : m_(m), counted_(kind == ScanKind::COUNTED), bqmin_(bqmin), bqmax_(bqmax), step_(step)
    {
    }
    // The sample after t, the k-th of the scan.
    double next(double t, long k) const { return counted_ ? t - step_ : bqmax_ - (k + 1) * step_; }
    // The residual at the k-th sample t.
    double at(double t, long k)
    {
        if (i_ < n_) return res_[i_++];
        n_ = i_ = 0;
        double bq[NSAMPLES];
        bq[0] = t;
        for (int j = 1; j < NSAMPLES; ++j) {
            bq[j] = next(bq[j - 1], k + j - 1);
            if (!(bq[j] >= bqmin_)) return scanresidual(m_, t);
        }
        if (!scanresiduals(m_, bq, res_)) return scanresidual(m_, t);
        n_ = NSAMPLES;
        i_ = 1;
        return res_[0];
    }

private:
    const Mode& m_;
    bool counted_;
    double bqmin_, bqmax_, step_;
    double res_[NSAMPLES];
    int n_ = 0, i_ = 0;
};

}  // namespace

namespace modesearch {

int scan(Mode& m, RootFiler& filer, ScanKind kind, double bqmin, double bqmax, double sf, int sm,
         Dmatrix& susp, int& nsc, int lfsc)
{
    if (bqmin >= bqmax) return 0;
    if (bqmax - bqmin < bqSep(bqmax)) return 0;
    const bool counted = (kind == ScanKind::COUNTED);
    int lop = 0;
    if (counted) {
        lop = m.nummodesabove(bqmax - bqTol(bqmax));
        if (lop >= m.nummodesabove(bqmin + bqTol(bqmin))) return 0;
    }

    double step = (bqmax - bqmin) / (counted ? std::pow(10.0, sf + 1.0) : 10.0 * std::pow(10.0, sf));
    if (step < bqTol(bqmax)) step = bqTol(bqmax);
    if (step < bqTol(bqmin)) step = bqTol(bqmin);

    // u, fu: the previous sample; p, fe: the one before.
    double u = bqmax;
    double fu = m.travres(u);
    double fe = fu;
    double p = u;
    int r = 0;
    double t = bqmax - step;
    SampleResiduals samples(m, kind, bqmin, bqmax, step);
    for (long k = 1; t >= bqmin; ++k) {
        const double ft = samples.at(t, k);
        if (ft * fu <= 0.0 && acceptroot(m, t, u)) {
            r = filer.file(m, lop);
            if (r != 0 && sm == 1) return r;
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
        t = samples.next(t, k);
    }
    return counted ? r : 0;
}

int scanwithrescans(Mode& m, RootFiler& filer, ScanKind kind, double bqmin, double bqmax,
                    double sf, int sm, int lfsc)
{
    Dmatrix susp(100, 2);
    int nsc = 0;
    int total = scan(m, filer, kind, bqmin, bqmax, sf, sm, susp, nsc, 1);
    if (total > 0) return total;
    if (lfsc != 0) {
        while (nsc > 0) {
            const double a = susp(nsc - 1, 0);
            const double b = susp(nsc - 1, 1);
            --nsc;
            total += scan(m, filer, kind, a, b, sf, sm, susp, nsc, 0);
            if (sm == 1 && total > 0) break;
        }
    }
    return total;
}

}  // namespace modesearch

int trap(ModeArray& ma, Mode& m, double bqmin, double bqmax, double sf, int sm, Dvector& bqf,
         Ivector& found, Dmatrix& susp, int& nsc, int lfsc, int verb)
{
    CountedFiler filer(ma, bqf, found, verb);
    return modesearch::scan(m, filer, modesearch::ScanKind::COUNTED, bqmin, bqmax, sf, sm, susp,
                            nsc, lfsc);
}

int trap(ModeArray& ma, Mode& m, double bqmin, double bqmax, double sf, int sm, int lfsc,
         Dvector& bqf, Ivector& found, int verb)
{
    CountedFiler filer(ma, bqf, found, verb);
    return modesearch::scanwithrescans(m, filer, modesearch::ScanKind::COUNTED, bqmin, bqmax, sf,
                                       sm, lfsc);
}

// ---------------------------------------------------------------- counted search

namespace modesearch {

int countedscan(ModeArray& ma, Mode& m, double bqmin, double bqmax, int verb)
{
    // The node count of the trial field says which orders lie in the interval; one scan
    // files the modes by order. A free order slot then means a mode that the scan missed
    // (a close pair, a root near an end of the range): the gap between its filed
    // neighbours and the stretches next to them are rescanned with ever finer steps.
    const int omin = m.nummodesabove(bqmax - bqTol(bqmax));
    const int omax = m.nummodesabove(bqmin + bqTol(bqmin));
    if (omin >= omax) return NO_ORDERS;

    Ivector found(omax);
    found.init(0);
    Dvector bqf(omax);
    bqf.init(0.0);
    trap(ma, m, bqmin, bqmax, 2.0, 0, 1, bqf, found, verb);

    for (;;) {
        // The highest free order, and the bq of its nearest filed neighbours.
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

        // The gap, the stretches next to the filed neighbours, the ends of the range.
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

void missingmode(Mode& m, const Waveguide& wg, double bqmin, double bqmax, int order,
                 const ModeArray* found)
{
    std::fprintf(stderr, " T%c%d ?\n", polCHR(m.pol), order);
    m.travresinspect(bqmin, bqmax);
    wg.write(stderr);
    wg.diagplot('e', 'r');
    if (!found) return;
    for (int i = 0; i < found->num; ++i) {
        std::fprintf(stderr, " < %s > ", found->mvec[i].ids);
        found->mvec[i].writeprofile(dig10(i), dig1(i));
    }
}

bool openslabband(const Waveguide& wg, double& bqmin, double& bqmax)
{
    const double k0 = TWOPI / wg.lambda;
    const double bqup = k0 * k0 * wg.defaultepseffmax();
    const double bqlo = k0 * k0 * wg.defaultepseffmin();
    if (bqmax > bqup) bqmax = bqup;
    if (bqmin < bqlo) bqmin = bqlo;
    return !(bqmin + bqSep(bqmin) > bqmax);
}

}  // namespace modesearch

// ---------------------------------------------------------------- split recursion

namespace {

using modesearch::SearchProblem;
using modesearch::SearchSetup;

// The weights of the two parts of a split of wg at layer sl, aligned with the layers that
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

// Base case of the slab search: one trial mode over the whole range, the counted scan,
// and the diagnostics of an order that no scan finds.
void basesearch(const SearchSetup& s, const SearchProblem& p, double bqmin, double bqmax,
                ModeArray& ma)
{
    if (p.bdtb == OPEN && p.bdtt == OPEN && !modesearch::openslabband(p.wg, bqmin, bqmax)) return;

    Mode m = (s.nstd == 1) ? Mode(p.wg, p.ec, p.bdtb, p.bpb, p.bdtt, p.bpt)
                           : Mode(p.wg, p.bdtb, p.bpb, p.bdtt, p.bpt, s.pol);
    const int miss = modesearch::countedscan(ma, m, bqmin, bqmax, s.verb);
    if (miss == modesearch::NO_ORDERS) return;
    if (miss >= 0) {
        modesearch::missingmode(m, p.wg, bqmin, bqmax, miss, nullptr);
        voskoerror("findmodes: missing mode");
    }
    ma.sort();
}

// Search of a sub-problem into a fresh set, merged into ma; special = 2 marks the modes
// of a part whose fields do not reach the rest of the structure.
void subsearch(const SearchSetup& s, const SearchProblem& p, double bqmin, double bqmax,
               ModeArray& ma, bool decoupled)
{
    ModeArray sm;
    modesearch::splitsearch(s, p, bqmin, bqmax, sm);
    if (decoupled)
        for (int j = 0; j < sm.num; ++j) sm.mvec[j].special = 2;
    ma.merge(sm);
}

// Split at the bottom (bottom set) or top wall, whose decoupling level is bqw: above it
// the modes are those with that side open, below it the whole problem is searched again.
// false, and nothing searched, when the level leaves no room above it.
bool farwallsplit(const SearchSetup& s, const SearchProblem& p, double bqmin, double bqmax,
                  ModeArray& ma, bool bottom, double bqw)
{
    if (bqw < bqmin) bqw = bqmin;
    if (!(bqmax > bqw + bqSep(bqw))) return false;
    const char side = bottom ? 'l' : 'u';
    const char upshort[3] = {side, '^', '\0'}, uplabel[4] = {side, '^', ' ', '\0'};
    const char loshort[3] = {side, '_', '\0'}, lolabel[4] = {side, '_', ' ', '\0'};
    mark(s.verb, upshort, uplabel);
    const SearchProblem open = bottom ? SearchProblem{p.wg, OPEN, -OUTER_EXTENT, p.bdtt, p.bpt, p.ec}
                                      : SearchProblem{p.wg, p.bdtb, p.bpb, OPEN, OUTER_EXTENT, p.ec};
    subsearch(s, open, bqw, bqmax, ma, true);
    if (bqmin < bqw - bqSep(bqw)) {
        mark(s.verb, loshort, lolabel);
        subsearch(s, p, bqmin, bqw, ma, false);
    }
    ma.sort();
    return true;
}

// Symmetric profile with open sides or equal walls placed symmetrically: the symmetric
// modes are those of the lower half with a LIMN wall in the centre of the central layer
// cl, the antisymmetric ones those with a LIMD wall there.
void mirrorsplit(const SearchSetup& s, const SearchProblem& p, int cl, double bqmin,
                 double bqmax, ModeArray& ma)
{
    Waveguide wg0, wg1;
    p.wg.split(cl, wg0, wg1);
    Dvector ec0 = p.ec, ec1;
    if (s.nstd == 1) splitweights(p.wg, p.ec, cl, ec0, ec1);
    const double c = 0.5 * (p.wg.hx(cl - 1) + p.wg.hx(cl));

    mark(s.verb, "s", "sym ");
    {
        ModeArray sm;
        modesearch::splitsearch(s, SearchProblem{wg0, p.bdtb, p.bpb, LIMN, c, ec0}, bqmin, bqmax,
                                sm);
        // A mode of a decoupled part with an open top belongs to the lower half alone;
        // its twin of the upper half comes from the antisymmetric search.
        for (int j = 0; j < sm.num; ++j) {
            Mode& md = sm.mvec[j];
            if (!(md.special == 2 && md.bdt_t == OPEN)) md.expand();
        }
        ma.merge(sm);
    }
    mark(s.verb, "a", "asy ");
    {
        ModeArray sm;
        modesearch::splitsearch(s, SearchProblem{wg0, p.bdtb, p.bpb, LIMD, c, ec0}, bqmin, bqmax,
                                sm);
        for (int j = 0; j < sm.num; ++j) {
            Mode& md = sm.mvec[j];
            if (md.special == 2 && md.bdt_t == OPEN)
                md.mirror(c);
            else
                md.expand();
        }
        ma.merge(sm);
    }
    ma.sort();
}

// Decoupling at the inner layer sl above the level bqd: the parts below and above it are
// searched alone, the remainder below bqd on the whole structure.
void decouplingsplit(const SearchSetup& s, const SearchProblem& p, int sl, double bqd,
                     double bqmin, double bqmax, ModeArray& ma)
{
    const int nx = p.wg.nx;
    Waveguide wga, wgb;
    p.wg.split(sl, wga, wgb);
    Dvector eca = p.ec, ecb = p.ec;
    if (s.nstd == 1) splitweights(p.wg, p.ec, sl, eca, ecb);

    if (s.verb >= 2)
        std::fprintf(stderr, "d^(0, %d) ", sl);
    else
        mark(s.verb, "d-", "");
    subsearch(s, SearchProblem{wga, p.bdtb, p.bpb, OPEN, OUTER_EXTENT, eca}, bqd, bqmax, ma, true);
    if (s.verb >= 2)
        std::fprintf(stderr, "d^(%d, %d) ", sl, nx + 1);
    else
        mark(s.verb, "d+", "");
    subsearch(s, SearchProblem{wgb, OPEN, -OUTER_EXTENT, p.bdtt, p.bpt, ecb}, bqd, bqmax, ma, true);
    if (bqmin + bqSep(bqmin) < bqd) {
        if (s.verb >= 2)
            std::fprintf(stderr, "d_(0, %d) ", nx + 1);
        else
            mark(s.verb, "dr", "");
        subsearch(s, p, bqmin, bqd, ma, false);
    }
    ma.sort();
}

}  // namespace

void modesearch::splitsearch(const SearchSetup& s, const SearchProblem& p, double bqmin,
                         double bqmax, ModeArray& ma)
{
    if (bqmin + bqSep(bqmax) > bqmax) return;
    const Waveguide& wg = p.wg;
    const int nx = wg.nx;
    const double k0 = TWOPI / wg.lambda;

    const int cl = wg.checksymmetry();
    if (1 < cl && cl < nx &&
        ((p.bdtb == OPEN && p.bdtt == OPEN) ||
         (p.bdtb != OPEN && p.bdtb == p.bdtt &&
          std::fabs(wg.hx(nx) + wg.hx(0) - (p.bpb + p.bpt)) <= SAMEPOS))) {
        mirrorsplit(s, p, cl, bqmin, bqmax, ma);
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
        decouplingsplit(s, p, sl, bqd, bqmin, bqmax, ma);
        return;
    }

    // A bottom wall far below the layers: modes above its decoupling level do not feel
    // it and are those of the structure with an open bottom. The same for a far top wall.
    if (p.bdtb != OPEN && farwallsplit(s, p, bqmin, bqmax, ma, true, k0 * k0 * wg.lbdecepseff(p.bpb)))
        return;
    if (p.bdtt != OPEN && farwallsplit(s, p, bqmin, bqmax, ma, false, k0 * k0 * wg.ubdecepseff(p.bpt)))
        return;

    s.base(s, p, bqmin, bqmax, ma);
}

void findmodes(const Waveguide& wg, Polarization pol, Boundary_type bdtb, double bpb,
               Boundary_type bdtt, double bpt, double bqmin, double bqmax, ModeArray& ma,
               int verb, int nstd, const Dvector& ec)
{
    modesearch::splitsearch(modesearch::SearchSetup{pol, verb, nstd, basesearch},
                            modesearch::SearchProblem{wg, bdtb, bpb, bdtt, bpt, ec}, bqmin, bqmax,
                            ma);
}

void findmodes(const Waveguide& wg, Polarization pol, Boundary_type bdtb, double bpb,
               Boundary_type bdtt, double bpt, double bqmin, double bqmax, ModeArray& ma,
               int verb)
{
    findmodes(wg, pol, bdtb, bpb, bdtt, bpt, bqmin, bqmax, ma, verb, 0, Dvector());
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
    // A window of a whole number of half wavelengths puts one mode at its cutoff.
    const double bqc = cutoffbq(k0, wg.eps(0));
    auto offband = [bqc](double bq) { return std::fabs(bq) < bqc ? bqc : bq; };
    // Standing waves with z half periods across the window.
    for (int z = 1; z <= mnm - 1; ++z) {
        const double zg = z * gamma;
        m.polish(offband(bq0 - zg * zg));
        ma.add(m);
        filedmark(m, verb, ".");
    }
    if (bdt == LIMN) {
        m.polish(offband(bq0));
    } else {
        const double zg = mnm * gamma;
        m.polish(offband(bq0 - zg * zg));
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
        findmodes(wg, pol, OPEN, -OUTER_EXTENT, OPEN, OUTER_EXTENT, bqmin, bqmax, ma, verb);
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
            std::fprintf(stderr, ", theta = %.4g\n", std::acos(m.neff / wg.n(1)) * DEG_PER_RAD);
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

namespace {

// Lower end of the search range of the mnm highest modes of the slab between walls
// (trial mode m, window width w): a bq with mnm modes above it by the node count of m.
// The lowest level k0^2 eps_min of the slab is the start; when fewer modes lie above it,
// the bound steps down from the free-space estimate k0^2 eps_min - (mnm pi / w)^2 until
// mnm or more modes lie above it, and then bisects the bracket.
double spectrumbound(Mode& m, const Waveguide& wg, double k0, double w, int mnm)
{
    double elow = wg.eps(0);
    for (int l = 1; l <= wg.nx + 1; ++l) {
        if (wg.eps(l) < elow) elow = wg.eps(l);
    }
    double bqu = k0 * k0 * elow + bqTol(k0 * k0 * elow);
    int zu = m.nummodesabove(bqu);
    if (zu >= mnm) return bqu;
    double bql = k0 * k0 * elow - static_cast<double>(mnm) * mnm * PISQ / (w * w);
    int zl = m.nummodesabove(bql);
    while (zl < mnm) {
        const double d = 0.01 * std::fabs(bql);
        bql -= (d > 10.0) ? d : 10.0;
        zl = m.nummodesabove(bql);
    }
    if (zl == mnm) return bql;
    // Bisect for a bound with exactly mnm modes above it. Two modes closer than any
    // bracket can resolve leave no such bound: then the lower end, with more than mnm
    // modes above it, is taken and the surplus trimmed.
    double bqmin = bql;
    for (int it = 0; it < 200; ++it) {
        if (zl < mnm || zu > mnm) voskoerror("modespectrum: confused");
        if (bqu - bql < bqTol(0.5 * (bql + bqu))) break;
        const double b = 0.5 * (bql + bqu);
        const int z = m.nummodesabove(b);
        if (z == mnm) return b;
        if (z < mnm) {
            bqu = b;
            zu = z;
        } else {
            bql = b;
            zl = z;
            bqmin = bql;
        }
    }
    return bqmin;
}

}  // namespace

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
        const double bqmin = spectrumbound(m, wg, k0, cw.x1 - cw.x0, mnm);
        const double bqmax = k0 * k0 * emax;
        ma.clear();
        findmodes(wg, pol, bt, cw.x0, bt, cw.x1, bqmin, bqmax, ma, verb);
    }

    if (ma.num > mnm) {
        ma.sort();
        while (ma.num > mnm) ma.remove(ma.num - 1);
    }

    // nlmax is the largest permittivity of a special profile.
    const double nmax = wg.special ? std::sqrt(nlmax > 1.0 ? nlmax : 1.0) : nlmax;
    // Modes of the search at their cutoff; the box modes of a uniform medium come out of
    // freespacemodes already off it, with the same band.
    const double bqc = cutoffbq(k0, emax);

    for (int j = 0; j < ma.num; ++j) {
        Mode& m = ma.mvec[j];
        if (m.special == 0 && m.ord != j) {
            std::fprintf(stderr, "\nFound: \n");
            for (int i = 0; i < ma.num; ++i)
                std::fprintf(stderr, "%d: %s, bq = %g\n", i, ma.mvec[i].ids, ma.mvec[i].betaq);
            voskoerror("modespectrum: mode set corrupted (1)");
        }
        if (std::fabs(m.betaq) < bqc) offcutoff(m, bqc);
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

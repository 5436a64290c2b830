// Floquet-Bloch mode solver.
//
// One period (segments 1 .. N between h0 = hz[0] and hN = hz[N]) is discretised by
// bidirectional eigenmode propagation and reduced to its scattering blocks: with f0 the
// forward amplitudes at h0 and bN the backward amplitudes at hN (modes' own
// normalisation), the period sends out
//     forward at hN:   kff f0 + kfb bN,
//     backward at h0:  kbf f0 + kbb bN.
// A Bloch mode with field(z + L) = l field(z) has forward l f0 at hN and backward bN / l
// at h0, so
//     [[kff, kfb], [0, I]] v = l [[I, 0], [kbf, kbb]] v,   v = [f0; bN],
// a general eigenproblem of order 2n, solved as the ordinary one of
// B = [[I, 0], [kbf, kbb]]^-1 [[kff, kfb], [0, I]]. Each eigenvalue gives the Bloch
// propagation constant beta = -arg(l) / L in [-pi/L, pi/L) (time dependence
// exp(i omega t): l = exp(-i beta L)).

#include <cmath>
#include <cstdio>
#include <vector>

#include <Eigen/LU>

#include "bep/bepprep.h"
#include "bep/fbmode.h"
#include "numerics/eigenconv.h"
#include "numerics/physconst.h"
#include "slab/vosko.h"
#include "structure/segwg.h"

int FBNUMMXMIN = 20;
double FBMAXATTLVL = 0.02;
double FBVOPLVL = 1e-4;

namespace {

// A candidate whose net power is below this fraction of the larger of the largest net
// power of all candidates and its own outgoing power (left plus right) carries no net
// power: a standing or evanescent Bloch wave, which unit-power scaling cannot normalise.
const double FBZEROPOWREL = 1e-6;
// Largest relative residual of the Bloch condition in the period's blocks,
// ||Bl v - l Br v|| / (||Bl v|| + |l| ||Br v||), of the eigenpairs with e^-1 < |l| < e.
// Above it the eigenproblem has lost its accuracy: B holds the inverse of kbb, which
// grows like exp(kappa L) with the decay constant kappa of the most evanescent mode, so
// that beyond kappa L of about 35 rounding swamps the propagating part.
const double FBMAXRESIDUAL = 1e-6;
// The radiation of a candidate is measured on two lines parallel to the layers, this
// fraction (80 %) of the way from the outer boundaries of the layers to the window edges.
const double FBRADLINE = 0.8;

using bepdetail::Prep;

// ceil(0.9 nummx), the number of modes of the next attempt, in integer arithmetic.
int reduced(int nummx)
{
    return (9 * nummx + 9) / 10;
}

// a x + b y.
Cvector mult2(const Cmatrix& a, const Cvector& x, const Cmatrix& b, const Cvector& y)
{
    Cvector r = mult(a, x);
    r.addeq(mult(b, y));
    return r;
}

// Relative residual of the Bloch condition for the eigenpair (l, [f0; bN]) with the
// period's outputs fout = kff f0 + kfb bN (forward at hN) and bout = kbf f0 + kbb bN
// (backward at h0): ||Bl v - l Br v|| / (||Bl v|| + |l| ||Br v||), Bl v = [fout; bN],
// Br v = [f0; bout].
double blochresidual(const Complex& l, const Cvector& f0, const Cvector& bN, const Cvector& fout,
                     const Cvector& bout)
{
    double r = 0.0, a = 0.0, b = 0.0;
    for (int i = 0; i < f0.nel; ++i) {
        r += (fout(i) - l * f0(i)).sqabs() + (bN(i) - l * bout(i)).sqabs();
        a += fout(i).sqabs() + bN(i).sqabs();
        b += f0(i).sqabs() + bout(i).sqabs();
    }
    return std::sqrt(r) / (std::sqrt(a) + l.abs() * std::sqrt(b));
}

// Power carried by the propagating modes of ma with amplitudes a (unit-power modes).
double proppower(const ModeArray& ma, const Cvector& a)
{
    double p = 0.0;
    for (int i = 0; i < ma.num && i < a.nel; ++i)
        if (ma(i).ppt == PROPAG) p += a(i).sqabs();
    return p;
}

// Radiation modes of a z-profile of the period (one layer of every segment 1 .. N)
// between walls at the period ends: propagating modes of both wall types, LIMD first.
ModeArray radiationmodes(const Circuit& tst, int row, int N, Polarization pol, Interval hcw,
                         int nummx)
{
    Dvector hz(N - 1);
    for (int i = 0; i < N - 1; ++i) hz(i) = tst.hz(i + 1);
    Dvector nv(N);
    for (int s = 1; s <= N; ++s) nv(s - 1) = tst.n(row, s);
    Waveguide w(N - 2, hz, tst.lambda, nv);
    w.special = tst.special;  // permittivity values stay permittivities
    ModeArray md, mn;
    modespectrum(w, pol, hcw, LIMD, nummx, md, 1);
    modespectrum(w, pol, hcw, LIMN, nummx, mn, 1);
    md.merge(mn);
    md.restrict2prop();
    return md;
}

// Relative vertical output of the Bloch mode m: power crossing the lines x = lp below and
// x = up above the layers, in the radiation modes lsd and usd of the bottom and top
// z-profiles, relative to the mode's outgoing power at both period ends.
double vertoutput(const FBMode& m, const ModeArray& lsd, const ModeArray& usd, double lp,
                  double up)
{
    const BepField& f = m.fld;
    const int N = f.s.nz;
    Cvector lamp(lsd.num), uamp(usd.num);
    Cmatrix cff, cfb, cbf, cbb;
    for (int s = 1; s <= N; ++s) {
        const Interval iv = f.s.segment(s);
        const Cvector fl = f.f(s, SBLEFT);
        const Cvector br = f.b(s, SBRIGHT);
        lsd.crossoverlap(f(s), lp, iv, cff, cfb, cbf, cbb);
        lamp.addeq(mult2(cbf, fl, cbb, br));
        usd.crossoverlap(f(s), up, iv, cff, cfb, cbf, cbb);
        uamp.addeq(mult2(cff, fl, cfb, br));
    }
    const double nop = f.Pout(SBRIGHT) + f.Pout(SBLEFT);
    return (lamp.sqnorm() + uamp.sqnorm()) / nop;
}

void banner(const SegWgStruct& st, Polarization pol, Interval cw, int Mx, double L,
            double n_min)
{
    const Circuit rc = st.circuit();
    std::fprintf(stderr, "\n------------- FBMode, BEP ------------------------------------------ '11 ---\n");
    std::fprintf(stderr, "T%c  ", polCHR(pol));
    std::fprintf(stderr, "x in (%.10g, %.10g), Mx: %d\n", cw.x0, cw.x1, Mx);
    bannerrule(stderr);
    listcircuit(rc, stderr);
    std::fprintf(stderr, "L: %g  ", L);
    listwavelength(rc, stderr);
    bannerrule(stderr);
    if (FBVOPLVL <= 0.0) {
        std::fprintf(stderr, "guided FBModes: |neff| > %g  ", n_min);
        std::fprintf(stderr, "|beta L / (2 pi)| > %g\n", n_min * L / rc.lambda);
    } else {
        std::fprintf(stderr, "guided FBModes: rel. vert. Output < %g\n", FBVOPLVL);
    }
    bannerrule(stderr);
}

// Input checks, in this order: ordered boundaries, window, period of at least three
// segments whose ends continue into the outer segments, the smallest mode count, and
// room between the walls of the radiation test.
void checkinput(const SegWgStruct& st, Interval cw, int Mx)
{
    st.checkboundaries();
    if (cw.x0 > cw.x1) fbmodeerror("fbmsolve: computational window");
    const int N = st.nz;
    if (N < 3) fbmodeerror("fbmsolve: illegal structure (1)");
    if (!st(1).equal(st(0))) fbmodeerror("fbmsolve: illegal structure (2)");
    if (!st(N).equal(st(0))) fbmodeerror("fbmsolve: illegal structure (3)");
    if (!st(N + 1).equal(st(0))) fbmodeerror("fbmsolve: illegal structure (4)");
    if (Mx < FBNUMMXMIN) fbmodeerror("fbmsolve: Mx < FBNUMMXMIN");
    // The radiation test expands fields along z between walls at the period ends, which
    // must lie more than 0.001 outside the inner boundaries hz[1] and hz[N-1] (the same
    // comparison as the spectrum between walls makes, so that no structure passes here
    // and fails there).
    if (FBVOPLVL > 0.0 && (st.hz(0) >= st.hz(1) - 0.001 || st.hz(N) <= st.hz(N - 1) + 0.001))
        fbmodeerror("fbmsolve: illegal structure (5): segments 1 and N must be longer than 0.001");
}

// n_min = sqrt(e_min), e_min the largest of 1 and the outer-layer permittivities of all
// segments: a guided Bloch mode has |neff| above it.
double guidedlevel(const SegWgStruct& st)
{
    double e_min = 1.0;
    for (int s = 0; s <= st.nz + 1; ++s) {
        const double e = st(s).defaultepseffmin();
        if (e > e_min) e_min = e;
    }
    return std::sqrt(e_min);
}

// The scattering blocks of the whole period, from the left end of segment 1 (h0) to the
// right end of segment N (hN): k = diag(t_out) K diag(t_in) with the end factors T1, TN.
struct PeriodBlocks {
    Cmatrix kff, kfb, kbf, kbb;
};

PeriodBlocks periodblocks(const Prep& p)
{
    return {diagmult(diagmult(p.tN, p.kff), p.t1), diagmult(diagmult(p.tN, p.kfb), p.tN),
            diagmult(diagmult(p.t1, p.kbf), p.t1), diagmult(diagmult(p.t1, p.kbb), p.tN)};
}

// B = Br^-1 Bl: top rows [kff, kfb], bottom rows kbb^-1 [-kbf kff, I - kbf kfb]. False
// when B is not finite: a singular kbb (its evanescent entries exp(-kappa L) flushed to
// zero) leaves Inf or NaN, and there is no eigensolution then.
bool blochmatrix(const PeriodBlocks& k, Cmatrix& B)
{
    const int n = k.kff.r;
    const E_Cmatrix ekff = convEo(k.kff), ekfb = convEo(k.kfb), ekbf = convEo(k.kbf);
    E_Cmatrix rhs(n, 2 * n);
    rhs.leftCols(n).noalias() = -ekbf * ekff;
    rhs.rightCols(n) = E_Cmatrix::Identity(n, n);
    rhs.rightCols(n).noalias() -= ekbf * ekfb;
    E_Cmatrix eb(2 * n, 2 * n);
    eb.topLeftCorner(n, n) = ekff;
    eb.topRightCorner(n, n) = ekfb;
    eb.bottomRows(n) = Eigen::PartialPivLU<E_Cmatrix>(convEo(k.kbb)).solve(rhs);
    const bool finite = eb.allFinite();
    B = convEo(eb);
    return finite;
}

// An eigenvalue that passed the filters, with its net power.
struct Candidate {
    int k;        // index of the eigenvalue
    Complex l;    // the eigenvalue
    double P;     // net power of the unscaled eigenvector field along +z
    double nop;   // its outgoing power, left plus right
    double res;   // relative residual of the Bloch condition
};

// How many eigenvalues each test rejected, for the log: a solve that keeps nothing then
// says whether the spectrum held no candidate (a stop band) or the tests removed them.
struct Tally {
    int eigen = 0;      // eigenvalues
    int att = 0;        // | |l| - 1 | >= FBMAXATTLVL
    int index = 0;      // |neff| <= n_min (index filter, FBVOPLVL <= 0)
    int beta0 = 0;      // |neff| <= 1e-9
    int nopower = 0;    // no net power to scale to unit power
    int vertical = 0;   // relative vertical output >= FBVOPLVL (radiation test)
    int kept = 0;
};

void logtally(const Tally& t)
{
    std::fprintf(stderr, "Eigenvalues: %d, rejected by attenuation: %d, ", t.eigen, t.att);
    if (FBVOPLVL <= 0.0) std::fprintf(stderr, "index: %d, ", t.index);
    std::fprintf(stderr, "beta 0: %d, zero net power: %d, ", t.beta0, t.nopower);
    if (FBVOPLVL > 0.0) std::fprintf(stderr, "vert. output: %d, ", t.vertical);
    std::fprintf(stderr, "kept: %d.\n", t.kept);
}

// The Bloch condition's residual for every eigenpair near the unit circle (a mode that
// should have |l| = 1 but was pushed off it by lost accuracy shows up here as well; the
// worst in worstres), then the filters on the eigenvalue and the net power P = P_right -
// P_left of the unscaled field (largest |P| in Pmax).
std::vector<Candidate> candidates(const Cvector& ev, const Cmatrix& B, const PeriodBlocks& pk,
                                  const ModeArray& ms0, const ModeArray& msN1, double n_min,
                                  double L, double lambda, double& Pmax, double& worstres,
                                  Tally& tally)
{
    const int n = pk.kff.r;
    const double k0 = TWOPI / lambda;
    std::vector<Candidate> cand;
    Pmax = 0.0;
    worstres = 0.0;
    tally.eigen = ev.nel;
    for (int k = 0; k < ev.nel; ++k) {
        const Complex l = ev(k);
        const double al = l.abs();
        if (!(std::fabs(std::log(al)) < 1.0)) {
            ++tally.att;
            continue;
        }
        const Cvector v = B.col(k);
        const Cvector f0 = v.subvector(n, 0);
        const Cvector bN = v.subvector(n, n);
        const Cvector fout = mult2(pk.kff, f0, pk.kfb, bN);  // forward at hN
        const Cvector bout = mult2(pk.kbf, f0, pk.kbb, bN);  // backward at h0
        const double res = blochresidual(l, f0, bN, fout, bout);
        if (!(res <= worstres)) worstres = res;

        if (!(std::fabs(al - 1.0) < FBMAXATTLVL)) {
            ++tally.att;
            continue;
        }
        if (FBVOPLVL <= 0.0 && !(std::fabs(l.args() / TWOPI) > n_min * L / lambda)) {
            ++tally.index;
            continue;
        }
        if (std::fabs(-l.args() / L / k0) <= 1e-9) {
            ++tally.beta0;
            continue;
        }
        const double pr = proppower(msN1, fout), pl = proppower(ms0, bout);
        Candidate c{k, l, pr - pl, pr + pl, res};
        if (std::fabs(c.P) > Pmax) Pmax = std::fabs(c.P);
        cand.push_back(c);
    }
    return cand;
}

// The amplitudes of a Bloch field from its scaled eigenvector [f0; bN] (forward at h0,
// backward at hN) with tf = T1 f0, tb = TN bN: segment 1 backward Kbf tf + Kbb tb, inner
// segment j forward Iff tf + Ifb tb and backward Ibf tf + Ibb tb, segment N forward
// Kff tf + Kfb tb; the outer segments referenced at h0 and hN.
void blochamplitudes(BepField& f, const Cvector& f0, const Cvector& bN, const Prep& p)
{
    const int NB = f.s.nz;
    const Cvector tf = diagmult(p.t1, f0);
    const Cvector tb = diagmult(p.tN, bN);
    // segment 1
    const Cvector b1 = mult2(p.kbf, tf, p.kbb, tb);
    const Cvector b1l = diagmult(p.t1, b1);
    f.setf(1, SBLEFT, f0);
    f.setf(1, SBRIGHT, tf);
    f.setb(1, SBRIGHT, b1);
    f.setb(1, SBLEFT, b1l);
    // inner segments
    for (int j = 2; j <= NB - 1; ++j) {
        const Cvector fj = mult2(p.iff[j], tf, p.ifb[j], tb);
        const Cvector bj = mult2(p.ibf[j], tf, p.ibb[j], tb);
        f.setf(j, SBLEFT, fj);
        f.setf(j, SBRIGHT, diagmult(p.tx[j], fj));
        f.setb(j, SBRIGHT, bj);
        f.setb(j, SBLEFT, diagmult(p.tx[j], bj));
    }
    // segment N
    const Cvector fN = mult2(p.kff, tf, p.kfb, tb);
    const Cvector fNr = diagmult(p.tN, fN);
    f.setf(NB, SBLEFT, fN);
    f.setf(NB, SBRIGHT, fNr);
    f.setb(NB, SBRIGHT, bN);
    f.setb(NB, SBLEFT, tb);
    // outer segments, referenced at h0 and hN
    f.setf(0, SBRIGHT, f0);
    f.setb(0, SBRIGHT, b1l);
    f.setf(NB + 1, SBLEFT, fNr);
    f.setb(NB + 1, SBLEFT, bN);
}

// The Bloch mode of candidate c with the eigenvector v = [f0; bN]: beta = -arg(l) / L,
// its own copy of the period's field, amplitudes scaled by 1/sqrt|P| to unit net power.
FBMode blochmode(const SegWgStruct& st, Polarization pol, const BepField& bfld, const Cvector& v,
                 const Candidate& c, const Prep& prep)
{
    const double L = st.hz(st.nz) - st.hz(0);
    const double k0 = TWOPI / st(0).lambda;
    const int n = v.nel / 2;
    FBMode m;
    m.st = st;
    m.pol = pol;
    m.L = L;
    m.k0 = k0;
    m.beta = -c.l.args() / L;
    m.neff = m.beta / k0;
    m.fld = bfld;
    const double pnf = 1.0 / std::sqrt(std::fabs(c.P));
    Cvector f0 = v.subvector(n, 0);
    Cvector bN = v.subvector(n, n);
    f0.multeq(pnf);
    bN.multeq(pnf);
    blochamplitudes(m.fld, f0, bN, prep);
    return m;
}

// The radiation test: the substrate and cover radiation modes, computed once per attempt
// when the first candidate needs them, and the lines x = lp, up at 80 % of the way from
// the outermost layer boundaries to the window edges.
struct RadiationTest {
    Circuit tst;
    Interval hcw;
    double lp, up;
    ModeArray lsd, usd;
    bool ready = false;

    RadiationTest(const SegWgStruct& st, Interval cw)
        : tst(st.circuit()), hcw(st.hz(0), st.hz(st.nz)),
          lp(tst.hx(0) + FBRADLINE * (cw.x0 - tst.hx(0))),
          up(tst.hx(tst.nx) + FBRADLINE * (cw.x1 - tst.hx(tst.nx)))
    {
    }

    // The relative vertical output of the scaled Bloch mode m.
    double output(const FBMode& m, int N, Polarization pol, int nummx)
    {
        if (!ready) {
            lsd = radiationmodes(tst, 0, N, pol, hcw, nummx);
            usd = radiationmodes(tst, tst.nx + 1, N, pol, hcw, nummx);
            ready = true;
        }
        return vertoutput(m, lsd, usd, lp, up);
    }
};

// One attempt with nummx modes per segment: the discretised period, its blocks, the
// eigenproblem, the candidates and the Bloch modes they give. Returns the number of
// modes (then in ma) or -1 when the eigensolver failed or lost its accuracy, after
// printing the cause; the caller then retries or gives up.
int attempt(const SegWgStruct& st, Polarization pol, Interval cw, int nummx, double n_min,
            FBModeArray& ma)
{
    const int N = st.nz;
    const double L = st.hz(N) - st.hz(0);
    const double lambda = st(0).lambda;
    const double k0 = TWOPI / lambda;
    BepField bfld(st, 0, pol, cw, nummx, 1);
    if (bfld.s.nz < 3) fbmodeerror("fbmsolve: BEP initialization");
    const int NB = bfld.s.nz;

    Prep prep(NB);
    bfld.quepsetup(prep);
    // The outer-interface blocks and inverse overlap matrices are not read here: free
    // them before the eigenproblem (about 24 n^2 complex numbers).
    for (Cmatrix* x : {&prep.m0mbf, &prep.m0mbb, &prep.m0pff, &prep.m0pfb, &prep.d0, &prep.d1,
                       &prep.mNmbf, &prep.mNmbb, &prep.mNpff, &prep.mNpfb, &prep.dN, &prep.dNp})
        *x = Cmatrix();

    const PeriodBlocks pk = periodblocks(prep);
    Cmatrix B;
    const bool finite = blochmatrix(pk, B);

    std::fprintf(stderr, "EVS: ");
    int info = 1;
    Cvector ev;
    if (finite) ev = B.geneigenv(info);
    if (info != 0) return -1;
    std::fprintf(stderr, "Ok.\n");

    double Pmax, worstres;
    Tally tally;
    const std::vector<Candidate> cand =
        candidates(ev, B, pk, bfld(0), bfld(NB + 1), n_min, L, lambda, Pmax, worstres, tally);
    RadiationTest rad(st, cw);

    FBModeArray res;
    for (const Candidate& c : cand) {
        const double nf = -c.l.args() / L / k0;
        const double bl2pi = c.l.args() / TWOPI;
        if (std::fabs(c.P) <= FBZEROPOWREL * std::fmax(Pmax, c.nop)) {
            std::fprintf(stderr,
                         "[%d]  neff = %g  b*L/2/pi = %g  att = %g  zero net power, skipped.\n",
                         c.k, nf, bl2pi, c.l.abs());
            ++tally.nopower;
            continue;
        }
        FBMode m = blochmode(st, pol, bfld, B.col(c.k), c, prep);
        const double p = m.power();
        if (FBVOPLVL <= 0.0) {
            std::fprintf(stderr, "[%d]  neff = %g  b*L/2/pi = %g  att = %g  p = %g", c.k,
                         m.neff, bl2pi, c.l.abs(), p);
            std::fprintf(stderr, std::fabs(B.col(c.k).norm() - 1.0) < 1e-10 ? " .\n" : " ?\n");
        } else {
            const double vopl = rad.output(m, N, pol, nummx);
            if (!(vopl < FBVOPLVL)) {
                ++tally.vertical;
                continue;
            }
            std::fprintf(stderr,
                         "[%d]  neff = %g  b*L/2/pi = %g  att = %g  vopl = %g  p = %g.\n",
                         c.k, m.neff, bl2pi, c.l.abs(), vopl, p);
        }
        std::fprintf(stderr, "     residual: %g\n", c.res);
        res.add(std::move(m));
        ++tally.kept;
    }
    logtally(tally);

    // An eigenpair near the unit circle that misses the Bloch condition of the blocks:
    // the eigenproblem has lost its accuracy, modes may be wrong or missing.
    if (!(worstres <= FBMAXRESIDUAL)) {
        std::fprintf(stderr, "Inaccurate eigenvectors, residual %g > %g: ", worstres,
                     FBMAXRESIDUAL);
        return -1;
    }
    res.sort();
    ma = std::move(res);
    return ma.num;
}

}  // namespace

int fbmsolve(SegWgStruct st, Polarization pol, Interval cw, int Mx, int red, FBModeArray& ma,
             int quiet)
{
    checkinput(st, cw, Mx);
    const double n_min = guidedlevel(st);
    const double L = st.hz(st.nz) - st.hz(0);
    if (quiet != 1) banner(st, pol, cw, Mx, L, n_min);

    // A failed attempt: with red == 1 reduce the number of modes to ceil(0.9 nummx) and
    // try again, else give up.
    int nummx = Mx;
    for (;;) {
        if (nummx < FBNUMMXMIN) {
            std::fprintf(stderr, "Failed: Mx %d < FBNUMMXMIN, no result.\n", nummx);
            return -1;
        }
        const int n = attempt(st, pol, cw, nummx, n_min, ma);
        if (n >= 0) return n;
        if (red != 1) {
            std::fprintf(stderr, "Failed.\n");
            return -1;
        }
        std::fprintf(stderr, "Failed, Mx: %d ", nummx);
        nummx = reduced(nummx);
        std::fprintf(stderr, "-> %d, retry.\n", nummx);
    }
}

int fbmsolve(SegWgStruct st, Polarization pol, Interval cw, int Mx, FBModeArray& ma, int quiet)
{
    return fbmsolve(st, pol, cw, Mx, 1, ma, quiet);
}

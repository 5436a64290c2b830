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

#include "bep/fbmode.h"
#include "numerics/eigenconv.h"
#include "numerics/physconst.h"
#include "slab/vosko.h"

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

const char* const RULE = "----------------------------------------------------------------------------\n";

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
    std::fputs(RULE, stderr);
    std::fprintf(stderr, "    Nx: %d\n", rc.nx);
    std::fprintf(stderr, "    hx: ");
    for (int i = 0; i <= rc.nx; ++i) std::fprintf(stderr, "%6.10g  ", rc.hx(i));
    std::fprintf(stderr, "\n");
    std::fprintf(stderr, "    Nz: %d\n", rc.nz);
    std::fprintf(stderr, "    hz: ");
    for (int i = 0; i <= rc.nz; ++i) std::fprintf(stderr, "%6.10g  ", rc.hz(i));
    std::fprintf(stderr, "\n");
    std::fprintf(stderr, rc.special ? "   eps:\n" : "     n:\n");
    for (int i = rc.nx + 1; i >= 0; --i) {
        std::fprintf(stderr, "layer %d:  ", i);
        for (int j = 0; j <= rc.nz + 1; ++j) std::fprintf(stderr, "%6.10g  ", rc.n(i, j));
        std::fprintf(stderr, "\n");
    }
    std::fprintf(stderr, "L: %g  ", L);
    std::fprintf(stderr, "lambda: %.10g  k0: %g", rc.lambda, TWOPI / rc.lambda);
    std::fprintf(stderr, rc.special ? "  (!)\n" : "\n");
    std::fputs(RULE, stderr);
    if (FBVOPLVL <= 0.0) {
        std::fprintf(stderr, "guided FBModes: |neff| > %g  ", n_min);
        std::fprintf(stderr, "|beta L / (2 pi)| > %g\n", n_min * L / rc.lambda);
    } else {
        std::fprintf(stderr, "guided FBModes: rel. vert. Output < %g\n", FBVOPLVL);
    }
    std::fputs(RULE, stderr);
}

// An eigenvalue that passed the filters, with its net power.
struct Candidate {
    int k;        // index of the eigenvalue
    Complex l;    // the eigenvalue
    double P;     // net power of the unscaled eigenvector field along +z
    double nop;   // its outgoing power, left plus right
    double res;   // relative residual of the Bloch condition
};

}  // namespace

int fbmsolve(SegWgStruct st, Polarization pol, Interval cw, int Mx, int red, FBModeArray& ma,
             int quiet)
{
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

    double e_min = 1.0;
    for (int s = 0; s <= N + 1; ++s) {
        const double e = st(s).defaultepseffmin();
        if (e > e_min) e_min = e;
    }
    const double n_min = std::sqrt(e_min);
    const double h0 = st.hz(0);
    const double hN = st.hz(N);
    const double L = hN - h0;
    const double lambda = st(0).lambda;
    const double k0 = TWOPI / lambda;

    if (quiet != 1) banner(st, pol, cw, Mx, L, n_min);

    int nummx = Mx;
    // A failed attempt: with red == 1 reduce the number of modes to ceil(0.9 nummx) and
    // ask for another attempt, else give up.
    const auto retry = [&]() {
        if (red != 1) {
            std::fprintf(stderr, "Failed.\n");
            return false;
        }
        std::fprintf(stderr, "Failed, Mx: %d ", nummx);
        nummx = reduced(nummx);
        std::fprintf(stderr, "-> %d, retry.\n", nummx);
        return true;
    };
    for (;;) {
        if (nummx < FBNUMMXMIN) {
            std::fprintf(stderr, "Failed: Mx %d < FBNUMMXMIN, no result.\n", nummx);
            return -1;
        }
        BepField bfld(st, 0, pol, cw, nummx, 1);
        if (bfld.s.nz < 3) fbmodeerror("fbmsolve: BEP initialization");
        const int NB = bfld.s.nz;

        std::vector<Cmatrix> Iff(NB), Ifb(NB), Ibf(NB), Ibb(NB);
        std::vector<Cvector> TX(NB);
        Cmatrix m0mbf, m0mbb, m0pff, m0pfb, d0, d1, mNmbf, mNmbb, mNpff, mNpfb, dN, dNp;
        Cmatrix Kff, Kfb, Kbf, Kbb;
        Cvector T1, TN;
        bfld.quepsetup(m0mbf, m0mbb, m0pff, m0pfb, T1, d0, d1, mNmbf, mNmbb, mNpff, mNpfb, TN,
                       dN, dNp, Kff, Kfb, Kbf, Kbb, Iff.data(), Ifb.data(), Ibf.data(),
                       Ibb.data(), TX.data());
        // The outer-interface blocks and inverse overlap matrices are not read here: free
        // them before the eigenproblem (about 24 n^2 complex numbers).
        for (Cmatrix* x : {&m0mbf, &m0mbb, &m0pff, &m0pfb, &d0, &d1, &mNmbf, &mNmbb, &mNpff,
                           &mNpfb, &dN, &dNp})
            *x = Cmatrix();

        // Blocks of the whole period, from the left end of segment 1 (h0) to the right
        // end of segment N (hN).
        const Cmatrix kff = diagmult(diagmult(TN, Kff), T1);
        const Cmatrix kbf = diagmult(diagmult(T1, Kbf), T1);
        const Cmatrix kfb = diagmult(diagmult(TN, Kfb), TN);
        const Cmatrix kbb = diagmult(diagmult(T1, Kbb), TN);
        const int n = kff.r;

        // B = Br^-1 Bl: top rows [kff, kfb], bottom rows kbb^-1 [-kbf kff, I - kbf kfb].
        Cmatrix B;
        bool finite = true;
        {
            const E_Cmatrix ekff = convEo(kff), ekfb = convEo(kfb), ekbf = convEo(kbf);
            E_Cmatrix rhs(n, 2 * n);
            rhs.leftCols(n).noalias() = -ekbf * ekff;
            rhs.rightCols(n) = E_Cmatrix::Identity(n, n);
            rhs.rightCols(n).noalias() -= ekbf * ekfb;
            E_Cmatrix eb(2 * n, 2 * n);
            eb.topLeftCorner(n, n) = ekff;
            eb.topRightCorner(n, n) = ekfb;
            eb.bottomRows(n) = Eigen::PartialPivLU<E_Cmatrix>(convEo(kbb)).solve(rhs);
            // A singular kbb (its evanescent entries exp(-kappa L) flushed to zero) leaves
            // Inf or NaN here: no eigensolution then.
            finite = eb.allFinite();
            B = convEo(eb);
        }

        std::fprintf(stderr, "EVS: ");
        int info = 1;
        Cvector ev;
        if (finite) ev = B.geneigenv(info);
        if (info != 0) {
            if (retry()) continue;
            return -1;
        }
        std::fprintf(stderr, "Ok.\n");

        const ModeArray& ms0 = bfld(0);
        const ModeArray& msN1 = bfld(NB + 1);

        // Residual of the Bloch condition for every eigenpair near the unit circle (a mode
        // that should have |l| = 1 but was pushed off it by lost accuracy shows up here as
        // well); then the filters on the eigenvalue and the net power of the unscaled field.
        std::vector<Candidate> cand;
        double Pmax = 0.0;
        double worstres = 0.0;
        for (int k = 0; k < ev.nel; ++k) {
            const Complex l = ev(k);
            const double al = l.abs();
            if (!(std::fabs(std::log(al)) < 1.0)) continue;
            const Cvector v = B.col(k);
            const Cvector f0 = v.subvector(n, 0);
            const Cvector bN = v.subvector(n, n);
            const Cvector fout = mult2(kff, f0, kfb, bN);  // forward at hN
            const Cvector bout = mult2(kbf, f0, kbb, bN);  // backward at h0
            const double res = blochresidual(l, f0, bN, fout, bout);
            if (!(res <= worstres)) worstres = res;

            if (!(std::fabs(al - 1.0) < FBMAXATTLVL)) continue;
            if (FBVOPLVL <= 0.0 && !(std::fabs(l.args() / TWOPI) > n_min * L / lambda)) continue;
            if (std::fabs(-l.args() / L / k0) <= 1e-9) continue;
            const double pr = proppower(msN1, fout), pl = proppower(ms0, bout);
            Candidate c{k, l, pr - pl, pr + pl, res};
            if (std::fabs(c.P) > Pmax) Pmax = std::fabs(c.P);
            cand.push_back(c);
        }

        // Radiation modes of the substrate and cover z-profiles, computed once per attempt
        // when the first candidate needs them.
        const Circuit tst = st.circuit();
        const Interval hcw(h0, hN);
        const double lp = tst.hx(0) + 0.8 * (cw.x0 - tst.hx(0));
        const double up = tst.hx(tst.nx) + 0.8 * (cw.x1 - tst.hx(tst.nx));
        ModeArray lsd, usd;
        bool radready = false;

        FBModeArray res;
        for (const Candidate& c : cand) {
            const double nf = -c.l.args() / L / k0;
            const double bl2pi = c.l.args() / TWOPI;
            if (std::fabs(c.P) <= FBZEROPOWREL * std::fmax(Pmax, c.nop)) {
                std::fprintf(stderr,
                             "[%d]  neff = %g  b*L/2/pi = %g  att = %g  zero net power, skipped.\n",
                             c.k, nf, bl2pi, c.l.abs());
                continue;
            }
            FBMode m;
            m.st = st;
            m.pol = pol;
            m.L = L;
            m.k0 = k0;
            m.beta = -c.l.args() / L;
            m.neff = m.beta / k0;
            m.fld = bfld;

            const Cvector v = B.col(c.k);
            const double pnf = 1.0 / std::sqrt(std::fabs(c.P));
            Cvector f0 = v.subvector(n, 0);
            Cvector bN = v.subvector(n, n);
            f0.multeq(pnf);
            bN.multeq(pnf);
            const Cvector tf = diagmult(T1, f0);
            const Cvector tb = diagmult(TN, bN);
            BepField& f = m.fld;
            // segment 1
            const Cvector b1 = mult2(Kbf, tf, Kbb, tb);
            const Cvector b1l = diagmult(T1, b1);
            f.setf(1, SBLEFT, f0);
            f.setf(1, SBRIGHT, tf);
            f.setb(1, SBRIGHT, b1);
            f.setb(1, SBLEFT, b1l);
            // inner segments
            for (int j = 2; j <= NB - 1; ++j) {
                const Cvector fj = mult2(Iff[j], tf, Ifb[j], tb);
                const Cvector bj = mult2(Ibf[j], tf, Ibb[j], tb);
                f.setf(j, SBLEFT, fj);
                f.setf(j, SBRIGHT, diagmult(TX[j], fj));
                f.setb(j, SBRIGHT, bj);
                f.setb(j, SBLEFT, diagmult(TX[j], bj));
            }
            // segment N
            const Cvector fN = mult2(Kff, tf, Kfb, tb);
            const Cvector fNr = diagmult(TN, fN);
            f.setf(NB, SBLEFT, fN);
            f.setf(NB, SBRIGHT, fNr);
            f.setb(NB, SBRIGHT, bN);
            f.setb(NB, SBLEFT, tb);
            // outer segments, referenced at h0 and hN
            f.setf(0, SBRIGHT, f0);
            f.setb(0, SBRIGHT, b1l);
            f.setf(NB + 1, SBLEFT, fNr);
            f.setb(NB + 1, SBLEFT, bN);

            const double p = m.power();
            if (FBVOPLVL <= 0.0) {
                std::fprintf(stderr, "[%d]  neff = %g  b*L/2/pi = %g  att = %g  p = %g", c.k,
                             m.neff, bl2pi, c.l.abs(), p);
                std::fprintf(stderr, std::fabs(v.norm() - 1.0) < 1e-10 ? " .\n" : " ?\n");
            } else {
                if (!radready) {
                    lsd = radiationmodes(tst, 0, N, pol, hcw, nummx);
                    usd = radiationmodes(tst, tst.nx + 1, N, pol, hcw, nummx);
                    radready = true;
                }
                const double vopl = vertoutput(m, lsd, usd, lp, up);
                if (!(vopl < FBVOPLVL)) continue;
                std::fprintf(stderr,
                             "[%d]  neff = %g  b*L/2/pi = %g  att = %g  vopl = %g  p = %g.\n",
                             c.k, m.neff, bl2pi, c.l.abs(), vopl, p);
            }
            std::fprintf(stderr, "     residual: %g\n", c.res);
            res.add(std::move(m));
        }

        // An eigenpair near the unit circle that misses the Bloch condition of the blocks:
        // the eigenproblem has lost its accuracy, modes may be wrong or missing.
        if (!(worstres <= FBMAXRESIDUAL)) {
            std::fprintf(stderr, "Inaccurate eigenvectors, residual %g > %g: ", worstres,
                         FBMAXRESIDUAL);
            if (retry()) continue;
            return -1;
        }
        res.sort();
        ma = std::move(res);
        return ma.num;
    }
}

int fbmsolve(SegWgStruct st, Polarization pol, Interval cw, int Mx, FBModeArray& ma, int quiet)
{
    return fbmsolve(st, pol, cw, Mx, 1, ma, quiet);
}

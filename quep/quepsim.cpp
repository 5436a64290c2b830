// Quadridirectional solver: one direct block solve that couples the horizontal and the
// vertical bidirectional field at the four edges of the window, the power-balance test
// and the solver with trials on moved windows.
//
// Each field is reduced by its preparation to the blocks of its outer interfaces and of
// its inner part; the unknowns are
//   f1: forward amplitudes of h's segment 1 at its left end (n_1),
//   bn: backward amplitudes of h's segment N at its right end (n_N),
//   u1, dn: the same for v's segments 1 and N' (n'_1, n'_N'),
// and the cross blocks project the interior of each field onto the outer modes of the
// other along the window edges. All blocks act on the stored (unit-power) amplitudes.

#include <cmath>
#include <cstdio>
#include <vector>

#include <Eigen/LU>

#include "bep/bepprep.h"
#include "numerics/eigenconv.h"
#include "quep/quepfld.h"

namespace {

using bepdetail::Prep;

// The blocks of one prepared field that the Eigen copies replace; the per-segment blocks
// stay for the inner amplitudes.
void release(Prep& p)
{
    for (Cmatrix* m : {&p.m0mbf, &p.m0mbb, &p.m0pff, &p.m0pfb, &p.mNmbf, &p.mNmbb, &p.mNpff,
                       &p.mNpfb, &p.kff, &p.kfb, &p.kbf, &p.kbb})
        *m = Cmatrix();
}

// The eight cross blocks of one field (rows: this field's outer modes, columns: the
// other field's unknowns).
struct Cross
{
    E_Cmatrix r0mbf, r0mbb, r0pff, r0pfb, rNmbf, rNmbb, rNpff, rNpfb;
};

inline E_Cmatrix E(const Cmatrix& a)
{
    return convEo(a);
}

inline E_Cvector E(const Cvector& a)
{
    return convEo(a);
}

// X diag(t).
inline E_Cmatrix cs(const E_Cmatrix& x, const E_Cvector& t)
{
    return x * t.asDiagonal();
}

// Half of the projection R = D_s C: the forward rows (upper) or the backward rows.
void crosshalf(const Cmatrix& d, const E_Cmatrix& c, bool upper, int cols1, E_Cmatrix& xf,
               E_Cmatrix& xb)
{
    const int n = d.r / 2;
    const E_Cmatrix ed = E(d);
    const E_Cmatrix r = (upper ? ed.topRows(n) : ed.bottomRows(n)) * c;
    xf = r.leftCols(cols1);
    xb = r.rightCols(r.cols() - cols1);
}

// Cross blocks of field f (prepared as pf) against the other field o (prepared as po):
// the interior of o projected onto the modes of f's segments 0, 1 (at f's first
// boundary) and N, N+1 (at its last). o's unknowns split after its segment 1's count.
// Prints one "." per group, the last one given by lastmark.
void crossblocks(BepField& f, Prep& pf, BepField& o, Prep& po, Cross& x, const char* lastmark)
{
    const int N = f.s.nz;
    const int c1 = o(1).num;
    const double e0 = f.s.hz(0), eN = f.s.hz(N);
    auto cross = [&](int seg, double pos) {
        return E(o.crossoverlap(f(seg), pos, po.t1, po.tN, po.kff, po.kfb, po.kbf, po.kbb,
                                po.iff.data(), po.ifb.data(), po.ibf.data(), po.ibb.data()));
    };
    E_Cmatrix c = cross(0, e0);
    crosshalf(pf.d0, c, false, c1, x.r0mbf, x.r0mbb);
    fprintf(stderr, ".");
    if (!f(1).equal(f(0))) c = cross(1, e0);
    crosshalf(pf.d1, c, true, c1, x.r0pff, x.r0pfb);
    fprintf(stderr, ".");
    c = cross(N, eN);
    crosshalf(pf.dN, c, false, c1, x.rNmbf, x.rNmbb);
    fprintf(stderr, ".");
    if (!f(N + 1).equal(f(N))) c = cross(N + 1, eN);
    crosshalf(pf.dNp, c, true, c1, x.rNpff, x.rNpfb);
    fprintf(stderr, "%s", lastmark);
    // The inverse overlap matrices are not read again.
    pf.d0 = Cmatrix();
    pf.d1 = Cmatrix();
    pf.dN = Cmatrix();
    pf.dNp = Cmatrix();
}

// The interface blocks, propagation factors and inner blocks of one field in Eigen form.
struct EPrep
{
    E_Cmatrix m0mbf, m0mbb, m0pff, m0pfb, mNmbf, mNmbb, mNpff, mNpfb, kff, kfb, kbf, kbb;
    E_Cvector t1, tN;

    explicit EPrep(Prep& p)
        : m0mbf(E(p.m0mbf)), m0mbb(E(p.m0mbb)), m0pff(E(p.m0pff)), m0pfb(E(p.m0pfb)),
          mNmbf(E(p.mNmbf)), mNmbb(E(p.mNmbb)), mNpff(E(p.mNpff)), mNpfb(E(p.mNpfb)),
          kff(E(p.kff)), kfb(E(p.kfb)), kbf(E(p.kbf)), kbb(E(p.kbb)), t1(E(p.t1)), tN(E(p.tN))
    {
    }
};

// The two block rows of one field: own columns (a: segment 1, b: segment N) and the other
// field's columns (c: its segment 1, d: its segment N), placed at row r0 and columns
// own0, oth0.
void blockrows(const EPrep& p, const Cross& x, E_Cmatrix& q, int r0, int own0, int oth0)
{
    const int n1 = static_cast<int>(p.t1.size()), nN = static_cast<int>(p.tN.size());
    const int o1 = static_cast<int>(x.r0pff.cols()), oN = static_cast<int>(x.r0pfb.cols());
    const E_Cmatrix m0mbbT = cs(p.m0mbb, p.t1);
    const E_Cmatrix mNpffT = cs(p.mNpff, p.tN);

    // Row of segment 1's forward amplitudes.
    q.block(r0, own0, n1, n1) = E_Cmatrix::Identity(n1, n1) -
                                p.m0pfb * (p.m0mbf + m0mbbT * cs(p.kbf, p.t1));
    q.block(r0, own0 + n1, n1, nN) = (p.m0pfb * (m0mbbT * cs(p.kbb, p.tN))) * -1.0;
    q.block(r0, oth0, n1, o1) = x.r0pff - p.m0pfb * x.r0mbf;
    q.block(r0, oth0 + o1, n1, oN) = x.r0pfb - p.m0pfb * x.r0mbb;
    fprintf(stderr, ".");

    // Row of segment N's backward amplitudes.
    const int rN = r0 + n1;
    q.block(rN, own0, nN, n1) = (p.mNmbf * (mNpffT * cs(p.kff, p.t1))) * -1.0;
    q.block(rN, own0 + n1, nN, nN) = E_Cmatrix::Identity(nN, nN) -
                                     p.mNmbf * (p.mNpfb + mNpffT * cs(p.kfb, p.tN));
    q.block(rN, oth0, nN, o1) = x.rNmbf - p.mNmbf * x.rNpff;
    q.block(rN, oth0 + o1, nN, oN) = x.rNmbb - p.mNmbf * x.rNpfb;
}

inline Cvector C(const E_Cvector& a)
{
    return convEo(a);
}

// Amplitudes at the ends of segments 1 and N from the unknowns f1, bn: a1 forward at the
// right end of segment 1, bN backward at the left end of segment N, and through the inner
// part b1 backward at the right end of segment 1, fN forward at the left end of segment N.
struct Ends
{
    E_Cvector a1, bN, b1, fN;

    Ends(const EPrep& p, const E_Cvector& f1, const E_Cvector& bn)
        : a1(p.t1.cwiseProduct(f1)), bN(p.tN.cwiseProduct(bn)), b1(p.kbf * a1 + p.kbb * bN),
          fN(p.kff * a1 + p.kfb * bN)
    {
    }
};

// Outgoing amplitudes of one field from its own unknowns (f1, bn: segment 1 forward at
// the left end, segment N backward at the right end; e their end amplitudes) and the
// other's (c, d).
void outgoing(BepField& f, const EPrep& p, const Cross& x, const E_Cvector& f1,
              const E_Cvector& bn, const Ends& e, const E_Cvector& c, const E_Cvector& d)
{
    const int N = f.s.nz;
    const E_Cvector B0 =
        p.m0mbf * f1 + p.m0mbb * p.t1.cwiseProduct(e.b1) + x.r0mbf * c + x.r0mbb * d;
    const E_Cvector Fout =
        p.mNpfb * bn + p.mNpff * p.tN.cwiseProduct(e.fN) + x.rNpff * c + x.rNpfb * d;
    f.setb(0, SBRIGHT, C(B0));
    f.setf(N + 1, SBLEFT, C(Fout));
}

// Amplitudes of every inner segment of one field.
void inner(BepField& f, const EPrep& p, Prep& pr, const E_Cvector& f1, const E_Cvector& bn,
           const Ends& e)
{
    const int N = f.s.nz;
    const Cvector ca1 = C(e.a1), cbN = C(e.bN);

    f.setf(1, SBLEFT, C(f1));
    f.setf(1, SBRIGHT, ca1);
    f.setb(1, SBRIGHT, C(e.b1));
    f.setb(1, SBLEFT, C(p.t1.cwiseProduct(e.b1)));
    for (int m = 2; m <= N - 1; ++m) {
        const Cvector fl = add(mult(pr.iff[m], ca1), mult(pr.ifb[m], cbN));
        const Cvector br = add(mult(pr.ibf[m], ca1), mult(pr.ibb[m], cbN));
        f.setf(m, SBLEFT, fl);
        f.setf(m, SBRIGHT, diagmult(pr.tx[m], fl));
        f.setb(m, SBRIGHT, br);
        f.setb(m, SBLEFT, diagmult(pr.tx[m], br));
    }
    f.setf(N, SBLEFT, C(e.fN));
    f.setf(N, SBRIGHT, C(p.tN.cwiseProduct(e.fN)));
    f.setb(N, SBRIGHT, C(bn));
    f.setb(N, SBLEFT, cbN);
}

// " %d) " for one common mode count of all segments, " (%d-%d)) " otherwise.
void modecounts(BepField& f)
{
    int mn = f(0).num, mx = mn;
    for (int s = 1; s <= f.s.nz + 1; ++s) {
        const int n = f(s).num;
        if (n < mn) mn = n;
        if (n > mx) mx = n;
    }
    if (mn == mx)
        fprintf(stderr, " %d)", mn);
    else
        fprintf(stderr, " (%d-%d))", mn, mx);
}

bool finite(const E_Cvector& a)
{
    for (int i = 0; i < a.size(); ++i)
        if (!std::isfinite(a(i).real()) || !std::isfinite(a(i).imag())) return false;
    return true;
}

}  // namespace

// The direct solve; returns 1 when the solution of the block system is finite.
static int quepsolve(QuepField& q)
{
    BepField& h = q.h;
    BepField& v = q.v;
    const int N = h.s.nz;
    if (N < 3) quepfielderror("quepsim: #hor. segments: h.s.nz < 3");
    Prep hp(N);
    const int Nv = v.s.nz;
    if (Nv < 3) quepfielderror("quepsim: #vert. segments: v.s.nz < 3");
    Prep vp(Nv);

    h.quepsetup(hp);
    v.quepsetup(vp);

    fprintf(stderr, "QUEP (");
    fprintf(stderr, "%d x", N + 2);
    modecounts(h);
    fprintf(stderr, "*(");
    fprintf(stderr, "%d x", Nv + 2);
    modecounts(v);
    fprintf(stderr, " ");

    Cross hx, vx;
    crossblocks(h, hp, v, vp, hx, ".");
    crossblocks(v, vp, h, hp, vx, ".:");

    const EPrep he(hp), ve(vp);
    release(hp);
    release(vp);
    const int n1 = h(1).num, nN = h(N).num, m1 = v(1).num, mN = v(Nv).num;
    const int K = n1 + nN + m1 + mN;

    E_Cvector sol;
    {
        E_Cmatrix Q = E_Cmatrix::Zero(K, K);
        blockrows(he, hx, Q, 0, 0, n1 + nN);
        fprintf(stderr, ".");
        blockrows(ve, vx, Q, n1 + nN, n1 + nN, 0);
        // Only the blocks of the outgoing amplitudes are read after the assembly.
        for (Cross* x : {&hx, &vx})
            for (E_Cmatrix* m : {&x->r0pff, &x->r0pfb, &x->rNmbf, &x->rNmbb}) m->resize(0, 0);

        E_Cvector rhs(K);
        rhs.segment(0, n1) = he.m0pff * E(h.f(0, SBRIGHT));
        rhs.segment(n1, nN) = he.mNmbb * E(h.b(N + 1, SBLEFT));
        rhs.segment(n1 + nN, m1) = ve.m0pff * E(v.f(0, SBRIGHT));
        rhs.segment(n1 + nN + m1, mN) = ve.mNmbb * E(v.b(Nv + 1, SBLEFT));

        // LU with partial pivoting, in place in Q; its solve replaces the product with
        // the explicit inverse.
        fprintf(stderr, ".:");
        Eigen::PartialPivLU<Eigen::Ref<E_Cmatrix>> lu(Q);
        fprintf(stderr, ".:");
        sol = lu.solve(rhs);
        fprintf(stderr, ".");
    }
    const E_Cvector f1 = sol.segment(0, n1), bn = sol.segment(n1, nN);
    const E_Cvector u1 = sol.segment(n1 + nN, m1), dn = sol.segment(n1 + nN + m1, mN);

    const Ends hend(he, f1, bn), vend(ve, u1, dn);

    outgoing(h, he, hx, f1, bn, hend, u1, dn);
    outgoing(v, ve, vx, u1, dn, vend, f1, bn);
    fprintf(stderr, ".");
    inner(h, he, hp, f1, bn, hend);
    fprintf(stderr, ".");
    inner(v, ve, vp, u1, dn, vend);
    if (!finite(sol)) {
        fprintf(stderr, " not finite.\n");
        return 0;
    }
    fprintf(stderr, " Ok.\n");
    return 1;
}

void QuepField::quepsim()
{
    // Without a power test to reject it, a solution that is not a number must not pass
    // for a field.
    if (!quepsolve(*this)) quepfielderror("quepsim: solution not finite (singular block system)");
}

namespace {

// Total powers entering and leaving through all four borders.
void powers(const QuepField& q, double& pin, double& pout)
{
    pin = q.h.Pin(SBLEFT) + q.h.Pin(SBRIGHT) + q.v.Pin(SBLEFT) + q.v.Pin(SBRIGHT);
    pout = q.h.Pout(SBLEFT) + q.h.Pout(SBRIGHT) + q.v.Pout(SBLEFT) + q.v.Pout(SBRIGHT);
}

// A solution that is not finite (a singular block system) is never accepted.
int accepted(int fin, double pin, double pout, double pviol)
{
    return fin && quepbalance(pin, pout, pviol);
}

}  // namespace

int quepbalance(double pin, double pout, double pviol)
{
    if (!std::isfinite(pin) || !std::isfinite(pout)) return 0;
    return pout > (1.0 - pviol) * pin && pout < (1.0 + 0.5 * pviol) * pin;
}

int QuepField::quepsim(double pviol)
{
    const int fin = quepsolve(*this);
    double pin, pout;
    powers(*this, pin, pout);
    fprintf(stderr, "P_in=%g, P_out=%g, ", pin, pout);
    if (accepted(fin, pin, pout, pviol)) {
        fprintf(stderr, "Acc.\n");
        return 1;
    }
    fprintf(stderr, "Rej.\n");
    return 0;
}

// ---------------------------------------------------------------- trials

namespace {

// The incoming wave of one border as it was at entry: the port's modes, the incoming
// amplitudes referenced at the entry window edge, the direction of travel.
struct EntryInput
{
    CBorder bdr;
    ModeArray ma;
    Cvector a;
    Propdir dir;
    double edge;
};

int propagating(const Mode& m)
{
    return m.vM ? m.cVppt == PROPAG : m.ppt == PROPAG;
}

// The entry wave projected onto the port modes of the rebuilt field q and carried from
// the entry edge to q's window edge in q's own modes: with ovl the mode overlap,
// a_k = sum_i a_i ovl(k, dir, i, dir) / ovl(k, dir, k, dir) exp(-/+ i beta_k (e' - e)).
Cvector carried(const EntryInput& in, const ModeArray& mq, double newedge)
{
    Cvector a(mq.num);
    for (int k = 0; k < mq.num; ++k) {
        const Mode& mk = mq(k);
        if (!propagating(mk)) continue;
        Complex s(0.0);
        for (int i = 0; i < in.ma.num && i < in.a.nel; ++i)
            if (in.a(i).sqabs() > 0.0) s += in.a(i) * overlap(mk, in.dir, in.ma(i), in.dir);
        const Complex self = overlap(mk, in.dir, mk, in.dir);
        a(k) = s / self * mk.efac(in.dir, newedge - in.edge);
    }
    return a;
}

}  // namespace

int QuepField::quepsim_s(int numtr, double pviol, double bshift)
{
    const Interval cwx0 = cwx, cwz0 = cwz;
    bshift = std::fabs(bshift);
    const double dbx0 = bshift * cwx0.len(), dbz0 = bshift * cwz0.len();
    double dbx = dbx0, dbz = dbz0;
    if (numtr <= 0) return 0;

    // The inputs as given at entry, so that each rebuilt field receives the same
    // incoming waves, whatever its own mode sets.
    std::vector<EntryInput> entry;
    entry.push_back({LEFT, modes(LEFT), h.f(0, SBRIGHT), FORW, cwz0.x0});
    entry.push_back({RIGHT, modes(RIGHT), h.b(h.s.nz + 1, SBLEFT), BACK, cwz0.x1});
    entry.push_back({BOTTOM, modes(BOTTOM), v.f(0, SBRIGHT), FORW, cwx0.x0});
    entry.push_back({TOP, modes(TOP), v.b(v.s.nz + 1, SBLEFT), BACK, cwx0.x1});

    for (int tr = 0; tr < numtr; ++tr) {
        const int fin = quepsolve(*this);
        double pin, pout;
        powers(*this, pin, pout);
        fprintf(stderr, "P_in=%g, P_out=%g, ", pin, pout);
        if (accepted(fin, pin, pout, pviol)) {
            fprintf(stderr, "Acc(%d).\n", tr);
            return 1;
        }
        fprintf(stderr, "Rej(%d).\n", tr);
        if (tr == numtr - 1) break;

        // An entry wave in a mode that carries no power cannot be projected onto other
        // mode sets.
        for (const EntryInput& in : entry)
            for (int i = 0; i < in.ma.num && i < in.a.nel; ++i)
                if (in.a(i).sqabs() > 0.0 && !propagating(in.ma(i)))
                    quepfielderror("quepsim_s: input in a non-propagating mode, no retry");

        Interval ncwx(cwx0.x0 - dbx, cwx0.x1 + dbx);
        Interval ncwz(cwz0.x0 - dbz, cwz0.x1 + dbz);
        // Keep the windows clear of the structure: an edge that would cross it is put at
        // the structure's edge plus the entry margin scaled by the ratio of the lengths.
        const Interval ix(v.s.hz(1), v.s.hz(v.s.nz - 1));
        const Interval iz(h.s.hz(1), h.s.hz(h.s.nz - 1));
        {
            const double L = ncwx.len(), L0 = cwx0.len();
            double x0 = ncwx.x0, x1 = ncwx.x1;
            if (x0 >= ix.x0) x0 = ix.x0 - std::fabs(ix.x0 - cwx0.x0) * L / L0;
            if (x1 <= ix.x1) x1 = ix.x1 + std::fabs(cwx0.x1 - ix.x1) * L / L0;
            ncwx = Interval(x0, x1);
        }
        {
            const double L = ncwz.len(), L0 = cwz0.len();
            double z0 = ncwz.x0, z1 = ncwz.x1;
            if (z0 >= iz.x0) z0 = iz.x0 - std::fabs(iz.x0 - cwz0.x0) * L / L0;
            if (z1 <= iz.x1) z1 = iz.x1 + std::fabs(cwz0.x1 - iz.x1) * L / L0;
            ncwz = Interval(z0, z1);
        }
        fprintf(stderr, "x in (%.10g, %.10g), z in (%.10g, %.10g)\n", ncwx.x0, ncwx.x1, ncwz.x0,
                ncwz.x1);
        // Shrunk far enough, the windows reach the structure (the margin above scales
        // with their length); the slab spectra need the walls more than 0.001 outside
        // every boundary, so the trials end there with the last rejected solution.
        if (!(ncwx.x0 < ix.x0 - 0.001 && ncwx.x1 > ix.x1 + 0.001 && ncwz.x0 < iz.x0 - 0.001 &&
              ncwz.x1 > iz.x1 + 0.001)) {
            fprintf(stderr, "windows reach the structure: no further trial.\n");
            break;
        }

        QuepField q(h.s.shrink(), ncwx, ncwz);
        if (QF_vM != 0)
            q.discretize(QF_ky, h(0).num / 2, v(0).num / 2, 0);
        else
            q.discretize(h(0)(0).pol, h(0).num, v(0).num, 0);

        for (const EntryInput& in : entry) {
            const ModeArray mq = q.modes(in.bdr);
            double ne = 0.0;
            switch (in.bdr) {
            case LEFT: ne = ncwz.x0; break;
            case RIGHT: ne = ncwz.x1; break;
            case BOTTOM: ne = ncwx.x0; break;
            default: ne = ncwx.x1; break;
            }
            const Cvector a = carried(in, mq, ne);
            if (in.bdr == LEFT) q.h.setf(0, SBRIGHT, a);
            if (in.bdr == RIGHT) q.h.setb(q.h.s.nz + 1, SBLEFT, a);
            if (in.bdr == BOTTOM) q.v.setf(0, SBRIGHT, a);
            if (in.bdr == TOP) q.v.setb(q.v.s.nz + 1, SBLEFT, a);
        }
        *this = q;

        dbx = dbx > 0.0 ? -dbx : dbx0 - dbx;
        dbz = dbz > 0.0 ? -dbz : dbz0 - dbz;
    }
    return 0;
}

// Reflection, transmission and scattering matrices; preparation blocks of the
// quadridirectional and Bloch solvers; crossing overlaps of the interior.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "bep/bepfld.h"
#include "bep/bepprep.h"
#include <Eigen/LU>

#include "numerics/eigenconv.h"
#include "tests/bep/bepsimfix.h"

using namespace bepsimfix;

namespace {

const double LAMBDA = 1.55;


double maxdiff(const Cmatrix& a, const Cmatrix& b)
{
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(a.c, b.c);
    if (a.r != b.r || a.c != b.c) return 1e300;
    double d = 0.0;
    for (int i = 0; i < a.dim; ++i) d = std::max(d, (a.m[i] - b.m[i]).abs());
    return d;
}

// Indices of the propagating modes of a set.
std::vector<int> prop(const ModeArray& ma)
{
    std::vector<int> p;
    for (int i = 0; i < ma.num; ++i)
        if ((ma(i).vM ? ma(i).cVppt : ma(i).ppt) == PROPAG) p.push_back(i);
    return p;
}

struct Smat
{
    Cmatrix kff, kfb, kbf, kbb;
};

Smat scatter(BepField& f)
{
    Smat s;
    testing::internal::CaptureStderr();
    f.bepsim(s.kff, s.kfb, s.kbf, s.kbb);
    testing::internal::GetCapturedStderr();
    return s;
}

// Deviations from unitarity (S^H S = I) and from reciprocity (kbb = kff^T, kbf and kfb
// symmetric) of the propagating blocks of S = [[kbf, kbb], [kff, kfb]], which maps
// (f0, bR) to (b0, fR).
void deviations(const BepField& f, const Smat& s, double& unit, double& recip)
{
    const int N = f.s.nz;
    const std::vector<int> p0 = prop(f(0)), pR = prop(f(N + 1));
    const int a = static_cast<int>(p0.size()), b = static_cast<int>(pR.size());
    E_Cmatrix S(a + b, a + b);
    for (int i = 0; i < a; ++i) {
        for (int j = 0; j < a; ++j) S(i, j) = sc(s.kbf(p0[i], p0[j]));
        for (int j = 0; j < b; ++j) S(i, a + j) = sc(s.kbb(p0[i], pR[j]));
    }
    for (int i = 0; i < b; ++i) {
        for (int j = 0; j < a; ++j) S(a + i, j) = sc(s.kff(pR[i], p0[j]));
        for (int j = 0; j < b; ++j) S(a + i, a + j) = sc(s.kfb(pR[i], pR[j]));
    }
    unit = (S.adjoint() * S - E_Cmatrix::Identity(a + b, a + b)).cwiseAbs().maxCoeff();
    recip = (S - S.transpose()).cwiseAbs().maxCoeff();
}

// Overlap matrix [[ff, fb], [bf, bb]] of two sets, rows for m2, straight from the mode
// overlaps.
E_Cmatrix ovlmat(const ModeArray& m2, const ModeArray& m1)
{
    const int a = m2.num, b = m1.num;
    E_Cmatrix o(2 * a, 2 * b);
    for (int l = 0; l < a; ++l)
        for (int m = 0; m < b; ++m) {
            Complex ff, fb, bf, bb;
            bidir_overlaps(m2(l), m1(m), ff, fb, bf, bb);
            o(l, m) = sc(ff);
            o(l, b + m) = sc(fb);
            o(a + l, m) = sc(bf);
            o(a + l, b + m) = sc(bb);
        }
    return o;
}

// The inverse overlap matrix and the interface matrices against their definitions, for
// scalar sets and for vectorial ones (oblique ky couples the TE- and TM-based modes).
TEST(Bepsmat, InterfaceMatricesMatchDefinitions)
{
    const Waveguide a = testslabs::film(2.0, 0.3, LAMBDA), b = testslabs::slab3(1.45, 2.0, 0.2, 1.0, LAMBDA);
    const Interval cw(-2.0, 2.3);
    for (int kind = 0; kind < 3; ++kind) {
        ModeArray ma, mb;
        if (kind < 2) {
            const Polarization p = kind ? TM : TE;
            modespectrum(a, p, cw, 14, ma, 1);
            modespectrum(b, p, cw, 14, mb, 1);
        } else {
            ModeArray ta, tb;
            modespectrum(a, TE, cw, LIMD, 8, ma, 1);
            modespectrum(a, TM, cw, LIMN, 8, ta, 1);
            modespectrum(b, TE, cw, LIMD, 8, mb, 1);
            modespectrum(b, TM, cw, LIMN, 8, tb, 1);
            ma.merge(ta);
            mb.merge(tb);
            for (int i = 0; i < ma.num; ++i) ma(i).vectorify(Complex(3.1, 0.0));
            for (int i = 0; i < mb.num; ++i) mb(i).vectorify(Complex(3.1, 0.0));
        }
        const int n = ma.num;
        const E_Cmatrix da = ovlmat(ma, ma), db = ovlmat(mb, mb);
        const E_Cmatrix ia = convEo(orthomat_inv(ma));
        EXPECT_LT((ia * da - E_Cmatrix::Identity(2 * n, 2 * n)).cwiseAbs().maxCoeff(), 1e-11) << kind;
        Cmatrix mm, mp;
        transfermats(ma, mb, mm, mp);
        const E_Cmatrix o = ovlmat(mb, ma);
        const E_Cmatrix wantp = db.inverse() * o, wantm = da.inverse() * o.adjoint();
        EXPECT_LT((convEo(mp) - wantp).cwiseAbs().maxCoeff(), 1e-11 * wantp.cwiseAbs().maxCoeff()) << kind;
        EXPECT_LT((convEo(mm) - wantm).cwiseAbs().maxCoeff(), 1e-11 * wantm.cwiseAbs().maxCoeff()) << kind;
        // The cross overlap matrix itself, and the interface matrices from given inverse
        // overlap matrices.
        EXPECT_LT((convEo(overlapmat(mb, ma)) - o).cwiseAbs().maxCoeff(), 1e-14 * o.cwiseAbs().maxCoeff()) << kind;
        Cmatrix d1 = orthomat_inv(ma), d2 = orthomat_inv(mb), gm, gp;
        transfermats(ma, mb, d1, d2, gm, gp);
        EXPECT_LT((convEo(gp) - wantp).cwiseAbs().maxCoeff(), 1e-11 * wantp.cwiseAbs().maxCoeff()) << kind;
        EXPECT_LT((convEo(gm) - wantm).cwiseAbs().maxCoeff(), 1e-11 * wantm.cwiseAbs().maxCoeff()) << kind;
    }
}

// A lossless, reciprocal film step with a gap: unitarity and reciprocity of the
// propagating blocks hold to the truncation of the projection, which falls with Mx.
TEST(Bepsmat, UnitaryAndReciprocalToTruncation)
{
    const SegWgStruct st = chain({testslabs::film(2.0, 0.3, LAMBDA), testslabs::film(2.0, 0.2, LAMBDA), testslabs::slab3(1.45, 2.0, 0.4, 1.0, LAMBDA)},
                                 {0.0, 0.6});
    double u[3], r[3];
    const int mx[3] = {20, 40, 60};
    for (int k = 0; k < 3; ++k) {
        BepField f = discfield(st, TE, Interval(-2.5, 2.9), mx[k]);
        deviations(f, scatter(f), u[k], r[k]);
    }
    EXPECT_LT(u[2], 0.2 * u[0]);
    EXPECT_LT(r[2], 0.2 * r[0]);
    EXPECT_LT(u[2], 1e-4);
    EXPECT_LT(r[2], 1e-4);
}

// Homogeneous media between walls decouple mode by mode: exactly unitary and reciprocal.
TEST(Bepsmat, DecoupledBoxModesUnitaryToRounding)
{
    const SegWgStruct st = chain({hom(1.5, LAMBDA), hom(2.2, LAMBDA), hom(1.0, LAMBDA)}, {0.0, 0.45});
    for (Polarization pol : {TE, TM}) {
        BepField f = discfield(st, pol, Interval(-1.5, 1.5), 20);
        double u, r;
        deviations(f, scatter(f), u, r);
        EXPECT_LT(u, 1e-10);
        EXPECT_LT(r, 1e-10);
    }
}

// A structure equal to its mirror image: transmission from both sides equal, and the
// reflections too.
TEST(Bepsmat, MirrorSymmetricStructure)
{
    const SegWgStruct st = chain({testslabs::film(2.0, 0.3, LAMBDA), testslabs::film(2.0, 0.22, LAMBDA), hom(1.0, LAMBDA), testslabs::film(2.0, 0.22, LAMBDA), testslabs::film(2.0, 0.3, LAMBDA)},
                                 {0.0, 0.3, 0.55, 0.85});
    BepField f = discfield(st, TM, Interval(-2.5, 2.8), 24);
    const Smat s = scatter(f);
    EXPECT_LT(maxdiff(s.kff, s.kbb), 1e-10);
    EXPECT_LT(maxdiff(s.kbf, s.kfb), 1e-10);
}

// The scattering member and the reflection-transmission member agree; the
// reflection-transmission matrices reproduce the driven sweep.
TEST(Bepsmat, MembersAgree)
{
    const SegWgStruct st = chain({testslabs::film(2.0, 0.3, LAMBDA), testslabs::film(2.0, 0.25, LAMBDA), testslabs::film(2.0, 0.3, LAMBDA), testslabs::film(2.0, 0.25, LAMBDA), hom(1.0, LAMBDA)},
                                 {0.0, 0.23, 0.47, 0.7});
    BepField f = discfield(st, TE, Interval(-2.5, 2.8), 30);
    const Smat s = scatter(f);
    Cmatrix ref, trans;
    testing::internal::CaptureStderr();
    f.bepsim(ref, trans);
    const std::string line = testing::internal::GetCapturedStderr();
    // Sets A, B, C; interfaces A|B computed, B|A mirrored, A|B repeated, B|C computed.
    EXPECT_EQ(line, "BEP (5 x 30) .....:........ Ok.\n");
    EXPECT_LT(maxdiff(ref, s.kbf), 1e-11);
    EXPECT_LT(maxdiff(trans, s.kff), 1e-11);
    Cvector in = propinput(f(0));
    Cvector r, t;
    testing::internal::CaptureStderr();
    f.bepsim(in, r, t);
    testing::internal::GetCapturedStderr();
    const Cvector rr = mult(ref, in), tt = mult(trans, in);
    for (int m = 0; m < r.nel; ++m) EXPECT_NEAR((r(m) - rr(m)).abs(), 0.0, 1e-12);
    for (int m = 0; m < t.nel; ++m) EXPECT_NEAR((t(m) - tt(m)).abs(), 0.0, 1e-12);
}

TEST(Bepsmat, SmallStructures)
{
    // N = -1: no reflection, unit transmission; the line ends after the mode count.
    SegWgStruct one(-1);
    one(0) = hom(1.5, LAMBDA);
    BepField f1 = discfield(one, TE, Interval(-1.0, 1.0), 5);
    Cmatrix ref, trans;
    testing::internal::CaptureStderr();
    f1.bepsim(ref, trans);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "BEP (1 x 5) ");
    Cmatrix id;
    id.unit(5);
    EXPECT_EQ(maxdiff(ref, Cmatrix(5, 5)), 0.0);
    EXPECT_EQ(maxdiff(trans, id), 0.0);
    // N = 0: trans = mpff + mpfb r[0], no dot for propagation factors.
    BepField f2 = discfield(chain({testslabs::film(2.0, 0.3, LAMBDA), hom(1.0, LAMBDA)}, {0.0}), TE, Interval(-2.0, 2.3), 8);
    testing::internal::CaptureStderr();
    f2.bepsim(ref, trans);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "BEP (2 x 8) ...:. Ok.\n");
    Cmatrix m1ff, m1fb, m1bf, m1bb, m2ff, m2fb, m2bf, m2bb;
    transfermats(f2(0), f2(1), m1ff, m1fb, m1bf, m1bb, m2ff, m2fb, m2bf, m2bb);
    EXPECT_LT(maxdiff(trans, add(m2ff, mult(m2fb, ref))), 1e-13);
    EXPECT_EXIT(f2.bepsim(m1ff, m1fb, m1bf, m1bb), ::testing::ExitedWithCode(1),
                "bepfld: bepsim: nz < 1.");
}

// Mode counts from 5 to 20: blanks around the dash in the scattering member only.
TEST(Bepsmat, MixedModeCounts)
{
    const SegWgStruct st = chain({testslabs::film(2.0, 0.3, LAMBDA), hom(1.0, LAMBDA), testslabs::film(2.0, 0.3, LAMBDA)}, {0.0, 0.4});
    BepField f(st);
    modespectrum(st.wgvec[0], TE, Interval(-2.0, 2.3), 5, f(0), 1);
    modespectrum(st.wgvec[1], TE, Interval(-2.0, 2.3), 20, f(1), 1);
    modespectrum(st.wgvec[2], TE, Interval(-2.0, 2.3), 12, f(2), 1);
    Cmatrix a, b, c, d;
    testing::internal::CaptureStderr();
    f.bepsim(a, b, c, d);
    EXPECT_EQ(testing::internal::GetCapturedStderr().substr(0, 20), "BEP (3 x (5 - 20)) .");
    testing::internal::CaptureStderr();
    f.bepsim(a, b);
    EXPECT_EQ(testing::internal::GetCapturedStderr().substr(0, 18), "BEP (3 x (5-20)) .");
    EXPECT_EQ(a.r, 5);
    EXPECT_EQ(b.r, 12);
    EXPECT_EQ(b.c, 5);
}

// ---------------------------------------------------------------- preparation blocks

struct Prep
{
    Cmatrix m0mbf, m0mbb, m0pff, m0pfb, d0, d1, mNmbf, mNmbb, mNpff, mNpfb, dN, dNp;
    Cmatrix kff, kfb, kbf, kbb;
    Cvector t1, tN;
    std::vector<Cmatrix> iff, ifb, ibf, ibb;
    std::vector<Cvector> tx;
    std::string line;
};

Prep prepare(BepField& f)
{
    Prep p;
    const int N = f.s.nz;
    p.iff.resize(N);
    p.ifb.resize(N);
    p.ibf.resize(N);
    p.ibb.resize(N);
    p.tx.resize(N);
    testing::internal::CaptureStderr();
    f.quepsetup(p.m0mbf, p.m0mbb, p.m0pff, p.m0pfb, p.t1, p.d0, p.d1, p.mNmbf, p.mNmbb, p.mNpff,
                p.mNpfb, p.tN, p.dN, p.dNp, p.kff, p.kfb, p.kbf, p.kbb, p.iff.data(), p.ifb.data(),
                p.ibf.data(), p.ibb.data(), p.tx.data());
    p.line = testing::internal::GetCapturedStderr();
    return p;
}

// The inner part's blocks are the scattering matrices of segments 1 .. N alone, and the
// segment matrices give amplitudes that satisfy the transfer relations at the inner
// interfaces.
TEST(Bepprep, InnerBlocksAndSegmentMatrices)
{
    const SegWgStruct st = chain({testslabs::film(2.0, 0.3, LAMBDA), testslabs::film(2.0, 0.25, LAMBDA), hom(1.0, LAMBDA), testslabs::film(2.0, 0.22, LAMBDA), testslabs::film(2.0, 0.25, LAMBDA), testslabs::film(2.0, 0.3, LAMBDA)},
                                 {0.0, 0.3, 0.5, 0.8, 1.1});
    BepField f = discfield(st, TE, Interval(-2.5, 2.8), 16);
    const Prep p = prepare(f);
    const int N = 4;
    // Four distinct sets, four distinct interfaces, three inner scattering blocks, two
    // combinations.
    EXPECT_EQ(p.line, "BEP (6 x 16) ........:...... Ok.\n");
    // Segments 1 .. N as a structure of their own.
    BepField g(chain({testslabs::film(2.0, 0.25, LAMBDA), hom(1.0, LAMBDA), testslabs::film(2.0, 0.22, LAMBDA), testslabs::film(2.0, 0.25, LAMBDA)}, {0.3, 0.5, 0.8}));
    for (int i = 0; i < 4; ++i) g(i) = f(i + 1);
    g.setf(0, SBRIGHT, Cvector(16));
    g.setb(3, SBLEFT, Cvector(16));
    const Smat s = scatter(g);
    EXPECT_LT(maxdiff(p.kff, s.kff), 1e-12);
    EXPECT_LT(maxdiff(p.kfb, s.kfb), 1e-12);
    EXPECT_LT(maxdiff(p.kbf, s.kbf), 1e-12);
    EXPECT_LT(maxdiff(p.kbb, s.kbb), 1e-12);
    // Outer blocks and inverse overlap matrices.
    Cmatrix m1ff, m1fb, m1bf, m1bb, m2ff, m2fb, m2bf, m2bb;
    transfermats(f(0), f(1), m1ff, m1fb, m1bf, m1bb, m2ff, m2fb, m2bf, m2bb);
    EXPECT_LT(maxdiff(p.m0mbf, m1bf), 1e-13);
    EXPECT_LT(maxdiff(p.m0pfb, m2fb), 1e-13);
    EXPECT_LT(maxdiff(p.dNp, orthomat_inv(f(5))), 1e-13);
    for (int l = 0; l < 16; ++l) {
        EXPECT_NEAR((p.t1(l) - f(1)(l).efac(FORW, 0.3)).abs(), 0.0, 1e-15);
        EXPECT_NEAR((p.tx[2](l) - f(2)(l).efac(FORW, 0.2)).abs(), 0.0, 1e-15);
    }
    // Arbitrary inputs a1, bN of the inner part.
    Cvector a1(16), bN(16);
    for (int l = 0; l < 16; ++l) {
        a1(l) = Complex(std::cos(l), 0.3 * l);
        bN(l) = Complex(0.5, -std::sin(2.0 * l));
    }
    const Cvector b1r = add(mult(p.kbf, a1), mult(p.kbb, bN));
    const Cvector fN = add(mult(p.kff, a1), mult(p.kfb, bN));
    // Forward amplitudes at the left end and backward ones at the right end of each inner
    // segment, and those carried to the other end.
    Cvector fl[5], bl[5], fr[5], br[5];
    fr[1] = a1;
    bl[1] = Cvector();
    br[1] = b1r;
    fl[N] = fN;
    bl[N] = bN;
    for (int m = 2; m <= N - 1; ++m) {
        fl[m] = add(mult(p.iff[m], a1), mult(p.ifb[m], bN));
        br[m] = add(mult(p.ibf[m], a1), mult(p.ibb[m], bN));
        fr[m] = diagmult(p.tx[m], fl[m]);
        bl[m] = diagmult(p.tx[m], br[m]);
    }
    // Interface j (1 .. N-1) between segment j (forward fr, backward br at its right end)
    // and segment j+1 (forward fl, backward bl at its left end): the forward waves leave
    // by c = mpff a + mpfb b, the backward ones by b = mmbf c + mmbb d.
    for (int j = 1; j <= N - 1; ++j) {
        Cmatrix mff, mfb, mbf, mbb, pff, pfb, pbf, pbb;
        transfermats(f(j), f(j + 1), mff, mfb, mbf, mbb, pff, pfb, pbf, pbb);
        const Cvector c1 = add(mult(pff, fr[j]), mult(pfb, br[j]));
        const Cvector b1 = add(mult(mbf, fl[j + 1]), mult(mbb, bl[j + 1]));
        for (int l = 0; l < 16; ++l) {
            EXPECT_NEAR((c1(l) - fl[j + 1](l)).abs(), 0.0, 1e-11) << j << " " << l;
            EXPECT_NEAR((b1(l) - br[j](l)).abs(), 0.0, 1e-11) << j << " " << l;
        }
    }
}

// Segments N, N+1 with the sets of segments 1, 0: interface N is the mirror of interface
// 0. The incoming vectors survive, everything else is reset.
TEST(Bepprep, MirroredOuterInterface)
{
    const SegWgStruct st = chain({testslabs::film(2.0, 0.3, LAMBDA), hom(1.0, LAMBDA), testslabs::film(2.0, 0.25, LAMBDA), hom(1.0, LAMBDA), testslabs::film(2.0, 0.3, LAMBDA)},
                                 {0.0, 0.3, 0.5, 0.8});
    BepField f = discfield(st, TE, Interval(-2.5, 2.8), 10);
    Cvector in(10), rin(10);
    rin(2) = Complex(0.5, 0.25);
    f.setf(2, SBLEFT, in);
    f.setb(4, SBLEFT, rin);
    Cvector junk(10);
    junk(0) = 3.0;
    f.setf(2, SBLEFT, junk);
    const Prep p = prepare(f);
    // Sets 0, 1, 2; interfaces 0, 1 computed, 2 and 3 mirrors; two inner blocks, one
    // combination.
    EXPECT_EQ(p.line, "BEP (5 x 10) .....:.... Ok.\n");
    Cmatrix m1ff, m1fb, m1bf, m1bb, m2ff, m2fb, m2bf, m2bb;
    transfermats(f(0), f(1), m1ff, m1fb, m1bf, m1bb, m2ff, m2fb, m2bf, m2bb);
    EXPECT_EQ(maxdiff(p.mNmbf, m2bf), 0.0);
    EXPECT_EQ(maxdiff(p.mNmbb, m2bb), 0.0);
    EXPECT_EQ(maxdiff(p.mNpff, m1ff), 0.0);
    EXPECT_EQ(maxdiff(p.mNpfb, m1fb), 0.0);
    EXPECT_EQ(f.b(4, SBLEFT)(2).re, 0.5);
    EXPECT_EQ(f.f(2, SBLEFT).sqnorm(), 0.0);
    // With N = 3 only entry 2 of the segment arrays is written.
    EXPECT_EQ(p.iff[1].r, 0);
    EXPECT_EQ(p.iff[2].r, 10);
    EXPECT_EQ(p.tx[2].nel, 10);
}

// The prepared-structure form and the 23-argument form give the same blocks, bit for bit,
// each in its own place, and the same progress line.
TEST(Bepprep, PreparedStructureAndArgumentFormsAgree)
{
    const SegWgStruct st = chain({testslabs::film(2.0, 0.3, LAMBDA), testslabs::film(2.0, 0.25, LAMBDA), hom(1.0, LAMBDA), testslabs::film(2.0, 0.22, LAMBDA), testslabs::film(2.0, 0.25, LAMBDA), testslabs::film(2.0, 0.3, LAMBDA)},
                                 {0.0, 0.3, 0.5, 0.8, 1.1});
    BepField f = discfield(st, TE, Interval(-2.5, 2.8), 12);
    BepField g = f;
    const Prep a = prepare(f);
    bepdetail::Prep b(st.nz);
    testing::internal::CaptureStderr();
    g.quepsetup(b);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), a.line);
    const std::vector<std::pair<const Cmatrix*, const Cmatrix*>> mats = {
        {&a.m0mbf, &b.m0mbf}, {&a.m0mbb, &b.m0mbb}, {&a.m0pff, &b.m0pff}, {&a.m0pfb, &b.m0pfb},
        {&a.d0, &b.d0},       {&a.d1, &b.d1},       {&a.mNmbf, &b.mNmbf}, {&a.mNmbb, &b.mNmbb},
        {&a.mNpff, &b.mNpff}, {&a.mNpfb, &b.mNpfb}, {&a.dN, &b.dN},       {&a.dNp, &b.dNp},
        {&a.kff, &b.kff},     {&a.kfb, &b.kfb},     {&a.kbf, &b.kbf},     {&a.kbb, &b.kbb},
        {&a.iff[2], &b.iff[2]}, {&a.ifb[2], &b.ifb[2]}, {&a.ibf[2], &b.ibf[2]}, {&a.ibb[2], &b.ibb[2]},
        {&a.iff[3], &b.iff[3]}, {&a.ifb[3], &b.ifb[3]}, {&a.ibf[3], &b.ibf[3]}, {&a.ibb[3], &b.ibb[3]}};
    for (size_t i = 0; i < mats.size(); ++i) {
        ASSERT_GT(mats[i].first->dim, 0) << i;
        EXPECT_EQ(maxdiff(*mats[i].first, *mats[i].second), 0.0) << i;
    }
    // Different blocks differ: a swapped pair in either form would show.
    EXPECT_GT(maxdiff(a.mNpff, a.mNpfb), 1e-3);
    EXPECT_GT(maxdiff(a.iff[2], a.iff[3]), 1e-3);
    const std::vector<std::pair<const Cvector*, const Cvector*>> vecs = {
        {&a.t1, &b.t1}, {&a.tN, &b.tN}, {&a.tx[2], &b.tx[2]}, {&a.tx[3], &b.tx[3]}};
    for (const auto& v : vecs) {
        ASSERT_EQ(v.first->nel, 12);
        ASSERT_EQ(v.second->nel, 12);
        for (int l = 0; l < 12; ++l) EXPECT_EQ(((*v.first)(l) - (*v.second)(l)).abs(), 0.0);
    }
    EXPECT_GT(sub(a.t1, a.tx[2]).norm(), 1e-3);
}

TEST(BepprepDeath, Failures)
{
    const SegWgStruct st = chain({testslabs::film(2.0, 0.3, LAMBDA), hom(1.0, LAMBDA), testslabs::film(2.0, 0.25, LAMBDA), hom(1.0, LAMBDA), testslabs::film(2.0, 0.3, LAMBDA)},
                                 {0.0, 0.3, 0.5, 0.8});
    BepField f = discfield(st, TE, Interval(-2.5, 2.8), 6);
    Cmatrix a[16], iff[4], ifb[4], ibf[4], ibb[4];
    Cvector t1, tN, tx[4];
    EXPECT_EXIT(f.quepsetup(a[0], a[1], a[2], a[3], t1, a[4], a[5], a[6], a[7], a[8], a[9], tN, a[10],
                            a[11], a[12], a[13], a[14], a[15], iff, ifb, nullptr, ibb, tx),
                ::testing::ExitedWithCode(1), "bepfld: quepsetup: segment arrays missing.");
    f.setb(4, SBLEFT, Cvector(6));
    f(4).remove(0);
    EXPECT_EXIT(f.quepsetup(a[0], a[1], a[2], a[3], t1, a[4], a[5], a[6], a[7], a[8], a[9], tN, a[10],
                            a[11], a[12], a[13], a[14], a[15], iff, ifb, ibf, ibb, tx),
                ::testing::ExitedWithCode(1), "bepfld: quepsetup: dimensions nz\\+1.");
    BepField g = discfield(chain({testslabs::film(2.0, 0.3, LAMBDA), hom(1.0, LAMBDA), testslabs::film(2.0, 0.25, LAMBDA), testslabs::film(2.0, 0.3, LAMBDA)}, {0.0, 0.3, 0.5}),
                           TE, Interval(-2.5, 2.8), 6);
    EXPECT_EXIT(g.quepsetup(a[0], a[1], a[2], a[3], t1, a[4], a[5], a[6], a[7], a[8], a[9], tN, a[10],
                            a[11], a[12], a[13], a[14], a[15], iff, ifb, ibf, ibb, tx),
                ::testing::ExitedWithCode(1), "BEP \\(\nbepfld: quepsetup: nz < 3.");
}

// ---------------------------------------------------------------- crossing overlaps

// The crossing overlap map applied to the inner inputs of a solved field equals the sum
// of the crossing overlaps of every inner segment's own amplitudes.
TEST(Bepcross, MapReproducesSegmentOverlaps)
{
    const SegWgStruct st = chain({testslabs::film(2.0, 0.3, LAMBDA), testslabs::film(2.0, 0.25, LAMBDA), hom(1.0, LAMBDA), testslabs::film(2.0, 0.22, LAMBDA), testslabs::film(2.0, 0.25, LAMBDA), testslabs::film(2.0, 0.3, LAMBDA)},
                                 {0.0, 0.3, 0.5, 0.8, 1.1});
    BepField f = discfield(st, TE, Interval(-2.5, 2.8), 12);
    const Prep p = prepare(f);
    // Crossing modes: the spectrum of a slab along z over the structure's inner region.
    ModeArray mh;
    modespectrum(testslabs::slab({0.3, 0.5, 0.8}, {2.0, 2.0, 1.0, 2.0}, LAMBDA), TE,
                 Interval(-0.2, 1.4), 7, mh, 1);
    const double zpos = 0.15;
    Cmatrix ciff[4], cifb[4], cibf[4], cibb[4];
    for (int m = 2; m <= 3; ++m) {
        ciff[m] = p.iff[m];
        cifb[m] = p.ifb[m];
        cibf[m] = p.ibf[m];
        cibb[m] = p.ibb[m];
    }
    Cvector t1 = p.t1, tN = p.tN;
    Cmatrix kff = p.kff, kfb = p.kfb, kbf = p.kbf, kbb = p.kbb;
    const Cmatrix G = f.crossoverlap(mh, zpos, t1, tN, kff, kfb, kbf, kbb, ciff, cifb, cibf, cibb);
    ASSERT_EQ(G.r, 14);
    ASSERT_EQ(G.c, 24);
    // Solve the field; unit-power modes: stored amplitudes are the modes' own.
    Cvector in(12);
    in(0) = 1.0;
    in(3) = Complex(0.2, 0.1);
    f.setf(0, SBRIGHT, in);
    testing::internal::CaptureStderr();
    f.bepsim();
    testing::internal::GetCapturedStderr();
    Cvector u(24);
    u.setsubvector(f.f(1, SBLEFT), 0);
    u.setsubvector(f.b(4, SBRIGHT), 12);
    const Cvector g = mult(G, u);
    Cvector direct(14);
    for (int l = 1; l <= 4; ++l) {
        for (int r = 0; r < 7; ++r)
            for (int m = 0; m < 12; ++m) {
                Complex ff, fb, bf, bb;
                mh(r).crossoverlap(f(l)(m), zpos, st.segment(l), ff, fb, bf, bb);
                direct(r) += ff * f.f(l, SBLEFT)(m) + fb * f.b(l, SBRIGHT)(m);
                direct(7 + r) += bf * f.f(l, SBLEFT)(m) + bb * f.b(l, SBRIGHT)(m);
            }
    }
    for (int r = 0; r < 14; ++r) EXPECT_NEAR((g(r) - direct(r)).abs(), 0.0, 1e-9 * (1.0 + direct(r).abs()));
    // Zero propagation vectors leave the outer segments' own overlaps.
    Cvector z1(12), zN(12);
    const Cmatrix G0 = f.crossoverlap(mh, zpos, z1, zN, kff, kfb, kbf, kbb, ciff, cifb, cibf, cibb);
    Complex ff, fb, bf, bb;
    mh(2).crossoverlap(f(1)(3), zpos, st.segment(1), ff, fb, bf, bb);
    EXPECT_EQ((G0(2, 3) - ff).abs(), 0.0);
    EXPECT_EQ((G0(9, 3) - bf).abs(), 0.0);
    mh(4).crossoverlap(f(4)(5), zpos, st.segment(4), ff, fb, bf, bb);
    EXPECT_EQ((G0(4, 17) - fb).abs(), 0.0);
    EXPECT_EQ((G0(11, 17) - bb).abs(), 0.0);
}

TEST(BepcrossDeath, NeedsThreeInnerSegments)
{
    BepField f = discfield(chain({testslabs::film(2.0, 0.3, LAMBDA), hom(1.0, LAMBDA), testslabs::film(2.0, 0.25, LAMBDA), testslabs::film(2.0, 0.3, LAMBDA)}, {0.0, 0.3, 0.5}),
                           TE, Interval(-2.5, 2.8), 6);
    Cvector t;
    Cmatrix k, a[4];
    EXPECT_EXIT(f.crossoverlap(f(0), 0.0, t, t, k, k, k, k, a, a, a, a), ::testing::ExitedWithCode(1),
                "bepfld: crossoverlap: nz < 3.");
}

}  // namespace

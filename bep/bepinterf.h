#ifndef BEP_BEPINTERF_H
#define BEP_BEPINTERF_H

// Interface preparation shared by the bidirectional solvers (the driven sweep, the
// reflection-transmission and scattering matrices, the quadridirectional and Bloch
// preparation).
//
// At interface j (z = hz[j], segment j left, segment j+1 right) the stacked amplitudes
// [a; b] of segment j and [c; d] of segment j+1, all referenced at hz[j] and in the
// modes' own normalisation, are related by
//   c = mpff a + mpfb b,  d = mpbf a + mpbb b,  a = mmff c + mmfb d,  b = mmbf c + mmbb d.
// Each distinct mode set gets one inverse overlap matrix, each distinct interface one set
// of blocks; an interface between the same pair of sets as an earlier one reuses its
// blocks, one between the pair in reverse order reads them mirrored (the two families
// exchanged). The blocks live as Eigen matrices: the recursions are dense products and
// solves of order n.

#include <vector>

#include "numerics/eigenconv.h"
#include "slab/slamarr.h"

// The bidirectional unit's own internals.
namespace bepdetail {

// Eight blocks of one computed interface.
struct BepIfBlocks
{
    E_Cmatrix mmff, mmfb, mmbf, mmbb;  // n_j x n_{j+1}
    E_Cmatrix mpff, mpfb, mpbf, mpbb;  // n_{j+1} x n_j
};

// The blocks of one interface as the solvers read them (direct or mirrored).
struct BepIfView
{
    const E_Cmatrix* mmff;
    const E_Cmatrix* mmfb;
    const E_Cmatrix* mmbf;
    const E_Cmatrix* mmbb;
    const E_Cmatrix* mpff;
    const E_Cmatrix* mpfb;
    const E_Cmatrix* mpbf;
    const E_Cmatrix* mpbb;
};

// Inverse of the overlap matrix of a mode set. Overlap matrices of scalar sets have the
// form [[A, B], [-B, -A]] (backward overlaps are the forward ones with a sign); with
// P = A + B and M = A - B the inverse is then 1/2 [[M^-1 + P^-1, M^-1 - P^-1],
// [P^-1 - M^-1, -(M^-1 + P^-1)]], two inversions of order n instead of one of order 2n.
struct BepInv
{
    E_Cmatrix full;        // the 2n x 2n inverse
    bool split = false;    // the set's overlap matrix has that form
    E_Cmatrix pinv, minv;  // P^-1, M^-1 when split
};

BepInv bep_inverse(ModeArray& ma);

// Interface matrices m_m (2 n1 x 2 n2) and m_p (2 n2 x 2 n1) between the left set m1 and
// the right set m2 with the inverses d1, d2 of their overlap matrices: m_p = d2 O,
// m_m = d1 O^H with O the cross overlap matrix. Where d and O both have the form above,
// the product is [[C, E], [E, C]] with C + E = P^-1 (A + B) and C - E = M^-1 (A - B),
// two products of order n.
void bep_transfer(ModeArray& m1, ModeArray& m2, const BepInv& d1, const BepInv& d2, E_Cmatrix& mm,
                  E_Cmatrix& mp);

class BepInterfaces
{
public:
    int N = -1;                      // s.nz
    std::vector<int> idd;            // segment whose inverse overlap matrix applies
    std::vector<int> filld;          // 1 where dmat was computed
    std::vector<BepInv> dmat;        // inverse overlap matrices, per segment
    std::vector<int> id;             // k+1: blocks of interface k; -(k+1): mirrored
    std::vector<int> fill;           // 1 where the blocks were computed
    std::vector<BepIfBlocks> blk;    // per interface (filled entries only)
    std::vector<E_Cvector> t;        // t[i]: forward factors of inner segment i (1..N)

    // Step A: which segments share a mode set (idd), and the inverse overlap matrix of
    // each distinct set, with one "." each on stderr.
    void overlapinverses(ModeArray* marr, int nz);
    // Step B: interface blocks for interfaces 0..N, reused or mirrored where possible,
    // one "." per computed interface. tm_m, tm_p (both non-null) replace the computed
    // interface matrices m_m and m_p. A computed interface whose blocks are not finite
    // (singular overlap matrix) ends the process naming the interface; who is the
    // operation's name for that message.
    void interfaces(ModeArray* marr, const Cmatrix* tm_m, const Cmatrix* tm_p, const char* who);
    // Step D: propagation factors of the inner segments over their lengths.
    void propfactors(ModeArray* marr, const Dvector& hz);
    // Frees the inverse overlap matrices.
    void releaseinverses();

    // Blocks of interface j as read by the solvers.
    BepIfView at(int j) const;
    // Index into dmat of segment j.
    const BepInv& dinv(int j) const { return dmat[idd[j]]; }
};

// Scattering blocks of one interface or of a part of the structure: with a the forward
// amplitudes arriving from the left and d the backward amplitudes arriving from the
// right, c = ff a + fb d leaves to the right and b = bf a + bb d to the left.
struct BepSBlocks
{
    E_Cmatrix ff, fb, bf, bb;
};

// Interface scattering blocks from the transfer blocks (c = mpff a + mpfb b,
// b = mmbf c + mmbb d solved for c and b).
BepSBlocks bep_ifscatter(const BepIfView& v);
// Redheffer star product of the part K (ending at the left end of a segment whose
// forward factors are t) with the interface J at the segment's right end. With aux
// non-null it receives the auxiliary blocks: aux->ff, aux->fb give the forward amplitudes
// at the segment's left end, aux->bf, aux->bb the backward ones at its right end, from the
// part's left input and the interface's right input.
BepSBlocks bep_combine(const BepSBlocks& K, const E_Cvector& t, const BepSBlocks& J,
                       BepSBlocks* aux);

// Reflection matrices r[0..N] of the interfaces of a prepared structure (blocks and
// propagation factors): the backward amplitudes leaving interface j to the left per
// forward amplitudes arriving from the left, both at hz[j], with nothing coming back
// from the right end; built from the right end to the left, one "." each on stderr. A
// singular system ends the process naming the interface. With din non-null (backward
// amplitudes coming in at the right end, referenced at hz[N]), q receives for every
// interface the part of the backward waves leaving it to the left that din causes:
// b = r[j] a + q[j].
std::vector<E_Cmatrix> bep_reflections(const BepInterfaces& ifc, const E_Cvector* din = nullptr,
                                       std::vector<E_Cvector>* q = nullptr);

// Interface scattering blocks of interfaces j0..j1, one "." each on stderr, computed once
// per distinct (or mirrored) interface: interface j reads J[jx[j]].
void bep_ifscatterall(const BepInterfaces& ifc, int j0, int j1, std::vector<BepSBlocks>& J,
                      std::vector<int>& jx);

// Inverse overlap matrix of a mode set in Eigen form (2n x 2n).
E_Cmatrix bep_orthomat_inv(ModeArray& ma);
// Cross overlap matrix of a right set m2 with a left set m1 (2 M2 x 2 M1) in Eigen form.
E_Cmatrix bep_overlapmat(ModeArray& m2, ModeArray& m1);
// Splits m_m (2 nl x 2 nr) and m_p (2 nr x 2 nl) into the eight blocks.
void bep_splitblocks(const E_Cmatrix& mm, const E_Cmatrix& mp, int nl, int nr, BepIfBlocks& b);

// 1 when every entry is finite.
bool bep_finite(const E_Cmatrix& m);
bool bep_finite(const E_Cvector& v);
// All four blocks finite.
inline bool bep_finite(const BepSBlocks& b)
{
    return bep_finite(b.ff) && bep_finite(b.fb) && bep_finite(b.bf) && bep_finite(b.bb);
}

// Product a b of complex matrices. Large products run as four real products of the real
// and imaginary parts (Re = ar br - ai bi, Im = ar bi + ai br): the same operations as
// the complex product in another order, which Eigen's real kernels carry out about twice
// as fast as its complex one.
E_Cmatrix bep_mul(const E_Cmatrix& a, const E_Cmatrix& b);

// Solves (I - A) X = B for X (A square), by LU with partial pivoting.
E_Cmatrix bep_solveIminus(const E_Cmatrix& a, const E_Cmatrix& b);

// Power scales sqrt|P| of the modes of ma, the factors between unit-power amplitudes and
// the modes' own normalisation; a mode that carries no power (or whose power is not a
// number) keeps its own normalisation, scale 1, instead of dividing by zero.
E_Dvector bep_powerscales(const ModeArray& ma);

// Mode counts of the progress line: " %d) " when all ns sets have the same count, else
// " (%d-%d)) " with the smallest and largest, with blanks around the dash if blanks.
void bep_printcounts(ModeArray* marr, int ns, bool blanks);

// Error exit of the bidirectional unit with a formatted message.
[[noreturn]] void bep_error(const char* fmt, int k);

}  // namespace bepdetail

#endif

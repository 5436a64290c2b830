#ifndef BEP_BEPPREP_H
#define BEP_BEPPREP_H

// The prepared structure of one bidirectional field, as the quadridirectional and the
// Floquet-Bloch solvers read it (BepField::quepsetup fills it; the blocks are those of
// bep/bepprep.cpp): the blocks of the outer interfaces 0 and N with the inverse overlap
// matrices of the segments beside them, the propagation factors of the inner segments,
// the scattering blocks of the inner part and the per-segment matrices 2 .. N-1.

#include <vector>

#include "numerics/complex.h"
#include "numerics/matrix.h"

namespace bepdetail {

struct Prep
{
    Cmatrix m0mbf, m0mbb, m0pff, m0pfb, d0, d1;      // interface 0; inverses of segments 0, 1
    Cmatrix mNmbf, mNmbb, mNpff, mNpfb, dN, dNp;     // interface N; inverses of segments N, N+1
    Cmatrix kff, kfb, kbf, kbb;                      // inner part, right of 1 to left of N
    Cvector t1, tN;                                  // forward factors of segments 1 and N
    std::vector<Cmatrix> iff, ifb, ibf, ibb;         // segment m = 2 .. N-1
    std::vector<Cvector> tx;                         // forward factors of segment m

    // Room for the per-segment entries of a structure with N = nz.
    explicit Prep(int N) : iff(N), ifb(N), ibf(N), ibb(N), tx(N) {}
};

}  // namespace bepdetail

#endif  // BEP_BEPPREP_H

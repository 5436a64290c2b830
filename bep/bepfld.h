#ifndef BEP_BEPFLD_H
#define BEP_BEPFLD_H

// Bidirectional eigenmode propagation: the field of a z-segmented two-dimensional
// structure written as an expansion in the local slab modes of every segment, each mode
// travelling forward (towards +z) and backward.
//
// Amplitude convention. Every slab mode is normalised to unit power, so the amplitudes
// are power amplitudes: a propagating mode with amplitude a carries |a|^2. A forward
// amplitude a of mode m referenced at z0 contributes a times the forward profile of m
// times exp(-i beta (z - z0)); a backward amplitude b referenced at z1 contributes b
// times the backward profile times exp(+i beta (z - z1)). Segment i holds the points z
// with exactly i boundaries strictly below them.
// - Inner segment i (1 .. nz): afl[i] (forward, referenced at hz[i-1]) and abr[i]
//   (backward, referenced at hz[i]) build the field; afr[i] and abl[i] hold the same
//   waves carried to the other end of the segment.
// - Segment 0 is referenced at hz[0]: afr[0] holds the waves incoming from the left,
//   abr[0] the waves leaving to the left.
// - Segment nz+1 is referenced at hz[nz]: abl[nz+1] holds the waves incoming from the
//   right, afl[nz+1] the waves leaving to the right.
// - nz = -1 (one segment over all z): afl[0] and abl[0], both referenced at z = 0.
// A vectorial field (out-of-plane wavenumber ky) holds in every segment its TE-based
// modes first and its TM-based modes second, two halves of equal length; the mode of
// order o sits at index o (TE) or o plus half the set size (TM).
//
// SBorder said of a segment: SBLEFT is its left end (smaller z), SBRIGHT its right end.
// Said of the structure: SBLEFT is the left outer port (segment 0, incoming waves travel
// forward), SBRIGHT the right outer port (segment nz+1, incoming waves travel backward).
//
// Every failure ends the process with "\nbepfld: %s.\n" and status 1.

#include <cstdio>

#include "numerics/complex.h"
#include "numerics/matrix.h"
#include "slab/slamarr.h"
#include "slab/slamode.h"
#include "structure/beams.h"
#include "structure/gengwed.h"
#include "structure/segwg.h"
#include "structure/waveguide.h"

namespace bepdetail {
struct Prep;
}

// Error exit of the bidirectional unit: "\nbepfld: %s.\n" on stderr, status 1.
[[noreturn]] void bepfielderror(const char* m);

class BepField
{
public:
    SegWgStruct s;          // the structure: nz+2 segments, nz+1 boundaries hz
    Polarization BF_pol;    // polarisation of a scalar field (set by check)
    double BF_lambda;       // vacuum wavelength in um (set by check)
    int BF_vM;              // 0: scalar field; nonzero: vectorial field (set by check)
    Complex BF_ky;          // out-of-plane wavenumber of a vectorial field (set by check)

    // ------------------------------------------------------------ life cycle
    // One default segment, one empty mode set, empty amplitude vectors.
    BepField();
    // nz+2 empty mode sets and amplitude vectors for the structure st.
    BepField(SegWgStruct st);
    // The field of SegWgStruct(rc) / SegWgStruct(rc, opt).
    BepField(Circuit rc);
    BepField(Circuit rc, int opt);
    BepField(const BepField& mef);
    BepField& operator=(const BepField& mef);
    ~BepField();

    // Clears the structure and frees mode sets and amplitude arrays (nums = 0).
    void clear();
    // Every segment's mode set becomes a copy of ma.
    void init(ModeArray ma);

    // Mode set of segment seg, unchecked.
    ModeArray& operator()(int seg) { return marr[seg]; }
    const ModeArray& operator()(int seg) const { return marr[seg]; }

    // ------------------------------------------------------------ guarded amplitude access
    // setf / f: forward amplitudes afl[seg] (SBLEFT) or afr[seg] (SBRIGHT);
    // setb / b: backward amplitudes abl[seg] (SBLEFT) or abr[seg] (SBRIGHT).
    void setf(int seg, SBorder pos, const Cvector& amp);
    void setb(int seg, SBorder pos, const Cvector& amp);
    Cvector f(int seg, SBorder pos) const;
    Cvector b(int seg, SBorder pos) const;

    // Derives BF_pol, BF_lambda, BF_vM, BF_ky from the first mode of segment 0 and tests
    // that every segment holds modes ("check: no modes in segment %d"), consistency(),
    // and that all modes share wavelength and polarisation (scalar) or vM and ky
    // (vectorial).
    void check();
    // What field evaluation and the solvers rely on: nz+2 mode sets and amplitude
    // arrays, nz+1 ordered boundaries (SegWgStruct::checkboundaries), consistent segment
    // slabs (Waveguide::consistency) and modes that can be evaluated (Mode::fault).
    void consistency() const;

    // ------------------------------------------------------------ bep-field file
    // Labelled text block; the file "sla", ext0, ext1, ".mef" in the working directory.
    // Reading ends with check() and refuses amplitude vectors that are neither empty nor
    // of one entry per mode of their segment.
    void write(FILE* dat) const;
    void write(char ext0, char ext1) const;
    void read(FILE* dat);
    void read(char ext0, char ext1);

    // ------------------------------------------------------------ spectral discretisation
    // Scalar set-up: banner (unless quiet is 1), structure SegWgStruct(rc, opt), spectrum
    // of Mx modes with LIMD walls at the ends of the window wx for every segment.
    BepField(Circuit rc, int opt, Polarization p, Interval wx, int Mx, int quiet);
    BepField(Circuit rc, Polarization p, Interval wx, int Mx, int quiet);
    BepField(Circuit rc, Polarization p, Interval wx, int Mx);
    BepField(SegWgStruct rc, int opt, Polarization p, Interval wx, int Mx, int quiet);
    BepField(SegWgStruct rc, Polarization p, Interval wx, int Mx, int quiet);
    BepField(SegWgStruct rc, Polarization p, Interval wx, int Mx);
    // Every segment's set becomes the slab spectrum (polarisation p, window cw, Mx
    // modes; equal slabs share one computation), the incoming amplitudes zero; check().
    void discretize(Polarization p, Interval cw, int Mx, int quiet);

    // Vectorial set-up for the out-of-plane wavenumber ky: TE and TM spectra of Mx modes
    // each (walls of complementary type), made vectorial.
    BepField(Circuit rc, Complex ky, Interval wx, int Mx, int quiet);
    BepField(Circuit rc, Complex ky, Interval wx, int Mx);
    BepField(SegWgStruct rc, Complex ky, Interval wx, int Mx, int quiet);
    BepField(SegWgStruct rc, Complex ky, Interval wx, int Mx);
    // Oblique incidence: guided mode ord of polarisation pol of the slab at port bdr,
    // arriving at the angle theta (degrees) with amplitude amp, fixes ky = beta sin(theta)
    // and is fed into the vectorial field.
    BepField(Circuit rc, SBorder bdr, Polarization pol, int ord, Complex amp, double theta,
             Interval wx, int Mx, int quiet);
    BepField(Circuit rc, SBorder bdr, Polarization pol, int ord, Complex amp, double theta,
             Interval wx, int Mx);
    BepField(SegWgStruct rc, SBorder bdr, Polarization pol, int ord, Complex amp,
             double theta, Interval wx, int Mx, int quiet);
    BepField(SegWgStruct rc, SBorder bdr, Polarization pol, int ord, Complex amp,
             double theta, Interval wx, int Mx);
    // Every segment's set made vectorial for ky (BF_ky follows at the next check).
    void vectorify(Complex ky);
    // Vectorial discretisation; type 0: TE with LIMD, TM with LIMN walls; type 1: TE with
    // LIMN, TM with LIMD.
    void discretize(Complex ky, int type, Interval cw, int Mx, int quiet);

    // ------------------------------------------------------------ field evaluation
    // Component cp (EX .. HZ, SX .. SZ) at (x, z).
    Complex field(Fcomp cp, double x, double z) const;
    // All six components at (x, z).
    void emfield(double x, double z, Complex& ex, Complex& ey, Complex& ez, Complex& hx,
                 Complex& hy, Complex& hz) const;
    // Local field strength (mE, mH, qE, qH, mW) and energy density at (x, z).
    double lfs(FSid id, double x, double z) const;
    double endens(double x, double z) const;

    // ------------------------------------------------------------ plot scripts
    // The scripts of the common x-z field plot frame (matlab/fieldplot.h), the same as
    // those of a quadridirectional field whose horizontal part is this field and whose
    // vertical part is empty: image of the quantity foa of cp, lit surface, phase map,
    // energy density image, the movies of the principal component and the viewer.
    void plot(Fcomp cp, Afo foa, double xbeg, double xend, double zbeg, double zend, int npx, int npz,
              char ext0, char ext1) const;
    void fplot(Fcomp cp, double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
               char ext1) const;
    void phasemap(Fcomp cp, double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                  char ext1) const;
    void plot(double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
              char ext1) const;
    void movie(double xbeg, double xend, double zbeg, double zend, int npx, int npz, int ntfr, char ext0,
               char ext1) const;
    void fmovie(double xbeg, double xend, double zbeg, double zend, int npx, int npz, int ntfr, char ext0,
                char ext1) const;
    void viewer(double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                char ext1) const;

    // ------------------------------------------------------------ segment powers
    // Power carried in direction dir by the propagating (guided) modes of segment seg
    // (clamped to 0 .. nz+1); the pol forms count only modes of polarisation pol.
    double dir_power(int seg, Propdir dir) const;
    double dir_power(int seg, Polarization pol, Propdir dir) const;
    double dir_guided_power(int seg, Propdir dir) const;
    double dir_guided_power(int seg, Polarization pol, Propdir dir) const;

    // ------------------------------------------------------------ inputs at the outer ports
    // Adds A times the mode m (of any slab) projected onto the outer segment's modes.
    void input(SBorder bdr, Complex A, const Mode& m);
    // Adds A to the incoming amplitude of mode o of the outer segment.
    void input(SBorder bdr, Complex A, int o);
    // Adds A times the Gaussian beam gb projected onto the outer segment's modes; a beam
    // whose width is not positive ends the program.
    void input(SBorder bdr, const Gaussianbeam& gb, Complex A);
    void input(SBorder bdr, const Gaussianbeam& gb);

    // ------------------------------------------------------------ amplitudes at the ports
    // Outgoing field projected onto the mode m.
    Complex Aout(SBorder bdr, const Mode& m) const;
    // Stored outgoing amplitude of mode o of the outer segment (scalar fields).
    Complex Aout(SBorder bdr, int o) const;
    // Outgoing / incoming amplitude of the vectorial mode of polarisation pol and order o
    // of the outer segment, carried to the position p along z.
    Complex Aout(SBorder bdr, Polarization pol, int o, double p) const;
    Complex Ain(SBorder bdr, Polarization pol, int o, double p) const;
    // The same at the outer boundary.
    Complex Aout(SBorder bdr, Polarization pol, int o) const;

    // ------------------------------------------------------------ powers at the ports
    double Pin(SBorder bdr) const;
    double Pout(SBorder bdr) const;
    double Pout(SBorder bdr, Polarization pol) const;
    double Pgout(SBorder bdr) const;
    double Pgout(SBorder bdr, Polarization pol) const;
    double Pout(SBorder bdr, const Mode& m) const;
    double Pout(SBorder bdr, int o) const;
    double Pout(SBorder bdr, Polarization pol, int o) const;

    // ------------------------------------------------------------ local mode amplitudes
    // Amplitude of the mode m travelling in direction dir in the field at z (scalar).
    Complex locModAmp(double z, const Mode& m, Propdir dir) const;
    // |locModAmp|^2 times m.power().
    double locModPow(double z, const Mode& m, Propdir dir) const;

    // ------------------------------------------------------------ phase adjustment
    // Every stored amplitude times exp(i phi).
    void adjustphase(double phi);
    // Principal component at (x, z) made real and non-negative.
    void adjustphase(double x, double z);
    // The same at the largest principal component on (numx+1) x (numz+1) points of the
    // default window / on about 2500 points.
    void adjustphase(int numx, int numz);
    void adjustphase();

    // ------------------------------------------------------------ solvers
    // Solves the field for its two inputs, the forward waves afr[0] coming in from the
    // left and the backward waves abl[nz+1] coming in from the right (an empty abl[nz+1]
    // is no input); the field is the sum of the responses to both. tm_m, tm_p (both
    // non-null): arrays of nz+1 interface matrices m_m, m_p that replace the computed
    // ones. Every segment must hold modes ("bepsim: no modes in segment %d") and the
    // structure ordered boundaries (SegWgStruct::checkboundaries).
    void bepsim(Cmatrix* tm_m, Cmatrix* tm_p);
    void bepsim();
    // setf(0, SBRIGHT, inp), bepsim(); ref = abr[0], trans = afl[nz+1].
    void bepsim(Cvector& inp, Cvector& ref, Cvector& trans);
    // Reflection (n_0 x n_0) and transmission (n_{nz+1} x n_0) matrices for incidence
    // from the left, in the modes' own normalisation.
    void bepsim(Cmatrix& ref, Cmatrix& trans);
    // The four scattering blocks: fR = kff f0 + kfb bR, b0 = kbf f0 + kbb bR.
    void bepsim(Cmatrix& kff, Cmatrix& kfb, Cmatrix& kbf, Cmatrix& kbb);

    // Blocks of the outer interfaces, propagation factors, inner scattering blocks and
    // per-segment matrices for the quadridirectional and Floquet-Bloch solvers (nz >= 3;
    // the arrays iff .. tx hold at least nz elements, entries 2 .. nz-1 are written).
    void quepsetup(Cmatrix& m0mbf, Cmatrix& m0mbb, Cmatrix& m0pff, Cmatrix& m0pfb, Cvector& t1,
                   Cmatrix& d0, Cmatrix& d1, Cmatrix& mNmbf, Cmatrix& mNmbb, Cmatrix& mNpff,
                   Cmatrix& mNpfb, Cvector& tN, Cmatrix& dN, Cmatrix& dNp, Cmatrix& kff,
                   Cmatrix& kfb, Cmatrix& kbf, Cmatrix& kbb, Cmatrix* iff, Cmatrix* ifb,
                   Cmatrix* ibf, Cmatrix* ibb, Cvector* tx);
    // The same blocks into one prepared structure (bep/bepprep.h) built for this nz.
    void quepsetup(bepdetail::Prep& p);

    // Overlaps of the interior with the crossing mode set mh at the transverse position
    // zpos, as a map from the inner inputs (forward of segment 1, backward of segment nz)
    // to the 2 mh.num crossing overlaps (forward rows first).
    Cmatrix crossoverlap(const ModeArray& mh, double zpos, Cvector& t1, Cvector& tN,
                         Cmatrix& kff, Cmatrix& kfb, Cmatrix& kbf, Cmatrix& kbb,
                         Cmatrix* iff, Cmatrix* ifb, Cmatrix* ibf, Cmatrix* ibb) const;

private:
    ModeArray* marr;  // mode set of each segment, 0 .. nz+1
    int nums;         // entries of marr and of each amplitude array (0 once cleared)
    Cvector* afl;     // forward amplitudes at the left end of each segment
    Cvector* afr;     // forward amplitudes at the right end
    Cvector* abl;     // backward amplitudes at the left end
    Cvector* abr;     // backward amplitudes at the right end

    // Allocates n empty mode sets and amplitude vectors (old arrays freed).
    void allocate(int n);
    // Frees all arrays, nums = 0.
    void release();
    // 1 when any of the five arrays is missing.
    int cleared() const;
    // Mode sets and amplitude vectors copied from mef (nothing when mef is cleared).
    void copyarrays(const BepField& mef);
    // The guarded store and read behind setf / setb and f / b: left and right are the
    // arrays of the segments' left and right ends, op names the operation in the messages.
    void setamps(const char* op, const char* dimerr, Cvector* left, Cvector* right, int seg,
                 SBorder pos, const Cvector& amp);
    Cvector getamps(const char* op, const Cvector* left, const Cvector* right, int seg,
                    SBorder pos) const;
    // The preparation behind both forms of quepsetup, after the structure checks.
    void prepareblocks(bepdetail::Prep& p);
    // Scalar set-up shared by the constructors: banner, structure, discretisation.
    void setup(const Circuit& rc, int opt, Polarization p, Interval wx, int Mx, int quiet);
    // Vectorial set-up and oblique incidence shared by the constructors.
    void vsetup(const Circuit& rc, Complex ky, Interval wx, int Mx, int quiet);
    void osetup(const Circuit& rc, SBorder bdr, Polarization pol, int ord, Complex amp,
                double theta, Interval wx, int Mx, int quiet);
    // Forward and backward amplitude vectors that build the field of segment i, with
    // their reference positions (the field-evaluation convention).
    void evalamps(int i, const Cvector*& fa, double& zf, const Cvector*& ba,
                  double& zb) const;
    // Power in direction dir of the propagating modes of segment seg (clamped), of
    // polarisation *pol when pol is not null, guided ones only when guided is set; direrr
    // is the message for a direction other than FORW or BACK.
    double segpower(int seg, Propdir dir, const Polarization* pol, bool guided,
                    const char* direrr) const;
    // Outgoing waves at the port bdr (SBLEFT or SBRIGHT), their reference position in *zr
    // (zr may be null); a vector that does not fit the port's mode set ends the process.
    const Cvector& outamps(SBorder bdr, double* zr) const;
};

// ------------------------------------------------------------ interface matrices
// Inverse of the 2n x 2n overlap matrix [[ff, fb], [bf, bb]] of a mode set.
Cmatrix orthomat_inv(ModeArray& ma);
// Cross overlap matrix of a right set m2 (rows) and a left set m1 (columns).
Cmatrix overlapmat(ModeArray& m2, ModeArray& m1);
// Interface matrices between the left set m1 and the right set m2: mat2 = m_p maps the
// stacked amplitudes [a; b] of m1 to [c; d] of m2, mat1 = m_m maps back.
void transfermats(ModeArray& m1, ModeArray& m2, Cmatrix& mat1, Cmatrix& mat2);
// The same with the inverse overlap matrices d1 of m1 and d2 of m2 given.
void transfermats(ModeArray& m1, ModeArray& m2, Cmatrix& d1, Cmatrix& d2, Cmatrix& mat1,
                  Cmatrix& mat2);
// The same split into the blocks of mat1 (m1..) and mat2 (m2..).
void transfermats(ModeArray& m1, ModeArray& m2, Cmatrix& m1ff, Cmatrix& m1fb, Cmatrix& m1bf,
                  Cmatrix& m1bb, Cmatrix& m2ff, Cmatrix& m2fb, Cmatrix& m2bf, Cmatrix& m2bb);

// ------------------------------------------------------------ three-segment coupler
// Scattering of input segment (m1), long coupling segment of length l (m2, guided modes
// with perturbed propagation constants) and output segment (m3), lit from the input side.
void long_3segment_coupler(ModeArray& m1, ModeArray& m2, ModeArray& m3, Cvector fpert,
                           Cvector bpert, Cvector amp1_f, double l, Cvector& amp1_b,
                           Cvector& amp3_f, Cvector& amp2_f_a, Cvector& amp2_b_a,
                           Cvector& amp2_f_b, Cvector& amp2_b_b);
// Plot script "l3sc", ext0, ext1, "I.m" of the coupler's interference field.
void l3sc_plot(ModeArray& m1, ModeArray& m2, ModeArray& m3, Cvector& amp1_f, Cvector& amp1_b,
               Cvector amp3_f, Cvector& amp2_f_a, Cvector& amp2_b_a, Cvector& amp2_f_b,
               Cvector& amp2_b_b, double l, double xbeg, double xend, double zbeg,
               double zend, int npx, int npz, char ext0, char ext1);

#endif

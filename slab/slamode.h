#ifndef SLAB_SLAMODE_H
#define SLAB_SLAMODE_H

// Modes of multilayer slab waveguides.
//
// The principal transverse field of a TE (Ey) or TM (Hy) slab mode is held in closed
// form, one SmPiece per layer: an exponential or a harmonic solution of the
// one-dimensional wave equation. A Mode carries its own copy of the slab, its
// propagation constant, order and label, the pieces, and the field map that turns the
// principal profile into all six field components.
//
// Time dependence exp(i omega t): a forward mode varies as exp(-i beta z). Lengths in
// micrometres. Modes are normalised to unit power.
//
// Nothing here keeps mutable global state; a mode belongs to one caller, and every
// const member may run concurrently with other const members on the same mode.

#include <cstdio>
#include <string>

#include "numerics/complex.h"
#include "numerics/matrix.h"
#include "structure/gengwed.h"
#include "structure/waveguide.h"

class Perturbation;
class Gaussianbeam;

// Coefficients at or below this magnitude are skipped in field evaluations, so that a
// zero coefficient next to an overflowing exponential never yields an undefined value.
extern const double NEGLECT_FLD_CONTRIB;  // 1e-300

// Error exit of the mode unit: "\nslamode: %s.\n" on stderr, status 1.
[[noreturn]] void slabmodeerror(const char* m);

// Field behaviour of one layer: exponential or harmonic.
enum FldBhv : int { HYP = 0, OSC = 1 };

// Closed-form principal field of one layer of a slab mode:
//   HYP: phi(x) = A exp(g (x - xa)) + B exp(g (xb - x)),
//   OSC: phi(x) = A sin(g (x - xa)) + B cos(g (x - xb)).
// A plain record: the mode copies pieces field by field.
class SmPiece
{
public:
    Polarization pol;  // TM pieces weight the interface derivative by inve
    double bif;        // lower end of the piece
    double tif;        // upper end of the piece
    double k0;         // vacuum wavenumber
    double A;          // coefficient of the first term
    double B;          // coefficient of the second term
    double g;          // transverse wavenumber or decay constant, positive
    double xa;         // reference point of the A term
    double xb;         // reference point of the B term
    FldBhv bhv;        // HYP or OSC
    double k0nq;       // k0^2 times the layer permittivity
    double inve;       // interface weight: 1 / permittivity (or 1 / weight)

    // pol = p, [bif, tif] = i, k0 = 2 pi / lambda, k0nq = k0^2 ev, inve = 1 / ev.
    void init(Polarization p, Interval i, double ev, double lambda);
    // The same with pol = TM and inve = 1 / ecv.
    void init(Interval i, double ev, double ecv, double lambda);

    // Upward transverse resonance sweep: phi and phis (the derivative, times inve for
    // TM) are carried from piece to piece. Inline, defined in slab/smsweep.h, which
    // only the sweeps' own units include.
    inline void start_tre(double bq, double& phi, double& phis, Boundary_type bdt);
    inline void cont_tre(double bq, double& phi, double& phis);
    inline double finish_tre(double bq, double& phi, double& phis, Boundary_type bdt);
    // Removes the residual of the top condition at a root.
    inline void polish_ub(Boundary_type bdt);

    // Downward sweep, from the top piece to the bottom piece.
    inline void start_revtre(double bq, double& phi, double& phis, Boundary_type bdt);
    inline void cont_revtre(double bq, double& phi, double& phis);
    inline double finish_revtre(double bq, double& phi, double& phis, Boundary_type bdt);
    inline void polish_lb(Boundary_type bdt);

    // phi(x), dphi/dx(x).
    double bfld(double x) const;
    double bder(double x) const;
    // Zeros of phi, of dphi/dx in [x0, x1]; 10000 when A = B = 0.
    int nodes(double x0, double x1) const;
    int dnodes(double x0, double x1) const;
    // Maximum of |phi| over i.
    double maxf(Interval i) const;
    // Integral of phi^2 over [bif, tif], or over [x0, x1].
    double intbfq() const;
    double intbfq(double x0, double x1) const;

    // Integrals over iv of products with the partner piece mp: field-field,
    // field-derivative, derivative-field, derivative-derivative (this piece first).
    double intff(const SmPiece& mp, const Interval& iv) const;
    double intfd(const SmPiece& mp, const Interval& iv) const;
    double intdf(const SmPiece& mp, const Interval& iv) const;
    double intdd(const SmPiece& mp, const Interval& iv) const;

    // Integrals over iv of phi (f) or dphi/dx (d) times exp(-i cr (x - xr)).
    Complex crintfCiS(double cr, double xr, const Interval& iv) const;
    Complex crintdCiS(double cr, double xr, const Interval& iv) const;
    // ... times exp(cr (x - xr)) (imaginary part 0).
    Complex crintfExp(double cr, double xr, const Interval& iv) const;
    Complex crintdExp(double cr, double xr, const Interval& iv) const;
    // ... times exp(-i kr (x - xr)) for a complex kr.
    Complex crintfcE(Complex kr, double xr, const Interval& iv) const;
    Complex crintdcE(Complex kr, double xr, const Interval& iv) const;

    // Shifts bif, tif, xa, xb by dx.
    void translate(double dx);

    // Labelled text block.
    void write(FILE* dat) const;
    void read(FILE* dat);
};

// One TE or TM mode of a multilayer slab, between open sides or walls.
class Mode
{
public:
    Waveguide wg;           // own copy of the slab; piece l covers layer l
    Polarization pol;       // TE or TM
    double k0;              // 2 pi / lambda
    double invommu0;        // 1/(omega mu0)
    double invomep0;        // 1/(omega eps0)
    double beta;            // sqrt(|betaq|)
    double betaq;           // squared propagation constant, negative when evanescent
    double neff;            // beta / k0
    double npcB;            // normalised propagation constant, -1 when undefined
    Propagation_type ppt;   // PROPAG for betaq >= 0, EVANESC otherwise
    Boundary_type bdt_b;    // bottom boundary
    Boundary_type bdt_t;    // top boundary
    double bp_b;            // bottom wall position (-1e20 for an open side)
    double bp_t;            // top wall position (1e20 for an open side)
    int ord;                // mode order
    char ids[8];            // label: TE0, TM12, TE3x, zero-terminated
    double maxF;            // maximum of |principal profile| over the mode domain
    Cvector cbeta;          // signed complex propagation constants (FORW, BACK)
    int special;            // 0 ordinary, 1 weak in some layer, 2 from a sub-problem,
                            // -1 plane-wave pseudo-mode
    int N;                  // number of pieces, wg.nx + 2
    SmPiece* piece;         // owned array of N pieces

    // Field map, six entries indexed EX .. HZ (built by setfieldmap).
    Ivector zero;           // 1: component vanishes identically
    Dvector fac;            // factor applied last
    Ivector sfd;            // 1: from the profile, 0: from its x-derivative
    Ivector dnq;            // 1: multiplied by the piece's inve
    Ivector img;            // 1: imaginary relative to the profile
    Ivector brv;            // 1: changes sign for backward propagation
    Ivector evi;            // 1: changes sign for an evanescent mode

    // Oblique (out-of-plane) variant.
    int vM;                 // 1 for a vectorial mode, else 0
    Complex ky;             // out-of-plane wavenumber
    Complex kz;             // propagation constant along z
    Cvector ckz;            // (kz, -kz)
    Ivector cVzero;         // vectorial field map
    Ivector cVsfd;
    Cvector cVfac;
    Ivector cVdnq;
    Ivector cVbrv;
    Propagation_type cVppt;

    // ---------------------------------------------------------------- construction
    // Empty mode: empty slab, no pieces, special = vM = 0, ky = kz = 0.
    Mode();
    // Trial mode of g with the given sides and walls for polarisation p.
    Mode(const Waveguide& g, Boundary_type bdtb, double bpb, Boundary_type bdtt, double bpt,
         Polarization p);
    // Weighted trial mode: pol = TM, interface weights inve = 1 / ec[l].
    Mode(const Waveguide& g, const Dvector& ec, Boundary_type bdtb, double bpb,
         Boundary_type bdtt, double bpt);
    Mode(const Mode& m);
    Mode& operator=(const Mode& m);
    // Moves take the slab, pieces and vectors over; the source is left without pieces.
    Mode(Mode&& m) noexcept;
    Mode& operator=(Mode&& m) noexcept;
    ~Mode();

    // ---------------------------------------------------------------- transverse resonance
    // Residual of the top condition for trial bq (upward sweep); the pieces keep the
    // trial field. No allocation.
    double travres(double bq);
    // The same from the top down.
    double revtravres(double bq);
    // Bisection of a sign change of travres in [bql, bqu] down to a bracket of at most
    // lim; returns the root estimate and leaves the trial field at it.
    double localize(double bql, double bqu, double lim);
    // Completes the mode at the root bq: constants, field map, normalisation, order,
    // label.
    void polish(double bq);
    // Number of modes with betaq above bq.
    int nummodesabove(double bq);
    // Zeros of the principal profile, of its derivative.
    int nodes() const;
    int dnodes() const;
    // Sets ord from nodes() and special (0 or 1).
    void classify();
    // Builds ids; the second form first sets ord = o.
    void setids();
    void setids(int o);
    // Largest relative jump of the profile at the interfaces.
    double checkcontinuity() const;
    // Power carried by the mode.
    double power() const;
    // (Re)builds the field map from pol, ppt, beta, invommu0, invomep0.
    void setfieldmap();
    // Sets maxF.
    void setmaxF();
    // Scales the mode to power p (1).
    void normalize(double p);
    void normalize();
    // Half-structure mode (top wall on the symmetry plane) to the mode of the whole.
    void expand();
    // Mirrors structure and mode at the plane x = p above the structure.
    void mirror(double p);
    // Diagnostic xy data files "tr" (residual) and "nd" (mode count) over a bq range.
    void travresinspect(double bqmin, double bqmax);

    // ---------------------------------------------------------------- fields
    // Principal profile (Ey for TE, Hy for TM) and its x-derivative.
    double field(double x) const;
    double d_field(double x) const;
    // Real profile of component cp, forward direction / direction d.
    double field(Fcomp cp, double x) const;
    double field(Fcomp cp, Propdir d, double x) const;
    // Propagation factors along z.
    Complex efac(Propdir d, double z) const;
    void efac(double dzf, Complex& ef, double dzb, Complex& eb) const;
    Complex efac(Propdir d, Complex pert, double z) const;
    // Complex profiles and fields.
    Complex cfield(Fcomp cp, Propdir d, double x) const;
    void cfield(Fcomp cp, double x, Complex& ff, Complex& bf) const;
    Complex cfield(Fcomp cp, Propdir d, double x, double z) const;
    // Component cp of the mode taken as a wave along x, at transverse position z.
    Complex vertfield(Fcomp cp, Propdir d, double z) const;

    // ---------------------------------------------------------------- integrals, overlaps
    // Integral over i of (profile or derivative of this mode) times (that of m).
    double integrate(FldorDer fod1, const Mode& m, FldorDer fod2, Interval i) const;
    double integrate(FldorDer fod1, FldorDer fod2, Interval i) const;
    // Integral over i of field(cp, x) of this mode times field(cpm, x) of m.
    double integrate(Fcomp cp, const Mode& m, Fcomp cpm, Interval i) const;
    double integrate(Fcomp cp1, Fcomp cp2, Interval i) const;
    // Integral over i of the complex profiles cfield(c1, d1, x) of this mode and
    // cfield(c2, d2, x) of m2, each conjugated when its cc flag is nonzero.
    Complex integrate(Propdir d1, Fcomp c1, int cc1, const Mode& m2, Propdir d2, Fcomp c2,
                      int cc2, Interval i) const;
    Complex integrate(Fcomp cp1, Propdir d1, int cc1, Fcomp cp2, Propdir d2, int cc2,
                      Interval i) const;
    // 1/4 integral of (E1* x H2 + E2 x H1*) . ez.
    Complex overlap(Propdir d1, const Mode& m2, Propdir d2) const;
    // 1/4 integral of (E1 x H2 + E2 x H1) . ez.
    Complex overlap_nc(Propdir d1, const Mode& m2, Propdir d2) const;
    // 1/2 integral of (E1 x H2) . ez.
    Complex overlap_ncns(Propdir d1, const Mode& m2, Propdir d2) const;

    // ---------------------------------------------------------------- vectorial modes
    // Oblique variant for the out-of-plane wavenumber ky: kz = sqrt(betaq - ky^2) with a
    // positive real part, or a non-positive imaginary part when purely imaginary; builds
    // ckz, cVppt and the vectorial field map and normalises to unit (vectorial) power.
    void vectorify(Complex ky);
    // Vectorial component cp (EX .. HZ) for direction d at x.
    Complex cVfield(Fcomp cp, Propdir d, double x) const;
    // Component cp of the vectorial mode taken as a wave along x, at transverse position z.
    Complex vertVfield(Fcomp cp, Propdir d, double z) const;
    // Integral over i of conj(vectorial cp of this mode) times vectorial cpm of m, both
    // forward, in closed form / by the trapezoidal rule over i limited to [-10, 10].
    Complex cVintegrate(Fcomp cp, const Mode& m, Fcomp cpm, Interval i) const;
    Complex num_cVintegrate(Fcomp cp, const Mode& m, Fcomp cpm, Interval i) const;
    // 1/4 integral of (E1* x H2 + E2 x H1*) . ez of the vectorial fields.
    Complex cVoverlap(Propdir d1, const Mode& m2, Propdir d2) const;

    // ---------------------------------------------------------------- crossing overlaps
    // Integral over i (inside layer l / across any layers) of the raw profile of
    // component cp times exp(-i ceexp (x - xoffs)); ceexp real or imaginary.
    Complex cross_int(Fcomp cp, int l, Complex ceexp, double xoffs, Interval i) const;
    Complex cross_int(Fcomp cp, Complex ceexp, double xoffs, Interval i) const;
    // Overlap of this horizontal mode (direction hdir) with the vertical mode mv
    // (direction vdir) on the line at transverse position zpos of mv, over i clipped to
    // the walls of this mode; the second form gives the direction pairs (FORW, FORW),
    // (FORW, BACK), (BACK, FORW), (BACK, BACK) at once.
    Complex crossoverlap(Propdir hdir, const Mode& mv, Propdir vdir, double zpos,
                         Interval i) const;
    void crossoverlap(const Mode& mv, double zpos, Interval i, Complex& cff, Complex& cfb,
                      Complex& cbf, Complex& cbb) const;
    // Vectorial forms (mv vectorial as well); the crossing integral includes the
    // conjugated vectorial factor, for a general complex constant ceexp.
    Complex cVcross_int(Fcomp cp, Complex ceexp, double xoffs, Interval i) const;
    Complex cVcrossoverlap(Propdir hdir, const Mode& mv, Propdir vdir, double zpos,
                           Interval i) const;
    void cVcrossoverlap(const Mode& mv, double zpos, Interval i, Complex& cff, Complex& cfb,
                        Complex& cbf, Complex& cbb) const;

    // ---------------------------------------------------------------- perturbations
    // First-order changes of cbeta[dir] (reciprocal form, valid for lossy perturbations
    // and evanescent modes): permittivity perturbation p; vacuum wavelength change dl at
    // fixed permittivities (and the change of the effective index); interface b (0 .. nx)
    // moved up by dx.
    Complex phaseshift(Perturbation p, Propdir dir) const;
    Complex phaseshift(double dl, Propdir dir) const;
    Complex neffshift(double dl, Propdir dir) const;
    Complex phaseshift(int b, double dx, Propdir dir) const;
    // Change of cbeta[dir] when the bottom ('b') or top ('t') wall moves by dx, from a
    // difference quotient of two mode searches.
    Complex phaseshift_bdp(char p, double dx, Propdir dir) const;
    // Integral over lyr of conj(cfield(cpm, FORW, x)) times the beam component cpb, by
    // 10-point Gauss-Legendre on numx equal sub-intervals.
    Complex cnintegrate(Fcomp cpm, const Gaussianbeam& gb, Fcomp cpb, Interval lyr,
                        int numx) const;
    // Overlap 1/4 integral of (E_m* x H_b + E_b x H_m*) . ez with the Gaussian beam gb
    // (negated for pd = BACK); 0 for a beam of the other polarisation.
    Complex overlap(const Gaussianbeam& gb, Propdir pd) const;

    // Self-checks against Maxwell's equations, printed on stderr (vectorial modes: cV).
    void checkmode() const;
    void cVcheckmode() const;

    // ---------------------------------------------------------------- files and services
    // Window outside which the field has decayed below fac times its maximum.
    Interval extent(double fac) const;
    // 1 when the modes agree within 1e-7, else 0.
    int equal(const Mode& m) const;
    // Shifts slab, pieces and walls by dx.
    void translate(double dx);
    // Labelled text block. A block whose mode has pieces is refused unless the mode
    // passes fault(); the empty mode (no slab, no pieces) reads back as such.
    void write(FILE* dat) const;
    void read(FILE* dat);
    // Why the mode cannot be evaluated, or an empty string: it needs nx + 2 pieces over
    // a consistent slab (Waveguide::fault), codes inside their enumerations, the field
    // map of six entries per table with both propagation constants, and for a vectorial
    // mode the vectorial map and both kz.
    std::string fault() const;
    // Mode file "t", polarisation letter, ext0, ext1, ".smo".
    void write(char ext0, char ext1) const;
    void read(Polarization p, char ext0, char ext1);

    // ---------------------------------------------------------------- profiles and plots
    // Profile file "t", polarisation, quantity, field and axis letters, ext0, ext1,
    // ".xyf": np samples (np >= 1) of realize(cfield(cp, FORW, x), foa) over disp, both
    // ends included (a single sample lies at the midpoint). The short form writes the
    // principal component, ORG, 1000 samples over the default display interval: the
    // walls, or 2 um beyond the layer stack at an open side.
    void writeprofile(Fcomp cp, Afo foa, Interval disp, int np, char ext0, char ext1) const;
    void writeprofile(char ext0, char ext1) const;
    // Profile script "t", the four letters, ext0, ext1, type letter ('V' for pltype 'V',
    // else 'L'), ".m": component cp over disp with np intervals, section by section of
    // equal permittivity. 'L' is a complete figure with the slab; 'V' a fragment of
    // further curves for another section figure. The short forms take the defaults of
    // writeprofile and np = 1000, type 'L' when not given. A file that cannot be opened
    // ends the program.
    void plot(Fcomp cp, Afo foa, Interval disp, int np, char ext0, char ext1, char pltype) const;
    void plot(char ext0, char ext1, char pltype) const;
    void plot(char ext0, char ext1) const;
    // plot(ext0, ext1) for diagnostics written right before a fatal exit: a file that
    // cannot be opened only gives a warning, so that the caller's own error follows.
    void diagplot(char ext0, char ext1) const;

private:
    // 1 when x lies beyond a wall by more than SIDESTEP.
    int outside(double x) const;
    // Integration interval of layer l with the walls as outer ends.
    Interval layerdomain(int l) const;
    // Extent of piece l of a trial mode (outer pieces mirrored about a wall).
    Interval pieceextent(int l) const;
};

// Free forms of the integrals and overlaps.
double integrate(const Mode& sm1, Fcomp cp1, const Mode& sm2, Fcomp cp2, Interval i);
Complex integrate(const Mode& m1, Propdir d1, Fcomp c1, int cc1, const Mode& m2, Propdir d2,
                  Fcomp c2, int cc2, Interval i);
Complex overlap(const Mode& m1, Propdir d1, const Mode& m2, Propdir d2);
Complex overlap_nc(const Mode& m1, Propdir d1, const Mode& m2, Propdir d2);
Complex overlap_ncns(const Mode& m1, Propdir d1, const Mode& m2, Propdir d2);
// The four overlaps (FORW, FORW), (FORW, BACK), (BACK, FORW), (BACK, BACK) at once.
void bidir_overlaps(const Mode& m1, const Mode& m2, Complex& off, Complex& ofb, Complex& obf,
                    Complex& obb);

// Free forms of the vectorial overlaps.
Complex cVoverlap(const Mode& m1, Propdir d1, const Mode& m2, Propdir d2);
void cVbidir_overlaps(const Mode& m1, const Mode& m2, Complex& off, Complex& ofb, Complex& obf,
                      Complex& obb);

// Crossing overlap of mh (direction hdir) with the vertical mode mv (direction vdir) at
// zpos by the midpoint rule on 10000 sub-intervals of i, the phase of mv referred to
// xoffs; i must lie within the walls of mh. A check of crossoverlap.
Complex crossoverlap_num(const Mode& mh, Propdir hdir, const Mode& mv, Propdir vdir,
                         double zpos, double xoffs, Interval i);

#endif

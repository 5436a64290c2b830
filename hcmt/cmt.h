#ifndef HCMT_CMT_H
#define HCMT_CMT_H

// Coupled mode theory of two-dimensional circuits in the x-z plane.
//
// Hybrid coupled mode theory (HCMT) writes the field of a circuit as a superposition of
// basis elements: slab modes travelling along z or along x, cylindrical waves of line
// sources, Gaussian beams and the standing fields of square resonators. Each element's
// amplitude varies along its own coordinate s as a linear finite-element function (hat
// functions on nodes along s with complex coefficients). The circuit field HcmtField holds
// copies of its elements, fixes the coefficient at the input end of every fed element to
// its incoming amplitude and finds the others by a Galerkin or a variational solve.
//
// Classic coupled mode theory: the supermodes and the transfer matrix of parallel slab
// waveguides from the guided modes of the individual slabs.
//
// x is the layer coordinate of the slab waveguides, z the second in-plane coordinate; all
// lengths in micrometres; fields carry exp(i omega t), so a forward pattern varies as
// exp(-i beta s).

#include <cstdio>
#include <vector>

#include "numerics/complex.h"
#include "numerics/matrix.h"
#include "slab/slamarr.h"
#include "slab/slamode.h"
#include "structure/gengwed.h"
#include "structure/segwg.h"
#include "structure/waveguide.h"

// Error exit of the coupled mode unit: "\ncmt: %s.\n" on stderr, status 1.
[[noreturn]] void cmterror(const char* msg);

// Relative field level at which slab modes are cropped (0.001): the transverse extent of
// every mode element and the range of the mode overlaps of a circuit.
extern const double MCROP;

// Kind of a basis element.
enum HcmtBft : int {
    MHF = 0,  // slab mode travelling in +z
    MHB = 1,  // slab mode travelling in -z
    MVU = 2,  // slab mode of a structure layered along z, travelling in +x
    MVD = 3,  // the same travelling in -x
    SRC = 4,  // cylindrical wave of a line source
    GBM = 5,  // Gaussian beam
    RES = 6   // standing field of a square resonator
};

// One field quantity of a basis function: six for TE (fields Ey, Hx, Hz), six for TM
// (fields Hy, Ex, Ez).
enum FKcp : int {
    fcEy = 0, fcHx = 1, fcHz = 2, dzEy = 3, dxEy = 4, dzHxmdxHz = 5,
    fcHy = 6, fcEx = 7, fcEz = 8, dzHy = 9, dxHy = 10, dzExmdxEz = 11
};

// Kind of one boundary of an integration segment: a line x = const, half of a circle,
// one of two parallel lines perpendicular to a tilted axis.
enum IsegBt : int { CST = 0, CRV = 1, STL = 2 };

// EX, EY, EZ, HX, HY, HZ to the field quantity; another component: "fcomp2fkcp: cp".
FKcp fcomp2fkcp(Fcomp cp);
// The inverse for the six field quantities; a derivative: "fkcp2fcomp: cp".
Fcomp fkcp2fcomp(FKcp cp);
// The three letters of the kind's name; a value outside 0..6 leaves them unchanged.
void hcmtbftchr(HcmtBft t, char& c0, char& c1, char& c2);

// Integration segment: the region za <= z <= zb between a lower and an upper boundary in
// x. A plain record, filled field by field by the element that owns it.
class Isegment
{
public:
    double za, zb;      // z-range
    int lbt;            // IsegBt of the lower boundary (smaller x)
    double lbcx, lbcz;  // CST: the constant x (lbcx); CRV: the centre (x, z)
    double lbr;         // CRV: radius
    double lbsg;        // CRV: -1 or +1, x = lbcx + lbsg sqrt(|lbr^2 - (z - lbcz)^2|)
    int ubt;            // the same for the upper boundary
    double ubcx, ubcz, ubr, ubsg;
    double sa, sb;      // STL: the strip sa <= s <= sb along the tilted axis
    double x0, z0;      // STL: a point of the axis
    double alpha;       // STL: axis angle; direction (cos alpha, sin alpha) in (z, x)
    double cal, sal;    // cos alpha, sin alpha (set_za_zb_al)
    double cwx0, cwx1, cwz0, cwz1;  // computational window (set_za_zb_al)

    // Strip segment: stores the window, cal and sal, and the z-range of the strip within
    // the window. Called after sa, sb, x0, z0, alpha are filled.
    void set_za_zb_al(Interval cwx, Interval cwz);
    // x of the lower and the upper boundary at z.
    double lbxpos(double z) const;
    double ubxpos(double z) const;
    // Listing for inspection.
    void write(FILE* dat) const;
    // One MATLAB plot command of the closed outline, line style s.
    void plot(FILE* dat, const char* s) const;
};

// One basis element of an HCMT circuit: a field pattern times an amplitude along the
// element coordinate s (z for MHF, MHB; x for MVU, MVD; the distance from the centre for
// SRC; the position along the beam axis for GBM; none for RES, whose single coefficient
// scales the whole resonator field). The amplitude is a sum of Ns+1 hat functions with
// the coefficients u.
class HcmtElement
{
public:
    Polarization pol;   // TE or TM
    double k0;          // vacuum wavenumber 2 pi / lambda
    double invommu0;    // 1/(omega mu0)
    double invomep0;    // 1/(omega eps0)
    HcmtBft type;       // kind of element
    Complex ain;        // incoming amplitude, set by the user before a solve
    Complex aout;       // outgoing amplitude, set by polish after a solve
    double s0, sN;      // interval of s carrying the finite elements
    double ds_hom;      // step of the regular grid; largest step of the refined grid
    double ds_disc;     // step beside a discontinuity of the refined grid
    Cvector u;          // the Ns+1 coefficients
    Dvector sbeg, scen, send;  // per hat function: start of support, node, end of support
    Dvector sdsL, sdsR;        // widths of the rising and the falling flank
    Ivector given;      // 1 where the coefficient is fixed by ain (set by prepare)
    int Ns;             // number of grid steps
    // Integration supports, held between prepare and polish: the segments of hat function
    // k are seg[segofs(k) .. segofs(k) + nseg(k) - 1].
    std::vector<Isegment> seg;
    Ivector segofs;
    Ivector nseg;       // per hat function the number of its segments
    int recEli;         // index of the channel partner in the circuit; -1: none
    Mode mode;          // the slab mode of a mode element; the first mode of RES
    Mode rmode;         // the second mode of RES

    // MHF, TE, wavelength 1, regular grid on [-1, 1] with step 0.01.
    HcmtElement();
    // Mode element on a regular grid: t is MHF, MHB, MVU or MVD.
    HcmtElement(HcmtBft t, Mode m, double s_0, double s_n, double d_s);
    // Mode element on a grid refined around the circuit's discontinuities (its hz for
    // MHF, MHB; its hx for MVU, MVD).
    HcmtElement(HcmtBft t, Mode m, Circuit str, double s_0, double s_n, double d_s_hom,
                double d_s_disc);
    HcmtElement(HcmtBft t, Mode m, SegWgStruct str, double s_0, double s_n, double d_s_hom,
                double d_s_disc);
    // Line source of order o at (x_0, z_0) in a medium of index n, TE only.
    HcmtElement(HcmtBft t, Polarization p, double wl, int o, double x_0, double z_0,
                double n, double s_0, double s_n, double d_s);
    // Gaussian beam of width parameter w through (x_0, z_0) at the angle a (radians,
    // from the z axis towards x) in a medium of index n, unit power through its waist.
    HcmtElement(HcmtBft t, Polarization p, double wl, double w, double x_0, double z_0,
                double a, double n, double s_0, double s_n, double d_s);
    // Square resonator phi(x - x_0) psi(z - z_0) - psi(x - x_0) phi(z - z_0) of two TE
    // modes of one symmetric single-core slab.
    HcmtElement(HcmtBft t, Mode m1, Mode m2, double x_0, double z_0);

    // Grid builders: regular on [s0, sN] with step near ds_hom; refined around the
    // strictly increasing positions d. Both set u to Ns+1 zeros.
    void initFEMreg();
    void initFEMstr(Dvector d);

    // Hat function k and its derivative at s; the amplitude sum u_k elf(k, s).
    double elf(int k, double s) const
    {
        if (type == RES) return k == 0 ? 1.0 : 0.0;
        if (k < 0 || k > Ns) return 0.0;
        if (k == 0) {
            if (s <= scen.m[0]) return 1.0;
            if (s < send.m[0]) return (send.m[0] - s) / sdsR.m[0];
            return 0.0;
        }
        if (k < Ns) {
            if (s <= sbeg.m[k] || s >= send.m[k]) return 0.0;
            if (s <= scen.m[k]) return (s - sbeg.m[k]) / sdsL.m[k];
            return (send.m[k] - s) / sdsR.m[k];
        }
        if (s >= scen.m[Ns]) return 1.0;
        if (s > sbeg.m[Ns]) return (s - sbeg.m[Ns]) / sdsL.m[Ns];
        return 0.0;
    }
    double d_elf(int k, double s) const
    {
        if (type == RES) return 0.0;
        if (k < 0 || k > Ns) return 0.0;
        if (k == 0) {
            if (s > scen.m[0] && s < send.m[0]) return -1.0 / sdsR.m[0];
            return 0.0;
        }
        if (k < Ns) {
            if (s > sbeg.m[k] && s <= scen.m[k]) return 1.0 / sdsL.m[k];
            if (s > scen.m[k] && s < send.m[k]) return -1.0 / sdsR.m[k];
            return 0.0;
        }
        if (s > sbeg.m[Ns] && s < scen.m[Ns]) return 1.0 / sdsL.m[Ns];
        return 0.0;
    }
    Complex amp(double s) const;
    // xy data files of the amplitude: realize(amp, foa) at np points of disp; the modulus
    // at 1000 points of [s0, sN] widened by a quarter of its length on both sides; real
    // part, imaginary part and modulus there.
    void amp2file(Afo foa, Interval disp, int np, char ext0, char ext1) const;
    void amp2file(char ext0, char ext1) const;
    void amp2files(char ext0, char ext1) const;

    // Quantity cp of basis function k at (x, z).
    Complex el_field(FKcp cp, int k, double x, double z) const;
    // All twelve quantities, indexed by FKcp; those of the other polarisation are 0.
    Cvector el_field(int k, double x, double z) const;
    // The same into f[0..11], without allocation: the kernel of the circuit integrals.
    void el_fields(int k, double x, double z, Complex* f) const;

    // Segments of basis function k for the window cwx x cwz into lseg (room for 100);
    // returns their number. k outside 0..Ns: "HcmtElement::fillintsegs: k".
    int fillintsegs(int k, Isegment* lseg, Interval cwx, Interval cwz) const;
    // The segments of hat function k that prepare stored.
    const Isegment* segments(int k) const { return seg.data() + segofs.m[k]; }
    // Fixes the input coefficient to ain and builds the supports of all hat functions.
    void prepare(Interval cwx, Interval cwz);
    // Sets aout from the output-end coefficient and releases the supports.
    void polish();
    // One-line listing on stderr.
    void info() const;
    // Component cp (EX..HZ) of the element's field at (x, z).
    Complex field(Fcomp cp, double x, double z) const;
    // The six components EX..HZ at (x, z) into f[0..5], as field gives them.
    void fields(double x, double z, Complex* f) const;

private:
    Interval mext;      // transverse extent of the mode(s)
    Propdir dir;        // FORW for MHF, MVU; BACK for MHB, MVD
    double d_beta;      // signed propagation constant
    int ord;            // order of the source wave
    double ordd;        // ord as a real number
    int orda;           // |ord|
    double x0, z0;      // centre of SRC and RES; a point of the beam axis of GBM
    double baB;         // amplitude normalisation of GBM
    double width;       // GBM: beam width parameter; RES: half the core thickness
    double alpha;       // GBM: axis angle in radians
    double sal, cal;    // sin alpha, cos alpha
    double nb;          // index of the medium of SRC and GBM
    double kn;          // k0 nb
    double kqnq;        // kn^2

    // The twelve quantities of el_fields by kind: a, ap the hat value and its derivative
    // at the element coordinate s of (x, z).
    void resfields(double x, double z, Complex* f) const;
    void hmodefields(double a, double ap, double x, double z, Complex* f) const;
    void vmodefields(double a, double ap, double x, double z, Complex* f) const;
    void srcfields(double a, double ap, double s, double x, double z, Complex* f) const;
    void gbmfields(double a, double ap, double s, double x, double z, Complex* f) const;
    // Defaults of every field before a constructor sets its own.
    void setdefaults();
    // pol, k0, invommu0, invomep0, mode, dir, d_beta, mext of a mode element.
    void setmode(HcmtBft t, const Mode& m);
    // k0, invommu0, invomep0 at wavelength wl and the medium nb = n, kn, kqnq of SRC, GBM.
    void setmedium(double wl, double n);
    // Element coordinate of the point (x, z).
    double scoord(double x, double z) const;
    // Checks a finished grid: strictly increasing nodes.
    void checkgrid(const char* where) const;
    // The hat functions that can be nonzero at s: kb .. ke.
    void hatrange(double s, int& kb, int& ke) const;
};

// The circuit of hybrid coupled mode theory: a structure in the x-z plane, one
// polarisation, the vacuum wavelength, a rectangular computational window cwx x cwz, the
// quadrature density nispwl and the basis elements whose superposition is the field.
// The user adds elements, sets the incoming amplitudes ain of the fed ones (on the element
// before adding it, or through the element access), solves, and evaluates.
class HcmtField
{
public:
    SegWgStruct str;    // the structure: the permittivity at every point
    Polarization pol;   // TE (fields Ey, Hx, Hz) or TM (fields Hy, Ex, Ez)
    double lambda;      // vacuum wavelength
    double k0;          // 2 pi / lambda
    double invommu0;    // 1/(omega mu0)
    double invomep0;    // 1/(omega eps0)
    Interval cwx, cwz;  // computational window
    int nispwl;         // quadrature parts per wavelength
    int nel;            // number of elements
    std::vector<HcmtElement> evec;  // the elements; index = position of addition
    // Working storage of the last solve: per coefficient number its element, its basis
    // function within the element and its value.
    int NumU;
    Ivector U_bfi;
    Ivector U_eli;
    Cvector U_val;
    int cckernel;       // 1: Galerkin kernel, 0: variational kernel

    // A positive wavelength, a positive nispwl and a window of positive extent in both
    // directions are required.
    HcmtField(SegWgStruct s, Polarization p, double wl, Interval Cwx, Interval Cwz, int Nispwl);
    // Copies hold the problem and its elements, not the working storage of a solve.
    HcmtField(const HcmtField& f);
    HcmtField& operator=(const HcmtField& f);
    ~HcmtField() = default;

    // Removes all elements.
    void clear();
    // Element i; an index outside 0..nel-1 ends with "HcmtField: () out of range".
    HcmtElement& operator()(int i);
    HcmtElement operator()(int i) const;
    // Appends a copy of fe (same polarisation, and the circuit's k0 unless fe is a
    // resonator); returns its index.
    int addcf(HcmtElement fe);
    // Appends the channel of a forward (t = MHF or MVU) and a backward mode element of m on
    // [s_0, s_n] with the step d_s, partners of each other; their indices in mif, mib.
    void addchannel(HcmtBft t, Mode m, double s_0, double s_n, double d_s, int& mif, int& mib);

    // System integrals over pairs of coefficient numbers (l, m): entry 0 belongs to the
    // weight l and the residual of m, entry 1 to the exchanged pair.
    Cvector fkernel(int l, int m, double x, double z) const;
    Cvector fpintegx(int l, int m, double xa, double xb, double z) const;
    Cvector fintegx(int l, int m, double xa, double xb, double z) const;
    Cvector fpinteg(int l, int m, const Isegment& lseg, const Isegment& mseg, double za, double zb) const;
    Cvector finteg(int l, int m, const Isegment& lseg, const Isegment& mseg) const;
    // Boundary terms of the variational form.
    Cvector btbeval(int l, int m) const;
    Complex btreval(int l) const;

    // Galerkin solve and variational solve; the coefficients go into the elements, each
    // element's aout is set.
    void solve();
    void varsolve();

    // The field: the sum of the element fields; on an npx x npz grid over wx x wz (ends
    // included, z outer).
    Complex field(Fcomp cp, double x, double z) const;
    Cmatrix field(Fcomp cp, Interval wx, int npx, Interval wz, int npz) const;
    // Global phase: every coefficient times exp(i phi); the principal component made real
    // and positive at (x, z), or at the grid point of largest intensity.
    void adjustphase(double phi);
    void adjustphase(double x, double z);
    void adjustphase(double xbeg, double xend, double zbeg, double zend, int numx, int numz);
    // Amplitude of the slab mode m (direction d) on the line z = const, and of m as a mode
    // travelling along x on the line x = const; their integrands.
    Complex overlap_x(const Mode& m, Propdir d, double z) const;
    Complex overlap_z(const Mode& m, Propdir d, double x) const;
    Complex ovlkernel_x(const Mode& m, Propdir d, double x, double z) const;
    Complex ovlkernel_z(const Mode& m, Propdir d, double x, double z) const;
    // Plot script "pl<afo><F><c><ext0><ext1>I.m" of one component, and the field viewer
    // script "fld<ext0><ext1>A.m".
    void plot(Fcomp cp, Afo foa, double xbeg, double xend, double zbeg, double zend, int npx, int npz,
              char ext0, char ext1) const;
    void viewer(double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                char ext1) const;

private:
    // Integrand pair at (x, z) with the permittivity eps there; the x-quadrature takes
    // the permittivity of its layer, or looks it up at every node for eps NaN.
    void kernel(int l, int m, double x, double z, double eps, Complex& r0, Complex& r1) const;
    void integx(int l, int m, double xa, double xb, double z, Complex& r0, Complex& r1) const;
    void pintegx(int l, int m, double xa, double xb, double z, double eps, Complex& r0,
                 Complex& r1) const;
    void integz(int l, int m, const Isegment& lseg, const Isegment& mseg, Complex& r0,
                Complex& r1) const;
    void pintegz(int l, int m, const Isegment& lseg, const Isegment& mseg, double za, double zb,
                 Complex& r0, Complex& r1) const;
    // Numbering, listing, assembly and solution shared by both solvers.
    void solver(int variational);
    void listing(int variational) const;
    // The steps of solver: channel partners (variational form), coefficient numbering,
    // assembly of the system and its least-squares solution.
    void checkpartners() const;
    int numbering();
    void assemble(int variational, Cmatrix& F, Cvector& R) const;
    Cvector normalsolve(int variational, const Cmatrix& F, const Cvector& R, int nu) const;
    // The six components EX..HZ of the field at (x, z).
    void fields(double x, double z, Complex* f) const;
};

// Classic coupled mode theory of a coupled slab cpwg from the modes umode of its
// individual slabs (each with boundaries among those of cpwg).
// The permittivity difference wu - wp on the merged boundaries of both (permittivities,
// special 1).
Waveguide permdifference(Waveguide wu, Waveguide wp);
// Normalised power overlap matrix cmtS and coupling matrix cmtBK (n x n).
void CMTmats(ModeArray& umode, Waveguide cpwg, Dmatrix& cmtS, Dmatrix& cmtBK);
// Supermodes: propagation constants smpc (descending) and amplitude vectors (columns of
// smav, normalised to v^T sigma v = 1); sigma = cmtS.
void CMTsetup(ModeArray& umode, Waveguide cpwg, Dmatrix& sigma, Dvector& smpc, Dmatrix& smav);
// Transfer matrix over the length len: amplitudes at z + len = T amplitudes at z.
Cmatrix CMTtrafm(double len, Dmatrix& sigma, Dvector& smpc, Dmatrix& smav);

#endif

#ifndef BEP_FBMODE_H
#define BEP_FBMODE_H

// Floquet-Bloch modes of structures that are periodic along z.
//
// A Bloch mode repeats from period to period up to the factor exp(-i beta L), L the
// period and beta the Bloch propagation constant (time dependence exp(i omega t), so a
// mode with beta > 0 travels in phase towards +z). FBMode stores one period of the
// structure and the bidirectional field of that period as fbmsolve found it, and
// continues it to any z by folding z back into the base period [hz[0], hz[nz]].
//
// fbmsolve finds the guided, nearly lossless Bloch modes of one period: the scattering
// blocks of the period (BepField::quepsetup) turn the Bloch condition
// field(z + L) = l field(z) into a general complex eigenproblem of order 2n (n modes per
// segment); each kept eigenvalue l gives beta = -arg(l) / L in [-pi/L, pi/L).
//
// Errors end the process with "\nfbmode: %s.\n" and status 1. Nothing here keeps
// mutable state apart from the tuning values below, which the library never changes.

#include "bep/bepfld.h"
#include "numerics/matrix.h"
#include "numerics/objarray.h"
#include "structure/gengwed.h"
#include "structure/segwg.h"

// Error exit of the Floquet-Bloch unit: "\nfbmode: %s.\n" on stderr, status 1.
[[noreturn]] void fbmodeerror(const char* m);

// Tuning values of fbmsolve (plain globals; the library never changes them).
// FBNUMMXMIN: smallest number of modes per segment that is accepted or retried with (20).
extern int FBNUMMXMIN;
// FBMAXATTLVL: largest deviation of |l| from 1 for a kept mode (0.02).
extern double FBMAXATTLVL;
// FBVOPLVL: when positive, the largest relative power that a kept mode may radiate
// vertically out of the period window (1e-4); when 0 or negative, guided modes are told
// by their effective index instead (|neff| above the largest outer index).
extern double FBVOPLVL;

// One Floquet-Bloch mode.
class FBMode
{
public:
    SegWgStruct st;     // the structure of one period (nz >= 3; segments 0, 1, nz, nz+1 equal)
    double L;           // period hz[nz] - hz[0] (um)
    Polarization pol;   // TE or TM
    double k0;          // vacuum wavenumber 2 pi / lambda (1/um)
    double beta;        // Bloch propagation constant (1/um), in [-pi/L, pi/L)
    double neff;        // beta / k0
    BepField fld;       // the field of one period, every amplitude vector filled;
                        // segment 0 carries the amplitudes of the left end of segment 1,
                        // segment nz+1 those of the right end of segment nz

    // Default structure and field, no solved period: the evaluations and plots end the
    // program ("<operation>: no solved period") until fbmsolve has filled the mode.
    FBMode() : st(), L(0.0), pol(TE), k0(0.0), beta(0.0), neff(0.0), fld() {}
    FBMode(const FBMode& m) = default;
    FBMode& operator=(const FBMode& m) = default;
    FBMode(FBMode&& m) = default;
    FBMode& operator=(FBMode&& m) = default;
    ~FBMode() = default;

    // z folded into the base period [hz[0], hz[nz]]: a point a whole number of periods
    // left of hz[0] lands on hz[nz], one a whole number right of hz[nz] on hz[0].
    double wrap(double z) const;

    // Ends the program with "<fn>: no solved period" unless st holds a period (nz >= 3,
    // nz+1 boundaries), L is its positive length and, with withfield, fld a field on it.
    void needperiod(const char* fn, bool withfield) const;

    // Components EX .. HZ only.
    // The periodic Bloch profile field(z) exp(+i beta (z - hz[0])) at the folded point.
    Complex fbmprof(Fcomp cp, double x, double z) const;
    // The mode field at (x, z): the stored field inside the base period, the field at the
    // folded point times exp(-i beta (z - wrap(z))) outside (the attenuation of the
    // eigenvalue is not carried into the continuation).
    Complex field(Fcomp cp, double x, double z) const;
    // On an npx x npz mesh (npx, npz >= 2): element (i, j) at x number i, z number j.
    Cmatrix field(Fcomp cp, Interval dwx, int npx, Interval dwz, int npz) const;
    Dmatrix field(Fcomp cp, Afo foa, Interval dwx, int npx, Interval dwz, int npz) const;
    // np >= 2 samples on the line from (x0, z0) to (x1, z1), both ends included.
    Cvector field(Fcomp cp, double x0, double z0, double x1, double z1, int np) const;
    Dvector field(Fcomp cp, Afo foa, double x0, double z0, double x1, double z1, int np) const;

    // Net power along +z: fld.Pout(SBRIGHT) - fld.Pout(SBLEFT); 1 or -1 for a mode from
    // fbmsolve.
    double power() const;

    // Global phase of the whole mode, as BepField::adjustphase on fld: by exp(i phi);
    // principal component real and non-negative at (x, z); at the maximum of the
    // principal component on a (numx+1) x (numz+1) scan of the default window; at the
    // maximum on about 2500 points.
    void adjustphase(double phi) { fld.adjustphase(phi); }
    void adjustphase(double x, double z) { fld.adjustphase(x, z); }
    void adjustphase(int numx, int numz) { fld.adjustphase(numx, numz); }
    void adjustphase() { fld.adjustphase(); }

    // Plot scripts of the mode over [xbeg, xend] x [zbeg, zend] on npx x npz points, the
    // period repeated over the window (bep/fbmplot.cpp; names, console lines and blocks
    // of matlab/fieldplot.h): image of the quantity foa of cp, phase map, lit surface
    // with the interface sections, movies and viewer of the principal component.
    void plot(Fcomp cp, Afo foa, double xbeg, double xend, double zbeg, double zend, int npx, int npz,
              char ext0, char ext1) const;
    void phasemap(Fcomp cp, double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                  char ext1) const;
    void fplot(Fcomp cp, double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
               char ext1) const;
    void movie(double xbeg, double xend, double zbeg, double zend, int npx, int npz, int ntfr, char ext0,
               char ext1) const;
    void fmovie(double xbeg, double xend, double zbeg, double zend, int npx, int npz, int ntfr, char ext0,
                char ext1) const;
    void viewer(double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                char ext1) const;
};

// The result set of fbmsolve: modes in order, element access checked.
class FBModeArray : public ObjArray<FBMode>
{
public:
    // Mode i; i outside 0 .. num-1 ends the program ("FBModeArray: () out of range").
    FBMode& operator()(int i);
    FBMode operator()(int i) const;

    // Appends a copy of m.
    void add(FBMode m) { ObjArray<FBMode>::add(std::move(m)); }
    // Removes mode i, keeping the order of the others ("FBModeArray: remove: argument
    // out of range" for a bad index).
    void remove(int i);
    // Appends copies of all modes of ma (an array merged with itself holds its modes
    // twice).
    void merge(FBModeArray& ma) { append(ma); }
    // Descending beta (selection sort; among equal values the first one wins).
    void sort();
};

// Floquet-Bloch modes of polarisation pol of the periodic structure st, with Mx modes per
// segment in the computational window cw.
// st: one period as segments 1 .. nz (nz >= 3), between hz[0] and hz[nz]; segments 0 and
// nz+1 continue it and hold the slab of segments 1 and nz, which must be equal.
// The guided modes with | |l| - 1 | < FBMAXATTLVL go into ma, each scaled to net power
// +1 (carrying its power towards +z) or -1, sorted by descending beta. Candidates that
// carry no net power (in a lossless structure every mode with |l| != 1) cannot be scaled
// and are skipped with a line in the log.
// red = 1: when the eigensolver fails, or an accepted mode violates the Bloch condition
// of the period's blocks (lost accuracy: the blocks hold the inverse of the growing
// evanescent factors, about exp(kappa L)), the solve is repeated with ceil(0.9 Mx) modes
// while that is at least FBNUMMXMIN.
// Return value: ma.num after a successful solve; -1 when no attempt succeeded ("Failed"
// in the log), in which case ma is left exactly as it was passed in.
// quiet = 1 suppresses only the banner.
int fbmsolve(SegWgStruct st, Polarization pol, Interval cw, int Mx, int red, FBModeArray& ma,
             int quiet);
// The same with red = 1.
int fbmsolve(SegWgStruct st, Polarization pol, Interval cw, int Mx, FBModeArray& ma,
             int quiet);

#endif

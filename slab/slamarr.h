#ifndef SLAB_SLAMARR_H
#define SLAB_SLAMARR_H

// Sets of slab modes.
//
// A ModeArray owns its modes (storage: numerics/objarray.h); copies are deep. The order
// of the modes is the order of insertion until sort() puts them in descending betaq.

#include <cstdio>

#include "numerics/objarray.h"
#include "slab/slamode.h"

// Error exit of the mode-set unit: "slamarr: %s.\n" on stderr (no empty line before
// it), status 1.
[[noreturn]] void slamarrerror(const char* msg);

// Members of ObjArray<Mode>: num (number of modes held), mvec (the modes, null when the
// set is empty), clear(), reserve(), resize(), deep copies, moves.
class ModeArray : public ObjArray<Mode>
{
public:
    // Mode i, unchecked.
    Mode& operator()(int i) { return mvec[i]; }
    const Mode& operator()(int i) const { return mvec[i]; }

    // Appends a copy of m / takes m over.
    void add(const Mode& m);
    void add(Mode&& m);
    // Removes mode i, keeping the order of the rest; fatal for i outside 0 .. num-1.
    void remove(int i);
    // Appends copies of all modes of ma (ma itself unchanged; a set merged with itself
    // holds its modes twice).
    void merge(ModeArray& ma);
    // Descending betaq; modes whose betaq differ by less than 1e-13 are ordered by fewer
    // field nodes first.
    void sort();
    // 1 when both sets hold equal modes (Mode::equal) in the same order.
    int equal(ModeArray& ma);
    // Removes every evanescent mode (cVppt for a vectorial mode, ppt otherwise), keeping
    // the order of the others.
    void restrict2prop();

    // ---------------------------------------------------------------- superpositions
    // The set as a field in the x-z plane: mode i travels forward with famp(i), as
    // famp(i) profile exp(-i beta (z - z0)), and backward with bamp(i), as
    // bamp(i) profile exp(+i beta (z - z1)) (evanescent and vectorial modes with their own
    // factors, Mode::efac); z0 = z1 = 0 when not given. famp and bamp hold at least num
    // entries; amplitudes with both parts at most 1e-300 in magnitude are skipped.
    // Component cp (EX .. HZ, or the time-averaged Poynting components SX .. SZ).
    Complex field(const Cvector& famp, const Cvector& bamp, Fcomp cp, double x, double z,
                  double z0, double z1) const;
    Complex field(const Cvector& famp, const Cvector& bamp, Fcomp cp, double x,
                  double z) const;
    // All six components in one pass.
    void emfield(const Cvector& famp, const Cvector& bamp, double x, double z, double z0,
                 double z1, Complex& ex, Complex& ey, Complex& ez, Complex& hx, Complex& hy,
                 Complex& hz) const;
    void emfield(const Cvector& famp, const Cvector& bamp, double x, double z, Complex& ex,
                 Complex& ey, Complex& ez, Complex& hx, Complex& hy, Complex& hz) const;
    // Every mode made vectorial for the out-of-plane wavenumber ky (Mode::vectorify).
    void vectorify(Complex ky);
    // Crossing overlaps of this set (rows, horizontal modes) with the set mv (columns,
    // vertical modes) on the line at the transverse position zpos of mv, over i
    // (Mode::crossoverlap); the second form gives the four direction pairs at once.
    Cmatrix crossoverlap(Propdir hdir, const ModeArray& mv, Propdir vdir, double zpos,
                         Interval i) const;
    void crossoverlap(const ModeArray& mv, double zpos, Interval i, Cmatrix& cff,
                      Cmatrix& cfb, Cmatrix& cbf, Cmatrix& cbb) const;

    // Local field strength (mE, mH, qE, qH) or energy density (mW, with the
    // permittivity of the whole slab of the set) of the superposition; endens: mW.
    double lfs(const Cvector& famp, const Cvector& bamp, FSid id, double x, double z, double z0,
               double z1) const;
    double lfs(const Cvector& famp, const Cvector& bamp, FSid id, double x, double z) const;
    double endens(const Cvector& famp, const Cvector& bamp, double x, double z, double z0,
                  double z1) const;
    double endens(const Cvector& famp, const Cvector& bamp, double x, double z) const;
    // Forward field with the propagation constants shifted by pert (phase reference 0).
    Complex pfield(const Cvector& amp, const Cvector& pert, Fcomp cp, double x, double z) const;
    // Largest deviation from orthonormality; prints "DevNorm: .., DevOrthog: ..".
    double orthonormality() const;

    // ---------------------------------------------------------------- power transfer
    // Weight (1/16) S(omode, m) S(m, imode), S(a, b) the symmetric overlap of a and b.
    double pweight(const Mode& imode, int m, const Mode& omode) const;
    // |sum_m w_m exp(-i (beta_m + pert_m) l)|^2; missing entries of pert count as zero.
    double iopower(const Mode& imode, const Mode& omode, const Cvector& pert, double l) const;
    // numl values from lbeg to lend, both ends included (one value at the midpoint).
    Dvector iopower(const Mode& imode, const Mode& omode, const Cvector& pert, int numl, double lbeg,
                    double lend) const;
    // Power transfer file "t<pol>pow<ext0><ext1>.xyf": lines of length and power.
    void writeiopower(const Mode& imode, const Mode& omode, const Cvector& pert, int numl, double lbeg,
                      double lend, char ext0, char ext1) const;

    // ---------------------------------------------------------------- plot scripts
    // The superposition (amplitude vectors of exactly num entries, referred to z = 0)
    // drawn through the common x-z field plot frame (matlab/fieldplot.h) on the
    // one-segment structure of the whole slab of the set: the scripts of the one-segment
    // bidirectional field that holds the set.
    void plot(const Cvector& amp_f, const Cvector& amp_b, Fcomp cp, Afo foa, double xbeg, double xend,
              double zbeg, double zend, int npx, int npz, char ext0, char ext1) const;
    void phasemap(const Cvector& amp_f, const Cvector& amp_b, Fcomp cp, double xbeg, double xend, double zbeg,
                  double zend, int npx, int npz, char ext0, char ext1) const;
    void plot(const Cvector& amp_f, const Cvector& amp_b, double xbeg, double xend, double zbeg, double zend,
              int npx, int npz, char ext0, char ext1) const;
    void fplot(const Cvector& amp_f, const Cvector& amp_b, Fcomp cp, double xbeg, double xend, double zbeg,
               double zend, int npx, int npz, char ext0, char ext1) const;
    void movie(const Cvector& amp_f, const Cvector& amp_b, double xbeg, double xend, double zbeg, double zend,
               int npx, int npz, int ntfr, char ext0, char ext1) const;
    void fmovie(const Cvector& amp_f, const Cvector& amp_b, double xbeg, double xend, double zbeg, double zend,
                int npx, int npz, int ntfr, char ext0, char ext1) const;
    void viewer(const Cvector& amp_f, const Cvector& amp_b, double xbeg, double xend, double zbeg, double zend,
                int npx, int npz, char ext0, char ext1) const;

    // Labelled text block.
    void write(FILE* dat);
    void read(FILE* dat);
    // Mode-set file "sla", ext0, ext1, ".sma".
    void write(char ext0, char ext1);
    void read(char ext0, char ext1);
};

#endif

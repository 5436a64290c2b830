#ifndef SLAB_VOSKO_H
#define SLAB_VOSKO_H

// Mode search of multilayer slabs: tuning values, tolerances, search operations.

#include "numerics/matrix.h"
#include "slab/slamarr.h"
#include "slab/slamode.h"
#include "structure/waveguide.h"

// Tuning values of the search (never changed by the library). They and bqTol, bqSep are
// defined in slab/slamode.cpp, so that the mode unit links without the search.
extern const double VOSKO_BQTOL;         // 1e-13: root tolerance
extern const double VOSKO_BQSEP;         // 1e-8: two roots closer than this are one mode
extern const double VOSKO_DISCERRTOL;    // 1e-6: largest accepted interface discontinuity
extern const double VOSKO_MODEANGLELIM;  // 0.001: near-cutoff warning of the mode spectrum

// Tolerance and separation for a value bq of the squared propagation constant:
// VOSKO_BQTOL, VOSKO_BQSEP for |bq| < 10, those values times |bq| otherwise.
double bqTol(double bq);
double bqSep(double bq);

// Error exit of the search: "\nvosko: %s.\n" on stderr, status 1.
[[noreturn]] void voskoerror(const char* m);

// Filing state of one base-case search: found[o] is 0 for a free order slot, 1 when a
// regular mode (filed by its node count) holds it, 2 when a special mode (weak field in
// some layer, filed by the order of bq) holds it tentatively; bqf[o] is the bq of the
// holder. Slots below lop belong to other sub-problems.

// Files the polished mode m; 1 when a mode was added to ma, else 0.
int recognizemode(Mode& m, int lop, Ivector& found, Dvector& bqf, ModeArray& ma, int verb);

// One scan of (bqmin, bqmax) for sign changes of the transverse resonance residual, with
// the step (bqmax - bqmin) / 10^(sf + 1) (at least the root tolerance); each root is
// polished, checked and filed. sm = 1: return at the first filed mode. lfsc nonzero:
// local minima of |residual| are recorded in susp (rows: lower bq, upper bq), nsc of
// them. Returns the result of the last filing (0 when there was none).
int trap(ModeArray& ma, Mode& m, double bqmin, double bqmax, double sf, int sm, Dvector& bqf,
         Ivector& found, Dmatrix& susp, int& nsc, int lfsc, int verb);
// The scan followed, for lfsc nonzero, by rescans of the recorded suspicious intervals.
int trap(ModeArray& ma, Mode& m, double bqmin, double bqmax, double sf, int sm, int lfsc,
         Dvector& bqf, Ivector& found, int verb);

// All modes with bq in (bqmin, bqmax) of wg between the sides bdtb at bpb and bdtt at bpt,
// appended to ma. nstd = 1 searches with the weighted trial mode (interface weights ec,
// one per layer). verb: 0 silent, 1 short marks, 2 labels.
void findmodes(const Waveguide& wg, Polarization pol, Boundary_type bdtb, double bpb,
               Boundary_type bdtt, double bpt, double bqmin, double bqmax, ModeArray& ma,
               int verb, int nstd, const Dvector& ec);
void findmodes(const Waveguide& wg, Polarization pol, Boundary_type bdtb, double bpb,
               Boundary_type bdtt, double bpt, double bqmin, double bqmax, ModeArray& ma,
               int verb);

// The mnm highest modes of a uniform medium between two walls of type bdt (LIMD, LIMN)
// at bpb and bpt, in closed form; ma is cleared first. A mode within 1e-12 k0^2 eps of its
// cutoff gets betaq = 1e-12 k0^2 eps, so that it stays normalisable.
void freespacemodes(Waveguide wg, Polarization pol, Boundary_type bdt, double bpb, double bpt,
                    int mnm, ModeArray& ma, int verb);

// All guided modes of wg with open sides, in descending betaq, numbered by position.
// quiet = 1 silences the listings. Returns the number of modes.
int modeanalysis(Waveguide wg, Polarization pol, ModeArray& ma, int quiet);
int modeanalysis(Waveguide wg, Polarization pol, ModeArray& ma);

// The mnm highest modes of wg in the computational window cw between walls of type bt
// (LIMD when not given). Returns the number of modes (at most mnm). A mode within
// 1e-12 k0^2 emax of its cutoff (a window of a whole number of half wavelengths) is given
// betaq = 1e-12 k0^2 emax, just propagating, so that it keeps unit power.
int modespectrum(Waveguide wg, Polarization pol, Interval cw, Boundary_type bt, int mnm,
                 ModeArray& ma, int quiet);
// The betaq = 1e-12 k0^2 emax of wg that modespectrum gives a mode at its cutoff; a mode of
// the spectrum with |betaq| at most this value lies at its cutoff.
double cutoffband(const Waveguide& wg);
int modespectrum(Waveguide wg, Polarization pol, Interval cw, Boundary_type bt, int mnm,
                 ModeArray& ma);
int modespectrum(Waveguide wg, Polarization pol, Interval cw, int mnm, ModeArray& ma,
                 int quiet);
int modespectrum(Waveguide wg, Polarization pol, Interval cw, int mnm, ModeArray& ma);

#endif

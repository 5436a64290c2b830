#ifndef QUEP_QUEPFLD_H
#define QUEP_QUEPFLD_H

// Quadridirectional eigenmode propagation: the field of an x-z structure inside a
// rectangular computational window, with waves entering through all four sides.
//
// The field is the sum of two bidirectional expansions:
// - h propagates along z on the given structure with the z-window's limits added as
//   outer boundaries; its slab modes depend on x and have their walls at cwx;
// - v propagates along x on the rotated structure with the x-window's limits added;
//   its slab modes depend on z and have their walls at cwz. Inside v the coordinates
//   are exchanged: v's "z" is the structure's x and v's "x" the structure's z.
//
// Borders: RIGHT (z = cwz.x1) and LEFT (z = cwz.x0) are the right and left ports of h,
// TOP (x = cwx.x1) and BOTTOM (x = cwx.x0) the right and left ports of v.
// Amplitudes are power amplitudes (unit-power modes; see bep/bepfld.h for the reference
// positions). Fields carry exp(i omega t); lengths are in micrometres.

#include <cstdio>

#include "bep/bepfld.h"
#include "numerics/complex.h"
#include "numerics/matrix.h"
#include "slab/slamarr.h"
#include "slab/slamode.h"
#include "structure/gengwed.h"
#include "structure/segwg.h"
#include "structure/waveguide.h"

// Error exit of the quadridirectional unit: "\nquepfld: %s.\n" on stderr, status 1.
[[noreturn]] void quepfielderror(const char* m);

// Power balance of a solve with total entering and leaving powers pin, pout: 1 when both
// are finite and (1 - pviol) pin < pout < (1 + 0.5 pviol) pin, both bounds strict.
int quepbalance(double pin, double pout, double pviol);

class QuepField
{
public:
    BepField h;            // horizontal field, along z; modes in x, walls at cwx
    BepField v;            // vertical field, along x on the rotated structure; walls at cwz
    Interval cwx;          // computational window along x (vertical)
    Interval cwz;          // computational window along z (horizontal)
    Polarization QF_pol;   // polarisation of a scalar field (set by check)
    double QF_lambda;      // vacuum wavelength (set by check)
    int QF_vM;             // 0 scalar, nonzero vectorial (set by check)
    Complex QF_ky;         // out-of-plane wavenumber of a vectorial field (set by check)

    // ------------------------------------------------------------ life cycle
    // Default fields, windows [0, 1], QF_ky = 0; QF_pol, QF_lambda, QF_vM unset.
    QuepField();
    // The two fields on hst and the windows, without modes. hst.nz >= 1; the windows
    // must strictly enclose every boundary of the structure.
    QuepField(SegWgStruct hst, Interval wx, Interval wz);
    // The same on SegWgStruct(rc) (equal layers and neighbouring segments merged).
    QuepField(Circuit rc, Interval wx, Interval wz);
    QuepField(const QuepField& q);
    QuepField& operator=(const QuepField& q);
    ~QuepField();

    // Clears h and v; windows and derived fields stay.
    void clear();

    // Derives QF_pol, QF_lambda, QF_vM, QF_ky and tests the invariants (one wavelength,
    // one polarisation or one vM and ky, walls at the windows, first and last
    // boundaries at the window edges, finite ordered windows). Segment 0 of h must hold
    // a mode; both constituent fields pass BepField::consistency.
    void check();

    // ------------------------------------------------------------ quep-field file
    // Labelled text block: "QuepField", "BepField, horizontal" and h, "BepField,
    // vertical" and v, "CW, vertical" and cwx, "CW, horizontal" and cwz.
    void write(FILE* dat);
    // Reads the block and calls check; stdout/stderr: "QuepField: read".
    void read(FILE* dat);
    // File "sla", ext0, ext1, ".qep" in the working directory; a file that cannot be
    // opened ends the program with a message naming it.
    void write(char ext0, char ext1);
    void read(char ext0, char ext1);

    // ------------------------------------------------------------ border access
    // Slab and mode set of the outer segment of the border (RIGHT: last of h, TOP: last
    // of v, LEFT: segment 0 of h, BOTTOM: segment 0 of v).
    Waveguide port(CBorder bdr) const;
    ModeArray modes(CBorder bdr) const;

    // Inputs, added to the stored incoming amplitudes; an invalid border changes nothing.
    // A Gaussian beam whose width is not positive ends the program.
    void input(CBorder bdr, Complex A, const Mode& m);
    void input(CBorder bdr, Complex A, int o);
    void input(CBorder bdr, const Gaussianbeam& gb, Complex A);
    void input(CBorder bdr, const Gaussianbeam& gb);

    // Amplitudes of one mode at a border (0 for an invalid border).
    Complex Aout(CBorder bdr, const Mode& m) const;
    Complex Aout(CBorder bdr, int o) const;
    Complex Aout(CBorder bdr, Polarization pol, int o) const;
    Complex Aout(CBorder bdr, Polarization pol, int o, double p) const;
    Complex Ain(CBorder bdr, Polarization pol, int o, double p) const;

    // Powers through a border (0 for an invalid border).
    double Pin(CBorder bdr) const;
    double Pout(CBorder bdr) const;
    double Pout(CBorder bdr, Polarization pol) const;
    double Pgout(CBorder bdr) const;
    double Pgout(CBorder bdr, Polarization pol) const;
    double Pout(CBorder bdr, const Mode& m) const;
    double Pout(CBorder bdr, int o) const;
    double Pout(CBorder bdr, Polarization pol, int o) const;

    // One line per mode of the border's outer set with |A_in| and |A_out|; the form
    // without argument prints LEFT, TOP, RIGHT, BOTTOM, each followed by an empty line.
    void inspect(CBorder bdr) const;
    void inspect() const;

    // ------------------------------------------------------------ discretisation
    // Scalar: Mx modes of polarisation p per segment of h, Mz per segment of v.
    void discretize(Polarization p, int Mx, int Mz, int quiet);
    // Vectorial for ky: Mx TE-based and Mx TM-based modes per segment of h (TE walls
    // LIMD, TM walls LIMN), Mz and Mz in v (wall types exchanged).
    void discretize(Complex ky, int Mx, int Mz, int quiet);
    // Turns the existing mode sets into vectorial modes for ky (check not called).
    void vectorify(Complex ky);

    // Scalar set-up (banner "QUEP"); the discretisation always prints its progress.
    QuepField(Circuit rc, Polarization p, Interval wx, int Mx, Interval wz, int Mz, int quiet);
    QuepField(Circuit rc, Polarization p, Interval wx, int Mx, Interval wz, int Mz);
    QuepField(SegWgStruct rc, Polarization p, Interval wx, int Mx, Interval wz, int Mz,
              int quiet);
    QuepField(SegWgStruct rc, Polarization p, Interval wx, int Mx, Interval wz, int Mz);
    // Vectorial set-up for ky (banner "zOVUR").
    QuepField(Circuit rc, Complex ky, Interval wx, int Mx, Interval wz, int Mz, int quiet);
    QuepField(Circuit rc, Complex ky, Interval wx, int Mx, Interval wz, int Mz);
    QuepField(SegWgStruct rc, Complex ky, Interval wx, int Mx, Interval wz, int Mz, int quiet);
    QuepField(SegWgStruct rc, Complex ky, Interval wx, int Mx, Interval wz, int Mz);
    // Oblique incidence: guided mode ord of polarisation pol of the port slab at bdr,
    // amplitude amp, angle theta (degrees, |theta| < 90) against the border normal;
    // ky = beta sin(theta).
    QuepField(Circuit rc, CBorder bdr, Polarization pol, int ord, Complex amp, double theta,
              Interval wx, int Mx, Interval wz, int Mz, int quiet);
    QuepField(Circuit rc, CBorder bdr, Polarization pol, int ord, Complex amp, double theta,
              Interval wx, int Mx, Interval wz, int Mz);
    QuepField(SegWgStruct rc, CBorder bdr, Polarization pol, int ord, Complex amp,
              double theta, Interval wx, int Mx, Interval wz, int Mz, int quiet);
    QuepField(SegWgStruct rc, CBorder bdr, Polarization pol, int ord, Complex amp,
              double theta, Interval wx, int Mx, Interval wz, int Mz);

    // ------------------------------------------------------------ solvers
    // One direct block solve for the stored inputs; fills every amplitude of h and v. A
    // solution that is not finite ends the program ("quepsim: solution not finite ...").
    void quepsim();
    // quepsim(), then the power balance: accepted (1) when
    // (1 - pviol) P_in < P_out < (1 + 0.5 pviol) P_in and the solution is finite.
    int quepsim(double pviol);
    // Up to numtr trials; after a rejection the windows are moved by multiples of
    // bshift times their lengths, the field rebuilt and the inputs applied again: the
    // incoming waves as they were at entry, projected onto the port modes of the rebuilt
    // field and carried from the entry window edges to its edges. An entry wave with an
    // amplitude on a non-propagating mode cannot be carried over and ends the program
    // ("quepsim_s: input in a non-propagating mode, no retry"). Returns 1 as soon as a
    // trial is accepted, 0 when none is (the last rejected solution stays in place); the
    // trials also end, with 0, when the next windows would come within 0.001 of the
    // structure.
    int quepsim_s(int numtr, double pviol, double bshift);

    // ------------------------------------------------------------ evaluation
    // Component cp (EX .. HZ, SX, SY, SZ) of the total field at (x, z); 0 for others.
    Complex field(Fcomp cp, double x, double z) const;
    // All six components (scalar fields only).
    void emfield(double x, double z, Complex& ex, Complex& ey, Complex& ez, Complex& hx,
                 Complex& hy, Complex& hz) const;
    // EX .. HZ of the total field at (x, z) into f[0] .. f[5], scalar or vectorial, each
    // of h and v evaluated once for all six (one pair of propagation factors per mode).
    void fieldcomps(double x, double z, Complex f[6]) const;
    double lfs(FSid id, double x, double z) const;
    double endens(double x, double z) const;

    // npx x npz values on the mesh over dwx x dwz (ends included; row i: x_i, column j:
    // z_j), and the real quantity foa of them.
    Cmatrix field(Fcomp cp, Interval dwx, int npx, Interval dwz, int npz) const;
    Dmatrix field(Fcomp cp, Afo foa, Interval dwx, int npx, Interval dwz, int npz) const;
    // np values on the segment from (x0, z0) to (x1, z1), ends included.
    Cvector field(Fcomp cp, double x0, double z0, double x1, double z1, int np) const;
    Dvector field(Fcomp cp, Afo foa, double x0, double z0, double x1, double z1, int np) const;

    // Common phase factor on every amplitude of h and v: exp(i phi), or such that the
    // component becomes real and non-negative at a point, or at the mesh point of its
    // largest modulus.
    void adjustphase(double phi);
    void adjustphase(Fcomp cp, double x, double z);
    void adjustphase(double x, double z);
    void adjustphase(Fcomp cp, int numx, int numz);
    void adjustphase(int numx, int numz);
    void adjustphase(Fcomp cp);
    void adjustphase();

    // ------------------------------------------------------------ plot scripts
    // MATLAB scripts of the field over the plot window [xbeg, xend] x [zbeg, zend] on an
    // npx x npz mesh, named from fixed letters, code letters and ext0, ext1.
    void plot(Fcomp cp, Afo foa, double xbeg, double xend, double zbeg, double zend, int npx,
              int npz, char ext0, char ext1) const;
    void phasemap(Fcomp cp, double xbeg, double xend, double zbeg, double zend, int npx,
                  int npz, char ext0, char ext1) const;
    void plot(FSid id, double xbeg, double xend, double zbeg, double zend, int npx, int npz,
              char ext0, char ext1) const;
    void plot(double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
              char ext1) const;
    void fplot(Fcomp cp, double xbeg, double xend, double zbeg, double zend, int npx, int npz,
               char ext0, char ext1) const;
    void movie(Fcomp cp, double xbeg, double xend, double zbeg, double zend, int npx, int npz,
               int ntfr, char ext0, char ext1) const;
    void movie(double xbeg, double xend, double zbeg, double zend, int npx, int npz, int ntfr,
               char ext0, char ext1) const;
    void fmovie(Fcomp cp, double xbeg, double xend, double zbeg, double zend, int npx, int npz,
                int ntfr, char ext0, char ext1) const;
    void fmovie(double xbeg, double xend, double zbeg, double zend, int npx, int npz, int ntfr,
                char ext0, char ext1) const;
    void viewer(double xbeg, double xend, double zbeg, double zend, int npx, int npz,
                char ext0, char ext1) const;

private:
    // The constituent field and its outer port for a border; 0 for an invalid border.
    const BepField* bdrfield(CBorder bdr, SBorder& sb) const;
    BepField* bdrfield(CBorder bdr, SBorder& sb);
    // What get(f, sb) gives for the bidirectional field f and its outer port sb that
    // border bdr maps to; 0 for a border that is no port.
    template <class G>
    double portvalue(CBorder bdr, G get) const
    {
        SBorder sb;
        const BepField* f = bdrfield(bdr, sb);
        return f == nullptr ? 0.0 : get(*f, sb);
    }
    // Scalar and vectorial set-up work, shared by the forwarding constructors.
    void setup(const Circuit& rc, Polarization p, Interval wx, int Mx, Interval wz, int Mz,
               int quiet);
    void setup(const Circuit& rc, Complex ky, Interval wx, int Mx, Interval wz, int Mz,
               int quiet);
    void setup(const Circuit& rc, CBorder bdr, Polarization pol, int ord, Complex amp,
               double theta, Interval wx, int Mx, Interval wz, int Mz, int quiet);
};

#endif

#ifndef QUEP_BUNDLE_H
#define QUEP_BUNDLE_H

// Beams of finite lateral width: a slab mode of the left outer waveguide of an x-z
// structure that is uniform along y, travelling in the y-z plane at the angle theta0 to
// the z axis with a Gaussian profile along y, written as a superposition of oblique
// quadridirectional problems over the out-of-plane wavenumber ky. The members are summed
// on planar views (View) and their outgoing powers on output ports (Port).
//
// Fields carry exp(i omega t) and, per member, exp(-i ky y); lengths in micrometres,
// wavenumbers in 1/um, angles in degrees.
//
// Every failure ends the process with "\nbundle: %s.\n" and status 1.

#include <cstdio>

#include "numerics/complex.h"
#include "numerics/matrix.h"
#include "numerics/objarray.h"
#include "quep/quepfld.h"
#include "structure/gengwed.h"
#include "structure/segwg.h"
#include "structure/waveguide.h"

// Error exit of the bundle unit: "\nbundle: %s.\n" on stderr, status 1.
[[noreturn]] void bundleerror(const char* m);

// Most threads a bundle starts to sum a view; a larger Bundle::nthr is taken as this.
constexpr int BUNDLE_MAXTHREADS = 64;

// The plane of a view.
enum Vtype : int { XZ = 0, YZ = 1, XY = 2 };

// A plane of 3-D space on which a bundle accumulates its field: a va_N x ha_N mesh of
// the six components (row i: the i-th vertical value, column k: the k-th horizontal one)
// and the material of the plane in the view's own coordinates (st: its x is the vertical
// axis, its z the horizontal one).
//   XZ: vertical x, horizontal z, y = pos;   YZ: vertical y, horizontal z, x = pos;
//   XY: vertical x, horizontal y, z = pos.
class View
{
public:
    SegWgStruct st;
    Cmatrix ex, ey, ez, hx, hy, hz;
    Vtype type;
    char va_chr, ha_chr;
    double va_beg, va_end;
    int va_N;
    double ha_beg, ha_end;
    int ha_N;
    double pos;
    char pid0, pid1;

    // XZ, ranges [-1, 1] with 10 points, pos 0, zero fields, default structure, '-' '-'.
    View();
    // Plane t of the structure s; both point counts must be at least 2.
    View(Vtype t, SegWgStruct s, double v_beg, double v_end, int v_N, double h_beg,
         double h_end, int h_N, double p, char ext0, char ext1);

    // Point (x, y, z) of the mesh value (v, h); nothing is written for another type.
    void trf(double v, double h, double& x, double& y, double& z) const;
    // The stored matrix of component cp (EX .. HZ), null for another component.
    const Cmatrix* comp(Fcomp cp) const;
    Cmatrix* comp(Fcomp cp);

    // MATLAB scripts of the stored field, named <va_chr><ha_chr>... <pid0><pid1>.
    void plot(Fcomp cp, Afo foa) const;
    void plot(FSid id) const;
    void plot() const;
    void movie(Fcomp cp, int ntfr) const;
    void viewer() const;
};

// One outgoing mode at a border of the window, with its accumulated power.
class Port
{
public:
    CBorder bdr;
    Polarization pol;
    int ord;
    char id;
    double Pout;

    // LEFT, TE, order 0, id '?', Pout 0.
    Port();
    Port(CBorder b, Polarization p, int o, char d);
};

// The views of a bundle; element access ends the program for an index out of range.
class ViewArray : public ObjArray<View>
{
public:
    View& operator()(int i);
    View operator()(int i) const;
    void add(const View& m) { ObjArray<View>::add(m); }
};

// The ports of a bundle; element access ends the program for an index out of range.
class PortArray : public ObjArray<Port>
{
public:
    Port& operator()(int i);
    Port operator()(int i) const;
    void add(const Port& m) { ObjArray<Port>::add(m); }
};

class Bundle
{
public:
    SegWgStruct str;      // the structure
    CBorder entry;        // entry border (LEFT)
    Polarization pol;     // polarisation of the input mode
    int ord;              // order of the input mode among the guided modes of segment 0
    double theta0;        // central angle of incidence (degrees)
    double bhw;           // half width of the beam along y
    double y0;            // y of the beam centre
    double z0;            // z of the focus plane
    double Nin;           // effective index of the input mode
    double k0;            // vacuum wavenumber
    double ky0;           // central wavenumber Nin k0 sin(theta0)
    int Nky;              // quadrature steps (Nky + 1 members)
    double Dky;           // half width of the truncated ky range
    double Wky;           // width of the Gaussian spectrum, 2 / bhw
    Interval cwx;         // computational window along x
    int nmx;              // modes per segment along x
    Interval cwz;         // computational window along z
    int nmz;              // modes per segment along z
    ViewArray VA;         // the views that collect the field
    PortArray PA;         // the output ports
    double Pin;           // accumulated input power
    double ky;            // wavenumber of the member being solved
    QuepField qfld;       // the member being solved
    int nrej;             // members whose trial solve was rejected (summed in all the same)
    int nthr;             // threads that add a member to a view of 1000 points or more (4,
                          // at most BUNDLE_MAXTHREADS are started); the sums are the same
                          // bits for any count

    // Structure rc, entry border bdr (LEFT only), mode p, o of segment 0, central angle
    // t, full width w along y, beam centre y0 = fcy and focus z0 = fcz, na quadrature
    // steps, spectral truncation level dtlev (0 < dtlev < 1), windows and mode counts of
    // the member problems.
    Bundle(SegWgStruct rc, CBorder bdr, Polarization p, int o, double t, double w, double fcy,
           double fcz, int na, double dtlev, Interval wx, int Mx, Interval wz, int Mz);
    Bundle(Circuit rc, CBorder bdr, Polarization p, int o, double t, double w, double fcy,
           double fcz, int na, double dtlev, Interval wx, int Mx, Interval wz, int Mz);

    // Solves every member (QuepField::quepsim_s with numtr, pviol, bshift) and adds its
    // weighted contributions to the views, the ports and Pin.
    void solve(int numtr, double pviol, double bshift);

    // Field of the member being solved at (x, y, z): qfld.field(cp, x, z) exp(-i ky (y - y0)).
    Complex spfld(Fcomp cp, double x, double y, double z) const;

    // Adds wj times the member being solved to every mesh point of view w.
    void accumulate(View& w, double wj) const;

    // Quadrature weight of member j: h (3/8, 7/6, 23/24, 1, ..., 1, 23/24, 7/6, 3/8).
    double weight(int j) const;

private:
    void setup(const SegWgStruct& rc, CBorder bdr, Polarization p, int o, double t, double w,
               double fcy, double fcz, int na, double dtlev, Interval wx, int Mx, Interval wz,
               int Mz);
};

#endif

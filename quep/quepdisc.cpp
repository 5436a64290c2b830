// Quadridirectional field: spectral discretisation and the set-up constructors.

#include <cmath>
#include <cstdio>

#include "numerics/physconst.h"
#include "quep/quepfld.h"
#include "slab/vosko.h"
#include "structure/segwg.h"

// ---------------------------------------------------------------- discretisation

namespace {
// Mx modes per segment of h, Mz per segment of v: each spectrum needs at least one.
void checkcounts(int Mx, int Mz)
{
    // Both counts are tested before either field is discretised, so a bad Mz does not leave h done
    // and v not.
    if (Mx < 1) quepfielderror("discretize: Mx < 1");
    if (Mz < 1) quepfielderror("discretize: Mz < 1");
}
}  // namespace

void QuepField::discretize(Polarization p, int Mx, int Mz, int quiet)
{
    checkcounts(Mx, Mz);
    // h: modes in x between LIMD walls at cwx; v: modes in z between LIMD walls at cwz.
    if (quiet == 1) {
        h.discretize(p, cwx, Mx, 1);
    } else {
        // The label carries no line end, so whatever h.discretize prints continues on the same
        // line; the same holds for the label of v.
        fprintf(stderr, "Horiz");
        h.discretize(p, cwx, Mx, quiet);
        fprintf(stderr, "Vertc");
    }
    v.discretize(p, cwz, Mz, quiet);
    check();
}

// Vectorial case: h and v get the same ky, since their fields can only be added at every y if both
// vary as exp(-i ky y).
void QuepField::discretize(Complex ky, int Mx, int Mz, int quiet)
{
    checkcounts(Mx, Mz);
    // The rotation of the frame exchanges the wall types: h has TE at LIMD and TM at LIMN
    // walls (type 0), v the reverse (type 1).
    if (quiet == 1) {
        h.discretize(ky, 0, cwx, Mx, 1);
    } else {
        fprintf(stderr, "Horiz");
        h.discretize(ky, 0, cwx, Mx, quiet);
        fprintf(stderr, "Vertc");
    }
    v.discretize(ky, 1, cwz, Mz, quiet);
    check();
}

// Both parts have to be converted together and with the same ky, because field() combines h and v
// under a single sign convention, chosen by QF_vM.
void QuepField::vectorify(Complex ky)
{
    h.vectorify(ky);
    v.vectorify(ky);
}

// ---------------------------------------------------------------- set-up

namespace {

void windowlines(Interval wx, int Mx, Interval wz, int Mz)
{
    fprintf(stderr, "x in (%.10g, %.10g), Mx: %d,  ", wx.x0, wx.x1, Mx);
    fprintf(stderr, "z in (%.10g, %.10g), Mz: %d\n", wz.x0, wz.x1, Mz);
}

// Listing of the circuit: boundaries, the value table from the top layer down, the
// wavelength; "(!)" marks permittivity values.
void listing(const Circuit& rc)
{
    bannerrule(stderr);
    listcircuit(rc, stderr);
    listwavelength(rc, stderr);
    bannerrule(stderr);
}

}  // namespace

// Scalar problem of one polarisation. The assignment to *this discards the previous field, inputs
// included, so inputs have to be set after this call.
void QuepField::setup(const Circuit& rc, Polarization p, Interval wx, int Mx, Interval wz,
                      int Mz, int quiet)
{
    if (quiet != 1) {
        fprintf(stderr,
                "\n------------- QUEP ------------------------------------------------- '04 ---\n");
        fprintf(stderr, "T%c  ", polCHR(p));
        windowlines(wx, Mx, wz, Mz);
        listing(rc);
    }
    *this = QuepField(rc, wx, wz);
    discretize(p, Mx, Mz, 0);
}

void QuepField::setup(const Circuit& rc, Complex ky, Interval wx, int Mx, Interval wz, int Mz,
                      int quiet)
{
    if (quiet != 1) {
        // Serves the printout only, which gives ky relative to the vacuum wavenumber: for lambda =
        // 1.55 um, k0 is about 4.054 /um and ky = 2.027 /um is shown as 0.5.
        const double k0 = TWOPI / rc.lambda;
        fprintf(stderr,
                "------------- zOVUR ------------------------------------------------ '14 ---\n");
        fprintf(stderr, "vTE, vTM, ky = (%g + i %g) k0\n", ky.re / k0, ky.im / k0);
        windowlines(wx, Mx, wz, Mz);
        listing(rc);
    }
    *this = QuepField(rc, wx, wz);
    discretize(ky, Mx, Mz, 0);
}

void QuepField::setup(const Circuit& rc, CBorder bdr, Polarization pol, int ord, Complex amp,
                      double theta, Interval wx, int Mx, Interval wz, int Mz, int quiet)
{
    *this = QuepField(rc, wx, wz);
    // The field assigned above is needed only to look up the outer waveguide at bdr; the call of
    // setup further down replaces it with the discretised one.
    Waveguide ewg = port(bdr);
    ModeArray ma;
    modeanalysis(ewg, pol, ma, 1);
    // ord counts the modes that modeanalysis finds for this waveguide: if there are two, orders 0
    // and 1 pass.
    if (ord < 0 || ord >= ma.num) quepfielderror("zOVUR, setup, mode order");
    const Mode& m = ma(ord);
    const double beta = m.beta;
    // At 90 degrees the mode would run along y with no component into the structure, so both ends
    // are excluded. The negated form refuses a NaN angle as well.
    if (!(theta > -90.0 && theta < 90.0)) quepfielderror("zOVUR, setup, theta");
    // ky is the part of beta along y: beta = 10 /um at 30 degrees gives ky = 5 /um and leaves
    // about 8.66 /um normal to the border.
    const Complex ky(beta * std::sin(theta * RAD_PER_DEG));
    if (quiet != 1) {
        fprintf(stderr, "\n");
        bannerrule(stderr);
        fprintf(stderr, "in: %s, neff = %g, beta = %g; amp = %g+i%g; angle = %g^o\n", m.ids,
                m.neff, beta, amp.re, amp.im, theta);
    }
    // Has to precede input(), because this setup assigns a new field to *this and would wipe an
    // amplitude set earlier.
    setup(rc, ky, wx, Mx, wz, Mz, quiet);
    // The TM-based mode of order ord stands behind the M TE-based modes.
    const int M = (bdr == LEFT || bdr == RIGHT) ? Mx : Mz;
    // With Mx = 20, the TM mode of order 1 at LEFT gets index 21. This presumes that ord is below
    // M and that the port spectrum lists its modes in the same order as modeanalysis.
    input(bdr, amp, pol == TE ? ord : ord + M);
}

// Delegating to the default constructor completes the object first, so that setup can assign to
// *this. The other constructors do the same and differ only in how they fill the arguments of
// setup.
QuepField::QuepField(Circuit rc, Polarization p, Interval wx, int Mx, Interval wz, int Mz,
                     int quiet)
    : QuepField()
{
    setup(rc, p, wx, Mx, wz, Mz, quiet);
}

// Without the quiet argument the value 0 is used, which prints the banner and the circuit listing.
QuepField::QuepField(Circuit rc, Polarization p, Interval wx, int Mx, Interval wz, int Mz)
    : QuepField()
{
    setup(rc, p, wx, Mx, wz, Mz, 0);
}

// A SegWgStruct is reduced to its Circuit, so both kinds of structure share one set-up path.
QuepField::QuepField(SegWgStruct rc, Polarization p, Interval wx, int Mx, Interval wz, int Mz,
                     int quiet)
    : QuepField()
{
    setup(rc.circuit(), p, wx, Mx, wz, Mz, quiet);
}

QuepField::QuepField(SegWgStruct rc, Polarization p, Interval wx, int Mx, Interval wz, int Mz)
    : QuepField()
{
    setup(rc.circuit(), p, wx, Mx, wz, Mz, 0);
}

// The type of the second argument decides the problem: a Polarization gives the scalar one, a
// Complex ky the vectorial one.
QuepField::QuepField(Circuit rc, Complex ky, Interval wx, int Mx, Interval wz, int Mz,
                     int quiet)
    : QuepField()
{
    setup(rc, ky, wx, Mx, wz, Mz, quiet);
}

QuepField::QuepField(Circuit rc, Complex ky, Interval wx, int Mx, Interval wz, int Mz)
    : QuepField()
{
    setup(rc, ky, wx, Mx, wz, Mz, 0);
}

QuepField::QuepField(SegWgStruct rc, Complex ky, Interval wx, int Mx, Interval wz, int Mz,
                     int quiet)
    : QuepField()
{
    setup(rc.circuit(), ky, wx, Mx, wz, Mz, quiet);
}

QuepField::QuepField(SegWgStruct rc, Complex ky, Interval wx, int Mx, Interval wz, int Mz)
    : QuepField()
{
    setup(rc.circuit(), ky, wx, Mx, wz, Mz, 0);
}

// Sets up the vectorial problem together with its incoming mode, so no separate call of input() is
// needed before solving.
QuepField::QuepField(Circuit rc, CBorder bdr, Polarization pol, int ord, Complex amp,
                     double theta, Interval wx, int Mx, Interval wz, int Mz, int quiet)
    : QuepField()
{
    setup(rc, bdr, pol, ord, amp, theta, wx, Mx, wz, Mz, quiet);
}

QuepField::QuepField(Circuit rc, CBorder bdr, Polarization pol, int ord, Complex amp,
                     double theta, Interval wx, int Mx, Interval wz, int Mz)
    : QuepField()
{
    setup(rc, bdr, pol, ord, amp, theta, wx, Mx, wz, Mz, 0);
}

QuepField::QuepField(SegWgStruct rc, CBorder bdr, Polarization pol, int ord, Complex amp,
                     double theta, Interval wx, int Mx, Interval wz, int Mz, int quiet)
    : QuepField()
{
    setup(rc.circuit(), bdr, pol, ord, amp, theta, wx, Mx, wz, Mz, quiet);
}

// Bundle::solve builds each member through this constructor. It passes the angle asin(ky / kn) in
// degrees, from which setup recovers ky up to rounding.
QuepField::QuepField(SegWgStruct rc, CBorder bdr, Polarization pol, int ord, Complex amp,
                     double theta, Interval wx, int Mx, Interval wz, int Mz)
    : QuepField()
{
    setup(rc.circuit(), bdr, pol, ord, amp, theta, wx, Mx, wz, Mz, 0);
}

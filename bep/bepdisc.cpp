// Spectral discretisation of a bidirectional field: the scalar and vectorial set-up
// constructors, the discretisation of every segment by the slab spectrum between walls at
// the ends of the computational window, and oblique incidence.

#include <cmath>
#include <cstdio>

#include "bep/bepfld.h"
#include "numerics/physconst.h"
#include "slab/vosko.h"
#include "structure/segwg.h"

namespace {

// The part of the banner shared by the scalar and the vectorial set-up: window, mode
// count and the mesh of the circuit.
void listing(const Circuit& rc, Interval wx, int Mx)
{
    std::fprintf(stderr, "x in (%.10g, %.10g), Mx: %d\n", wx.x0, wx.x1, Mx);
    bannerrule(stderr);
    listcircuit(rc, stderr);
    listwavelength(rc, stderr);
    bannerrule(stderr);
}
}  // namespace

// ------------------------------------------------------------ scalar set-up

void BepField::setup(const Circuit& rc, int opt, Polarization p, Interval wx, int Mx,
                     int quiet)
{
    if (quiet != 1) {
        std::fprintf(stderr,
                     "\n------------- BEP -------------------------------------------------- "
                     "'04 ---\n");
        std::fprintf(stderr, "T%c  ", polCHR(p));
        listing(rc, wx, Mx);
    }
    *this = BepField(rc, opt);
    discretize(p, wx, Mx, quiet);
}

BepField::BepField(Circuit rc, int opt, Polarization p, Interval wx, int Mx, int quiet)
    : BepField()
{
    setup(rc, opt, p, wx, Mx, quiet);
}

BepField::BepField(Circuit rc, Polarization p, Interval wx, int Mx, int quiet) : BepField()
{
    setup(rc, 1, p, wx, Mx, quiet);
}

BepField::BepField(Circuit rc, Polarization p, Interval wx, int Mx) : BepField()
{
    setup(rc, 1, p, wx, Mx, 0);
}

BepField::BepField(SegWgStruct rc, int opt, Polarization p, Interval wx, int Mx, int quiet)
    : BepField()
{
    setup(rc.circuit(), opt, p, wx, Mx, quiet);
}

BepField::BepField(SegWgStruct rc, Polarization p, Interval wx, int Mx, int quiet)
    : BepField()
{
    setup(rc.circuit(), 1, p, wx, Mx, quiet);
}

BepField::BepField(SegWgStruct rc, Polarization p, Interval wx, int Mx) : BepField()
{
    setup(rc.circuit(), 1, p, wx, Mx, 0);
}

// The mode set of every segment 0 .. nz+1: spectrum(i) computes it for the first of
// equal slabs, the later ones take a copy.
template <class F>
static void eachdistinct(const SegWgStruct& s, ModeArray* marr, F spectrum)
{
    for (int i = 0; i <= s.nz + 1; ++i) {
        int j = 0;
        while (j < i && !s(j).equal(s(i))) ++j;
        if (j < i)
            marr[i] = marr[j];
        else
            spectrum(i);
    }
}

// Zero incoming amplitudes at both outer ports, then the derived fields.
static void zeroinputs(BepField& f)
{
    const int last = f.s.nz + 1;
    f.setf(0, SBRIGHT, Cvector(f(0).num));
    f.setb(last, SBLEFT, Cvector(f(last).num));
    f.check();
}

void BepField::discretize(Polarization p, Interval cw, int Mx, int quiet)
{
    if (cleared()) bepfielderror("discretize: SegWgStruct cleared");
    if (nums != s.nz + 2) bepfielderror("discretize: structure mismatch");
    if (Mx < 1) bepfielderror("discretize: Mx < 1");
    if (quiet != 1) std::fprintf(stderr, "SpecDisc: ");
    eachdistinct(s, marr, [&](int i) {
        modespectrum(s(i), p, cw, Mx, marr[i], 1);
        if (quiet != 1) std::fprintf(stderr, ".");
    });
    if (quiet != 1) std::fprintf(stderr, " Ok.\n");
    zeroinputs(*this);
}

// ------------------------------------------------------------ vectorial set-up

void BepField::vectorify(Complex ky)
{
    if (cleared()) bepfielderror("vectorify: SegWgStruct cleared");
    for (int i = 0; i < nums; ++i) marr[i].vectorify(ky);
}

void BepField::discretize(Complex ky, int type, Interval cw, int Mx, int quiet)
{
    if (cleared()) bepfielderror("discretize: SegWgStruct cleared");
    if (nums != s.nz + 2) bepfielderror("discretize: structure mismatch");
    if (Mx < 1) bepfielderror("discretize: Mx < 1");
    if (quiet != 1) std::fprintf(stderr, "SpecDisc (vM):");
    eachdistinct(s, marr, [&](int i) {
        if (type != 0 && type != 1) bepfielderror("discretize, ky: type");
        // Complementary walls: the TE principal component Ey and the TM principal
        // component Hy vanish (LIMD) or have vanishing derivative (LIMN) on opposite sets
        // of walls, so that the vectorial modes of both halves meet the same conditions.
        const Boundary_type bte = (type == 0) ? LIMD : LIMN;
        const Boundary_type btm = (type == 0) ? LIMN : LIMD;
        modespectrum(s(i), TE, cw, bte, Mx, marr[i], 1);
        if (quiet != 1) std::fprintf(stderr, ".");
        ModeArray tm;
        modespectrum(s(i), TM, cw, btm, Mx, tm, 1);
        marr[i].merge(tm);
        if (quiet != 1) std::fprintf(stderr, ".");
        marr[i].vectorify(ky);
        if (quiet != 1) std::fprintf(stderr, ",");
    });
    if (quiet != 1) std::fprintf(stderr, " Ok.\n");
    zeroinputs(*this);
}

void BepField::vsetup(const Circuit& rc, Complex ky, Interval wx, int Mx, int quiet)
{
    if (quiet != 1) {
        const double k0 = TWOPI / rc.lambda;
        std::fprintf(stderr,
                     "------------ vBEP -------------------------------------------------- "
                     "'14 ---\n");
        std::fprintf(stderr, "vTE, vTM, ky = (%.10g + i %.10g) k0\n", ky.re / k0, ky.im / k0);
        listing(rc, wx, Mx);
    }
    *this = BepField(rc, 1);
    discretize(ky, 0, wx, Mx, quiet);
}

BepField::BepField(Circuit rc, Complex ky, Interval wx, int Mx, int quiet) : BepField()
{
    vsetup(rc, ky, wx, Mx, quiet);
}

BepField::BepField(Circuit rc, Complex ky, Interval wx, int Mx) : BepField()
{
    vsetup(rc, ky, wx, Mx, 0);
}

BepField::BepField(SegWgStruct rc, Complex ky, Interval wx, int Mx, int quiet) : BepField()
{
    vsetup(rc.circuit(), ky, wx, Mx, quiet);
}

BepField::BepField(SegWgStruct rc, Complex ky, Interval wx, int Mx) : BepField()
{
    vsetup(rc.circuit(), ky, wx, Mx, 0);
}

// ------------------------------------------------------------ oblique incidence

void BepField::osetup(const Circuit& rc, SBorder bdr, Polarization pol, int ord, Complex amp,
                      double theta, Interval wx, int Mx, int quiet)
{
    // Only the two outer ports carry an incoming guided wave.
    if (bdr != SBLEFT && bdr != SBRIGHT) bepfielderror("vBEP, setup, border");
    *this = BepField(rc, 1);
    const Waveguide outer = (bdr == SBLEFT) ? s(0) : s(s.nz + 1);
    ModeArray guided;
    modeanalysis(outer, pol, guided, 1);
    if (ord < 0 || ord >= guided.num) bepfielderror("vBEP, setup, mode order");
    // Written so that NaN fails as well.
    if (!(theta > -90.0 && theta < 90.0)) bepfielderror("vBEP, setup, theta");
    const Mode& gm = guided(ord);
    // The guided wave travels at the angle theta against z in the plane of the layers:
    // its wavevector component along y is beta sin(theta).
    const Complex ky(gm.beta * std::sin(deg2rad(theta)), 0.0);
    if (quiet != 1) {
        std::fprintf(stderr, "\n");
        bannerrule(stderr);
        std::fprintf(stderr, "in: %s, neff = %g, beta = %g; amp = %g+i%g; angle = %g^o\n",
                     gm.ids, gm.neff, gm.beta, amp.re, amp.im, theta);
    }
    vsetup(rc, ky, wx, Mx, quiet);

    // The fed mode has the same polarisation and order in the discretised set of the
    // port: index ord in the TE half, ord plus half the set size in the TM half.
    const ModeArray& ps = marr[(bdr == SBLEFT) ? 0 : s.nz + 1];
    const int half = ps.num / 2;
    const int o = (pol == TE) ? ord : ord + half;
    if (ps.num % 2 != 0 || ord >= half || ps(o).pol != pol || ps(o).ord != ord)
        bepfielderror("vBEP, setup, fed mode not in the discretised set");
    input(bdr, amp, o);
}

BepField::BepField(Circuit rc, SBorder bdr, Polarization pol, int ord, Complex amp,
                   double theta, Interval wx, int Mx, int quiet)
    : BepField()
{
    osetup(rc, bdr, pol, ord, amp, theta, wx, Mx, quiet);
}

BepField::BepField(Circuit rc, SBorder bdr, Polarization pol, int ord, Complex amp,
                   double theta, Interval wx, int Mx)
    : BepField()
{
    osetup(rc, bdr, pol, ord, amp, theta, wx, Mx, 0);
}

BepField::BepField(SegWgStruct rc, SBorder bdr, Polarization pol, int ord, Complex amp,
                   double theta, Interval wx, int Mx, int quiet)
    : BepField()
{
    osetup(rc.circuit(), bdr, pol, ord, amp, theta, wx, Mx, quiet);
}

BepField::BepField(SegWgStruct rc, SBorder bdr, Polarization pol, int ord, Complex amp,
                   double theta, Interval wx, int Mx)
    : BepField()
{
    osetup(rc.circuit(), bdr, pol, ord, amp, theta, wx, Mx, 0);
}

// First-order analysis of channel modes against re-solved modes: the propagation-constant
// shift of a permittivity perturbation and of interface shifts (central differences of
// ZIVAZ solutions), the structure of the perturbation tensor, the mode scalar product,
// the overlap with an incident field and the polariser output.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "eim/eim.h"
#include "eim/zivaz.h"
#include "numerics/physconst.h"
#include "structure/perturb.h"
#include "structure/wgcrs.h"
#include "tests/crosssections.h"
#include "tests/eim/demomodes.h"

namespace {

// The demo rib: layer 2 of slice 1 is the rib (x in [0.73, 1], y in [-1.25, 1.25]).
double beta0(const WgCrs& g, Polarization p)
{
    EIModeArray ma;
    zivaz(g, p, ma, 1);
    EXPECT_GE(ma.num, 1);
    return ma.num ? ma(0).beta : 0.0;
}

ChWgPert diagonal(Rect r, Complex d)
{
    ChWgPert p(r);
    p.e(0, 0) = p.e(1, 1) = p.e(2, 2) = d;
    return p;
}

TEST(EIModePerturbation, PhaseShiftAgreesWithResolvedModes)
{
    // The index of one rectangle outside the reference slice (the rib) changed by
    // +-dn, delta eps = 2 n dn: there the effective index picture is first-order
    // consistent, and the estimate agrees with the re-solved modes. (Inside the
    // reference slice the vertical profile itself changes, which the estimate with the
    // unperturbed fields does not follow.)
    struct Case {
        int l, m;
        Rect r;
    };
    const Case cases[] = {{1, 2, Rect(0.0, 1.25, 0.73, 1e20)}, {0, 2, Rect(-1e20, 1.25, 0.0, 1e20)},
                          {1, 0, Rect(0.0, -1e20, 0.73, -1.25)}};
    for (Polarization p : {TE, TM}) {
        const EIMode& m = demomodes(p).mvec[0];
        for (const Case& c : cases) {
            const double dn = 1e-4;
            WgCrs up = demorib(), dw = demorib();
            up.n(c.l, c.m) += dn;
            dw.n(c.l, c.m) -= dn;
            const double fd = (beta0(up, p) - beta0(dw, p)) / 2.0;
            const Complex est = m.phaseshift(diagonal(c.r, Complex(2 * demorib().n(c.l, c.m) * dn)));
            EXPECT_NEAR(est.re, fd, 1e-4 * std::fabs(fd)) << p << " " << c.l << c.m;
            EXPECT_EQ(est.im, 0.0);
        }
    }
}

TEST(EIModePerturbation, TensorStructure)
{
    const EIMode& m = demomodes(TE).mvec[0];
    const Rect out(0.0, 1.5, 0.73, 2.5);  // film beside the rib
    // A purely imaginary e11 gives a purely imaginary shift, proportional to the EY
    // energy there.
    ChWgPert a(out);
    a.e(1, 1) = Complex(0.0, 1e-3);
    const Complex sa = m.phaseshift(a);
    EXPECT_EQ(sa.re, 0.0);
    const double D = m.recint(HY, EX, XYplane) - m.recint(HX, EY, XYplane);
    EXPECT_NEAR(sa.im, 1e-3 * m.k0 * 0.0026544187323377507 / (2 * D) * m.recint(EY, EY, out), 1e-15);
    // Antisymmetric off-diagonal pairs in x-z contribute 2 i e02 I(EX, EZ); symmetric
    // ones nothing.
    ChWgPert b(out), c(out);
    b.e(0, 2) = Complex(1e-3, 0.0);
    b.e(2, 0) = Complex(-1e-3, 0.0);
    c.e(0, 2) = c.e(2, 0) = Complex(1e-3, 0.0);
    const Complex sb = m.phaseshift(b);
    EXPECT_NEAR(sb.im, 2e-3 * m.k0 * 0.0026544187323377507 / (2 * D) * m.recint(EX, EZ, out),
                1e-12 * std::fabs(sb.im) + 1e-18);
    const Complex sc = m.phaseshift(c);
    EXPECT_EQ(sc.re, 0.0);
    EXPECT_EQ(sc.im, 0.0);
}

// The demo rib with the layer beside the rib of index nb.
WgCrs ledge(double nb)
{
    return crsmesh({0.0, 0.73, 1.0}, {-1.25, 1.25}, 1.55,
                   {{1.45, 1.45, 1.45}, {1.65, 1.65, 1.65}, {nb, 1.65, nb}, {1.0, 1.0, 1.0}});
}

// Central difference of the fundamental beta under a shift of +-1e-4 of one mesh line of
// g: an x-boundary (vertical false) or a y-boundary (vertical true).
double resolvedshift(const WgCrs& g, Polarization p, bool vertical, int i)
{
    const double d = 1e-4;
    WgCrs up = g, dw = g;
    (vertical ? up.hy(i) : up.hx(i)) += d;
    (vertical ? dw.hy(i) : dw.hx(i)) -= d;
    return (beta0(up, p) - beta0(dw, p)) / (2 * d);
}

TEST(EIModePerturbation, InterfaceShiftsAgreeWithResolvedModes)
{
    // TE, the film top x = hx[1] beside the rib (the outer slices 0 and ny+1): outside
    // the reference slice the vertical profile stays as it is, and the estimate is the
    // derivative of the re-solved modes.
    {
        const EIMode& m = demomodes(TE).mvec[0];
        const double fd = resolvedshift(demorib(), TE, false, 1);
        EXPECT_NEAR(m.horgeovar(1, 0) + m.horgeovar(1, 2), fd, 1e-6 * std::fabs(fd));
        EXPECT_NEAR(m.horgeovar(1, 2), m.horgeovar(1, 0), 1e-9 * m.horgeovar(1, 0));
    }
    // Where a normal field component jumps (EX across the ledge top for TM, EY across
    // the rib wall for both), the estimate takes the jump by the local permittivity
    // ratio and the mode by the effective one: the two converge as the index step
    // vanishes, with an error of second order in the step.
    struct Case {
        Polarization p;
        bool vertical;
    };
    for (const Case& c : {Case{TM, false}, Case{TE, true}, Case{TM, true}}) {
        double rel[2];
        const double nb[2] = {1.6, 1.625};
        for (int k = 0; k < 2; ++k) {
            EIModeArray ma;
            zivaz(ledge(nb[k]), c.p, ma, 1);
            const EIMode& m = ma(0);
            double est = 0.0;
            if (c.vertical)
                for (int l = 0; l <= 3; ++l) est += m.vergeovar(l, 1);
            else
                est = m.horgeovar(1, 0) + m.horgeovar(1, 2);
            const double fd = resolvedshift(ledge(nb[k]), c.p, c.vertical, 1);
            rel[k] = std::fabs(est - fd) / fd;
        }
        EXPECT_LT(rel[0], 2e-3) << c.p << c.vertical;
        EXPECT_NEAR(rel[0] / rel[1], 4.0, 0.5) << c.p << c.vertical;
    }
    // Mirror symmetry: the left wall moves the other way.
    for (Polarization p : {TE, TM}) {
        const EIMode& m = demomodes(p).mvec[0];
        EXPECT_NEAR(m.vergeovar(2, 0), -m.vergeovar(2, 1), 1e-9 * std::fabs(m.vergeovar(2, 1))) << p;
        EXPECT_GT(m.vergeovar(2, 1), 0.0);
        EXPECT_GT(m.horgeovar(2, 1), 0.0);
    }
    // No interface above the top layer, none beyond the mesh.
    const EIMode& m = demomodes(TE).mvec[0];
    EXPECT_EQ(m.horgeovar(3, 1), 0.0);
    EXPECT_EQ(m.horgeovar(1, 3), 0.0);
    EXPECT_EQ(m.horgeovar(-1, 1), 0.0);
    EXPECT_EQ(m.vergeovar(2, 2), 0.0);
}

TEST(EIModeOverlaps, ScalarProducts)
{
    const EIModeArray& te = demomodes(TE);
    ASSERT_GE(te.num, 2);
    ASSERT_GE(demomodes(TM).num, 1);
    for (Polarization p : {TE, TM})
        for (int k = 0; k < demomodes(p).num; ++k) EXPECT_NEAR(lscalprod(demomodes(p).mvec[k], demomodes(p).mvec[k]), 1.0, 1e-9) << p << k;
    // The symmetric fundamental and the antisymmetric first-order mode.
    EXPECT_NEAR(lscalprod(te.mvec[0], te.mvec[1]), 0.0, 1e-12);
    // Modes of different cross-sections: a shifted copy.
    EIMode s = te.mvec[0];
    s.translate(0.05, 0.3);
    const double ab = lscalprod(te.mvec[0], s), ba = lscalprod(s, te.mvec[0]);
    EXPECT_EQ(ab, ba);
    EXPECT_GT(ab, 0.5);
    EXPECT_LT(ab, 1.0);
    // scalprod of the shifted pair against a quadrature of the point values.
    double q = 0.0;
    const int nx = 400, ny = 400;
    const double x0 = -2.0, x1 = 3.0, y0 = -4.0, y1 = 4.5;
    const double hx = (x1 - x0) / nx, hy = (y1 - y0) / ny;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const double x = x0 + (i + 0.5) * hx, y = y0 + (j + 0.5) * hy;
            q += 0.5 * (te.mvec[0].field(EX, x, y) * s.field(HY, x, y) - te.mvec[0].field(EY, x, y) * s.field(HX, x, y));
        }
    EXPECT_NEAR(scalprod(te.mvec[0], s), q * hx * hy, 2e-3);
}

const EIMode* incident = nullptr;
long calls = 0;
double ownfield(Fcomp cp, double x, double y)
{
    ++calls;
    return incident->field(cp, x, y);
}

TEST(EIModeOverlaps, OverlapWithIncidentField)
{
    const EIMode& m = demomodes(TE).mvec[0];
    incident = &m;
    // Inside one mesh rectangle: numx x numy Gauss pieces of 10 x 10 points, two
    // incident components each.
    calls = 0;
    m.ovlp(ownfield, Rect(0.1, -0.5, 0.6, 0.5), 2, 3);
    EXPECT_EQ(calls, 2L * 20 * 30);
    // Crossing one horizontal (x = 0.73) and one vertical line (y = 1.25): four times.
    calls = 0;
    m.ovlp(ownfield, Rect(0.6, 1.0, 0.8, 1.5), 2, 3);
    EXPECT_EQ(calls, 4L * 2 * 20 * 30);
    // The overlap of the mode with its own field over a window that holds it converges
    // to the unit power.
    const double o1 = m.ovlp(ownfield, Rect(-2.5, -4.0, 2.5, 4.0), 1, 1);
    const double o2 = m.ovlp(ownfield, Rect(-5.0, -8.0, 5.0, 8.0), 2, 2);
    EXPECT_NEAR(o1, 1.0, 1e-5);
    EXPECT_NEAR(o2, 1.0, 1e-8);
    EXPECT_GT(o2, o1);
}

TEST(EIModeOverlaps, PolariserOutput)
{
    const EIModeArray& te = demomodes(TE);
    const EIMode& a = te.mvec[0];
    const EIMode& b = te.mvec[1];
    const Complex one(1.0), zero(0.0);
    // Two crossed polarisers pass the whole field between them.
    const double px = polarizeroutput(one, a, zero, b, PI_HALF);
    const double py = polarizeroutput(one, a, zero, b, 0.0);
    EXPECT_NEAR(px + py, 0.0013272093661688752 * (a.recint(EX, EX, XYplane) + a.recint(EY, EY, XYplane)), 1e-12);
    EXPECT_GT(py, 100 * px);
    // Periodic in pi, and linear in the amplitudes: the same mode twice with c adds up
    // to one mode with 2c.
    EXPECT_NEAR(polarizeroutput(one, a, zero, b, 0.3 + PI), polarizeroutput(one, a, zero, b, 0.3), 1e-12);
    const Complex c(0.3, -0.4);
    EXPECT_NEAR(polarizeroutput(c, a, c, a, 0.3), polarizeroutput(2.0 * c, a, zero, b, 0.3), 1e-12);
}

}  // namespace

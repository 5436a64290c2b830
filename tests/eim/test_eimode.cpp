// Channel modes and mode sets: field evaluation agrees with the field representation and
// with Maxwell's divergence conditions, integrals and power agree with quadrature of the
// point values, normalisation, translation, extrema, spot, and the mode set operations.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eim/eim.h"
#include "eim/zivaz.h"
#include "structure/wgcrs.h"
#include "tests/crosssections.h"
#include "tests/eim/demomodes.h"
#include "tests/quadrature.h"

namespace {

using ::testing::ExitedWithCode;

// TE: the modes of the silicon rib; TM: those of the demo rib.
const EIModeArray& solved(Polarization p)
{
    // Function-local static, so the TE set is solved once, at the first request, and every later
    // test reads the same object. Tests that change a mode therefore work on a copy; the reference
    // returned here is const.
    static const EIModeArray te = [] {
        EIModeArray a;
        zivaz(siliconrib(), TE, a, 1);
        return a;
    }();
    return p == TE ? te : demomodes(TM);
}

// Composite 5-point Gauss-Legendre rule over [a, b] in n parts.
template <class F>
double gauss(F f, double a, double b, int n)
{
    // A five-point Gauss rule is exact for polynomials up to degree 9 on each part, so the error
    // falls very quickly with n as long as f is smooth within the parts.
    static const testquad::GaussLegendreRule<5> g;
    const double h = (b - a) / n;
    double s = 0.0;
    for (int k = 0; k < n; ++k) {
        // Nodes g.t lie in [-1, 1] and are mapped to the part by its centre and half width. With a
        // = 0, b = 1, n = 2 the width is 0.5 and the centres are 0.25 and 0.75.
        const double c = a + (k + 0.5) * h;
        for (int i = 0; i < g.N; ++i) s += g.w[i] * f(c + 0.5 * h * g.t[i]);
    }
    // The half width is the Jacobian of the map from [-1, 1]; all parts are equally wide, so it is
    // applied once to the whole sum.
    return 0.5 * h * s;
}

// Integral of f(x, y) over [xa, xb] x [ya, yb], split at the mesh lines so that every
// part is smooth.
template <class F>
double quad2(const WgCrs& g, F f, double xa, double xb, double ya, double yb)
{
    // Break points run from lower limit to upper limit, with the mesh lines in between. This needs
    // xa < xb, ya < yb and ascending mesh lines.
    std::vector<double> xs{xa}, ys{ya};
    // There are nx + 1 lines for nx inner layers, hence the <=. The strict comparisons keep out a
    // line that coincides with a limit, which would add a part of zero width.
    for (int i = 0; i <= g.nx; ++i)
        if (g.hx(i) > xa && g.hx(i) < xb) xs.push_back(g.hx(i));
    for (int i = 0; i <= g.ny; ++i)
        if (g.hy(i) > ya && g.hy(i) < yb) ys.push_back(g.hy(i));
    xs.push_back(xb);
    ys.push_back(yb);
    double s = 0.0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            // The outer rule integrates over x the result of the inner rule over y. Each patch
            // takes 12 parts of 5 nodes in both directions, that is 60 x 60 = 3600 evaluations of
            // f.
            s += gauss([&](double x) {
                return gauss([&](double y) { return f(x, y); }, ys[j], ys[j + 1], 12);
            }, xs[i], xs[i + 1], 12);
        }
    }
    return s;
}

// ---------------------------------------------------------------- field evaluation

TEST(EIModeField, PoyntingAndVanishingComponents)
{
    for (Polarization p : {TE, TM}) {
        const EIMode m = solved(p)(0);
        for (double x : {-0.3, 0.05, 0.15, 0.5, 0.9}) {
            for (double y : {-1.5, -0.2, 0.0, 0.1, 1.3}) {
                const double sz = 0.5 * (m.field(EX, x, y) * m.field(HY, x, y) -
                                         m.field(EY, x, y) * m.field(HX, x, y));
                // The same values enter both ways, so the results agree to the bit.
                EXPECT_EQ(m.field(SZ, x, y), sz);
                // Transverse E and H are real while the longitudinal components are imaginary, so
                // the time-averaged power flow across the axis vanishes. Exact comparison demands
                // a true zero, not a small rounding remainder.
                EXPECT_EQ(m.field(SX, x, y), 0.0);
                EXPECT_EQ(m.field(SY, x, y), 0.0);
                EXPECT_EQ(m.field(p == TE ? EX : HX, x, y), 0.0);
            }
        }
    }
}

// The separable fields satisfy div H = 0 everywhere inside a rectangle, and for TE also
// div E = 0 (the longitudinal components are imaginary: d/dz -> -i beta, so the real
// factors enter as + beta Fz).
TEST(EIModeField, DivergenceFreeInsideRectangles)
{
    // Step of the central differences. The truncation error goes with h squared and the rounding
    // error with 1/h; 1e-5 keeps both well below the tolerance of 1e-6.
    const double h = 1e-5;
    for (Polarization p : {TE, TM}) {
        const EIModeArray& a = solved(p);
        // Without this check an empty mode set would skip the loop and let the test pass with
        // nothing compared.
        ASSERT_GE(a.num, 1) << p;
        for (int i = 0; i < a.num; ++i) {
            const EIMode m = a(i);
            const double b = m.beta;
            // Reference amplitude that makes the tolerance relative. Four magnitudes are added
            // because a single component can vanish at y = 0 by symmetry, and a zero scale would
            // spoil the division below.
            const double scale = std::fabs(m.field(HX, 0.05, 0.0)) + std::fabs(m.field(HY, 0.05, 0.0)) +
                                 std::fabs(m.field(EY, 0.05, 0.0)) + std::fabs(m.field(EX, 0.05, 0.0));
            for (double x : {-0.2, 0.04, 0.16, 0.6}) {
                for (double y : {-0.9, -0.1, 0.07, 0.4}) {
                    // Partial derivative of component c: one of dx, dy is h and the other 0. Both
                    // shifted points must stay in the rectangle of (x, y), since some components
                    // jump at its borders.
                    auto d = [&](Fcomp c, double dx, double dy) {
                        return (m.field(c, x + dx, y + dy) - m.field(c, x - dx, y - dy)) / (2 * h);
                    };
                    const double divh = d(HX, h, 0) + d(HY, 0, h) + b * m.field(HZ, x, y);
                    EXPECT_NEAR(divh / (b * scale), 0.0, 1e-6) << p << " " << x << " " << y;
                    if (p == TE) {
                        // The x derivative of EX is left out because EX is identically zero for
                        // TE, as the previous test checks.
                        const double dive = d(EY, 0, h) + b * m.field(EZ, x, y);
                        EXPECT_NEAR(dive / (b * scale), 0.0, 1e-6);
                    }
                }
            }
        }
    }
}

TEST(EIModeField, LineAndGridSamples)
{
    const EIMode m = solved(TE)(0);
    // With a single sample the line is evaluated at its midpoint: (0, -0.4) to (0.2, 0.6) gives
    // (0.1, 0.1).
    const Dvector one = m.field(EY, 1, 0.0, -0.4, 0.2, 0.6);
    ASSERT_EQ(one.nel, 1);
    EXPECT_DOUBLE_EQ(one(0), m.field(EY, 0.1, 0.1));
    // Five samples include both ends, with steps of 0.05 in x and 0.25 in y, so index 2 is the
    // midpoint again. Inner coordinates are computed and may round differently, hence DOUBLE_EQ
    // there and exact equality at the ends.
    const Dvector line = m.field(EY, 5, 0.0, -0.4, 0.2, 0.6);
    ASSERT_EQ(line.nel, 5);
    EXPECT_EQ(line(0), m.field(EY, 0.0, -0.4));
    EXPECT_DOUBLE_EQ(line(2), m.field(EY, 0.1, 0.1));
    EXPECT_EQ(line(4), m.field(EY, 0.2, 0.6));

    const Rect disp(-0.5, -1.0, 0.5, 1.0);
    // Rows follow x and columns follow y. Two by three points on this window put row 1 at x = 0.5
    // and column 1 at y = 0, which is what g(1, 1) is compared with.
    const Dmatrix g = m.field(disp, 2, 3, EY, ORG);
    ASSERT_EQ(g.r, 2);
    ASSERT_EQ(g.c, 3);
    EXPECT_EQ(g(0, 0), m.field(EY, -0.5, -1.0));
    EXPECT_EQ(g(1, 2), m.field(EY, 0.5, 1.0));
    EXPECT_EQ(g(1, 1), m.field(EY, 0.5, 0.0));
    const Dmatrix q = m.field(disp, 2, 3, EY, SQR);
    const Dmatrix md = m.field(disp, 2, 3, EZ, MOD);
    EXPECT_DOUBLE_EQ(q(1, 1), g(1, 1) * g(1, 1));
    EXPECT_EQ(md(0, 2), std::fabs(m.field(EZ, -0.5, 1.0)));
    // Transverse components are real and longitudinal ones imaginary: the imaginary part of EY and
    // the real part of EZ must be exactly zero, while the imaginary part of EZ is the stored real
    // factor.
    const Dmatrix im = m.field(disp, 3, 3, EY, IMP);
    const Dmatrix re = m.field(disp, 3, 3, EZ, REP);
    const Dmatrix imz = m.field(disp, 3, 3, EZ, IMP);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(im(i, j), 0.0);
            EXPECT_EQ(re(i, j), 0.0);
        }
    }
    EXPECT_EQ(imz(0, 1), m.field(EZ, -0.5, 0.0));
}

TEST(EIModeFieldDeath, Errors)
{
    const EIMode m = solved(TE)(0);
    double f;
    FldorDer v, h;
    // SX and SZ are built from products of two fields and have no single separable representation,
    // so the lookup refuses them. Each EXPECT_EXIT statement runs in a child process, so the test
    // goes on after the exit.
    EXPECT_EXIT(m.fldrep(SX, f, v, h, 0.0, 0.0), ExitedWithCode(1), "\nveims: setfldrep: illegal cp.\n");
    EXPECT_EXIT(m.recint(SZ, EY, XYplane), ExitedWithCode(1), "setfldrep: illegal cp");
    EXPECT_EXIT(m.field(EY, 0, 0.0, 0.0, 1.0, 1.0), ExitedWithCode(1), "field: num <= 0");
    EXPECT_EXIT(m.field(Rect(), 1, 1, EY, ORG), ExitedWithCode(1), "field: npx <= 1");
    // Here npx = 2 passes the first check, so the message must come from the check of npy.
    EXPECT_EXIT(m.field(Rect(), 2, 1, EY, ORG), ExitedWithCode(1), "field: npy <= 1");
}

// ---------------------------------------------------------------- integrals and power

TEST(EIModeIntegrals, PowerAgreesWithQuadratureOfPointValues)
{
    for (Polarization p : {TE, TM}) {
        const EIModeArray& a = solved(p);
        ASSERT_GT(a.num, 0);
        const EIMode m = a(0);
        EXPECT_NEAR(m.power(), 1.0, 1e-9);
        // A finite window replaces the whole plane, so it must reach far enough for the tails to
        // be negligible. The TM window is wider, and the looser 1e-6 below leaves room for what is
        // cut off.
        const double xa = (p == TE) ? -3.0 : -9.0, xb = (p == TE) ? 3.0 : 6.0;
        const double ya = (p == TE) ? -3.0 : -14.0, yb = -ya;
        const double q = quad2(m.wg, [&](double x, double y) { return m.field(SZ, x, y); }, xa, xb, ya, yb);
        EXPECT_NEAR(q, 1.0, 1e-6) << p;
        // A finite rectangle across mesh lines.
        const Rect r(-0.1, -0.3, 0.2, 0.15);
        const double qr = quad2(m.wg, [&](double x, double y) {
            return m.field(EY, x, y) * m.field(HZ, x, y);
        }, r.x0, r.x1, r.y0, r.y1);
        EXPECT_NEAR(m.recint(EY, HZ, r), qr, 1e-9 * (1.0 + std::fabs(qr)));
        // The same rectangle given by its opposite corners: the limits are put in order first, so
        // the integral does not change sign.
        EXPECT_NEAR(m.recint(EY, HZ, Rect(0.2, 0.15, -0.1, -0.3)), m.recint(EY, HZ, r), 1e-15);
        // A width of 5e-9 counts as no width at all. The integrand is a square, so a rectangle
        // that was really integrated would not be expected to give an exact zero.
        EXPECT_EQ(m.recint(EY, EY, Rect(0.1, -1.0, 0.1 + 5e-9, 1.0)), 0.0);
        // Split along y: the parts add up to the whole.
        const double all = m.recint(HY, HY, XYplane);
        // Limits of 1e20 act as an unbounded side. The cut at y = 0.123 is shared by both halves,
        // so nothing is counted twice or left out.
        const double lo = m.recint(HY, HY, Rect(-1e20, -1e20, 1e20, 0.123));
        const double hi = m.recint(HY, HY, Rect(-1e20, 0.123, 1e20, 1e20));
        EXPECT_NEAR(lo + hi, all, 1e-12 * std::fabs(all));
    }
}

TEST(EIModeIntegrals, LineIntegrals)
{
    const EIMode m = solved(TE)(0);
    // Inside rectangle (2, 1): the rib.
    const double x = 0.15, y = 0.05;
    // "Horizontal" means along y at fixed x. The first two arguments select the rectangle whose
    // field representation is used, so the whole path from y = -0.2 to 0.1 has to lie in it.
    const double h = m.horlineint(2, 1, EY, EY, x, -0.2, 0.1);
    const double hq = gauss([&](double t) { return m.field(EY, x, t) * m.field(EY, x, t); }, -0.2, 0.1, 20);
    EXPECT_NEAR(h, hq, 1e-12 * std::fabs(hq));
    // The vertical counterpart runs along x at fixed y: the limits come first and the fixed
    // coordinate last, whereas in horlineint the fixed coordinate leads.
    const double v = m.verlineint(2, 1, HX, HZ, 0.1, 0.2, y);
    const double vq = gauss([&](double t) { return m.field(HX, t, y) * m.field(HZ, t, y); }, 0.1, 0.2, 20);
    EXPECT_NEAR(v, vq, 1e-12 * std::fabs(vq));
}

// ---------------------------------------------------------------- normalisation

TEST(EIModeNormalize, UnitPowerWhateverTheArgumentAndRepeated)
{
    EIMode m = solved(TE)(0);
    const double ey = m.field(EY, 0.1, 0.0);
    // The argument does not set the resulting power: 5.0 gives unit power just as 1.0 does.
    m.normalize(5.0);
    EXPECT_NEAR(m.power(), 1.0, 1e-12);
    m.normalize(1.0);
    EXPECT_NEAR(m.power(), 1.0, 1e-12);
    // Repeated normalisation must also keep the field itself; a flipped sign would leave the power
    // at 1 and show up only here.
    EXPECT_NEAR(m.field(EY, 0.1, 0.0), ey, 1e-10 * std::fabs(ey));
    // From an arbitrary scale: the horizontal mode at four times its power.
    m.hmp.normalize(4.0 * std::fabs(m.hmp.power()));
    // The total power is proportional to that of the horizontal mode, so setting the latter to
    // four times its value moves the total from 1 to 4.
    EXPECT_NEAR(m.power(), 4.0, 1e-9);
    m.normalize(1.0);
    EXPECT_NEAR(m.power(), 1.0, 1e-12);
}

TEST(EIModeNormalizeDeath, NonPositivePower)
{
    EIMode m = solved(TE)(0);
    // Negative effective permittivities turn the TE power negative.
    for (int s = 0; s < m.hwg.n.nel; ++s) m.hwg.n(s) = -m.hwg.n(s);
    // Confirms the precondition of the death test: the sign change must really have made the power
    // negative, or the exit would be tested on a valid mode.
    ASSERT_LT(m.power(), 0.0);
    EXPECT_EXIT(m.normalize(1.0), ExitedWithCode(1), "\nveims: normalize: power <= 0.\n");
}

// ---------------------------------------------------------------- translation

TEST(EIModeTranslate, FieldsAndIntegralsMoveWithTheStructure)
{
    const EIMode m = solved(TE)(0);
    EIMode t = m;
    const double dx = 0.37, dy = -1.21;
    t.translate(dx, dy);
    // The structure is held in several places: the mesh wg, the slice boundaries in st and the
    // layer boundaries of each slice st(i). All have to move together, or field lookup and
    // integrals would disagree about the interfaces.
    EXPECT_NEAR(t.wg.hx(1), m.wg.hx(1) + dx, 1e-15);
    EXPECT_NEAR(t.st.hy(0), m.st.hy(0) + dy, 1e-15);
    EXPECT_NEAR(t.st(1).hx(0), m.st(1).hx(0) + dx, 1e-15);
    for (Fcomp c : {EY, EZ, HX, HY, HZ, SZ}) {
        for (double x : {-0.2, 0.05, 0.15, 0.3}) {
            for (double y : {-0.4, 0.0, 0.2}) {
                const double f = m.field(c, x, y);
                // The added 1e-3 is an absolute floor for components that vanish at a sample
                // point, such as those odd in y at y = 0, where a relative tolerance would be
                // zero.
                EXPECT_NEAR(t.field(c, x + dx, y + dy), f, 1e-9 * (std::fabs(f) + 1e-3));
            }
        }
    }
    EXPECT_NEAR(t.power(), 1.0, 1e-9);
}

// ---------------------------------------------------------------- extrema and spot

TEST(EIModeExtrema, SampleOnlyInnerRectangles)
{
    const EIMode m = solved(TE)(0);
    // The loop below runs over two fixed layers, so it covers the inner rectangles only if the
    // mesh has exactly two of them along x.
    ASSERT_EQ(m.wg.nx, 2);
    // The extrema over the samples of the inner rectangles, taken independently.
    double mne = 1e300, mxe = -1e300, mnh = 1e300, mxh = -1e300, mns = 1e300, mxs = -1e300;
    for (int l = 1; l <= 2; ++l) {
        const Rect r = m.wg.rectbounds(l, 1);
        for (int k = 0; k <= 10; ++k) {
            // Samples form a cross of 11 points per arm: pair 0 moves in x at mid y, pair 1 moves
            // in y at mid x. At k = 5 both arms meet in the centre.
            const double xs[2] = {r.x0 + k * (r.x1 - r.x0) / 10, 0.5 * (r.x0 + r.x1)};
            const double ys[2] = {0.5 * (r.y0 + r.y1), r.y0 + k * (r.y1 - r.y0) / 10};
            for (int p = 0; p < 2; ++p) {
                // One pair of limits serves the three electric components together. EX is zero for
                // TE, so the minimum cannot exceed 0 and the maximum cannot fall below it.
                for (Fcomp c : {EX, EY, EZ}) {
                    mne = std::fmin(mne, m.field(c, xs[p], ys[p]));
                    mxe = std::fmax(mxe, m.field(c, xs[p], ys[p]));
                }
                for (Fcomp c : {HX, HY, HZ}) {
                    mnh = std::fmin(mnh, m.field(c, xs[p], ys[p]));
                    mxh = std::fmax(mxh, m.field(c, xs[p], ys[p]));
                }
                mns = std::fmin(mns, m.field(SZ, xs[p], ys[p]));
                mxs = std::fmax(mxs, m.field(SZ, xs[p], ys[p]));
            }
        }
    }
    const double tol = 1e-6;
    EXPECT_NEAR(m.maxE, mxe, tol * std::fabs(mxe));
    // The minimum is compared on the scale of the maximum, since it may be close to zero itself.
    EXPECT_NEAR(m.minE, mne, tol * std::fabs(mxe));
    EXPECT_NEAR(m.maxH, mxh, tol * std::fabs(mxh));
    EXPECT_NEAR(m.minH, mnh, tol * std::fabs(mxh));
    EXPECT_NEAR(m.maxS, mxs, tol * mxs);
    EXPECT_NEAR(m.minS, mns, tol * mxs);
    // The cladding above the rib beside the slab (outer slices) is not sampled: its
    // intensity is far below the sampled minimum of the rib.
    EXPECT_GT(m.minS, 0.0);
}

TEST(EIModeSpot, CentredOnTheSymmetricRib)
{
    const EIMode m = solved(TE)(0);
    double xm, ym, rx, ry;
    const Rect r(-0.5, -1.0, 0.7, 1.0);
    const double mx = m.maxintensity(r, xm, ym, rx, ry);
    EXPECT_NEAR(mx, std::fabs(m.field(SZ, xm, ym)), 1e-15);
    EXPECT_NEAR(ym, 0.0, 1e-9);
    EXPECT_GT(xm, 0.0);
    EXPECT_LT(xm, 0.22);
    // The spot spans a fraction of a micrometre.
    EXPECT_GT(rx, 0.05);
    EXPECT_LT(rx, 0.5);
    EXPECT_GT(ry, 0.1);
    EXPECT_LT(ry, 1.0);
    // A window without extent samples one point and ends.
    const double m0 = m.maxintensity(Rect(0.1, 0.0, 0.1, 0.0), xm, ym, rx, ry);
    EXPECT_EQ(m0, std::fabs(m.field(SZ, 0.1, 0.0)));
    EXPECT_EQ(rx, 0.0);
    EXPECT_EQ(ry, 0.0);
}

// ---------------------------------------------------------------- mode sets

EIMode withbeta(double b, int tag)
{
    // An unsolved mode carrying only what the set operations need: beta is the sort key, and
    // rsegi, which sorting ignores, serves as a label to follow each entry.
    EIMode m;
    m.beta = b;
    m.rsegi = tag;
    return m;
}

std::vector<int> tags(const EIModeArray& a)
{
    std::vector<int> t;
    for (int i = 0; i < a.num; ++i) t.push_back(a(i).rsegi);
    return t;
}

TEST(EIModeArrayOps, AddRemoveMergeSortCopy)
{
    EIModeArray a;
    a.add(withbeta(1.0, 0));
    a.add(withbeta(2.0, 1));
    a.add(withbeta(2.0, 2));
    // Taken before the sort, so the two tag checks also show that the copy keeps its own order.
    EIModeArray c = a;
    a.sort();
    EXPECT_EQ(tags(a), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(tags(c), (std::vector<int>{0, 1, 2}));

    EIModeArray b;
    b.add(withbeta(1.0, 10));
    b.add(withbeta(1.0, 11));
    b.add(withbeta(2.0, 12));
    b.sort();
    // Descending beta, but ties are not kept in insertion order: bringing 12 to the front by an
    // exchange sends 10 to the end, behind 11.
    EXPECT_EQ(tags(b), (std::vector<int>{12, 11, 10}));

    c.remove(0);
    EXPECT_EQ(tags(c), (std::vector<int>{1, 2}));
    // Source and target are the same object here, so the entries to append must be read before the
    // old storage is given up or the count changes.
    c.merge(c);
    EXPECT_EQ(tags(c), (std::vector<int>{1, 2, 1, 2}));
    auto& cself = c;  // self-assignment through an alias
    c = cself;
    EXPECT_EQ(c.num, 4);
    // The last entry is a copy of the second; relabelling it must leave the second at 2.
    c(3).rsegi = 7;
    EXPECT_EQ(tags(c), (std::vector<int>{1, 2, 1, 7}));
    c.clear();
    EXPECT_EQ(c.num, 0);
    EXPECT_EQ(c.mvec, nullptr);
    // A cleared set must accept new entries again, starting from the null pointer.
    c.add(withbeta(3.0, 5));
    EXPECT_EQ(tags(c), (std::vector<int>{5}));
    c.remove(0);
    EXPECT_EQ(c.num, 0);
    // Deep copies: a solved mode copied and changed leaves the original intact.
    EIModeArray s = solved(TE);
    // Changes the copy only. Were the mode data shared, the static set behind solved() would be
    // altered for every later test too.
    s(0).hmp.normalize(9.0);
    EXPECT_NEAR(solved(TE)(0).power(), 1.0, 1e-9);
}

TEST(EIModeArrayDeath, IndexOutOfRange)
{
    EIModeArray a;
    EXPECT_EXIT(a(0), ExitedWithCode(1), "\nveims: EIModeArray: \\(\\) out of range.\n");
    a.add(withbeta(1.0, 0));
    // The const reference selects the const overload of operator(), which needs its own range
    // check. Index 1 equals num and is the first invalid one.
    const EIModeArray& ca = a;
    EXPECT_EXIT(ca(1), ExitedWithCode(1), "EIModeArray: \\(\\) out of range");
    EXPECT_EXIT(a(-1), ExitedWithCode(1), "EIModeArray: \\(\\) out of range");
    EXPECT_EXIT(a.remove(1), ExitedWithCode(1), "EIModeArray: remove: argument out of range");
    EXPECT_EXIT(a.remove(-1), ExitedWithCode(1), "EIModeArray: remove: argument out of range");
}

}  // namespace

// Crossing overlaps of horizontal with vertical slab modes: closed form against the
// midpoint rule for propagating and evanescent modes, TE and TM, scalar and vectorial;
// the four direction pairs at once; clipping at the walls; empty ranges; errors.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "slab/slamode.h"
#include "tests/slab/slabref.h"

namespace {

const double LAMBDA = 1.55;

// Horizontal modes: between walls at -1.5 (LIMN) and 2.0 (LIMD), down to evanescent.
const std::vector<Mode>& horizontal(Polarization p)
{
    return slabref::walledmodes(p);
}

// Vertical modes: another slab between walls, propagating and evanescent.
const std::vector<Mode>& vertical(Polarization p)
{
    auto make = [](Polarization q) {
        const Waveguide wg = slabref::slab({0.0, 0.6}, {1.0, 1.7, 1.3}, LAMBDA);
        return slabref::resonances(Mode(wg, LIMD, -1.0, LIMD, 1.2, q), -80.0, 47.0, 20000);
    };
    static const std::vector<Mode> te = make(TE);
    static const std::vector<Mode> tm = make(TM);
    return (p == TE) ? te : tm;
}

using slabref::cdist;
using slabref::iv;

// Picks a propagating and an evanescent mode of a set.
std::vector<const Mode*> propevan(const std::vector<Mode>& ms)
{
    std::vector<const Mode*> r;
    r.push_back(&ms.front());
    r.push_back(&ms.back());
    EXPECT_EQ(ms.front().ppt, PROPAG);
    EXPECT_EQ(ms.back().ppt, EVANESC);
    return r;
}

// The interfaces 0, 0.4, 0.9 fall on sub-interval ends of the midpoint rule on
// [-1, 1.5], so the rule is not spoilt by the jumps of the TM field.
const double X0 = -1.0, X1 = 1.5, ZPOS = 0.35;

void compare(const Mode& mh, const Mode& mv, double tol)
{
    Complex four[4];
    mh.crossoverlap(mv, ZPOS, iv(X0, X1), four[0], four[1], four[2], four[3]);
    int k = 0;
    for (Propdir hd : {FORW, BACK}) {
        for (Propdir vd : {FORW, BACK}) {
            const Complex c = mh.crossoverlap(hd, mv, vd, ZPOS, iv(X0, X1));
            const double xoffs = (vd == FORW) ? X0 : X1;
            const Complex n = crossoverlap_num(mh, hd, mv, vd, ZPOS, xoffs, iv(X0, X1));
            EXPECT_LT(cdist(c, n), tol * (1.0 + n.abs())) << mh.ids << " " << mv.ids << " "
                                                           << hd << vd << " " << n.re << " "
                                                           << n.im;
            // The four at once are the four single values.
            EXPECT_EQ(four[k].re, c.re);
            EXPECT_EQ(four[k].im, c.im);
            ++k;
        }
    }
}

TEST(CrossOverlap, ScalarModesAgainstMidpointRule)
{
    for (Polarization ph : {TE, TM}) {
        for (Polarization pv : {TE, TM}) {
            for (const Mode* mh : propevan(horizontal(ph))) {
                for (const Mode* mv : propevan(vertical(pv))) {
                    compare(*mh, *mv, 1e-6);
                    if (ph != pv) {
                        // TE with TM: every term has a vanishing component.
                        const Complex c = mh->crossoverlap(FORW, *mv, BACK, ZPOS, iv(X0, X1));
                        EXPECT_EQ(c.re, 0.0);
                        EXPECT_EQ(c.im, 0.0);
                    }
                }
            }
        }
    }
}

TEST(CrossOverlap, VectorialModesAgainstMidpointRule)
{
    // ky below and above the vertical modes' propagation constants, and complex.
    for (Complex ky : {Complex(1.5), Complex(7.5), Complex(3.0, 0.4)}) {
        for (Polarization ph : {TE, TM}) {
            for (Polarization pv : {TE, TM}) {
                Mode mh(horizontal(ph)[1]);
                mh.vectorify(ky);
                Mode mv(vertical(pv)[0]);
                mv.vectorify(ky);
                compare(mh, mv, 1e-6);
            }
        }
    }
    Mode mv(vertical(TE)[0]);
    mv.vectorify(Complex(7.5));
    EXPECT_EQ(mv.cVppt, EVANESC);
}

TEST(CrossOverlap, ClippingAndEmptyRanges)
{
    const Mode& mh = horizontal(TM)[0];
    const Mode& mv = vertical(TM)[1];
    Mode vh(mh), vv(mv);
    vh.vectorify(Complex(2.0));
    vv.vectorify(Complex(2.0));
    for (const Mode* h : {&mh, static_cast<const Mode*>(&vh)}) {
        const Mode& v = (h == &mh) ? mv : vv;
        for (Propdir hd : {FORW, BACK}) {
            for (Propdir vd : {FORW, BACK}) {
                // An interval beyond the walls is clipped to them.
                const Complex a = h->crossoverlap(hd, v, vd, ZPOS, iv(-7.0, 9.0));
                const Complex b = h->crossoverlap(hd, v, vd, ZPOS, iv(-1.5, 2.0));
                EXPECT_EQ(a.re, b.re);
                EXPECT_EQ(a.im, b.im);
                const double xo = (vd == FORW) ? -1.5 : 2.0;
                const Complex n = crossoverlap_num(*h, hd, v, vd, ZPOS, xo, iv(-1.5, 2.0));
                EXPECT_LT(cdist(b, n), 1e-3 * (1.0 + n.abs()));
                // Coinciding ends give 0 in all forms.
                const Complex z = h->crossoverlap(hd, v, vd, ZPOS, iv(0.3, 0.3));
                const Complex zn = crossoverlap_num(*h, hd, v, vd, ZPOS, 0.3, iv(0.3, 0.3));
                EXPECT_EQ(z.abs(), 0.0);
                EXPECT_EQ(zn.abs(), 0.0);
            }
        }
    }
    EXPECT_EQ(mh.cross_int(EY, Complex(3.0), 0.0, iv(0.3, 0.3)).abs(), 0.0);
    EXPECT_EQ(vh.cVcross_int(EY, Complex(3.0), 0.0, iv(0.3, 0.3)).abs(), 0.0);
}

TEST(CrossOverlap, Errors)
{
    const Mode& mh = horizontal(TE)[0];
    const Mode& mv = vertical(TE)[0];
    Mode vh(mh), vv(mv);
    vh.vectorify(Complex(1.0));
    vv.vectorify(Complex(1.0));
    EXPECT_EXIT(mh.cross_int(EY, Complex(1.0), 0.0, iv(1.0, 0.0)),
                ::testing::ExitedWithCode(1), "slamode: cross_int: i.x0 > i.x1\\.");
    // Wholly beyond the top wall: the clipped range is reversed.
    EXPECT_EXIT(mh.crossoverlap(FORW, mv, FORW, ZPOS, iv(2.5, 3.0)), ::testing::ExitedWithCode(1),
                "slamode: cross_int: i.x0 > i.x1\\.");
    EXPECT_EXIT(vh.crossoverlap(FORW, vv, BACK, ZPOS, iv(2.5, 3.0)), ::testing::ExitedWithCode(1),
                "slamode: cVcross_int: i.x0 > i.x1\\.");
    EXPECT_EXIT(crossoverlap_num(mh, FORW, mv, FORW, ZPOS, 0.0, iv(-1.6, 1.0)),
                ::testing::ExitedWithCode(1), "slamode: co_num: bounds, i.x0\\.");
    EXPECT_EXIT(crossoverlap_num(mh, FORW, mv, FORW, ZPOS, 0.0, iv(-1.0, 2.1)),
                ::testing::ExitedWithCode(1), "slamode: co_num: bounds, i.x1\\.");
}

}  // namespace

// Tests of segmented x-z structures and circuits.

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "structure/segwg.h"
#include "tests/slabs.h"
#include "tests/structure/structtest.h"
#include "tests/testutil.h"

namespace {

using ::testing::ExitedWithCode;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

using testslabs::dv;
using structtest::expectvec;
using testslabs::slab;

SegWgStruct segstruct(const std::vector<double>& hz, const std::vector<Waveguide>& segs)
{
    SegWgStruct s(static_cast<int>(hz.size()) - 1);
    for (int i = 0; i < s.hz.nel; ++i) s.hz(i) = hz[i];
    for (int i = 0; i < static_cast<int>(segs.size()); ++i) s(i) = segs[i];
    return s;
}

using structtest::msg;

// Three inner segments with differing layer boundaries and values, lambda 1.3.
SegWgStruct sample()
{
    return segstruct({0.0, 1.5, 2.5},
                     {slab({-1.0, 1.0}, {1.0, 1.5, 1.0}, 1.3),
                      slab({-1.0, 0.0, 0.7}, {1.0, 2.0, 3.0, 1.2}, 1.3),
                      slab({-0.5, 0.5}, {1.1, 1.9, 1.0}, 1.3),
                      slab({-2.0, -1.0, 1.0, 2.0}, {1.0, 1.45, 3.2, 1.45, 1.3}, 1.3)});
}

// ---------------------------------------------------------------- construction, lookup

TEST(SegWgStruct, DefaultAndSizedConstruction)
{
    const SegWgStruct d;
    EXPECT_EQ(d.nz, -1);
    EXPECT_EQ(d.hz.nel, 0);
    EXPECT_EQ(d.segidx(-1e6), 0);
    EXPECT_EQ(d.segidx(1e6), 0);
    EXPECT_EQ(d.segment(0).x0, -1e20);
    EXPECT_EQ(d.segment(0).x1, 1e20);
    expectvec(d(0).hx, {-1.0, 1.0});
    expectvec(d(0).n, {1.0, 1.0, 1.0});
    EXPECT_EQ(d.lambda(), 1.0);
    EXPECT_EQ(d.special(), 0);

    SegWgStruct s(3);
    expectvec(s.hz, {0.0, 1.0, 2.0, 3.0});
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(s(i).equal(d(0))) << "segment " << i;
    // A uniform chain merges down to three equal segments, keeping the last boundaries.
    s.optimize();
    EXPECT_EQ(s.nz, 1);
    expectvec(s.hz, {2.0, 3.0});
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(s(i).equal(d(0)));

    EXPECT_EXIT(SegWgStruct(-2), ExitedWithCode(1), msg("SegWgStruct: init < -1"));
}

TEST(SegWgStruct, PointLookup)
{
    const SegWgStruct s = sample();
    // A point on a z-boundary belongs to the segment before it.
    EXPECT_EQ(s.segidx(0.0), 0);
    EXPECT_EQ(s.segidx(0.1), 1);
    EXPECT_EQ(s.segidx(1.5), 1);
    EXPECT_EQ(s.segidx(2.6), 3);
    EXPECT_EQ(s.segment(1.6).x0, 1.5);
    EXPECT_EQ(s.segment(1.6).x1, 2.5);
    EXPECT_EQ(s.segment(3).x1, 1e20);
    EXPECT_EQ(s.segment(0.0).x0, -1e20);
    EXPECT_EQ(s.n(0.5, 1.0), 3.0);
    EXPECT_EQ(s.n(0.0, 1.0), 2.0);  // on an x-boundary: the lower layer
    EXPECT_DOUBLE_EQ(s.eps(0.5, 1.0), 9.0);
    EXPECT_EQ(s.n(1.5, 3.0), 1.45);

    // Permittivities: the index is the signed root, the permittivity the stored value.
    SegWgStruct m;
    m(0) = slab({-1.0, 1.0}, {2.25, -4.0, 1.0}, 1.0, 1);
    EXPECT_DOUBLE_EQ(m.n(0.0, 7.0), -2.0);
    EXPECT_DOUBLE_EQ(m.eps(0.0, 7.0), -4.0);
    EXPECT_DOUBLE_EQ(m.n(-2.0, 7.0), 1.5);

    SegWgStruct t = sample();
    t.ztranslate(1.0);
    t.xtranslate(-0.5);
    EXPECT_EQ(t.n(0.0, 2.0), s.n(0.5, 1.0));
    expectvec(t.hz, {1.0, 2.5, 3.5});
}

TEST(SegWgStruct, SpecialAndConsistency)
{
    SegWgStruct s = sample();
    s.consistency();
    s(2).special = 1;
    EXPECT_EXIT(s.special(), ExitedWithCode(1), msg("SegWgStruct: special() not unique"));
    EXPECT_EXIT(s.consistency(), ExitedWithCode(1), msg("SegWgStruct: wg.special not unique"));

    SegWgStruct l = sample();
    l(3).lambda = 1.3000001;  // the wavelength must agree exactly
    EXPECT_EXIT(l.consistency(), ExitedWithCode(1), msg("SegWgStruct: lambda not unique"));
    EXPECT_EXIT(l.rotate(), ExitedWithCode(1), msg("SegWgStruct: lambda not unique"));

    // Lambda is tested before special, the slabs themselves last.
    SegWgStruct b = sample();
    b(1).special = 1;
    b(2).n(1) = 0.5;
    b(3).lambda = 1.0;
    EXPECT_EXIT(b.consistency(), ExitedWithCode(1), msg("SegWgStruct: lambda not unique"));
    b(3).lambda = 1.3;
    EXPECT_EXIT(b.consistency(), ExitedWithCode(1), msg("SegWgStruct: wg.special not unique"));
    b(1).special = 0;
    EXPECT_EXIT(b.consistency(), ExitedWithCode(1), msg("Waveguide: consistency, n: magnitude"));
}

// The z-boundaries are tested after the slabs: out of order (a segment of negative
// length), not finite or of the wrong count, the structure ends the program, in
// consistency() and in every operation that starts with it.
TEST(SegWgStruct, BoundariesOrderedAndFinite)
{
    SegWgStruct e = sample();
    e.hz(1) = e.hz(0);  // an empty segment is a structure all the same
    e.consistency();
    e.checkboundaries();

    struct Case {
        const char* what;
        std::function<void(SegWgStruct&)> spoil;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"reversed pair", [](SegWgStruct& s) { std::swap(s.hz(1), s.hz(2)); }, "SegWgStruct: consistency, hz: order"},
        {"last below first", [](SegWgStruct& s) { s.hz(2) = -1.0; }, "SegWgStruct: consistency, hz: order"},
        {"NaN", [](SegWgStruct& s) { s.hz(1) = std::nan(""); }, "SegWgStruct: consistency, hz: not finite"},
        {"infinite", [](SegWgStruct& s) { s.hz(2) = HUGE_VAL; }, "SegWgStruct: consistency, hz: not finite"},
        {"one short", [](SegWgStruct& s) { s.hz = dv({0.0, 1.5}); }, "SegWgStruct: consistency, hz: #elements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SegWgStruct s = sample();
        c.spoil(s);
        EXPECT_EXIT(s.checkboundaries(), ExitedWithCode(1), msg(c.message));
        EXPECT_EXIT(s.consistency(), ExitedWithCode(1), msg(c.message));
        EXPECT_EXIT(s.rotate(), ExitedWithCode(1), msg(c.message));
    }
    // A bad slab is named before the boundaries.
    SegWgStruct b = sample();
    b.hz(2) = -1.0;
    b(1).n(0) = 0.5;
    EXPECT_EXIT(b.consistency(), ExitedWithCode(1), msg("Waveguide: consistency, n: magnitude"));
}

TEST(SegWgStruct, OptimizeKeepsUpperProfile)
{
    // Segments 1 and 2 agree within 1e-7: segment 1 goes, boundary hz[1] with it, and
    // the merged segment has the profile of segment 2.
    SegWgStruct s = segstruct({0.0, 1.0, 2.0},
                              {slab({0.0, 1.0}, {1.0, 2.0, 1.0}, 1.0), slab({0.0, 1.0}, {1.0, 3.0, 1.0}, 1.0),
                               slab({0.0, 1.0}, {1.0, 3.0 + 5e-8, 1.0}, 1.0),
                               slab({0.0, 1.0}, {1.0, 1.5, 1.0}, 1.0)});
    s.optimize();
    EXPECT_EQ(s.nz, 1);
    expectvec(s.hz, {0.0, 2.0});
    EXPECT_EQ(s(1).n(1), 3.0 + 5e-8);
    EXPECT_EQ(s(2).n(1), 1.5);

    // The last inner segment equal to the outer one: the top boundary goes.
    SegWgStruct t = segstruct({0.0, 1.0, 2.0},
                              {slab({0.0, 1.0}, {1.0, 2.0, 1.0}, 1.0), slab({0.0, 1.0}, {1.0, 3.0, 1.0}, 1.0),
                               slab({0.0, 1.0}, {1.0, 1.5, 1.0}, 1.0),
                               slab({0.0, 1.0}, {1.0, 1.5, 1.0}, 1.0)});
    t.optimize();
    EXPECT_EQ(t.nz, 1);
    expectvec(t.hz, {0.0, 1.0});
    EXPECT_EQ(t(2).n(1), 1.5);

    // nz = 0 and a single segment stay as they are.
    SegWgStruct u = segstruct({1.0}, {slab({0.0, 1.0}, {1.0, 2.0, 1.0}, 1.0), slab({0.0, 1.0}, {1.0, 2.0, 1.0}, 1.0)});
    u.optimize();
    EXPECT_EQ(u.nz, 0);
    expectvec(u.hz, {1.0});
    SegWgStruct d;
    d.optimize();
    EXPECT_EQ(d.nz, -1);
    EXPECT_EQ(d.hz.nel, 0);
    EXPECT_EQ(d.n(0.0, 0.0), 1.0);
}

// ---------------------------------------------------------------- circuits

TEST(Circuit, ConstructionAndLookup)
{
    const Circuit d;
    EXPECT_EQ(d.nx, 1);
    EXPECT_EQ(d.nz, 1);
    EXPECT_EQ(d.hx.nel, 2);
    EXPECT_EQ(d.hz.nel, 2);
    EXPECT_EQ(d.n.r, 3);
    EXPECT_EQ(d.n.c, 3);
    EXPECT_EQ(d.special, 0);

    Circuit c(2, 3);
    EXPECT_EQ(c.n.r, 4);
    EXPECT_EQ(c.n.c, 5);
    c.hx = dv({0.0, 1.0, 2.0});
    c.hz = dv({-1.0, 0.0, 1.0, 2.0});
    int l = -1;
    int m = -1;
    c.rectidx(1.0, 0.5, l, m);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(m, 2);
    c.rectidx(-5.0, 7.0, l, m);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(m, 4);

    EXPECT_EXIT(Circuit(1, 0), ExitedWithCode(1), msg("Circuit: vnz < 1"));
    EXPECT_EXIT(Circuit(0, 0), ExitedWithCode(1), msg("Circuit: vnx < 1"));
}

// A circuit whose caller forgot the wavelength is refused by the consistency test of its
// segments, with a message that names lambda, instead of being taken at some default.
TEST(Circuit, WavelengthLeftUnsetIsRefused)
{
    for (const Circuit& c : {Circuit(), Circuit(2, 3)}) {
        Circuit f = c;
        EXPECT_EQ(f.lambda, 0.0);
        for (int i = 0; i <= f.nx; ++i) f.hx(i) = i;
        for (int j = 0; j <= f.nz; ++j) f.hz(j) = j;
        f.n.init(1.5);
        const SegWgStruct s(f);
        EXPECT_EXIT(s.consistency(), ExitedWithCode(1), msg("Waveguide: consistency, lambda: magnitude"));
        f.lambda = 1.55;
        SegWgStruct(f).consistency();
    }
}

TEST(Circuit, ToSegments)
{
    // Columns 1 and 2 are equal; layers 2 and 3 of column 0 are equal.
    Circuit c(2, 2);
    c.hx = dv({0.0, 1.0, 2.0});
    c.hz = dv({0.0, 1.0, 2.0});
    c.lambda = 1.55;
    c.special = 0;
    const double col[4][4] = {{1.0, 2.0, 1.5, 1.5}, {1.0, 3.0, 3.0, 1.0}, {1.0, 3.0, 3.0, 1.0}, {1.2, 1.2, 1.2, 1.0}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 4; ++i) c.n(i, k) = col[k][i];

    const SegWgStruct s(c);
    EXPECT_EQ(s.nz, 1);
    expectvec(s.hz, {0.0, 2.0});
    expectvec(s(0).hx, {0.0, 1.0});  // layers merged too
    expectvec(s(0).n, {1.0, 2.0, 1.5});
    expectvec(s(1).n, {1.0, 3.0, 1.0});
    EXPECT_EQ(s.lambda(), 1.55);

    const SegWgStruct r(c, 0);
    EXPECT_EQ(r.nz, 2);
    expectvec(r.hz, {0.0, 1.0, 2.0});
    for (int k = 0; k < 4; ++k) {
        expectvec(r(k).hx, {0.0, 1.0, 2.0});
        expectvec(r(k).n, {col[k][0], col[k][1], col[k][2], col[k][3]});
        EXPECT_EQ(r(k).lambda, 1.55);
    }
}

TEST(Circuit, FromSegmentsPadsShortChains)
{
    // A single segment becomes three equal columns over its own x-extent.
    SegWgStruct one;
    one(0) = slab({0.0, 0.5}, {1.0, 3.0, 1.2}, 1.1);
    const Circuit a = one.circuit();
    expectvec(a.hz, {-0.25, 0.25});
    expectvec(a.hx, {0.0, 0.5});
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(a.n(0, k), 1.0);
        EXPECT_EQ(a.n(1, k), 3.0);
        EXPECT_EQ(a.n(2, k), 1.2);
    }
    EXPECT_EQ(a.lambda, 1.1);

    // nz = 0: segment 0 is doubled before hz[0], over the x-extent of segment 0.
    const SegWgStruct two = segstruct({1.0}, {slab({0.0, 0.5}, {1.0, 3.0, 1.0}, 1.0), slab({0.0, 0.5}, {1.0, 2.0, 1.0}, 1.0)});
    const Circuit b = two.circuit();
    expectvec(b.hz, {0.5, 1.0});
    EXPECT_EQ(b.n(1, 0), 3.0);
    EXPECT_EQ(b.n(1, 1), 3.0);
    EXPECT_EQ(b.n(1, 2), 2.0);

    // Layer boundaries of all segments are joined.
    const SegWgStruct mix = segstruct({0.0, 1.0}, {slab({0.0, 1.0}, {1.0, 2.0, 1.0}, 1.0),
                                                   slab({0.0, 0.5, 1.0}, {1.0, 2.5, 3.0, 1.0}, 1.0),
                                                   slab({0.0, 1.0}, {1.0, 2.0, 1.0}, 1.0)});
    const Circuit c = mix.circuit();
    expectvec(c.hx, {0.0, 0.5, 1.0});
    EXPECT_EQ(c.n(1, 1), 2.5);
    EXPECT_EQ(c.n(2, 1), 3.0);
    EXPECT_EQ(c.n(2, 0), 2.0);

    SegWgStruct bad;
    bad.nz = -2;
    EXPECT_EXIT(bad.circuit(), ExitedWithCode(1), msg("SegWgStruct: circuit: nz"));
}

// Random points away from every boundary.
std::vector<std::pair<double, double>> randompoints(int count, double xa, double xb, double za, double zb)
{
    std::mt19937 gen(12345);
    std::uniform_real_distribution<double> ux(xa, xb);
    std::uniform_real_distribution<double> uz(za, zb);
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < count; ++i) p.emplace_back(ux(gen), uz(gen));
    return p;
}

TEST(Circuit, MeshReproducesStructure)
{
    const SegWgStruct s = sample();
    const Circuit c = s.circuit();
    expectvec(c.hx, {-2.0, -1.0, -0.5, 0.0, 0.5, 0.7, 1.0, 2.0});
    expectvec(c.hz, {0.0, 1.5, 2.5});
    const SegWgStruct back(c);
    const SegWgStruct raw(c, 0);
    for (const auto& p : randompoints(2000, -3.0, 3.0, -1.0, 3.5)) {
        int l, m;
        c.rectidx(p.first, p.second, l, m);
        EXPECT_EQ(c.n(l, m), s.n(p.first, p.second)) << p.first << ", " << p.second;
        EXPECT_EQ(back.n(p.first, p.second), s.n(p.first, p.second));
        EXPECT_EQ(raw.n(p.first, p.second), s.n(p.first, p.second));
    }
    // Merging the mesh back gives the original profiles.
    ASSERT_EQ(back.nz, s.nz);
    for (int k = 0; k <= s.nz + 1; ++k) EXPECT_TRUE(back(k).equal(s(k))) << "segment " << k;
}

// ---------------------------------------------------------------- rotation

TEST(SegWgStruct, RotationExchangesAxes)
{
    std::vector<SegWgStruct> cases;
    cases.push_back(sample());
    SegWgStruct one;
    one(0) = slab({-1.0, 0.2, 1.0}, {1.0, 2.0, 3.0, 1.5}, 1.0);
    cases.push_back(one);
    cases.push_back(segstruct({0.3}, {slab({-1.0, 1.0}, {1.0, 2.0, 1.0}, 1.0), slab({0.0, 2.0}, {1.5, 3.0, 1.0}, 1.0)}));

    for (size_t c = 0; c < cases.size(); ++c) {
        const SegWgStruct& s = cases[c];
        const SegWgStruct r = s.rotate();
        for (const auto& p : randompoints(2000, -3.0, 3.0, -1.0, 3.5)) {
            const double x = p.first;
            const double z = p.second;
            ASSERT_EQ(r.n(z, x), s.n(x, z)) << "case " << c << " at " << x << ", " << z;
        }
        // Rotating back needs slabs with boundaries, i.e. at least one inner segment.
        if (s.nz < 1) continue;
        const SegWgStruct rr = r.rotate();
        for (const auto& p : randompoints(2000, -3.0, 3.0, -1.0, 3.5))
            ASSERT_EQ(rr.n(p.first, p.second), s.n(p.first, p.second)) << "case " << c;
    }

    // The joined x-boundaries become the z-boundaries; lambda and special are kept.
    const SegWgStruct r = sample().rotate();
    expectvec(r.hz, {-2.0, -1.0, -0.5, 0.0, 0.5, 0.7, 1.0, 2.0});
    EXPECT_EQ(r.lambda(), 1.3);

    SegWgStruct e = segstruct({0.0}, {slab({-1.0, 1.0}, {2.25, -4.0, 2.25}, 1.0, 1),
                                      slab({-0.5, 1.0}, {1.0, -9.0, 1.0}, 1.0, 1)});
    const SegWgStruct er = e.rotate();
    EXPECT_EQ(er.special(), 1);
    EXPECT_DOUBLE_EQ(er.n(0.5, 0.0), -3.0);
    EXPECT_DOUBLE_EQ(er.eps(-0.7, -0.5), -4.0);
}

TEST(SegWgStruct, RotationNeedsTwoDistinctBoundaries)
{
    // Boundaries exactly 1e-8 apart pass the slab test but are not kept apart.
    SegWgStruct s;
    s(0) = slab({0.0, 1e-8}, {1.0, 2.0, 1.0}, 1.0);
    s.consistency();
    EXPECT_EXIT(s.rotate(), ExitedWithCode(1), msg("SegWgStruct: rotated: (2) #x_bounds < 2."));
}

// ---------------------------------------------------------------- widening, narrowing, unwrapping

TEST(SegWgStruct, ExpandAndShrink)
{
    const SegWgStruct s = segstruct({0.0, 4.0}, {slab({0.0, 1.0}, {1.0, 2.0, 1.0}, 1.0), slab({0.0, 1.0}, {1.0, 3.0, 1.0}, 1.0),
                                                 slab({0.0, 1.0}, {1.0, 1.5, 1.0}, 1.0)});
    const SegWgStruct e = s.expand(Interval(-5.0, 10.0));
    EXPECT_EQ(e.nz, 3);
    expectvec(e.hz, {-5.0, 0.0, 4.0, 10.0});
    const int from[5] = {0, 0, 1, 2, 2};
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(e(i).equal(s(from[i]))) << "segment " << i;
    for (const auto& p : randompoints(500, -2.0, 2.0, -8.0, 12.0)) EXPECT_EQ(e.n(p.first, p.second), s.n(p.first, p.second));

    EXPECT_EXIT(s.expand(Interval(0.0, 10.0)), ExitedWithCode(1), msg("SegWgStruct: expand: illegal window (1)"));
    EXPECT_EXIT(s.expand(Interval(-1.0, 4.0)), ExitedWithCode(1), msg("SegWgStruct: expand: illegal window (2)"));

    // Shrinking the widened chain gives back the original.
    const SegWgStruct k = e.shrink();
    EXPECT_EQ(k.nz, 1);
    expectvec(k.hz, {0.0, 4.0});
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(k(i).equal(s(i)));
    EXPECT_EXIT(s.expand(Interval(-1.0, 5.0)).shrink().shrink(), ExitedWithCode(1), msg("SegWgStruct: shrink: nz<=2"));

    // A single segment has no boundaries to enclose: the window ends become the boundaries.
    SegWgStruct one;
    const SegWgStruct eo = one.expand(Interval(-1.0, 2.0));
    EXPECT_EQ(eo.nz, 1);
    expectvec(eo.hz, {-1.0, 2.0});
    EXPECT_TRUE(eo(2).equal(one(0)));
}

// Original index of a periodic structure at (x, z): the inner part [hz[0], hz[nz]] is
// repeated over [b, c], the outer segments continue beyond.
double periodicn(const SegWgStruct& s, double x, double z, double b, double c)
{
    const double h0 = s.hz(0);
    const double L = s.hz(s.nz) - h0;
    if (z <= b) return s(0).n(s(0).layeridx(x));
    if (z > c) return s(s.nz + 1).n(s(s.nz + 1).layeridx(x));
    double f = std::fmod(z - h0, L);
    if (f <= 0.0) f += L;
    return s.n(x, h0 + f);
}

TEST(SegWgStruct, UnwrapRepeatsPeriod)
{
    const SegWgStruct s = segstruct({0.0, 0.4, 1.0}, {slab({0.0, 1.0}, {1.0, 2.0, 1.0}, 1.0), slab({0.0, 1.0}, {1.0, 3.0, 1.0}, 1.0),
                                                      slab({0.0, 0.5}, {1.0, 3.0, 1.0}, 1.0),
                                                      slab({0.0, 1.0}, {1.0, 1.5, 1.0}, 1.0)});
    const SegWgStruct u = s.unwrap(0.5, 2.2);
    EXPECT_EQ(u.nz, 6);
    expectvec(u.hz, {0.0, 0.4, 1.0, 1.4, 2.0, 2.4, 3.0});
    const int from[8] = {0, 1, 2, 1, 2, 1, 2, 3};
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(u(i).equal(s(from[i]))) << "segment " << i;

    struct Case {
        double zbeg, zend, b, c;
    };
    const Case cases[] = {
        {0.5, 2.2, 0.0, 3.0},    // start inside the period, end two periods later
        {0.0, 0.5, -1.0, 1.0},   // a start on hz[0] moves one period back
        {-2.5, 1.0, -3.0, 2.0},  // an end on hz[nz] moves one period on
        {-0.2, 0.8, -1.0, 1.0},
    };
    for (const Case& c : cases) {
        const SegWgStruct w = s.unwrap(c.zbeg, c.zend);
        EXPECT_DOUBLE_EQ(w.hz(0), c.b) << c.zbeg << ", " << c.zend;
        EXPECT_NEAR(w.hz(w.nz), c.c, 1e-12) << c.zbeg << ", " << c.zend;
        for (const auto& p : randompoints(500, -0.5, 1.5, c.b - 1.0, c.c + 1.0)) {
            const double z = p.second;
            // Accumulated boundaries may differ from the folded ones in the last bits.
            if (std::fabs(z - std::round(z * 5.0) / 5.0) < 1e-9) continue;
            EXPECT_EQ(w.n(p.first, z), periodicn(s, p.first, z, c.b, c.c)) << p.first << ", " << z;
        }
    }

    // Repeated periods that merge: equal neighbours across the period ends join.
    const SegWgStruct m = segstruct({0.0, 1.0}, {slab({0.0, 1.0}, {1.0, 2.0, 1.0}, 1.0), slab({0.0, 1.0}, {1.0, 3.0, 1.0}, 1.0),
                                                 slab({0.0, 1.0}, {1.0, 1.5, 1.0}, 1.0)});
    const SegWgStruct mu = m.unwrap(0.5, 3.5);
    EXPECT_EQ(mu.nz, 1);
    expectvec(mu.hz, {0.0, 4.0});

    EXPECT_EXIT(s.unwrap(2.0, 2.0), ExitedWithCode(1), msg("SegWgStruct: unwrap: zbeg, zend"));
    EXPECT_EXIT(s.unwrap(0.0, std::nan("")), ExitedWithCode(1), msg("SegWgStruct: unwrap: zbeg, zend"));
    // A range of some 1e300 periods: more segments than an int counts (and more periods
    // than the covering search could step through).
    EXPECT_EXIT(s.unwrap(0.5, 1e300), ExitedWithCode(1),
                msg("SegWgStruct: unwrap: [zbeg, zend] spans 1e+300 periods of 1 um, more "
                    "segments than an int counts"));
    // A billion segments' worth stops as well, before anything is allocated.
    EXPECT_EXIT(s.unwrap(0.0, 1.2e9), ExitedWithCode(1), "more segments than an int counts");
}

TEST(SegWgStruct, DefaultWindow)
{
    const SegWgStruct s = segstruct({0.0, 2.0}, {slab({-1.0, 1.0}, {1.0, 1.5, 1.2}, 1.3),
                                                 slab({-0.5, 2.0}, {1.1, 1.5, 1.3}, 1.3),
                                                 slab({-2.0, 0.5}, {1.3, 2.0, 1.05}, 1.3)});
    Interval wx, wz;
    s.defaultwindow(wx, wz);
    // Reference permittivity: 1.2^2 from segment 0, lowered to 1.1^2, then 1.05^2.
    const double d = 1.5 * 1.3 / 1.05;
    EXPECT_DOUBLE_EQ(wx.x0, -2.0 - d);
    EXPECT_DOUBLE_EQ(wx.x1, 2.0 + d);
    EXPECT_DOUBLE_EQ(wz.x0, -d);
    EXPECT_DOUBLE_EQ(wz.x1, 2.0 + d);

    // A single segment with negative outer permittivities: the margin uses at least 1.
    SegWgStruct one;
    one(0) = slab({0.0, 1.0}, {-2.0, 4.0, -3.0}, 2.0, 1);
    one.defaultwindow(wx, wz);
    EXPECT_DOUBLE_EQ(wx.x0, -3.0);
    EXPECT_DOUBLE_EQ(wx.x1, 4.0);
    EXPECT_DOUBLE_EQ(wz.x0, -3.0);
    EXPECT_DOUBLE_EQ(wz.x1, 3.0);
}

// ---------------------------------------------------------------- cleared structures

TEST(SegWgStructCleared, CopyAssignLookupDestroy)
{
    SegWgStruct s = sample();
    s.clear();
    EXPECT_EQ(s.nz, -1);
    EXPECT_EQ(s.hz.nel, 0);
    EXPECT_EQ(s.wgvec, nullptr);
    EXPECT_EQ(s.segidx(3.0), 0);
    EXPECT_EQ(s.segment(2.0).x0, -1e20);
    Interval wx(5.0, 6.0), wz(5.0, 6.0);
    s.defaultwindow(wx, wz);
    EXPECT_EQ(wx.x0, -1.0);
    EXPECT_EQ(wz.x1, 1.0);
    s.xtranslate(1.0);
    s.ztranslate(1.0);
    s.optimize();
    EXPECT_EQ(s.wgvec, nullptr);

    {
        const SegWgStruct c(s);
        EXPECT_EQ(c.nz, -1);
        EXPECT_EQ(c.wgvec, nullptr);
        SegWgStruct a = sample();
        a = s;
        EXPECT_EQ(a.nz, -1);
        EXPECT_EQ(a.wgvec, nullptr);
        const SegWgStruct& self = a;
        a = self;
        EXPECT_EQ(a.wgvec, nullptr);
        std::vector<SegWgStruct> many(3, s);
        many.push_back(sample());
        many.front() = many.back();
        EXPECT_EQ(many.front().nz, 2);
    }  // copies destroyed here

    // Assigning a full structure to a cleared one makes it usable again, and so does init.
    s = sample();
    EXPECT_EQ(s.n(0.5, 1.0), 3.0);
    s.clear();
    s.init(slab({0.0, 1.0}, {1.0, 2.0, 1.0}, 1.0));
    EXPECT_EQ(s.nz, -1);
    EXPECT_EQ(s.n(0.5, 8.0), 2.0);
    s.clear();
    s.clear();
}

TEST(SegWgStructCleared, OperationsNeedingSegmentsEnd)
{
    SegWgStruct s;
    s.clear();
    const std::vector<std::function<void()>> ops = {
        [&] { s.n(0.0, 0.0); },       [&] { s.eps(0.0, 0.0); },       [&] { s.lambda(); },
        [&] { s.special(); },         [&] { s.consistency(); },       [&] { s.rotate(); },
        [&] { s.circuit(); },         [&] { s.expand(Interval(-1, 1)); }, [&] { s.write(stderr); },
    };
    for (size_t i = 0; i < ops.size(); ++i)
        EXPECT_EXIT(ops[i](), ExitedWithCode(1), msg("SegWgStruct: no segments")) << "operation " << i;
}

// ---------------------------------------------------------------- text form

TEST(SegWgStructFile, WriteReadRoundTrip)
{
    ScopedTempDir tmp;
    SegWgStruct s = sample();
    s(1).n(2) = 1.0 / 3.0;
    s.ztranslate(0.1);
    FILE* f = std::fopen("s.txt", "w");
    ASSERT_NE(f, nullptr);
    s.write(f);
    std::fclose(f);
    const std::string text = readfile("s.txt");
    EXPECT_EQ(text.rfind("## SegWgStruct ##\n## nz ##\n2\n## hz ##\n", 0), 0u) << text;

    // Read into a cleared structure and into one of another size.
    std::vector<SegWgStruct> targets(2);
    targets[0].clear();
    targets[1] = SegWgStruct(5);
    for (SegWgStruct& r : targets) {
        f = std::fopen("s.txt", "r");
        ASSERT_NE(f, nullptr);
        r.read(f);
        std::fclose(f);
        ASSERT_EQ(r.nz, s.nz);
        expectvec(r.hz, {0.1, 1.6, 2.6});
        for (int k = 0; k <= s.nz + 1; ++k) {
            EXPECT_TRUE(r(k).equal(s(k))) << "segment " << k;
            EXPECT_NEAR(r(k).n(2), s(k).n(2), 1e-14);
        }
        const SegWgStruct copy(r);
        f = std::fopen("t.txt", "w");
        copy.write(f);
        std::fclose(f);
        EXPECT_EQ(readfile("t.txt"), text);
    }

    // A single segment.
    const SegWgStruct one;
    f = std::fopen("o.txt", "w");
    one.write(f);
    std::fclose(f);
    SegWgStruct r = sample();
    f = std::fopen("o.txt", "r");
    r.read(f);
    std::fclose(f);
    EXPECT_EQ(r.nz, -1);
    EXPECT_EQ(r.hz.nel, 0);
    EXPECT_TRUE(r(0).equal(one(0)));
}

TEST(SegWgStructFile, ConsoleFormAndReadErrors)
{
    const SegWgStruct s = segstruct({0.0}, {slab({0.0, 1.0}, {1.0, 2.0, 1.0}, 1.0), slab({0.0, 1.0}, {1.0, 3.0, 1.0}, 1.0)});
    CaptureStderr();
    s.write(stderr);
    const std::string out = GetCapturedStderr();
    EXPECT_EQ(out.rfind("## SegWgStruct ##\n## nz ##\n0\n## hz ##\nElements: 1\n0 \n## Waveguide ##\nNx: 1, Hx: 0 1 \n", 0), 0u)
        << out;
    EXPECT_NE(out.find("n:\n1  3  1  \n"), std::string::npos) << out;

    SegWgStruct r;
    EXPECT_EXIT(r.read(stdout), ExitedWithCode(1), msg("SegWgStruct: read"));
    EXPECT_EXIT(r.read(stderr), ExitedWithCode(1), msg("SegWgStruct: read"));

    ScopedTempDir tmp;
    writefile("neg.txt", "## SegWgStruct ##\n## nz ##\n-2\n");
    EXPECT_EXIT(
        {
            FILE* f = std::fopen("neg.txt", "r");
            r.read(f);
        },
        ExitedWithCode(1), msg("SegWgStruct: read: nz < -1"));

    // A damaged count that the file does not back ends the read instead of allocating.
    writefile("big.txt", "## SegWgStruct ##\n## nz ##\n2000000000\n## hz ##\n## nel ##\n0\n## [] ##\n");
    EXPECT_EXIT(
        {
            FILE* f = std::fopen("big.txt", "r");
            r.read(f);
        },
        ExitedWithCode(1), msg("SegWgStruct: read"));
}

}  // namespace

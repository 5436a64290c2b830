// Tests of overlay structures.

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "structure/overlay.h"
#include "tests/structure/structtest.h"
#include "tests/testutil.h"

namespace {

using ::testing::ExitedWithCode;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

using structtest::expectvec;
using structtest::msg;

// Background 1.5 (permittivity 2.25), a core layer of index 3.4 and thickness 0.2 at
// x = 0, and a gap of index 1 over x [-0.05, 0.05], z [1, 2] placed on top of it.
OvlStruct coregap()
{
    // The constructor takes the background as a permittivity, whereas the shapes below take a
    // refractive index. The second argument is the wavelength.
    OvlStruct s(2.25, 1.55);
    // Thickness 0.2 centred at 0 makes the layer cover x from -0.1 to 0.1.
    s.place(Overlay(HLAY, 3.4, 0.2, 0.0));
    // The interval ends are passed in descending order and come out sorted. The gap has to be
    // placed after the layer, because the later shape decides where both overlap.
    s.place(Overlay(RECT, 1.0, Interval(0.05, -0.05), Interval(2.0, 1.0)));
    return s;
}

TEST(Overlay, ConstructorsAndInside)
{
    // The default shape is a horizontal layer of thickness 2 around 0 with the permittivity of
    // vacuum.
    const Overlay d;
    EXPECT_EQ(d.type, HLAY);
    EXPECT_EQ(d.eps, 1.0);
    EXPECT_EQ(d.lbd, -1.0);
    EXPECT_EQ(d.ubd, 1.0);

    const Overlay h(HLAY, 3.4, 0.2, 0.5);
    EXPECT_DOUBLE_EQ(h.lbd, 0.4);
    EXPECT_DOUBLE_EQ(h.ubd, 0.6);
    // A layer has a single centre coordinate, which is stored in both xo and zo.
    EXPECT_EQ(h.xo, 0.5);
    EXPECT_EQ(h.zo, 0.5);
    EXPECT_DOUBLE_EQ(h.eps, 3.4 * 3.4);
    // Radius 1.0 and width 0.2 leave an inner radius of 0.8, held in lbd.
    const Overlay ring(RING, 1.5, 1.0, 0.2, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(ring.lbd, 0.8);
    const Overlay rect(RECT, 2.0, Interval(1.0, -1.0), Interval(3.0, 2.0));
    EXPECT_EQ(rect.lbd, -1.0);
    EXPECT_EQ(rect.ubd, 1.0);
    // A rectangle reuses the centre fields: lbd and ubd hold its x-interval, while xo and zo hold
    // the two ends of its z-interval, here 2 and 3. Code that reads xo as a centre must look at
    // the type first.
    EXPECT_EQ(rect.xo, 2.0);
    EXPECT_EQ(rect.zo, 3.0);

    struct Case {
        Overlay o;
        double x, z;
        int in;
    };
    // The vertical layer covers z from 2.5 to 3.5, so 2.5 is in and 3.6 is out, whatever x is. The
    // points (0.8, 0.8) for the ring and (1.8, 2.8) for the disk both lie sqrt(1.28), about 1.13,
    // from the centre: inside the bounding square of radius 1, yet outside the shape.
    const Case cases[] = {
        {h, 0.4, 100.0, 1},   // boundaries belong to the shape, any z
        {h, 0.6, -100.0, 1},
        {h, 0.61, 0.0, 0},
        {Overlay(VLAY, 2.0, 1.0, 3.0), 100.0, 2.5, 1},
        {Overlay(VLAY, 2.0, 1.0, 3.0), 0.0, 3.6, 0},
        {ring, 0.9, 0.0, 1},
        {ring, 1.0, 0.0, 1},
        {ring, 0.0, -0.85, 1},
        {ring, 0.5, 0.0, 0},
        {ring, 0.8, 0.8, 0},
        {Overlay(DISK, 2.0, 1.0, 1.0, 2.0), 1.5, 2.0, 1},
        {Overlay(DISK, 2.0, 1.0, 1.0, 2.0), 1.0, 3.0, 1},
        {Overlay(DISK, 2.0, 1.0, 1.0, 2.0), 1.8, 2.8, 0},
        {rect, 1.0, 3.0, 1},
        {rect, 0.0, 1.9, 0},
        {rect, 1.1, 2.5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.o.inside(c.x, c.z), c.in) << "type " << c.o.type << " at " << c.x << ", " << c.z;
    Overlay bad;
    // An unknown type covers no point, so such a shape would leave what lies below it unchanged.
    bad.type = static_cast<OvlType>(7);
    EXPECT_EQ(bad.inside(0.0, 0.0), 0);
}

TEST(Overlay, TypeMustFitConstructor)
{
    // The constructors are told apart by their arguments: thickness and centre for the two layers,
    // radius and centre for the disk, radius, width and centre for the ring, and two intervals for
    // the rectangle. Each entry pairs a type with a foreign argument list, wrapped in a lambda so
    // that it runs only when called.
    const std::vector<std::function<void()>> wrong = {
        [] { Overlay(RING, 1.5, 0.2, 0.0); },
        [] { Overlay(RECT, 1.5, 0.2, 0.0); },
        [] { Overlay(DISK, 1.5, 1.0, 0.2, 0.0, 0.0); },
        [] { Overlay(HLAY, 1.5, 1.0, 0.0, 0.0); },
        [] { Overlay(VLAY, 1.5, Interval(0, 1), Interval(0, 1)); },
    };
    // A mismatch ends the whole process with status 1, so the call runs in a child process that
    // EXPECT_EXIT watches.
    for (size_t i = 0; i < wrong.size(); ++i)
        EXPECT_EXIT(wrong[i](), ExitedWithCode(1), msg("Overlay: type")) << "case " << i;
}

TEST(OvlStruct, LastPlacedShapeWins)
{
    const OvlStruct s = coregap();
    EXPECT_EQ(s.no, 2);
    EXPECT_EQ(s.bgn, 1.5);
    // The point (0, 1.5) lies in the layer and in the gap, and the gap was placed last. At z = 0.5
    // only the layer covers x = 0.
    EXPECT_EQ(s.n(0.0, 1.5), 1.0);
    EXPECT_EQ(s.n(0.0, 0.5), 3.4);
    EXPECT_EQ(s.n(0.2, 0.5), 1.5);
    // x = 0.1 is the edge of the layer and still belongs to it; z = 1.0 below is likewise the edge
    // of the gap.
    EXPECT_EQ(s.n(0.1, 0.0), 3.4);
    EXPECT_DOUBLE_EQ(s.eps(0.0, 0.5), 3.4 * 3.4);
    EXPECT_EQ(s.eps(0.0, 1.0), 1.0);
    EXPECT_EQ(s.eps(5.0, 1.0), 2.25);

    // Placing the layer again puts it on top of the gap.
    OvlStruct t = s;
    t.place(Overlay(HLAY, 3.4, 0.2, 0.0));
    EXPECT_EQ(t.no, 3);
    EXPECT_EQ(t.n(0.0, 1.5), 3.4);
    EXPECT_EQ(s.n(0.0, 1.5), 1.0);  // the copy is independent

    // For a negative permittivity the background index is the root of the magnitude, sqrt(4) = 2,
    // while eps keeps the sign.
    const OvlStruct neg(-4.0, 1.0);
    EXPECT_EQ(neg.bgn, 2.0);
    EXPECT_EQ(neg.eps(0.0, 0.0), -4.0);
}

TEST(OvlStruct, CopyAssignClearWithoutShapes)
{
    OvlStruct e;
    EXPECT_EQ(e.ovlvec, nullptr);
    {
        // The block ends the lifetime of the empty copies here, so their destructors run on a null
        // ovlvec.
        const OvlStruct c(e);
        EXPECT_EQ(c.no, 0);
        EXPECT_EQ(c.ovlvec, nullptr);
        OvlStruct a = coregap();
        a = e;
        EXPECT_EQ(a.no, 0);
        EXPECT_EQ(a.ovlvec, nullptr);
        EXPECT_EQ(a.n(0.0, 1.5), 1.0);
        // Assigning an object to itself through a reference must leave it valid, with its count
        // unchanged.
        const OvlStruct& self = a;
        a = self;
        EXPECT_EQ(a.no, 0);
    }
    OvlStruct s = coregap();
    s.clear();
    EXPECT_EQ(s.no, 0);
    EXPECT_EQ(s.ovlvec, nullptr);
    // Clearing drops the shapes but keeps the background: the core index 3.4 at this point gives
    // way to 1.5.
    EXPECT_EQ(s.n(0.0, 0.5), 1.5);
    const OvlStruct sc(s);
    EXPECT_EQ(sc.ovlvec, nullptr);

    // A negative count is taken as no shapes when placing.
    s.no = -3;
    s.place(Overlay(VLAY, 2.0, 1.0, 0.0));
    EXPECT_EQ(s.no, 1);
    EXPECT_EQ(s.n(7.0, 0.3), 2.0);
}

// ---------------------------------------------------------------- mesh form

TEST(OvlStruct, CircuitBoundaries)
{
    const Circuit c = coregap().circuit();
    // Both shapes contribute x-boundaries, which come out merged and sorted. The z-boundaries stem
    // from the gap alone, because a horizontal layer has no ends in z.
    expectvec(c.hx, {-0.1, -0.05, 0.05, 0.1});
    expectvec(c.hz, {1.0, 2.0});
    EXPECT_EQ(c.lambda, 1.55);
    EXPECT_EQ(c.special, 0);
    // The indices count mesh cells, with 0 for the outer region before the first boundary. Cell
    // (2, 1) is x from -0.05 to 0.05 and z from 1 to 2, the gap; (2, 0) is the core at z below 1,
    // and (0, 1) is the background below x = -0.1.
    EXPECT_EQ(c.n(2, 1), 1.0);
    EXPECT_EQ(c.n(2, 0), 3.4);
    EXPECT_EQ(c.n(0, 1), 1.5);

    struct Case {
        std::vector<Overlay> shapes;
        std::vector<double> hx, hz;
    };
    // An axis without candidates gets the boundaries -0.5 and 0.5. In the fourth entry the layer
    // ends are 0 and 1e19; the second is dropped and 0 alone becomes {0, 1}. In the last entry
    // both ends coincide at 2, which gives {2, 3}.
    const Case cases[] = {
        // A vertical layer only: no x-candidates.
        {{Overlay(VLAY, 2.0, 1.0, 3.0)}, {-0.5, 0.5}, {2.5, 3.5}},
        // Ends within 1e-8 of others give no second boundary.
        {{Overlay(HLAY, 2.0, 2.0, 0.0), Overlay(RECT, 3.0, Interval(-1.0 + 5e-9, 0.5), Interval(0.0, 1.0))},
         {-1.0, 0.5, 1.0}, {0.0, 1.0}},
        // Candidates of magnitude 1e19 and more are dropped; one value v gives {v, v + 1}.
        {{Overlay(HLAY, 2.0, 1e19, 5e18)}, {0.0, 1.0}, {-0.5, 0.5}},
        {{Overlay(HLAY, 2.0, 4e19, 0.0)}, {-0.5, 0.5}, {-0.5, 0.5}},
        // A layer of zero thickness.
        {{Overlay(VLAY, 2.0, 0.0, 2.0)}, {-0.5, 0.5}, {2.0, 3.0}},
    };
    for (const Case& k : cases) {
        OvlStruct s(1.0, 1.0);
        for (const Overlay& o : k.shapes) s.place(o);
        const Circuit m = s.circuit();
        expectvec(m.hx, k.hx);
        expectvec(m.hz, k.hz);
        // The index table has two more rows than there are inner layers, one for the unbounded
        // region on each side; the columns follow the same rule in z.
        EXPECT_EQ(m.n.r, m.nx + 2);
        EXPECT_EQ(m.n.c, m.nz + 2);
    }

    // No shapes: nine background cells around the origin.
    const Circuit b = OvlStruct(4.0, 0.8).circuit();
    expectvec(b.hx, {-0.5, 0.5});
    expectvec(b.hz, {-0.5, 0.5});
    for (int i = 0; i < 9; ++i) EXPECT_EQ(b.n.m[i], 2.0);
    EXPECT_EQ(b.lambda, 0.8);

    OvlStruct d = coregap();
    d.place(Overlay(DISK, 2.0, 1.0, 0.0, 0.0));
    // A curved outline has no exact form on a rectangular mesh, so the conversion ends the
    // process.
    EXPECT_EXIT(d.circuit(), ExitedWithCode(1), msg("OvlStruct: circuit: non rectangular Overlay"));
    OvlStruct r = coregap();
    r.place(Overlay(RING, 2.0, 1.0, 0.5, 0.0, 0.0));
    // The message names circuit although segwgstruct was called: the segmented form is subject to
    // the same check.
    EXPECT_EXIT(r.segwgstruct(), ExitedWithCode(1), msg("OvlStruct: circuit: non rectangular Overlay"));
}

TEST(OvlStruct, MeshAndSegmentsReproduceShapes)
{
    OvlStruct s = coregap();
    // This layer covers z from 2.75 to 3.25, and the rectangle placed next overlaps it up to z =
    // 3.1, so the order of placing matters for the sampled points.
    s.place(Overlay(VLAY, 2.0, 0.5, 3.0));
    s.place(Overlay(RECT, 2.9, Interval(-0.3, 0.02), Interval(2.5, 3.1)));
    s.place(Overlay(HLAY, 1.2, 0.1, 0.6));
    // Far off to the side, of the background index: its z-ends split equal columns.
    s.place(Overlay(RECT, 1.5, Interval(5.0, 6.0), Interval(-3.0, -2.0)));
    const Circuit c = s.circuit();
    const SegWgStruct g = s.segwgstruct();
    g.consistency();
    EXPECT_EQ(g.lambda(), 1.55);

    // The fixed seed makes a failing point reproducible.
    std::mt19937 gen(777);
    // The x-range leaves out the far rectangle, whose influence is thus seen only through the
    // extra z-boundaries it brings.
    std::uniform_real_distribution<double> ux(-1.0, 1.0);
    std::uniform_real_distribution<double> uz(-1.0, 5.0);
    for (int i = 0; i < 3000; ++i) {
        const double x = ux(gen);
        const double z = uz(gen);
        int l, m;
        c.rectidx(x, z, l, m);
        // The comparison is exact, because a mesh cell must carry the index of the top shape
        // itself and not an average. ASSERT stops at the first wrong point instead of reporting
        // thousands.
        ASSERT_EQ(c.n(l, m), s.n(x, z)) << x << ", " << z;
        ASSERT_EQ(g.n(x, z), s.n(x, z)) << x << ", " << z;
    }
    // The segmented form has merged the equal columns and layers.
    EXPECT_LT(g.nz, c.nz);
}

// ---------------------------------------------------------------- text form

TEST(OvlStructFile, WriteReadRoundTrip)
{
    ScopedTempDir tmp;
    OvlStruct s = coregap();
    // One third has no finite decimal form, so this shape tests the number of digits written; the
    // values are therefore compared within 1e-14 after reading.
    s.place(Overlay(RING, 1.0 / 3.0, 1.0, 0.2, 0.5, -0.5));
    s.place(Overlay(DISK, 2.0, 0.7, 0.1, 0.2));
    FILE* f = std::fopen("o.txt", "w");
    ASSERT_NE(f, nullptr);
    s.write(f);
    std::fclose(f);
    const std::string text = readfile("o.txt");
    // Searching backwards from position 0 can match only at the start of the text, so this checks
    // a prefix and leaves the later shapes to the round trip.
    EXPECT_EQ(text.rfind("## OvlStruct ##\n## bgeps ##\n2.25\n## bgn ##\n1.5\n## lambda ##\n1.55\n## no ##\n4\n"
                         "## Overlay ##\n## type ##\n0\n## eps ##\n11.56\n## n ##\n3.4\n## xo ##\n0\n## zo ##\n0\n"
                         "## lbd ##\n-0.1\n## ubd ##\n0.1\n## Overlay ##\n## type ##\n4\n",
                         0),
              0u)
        << text;

    OvlStruct r(9.0, 9.0);
    // The target starts with a shape and a different background, so a count of 4 afterwards shows
    // that reading replaces the contents instead of adding to them.
    r.place(Overlay());
    f = std::fopen("o.txt", "r");
    r.read(f);
    std::fclose(f);
    ASSERT_EQ(r.no, 4);
    EXPECT_EQ(r.bgeps, 2.25);
    EXPECT_EQ(r.lambda, 1.55);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r(i).type, s(i).type);
        EXPECT_NEAR(r(i).eps, s(i).eps, 1e-14);
        EXPECT_NEAR(r(i).n, s(i).n, 1e-14);
        EXPECT_NEAR(r(i).xo, s(i).xo, 1e-14);
        EXPECT_NEAR(r(i).zo, s(i).zo, 1e-14);
        EXPECT_NEAR(r(i).lbd, s(i).lbd, 1e-14);
        EXPECT_NEAR(r(i).ubd, s(i).ubd, 1e-14);
    }
    f = std::fopen("p.txt", "w");
    OvlStruct(r).write(f);
    std::fclose(f);
    // Writing what was read gives the same text again, so repeated saving does not make the
    // numbers drift. The copy made for writing has to carry the shapes along.
    EXPECT_EQ(readfile("p.txt"), text);

    // Without shapes.
    f = std::fopen("e.txt", "w");
    OvlStruct().write(f);
    std::fclose(f);
    f = std::fopen("e.txt", "r");
    r.read(f);
    std::fclose(f);
    // r still held four shapes before this read, so a count of zero in the file must also release
    // them and reset the pointer.
    EXPECT_EQ(r.no, 0);
    EXPECT_EQ(r.ovlvec, nullptr);
}

TEST(OvlStructFile, ConsoleFormAndReadErrors)
{
    const OvlStruct s = coregap();
    CaptureStderr();
    // On stderr the structure is written as a readable summary, without the labelled blocks of the
    // file form. The rectangle shows its z-interval, 1 and 2, as xo and zo.
    s.write(stderr);
    EXPECT_EQ(GetCapturedStderr(),
              "OvlStruct, shapes: 2, n = 1.5, eps = 2.25, lambda = 1.55\n"
              "[0] type 0, eps = 11.56, n = 3.4\n"
              "     xo = 0, zo = 0, lbd = -0.1, ubd = 0.1\n"
              "[1] type 4, eps = 1, n = 1\n"
              "     xo = 1, zo = 2, lbd = -0.05, ubd = 0.05\n");

    // A single shape writes its block on any stream.
    CaptureStderr();
    Overlay(VLAY, 2.0, 1.0, 3.0).write(stderr);
    EXPECT_EQ(GetCapturedStderr(), "## Overlay ##\n## type ##\n1\n## eps ##\n4\n## n ##\n2\n## xo ##\n3\n## zo ##\n3\n"
                                   "## lbd ##\n2.5\n## ubd ##\n3.5\n");

    OvlStruct r;
    // An output console stream cannot be read from, so the process ends with an error and r is not
    // touched in the parent.
    EXPECT_EXIT(r.read(stdout), ExitedWithCode(1), msg("OvlStruct: read"));
    Overlay o;
    EXPECT_EXIT(o.read(stderr), ExitedWithCode(1), msg("Overlay: read"));

    ScopedTempDir tmp;
    // The labels between the numbers are left out here, yet the expected message concerns the
    // count: the reader gets to the fourth number without them.
    writefile("neg.txt", "## OvlStruct ##\n2.25\n1.5\n1.55\n-1\n");
    EXPECT_EXIT(
        {
            FILE* f = std::fopen("neg.txt", "r");
            r.read(f);
        },
        ExitedWithCode(1), msg("OvlStruct: read: no < 0"));
    // A damaged count that the file does not back ends the read instead of allocating.
    writefile("big.txt", "## OvlStruct ##\n2.25\n1.5\n1.55\n2000000000\n");
    EXPECT_EXIT(
        {
            FILE* f = std::fopen("big.txt", "r");
            r.read(f);
        },
        ExitedWithCode(1), msg("OvlStruct: read"));
}

}  // namespace

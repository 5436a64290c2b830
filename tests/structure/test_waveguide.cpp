// Tests of intervals and slab waveguides.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "structure/waveguide.h"
#include "tests/slabs.h"
#include "tests/structure/structtest.h"
#include "tests/testutil.h"

namespace {

using ::testing::ExitedWithCode;
using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

// DecouplingLevels builds its expected value from this constant, so the test states the formula
// instead of a copied result.
const double PI = 3.14159265358979323846;

using testslabs::dv;
using structtest::expectvec;
using testslabs::slab;

// ---------------------------------------------------------------- Interval

TEST(Interval, ConstructionAndBasics)
{
    const Interval d;
    EXPECT_EQ(d.x0, 0.0);
    EXPECT_EQ(d.x1, 1.0);
    // The constructor sorts its two arguments, so (3, 1) becomes [1, 3] and len() gives 2 rather
    // than -2.
    const Interval i(3.0, 1.0);
    EXPECT_EQ(i.x0, 1.0);
    EXPECT_EQ(i.x1, 3.0);
    EXPECT_EQ(i.len(), 2.0);
    // Both ends count as inside the interval. A point 0.001 beyond either end is already outside.
    EXPECT_EQ(i.in(1.0), 1);
    EXPECT_EQ(i.in(3.0), 1);
    EXPECT_EQ(i.in(2.0), 1);
    EXPECT_EQ(i.in(0.999), 0);
    EXPECT_EQ(i.in(3.001), 0);
}

TEST(Interval, Equal)
{
    const Interval a(0.0, 1.0);
    EXPECT_EQ(a.equal(a), 1);
    // Both ends are off by 0.5e-7 here and the intervals still count as equal, while 2e-7 at a
    // single end does not pass. The tolerance applies to each end separately.
    EXPECT_EQ(a.equal(Interval(0.0 + 0.5e-7, 1.0 - 0.5e-7)), 1);
    EXPECT_EQ(a.equal(Interval(0.0, 1.0 + 2e-7)), 0);
    EXPECT_EQ(a.equal(Interval(-2e-7, 1.0)), 0);
}

TEST(Interval, Clip)
{
    // clip() works on its argument: it cuts iv down to the overlap with the interval it is called
    // on and returns 1. If the two share no length it returns 0 and leaves the argument as it was.
    Interval iv(1.0, 2.0);
    EXPECT_EQ(Interval(0.0, 1.0).clip(iv), 0);  // touching only
    EXPECT_EQ(iv.x0, 1.0);
    EXPECT_EQ(iv.x1, 2.0);

    // [1, 3] cut by [0, 2] leaves [1, 2]: only the upper end moves.
    Interval jv(1.0, 3.0);
    EXPECT_EQ(Interval(0.0, 2.0).clip(jv), 1);
    EXPECT_EQ(jv.x0, 1.0);
    EXPECT_EQ(jv.x1, 2.0);

    // An argument that covers the clipping interval on both sides shrinks to exactly that
    // interval.
    Interval kv(-1.0, 5.0);
    EXPECT_EQ(Interval(0.0, 2.0).clip(kv), 1);
    EXPECT_EQ(kv.x0, 0.0);
    EXPECT_EQ(kv.x1, 2.0);

    // Empty intervals on either side.
    Interval e;
    // The point [1, 1] lies within [0, 2], yet clipping gives 0 in both directions and changes
    // neither interval, because the overlap has no length.
    e.x0 = 1.0;
    e.x1 = 1.0;
    Interval lv(0.0, 2.0);
    EXPECT_EQ(e.clip(lv), 0);
    EXPECT_EQ(lv.x0, 0.0);
    EXPECT_EQ(lv.x1, 2.0);
    EXPECT_EQ(lv.clip(e), 0);
    EXPECT_EQ(e.x0, 1.0);
    EXPECT_EQ(e.x1, 1.0);
}

TEST(Interval, WriteReadAndConsole)
{
    ScopedTempDir tmp;
    Interval a(-0.25, 1.5);
    FILE* f = std::fopen("iv.txt", "w");
    a.write(f);
    std::fclose(f);
    // write() chooses its form by the stream: a file gets one value per line, whereas stdout and
    // stderr get the bracketed form on one line, as tested below.
    EXPECT_EQ(readfile("iv.txt"), "-0.25\n1.5\n");

    // Read stores the values as read, not reordered.
    writefile("rev.txt", "# comment\n2\n-1\n");
    // The constructor would turn 2 and -1 into [-1, 2]. read() fills x0 and x1 directly, so the
    // order in the file survives, and the line starting with # is skipped.
    Interval b;
    f = std::fopen("rev.txt", "r");
    b.read(f);
    std::fclose(f);
    EXPECT_EQ(b.x0, 2.0);
    EXPECT_EQ(b.x1, -1.0);

    CaptureStdout();
    a.write(stdout);
    std::fflush(stdout);
    EXPECT_EQ(GetCapturedStdout(), "[-0.25, 1.5]\n");
    CaptureStderr();
    a.write(stderr);
    EXPECT_EQ(GetCapturedStderr(), "[-0.25, 1.5]\n");

    // EXPECT_EXIT runs the call in a child process, so the exit does not end this test and b can
    // be used again for the second stream.
    EXPECT_EXIT(b.read(stdout), ExitedWithCode(1), "\nstructure: Interval: read\\.\n");
    EXPECT_EXIT(b.read(stderr), ExitedWithCode(1), "structure: Interval: read\\.");
}

// ---------------------------------------------------------------- Waveguide

TEST(Waveguide, Constructors)
{
    // The default object has nx = 0 but no elements in hx or n, so the size rule checked next,
    // nx+1 boundaries and nx+2 layers, does not hold until it is filled.
    const Waveguide d;
    EXPECT_EQ(d.nx, 0);
    EXPECT_EQ(d.hx.nel, 0);
    EXPECT_EQ(d.n.nel, 0);
    EXPECT_EQ(d.lambda, 1.0);
    EXPECT_EQ(d.special, 0);

    // nx is the index of the top boundary, not a count of boundaries: nx = 3 means boundaries 0 to
    // 3 and layers 0 to 4.
    const Waveguide s(3);
    EXPECT_EQ(s.nx, 3);
    EXPECT_EQ(s.hx.nel, 4);
    EXPECT_EQ(s.n.nel, 5);
    EXPECT_EQ(s.lambda, 1.0);
    EXPECT_EQ(s.special, 0);

    Waveguide w = slab({-1.0, 1.0}, {1.45, 3.4, 1.0}, 1.55);
    EXPECT_EQ(w.nx, 1);
    EXPECT_EQ(w.lambda, 1.55);
    EXPECT_EQ(w.special, 0);

    // Deep copies.
    Waveguide c(w);
    EXPECT_EQ(c.equal(w), 1);
    // Writing to the copy must leave w alone; if the two shared their vectors, the checks on
    // w.hx(0) and w.n(1) would see -7 and 2.
    c.hx(0) = -7.0;
    c.n(1) = 2.0;
    EXPECT_EQ(w.hx(0), -1.0);
    EXPECT_EQ(w.n(1), 3.4);
    Waveguide a;
    // special is set before the assignment and differs from the default 0 in a, so the check on
    // a.special shows that the assignment carries it over.
    w.special = 1;
    a = w;
    EXPECT_EQ(a.equal(w), 1);
    a.n(0) = 9.0;
    EXPECT_EQ(w.n(0), 1.45);
    EXPECT_EQ(a.special, 1);
    EXPECT_EQ(a.lambda, 1.55);

    // strip() empties the geometry only. The wavelength and the special flag stay, so a stripped
    // object differs from a newly constructed one.
    a.strip();
    EXPECT_EQ(a.nx, 0);
    EXPECT_EQ(a.hx.nel, 0);
    EXPECT_EQ(a.n.nel, 0);
    EXPECT_EQ(a.lambda, 1.55);
    EXPECT_EQ(a.special, 1);
}

TEST(Waveguide, BoundaryLookups)
{
    // Layer l reaches from hx(l-1) to hx(l). Three boundaries therefore give layers 0 to 3, of
    // which 0 and 3 are open to one side.
    const Waveguide w = slab({-1.0, 0.0, 1.0}, {1.0, 2.0, 3.0, 1.5}, 1.0);
    EXPECT_EQ(w.layeridx(-5.0), 0);
    EXPECT_EQ(w.layeridx(-1.0), 0);  // on a boundary: lower layer
    EXPECT_EQ(w.layeridx(-0.5), 1);
    EXPECT_EQ(w.layeridx(0.0), 1);
    EXPECT_EQ(w.layeridx(0.5), 2);
    EXPECT_EQ(w.layeridx(1.0), 2);
    EXPECT_EQ(w.layeridx(5.0), 3);

    Interval l0 = w.layer(0);
    EXPECT_EQ(l0.x0, -1e20);
    EXPECT_EQ(l0.x1, -1.0);
    Interval l3 = w.layer(3);
    EXPECT_EQ(l3.x0, 1.0);
    EXPECT_EQ(l3.x1, 1e20);
    Interval l1 = w.layer(1);
    EXPECT_EQ(l1.x0, -1.0);
    EXPECT_EQ(l1.x1, 0.0);
    // The argument type selects the overload: layer(0) takes an index, layer(0.0) a position. The
    // position 0.0 is the boundary hx(1) and so belongs to layer 1, not layer 0.
    Interval lx = w.layer(0.0);
    EXPECT_EQ(lx.x0, -1.0);
    EXPECT_EQ(lx.x1, 0.0);
    lx = w.layer(0.25);
    EXPECT_EQ(lx.x0, 0.0);
    EXPECT_EQ(lx.x1, 1.0);

    // eps() is overloaded in the same way: eps(2) and eps(0.5) both mean layer 2 with index 3,
    // hence 9, while eps(0.0) is on a boundary and gives 2 squared.
    EXPECT_EQ(w.eps(2), 9.0);
    EXPECT_EQ(w.eps(0.0), 4.0);
    EXPECT_EQ(w.eps(0.5), 9.0);
    EXPECT_EQ(w.eps(3), 2.25);

    // Ends taken as they are: a profile whose boundaries are out of order.
    const Waveguide r = slab({1.0, -1.0}, {1.0, 2.0, 1.0}, 1.0);
    // An Interval constructed from 1 and -1 would come out sorted, so this result shows that
    // layer() sets the two ends one by one.
    Interval rl = r.layer(1);
    EXPECT_EQ(rl.x0, 1.0);
    EXPECT_EQ(rl.x1, -1.0);

    // nx < 0: one layer over everything.
    Waveguide e(-1);
    EXPECT_EQ(e.layeridx(3.0), 0);
    Interval el = e.layer(3.0);
    EXPECT_EQ(el.x0, -1e20);
    EXPECT_EQ(el.x1, 1e20);
}

TEST(Waveguide, SpecialPermittivitiesAndSearchRange)
{
    // With special set, n holds permittivities, which may be negative and are returned unchanged.
    // With special 0 the same numbers are indices and get squared, so -4 becomes 16 and 12 becomes
    // 144.
    Waveguide w = slab({-1.0, 0.0, 1.0}, {2.25, -4.0, 12.0, 1.0}, 1.0);
    w.special = 1;
    EXPECT_EQ(w.eps(1), -4.0);
    EXPECT_EQ(w.eps(2), 12.0);
    // The search range for the effective permittivity runs from the larger outer value, max(2.25,
    // 1), up to the largest inner one, max(-4, 12). Outer layers do not enter the upper end, nor
    // inner layers the lower.
    EXPECT_EQ(w.defaultepseffmax(), 12.0);
    EXPECT_EQ(w.defaultepseffmin(), 2.25);
    w.special = 0;
    EXPECT_EQ(w.eps(1), 16.0);
    EXPECT_EQ(w.defaultepseffmax(), 144.0);
    EXPECT_EQ(w.defaultepseffmin(), 2.25 * 2.25);

    // The maximum over the inner layers starts at -100, so an inner permittivity of -150 does not
    // show up in the result.
    Waveguide m = slab({0.0, 1.0}, {1.0, -150.0, 1.0}, 1.0);
    m.special = 1;
    EXPECT_EQ(m.defaultepseffmax(), -100.0);
    // One boundary means no inner layer, and the maximum keeps its starting value -100. The
    // minimum still comes from the outer layers, here 2 squared, so the range is empty: its upper
    // end lies below its lower end.
    Waveguide z = slab({0.0}, {1.5, 2.0}, 1.0);
    EXPECT_EQ(z.defaultepseffmax(), -100.0);
    EXPECT_EQ(z.defaultepseffmin(), 4.0);
}

TEST(Waveguide, TranslateBdmatchEqualConstmed)
{
    Waveguide w = slab({-1.0, 0.0, 1.0}, {1.0, 2.0, 3.0, 1.5}, 1.0);
    Waveguide t = w;
    t.translate(0.5);
    expectvec(t.hx, {-0.5, 0.5, 1.5});

    Waveguide sub = slab({0.0 + 1e-8, 1.0}, {1.0, 1.0, 1.0}, 1.0);
    // bdmatch() returns 0 for success: each boundary of the argument exists in w. sub has 1e-8 and
    // 1, which pair with 0 and 1 in w; the boundary -1 of w needs no partner.
    EXPECT_EQ(w.bdmatch(sub), 0);  // 1e-8 inclusive
    Waveguide off = slab({0.0, 0.5}, {1.0, 1.0, 1.0}, 1.0);
    EXPECT_EQ(w.bdmatch(off), 1);
    // A profile without boundaries matches anything, but has nothing to offer the boundaries of
    // another one. The test is not symmetric.
    EXPECT_EQ(w.bdmatch(Waveguide(-1)), 0);
    EXPECT_EQ(Waveguide(-1).bdmatch(sub), 1);

    EXPECT_EQ(w.equal(w), 1);
    Waveguide c = w;
    EXPECT_EQ(w.equal(c), 1);
    // Three values are off by 0.5e-7 each and the profiles still count as equal, so deviations are
    // judged one by one and not added up.
    c.n(2) += 0.5e-7;
    c.hx(1) -= 0.5e-7;
    c.lambda += 0.5e-7;
    EXPECT_EQ(w.equal(c), 1);
    c.n(2) += 2e-7;
    EXPECT_EQ(w.equal(c), 0);
    c = w;
    c.hx(2) += 2e-7;
    EXPECT_EQ(w.equal(c), 0);
    c = w;
    c.lambda = 1.1;
    EXPECT_EQ(w.equal(c), 0);
    c = w;
    c.special = 1;
    EXPECT_EQ(w.equal(c), 0);
    EXPECT_EQ(w.equal(slab({-1.0, 1.0}, {1.0, 2.0, 1.5}, 1.0)), 0);

    EXPECT_EQ(w.constmed(), 0);
    // The tolerance of constmed() takes in a deviation of 0.5e-7 in an inner layer; the next line
    // shows that the outer layers are compared as well.
    EXPECT_EQ(slab({0.0, 1.0}, {1.5, 1.5 + 0.5e-7, 1.5}, 1.0).constmed(), 1);
    EXPECT_EQ(slab({0.0, 1.0}, {1.5, 1.5, 1.6}, 1.0).constmed(), 0);
}

TEST(Waveguide, OptimizeMerges)
{
    Waveguide w = slab({0.0, 1.0, 2.0, 3.0}, {1.5, 1.5, 3.4, 3.4, 1.0}, 1.0);
    // Layers 0 and 1 share 1.5 and layers 2 and 3 share 3.4, so the boundaries at 0 and 2 separate
    // nothing and go. Those at 1 and 3 remain, which makes nx = 1.
    w.optimize();
    EXPECT_EQ(w.nx, 1);
    expectvec(w.n, {1.5, 3.4, 1.0});
    expectvec(w.hx, {1.0, 3.0});

    // A uniform profile keeps two boundaries and three equal layers.
    Waveguide u = slab({0.0, 1.0, 2.0, 3.0}, {2.0, 2.0, 2.0, 2.0, 2.0}, 1.0);
    // Merging stops at nx = 1 even though all layers are equal. The two boundaries left are the
    // uppermost ones, 2 and 3, which shows that boundaries are dropped from the bottom.
    u.optimize();
    EXPECT_EQ(u.nx, 1);
    expectvec(u.n, {2.0, 2.0, 2.0});
    expectvec(u.hx, {2.0, 3.0});

    // Top inner layer equal to the upper outer layer: the top boundary goes.
    Waveguide top = slab({0.0, 1.0, 2.0}, {1.0, 3.0, 1.5, 1.5}, 1.0);
    top.optimize();
    EXPECT_EQ(top.nx, 1);
    expectvec(top.hx, {0.0, 1.0});
    expectvec(top.n, {1.0, 3.0, 1.5});

    // Differences of 1e-7 or more are not merged.
    Waveguide d = slab({0.0, 1.0, 2.0}, {1.0, 1.0 + 1e-7 * 1.5, 2.0, 1.0}, 1.0);
    d.optimize();
    EXPECT_EQ(d.nx, 2);

    // nx <= 1 is only cut to nx+2 / nx+1 elements.
    Waveguide s = slab({0.0, 1.0}, {2.0, 2.0, 2.0}, 1.0);
    s.n.append(7.0);
    s.hx.append(9.0);
    s.optimize();
    EXPECT_EQ(s.nx, 1);
    expectvec(s.n, {2.0, 2.0, 2.0});
    expectvec(s.hx, {0.0, 1.0});

    Waveguide shortv = slab({0.0, 1.0}, {2.0, 3.0}, 1.0);
    // nx = 1 calls for three layer values but n has two. Cutting n to nx+2 elements then fails
    // inside Dvector, so the message is that of the matrix unit and not of the structure unit.
    shortv.nx = 1;
    EXPECT_EXIT(shortv.optimize(), ExitedWithCode(1), "matrix: Dvector: subvector: dimensions");
}

TEST(Waveguide, ConsistencyAccepts)
{
    // This profile sits at or close to several limits at once: a layer only 1.5e-8 thick, the
    // index bounds 1 and 10, and the wavelength bounds 0.001 and 100, which are themselves
    // allowed.
    Waveguide w = slab({0.0, 1e-8 * 1.5}, {1.0, 10.0, 1.0}, 0.001);
    w.consistency();
    w.lambda = 100.0;
    w.consistency();
    // With special set the bounds are -100 and 100, both allowed, in place of the index bounds 1
    // and 10.
    Waveguide s = slab({0.0, 1.0}, {-100.0, 100.0, 1.0}, 1.0);
    s.special = 1;
    s.consistency();
    // 999 layers boundaries are accepted.
    Waveguide big(999);
    for (int i = 0; i <= 999; ++i) big.hx(i) = i;
    for (int l = 0; l <= 1000; ++l) big.n(l) = 1.5;
    big.consistency();
    SUCCEED();
}

// One refused profile. name only labels a failure; msg goes into a regular expression unescaped,
// which is why some entries write their parentheses with backslashes.
struct DeathCase {
    const char* name;
    Waveguide wg;
    const char* msg;
};

TEST(Waveguide, ConsistencyDeathTable)
{
    // This profile passes the test. The cases that copy it spoil one property each, so that the
    // expected message can come from one check only.
    const Waveguide good = slab({0.0, 1.0}, {1.5, 3.4, 1.0}, 1.55);
    std::vector<DeathCase> cases;
    {
        Waveguide w = slab({0.0}, {1.5, 1.5}, 1.0);
        cases.push_back({"nx = 0", w, "Waveguide: consistency: nx"});
    }
    {
        // One more than the 999 accepted in the test above. Boundaries and indices are filled with
        // valid values, so nothing but the size can be refused.
        Waveguide w(1000);
        for (int i = 0; i <= 1000; ++i) w.hx(i) = i;
        for (int l = 0; l <= 1001; ++l) w.n(l) = 1.5;
        cases.push_back({"nx = 1000", w, "Waveguide: consistency: nx"});
    }
    {
        Waveguide w = good;
        // append() lengthens the vector but leaves nx at 1, so three boundaries meet an nx that
        // calls for two.
        w.hx.append(2.0);
        cases.push_back({"hx elements", w, "Waveguide: consistency, hx: #elements"});
    }
    {
        Waveguide w = good;
        w.hx(1) = w.hx(0) + 0.5e-8;
        cases.push_back({"close boundaries", w, "Waveguide: consistency, hx: order/distance"});
    }
    {
        Waveguide w = good;
        w.hx(1) = -1.0;
        cases.push_back({"reversed boundaries", w, "Waveguide: consistency, hx: order/distance"});
    }
    {
        Waveguide w = good;
        w.lambda = 0.0005;
        cases.push_back({"lambda small", w, "Waveguide: consistency, lambda: magnitude"});
    }
    {
        Waveguide w = good;
        w.lambda = 150.0;
        cases.push_back({"lambda large", w, "Waveguide: consistency, lambda: magnitude"});
    }
    {
        Waveguide w = good;
        w.n.remove(2);
        cases.push_back({"n elements", w, "Waveguide: consistency, n: #elements"});
    }
    {
        Waveguide w = good;
        w.n(1) = 0.9;
        cases.push_back({"n small", w, "Waveguide: consistency, n: magnitude"});
    }
    {
        Waveguide w = good;
        w.n(2) = 10.5;
        cases.push_back({"n large", w, "Waveguide: consistency, n: magnitude"});
    }
    {
        Waveguide w = good;
        w.special = 1;
        w.n(0) = -100.5;
        cases.push_back({"eps small", w, "Waveguide: consistency\\(special\\), eps: magnitude"});
    }
    {
        Waveguide w = good;
        w.special = 1;
        w.n(1) = 100.5;
        cases.push_back({"eps large", w, "Waveguide: consistency\\(special\\), eps: magnitude"});
    }
    // Comparisons with NaN are false: non-finite values are refused by name. A
    // permittivity 0 (TM divides by it) and a stack so thick that node counts would
    // leave the int range are refused too.
    const double nan = std::nan("");
    {
        Waveguide w = good;
        w.hx(1) = nan;
        cases.push_back({"NaN boundary", w, "Waveguide: consistency, hx: not finite"});
    }
    {
        Waveguide w = good;
        w.hx(1) = HUGE_VAL;
        cases.push_back({"infinite boundary", w, "Waveguide: consistency, hx: not finite"});
    }
    {
        Waveguide w = good;
        w.lambda = nan;
        cases.push_back({"NaN lambda", w, "Waveguide: consistency, lambda: not finite"});
    }
    {
        Waveguide w = good;
        w.n(1) = nan;
        cases.push_back({"NaN index", w, "Waveguide: consistency, n: not finite"});
    }
    {
        Waveguide w = good;
        w.special = 1;
        w.n(2) = nan;
        cases.push_back({"NaN eps", w, "Waveguide: consistency\\(special\\), eps: not finite"});
    }
    {
        // 0 lies well within -100 to 100, so the magnitude test would let it through; it needs a
        // check and a message of its own.
        Waveguide w = slab({0.0, 0.5}, {2.25, 12.0, 0.0}, 1.55);
        w.special = 1;
        cases.push_back({"eps 0", w, "Waveguide: consistency\\(special\\), eps: 0"});
    }
    {
        Waveguide w = good;
        w.hx(1) = 5.0e307;
        cases.push_back({"5e307 um thick", w,
                         "Waveguide: consistency, hx: layer stack thicker than 1e7 wavelengths"});
    }
    {
        Waveguide w = good;
        w.hx(0) = -1.0e308;
        w.hx(1) = 1.0e308;  // the thickness itself overflows to inf
        cases.push_back({"thickness inf", w,
                         "Waveguide: consistency, hx: layer stack thicker than 1e7 wavelengths"});
    }
    {
        Waveguide w = good;
        // With lambda = 1.55 the stack may be 1.55e7 thick. The factor 1.000001 adds about 15.5 to
        // that, far more than rounding could hide.
        w.hx(1) = w.hx(0) + 1.0e7 * w.lambda * 1.000001;
        cases.push_back({"just above the bound", w,
                         "Waveguide: consistency, hx: layer stack thicker than 1e7 wavelengths"});
    }
    for (const DeathCase& c : cases) {
        const std::string re = std::string("\nstructure: ") + c.msg + "\\.\n";
        EXPECT_EXIT(c.wg.consistency(), ExitedWithCode(1), re) << c.name;
    }
    // The bound itself and permittivities of either sign next to 0 pass.
    Waveguide thick = good;
    // hx(0) is 0, so the thickness that consistency() computes is exactly the product on this
    // line, and the bound is tested without rounding error.
    thick.hx(1) = thick.hx(0) + 1.0e7 * thick.lambda;
    thick.consistency();
    Waveguide tiny = slab({0.0, 0.5}, {2.25, 12.0, 1.0e-3}, 1.55);
    tiny.special = 1;
    tiny.consistency();
    tiny.n(2) = -1.0e-3;
    tiny.consistency();
}

TEST(Waveguide, CheckSymmetry)
{
    // The result is the index of the central layer, or 0 if there is no symmetry. A single inner
    // layer between equal outer ones gives 1, five symmetric layers give 2.
    EXPECT_EQ(slab({-1.0, 1.0}, {1.0, 3.0, 1.0}, 1.0).checksymmetry(), 1);
    EXPECT_EQ(slab({-1.0, 1.0}, {1.0, 3.0, 1.1}, 1.0).checksymmetry(), 0);
    // This profile mirrors onto itself too, but its centre falls on a boundary. Without a central
    // layer the answer is 0.
    EXPECT_EQ(slab({-1.0, 0.0, 1.0}, {1.0, 3.0, 3.0, 1.0}, 1.0).checksymmetry(), 0);
    EXPECT_EQ(slab({-2.0, -1.0, 1.0, 2.0}, {1.0, 2.0, 3.0, 2.0, 1.0}, 1.0).checksymmetry(), 2);
    // The indices are symmetric but the layers beside the centre are 1 and 0.5 thick, so the
    // geometry rules the symmetry out.
    EXPECT_EQ(slab({-2.0, -1.0, 1.5, 2.0}, {1.0, 2.0, 3.0, 2.0, 1.0}, 1.0).checksymmetry(), 0);
    // The centre is at x = 5 here: symmetry is judged about the middle of the stack, not about the
    // origin.
    EXPECT_EQ(slab({3.0, 4.0, 6.0, 7.0}, {1.0, 2.0, 3.0, 2.0, 1.0}, 1.0).checksymmetry(), 2);
    Waveguide s = slab({-1.0, 1.0}, {-4.0, 3.0, -4.0}, 1.0);
    s.special = 1;
    EXPECT_EQ(s.checksymmetry(), 1);
}

TEST(Waveguide, Split)
{
    Waveguide w = slab({0.0, 1.0, 2.0}, {1.0, 2.0, 3.0, 1.5}, 1.3);
    w.special = 1;
    Waveguide a, b;
    // Layer 1 is cut in two: it becomes the upper outer layer of a and the lower outer layer of b,
    // and no boundary is lost.
    w.split(1, a, b);
    EXPECT_EQ(a.nx, 1);
    // The lower part has just the boundary at 0, too few for nx = 1. A second one is added 5e-4
    // below it, with the outer index 1 on both sides, which leaves the profile physically
    // unchanged.
    expectvec(a.hx, {-5e-4, 0.0});
    expectvec(a.n, {1.0, 1.0, 2.0});
    EXPECT_EQ(b.nx, 1);
    expectvec(b.hx, {1.0, 2.0});
    expectvec(b.n, {2.0, 3.0, 1.5});
    EXPECT_EQ(a.lambda, 1.3);
    EXPECT_EQ(b.lambda, 1.3);
    EXPECT_EQ(a.special, 1);
    EXPECT_EQ(b.special, 1);

    w.split(2, a, b);
    EXPECT_EQ(a.nx, 1);
    expectvec(a.hx, {0.0, 1.0});
    expectvec(a.n, {1.0, 2.0, 3.0});
    EXPECT_EQ(b.nx, 1);
    // The same padding on the other side: the extra boundary lies 5e-4 above the top one and
    // separates equal layers of 1.5.
    expectvec(b.hx, {2.0, 2.0 + 5e-4});
    expectvec(b.n, {3.0, 1.5, 1.5});

    Waveguide v = slab({0.0, 1.0, 2.0, 3.0}, {1.0, 2.0, 3.0, 4.0, 5.0}, 1.0);
    v.split(2, a, b);
    EXPECT_EQ(a.nx, 1);
    expectvec(a.hx, {0.0, 1.0});
    expectvec(a.n, {1.0, 2.0, 3.0});
    EXPECT_EQ(b.nx, 1);
    expectvec(b.hx, {2.0, 3.0});
    expectvec(b.n, {3.0, 4.0, 5.0});
    // b still carried special = 1 from the earlier splits, so split() has to overwrite the flag
    // along with the rest.
    EXPECT_EQ(b.special, 0);
}

TEST(Waveguide, ExpandAndMirror)
{
    Waveguide w = slab({0.0, 1.0}, {1.0, 2.0, 3.0}, 1.2);
    const Waveguide e = w.expand(3.0);
    EXPECT_EQ(e.nx, 3);
    // A boundary x maps to 2*3 - x, so 1 goes to 5 and 0 to 6. The layer of index 3 now spans 1 to
    // 5 and becomes the central one, which checksymmetry() reports as 2.
    expectvec(e.hx, {0.0, 1.0, 5.0, 6.0});
    expectvec(e.n, {1.0, 2.0, 3.0, 2.0, 1.0});
    EXPECT_EQ(e.lambda, 1.2);
    expectvec(w.hx, {0.0, 1.0});  // unchanged
    expectvec(w.n, {1.0, 2.0, 3.0});
    EXPECT_EQ(e.checksymmetry(), 2);

    const Waveguide m = w.mirror(3.0);
    EXPECT_EQ(m.nx, 1);
    // mirror() returns the reflected half alone, with boundaries sorted upwards again and
    // therefore with the layer order reversed.
    expectvec(m.hx, {5.0, 6.0});
    expectvec(m.n, {3.0, 2.0, 1.0});

    // xs just far enough above the profile.
    const Waveguide e2 = w.expand(1.0 + 2e-8);
    EXPECT_EQ(e2.nx, 3);

    // xs has to clear the top boundary. With xs = 1 the central layer would have no thickness, and
    // a gap of 0.5e-8 is refused as well, while 2e-8 above is enough.
    EXPECT_EXIT(w.expand(1.0), ExitedWithCode(1), "\nstructure: Waveguide: expand: xs\\.\n");
    EXPECT_EXIT(w.mirror(1.0 + 0.5e-8), ExitedWithCode(1), "\nstructure: Waveguide: mirror: xs\\.\n");
}

TEST(Waveguide, DecouplingLevels)
{
    EXPECT_EQ(DECOUPLED, 1e-6);
    Waveguide w = slab({0.0, 1.0}, {1.45, 1.5, 1.0}, 1.0);
    // A field that decays as exp(-2 pi sqrt(epseff - eps) d / lambda) falls to 1e-6 over d when
    // epseff = eps + g (lambda / d)^2, with this g. The expectations below insert their own eps, d
    // and lambda.
    const double g = std::pow(std::log(1e-6) / (2.0 * PI), 2);
    EXPECT_DOUBLE_EQ(w.decoupepseff(1), 2.25 + g);
    // The divisor is the square of twice the distance from p to the nearest boundary: p = -1 is 1
    // away from 0, which gives 4, and p = 3 is 2 away from 1, which gives 16.
    EXPECT_DOUBLE_EQ(w.lbdecepseff(-1.0), 1.45 * 1.45 + g / 4.0);
    EXPECT_DOUBLE_EQ(w.ubdecepseff(3.0), 1.0 + g / 16.0);
    w.lambda = 2.0;
    w.special = 1;
    // Doubling the wavelength multiplies g by 4, and with special set the layer value 1.5 enters
    // as it is instead of as 2.25.
    EXPECT_DOUBLE_EQ(w.decoupepseff(1), 1.5 + 4.0 * g);

    // Only inner layers have a thickness to decay over. With nx = 1 that is layer 1 alone, so both
    // neighbours, 0 and 2, are refused.
    EXPECT_EXIT(w.decoupepseff(0), ExitedWithCode(1), "structure: Waveguide: decoupepseff: l\\.");
    EXPECT_EXIT(w.decoupepseff(2), ExitedWithCode(1), "structure: Waveguide: decoupepseff: l\\.");
    EXPECT_EXIT(w.lbdecepseff(-0.5e-8), ExitedWithCode(1), "structure: Waveguide: lbdecepseff: p\\.");
    EXPECT_EXIT(w.ubdecepseff(1.0), ExitedWithCode(1), "structure: Waveguide: ubdecepseff: p\\.");
}

TEST(Waveguide, WriteReadRoundTrip)
{
    ScopedTempDir tmp;
    Waveguide w = slab({-1.0, 1.0}, {1.45, 3.4, 1.0}, 1.55);
    FILE* f = std::fopen("wg.txt", "w");
    w.write(f);
    std::fclose(f);
    EXPECT_EQ(readfile("wg.txt"),
              "## Waveguide ##\n"
              "## nx ##\n"
              "1\n"
              "## hx[0..nx] ##\n"
              "## nel ##\n"
              "2\n"
              "## [] ##\n"
              "-1\n"
              "1\n"
              "## lambda ##\n"
              "1.55\n"
              "## n[0..nx+1] ##\n"
              "## nel ##\n"
              "3\n"
              "## [] ##\n"
              "1.45\n"
              "3.4\n"
              "1\n"
              "## special ##\n"
              "0\n");

    Waveguide r;
    f = std::fopen("wg.txt", "r");
    r.read(f);
    std::fclose(f);
    EXPECT_EQ(r.equal(w), 1);
    EXPECT_EQ(r.nx, 1);
    EXPECT_EQ(r.lambda, 1.55);
    expectvec(r.hx, {-1.0, 1.0});
    expectvec(r.n, {1.45, 3.4, 1.0});

    // Several profiles in one file, one with special set and non-short values.
    Waveguide s = slab({-0.123456789012345, 0.3, 2.0}, {-20.5, 12.0, 1.0 / 3.0, 2.0}, 0.633);
    s.special = 1;
    f = std::fopen("two.txt", "w");
    s.write(f);
    w.write(f);
    std::fclose(f);
    Waveguide a, b;
    f = std::fopen("two.txt", "r");
    // Each read() must stop right after the value of special, or the second profile would start in
    // the wrong place.
    a.read(f);
    b.read(f);
    std::fclose(f);
    EXPECT_EQ(a.special, 1);
    EXPECT_EQ(a.nx, 2);
    EXPECT_EQ(a.equal(s), 1);
    // equal() would accept a value cut after eight decimals. This exact comparison shows that the
    // file keeps the digits that a double needs.
    EXPECT_EQ(a.hx(0), s.hx(0));
    EXPECT_EQ(b.equal(w), 1);
    EXPECT_EQ(b.special, 0);

    EXPECT_EXIT(r.read(stdout), ExitedWithCode(1), "\nstructure: Waveguide: read\\.\n");
    EXPECT_EXIT(r.read(stderr), ExitedWithCode(1), "structure: Waveguide: read\\.");
}

TEST(Waveguide, ConsoleForm)
{
    Waveguide w = slab({-1.0, 1.0}, {1.45, 3.4, 1.0}, 1.55);
    // The console form lists the permittivities next to the indices, 1.45 squared being 2.1025,
    // and is meant for reading only: read() refuses both consoles.
    const std::string expect =
        "## Waveguide ##\n"
        "Nx: 1, Hx: -1 1 \n"
        "lambda: 1.55\n"
        "n:\n"
        "1.45  3.4  1  \n"
        "eps:\n"
        "2.1025  11.56  1  \n"
        "special: 0\n";
    CaptureStdout();
    w.write(stdout);
    std::fflush(stdout);
    EXPECT_EQ(GetCapturedStdout(), expect);
    CaptureStderr();
    w.write(stderr);
    EXPECT_EQ(GetCapturedStderr(), expect);

    // With special set both rows show the same numbers, since the values in n already are
    // permittivities.
    w.special = 1;
    w.n(1) = -4.5;
    CaptureStderr();
    w.write(stderr);
    EXPECT_EQ(GetCapturedStderr(),
              "## Waveguide ##\n"
              "Nx: 1, Hx: -1 1 \n"
              "lambda: 1.55\n"
              "n:\n"
              "1.45  -4.5  1  \n"
              "eps:\n"
              "1.45  -4.5  1  \n"
              "special: 1\n");
}

TEST(Waveguide, StructError)
{
    // The anchors make the pattern cover the whole error output: structerror() adds the prefix and
    // the full stop and prints nothing else.
    EXPECT_EXIT(structerror("boom"), ExitedWithCode(1), "^\nstructure: boom\\.\n$");
}

}  // namespace

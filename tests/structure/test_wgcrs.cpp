// Tests of rectangles and channel waveguide cross-sections: mesh and sliced forms, their
// conversions, lookups, text forms and error exits.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "structure/wgcrs.h"
#include "tests/slabs.h"
#include "tests/testutil.h"
#include "tests/crosssections.h"

namespace {

using ::testing::ExitedWithCode;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Regular expression that matches the structure unit's error output for message m.
std::string structmsg(const std::string& m)
{
    // The message gets the unit's prefix and final full stop, and its special characters are
    // escaped. A message that ends in a full stop itself, such as "#x_bounds < 2.", therefore has
    // to appear with two.
    std::string r = "\nstructure: ";
    for (char c : m) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) r += '\\';
        r += c;
    }
    return r + "\\.\n";
}

using testslabs::slab;

// Copies the elements into a std::vector, so that EXPECT_EQ compares length and values exactly and
// prints both lists when they differ.
std::vector<double> values(const Dvector& d)
{
    return std::vector<double>(d.m, d.m + d.nel);
}

// Refractive index of the mesh at (x, y) through its own lookup.
double meshindex(const WgCrs& g, double x, double y)
{
    // rectidx() returns both indices through its last two arguments, so they need no starting
    // value.
    int l, m;
    g.rectidx(x, y, l, m);
    return g.n(l, m);
}

void expectsamemesh(const WgCrs& a, const WgCrs& b)
{
    // The sizes are asserted first because the loops below index both meshes with the limits of a.
    // A failed ASSERT only leaves this helper; the calling test goes on.
    ASSERT_EQ(a.nx, b.nx);
    ASSERT_EQ(a.ny, b.ny);
    EXPECT_EQ(values(a.hx), values(b.hx));
    EXPECT_EQ(values(a.hy), values(b.hy));
    EXPECT_EQ(a.lambda, b.lambda);
    for (int l = 0; l <= a.nx + 1; ++l)
        for (int m = 0; m <= a.ny + 1; ++m) EXPECT_EQ(a.n(l, m), b.n(l, m)) << l << ", " << m;
}

// Sample coordinates: every boundary, points just beside it, midpoints and far points.
std::vector<double> probes(const std::vector<double>& bounds)
{
    // n boundaries give 2 + 3n + (n - 1) points. Three boundaries, for example, make 13: two far
    // ones, nine on or beside a boundary and two midpoints.
    std::vector<double> p = {-1.0e6, 1.0e6};
    for (size_t i = 0; i < bounds.size(); ++i) {
        p.push_back(bounds[i]);
        p.push_back(bounds[i] - 1.0e-6);
        p.push_back(bounds[i] + 1.0e-6);
        if (i + 1 < bounds.size()) p.push_back(0.5 * (bounds[i] + bounds[i + 1]));
    }
    return p;
}

// ---------------------------------------------------------------- Rect

TEST(CrsRect, ConstructionOrdersEachAxis)
{
    Rect d;
    EXPECT_EQ(d.x0, 0.0);
    EXPECT_EQ(d.y0, 0.0);
    EXPECT_EQ(d.x1, 1.0);
    EXPECT_EQ(d.y1, 1.0);
    // The arguments come as x0, y0, x1, y1 and each axis is sorted on its own: x from 1 and 0
    // becomes 0 to 1, y from 4 and 2 becomes 2 to 4.
    Rect r(1, 4, 0, 2);
    EXPECT_EQ(r.x0, 0.0);
    EXPECT_EQ(r.y0, 2.0);
    EXPECT_EQ(r.x1, 1.0);
    EXPECT_EQ(r.y1, 4.0);
    // The whole plane uses the same 1e20 that rectbounds() and segment() return for an open side.
    EXPECT_EQ(XYplane.x0, -1.0e20);
    EXPECT_EQ(XYplane.y0, -1.0e20);
    EXPECT_EQ(XYplane.x1, 1.0e20);
    EXPECT_EQ(XYplane.y1, 1.0e20);
}

TEST(CrsRect, ConsoleFormAndFileRoundTrip)
{
    CaptureStderr();
    // The console form groups by axis, x range before y range, and ends without a newline. The
    // file form further down keeps the order x0, y0, x1, y1.
    Rect(1, 4, 0, 2).write(stderr);
    EXPECT_EQ(GetCapturedStderr(), "[0,2|1,4]");

    ScopedTempDir tmp;
    Rect r(-0.125, 3.0e-7, 2.5, 1.0e20);
    FILE* f = std::fopen("r.txt", "w");
    ASSERT_NE(f, nullptr);
    r.write(f);
    std::fclose(f);
    EXPECT_EQ(readfile("r.txt"), "-0.125\n3e-07\n2.5\n1e+20\n");
    // Read values are stored as read, not reordered.
    writefile("r.txt", "# comment\n5\n4\n3\n2\n");
    Rect q;
    f = std::fopen("r.txt", "r");
    ASSERT_NE(f, nullptr);
    q.read(f);
    std::fclose(f);
    EXPECT_EQ(q.x0, 5.0);
    EXPECT_EQ(q.y0, 4.0);
    EXPECT_EQ(q.x1, 3.0);
    EXPECT_EQ(q.y1, 2.0);
}

TEST(CrsRectDeathTest, ReadFromConsole)
{
    Rect r;
    EXPECT_EXIT(r.read(stderr), ExitedWithCode(1), structmsg("Rect: read"));
    EXPECT_EXIT(r.read(stdout), ExitedWithCode(1), structmsg("Rect: read"));
}

// ---------------------------------------------------------------- WgCrs

TEST(CrsWgCrs, ConstructionAndDeepCopies)
{
    // Unlike an empty Waveguide, the default mesh already has storage: one inner rectangle with
    // its surroundings, hence two boundaries per axis and 3 by 3 indices.
    WgCrs d;
    EXPECT_EQ(d.nx, 1);
    EXPECT_EQ(d.ny, 1);
    EXPECT_EQ(d.hx.nel, 2);
    EXPECT_EQ(d.hy.nel, 2);
    EXPECT_EQ(d.n.r, 3);
    EXPECT_EQ(d.n.c, 3);
    // Rows of n belong to x and columns to y: nx = 3 gives 4 boundaries and 5 rows, ny = 2 gives 3
    // boundaries and 4 columns.
    WgCrs s(3, 2);
    EXPECT_EQ(s.hx.nel, 4);
    EXPECT_EQ(s.hy.nel, 3);
    EXPECT_EQ(s.n.r, 5);
    EXPECT_EQ(s.n.c, 4);

    WgCrs g = demorib();
    WgCrs c(g);
    WgCrs a;
    a = g;
    expectsamemesh(c, g);
    expectsamemesh(a, g);
    // Both copies are changed in different places and g is then compared with a newly made rib,
    // which would reveal any storage shared with either of them.
    c.hx(1) = 0.5;
    c.n(2, 0) = 3.0;
    a.hy(0) = -2.0;
    expectsamemesh(g, demorib());
    EXPECT_EQ(a.hy(0), -2.0);
    // strip() leaves nx = ny = 0, sizes that the constructor taking two counts refuses. The object
    // needs new contents before it is used as a mesh again.
    a.strip();
    EXPECT_EQ(a.nx, 0);
    EXPECT_EQ(a.ny, 0);
    EXPECT_EQ(a.hx.nel, 0);
    EXPECT_EQ(a.hy.nel, 0);
    EXPECT_EQ(a.n.dim, 0);
    expectsamemesh(g, demorib());
}

TEST(CrsWgCrs, PointLookupBelongsToLowerRectangle)
{
    // Each inner list is one layer in x. The values encode their place, n(l, m) = (l + 1) + m /
    // 10, so a wrong or swapped index shows at once.
    WgCrs g = crsmesh({0.0, 1.0}, {0.0, 1.0}, 1.0,
                   {{1.0, 1.1, 1.2}, {2.0, 2.1, 2.2}, {3.0, 3.1, 3.2}});
    struct Case {
        double x, y;
        int l, m;
    };
    // A point on a boundary belongs to the lower rectangle on both axes. There is no tolerance
    // above it: 1e-9 beyond x = 1 is already layer 2.
    const Case cases[] = {{0.0, 0.0, 0, 0},   {0.5, 1.5, 1, 2},       {1.0, 1.0, 1, 1},
                          {1.0 + 1e-9, -3.0, 2, 0}, {-1e30, 1e30, 0, 2}, {0.5, 0.0 + 1e-12, 1, 1}};
    for (const Case& c : cases) {
        int l = -1, m = -1;
        g.rectidx(c.x, c.y, l, m);
        EXPECT_EQ(l, c.l) << c.x << ", " << c.y;
        EXPECT_EQ(m, c.m) << c.x << ", " << c.y;
        EXPECT_EQ(g.eps(c.x, c.y), g.n(c.l, c.m) * g.n(c.l, c.m));
    }
    EXPECT_EQ(g.eps(2, 1), 3.1 * 3.1);

    Rect r = g.rectbounds(0, 2);
    EXPECT_EQ(r.x0, -1.0e20);
    EXPECT_EQ(r.x1, 0.0);
    EXPECT_EQ(r.y0, 1.0);
    EXPECT_EQ(r.y1, 1.0e20);
    // Decimal arguments select the lookup by position, integers the one by index. The point (1, 0)
    // is on a boundary in both axes and falls to the lower neighbour each time.
    r = g.rectbounds(1.0, 0.0);  // on boundaries: rectangle (1, 0)
    EXPECT_EQ(r.x0, 0.0);
    EXPECT_EQ(r.x1, 1.0);
    EXPECT_EQ(r.y0, -1.0e20);
    EXPECT_EQ(r.y1, 0.0);

    g.translate(2.0, -0.5);
    EXPECT_EQ(values(g.hx), (std::vector<double>{2.0, 3.0}));
    EXPECT_EQ(values(g.hy), (std::vector<double>{-0.5, 0.5}));
    // After the shift by (2, -0.5) this point is the former (0.5, 0.5), in rectangle (1, 1) with
    // index 2.1.
    EXPECT_EQ(g.eps(2.5, 0.0), 2.1 * 2.1);
}

TEST(CrsWgCrs, ConnectionAndBoundaryMatch)
{
    const WgCrs g = demorib();
    struct Case {
        int l0, m0, l1, m1, r;
    };
    // Two rectangles are connected if they are the same one or are neighbours of equal index. (0,
    // 0) and (0, 2) are both substrate of 1.45, but (0, 1) lies between them, so the result is 0.
    const Case cases[] = {{1, 1, 2, 1, 1}, {1, 1, 2, 2, 0}, {1, 1, 1, 1, 1}, {1, 1, 1, 0, 1},
                          {2, 1, 1, 1, 1}, {1, 1, 3, 1, 0}, {0, 0, 0, 2, 0}, {0, 2, 1, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(g.testconnect(c.l0, c.m0, c.l1, c.m1), c.r) << c.l0 << c.m0 << c.l1 << c.m1;

    // One row for each x-layer and one column for each y-layer: nx = 1 and ny = 0 need 3 by 2
    // values. The constructor that takes finished vectors accepts ny = 0.
    Dmatrix n1(3, 2);
    n1.init(1.0);
    WgCrs w(1, testslabs::dv({0.0, 1.0}), 0, testslabs::dv({1.25}), 1.55, n1);
    EXPECT_EQ(g.bdmatch(w), 0);  // a subset of the boundaries on both axes
    w.hx(0) = 1.0e-8;            // within 1e-8, inclusive
    EXPECT_EQ(g.bdmatch(w), 0);
    // Only this boundary has moved, to 2e-8 from its partner at 0, and that one miss makes the
    // whole result 1.
    w.hx(0) = 2.0e-8;
    EXPECT_EQ(g.bdmatch(w), 1);
    w.hx(0) = 0.0;
    w.hy(0) = 1.2;
    EXPECT_EQ(g.bdmatch(w), 1);
    EXPECT_EQ(w.bdmatch(g), 1);  // the rib has boundaries the smaller mesh lacks
}

TEST(CrsWgCrsDeathTest, SizesBelowOne)
{
    EXPECT_EXIT(WgCrs(0, 3), ExitedWithCode(1), structmsg("WgCrs: vnx < 1"));
    // With both sizes too small the message names nx, since it is tested first.
    EXPECT_EXIT(WgCrs(0, 0), ExitedWithCode(1), structmsg("WgCrs: vnx < 1"));
    EXPECT_EXIT(WgCrs(3, 0), ExitedWithCode(1), structmsg("WgCrs: vny < 1"));
}

// A cross-section whose caller forgot the wavelength is refused by the consistency test
// of its slices, with a message that names lambda (the value is defined, not left to
// whatever the memory held).
TEST(CrsWgCrsDeathTest, WavelengthLeftUnsetIsRefused)
{
    for (const WgCrs& w : {WgCrs(), WgCrs(2, 3)}) {
        // The elements of the initializer list are const, so a copy is needed to fill in the
        // geometry.
        WgCrs g = w;
        EXPECT_EQ(g.lambda, 0.0);
        // Boundaries one apart and the index 1.5 are valid throughout, which leaves the wavelength
        // as the only thing that can be refused.
        for (int i = 0; i <= g.nx; ++i) g.hx(i) = i;
        for (int j = 0; j <= g.ny; ++j) g.hy(j) = j;
        g.n.init(1.5);
        EXPECT_EXIT(SegWgCrs(g).consistency(), ExitedWithCode(1),
                    structmsg("Waveguide: consistency, lambda: magnitude"));
        // The same mesh passes once the wavelength is set, so nothing else was wrong with it.
        g.lambda = 1.55;
        SegWgCrs(g).consistency();
    }
}

// ---------------------------------------------------------------- SegWgCrs

TEST(CrsSegWgCrs, ConstructionCopiesAndInit)
{
    // ny = -1 stands for no boundary in y. One slice still exists and covers all y, filled with a
    // placeholder of index 1 and wavelength 1.
    SegWgCrs d;
    EXPECT_EQ(d.ny, -1);
    EXPECT_EQ(d.hy.nel, 0);
    EXPECT_EQ(d(0).nx, 1);
    EXPECT_EQ(values(d(0).hx), (std::vector<double>{-1.0, 1.0}));
    EXPECT_EQ(values(d(0).n), (std::vector<double>{1.0, 1.0, 1.0}));
    EXPECT_EQ(d(0).lambda, 1.0);
    EXPECT_EQ(d(0).special, 0);
    EXPECT_EQ(d.lambda(), 1.0);

    // ny = 2 gives boundaries 0 to 2, preset to their own indices, and ny + 2 = 4 slices, each a
    // copy of the placeholder.
    SegWgCrs s(2);
    EXPECT_EQ(s.ny, 2);
    EXPECT_EQ(values(s.hy), (std::vector<double>{0.0, 1.0, 2.0}));
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(s(i).equal(d(0)), 1);

    const Waveguide w = slab({0.0, 1.0}, {1.45, 2.0, 1.0}, 1.55);
    // init() puts a copy of w into each slice and leaves the boundaries in y as they are.
    s.init(w);
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(s(i).equal(w), 1);
    EXPECT_EQ(s.lambda(), 1.55);

    SegWgCrs c(s);
    SegWgCrs a;
    a = s;
    auto& aself = a;  // self-assignment through an alias
    // Assigning an object to itself must not release the slices before they are copied; the checks
    // on a.ny and a(1) below would notice the loss.
    a = aself;
    c(1).n(1) = 3.0;
    c.hy(0) = -5.0;
    a(3).hx(0) = -2.0;
    EXPECT_EQ(s(1).n(1), 2.0);
    EXPECT_EQ(s(3).hx(0), 0.0);
    EXPECT_EQ(s.hy(0), 0.0);
    EXPECT_EQ(a.ny, 2);
    EXPECT_EQ(a(1).equal(w), 1);
    const SegWgCrs& cs = s;
    // The const access gives a slice to read. Changing the copy made from it must not reach s(2).
    Waveguide copy = cs(2);
    copy.n(0) = 9.0;
    EXPECT_EQ(s(2).n(0), 1.45);
}

TEST(CrsSegWgCrs, ClearedCrossSectionIsSafe)
{
    SegWgCrs s{demorib()};
    // clear() removes the slices as well, whereas a default object also has ny = -1 but still
    // holds one. The calls that follow have to cope with having none.
    s.clear();
    EXPECT_EQ(s.ny, -1);
    EXPECT_EQ(s.hy.nel, 0);
    SegWgCrs c(s);
    SegWgCrs a(3);
    a = s;
    auto& aself = a;  // self-assignment through an alias
    a = aself;
    EXPECT_EQ(c.ny, -1);
    // Without boundaries each y belongs to segment 0, which spans everything. This lookup needs no
    // slice, so it still answers.
    EXPECT_EQ(s.segidx(7.0), 0);
    Interval iv = s.segment(0.0);
    EXPECT_EQ(iv.x0, -1.0e20);
    EXPECT_EQ(iv.x1, 1.0e20);
    Interval wx, wy;
    // With no slices to measure, the window falls back to [-1, 1] on both axes.
    s.defaultwindow(wx, wy);
    EXPECT_EQ(wx.x0, -1.0);
    EXPECT_EQ(wx.x1, 1.0);
    EXPECT_EQ(wy.x0, -1.0);
    EXPECT_EQ(wy.x1, 1.0);
    s.consistency();
    s.xtranslate(1.0);
    s.ytranslate(1.0);
    // Assigning a full cross-section to a cleared one, and init, give it slices again.
    c = SegWgCrs{demorib()};
    EXPECT_EQ(c.ny, 1);
    EXPECT_EQ(c.n(0.9, 0.0), 1.65);
    a.init(slab({0.0, 1.0}, {1.0, 3.0, 1.0}, 1.55));
    // a has a single slice over all y, so the value 123 has no influence and only x = 0.5 decides.
    EXPECT_EQ(a.n(0.5, 123.0), 3.0);
}

TEST(CrsSegWgCrsDeathTest, ClearedCrossSectionHasNoSlicesToUse)
{
    SegWgCrs s{demorib()};
    s.clear();
    // These calls would have to read a slice, so they stop with one common message instead of
    // reaching into empty storage.
    EXPECT_EXIT(s.lambda(), ExitedWithCode(1), structmsg("SegWgCrs: no slices"));
    EXPECT_EXIT(s.n(0.5, 0.0), ExitedWithCode(1), structmsg("SegWgCrs: no slices"));
    EXPECT_EXIT(s.eps(0.5, 0.0), ExitedWithCode(1), structmsg("SegWgCrs: no slices"));
    EXPECT_EXIT(s.wgcrs(), ExitedWithCode(1), structmsg("SegWgCrs: no slices"));
    EXPECT_EXIT(s.write(stderr), ExitedWithCode(1), structmsg("SegWgCrs: no slices"));
    // rotate() stops at an earlier point of its own: it collects the x-boundaries first and finds
    // none. The number (1) in the message marks this stage.
    EXPECT_EXIT(s.rotate(), ExitedWithCode(1), structmsg("SegWgCrs: rotated: (1) #x_bounds < 2."));
}

TEST(CrsSegWgCrs, LookupsBelongToLowerSliceAndLayer)
{
    SegWgCrs s{demorib()};
    struct Y {
        double y;
        int s;
    };
    // A boundary belongs to the slice below it: y = -1.25 is still slice 0 and y = 1.25 still
    // slice 1, and 1e-7 above either one the next slice starts.
    for (const Y& c : {Y{-1.25, 0}, Y{-1.2499999, 1}, Y{1.25, 1}, Y{1.2500001, 2}, Y{-1e30, 0}})
        EXPECT_EQ(s.segidx(c.y), c.s) << c.y;
    Interval a = s.segment(0);
    EXPECT_EQ(a.x0, -1.0e20);
    EXPECT_EQ(a.x1, -1.25);
    a = s.segment(2);
    EXPECT_EQ(a.x0, 1.25);
    EXPECT_EQ(a.x1, 1.0e20);
    // A position this time, not an index: 1.25 is the upper boundary of slice 1 and is looked up
    // as part of it.
    a = s.segment(1.25);
    EXPECT_EQ(a.x0, -1.25);
    EXPECT_EQ(a.x1, 1.25);

    struct P {
        double x, y, n;
    };
    // The points lie in pairs around the edges of the rib. At x = 0.9, for instance, y = -1.25
    // still belongs to the outer slice with air above its film, and a step of 1e-7 in y leads into
    // the rib.
    const P pts[] = {{0.73, 0.0, 1.65},  {1.0, 0.0, 1.65},      {1.0000001, 0.0, 1.0},
                     {0.9, -1.25, 1.0},  {0.9, -1.2499999, 1.65}, {0.0, 2.0, 1.45},
                     {0.73, 1.25, 1.65}, {0.7300001, 1.2500001, 1.0}};
    for (const P& p : pts) {
        EXPECT_EQ(s.n(p.x, p.y), p.n) << p.x << ", " << p.y;
        EXPECT_EQ(s.eps(p.x, p.y), p.n * p.n) << p.x << ", " << p.y;
    }

    // Slices of permittivities: a negative permittivity gives a negative signed index.
    SegWgCrs m(0);
    m.init(slab({0.0, 0.1}, {2.25, -16.0, 1.0}, 1.55));
    m(0).special = 1;
    m(1).special = 1;
    m(1).n(1) = 4.0;
    // n() returns a root that keeps the sign, so -16 gives -4 while eps() still gives -16. The
    // second slice holds +4 at the same depth and gives 2.
    EXPECT_EQ(m.n(0.05, 0.0), -4.0);
    EXPECT_EQ(m.eps(0.05, 0.0), -16.0);
    EXPECT_EQ(m.n(0.05, 0.5), 2.0);
    EXPECT_EQ(m.eps(-1.0, 0.5), 2.25);

    // xtranslate() moves the boundaries inside each slice, ytranslate() only those between slices.
    // The point (-0.1, 1.4) is then the former (0.9, 1.15), inside the rib.
    s.xtranslate(-1.0);
    s.ytranslate(0.25);
    // The expected value is written as a subtraction because 0.73 - 1.0 need not equal the literal
    // -0.27 to the last bit, and the comparison is exact.
    EXPECT_EQ(values(s(0).hx), (std::vector<double>{-1.0, 0.73 - 1.0}));
    EXPECT_EQ(values(s(1).hx), (std::vector<double>{-1.0, 0.0}));
    EXPECT_EQ(values(s.hy), (std::vector<double>{-1.0, 1.5}));
    EXPECT_EQ(s.n(-0.1, 1.4), 1.65);
    EXPECT_EQ(s.n(-0.1, 1.6), 1.0);
}

// ---------------------------------------------------------------- conversions

TEST(CrsConversion, RibToSlicesAndBack)
{
    const WgCrs g = demorib();
    const SegWgCrs s(g);
    ASSERT_EQ(s.ny, 1);
    EXPECT_EQ(values(s.hy), (std::vector<double>{-1.25, 1.25}));
    // Beside the rib the two air layers merge and the slab loses its top boundary; under
    // the rib film and rib merge into one layer of 1.65, 1 um thick.
    for (int i : {0, 2}) {
        EXPECT_EQ(s(i).nx, 1);
        EXPECT_EQ(values(s(i).hx), (std::vector<double>{0.0, 0.73}));
        EXPECT_EQ(values(s(i).n), (std::vector<double>{1.45, 1.65, 1.0}));
    }
    EXPECT_EQ(s(1).nx, 1);
    EXPECT_EQ(values(s(1).hx), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(values(s(1).n), (std::vector<double>{1.45, 1.65, 1.0}));
    for (int i = 0; i <= 2; ++i) {
        EXPECT_EQ(s(i).lambda, 1.55);
        EXPECT_EQ(s(i).special, 0);
    }
    s.consistency();

    // Both forms describe the same index everywhere, boundaries included.
    for (double x : probes({0.0, 0.73, 1.0}))
        for (double y : probes({-1.25, 1.25})) {
            EXPECT_EQ(s.n(x, y), meshindex(g, x, y)) << x << ", " << y;
            EXPECT_EQ(s.eps(x, y), g.eps(x, y)) << x << ", " << y;
        }

    // No slice has all three x-boundaries: 0.73 occurs only beside the rib and 1.0 only under it.
    // wgcrs() unites them and so restores the mesh.
    expectsamemesh(s.wgcrs(), g);
}

TEST(CrsConversion, UniformColumnsKeepThreeLayersAndConvertBack)
{
    const WgCrs g = crsmesh({0.0, 0.5, 1.0}, {-1.0, 0.0, 1.0}, 1.3,
                         {{1.45, 1.45, 1.0, 1.45},
                          {1.45, 1.5, 1.6, 1.45},
                          {1.45, 1.6, 1.5, 1.45},
                          {1.45, 1.0, 1.45, 1.45}});
    const SegWgCrs s(g);
    for (int i : {0, 3}) {
        EXPECT_EQ(s(i).nx, 1);
        EXPECT_EQ(values(s(i).n), (std::vector<double>{1.45, 1.45, 1.45}));
        // A uniform slice keeps its two uppermost boundaries. The one at 0 is missing here and
        // comes back from the two inner slices when the mesh is rebuilt.
        EXPECT_EQ(values(s(i).hx), (std::vector<double>{0.5, 1.0}));
    }
    for (int i : {1, 2}) {
        EXPECT_EQ(s(i).nx, 2);
        // No neighbouring values are equal in these two columns, so nothing merges and the slice
        // holds the column unchanged.
        EXPECT_EQ(values(s(i).n), values(g.n.col(i)));
    }
    expectsamemesh(s.wgcrs(), g);
}

TEST(CrsConversion, BoundaryNoColumnNeedsDisappears)
{
    // Every column has the same index on both sides of x = 0.4: the round trip drops that
    // boundary and keeps the index everywhere.
    const WgCrs g = crsmesh({0.0, 0.4, 1.0}, {0.0, 2.0}, 1.55,
                         {{1.0, 1.2, 1.0}, {3.0, 3.4, 2.0}, {3.0, 3.4, 2.0}, {1.0, 1.0, 1.0}});
    const WgCrs b = SegWgCrs(g).wgcrs();
    EXPECT_EQ(b.nx, 1);
    EXPECT_EQ(values(b.hx), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(values(b.hy), values(g.hy));
    for (double x : probes({0.0, 0.4, 1.0}))
        for (double y : probes({0.0, 2.0})) EXPECT_EQ(meshindex(b, x, y), meshindex(g, x, y));
}

TEST(CrsConversion, SingleAndTwoSlicesArePaddedToThree)
{
    SegWgCrs one;
    one(0) = slab({0.0, 0.2, 0.6}, {1.0, 1.5, 2.0, 1.2}, 1.3);
    // A mesh has at least one inner column, so the single slice is written into three equal ones.
    // The y-boundaries are added at -0.3 and 0.3 and separate nothing.
    const WgCrs a = one.wgcrs();
    EXPECT_EQ(a.nx, 2);
    EXPECT_EQ(a.ny, 1);
    EXPECT_EQ(values(a.hx), (std::vector<double>{0.0, 0.2, 0.6}));
    EXPECT_EQ(values(a.hy), (std::vector<double>{-0.3, 0.3}));
    EXPECT_EQ(a.lambda, 1.3);
    for (int m = 0; m <= 2; ++m) EXPECT_EQ(values(a.n.col(m)), (std::vector<double>{1.0, 1.5, 2.0, 1.2}));

    SegWgCrs two(0);
    two.hy(0) = 2.0;
    two(0) = slab({0.0, 1.0}, {1.0, 2.0, 1.5}, 1.55);
    two(1) = slab({0.5, 1.5}, {1.1, 2.2, 1.4}, 1.55);
    const WgCrs b = two.wgcrs();
    // The real boundary is at 2; the one at 1 is added below it. Slice 0 therefore fills columns 0
    // and 1, and slice 1 only column 2.
    EXPECT_EQ(values(b.hy), (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(values(b.hx), (std::vector<double>{0.0, 0.5, 1.0, 1.5}));
    // Rows probed at -1, 0.25, 0.75, 1.25 and 2.5.
    const std::vector<double> c0 = {1.0, 2.0, 2.0, 1.5, 1.5};
    EXPECT_EQ(values(b.n.col(0)), c0);
    EXPECT_EQ(values(b.n.col(1)), c0);
    // In the second slice 0.25 is still below its first boundary at 0.5, 0.75 and 1.25 are in its
    // core, and 2.5 is above 1.5.
    EXPECT_EQ(values(b.n.col(2)), (std::vector<double>{1.1, 1.1, 2.2, 2.2, 1.4}));
}

TEST(CrsConversion, UnionOfSliceBoundariesProbedAtMidpoints)
{
    SegWgCrs s(1);
    s.hy(0) = -1.0;
    s.hy(1) = 1.0;
    s(0) = slab({0.0, 1.0}, {1.0, 2.0, 1.5}, 1.55);
    s(1) = slab({0.0, 0.5, 1.0}, {1.1, 2.1, 2.2, 1.6}, 1.55);
    s(2) = slab({0.0, 1.0 + 5.0e-9}, {1.2, 2.3, 1.7}, 1.55);  // joined with 1.0
    const WgCrs g = s.wgcrs();
    // The three slices together have boundaries at 0, 0.5, 1 and 1 + 5e-9. The last two count as
    // one, and the exact comparison below shows that the value 1.0 is kept.
    ASSERT_EQ(g.nx, 2);
    EXPECT_EQ(values(g.hx), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(values(g.hy), (std::vector<double>{-1.0, 1.0}));
    // Slice 0 has no boundary at 0.5, so both midpoints, 0.25 and 0.75, fall into its core and 2.0
    // appears twice.
    EXPECT_EQ(values(g.n.col(0)), (std::vector<double>{1.0, 2.0, 2.0, 1.5}));
    EXPECT_EQ(values(g.n.col(1)), (std::vector<double>{1.1, 2.1, 2.2, 1.6}));
    EXPECT_EQ(values(g.n.col(2)), (std::vector<double>{1.2, 2.3, 2.3, 1.7}));
}

TEST(CrsConversion, RotationSwapsTheAxes)
{
    const SegWgCrs s{demorib()};
    const SegWgCrs r = s.rotate();
    // The three x-boundaries now separate slices, which makes four of them, one for each x-layer
    // of the mesh.
    ASSERT_EQ(r.ny, 2);
    EXPECT_EQ(values(r.hy), (std::vector<double>{0.0, 0.73, 1.0}));
    for (int m = 0; m <= 3; ++m) {
        EXPECT_EQ(r(m).nx, 1);
        EXPECT_EQ(values(r(m).hx), (std::vector<double>{-1.25, 1.25}));
        EXPECT_EQ(r(m).lambda, 1.55);
    }
    // The substrate has the same index for all y but keeps both boundaries, since a profile is not
    // reduced below nx = 1.
    EXPECT_EQ(values(r(0).n), (std::vector<double>{1.45, 1.45, 1.45}));
    // This is the layer between 0.73 and 1: air, rib, air.
    EXPECT_EQ(values(r(2).n), (std::vector<double>{1.0, 1.65, 1.0}));

    // The rotated form gives the index at the swapped point; rotating back restores it.
    const SegWgCrs rr = r.rotate();
    for (double x : probes({0.0, 0.73, 1.0}))
        for (double y : probes({-1.25, 1.25})) {
            EXPECT_EQ(r.n(y, x), s.n(x, y)) << x << ", " << y;
            EXPECT_EQ(rr.n(x, y), s.n(x, y)) << x << ", " << y;
        }
}

TEST(CrsConversion, RotationOfSingleAndTwoSlices)
{
    // One slice over all y turns into uniform profiles without boundaries.
    SegWgCrs one;
    one(0) = slab({0.0, 0.2, 0.6}, {1.0, 1.5, 2.0, 1.2}, 1.3);
    const SegWgCrs r = one.rotate();
    ASSERT_EQ(r.ny, 2);
    EXPECT_EQ(values(r.hy), (std::vector<double>{0.0, 0.2, 0.6}));
    // One value for each former x-layer. The rotated profiles have nothing else to hold, since the
    // index did not depend on y.
    const double want[4] = {1.0, 1.5, 2.0, 1.2};
    for (int m = 0; m <= 3; ++m) {
        EXPECT_EQ(r(m).nx, -1);
        EXPECT_EQ(r(m).hx.nel, 0);
        EXPECT_EQ(values(r(m).n), (std::vector<double>{want[m]}));
        EXPECT_EQ(r(m).lambda, 1.3);
    }
    SegWgCrs two(0);
    two.hy(0) = 2.0;
    two(0) = slab({0.0, 1.0}, {1.0, 2.0, 1.5}, 1.55);
    two(1) = slab({0.5, 1.5}, {1.1, 2.2, 1.4}, 1.55);
    const SegWgCrs t = two.rotate();
    for (double x : probes({0.0, 0.5, 1.0, 1.5}))
        for (double y : probes({2.0})) {
            // Swapping the arguments must give the same index, boundaries included, both for
            // profiles without boundaries and for those made from two slices.
            EXPECT_EQ(r.n(y, x), one.n(x, y)) << x << ", " << y;
            EXPECT_EQ(t.n(y, x), two.n(x, y)) << x << ", " << y;
        }
}

TEST(CrsConversion, DefaultWindow)
{
    SegWgCrs one;
    one(0) = slab({0.0, 1.0}, {1.0, 2.0, 1.45}, 1.5);
    Interval wx, wy;
    one.defaultwindow(wx, wy);
    // The margin is 1.5 wavelengths in a medium of index 1.45, the larger outer index: 1.5 * 1.5 /
    // 1.45, about 1.55. Without boundaries in y the margin is laid around 0.
    const double d = 2.25 / 1.45;
    EXPECT_NEAR(wx.x0, -d, 1e-15);
    EXPECT_NEAR(wx.x1, 1.0 + d, 1e-15);
    EXPECT_NEAR(wy.x0, -d, 1e-15);
    EXPECT_NEAR(wy.x1, d, 1e-15);

    // The x-range spans all slices; further slices lower the reference permittivity.
    SegWgCrs s(1);
    s.hy(0) = -1.0;
    s.hy(1) = 2.0;
    s(0) = slab({0.0, 1.0}, {1.0, 2.0, 1.45}, 1.2);
    s(1) = slab({-0.5, 0.8, 1.2}, {1.45, 2.0, 1.5, 1.45}, 1.2);
    s(2) = slab({0.0, 0.9}, {1.3, 2.0, 1.6}, 1.2);
    s.defaultwindow(wx, wy);
    // The index 1.3 of the lower outer layer of s(2) replaces the 1.45 found in s(0), so the
    // margin grows to 1.8 / 1.3, about 1.38.
    const double e = 1.5 * 1.2 / 1.3;
    // Both x-limits come from s(1), which reaches lowest, to -0.5, and highest, to 1.2. The
    // y-limits start from the outer values of hy.
    EXPECT_NEAR(wx.x0, -0.5 - e, 1e-15);
    EXPECT_NEAR(wx.x1, 1.2 + e, 1e-15);
    EXPECT_NEAR(wy.x0, -1.0 - e, 1e-15);
    EXPECT_NEAR(wy.x1, 2.0 + e, 1e-15);

    s.ny = -2;
    s.defaultwindow(wx, wy);
    EXPECT_EQ(wx.x0, -1.0);
    EXPECT_EQ(wy.x1, 1.0);
    // Puts ny back in line with the slices that s still holds.
    s.ny = 1;
}

TEST(CrsConversionDeathTest, ConsistencyAndConversionErrors)
{
    SegWgCrs s{demorib()};
    // A difference of 1e-7 is already too much: all slices must share one wavelength, as the mesh
    // has room for a single value. wgcrs() checks this itself, without a prior call of
    // consistency().
    s(2).lambda = 1.5500001;
    EXPECT_EXIT(s.consistency(), ExitedWithCode(1), structmsg("SegWgCrs: lambda not unique"));
    EXPECT_EXIT(s.wgcrs(), ExitedWithCode(1), structmsg("SegWgCrs: lambda not unique"));

    SegWgCrs t{demorib()};
    t(1).special = 1;
    EXPECT_EXIT(t.consistency(), ExitedWithCode(1), structmsg("SegWgCrs: wg.special not unique"));

    SegWgCrs u{demorib()};
    // The error lies within one slice, so the message is that of Waveguide and does not tell which
    // slice failed.
    u(1).n(0) = 0.9;
    EXPECT_EXIT(u.consistency(), ExitedWithCode(1), structmsg("Waveguide: consistency, n: magnitude"));

    SegWgCrs v{demorib()};
    v.ny = -2;
    EXPECT_EXIT(v.wgcrs(), ExitedWithCode(1), structmsg("SegWgCrs: circuit: ny"));
    v.ny = 1;

    SegWgCrs w;
    // Two boundaries 1e-8 apart are joined into one, which is too few for the rotated form. The
    // cleared cross-section above fails at stage (1), this one after the joining, at stage (2).
    w(0) = slab({0.0, 1.0e-8}, {1.0, 2.0, 1.0}, 1.55);
    EXPECT_EXIT(w.rotate(), ExitedWithCode(1), structmsg("SegWgCrs: rotated: (2) #x_bounds < 2."));

    EXPECT_EXIT(SegWgCrs(-2), ExitedWithCode(1), structmsg("SeWgCrs: init < -1"));
}

TEST(CrsConversionDeathTest, MeshRefusesSlicesOfPermittivities)
{
    // A mesh holds refractive indices only; copying the permittivities into it would
    // square them a second time.
    SegWgCrs s(1);
    s.init(slab({0.0, 0.1}, {2.25, -16.0, 1.0}, 1.55));
    for (int i = 0; i <= 2; ++i) s(i).special = 1;
    // Slices of permittivities are valid as such, provided that all of them are marked. Only the
    // conversion to a mesh is refused.
    s.consistency();
    EXPECT_EXIT(s.wgcrs(), ExitedWithCode(1), structmsg("SegWgCrs: wgcrs: special slice"));
    SegWgCrs one;
    one(0) = slab({0.0, 0.1}, {2.25, -16.0, 1.0}, 1.55);
    one(0).special = 1;
    // A single slice, which is otherwise padded to three columns, is subject to the same check.
    EXPECT_EXIT(one.wgcrs(), ExitedWithCode(1), structmsg("SegWgCrs: wgcrs: special slice"));
}

// ---------------------------------------------------------------- text forms

TEST(CrsSegWgCrsText, FileRoundTrip)
{
    ScopedTempDir tmp;
    SegWgCrs s{demorib()};
    // A value with many digits: the exact comparison of n after reading fails if the file form
    // shortens it.
    s(1).n(2) = 1.6543210987654;
    FILE* f = std::fopen("crs.txt", "w");
    ASSERT_NE(f, nullptr);
    s.write(f);
    std::fclose(f);
    const std::string text = readfile("crs.txt");
    // rfind() with start position 0 can only match at the very beginning, so this tests the head
    // of the file without comparing the rest.
    EXPECT_EQ(text.rfind("## SegWgCrs ##\n## ny ##\n1\n## hy ##\n## nel ##\n2\n## [] ##\n-1.25\n1.25\n"
                         "## Waveguide ##\n", 0), 0u) << text;

    SegWgCrs t(4);
    t.clear();  // reading into a cleared cross-section gives it slices again
    f = std::fopen("crs.txt", "r");
    ASSERT_NE(f, nullptr);
    t.read(f);
    std::fclose(f);
    ASSERT_EQ(t.ny, 1);
    EXPECT_EQ(values(t.hy), values(s.hy));
    for (int i = 0; i <= 2; ++i) {
        EXPECT_EQ(t(i).nx, s(i).nx);
        EXPECT_EQ(values(t(i).hx), values(s(i).hx));
        EXPECT_EQ(values(t(i).n), values(s(i).n));
        EXPECT_EQ(t(i).lambda, s(i).lambda);
        EXPECT_EQ(t(i).special, s(i).special);
    }
    expectsamemesh(t.wgcrs(), s.wgcrs());

    // A single slice over all y: an empty hy block and one slab.
    SegWgCrs one;
    one(0) = slab({0.0, 0.2, 0.6}, {1.0, 1.5, 2.0, 1.2}, 1.3);
    f = std::fopen("one.txt", "w");
    one.write(f);
    std::fclose(f);
    f = std::fopen("one.txt", "r");
    t.read(f);
    std::fclose(f);
    // t held three slices from the previous read. Reading a smaller cross-section must replace
    // them and not merely overwrite the first.
    EXPECT_EQ(t.ny, -1);
    EXPECT_EQ(t.hy.nel, 0);
    EXPECT_EQ(t(0).equal(one(0)), 1);
    SegWgCrs c(t);
    EXPECT_EQ(c.n(0.1, 5.0), 1.5);
}

TEST(CrsSegWgCrsText, ConsoleForm)
{
    SegWgCrs s{demorib()};
    CaptureStderr();
    s.write(stderr);
    const std::string out = GetCapturedStderr();
    // On the console hy is printed as a count and a single line of values, without the nel heading
    // that the file form uses.
    EXPECT_EQ(out.rfind("## SegWgCrs ##\n## ny ##\n1\n## hy ##\nElements: 2\n-1.25 1.25 \n"
                        "## Waveguide ##\nNx: 1, Hx: 0 0.73 \n", 0), 0u) << out;
    size_t count = 0;
    for (size_t p = out.find("## Waveguide ##"); p != std::string::npos;
         p = out.find("## Waveguide ##", p + 1))
        ++count;
    // ny = 1 means ny + 2 = 3 slices, and each prints its heading once.
    EXPECT_EQ(count, 3u);
}

TEST(CrsSegWgCrsTextDeathTest, ReadErrors)
{
    ScopedTempDir tmp;
    SegWgCrs s;
    EXPECT_EXIT(s.read(stderr), ExitedWithCode(1), structmsg("SegWgCrs: read"));
    EXPECT_EXIT(s.read(stdout), ExitedWithCode(1), structmsg("SegWgCrs: read"));
    // -1 is the smallest valid count. The read stops as soon as it sees -2, so the file needs no
    // further lines.
    writefile("bad.txt", "## SegWgCrs ##\n## ny ##\n-2\n");
    EXPECT_EXIT(
        {
            FILE* f = std::fopen("bad.txt", "r");
            s.read(f);
        },
        ExitedWithCode(1), structmsg("read: ny < -1"));
}

// Damaged counts: a slice count that its hy block or the rest of the stream does not back
// ends the read before anything is allocated for it (no overflow of ny + 2, no gigabytes
// of default slices).
TEST(CrsSegWgCrsTextDeathTest, UnbackedSliceCountsStop)
{
    ScopedTempDir tmp;
    SegWgCrs s;
    // ny boundaries are numbered from 0, so hy must hold ny + 1 values; an empty hy fits only ny =
    // -1. The second case, 10000000, would not overflow and is refused by this comparison alone.
    EXPECT_EXIT(s.read(input("2147483647\n0\n")), ExitedWithCode(1),
                structmsg("SegWgCrs: read: ny = 2147483647 with 0 values of hy"));
    EXPECT_EXIT(s.read(input("10000000\n0\n")), ExitedWithCode(1),
                structmsg("SegWgCrs: read: ny = 10000000 with 0 values of hy"));
    // A file cut after the second of three slices.
    SegWgCrs rib{demorib()};
    FILE* f = std::fopen("crs.txt", "w");
    ASSERT_NE(f, nullptr);
    rib.write(f);
    std::fclose(f);
    const std::string text = readfile("crs.txt");
    // The last heading starts slice 2. Cutting the text there leaves two complete slices, while ny
    // = 1 still announces three.
    const size_t third = text.rfind("## Waveguide ##");
    ASSERT_NE(third, std::string::npos);
    EXPECT_EXIT(s.read(input(text.substr(0, third), "cut.txt")), ExitedWithCode(1),
                structmsg("SegWgCrs: read: the stream ends before slice 2 of 3"));
    // The whole file still reads.
    f = input(text, "whole.txt");
    // The refused reads ran in child processes, so s is still a default object here and takes the
    // uncut text as usual.
    s.read(f);
    std::fclose(f);
    EXPECT_EQ(s.ny, 1);
    EXPECT_EQ(s(2).equal(rib(2)), 1);
}

}  // namespace

// Geometry blocks: sketches, index patches, profiles, section locations.

#include "tests/matlab/mltest.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

// Checks the geometry text of the generated MATLAB scripts by running one writer on a small
// hand-made structure and looking at what it prints. Each test hands a lambda to capture(), which
// supplies the FILE* and returns the written text; that text is compared whole, searched for a
// fragment, or read back into numbers with array(). Structures are built from slab(), which takes
// the boundaries and then one more index than boundaries, and from segmented containers whose
// boundary positions are set one by one. Expected values follow from the boundaries and indices by
// hand, so a changed input needs its expected text recomputed.
class MlGeo : public MlTest
{
};

// Values of the one-line array "<head>... ];" in a script.
std::vector<double> array(const std::string& s, const std::string& head)
{
    // A missing head and an empty array both give an empty vector, so callers compare with
    // non-empty values or check the size first.
    std::vector<double> v;
    size_t p = s.find(head);
    if (p == std::string::npos) return v;
    // The head has to include the opening bracket, as in "npn = [ ", because parsing starts right
    // behind it.
    p += head.size();
    size_t e = s.find("];", p);
    // Without a closing "];" e is npos and substr simply takes the rest of the text.
    std::istringstream in(s.substr(p, e - p));
    // Reading ends at the first token that is not a number, so an array broken over lines with
    // "..." would yield its first value only.
    double d;
    while (in >> d) v.push_back(d);
    return v;
}

// Three segments: cladding 1 with a core of index 2; the middle core is shifted.
SegWgStruct shiftedcore()
{
    // The argument counts the inner segments: 1 gives two boundaries hz(0) and hz(1) and three
    // segments 0 to 2, the outer two open-ended.
    SegWgStruct s(1);
    s.hz(0) = 0;
    s.hz(1) = 10;
    s(0) = slab({-1, 1}, {1, 2, 1});
    s(1) = slab({-0.5, 1.5}, {1, 2, 1});
    s(2) = slab({-1, 1}, {1, 2, 1});
    return s;
}

TEST_F(MlGeo, SketchOfSegmentedStructure)
{
    std::string got = capture([](FILE* f) { mlout_gengeoxz(f, shiftedcore(), -3, 3, -5, 15); });
    EXPECT_EQ(got,
              "% Geometry\n\n"
              "% Vertical discontinuities\nnvd = 4;\n"
              "vdbeg = [ -1 1 -1 1 ];\nvdend = [ -0.5 1.5 -0.5 1.5 ];\nvdpos = [ 0 0 10 10 ];\n\n"
              "% Horizontal discontinuities\nnhd = 6;\n"
              "hdbeg = [ -5 -5 0 0 10 10 ];\nhdend = [ 0 0 10 10 15 15 ];\nhdpos = [ -1 1 -0.5 1.5 -1 1 ];\n\n"
              "% Circular discontinuities\nncd = 0;\ncdrad = [ ];\ncdvp  = [ ];\ncdhp  = [ ];\n\n");
}

TEST_F(MlGeo, SketchSharedBoundariesAndUniformStructure)
{
    // Same boundaries, different core: the doubled boundaries give empty intervals that
    // are skipped, the core gives one piece; identical neighbours give none.
    SegWgStruct s(1);
    s.hz(0) = 0;
    s.hz(1) = 4;
    s(0) = slab({-1, 1}, {1, 2, 1});
    s(1) = slab({-1, 1}, {1, 3, 1});
    s(2) = slab({-1, 1}, {1, 3, 1});
    std::string got = capture([&](FILE* f) { mlout_gengeoxz(f, s, -2, 2, -1, 5); });
    // At z = 0 the core steps from 2 to 3 over -1 .. 1; at z = 4 both neighbours are identical,
    // which leaves the count at 1.
    EXPECT_NE(got.find("nvd = 1;\nvdbeg = [ -1 ];\nvdend = [ 1 ];\nvdpos = [ 0 ];\n"), std::string::npos) << got;

    // With 0 inner segments there is one boundary and two segments, and init() gives both the same
    // slab. Its boundaries at -1 and 1 separate equal indices, so they must not be drawn as
    // horizontal lines either.
    SegWgStruct u(0);
    u.hz(0) = 1;
    u.init(slab({-1, 1}, {1.5, 1.5, 1.5}));
    got = capture([&](FILE* f) { mlout_gengeoxz(f, u, -2, 2, 0, 2); });
    EXPECT_NE(got.find("nvd = 0;\nvdbeg = [ ];\nvdend = [ ];\nvdpos = [ ];\n"), std::string::npos) << got;
    EXPECT_NE(got.find("nhd = 0;\nhdbeg = [ ];\n"), std::string::npos) << got;

    // One segment: the horizontal pieces of its slab over the whole window.
    SegWgStruct one;
    one(0) = slab({0, 2}, {1, 3, 1});
    got = capture([&](FILE* f) { mlout_gengeoxz(f, one, -1, 3, -7, 7); });
    EXPECT_NE(got.find("nvd = 0;"), std::string::npos);
    EXPECT_NE(got.find("hdbeg = [ -7 -7 ];\nhdend = [ 7 7 ];\nhdpos = [ 0 2 ];\n"), std::string::npos) << got;
}

TEST_F(MlGeo, SketchOfCrossSection)
{
    // The slices are stacked along y here, and each slab describes the layers along x.
    SegWgCrs s(1);
    s.hy(0) = -2;
    s.hy(1) = 2;
    // The boundary at 0 lies between two layers of 1.45, so it is no discontinuity and does not
    // turn up in hdpos.
    s(0) = slab({0, 1}, {1.45, 1.45, 1});
    s(1) = slab({0, 0.5, 1}, {1.45, 1.45, 3.2, 1});
    s(2) = slab({0, 1}, {1.45, 1.45, 1});
    std::string got = capture([&](FILE* f) { mlout_gengeoxy(f, s, Rect(-1, -4, 2, 4)); });
    // Pieces at y = -2 and 2 over the core 0.5 .. 1; slices' extents from the window.
    EXPECT_EQ(array(got, "vdbeg = [ "), (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(array(got, "vdend = [ "), (std::vector<double>{1, 1}));
    EXPECT_EQ(array(got, "vdpos = [ "), (std::vector<double>{-2, 2}));
    // Slice by slice: 1 for the lower slice, 0.5 and 1 for the middle one, 1 for the upper one.
    // The three arrays hd* are parallel, so their order has to agree entry by entry.
    EXPECT_EQ(array(got, "hdpos = [ "), (std::vector<double>{1, 0.5, 1, 1}));
    EXPECT_EQ(array(got, "hdbeg = [ "), (std::vector<double>{-4, -2, -2, 2}));
    EXPECT_EQ(array(got, "hdend = [ "), (std::vector<double>{-2, 2, 2, 4}));
}

// Layers give two straight lines across the window, the upper one first: the VLAY centred at 3
// with width 2 gives 4 and 2, the HLAY centred at 0 with width 1 gives 0.5 and -0.5. The disk
// gives one circle and the ring two, of radius 3 and 3 - 1 = 2 about (1, 2). The RECT adds to none
// of the three counts.
TEST_F(MlGeo, SketchOfOverlay)
{
    OvlStruct o(1.0, 1.55);
    o.place(Overlay(DISK, 2.0, 2.0, 0.0, 5.0));
    o.place(Overlay(RECT, 2.0, Interval(0, 1), Interval(0, 1)));
    o.place(Overlay(VLAY, 1.5, 2.0, 3.0));
    o.place(Overlay(RING, 1.5, 3.0, 1.0, 1.0, 2.0));
    o.place(Overlay(HLAY, 1.5, 1.0, 0.0));
    std::string got = capture([&](FILE* f) { mlout_gengeoxz(f, o, -5, 5, 0, 10); });
    EXPECT_NE(got.find("nvd = 2;\nvdbeg = [ -5 -5 ];\nvdend = [ 5 5 ];\nvdpos = [ 4 2 ];\n"), std::string::npos)
        << got;
    EXPECT_NE(got.find("nhd = 2;\nhdbeg = [ 0 0 ];\nhdend = [ 10 10 ];\nhdpos = [ 0.5 -0.5 ];\n"),
              std::string::npos)
        << got;
    EXPECT_NE(got.find("ncd = 3;\ncdrad = [ 2 3 2 ];\ncdvp  = [ 0 1 1 ];\ncdhp  = [ 5 2 2 ];\n"), std::string::npos)
        << got;
}

// Patches are listed with x as the outer and z as the inner index, so npn reads 1 1 1 below the
// core, 2 3 2 through the three segments of the core, and 1 1 1 above it.
TEST_F(MlGeo, IndexPatchesOfSegmentedStructure)
{
    SegWgStruct s(1);
    s.hz(0) = 0;
    s.hz(1) = 10;
    s.init(slab({-1, 1}, {1, 2, 1}));
    // This replaces the middle slab after init() has filled all segments; in the other order
    // init() would overwrite it.
    s(1) = slab({-1, 1}, {1, 3, 1});
    std::string got = capture([&](FILE* f) { mlout_gengeorefindpatches(f, s); });
    // The outer patches reach 10 x (2 + 10) = 120 beyond the outermost boundaries.
    EXPECT_EQ(got,
              "% Refractive index patches\nnumnp = 9;\n"
              "npx0 = [ -121 -121 -121 -1 -1 -1 1 1 1 ];\n"
              "npx1 = [ -1 -1 -1 1 1 1 121 121 121 ];\n"
              "npz0 = [ -120 0 10 -120 0 10 -120 0 10 ];\n"
              "npz1 = [ 0 10 130 0 10 130 0 10 130 ];\n"
              "npn = [ 1 1 1 2 3 2 1 1 1 ];\n\n");

    // Permittivities become signed roots.
    SegWgStruct e = s;
    for (int i = 0; i < 3; ++i) {
        // With special set, the entries of n count as permittivities, hence the squares stored
        // below: 2 becomes 4 and is printed as 2 again.
        e(i).special = 1;
        for (int k = 0; k < 3; ++k) e(i).n(k) = e(i).n(k) * e(i).n(k);
    }
    // A negative permittivity has no real root, so the sign is kept outside: -9 is printed as -3.
    e(1).n(1) = -9;
    EXPECT_EQ(array(capture([&](FILE* f) { mlout_gengeorefindpatches(f, e); }), "npn = [ "),
              (std::vector<double>{1, 1, 1, 2, -3, 2, 1, 1, 1}));
}

// The margin is relative to the structure, again 10 x (2 + 10) = 120. An outer edge at +120
// measured from the origin would end the last x patch before its start at 501, which the checks x0
// < x1 and z0 < z1 catch.
TEST_F(MlGeo, IndexPatchesCoverStructuresAwayFromOrigin)
{
    // A structure far from the origin: no outer patch may run backwards over it.
    SegWgStruct s(1);
    s.hz(0) = 1000;
    s.hz(1) = 1010;
    s.init(slab({499, 501}, {1, 2, 1}));
    std::string got = capture([&](FILE* f) { mlout_gengeorefindpatches(f, s); });
    std::vector<double> x0 = array(got, "npx0 = [ "), x1 = array(got, "npx1 = [ ");
    std::vector<double> z0 = array(got, "npz0 = [ "), z1 = array(got, "npz1 = [ ");
    // A head that is not found comes back as an empty vector; the fatal check stops the test
    // before the loop indexes it.
    ASSERT_EQ(x0.size(), 9u);
    for (size_t k = 0; k < 9; ++k) {
        EXPECT_LT(x0[k], x1[k]) << k;
        EXPECT_LT(z0[k], z1[k]) << k;
    }
    EXPECT_EQ(x0[0], 499 - 120);
    EXPECT_EQ(x1[8], 501 + 120);
    EXPECT_EQ(z0[0], 1000 - 120);
    EXPECT_EQ(z1[8], 1010 + 120);

    // The same on the negative side, where an edge at -50 from the origin would lie behind the
    // first boundary. The margin is 10 x (1 + 4) = 50, so x starts at -250 and y ends at -248.
    SegWgCrs c(1);
    c.hy(0) = -302;
    c.hy(1) = -298;
    c.init(slab({-200, -199}, {1.45, 3.2, 1}));
    got = capture([&](FILE* f) { mlout_gengeorefindpatches(f, c); });
    EXPECT_NE(got.find("numnp = 9;\n"), std::string::npos) << got;
    x0 = array(got, "npx0 = [ ");
    x1 = array(got, "npx1 = [ ");
    std::vector<double> y0 = array(got, "npy0 = [ "), y1 = array(got, "npy1 = [ ");
    ASSERT_EQ(y0.size(), 9u);
    for (size_t k = 0; k < 9; ++k) {
        EXPECT_LT(x0[k], x1[k]) << k;
        EXPECT_LT(y0[k], y1[k]) << k;
    }
    EXPECT_EQ(x0[0], -200 - 50);
    EXPECT_EQ(y1[8], -298 + 50);
    EXPECT_EQ(array(got, "npn = [ "), (std::vector<double>{1.45, 1.45, 1.45, 3.2, 3.2, 3.2, 1, 1, 1}));
}

TEST_F(MlGeo, Profiles)
{
    // Two inner layers need three boundaries and four indices, the first and last index belonging
    // to the outer regions.
    Waveguide w = slab({-1, 0, 1}, {1, 2, 3, 1});
    EXPECT_EQ(capture([&](FILE* f) { mlout_geo(f, w, 0.5, 3.5); }),
              "% Waveguide geometry\nnlX = 2;\nbdX = [-1 0 1 ];\n\n% Refractive indices\nn = [1 2 3 1 ];\n\n"
              "% Bounds on field values\nminf = 0.5;\nmaxf = 3.5;\n\n");
    // The entries 1, 2, -4, 1 now count as permittivities and print as signed roots: 2 gives
    // 1.41421 and -4 gives -2.
    w.special = 1;
    w.n(2) = -4;
    EXPECT_NE(capture([&](FILE* f) { mlout_geo(f, w, 0, 1); }).find("n = [1 1.41421 -2 1 ];\n"), std::string::npos);

    // Each entry encodes its own position, for example n(2, 3) = 1 + 2 + 30 = 33, so a transposed
    // or shifted output cannot pass.
    Dmatrix n(3, 4);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) n(i, j) = 1 + i + 10 * j;
    WgCrs c(1, dv({0, 1}), 2, dv({-1, 0, 1}), 1.55, n);
    EXPECT_EQ(capture([&](FILE* f) { mlout_geo(f, c, -1, 1); }),
              "% Waveguide geometry\nnlY = 2;\nbdY = [\n-1 ...\n0 ...\n1 ...\n];\nnlX = 1;\nbdX = [\n0 ...\n1 ...\n];\n"
              "\n% Refractive indices\nn = [\n1 ...\n11 ...\n21 ...\n31 ;\n2 ...\n12 ...\n22 ...\n32 ;\n"
              "3 ...\n13 ...\n23 ...\n33 ;\n];\n\n% Bounds on field values\nminf = -1;\nmaxf = 1;\n\n");
    // The y-z profile takes the row of the single inner x layer, i = 1: 2, 12, 22, 32.
    EXPECT_EQ(capture([&](FILE* f) { mlout_geoyz(f, c, 0, 2); }),
              "% Waveguide geometry\nnlY = 2;\nbdY = [\n-1 ...\n0 ...\n1 ...\n];\n\n% Refractive indices\n"
              "n = [\n2 ...\n12 ...\n22 ...\n32 ...\n];\n\n% Bounds on field values\nminf = 0;\nmaxf = 2;\n\n");
}

// The index rows run over y, the columns over input, coupling and output section. Each entry is
// the plain mean over all x entries of that section, outer regions included: (1 + 2 + 1) / 3 =
// 1.33333, (1 + 3 + 1) / 3 = 1.66667 and, with two x layers, (1 + 4 + 1 + 1) / 4 = 1.75.
TEST_F(MlGeo, ThreeSegmentProfile)
{
    auto crs = [](Dvector hy, int nx, double core) {
        int ny = hy.nel - 1;
        Dmatrix n(nx + 2, ny + 2);
        for (int i = 0; i < nx + 2; ++i)
            for (int j = 0; j < ny + 2; ++j) n(i, j) = 1.0;
        // Only the first x layer gets the core index; a second one stays at 1 and enters the mean
        // as such.
        for (int j = 1; j <= ny; ++j) n(1, j) = core;
        Dvector hx(nx + 1);
        for (int i = 0; i <= nx; ++i) hx(i) = i;
        return WgCrs(nx, hx, ny, hy, 1.55, n);
    };
    // Input and output boundaries within 1e-8 of the coupling ones merge; the output
    // section has more x layers and still gives the mean over its own.
    WgCrs in = crs(dv({-1, 1}), 1, 2);
    // If 5e-9 were not absorbed, a sliver layer would appear and nlY would exceed 2.
    WgCrs cp = crs(dv({-1 + 5e-9, 0, 1}), 1, 3);
    WgCrs out = crs(dv({-1, 1 + 4e-9}), 2, 4);
    std::string got = capture([&](FILE* f) { mlout_iopropgeo(f, in, cp, out, 50, 0, 2); });
    EXPECT_EQ(got,
              "% Three segment coupler geometry\nnlZ = 1;\nbdZ = [ 0.0, 50];\nnlY = 2;\nbdY = [\n-1 ...\n0 ...\n"
              "1 ...\n];\n\n% Refractive indices\nn = [\n1 ...\n1 ...\n1 ;\n1.33333 ...\n1.66667 ...\n1.75 ;\n"
              "1.33333 ...\n1.66667 ...\n1.75 ;\n1 ...\n1 ...\n1 ;\n];\n\n"
              "% Bounds on field values\nminf = 0;\nmaxf = 2;\n\n");
}

TEST_F(MlGeo, CouplerInXZ)
{
    // Slabs a and b differ only over 0 .. 1 (2 against 3), since b splits the core at 0 and keeps
    // 2 below. As c equals a, the same single piece is expected at both ends of the coupling
    // segment.
    Waveguide a = slab({-1, 1}, {1, 2, 1}), b = slab({-1, 0, 1}, {1, 2, 3, 1}), c = slab({-1, 1}, {1, 2, 1});
    std::string got = capture([&](FILE* f) { mlout_l3scgeoxz_2(f, a, b, c, 25, -2, 2); });
    EXPECT_NE(got.find("% Waveguide geometry\nnlX1 = 1;\nbdX1 = [\n-1 ...\n1 ...\n];\n\n% Refractive indices\n"
                       "n1 = [\n1 ...\n2 ...\n1 ...\n];\nnlX2 = 2;\n"),
              std::string::npos)
        << got;
    EXPECT_NE(got.find("\n% Vertical discontinuities at z=0\nnvd0 = 1;\nvd0beg = [\n0 ...\n];\nvd0end = [\n1 ...\n];\n"
                       "nvdl = 1;\nvdlbeg = [\n0 ...\n];\nvdlend = [\n1 ...\n];\n\n"
                       "% Length of the coupling segment\nL = 25;\n\n"),
              std::string::npos)
        << got;
}

// The number of indices printed is one more than the boundary count: 2 gives three, 0 gives one.
TEST_F(MlGeo, SectionLocations)
{
    EXPECT_EQ(capture([](FILE* f) { mlout_Lsecgeo(f, -2, 2, 2, dv({-1, 1}), dv({1, 2, 1})); }),
              "% Section location\nx0 = -2;\nx1 = 2;\n\n% Crossed boundaries \nnbd = 2;\nbd = [-1 1 ];\n"
              "ri = [1 2 1 ];\n\n");
    EXPECT_EQ(capture([](FILE* f) { mlout_Lsecgeo(f, -2, 2, 0, dv({}), dv({1.5})); }),
              "% Section location\nx0 = -2;\nx1 = 2;\n\n% Crossed boundaries \nnbd = 0;\nbd = [];\nri = [1.5 ];\n\n");
    // The form with two end points takes x0, y0, x1, y1 but prints both x values first, and it
    // puts one array entry on each line.
    EXPECT_EQ(capture([](FILE* f) { mlout_Lsecgeo(f, 0.5, -3, 0.5, 3, 1, dv({0}), dv({1, 2})); }),
              "% section location\nx0 = 0.5;\nx1 = 0.5;\ny0 = -3;\ny1 = 3;\n\n% Crossed boundaries \nnbd = 1;\n"
              "bd = [ \n0\n];\nri = [ \n1\n2\n];\n\n");
    // A count of -1 leaves no indices either (-1 + 1 = 0), so both arrays have to come out empty.
    EXPECT_EQ(capture([](FILE* f) { mlout_Lsecgeo(f, 0, 0, 1, 1, -1, dv({}), dv({})); }),
              "% section location\nx0 = 0;\nx1 = 1;\ny0 = 0;\ny1 = 1;\n\n% Crossed boundaries \nnbd = -1;\n"
              "bd = [ \n];\nri = [ \n];\n\n");
}

}  // namespace

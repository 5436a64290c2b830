// Generated plot scripts run under GNU Octave (gnuplot toolkit): each test writes a small
// but complete script, runs it and checks the printed figure. Skipped without octave-cli.

#include "tests/matlab/mltest.h"
#include "tests/matlab/octavescripts.h"
#include "tests/octave.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

// Cross-section with a rectangular core and a field peaked in it.
WgCrs ridge()
{
    // The first index counts layers in x, bounded at 0 and 0.5, the second strips in y, bounded at
    // -1 and 1. Two bounds give three regions, hence 3 by 3, and the centre element (1, 1) is the
    // core.
    Dmatrix n(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) n(i, j) = 1.45;
    n(2, 0) = n(2, 1) = n(2, 2) = 1.0;
    n(1, 1) = 3.2;
    return WgCrs(1, dv({0, 0.5}), 1, dv({-1, 1}), 1.55, n);
}

// Samples a Gaussian centred at x = 0.25, y = 0, the middle of ridge()'s core. On the 9 by 11 mesh
// over -0.5..1 and -2..2 sample (4, 5) falls exactly there: -0.5 + 1.5 * 4 / 8 = 0.25 and -2 + 4 *
// 5 / 10 = 0, so the largest element is amp itself. nx and ny must be at least 2, as the step
// divides by nx - 1 and ny - 1.
Dmatrix peak(int nx, int ny, double x0, double x1, double y0, double y1, double amp)
{
    Dmatrix m(nx, ny);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            double x = x0 + (x1 - x0) * i / (nx - 1), y = y0 + (y1 - y0) * j / (ny - 1);
            m(i, j) = amp * std::exp(-(x - 0.25) * (x - 0.25) * 8 - y * y);
        }
    return m;
}

TEST_F(OctaveScripts, CrossSectionContourFigure)
{
    // The switch has to be on before script() calls the writers, since run() looks for a figure
    // that the script prints itself.
    Mlop_Print = 1;
    const Rect disp(-0.5, -2, 1, 2);
    script("tEYc00.m", "Mode profile", [&](FILE* f, char* name) {
        mlout_meshxy(f, disp, 9, 11);
        mlout_fld(f, 9, 11, EY, peak(9, 11, -0.5, 1, -2, 2, 1.0));
        mlout_geo(f, ridge(), 0, 1);
        mlout_contour(name, f, EY, SQR);
        mlout_annotatezpos(f, 12.5);
        mlout_print(f, name, 'e');
    });
    EXPECT_EQ(run("tEYc00.m", "tEYc00.eps"), "");
}

TEST_F(OctaveScripts, CrossSectionOverviewOfUniformStructure)
{
    // One index everywhere: the shading stays finite (white).
    Mlop_Print = 1;
    SegWgCrs s(1);
    s.hy(0) = -1;
    s.hy(1) = 1;
    s.init(slab({0, 1}, {1.5, 1.5, 1.5}));
    script("n00.m", "2D waveguide cross section", [&](FILE* f, char* name) {
        mlout_gengeoxy(f, s, Rect(-1, -2, 2, 2));
        mlout_windowxy(f, -1, 2, -2, 2);
        mlout_gengeorefindpatches(f, s);
        mlout_wgcrsoverview(name, f);
        mlout_print(f, name, 'e');
    });
    // Scaling by an index range of zero would give NaN, which isfinite catches. get returns a cell
    // array only for more than one patch, so cell2mat also relies on several being drawn.
    EXPECT_EQ(run("n00.m", "n00.eps", "c = get(findobj(gcf, 'type', 'patch'), 'facecolor'); "
                           "assert(all(isfinite(cell2mat(c(:)))));"), "");
}

TEST_F(OctaveScripts, CrossSectionImageSurfaceAndSections)
{
    Mlop_Print = 1;
    const Rect disp(-0.5, -2, 1, 2);
    WgCrs wg = ridge();
    Dmatrix fld = peak(9, 11, -0.5, 1, -2, 2, 2.0);
    script("tEYi00.m", "Mode profile", [&](FILE* f, char* name) {
        mlout_meshxy(f, disp, 9, 11);
        mlout_fld(f, 9, 11, EY, fld);
        mlout_gengeoxy(f, SegWgCrs(wg), disp);
        mlout_image(name, f, EY, MOD, 0, 2);
        mlout_lincolormap(f);
        mlout_print(f, name, 'e');
    });
    EXPECT_EQ(run("tEYi00.m", "tEYi00.eps"), "");

    // Lit surface with two sections drawn on it; zero bounds are widened.
    script("tEYf00.m", "Mode profile", [&](FILE* f, char* name) {
        mlout_geo(f, wg, 0, 0);
        mlout_meshxy(f, disp, 9, 11);
        mlout_fld(f, 9, 11, EY, fld);
        Dvector s0(5), s1(5);
        // The section values are a ramp from 0 to 0.4, not samples of fld. The two lines cross at
        // (0.25, 0), where fld has its peak.
        for (int k = 0; k < 5; ++k) s0(k) = s1(k) = 0.1 * k;
        mlout_sec(f, -0.5, 0, 1, 0, 5, EY, '0', '0', s0);
        mlout_sec(f, 0.25, -2, 0.25, 2, 5, EY, '0', '1', s1);
        mlout_fancy(name, f, EY, 2);
        // 'p' goes with the .png name given to run(), as 'e' goes with .eps; change both together.
        mlout_print(f, name, 'p');
    });
    EXPECT_EQ(run("tEYf00.m", "tEYf00.png"), "");

    // Sections along a horizontal line through the core.
    script("tEYh00.m", "Mode profile", [&](FILE* f, char* name) {
        mlout_geo(f, wg, 0, 2);
        // The line x = 0.25 passes through the layer 0..0.5, so the borders -1, 1 and the indices
        // 1.45, 3.2, 1.45 repeat row 1 of ridge().
        mlout_Lsecgeo(f, 0.25, -2, 0.25, 2, 2, dv({-1, 1}), dv({1.45, 3.2, 1.45}));
        Dvector v(5), p(5);
        for (int k = 0; k < 5; ++k) {
            p(k) = -2 + k;
            v(k) = 2 - std::fabs(p(k));
        }
        mlout_sec1D(f, EY, '0', '0', ' ', ' ', 5, v, p);
        mlout_Lsecplot(name, f, 'h', 0, 2, EY, 2, 1);
        mlout_print(f, name, 'e');
    });
    EXPECT_EQ(run("tEYh00.m", "tEYh00.eps"), "");
}

// x-z structure: a slab core that steps sideways at z = 5.
SegWgStruct step()
{
    // One border at z = 5 parts two segments, so both s(0) and s(1) must be set. The core keeps
    // its width of 1 and moves from -0.5..0.5 to 0..1.
    SegWgStruct s(0);
    s.hz(0) = 5;
    s(0) = slab({-0.5, 0.5}, {1, 2, 1});
    s(1) = slab({0, 1}, {1, 2, 1});
    return s;
}

// Works from the sample indices, not from coordinates, and takes both signs: with amp 1, m(0, 2) =
// sin(1.4) = 0.985 and m(0, 5) = sin(3.5) = -0.351.
Dmatrix wave(int nx, int nz, double amp)
{
    Dmatrix m(nx, nz);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j) m(i, j) = amp * std::cos(0.4 * i) * std::sin(0.7 * j);
    return m;
}

TEST_F(OctaveScripts, FieldImageWithContoursAndOverview)
{
    Mlop_Print = 1;
    Mlop_Contour = 1;
    script("fEy00I.m", "Interference field", [&](FILE* f, char* name) {
        mlout_gengeoxz(f, step(), -2, 2, 0, 10);
        mlout_meshxz(f, -2, 2, 9, 0, 10, 12);
        mlout_fld(f, 9, 12, EY, wave(9, 12, 1.5));
        mlout_genimage(EY, ORG, name, "Ey", f);
        mlout_magcolormap(f);
        mlout_print(f, name, 'e');
    });
    EXPECT_EQ(run("fEy00I.m", "fEy00I.eps"), "");

    // Index overview of a structure far from the origin.
    SegWgStruct far = step();
    // The window 298..302 follows the shifted borders. Its area is 4 * 10 = 40, the sum expected
    // below: the segments add (1.5 + 1 + 1.5) * 5 = 20 and (2 + 1 + 1) * 5 = 20. An overlap would
    // raise the sum, a gap lower it. The plot has z along its horizontal axis, so xdata holds z
    // and ydata holds x.
    far.xtranslate(300);
    script("n01.m", "2D refractive index profile", [&](FILE* f, char* name) {
        mlout_gengeoxz(f, far, 298, 302, 0, 10);
        mlout_windowxz(f, 298, 302, 0, 10);
        mlout_gengeorefindpatches(f, far);
        mlout_refindoverview(name, f);
        mlout_print(f, name, 'e');
    });
    // The patches tile the window once.
    EXPECT_EQ(run("n01.m", "n01.eps", "p = findobj(gcf, 'type', 'patch'); a = 0; for k = 1:numel(p) "
                           "zd = get(p(k), 'xdata'); xd = get(p(k), 'ydata'); "
                           "a = a + max(min(max(zd), 10) - max(min(zd), 0), 0) * "
                           "max(min(max(xd), 302) - max(min(xd), 298), 0); end; assert(abs(a - 40) < 1e-9);"), "");
}

TEST_F(OctaveScripts, MovieFramesAndLitSurfaceMovie)
{
    Mlop_Print = 1;
    script("aEy00M.m", "Interference animation", [&](FILE* f, char* name) {
        mlout_gengeoxz(f, step(), -2, 2, 0, 10);
        mlout_meshxz(f, -2, 2, 7, 0, 10, 9);
        mlout_fld(f, 7, 9, EY, wave(7, 9, 1.0));
        // Both mlout_fld calls write EY, so the first field has to be stored as the real part
        // before the second replaces it.
        mlout_fldtore(f, EY);
        mlout_fld(f, 7, 9, EY, wave(7, 9, 0.5));
        mlout_fldtoim(f, EY);
        // No mlout_print follows, because the movie code prints its own frames, numbered from 0:
        // two frames give _f0 and _f1.
        mlout_genmovie(EY, name, "Ey", f, 2, 0.5, 1.2, 1.0);
    });
    // Printed frames; Octave has no video writer: the script says so and goes on.
    EXPECT_EQ(runqt("aEy00M.m", "aEy00M_f0.png", "disp('after the video');"), "");
    EXPECT_TRUE(nonemptyfile("aEy00M_f1.png"));
    const std::string log = readfile("gui.log");
    const size_t note = log.find("aEy00M: no video writer in this client, video file skipped\n");
    EXPECT_NE(note, std::string::npos) << log;
    EXPECT_LT(note, log.find("after the video"));

    // Lit surface movie of one frame of a vanishing field: the zero amplitude is widened.
    // Without the print option the video lines stay comments, and the one frame is not
    // replayed (Octave's movie refuses a single frame).
    Mlop_Print = 0;
    script("faEy00M.m", "Interference animation", [&](FILE* f, char* name) {
        mlout_meshxz(f, -2, 2, 7, 0, 10, 9);
        // mlout_0fld is given no size here, so it has to come after the mesh.
        mlout_0fld(f, EY);
        mlout_fldtore(f, EY);
        mlout_0fld(f, EY);
        mlout_fldtoim(f, EY);
        // The four values are split over two border lines, with starts 0 and 2 and counts 2 and 2.
        // The first line runs along x = 0.5 from z = 0 to 5, the second along x = -0.5 from z = 5
        // to 10.
        Cvector bf(4);
        mlout_bddata(f, EY, 2, iv({0, 2}), iv({2, 2}), bf, dv({0.5, -0.5}), dv({0, 5}), dv({0.5, -0.5}),
                     dv({5, 10}));
        mlout_genfmovie(EY, name, "Ey", f, 2, 1, 0.5, 1.2, 0.0);
    });
    // With printing off the script leaves no picture, so the appended commands first test the
    // captured frame in M and then print the file that runqt() is given.
    EXPECT_EQ(runqt("faEy00M.m", "faEy00M.png", "assert(numel(M) == 1 && all(size(M(1).cdata) > 1)); " +
                                                    octaveprint("faEy00M.png")),
              "");
    EXPECT_FALSE(fileexists("faEy00M_f0.png"));
}

TEST_F(OctaveScripts, LitSurfaceOfZeroField)
{
    Mlop_Print = 1;
    script("fSz00F.m", "Interference field", [&](FILE* f, char* name) {
        mlout_meshxz(f, -2, 2, 7, 0, 10, 9);
        mlout_0fld(f, SZ);
        Dvector bf(3);
        bf.init(0.0);
        mlout_bddata(f, SZ, 1, iv({0}), iv({3}), bf, dv({0.5}), dv({0}), dv({0.5}), dv({10}));
        mlout_fancy(name, "Sz", f, SZ, 1);
        mlout_print(f, name, 'p');
    });
    EXPECT_EQ(run("fSz00F.m", "fSz00F.png"), "");
}

TEST_F(OctaveScripts, CrossSectionSurfaceAndSixPanels)
{
    Mlop_Print = 1;
    const Rect disp(-0.5, -2, 1, 2);
    Dmatrix fld = peak(9, 11, -0.5, 1, -2, 2, 1.0);
    script("tEYs00.m", "Mode profile", [&](FILE* f, char* name) {
        mlout_geo(f, ridge(), 0, 1);
        mlout_meshxy(f, disp, 9, 11);
        mlout_fld(f, 9, 11, EY, fld);
        mlout_surface(name, f, EY, MOD);
        mlout_print(f, name, 'p');
    });
    EXPECT_EQ(run("tEYs00.m", "tEYs00.png"), "");

    // Six panels; the magnetic field vanishes.
    script("tACM00.m", "Mode profile", [&](FILE* f, char* name) {
        mlout_meshxy(f, disp, 9, 11);
        mlout_fld(f, 9, 11, EX, fld);
        mlout_fld(f, 9, 11, EY, fld);
        // The zero fields use the xy variant to go with mlout_meshxy, and all six components are
        // written before mlout_acmfile.
        mlout_0fldxy(f, EZ);
        mlout_0fldxy(f, HX);
        mlout_0fldxy(f, HY);
        mlout_0fldxy(f, HZ);
        mlout_acmfile(name, f, 0, 1, 0, 0);
        mlout_print(f, name, 'e');
    });
    EXPECT_EQ(run("tACM00.m", "tACM00.eps"), "");
}

TEST_F(OctaveScripts, CouplerImages)
{
    Mlop_Print = 1;
    Waveguide a = slab({-1, 1}, {1, 2, 1}), b = slab({-1, 0, 1}, {1, 2, 3, 1});
    script("cSz00.m", "Three segment coupler", [&](FILE* f, char* name) {
        mlout_l3scgeoxz_2(f, a, b, a, 4, -2, 2);
        mlout_meshxz(f, -2, 2, 9, -2, 6, 12);
        Dmatrix m = wave(9, 12, 1.0);
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 12; ++j) m(i, j) *= m(i, j);
        mlout_fld(f, 9, 12, SZ, m);
        mlout_1Dl3scimage(name, f);
        mlout_print(f, name, 'e');
    });
    EXPECT_EQ(run("cSz00.m", "cSz00.eps"), "");

    // hy.nel borders give hy.nel + 1 strips, of which the first and last stay at index 1. With hy
    // = {-1, 0, 2} the matrix is 3 by 4 and the core fills (1, 1) and (1, 2); with {-1, 1} it is
    // (1, 1) alone.
    auto crs = [](Dvector hy, double core) {
        Dmatrix n(3, hy.nel + 1);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < hy.nel + 1; ++j) n(i, j) = (i == 1 && j > 0 && j < hy.nel) ? core : 1.0;
        return WgCrs(1, dv({0, 1}), hy.nel - 1, hy, 1.55, n);
    };
    script("pSz01.m", "Three segment propagation", [&](FILE* f, char* name) {
        mlout_iopropgeo(f, crs(dv({-1, 1}), 2), crs(dv({-1, 0, 2}), 2.5), crs(dv({0, 2}), 2), 10, 0, 1);
        mlout_meshyz(f, -3, 3, 7, -5, 15, 9);
        mlout_fld(f, 7, 9, SZ, wave(7, 9, 1.0));
        mlout_iopropimage(name, f);
        mlout_print(f, name, 'e');
    });
    EXPECT_EQ(run("pSz01.m", "pSz01.eps"), "");
}

TEST_F(OctaveScripts, PropagationImageOfZeroField)
{
    Mlop_Print = 1;
    Dmatrix n(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) n(i, j) = (j == 1) ? 2.0 : 1.0;
    WgCrs wg(1, dv({0, 1}), 1, dv({-1, 1}), 1.55, n);
    script("pSz00.m", "Propagation", [&](FILE* f, char* name) {
        mlout_geoyz(f, wg, 0, 1);
        mlout_meshyz(f, -3, 3, 7, 0, 20, 9);
        // The axis letters are given because this mesh is y-z; the calls without them go with x-z
        // meshes.
        mlout_0fld(f, SZ, 'y', 'z');
        mlout_propimage(name, f);
        mlout_print(f, name, 'e');
    });
    // A zero field has equal extremes, so diff(caxis) is positive only if the colour limits were
    // set apart.
    EXPECT_EQ(run("pSz00.m", "pSz00.eps", "assert(diff(caxis) > 0);"), "");
}

TEST_F(OctaveScripts, SlabProfileAndSections)
{
    Mlop_Print = 1;
    // A slab far from the origin: the outer bands must not cover the core.
    Waveguide w = slab({199, 200, 201}, {1.45, 2, 3, 1});
    // Inside the window 198..202 the four bands are 1 wide, which gives the 4 expected below. A
    // last band running backwards from 201 to, say, 100 would count 201 - 198 = 3 instead of 1 and
    // raise the sum to 6.
    script("n02.m", "Waveguide profile", [&](FILE* f, char* name) {
        mlout_geo(f, w, 1.45, 3);
        mlout_refindplot(name, f, Interval(198, 202));
        mlout_print(f, name, 'e');
    });
    // The bands tile the window once: none runs backwards over the others.
    EXPECT_EQ(run("n02.m", "n02.eps", "p = findobj(gcf, 'type', 'patch'); w = 0; for k = 1:numel(p) "
                           "xd = get(p(k), 'xdata'); assert(all(isfinite(get(p(k), 'facecolor')))); "
                           "w = w + max(min(max(xd), 202) - max(min(xd), 198), 0); end; "
                           "assert(abs(w - 4) < 1e-9);"), "");

    // Sections of a vanishing field through a uniform slab.
    Waveguide u = slab({-1, 1}, {1.5, 1.5, 1.5});
    script("tTEEy00L.m", "Mode profile", [&](FILE* f, char* name) {
        mlout_geo(f, u, 0, 0);
        mlout_Lsecgeo(f, -2, 2, 2, dv({-1, 1}), dv({1.5, 1.5, 1.5}));
        Dvector v(3), p = dv({-2, 0, 2});
        v.init(0.0);
        mlout_sec(f, EY, '0', '0', ' ', ' ', 3, v, p);
        mlout_Lsecplot(name, f, EY, ORG, 2, 1);
        mlout_print(f, name, 'e');
    });
    // The zero field could leave the axis without height, and the uniform slab the shading without
    // an index range; the asserts cover both.
    EXPECT_EQ(run("tTEEy00L.m", "tTEEy00L.eps", "assert(diff(ylim) > 0); c = get(findobj(gcf, 'type', 'patch'), 'facecolor'); "
                                "assert(all(isfinite(cell2mat(c(:)))));"), "");
}

}  // namespace

namespace {

// The frame player runs three numbered frame scripts, one after another, and plays them.
TEST_F(OctaveScripts, FramePlayerRunsItsFrames)
{
    for (int k = 0; k < 3; ++k) {
        char frame[16];
        snprintf(frame, sizeof frame, "frameE%02d.m", k);
        FILE* f = fopen(frame, "w");
        ASSERT_NE(f, nullptr);
        // Each frame leaves a mark that the player must have run it.
        fprintf(f, "figure; plot([0 1], [0 %d]); fclose(fopen('ran%02d.txt', 'w'));\n", k + 1, k);
        // Closed before the player runs, so that the text buffered by fprintf is in the file when
        // Octave reads it.
        fclose(f);
    }
    // A writable array, because mlout_play counts the number in the name up in place: from
    // frameE00, three frames end at frameE02. The lambda ignores the name that script() passes and
    // uses this one.
    char name[16] = "frameE00";
    script("playE.m", "Mode interference", [&](FILE* f, char*) { mlout_play(f, name, 3); });
    EXPECT_STREQ(name, "frameE02");
    EXPECT_EQ(runqt("playE.m", "playE.png", "assert(numel(M) == 3); " + octaveprint("playE.png")), "");
    for (const char* mark : {"ran00.txt", "ran01.txt", "ran02.txt"})
        EXPECT_TRUE(std::ifstream(mark).good()) << mark;
}

}  // namespace

// Field viewer scripts: the head lines, the structure of the body (local functions,
// controls, axis letters, the cross-section variant), and plane viewers run under GNU
// Octave with the qt toolkit on a virtual display, driven through their controls.

#include "tests/matlab/mltest.h"
#include "tests/octavegui.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Checks the generated field viewers in two ways: as text, and by running them in Octave. The text
// tests capture the head and body writers and search them for lines, local functions and controls.
// The GUI tests write a complete script into a file with planeviewer() or by hand, then pass
// Octave statements to OctaveGui::run(), which open the viewer, press its controls and assert on
// its globals and graphics objects. An empty string from run() means that all assertions held;
// otherwise it holds the failure and the log. The script file has to be closed before run() is
// called, and its name must be that of the function inside.
std::string headtext(const std::function<void(FILE*)>& w)
{
    return capture(w, "head.m");
}

int count(const std::string& s, const std::string& what)
{
    // The search resumes one character after each hit, so overlapping matches would be counted
    // too.
    int n = 0;
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

// Names of the local functions in the order of the file.
std::vector<std::string> localfunctions(const std::string& s)
{
    std::vector<std::string> v;
    for (std::size_t p = s.find("\nfunction "); p != std::string::npos; p = s.find("\nfunction ", p + 1)) {
        // The pattern, newline included, is 10 characters long, so b is the start of the name. It
        // ends at the parameter list or, for a function without one, at the end of the line. A
        // function on the very first line has no newline before it and is not listed.
        std::size_t b = p + 10, e = s.find_first_of("(\n", b);
        v.push_back(s.substr(b, e - b));
    }
    return v;
}

class MlViewer : public MlTest
{
};

TEST_F(MlViewer, HeadLines)
{
    const std::string h = headtext([](FILE* f) { mlout_viewertop(f, "fld00A", TE, 1.55); });
    EXPECT_EQ(h,
              "% fld00A.m\n% Plovek field solution, viewer GUI\nfunction fld00A\n\nclose all; clear global;\n\n"
              "% Polarisation\npol = 'TE';\n% Wavelength\nlambda = 1.55;\n\n% Field and structure data\n"
              "global nvd vdbeg vdend vdpos nhd hdbeg hdend hdpos n;\nglobal ncd cdrad cdvp cdhp;\n"
              "global xbeg xend numx x zbeg zend numz z;\n"
              "global Ex_re Ex_im Ey_re Ey_im Ez_re Ez_im;\nglobal Hx_re Hx_im Hy_re Hy_im Hz_re Hz_im;\n\n");

    // A non-zero last argument gives 'vM' whatever the polarization, for TM with 1 as for TE with
    // 2. With 0 or no such argument the polarization decides, and a value outside the enumeration
    // falls back to 'TE'.
    struct Case {
        std::function<void(FILE*)> w;
        const char* pol;
    } cases[] = {
        {[](FILE* f) { mlout_viewertop(f, "v", TM, 1.0); }, "pol = 'TM';\n"},
        {[](FILE* f) { mlout_viewertop(f, "v", TM, 1.0, 1); }, "pol = 'vM';\n"},
        {[](FILE* f) { mlout_viewertop(f, "v", TE, 1.0, 2); }, "pol = 'vM';\n"},
        {[](FILE* f) { mlout_viewertop(f, "v", TM, 1.0, 0); }, "pol = 'TM';\n"},
        {[](FILE* f) { mlout_viewertop(f, "v", static_cast<Polarization>(5), 1.0); }, "pol = 'TE';\n"},
        {[](FILE* f) { mlout_viewertop(f, "v", 'y', 'z', TE, 1.0, 1); }, "pol = 'vM';\n"},
        {[](FILE* f) { mlout_viewertopxy(f, "v", TM, 1.0); }, "pol = 'TM';\n"},
        {[](FILE* f) { mlout_viewertopxy(f, "v", static_cast<Polarization>(5), 1.0); }, "pol = 'TE';\n"},
    };
    for (const Case& c : cases) EXPECT_NE(headtext(c.w).find(c.pol), std::string::npos) << c.pol;

    // The wavelength is printed with ten significant digits, more than the default six of a
    // stream.
    EXPECT_NE(headtext([](FILE* f) { mlout_viewertop(f, "v", TE, 1.0 / 3.0); }).find("lambda = 0.3333333333;\n"),
              std::string::npos);

    // The axis letters replace x and z in the mesh globals, so 'y', 'z' must declare ybeg .. y.
    const std::string yz = headtext([](FILE* f) { mlout_viewertop(f, "v", 'y', 'z', TE, 1.0, 0); });
    EXPECT_NE(yz.find("global ybeg yend numy y zbeg zend numz z;\n"), std::string::npos) << yz;

    const std::string xy = headtext([](FILE* f) { mlout_viewertopxy(f, "prf00A", TE, 1.55); });
    EXPECT_NE(xy.find("% prf00A.m\n% Plovek ZIVAZ mode profile, viewer GUI\nfunction prf00A\n"), std::string::npos);
    EXPECT_NE(xy.find("global xbeg xend numx x ybeg yend numy y;\n"), std::string::npos);
    // The cross-section head declares no circle data, in line with the body, which must not refer
    // to cdrad.
    EXPECT_EQ(xy.find("ncd"), std::string::npos);
}

// Both variants go through the same loops where they share a rule; the differences of the
// cross-section variant are then checked one by one.
TEST_F(MlViewer, BodyStructure)
{
    const std::string plane = capture([](FILE* f) { mlout_fldviewer(f, "fld00A"); });
    const std::string xy = capture([](FILE* f) { mlout_fldviewerxy(f, "prf00A"); });
    for (const std::string* s : {&plane, &xy}) {
        // Characters outside ASCII could be read differently depending on the client's encoding.
        EXPECT_TRUE(isascii7(*s));
        // The imaginary unit i is never overwritten by a loop.
        EXPECT_EQ(s->find("for i "), std::string::npos);
        // Expressions such as Ex_re+i*Ex_im in the callbacks rely on i being the imaginary unit,
        // so a loop variable of that name would change the fields without any error.
        EXPECT_EQ(s->find("for i="), std::string::npos);
        // Every local function is introduced by its comment line, none is closed by "end".
        for (std::size_t p = s->find("\nfunction "); p != std::string::npos; p = s->find("\nfunction ", p + 1)) {
            // p is the newline that ends the line above the function. Searching back from p - 1
            // finds the newline before that line, so lb + 1 is its first character, where the 12
            // characters "% Callback: " have to stand.
            std::size_t lb = s->rfind('\n', p - 1);
            EXPECT_EQ(s->compare(lb + 1, 12, "% Callback: "), 0) << s->substr(lb + 1, p - lb);
        }
    }

    const std::vector<std::string> pf = localfunctions(plane);
    const std::vector<std::string> want = {
        "cbf_zfld", "cbf_xfld", "cbf_sxpl", "cbf_sypl", "cbf_szpl", "cbf_wpl", "cbf_fldpl", "cbf_fldmpl",
        "cbf_fldqpl", "cbf_timep", "cbf_annp", "cbf_hxpl", "cbf_hypl", "cbf_hzpl", "cbf_expl", "cbf_eypl",
        "cbf_ezpl", "cbf_npl", "clbf_crossh", "clbf_contour", "updateplot", "cbf_play", "cbf_crosssec"};
    // The order counts as well as the names, so a new callback has to be added to the list at its
    // place in the script.
    EXPECT_EQ(pf, want);
    std::vector<std::string> wantxy = want;
    wantxy[0] = "cbf_yfld";
    // Positions 2 and 3 are cbf_sxpl and cbf_sypl: the cross-section variant keeps only the z
    // component of the power flow. Those two missing buttons are also the difference between 28
    // and 26 controls.
    wantxy.erase(wantxy.begin() + 2, wantxy.begin() + 4);
    EXPECT_EQ(localfunctions(xy), wantxy);

    // 28 (26) visible controls and the hidden one that measures the row height.
    EXPECT_EQ(count(plane, "uicontrol("), 29);
    EXPECT_EQ(count(xy, "uicontrol("), 27);
    EXPECT_EQ(count(xy, "'Sx'"), 0);
    EXPECT_EQ(count(xy, "cdrad"), 0);
    EXPECT_NE(xy.find("uc_yf"), std::string::npos);
    EXPECT_NE(xy.find("csf_yaw"), std::string::npos);
    EXPECT_NE(xy.find("'View & set y-position'"), std::string::npos);
    EXPECT_NE(xy.find("% Callback: input y-coordinate \n"), std::string::npos);
    // contourc takes the coordinates of the columns first, so y, the horizontal axis here, comes
    // before x.
    EXPECT_NE(xy.find("cm = contourc(y, x, pl_fld, [lv, lv]);"), std::string::npos);
    // This is the z component of half the real part of E x H*, which is why the imaginary parts of
    // H enter with a minus sign.
    EXPECT_NE(plane.find("Sz=0.5*real((Ex_re+i*Ex_im).*(Hy_re-i*Hy_im)-(Ey_re+i*Ey_im).*(Hx_re-i*Hx_im)); "),
              std::string::npos);
    EXPECT_NE(plane.find("'Name', 'fld00A, field section'"), std::string::npos);
    // The animation's 30 frames, preallocated as both clients run it.
    for (const std::string* s : {&plane, &xy})
        EXPECT_NE(s->find("set(fgr, 'CurrentAxes', axs);\nmsp = repmat(struct('cdata', [], 'colormap', []), 1, 30);\n"
                          "tt = zeros(1, 30);\n"),
                  std::string::npos);

    // MATLAB refuses equal colour limits (Octave widens them silently, so the GUI tests
    // cannot see it): the first image and the colour bar take the widened range.
    for (const std::string* s : {&plane, &xy}) {
        // The second assignment uses the lv0 that was just lowered, so equal limits of 0 become -1
        // and 1, one unit to each side.
        const std::size_t w = s->find("if lv0 >= lv1, lv0 = lv0-1.0; lv1 = lv0+2.0; end\n");
        // The position found here is where the search for the image starts further down, so a
        // missing line has to end the test.
        ASSERT_NE(w, std::string::npos);
        // The search from 0 finds the first imagesc of the whole script; no image may be drawn
        // before the range is widened.
        EXPECT_LT(w, s->find("imagesc(", 0));
        EXPECT_NE(s->find("pl_img = imagesc(", w), std::string::npos);
        EXPECT_NE(s->find("clb_img = imagesc([0 1], rge, [rge',rge'], [lv0, lv1]);"), std::string::npos);
        EXPECT_NE(s->find("'YLim', [lv0 lv1]"), std::string::npos);
    }
}

// The first letter is the vertical axis, the second the horizontal one. Data variables, labels and
// titles take the new letters, while the names of controls, callbacks and tooltips keep x for the
// vertical axis. Field components such as 'Ex' are not renamed either.
TEST_F(MlViewer, OtherAxisLetters)
{
    const std::string s = capture([](FILE* f) { mlout_fldviewer(f, "v", 'y', 'z'); });
    for (const char* want :
         {"global chh chv chy chz;", "chy = yend; chz = zend;", "pl_img = imagesc(z, y, pl_fld, [lv0, lv1]);",
          "ylabel('y [\\mum]'", "'(y, z) |'", "uc_xl", "uc_xf", "uc_zl", "uc_zf", "'View & set x-position'",
          "'View & set z-position'", "'y/um'", "function cbf_xfld", "function cbf_zfld", "csf_xaw", "csf_zaw",
          "dx = yend-ybeg; dz = zend-zbeg;", "sprintf('y = %.5g \\\\mum', chy)", "'Ex'", "cbf_sxpl"})
        EXPECT_NE(s.find(want), std::string::npos) << want;
    // A leftover chx or xbeg would refer to a global that the head for these letters never
    // declares.
    EXPECT_EQ(s.find("chx"), std::string::npos);
    EXPECT_EQ(s.find("xbeg"), std::string::npos);
}

// ---------------------------------------------------------------------------------------
// Viewers under Octave with the qt toolkit on a virtual display.

class OctaveGui : public MlTest
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and googletest then leaves out the test body, so a machine
        // without these programs reports a skip and not a failure.
        if (!haveoctavegui()) GTEST_SKIP() << "xvfb-run or octave not on PATH";
        MlTest::SetUp();
    }

    // Runs the checking statements in Octave; they print the file figure, or the
    // current figure is printed after them. "" on success, else what failed and the log.
    std::string run(const std::string& code, const std::string& figure = "") { return runoctavegui(code, figure); }
};

// Segment 0 (z < 0) a slab with a core of 2 in cladding 1.5 over |x| < 1, segment 1 air.
SegWgStruct facet()
{
    // With 0 inner segments there is a single boundary, the facet at z = 0. Air differs from the
    // cladding as well as from the core, so the facet is an index step at every x, also outside
    // the core; the section tests rely on this.
    SegWgStruct s(0);
    s.hz(0) = 0.0;
    s(0) = slab({-1, 1}, {1.5, 2.0, 1.5});
    s(1) = slab({-1, 1}, {1.0, 1.0, 1.0});
    return s;
}

// A plane viewer over x in [-2, 2], z in [-1, 3] of a TE field exp(-x^2) exp(-i 3 z)
// (amplitude amp; 0 writes an unsolved field).
void planeviewer(const char* name, Polarization p, int vm, double amp, const SegWgStruct& s)
{
    // The counts differ so that swapped dimensions show up. The z step is 4 / 50 = 0.08, which
    // puts the samples next to the facet at -0.04 and 0.04 and none on it.
    const int nx = 41, nz = 51;
    char fn[32];
    // Octave finds the viewer by its file name, so the file and the function in it are named
    // alike.
    snprintf(fn, sizeof fn, "%s.m", name);
    FILE* f = fopen(fn, "w+");
    // A fatal assertion only returns from this helper, which must therefore be void; the calling
    // test carries on.
    ASSERT_NE(f, nullptr);
    // The parts are written in the order in which the script needs them: function line and
    // globals, outline, mesh, field, index, and last the viewer body, whose local functions have
    // to follow all statements of the main function.
    mlout_viewertop(f, name, p, 1.55, vm);
    mlout_gengeoxz(f, s, -2, 2, -1, 3);
    mlout_meshxz(f, -2, 2, nx, -1, 3, nz);
    Dmatrix re(nx, nz), im(nx, nz), n(nx, nz);
    for (int xi = 0; xi < nx; ++xi)
        for (int zi = 0; zi < nz; ++zi) {
            const double x = -2 + 4.0 * xi / (nx - 1), z = -1 + 4.0 * zi / (nz - 1);
            re(xi, zi) = amp * std::exp(-x * x) * std::cos(3 * z);
            // exp(-i 3 z) = cos(3 z) - i sin(3 z), hence the minus sign.
            im(xi, zi) = -amp * std::exp(-x * x) * std::sin(3 * z);
            n(xi, zi) = s.n(x, z);
        }
    const Fcomp comps[6] = {EX, EY, EZ, HX, HY, HZ};
    // The principal component, Hy for TM and Ey otherwise, is the one the viewer is expected to
    // show first.
    const Fcomp prin = (p == TM) ? HY : EY;
    for (Fcomp cp : comps) {
        // Only the principal component, Hx and Ex carry data; the others, and everything when amp
        // is 0, are written as zero fields. Hx and Ex reuse the real part of the principal
        // component as mere filler, not as a solution of the field equations.
        const bool nz0 = (cp == prin || cp == HX || cp == EX) && amp != 0.0;
        if (nz0) mlout_fld(f, nx, nz, cp, re);
        else mlout_0fld(f, cp);
        // The matrix just written becomes the real part here; the next one becomes the imaginary
        // part. Each write must stay directly before its own transfer call.
        mlout_fldtore(f, cp);
        if (nz0 && cp == prin) mlout_fld(f, nx, nz, cp, im);
        else mlout_0fld(f, cp);
        mlout_fldtoim(f, cp);
    }
    mlout_n(f, nx, nz, n);
    mlout_fldviewer(f, name);
    // Closing flushes the buffer; readfile() and Octave would otherwise see an incomplete script.
    fclose(f);
    EXPECT_TRUE(isascii7(readfile(fn)));
}

TEST_F(OctaveGui, PlaneViewerControlsAndCallbacks)
{
    // The window spans 4 units in x and in z, so both plot axes are expected to have the same
    // length, 380.
    planeviewer("fld00A", TE, 0, 1.0, facet());
    const std::string shot = tmp.path() + "/fld00A.png";
    // The snapshot is Re((re + i im) exp(i 2 pi t / T)). At t = T/4 the factor is i, which leaves
    // -im, so the image plus Ey_im must vanish; at T/2 it is -1 and leaves -re. The number of
    // periods is rounded and kept within 1 .. 99: 150 gives 99, 0.4 gives 1, 2.5 gives 3. The text
    // abc gives 10 although the previous value was 1, so it resets and does not keep the old
    // number. Coordinates are limited too: z = 7 becomes 3, the window edge.
    const std::string err = run(R"(
fgr = vwopen('fld00A');
global pl_cp pl_img pl_tp an_nump Ey_re Ey_im uc_annp uc_tp tle csf_xaw csf_zaw chx chz;
pos = get(fgr, 'Position');
assert(isequal(pos(3:4), [640 460]) && csf_xaw == 380 && csf_zaw == 380, 'window size');
assert(numel(findobj(fgr, 'Type', 'uicontrol', 'Visible', 'on')) == 28, 'number of controls');
for k = {'Ex', 'Ey', 'Ez', 'Hx', 'Hy', 'Hz', 'Sx', 'Sy', 'Sz', 'w', 'n', 'F', '|F|', '|F|^2', '<<', '>>', '|', '---'}
  assert(numel(findobj(fgr, 'Type', 'uicontrol', 'String', k{1})) == 1, ['control ' k{1}]);
end
assert(strcmp(pl_cp, 'E_y') && isequal(get(pl_img, 'CData'), Ey_re), 'initial plot');
vwpress(fgr, 'Hx');
assert(strcmp(pl_cp, 'H_x') && strcmp(get(tle, 'String'), 'Re H_x(x, z) e^{i 2 \pi t / T}'), 'Hx');
vwpress(fgr, 'Ey');
vwpress(fgr, 'Physical field, snapshot time within one period T', 'Value', 0.25);
assert(pl_tp == 0.25 && max(max(abs(get(pl_img, 'CData') + Ey_im))) < 1e-12, 'snapshot at T/4');
vwpress(fgr, 'Physical field, snapshot time within one period T', 'Value', 0.0);
assert(max(max(abs(get(pl_img, 'CData') - Ey_re))) < 1e-12, 'snapshot at 0');
vwpress(fgr, '|F|');
assert(max(max(abs(get(pl_img, 'CData') - sqrt(Ey_re.^2+Ey_im.^2)))) < 1e-12, 'modulus');
assert(strcmp(get(tle, 'String'), '| E_y(x, z) |'), 'modulus title');
vwpress(fgr, '|F|^2');
assert(max(max(abs(get(pl_img, 'CData') - (Ey_re.^2+Ey_im.^2)))) < 1e-12, 'squared modulus');
vwpress(fgr, 'Sz');
assert(strcmp(pl_cp, 'S_z') && strcmp(get(tle, 'String'), '| S_z(x, z) |'), 'Sz keeps the mode');
vwpress(fgr, 'w'); vwpress(fgr, 'n');
vwpress(fgr, 'Ey'); vwpress(fgr, 'F');
assert(strcmp(get(tle, 'String'), 'Re E_y(x, z) e^{i 2 \pi t / T}'), 'back to the field');
in = {'150', '0.4', 'abc', '2.5', '2'}; out = [99 1 10 3 2];
for k = 1:5
  vwpress(fgr, 'Runtime/T of the animation', 'String', in{k});
  assert(an_nump == out(k) && strcmp(get(uc_annp, 'String'), num2str(out(k))), ['periods ' in{k}]);
end
set(uc_tp, 'Value', 0.5); vwpress(fgr, 'Physical field, snapshot time within one period T');
vwpress(fgr, '>>');
assert(get(uc_tp, 'Value') == 0.5 && pl_tp == 0.5, 'animation keeps the time');
assert(max(max(abs(get(pl_img, 'CData') + Ey_re))) < 1e-12, 'snapshot after the animation');
vwpress(fgr, 'View & set z-position', 'String', '7');
vwpress(fgr, 'View & set x-position', 'String', 'none');
assert(chz == 3 && chx == 0 && strcmp(get(findobj(fgr, 'TooltipString', 'View & set z-position'), 'String'), '3'), 'coordinates');
vwpress(fgr, 'Horizontal field section');
vwpress(fgr, 'Vertical field section');
assert(numel(findobj(0, 'Type', 'figure', 'Name', 'fld00A, field section')) == 2, 'section figures');
set(fgr, 'PaperPositionMode', 'auto');
print(fgr, '-dpng', ')" + shot + R"(');
)",
                                shot);
    EXPECT_EQ(err, "");
    // The size check catches a picture that is missing or practically empty even though the
    // statements ran through.
    EXPECT_GT(readfile(shot).size(), 1000u);
}

// Boundary lines of the newest section figure, sorted (defined in the driver file).
const char* const SECBOUNDS = R"(
function b = secbounds(name)
  f = findobj(0, 'Type', 'figure', 'Name', [name ', field section']);
  f = max(f);
  l = findobj(f, 'Type', 'line', 'LineWidth', 1, 'Color', [0 0 0]);
  b = [];
  for k = 1:numel(l)
    xd = get(l(k), 'XData');
    if numel(xd) == 2 && xd(1) == xd(2), b(end+1) = xd(1); end
  end
  b = sort(b);
end
)";

TEST_F(OctaveGui, SectionBackgroundAtWindowEdge)
{
    // The crosshair starts at the upper right corner, on the end of the facet's upper
    // vertical outline piece: the horizontal section crosses the facet at z = 0.
    planeviewer("fld01A", TE, 0, 1.0, facet());
    // secbounds() keeps the black two-point lines with equal x values, that is the vertical ones,
    // and returns their positions. Comparing with exactly 0 also rules out a doubled line. The
    // first section runs at x = 2, the end of the piece 1 .. 2, so interval ends have to count as
    // inside. At z = -0.5 the vertical section lies in the slab and crosses the core at -1 and 1.
    const std::string err = run(std::string(SECBOUNDS) + R"(
fgr = vwopen('fld01A');
vwpress(fgr, 'Horizontal field section');
assert(isequal(secbounds('fld01A'), 0), 'boundary at the window edge');
vwpress(fgr, 'View & set x-position', 'String', '0.5');
vwpress(fgr, 'Horizontal field section');
assert(isequal(secbounds('fld01A'), 0), 'boundary inside');
vwpress(fgr, 'View & set z-position', 'String', '-0.5');
vwpress(fgr, 'Vertical field section');
assert(isequal(secbounds('fld01A'), [-1 1]), 'core boundaries');
)");
    EXPECT_EQ(err, "");
}

TEST_F(OctaveGui, UnsolvedFieldOpens)
{
    // All amplitudes zero: the level range of the initial image is widened to one unit.
    planeviewer("fld02A", TE, 0, 0.0, facet());
    // Smallest and largest value are both 0, so the limits become -1 and 1. The modulus is zero as
    // well and needs the same widening after the switch. One period instead of the default keeps
    // the animation short.
    const std::string err = run(R"(
fgr = vwopen('fld02A');
global axs clb pl_img;
assert(isequal(get(axs, 'CLim'), [-1 1]) && isequal(get(clb, 'YLim'), [-1 1]), 'levels');
assert(all(all(get(pl_img, 'CData') == 0)), 'zero field');
vwpress(fgr, 'Runtime/T of the animation', 'String', '1');
vwpress(fgr, '<<');
vwpress(fgr, 'Horizontal field section');
vwpress(fgr, '|F|');
assert(isequal(get(axs, 'CLim'), [-1 1]), 'modulus levels');
)");
    EXPECT_EQ(err, "");
}

TEST_F(OctaveGui, InitialComponentAndUniformIndex)
{
    SegWgStruct u(0);
    u.hz(0) = 1;
    u.init(slab({-1, 1}, {1.5, 1.5, 1.5}));
    // Two viewers are written before Octave starts, as the second one has to close the windows of
    // the first. The second also sets vm to 1, which makes its polarization 'vM' and must still
    // start on E_y.
    planeviewer("fld03A", TM, 0, 1.0, u);
    planeviewer("fld04A", TE, 1, 1.0, u);
    // A constant index of 1.5 has no range of its own; the limits expected are 1.5 - 1/3 = 1.1667
    // and 1.5 + 4/3 = 2.8333. Without any index step the section has a single white background
    // patch and no boundary lines.
    const std::string err = run(std::string(SECBOUNDS) + R"(
global pl_cp axs;
fgr = vwopen('fld03A');
assert(strcmp(pl_cp, 'H_y'), 'TM starts on H_y');
vwpress(fgr, 'n');
assert(max(abs(get(axs, 'CLim') - [1.5-1/3 1.5+4/3])) < 1e-12, 'uniform index levels');
vwpress(fgr, 'Vertical field section');
f = findobj(0, 'Type', 'figure', 'Name', 'fld03A, field section');
p = findobj(f, 'Type', 'patch');
assert(numel(p) == 1 && isequal(get(p, 'FaceColor'), [1 1 1]) && isempty(secbounds('fld03A')), 'white background');
fgr = vwopen('fld04A');
assert(strcmp(pl_cp, 'E_y'), 'vM starts on E_y');
assert(numel(findobj(0, 'Type', 'figure')) == 1, 'a new viewer closes the others');
)");
    EXPECT_EQ(err, "");
}

TEST_F(OctaveGui, OtherLettersRun)
{
    const char* name = "fld05A";
    FILE* f = fopen("fld05A.m", "w+");
    ASSERT_NE(f, nullptr);
    mlout_viewertop(f, name, 'y', 'z', TE, 1.3, 1);
    // The outline variables carry no axis letters, so the x-z writer serves for the y-z viewer
    // too.
    mlout_gengeoxz(f, facet(), -2, 2, -1, 3);
    mlout_mesh(f, 'y', -2, 2, 11, 'z', -1, 3, 21);
    for (Fcomp cp : {EX, EY, EZ, HX, HY, HZ}) {
        mlout_0fld(f, cp, 'y', 'z');
        mlout_fldtore(f, cp);
        Dmatrix m(11, 21);
        // The slopes along the two axes differ and the component number is added, so the data vary
        // in both directions and from one component to the next. Here the real part is zero and
        // the imaginary part carries the data, so the initial snapshot is zero.
        for (int a = 0; a < 11; ++a)
            for (int b = 0; b < 21; ++b) m(a, b) = 0.1 * a - 0.05 * b + static_cast<int>(cp);
        mlout_fld(f, 11, 21, cp, m);
        mlout_fldtoim(f, cp);
    }
    Dmatrix n(11, 21);
    // The z step is 4 / 20 = 0.2, so b = 5 is z = 0: the index is 2 before the facet and 1 from it
    // on.
    for (int a = 0; a < 11; ++a)
        for (int b = 0; b < 21; ++b) n(a, b) = b < 5 ? 2.0 : 1.0;
    mlout_n(f, 11, 21, n);
    mlout_fldviewer(f, name, 'y', 'z');
    fclose(f);
    // The crosshair starts at the upper limits, y = 2 and z = 3. The control labelled x-position
    // sets the vertical coordinate, here chy, while the title shows the actual letters (y, z).
    const std::string err = run(R"(
fgr = vwopen('fld05A');
global tle chy chz;
assert(chy == 2 && chz == 3, 'crosshair');
vwpress(fgr, 'Ex');
assert(strcmp(get(tle, 'String'), 'Re E_x(y, z) e^{i 2 \pi t / T}'), 'title');
vwpress(fgr, 'View & set x-position', 'String', '-0.5');
assert(chy == -0.5, 'vertical coordinate');
vwpress(fgr, 'Horizontal field section');
vwpress(fgr, 'Sy');
vwpress(fgr, 'Vertical field section');
)");
    EXPECT_EQ(err, "");
}

}  // namespace

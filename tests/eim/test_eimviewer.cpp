// Field viewer script of a channel mode: name, announcement, the blocks with the zero
// parts of each polarisation and the index samples, and the viewers of the demo rib and
// of a two-dimensional effective index field run under GNU Octave with the qt toolkit on
// a virtual display.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "eim/eim.h"
#include "eim/eimfield.h"
#include "eim/zivaz.h"
#include "matlab/matlvis.h"
#include "structure/gengwed.h"
#include "structure/wgcrs.h"
#include "tests/crosssections.h"
#include "tests/eim/demomodes.h"
#include "tests/octavegui.h"
#include "tests/slabs.h"
#include "tests/testutil.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Returns the offset of the first match. A missing text is recorded as a non-fatal failure that
// names it, and npos comes back, so the caller carries on. As npos is the largest size_t, an order
// check against the entry after it fails as well.
std::size_t at(const std::string& s, const std::string& what)
{
    std::size_t p = s.find(what);
    EXPECT_NE(p, std::string::npos) << what;
    return p;
}

// Checks the script purely as text, so it also runs where Octave is absent; the OctaveGui tests
// below execute such scripts.
TEST(EIModeViewer, NameBlocksAndZeroParts)
{
    ScopedTempDir tmp;
    const EIMode te = fundamental(TE);
    CaptureStderr();
    // 11 points over [-1, 1.5] give steps of 2.5/10 = 0.25 in x, and 7 points over [-2.75, 2.75]
    // give 5.5/6, about 0.917, in y. The two characters '4' and '2' become the digits of the
    // script name.
    te.viewer(DISP, 11, 7, '4', '2');
    EXPECT_EQ(GetCapturedStderr(), "viewer([-1 (11) 1.5] x [-2.75 (7) 2.75]) >> prf42A.m\n");
    const std::string s = readfile("prf42A.m");

    // Head, sketch, mesh, the twelve parts, index, body.
    std::size_t p[] = {at(s, "% prf42A.m\n% Plovek ZIVAZ mode profile, viewer GUI\nfunction prf42A\n"),
                       at(s, "% Geometry\n"),
                       at(s, "% Mesh information\nybeg = -2.75;\n"),
                       at(s, "Ex_re = Ex;"),
                       at(s, "Ex_im = Ex;"),
                       at(s, "Ey_re = Ey;"),
                       at(s, "Ez_im = Ez;"),
                       at(s, "Hx_re = Hx;"),
                       at(s, "Hz_im = Hz;"),
                       at(s, "% Refractive index levels \nn = [\n"),
                       at(s, "% Viewer commands \n")};
    // Comparing neighbours is enough to fix the whole sequence, since the offsets must rise
    // strictly.
    for (std::size_t k = 1; k < sizeof p / sizeof p[0]; ++k) EXPECT_LT(p[k - 1], p[k]) << k;
    EXPECT_NE(s.find("pol = 'TE';\n% Wavelength\nlambda = 1.55;\n"), std::string::npos);
    // Only Ex has no field block for TE: both its parts are zero matrices.
    for (const char* z : {"Ex", "Ey", "Ez", "Hx", "Hy", "Hz"})
        EXPECT_EQ(s.find(std::string("% field values ") + z) == std::string::npos, std::string(z) == "Ex") << z;
    // Case matters here: zero matrices stand under "% Field values" with a capital F, sampled data
    // under "% field values". The loop above looks for the latter only, so both checks can hold
    // for Ex.
    EXPECT_NE(s.find("% Field values Ex\nEx = zeros(numx, numy);\n\n% Meant as the real part\nEx_re = Ex;"),
              std::string::npos);
    EXPECT_NE(s.find("% Field values Ex\nEx = zeros(numx, numy);\n\n% Meant as the imaginary part\nEx_im = Ex;"),
              std::string::npos);
    // Ey has a zero imaginary part, Ez a zero real part.
    EXPECT_NE(s.find("Ey = zeros(numx, numy);\n\n% Meant as the imaginary part\nEy_im = Ey;"), std::string::npos);
    EXPECT_NE(s.find("Ez = zeros(numx, numy);\n\n% Meant as the real part\nEz_re = Ez;"), std::string::npos);

    // The index rows: x from -1 to 1.5 in steps of 0.25, y from -2.75 to 2.75; row 7 is
    // x = 0.75, in the rib (1.65) for the three middle columns, air outside.
    std::size_t b = s.find("n = [\n") + 6;
    // Starts just behind the six characters of the opening line and stops at the closing bracket,
    // so the first line read is row 0.
    std::istringstream rows(s.substr(b, s.find("];", b) - b));
    std::string line;
    // Eight reads leave row 7 in line: x = -1 + 7 * 0.25 = 0.75. Its middle columns lie at y =
    // -0.917, 0 and 0.917.
    for (int r = 0; r <= 7; ++r) std::getline(rows, line);
    EXPECT_EQ(line, "1 1 1.65 1.65 1.65 1 1 ;");

    const EIMode tm = fundamental(TM);
    CaptureStderr();
    tm.viewer(DISP, 6, 7, '0', '0');
    // The text is dropped, but the call is needed to end the capture: gtest allows only one stderr
    // capture at a time.
    GetCapturedStderr();
    const std::string m = readfile("prf00A.m");
    EXPECT_NE(m.find("pol = 'TM';"), std::string::npos);
    // Equating the two conditions tests both directions: Hx must lack a data block, and the other
    // five components must have one.
    for (const char* z : {"Ex", "Ey", "Ez", "Hx", "Hy", "Hz"})
        EXPECT_EQ(m.find(std::string("% field values ") + z) == std::string::npos, std::string(z) == "Hx") << z;
}

// ---------------------------------------------------------------------------------------

class OctaveGui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps gtest from running the test body, so a machine without the tools
        // reports skipped tests, not failures.
        if (!haveoctavegui()) GTEST_SKIP() << "xvfb-run or octave not on PATH";
    }

    // Callers expect an empty string back; any text returned counts as a failure of the script.
    std::string run(const std::string& code) { return runoctavegui(code); }

    // gtest constructs a new fixture for each test, so the directory object is not shared between
    // tests and outlives the test body.
    ScopedTempDir tmp;
};

TEST_F(OctaveGui, DemoRibViewer)
{
    CaptureStderr();
    // The point counts 60 and 61 are deliberate: the marker checks at the end of the script expect
    // size 4 for the first and size 2 for the second.
    fundamental(TE).viewer(DISP, 60, 61, '0', '0');
    GetCapturedStderr();
    const std::string shot = tmp.path() + "/prf00A.png";
    // At 3T/4 the factor exp(i 2 pi 0.75) is -i, and -i times i Hz_im gives Hz_im, hence the
    // comparison with the imaginary part; the tolerance absorbs the rounding of the cosine. The
    // time returns to 0 before printing because Ey is purely real and would vanish at 3T/4.
    const std::string err = run(R"(
fgr = vwopen('prf00A');
global pl_cp pl_img tle Ey_re Hz_im Sz uc_tp;
assert(numel(findobj(fgr, 'Type', 'uicontrol', 'Visible', 'on')) == 26, 'number of controls');
assert(isempty(findobj(fgr, 'Type', 'uicontrol', 'String', 'Sx')), 'no Sx button');
assert(strcmp(pl_cp, 'E_y') && isequal(get(pl_img, 'CData'), Ey_re), 'initial plot');
assert(strcmp(get(findobj(fgr, 'Type', 'uicontrol', 'String', 'TE, 1.55 um'), 'Style'), 'text'), 'label');
vwpress(fgr, 'Hz');
vwpress(fgr, 'Physical field, snapshot time within one period T', 'Value', 0.75);
assert(max(max(abs(get(pl_img, 'CData') - Hz_im))) < 1e-12, 'imaginary part at 3T/4');
vwpress(fgr, 'Sz');
assert(strcmp(get(tle, 'String'), 'S_z(x, y)') && isequal(get(pl_img, 'CData'), Sz), 'Sz');
assert(min(min(Sz)) >= 0 && max(max(Sz)) > 0, 'forward power');
vwpress(fgr, 'Runtime/T of the animation', 'String', '2');
vwpress(fgr, 'Ey'); vwpress(fgr, '>>');
assert(get(uc_tp, 'Value') == 0.75, 'animation keeps the time');
vwpress(fgr, 'Physical field, snapshot time within one period T', 'Value', 0.0);
set(fgr, 'PaperPositionMode', 'auto');
print(fgr, '-dpng', ')" + shot + R"(');
% The vertical section at the initial crosshair (y = 2.75, the end of the outer slice's
% outline pieces) crosses the substrate and film interfaces.
vwpress(fgr, 'Vertical field section');
f = findobj(0, 'Type', 'figure', 'Name', 'prf00A, field section');
l = findobj(f, 'Type', 'line', 'LineWidth', 1, 'Color', [0 0 0]);
b = [];
for k = 1:numel(l), xd = get(l(k), 'XData'); if numel(xd) == 2 && xd(1) == xd(2), b(end+1) = xd(1); end, end
assert(isequal(sort(b), [0 0.73]), 'section boundaries');
assert(numel(findobj(f, 'Type', 'patch')) == 3, 'section background');
print(f, '-dpng', ')" + tmp.path() + R"(/prf00A-section.png');
% Mesh markers: size 4 through 60 mesh points (x), 2 through 61 (y).
assert(get(findobj(f, 'Type', 'line', 'Marker', 'o'), 'MarkerSize') == 4, 'markers, 60 points');
vwpress(fgr, 'Horizontal field section');
f = max(findobj(0, 'Type', 'figure', 'Name', 'prf00A, field section'));
assert(get(findobj(f, 'Type', 'line', 'Marker', 'o'), 'MarkerSize') == 2, 'markers, 61 points');
)");
    EXPECT_EQ(err, "");
    // Only the size of the image is tested, as a sign that something was drawn; its content is not
    // compared.
    EXPECT_GT(readfile(shot).size(), 1000u);
}

TEST_F(OctaveGui, TMRibViewerOpensOnHy)
{
    CaptureStderr();
    fundamental(TM).viewer(DISP, 20, 30, '0', '1');
    GetCapturedStderr();
    // Only the initial component is asserted. The button presses after it have to run without
    // producing any output.
    const std::string err = run(R"(
fgr = vwopen('prf01A');
global pl_cp;
assert(strcmp(pl_cp, 'H_y'), 'TM starts on H_y');
vwpress(fgr, 'Ex'); vwpress(fgr, '|F|^2'); vwpress(fgr, 'w');
vwpress(fgr, 'Horizontal field section');
)");
    EXPECT_EQ(err, "");
}

TEST_F(OctaveGui, EffectiveIndexFieldViewer)
{
    // A TM field through a thinner film section over 0 <= z <= 1.3.
    SegWgStruct s(1);
    s.hz(0) = 0.0;
    s.hz(1) = 1.3;
    // Segments 0 and 2 are the outer ones, with a film of 0.4 and index 2.0; segment 1 between
    // them has the thinner film of index 1.8.
    s(0) = s(2) = testslabs::slab({0.0, 0.4}, {1.45, 2.0, 1.0}, 1.55);
    s(1) = testslabs::slab({0.0, 0.3}, {1.45, 1.8, 1.0}, 1.55);
    EimField f(s, TM, 1.55);
    CaptureStderr();
    f.solve(0);
    // Steps are 2.5/10 = 0.25 in x and 6/12 = 0.5 in z. Octave counts from 1, so element (6, 6) is
    // x = -1 + 5 * 0.25, z = -2 + 5 * 0.5. Column 1 (z = -2) lies in an outer segment and row 1 (x
    // = -1) in the substrate, which gives the three values of the index check.
    f.viewer(-1.0, 1.5, -2.0, 4.0, 11, 13, '0', '2');
    GetCapturedStderr();
    // Row 6 is x = 0.25, column 6 is z = 0.5, inside the section's film.
    const Complex v = f.field(HY, 0.25, 0.5);
    // The filled script takes up most of these 600 characters. snprintf cuts off longer text
    // without an error, so lines added to the script need a larger array.
    char check[600];
    // The sample is passed with 12 digits, far finer than the relative tolerance of 5e-6, which is
    // the largest error of a value rounded to six significant digits.
    std::snprintf(check, sizeof check, R"(
fgr = vwopen('fld02A');
global pl_cp Hy_re Hy_im Ey_re Ey_im Hx_re Hz_im n;
assert(strcmp(pl_cp, 'H_y'), 'TM starts on H_y');
assert(all(Ey_re(:) == 0) && all(Ey_im(:) == 0) && all(Hx_re(:) == 0) && all(Hz_im(:) == 0), 'TM: Ey, Hx, Hz vanish');
assert(size(Hy_re), [11 13]);
v = %.12g; w = %.12g;
assert(abs(Hy_re(6, 6) - v) <= 5e-6 * abs(v) && abs(Hy_im(6, 6) - w) <= 5e-6 * abs(w), 'Hy sample');
assert(n(6, 6) == 1.8 && n(6, 1) == 2.0 && n(1, 6) == 1.45, 'index map');
vwpress(fgr, 'Ex'); vwpress(fgr, '|F|^2');
vwpress(fgr, 'Vertical field section');
)",
                  v.re, v.im);
    EXPECT_EQ(run(check), "");
}

}  // namespace

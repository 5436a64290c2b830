// Exact text of the data blocks, colour maps and print tails.

#include "tests/matlab/mltest.h"

#include <cstring>

namespace {

// The fixture adds no members of its own. Deriving from MlTest gives these tests their own suite
// name, while the helpers they call come in through mltest.h.
class MlBlocks : public MlTest
{
};

TEST_F(MlBlocks, TitleBothForms)
{
    const std::string expect = "% nEY00c.m\n% Mode profile\n\n";
    EXPECT_EQ(capture([](FILE* f) { mlout_title(f, "nEY00c.m", "Mode profile"); }), expect);
    // Non-const arrays decay to char pointers, whereas the literals above arrive as pointers to
    // const. Comparing both calls with one string keeps the two ways of passing a name from
    // drifting apart.
    char name[] = "nEY00c.m", intro[] = "Mode profile";
    EXPECT_EQ(capture([&](FILE* f) { mlout_title(f, name, intro); }), expect);
}

TEST_F(MlBlocks, WindowsAndMeshes)
{
    // Numbers are written in their shortest form, so 2 appears without a decimal point while -1.5
    // keeps its fraction.
    EXPECT_EQ(capture([](FILE* f) { mlout_windowxz(f, -1.5, 2, 0, 10); }),
              "% Output window\nxbeg = -1.5;\nxend = 2;\nzbeg = 0;\nzend = 10;\n\n");
    EXPECT_EQ(capture([](FILE* f) { mlout_windowxy(f, -1, 1, -3, 3); }),
              "% Output window\nxbeg = -1;\nxend = 1;\nybeg = -3;\nyend = 3;\n\n");
    // Equal ends give a constant vector, reversed ends still a linspace.
    EXPECT_EQ(capture([](FILE* f) { mlout_mesh(f, 'y', 2, 2, 1, 'z', 5, 0, 11); }),
              "% Output window\nybeg = 2;\nyend = 2;\nzbeg = 5;\nzend = 0;\n\n"
              "% Mesh information\nnumy = 1;\ny = 2*ones(numy, 1);\n"
              "numz = 11;\nz = linspace(zbeg, zend, numz);\n\n");
    // The test for equal ends is made separately for each axis. Here x is an ordinary linspace
    // over 0 to 1, while z with both ends at 0.5 becomes 0.5*ones(numz, 1) and still gets its zbeg
    // and zend lines.
    EXPECT_EQ(capture([](FILE* f) { mlout_meshxz(f, 0, 1, 3, 0.5, 0.5, 4); }),
              "% Output window\nxbeg = 0;\nxend = 1;\nzbeg = 0.5;\nzend = 0.5;\n\n"
              "% Mesh information\nnumx = 3;\nx = linspace(xbeg, xend, numx);\n"
              "numz = 4;\nz = 0.5*ones(numz, 1);\n\n");
    // Cross-section mesh: y first, window lines inside the mesh block.
    EXPECT_EQ(capture([](FILE* f) { mlout_meshxy(f, Rect(-1, -4, 1, 4), 21, 41); }),
              "% Mesh information\nybeg = -4;\nyend = 4;\nnumy = 41;\ny = linspace(ybeg, yend, numy);\n"
              "xbeg = -1;\nxend = 1;\nnumx = 21;\nx = linspace(xbeg, xend, numx);\n\n");
    EXPECT_EQ(capture([](FILE* f) { mlout_meshyz(f, 3, 3, 2, 0, 100, 5); }),
              "% Mesh information\nybeg = 3;\nyend = 3;\nnumy = 2;\ny = 3*ones(numy, 1);\n"
              "zbeg = 0;\nzend = 100;\nnumz = 5;\nz = linspace(zbeg, zend, numz);\n\n");
}

TEST_F(MlBlocks, FieldAndIndexMatrices)
{
    Dmatrix m(3, 4);
    // The value encodes its own position: m(1, 2) is 12.5. An exchange of rows and columns, or a
    // wrong offset, would therefore show up in the printed numbers.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) m(i, j) = 10 * i + j + 0.5;
    // Only the requested corner, rows over the first index.
    EXPECT_EQ(capture([&](FILE* f) { mlout_fld(f, 2, 3, EY, m); }),
              "% field values Ey\nEy = [\n0.5 1.5 2.5 ;\n10.5 11.5 12.5 ;\n];\n\n");
    // A single column still closes each row with a semicolon, which is what makes MATLAB read a 3
    // by 1 matrix.
    EXPECT_EQ(capture([&](FILE* f) { mlout_fld(f, 3, 1, HZ, m); }),
              "% field values Hz\nHz = [\n0.5 ;\n10.5 ;\n20.5 ;\n];\n\n");
    // With no rows the brackets are still written, so the variable exists as an empty matrix.
    EXPECT_EQ(capture([&](FILE* f) { mlout_fld(f, 0, 4, SZ, m); }), "% field values Sz\nSz = [\n];\n\n");
    EXPECT_EQ(capture([&](FILE* f) { mlout_n(f, 1, 2, m); }), "% Refractive index levels \nn = [\n0.5 1.5 ;\n];\n\n");
    // The sizes in zeros follow the axes: numx by numz for the plain form, numx by numy for the
    // cross-section form, and the two given letters in the last call.
    EXPECT_EQ(capture([](FILE* f) {
                  mlout_0fld(f, EX);
                  mlout_0fldxy(f, HY);
                  mlout_0fld(f, SZ, 'y', 'z');
              }),
              "% Field values Ex\nEx = zeros(numx, numz);\n\n"
              "% Field values Hy\nHy = zeros(numx, numy);\n\n"
              "% Field values Sz\nSz = zeros(numy, numz);\n\n");
    EXPECT_EQ(capture([](FILE* f) {
                  mlout_fldtore(f, EZ);
                  mlout_fldtoim(f, EZ);
              }),
              "% Meant as the real part\nEz_re = Ez;\n\n% Meant as the imaginary part\nEz_im = Ez;\n\n");
}

TEST_F(MlBlocks, Sections)
{
    Dvector fld = dv({1, -2, 0.25}), pos = dv({0, 0.5, 1});
    // The four characters after the field name go into the variable name as they are. Two blanks
    // at the end only widen the gap before the equals sign, so MATLAB still sees Ey03 and pos03.
    EXPECT_EQ(capture([&](FILE* f) { mlout_sec(f, EY, '0', '3', ' ', ' ', 3, fld, pos); }),
              "Ey03   = [1 -2 0.25 ];\npos03   = [0 0.5 1 ];\n");
    // The count of 2 limits the output although both vectors hold three entries; 0.25 and the
    // position 1 are left out.
    EXPECT_EQ(capture([&](FILE* f) { mlout_sec1D(f, HX, '1', '2', 'a', 'b', 2, fld, pos); }),
              "Hx12ab = [\n1\n-2\n];\npos12ab = [\n0\n0.5\n];\n\n");
    // Cross-section line: positions from both ends, np of them.
    EXPECT_EQ(capture([&](FILE* f) { mlout_sec(f, 0, -1, 1, 1, 3, EX, '0', '1', fld); }),
              "Ex01 = [\n1\n-2\n0.25\n];\nxp01 = [\n0\n0.5\n1\n];\nyp01 = [\n-1\n0\n1\n];\n\n");
    // A single sample sits at the start instead of dividing by zero.
    EXPECT_EQ(capture([&](FILE* f) { mlout_sec(f, 2, 3, 4, 5, 1, EX, '0', '0', fld); }),
              "Ex00 = [\n1\n];\nxp00 = [\n2\n];\nyp00 = [\n3\n];\n\n");
    // x-z line sections, real and complex.
    EXPECT_EQ(capture([&](FILE* f) { mlout_sec(f, 0.0, 1.0, 2.0, 3.0, 2, SZ, 7, fld); }),
              "Sz7 = [1 -2 ]; xp7 = linspace(0, 2, 2); zp7 = linspace(1, 3, 2);\n");
    // A complex field is split into two real arrays with the suffixes _re and _im, which share one
    // pair of position vectors. The coordinates are passed as x0, z0, x1, z1, so 0, 1, 2, 3 gives
    // x from 0 to 2 and z from 1 to 3.
    Cvector cf(2);
    cf(0) = Complex(1, -1);
    cf(1) = Complex(0.5, 2);
    EXPECT_EQ(capture([&](FILE* f) { mlout_sec(f, 0.0, 1.0, 2.0, 3.0, 2, EY, 12, cf); }),
              "Ey12_re = [1 0.5 ]; Ey12_im = [-1 2 ]; xp12 = linspace(0, 2, 2); zp12 = linspace(1, 3, 2);\n");
}

TEST_F(MlBlocks, InterfaceData)
{
    // The 9 at index 0 lies in front of the first piece and must not be printed. The written
    // values are f(1) to f(5), and the start indices 1 and 4 come out as 2 and 5 because MATLAB
    // counts from one.
    Dvector f = dv({9, 1, 2, 3, 4, 5});
    Ivector si = iv({1, 4}), np = iv({3, 2});
    Dvector x0 = dv({0, 1}), z0 = dv({2, 3}), x1 = dv({4, 5}), z1 = dv({6, 7});
    EXPECT_EQ(capture([&](FILE* d) { mlout_bddata(d, EZ, 2, si, np, f, x0, z0, x1, z1); }),
              "% Interface section data\nnc = 2;\nbdsi = [2 5 ];\nbdnp = [3 2 ];\nbdfEz = [1 2 3 4 5 ];\n"
              "bdx0 = [0 1 ];\nbdz0 = [2 3 ];\nbdx1 = [4 5 ];\nbdz1 = [6 7 ];\n\n");
    // With a count of 1 just the first entry of the four coordinate vectors is written, though
    // they hold two. The values come from c(1) and c(2), so c(0) stays out here too.
    Cvector c(3);
    c(0) = Complex(1, 2);
    c(1) = Complex(3, 4);
    c(2) = Complex(5, 6);
    EXPECT_EQ(capture([&](FILE* d) { mlout_bddata(d, HY, 1, iv({1}), iv({2}), c, x0, z0, x1, z1); }),
              "% Interface section data\nnc = 1;\nbdsi = [2 ];\nbdnp = [2 ];\nbdfHy_re = [3 5 ];\n"
              "bdfHy_im = [4 6 ];\nbdx0 = [0 ];\nbdz0 = [2 ];\nbdx1 = [4 ];\nbdz1 = [6 ];\n\n");
    // No pieces: every array empty, also for a negative count.
    const std::string empty = "% Interface section data\nnc = 0;\nbdsi = [];\nbdnp = [];\nbdfSz = [];\n"
                              "bdx0 = [];\nbdz0 = [];\nbdx1 = [];\nbdz1 = [];\n\n";
    // The vectors passed still hold data; the count alone decides that nothing of them is printed.
    EXPECT_EQ(capture([&](FILE* d) { mlout_bddata(d, SZ, 0, si, np, f, x0, z0, x1, z1); }), empty);
    std::string neg = capture([&](FILE* d) { mlout_bddata(d, SZ, -2, si, np, f, x0, z0, x1, z1); });
    // A negative count is echoed unchanged in nc, so only the start of the block is compared, not
    // the whole text with its nc = 0.
    EXPECT_NE(neg.find("nc = -2;\nbdsi = [];"), std::string::npos);
}

TEST_F(MlBlocks, ZPositionAnnotation)
{
    // The offsets are fractions of the window, so the label keeps its relative place at any size.
    // The y coordinate comes first because y is the horizontal axis of these plots.
    EXPECT_EQ(capture([](FILE* f) { mlout_annotatezpos(f, 12.5); }),
              "% show z-position\ntext(yend-(yend-ybeg)/40, xbeg+(xend-xbeg)/20, ...\n   'z=12.5\\mum', ...\n"
              "   'HorizontalAlignment', 'right', ...\n   'VerticalAlignment', 'bottom', 'FontSize', bfs);\n");
}

TEST_F(MlBlocks, PrintTails)
{
    // The flag mutname selects the overload: a writable name when true, a constant one when false.
    struct Case {
        int print;
        char dev;
        bool mutname;
        const char* expect;
    };
    // When printing is off, the heading gets a second percent sign and the commands become
    // comments. The blank before the newline in the PNG line and the empty line after the
    // PostScript one are part of the compared text.
    const Case cases[] = {
        {1, 'p', true, "% Print figure to file\nset(gcf, 'InvertHardcopy', 'off');\nprint -dpng -r200 tEYf \n"},
        {0, 'p', true, "%% Print figure to file\n% set(gcf, 'InvertHardcopy', 'off');\n% print -dpng -r200 tEYf \n"},
        {1, 'e', true,
         "% Write encapsulated postscript file\nset(gcf, 'InvertHardcopy', 'off');\nprint -depsc2 -r600 tEYf\n\n"},
        {0, 'e', true,
         "%% Write encapsulated postscript file\n% set(gcf, 'InvertHardcopy', 'off');\n% print -depsc2 -r600 "
         "tEYf\n\n"},
        // Any value but 1 counts as off; any letter but 'p' is PostScript.
        {2, 'x', true,
         "%% Write encapsulated postscript file\n% set(gcf, 'InvertHardcopy', 'off');\n% print -depsc2 -r600 "
         "tEYf\n\n"},
        // The form for constant names leaves out the InvertHardcopy lines.
        {1, 'p', false, "% Print figure to file\nprint -dpng -r200 tEYf \n"},
        {0, 'e', false, "%% Write encapsulated postscript file\n% print -depsc2 -r600 tEYf\n\n"},
    };
    for (const Case& c : cases) {
        // The writer takes its on or off state from this global and not from an argument, so it
        // has to be set before the capture.
        Mlop_Print = c.print;
        char name[] = "tEYf";
        std::string got = capture([&](FILE* f) {
            if (c.mutname)
                mlout_print(f, name, c.dev);
            else
                mlout_print(f, static_cast<const char*>(name), c.dev);
        });
        EXPECT_EQ(got, c.expect) << "print " << c.print << " dev " << c.dev;
    }
}

TEST_F(MlBlocks, ColourMapSelectors)
{
    const std::string gray = "colormap(gray);\n\n";
    std::string lin = capture([](FILE* f) { mlout_lincolormap(f); });
    // The selector is compared with the writer it should choose instead of with a copy of the
    // text. This relies on the colour option in force when the test starts; it is changed only in
    // the loop at the end.
    EXPECT_EQ(lin, capture([](FILE* f) { mlout_cmlinblackblue(f); }));
    EXPECT_NE(lin.find("blue(mi+1:64, 1) = linspace(mlv, 1, 64-mi)'; \ncolormap(blue);\n\n"), std::string::npos);
    std::string low = capture([](FILE* f) { mlout_lowlevcolormap(f); });
    EXPECT_NE(low.find("cpd = 0.01; cphb= 0.75; cpho= 0.25; cpa = atan(cpd*256);\nfor i = 0:255\n"
                       "   t = atan(cpd*i)/cpa;\n"),
              std::string::npos);
    std::string mag = capture([](FILE* f) { mlout_magcolormap(f); });
    // The map is symmetric about its middle: i = 0 gives t = 0, and i = 128 makes the inner
    // arctangent vanish, which gives t = 0.5.
    EXPECT_NE(mag.find("cpa = atan(256*cpd/2);\nfor i = 0:255\n   t = 0.5*(atan(cpd*(i-256/2))/cpa+1);\n"),
              std::string::npos);
    // The first two columns rise together from 0 to 1 while the third stays at 1, so the colours
    // run from pure blue to white.
    EXPECT_EQ(capture([](FILE* f) { mlout_cmlinblue(f); }),
              "% Choose colormap\nblue = zeros(64, 3);\nblue(:,1) = linspace(0,1,64)';\nblue(:,2) = blue(:,1);\n"
              "blue(:,3) = 1;\ncolormap(blue);\n\n");
    // Both 0 and 2 lead to the gray map, so the blue variants are not simply chosen by a nonzero
    // option.
    for (int opt : {0, 2}) {
        Mlop_Colour = opt;
        EXPECT_EQ(capture([](FILE* f) { mlout_lincolormap(f); }), gray);
        EXPECT_EQ(capture([](FILE* f) { mlout_lowlevcolormap(f); }), gray);
        EXPECT_EQ(capture([](FILE* f) { mlout_magcolormap(f); }), gray);
    }
}

}  // namespace

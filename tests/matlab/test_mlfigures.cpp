// Text of the figure writers: one complete figure of each family, the choices by the
// options and arguments, the range guards, and plain ASCII throughout.

#include "tests/matlab/mltest.h"

namespace {

// An empty fixture again. Most figures are too long to spell out, so the tests compare
// characteristic pieces through has and endswith, and use whole strings where the text is short
// enough.
class MlFigures : public MlTest
{
};

// A plain substring search: it says nothing about where the part stands, so two separate calls do
// not establish an order between their parts. Where order matters, the lines are joined into one
// longer part. An empty part would be found in any text.
bool has(const std::string& s, const std::string& part)
{
    return s.find(part) != std::string::npos;
}

// The axes block shared by the cross-section image and the cross-section overview, which takes it
// from set(gca onwards. The axis limits name y before x because y runs horizontally, and the box
// ratio follows from the same window, so the figure keeps the proportions of the cross-section.
const char* const kImageAxes = "lfs = 12;\nalw = 1.5;\nbox on;\naxis([ybeg, yend, xbeg, xend]);\n"
                               "set(gca, 'FontSize', lfs, ...\n         'LineWidth', alw, ...\n"
                               "         'Clipping', 'off', ...\n         'YDir', 'normal', ...\n"
                               "         'TickDir', 'out', ...\n"
                               "         'PlotBoxAspectRatio', [(yend-ybeg)/(xend-xbeg) 0.95 0.95]);\n";

// The sketch of the structure, also used by the overview from its first loop onwards. The loops
// run over the counts nhd, nvd and ncd, and a count of zero draws nothing because 1:0 is an empty
// range in MATLAB. Circles are drawn as polygons through 501 angles from 0 to 2*pi.
const char* const kOutline =
    "% Add sketch of permittivity boundaries\nhold on;\nlw = 1.0;\nls = 'w-';\n"
    "for i=1:nhd\n   plot([hdbeg(i), hdend(i)], [hdpos(i), hdpos(i)], ls, 'LineWidth', lw);\nend\n"
    "for i=1:nvd\n   plot([vdpos(i), vdpos(i)], [vdbeg(i), vdend(i)], ls, 'LineWidth', lw);\nend\n"
    "ra = [0:2*pi/500:2*pi];\nfor i=1:ncd\n   plot(cos(ra)*cdrad(i)+cdhp(i), sin(ra)*cdrad(i)+cdvp(i), ...\n"
    "        ls, 'LineWidth', lw);\nend\n\n";

TEST_F(MlFigures, CrossSectionImage)
{
    char name[] = "tEYi00";
    // Equal limits are written as given, and the script itself repairs them: with both at 2, minf
    // becomes 0.5*(2+2)-0.5 = 1.5 and maxf 2.5. Without this imagesc would receive an empty colour
    // range.
    std::string got = capture([&](FILE* f) { mlout_image(name, f, EY, SQR, 2, 2); });
    EXPECT_EQ(got, std::string("% Initialize the plot\nfigure('NumberTitle', 'off', 'Name', 'tEYi00', 'Color', 'w');\n"
                               "view(2);\nminf = 2;\nmaxf = 2;\n% minf = min(min(Ey));\n% maxf = max(max(Ey));\n"
                               "if minf >= maxf\n   minf = 0.5*(maxf+minf)-0.5;\n   maxf = minf+1.0;\nend\n"
                               "% Intensity image\nimagesc(y, x, Ey, [minf, maxf]);\n% Adjust axes and labels\n") +
                       kImageAxes +
                       "xlabel('y [\\mum]', 'FontSize', lfs);\nylabel('x [\\mum]', 'FontSize', lfs);\n"
                       "title('|E_y|^2', 'FontSize', lfs);\n" +
                       kOutline);
    // Colour limits with ten digits; own axis labels.
    got = capture([&](FILE* f) { mlout_image(name, f, HX, IMP, 0.123456789012, 1, "v", "h"); });
    // Ten significant digits of the argument are 0.1234567890, and the trailing zero is dropped.
    EXPECT_TRUE(has(got, "minf = 0.123456789;\n"));
    // The first label belongs to the vertical axis and the second to the horizontal one, so "v"
    // appears in ylabel and "h" in xlabel.
    EXPECT_TRUE(has(got, "xlabel('h [\\mum]', 'FontSize', lfs);\nylabel('v [\\mum]', 'FontSize', lfs);\n"
                         "title('Im H_x', 'FontSize', lfs);\n"));
}

TEST_F(MlFigures, QuantityTitles)
{
    // The same quantity text is expected in two places: as the title of a contour plot, and as the
    // z label of a surface, where a unit is added and the title line is commented out.
    struct Case {
        Afo foa;
        const char* contour;
        const char* zlabel;
    };
    const Case cases[] = {
        {MOD, "title('|E_x|', 'FontSize', bfs);\n", "zlabel('|E_x| [a.u.]', 'FontSize', 17);\n% title('|E_x|', 'FontSize', 20);\n"},
        {ORG, "title('E_x', 'FontSize', bfs);\n", "zlabel('E_x [a.u.]', 'FontSize', 17);\n% title('E_x', 'FontSize', 20);\n"},
        {SQR, "title('|E_x|^2', 'FontSize', bfs);\n",
         "zlabel('|E_x|^2 [a.u.]', 'FontSize', 17);\n% title('|E_x|^2', 'FontSize', 20);\n"},
        {REP, "title('Re E_x', 'FontSize', bfs);\n",
         "zlabel('Re E_x [a.u.]', 'FontSize', 17);\n% title('Re E_x', 'FontSize', 20);\n"},
        {IMP, "title('Im E_x', 'FontSize', bfs);\n",
         "zlabel('Im E_x [a.u.]', 'FontSize', 17);\n% title('Im E_x', 'FontSize', 20);\n"},
    };
    char name[] = "tEXc00";
    for (const Case& c : cases) {
        // The expected part begins with the ylabel line, so the test also fixes that the quantity
        // line follows it directly. The surface check below is built in the same way.
        std::string con = capture([&](FILE* f) { mlout_contour(name, f, EX, c.foa); });
        EXPECT_TRUE(has(con, std::string("ylabel('x [\\mum]', 'FontSize', bfs);\n") + c.contour)) << c.foa;
        std::string sur = capture([&](FILE* f) { mlout_surface(name, f, EX, c.foa); });
        EXPECT_TRUE(has(sur, std::string("ylabel('x [\\mum]', 'FontSize', 17);\n") + c.zlabel)) << c.foa;
    }
    // No quantity label for a value outside the five.
    std::string con = capture([&](FILE* f) { mlout_contour(name, f, EX, static_cast<Afo>(7)); });
    // The search is for the bare command and not for a certain text, so any title at all would
    // fail here.
    EXPECT_FALSE(has(con, "title("));
    std::string sur = capture([&](FILE* f) { mlout_surface(name, f, EX, static_cast<Afo>(-1)); });
    EXPECT_FALSE(has(sur, "zlabel("));
}

TEST_F(MlFigures, ContourFigure)
{
    char name[] = "tEYc00";
    // The shading checked below turns the index into a gray level: the lowest index gives pc =
    // 1.0, the highest 0.8. If all indices are equal, raising maxn by 1.0 makes the divisor 1
    // instead of 0, and the patches come out white.
    std::string got = capture([&](FILE* f) { mlout_contour(name, f, EY, MOD, "x", "y"); });
    // The font size follows the shape of the window. The side ratio is inverted if it exceeds 1,
    // so the size lies between 11 and 16; a window of 2 by 8 gives 11+5*0.25 = 12.25.
    EXPECT_TRUE(has(got, "hold on;\nbox on;\nview(2);\n% Adjust axes and labels\naxis equal;\nalw = 1.0;\n"
                         "bfs = abs((xend-xbeg)/(yend-ybeg));\nif bfs>1 bfs=1/bfs; end;\nbfs=11+5*bfs;\n"
                         "axis([ybeg, yend, xbeg, xend]);\nset(gca, 'FontSize', bfs, ...\n\t 'LineWidth', alw, ...\n"
                         "\t 'TickDir', 'out');\nxlabel('y [\\mum]', 'FontSize', bfs);\n"));
    // Shading, guarded against a cross-section of one index.
    EXPECT_TRUE(has(got, "maxn = max(max(n));\nminn = min(min(n));\nif maxn == minn\n   maxn = minn+1.0;\nend\n"
                         "for j=1:nlX+2\n   if j==1 x0=xbeg;\n   else    x0=bdX(j-1);\n   end\n"
                         "   if j==nlX+2 x1=xend;\n   else        x1=bdX(j);\n   end\n   for i=1:nlY+2\n"
                         "      if i==1 y0=ybeg;\n      else    y0=bdY(i-1);\n      end\n"
                         "      if i==nlY+2 y1=yend;\n      else        y1=bdY(i);\n      end\n"
                         "      pc = 1.0-(n(j, i)-minn)/(maxn-minn)*0.2;\n"
                         "      patch([y0 y0 y1 y1], [x1 x0 x0 x1], [pc pc pc], ...\n"
                         "        'LineStyle', 'none');\n   end\nend\n"));
    EXPECT_TRUE(has(got, "% Add field contours\ncl = 'b-';\n[c, h] =contour(y, x, Ey, 19, cl); \n"
                         "set(h, 'LineWidth', 0.5);\n% Indicate permittivity boundaries\nlw = 0.5;\n"));
    // A boundary is drawn only where the index differs between neighbouring cells. A layer border
    // with the same index on both sides leaves no line.
    EXPECT_TRUE(has(got, "      yp=bdY(i); \n      if n(j,i)~=n(j,i+1)\n"
                         "         plot([yp, yp], [x0, x1], 'k-', 'LineWidth', lw);\n"));
    // The same rule for the other direction, now comparing row j with row j+1 and drawing from y0
    // to y1.
    EXPECT_TRUE(has(got, "      xp=bdX(j); \n      if n(j,i)~=n(j+1,i)\n"
                         "         plot([y0, y1], [xp, xp], 'k-', 'LineWidth', lw);\n"));
    // The frame comes last because the patches and lines drawn before it can cover the axes box.
    // Five points are needed for four sides, the last one repeating the first; endswith shows that
    // nothing is drawn after it.
    EXPECT_TRUE(endswith(got, "% Renew frame\nplot([ybeg ybeg yend yend ybeg], ...\n"
                              "     [xend xbeg xbeg xend xend], 'k-', 'LineWidth', alw);\n"));
    // Option 2 selects black contour lines, in contrast to the blue ones expected above.
    Mlop_Colour = 2;
    EXPECT_TRUE(has(capture([&](FILE* f) { mlout_contour(name, f, EY, MOD); }), "cl = 'k-';\n"));
}

TEST_F(MlFigures, SurfaceAndSixPanels)
{
    char name[] = "tHYs00";
    std::string got = capture([&](FILE* f) { mlout_surface(name, f, HY, ORG); });
    // A constant field is widened by 0.5 to each side, which makes df equal to 1, so the division
    // in the next line is defined. The widening must therefore stand before df is computed.
    EXPECT_TRUE(has(got, "% maxf = max(max(fld));\n% minf = min(min(fld));\n"
                         "if maxf == minf\n   minf = minf-0.5;\n   maxf = maxf+0.5;\nend\n"
                         "df   = maxf-minf;\nfld  =  fld/df*xyzfac;\n"));
    // The colour map starts as all zeros and then gets ones in its third column, so its 64 entries
    // are the same blue.
    EXPECT_TRUE(has(got, "% Choose colormap\nblack = zeros(64, 3);\nblue = black;\nblue(:,3) = 1;\ncolormap(blue);\n"
                         "% Surface plot \n"));
    EXPECT_TRUE(has(got, "lc = 'k';\nfor j=1:nlX+2\n"));
    // The blank after the continuation dots, and the mixture of blanks and tabs in the next check,
    // belong to the compared text and must not be tidied up.
    EXPECT_TRUE(has(got, "         line([yp, yp], [x0, x1], [zp, zp], ... \n              'LineWidth', lw, 'Color', lc);\n"
                         "      end\n   end\nend   \nfor i=1:nlY+2\n"));
    EXPECT_TRUE(has(got, "   \t   line([y0, y1], [xp, xp], [zp, zp], ... \n                'LineWidth', lw, 'Color', lc);\n"));
    Mlop_Colour = 0;
    got = capture([&](FILE* f) { mlout_acmfile(name, f, -1, 1, 0, 0); });
    // The last four arguments are the electric and then the magnetic range, each with the minimum
    // first. They are printed as given, even where a range has no width.
    EXPECT_TRUE(has(got, "minE = -1;\nmaxE = 1;\nminH = 0;\nmaxH = 0;\n"));
    // The three electric components are divided by one common range, so their heights stay
    // comparable between the panels. The limits are scaled in the same way, and a negative s would
    // turn them round: -1 and 1 become positive and negative. The exchange at the end restores the
    // rising order that axis requires.
    EXPECT_TRUE(has(got, "dE = maxE-minE;\nEx = s*Ex/dE*xyzfac;\nEy = s*Ey/dE*xyzfac;\nEz = s*Ez/dE*xyzfac;\n"
                         "minE = s*minE/dE*xyzfac;\nmaxE = s*maxE/dE*xyzfac;\n"
                         "if minE > maxE tE=minE; minE=maxE; maxE=tE; end\n"));
    // A vanishing magnetic range is widened before the division.
    EXPECT_TRUE(has(got, "if maxH == minH\n   minH = minH-0.5;\n   maxH = maxH+0.5;\nend\ndH = maxH-minH;\n"));
    // The position vector holds left, bottom, width and height as fractions of the figure, so a
    // bottom of 0.51 means the upper row. With the colour option at 0 the map stays all zeros,
    // which makes the mesh lines black.
    EXPECT_TRUE(has(got, "lw = 0.1;\nblack = zeros(64, 3);\ncolormap(black);\n\n% E_x: top row, left\n"
                         "subplot('position', [0.01 0.51 0.31 0.49])\nmesh(y, x, Ex, 'LineWidth', lw);\n"
                         "axis([ybeg, yend, xbeg, xend, minE, maxE]);\nset(gca, 'DataAspectRatio', [1, 1, 1]);\n"
                         "title('E_x', 'FontSize', ts);\naxis off;\n"));
    // This panel takes its vertical limits from minH and maxH, while the E_x panel above uses the
    // electric pair.
    EXPECT_TRUE(has(got, "% H_z: bottom row, center\nsubplot('position', [0.67 0.01 0.31 0.49])\n"
                         "mesh(y, x, Hz, 'LineWidth', lw);\naxis([ybeg, yend, xbeg, xend, minH, maxH]);\n"
                         "set(gca, 'DataAspectRatio', [1, 1, 1]);\ntitle('H_z', 'FontSize', ts);\naxis off;\n\n"));
}

TEST_F(MlFigures, CrossSectionSections)
{
    char name[] = "tEYh00";
    // The number after EY is the count of boundaries, the last one that of field sections. With no
    // boundaries the full text contains neither shading nor boundary lines nor a redrawn frame,
    // and the two sections give the plots with the suffixes 00 and 01. The letter v means a cut
    // along x.
    std::string none = capture([&](FILE* f) { mlout_Lsecplot(name, f, 'v', -0.5, 1.5, EY, 0, 2); });
    EXPECT_EQ(none, "% Initialize the plot\nfigure('NumberTitle', 'off', 'Name', 'tEYh00', 'Color', 'w');\n"
                    "hold on;\nbox on;\nview(2);\n% uncomment to adjust axes and labels to current section\n"
                    "% minf = -0.5;\n% maxf = 1.5;\n   a0 = x0;\n   a1 = x1; \n"
                    "   xlabel('x [\\mum]', 'FontSize', 17);\naxis([a0, a1, minf, maxf]);\nalw = 1.0;\n"
                    "set(gca, 'FontSize', 15, ...\n\t 'LineWidth', alw, ...\n\t 'TickDir', 'out');\n"
                    "ylabel('E_y', 'FontSize', 17);\n% Add field values\nlw = 2.0;\nls = 'b-';\n"
                    "plot(pos00, Ey00, ls, 'LineWidth', lw);\nplot(pos01, Ey01, ls, 'LineWidth', lw);\n"
                    "% Include further field section data\n% _______V\n");
    std::string two = capture([&](FILE* f) { mlout_Lsecplot(name, f, 'h', 0, 1, EY, 2, 1); });
    // A horizontal cut runs along y, so both the limits a0, a1 and the axis label switch to y.
    EXPECT_TRUE(has(two, "   a0 = y0;\n   a1 = y1; \n   xlabel('y [\\mum]', 'FontSize', 17);\n"));
    // There is one layer more than there are boundaries, hence the upper limit nbd+1; two
    // boundaries separate three layers.
    EXPECT_TRUE(has(two, "minn = min(min(n));\nif maxn == minn\n   maxn = minn+1.0;\nend\nfor i=1:nbd+1\n"));
    // The boundary lines come after the marker for further section data and the frame after them,
    // so both are drawn on top of whatever curves are inserted there.
    EXPECT_TRUE(has(two, "% _______V\n% Indicate permittivity boundaries\nfor i=1:nbd\n"
                         "   plot([bd(i), bd(i)], [minf maxf], 'k-', 'LineWidth', 0.5);\nend\n% Renew frame\n"
                         "plot([a0 a0 a1 a1 a0], ...\n     [maxf minf minf maxf maxf], 'k-', 'LineWidth', alw);\n"));

    // Lit surface: lift line always, one line per section.
    std::string f0 = capture([&](FILE* f) { mlout_fancy(name, f, EY, 0); });
    // The lift keeps the section lines slightly above the surface so that they are not hidden in
    // it. Since the lines are later plotted as s*(value+lift)/df*xyzfac, s enters twice and the
    // offset is s*s/200*xyzfac, which points upwards for either sign of s.
    EXPECT_TRUE(endswith(f0, "lc = 'k';\nlift = s*df/200.0;\n"));
    std::string f2 = capture([&](FILE* f) { mlout_fancy(name, f, EY, 12); });
    // The light stands over the middle of the y range, two window widths in front of xbeg, and
    // above the maximum by twice the field range. All three values are expressions in the script,
    // so it moves with the window and the data.
    EXPECT_TRUE(has(f2, "caxis([-maxf maxf]);\n% Lighting\nlighting gouraud;\n"
                        "light('Position', [(yend+ybeg)/2, xbeg-2*(xend-xbeg), maxf+2*(maxf-minf)]);\n"));
    // Twelve sections end with number 11, which checks both the count from zero and the two-digit
    // suffix.
    EXPECT_TRUE(has(f2, "line(yp11, xp11, s*(Ey11+lift)/df*xyzfac, ...\n   'LineWidth', lw, 'Color', lc);\n"));
    EXPECT_TRUE(has(f2, "if maxf == minf\n   minf = minf-0.5;\n   maxf = maxf+0.5;\nend\ndf   = maxf-minf;\n"
                        "fld  =  s*fld/df*xyzfac;\n"));
}

TEST_F(MlFigures, CrossSectionOverview)
{
    std::string got = capture([](FILE* f) { mlout_wgcrsoverview("n00", f); });
    // The overview writes its own line widths and opening lines, so only the tails of the shared
    // strings are reused. If a marker such as set(gca disappeared from its constant, find would
    // return npos and substr would throw std::out_of_range instead of reporting a text difference.
    EXPECT_EQ(got, std::string("% Initialize the plot\nfigure('NumberTitle', 'off', 'Name', 'n00,  n(x, y)', "
                               "'Color', 'w');\nview(2);\nlfs = 12;\nalw = 1.5;\nbox on; hold on;\n"
                               "axis([ybeg, yend, xbeg, xend]);\n") +
                       std::string(kImageAxes).substr(std::string(kImageAxes).find("set(gca")) +
                       "xlabel('y [\\mum]', 'FontSize', lfs);\nylabel('x [\\mum]', 'FontSize', lfs);\n"
                       "% Draw refractive index patches\nmaxn = max(npn);\nminn = min(npn);\n"
                       "if maxn == minn\n   maxn = minn+1.0;\nend\nfor i=1:numnp\n"
                       "   pc = 1.0-(npn(i)-minn)/(maxn-minn)*0.2;\n"
                       "   patch([npy0(i) npy0(i) npy1(i) npy1(i)], ...\n"
                       "         [npx1(i) npx0(i) npx0(i) npx1(i)], ...\n"
                       "         [pc pc pc], 'LineStyle', 'none');\nend\n% Permittivity boundaries\n"
                       "lw = 1.5; ls = 'k-';\n" +
                       std::string(kOutline).substr(std::string(kOutline).find("for i=1:nhd")) +
                       "% Renew frame\nplot([ybeg ybeg yend yend ybeg], ...\n"
                       "     [xend xbeg xbeg xend xend], 'k-', 'LineWidth', 1.5);\n");
}

TEST_F(MlFigures, FieldImageRangesAndContours)
{
    // The field minline holds the active line for the lower limit. It is empty if the writer is
    // expected to put none there.
    struct Case {
        Afo foa;
        const char* minline;
    };
    // MOD and SQR cannot be negative, so their range starts at zero. The other three can have
    // either sign and get a range symmetric about zero, which puts a vanishing field in the middle
    // of the colour map.
    const Case cases[] = {{MOD, "minf = 0.0;\n"}, {SQR, "minf = 0.0;\n"}, {ORG, "minf = -maxf;\n"},
                          {REP, "minf = -maxf;\n"}, {IMP, "minf = -maxf;\n"}, {static_cast<Afo>(9), ""}};
    for (const Case& c : cases) {
        std::string got = capture([&](FILE* f) { mlout_genimage(SZ, c.foa, "fSz00I", "Sz", f); });
        // Joining the pieces into one part shows that nothing stands between the maximum, the
        // chosen lower limit and the guard. A field that is zero everywhere gives minf = maxf = 0,
        // and the guard then sets -1 and 1.
        EXPECT_TRUE(has(got, std::string("maxf = max(max(Sz));\n% minf = min(min(Sz));\n") + c.minline +
                                 "if minf >= maxf\n   minf = -1.0;\n   maxf =  1.0;\nend\n\n"))
            << c.foa;
    }
    std::string got = capture([](FILE* f) { mlout_genimage(EY, ORG, "fEy00I", "Ey", f); });
    EXPECT_TRUE(has(got, "figure('NumberTitle', 'off', 'Name', 'fEy00I,  Ey(x, z)', 'Color', 'w');\nview(2);\n\n"));
    // The levels divide the range into 11 parts and leave out both ends. For minf = -1 and maxf =
    // 1 the test -1 > -0.2 fails, so the levels run symmetrically from -1+2/11 to 1-2/11; with
    // minf = 0 they start from zero instead. As the contourc line is a comment here, lim keeps the
    // value 0.
    EXPECT_TRUE(has(got, "% Intensity image\nimagesc(z, x, Ey, [minf, maxf]);\n\n% Add contour lines\nhold on;\n"
                         "numct = 10;\nif minf > -(maxf-minf)/numct\n   cl0 = minf;\n   cl1 = maxf;\nelse\n"
                         "   cl1 = max([abs(maxf), abs(minf)]);\n   cl0 = -cl1;\nend\nlw = 0.5;\nls = '-';\n"
                         "lc = 'b';\nfor ci=1:numct;\n   lv = cl0+ci*(cl1-cl0)/(numct+1);\n   lim = 0;\n"
                         "%   cm = contourc(z, x, Ey, [lv, lv]); lim = size(cm, 2);\n   i = 1;\n"));
    EXPECT_TRUE(has(got, "ylabel('x [\\mum]', 'FontSize', lfs);\n\n% Add sketch of permittivity boundaries\n"));
    // Other axes: name with the vertical letter first, image and contours horizontal first.
    Mlop_Contour = 1;
    got = capture([](FILE* f) { mlout_genimage('y', 'z', HX, MOD, "fHx00I", "Hx", f); });
    EXPECT_TRUE(has(got, "'Name', 'fHx00I,  Hx(y, z)'"));
    EXPECT_TRUE(has(got, "imagesc(z, y, Hx, [minf, maxf]);\n"));
    // With the contour option set, the same line is active and lim becomes the number of columns
    // in the contour matrix. The assignment lim = 0 stays in front of it in both cases.
    EXPECT_TRUE(has(got, "   lim = 0;\n   cm = contourc(z, y, Hx, [lv, lv]); lim = size(cm, 2);\n"));
    EXPECT_TRUE(has(got, "axis([zbeg, zend, ybeg, yend]);\n"));
    EXPECT_TRUE(has(got, "[(zend-zbeg)/(yend-ybeg) 0.95 0.95]);\nxlabel('z [\\mum]', 'FontSize', lfs);\n"
                         "ylabel('y [\\mum]', 'FontSize', lfs);\n"));
    // Movie contours: levels over [-maxf, maxf] of the frame.
    got = capture([](FILE* f) { mlout_contours(f); });
    EXPECT_TRUE(has(got, "numct = 10;\nlw = 0.5;\n"));
    // These levels need no case distinction, as the range is symmetric from the start. With maxf =
    // 1.1 they lie at -0.9, -0.7 and so on up to 0.9.
    EXPECT_TRUE(has(got, "   lv = -maxf+ci*2*maxf/(numct+1);\n   lim = 0;\n"
                         "   cm = contourc(z, x, fld, [lv, lv]); lim = size(cm, 2);\n"));
}

TEST_F(MlFigures, Movies)
{
    // One frame with a time step of 0.25 gives the loop 0:0, so the only time shown is 0. The
    // factor 1.2345678901234 is written with ten significant digits as 1.23456789. The frame field
    // is the real part of (re + i*im)*exp(i*w*t), with w for that factor, which explains the minus
    // sign in front of the sine.
    std::string got = capture([](FILE* f) { mlout_genmovie(EY, "aEy00M", "Ey", f, 1, 0.25, 1.2345678901234, 0.0); });
    EXPECT_TRUE(has(got, "'Name', 'aEy00M,  Ey(x, z, t)'"));
    // A zero amplitude bound keeps a valid colour range.
    EXPECT_TRUE(has(got, "% intensity range\nmaxf = 0;\nif maxf == 0\n   maxf = 1.0;\nend\n\n"
                         "% Loop over one time period\nfor ti=0:0\n   t = ti*0.25;\n"
                         "   fld = Ey_re*cos(1.23456789*t) - Ey_im*sin(1.23456789*t);\n"
                         "   % Intensity image\n   imagesc(z, x, fld, [-maxf, maxf]);\n\n"));
    // The axes block is indented because it stands inside the time loop. After hold off the next
    // imagesc replaces the picture, so the settings have to be made again for the following frame.
    EXPECT_TRUE(has(got, "   % Adjust axes and labels\n   lfs = 12;\n   alw = 1.5;\n   box on;\n"
                         "   axis([zbeg, zend, xbeg, xend]);\n   set(gca, 'FontSize', lfs, ...\n"
                         "         'LineWidth', alw, ...\n"));
    // The percent signs in the time format are meant for MATLAB's sprintf, so they have to pass
    // through the C formatting of the writer unchanged.
    EXPECT_TRUE(has(got, "   % show time-position\n   text(zend-(zend-zbeg)/30, xbeg+(xend-xbeg)/30, ...\n"
                         "      sprintf('t = %#4.2f fs', t), 'Color', 'w', ...\n"));
    // Frames preallocated as both clients run it; the video lines commented without the
    // print option.
    EXPECT_TRUE(has(got, "   if ti == 0\n      % reserve memory\n"
                         "      M = repmat(struct('cdata', [], 'colormap', []), 1, 1);\n   end\n"
                         "   % store frames\n   M(:,ti+1) = getframe;\n   hold off;\n   %% Print frame to file\n"
                         "   % print('-dpng', '-r75', sprintf('aEy00M_f%d',ti));\n\nend\n\n"
                         "%% Save movie as a video file\n%if exist('VideoWriter')\n"
                         "%   % Ey(x, z, t), 15 frames per second, uncompressed\n"
                         "%   vw = VideoWriter('aEy00M', 'Uncompressed AVI');\n%   vw.FrameRate = 15;\n"
                         "%   open(vw);\n%   writeVideo(vw, M);\n%   close(vw);\n%else\n"
                         "%   disp('aEy00M: no video writer in this client, video file skipped');\n%end\n\n"
                         "% ... show it. \n% movie(M, 20)\n\n"));
    // One frame is not replayed (the figure shows it); two are.
    EXPECT_TRUE(endswith(capture([](FILE* f) { mlout_genmovie(EY, "aEy00M", "Ey", f, 2, 0.25, 1.2, 0.0); }),
                         "%end\n\n% ... show it. \nmovie(M, 20)\n\n"));
    // From here on the print option is on, which turns the frame and video lines into active code
    // and the replay into a comment, although three frames would otherwise be replayed.
    Mlop_Print = 1;
    got = capture([](FILE* f) { mlout_genmovie('y', 'z', SZ, "aSz00M", "Sz", f, 3, 1, 1, 2); });
    EXPECT_TRUE(has(got, "'Name', 'aSz00M,  Sz(z, y, t)'"));
    EXPECT_TRUE(has(got, "for ti=0:2\n"));
    EXPECT_TRUE(has(got, "   imagesc(z, y, fld, [-maxf, maxf]);\n"));
    EXPECT_TRUE(has(got, "   text(zend-(zend-zbeg)/30, ybeg+(yend-ybeg)/30, ...\n"));
    // The file number is filled in by the script from ti while it runs, so the frames get the
    // numbers 0 to 2 and do not overwrite one another.
    EXPECT_TRUE(has(got, "   % Print figure to file\n   print('-dpng', '-r75', sprintf('aSz00M_f%d',ti));\n"));
    // The video file where the client has VideoWriter, else a note; no replay.
    EXPECT_TRUE(has(got, "end\n\n% Save movie as a video file\nif exist('VideoWriter')\n"
                         "   % Sz(x, z, t), 15 frames per second, uncompressed\n"
                         "   vw = VideoWriter('aSz00M', 'Uncompressed AVI');\n   vw.FrameRate = 15;\n"
                         "   open(vw);\n   writeVideo(vw, M);\n   close(vw);\nelse\n"
                         "   disp('aSz00M: no video writer in this client, video file skipped');\nend\n\n"
                         "% ... show it. \n% movie(M, 20)\n\n"));

    // Lit surface movie: interface values at the frame's time.
    got = capture([](FILE* f) { mlout_genfmovie(EY, "faEy00M", "Ey", f, 3, 4, 0.5, 2.5, 1.5); });
    // The amplitude bound 1.5 sets a range of -1.5 to 1.5 once, before the loop. Because it is not
    // taken from the single frame, the vertical scale stays the same throughout the movie.
    EXPECT_TRUE(has(got, "fld_re = Ey_re;\nfld_im = Ey_im;\nxyzfac = min([zend-zbeg, xend-xbeg])*0.3;\n"
                         "maxf = 1.5;\nminf = -1.5;\nif maxf == minf\n"));
    EXPECT_TRUE(has(got, "   fld = fld_re*cos(2.5*t) - fld_im*sin(2.5*t);\n% Surface plot \n"));
    // The interface values are combined with the same cosine and sine as the surface, so the lines
    // follow it in time. The index range picks one piece: a start of 4 and a count of 2 select the
    // elements 4 and 5. The 4 in repmat is the number of frames.
    EXPECT_TRUE(has(got, "   f_re = bdfEy_re(bdsi(j):bdsi(j)+bdnp(j)-1);\n   f_im = bdfEy_im(bdsi(j):bdsi(j)+bdnp(j)-1);\n"
                         "   sfld = f_re*cos(2.5*t) - f_im*sin(2.5*t);\n"
                         "   line(zp, xp, s*(sfld+lift)/df*xyzfac, 'LineWidth', lw, 'Color', lc);\nend\n\n"
                         "   if ti == 0\n      % reserve memory\n"
                         "      M = repmat(struct('cdata', [], 'colormap', []), 1, 4);\n"));
    // The lit surface replaces the flat picture, so neither the image nor the contour commands may
    // slip in from the other movie writer.
    EXPECT_FALSE(has(got, "imagesc"));
    EXPECT_FALSE(has(got, "contourc"));
}

TEST_F(MlFigures, LitSurfaceXZ)
{
    std::string got = capture([](FILE* f) { mlout_fancy("fSz00F", "Sz", f, SZ, 5); });
    EXPECT_TRUE(has(got, "'Name', 'fSz00F,  Sz(x, z)', 'Color', 'w');\n\n% Adjust field aspect ratio"));
    // The range is found by the script from the field itself, and the guard has to stand between
    // that and df, which is used as a divisor later.
    EXPECT_TRUE(has(got, "maxf = max(max(fld));\nminf = min(min(fld));\n"
                         "if maxf == minf\n   minf = minf-0.5;\n   maxf = maxf+0.5;\nend\ndf   = maxf-minf;\n"));
    EXPECT_TRUE(has(got, "view(30,25);\n\n% Lighting\nlighting gouraud;\n"
                         "light('Position', [(zend+zbeg)/2, xbeg-2*(xend-xbeg), maxf+2*(maxf-minf)]);\n"));
    // Only the end points of a piece are stored; linspace rebuilds bdnp(j) positions between them,
    // which matches the number of values cut out of bdfSz. The two lengths must agree, or line
    // would fail.
    EXPECT_TRUE(has(got, "for j=1:nc\n   zp = linspace(bdz0(j), bdz1(j), bdnp(j));\n"
                         "   xp = linspace(bdx0(j), bdx1(j), bdnp(j));\n   f = bdfSz(bdsi(j):bdsi(j)+bdnp(j)-1);\n"
                         "   line(zp, xp, s*(f+lift)/df*xyzfac, 'LineWidth', lw, 'Color', lc);\nend\n\n"));
}

TEST_F(MlFigures, PropagationImages)
{
    std::string got = capture([](FILE* f) { mlout_propimage("pSz00", f); });
    EXPECT_TRUE(has(got, "% Choose colormap\nblue = zeros(64, 3);\nblue(:,1) = linspace(0,1,64)';\n"
                         "blue(:,2) = blue(:,1);\nblue(:,3) = 1;\ncolormap(blue);\n"
                         "% adjust intensity range to actual field (comment for a composite plot)\n"
                         "maxf = max(max(Sz));\nminf = min(min(Sz));\nif maxf == minf\n   minf = minf-0.5;\n"));
    EXPECT_TRUE(has(got, "imagesc(z, y, Sz, [minf, maxf]);\n"));
    // The box ratio is fixed at 3.5 to 1 and not derived from the window, as it is in the
    // cross-section image. Long structures therefore still give a figure of usable height.
    EXPECT_TRUE(has(got, "set(gca, 'FontSize', 10, ...\n         'LineWidth', 1.5, ...\n         'Clipping', 'off', ...\n"
                         "         'YDir', 'normal', ...\n         'TickDir', 'out', ...\n"
                         "         'PlotBoxAspectRatio', [3.5 1 1]);\n"));
    // The index depends on y alone here, so n has a single subscript and a boundary runs over the
    // full length from zbeg to zend. With nlY = 1 the loop compares layers 1 with 2 and 2 with 3.
    EXPECT_TRUE(has(got, "lw = 1.0;\nls = 'k-';\nfor i=1:nlY+1\n   yp=bdY(i); \n   if n(i)~=n(i+1)\n"
                         "      plot([zbeg, zend], [yp, yp], ls, 'LineWidth', lw);\n   end\nend\n\n"));
    Mlop_Colour = 0;
    got = capture([](FILE* f) { mlout_iopropimage("pSz00", f); });
    // With the colour option at 0 the blue map is replaced by a gray one in the same place, ahead
    // of the intensity range.
    EXPECT_TRUE(has(got, "\ncolormap(gray);\n% adjust intensity range"));
    EXPECT_TRUE(has(got, "ls = 'w-';\nfor j=1:nlY+2\n"));
    // The index now changes along both axes. A line covers just the extent y0 to y1 of the current
    // row, since the neighbouring row may have equal indices at the same zp.
    EXPECT_TRUE(has(got, "   for i=1:nlZ+1\n      zp=bdZ(i); \n      if n(j,i)~=n(j,i+1)\n"
                         "         plot([zp, zp], [y0, y1], ls, 'LineWidth', lw);\n"));
    // The second pass looks for steps along y and draws from z0 to z1 of the current column.
    EXPECT_TRUE(has(got, "   for j=1:nlY+1\n      yp=bdY(j); \n      if n(j,i)~=n(j+1,i)\n"
                         "         plot([z0, z1], [yp, yp], ls, 'LineWidth', lw);\n      end\n   end\nend\n\n"));

    got = capture([](FILE* f) { mlout_1Dl3scimage("cSz00", f); });
    // This guard opens a range of width 2 around the value: a constant field of 3 gives minf = 2
    // and maxf = 4. The second line uses the new minf, so the two cannot be exchanged.
    EXPECT_TRUE(has(got, "colormap(gray);\n\n% adjust intensity range to actual field\nmaxf = max(max(Sz));\n"
                         "minf = min(min(Sz));\nif minf >= maxf\n   minf = minf-1.0;\n   maxf = minf+2.0;\nend\n"));
    // The first region extends from zbeg to 0 and uses its own boundaries bdX1 and indices n1.
    EXPECT_TRUE(has(got, "ls = 'w-';\nfor i=1:nlX1+1\n   xp=bdX1(i); \n   if n1(i)~=n1(i+1)\n"
                         "      plot([zbeg, 0], [xp, xp], ls, 'LineWidth', lw);\n"));
    // The last region runs from L to zend. The steps at the junctions 0 and L are taken from lists
    // of segments, vd0 and vdl, so only the listed parts of the junction planes are drawn.
    EXPECT_TRUE(has(got, "      plot([L, zend], [xp, xp], ls, 'LineWidth', lw);\n   end\nend\nfor i=1:nvd0\n"
                         "   plot([0, 0], [vd0beg(i), vd0end(i)], ls, 'LineWidth', lw);\nend\nfor i=1:nvdl\n"
                         "   plot([L, L], [vdlbeg(i), vdlend(i)], ls, 'LineWidth', lw);\nend\n\n"));
}

TEST_F(MlFigures, IndexOverviewXZ)
{
    std::string got = capture([](FILE* f) { mlout_refindoverview("n00", f); });
    // The layout is that of the cross-section overview with z in place of y as the horizontal
    // axis, so zbeg and zend come first in the limits.
    EXPECT_TRUE(has(got, "'Name', 'n00,  n(x, z)', 'Color', 'w');\nview(2);\n% Adjust axes and labels\nlfs = 12;\n"
                         "alw = 1.5;\nbox on; hold on;\naxis([zbeg, zend, xbeg, xend]);\n"));
    // The guard keeps the gray level defined for a structure with a single refractive index, where
    // maxn-minn would otherwise be zero.
    EXPECT_TRUE(has(got, "minn = min(npn);\nif maxn == minn\n   maxn = minn+1.0;\nend\nfor i=1:numnp\n"));
    EXPECT_TRUE(has(got, "   patch([npz0(i) npz0(i) npz1(i) npz1(i)], ...\n"));
    EXPECT_TRUE(has(got, "end\n\n% Permittivity boundaries\nlw = 1.5; ls = 'k-';\nfor i=1:nhd\n"));
    EXPECT_TRUE(has(got, "% Renew frame\nplot([zbeg zbeg zend zend zbeg], ...\n"
                         "     [xend xbeg xbeg xend xend], 'k-', 'LineWidth', 1.5);\n\n"));
}

TEST_F(MlFigures, SlabFigures)
{
    std::string got = capture([](FILE* f) { mlout_refindplot("n00", f, Interval(-3, 4)); });
    // The part up to the axes command is compared in full. If that command were missing, find
    // would return npos, substr would give the entire text and the comparison would fail. The plot
    // range gets a margin of one twentieth on both sides: indices from 1 to 2 give y0 = 0.95 and
    // y1 = 2.05.
    EXPECT_EQ(got.substr(0, got.find("h = axes")),
              "% Initialize the plot\nfigure('NumberTitle', 'off', 'Name', 'n00', 'Color', 'w');\naxis off;\n"
              "alw = 1.2;\nlw = 1.6;\nfs = 16;\nlfs = 16;\nfnm = 'Helvetica';\n\nx0 = -3;\nx1 = 4;\n"
              "if maxf == minf\n   minf = minf-0.5;\n   maxf = maxf+0.5;\nend\n"
              "y0 = minf-(maxf-minf)/20.0;\ny1 = maxf+(maxf-minf)/20.0;\n% y0 = minf;\n% y1 = maxf;\n\n");
    EXPECT_TRUE(has(got, "h = axes('Position', [0.15 0.15 0.80 0.45], ...\n       'XLim', [x0 x1], ...\n"));
    // In the layer limits checked below, the outermost layers are carried 100 units past the
    // farther of window edge and boundary. With x0 = -3 and a first boundary at -1 the first layer
    // starts at -103; with that boundary at -5 it starts at -105, so no gap opens at the rim.
    EXPECT_TRUE(has(got, "ylabel('n', 'FontSize', lfs, 'Fontname', fnm);\n\n% plot waveguide geometry\nlw = 2.0;\n"
                         "ls = 'b-';\nmaxn = max(n);\nminn = min(n);\nif maxn == minn\n"));
    // The outer layers reach beyond the window and the structure, wherever they lie.
    EXPECT_TRUE(has(got, "   if i==1 b0=min(x0, bdX(1))-100.0;\n   else    b0=bdX(i-1);\n   end\n"
                         "   if i==nlX+2 b1=max(x1, bdX(nlX+1))+100.0;\n   else        b1=bdX(i);\n   end\n"));
    EXPECT_TRUE(endswith(got, "% Renew frame\nplot([x0 x0 x1 x1 x0], ...\n     [y1 y0 y0 y1 y1], 'k-', 'LineWidth', alw);\n\n"));

    std::string none = capture([](FILE* f) { mlout_Lsecplot("tTEEy00L", f, EY, REP, 0, 1); });
    // The section plot sets no x0 of its own, unlike the index plot above, which writes the window
    // from its Interval argument.
    EXPECT_FALSE(has(none, "x0 = "));
    EXPECT_TRUE(has(none, "h = axes('Position', [0.15 0.15 0.80 0.65], ...\n"));
    EXPECT_TRUE(has(none, "ylabel('Re E_y', 'FontSize', lfs, 'Fontname', fnm);\n\n% Add field values\nlw = 2.0;\n"
                          "ls = 'b-';\nplot(pos00, Ey00, ls, 'LineWidth', lw);\n\n"
                          "% Include further field section data\n% _______V\n\n"));
    // Without boundaries there is no background to cover the axes, and both the patches and the
    // redrawn frame are left out. The text then ends directly after the marker.
    EXPECT_FALSE(has(none, "patch"));
    EXPECT_FALSE(has(none, "Renew frame"));
    EXPECT_TRUE(endswith(none, "% _______V\n\n"));
    std::string two = capture([](FILE* f) { mlout_Lsecplot("tTEEy00L", f, EY, SQR, 2, 1); });
    // The shading follows the label immediately and so comes before the curves. Written later, the
    // filled patches would hide them.
    EXPECT_TRUE(has(two, "ylabel('|E_y|^2', 'FontSize', lfs, 'Fontname', fnm);\n\n"
                         "% Background: shading according to waveguide geometry\nmaxn = max(n);\n"));
    // With indices from 1 to 2 a layer of 1.5 gets pc = 1.0-0.5*0.2 = 0.9. The corners are listed
    // around the rectangle, so the patch does not cross itself.
    EXPECT_TRUE(has(two, "   pc = 1.0-(ri(i)-minn)/(maxn-minn)*0.2;\n   patch([b0 b0 b1 b1], [y1 y0 y0 y1], [pc pc pc], ...\n"));
    EXPECT_TRUE(has(two, "% _______V\n\n% Indicate permittivity boundaries\nfor i=1:nbd\n"
                         "   plot([bd(i), bd(i)], [y0 y1], 'k-', 'LineWidth', 0.5);\nend\n\n% Renew frame\n"));

    // The two letters follow the section number in the variable names. Line width and style are
    // written as comments, so the values already set in the script stay in force for the added
    // curves.
    EXPECT_EQ(capture([](FILE* f) { mlout_Vsecplot(f, HX, 2, 'a', 'b'); }),
              "% Add field values\n% lw = 2.0;\n% ls = 'r-';\nplot(pos00ab, Hx00ab, ls, 'LineWidth', lw);\n"
              "plot(pos01ab, Hx01ab, ls, 'LineWidth', lw);\n\n");
    // Without colour the suggested style changes from red to a black dotted line, which can still
    // be told apart in print.
    Mlop_Colour = 0;
    EXPECT_TRUE(has(capture([](FILE* f) { mlout_Vsecplot(f, HX, 1, 'a', 'b'); }), "% ls = 'k:';\n"));
}

TEST_F(MlFigures, FramePlayer)
{
    // The digits 07 already in the name are replaced: the script calls frame 00 whatever stood
    // there before.
    char one[] = "tTEEyx07M";
    // With one frame there is no close, so the figure stays open for the renaming, and the replay
    // is commented out.
    EXPECT_EQ(capture([&](FILE* f) { mlout_play(f, one, 1); }),
              "% first frame\ntTEEyx00M;\n% reserve memory\nM = repmat(struct('cdata', [], 'colormap', []), 1, 1);\n"
              "% store frames\nM(:,1) = getframe;\n"
              "set(gcf, 'Name', 'Mode Interference');\n\n% ... show it. \n% movie(M, 10)\n");
    char name[] = "tTEEyxabM";
    std::string got = capture([&](FILE* f) { mlout_play(f, name, 12); });
    // Script numbers start at 00 but columns of M at 1, so tTEEyx01M is stored in M(:,2). The
    // close between two frames keeps their figures from piling up.
    EXPECT_TRUE(has(got, "M(:,1) = getframe;\nclose;\ntTEEyx01M;\nM(:,2) = getframe;\nclose;\n"));
    // The last of the twelve frames is number 11 and goes to column 12. It is not closed, because
    // the next command acts on the current figure.
    EXPECT_TRUE(endswith(got, "close;\ntTEEyx11M;\nM(:,12) = getframe;\nset(gcf, 'Name', 'Mode Interference');\n\n"
                              "% ... show it. \nmovie(M, 10)\n"));
    // The frame number is written into the caller's array itself, and the last one remains there
    // afterwards. The name must therefore be writable, and it cannot be a string literal.
    EXPECT_STREQ(name, "tTEEyx11M");
}

TEST_F(MlFigures, EveryScriptIsPlainAscii)
{
    // The name is a writable array because mlout_play changes characters in it. The rounds after
    // the first start from the altered name, which does not matter for a check of the character
    // set.
    char name[] = "tEYx00ab";
    SegWgStruct sw(1);
    sw.hz(0) = 0;
    sw.hz(1) = 5;
    sw.init(slab({-1, 1}, {1, 2, 1}));
    SegWgCrs sc(sw.nz);
    sc.hy(0) = 0;
    sc.hy(1) = 5;
    sc.init(slab({-1, 1}, {1, 2, 1}));
    WgCrs wc = sc.wgcrs();
    OvlStruct o(1.0, 1.55);
    o.place(Overlay(DISK, 2.0, 1.0, 0.0, 2.0));
    // The matrix is 2 by 2, and the vectors below hold two entries, because the calls in the loop
    // ask for just that many values.
    Dmatrix m(2, 2);
    m.init(1.0);
    Dvector v = dv({1, 2}), e = dv({});
    Cvector c(2);
    // Three options with two values each give eight rounds. Since the options switch whole lines
    // between active, commented and replaced, a single round would leave parts of the text
    // unchecked.
    for (int colour : {1, 0})
        for (int print : {1, 0})
            for (int contour : {1, 0}) {
                Mlop_Colour = colour;
                Mlop_Print = print;
                Mlop_Contour = contour;
                // The writers run one after another into the same stream. The result is not meant
                // to run as a script, as only its characters are examined. A new writer has to be
                // added to this list to be covered.
                std::string s = capture([&](FILE* f) {
                    mlout_title(f, "a.m", "b");
                    mlout_windowxz(f, 0, 1, 0, 1);
                    mlout_windowxy(f, 0, 1, 0, 1);
                    mlout_meshxz(f, 0, 1, 2, 0, 1, 2);
                    mlout_meshxy(f, Rect(), 2, 2);
                    mlout_meshyz(f, 0, 1, 2, 0, 1, 2);
                    mlout_fld(f, 2, 2, EY, m);
                    mlout_n(f, 2, 2, m);
                    mlout_0fld(f, EY);
                    mlout_0fldxy(f, EY);
                    mlout_fldtore(f, EY);
                    mlout_fldtoim(f, EY);
                    mlout_sec(f, EY, '0', '0', ' ', ' ', 2, v, v);
                    mlout_sec1D(f, EY, '0', '0', ' ', ' ', 2, v, v);
                    mlout_sec(f, 0.0, 0.0, 1.0, 1.0, 2, EY, 1, v);
                    mlout_sec(f, 0.0, 0.0, 1.0, 1.0, 2, EY, 1, c);
                    mlout_sec(f, 0, 0, 1, 1, 2, EY, '0', '0', v);
                    // The start index 0 and the count 2 stay within the two values of the field
                    // vector, here and in the complex call that follows.
                    mlout_bddata(f, EY, 1, iv({0}), iv({2}), v, v, v, v, v);
                    mlout_bddata(f, EY, 1, iv({0}), iv({2}), c, v, v, v, v);
                    mlout_annotatezpos(f, 1);
                    mlout_cmlinblack(f);
                    mlout_cmlinblackblue(f);
                    mlout_cmlowlevblackblue(f);
                    mlout_cmmagblackblue(f);
                    mlout_cmlinblue(f);
                    mlout_print(f, name, 'p');
                    mlout_print(f, name, 'e');
                    mlout_print(f, "a", 'p');
                    mlout_gengeoxz(f, sw, -2, 2, -1, 6);
                    mlout_gengeoxz(f, o, -2, 2, -1, 6);
                    mlout_gengeoxy(f, sc, Rect(-2, -1, 2, 6));
                    mlout_gengeorefindpatches(f, sw);
                    mlout_gengeorefindpatches(f, sc);
                    mlout_geo(f, sw(0), 0, 1);
                    mlout_geo(f, wc, 0, 1);
                    mlout_geoyz(f, wc, 0, 1);
                    mlout_iopropgeo(f, wc, wc, wc, 3, 0, 1);
                    mlout_l3scgeoxz_2(f, sw(0), sw(1), sw(2), 3, -2, 2);
                    mlout_Lsecgeo(f, 0, 1, 1, v, v);
                    mlout_Lsecgeo(f, 0, 0, 1, 1, 1, v, v);
                    mlout_genimage(EY, MOD, name, "Ey", f);
                    mlout_genimage('y', 'z', EY, MOD, name, "Ey", f);
                    mlout_1Dl3scimage(name, f);
                    mlout_propimage(name, f);
                    mlout_iopropimage(name, f);
                    mlout_refindoverview(name, f);
                    mlout_genmovie(EY, name, "Ey", f, 2, 1, 1, 1);
                    mlout_genmovie('y', 'z', EY, name, "Ey", f, 2, 1, 1, 1);
                    mlout_fancy(name, "Ey", f, EY, 1);
                    mlout_genfmovie(EY, name, "Ey", f, 1, 2, 1, 1, 1);
                    mlout_refindplot(name, f, Interval(0, 1));
                    mlout_Lsecplot(name, f, EY, MOD, 1, 1);
                    mlout_Vsecplot(f, EY, 1, 'a', 'b');
                    mlout_wgcrsoverview(name, f);
                    mlout_contour(name, f, EY, MOD);
                    mlout_surface(name, f, EY, MOD);
                    mlout_image(name, f, EY, MOD, 0, 1);
                    mlout_acmfile(name, f, 0, 1, 0, 1);
                    mlout_Lsecplot(name, f, 'h', 0, 1, EY, 1, 1);
                    mlout_fancy(name, f, EY, 1);
                    mlout_play(f, name, 2);
                });
                // An empty or broken-off capture would pass the character check without proving
                // anything, so a minimum length is demanded first.
                EXPECT_GT(s.size(), 10000u);
                // On failure the three option values are printed side by side in loop order; 101
                // means colour on, print off and contours on.
                EXPECT_TRUE(isascii7(s)) << colour << print << contour;
            }
}

}  // namespace

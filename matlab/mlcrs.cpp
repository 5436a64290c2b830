// MATLAB script output: figures over a channel waveguide cross-section (y horizontal,
// x vertical): index overview, contour, surface and intensity images, the six-panel
// view, line sections and the lit surface with sections.

#include "matlab/matlvis.h"

#include "matlab/matlabdetail.h"
#include "numerics/inout.h"

namespace {

using matlabdetail::figurehead;
using matlabdetail::quantity;
using matlabdetail::shadingguard;
using matlabdetail::zeroguard;

// Bounds x0, x1 of x layer j and y0, y1 of y layer i (ind: the loop level).
void xlayerbounds(FILE* dat)
{
    // The emitted lines set x0 and x1 from the loop variable j, so they must stand inside a loop
    // over j and ahead of any line that uses the bounds.
    matlabdetail::layerbounds(dat, "   ", 'j', 'x');
}

void ylayerbounds(FILE* dat, const char* ind)
{
    matlabdetail::layerbounds(dat, ind, 'i', 'y');
}

// Lines between neighbouring rectangles of different index; surf selects the 3D lines
// of the surface figure at height zp.
void interfacelines(FILE* dat, bool surf)
{
    // The first pass draws the boundaries at constant y. For each of the nlX+2 x layers it
    // compares the neighbouring columns i and i+1 of n and draws a segment only where the index
    // changes. With nlX = 1 and nlY = 1, n is 3 by 3 and six segments are tested.
    fprintf(dat, "for j=1:nlX+2\n");
    xlayerbounds(dat);
    fprintf(dat, "   for i=1:nlY+1\n");
    fprintf(dat, "      yp=bdY(i); \n");
    fprintf(dat, "      if n(j,i)~=n(j,i+1)\n");
    if (surf) {
        // The 3D lines read zp, lw and lc, so the caller has to set all three in the script first,
        // as mlout_surface does.
        fprintf(dat, "         line([yp, yp], [x0, x1], [zp, zp], ... \n");
        fprintf(dat, "              'LineWidth', lw, 'Color', lc);\n");
    } else {
        // Needs "hold on" earlier in the script; otherwise each plot call would clear what was
        // drawn before it.
        fprintf(dat, "         plot([yp, yp], [x0, x1], 'k-', 'LineWidth', lw);\n");
    }
    fprintf(dat, "      end\n");
    fprintf(dat, "   end\n");
    fprintf(dat, surf ? "end   \n" : "end\n");
    // The second pass does the same for boundaries at constant x, comparing the rows j and j+1 and
    // drawing over the y extent of layer i.
    fprintf(dat, "for i=1:nlY+2\n");
    ylayerbounds(dat, "   ");
    fprintf(dat, "   for j=1:nlX+1\n");
    fprintf(dat, "      xp=bdX(j); \n");
    fprintf(dat, "      if n(j,i)~=n(j+1,i)\n");
    if (surf) {
        fprintf(dat, "   \t   line([y0, y1], [xp, xp], [zp, zp], ... \n");
        fprintf(dat, "                'LineWidth', lw, 'Color', lc);\n");
    } else {
        fprintf(dat, "         plot([y0, y1], [xp, xp], 'k-', 'LineWidth', lw);\n");
    }
    fprintf(dat, "      end\n");
    fprintf(dat, "   end\n");
    fprintf(dat, "end\n");
}

// Axes of the image and of the index overview, with the given box line.
void imageaxes(FILE* dat, const char* boxline)
{
    matlabdetail::imageaxesbody(dat, 'x', 'y', "", boxline);
}

void framebox(FILE* dat, const char* width)
{
    // The width is passed as text, so it may be a number such as "1.5" or the name of a script
    // variable such as "alw".
    matlabdetail::framebox(dat, 'y', width);
}

// Uniform map of the mesh surfaces: blue or black.
void uniformmap(FILE* dat)
{
    // Every one of the 64 rows holds the same colour, so the mesh lines look alike at all heights
    // and only the shape shows the field.
    if (Mlop_Colour == 1) {
        fprintf(dat, "%% Choose colormap\n");
        fprintf(dat, "black = zeros(64, 3);\n");
        fprintf(dat, "blue = black;\n");
        fprintf(dat, "blue(:,3) = 1;\n");
        fprintf(dat, "colormap(blue);\n");
    } else {
        fprintf(dat, "black = zeros(64, 3);\n");
        fprintf(dat, "colormap(black);\n");
    }
}

}  // namespace

void mlout_wgcrsoverview(const char* name, FILE* dat)
{
    fprintf(dat, "%% Initialize the plot\n");
    fprintf(dat, "figure('NumberTitle', 'off', 'Name', '%s,  n(x, y)', 'Color', 'w');\n", name);
    fprintf(dat, "view(2);\n");
    // The hold must be on before the patches are drawn, or the boundary lines that follow would
    // wipe them out.
    imageaxes(dat, "box on; hold on;\n");
    fprintf(dat, "xlabel('y [\\mum]', 'FontSize', lfs);\n");
    fprintf(dat, "ylabel('x [\\mum]', 'FontSize', lfs);\n");
    matlabdetail::indexpatches(dat, 'y');
    fprintf(dat, "%% Permittivity boundaries\n");
    // These settings stand where the image figures call mlout_sketchinit, giving the overview its
    // own line width and style.
    fprintf(dat, "lw = 1.5; ls = 'k-';\n");
    mlout_geooutline(dat);
    // The frame is drawn last because filled patches that reach the window edge can cover the axes
    // box.
    framebox(dat, "1.5");
}

void mlout_contour(char* name, FILE* dat, Fcomp cp, Afo foa, const char* vlab, const char* hlab)
{
    figurehead(dat, name);
    fprintf(dat, "hold on;\n");
    fprintf(dat, "box on;\n");
    fprintf(dat, "view(2);\n");
    fprintf(dat, "%% Adjust axes and labels\n");
    fprintf(dat, "axis equal;\n");
    fprintf(dat, "alw = 1.0;\n");
    // Font size follows the shape of the window. The side ratio is inverted when above 1, so it
    // lies between 0 and 1 and bfs between 11 and 16: windows of 2 by 4 and of 4 by 2 both give
    // 0.5 and thus 13.5, a square one gives 16.
    fprintf(dat, "bfs = abs((xend-xbeg)/(yend-ybeg));\n");
    fprintf(dat, "if bfs>1 bfs=1/bfs; end;\n");
    fprintf(dat, "bfs=11+5*bfs;\n");
    fprintf(dat, "axis([ybeg, yend, xbeg, xend]);\n");
    fprintf(dat, "set(gca, 'FontSize', bfs, ...\n");
    fprintf(dat, "\t 'LineWidth', alw, ...\n");
    fprintf(dat, "\t 'TickDir', 'out');\n");
    fprintf(dat, "xlabel('%s [\\mum]', 'FontSize', bfs);\n", hlab);
    fprintf(dat, "ylabel('%s [\\mum]', 'FontSize', bfs);\n", vlab);
    quantity(dat, foa, cp, "title(", "', 'FontSize', bfs);\n");
    fprintf(dat, "%% Background: shading according to waveguide geometry\n");
    fprintf(dat, "maxn = max(max(n));\n");
    fprintf(dat, "minn = min(min(n));\n");
    // Has to precede the shading loop, which divides by maxn-minn; that difference is zero when
    // all layers have the same index.
    shadingguard(dat);
    fprintf(dat, "for j=1:nlX+2\n");
    xlayerbounds(dat);
    fprintf(dat, "   for i=1:nlY+2\n");
    ylayerbounds(dat, "      ");
    // The lowest index is drawn white (1.0) and the highest light grey (0.8). With indices from
    // 1.4 to 2.0, a layer of 1.7 gets 0.9.
    fprintf(dat, "      pc = 1.0-(n(j, i)-minn)/(maxn-minn)*0.2;\n");
    fprintf(dat, "      patch([y0 y0 y1 y1], [x1 x0 x0 x1], [pc pc pc], ...\n");
    fprintf(dat, "        'LineStyle', 'none');\n");
    fprintf(dat, "   end\n");
    fprintf(dat, "end\n");
    fprintf(dat, "%% Add field contours\n");
    fprintf(dat, Mlop_Colour == 1 ? "cl = 'b-';\n" : "cl = 'k-';\n");
    // contour takes the horizontal vector first, so the columns of the field matrix must run along
    // y and its rows along x. It asks for 19 levels in the colour given by cl.
    fprintf(dat, "[c, h] =contour(y, x, %c%c, 19, cl); \n", fldchr(cp), cpchr(cp));
    fprintf(dat, "set(h, 'LineWidth', 0.5);\n");
    fprintf(dat, "%% Indicate permittivity boundaries\n");
    fprintf(dat, "lw = 0.5;\n");
    // The boundaries come after shading and contours so that they stay visible on top.
    interfacelines(dat, false);
    framebox(dat, "alw");
}

void mlout_contour(char* name, FILE* dat, Fcomp cp, Afo foa)
{
    // The labels change only the axis texts. The data are drawn with y horizontal whatever strings
    // are passed to the longer form.
    mlout_contour(name, dat, cp, foa, "x", "y");
}

void mlout_surface(char* name, FILE* dat, Fcomp cp, Afo foa, const char* vlab, const char* hlab)
{
    char f = fldchr(cp), c = cpchr(cp);
    figurehead(dat, name);
    fprintf(dat, "%% Adjust field aspect ratio to cross section extension\n");
    fprintf(dat, "fld = %c%c;\n", f, c);
    // The surface is given a height of 0.8 times the shorter window side, because the axes below
    // use equal units in all three directions and raw field values could look flat or needle-like.
    fprintf(dat, "xyzfac = min([yend-ybeg, xend-xbeg])*0.8;\n");
    fprintf(dat, "%% uncomment to adjust plot to actual component\n");
    fprintf(dat, "%% maxf = max(max(fld));\n");
    fprintf(dat, "%% minf = min(min(fld));\n");
    // The lines that would compute minf and maxf are written as comments, so both must already be
    // defined in the script. The guard comes before df, which is used as a divisor.
    zeroguard(dat, "minf", "maxf");
    fprintf(dat, "df   = maxf-minf;\n");
    // df is stored before minf and maxf are rescaled; computing it afterwards would spoil the
    // scaling. With values from -1 to 3 and xyzfac = 1.6, df is 4 and the new limits are -0.4 and
    // 1.2, which are 1.6 apart.
    fprintf(dat, "fld  =  fld/df*xyzfac;\n");
    fprintf(dat, "minf = minf/df*xyzfac;\n");
    fprintf(dat, "maxf = maxf/df*xyzfac;\n");
    uniformmap(dat);
    fprintf(dat, "%% Surface plot \n");
    fprintf(dat, "mesh(y, x, fld, 'LineWidth', 0.1);\n");
    fprintf(dat, "%% surf(y, x, fld, 'LineWidth', 0.1);\n");
    fprintf(dat, "axis([ybeg, yend, xbeg, xend, minf, maxf]);\n");
    fprintf(dat, "set(gca, 'DataAspectRatio', [1, 1, 1]);\n");
    fprintf(dat, "set(gca, 'FontSize', 15);\n");
    fprintf(dat, "xlabel('%s [\\mum]', 'FontSize', 17);\n", hlab);
    fprintf(dat, "ylabel('%s [\\mum]', 'FontSize', 17);\n", vlab);
    quantity(dat, foa, cp, "zlabel(", " [a.u.]', 'FontSize', 17);\n");
    quantity(dat, foa, cp, "% title(", "', 'FontSize', 20);\n");
    fprintf(dat, "%% axis off;\n");
    fprintf(dat, "%% grid off;\n");
    fprintf(dat, "box on;\n");
    fprintf(dat, "view(-130,20);\n");
    fprintf(dat, "%% Add sketch of permittivity boundaries \n");
    fprintf(dat, "hold on;\n");
    fprintf(dat, "lw = 2.5;\n");
    // Puts the boundary sketch at the top of the plot box; the commented alternative puts it on
    // the floor.
    fprintf(dat, "zp = maxf;\n");
    fprintf(dat, "%% zp = minf;\n");
    fprintf(dat, "lc = 'k';\n");
    interfacelines(dat, true);
}

void mlout_surface(char* name, FILE* dat, Fcomp cp, Afo foa)
{
    mlout_surface(name, dat, cp, foa, "x", "y");
}

void mlout_image(char* name, FILE* dat, Fcomp cp, Afo foa, double minf, double maxf, const char* vlab,
                 const char* hlab)
{
    char f = fldchr(cp), c = cpchr(cp);
    figurehead(dat, name);
    fprintf(dat, "view(2);\n");
    // Ten significant digits are kept for the colour limits, against six with plain %g.
    fprintf(dat, "minf = %.10g;\n", minf);
    fprintf(dat, "maxf = %.10g;\n", maxf);
    fprintf(dat, "%% minf = min(min(%c%c));\n", f, c);
    fprintf(dat, "%% maxf = max(max(%c%c));\n", f, c);
    // imagesc needs increasing limits. Equal or reversed limits become a range of width 1 about
    // their mean: 3 and 3 give 2.5 and 3.5, and so do 4 and 2.
    fprintf(dat, "if minf >= maxf\n");
    fprintf(dat, "   minf = 0.5*(maxf+minf)-0.5;\n");
    fprintf(dat, "   maxf = minf+1.0;\n");
    fprintf(dat, "end\n");
    fprintf(dat, "%% Intensity image\n");
    fprintf(dat, "imagesc(y, x, %c%c, [minf, maxf]);\n", f, c);
    fprintf(dat, "%% Adjust axes and labels\n");
    imageaxes(dat, "box on;\n");
    fprintf(dat, "xlabel('%s [\\mum]', 'FontSize', lfs);\n", hlab);
    fprintf(dat, "ylabel('%s [\\mum]', 'FontSize', lfs);\n", vlab);
    quantity(dat, foa, cp, "title(", "', 'FontSize', lfs);\n");
    mlout_sketchinit(dat);
    mlout_geooutline(dat);
}

void mlout_image(char* name, FILE* dat, Fcomp cp, Afo foa, double minf, double maxf)
{
    mlout_image(name, dat, cp, foa, minf, maxf, "x", "y");
}

namespace {

// Scaling of the three components of one field (E or H) for the six-panel view.
void acmscale(FILE* dat, char fc)
{
    // The names are four characters long, such as minE, so with the terminator they fit in the
    // eight bytes.
    char lo[8], hi[8];
    snprintf(lo, sizeof lo, "min%c", fc);
    snprintf(hi, sizeof hi, "max%c", fc);
    zeroguard(dat, lo, hi);
    fprintf(dat, "d%c = max%c-min%c;\n", fc, fc, fc);
    // All three components are divided by the same range, so their relative sizes stay comparable
    // across the panels. The scaled values overwrite the matrices, and later script lines see them
    // instead of the original field.
    for (char a = 'x'; a <= 'z'; ++a) fprintf(dat, "%c%c = s*%c%c/d%c*xyzfac;\n", fc, a, fc, a, fc);
    fprintf(dat, "min%c = s*min%c/d%c*xyzfac;\n", fc, fc, fc);
    fprintf(dat, "max%c = s*max%c/d%c*xyzfac;\n", fc, fc, fc);
    // With s set to -1 the lower and upper limits change places: -0.5 and 1 become 0.5 and -1.
    // Swapping them gives axis the increasing limits it requires.
    fprintf(dat, "if min%c > max%c t%c=min%c; min%c=max%c; max%c=t%c; end\n", fc, fc, fc, fc, fc, fc, fc, fc);
}

}  // namespace

void mlout_acmfile(char* name, FILE* dat, double minE, double maxE, double minH, double maxH)
{
    figurehead(dat, name);
    fprintf(dat, "%% Field boundary values\n");
    fprintf(dat, "minE = %g;\n", minE);
    fprintf(dat, "maxE = %g;\n", maxE);
    fprintf(dat, "minH = %g;\n", minH);
    fprintf(dat, "maxH = %g;\n", maxH);
    fprintf(dat, "%% Adjust field aspect ratio to cross section extension\n");
    fprintf(dat, "s = 1; %% set to -1 to invert plot\n");
    // acmscale uses both s and xyzfac, so these lines must come before the two calls.
    fprintf(dat, "xyzfac = min([yend-ybeg, xend-xbeg])*0.8;\n");
    acmscale(dat, 'E');
    acmscale(dat, 'H');
    fprintf(dat, "%% Title size\n");
    fprintf(dat, "ts = 15;\n");
    fprintf(dat, "%% Line width\n");
    fprintf(dat, "lw = 0.1;\n");
    uniformmap(dat);
    struct Panel {
        const char* mat;
        const char* comment;
        const char* pos;
    };
    // Each position is left, bottom, width and height as fractions of the figure. A panel starting
    // at 0.01 with width 0.31 ends at 0.32, just short of the next one at 0.34.
    const Panel panels[6] = {
        {"Ex", "% E_x: top row, left\n", "[0.01 0.51 0.31 0.49]"},
        {"Ey", "% E_y: top row, center\n", "[0.34 0.51 0.31 0.49]"},
        {"Ez", "% E_z: top row, right\n", "[0.67 0.51 0.31 0.49]"},
        {"Hx", "% H_x: bottom row, left\n", "[0.01 0.01 0.31 0.49]"},
        {"Hy", "% H_y: bottom row, center\n", "[0.34 0.01 0.31 0.49]"},
        {"Hz", "% H_z: bottom row, center\n", "[0.67 0.01 0.31 0.49]"},
    };
    for (const Panel& p : panels) {
        // The first letter of the matrix name selects the height limits, so the E panels share
        // minE and maxE and the H panels share minH and maxH.
        char fc = p.mat[0];
        fprintf(dat, "\n");
        // The text starts with a single % sign. fputs writes it as it is, while fprintf would read
        // it as the start of a conversion.
        fputs(p.comment, dat);
        fprintf(dat, "subplot('position', %s)\n", p.pos);
        fprintf(dat, "mesh(y, x, %s, 'LineWidth', lw);\n", p.mat);
        fprintf(dat, "axis([ybeg, yend, xbeg, xend, min%c, max%c]);\n", fc, fc);
        fprintf(dat, "set(gca, 'DataAspectRatio', [1, 1, 1]);\n");
        fprintf(dat, "title('%c_%c', 'FontSize', ts);\n", fc, p.mat[1]);
        fprintf(dat, "axis off;\n");
    }
    fprintf(dat, "\n");
}

void mlout_Lsecplot(char* name, FILE* dat, char ori, double minf, double maxf, Fcomp cp, int nbd, int nsec)
{
    char f = fldchr(cp), c = cpchr(cp);
    figurehead(dat, name);
    fprintf(dat, "hold on;\n");
    fprintf(dat, "box on;\n");
    fprintf(dat, "view(2);\n");
    fprintf(dat, "%% uncomment to adjust axes and labels to current section\n");
    // The arguments minf and maxf go only into commented lines. The axis call below uses whatever
    // minf and maxf the script already holds, which lets several sections share one range.
    fprintf(dat, "%% minf = %g;\n", minf);
    fprintf(dat, "%% maxf = %g;\n", maxf);
    // 'h' selects a section along y; any other character gives one along x. The matching end
    // values y0 and y1, or x0 and x1, must exist in the script.
    if (ori == 'h') {
        fprintf(dat, "   a0 = y0;\n");
        fprintf(dat, "   a1 = y1; \n");
        fprintf(dat, "   xlabel('y [\\mum]', 'FontSize', 17);\n");
    } else {
        fprintf(dat, "   a0 = x0;\n");
        fprintf(dat, "   a1 = x1; \n");
        fprintf(dat, "   xlabel('x [\\mum]', 'FontSize', 17);\n");
    }
    fprintf(dat, "axis([a0, a1, minf, maxf]);\n");
    fprintf(dat, "alw = 1.0;\n");
    fprintf(dat, "set(gca, 'FontSize', 15, ...\n");
    fprintf(dat, "\t 'LineWidth', alw, ...\n");
    fprintf(dat, "\t 'TickDir', 'out');\n");
    fprintf(dat, "ylabel('%c_%c', 'FontSize', 17);\n", f, c);
    // The argument only decides whether the background is written. The loops run over the script's
    // own nbd and bd, so those must be defined there when the argument is positive.
    if (nbd > 0) {
        fprintf(dat, "%% Background: shading according to waveguide geometry\n");
        fprintf(dat, "maxn = max(max(n));\n");
        fprintf(dat, "minn = min(min(n));\n");
        shadingguard(dat);
        // The patches must come before the curves, since they are opaque and would otherwise hide
        // them.
        matlabdetail::sectionpatches(dat, "a0", "a1", "minf", "maxf");
    }
    matlabdetail::sectioncurves(dat, cp, nsec);
    fprintf(dat, "%% Include further field section data\n");
    fprintf(dat, "%% _______V\n");
    if (nbd > 0) {
        fprintf(dat, "%% Indicate permittivity boundaries\n");
        fprintf(dat, "for i=1:nbd\n");
        fprintf(dat, "   plot([bd(i), bd(i)], [minf maxf], 'k-', 'LineWidth', 0.5);\n");
        fprintf(dat, "end\n");
        fprintf(dat, "%% Renew frame\n");
        // Five points, with the first repeated at the end, close the rectangle.
        fprintf(dat, "plot([a0 a0 a1 a1 a0], ...\n");
        fprintf(dat, "     [maxf minf minf maxf maxf], 'k-', 'LineWidth', alw);\n");
    }
}

void mlout_fancy(char* name, FILE* dat, Fcomp cp, int numc)
{
    char f = fldchr(cp), c = cpchr(cp);
    figurehead(dat, name);
    fprintf(dat, "%% Adjust field aspect ratio to cross section extension\n");
    fprintf(dat, "s = 1; %% set to -1 to invert the plot \n");
    fprintf(dat, "fld = %c%c;\n", f, c);
    fprintf(dat, "xyzfac = min([yend-ybeg, xend-xbeg])*0.5;\n");
    fprintf(dat, "%% uncomment to adjust plot to actual field\n");
    fprintf(dat, "%% maxf = max(max(fld));\n");
    fprintf(dat, "%% minf = min(min(fld));\n");
    // As in mlout_surface, minf and maxf come from earlier script lines, because the assignments
    // above are written as comments.
    zeroguard(dat, "minf", "maxf");
    matlabdetail::litscale(dat);
    mlout_magcolormap(dat);
    fprintf(dat, "%% Surface plot \n");
    fprintf(dat, "sf = surf(y, x, fld);\n");
    fprintf(dat, "set(sf, 'LineStyle', 'none');\n");
    matlabdetail::litaxes(dat, 'y');
    fprintf(dat, "view(-130,20);\n");
    // A colour range symmetric about zero puts zero field at the middle of the magnitude map
    // chosen above.
    fprintf(dat, "caxis([-maxf maxf]);\n");
    matlabdetail::litlights(dat, 'y');
    matlabdetail::litsketch(dat);
    for (int j = 0; j < numc; ++j) {
        char d10 = dig10(j), d1 = dig1(j);
        // The section data must have been written by the mlout_sec form with two suffix
        // characters. For j = 12 the names end in 12, so two digits cover at most 100 sections.
        // The values get the same factor s/df*xyzfac as the surface, and lift is added before
        // scaling to offset the curve from it.
        fprintf(dat, "line(yp%c%c, xp%c%c, s*(%c%c%c%c+lift)/df*xyzfac, ...\n", d10, d1, d10, d1, f, c, d10, d1);
        fprintf(dat, "   'LineWidth', lw, 'Color', lc);\n");
    }
}

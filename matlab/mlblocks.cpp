// MATLAB script output: options, title, windows, meshes, field and section data,
// interface data, colour maps and print tails.

#include "matlab/matlvis.h"

#include "matlab/matlabdetail.h"
#include "numerics/inout.h"

// Writes blocks of MATLAB script text to an open FILE*; nothing is drawn until that script runs,
// so the blocks work together only through the script variables they set and read. Window and mesh
// lines define limits, point counts and coordinate vectors, and have to be written before the
// field and image lines that use them. Names of field matrices and section vectors are built from
// fldchr, cpchr and suffix characters, and the plot writers build the same names again. The option
// integers are global and read while a block is being written, so a change affects only text
// written afterwards.
int Mlop_Colour = 1;
int Mlop_Print = 0;
int Mlop_Contour = 0;

// Only the start of each text gets a % sign, so name and intro must each fit on one line; anything
// after a line break would be run as script code.
void mlout_title(FILE* dat, char* name, char* intro)
{
    fprintf(dat, "%% %s\n", name);
    fprintf(dat, "%% %s\n", intro);
    fprintf(dat, "\n");
}

// The casts pick the char* overload. Without them the call would resolve to this function again
// and never end.
void mlout_title(FILE* dat, const char* name, const char* intro)
{
    // The other form only reads its arguments.
    mlout_title(dat, const_cast<char*>(name), const_cast<char*>(intro));
}

// The axis letters become part of the variable names: 'x' with 0 and 2.5 gives "xbeg = 0;" and
// "xend = 2.5;". The %g format keeps six significant digits, so 1.23456789 arrives in the script
// as 1.23457.
void mlout_window(FILE* dat, char xchr, double xbeg, double xend, char zchr, double zbeg, double zend)
{
    fprintf(dat, "%% Output window\n");
    fprintf(dat, "%cbeg = %g;\n", xchr, xbeg);
    fprintf(dat, "%cend = %g;\n", xchr, xend);
    fprintf(dat, "%cbeg = %g;\n", zchr, zbeg);
    fprintf(dat, "%cend = %g;\n", zchr, zend);
    fprintf(dat, "\n");
}

void mlout_windowxz(FILE* dat, double xbeg, double xend, double zbeg, double zend)
{
    mlout_window(dat, 'x', xbeg, xend, 'z', zbeg, zend);
}

void mlout_windowxy(FILE* dat, double xbeg, double xend, double ybeg, double yend)
{
    mlout_window(dat, 'x', xbeg, xend, 'y', ybeg, yend);
}

namespace {

// "num<c> = <np>;" and the coordinate vector of one axis.
void meshaxis(FILE* dat, char c, double beg, double end, int np)
{
    fprintf(dat, "num%c = %d;\n", c, np);
    // Ends that differ, in either direction, give a linspace over the script's own beg and end
    // variables, which must therefore be written earlier. Equal ends give a constant column vector
    // instead, with the value written directly: beg = end = 2 and c = 'x' give "x = 2*ones(numx,
    // 1);".
    if (beg < end || end < beg)
        fprintf(dat, "%c = linspace(%cbeg, %cend, num%c);\n", c, c, c, c);
    else
        fprintf(dat, "%c = %g*ones(num%c, 1);\n", c, beg, c);
}

// Window lines of one axis, then its mesh lines.
void meshwinaxis(FILE* dat, char c, double beg, double end, int np)
{
    fprintf(dat, "%cbeg = %g;\n", c, beg);
    fprintf(dat, "%cend = %g;\n", c, end);
    meshaxis(dat, c, beg, end, np);
}

// Rows of the npx x npz corner of a matrix: values separated by blanks, " ;" at the end.
void matrows(FILE* dat, int npx, int npz, const Dmatrix& m)
{
    // Without this return the last-column access below would read index -1. With npz = 3 a row
    // holding 1, 2, 3 becomes "1 2 3 ;", and the first index of m becomes the MATLAB row.
    if (npz < 1) return;
    for (int xi = 0; xi < npx; ++xi) {
        for (int zi = 0; zi < npz - 1; ++zi) fprintf(dat, "%g ", m(xi, zi));
        fprintf(dat, "%g ;\n", m(xi, npz - 1));
    }
}

// The first np elements as "%g " values.
void values(FILE* dat, int np, const Dvector& v)
{
    // For np of zero or less nothing is written, so the caller's brackets form an empty vector.
    for (int i = 0; i < np; ++i) fprintf(dat, "%g ", v(i));
}

// "<name> = [" and the first np elements as "%g " values, "];".
void namedvalues(FILE* dat, const char* name, int np, const Dvector& v)
{
    fprintf(dat, "%s = [", name);
    values(dat, np, v);
    fprintf(dat, "];\n");
}

}  // namespace

void mlout_mesh(FILE* dat, char xchr, double xbeg, double xend, int npx, char zchr, double zbeg, double zend,
                int npz)
{
    // The window block comes first because the linspace lines from meshaxis refer to its beg and
    // end variables.
    mlout_window(dat, xchr, xbeg, xend, zchr, zbeg, zend);
    fprintf(dat, "%% Mesh information\n");
    meshaxis(dat, xchr, xbeg, xend, npx);
    meshaxis(dat, zchr, zbeg, zend, npz);
    fprintf(dat, "\n");
}

void mlout_meshxz(FILE* dat, double xbeg, double xend, int npx, double zbeg, double zend, int npz)
{
    mlout_mesh(dat, 'x', xbeg, xend, npx, 'z', zbeg, zend, npz);
}

void mlout_meshxy(FILE* dat, Rect disp, int npx, int npy)
{
    fprintf(dat, "%% Mesh information\n");
    // meshwinaxis writes the limits itself, so no separate window block is needed before this
    // mesh.
    meshwinaxis(dat, 'y', disp.y0, disp.y1, npy);
    meshwinaxis(dat, 'x', disp.x0, disp.x1, npx);
    fprintf(dat, "\n");
}

void mlout_meshyz(FILE* dat, double ybeg, double yend, int npy, double zbeg, double zend, int npz)
{
    fprintf(dat, "%% Mesh information\n");
    meshwinaxis(dat, 'y', ybeg, yend, npy);
    meshwinaxis(dat, 'z', zbeg, zend, npz);
    fprintf(dat, "\n");
}

void mlout_fld(FILE* dat, int npx, int npz, Fcomp cp, Dmatrix fld)
{
    char f = fldchr(cp), c = cpchr(cp);
    fprintf(dat, "%% field values %c%c\n", f, c);
    // With the characters E and y this opens the matrix Ey. A later block for the same component
    // assigns the same name and replaces the data.
    fprintf(dat, "%c%c = [\n", f, c);
    matrows(dat, npx, npz, fld);
    fprintf(dat, "];\n");
    fprintf(dat, "\n");
}

void mlout_n(FILE* dat, int npx, int npz, Dmatrix n)
{
    fprintf(dat, "%% Refractive index levels \n");
    fprintf(dat, "n = [\n");
    matrows(dat, npx, npz, n);
    fprintf(dat, "];\n");
    fprintf(dat, "\n");
}

void mlout_0fld(FILE* dat, Fcomp cp, char xchr, char zchr)
{
    char f = fldchr(cp), c = cpchr(cp);
    fprintf(dat, "%% Field values %c%c\n", f, c);
    // The size is taken from the num variables of the two axes, so a mesh block with these letters
    // must come earlier in the script.
    fprintf(dat, "%c%c = zeros(num%c, num%c);\n", f, c, xchr, zchr);
    fprintf(dat, "\n");
}

void mlout_0fld(FILE* dat, Fcomp cp)
{
    mlout_0fld(dat, cp, 'x', 'z');
}

void mlout_0fldxy(FILE* dat, Fcomp cp)
{
    mlout_0fld(dat, cp, 'x', 'y');
}

// Copies the matrix last written for cp under an _re name. A complex field therefore needs the
// order mlout_fld, mlout_fldtore, mlout_fld, mlout_fldtoim, because the second mlout_fld
// overwrites the first matrix. The movie writers read the _re and _im copies.
void mlout_fldtore(FILE* dat, Fcomp cp)
{
    char f = fldchr(cp), c = cpchr(cp);
    fprintf(dat, "%% Meant as the real part\n");
    fprintf(dat, "%c%c_re = %c%c;\n", f, c, f, c);
    fprintf(dat, "\n");
}

void mlout_fldtoim(FILE* dat, Fcomp cp)
{
    char f = fldchr(cp), c = cpchr(cp);
    fprintf(dat, "%% Meant as the imaginary part\n");
    fprintf(dat, "%c%c_im = %c%c;\n", f, c, f, c);
    fprintf(dat, "\n");
}

// The four suffix characters tie values and positions together: E, x and '0', '3', 'a', 'b' give
// Ex03ab and pos03ab. mlout_Vsecplot rebuilds exactly this pair of names, with two digits followed
// by two extension characters.
void mlout_sec(FILE* dat, Fcomp cp, char c2, char c3, char c4, char c5, int np, Dvector fld, Dvector pos)
{
    fprintf(dat, "%c%c%c%c%c%c = [", fldchr(cp), cpchr(cp), c2, c3, c4, c5);
    values(dat, np, fld);
    fprintf(dat, "];\n");
    fprintf(dat, "pos%c%c%c%c = [", c2, c3, c4, c5);
    values(dat, np, pos);
    fprintf(dat, "];\n");
}

// Uses the same names as the six-character mlout_sec but writes one value per line, so the script
// gets column vectors instead of rows.
void mlout_sec1D(FILE* dat, Fcomp cp, char c2, char c3, char c4, char c5, int np, Dvector fld, Dvector pos)
{
    fprintf(dat, "%c%c%c%c%c%c = [\n", fldchr(cp), cpchr(cp), c2, c3, c4, c5);
    for (int i = 0; i < np; ++i) fprintf(dat, "%g\n", fld(i));
    fprintf(dat, "];\n");
    fprintf(dat, "pos%c%c%c%c = [\n", c2, c3, c4, c5);
    for (int i = 0; i < np; ++i) fprintf(dat, "%g\n", pos(i));
    fprintf(dat, "];\n");
    fprintf(dat, "\n");
}

namespace {

void linepositions(FILE* dat, double x0, double z0, double x1, double z1, int np, int nc)
{
    fprintf(dat, "xp%d = linspace(%g, %g, %d); ", nc, x0, x1, np);
    fprintf(dat, "zp%d = linspace(%g, %g, %d);\n", nc, z0, z1, np);
}

// np positions from a to b, both ends included; a single point sits at a.
void positions(FILE* dat, double a, double b, int np)
{
    // The test keeps a single point from dividing by zero. From 0 to 1 with np = 5 the step is
    // 0.25 and the values are 0, 0.25, 0.5, 0.75 and 1.
    double step = (np >= 2) ? (b - a) / (np - 1) : 0.0;
    for (int j = 0; j < np; ++j) fprintf(dat, "%g\n", a + j * step);
}

}  // namespace

void mlout_sec(FILE* dat, double x0, double z0, double x1, double z1, int np, Fcomp cp, int nc, Dvector fld)
{
    fprintf(dat, "%c%c%d = [", fldchr(cp), cpchr(cp), nc);
    values(dat, np, fld);
    fprintf(dat, "]; ");
    linepositions(dat, x0, z0, x1, z1, np, nc);
}

void mlout_sec(FILE* dat, double x0, double z0, double x1, double z1, int np, Fcomp cp, int nc, Cvector fld)
{
    char f = fldchr(cp), c = cpchr(cp);
    // The real and imaginary parts become two separate vectors, for example Ey2_re and Ey2_im for
    // nc = 2, which share the one pair xp2 and zp2.
    fprintf(dat, "%c%c%d_re = [", f, c, nc);
    for (int i = 0; i < np; ++i) fprintf(dat, "%g ", fld(i).re);
    fprintf(dat, "]; ");
    fprintf(dat, "%c%c%d_im = [", f, c, nc);
    for (int i = 0; i < np; ++i) fprintf(dat, "%g ", fld(i).im);
    fprintf(dat, "]; ");
    linepositions(dat, x0, z0, x1, z1, np, nc);
}

void mlout_sec(FILE* dat, double x0, double y0, double x1, double y1, int np, Fcomp cp, char c2, char c3,
               Dvector fld)
{
    fprintf(dat, "%c%c%c%c = [\n", fldchr(cp), cpchr(cp), c2, c3);
    for (int i = 0; i < np; ++i) fprintf(dat, "%g\n", fld(i));
    fprintf(dat, "];\n");
    // The positions are written out as columns to match the column of field values. mlout_fancy
    // for the cross-section reads these xp and yp vectors by the same two suffix characters.
    fprintf(dat, "xp%c%c = [\n", c2, c3);
    positions(dat, x0, x1, np);
    fprintf(dat, "];\n");
    fprintf(dat, "yp%c%c = [\n", c2, c3);
    positions(dat, y0, y1, np);
    fprintf(dat, "];\n");
    fprintf(dat, "\n");
}

namespace {

// Head of the interface data block: counts and 1-based start indices.
void bdhead(FILE* dat, int nc, const Ivector& si, const Ivector& np)
{
    fprintf(dat, "%% Interface section data\n");
    fprintf(dat, "nc = %d;\n", nc);
    fprintf(dat, "bdsi = [");
    // MATLAB counts from 1, so each start index is raised by one. Pieces of 3 and 2 values with si
    // = 0, 3 give bdsi = [1 4] and bdnp = [3 2].
    for (int s = 0; s < nc; ++s) fprintf(dat, "%d ", si(s) + 1);
    fprintf(dat, "];\n");
    fprintf(dat, "bdnp = [");
    for (int s = 0; s < nc; ++s) fprintf(dat, "%d ", np(s));
    fprintf(dat, "];\n");
}

// End coordinates of the pieces.
void bdtail(FILE* dat, int nc, const Dvector& x0, const Dvector& z0, const Dvector& x1, const Dvector& z1)
{
    // Only the end points of each piece are stored; the script spaces bdnp points evenly between
    // them, so the field values must belong to evenly spaced points on a straight line.
    namedvalues(dat, "bdx0", nc, x0);
    namedvalues(dat, "bdz0", nc, z0);
    namedvalues(dat, "bdx1", nc, x1);
    namedvalues(dat, "bdz1", nc, z1);
    fprintf(dat, "\n");
}

}  // namespace

void mlout_bddata(FILE* dat, Fcomp cp, int nc, Ivector si, Ivector np, Dvector f, Dvector x0, Dvector z0,
                  Dvector x1, Dvector z1)
{
    bdhead(dat, nc, si, np);
    fprintf(dat, "bdf%c%c = [", fldchr(cp), cpchr(cp));
    // The pieces are written one after another without gaps, while bdsi is taken from si. The two
    // agree only if si starts at 0 and each next start is the previous one plus its count;
    // otherwise the script would cut the wrong range out of bdf.
    for (int s = 0; s < nc; ++s)
        for (int k = 0; k < np(s); ++k) fprintf(dat, "%g ", f(si(s) + k));
    fprintf(dat, "];\n");
    bdtail(dat, nc, x0, z0, x1, z1);
}

void mlout_bddata(FILE* dat, Fcomp cp, int nc, Ivector si, Ivector np, Cvector f, Dvector x0, Dvector z0,
                  Dvector x1, Dvector z1)
{
    char fc = fldchr(cp), c = cpchr(cp);
    bdhead(dat, nc, si, np);
    fprintf(dat, "bdf%c%c_re = [", fc, c);
    for (int s = 0; s < nc; ++s)
        for (int k = 0; k < np(s); ++k) fprintf(dat, "%g ", f(si(s) + k).re);
    fprintf(dat, "];\n");
    fprintf(dat, "bdf%c%c_im = [", fc, c);
    for (int s = 0; s < nc; ++s)
        for (int k = 0; k < np(s); ++k) fprintf(dat, "%g ", f(si(s) + k).im);
    fprintf(dat, "];\n");
    bdtail(dat, nc, x0, z0, x1, z1);
}

void mlout_annotatezpos(FILE* dat, double rz)
{
    fprintf(dat, "%% show z-position\n");
    // Places the text near the lower right corner of a figure with y horizontal and x vertical.
    // For y from -2 to 2 and x from 0 to 4 it sits at (1.9, 0.2). The size variable bfs must
    // already exist in the script; mlout_contour sets one.
    fprintf(dat, "text(yend-(yend-ybeg)/40, xbeg+(xend-xbeg)/20, ...\n");
    fprintf(dat, "   'z=%g\\mum', ...\n", rz);
    fprintf(dat, "   'HorizontalAlignment', 'right', ...\n");
    fprintf(dat, "   'VerticalAlignment', 'bottom', 'FontSize', bfs);\n");
}

void mlout_cmlinblack(FILE* dat)
{
    fprintf(dat, "colormap(gray);\n");
    fprintf(dat, "\n");
}

void mlout_cmlinblackblue(FILE* dat)
{
    fprintf(dat, "%% Choose colormap\n");
    // Rows 1 to 32 run from black to (0.2, 0.2, 1). Rows 33 to 64 keep blue at 1 and raise red and
    // green from 0.2 to 1, ending in white. Both halves share the value mlv where they meet, so
    // the map has no jump.
    fprintf(dat, "mi = 32; mlv = 0.2;\n");
    fprintf(dat, "blue = zeros(64, 3);\n");
    fprintf(dat, "blue(1:mi, 3) = linspace(0, 1,   mi)';\n");
    fprintf(dat, "blue(1:mi, 2) = linspace(0, mlv, mi)';\n");
    fprintf(dat, "blue(1:mi, 1) = linspace(0, mlv, mi)';\n");
    fprintf(dat, "blue(mi+1:64, 3) = 1;\n");
    fprintf(dat, "blue(mi+1:64, 2) = linspace(mlv, 1, 64-mi)';\n");
    fprintf(dat, "blue(mi+1:64, 1) = linspace(mlv, 1, 64-mi)'; \n");
    fprintf(dat, "colormap(blue);\n");
    fprintf(dat, "\n");
}

namespace {

// The 256-level maps differ in their parameter line and in t.
void cm256(FILE* dat, const char* parline, const char* tline)
{
    fprintf(dat, "%% Choose colormap\n");
    fprintf(dat, "blue = zeros(256, 3);\n");
    fprintf(dat, "%s", parline);
    fprintf(dat, "for i = 0:255\n");
    fprintf(dat, "%s", tline);
    // Each quadratic is 0 at t = 0, 1 at t = 1 and equal to its parameter at t = 0.5, so cphb and
    // cpho are the mid-map levels of blue and of red and green. With 0.75 the curve is 2t - t*t,
    // with 0.25 it is t*t. Parameters from 0.25 to 0.75 keep the curve rising and inside 0 to 1.
    fprintf(dat, "   blue(i+1, 3) = (2-4*cphb)*t*t+(4*cphb-1)*t;\n");
    fprintf(dat, "   blue(i+1, 1) = (2-4*cpho)*t*t+(4*cpho-1)*t;\n");
    fprintf(dat, "   blue(i+1, 2) = blue(i+1, 1);\n");
    fprintf(dat, "end\n");
    fprintf(dat, "colormap(blue);\n");
    fprintf(dat, "\n");
}

}  // namespace

void mlout_cmlowlevblackblue(FILE* dat)
{
    // The arctangent spends more of the colour range on low levels: i = 64, a quarter of the way
    // up, already gives t of about 0.475. Dividing by cpa keeps t below 1 at i = 255.
    cm256(dat, "cpd = 0.01; cphb= 0.75; cpho= 0.25; cpa = atan(cpd*256);\n", "   t = atan(cpd*i)/cpa;\n");
}

void mlout_cmmagblackblue(FILE* dat)
{
    // Here the arctangent is centred: i = 0 gives t = 0 and i = 128 gives t = 0.5, so colours
    // change fastest around the middle. That suits a value range symmetric about zero, as the
    // movies use.
    cm256(dat, "cpd = 0.02; cphb= 0.75; cpho= 0.25; cpa = atan(256*cpd/2);\n",
          "   t = 0.5*(atan(cpd*(i-256/2))/cpa+1);\n");
}

void mlout_cmlinblue(FILE* dat)
{
    matlabdetail::linbluemap(dat);
    fprintf(dat, "\n");
}

void mlout_lincolormap(FILE* dat)
{
    // Only the value 1 selects the blue map; any other value gives the gray one.
    if (Mlop_Colour == 1)
        mlout_cmlinblackblue(dat);
    else
        mlout_cmlinblack(dat);
}

void mlout_lowlevcolormap(FILE* dat)
{
    if (Mlop_Colour == 1)
        mlout_cmlowlevblackblue(dat);
    else
        mlout_cmlinblack(dat);
}

void mlout_magcolormap(FILE* dat)
{
    if (Mlop_Colour == 1)
        mlout_cmmagblackblue(dat);
    else
        mlout_cmlinblack(dat);
}

namespace {

void printtail(FILE* dat, const char* name, char dev, bool invert)
{
    // When printing is off the same commands are still written, but behind a % sign, so they can
    // be enabled by hand in the script. Heading lines then start with two % signs instead of one.
    bool on = (Mlop_Print == 1);
    if (dev == 'p') {
        fprintf(dat, on ? "%% Print figure to file\n" : "%%%% Print figure to file\n");
        // Turning InvertHardcopy off makes MATLAB print the figure with its on-screen background
        // colour instead of a white one.
        if (invert) fprintf(dat, on ? "set(gcf, 'InvertHardcopy', 'off');\n" : "%% set(gcf, 'InvertHardcopy', 'off');\n");
        fprintf(dat, on ? "print -dpng -r200 %s \n" : "%% print -dpng -r200 %s \n", name);
    } else {
        fprintf(dat, on ? "%% Write encapsulated postscript file\n" : "%%%% Write encapsulated postscript file\n");
        if (invert) fprintf(dat, on ? "set(gcf, 'InvertHardcopy', 'off');\n" : "%% set(gcf, 'InvertHardcopy', 'off');\n");
        fprintf(dat, on ? "print -depsc2 -r600 %s\n" : "%% print -depsc2 -r600 %s\n", name);
        fprintf(dat, "\n");
    }
}

}  // namespace

// The two overloads do not give the same output: a writable name buffer selects this one and adds
// the InvertHardcopy line, while a const name or a string literal selects the other. Changing the
// constness of a caller's argument therefore changes the script.
void mlout_print(FILE* dat, char* name, char dev)
{
    printtail(dat, name, dev, true);
}

void mlout_print(FILE* dat, const char* name, char dev)
{
    printtail(dat, name, dev, false);
}

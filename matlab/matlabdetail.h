#ifndef MATLAB_MATLABDETAIL_H
#define MATLAB_MATLABDETAIL_H

// Script blocks shared by the figure writers of the matlab folder; not part of the
// public interface (matlab/matlvis.h).

#include <cctype>
#include <cstdio>

#include "matlab/matlvis.h"
#include "numerics/inout.h"
#include "numerics/matrix.h"
#include "structure/gengwed.h"
#include "structure/segwg.h"

namespace matlabdetail {

// ---------------------------------------------------------------- x-z field plot frame
// (defined in matlab/fieldplot.cpp)

// Short lines just beside every material interface of s inside the window, then the
// window frame (z = zbeg, z = zend, x = xbeg, x = xend): section k runs from
// (x0(k), z0(k)) to (x1(k), z1(k)) with np(k) samples stored from si(k) on.
struct FieldSections {
    int nc = 0;       // interface sections (the frame adds 4)
    int nsamples = 0; // samples of all sections, frame included
    Ivector si, np;
    Dvector x0, z0, x1, z1;
    int count() const { return nc + 4; }
};
FieldSections fieldsections(const SegWgStruct& s, double xbeg, double xend, double zbeg, double zend, int npx,
                            int npz);

// Refractive index n(x, z) of s on the mesh (z outer, steps added up).
Dmatrix fieldindexmap(const SegWgStruct& s, double xbeg, double xend, double zbeg, double zend, int npx,
                      int npz);

// ---------------------------------------------------------------- script blocks

// Figure head: a white figure window titled name.
inline void figurehead(FILE* dat, const char* name)
{
    fprintf(dat, "%% Initialize the plot\n");
    fprintf(dat, "figure('NumberTitle', 'off', 'Name', '%s', 'Color', 'w');\n", name);
}

// Quantity label "<pre><quantity><post>" by foa; nothing for other values.
inline void quantity(FILE* dat, Afo foa, Fcomp cp, const char* pre, const char* post)
{
    char f = fldchr(cp), c = cpchr(cp);
    switch (foa) {
    case MOD: fprintf(dat, "%s'|%c_%c|%s", pre, f, c, post); break;
    case ORG: fprintf(dat, "%s'%c_%c%s", pre, f, c, post); break;
    case SQR: fprintf(dat, "%s'|%c_%c|^2%s", pre, f, c, post); break;
    case REP: fprintf(dat, "%s'Re %c_%c%s", pre, f, c, post); break;
    case IMP: fprintf(dat, "%s'Im %c_%c%s", pre, f, c, post); break;
    default: break;
    }
}

// A structure of one index leaves all shading white instead of dividing by zero.
inline void shadingguard(FILE* dat)
{
    fprintf(dat, "if maxn == minn\n");
    fprintf(dat, "   maxn = minn+1.0;\n");
    fprintf(dat, "end\n");
}

// A range of zero width (a vanishing field or equal bounds) becomes a range of width 1
// about its value, so that the scaling by the range stays finite.
inline void zeroguard(FILE* dat, const char* lo, const char* hi)
{
    fprintf(dat, "if %s == %s\n", hi, lo);
    fprintf(dat, "   %s = %s-0.5;\n", lo, lo);
    fprintf(dat, "   %s = %s+0.5;\n", hi, hi);
    fprintf(dat, "end\n");
}

// Bounds <a>0, <a>1 of layer idx (1 to nl<A>+2) along the axis a: the boundaries bd<A>
// inside, the window ends <a>beg, <a>end for the outer layers; ind indents every line.
inline void layerbounds(FILE* dat, const char* ind, char idx, char a)
{
    char u = static_cast<char>(std::toupper(static_cast<unsigned char>(a)));
    fprintf(dat, "%sif %c==1 %c0=%cbeg;\n", ind, idx, a, a);
    fprintf(dat, "%selse    %c0=bd%c(%c-1);\n", ind, a, u, idx);
    fprintf(dat, "%send\n", ind);
    fprintf(dat, "%sif %c==nl%c+2 %c1=%cend;\n", ind, idx, u, a, a);
    fprintf(dat, "%selse        %c1=bd%c(%c);\n", ind, a, u, idx);
    fprintf(dat, "%send\n", ind);
}

// Axis limits and axes properties of an image over hchr (horizontal) and vchr (vertical),
// with the given box line; ind indents every line but the continuations.
inline void imageaxesbody(FILE* dat, char vchr, char hchr, const char* ind, const char* boxline)
{
    fprintf(dat, "%slfs = 12;\n", ind);
    fprintf(dat, "%salw = 1.5;\n", ind);
    fprintf(dat, "%s%s", ind, boxline);
    fprintf(dat, "%saxis([%cbeg, %cend, %cbeg, %cend]);\n", ind, hchr, hchr, vchr, vchr);
    fprintf(dat, "%sset(gca, 'FontSize', lfs, ...\n", ind);
    fprintf(dat, "         'LineWidth', alw, ...\n");
    fprintf(dat, "         'Clipping', 'off', ...\n");
    fprintf(dat, "         'YDir', 'normal', ...\n");
    fprintf(dat, "         'TickDir', 'out', ...\n");
    fprintf(dat, "         'PlotBoxAspectRatio', [(%cend-%cbeg)/(%cend-%cbeg) 0.95 0.95]);\n", hchr, hchr, vchr,
            vchr);
}

// Gray index patches of the overviews (npx0, npx1 vertical, np<hchr>0, np<hchr>1
// horizontal extents, npn indices).
inline void indexpatches(FILE* dat, char hchr)
{
    fprintf(dat, "%% Draw refractive index patches\n");
    fprintf(dat, "maxn = max(npn);\n");
    fprintf(dat, "minn = min(npn);\n");
    shadingguard(dat);
    fprintf(dat, "for i=1:numnp\n");
    fprintf(dat, "   pc = 1.0-(npn(i)-minn)/(maxn-minn)*0.2;\n");
    fprintf(dat, "   patch([np%c0(i) np%c0(i) np%c1(i) np%c1(i)], ...\n", hchr, hchr, hchr, hchr);
    fprintf(dat, "         [npx1(i) npx0(i) npx0(i) npx1(i)], ...\n");
    fprintf(dat, "         [pc pc pc], 'LineStyle', 'none');\n");
    fprintf(dat, "end\n");
}

// Frame around the window over hchr (horizontal) and x (vertical), lines of width width.
inline void framebox(FILE* dat, char hchr, const char* width)
{
    fprintf(dat, "%% Renew frame\n");
    fprintf(dat, "plot([%cbeg %cbeg %cend %cend %cbeg], ...\n", hchr, hchr, hchr, hchr, hchr);
    fprintf(dat, "     [xend xbeg xbeg xend xend], 'k-', 'LineWidth', %s);\n", width);
}

// Gray patches of a section between its crossed boundaries bd (indices ri), from a0 to
// a1 along the section and over the levels lo to hi.
inline void sectionpatches(FILE* dat, const char* a0, const char* a1, const char* lo, const char* hi)
{
    fprintf(dat, "for i=1:nbd+1\n");
    fprintf(dat, "   if i==1 b0=%s;\n", a0);
    fprintf(dat, "   else    b0=bd(i-1);\n");
    fprintf(dat, "   end\n");
    fprintf(dat, "   if i==nbd+1 b1=%s;\n", a1);
    fprintf(dat, "   else        b1=bd(i);\n");
    fprintf(dat, "   end\n");
    fprintf(dat, "   pc = 1.0-(ri(i)-minn)/(maxn-minn)*0.2;\n");
    fprintf(dat, "   patch([b0 b0 b1 b1], [%s %s %s %s], [pc pc pc], ...\n", hi, lo, lo, hi);
    fprintf(dat, "           'LineStyle', 'none');\n");
    fprintf(dat, "end\n");
}

// The section curves pos<nn> / FC<nn> of nsec sections.
inline void sectioncurves(FILE* dat, Fcomp cp, int nsec)
{
    char f = fldchr(cp), c = cpchr(cp);
    fprintf(dat, "%% Add field values\n");
    fprintf(dat, "lw = 2.0;\n");
    fprintf(dat, Mlop_Colour == 1 ? "ls = 'b-';\n" : "ls = 'k-';\n");
    for (int i = 0; i < nsec; ++i)
        fprintf(dat, "plot(pos%c%c, %c%c%c%c, ls, 'LineWidth', lw);\n", dig10(i), dig1(i), f, c, dig10(i), dig1(i));
}

// Colour map of 64 levels from blue to white.
inline void linbluemap(FILE* dat)
{
    fprintf(dat, "%% Choose colormap\n");
    fprintf(dat, "blue = zeros(64, 3);\n");
    fprintf(dat, "blue(:,1) = linspace(0,1,64)';\n");
    fprintf(dat, "blue(:,2) = blue(:,1);\n");
    fprintf(dat, "blue(:,3) = 1;\n");
    fprintf(dat, "colormap(blue);\n");
}

// Scaling of the lit surfaces: field and bounds by the range df, times s and xyzfac.
inline void litscale(FILE* dat)
{
    fprintf(dat, "df   = maxf-minf;\n");
    fprintf(dat, "fld  =  s*fld/df*xyzfac;\n");
    fprintf(dat, "minf = s*minf/df*xyzfac;\n");
    fprintf(dat, "maxf = s*maxf/df*xyzfac;\n");
    fprintf(dat, "if minf > maxf tf=minf; minf=maxf; maxf=tf; end\n");
}

// Axes of the lit surfaces over hchr (horizontal) and x, without box and grid.
inline void litaxes(FILE* dat, char hchr)
{
    fprintf(dat, "%% Adjust axes and labels\n");
    fprintf(dat, "axis([%cbeg, %cend, xbeg, xend, minf, maxf]);\n", hchr, hchr);
    fprintf(dat, "set(gca, 'DataAspectRatio', [1, 1, 1], ...\n");
    fprintf(dat, "         'Projection', 'Perspective', ...\n");
    fprintf(dat, "         'Units', 'normalized', ...\n");
    fprintf(dat, "         'Position', [0, 0, 1, 1]);\n");
    fprintf(dat, "axis off;\n");
    fprintf(dat, "grid off;\n");
}

// Two lights of the lit surfaces, above the middle of the hchr axis beyond both x ends.
// Gouraud shading (colours interpolated between the vertices) is the interpolated
// lighting mode that GNU Octave and MATLAB both know.
inline void litlights(FILE* dat, char hchr)
{
    fprintf(dat, "%% Lighting\n");
    fprintf(dat, "lighting gouraud;\n");
    fprintf(dat, "light('Position', [(%cend+%cbeg)/2, xbeg-2*(xend-xbeg), maxf+2*(maxf-minf)]);\n", hchr, hchr);
    fprintf(dat, "light('Position', [(%cend+%cbeg)/2, xend+2*(xend-xbeg), maxf+2*(maxf-minf)]);\n", hchr, hchr);
}

// Store of n empty movie frames in the variable var, as getframe fills them, with every
// line indented by ind: a 1 x n array of the structure with the fields cdata and
// colormap that both GNU Octave and MATLAB run (an old variable of that name is replaced).
inline void framestore(FILE* dat, const char* ind, const char* var, int n)
{
    fprintf(dat, "%s%s = repmat(struct('cdata', [], 'colormap', []), 1, %d);\n", ind, var, n);
}

// Line settings of the boundary lines on the lit surfaces, lifted off the surface.
inline void litsketch(FILE* dat)
{
    fprintf(dat, "%% Add sketch of permittivity boundaries \n");
    fprintf(dat, "hold on;\n");
    fprintf(dat, "lw = 3.0;\n");
    fprintf(dat, "lc = 'k';\n");
    fprintf(dat, "lift = s*df/200.0;\n");
}

}  // namespace matlabdetail

#endif

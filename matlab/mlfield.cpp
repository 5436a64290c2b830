// MATLAB script output: figures over a plane that contains the propagation axis (field
// images, movies, lit surfaces, index overviews) and along lines through a slab (index
// profile, field sections), and the frame-player script.

#include "matlab/matlvis.h"

#include "matlab/matlabdetail.h"
#include "numerics/inout.h"

namespace {

using matlabdetail::figurehead;
using matlabdetail::shadingguard;

// A range of zero width (a vanishing field, equal bounds) becomes a range of width 1
// about its value, so that divisions and axis limits by the range stay valid.
void zeroguard(FILE* dat)
{
    // Works on the script variables minf and maxf, so it must follow their assignment and precede
    // the first use of their difference.
    matlabdetail::zeroguard(dat, "minf", "maxf");
}

// Image axes over the axes zchr (horizontal) and xchr (vertical); ind indents every line
// but the continuations.
void imageaxes(FILE* dat, char xchr, char zchr, const char* ind, const char* boxline)
{
    fprintf(dat, "%s%% Adjust axes and labels\n", ind);
    // Receives the same indentation as the lines around it, because the movies call this block
    // inside their frame loop.
    matlabdetail::imageaxesbody(dat, xchr, zchr, ind, boxline);
    fprintf(dat, "%sxlabel('%c [\\mum]', 'FontSize', lfs);\n", ind, zchr);
    fprintf(dat, "%sylabel('%c [\\mum]', 'FontSize', lfs);\n", ind, xchr);
    fprintf(dat, "\n");
}

void outline(FILE* dat)
{
    // The sketch settings are written first, as the outline is drawn with them.
    mlout_sketchinit(dat);
    mlout_geooutline(dat);
}

// Contour block: ten levels inside the image's range (image) or over [-maxf, maxf]
// (movies); cmline is the contourc line, commented unless Mlop_Contour is 1.
void contourblock(FILE* dat, bool image, const char* cmline)
{
    fprintf(dat, "%% Add contour lines\n");
    fprintf(dat, "hold on;\n");
    fprintf(dat, "numct = 10;\n");
    if (image) {
        // A range that is non-negative, or only slightly negative, gets levels between minf and
        // maxf; otherwise the levels are symmetric about zero. For 0 to 1 the test is 0 > -0.1 and
        // the levels are ci/11. For -1 to 1 it is -1 > -0.2, which fails, so they run from about
        // -0.82 to 0.82.
        fprintf(dat, "if minf > -(maxf-minf)/numct\n");
        fprintf(dat, "   cl0 = minf;\n");
        fprintf(dat, "   cl1 = maxf;\n");
        fprintf(dat, "else\n");
        fprintf(dat, "   cl1 = max([abs(maxf), abs(minf)]);\n");
        fprintf(dat, "   cl0 = -cl1;\n");
        fprintf(dat, "end\n");
    }
    fprintf(dat, "lw = 0.5;\n");
    fprintf(dat, "ls = '-';\n");
    fprintf(dat, "lc = 'b';\n");
    fprintf(dat, "for ci=1:numct;\n");
    // Dividing by numct+1 leaves out both ends of the range, where a contour would shrink to
    // single points or vanish.
    if (image)
        fprintf(dat, "   lv = cl0+ci*(cl1-cl0)/(numct+1);\n");
    else
        fprintf(dat, "   lv = -maxf+ci*2*maxf/(numct+1);\n");
    // With the contourc line commented out, lim stays 0 and the while loop below is skipped.
    // Without this line the script would stop at an undefined lim.
    fprintf(dat, "   lim = 0;\n");
    // Writes a single % directly in front of cmline, which turns that whole line into a comment.
    if (Mlop_Contour != 1) fprintf(dat, "%%");
    fprintf(dat, "%s", cmline);
    // contourc returns its lines packed in a two-row matrix: a header column with the level and
    // the point count, followed by that many points. With three points at i = 1 the points lie in
    // columns 2 to 4, and i+np+1 = 5 is the next header.
    fprintf(dat, "   i = 1;\n");
    fprintf(dat, "   while(i < lim)\n");
    fprintf(dat, "      np = cm(2, i);\n");
    fprintf(dat, "      pz = cm(1, i+1:i+np);\n");
    fprintf(dat, "      px = cm(2, i+1:i+np);\n");
    fprintf(dat, "      line(pz, px, 'Color', lc, 'LineStyle', ls, 'LineWidth', lw);\n");
    fprintf(dat, "      i = i+np+1;\n");
    fprintf(dat, "   end\n");
    fprintf(dat, "end\n");
    fprintf(dat, "\n");
}

// Frame storage, frame print, video export and replay of the movies. The video file
// (uncompressed AVI, 15 frames per second) needs a client with VideoWriter; a client
// without one skips the file with a note and goes on.
void movietail(FILE* dat, const char* name, const char* desc, int ntfr)
{
    bool on = (Mlop_Print == 1);
    // The storage is set up on the first pass only; doing it in every pass would discard the
    // frames already taken.
    fprintf(dat, "   if ti == 0\n");
    fprintf(dat, "      %% reserve memory\n");
    matlabdetail::framestore(dat, "      ", "M", ntfr);
    fprintf(dat, "   end\n");
    fprintf(dat, "   %% store frames\n");
    // ti counts from 0 but MATLAB columns from 1, hence ti+1.
    fprintf(dat, "   M(:,ti+1) = getframe;\n");
    // The contour block turned hold on. Releasing it here lets the next frame replace this one
    // instead of being drawn over it.
    fprintf(dat, "   hold off;\n");
    if (on) {
        fprintf(dat, "   %% Print figure to file\n");
        // The doubled % leaves %d for MATLAB's own sprintf, so the frames are saved under the name
        // followed by _f0, _f1 and so on.
        fprintf(dat, "   print('-dpng', '-r75', sprintf('%s_f%%d',ti));\n", name);
    } else {
        fprintf(dat, "   %%%% Print frame to file\n");
        fprintf(dat, "   %% print('-dpng', '-r75', sprintf('%s_f%%d',ti));\n", name);
    }
    fprintf(dat, "\n");
    // Closes the "for ti" loop that the calling movie writer opened, so a caller must not write
    // its own end for it.
    fprintf(dat, "end\n");
    fprintf(dat, "\n");
    // Put in front of every line of the video block, so that the if, else and end are commented
    // out together. A partly commented block would not parse.
    const char* c = on ? "" : "%";
    fprintf(dat, on ? "%% Save movie as a video file\n" : "%%%% Save movie as a video file\n");
    fprintf(dat, "%sif exist('VideoWriter')\n", c);
    fprintf(dat, "%s   %% %s(x, z, t), 15 frames per second, uncompressed\n", c, desc);
    fprintf(dat, "%s   vw = VideoWriter('%s', 'Uncompressed AVI');\n", c, name);
    // The playing time is ntfr/15 seconds: 30 frames last 2 seconds.
    fprintf(dat, "%s   vw.FrameRate = 15;\n", c);
    fprintf(dat, "%s   open(vw);\n", c);
    fprintf(dat, "%s   writeVideo(vw, M);\n", c);
    fprintf(dat, "%s   close(vw);\n", c);
    fprintf(dat, "%selse\n", c);
    fprintf(dat, "%s   disp('%s: no video writer in this client, video file skipped');\n", c, name);
    fprintf(dat, "%send\n", c);
    fprintf(dat, "\n");
    // The replay: not in print mode, and not for a single frame, which the figure shows
    // already (GNU Octave's movie refuses fewer than two frames).
    fprintf(dat, "%% ... show it. \n");
    fprintf(dat, (on || ntfr < 2) ? "%% movie(M, 20)\n" : "movie(M, 20)\n");
    fprintf(dat, "\n");
}

// A movie of zero amplitude keeps a valid colour range.
void ampguard(FILE* dat)
{
    // The movies use the range [-maxf, maxf], which would have zero width for a zero amplitude and
    // be refused as a colour range.
    fprintf(dat, "if maxf == 0\n");
    fprintf(dat, "   maxf = 1.0;\n");
    fprintf(dat, "end\n");
}

// Head of the slab figures up to the bounds of the vertical axis.
void slabhead(FILE* dat, const char* name)
{
    figurehead(dat, name);
    // Hides the axes that the new figure may already have; slabaxes creates the visible ones at a
    // chosen position.
    fprintf(dat, "axis off;\n");
    fprintf(dat, "alw = 1.2;\n");
    fprintf(dat, "lw = 1.6;\n");
    fprintf(dat, "fs = 16;\n");
    fprintf(dat, "lfs = 16;\n");
    fprintf(dat, "fnm = 'Helvetica';\n");
    fprintf(dat, "\n");
}

void slabbounds(FILE* dat)
{
    // Needs minf and maxf from earlier script lines. The guard comes first, since equal values
    // would make y0 and y1 equal and so invalid as axis limits.
    zeroguard(dat);
    // Adds a margin of 5 percent of the range on each side: values from 0 to 2 give an axis from
    // -0.1 to 2.1.
    fprintf(dat, "y0 = minf-(maxf-minf)/20.0;\n");
    fprintf(dat, "y1 = maxf+(maxf-minf)/20.0;\n");
    fprintf(dat, "%% y0 = minf;\n");
    fprintf(dat, "%% y1 = maxf;\n");
    fprintf(dat, "\n");
}

void slabaxes(FILE* dat, const char* height)
{
    // The height is text, a fraction of the figure. The emitted lines read x0, x1, y0, y1, fs, fnm
    // and alw, so slabhead and slabbounds must be written before them and the x limits must be
    // known.
    fprintf(dat, "h = axes('Position', [0.15 0.15 0.80 %s], ...\n", height);
    fprintf(dat, "       'XLim', [x0 x1], ...\n");
    fprintf(dat, "       'YLim', [y0 y1], ...\n");
    fprintf(dat, "       'FontSize', fs, ...\n");
    fprintf(dat, "       'FontName', fnm, ...\n");
    fprintf(dat, "       'LineWidth', alw, ...\n");
    fprintf(dat, "       'TickDir', 'out');\n");
    fprintf(dat, "axes(h);\n");
    // From here on the patches, curves and frame all add to the same axes.
    fprintf(dat, "hold on;\n");
    fprintf(dat, "box on;\n");
    fprintf(dat, "view(2);\n");
    fprintf(dat, "\n");
    fprintf(dat, "xlabel('x [\\mum]', 'FontSize', lfs, 'FontName', fnm);\n");
}

void slabframe(FILE* dat)
{
    // Must follow the background patches, which can cover the box drawn by the axes.
    fprintf(dat, "%% Renew frame\n");
    fprintf(dat, "plot([x0 x0 x1 x1 x0], ...\n");
    fprintf(dat, "     [y1 y0 y0 y1 y1], 'k-', 'LineWidth', alw);\n");
    fprintf(dat, "\n");
}

// Colour map of the propagation images.
void propmap(FILE* dat)
{
    if (Mlop_Colour == 1) {
        matlabdetail::linbluemap(dat);
    } else {
        fprintf(dat, "colormap(gray);\n");
    }
}

// Propagation image of Sz over z and y up to its sketch settings.
void propimagehead(FILE* dat, const char* name)
{
    figurehead(dat, name);
    fprintf(dat, "view(2);\n");
    fprintf(dat, "\n");
    propmap(dat);
    fprintf(dat, "%% adjust intensity range to actual field (comment for a composite plot)\n");
    // The range is taken from the data each time the script runs. When several images are to share
    // one colour scale, these lines have to be commented out and the limits set earlier.
    fprintf(dat, "maxf = max(max(Sz));\n");
    fprintf(dat, "minf = min(min(Sz));\n");
    zeroguard(dat);
    fprintf(dat, "\n");
    fprintf(dat, "%% Intensity image\n");
    // The rows of Sz run along y and its columns along z, as the order of the two vectors
    // requires.
    fprintf(dat, "imagesc(z, y, Sz, [minf, maxf]);\n");
    fprintf(dat, "\n");
    fprintf(dat, "%% Adjust axes and labels\n");
    fprintf(dat, "box on;\n");
    fprintf(dat, "axis([zbeg, zend, ybeg, yend]);\n");
    fprintf(dat, "set(gca, 'FontSize', 10, ...\n");
    fprintf(dat, "         'LineWidth', 1.5, ...\n");
    fprintf(dat, "         'Clipping', 'off', ...\n");
    // imagesc flips the vertical axis so that values grow downwards; this setting makes y grow
    // upwards again. It must therefore come after the image.
    fprintf(dat, "         'YDir', 'normal', ...\n");
    fprintf(dat, "         'TickDir', 'out', ...\n");
    fprintf(dat, "         'PlotBoxAspectRatio', [3.5 1 1]);\n");
    fprintf(dat, "xlabel('z [\\mum]', 'FontSize', 12);\n");
    fprintf(dat, "ylabel('y [\\mum]', 'FontSize', 12);\n");
    fprintf(dat, "\n");
    fprintf(dat, "%% Add sketch of permittivity boundaries\n");
    // Without the hold, the boundary lines written by the caller would replace the image.
    fprintf(dat, "hold on;\n");
    fprintf(dat, "lw = 1.0;\n");
    // The sketch is black on the blue map and white on the gray one. The callers' plot lines read
    // ls and lw from here.
    fprintf(dat, Mlop_Colour == 1 ? "ls = 'k-';\n" : "ls = 'w-';\n");
}

// Surface, axes and lighting of the x-z lit surfaces.
void fancysurface(FILE* dat)
{
    fprintf(dat, "%% Surface plot \n");
    fprintf(dat, "sf = surf(z, x, fld);\n");
    fprintf(dat, "set(sf, 'LineStyle', 'none');\n");
    fprintf(dat, "set(sf, 'FaceColor', 'interp');\n");
    fprintf(dat, "\n");
    // Axes, view, lights and sketch settings are written after surf because a new surface plot
    // resets the axes when hold is off, as it is at the start of each movie frame.
    matlabdetail::litaxes(dat, 'z');
    fprintf(dat, "view(30,25);\n");
    fprintf(dat, "\n");
    matlabdetail::litlights(dat, 'z');
    fprintf(dat, "\n");
    matlabdetail::litsketch(dat);
    // This loop is left open on purpose of use: each caller adds the lines that compute and draw
    // the curve of piece j and then writes the closing end. The loop bound nc and the bd vectors
    // come from the mlout_bddata block, which must be in the script already.
    fprintf(dat, "for j=1:nc\n");
    // The point count bdnp(j) equals the number of field values stored for the piece, so zp, xp
    // and the curve heights have equal lengths as line needs.
    fprintf(dat, "   zp = linspace(bdz0(j), bdz1(j), bdnp(j));\n");
    fprintf(dat, "   xp = linspace(bdx0(j), bdx1(j), bdnp(j));\n");
}

}  // namespace

void mlout_contours(Fcomp cp, FILE* dat)
{
    mlout_contours('x', 'z', cp, dat);
}

void mlout_contours(FILE* dat)
{
    mlout_contours('x', 'z', dat);
}

void mlout_contours(char xchr, char zchr, Fcomp cp, FILE* dat)
{
    char line[96];
    // The level is passed twice because contourc reads a single number as a count of levels, while
    // [lv, lv] asks for one contour at the value lv. The text is about 60 characters long and fits
    // in the buffer; a longer one would be cut and lose its line break.
    snprintf(line, sizeof line, "   cm = contourc(%c, %c, %c%c, [lv, lv]); lim = size(cm, 2);\n", zchr, xchr,
             fldchr(cp), cpchr(cp));
    // The true flag selects levels from minf and maxf, so both must be set in the script before
    // this block.
    contourblock(dat, true, line);
}

void mlout_contours(char xchr, char zchr, FILE* dat)
{
    char line[96];
    // Works on fld, the field of the current movie frame, and needs only maxf, since the movie
    // levels are symmetric about zero.
    snprintf(line, sizeof line, "   cm = contourc(%c, %c, fld, [lv, lv]); lim = size(cm, 2);\n", zchr, xchr);
    contourblock(dat, false, line);
}

void mlout_genimage(char xchr, char zchr, Fcomp cp, Afo foa, const char* name, const char* desc, FILE* dat)
{
    char f = fldchr(cp), c = cpchr(cp);
    fprintf(dat, "%% Initialize the plot\n");
    fprintf(dat, "figure('NumberTitle', 'off', 'Name', '%s,  %s(%c, %c)', 'Color', 'w');\n", name, desc, xchr,
            zchr);
    fprintf(dat, "view(2);\n");
    fprintf(dat, "\n");
    fprintf(dat, "%% adjust intensity range to actual field\n");
    // The upper limit comes from the matrix itself; the lower one follows from the kind of
    // quantity chosen in the switch below.
    fprintf(dat, "maxf = max(max(%c%c));\n", f, c);
    fprintf(dat, "%% minf = min(min(%c%c));\n", f, c);
    // ORG, REP and IMP can change sign and get a range symmetric about zero, while MOD and SQR
    // cannot be negative and start at 0. Any other value writes no minf line, so the script would
    // then use a minf set earlier.
    switch (foa) {
    case ORG:
    case REP:
    case IMP: fprintf(dat, "minf = -maxf;\n"); break;
    case MOD:
    case SQR: fprintf(dat, "minf = 0.0;\n"); break;
    default: break;
    }
    // A field that is zero everywhere gives maxf = 0 and minf = 0 or -0; the range then becomes -1
    // to 1.
    fprintf(dat, "if minf >= maxf\n");
    fprintf(dat, "   minf = -1.0;\n");
    fprintf(dat, "   maxf =  1.0;\n");
    fprintf(dat, "end\n");
    fprintf(dat, "\n");
    fprintf(dat, "%% Intensity image\n");
    fprintf(dat, "imagesc(%c, %c, %c%c, [minf, maxf]);\n", zchr, xchr, f, c);
    fprintf(dat, "\n");
    // Follows the image so that the contours lie on top, and leaves hold on for the outline drawn
    // at the end.
    mlout_contours(xchr, zchr, cp, dat);
    imageaxes(dat, xchr, zchr, "", "box on;\n");
    outline(dat);
}

void mlout_genimage(Fcomp cp, Afo foa, const char* name, const char* desc, FILE* dat)
{
    mlout_genimage('x', 'z', cp, foa, name, desc, dat);
}

void mlout_1Dl3scimage(const char* name, FILE* dat)
{
    figurehead(dat, name);
    fprintf(dat, "view(2);\n");
    fprintf(dat, "\n");
    mlout_lincolormap(dat);
    fprintf(dat, "%% adjust intensity range to actual field\n");
    fprintf(dat, "maxf = max(max(Sz));\n");
    fprintf(dat, "minf = min(min(Sz));\n");
    fprintf(dat, "if minf >= maxf\n");
    // The second line uses the minf already lowered by the first, so the range is centred on the
    // old value: 3 and 3 become 2 and 4. Exchanging the lines would shift it.
    fprintf(dat, "   minf = minf-1.0;\n");
    fprintf(dat, "   maxf = minf+2.0;\n");
    fprintf(dat, "end\n");
    fprintf(dat, "\n");
    fprintf(dat, "%% Intensity image\n");
    fprintf(dat, "imagesc(z, x, Sz, [minf, maxf]);\n");
    fprintf(dat, "\n");
    mlout_contours(SZ, dat);
    imageaxes(dat, 'x', 'z', "", "box on;\n");
    mlout_sketchinit(dat);
    // The structure has three parts along z: before 0, from 0 to L, and after L. Part s uses its
    // own variables with the suffix s, such as nlX2, bdX2 and n2, and its horizontal boundaries
    // are drawn only across its own z range.
    const char* zr[3] = {"[zbeg, 0]", "[0, L]", "[L, zend]"};
    for (int s = 1; s <= 3; ++s) {
        fprintf(dat, "for i=1:nlX%d+1\n", s);
        fprintf(dat, "   xp=bdX%d(i); \n", s);
        // A boundary between layers of equal index is left out, as it would not be visible in the
        // structure.
        fprintf(dat, "   if n%d(i)~=n%d(i+1)\n", s, s);
        fprintf(dat, "      plot(%s, [xp, xp], ls, 'LineWidth', lw);\n", zr[s - 1]);
        fprintf(dat, "   end\n");
        fprintf(dat, "end\n");
    }
    // Vertical boundaries at the two junctions come as ready-made lists of segments. A count of
    // zero makes the loop body run not at all.
    fprintf(dat, "for i=1:nvd0\n");
    fprintf(dat, "   plot([0, 0], [vd0beg(i), vd0end(i)], ls, 'LineWidth', lw);\n");
    fprintf(dat, "end\n");
    fprintf(dat, "for i=1:nvdl\n");
    fprintf(dat, "   plot([L, L], [vdlbeg(i), vdlend(i)], ls, 'LineWidth', lw);\n");
    fprintf(dat, "end\n");
    fprintf(dat, "\n");
}

void mlout_propimage(const char* name, FILE* dat)
{
    propimagehead(dat, name);
    // Here n is a vector over the y layers, the same for all z, so each boundary with an index
    // step is drawn across the whole window.
    fprintf(dat, "for i=1:nlY+1\n");
    fprintf(dat, "   yp=bdY(i); \n");
    fprintf(dat, "   if n(i)~=n(i+1)\n");
    fprintf(dat, "      plot([zbeg, zend], [yp, yp], ls, 'LineWidth', lw);\n");
    fprintf(dat, "   end\n");
    fprintf(dat, "end\n");
    fprintf(dat, "\n");
}

void mlout_iopropimage(const char* name, FILE* dat)
{
    propimagehead(dat, name);
    // Here n is a matrix with y layers as rows and z layers as columns. This pass compares
    // neighbouring columns and draws the vertical boundaries within one y layer; the next pass
    // compares rows and draws the horizontal ones.
    fprintf(dat, "for j=1:nlY+2\n");
    matlabdetail::layerbounds(dat, "   ", 'j', 'y');
    fprintf(dat, "   for i=1:nlZ+1\n");
    fprintf(dat, "      zp=bdZ(i); \n");
    fprintf(dat, "      if n(j,i)~=n(j,i+1)\n");
    fprintf(dat, "         plot([zp, zp], [y0, y1], ls, 'LineWidth', lw);\n");
    fprintf(dat, "      end\n");
    fprintf(dat, "   end\n");
    fprintf(dat, "end\n");
    fprintf(dat, "for i=1:nlZ+2\n");
    matlabdetail::layerbounds(dat, "   ", 'i', 'z');
    fprintf(dat, "   for j=1:nlY+1\n");
    fprintf(dat, "      yp=bdY(j); \n");
    fprintf(dat, "      if n(j,i)~=n(j+1,i)\n");
    fprintf(dat, "         plot([z0, z1], [yp, yp], ls, 'LineWidth', lw);\n");
    fprintf(dat, "      end\n");
    fprintf(dat, "   end\n");
    fprintf(dat, "end\n");
    fprintf(dat, "\n");
}

void mlout_refindoverview(const char* name, FILE* dat)
{
    fprintf(dat, "%% Initialize the plot\n");
    fprintf(dat, "figure('NumberTitle', 'off', 'Name', '%s,  n(x, z)', 'Color', 'w');\n", name);
    fprintf(dat, "view(2);\n");
    imageaxes(dat, 'x', 'z', "", "box on; hold on;\n");
    matlabdetail::indexpatches(dat, 'z');
    fprintf(dat, "\n");
    fprintf(dat, "%% Permittivity boundaries\n");
    // Fixed settings take the place of mlout_sketchinit, giving a thicker black outline than the
    // figures over field images need.
    fprintf(dat, "lw = 1.5; ls = 'k-';\n");
    mlout_geooutline(dat);
    // Written last, because the index patches can cover the axes box.
    matlabdetail::framebox(dat, 'z', "1.5");
    fprintf(dat, "\n");
}

namespace {

// Movie of FC over the axes zchr (horizontal) and xchr (vertical); the caller has written
// the figure head.
void moviebody(char xchr, char zchr, Fcomp cp, const char* name, const char* desc, FILE* dat, int ntfr, double dt,
               double om, double famp)
{
    char f = fldchr(cp), c = cpchr(cp);
    fprintf(dat, "view(2);\n");
    fprintf(dat, "\n");
    // The map has its middle at the centre of the range, which is zero field here because the
    // colour limits are -maxf and maxf.
    mlout_magcolormap(dat);
    fprintf(dat, "%% intensity range\n");
    fprintf(dat, "maxf = %g;\n", famp);
    ampguard(dat);
    fprintf(dat, "\n");
    fprintf(dat, "%% Loop over one time period\n");
    // ti runs from 0 to ntfr-1. If dt is the period divided by ntfr, the last frame lies one step
    // before the period ends, and repeated play shows no doubled frame.
    fprintf(dat, "for ti=0:%d\n", ntfr - 1);
    fprintf(dat, "   t = ti*%.10g;\n", dt);
    // Takes the real part of (re + i*im)*exp(i*om*t). At t = 0 it is the _re matrix, and a quarter
    // period later it is minus the _im matrix. Both matrices must be in the script, for example
    // from mlout_fldtore and mlout_fldtoim.
    fprintf(dat, "   fld = %c%c_re*cos(%.10g*t) - %c%c_im*sin(%.10g*t);\n", f, c, om, f, c, om);
    fprintf(dat, "   %% Intensity image\n");
    // The limits stay fixed over the loop, so colours can be compared between frames.
    fprintf(dat, "   imagesc(%c, %c, fld, [-maxf, maxf]);\n", zchr, xchr);
    fprintf(dat, "\n");
    mlout_contours(xchr, zchr, dat);
    imageaxes(dat, xchr, zchr, "   ", "box on;\n");
    outline(dat);
    fprintf(dat, "   %% show time-position\n");
    // Puts the time near the lower right corner: for z from 0 to 30 the text ends at z = 29.
    fprintf(dat, "   text(%cend-(%cend-%cbeg)/30, %cbeg+(%cend-%cbeg)/30, ...\n", zchr, zchr, zchr, xchr, xchr, xchr);
    // fprintf turns the doubled % into one, leaving %#4.2f for MATLAB's sprintf to fill in for
    // every frame.
    fprintf(dat, "      sprintf('t = %%#4.2f fs', t), 'Color', 'w', ...\n");
    fprintf(dat, "      'HorizontalAlignment', 'right', ...\n");
    fprintf(dat, "      'VerticalAlignment', 'bottom', 'FontSize', 12);\n");
    fprintf(dat, "   \n");
    // Also writes the end of the "for ti" loop opened above.
    movietail(dat, name, desc, ntfr);
}

}  // namespace

void mlout_genmovie(char xchr, char zchr, Fcomp cp, const char* name, const char* desc, FILE* dat, int ntfr,
                    double dt, double om, double famp)
{
    fprintf(dat, "%% Initialize the plot\n");
    // The title lists zchr before xchr.
    fprintf(dat, "figure('NumberTitle', 'off', 'Name', '%s,  %s(%c, %c, t)', 'Color', 'w');\n", name, desc, zchr,
            xchr);
    moviebody(xchr, zchr, cp, name, desc, dat, ntfr, dt, om, famp);
}

void mlout_genmovie(Fcomp cp, const char* name, const char* desc, FILE* dat, int ntfr, double dt, double om,
                    double famp)
{
    fprintf(dat, "%% Initialize the plot\n");
    // The title is written here as (x, z, t). Calling the general form with 'x' and 'z' would list
    // the letters the other way round, so only the body is shared.
    fprintf(dat, "figure('NumberTitle', 'off', 'Name', '%s,  %s(x, z, t)', 'Color', 'w');\n", name, desc);
    moviebody('x', 'z', cp, name, desc, dat, ntfr, dt, om, famp);
}

// The count of interface pieces is not taken from the last argument; the script loop uses the nc
// variable written with the interface data.
void mlout_fancy(const char* name, const char* desc, FILE* dat, Fcomp cp, int /*nc*/)
{
    char f = fldchr(cp), c = cpchr(cp);
    fprintf(dat, "%% Initialize the plot\n");
    fprintf(dat, "figure('NumberTitle', 'off', 'Name', '%s,  %s(x, z)', 'Color', 'w');\n", name, desc);
    fprintf(dat, "\n");
    fprintf(dat, "%% Adjust field aspect ratio to cross section extension\n");
    fprintf(dat, "s = 1; %% set to -1 to invert the plot \n");
    fprintf(dat, "fld = %c%c;\n", f, c);
    fprintf(dat, "xyzfac = min([zend-zbeg, xend-xbeg])*0.3;\n");
    // Unlike the cross-section mlout_fancy, this one always computes the range from the field, so
    // the script need not define minf and maxf beforehand.
    fprintf(dat, "maxf = max(max(fld));\n");
    fprintf(dat, "minf = min(min(fld));\n");
    zeroguard(dat);
    matlabdetail::litscale(dat);
    fprintf(dat, "\n");
    mlout_magcolormap(dat);
    fprintf(dat, "\n");
    fancysurface(dat);
    // Cuts the values of piece j out of the joined vector. With bdsi = [1 4] and bdnp = [3 2],
    // piece 2 is bdf(4:5).
    fprintf(dat, "   f = bdf%c%c(bdsi(j):bdsi(j)+bdnp(j)-1);\n", f, c);
    fprintf(dat, "   line(zp, xp, s*(f+lift)/df*xyzfac, 'LineWidth', lw, 'Color', lc);\n");
    // Closes the loop over j that fancysurface left open.
    fprintf(dat, "end\n");
    fprintf(dat, "\n");
}

void mlout_genfmovie(Fcomp cp, const char* name, const char* desc, FILE* dat, int /*nc*/, int ntfr, double dt,
                     double om, double famp)
{
    char f = fldchr(cp), c = cpchr(cp);
    fprintf(dat, "%% Initialize the plot\n");
    fprintf(dat, "figure('NumberTitle', 'off', 'Name', '%s,  %s(x, z, t)', 'Color', 'w');\n", name, desc);
    fprintf(dat, "\n");
    fprintf(dat, "%% Adjust field aspect ratio to cross section extension\n");
    fprintf(dat, "s = 1; %% set to -1 to invert the plot \n");
    fprintf(dat, "fld_re = %c%c_re;\n", f, c);
    fprintf(dat, "fld_im = %c%c_im;\n", f, c);
    fprintf(dat, "xyzfac = min([zend-zbeg, xend-xbeg])*0.3;\n");
    // The height range comes from the given amplitude and not from single frames, so the surface
    // keeps one scale throughout the movie.
    fprintf(dat, "maxf = %g;\n", famp);
    fprintf(dat, "minf = %g;\n", -famp);
    zeroguard(dat);
    // df keeps the unscaled range, because the interface curves further down are scaled with it in
    // every frame. For an amplitude of 2 it is 4, and the scaled limits become plus and minus half
    // of xyzfac.
    fprintf(dat, "df   = maxf-minf;\n");
    fprintf(dat, "fld_re = s*fld_re/df*xyzfac;\n");
    fprintf(dat, "fld_im = s*fld_im/df*xyzfac;\n");
    fprintf(dat, "minf = s*minf/df*xyzfac;\n");
    fprintf(dat, "maxf = s*maxf/df*xyzfac;\n");
    // With s = -1 the two limits have changed places; this puts them back in increasing order.
    fprintf(dat, "if minf > maxf tf=minf; minf=maxf; maxf=tf; end\n");
    fprintf(dat, "\n");
    mlout_magcolormap(dat);
    fprintf(dat, "%% Loop over one time period\n");
    fprintf(dat, "for ti=0:%d\n", ntfr - 1);
    fprintf(dat, "   t = ti*%.10g;\n", dt);
    // The two parts were already multiplied by s and scaled before the loop, so no further factor
    // may be applied to fld here.
    fprintf(dat, "   fld = fld_re*cos(%.10g*t) - fld_im*sin(%.10g*t);\n", om, om);
    fancysurface(dat);
    fprintf(dat, "   f_re = bdf%c%c_re(bdsi(j):bdsi(j)+bdnp(j)-1);\n", f, c);
    fprintf(dat, "   f_im = bdf%c%c_im(bdsi(j):bdsi(j)+bdnp(j)-1);\n", f, c);
    // Uses the same om and t as the surface, so the curves move in step with it.
    fprintf(dat, "   sfld = f_re*cos(%.10g*t) - f_im*sin(%.10g*t);\n", om, om);
    // The bdf values were never scaled, so the full factor s/df*xyzfac is applied here, in
    // contrast to the surface data.
    fprintf(dat, "   line(zp, xp, s*(sfld+lift)/df*xyzfac, 'LineWidth', lw, 'Color', lc);\n");
    // Ends the loop over the pieces only; the loop over the frames stays open until movietail
    // closes it.
    fprintf(dat, "end\n");
    fprintf(dat, "\n");
    movietail(dat, name, desc, ntfr);
}

void mlout_refindplot(const char* name, FILE* dat, Interval i)
{
    slabhead(dat, name);
    // The x limits must be written before slabaxes, which uses them for XLim. minf and maxf are
    // not set here and have to come from earlier lines.
    fprintf(dat, "x0 = %g;\n", i.x0);
    fprintf(dat, "x1 = %g;\n", i.x1);
    slabbounds(dat);
    slabaxes(dat, "0.45");
    fprintf(dat, "ylabel('n', 'FontSize', lfs, 'Fontname', fnm);\n");
    fprintf(dat, "\n");
    fprintf(dat, "%% plot waveguide geometry\n");
    fprintf(dat, "lw = 2.0;\n");
    fprintf(dat, Mlop_Colour == 1 ? "ls = 'b-';\n" : "ls = 'k-';\n");
    fprintf(dat, "maxn = max(n);\n");
    fprintf(dat, "minn = min(n);\n");
    shadingguard(dat);
    // Layer i lies between bdX(i-1) and bdX(i). The first and last layers have no outer boundary,
    // so one is made up far outside: with x0 = -2 and bdX(1) = 0, b0 is -102. The axes clip what
    // lies beyond the window.
    fprintf(dat, "for i=1:nlX+2\n");
    // The outer layers reach beyond both the window and the outermost boundaries.
    fprintf(dat, "   if i==1 b0=min(x0, bdX(1))-100.0;\n");
    fprintf(dat, "   else    b0=bdX(i-1);\n");
    fprintf(dat, "   end\n");
    fprintf(dat, "   if i==nlX+2 b1=max(x1, bdX(nlX+1))+100.0;\n");
    fprintf(dat, "   else        b1=bdX(i);\n");
    fprintf(dat, "   end\n");
    fprintf(dat, "   pc = 1.0-(n(i)-minn)/(maxn-minn)*0.2;\n");
    fprintf(dat, "   patch([b0 b0 b1 b1], [y1 y0 y0 y1], [pc pc pc], ...\n");
    fprintf(dat, "           'LineStyle', 'none');\n");
    // Draws the index of the layer as a level line, on top of its own patch since it comes after
    // it.
    fprintf(dat, "   plot([b0 b1], [n(i) n(i)], ls, 'LineWidth', lw);\n");
    fprintf(dat, "end\n");
    fprintf(dat, "\n");
    fprintf(dat, "%% Indicate permittivity boundaries\n");
    fprintf(dat, "for i=1:nlX+1\n");
    // Written after the loop so that no later patch covers a boundary line.
    fprintf(dat, "   plot([bdX(i), bdX(i)], [y0 y1], 'k-', 'LineWidth', 0.5);\n");
    fprintf(dat, "end\n");
    fprintf(dat, "\n");
    slabframe(dat);
}

void mlout_Lsecplot(const char* name, FILE* dat, Fcomp cp, Afo foa, int nbd, int nsec)
{
    slabhead(dat, name);
    slabbounds(dat);
    // x0 and x1 are read here but not written by this function, unlike in mlout_refindplot, so the
    // section data must have defined them.
    slabaxes(dat, "0.65");
    matlabdetail::quantity(dat, foa, cp, "ylabel(", "', 'FontSize', lfs, 'Fontname', fnm);\n");
    fprintf(dat, "\n");
    // A positive count must go with nbd and bd in the script, and with the index vector n, which
    // the shading reads. Without boundaries neither patches nor frame are needed.
    if (nbd > 0) {
        fprintf(dat, "%% Background: shading according to waveguide geometry\n");
        fprintf(dat, "maxn = max(n);\n");
        fprintf(dat, "minn = min(n);\n");
        shadingguard(dat);
        matlabdetail::sectionpatches(dat, "x0", "x1", "y0", "y1");
        fprintf(dat, "\n");
    }
    // The curves follow the patches so that they are not hidden, and are written whether or not
    // there are boundaries.
    matlabdetail::sectioncurves(dat, cp, nsec);
    fprintf(dat, "\n");
    fprintf(dat, "%% Include further field section data\n");
    fprintf(dat, "%% _______V\n");
    fprintf(dat, "\n");
    if (nbd > 0) {
        fprintf(dat, "%% Indicate permittivity boundaries\n");
        fprintf(dat, "for i=1:nbd\n");
        fprintf(dat, "   plot([bd(i), bd(i)], [y0 y1], 'k-', 'LineWidth', 0.5);\n");
        fprintf(dat, "end\n");
        fprintf(dat, "\n");
        slabframe(dat);
    }
}

void mlout_Vsecplot(FILE* dat, Fcomp cp, int nsec, char ext0, char ext1)
{
    char f = fldchr(cp), c = cpchr(cp);
    fprintf(dat, "%% Add field values\n");
    // Line width and style are only suggested as comments, so the added curves use the lw and ls
    // already in force until these lines are enabled.
    fprintf(dat, "%% lw = 2.0;\n");
    fprintf(dat, Mlop_Colour == 1 ? "%% ls = 'r-';\n" : "%% ls = 'k:';\n");
    for (int i = 0; i < nsec; ++i) {
        char d10 = dig10(i), d1 = dig1(i);
        // The names match those written by mlout_sec with four suffix characters: i = 3 with the
        // extensions a and b gives pos03ab. The two digits limit nsec to 100. The plot adds to the
        // current figure only while hold is on.
        fprintf(dat, "plot(pos%c%c%c%c, %c%c%c%c%c%c, ls, 'LineWidth', lw);\n", d10, d1, ext0, ext1, f, c, d10, d1,
                ext0, ext1);
    }
    fprintf(dat, "\n");
}

void mlout_play(FILE* dat, char* name, int numz)
{
    fprintf(dat, "%% first frame\n");
    // Characters 6 and 7 of the caller's buffer are overwritten with the frame number, so name
    // must be writable and at least eight characters long. After the call it holds the number of
    // the last frame.
    name[6] = '0';
    name[7] = '0';
    // The name alone on a line runs the script of that name, which is expected to draw the frame
    // captured below. This first frame is written even if numz is zero or less.
    fprintf(dat, "%s;\n", name);
    fprintf(dat, "%% reserve memory\n");
    matlabdetail::framestore(dat, "", "M", numz);
    fprintf(dat, "%% store frames\n");
    fprintf(dat, "M(:,1) = getframe;\n");
    for (int i = 1; i < numz; ++i) {
        // Closes the previous figure before the next frame script runs, so figures do not pile up
        // and getframe takes the new one.
        fprintf(dat, "close;\n");
        // With i = 12 the buffer gets '1' and '2'. Two characters allow at most 100 distinct
        // frames.
        name[6] = dig10(i);
        name[7] = dig1(i);
        fprintf(dat, "%s;\n", name);
        // Frame i goes to column i+1, because column 1 already holds frame 00.
        fprintf(dat, "M(:,%d) = getframe;\n", i + 1);
    }
    fprintf(dat, "set(gcf, 'Name', 'Mode Interference');\n");
    fprintf(dat, "\n");
    // A single frame is shown already: no replay (GNU Octave's movie refuses it).
    fprintf(dat, "%% ... show it. \n");
    fprintf(dat, numz < 2 ? "%% movie(M, 10)\n" : "movie(M, 10)\n");
}

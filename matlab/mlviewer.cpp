// MATLAB script output: interactive field viewer scripts. A viewer is a function file
// with a head (polarisation, wavelength, the global data), the caller's data blocks
// (sketch, mesh, the real and imaginary parts of the six components, the index) and a
// body that derives the Poynting vector, the energy density and the levels, opens the
// window with its controls and holds the callbacks as local functions.
//
// The text is written from templates in which "$V" stands for the vertical axis letter,
// "$H" for the horizontal one, "$K" for the letter of the names of the horizontal
// coordinate row ('z' in the plane viewer whatever the letters, 'y' in the cross-section
// viewer) and "$N" for the script name.

#include <cstdio>

#include "matlab/matlvis.h"

#include "matlab/matlabdetail.h"

namespace {

// Substitution values for one script. The functions that start a call chain build one from their
// arguments and pass it down by reference, so name is borrowed and has to stay valid until the
// call returns. v and h turn up in global and label names, while k goes into handle and variable
// names such as uc_$Kf and d$K, which is why k is separate from h.
struct Letters {
    char v;             // vertical axis
    char h;             // horizontal axis
    char k;             // names of the horizontal coordinate row and the local names
    const char* name;   // function name
};

// Copies a template character by character and replaces a recognised "$" pair as it goes. With v =
// 'x', "num$V" becomes "numx". Because the text is not a printf format, "%" passes through
// unchanged, so templates written here use a single "%" for MATLAB comments and sprintf formats.
// Inserted text, such as the script name, is not scanned again.
void put(FILE* dat, const Letters& l, const char* text)
{
    for (const char* p = text; *p; ++p) {
        // The test of p[1] keeps a "$" at the very end of the text from being treated as a pair.
        // That "$", like one before an unknown letter, falls through to the plain fputc below and
        // is written literally.
        if (*p == '$' && p[1]) {
            switch (p[1]) {
            // The ++p here steps over the letter and the loop's own ++p over the "$". The continue
            // belongs to the for loop, not to the switch, and skips the literal output at the
            // bottom.
            case 'V': fputc(l.v, dat); ++p; continue;
            case 'H': fputc(l.h, dat); ++p; continue;
            case 'K': fputc(l.k, dat); ++p; continue;
            case 'N': fputs(l.name, dat); ++p; continue;
            default: break;
            }
        }
        fputc(*p, dat);
    }
}

// A MATLAB comment line used as a visual separator. It is written with fputs and holds no "$"
// pair, so it needs no Letters.
const char* const RULE = "% -------------------------------------------------------------------------\n";

// Ten significant digits with trailing zeros dropped: 1.55 is written as "1.55". The script reads
// the value back for the label above the controls.
void headlambda(FILE* dat, double lambda)
{
    fprintf(dat, "lambda = %.10g;\n", lambda);
}

// One control: comment, handle, style, text, position, colours, callback, tooltip.
struct Ctl {
    // Has to be a whole line with its own "%" and newline, because control() adds neither.
    const char* comment;
    // Name of the MATLAB variable that takes the handle. A callback that reads the control needs
    // this same name in a global statement, as uc_tp and uc_annp have.
    const char* handle;
    const char* style;   // "pushbutton", "edit"
    // Evaluated when the script runs, so a fixed label carries its own quotes, as in "'Sx'", while
    // num2str(ch$V) picks up the crosshair position of that moment.
    const char* text;    // MATLAB expression of the string
    // Usually refers to the script variable ucy, so the same expression lands on another row once
    // ucy has been advanced.
    const char* pos;     // MATLAB expression of the position
    // Either a plain handle such as @cbf_wpl or a cell such as {@cbf_play, 'b'}. MATLAB passes the
    // further cell elements after the two standard arguments, which is how cbf_play and
    // cbf_crosssec get their dr.
    const char* callback;
    // Bare text, since control() puts the quotes around it. An apostrophe inside would end the
    // MATLAB string early.
    const char* tooltip;
};

// Writes one uicontrol statement. The fields go through put() as well, so "$" pairs inside a Ctl
// are replaced at this point and callers can hand over unexpanded templates. The pointers are read
// during the call and not kept, which allows temporary buffers as fields.
void control(FILE* dat, const Letters& l, const Ctl& c)
{
    put(dat, l, c.comment);
    put(dat, l, c.handle);
    put(dat, l, " = uicontrol('Style', '");
    put(dat, l, c.style);
    put(dat, l, "', 'String', ");
    put(dat, l, c.text);
    put(dat, l, ", 'Units', 'normalized', ...\n    'Position', ");
    put(dat, l, c.pos);
    put(dat, l, ", 'FontSize', fntsz, ...\n");
    // The first letter is enough to tell "edit" from "pushbutton"; a new style starting with 'e'
    // would take the edit branch too. With Min and Max both 1 their difference is not above 1,
    // which makes MATLAB create a single-line field.
    if (c.style[0] == 'e')
        put(dat, l, "    'Min', 1, 'Max', 1, 'HorizontalAlignment', 'left', ...\n"
                    "    'BackgroundColor', col_abg, 'ForegroundColor', col_txt, ...\n");
    else
        put(dat, l, "    'BackgroundColor', col_but, 'ForegroundColor', col_btx, ...\n");
    put(dat, l, "    'Callback', ");
    put(dat, l, c.callback);
    put(dat, l, ", 'TooltipString', '");
    put(dat, l, c.tooltip);
    put(dat, l, "');\n");
}

// Positions of the three columns in normalised figure units. The script sets ucw =
// (buw-2*busep)/3, so three widths and two gaps fill the control strip of width buw exactly. ucy
// and uch0 supply the row.
const char* const COL1 = "[bupx ucy ucw uch0]";
const char* const COL2 = "[bupx+ucw+busep ucy ucw uch0]";
const char* const COL3 = "[bupx+2*ucw+2*busep ucy ucw uch0]";

// Three buttons of one row.
void buttonrow(FILE* dat, const Letters& l, const char* const h[3], const char* const t[3],
               const char* const cb[3], const char* const tip[3], const char* const cm[3])
{
    const char* const cols[3] = {COL1, COL2, COL3};
    for (int k = 0; k < 3; ++k) {
        // A null handle leaves its column empty without moving the others, so the remaining
        // buttons stay aligned with the rows above and below. The other arrays are not read for
        // that column and may hold null there too.
        if (!h[k]) continue;
        control(dat, l, Ctl{cm[k], h[k], "pushbutton", t[k], cols[k], cb[k], tip[k]});
    }
}

// Rows grow upward, because normalised positions count from the bottom of the figure. The step has
// to be written after the last control of a row; written earlier, it would split the row.
const char* const NEXTROW = "ucy = ucy+uch0+busep;\n";
// The wider gap that separates groups of controls. Two of these are written in either viewer, and
// the height limit at the start of controls() counts on that.
const char* const NEXTROW10 = "ucy = ucy+uch0+10*busep;\n";

// Quantities the viewer derives from the six field components: the time-averaged
// Poynting vector S = 1/2 Re(E x H*) (Sz only in the cross-section viewer of a mode, xy),
// the time-averaged energy density w = 1/4 (mu0 |H|^2 + eps0 eps |E|^2), the largest
// levels, and the colour maps.
void derivedfields(FILE* dat, const Letters& l, bool xy)
{
    // Runs after the caller's data blocks, because the formulas read the twelve real and imaginary
    // arrays and n by their fixed names. The component names stay x, y, z whatever the axis
    // letters are.
    fputs(RULE, dat);
    put(dat, l,
        "% Viewer commands \n"
        "clear Ex; clear Ey; clear Ez; clear Hx; clear Hy; clear Hz;\n"
        "\n"
        "% Poynting vector, time average\n");
    // The cross-section viewer has no Sx and Sy. The choice recurs in three places that have to
    // agree: the max_S line below, the buttons in controls() and the loop in callbacks() that
    // writes the cbf_s functions.
    if (xy) {
        put(dat, l, "global Sz;\n");
    } else {
        // The conjugate of H is formed by the minus sign in (Hz_re-i*Hz_im). With Ey = 1, Hz = 2
        // and the other components zero, Sx = 0.5*1*2 = 1.
        put(dat, l,
            "global Sx Sy Sz;\n"
            "Sx=0.5*real((Ey_re+i*Ey_im).*(Hz_re-i*Hz_im)-(Ez_re+i*Ez_im).*(Hy_re-i*Hy_im)); \n"
            "Sy=0.5*real((Ez_re+i*Ez_im).*(Hx_re-i*Hx_im)-(Ex_re+i*Ex_im).*(Hz_re-i*Hz_im)); \n");
    }
    // Both constants are the SI values times 1e9, so the electric and magnetic parts keep their
    // relative weight. sign(n).*n.*n keeps the sign of an index entry: 1.5 gives 2.25 and -2 gives
    // -4. max_E and max_H are the largest amplitude of a single component, not the length of the
    // vector; an entry 3+4i counts as 5. Being independent of time and shared by three components,
    // they let component images be compared and hold for a whole animation.
    put(dat, l,
        "Sz=0.5*real((Ex_re+i*Ex_im).*(Hy_re-i*Hy_im)-(Ey_re+i*Ey_im).*(Hx_re-i*Hx_im)); \n"
        "\n"
        "% Energy density of the optical field\n"
        "global W;\n"
        "mu0 = 1.2566370614E+3; ep0 = 8.854187817E-3;\n"
        "epsr = sign(n).*n.*n;\n"
        "W = 0.25*(mu0*(Hx_re.^2+Hx_im.^2+Hy_re.^2+Hy_im.^2+Hz_re.^2+Hz_im.^2) ...\n"
        "   +ep0*epsr.*(Ex_re.^2+Ex_im.^2+Ey_re.^2+Ey_im.^2+Ez_re.^2+Ez_im.^2));\n"
        "\n"
        "% Maximum field levels\n"
        "global max_E max_H max_S max_W min_n max_n;\n"
        "max_E = sqrt(max([max(max(Ex_re.^2+Ex_im.^2)), max(max(Ey_re.^2+Ey_im.^2)), ...\n"
        "                  max(max(Ez_re.^2+Ez_im.^2))]));\n"
        "max_H = sqrt(max([max(max(Hx_re.^2+Hx_im.^2)), max(max(Hy_re.^2+Hy_im.^2)), ...\n"
        "                  max(max(Hz_re.^2+Hz_im.^2))]));\n");
    if (xy) put(dat, l, "max_S = max(max(abs(Sz)));\n");
    else
        put(dat, l, "max_S = max([max(max(abs(Sx))), max(max(abs(Sy))), max(max(abs(Sz)))]);\n");
    // For a uniform index max_n is raised to min_n+1, which keeps the division by max_n-min_n in
    // cbf_crosssec finite. lin_blue runs from black through (0.2, 0.2, 1) to white. In mag_blue
    // the quadratic gives 0 at t = 0, the cph value at t = 0.5 and 1 at t = 1; index 128 gives t =
    // 0.5, so a zero field on symmetric limits appears as (0.25, 0.25, 0.75). The arctangent is
    // steepest there and spreads small amplitudes over more colours.
    put(dat, l,
        "max_W = max(max(abs(W)));\n"
        "max_n = max(max(n));\n"
        "min_n = min(min(n));\n"
        "if min_n >= max_n, max_n = min_n+1.0; end\n"
        "\n"
        "% Colormaps\n"
        "global lin_blue mag_blue;\n"
        "mi = 32; mlv = 0.2;\n"
        "lin_blue = zeros(64, 3);\n"
        "lin_blue(1:mi, 3) = linspace(0, 1,   mi)';\n"
        "lin_blue(1:mi, 2) = linspace(0, mlv, mi)';\n"
        "lin_blue(1:mi, 1) = linspace(0, mlv, mi)';\n"
        "lin_blue(mi+1:64, 3) = 1;\n"
        "lin_blue(mi+1:64, 2) = linspace(mlv, 1, 64-mi)';\n"
        "lin_blue(mi+1:64, 1) = linspace(mlv, 1, 64-mi)';\n"
        "mag_blue = zeros(256, 3);\n"
        "cpd = 0.02; cphb = 0.75; cpho = 0.25; cpa = atan(256*cpd/2);\n"
        "for idx = 0:255\n"
        "   t = 0.5*(atan(cpd*(idx-256/2))/cpa+1);\n"
        "   mag_blue(idx+1, 3) = (2-4*cphb)*t*t+(4*cphb-1)*t;\n"
        "   mag_blue(idx+1, 1) = (2-4*cpho)*t*t+(4*cpho-1)*t;\n"
        "   mag_blue(idx+1, 2) = mag_blue(idx+1, 1);\n"
        "end\n"
        "\n");
}

// The window: style, geometry, plot state, image axes with the interface lines, the
// crosshair, the colour bar and the contour positioner.
void window(FILE* dat, const Letters& l, bool xy)
{
    // The image gets an area of about 144400 pixels, 380 by 380 for a square domain. The side
    // ratio is limited to 4: for dx = 1 and a horizontal extent of 10, dx becomes 2.5 and the axes
    // 760 by 190. The pixel sizes go into the csf_ globals before axw and axh are turned into
    // fractions, because cbf_crosssec sizes its window from them. Width and height are later
    // reduced by the same factor on a small screen, so the fractions stay valid.
    put(dat, l,
        "% Style\n"
        "global col_fbg col_txt col_abg col_atx col_but col_btx fntsz;\n"
        "col_fbg = [0.77 0.80 0.87];\n"
        "col_txt = [0.00 0.00 0.00];\n"
        "col_abg = [1.00 1.00 1.00];\n"
        "col_atx = [0.00 0.00 0.00];\n"
        "col_but = [0.00 0.47 0.48];\n"
        "col_btx = [1.00 1.00 1.00];\n"
        "fntsz = 10;\n"
        "\n"
        "% The viewer window\n"
        "global fgr axs tle csf_xaw csf_$Kaw;\n"
        "fgr = figure('NumberTitle', 'off', 'Name', '$N', 'Color', col_fbg, ...\n"
        "             'Units', 'pixels', 'Menubar', 'none');\n"
        "\n"
        "% Window geometry (pixels)\n"
        "dx = $Vend-$Vbeg; d$K = $Hend-$Hbeg;\n"
        "if dx < 0.25*d$K, dx = 0.25*d$K; end\n"
        "if d$K < 0.25*dx, d$K = 0.25*dx; end\n"
        "axw = round(sqrt(144400*d$K/dx)); axh = round(axw*dx/d$K);\n"
        "csf_$Kaw = axw; csf_xaw = axh;\n"
        "fgw = axw+80+180; fgh = axh+2*40;\n"
        "axw = axw/fgw; axh = axh/fgh; axpx = 60/fgw; axpy = 40/fgh;\n"
        "cmpx = axpx+axw+7/fgw; cmpw = 13/fgw;\n"
        "bupx = cmpx+cmpw+45/fgw; buw = 1.0-10/fgw-bupx;\n"
        "busep = 2/fgw;\n"
        "set(0, 'Units', 'pixels');\n"
        "scrsz = get(0, 'ScreenSize');\n"
        "if fgw > 0.8*scrsz(3), fgh = fgh*0.8*scrsz(3)/fgw; fgw = 0.8*scrsz(3); end\n"
        "if fgh > 0.8*scrsz(4), fgw = fgw*0.8*scrsz(4)/fgh; fgh = 0.8*scrsz(4); end\n"
        "set(fgr, 'Position', [round(scrsz(1)+0.05*scrsz(3)), ...\n"
        "                      round(scrsz(2)+0.95*scrsz(4))-fgh, fgw, fgh]);\n"
        "\n"
        "% Plot state\n"
        "global pl_fld pl_fldre pl_fldim pl_tp pl_min pl_max pl_amin pl_amax;\n"
        "global pl_cp pl_img pl_afo pl_tih an_nump;\n"
        "pl_tp = 0.0; pl_afo = 'f';\n");
    // Chooses the component shown first. 'vM' is written by mlout_viewertop alone; the
    // cross-section head writes 'T' and one letter, so its test needs no second case.
    if (xy) put(dat, l, "if strcmp(pol, 'TE')\n");
    else put(dat, l, "if strcmp(pol, 'TE') || strcmp(pol, 'vM')\n");
    // imagesc needs increasing limits, so a vanishing component with levels 0 and 0 gets -1 and 1.
    // The snapshot is the real part of (re+i*im)*exp(i*2*pi*t): re at t = 0 and -im at t = 0.25.
    // YDir is set after imagesc because imagesc turns the vertical axis upside down. The image and
    // the interface lines carry the click callback themselves, since they lie on top of the axes
    // and would otherwise swallow the click.
    put(dat, l,
        "   pl_cp = 'E_y'; pl_fldre = Ey_re; pl_fldim = Ey_im;\n"
        "   pl_min = -max_E; pl_max = max_E;\n"
        "else\n"
        "   pl_cp = 'H_y'; pl_fldre = Hy_re; pl_fldim = Hy_im;\n"
        "   pl_min = -max_H; pl_max = max_H;\n"
        "end\n"
        "% levels of the first image: one unit on each side for a component that vanishes\n"
        "lv0 = pl_min; lv1 = pl_max;\n"
        "if lv0 >= lv1, lv0 = lv0-1.0; lv1 = lv0+2.0; end\n"
        "an_nump = 10;\n"
        "\n"
        "% Image axes\n"
        "axs = axes;\n"
        "pl_fld = pl_fldre*cos(2*pi*pl_tp)-pl_fldim*sin(2*pi*pl_tp);\n"
        "pl_amin = min(min(pl_fld)); pl_amax = max(max(pl_fld));\n"
        "pl_img = imagesc($H, $V, pl_fld, [lv0, lv1]);\n"
        "set(axs, 'Units', 'normalized', 'Position', [axpx axpy axw axh], ...\n"
        "    'YDir', 'normal', 'ButtonDownFcn', @clbf_crossh, ...\n"
        "    'XLim', [$Hbeg $Hend], 'YLim', [$Vbeg $Vend], ...\n"
        "    'TickDir', 'in', 'FontSize', fntsz);\n"
        "xlabel('$H [\\mum]', 'FontSize', fntsz); ylabel('$V [\\mum]', 'FontSize', fntsz);\n"
        "tle = title(' ');\n"
        "set(tle, 'FontSize', fntsz+2);\n"
        "pl_tih = text($Hend-($Hend-$Hbeg)/30, $Vbeg+($Vend-$Vbeg)/30, ...\n"
        "    sprintf('t = %#4.2f T', pl_tp), 'Color', [1 1 1], ...\n"
        "    'HorizontalAlignment', 'right', 'VerticalAlignment', 'bottom', ...\n"
        "    'FontSize', fntsz);\n"
        "hold on; box on; \n"
        "\n"
        "% Initial plot\n"
        "set(pl_img, 'ButtonDownFcn', @clbf_crossh);\n"
        "for d = 1:nhd\n"
        "   plot([hdbeg(d) hdend(d)], [hdpos(d) hdpos(d)], 'w-', 'LineWidth', 1.0, ...\n"
        "        'ButtonDownFcn', @clbf_crossh);\n"
        "end\n"
        "for d = 1:nvd\n"
        "   plot([vdpos(d) vdpos(d)], [vdbeg(d) vdend(d)], 'w-', 'LineWidth', 1.0, ...\n"
        "        'ButtonDownFcn', @clbf_crossh);\n"
        "end\n");
    // Circles belong to the plane viewer: the cross-section head does not declare ncd, cdrad, cdvp
    // and cdhp, so this loop would fail there. The outline is a polygon of 500 steps around (cdhp,
    // cdvp).
    if (!xy)
        put(dat, l,
            "phi = 0:2*pi/500:2*pi;\n"
            "for d = 1:ncd\n"
            "   plot(cdhp(d)+cdrad(d)*cos(phi), cdvp(d)+cdrad(d)*sin(phi), 'w-', ...\n"
            "        'LineWidth', 1.0, 'ButtonDownFcn', @clbf_crossh);\n"
            "end\n");
    // This first updateplot runs before the colour bar exists. It relies on clb_img still being an
    // empty global, which the "clear global" in the script head ensures when the script is run
    // again. The bar is an image of 64 levels in two equal columns. cont_ah marks the chosen
    // contour level, while cont_minh and cont_maxh mark the extremes of the shown image, which can
    // lie well inside the bar's range.
    put(dat, l,
        "updateplot;\n"
        "\n"
        "% Crosshair\n"
        "global chh chv ch$V ch$H;\n"
        "ch$V = $Vend; ch$H = $Hend;\n"
        "chh = line([$Hbeg $Hend], [ch$V ch$V], 'Parent', axs, 'LineStyle', '-.', ...\n"
        "    'LineWidth', 0.5, 'Color', [0.5 0.5 0.5], 'ButtonDownFcn', @clbf_crossh);\n"
        "chv = line([ch$H ch$H], [$Vbeg $Vend], 'Parent', axs, 'LineStyle', '-.', ...\n"
        "    'LineWidth', 0.5, 'Color', [0.5 0.5 0.5], 'ButtonDownFcn', @clbf_crossh);\n"
        "\n"
        "% Colorbar\n"
        "global clb clb_img;\n"
        "clb = axes;\n"
        "rge = linspace(lv0, lv1, 64);\n"
        "clb_img = imagesc([0 1], rge, [rge',rge'], [lv0, lv1]);\n"
        "set(clb, 'Units', 'normalized', 'Position', [cmpx axpy cmpw axh], ...\n"
        "    'YDir', 'normal', 'ButtonDownFcn', @clbf_contour, ...\n"
        "    'XLim', [0 1], 'YLim', [lv0 lv1], 'XTick', [], ...\n"
        "    'YAxisLocation', 'right', 'TickDir', 'in', 'FontSize', fntsz);\n"
        "set(clb_img, 'ButtonDownFcn', @clbf_contour);\n"
        "hold on;\n"
        "\n"
        "% Contour positioner\n"
        "global cont_ah cont_minh cont_maxh cont_hdl cont_num; \n"
        "cont_ah = line([0 1], [lv0 lv0], 'Parent', clb, 'LineStyle', '-', ...\n"
        "    'LineWidth', 0.5, 'Color', [0.5 0.5 0.5], 'ButtonDownFcn', @clbf_contour);\n"
        "cont_minh = line([0 1], [pl_amin pl_amin], 'Parent', clb, 'LineStyle', '-', ...\n"
        "    'LineWidth', 0.5, 'Color', [1.0 1.0 1.0], 'ButtonDownFcn', @clbf_contour);\n"
        "cont_maxh = line([0 1], [pl_amax pl_amax], 'Parent', clb, 'LineStyle', '-', ...\n"
        "    'LineWidth', 0.5, 'Color', [1.0 1.0 1.0], 'ButtonDownFcn', @clbf_contour);\n"
        "cont_hdl = []; cont_num = 0;\n"
        "\n");
}

// The controls right of the image, from the bottom row up: coordinates and sections,
// the derived quantities, the field forms, the snapshot time, the animation and the
// field components; the polarisation and wavelength label on top.
void controls(FILE* dat, const Letters& l, bool xy)
{
    fputs(RULE, dat);
    // The row height is measured from a hidden letter and then limited so that the stack fits
    // beside the image. Nine full rows, the slider at 3/4 and 27 gap units (seven single, two of
    // ten) lie below the top label, which takes one more row. The limit of 11 rows and 37 gaps
    // therefore leaves a quarter row and ten gaps under the label. A further row needs both
    // numbers raised. ucy starts at the lower edge of the image.
    put(dat, l,
        "% The gui control objects \n"
        "global uc_xf uc_$Kf uc_tp uc_annp;\n"
        "\n"
        "% Row height\n"
        "uc_m = uicontrol('Style', 'text', 'String', 'M', 'Units', 'normalized', ...\n"
        "    'FontSize', fntsz, 'Visible', 'off');\n"
        "ext = get(uc_m, 'Extent');\n"
        "uch0 = ext(4);\n"
        "if uch0 > (axh-37*busep)/11, uch0 = (axh-37*busep)/11; end\n"
        "ucw = (buw-2*busep)/3;\n"
        "ucy = axpy;\n"
        "\n");

    // Rows 1 and 2: the coordinates.
    const char* const rows[2][8] = {
        {"$H", "$K", "num2str(ch$H)", "cbf_$Kfld", "View & set $K-position", "uc_vc", "'v'",
         "Vertical field section"},
        {"$V", "x", "num2str(ch$V)", "cbf_xfld", "View & set x-position", "uc_hc", "'h'",
         "Horizontal field section"},
    };
    for (int r = 0; r < 2; ++r) {
        // Entries in order: letter shown in the label, letter used in the handle names, initial
        // text, callback, tooltip, handle of the section button, argument for cbf_crosssec, and
        // description of that button. The horizontal coordinate goes with 'v', because fixing it
        // gives a vertical section.
        const char* const* w = rows[r];
        if (r == 1) put(dat, l, NEXTROW);
        put(dat, l, "% Text: ");
        put(dat, l, w[0]);
        put(dat, l, "-coordinate label\n");
        put(dat, l, "uc_");
        put(dat, l, w[1]);
        put(dat, l, "l = uicontrol('Style', 'text', 'String', '");
        put(dat, l, w[0]);
        // The label is created one column wide, measured, and then shrunk to its text. The width
        // is left in lw, which the position of the input field uses next, so the label has to come
        // before the field.
        put(dat, l,
            "/um', 'Units', 'normalized', ...\n"
            "    'Position', [bupx ucy ucw uch0], 'FontSize', fntsz, ...\n"
            "    'HorizontalAlignment', 'left', ...\n"
            "    'BackgroundColor', col_fbg, 'ForegroundColor', col_txt);\n"
            "ext = get(uc_");
        put(dat, l, w[1]);
        put(dat, l, "l, 'Extent'); lw = ext(3);\nset(uc_");
        put(dat, l, w[1]);
        put(dat, l, "l, 'Position', [bupx ucy lw uch0]);\n");
        // Buffers for strings put together from the row entries. They still contain "$" pairs,
        // which control() replaces. Being local to the loop pass is enough, as control() writes
        // the text before it returns. snprintf cuts a longer entry off instead of overrunning, so
        // longer names need larger sizes. "%%" is needed here because these are printf formats.
        char cm[64], hd[16], cb[32], cmb[64], cbb[48];
        std::snprintf(cm, sizeof cm, "%% Input field: %s-coordinate\n", w[0]);
        std::snprintf(hd, sizeof hd, "uc_%sf", w[1]);
        std::snprintf(cb, sizeof cb, "@%s", w[3]);
        // The field fills the space between label and third column. Its right edge is
        // bupx+buw-ucw-busep and COL3 starts at bupx+buw-ucw, which leaves one gap before the
        // section button.
        control(dat, l,
                Ctl{cm, hd, "edit", w[2], "[bupx+lw+busep ucy buw-busep-lw-busep-ucw uch0]", cb, w[4]});
        std::snprintf(cmb, sizeof cmb, "%% Button: %s\n", w[7]);
        std::snprintf(cbb, sizeof cbb, "{@cbf_crosssec, %s}", w[6]);
        control(dat, l, Ctl{cmb, w[5], "pushbutton", r == 0 ? "'|'" : "'---'", COL3, cbb, w[7]});
    }

    // Both branches write two button rows, one NEXTROW and one NEXTROW10, though in a different
    // order. The total height is therefore the same and the row limit above holds for either
    // viewer.
    if (xy) {
        put(dat, l, NEXTROW);
        const char* h[3] = {nullptr, nullptr, "uc_n"};
        const char* t[3] = {nullptr, nullptr, "'n'"};
        const char* cb[3] = {nullptr, nullptr, "@cbf_npl"};
        const char* tip[3] = {nullptr, nullptr, "Refractive index profile"};
        const char* cm[3] = {nullptr, nullptr, "% Button: refractive index\n"};
        buttonrow(dat, l, h, t, cb, tip, cm);
        put(dat, l, "%\n");
        put(dat, l, NEXTROW10);
        const char* h4[3] = {nullptr, "uc_sz", "uc_w"};
        const char* t4[3] = {nullptr, "'Sz'", "'w'"};
        const char* cb4[3] = {nullptr, "@cbf_szpl", "@cbf_wpl"};
        const char* tip4[3] = {nullptr, "Time-averaged Poynting vector, z-component",
                               "Energy density of the optical field"};
        const char* cm4[3] = {nullptr, "% Button: Sz-component\n", "% Button: energy density\n"};
        buttonrow(dat, l, h4, t4, cb4, tip4, cm4);
    } else {
        put(dat, l, NEXTROW10);
        const char* h[3] = {"uc_w", nullptr, "uc_n"};
        const char* t[3] = {"'w'", nullptr, "'n'"};
        const char* cb[3] = {"@cbf_wpl", nullptr, "@cbf_npl"};
        const char* tip[3] = {"Energy density of the optical field", nullptr, "Refractive index profile"};
        const char* cm[3] = {"% Button: energy density\n", nullptr, "% Button: refractive index\n"};
        buttonrow(dat, l, h, t, cb, tip, cm);
        put(dat, l, NEXTROW);
        const char* h4[3] = {"uc_sx", "uc_sy", "uc_sz"};
        const char* t4[3] = {"'Sx'", "'Sy'", "'Sz'"};
        const char* cb4[3] = {"@cbf_sxpl", "@cbf_sypl", "@cbf_szpl"};
        const char* tip4[3] = {"Time-averaged Poynting vector, x-component",
                               "Time-averaged Poynting vector, y-component",
                               "Time-averaged Poynting vector, z-component"};
        const char* cm4[3] = {"% Button: Sx-component\n", "% Button: Sy-component\n", "% Button: Sz-component\n"};
        buttonrow(dat, l, h4, t4, cb4, tip4, cm4);
    }

    put(dat, l, NEXTROW);
    {
        // These three buttons choose the form, not the quantity: their callbacks set pl_afo and
        // redraw. The form stays in force when another component is selected.
        const char* h[3] = {"uc_f", "uc_fm", "uc_fq"};
        const char* t[3] = {"'F'", "'|F|'", "'|F|^2'"};
        const char* cb[3] = {"@cbf_fldpl", "@cbf_fldmpl", "@cbf_fldqpl"};
        const char* tip[3] = {"The physical field, time snapshot", "Absolute value of the complex field",
                              "Absolute square of the complex field"};
        const char* cm[3] = {"% Button: physical field\n", "% Button: absolute value\n",
                             "% Button: absolute square\n"};
        buttonrow(dat, l, h, t, cb, tip, cm);
    }
    put(dat, l, NEXTROW);
    put(dat, l,
        "% Text: time labels\n"
        "uc_tll = uicontrol('Style', 'text', 'String', 't=0 ...', 'Units', 'normalized', ...\n"
        "    'Position', [bupx ucy buw/3 uch0], 'FontSize', fntsz, ...\n"
        "    'HorizontalAlignment', 'left', ...\n"
        "    'BackgroundColor', col_fbg, 'ForegroundColor', col_txt);\n"
        "uc_tlc = uicontrol('Style', 'text', 'String', 'T/2', 'Units', 'normalized', ...\n"
        "    'Position', [bupx+buw/3 ucy buw/3 uch0], 'FontSize', fntsz, ...\n"
        "    'HorizontalAlignment', 'center', ...\n"
        "    'BackgroundColor', col_fbg, 'ForegroundColor', col_txt);\n"
        "uc_tlc = uicontrol('Style', 'text', 'String', '... T ', 'Units', 'normalized', ...\n"
        "    'Position', [bupx+2*buw/3 ucy buw/3 uch0], 'FontSize', fntsz, ...\n"
        "    'HorizontalAlignment', 'right', ...\n"
        "    'BackgroundColor', col_fbg, 'ForegroundColor', col_txt);\n");
    put(dat, l, NEXTROW);
    // The slider is 3/4 of a row high, so it advances ucy by itself; NEXTROW would leave a larger
    // gap. Its range 0 to 1 is the time in periods, and cbf_play keeps its times inside that range
    // because it moves the slider as well.
    put(dat, l,
        "% Slider: snapshot time\n"
        "uc_tp = uicontrol('Style', 'slider', 'Units', 'normalized', ...\n"
        "    'Position', [bupx ucy buw 3/4*uch0], ...\n"
        "    'Min', 0.0, 'Max', 1.0, 'Value', 0.0, ...\n"
        "    'BackgroundColor', col_but, 'ForegroundColor', col_btx, ...\n"
        "    'Callback', @cbf_timep, ...\n"
        "    'TooltipString', 'Physical field, snapshot time within one period T');\n"
        "ucy = ucy+3/4*uch0+busep;\n");
    // The row mixes push buttons with an input field, so it is written control by control;
    // buttonrow() makes push buttons only.
    control(dat, l, Ctl{"% Button: backward animation\n", "uc_anbw", "pushbutton", "'<<'", COL1,
                        "{@cbf_play, 'b'}", "Backward wave propagation"});
    control(dat, l, Ctl{"% Input field: number of periods\n", "uc_annp", "edit", "num2str(an_nump)", COL2,
                        "@cbf_annp", "Runtime/T of the animation"});
    control(dat, l, Ctl{"% Button: forward animation\n", "uc_anfw", "pushbutton", "'>>'", COL3,
                        "{@cbf_play, 'f'}", "Forward wave propagation"});
    put(dat, l, NEXTROW10);
    {
        const char* h[3] = {"uc_hx", "uc_hy", "uc_hz"};
        const char* t[3] = {"'Hx'", "'Hy'", "'Hz'"};
        const char* cb[3] = {"@cbf_hxpl", "@cbf_hypl", "@cbf_hzpl"};
        const char* tip[3] = {"Magnetic field, x-component", "Magnetic field, y-component",
                              "Magnetic field, z-component"};
        const char* cm[3] = {"% Button: Hx-component\n", "% Button: Hy-component\n", "% Button: Hz-component\n"};
        buttonrow(dat, l, h, t, cb, tip, cm);
    }
    put(dat, l, NEXTROW);
    {
        const char* h[3] = {"uc_ex", "uc_ey", "uc_ez"};
        const char* t[3] = {"'Ex'", "'Ey'", "'Ez'"};
        const char* cb[3] = {"@cbf_expl", "@cbf_eypl", "@cbf_ezpl"};
        const char* tip[3] = {"Electric field, x-component", "Electric field, y-component",
                              "Electric field, z-component"};
        const char* cm[3] = {"% Button: Ex-component\n", "% Button: Ey-component\n", "% Button: Ey-component\n"};
        buttonrow(dat, l, h, t, cb, tip, cm);
    }
    // Placed from the upper edge of the image and not from ucy, so it does not move with the
    // number of rows below. The box is then narrowed to the width of its text.
    put(dat, l,
        "% Text: polarisation and wavelength\n"
        "uc_an = uicontrol('Style', 'text', 'String', [pol ', ' num2str(lambda) ' um'], ...\n"
        "    'Units', 'normalized', 'Position', [bupx axpy+axh-uch0 buw uch0], ...\n"
        "    'FontSize', fntsz, 'HorizontalAlignment', 'left', ...\n"
        "    'BackgroundColor', col_fbg, 'ForegroundColor', col_txt);\n"
        "ext = get(uc_an, 'Extent');\n"
        "set(uc_an, 'Position', [bupx axpy+axh-uch0 ext(3) uch0]);\n"
        "\n");
}

// The callbacks of the controls, as local functions.
void callbacks(FILE* dat, const Letters& l, bool xy)
{
    // From here on the script consists of local functions. They have no closing "end", so each one
    // runs to the next "function" line, and a statement of the main body written after this point
    // would become part of a callback. They have workspaces of their own and share the plot state
    // through globals, so a name absent from a function's global list is not visible in it.
    fputs(RULE, dat);
    // str2double gives NaN for text that is not a number, and the middle of the range is taken
    // then. On a range from 0 to 4, "abc" gives 2 and "7" gives 4. The accepted value is written
    // back into the field. The line moves but the image is not redrawn; a section reads ch$V and
    // ch$H when its button is pressed.
    put(dat, l,
        "% Callback functions for the gui objects \n"
        "\n"
        "% Callback: input $K-coordinate \n"
        "function cbf_$Kfld(obj, eventdata)\n"
        "global $Hbeg $Hend ch$H chv uc_$Kf;\n"
        "v = str2double(get(uc_$Kf, 'String'));\n"
        "if isnan(v), v = 0.5*($Hbeg+$Hend); end\n"
        "if v < $Hbeg, v = $Hbeg; end\n"
        "if v > $Hend, v = $Hend; end\n"
        "ch$H = v;\n"
        "set(chv, 'XData', [ch$H ch$H]);\n"
        "set(uc_$Kf, 'String', num2str(ch$H));\n"
        "\n"
        "% Callback: input x-coordinate \n"
        "function cbf_xfld(obj, eventdata)\n"
        "global $Vbeg $Vend ch$V chh uc_xf;\n"
        "v = str2double(get(uc_xf, 'String'));\n"
        "if isnan(v), v = 0.5*($Vbeg+$Vend); end\n"
        "if v < $Vbeg, v = $Vbeg; end\n"
        "if v > $Vend, v = $Vend; end\n"
        "ch$V = v;\n"
        "set(chh, 'YData', [ch$V ch$V]);\n"
        "set(uc_xf, 'String', num2str(ch$V));\n"
        "\n");
    const char* const sc[3] = {"x", "y", "z"};
    // Starts at 2 for the cross-section viewer, so that cbf_szpl alone is written, matching its
    // single button. The text has no "$" pairs and goes through fprintf, hence the "%%". The
    // imaginary part is set to zeros of the same size, so the pair pl_fldre and pl_fldim stays
    // consistent whatever was shown before.
    for (int k = xy ? 2 : 0; k < 3; ++k) {
        fprintf(dat,
                "%% Callback: show the time-averaged Poynting vector, %s-component\n"
                "function cbf_s%spl(obj, eventdata)\n"
                "global S%s max_S pl_fldre pl_fldim pl_cp pl_min pl_max;\n"
                "pl_fldre = S%s; pl_fldim = zeros(size(S%s)); pl_cp = 'S_%s';\n"
                "pl_min = -max_S; pl_max = max_S;\n"
                "updateplot;\n"
                "\n",
                sc[k], sc[k], sc[k], sc[k], sc[k], sc[k]);
    }
    // A quantity callback sets the data pair, the name pl_cp and the levels, then calls
    // updateplot, which decides from the first letter of pl_cp how to draw. The form and time
    // callbacks change pl_afo or pl_tp and leave the quantity alone. The number of periods is
    // limited to 1 to 99 and rounded: "0.4" gives 1, "12.6" gives 13, and text that is not a
    // number gives 10.
    put(dat, l,
        "% Callback: show the energy density of the optical field\n"
        "function cbf_wpl(obj, eventdata)\n"
        "global W max_W pl_fldre pl_fldim pl_cp pl_min pl_max;\n"
        "pl_fldre = W; pl_fldim = zeros(size(W)); pl_cp = 'w';\n"
        "pl_min = 0.0; pl_max = max_W;\n"
        "updateplot;\n"
        "\n"
        "% Callback: show the physical field at the snapshot time\n"
        "function cbf_fldpl(obj, eventdata)\n"
        "global pl_afo;\n"
        "pl_afo = 'f';\n"
        "updateplot;\n"
        "\n"
        "% Callback: show the modulus of the complex field\n"
        "function cbf_fldmpl(obj, eventdata)\n"
        "global pl_afo;\n"
        "pl_afo = 'm';\n"
        "updateplot;\n"
        "\n"
        "% Callback: show the squared modulus of the complex field\n"
        "function cbf_fldqpl(obj, eventdata)\n"
        "global pl_afo;\n"
        "pl_afo = 'q';\n"
        "updateplot;\n"
        "\n"
        "% Callback: snapshot time from the slider\n"
        "function cbf_timep(obj, eventdata)\n"
        "global pl_tp uc_tp;\n"
        "pl_tp = get(uc_tp, 'Value');\n"
        "updateplot;\n"
        "\n"
        "% Callback: number of periods of the animation\n"
        "function cbf_annp(obj, eventdata)\n"
        "global an_nump uc_annp;\n"
        "np = str2double(get(uc_annp, 'String'));\n"
        "if isnan(np), np = 10; end\n"
        "if np < 1, np = 1; end\n"
        "if np > 99, np = 99; end\n"
        "an_nump = round(np);\n"
        "set(uc_annp, 'String', num2str(an_nump));\n"
        "\n");
    const char* const fc[2] = {"h", "e"};
    const char* const FC[2] = {"H", "E"};
    const char* const what[2] = {"magnetic", "electric"};
    for (int f = 0; f < 2; ++f) {
        for (int k = 0; k < 3; ++k) {
            // Writes six functions, cbf_hxpl to cbf_ezpl, whose names have to match the callback
            // strings in controls(). The 17 arguments follow the "%s" fields line by line: 2, 2,
            // 5, 6 and 2. A change to the format needs the same change in the list, as a shift
            // would put a wrong name into the script.
            fprintf(dat,
                    "%% Callback: show the %s field, %s-component\n"
                    "function cbf_%s%spl(obj, eventdata)\n"
                    "global %s%s_re %s%s_im max_%s pl_fldre pl_fldim pl_cp pl_min pl_max;\n"
                    "pl_fldre = %s%s_re; pl_fldim = %s%s_im; pl_cp = '%s_%s';\n"
                    "pl_min = -max_%s; pl_max = max_%s;\n"
                    "updateplot;\n"
                    "\n",
                    what[f], sc[k], fc[f], sc[k], FC[f], sc[k], FC[f], sc[k], FC[f], FC[f], sc[k], FC[f],
                    sc[k], FC[f], sc[k], FC[f], FC[f]);
        }
    }
    // The colour range is widened by a third of the index range on either side, so the values
    // avoid the ends of the colour map. An index from 1 to 4 gives d = 1 and limits 0 and 5.
    put(dat, l,
        "% Callback: show the refractive index\n"
        "function cbf_npl(obj, eventdata)\n"
        "global n min_n max_n pl_fldre pl_fldim pl_cp pl_min pl_max;\n"
        "pl_fldre = n; pl_fldim = zeros(size(n)); pl_cp = 'n';\n"
        "pl_min = min_n; pl_max = max_n;\n"
        "if pl_min >= pl_max\n"
        "   pl_min = pl_min-0.5; pl_max = pl_min+1.0;\n"
        "end\n"
        "d = (pl_max-pl_min)/3;\n"
        "pl_min = pl_min-d; pl_max = pl_max+d;\n"
        "updateplot;\n"
        "\n");
}

// The plotting functions: crosshair and contour clicks, the image update, sections and
// animation.
void plotfunctions(FILE* dat, const Letters& l)
{
    // Both click callbacks use the pointer position on the screen, so it does not matter which
    // object was hit. Pixels become a fraction of the figure, then of the axes, then a coordinate:
    // figure left edge 100 and width 1000, pointer at 600, axes from 0.1 with width 0.8 and limits
    // 0 to 4 give 0.5, 0.5 and 2. contourc returns a header column with the point count before
    // each piece of line, so with 3 points after column 1 the next header is column 5. Passing
    // [lv, lv] asks for one level; a single number would mean a number of levels.
    fputs(RULE, dat);
    // updateplot picks data, title, colour map and limits from the first letter of pl_cp and from
    // pl_afo. For E and H the limit is pl_max, or its square in form 'q': 5 becomes 25. For S, 'm'
    // and 'q' both show the absolute value, and w and n ignore the form. Contours are deleted
    // first, since they belong to the previous image. Equal limits are spread by one to either
    // side because CLim must increase. pl_fld keeps the shown data for contours and sections. The
    // test of clb_img covers the call made before the colour bar exists.
    put(dat, l,
        "% The actual plotting routines, partly callbacks for gui objects\n"
        "\n"
        "% Callback: a click on the image places the crosshair\n"
        "function clbf_crossh(obj, eventdata)\n"
        "global $Vbeg $Vend $Hbeg $Hend ch$V ch$H chh chv uc_xf uc_$Kf fgr axs;\n"
        "set(0, 'Units', 'pixels');\n"
        "pp = get(0, 'PointerLocation');\n"
        "set(fgr, 'Units', 'pixels');\n"
        "fp = get(fgr, 'Position');\n"
        "fx = (pp(1)-fp(1))/fp(3); fy = (pp(2)-fp(2))/fp(4);\n"
        "set(axs, 'Units', 'normalized');\n"
        "ap = get(axs, 'Position');\n"
        "ax = (fx-ap(1))/ap(3); ay = (fy-ap(2))/ap(4);\n"
        "hl = get(axs, 'XLim'); vl = get(axs, 'YLim');\n"
        "p$K = hl(1)+ax*(hl(2)-hl(1)); px = vl(1)+ay*(vl(2)-vl(1));\n"
        "if px < $Vbeg, px = $Vbeg; end\n"
        "if px > $Vend, px = $Vend; end\n"
        "if p$K < $Hbeg, p$K = $Hbeg; end\n"
        "if p$K > $Hend, p$K = $Hend; end\n"
        "ch$V = px; ch$H = p$K;\n"
        "set(chh, 'YData', [ch$V ch$V]);\n"
        "set(chv, 'XData', [ch$H ch$H]);\n"
        "set(uc_xf, 'String', num2str(ch$V));\n"
        "set(uc_$Kf, 'String', num2str(ch$H));\n"
        "\n"
        "% Callback: a click on the colorbar draws a contour line at that level\n"
        "function clbf_contour(obj, eventdata)\n"
        "global $V $H pl_fld pl_amin pl_amax fgr axs clb cont_ah cont_hdl cont_num;\n"
        "for k = 1:cont_num\n"
        "   if ishandle(cont_hdl(k)), delete(cont_hdl(k)); end\n"
        "end\n"
        "cont_hdl = []; cont_num = 0;\n"
        "set(0, 'Units', 'pixels');\n"
        "pp = get(0, 'PointerLocation');\n"
        "set(fgr, 'Units', 'pixels');\n"
        "fp = get(fgr, 'Position');\n"
        "fy = (pp(2)-fp(2))/fp(4);\n"
        "set(clb, 'Units', 'normalized');\n"
        "cp = get(clb, 'Position');\n"
        "ay = (fy-cp(2))/cp(4);\n"
        "yl = get(clb, 'YLim');\n"
        "lv = yl(1)+ay*(yl(2)-yl(1));\n"
        "if lv < pl_amin, lv = pl_amin; end\n"
        "if lv > pl_amax, lv = pl_amax; end\n"
        "set(cont_ah, 'YData', [lv lv]);\n"
        "set(fgr, 'CurrentAxes', axs);\n"
        "hold on;\n"
        "cm = contourc($H, $V, pl_fld, [lv, lv]); cl = size(cm, 2);\n"
        "k = 1;\n"
        "while k < cl\n"
        "   np = cm(2, k);\n"
        "   p$K = cm(1, k+1:k+np); px = cm(2, k+1:k+np);\n"
        "   cont_num = cont_num+1;\n"
        "   cont_hdl(cont_num) = line(p$K, px, 'Parent', axs, 'Color', 'b', ...\n"
        "       'LineStyle', '-', 'LineWidth', 0.5, 'ButtonDownFcn', @clbf_crossh);\n"
        "   k = k+np+1;\n"
        "end\n"
        "\n"
        "% Callback: redraw the image of the selected quantity in the selected mode\n"
        "function updateplot\n"
        "global pl_fld pl_fldre pl_fldim pl_tp pl_min pl_max pl_amin pl_amax;\n"
        "global pl_cp pl_img pl_afo pl_tih;\n"
        "global lin_blue mag_blue fgr axs tle clb clb_img;\n"
        "global cont_ah cont_minh cont_maxh cont_hdl cont_num;\n"
        "for k = 1:cont_num\n"
        "   if ishandle(cont_hdl(k)), delete(cont_hdl(k)); end\n"
        "end\n"
        "cont_hdl = []; cont_num = 0;\n"
        "tv = 'off';\n"
        "if pl_cp(1) == 'E' || pl_cp(1) == 'H'\n"
        "   if pl_afo == 'm'\n"
        "      ttl = ['| ' pl_cp '($V, $H) |'];\n"
        "      pl_fld = sqrt(pl_fldre.^2+pl_fldim.^2);\n"
        "      cmap = lin_blue; minlv = 0.0; maxlv = pl_max;\n"
        "   elseif pl_afo == 'q'\n"
        "      ttl = ['| ' pl_cp '($V, $H) |^2'];\n"
        "      pl_fld = pl_fldre.^2+pl_fldim.^2;\n"
        "      cmap = lin_blue; minlv = 0.0; maxlv = pl_max^2;\n"
        "   else\n"
        "      ttl = ['Re ' pl_cp '($V, $H) e^{i 2 \\pi t / T}'];\n"
        "      pl_fld = pl_fldre*cos(2*pi*pl_tp)-pl_fldim*sin(2*pi*pl_tp);\n"
        "      cmap = mag_blue; minlv = -pl_max; maxlv = pl_max;\n"
        "      tv = 'on';\n"
        "      set(pl_tih, 'String', sprintf('t = %#4.2f T', pl_tp));\n"
        "   end\n"
        "elseif pl_cp(1) == 'S'\n"
        "   if pl_afo == 'm' || pl_afo == 'q'\n"
        "      ttl = ['| ' pl_cp '($V, $H) |'];\n"
        "      pl_fld = abs(pl_fldre);\n"
        "      cmap = lin_blue; minlv = 0.0; maxlv = pl_max;\n"
        "   else\n"
        "      ttl = [pl_cp '($V, $H)'];\n"
        "      pl_fld = pl_fldre;\n"
        "      cmap = mag_blue; minlv = -pl_max; maxlv = pl_max;\n"
        "   end\n"
        "elseif pl_cp(1) == 'w'\n"
        "   ttl = 'w($V, $H)';\n"
        "   pl_fld = pl_fldre;\n"
        "   cmap = lin_blue; minlv = 0.0; maxlv = pl_max;\n"
        "else\n"
        "   ttl = 'n($V, $H)';\n"
        "   pl_fld = pl_fldre;\n"
        "   cmap = lin_blue; minlv = pl_min; maxlv = pl_max;\n"
        "end\n"
        "if minlv == maxlv\n"
        "   minlv = minlv-1.0\n"
        "   maxlv = minlv+2.0\n"
        "end\n"
        "pl_amin = min(min(pl_fld)); pl_amax = max(max(pl_fld));\n"
        "set(fgr, 'Colormap', cmap);\n"
        "rge = linspace(minlv, maxlv, 64);\n"
        "if ~isempty(clb_img)\n"
        "   set(clb_img, 'CData', [rge',rge'], 'YData', [rge(1) rge(64)]);\n"
        "   set(clb, 'YLim', [minlv maxlv], 'CLim', [minlv maxlv]);\n"
        "   set(cont_ah, 'YData', [minlv minlv]);\n"
        "   set(cont_minh, 'YData', [pl_amin pl_amin]);\n"
        "   set(cont_maxh, 'YData', [pl_amax pl_amax]);\n"
        "end\n"
        "set(tle, 'String', ttl);\n"
        "set(axs, 'CLim', [minlv maxlv]);\n"
        "set(pl_img, 'CData', pl_fld);\n"
        "set(pl_tih, 'Visible', tv);\n"
        "\n"
        "% Callback: animation over the optical period, forward or backward\n"
        "function cbf_play(obj, eventdata, dr)\n"
        "global pl_fldre pl_fldim pl_tp pl_max pl_cp pl_img pl_afo pl_tih an_nump;\n"
        "global mag_blue fgr axs tle clb clb_img uc_tp;\n"
        "global cont_ah cont_hdl cont_num;\n"
        "for k = 1:cont_num\n"
        "   if ishandle(cont_hdl(k)), delete(cont_hdl(k)); end\n"
        "end\n"
        "cont_hdl = []; cont_num = 0;\n"
        "if (pl_cp(1) == 'E' || pl_cp(1) == 'H') && (pl_afo == 'm' || pl_afo == 'q'), return; end\n"
        "if pl_cp(1) == 'S' || pl_cp(1) == 'w' || pl_cp(1) == 'n', return; end\n"
        "minlv = -pl_max; maxlv = pl_max;\n"
        "if minlv >= maxlv, minlv = minlv-1.0; maxlv = minlv+2.0; end\n"
        "set(fgr, 'Colormap', mag_blue);\n"
        "rge = linspace(minlv, maxlv, 64);\n"
        "set(clb_img, 'CData', [rge',rge'], 'YData', [rge(1) rge(64)]);\n"
        "set(clb, 'YLim', [minlv maxlv], 'CLim', [minlv maxlv]);\n"
        "set(axs, 'CLim', [minlv maxlv]);\n"
        "set(cont_ah, 'YData', [minlv minlv]);\n"
        "ttl = ['Re ' pl_cp '($V, $H) e^{i 2 \\pi t / T}'];\n"
        "set(tle, 'String', ttl);\n"
        "set(pl_tih, 'Visible', 'on', 'String', sprintf('t = %#4.2f T', pl_tp));\n"
        "set(fgr, 'CurrentAxes', axs);\n");
    // The 30 here, zeros(1, 30) and the loop 0:29 are the same frame count and change together.
    // cbf_play returns early unless a field component is shown as a snapshot, as nothing else
    // varies in time. It steps a thirtieth of a period from pl_tp and wraps at the ends of the
    // slider range: backward from 0.1, step 6 gives -0.1 and so 0.9. Recording already shows one
    // period, so an_nump-1 repeats follow, 9 for the default 10. pl_tp is left unchanged, and
    // updateplot restores the still image.
    matlabdetail::framestore(dat, "", "msp", 30);
    // cbf_crosssec interpolates pl_fld, so a section shows the quantity, form and time of the
    // image. The line uses 1000 points; circles mark the mesh positions and shrink above 60 of
    // them. Interfaces whose span contains the crosshair split the background into strips, and the
    // index at a strip's middle sets its grey, from 1.0 at min_n to 0.8 at max_n. Strips are drawn
    // before the curve so they do not cover it. The doubled backslashes in ptxt are needed because
    // the script's sprintf consumes one level of them, unlike the xlabel text.
    put(dat, l,
        "tt = zeros(1, 30);\n"
        "for ti = 0:29\n"
        "   if dr == 'b'\n"
        "      t = pl_tp-ti/30;\n"
        "      if t < 0, t = t+1; end\n"
        "   else\n"
        "      t = pl_tp+ti/30;\n"
        "      if t > 1, t = t-1; end\n"
        "   end\n"
        "   tt(ti+1) = t;\n"
        "   set(pl_img, 'CData', pl_fldre*cos(2*pi*t)-pl_fldim*sin(2*pi*t));\n"
        "   set(pl_tih, 'String', sprintf('t = %#4.2f T', t));\n"
        "   set(uc_tp, 'Value', t);\n"
        "   msp(:,ti+1) = getframe;\n"
        "end\n"
        "set(uc_tp, 'Value', pl_tp);\n"
        "if an_nump > 1\n"
        "   if exist('OCTAVE_VERSION', 'builtin')\n"
        "      % Octave's movie draws into the axes and hides them: redraw the period instead\n"
        "      for rp = 1:an_nump-1\n"
        "         for ti = 1:30\n"
        "            set(pl_img, 'CData', pl_fldre*cos(2*pi*tt(ti))-pl_fldim*sin(2*pi*tt(ti)));\n"
        "            set(pl_tih, 'String', sprintf('t = %#4.2f T', tt(ti)));\n"
        "            pause(1/12);\n"
        "         end\n"
        "      end\n"
        "   else\n"
        "      movie(msp, an_nump-1);\n"
        "   end\n"
        "end\n"
        "set(tle, 'String', ttl);\n"
        "set(pl_img, 'CData', pl_fldre*cos(2*pi*pl_tp)-pl_fldim*sin(2*pi*pl_tp));\n"
        "set(pl_tih, 'String', sprintf('t = %#4.2f T', pl_tp));\n"
        "clear msp;\n"
        "updateplot;\n"
        "\n"
        "% Callback: field section along the horizontal or vertical crosshair line\n"
        "function cbf_crosssec(obj, eventdata, dr)\n"
        "global $Vbeg $Vend $Hbeg $Hend $V $H ch$V ch$H n min_n max_n;\n"
        "global nvd vdbeg vdend vdpos nhd hdbeg hdend hdpos;\n"
        "global pl_fld pl_tp pl_min pl_max pl_cp pl_afo;\n"
        "global col_fbg fntsz fgr csf_xaw csf_$Kaw;\n"
        "if dr == 'h'\n"
        "   aw = csf_$Kaw;\n"
        "else\n"
        "   aw = csf_xaw;\n"
        "end\n"
        "fw = aw+60+20; fh = 200+40+20;\n"
        "apos = [60/fw 40/fh aw/fw 200/fh];\n"
        "set(0, 'Units', 'pixels');\n"
        "scrsz = get(0, 'ScreenSize');\n"
        "if fw > 0.6*scrsz(3), fh = fh*0.6*scrsz(3)/fw; fw = 0.6*scrsz(3); end\n"
        "if fh > 0.6*scrsz(4), fw = fw*0.6*scrsz(4)/fh; fh = 0.6*scrsz(4); end\n"
        "fl = round(scrsz(1)+0.1*scrsz(3)); fb = round(scrsz(2)+0.90*scrsz(4))-fh;\n"
        "set(fgr, 'Units', 'pixels');\n"
        "vp = get(fgr, 'Position');\n"
        "if vp(1)+vp(3)+fw+10 <= scrsz(1)+scrsz(3)\n"
        "   fl = vp(1)+vp(3)+10; fb = vp(2);\n"
        "end\n"
        "csf = figure('NumberTitle', 'off', 'Name', '$N, field section', ...\n"
        "    'Color', col_fbg, 'Units', 'pixels', 'Menubar', 'none', ...\n"
        "    'Position', [fl fb fw fh]);\n"
        "csa = axes('Units', 'normalized', 'Position', apos);\n"
        "hold on; box on;\n"
        "set(csa, 'YDir', 'normal', 'TickDir', 'out', 'FontSize', fntsz);\n"
        "if dr == 'h'\n"
        "   xlabel('$H [\\mum]', 'FontSize', fntsz);\n"
        "   cbeg = $Hbeg; cend = $Hend;\n"
        "   ca = linspace(cbeg, cend, 1000);\n"
        "   fi = interp2($H, $V, pl_fld, ca, ch$V*ones(size(ca)));\n"
        "   ma = $H;\n"
        "   fm = interp2($H, $V, pl_fld, ma, ch$V*ones(size(ma)));\n"
        "   ptxt = sprintf('$V = %.5g \\\\mum', ch$V);\n"
        "   bd = [];\n"
        "   for d = 1:nvd\n"
        "      if min(vdbeg(d), vdend(d)) <= ch$V && ch$V <= max(vdbeg(d), vdend(d))\n"
        "         bd(end+1) = vdpos(d);\n"
        "      end\n"
        "   end\n"
        "else\n"
        "   xlabel('$V [\\mum]', 'FontSize', fntsz);\n"
        "   cbeg = $Vbeg; cend = $Vend;\n"
        "   ca = linspace(cbeg, cend, 1000);\n"
        "   fi = interp2($H, $V, pl_fld, ch$H*ones(size(ca)), ca);\n"
        "   ma = $V;\n"
        "   fm = interp2($H, $V, pl_fld, ch$H*ones(size(ma)), ma);\n"
        "   ptxt = sprintf('$H = %.5g \\\\mum', ch$H);\n"
        "   bd = [];\n"
        "   for d = 1:nhd\n"
        "      if min(hdbeg(d), hdend(d)) <= ch$H && ch$H <= max(hdbeg(d), hdend(d))\n"
        "         bd(end+1) = hdpos(d);\n"
        "      end\n"
        "   end\n"
        "end\n"
        "if pl_cp(1) == 'E' || pl_cp(1) == 'H'\n"
        "   if pl_afo == 'm'\n"
        "      ylab = ['| ' pl_cp ' |']; fbeg = 0.0; fend = pl_max;\n"
        "   elseif pl_afo == 'q'\n"
        "      ylab = ['| ' pl_cp ' |^2']; fbeg = 0.0; fend = pl_max^2;\n"
        "   else\n"
        "      ylab = ['Re ' pl_cp ' e^{i 2 \\pi t / T}']; fbeg = -pl_max; fend = pl_max;\n"
        "      ptxt = [ptxt sprintf(',  t = %#4.2f T', pl_tp)];\n"
        "   end\n"
        "elseif pl_cp(1) == 'S'\n"
        "   if pl_afo == 'm' || pl_afo == 'q'\n"
        "      ylab = ['| ' pl_cp ' |']; fbeg = 0.0; fend = pl_max;\n"
        "   else\n"
        "      ylab = pl_cp; fbeg = -pl_max; fend = pl_max;\n"
        "   end\n"
        "elseif pl_cp(1) == 'w'\n"
        "   ylab = 'w'; fbeg = 0.0; fend = pl_max;\n"
        "else\n"
        "   ylab = 'n'; fbeg = pl_min; fend = pl_max;\n"
        "end\n"
        "if fbeg >= fend, fbeg = fbeg-1.0; fend = fbeg+2.0; end\n"
        "ylabel(ylab, 'FontSize', fntsz);\n"
        "cb = [cbeg sort(bd) cend];\n"
        "for d = 1:length(cb)-1\n"
        "   cm = 0.5*(cb(d)+cb(d+1));\n"
        "   if cb(d) < cb(d+1) && cbeg <= cm && cm <= cend\n"
        "      if dr == 'h'\n"
        "         ri = interp2($H, $V, n, cm, ch$V);\n"
        "      else\n"
        "         ri = interp2($H, $V, n, ch$H, cm);\n"
        "      end\n"
        "      pc = 1.0-0.2*(ri-min_n)/(max_n-min_n);\n"
        "      patch([cb(d) cb(d+1) cb(d+1) cb(d)], [fbeg fbeg fend fend], [pc pc pc], ...\n"
        "          'EdgeColor', 'none');\n"
        "   end\n"
        "end\n"
        "for d = 1:length(bd)\n"
        "   plot([bd(d) bd(d)], [fbeg fend], 'k-', 'LineWidth', 1);\n"
        "end\n"
        "text(cend-(cend-cbeg)/30, fend-(fend-fbeg)/30, ptxt, 'Color', [0 0 0], ...\n"
        "    'HorizontalAlignment', 'right', 'VerticalAlignment', 'top', 'FontSize', fntsz);\n"
        "ylim([fbeg fend]);\n"
        "plot(ca, fi, 'b-', 'LineWidth', 2);\n"
        "if length(ma) <= 60\n"
        "   plot(ma, fm, 'ko', 'LineWidth', 2, 'MarkerSize', 4);\n"
        "else\n"
        "   plot(ma, fm, 'ko', 'LineWidth', 2, 'MarkerSize', 2);\n"
        "end\n"
        "plot([cbeg cend cend cbeg cbeg], [fbeg fbeg fend fend fbeg], 'k-');\n"
        "xlim([cbeg cend]);\n");
}

// The viewer body after the caller's data blocks.
void body(FILE* dat, const Letters& l, bool xy)
{
    // The order is fixed by the script's variables. The levels and colour maps from here are used
    // by window(); the layout values bupx, buw, busep, axpy, axh and fntsz from there are used by
    // controls(). callbacks() starts the local functions, so the statements of the main body have
    // to come before it.
    derivedfields(dat, l, xy);
    window(dat, l, xy);
    controls(dat, l, xy);
    callbacks(dat, l, xy);
    plotfunctions(dat, l);
}

}  // namespace

// Writes the script from its "function" line to the global declarations. The caller then writes
// the data blocks and finishes with mlout_fldviewer. The declarations come first so that the data
// assignments fill the globals which the callbacks read. Name and axis letters have to be the same
// in both calls, otherwise the body refers to variables that the head did not declare.
void mlout_viewertop(FILE* dat, const char* name, char xchr, char zchr, Polarization p, double lambda, int vM)
{
    const Letters l{xchr, zchr, 'z', name};
    put(dat, l, "% $N.m\n% Plovek field solution, viewer GUI\nfunction $N\n\nclose all; clear global;\n\n");
    fprintf(dat, "%% Polarisation\n");
    // A nonzero vM takes precedence, and p is then not used. The string decides in window() which
    // component is shown first, and it appears in the label above the controls.
    if (vM) fprintf(dat, "pol = 'vM';\n");
    else fprintf(dat, "pol = 'T%c';\n", polCHR(p));
    fprintf(dat, "%% Wavelength\n");
    headlambda(dat, lambda);
    fprintf(dat, "\n%% Field and structure data\n");
    fprintf(dat, "global nvd vdbeg vdend vdpos nhd hdbeg hdend hdpos n;\n");
    fprintf(dat, "global ncd cdrad cdvp cdhp;\n");
    // Goes through put() because these names depend on the axis letters: 'x' and 'z' give "global
    // xbeg xend numx x zbeg zend numz z;". The neighbouring lines have fixed names and use
    // fprintf.
    put(dat, l, "global $Vbeg $Vend num$V $V $Hbeg $Hend num$H $H;\n");
    fprintf(dat, "global Ex_re Ex_im Ey_re Ey_im Ez_re Ez_im;\n");
    fprintf(dat, "global Hx_re Hx_im Hy_re Hy_im Hz_re Hz_im;\n");
    fprintf(dat, "\n");
}

// Fixes the axis letters to x and z, the same pair as the two-argument mlout_fldviewer, so these
// two belong together.
void mlout_viewertop(FILE* dat, const char* name, Polarization p, double lambda, int vM)
{
    mlout_viewertop(dat, name, 'x', 'z', p, lambda, vM);
}

// As above with vM = 0, so pol is written as 'T' followed by the letter from polCHR.
void mlout_viewertop(FILE* dat, const char* name, Polarization p, double lambda)
{
    mlout_viewertop(dat, name, 'x', 'z', p, lambda, 0);
}

// Completes a script begun by mlout_viewertop; the data blocks have to be in the file by then. The
// false selects the plane viewer, with three Poynting components and circular interfaces.
void mlout_fldviewer(FILE* dat, const char* name, char xchr, char zchr)
{
    body(dat, Letters{xchr, zchr, 'z', name}, false);
}

void mlout_fldviewer(FILE* dat, const char* name)
{
    mlout_fldviewer(dat, name, 'x', 'z');
}

// Head for the cross-section viewer, with x vertical and y horizontal. The circle arrays are not
// declared, since the body written by mlout_fldviewerxy does not draw circles. The axis names are
// fixed here, so the global line can be written without put().
void mlout_viewertopxy(FILE* dat, const char* name, Polarization p, double lambda)
{
    const Letters l{'x', 'y', 'y', name};
    put(dat, l, "% $N.m\n% Plovek ZIVAZ mode profile, viewer GUI\nfunction $N\n\nclose all; clear global;\n\n");
    fprintf(dat, "%% Polarisation\n");
    fprintf(dat, "pol = 'T%c';\n", polCHR(p));
    fprintf(dat, "%% Wavelength\n");
    headlambda(dat, lambda);
    fprintf(dat, "\n%% Field and structure data\n");
    fprintf(dat, "global nvd vdbeg vdend vdpos nhd hdbeg hdend hdpos n;\n");
    fprintf(dat, "global xbeg xend numx x ybeg yend numy y;\n");
    fprintf(dat, "global Ex_re Ex_im Ey_re Ey_im Ez_re Ez_im;\n");
    fprintf(dat, "global Hx_re Hx_im Hy_re Hy_im Hz_re Hz_im;\n");
    fprintf(dat, "\n");
}

// Counterpart of mlout_viewertopxy, to be called after the data blocks with the same name. The
// letters repeat those of the head, and the true selects the reduced set with Sz alone.
void mlout_fldviewerxy(FILE* dat, const char* name)
{
    body(dat, Letters{'x', 'y', 'y', name}, true);
}

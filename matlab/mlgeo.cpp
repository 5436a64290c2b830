// MATLAB script output: geometry of structures for the figures: outline sketches, index
// patches, index profiles, section locations, and the drawing of a sketch.

#include <cmath>
#include <vector>

#include "matlab/matlvis.h"

namespace {

// Tolerances of the sketch: shortest interval, smallest permittivity jump.
const double SKLENTOL = 1e-10;
const double SKEPSTOL = 1e-10;
// Value of an exhausted boundary list in the merges.
const double SKEXHAUSTED = 1e300;

// Three groups of parallel lists: index k in the three lists of a group describes one line or
// circle. They must grow together, since writesketch takes each count from one list only (vdpos,
// hdpos, cdrad). Vertical lines sit at horizontal position vdpos and run from vdbeg to vdend;
// horizontal lines swap the axes. For circles, cdvp and cdhp are the vertical and horizontal
// centre coordinates.
struct Sketch {
    std::vector<double> vdbeg, vdend, vdpos;
    std::vector<double> hdbeg, hdend, hdpos;
    std::vector<double> cdrad, cdvp, cdhp;
};

// The head must bring the variable name and the opening bracket; only the closing one is added
// here. The result is a MATLAB row vector, empty for an empty list.
void values(FILE* dat, const char* head, const std::vector<double>& v)
{
    fprintf(dat, "%s", head);
    for (double d : v) fprintf(dat, "%g ", d);
    fprintf(dat, "];\n");
}

// One value per line, continued.
void contvalues(FILE* dat, const char* head, const std::vector<double>& v)
{
    // The trailing "..." joins the lines into one row vector. With plain line breaks MATLAB would
    // start a new row at each value and give a column.
    fprintf(dat, "%s", head);
    for (double d : v) fprintf(dat, "%g ...\n", d);
    fprintf(dat, "];\n");
}

// One kind of discontinuities: comment, count n, three value lists, empty line.
void discontinuities(FILE* dat, const char* kind, const char* count, size_t n, const char* const heads[3],
                     const std::vector<double>* const lists[3])
{
    fprintf(dat, "%% %s discontinuities\n", kind);
    fprintf(dat, "%s = %d;\n", count, static_cast<int>(n));
    // heads[k] names the variable that receives lists[k], so both arrays must be in the same
    // order.
    for (int k = 0; k < 3; ++k) values(dat, heads[k], *lists[k]);
    fprintf(dat, "\n");
}

// All three groups are written even when they are empty. The loops of mlout_geooutline read nvd,
// nhd and ncd, and a count of zero makes them draw nothing.
void writesketch(FILE* dat, const Sketch& s)
{
    fprintf(dat, "%% Geometry\n");
    fprintf(dat, "\n");
    const char* const vh[3] = {"vdbeg = [ ", "vdend = [ ", "vdpos = [ "};
    const std::vector<double>* const vl[3] = {&s.vdbeg, &s.vdend, &s.vdpos};
    discontinuities(dat, "Vertical", "nvd", s.vdpos.size(), vh, vl);
    const char* const hh[3] = {"hdbeg = [ ", "hdend = [ ", "hdpos = [ "};
    const std::vector<double>* const hl[3] = {&s.hdbeg, &s.hdend, &s.hdpos};
    discontinuities(dat, "Horizontal", "nhd", s.hdpos.size(), hh, hl);
    const char* const ch[3] = {"cdrad = [ ", "cdvp  = [ ", "cdhp  = [ "};
    const std::vector<double>* const cl[3] = {&s.cdrad, &s.cdvp, &s.cdhp};
    discontinuities(dat, "Circular", "ncd", s.cdrad.size(), ch, cl);
}

// Intervals [beg[k], end[k]] between beg and end, bounded by the merged boundaries of two
// neighbouring slabs, where their permittivities differ. On equal values the right slab's
// boundary is taken first; a common boundary gives an empty interval, which is skipped.
void jumps(const Waveguide& l, const Waveguide& r, double beg, double end, std::vector<double>& jbeg,
           std::vector<double>& jend)
{
    // The points are beg, all boundaries of both slabs in rising order, then end. They are neither
    // sorted nor clipped afterwards, so beg is expected below the lowest boundary and end above
    // the highest.
    std::vector<double> pts;
    pts.push_back(beg);
    int il = 0, ir = 0;
    // A slab with nx inner layers has the nx + 1 boundaries hx(0) to hx(nx).
    int nl = l.nx + 1, nr = r.nx + 1;
    while (il < nl || ir < nr) {
        double vl = (il < nl) ? l.hx(il) : SKEXHAUSTED;
        double vr = (ir < nr) ? r.hx(ir) : SKEXHAUSTED;
        if (vl < vr) {
            pts.push_back(vl);
            ++il;
        } else {
            pts.push_back(vr);
            ++ir;
        }
    }
    pts.push_back(end);
    for (size_t k = 0; k + 1 < pts.size(); ++k) {
        double a = pts[k], b = pts[k + 1];
        // Besides common boundaries, this drops the empty piece that arises when beg or end
        // coincides with an outermost boundary.
        if (std::fabs(a - b) < SKLENTOL) continue;
        // No boundary of either slab lies inside (a, b), so one sample at the midpoint decides for
        // the whole interval. Example: cores of equal permittivity from 0 to 1 on the left and 0
        // to 2 on the right, the same background, beg = -3 and end = 4. The midpoints are -1.5,
        // 0.5, 1.5 and 3, and only 1.5 shows a difference, so the result is the single piece [1,
        // 2].
        double m = 0.5 * (a + b);
        if (std::fabs(l.eps(m) - r.eps(m)) > SKEPSTOL) {
            // Results are appended and the lists are not cleared, so callers hand in empty
            // vectors.
            jbeg.push_back(a);
            jend.push_back(b);
        }
    }
}

// Sketch of a chain of slabs wg[0..nh] separated by the boundaries h[0..nh-1] (vertical
// pieces at the interfaces, horizontal pieces along every index jump of a slab).
Sketch chainsketch(const Waveguide* wg, int nh, const Dvector& h, double vbeg, double vend, double hbeg,
                   double hend)
{
    Sketch s;
    // Interface j separates slabs j - 1 and j and lies at h(j - 1). With nh = 0 there is one slab
    // and no vertical piece.
    for (int j = 1; j <= nh; ++j) {
        std::vector<double> b, e;
        jumps(wg[j - 1], wg[j], vbeg, vend, b, e);
        for (size_t k = 0; k < b.size(); ++k) {
            s.vdbeg.push_back(b[k]);
            s.vdend.push_back(e[k]);
            s.vdpos.push_back(h(j - 1));
        }
    }
    for (int i = 0; i <= nh; ++i) {
        // The outer slabs are cut off at hbeg and hend, the inner ones end at their interfaces.
        // For nh = 2 the slabs span hbeg to h(0), h(0) to h(1), and h(1) to hend.
        double e0 = (i == 0) ? hbeg : h(i - 1);
        double e1 = (i == nh) ? hend : h(i);
        const Waveguide& w = wg[i];
        for (int k = 0; k <= w.nx; ++k) {
            // Boundary hx(k) separates layers k and k + 1. Here eps gets a layer number, whereas
            // jumps passes a position.
            if (std::fabs(w.eps(k) - w.eps(k + 1)) > SKEPSTOL) {
                s.hdpos.push_back(w.hx(k));
                s.hdbeg.push_back(e0);
                s.hdend.push_back(e1);
            }
        }
    }
    return s;
}

// Index patches of a rectangular mesh (vertical boundaries hv[0..nv], horizontal ones
// hh[0..nh]). The outer patches reach ten times the sum of the two extents beyond the
// outermost boundaries, so they cover any plot window about the structure wherever the
// structure lies.
template <class Val>
void patches(FILE* dat, int nv, const Dvector& hv, int nh, const Dvector& hh, char hchr, Val val)
{
    // Example: hv from 0 to 2 and hh from 0 to 3 give r = 50, so the outer patches reach from -50
    // to 52 vertically and from -50 to 53 horizontally.
    double r = 10.0 * ((hv(nv) - hv(0)) + (hh(nh) - hh(0)));
    std::vector<double> v0, v1, h0, h1, nn;
    for (int xi = 0; xi <= nv + 1; ++xi) {
        for (int zi = 0; zi <= nh + 1; ++zi) {
            // Patch xi lies between hv(xi - 1) and hv(xi). The indices 0 and nv + 1 lack one of
            // these boundaries and take the extended limit instead. The same holds for zi and hh.
            // The five lists are filled together, so entry k of each belongs to the same patch.
            v0.push_back(xi == 0 ? hv(0) - r : hv(xi - 1));
            v1.push_back(xi == nv + 1 ? hv(nv) + r : hv(xi));
            h0.push_back(zi == 0 ? hh(0) - r : hh(zi - 1));
            h1.push_back(zi == nh + 1 ? hh(nh) + r : hh(zi));
            nn.push_back(val(xi, zi));
        }
    }
    char head[16];
    // This product must match the two loops above; nv = nh = 1 gives 9 patches.
    fprintf(dat, "numnp = %d;\n", (nv + 2) * (nh + 2));
    values(dat, "npx0 = [ ", v0);
    values(dat, "npx1 = [ ", v1);
    // Only the horizontal axis letter varies ('z' or 'y'); the vertical limits are called npx0 and
    // npx1 in both cases.
    snprintf(head, sizeof head, "np%c0 = [ ", hchr);
    values(dat, head, h0);
    snprintf(head, sizeof head, "np%c1 = [ ", hchr);
    values(dat, head, h1);
    values(dat, "npn = [ ", nn);
    fprintf(dat, "\n");
}

// Jumps between the slabs l and r at one interface: nvd<tag>, vd<tag>beg, vd<tag>end.
void interfacejumps(FILE* dat, const Waveguide& l, const Waveguide& r, double beg, double end, char tag)
{
    // Fresh lists for every interface, because jumps appends. The one-character tag keeps the
    // variables of several interfaces apart in one script and lets the names fit into head.
    std::vector<double> b, e;
    jumps(l, r, beg, end, b, e);
    char head[16];
    fprintf(dat, "nvd%c = %d;\n", tag, static_cast<int>(b.size()));
    snprintf(head, sizeof head, "vd%cbeg = [\n", tag);
    contvalues(dat, head, b);
    snprintf(head, sizeof head, "vd%cend = [\n", tag);
    contvalues(dat, head, e);
}

void bounds(FILE* dat, double minf, double maxf)
{
    fprintf(dat, "%% Bounds on field values\n");
    fprintf(dat, "minf = %g;\n", minf);
    fprintf(dat, "maxf = %g;\n", maxf);
    fprintf(dat, "\n");
}

// Mean index of the mesh column m over all x layers.
double colmean(const WgCrs& wg, int m)
{
    // Each of the nx + 2 layers counts equally, whatever its thickness. Example: nx = 1 with
    // indices 1, 2 and 1.5 gives 4.5 / 3 = 1.5.
    double s = 0.0;
    for (int i = 0; i <= wg.nx + 1; ++i) s += wg.n(i, m);
    return s / (wg.nx + 2);
}

std::vector<double> hyvalues(const WgCrs& wg)
{
    std::vector<double> v;
    for (int k = 0; k <= wg.ny; ++k) v.push_back(wg.hy(k));
    return v;
}

}  // namespace

// The nz + 1 boundaries hz(0) to hz(nz) are the interfaces, so wgvec has to hold nz + 2 slabs.
void mlout_gengeoxz(FILE* dat, SegWgStruct s, double xbeg, double xend, double zbeg, double zend)
{
    writesketch(dat, chainsketch(s.wgvec, s.nz + 1, s.hz, xbeg, xend, zbeg, zend));
}

// Same construction in the cross section plane: y takes the horizontal role and disp supplies the
// window that closes the outer slabs.
void mlout_gengeoxy(FILE* dat, SegWgCrs s, Rect disp)
{
    writesketch(dat, chainsketch(s.wgvec, s.ny + 1, s.hy, disp.x0, disp.x1, disp.y0, disp.y1));
}

// Overlays are drawn by their borders alone, without comparing permittivities. Layers span the
// whole window, circles are not clipped to it, and types not listed in the switch add nothing.
void mlout_gengeoxz(FILE* dat, OvlStruct o, double xbeg, double xend, double zbeg, double zend)
{
    Sketch s;
    for (int i = 0; i < o.no; ++i) {
        const Overlay& ov = o.ovlvec[i];
        switch (ov.type) {
        case VLAY:
            for (double p : {ov.ubd, ov.lbd}) {
                s.vdbeg.push_back(xbeg);
                s.vdend.push_back(xend);
                s.vdpos.push_back(p);
            }
            break;
        case HLAY:
            for (double p : {ov.ubd, ov.lbd}) {
                s.hdbeg.push_back(zbeg);
                s.hdend.push_back(zend);
                s.hdpos.push_back(p);
            }
            break;
        case RING:
            // Two circles about the same centre, one for each bound. A disk has just the outer
            // one, with ubd as its radius.
            for (double r : {ov.ubd, ov.lbd}) {
                s.cdrad.push_back(r);
                s.cdvp.push_back(ov.xo);
                s.cdhp.push_back(ov.zo);
            }
            break;
        case DISK:
            s.cdrad.push_back(ov.ubd);
            s.cdvp.push_back(ov.xo);
            s.cdhp.push_back(ov.zo);
            break;
        default: break;
        }
    }
    writesketch(dat, s);
}

void mlout_gengeorefindpatches(FILE* dat, SegWgStruct s)
{
    fprintf(dat, "%% Refractive index patches\n");
    // If special() is nonzero, the stored values pass through sgn_sqrt before they are written as
    // indices; mlout_geo for a Waveguide does the same with its special member.
    int sp = s.special();
    Circuit c = s.circuit();
    patches(dat, c.nx, c.hx, c.nz, c.hz, 'z',
            [&](int xi, int zi) { return sp ? sgn_sqrt(c.n(xi, zi)) : c.n(xi, zi); });
}

void mlout_gengeorefindpatches(FILE* dat, SegWgCrs s)
{
    fprintf(dat, "%% Refractive index patches\n");
    WgCrs w = s.wgcrs();
    patches(dat, w.nx, w.hx, w.ny, w.hy, 'y', [&](int xi, int yi) { return w.n(xi, yi); });
}

void mlout_geo(FILE* dat, Waveguide wg, double minf, double maxf)
{
    fprintf(dat, "%% Waveguide geometry\n");
    // nlX counts the inner layers: bdX gets nlX + 1 values and n gets nlX + 2, as the two outer
    // regions are included.
    fprintf(dat, "nlX = %d;\n", wg.nx);
    fprintf(dat, "bdX = [");
    for (int k = 0; k <= wg.nx; ++k) fprintf(dat, "%g ", wg.hx(k));
    fprintf(dat, "];\n");
    fprintf(dat, "\n");
    fprintf(dat, "%% Refractive indices\n");
    fprintf(dat, "n = [");
    for (int k = 0; k <= wg.nx + 1; ++k) fprintf(dat, "%g ", wg.special ? sgn_sqrt(wg.n(k)) : wg.n(k));
    fprintf(dat, "];\n");
    fprintf(dat, "\n");
    bounds(dat, minf, maxf);
}

void mlout_geo(FILE* dat, WgCrs wg, double minf, double maxf)
{
    fprintf(dat, "%% Waveguide geometry\n");
    fprintf(dat, "nlY = %d;\n", wg.ny);
    contvalues(dat, "bdY = [\n", hyvalues(wg));
    fprintf(dat, "nlX = %d;\n", wg.nx);
    fprintf(dat, "bdX = [\n");
    for (int k = 0; k <= wg.nx; ++k) fprintf(dat, "%g ...\n", wg.hx(k));
    fprintf(dat, "];\n");
    fprintf(dat, "\n");
    fprintf(dat, "%% Refractive indices\n");
    fprintf(dat, "n = [\n");
    for (int i = 0; i <= wg.nx + 1; ++i) {
        for (int j = 0; j <= wg.ny; ++j) fprintf(dat, "%g ...\n", wg.n(i, j));
        // The last value of a row ends with ";" instead of "...", which starts the next matrix
        // row. Rows are x layers and columns are y layers; nx = ny = 1 gives a 3 by 3 matrix.
        fprintf(dat, "%g ;\n", wg.n(i, wg.ny + 1));
    }
    fprintf(dat, "];\n");
    fprintf(dat, "\n");
    bounds(dat, minf, maxf);
}

void mlout_geoyz(FILE* dat, WgCrs wg, double minf, double maxf)
{
    fprintf(dat, "%% Waveguide geometry\n");
    fprintf(dat, "nlY = %d;\n", wg.ny);
    contvalues(dat, "bdY = [\n", hyvalues(wg));
    fprintf(dat, "\n");
    fprintf(dat, "%% Refractive indices\n");
    fprintf(dat, "n = [\n");
    // One value per y layer including both outer regions, so n is a row of ny + 2 column means and
    // no x geometry is written.
    for (int j = 0; j <= wg.ny + 1; ++j) fprintf(dat, "%g ...\n", colmean(wg, j));
    fprintf(dat, "];\n");
    fprintf(dat, "\n");
    bounds(dat, minf, maxf);
}

void mlout_iopropgeo(FILE* dat, WgCrs iwg, WgCrs pwg, WgCrs owg, double l, double minf, double maxf)
{
    // Upper y bound of the plane: the value of an exhausted list.
    const double exhausted = 1e20;
    const double mergetol = 1e-8;
    fprintf(dat, "%% Three segment coupler geometry\n");
    fprintf(dat, "nlZ = 1;\n");
    fprintf(dat, "bdZ = [ 0.0, %g];\n", l);

    const WgCrs* cs[3] = {&iwg, &pwg, &owg};
    int pos[3] = {0, 0, 0};
    std::vector<double> bd;
    // Three-way merge: each pass takes the smallest pending boundary and then advances every list
    // whose pending boundary agrees with it within mergetol. The list that supplied v advances
    // too, so the loop ends, provided all boundaries lie below exhausted. Example: {0, 1}, {0, 2}
    // and {0, 1} give bd = {0, 1, 2}.
    for (;;) {
        bool left = false;
        double v = exhausted;
        for (int s = 0; s < 3; ++s) {
            if (pos[s] <= cs[s]->ny) {
                left = true;
                if (cs[s]->hy(pos[s]) < v) v = cs[s]->hy(pos[s]);
            }
        }
        if (!left) break;
        bd.push_back(v);
        for (int s = 0; s < 3; ++s)
            if (pos[s] <= cs[s]->ny && std::fabs(cs[s]->hy(pos[s]) - v) < mergetol) ++pos[s];
    }
    int nly = static_cast<int>(bd.size()) - 1;
    fprintf(dat, "nlY = %d;\n", nly);
    contvalues(dat, "bdY = [\n", bd);
    fprintf(dat, "\n");
    fprintf(dat, "%% Refractive indices\n");
    fprintf(dat, "n = [\n");
    // With an empty bd, nly is -1 and the loop would still run for k = 0 and read bd[0].
    if (!bd.empty()) {
        for (int k = 0; k <= nly + 1; ++k) {
            double y;
            if (k == 0)
                y = bd[0] - 1.0;
            else if (k == nly + 1)
                y = bd[nly] + 1.0;
            else
                y = 0.5 * (bd[k - 1] + bd[k]);
            for (int s = 0; s < 3; ++s) {
                int li, m;
                // Only the column m is used; li is discarded because colmean runs over all x
                // layers.
                cs[s]->rectidx(0.0, y, li, m);
                // Each matrix row is one merged y layer and its three columns are the segments, so
                // the third value closes the row.
                fprintf(dat, s < 2 ? "%g ...\n" : "%g ;\n", colmean(*cs[s], m));
            }
        }
    }
    fprintf(dat, "];\n");
    fprintf(dat, "\n");
    bounds(dat, minf, maxf);
}

void mlout_l3scgeoxz_2(FILE* dat, Waveguide wg1, Waveguide wg2, Waveguide wg3, double l, double xbeg,
                       double xend)
{
    fprintf(dat, "%% Waveguide geometry\n");
    const Waveguide* wg[3] = {&wg1, &wg2, &wg3};
    for (int s = 0; s < 3; ++s) {
        const Waveguide& w = *wg[s];
        fprintf(dat, "nlX%d = %d;\n", s + 1, w.nx);
        fprintf(dat, "bdX%d = [\n", s + 1);
        for (int k = 0; k <= w.nx; ++k) fprintf(dat, "%g ...\n", w.hx(k));
        fprintf(dat, "];\n");
        fprintf(dat, "\n");
        fprintf(dat, "%% Refractive indices\n");
        fprintf(dat, "n%d = [\n", s + 1);
        for (int k = 0; k <= w.nx + 1; ++k) fprintf(dat, "%g ...\n", w.n(k));
        fprintf(dat, "];\n");
    }
    fprintf(dat, "\n");
    fprintf(dat, "%% Vertical discontinuities at z=0\n");
    // The tags give nvd0, vd0beg and vd0end for the first interface, and nvdl, vdlbeg and vdlend
    // for the second.
    interfacejumps(dat, wg1, wg2, xbeg, xend, '0');
    interfacejumps(dat, wg2, wg3, xbeg, xend, 'l');
    fprintf(dat, "\n");
    fprintf(dat, "%% Length of the coupling segment\n");
    fprintf(dat, "L = %g;\n", l);
    fprintf(dat, "\n");
}

void mlout_Lsecgeo(FILE* dat, double x0, double x1, int nbd, Dvector bd, Dvector ri)
{
    fprintf(dat, "%% Section location\n");
    fprintf(dat, "x0 = %g;\n", x0);
    fprintf(dat, "x1 = %g;\n", x1);
    fprintf(dat, "\n");
    fprintf(dat, "%% Crossed boundaries \n");
    fprintf(dat, "nbd = %d;\n", nbd);
    fprintf(dat, "bd = [");
    for (int i = 0; i < nbd; ++i) fprintf(dat, "%g ", bd(i));
    fprintf(dat, "];\n");
    fprintf(dat, "ri = [");
    // nbd crossings divide the section into nbd + 1 pieces, so ri needs one value more than bd.
    // With nbd = 0, bd is empty and ri holds one index.
    for (int i = 0; i < nbd + 1; ++i) fprintf(dat, "%g ", ri(i));
    fprintf(dat, "];\n");
    fprintf(dat, "\n");
}

void mlout_Lsecgeo(FILE* dat, double x0, double y0, double x1, double y1, int nbd, Dvector bd, Dvector ri)
{
    fprintf(dat, "%% section location\n");
    fprintf(dat, "x0 = %g;\n", x0);
    fprintf(dat, "x1 = %g;\n", x1);
    fprintf(dat, "y0 = %g;\n", y0);
    fprintf(dat, "y1 = %g;\n", y1);
    fprintf(dat, "\n");
    fprintf(dat, "%% Crossed boundaries \n");
    fprintf(dat, "nbd = %d;\n", nbd);
    fprintf(dat, "bd = [ \n");
    // Values are separated by line breaks without "...", so bd and ri become column vectors here,
    // while the overload with two coordinates writes rows.
    for (int i = 0; i < nbd; ++i) fprintf(dat, "%g\n", bd(i));
    fprintf(dat, "];\n");
    fprintf(dat, "ri = [ \n");
    for (int i = 0; i < nbd + 1; ++i) fprintf(dat, "%g\n", ri(i));
    fprintf(dat, "];\n");
    fprintf(dat, "\n");
}

// Has to precede the output of mlout_geooutline in the script, which uses lw and ls. "hold on"
// keeps the existing plot, so the lines are added to it.
void mlout_sketchinit(FILE* dat)
{
    fprintf(dat, "%% Add sketch of permittivity boundaries\n");
    fprintf(dat, "hold on;\n");
    fprintf(dat, "lw = 1.0;\n");
    fprintf(dat, "ls = 'w-';\n");
}

// Relies on the variables written by writesketch. plot takes the horizontal coordinate first,
// hence hdpos is the second argument and vdpos the first, and cdhp goes with the cosine.
void mlout_geooutline(FILE* dat)
{
    fprintf(dat, "for i=1:nhd\n");
    fprintf(dat, "   plot([hdbeg(i), hdend(i)], [hdpos(i), hdpos(i)], ls, 'LineWidth', lw);\n");
    fprintf(dat, "end\n");
    fprintf(dat, "for i=1:nvd\n");
    fprintf(dat, "   plot([vdpos(i), vdpos(i)], [vdbeg(i), vdend(i)], ls, 'LineWidth', lw);\n");
    fprintf(dat, "end\n");
    // Steps of 2*pi/500 from 0 to 2*pi bring the polygon back to its starting point, so circles
    // appear closed.
    fprintf(dat, "ra = [0:2*pi/500:2*pi];\n");
    fprintf(dat, "for i=1:ncd\n");
    fprintf(dat, "   plot(cos(ra)*cdrad(i)+cdhp(i), sin(ra)*cdrad(i)+cdvp(i), ...\n");
    fprintf(dat, "        ls, 'LineWidth', lw);\n");
    fprintf(dat, "end\n");
    fprintf(dat, "\n");
}

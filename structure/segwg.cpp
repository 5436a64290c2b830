// Segmented x-z structures and their mesh form.

#include "structure/segwg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "numerics/inout.h"
#include "structure/structuredetail.h"
#include "structure/gengwed.h"

using structuredetail::cellmid;
using structuredetail::cellprobe;
using structuredetail::console;
using structuredetail::countbelow;
using structuredetail::defaultslab;

// ---------------------------------------------------------------- Circuit

Circuit::Circuit() : Circuit(1, 1) {}

// lambda starts at 0, outside the range that the slab consistency test accepts: a
// structure whose caller forgot to set it is refused by the first solver it enters
// ("lambda: magnitude") instead of being solved at some default wavelength.
Circuit::Circuit(int vnx, int vnz) : nx(0), hx(), nz(0), hz(), lambda(0.0), n(), special(0)
{
    if (vnx < 1) structerror("Circuit: vnx < 1");
    if (vnz < 1) structerror("Circuit: vnz < 1");
    nx = vnx;
    nz = vnz;
    hx = Dvector(vnx + 1);
    hz = Dvector(vnz + 1);
    // Each axis has one cell more than it has boundaries, since the outer cells are open:
    // Circuit(2, 1) holds 3 x-boundaries, 2 z-boundaries and 4 x 3 values.
    n = Dmatrix(vnx + 2, vnz + 2);
}

void Circuit::rectidx(double x, double z, int& l, int& m) const
{
    // The counts run from 0 to nx+1 and 0 to nz+1 and so index n directly. With hx = {0, 1}, x = 1
    // gives l = 1 and x = 1.5 gives l = 2.
    l = countbelow(hx, nx, x);
    m = countbelow(hz, nz, z);
}

void listcircuit(const Circuit& c, std::FILE* out)
{
    std::fprintf(out, "    Nx: %d\n", c.nx);
    std::fprintf(out, "    hx: ");
    for (int i = 0; i <= c.nx; ++i) std::fprintf(out, "%6.10g  ", c.hx(i));
    std::fprintf(out, "\n");
    std::fprintf(out, "    Nz: %d\n", c.nz);
    std::fprintf(out, "    hz: ");
    for (int j = 0; j <= c.nz; ++j) std::fprintf(out, "%6.10g  ", c.hz(j));
    std::fprintf(out, "\n");
    std::fprintf(out, c.special ? "   eps:\n" : "     n:\n");
    // Runs downward so that the printed block shows x pointing up and z to the right.
    for (int l = c.nx + 1; l >= 0; --l) {
        std::fprintf(out, "layer %d:  ", l);
        for (int m = 0; m <= c.nz + 1; ++m) std::fprintf(out, "%6.10g  ", c.n(l, m));
        std::fprintf(out, "\n");
    }
}

void listwavelength(const Circuit& c, std::FILE* out)
{
    std::fprintf(out, "lambda: %.10g  k0: %g", c.lambda, TWOPI / c.lambda);
    std::fprintf(out, c.special ? "  (!)\n" : "\n");
}

void bannerrule(std::FILE* out)
{
    std::fputs("----------------------------------------------------------------------------\n", out);
}

// ---------------------------------------------------------------- SegWgStruct

void SegWgStruct::setsegments(const Waveguide* src, int cnt)
{
    // src may be wgvec itself, as in optimize, so the replacement must take its copies before it
    // frees the old array. A null src with count 0 empties the structure.
    structuredetail::stackreplace(wgvec, nseg, src, cnt);
}

void SegWgStruct::needsegments() const
{
    // Guards the methods that index wgvec, which holds nothing after clear.
    if (nseg < 1) structerror("SegWgStruct: no segments");
}

SegWgStruct::SegWgStruct() : nz(-1), hz(), wgvec(nullptr), nseg(0)
{
    const Waveguide wg = defaultslab();
    setsegments(&wg, 1);
}

SegWgStruct::SegWgStruct(int vnz) : nz(-1), hz(), wgvec(nullptr), nseg(0)
{
    if (vnz < -1) structerror("SegWgStruct: init < -1");
    structuredetail::stackdefault(vnz, nz, hz, wgvec, nseg);
}

SegWgStruct::SegWgStruct(const Circuit& rc, int opt) : nz(rc.nz), hz(rc.hz), wgvec(nullptr), nseg(0)
{
    wgvec = new Waveguide[nz + 2];
    nseg = nz + 2;
    for (int i = 0; i <= nz + 1; ++i) {
        // Column i of the mesh is the complete x-profile of z-cell i, outer layers included, so it
        // serves directly as the values of one slab.
        Waveguide wg(rc.nx, rc.hx, rc.lambda, rc.n.col(i));
        // The flag is not among the constructor's arguments and is carried over by hand, as it
        // decides whether the values count as indices or permittivities.
        wg.special = rc.special;
        // Without opt = 1 every mesh cell survives, so segment and layer numbers still match the
        // mesh. With it, layers are merged first, which lets segments with the same profile
        // compare equal in the pass after the loop.
        if (opt == 1) wg.optimize();
        wgvec[i] = std::move(wg);
    }
    if (opt == 1) optimize();
}

SegWgStruct::SegWgStruct(const Circuit& rc) : SegWgStruct(rc, 1) {}

SegWgStruct::SegWgStruct(const SegWgStruct& s) : nz(s.nz), hz(s.hz), wgvec(nullptr), nseg(0)
{
    // Deep copy: sharing the pointer would make two destructors delete the same array.
    setsegments(s.wgvec, s.nseg);
}

SegWgStruct& SegWgStruct::operator=(const SegWgStruct& s)
{
    if (this == &s) return *this;
    nz = s.nz;
    hz = s.hz;
    setsegments(s.wgvec, s.nseg);
    return *this;
}

SegWgStruct::~SegWgStruct()
{
    delete[] wgvec;
}

void SegWgStruct::clear()
{
    structuredetail::stackclear(nz, hz, wgvec, nseg);
}

void SegWgStruct::init(Waveguide wg)
{
    structuredetail::stackfill(nz, wgvec, nseg, wg);
}

double SegWgStruct::lambda() const
{
    needsegments();
    return wgvec[0].lambda;
}

int SegWgStruct::special() const
{
    needsegments();
    const int sp = wgvec[0].special;
    // Compares every segment with segment 0 because callers apply the one flag returned to the
    // whole structure.
    for (int s = 1; s <= nz + 1; ++s) {
        if (wgvec[s].special != sp) structerror("SegWgStruct: special() not unique");
    }
    return sp;
}

int SegWgStruct::segidx(double z) const
{
    return countbelow(hz, nz, z);
}

Interval SegWgStruct::segment(int s) const
{
    return structuredetail::stackcell(hz, nz, s);
}

Interval SegWgStruct::segment(double z) const
{
    return segment(segidx(z));
}

double SegWgStruct::n(double x, double z) const
{
    needsegments();
    return structuredetail::stackn(wgvec[segidx(z)], x);
}

double SegWgStruct::eps(double x, double z) const
{
    needsegments();
    return structuredetail::stackeps(wgvec[segidx(z)], x);
}

void SegWgStruct::ztranslate(double dz)
{
    // Runs over the elements hz really has, so a single segment or a cleared structure passes
    // through unchanged.
    for (int i = 0; i < hz.nel; ++i) hz(i) += dz;
}

void SegWgStruct::xtranslate(double dx)
{
    for (int s = 0; s < nseg; ++s) wgvec[s].translate(dx);
}

void SegWgStruct::optimize()
{
    if (nseg == 0) return;
    // Each pass merges one pair and then searches again from the start, so three equal neighbours
    // take two passes. Stopping at nz = 1 keeps at least two boundaries. Segments A, A, B, C with
    // hz = {0, 1, 2} become A, B, C with hz = {1, 2}.
    while (nz > 1) {
        int j = -1;
        for (int k = 0; k <= nz; ++k) {
            if (wgvec[k].equal(wgvec[k + 1])) {
                j = k;
                break;
            }
        }
        if (j < 0) break;
        // Segment j goes; the merged segment keeps the profile of segment j+1.
        for (int s = j; s <= nz; ++s) wgvec[s] = wgvec[s + 1];
        hz.remove(j);  // hz[j] for j < nz, the top boundary hz[nz] for j = nz
        --nz;
    }
    // The loop only moved segments forward and lowered nz; this cuts the array, and with it nseg,
    // to the nz+2 segments still in use.
    setsegments(wgvec, nz + 2);
    if (hz.nel != nz + 1) hz = (nz + 1 > 0) ? hz.subvector(nz + 1, 0) : Dvector();
}

void SegWgStruct::consistency() const
{
    if (nz < -1) return;
    needsegments();
    structuredetail::stackconsistency(wgvec, nz + 2, "SegWgStruct");
    checkboundaries();
}

void SegWgStruct::checkboundaries() const
{
    if (nz < -1) return;
    // The count is tested first, as the loops below index hz up to nz.
    if (hz.nel != nz + 1) structerror("SegWgStruct: consistency, hz: #elements");
    for (int i = 0; i <= nz; ++i) {
        // Has to precede the order test: a comparison with NaN is false, so a NaN boundary would
        // pass that test.
        if (!std::isfinite(hz(i))) structerror("SegWgStruct: consistency, hz: not finite");
    }
    // Segment s spans hz[s-1] .. hz[s]: a boundary below its predecessor would give a
    // segment of negative length. Equal boundaries (an empty segment) are allowed.
    for (int i = 1; i <= nz; ++i) {
        if (hz(i) < hz(i - 1)) structerror("SegWgStruct: consistency, hz: order");
    }
}

SegWgStruct SegWgStruct::rotate() const
{
    // Comes first because everything below relies on matching sizes, ordered boundaries and a flag
    // shared by all segments.
    consistency();
    const int sp = wgvec[0].special;

    std::vector<double> all;
    for (int s = 0; s <= nz + 1; ++s) {
        // The x-boundaries of all segments together become the z-boundaries of the rotated
        // structure, so no layer edge of any segment falls inside a new segment, apart from those
        // dropped as closer than MINGAP.
        for (int i = 0; i <= wgvec[s].nx; ++i) all.push_back(wgvec[s].hx(i));
    }
    if (all.size() < 2) structerror("SegWgStruct: rotated: (1) #x_bounds < 2.");
    std::sort(all.begin(), all.end());
    std::vector<double> kept;
    for (double v : all) {
        // Compares with the last value kept, not with the previous one, so a run of close values
        // cannot vanish as a whole: 0, 0.6 and 1.2 times MINGAP leave 0 and 1.2. This needs the
        // sorted order.
        if (kept.empty() || std::fabs(v - kept.back()) > MINGAP) kept.push_back(v);
    }
    if (kept.size() < 2) structerror("SegWgStruct: rotated: (2) #x_bounds < 2.");

    const int nzr = static_cast<int>(kept.size()) - 1;
    SegWgStruct r(nzr);
    for (int i = 0; i <= nzr; ++i) r.hz(i) = kept[i];

    // Old segment and layer at the midpoints of the old z-cells and the new x-cells.
    std::vector<int> oldseg(nz + 2);
    // Usually k itself. An empty segment has its midpoint on its boundary and resolves to an
    // earlier one: with hz(0) = hz(1) = 1, cell 1 maps to segment 0.
    for (int k = 0; k <= nz + 1; ++k) oldseg[k] = segidx(cellmid(hz, nz, k));

    for (int m = 0; m <= nzr + 1; ++m) {
        const double xm = cellmid(r.hz, nzr, m);
        // One new segment: the old z-boundaries become its layer boundaries, and each layer takes
        // the value of the old structure at height xm.
        Waveguide wg(nz);
        wg.hx = hz;
        wg.lambda = wgvec[0].lambda;
        for (int k = 0; k <= nz + 1; ++k) {
            const Waveguide& ow = wgvec[oldseg[k]];
            wg.n(k) = ow.n(ow.layeridx(xm));
        }
        // A profile without boundaries (a single old segment) has nothing to merge.
        if (wg.nx >= 0) wg.optimize();
        r.wgvec[m] = wg;
    }
    r.optimize();
    // Set last, on the segments that survived the merge; the profiles above were built without the
    // flag.
    for (int s = 0; s < r.nseg; ++s) r.wgvec[s].special = sp;
    return r;
}

Circuit SegWgStruct::circuit() const
{
    if (nz < -1) structerror("SegWgStruct: circuit: nz");
    needsegments();

    SegWgStruct w;
    // A mesh needs at least one inner cell along z, so structures with fewer than two z-boundaries
    // get artificial ones first. These split a uniform stretch and leave the profile unchanged.
    if (nz >= 1) {
        w = *this;
    } else {
        const Waveguide& s0 = wgvec[0];
        // The x-extent of segment 0 sets the length of the artificial inner segment. For wd = 2, a
        // single segment gets boundaries -1 and 1, and a lone boundary at 5 gets a partner at 3.
        const double wd = s0.hx(s0.nx) - s0.hx(0);
        w = SegWgStruct(1);
        if (nz == -1) {
            w.hz(0) = -0.5 * wd;
            w.hz(1) = 0.5 * wd;
            w.init(s0);
        } else {
            w.hz(0) = hz(0) - wd;
            w.hz(1) = hz(0);
            // Segments 0 and 1 carry the same profile, so the added boundary separates nothing;
            // the real step stays at w.hz(1).
            w.wgvec[0] = s0;
            w.wgvec[1] = s0;
            w.wgvec[2] = wgvec[1];
        }
    }

    // Used only for its boundaries: rotating collects the x-boundaries of all segments, and its
    // merging drops those at which no segment changes. It never ends below nz = 1, as the Circuit
    // constructor requires.
    const SegWgStruct rot = w.rotate();
    Circuit c(rot.nz, w.nz);
    c.hx = rot.hz;
    c.hz = w.hz;
    c.lambda = w.wgvec[0].lambda;
    c.special = w.wgvec[0].special;
    // The mesh takes the z-boundaries of w unmerged, so column k is segment k; each value is read
    // at a probe point of its x-cell.
    for (int k = 0; k <= c.nz + 1; ++k) {
        const Waveguide& wg = w.wgvec[k];
        for (int i = 0; i <= c.nx + 1; ++i)
            c.n(i, k) = wg.n(wg.layeridx(cellprobe(c.hx, c.nx, i)));
    }
    return c;
}

SegWgStruct SegWgStruct::expand(Interval w) const
{
    // A single segment has no boundaries that the window would have to enclose.
    if (nz >= 0) {
        // The negated form also refuses a NaN bound, and equality is refused so that the new
        // outermost inner segment is not empty.
        if (!(w.x0 < hz(0))) structerror("SegWgStruct: expand: illegal window (1)");
        if (!(w.x1 > hz(nz))) structerror("SegWgStruct: expand: illegal window (2)");
    }
    needsegments();
    // Two more boundaries and two more segments. The outer profiles are repeated, so the
    // permittivity stays the same everywhere. From nz = -1 this yields three equal segments
    // bounded by the window.
    SegWgStruct r(nz + 2);
    r.hz(0) = w.x0;
    for (int i = 0; i <= nz; ++i) r.hz(i + 1) = hz(i);
    r.hz(nz + 2) = w.x1;
    r.wgvec[0] = wgvec[0];
    for (int s = 0; s <= nz + 1; ++s) r.wgvec[s + 1] = wgvec[s];
    r.wgvec[nz + 3] = wgvec[nz + 1];
    return r;
}

SegWgStruct SegWgStruct::shrink() const
{
    // Undoes expand: the outer segments go and the first and last inner ones become open-ended. nz
    // >= 3 guarantees that the result keeps at least one inner segment.
    if (nz < 3) structerror("SegWgStruct: shrink: nz<=2");
    SegWgStruct r(nz - 2);
    r.hz = hz.subvector(nz - 1, 1);
    for (int s = 0; s < nz; ++s) r.wgvec[s] = wgvec[s + 1];
    return r;
}

SegWgStruct SegWgStruct::unwrap(double zbeg, double zend) const
{
    // Also refuses NaN bounds.
    if (!(zbeg < zend)) structerror("SegWgStruct: unwrap: zbeg, zend");
    // Without an inner segment there is no period to repeat.
    if (nz < 1) return *this;

    const double h0 = hz(0);
    const double h1 = hz(nz);
    const double L = h1 - h0;
    // The periods that cover [zbeg, zend] and the period itself, times nz segments each,
    // must be countable (beyond about 2^53 periods the searches below would not even end).
    const double periods = (std::max(zend, h1) - std::min(zbeg, h0)) / L + 3.0;
    // Negated so that a NaN is refused as well; it can arise when all boundaries coincide and L is
    // 0.
    if (!(periods * nz < 2147483647.0)) {
        char msg[200];
        std::snprintf(msg, sizeof msg,
                      "SegWgStruct: unwrap: [zbeg, zend] spans %g periods of %g um, more segments "
                      "than an int counts",
                      periods - 3.0, L);
        structerror(msg);
    }

    // Smallest k >= 1 with h0 - k L < zbeg, and with h1 + k L > zend; the estimate
    // spares counting period by period over long distances.
    double b = h0;
    // The left end moves only if zbeg is not already inside. For h0 = 0, L = 2 and zbeg = -5 the
    // estimate is k = 2, but -4 does not lie below -5, so k becomes 3 and b = -6.
    if (!(zbeg > h0)) {
        double k = std::max(1.0, std::floor((h0 - zbeg) / L));
        while (h0 - k * L >= zbeg) k += 1.0;
        while (k > 1.0 && h0 - (k - 1.0) * L < zbeg) k -= 1.0;
        // One multiplication instead of repeated subtraction, so rounding errors do not pile up
        // over many periods.
        b = h0 - k * L;
    }
    double c = h1;
    if (!(h1 > zend)) {
        double k = std::max(1.0, std::floor((zend - h1) / L));
        while (h1 + k * L <= zend) k += 1.0;
        while (k > 1.0 && h1 + (k - 1.0) * L > zend) k -= 1.0;
        c = h1 + k * L;
    }

    // Rounds to the nearest integer: the quotient may fall just short of a whole number, and plain
    // truncation would then lose a period.
    const int p = static_cast<int>(std::floor((c - b) / L + 0.5));
    const int nzr = p * nz;
    SegWgStruct r(nzr);
    r.hz(0) = b;
    r.wgvec[0] = wgvec[0];
    int k = 1;
    // k cycles through the inner segments 1 to nz, and each boundary is placed by adding the
    // length of the segment copied. For nz = 2 the order is 1, 2, 1, 2 and so on, between the
    // unchanged outer profiles.
    for (int i = 1; i <= nzr; ++i) {
        r.wgvec[i] = wgvec[k];
        r.hz(i) = r.hz(i - 1) + (hz(k) - hz(k - 1));
        ++k;
        if (k > nz) k = 1;
    }
    r.wgvec[nzr + 1] = wgvec[nz + 1];
    // Joins equal segments where one period meets the next or an outer region.
    r.optimize();
    return r;
}

void SegWgStruct::defaultwindow(Interval& wx, Interval& wz) const
{
    wx = Interval(-1.0, 1.0);
    wz = Interval(-1.0, 1.0);
    // A structure without segments keeps the fallback windows set above.
    if (nz < -1 || nseg == 0) return;

    double xa = wgvec[0].hx(0);
    double xb = wgvec[0].hx(wgvec[0].nx);
    for (int s = 1; s <= nz + 1; ++s) {
        const Waveguide& wg = wgvec[s];
        if (wg.hx(0) < xa) xa = wg.hx(0);
        if (wg.hx(wg.nx) > xb) xb = wg.hx(wg.nx);
    }

    // The lowest outer permittivity (the first segment contributes its larger one)
    // sets the field extent beyond the structure.
    double ref = std::max(wgvec[0].eps(0), wgvec[0].eps(wgvec[0].nx + 1));
    for (int s = 1; s <= nz + 1; ++s) {
        const Waveguide& wg = wgvec[s];
        if (wg.eps(0) < ref) ref = wg.eps(0);
        if (wg.eps(wg.nx + 1) < ref) ref = wg.eps(wg.nx + 1);
    }
    // One and a half wavelengths in the medium of lowest outer permittivity: lambda = 1.5 and ref
    // = 2.25 give d = 1.5. The lower limit of 1 keeps the root real and nonzero for zero or
    // negative permittivities.
    const double d = 1.5 * wgvec[0].lambda / std::sqrt(std::max(1.0, ref));

    wx = Interval(xa - d, xb + d);
    // A single segment has no z-boundary to measure from, so the window is centred on z = 0.
    if (nz == -1) wz = Interval(-d, d);
    else wz = Interval(hz(0) - d, hz(nz) + d);
}

void SegWgStruct::write(FILE* dat) const
{
    // Without segments the loop at the end would index an empty array. The order nz, hz, segments
    // is the one read expects.
    needsegments();
    comment("SegWgStruct", dat);
    comment("nz", dat);
    fputint(nz, dat);
    comment("hz", dat);
    hz.write(dat);
    for (int s = 0; s <= nz + 1; ++s) wgvec[s].write(dat);
}

void SegWgStruct::read(FILE* dat)
{
    if (console(dat)) structerror("SegWgStruct: read");
    setsegments(nullptr, 0);
    nz = fgetint(dat);
    if (nz < -1) structerror("SegWgStruct: read: nz < -1");
    hz.read(dat);

    // Segments are collected as they arrive: a count that the stream does not back
    // (a damaged file) ends the read instead of allocating for it.
    const long long cnt = static_cast<long long>(nz) + 2;
    std::vector<Waveguide> segs;
    for (long long s = 0; s < cnt; ++s) {
        // The stream is tested before each further segment, not after the last one, so a file that
        // ends right behind its final segment is accepted.
        if (s > 0 && (std::feof(dat) || std::ferror(dat))) structerror("SegWgStruct: read");
        Waveguide wg;
        wg.read(dat);
        segs.push_back(wg);
    }
    setsegments(segs.data(), static_cast<int>(cnt));
}

// Rectangles and channel waveguide cross-sections: the mesh form WgCrs, the sliced form
// SegWgCrs and the conversions between them.

#include "structure/wgcrs.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "numerics/inout.h"
#include "structure/structuredetail.h"
#include "structure/gengwed.h"

const Rect XYplane(-OUTER_EXTENT, -OUTER_EXTENT, OUTER_EXTENT, OUTER_EXTENT);

using structuredetail::cellbeg;
using structuredetail::cellend;
using structuredetail::cellmid;
using structuredetail::cellprobe;
using structuredetail::console;
using structuredetail::countbelow;
using structuredetail::defaultslab;
using structuredetail::unmatched;

// ---------------------------------------------------------------- Rect

void Rect::write(FILE* dat) const
{
    if (console(dat)) {
        std::fprintf(dat, "[%g,%g|%g,%g]", x0, y0, x1, y1);
        return;
    }
    fputdouble(x0, dat);
    fputdouble(y0, dat);
    fputdouble(x1, dat);
    fputdouble(y1, dat);
}

void Rect::read(FILE* dat)
{
    if (console(dat)) structerror("Rect: read");
    x0 = fgetdouble(dat);
    y0 = fgetdouble(dat);
    x1 = fgetdouble(dat);
    y1 = fgetdouble(dat);
}

// ---------------------------------------------------------------- WgCrs

WgCrs::WgCrs() : WgCrs(1, 1) {}

// lambda starts at 0 (unset), outside the range that the slab consistency test accepts:
// a cross-section whose caller forgot to set it is refused ("lambda: magnitude").
WgCrs::WgCrs(int vnx, int vny) : nx(0), hx(), ny(0), hy(), lambda(0.0), n()
{
    if (vnx < 1) structerror("WgCrs: vnx < 1");
    if (vny < 1) structerror("WgCrs: vny < 1");
    nx = vnx;
    ny = vny;
    hx = Dvector(vnx + 1);
    hy = Dvector(vny + 1);
    n = Dmatrix(vnx + 2, vny + 2);
}

WgCrs::WgCrs(int vnx, Dvector vhx, int vny, Dvector vhy, double l, Dmatrix vn)
    : nx(vnx), hx(std::move(vhx)), ny(vny), hy(std::move(vhy)), lambda(l), n(std::move(vn))
{
}

void WgCrs::strip()
{
    nx = 0;
    ny = 0;
    hx.strip();
    hy.strip();
    n.strip();
}

void WgCrs::rectidx(double x, double y, int& l, int& m) const
{
    l = countbelow(hx, nx, x);
    m = countbelow(hy, ny, y);
}

Rect WgCrs::rectbounds(int l, int m) const
{
    Rect r;
    r.x0 = cellbeg(hx, l);
    r.x1 = cellend(hx, nx, l);
    r.y0 = cellbeg(hy, m);
    r.y1 = cellend(hy, ny, m);
    return r;
}

Rect WgCrs::rectbounds(double x, double y) const
{
    int l, m;
    rectidx(x, y, l, m);
    return rectbounds(l, m);
}

int WgCrs::testconnect(int l0, int m0, int l1, int m1) const
{
    const int dl = std::abs(l1 - l0);
    const int dm = std::abs(m1 - m0);
    return (dl + dm <= 1) ? 1 : 0;
}

int WgCrs::bdmatch(const WgCrs& w) const
{
    if (unmatched(hx, nx, w.hx, w.nx)) return 1;
    if (unmatched(hy, ny, w.hy, w.ny)) return 1;
    return 0;
}

double WgCrs::eps(int l, int m) const
{
    const double v = n(l, m);
    return v * v;
}

double WgCrs::eps(double x, double y) const
{
    int l, m;
    rectidx(x, y, l, m);
    return eps(l, m);
}

void WgCrs::translate(double dx, double dy)
{
    for (int i = 0; i <= nx; ++i) hx(i) += dx;
    for (int j = 0; j <= ny; ++j) hy(j) += dy;
}

// ---------------------------------------------------------------- SegWgCrs

namespace {
// A cleared cross-section holds no slice; everything that needs one stops here.
void needslices(int nums)
{
    if (nums < 1) structerror("SegWgCrs: no slices");
}
}  // namespace

SegWgCrs::SegWgCrs() : ny(-1), hy(), wgvec(new Waveguide[1]), nums(1)
{
    wgvec[0] = defaultslab();
}

SegWgCrs::SegWgCrs(int vny) : ny(-1), hy(), wgvec(nullptr), nums(0)
{
    if (vny < -1) structerror("SeWgCrs: init < -1");
    structuredetail::stackdefault(vny, ny, hy, wgvec, nums);
}

SegWgCrs::SegWgCrs(const WgCrs& rc) : ny(rc.ny), hy(rc.hy), wgvec(nullptr), nums(rc.ny + 2)
{
    wgvec = new Waveguide[nums];
    for (int i = 0; i < nums; ++i) {
        Waveguide wg(rc.nx, rc.hx, rc.lambda, rc.n.col(i));
        wg.special = 0;
        wg.optimize();
        wgvec[i] = std::move(wg);
    }
}

void SegWgCrs::setslices(const Waveguide* src, int cnt)
{
    structuredetail::stackreplace(wgvec, nums, src, cnt);
}

SegWgCrs::SegWgCrs(const SegWgCrs& s) : ny(s.ny), hy(s.hy), wgvec(nullptr), nums(0)
{
    setslices(s.wgvec, s.nums);
}

SegWgCrs& SegWgCrs::operator=(const SegWgCrs& s)
{
    if (this == &s) return *this;
    ny = s.ny;
    hy = s.hy;
    setslices(s.wgvec, s.nums);
    return *this;
}

SegWgCrs::~SegWgCrs()
{
    delete[] wgvec;
}

void SegWgCrs::clear()
{
    structuredetail::stackclear(ny, hy, wgvec, nums);
}

void SegWgCrs::init(Waveguide wg)
{
    structuredetail::stackfill(ny, wgvec, nums, wg);
}

double SegWgCrs::lambda() const
{
    needslices(nums);
    return wgvec[0].lambda;
}

int SegWgCrs::segidx(double y) const
{
    return countbelow(hy, ny, y);
}

Interval SegWgCrs::segment(int s) const
{
    return structuredetail::stackcell(hy, ny, s);
}

Interval SegWgCrs::segment(double y) const
{
    return segment(segidx(y));
}

double SegWgCrs::n(double x, double y) const
{
    needslices(nums);
    return structuredetail::stackn(wgvec[segidx(y)], x);
}

double SegWgCrs::eps(double x, double y) const
{
    needslices(nums);
    return structuredetail::stackeps(wgvec[segidx(y)], x);
}

void SegWgCrs::xtranslate(double dx)
{
    for (int s = 0; s < nums; ++s) wgvec[s].translate(dx);
}

void SegWgCrs::ytranslate(double dy)
{
    for (int i = 0; i <= ny; ++i) hy(i) += dy;
}

void SegWgCrs::consistency() const
{
    if (ny < -1) return;
    structuredetail::stackconsistency(wgvec, nums, "SegWgCrs");
}

SegWgCrs SegWgCrs::rotate() const
{
    consistency();

    // All layer boundaries of all slices, sorted, values closer than 1e-8 joined.
    int cnt = 0;
    for (int s = 0; s < nums; ++s) cnt += (wgvec[s].nx + 1 > 0) ? wgvec[s].nx + 1 : 0;
    if (cnt < 2) structerror("SegWgCrs: rotated: (1) #x_bounds < 2.");
    Dvector all(cnt);
    int p = 0;
    for (int s = 0; s < nums; ++s) {
        for (int i = 0; i <= wgvec[s].nx; ++i) all(p++) = wgvec[s].hx(i);
    }
    all.sort();
    Dvector kept(cnt);
    int nk = 0;
    for (int i = 0; i < cnt; ++i) {
        if (nk == 0 || all(i) - kept(nk - 1) > MINGAP) kept(nk++) = all(i);
    }
    if (nk < 2) structerror("SegWgCrs: rotated: (2) #x_bounds < 2.");

    SegWgCrs r(nk - 1);
    r.hy = kept.subvector(nk, 0);
    for (int m = 0; m <= r.ny + 1; ++m) {
        // Profile along the old y: the old slices become its layers.
        Waveguide wg(ny);
        wg.hx = hy;
        wg.lambda = wgvec[0].lambda;
        wg.special = wgvec[0].special;
        const double xm = cellmid(r.hy, r.ny, m);
        for (int k = 0; k <= ny + 1; ++k) {
            const double ym = cellmid(hy, ny, k);
            const Waveguide& old = wgvec[segidx(ym)];
            wg.n(k) = old.n(old.layeridx(xm));
        }
        // Only profiles with inner layers can merge; a single old slice gives profiles
        // without boundaries (nx = -1), which have nothing to merge or cut.
        if (wg.nx > 1) wg.optimize();
        r.wgvec[m] = wg;
    }
    return r;
}

void SegWgCrs::defaultwindow(Interval& wx, Interval& wy) const
{
    wx = Interval(-1.0, 1.0);
    wy = Interval(-1.0, 1.0);
    if (ny < -1 || nums < 1) return;

    double xbeg = wgvec[0].hx(0);
    double xend = wgvec[0].hx(wgvec[0].nx);
    double epsref = wgvec[0].defaultepseffmin();
    for (int s = 0; s < nums; ++s) {
        const Waveguide& wg = wgvec[s];
        if (wg.hx(0) < xbeg) xbeg = wg.hx(0);
        if (wg.hx(wg.nx) > xend) xend = wg.hx(wg.nx);
        if (s > 0) {
            const double e0 = wg.eps(0);
            const double e1 = wg.eps(wg.nx + 1);
            if (e0 < epsref) epsref = e0;
            if (e1 < epsref) epsref = e1;
        }
    }
    const double d = 1.5 * wgvec[0].lambda / std::sqrt(epsref > 1.0 ? epsref : 1.0);
    wx = Interval(xbeg - d, xend + d);
    if (ny == -1) wy = Interval(-d, d);
    else wy = Interval(hy(0) - d, hy(ny) + d);
}

WgCrs SegWgCrs::wgcrs() const
{
    if (ny < -1) structerror("SegWgCrs: circuit: ny");
    needslices(nums);

    // Working copy of at least three slices.
    SegWgCrs w;
    if (ny >= 1) {
        w = *this;
    } else {
        const Waveguide& s0 = wgvec[0];
        const double wd = s0.hx(s0.nx) - s0.hx(0);
        w = SegWgCrs(1);
        w.wgvec[0] = s0;
        w.wgvec[1] = s0;
        if (ny == -1) {
            w.wgvec[2] = s0;
            w.hy(0) = -0.5 * wd;
            w.hy(1) = 0.5 * wd;
        } else {
            w.wgvec[2] = wgvec[1];
            w.hy(0) = hy(0) - wd;
            w.hy(1) = hy(0);
        }
    }

    // The rotation tests consistency and yields the union of all x-boundaries.
    const SegWgCrs r = w.rotate();

    // The mesh holds refractive indices; slices of permittivities would turn into
    // indices of the square of the intended permittivity.
    if (w.wgvec[0].special) structerror("SegWgCrs: wgcrs: special slice");

    WgCrs g(r.ny, w.ny);
    g.hx = r.hy;
    g.hy = w.hy;
    g.lambda = w.wgvec[0].lambda;
    for (int k = 0; k <= g.ny + 1; ++k) {
        const Waveguide& wg = w.wgvec[k];
        for (int i = 0; i <= g.nx + 1; ++i)
            g.n(i, k) = wg.n(wg.layeridx(cellprobe(g.hx, g.nx, i)));
    }
    return g;
}

void SegWgCrs::write(FILE* dat) const
{
    // A cleared cross-section has no slices to match its ny; its block could not be read
    // back.
    needslices(nums);
    comment("SegWgCrs", dat);
    comment("ny", dat);
    fputint(ny, dat);
    comment("hy", dat);
    hy.write(dat);
    for (int s = 0; s < nums; ++s) wgvec[s].write(dat);
}

void SegWgCrs::read(FILE* dat)
{
    if (console(dat)) structerror("SegWgCrs: read");
    delete[] wgvec;
    wgvec = nullptr;
    nums = 0;
    ny = fgetint(dat);
    if (ny < -1) structerror("read: ny < -1");
    hy.read(dat);
    // ny + 1 boundaries: hy is backed by the stream, so the slice count is bounded by
    // what the stream holds.
    const long long cnt = static_cast<long long>(ny) + 2;
    if (hy.nel != cnt - 1 || cnt > INT_MAX) {
        const std::string msg = "SegWgCrs: read: ny = " + std::to_string(ny) + " with "
                                + std::to_string(hy.nel) + " values of hy";
        structerror(msg.c_str());
    }
    // Slices are collected as they arrive: a stream that ends before the last of them
    // (a damaged file) ends the read instead of leaving default slices.
    std::vector<Waveguide> slices;
    for (int s = 0; s < cnt; ++s) {
        if (atstreamend(dat)) {
            const std::string msg = "SegWgCrs: read: the stream ends before slice "
                                    + std::to_string(s) + " of " + std::to_string(cnt);
            structerror(msg.c_str());
        }
        slices.emplace_back();
        slices.back().read(dat);
    }
    setslices(slices.data(), static_cast<int>(cnt));
}

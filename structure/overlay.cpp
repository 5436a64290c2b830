// Overlay structures: shapes on a uniform background and their mesh form.

#include "structure/overlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/inout.h"
#include "structure/structuredetail.h"

using structuredetail::console;

namespace {

// Boundaries of one axis from the candidates: ascending, values of magnitude 1e19 or
// more dropped, values within 1e-8 of the last one taken dropped; {-0.5, 0.5} when
// none remains, {v, v + 1} for a single value v.
std::vector<double> meshbounds(std::vector<double> cand)
{
    // Sorting must come first, because the duplicate test below compares a value only with the
    // last one taken.
    std::sort(cand.begin(), cand.end());
    std::vector<double> b;
    for (double v : cand) {
        // A shape edge this far out makes no mesh line; the region up to it belongs to an outer
        // cell.
        if (!(std::fabs(v) < 1.0e19)) continue;
        // The distance counts from the last value kept, not from the last candidate: 0, 0.6e-8 and
        // 1.2e-8 leave 0 and 1.2e-8.
        if (b.empty() || std::fabs(v - b.back()) > MINGAP) b.push_back(v);
    }
    // Together with the next line this guarantees at least two boundaries, and so at least one
    // inner cell per axis for circuit.
    if (b.empty()) return {-0.5, 0.5};
    if (b.size() == 1) b.push_back(b[0] + 1.0);
    return b;
}

// Midpoint of cell c of the boundaries b; the outer cells reach to -OUTER_EXTENT and OUTER_EXTENT.
double cellmid(const std::vector<double>& b, int c)
{
    // Cell c lies between b[c-1] and b[c], with c from 0 to b.size(). For b = {-0.5, 0.5}, cell 1
    // has midpoint 0, while cells 0 and 2 are the outer ones.
    const int last = static_cast<int>(b.size()) - 1;
    const double lo = (c < 1) ? -OUTER_EXTENT : b[c - 1];
    const double up = (c > last) ? OUTER_EXTENT : b[c];
    return 0.5 * (lo + up);
}

}  // namespace

// ---------------------------------------------------------------- Overlay

Overlay::Overlay() : type(HLAY), eps(1.0), n(1.0), xo(0.0), zo(0.0), ubd(1.0), lbd(-1.0) {}

// The offset goes into both xo and zo, whichever axis the layer is normal to; inside uses only lbd
// and ubd. With d = 0.4 and ofs = 1 the layer spans 0.8 to 1.2. A negative d puts lbd above ubd,
// and the layer then holds no point.
Overlay::Overlay(OvlType t, double nc, double d, double ofs)
    : type(t), eps(nc * nc), n(nc), xo(ofs), zo(ofs), ubd(ofs + 0.5 * d), lbd(ofs - 0.5 * d)
{
    if (t != HLAY && t != VLAY) structerror("Overlay: type");
}

// A width d larger than r makes lbd negative, so the inner limit never excludes a point and the
// ring acts as a full disk.
Overlay::Overlay(OvlType t, double nc, double r, double d, double ox, double oz)
    : type(t), eps(nc * nc), n(nc), xo(ox), zo(oz), ubd(r), lbd(r - d)
{
    if (t != RING) structerror("Overlay: type");
}

// A disk has no inner radius; lbd is set to 0 so that its text block is defined.
Overlay::Overlay(OvlType t, double nc, double r, double ox, double oz)
    : type(t), eps(nc * nc), n(nc), xo(ox), zo(oz), ubd(r), lbd(0.0)
{
    if (t != DISK) structerror("Overlay: type");
}

// The ends of rx and rz may come in either order; min and max sort them. For a rectangle xo and zo
// are the lower and upper z limits, not a centre.
Overlay::Overlay(OvlType t, double nc, Interval rx, Interval rz)
    : type(t), eps(nc * nc), n(nc),
      xo(std::min(rz.x0, rz.x1)), zo(std::max(rz.x0, rz.x1)),
      ubd(std::max(rx.x0, rx.x1)), lbd(std::min(rx.x0, rx.x1))
{
    if (t != RECT) structerror("Overlay: type");
}

// Comparisons are inclusive on both sides, so two touching shapes both hold their common edge, and
// the placement order in OvlStruct decides between them. A type outside the enumeration holds no
// point.
int Overlay::inside(double x, double z) const
{
    switch (type) {
    case HLAY:
        return (lbd <= x && x <= ubd) ? 1 : 0;
    case VLAY:
        return (lbd <= z && z <= ubd) ? 1 : 0;
    case RING: {
        const double r = std::sqrt((x - xo) * (x - xo) + (z - zo) * (z - zo));
        return (lbd <= r && r <= ubd) ? 1 : 0;
    }
    case DISK: {
        const double r = std::sqrt((x - xo) * (x - xo) + (z - zo) * (z - zo));
        return (r <= ubd) ? 1 : 0;
    }
    case RECT:
        return (lbd <= x && x <= ubd && xo <= z && z <= zo) ? 1 : 0;
    }
    return 0;
}

// The sequence of values is the file format and must stay in step with read. lbd precedes ubd
// here, the reverse of their declaration.
void Overlay::write(FILE* dat) const
{
    comment("Overlay", dat);
    comment("type", dat);
    fputint(static_cast<int>(type), dat);
    comment("eps", dat);
    fputdouble(eps, dat);
    comment("n", dat);
    fputdouble(n, dat);
    comment("xo", dat);
    fputdouble(xo, dat);
    comment("zo", dat);
    fputdouble(zo, dat);
    comment("lbd", dat);
    fputdouble(lbd, dat);
    comment("ubd", dat);
    fputdouble(ubd, dat);
}

void Overlay::read(FILE* dat)
{
    if (console(dat)) structerror("Overlay: read");
    // The values are stored as they come: the type is not checked against the enumeration, nor is
    // n compared with eps.
    type = static_cast<OvlType>(fgetint(dat));
    eps = fgetdouble(dat);
    n = fgetdouble(dat);
    xo = fgetdouble(dat);
    zo = fgetdouble(dat);
    lbd = fgetdouble(dat);
    ubd = fgetdouble(dat);
}

// ---------------------------------------------------------------- OvlStruct

OvlStruct::OvlStruct() : no(0), bgeps(1.0), bgn(1.0), lambda(1.0), ovlvec(nullptr) {}

// The absolute value keeps the index real for a negative permittivity: b = -4 gives bgn = 2, while
// bgeps keeps its sign.
OvlStruct::OvlStruct(double b, double l)
    : no(0), bgeps(b), bgn(std::sqrt(std::fabs(b))), lambda(l), ovlvec(nullptr)
{
}

OvlStruct::OvlStruct(const OvlStruct& s)
    : no(s.no), bgeps(s.bgeps), bgn(s.bgn), lambda(s.lambda), ovlvec(nullptr)
{
    if (no > 0) {
        ovlvec = new Overlay[no];
        for (int i = 0; i < no; ++i) ovlvec[i] = s.ovlvec[i];
    }
}

OvlStruct& OvlStruct::operator=(const OvlStruct& s)
{
    // Without this test a self-assignment would free the very shapes it is about to copy.
    if (this == &s) return *this;
    delete[] ovlvec;
    ovlvec = nullptr;
    no = s.no;
    bgeps = s.bgeps;
    bgn = s.bgn;
    lambda = s.lambda;
    if (no > 0) {
        ovlvec = new Overlay[no];
        for (int i = 0; i < no; ++i) ovlvec[i] = s.ovlvec[i];
    }
    return *this;
}

OvlStruct::~OvlStruct()
{
    delete[] ovlvec;
}

// Background and wavelength stay as they are. The pointer is reset so that a later place, read or
// destructor does not free the old array again.
void OvlStruct::clear()
{
    delete[] ovlvec;
    ovlvec = nullptr;
    no = 0;
}

void OvlStruct::place(Overlay o)
{
    // no is a public member, so a negative value is possible; it counts as an empty list.
    if (no < 0) no = 0;
    // The array grows by exactly one per call, so each call copies all earlier shapes, and
    // references obtained through operator() become invalid. The old array is freed only after its
    // shapes have been copied.
    Overlay* nv = new Overlay[no + 1];
    for (int i = 0; i < no; ++i) nv[i] = ovlvec[i];
    nv[no] = o;
    delete[] ovlvec;
    ovlvec = nv;
    ++no;
}

double OvlStruct::eps(double x, double z) const
{
    // Searching backwards makes the last-placed shape win: with a layer at index 0 and a rectangle
    // at index 1, a point in both gets the value of the rectangle.
    for (int i = no - 1; i >= 0; --i) {
        if (ovlvec[i].inside(x, z)) return ovlvec[i].eps;
    }
    return bgeps;
}

double OvlStruct::n(double x, double z) const
{
    // Same search as in eps, so both functions pick the same shape at a point. The stored n is
    // returned, not a root of eps.
    for (int i = no - 1; i >= 0; --i) {
        if (ovlvec[i].inside(x, z)) return ovlvec[i].n;
    }
    return bgn;
}

// Collects the edges of all shapes as mesh lines per axis, then samples the index once per cell. A
// ring or disk anywhere in the list ends the process, as its outline does not fit a rectangular
// mesh.
Circuit OvlStruct::circuit() const
{
    if (no <= 0) {
        Circuit c(1, 1);
        c.hx(0) = -0.5;
        c.hx(1) = 0.5;
        c.hz(0) = -0.5;
        c.hz(1) = 0.5;
        c.n.init(bgn);
        c.lambda = lambda;
        c.special = 0;
        return c;
    }

    std::vector<double> cx;
    std::vector<double> cz;
    for (int i = 0; i < no; ++i) {
        const Overlay& o = ovlvec[i];
        switch (o.type) {
        case HLAY:
            // A horizontal layer contributes nothing along z. If the list holds only such layers,
            // cz stays empty and meshbounds supplies the default z boundaries.
            cx.push_back(o.ubd);
            cx.push_back(o.lbd);
            break;
        case VLAY:
            cz.push_back(o.ubd);
            cz.push_back(o.lbd);
            break;
        case RECT:
            cx.push_back(o.ubd);
            cx.push_back(o.lbd);
            cz.push_back(o.zo);
            cz.push_back(o.xo);
            break;
        default:
            structerror("OvlStruct: circuit: non rectangular Overlay");
        }
    }
    const std::vector<double> bx = meshbounds(cx);
    const std::vector<double> bz = meshbounds(cz);

    // n boundaries enclose n - 1 inner cells; the index table also has an outer cell at either
    // end, hence the loops from 0 to nx + 1 and nz + 1.
    Circuit c(static_cast<int>(bx.size()) - 1, static_cast<int>(bz.size()) - 1);
    for (int i = 0; i <= c.nx; ++i) c.hx(i) = bx[i];
    for (int j = 0; j <= c.nz; ++j) c.hz(j) = bz[j];
    for (int j = 0; j <= c.nz + 1; ++j) {
        const double zm = cellmid(bz, j);
        // One sample per cell is enough because the shape edges are mesh lines, so the index is
        // constant within a cell, apart from edges merged by meshbounds. At the midpoint the
        // overlap rule of n applies unchanged.
        for (int i = 0; i <= c.nx + 1; ++i) c.n(i, j) = n(cellmid(bx, i), zm);
    }
    c.lambda = lambda;
    c.special = 0;
    return c;
}

SegWgStruct OvlStruct::segwgstruct() const
{
    return SegWgStruct(circuit());
}

void OvlStruct::write(FILE* dat) const
{
    // The console form is a summary for reading on screen; only the labelled form further down
    // matches read.
    if (console(dat)) {
        std::fprintf(dat, "OvlStruct, shapes: %d, n = %g, eps = %g, lambda = %g\n", no, bgn, bgeps,
                     lambda);
        for (int i = 0; i < no; ++i) {
            const Overlay& o = ovlvec[i];
            std::fprintf(dat, "[%d] type %d, eps = %g, n = %g\n", i, static_cast<int>(o.type), o.eps,
                         o.n);
            std::fprintf(dat, "     xo = %g, zo = %g, lbd = %g, ubd = %g\n", o.xo, o.zo, o.lbd, o.ubd);
        }
        return;
    }
    comment("OvlStruct", dat);
    comment("bgeps", dat);
    fputdouble(bgeps, dat);
    comment("bgn", dat);
    fputdouble(bgn, dat);
    comment("lambda", dat);
    fputdouble(lambda, dat);
    comment("no", dat);
    // The count must precede the shapes, since read uses it to know how many blocks follow.
    fputint(no, dat);
    for (int i = 0; i < no; ++i) ovlvec[i].write(dat);
}

void OvlStruct::read(FILE* dat)
{
    if (console(dat)) structerror("OvlStruct: read");
    // The old shapes go first, so no is 0 and ovlvec is null until the new list is complete.
    clear();
    bgeps = fgetdouble(dat);
    bgn = fgetdouble(dat);
    lambda = fgetdouble(dat);
    const int cnt = fgetint(dat);
    if (cnt < 0) structerror("OvlStruct: read: no < 0");

    // Shapes are collected as they arrive: a count that the stream does not back (a
    // damaged file) ends the read instead of allocating for it.
    std::vector<Overlay> shapes;
    for (int i = 0; i < cnt; ++i) {
        // Tested before each shape after the first, so a stream that reaches its end while
        // delivering the last shape is still accepted.
        if (i > 0 && (std::feof(dat) || std::ferror(dat))) structerror("OvlStruct: read");
        Overlay o;
        o.read(dat);
        shapes.push_back(o);
    }
    if (cnt > 0) {
        ovlvec = new Overlay[cnt];
        for (int i = 0; i < cnt; ++i) ovlvec[i] = shapes[i];
    }
    // Set last, once ovlvec holds cnt filled entries.
    no = cnt;
}

// The common frame of the x-z field plot scripts: argument tests, file names, console
// lines, the block sequence of each writer, the interface sections of the lit surfaces
// and the index map of the viewer.

#include "matlab/fieldplot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "matlab/matlvis.h"
#include "matlab/matlabdetail.h"
#include "numerics/error.h"
#include "numerics/inout.h"
#include "numerics/meshsample.h"
#include "numerics/physconst.h"

using matlabdetail::FieldSections;

namespace {

// Reports through the caller's error function; a function that returns anyway still
// ends the program.
[[noreturn]] void fail(const FieldPlotSource& src, const std::string& msg)
{
    // The error pointer may be null, in which case only fatalexit reports. Callers rely on not
    // coming back: meshvalues and linevalues, for instance, go on to return their data as if the
    // size test had passed.
    if (src.error) src.error(msg.c_str());
    fatalexit("\n%s.\n", msg.c_str());
}

// What a writer takes from the source besides the mesh evaluation.
enum Needs { NEEDMESH = 1, NEEDLINE = 2, NEEDLFS = 4 };

// Tests the mesh, the window and the source before anything is printed or written.
void checkwindow(const FieldPlotSource& src, const char* fn, const char* meshmsg, int needs, double xbeg,
                 double xend, double zbeg, double zend, int npx, int npz)
{
    // Two points each way are the least that define a mesh step, which is the window length over
    // npx - 1 or npz - 1.
    if (npx < 2 || npz < 2) fail(src, meshmsg);
    const std::string lm = meshlimit(fn, npx, npz);
    if (!lm.empty()) fail(src, lm);
    // A reversed window would be reordered by the mesh evaluation and drawn mirrored;
    // an empty one has no mesh step.
    if (!(xbeg < xend) || !(zbeg < zend)) fail(src, std::string(fn) + ": empty window");
    // The first entry that is absent names the message. The structure is required by every writer,
    // while mesh, line and lfs count only when their bit is set in needs, so a source without line
    // values can still serve the plain plot and the viewer.
    const char* missing = !src.st                            ? "structure"
                          : ((needs & NEEDMESH) && !src.mesh) ? "mesh"
                          : ((needs & NEEDLINE) && !src.line) ? "line"
                          : ((needs & NEEDLFS) && !src.lfs)   ? "lfs"
                                                              : nullptr;
    if (missing) fail(src, std::string(fn) + ": field source without " + missing);
}

const char* const MESHMSG = "discretized field: npx, npz";

// Codes outside their enumerations would name the script after an error letter and
// write a field of nothing: they end the program before any file is opened.
void checkcomp(const FieldPlotSource& src, const char* fn, Fcomp cp)
{
    // The range test relies on EX being the lowest and SP the highest code of the enumeration; a
    // component added outside these ends would be refused here.
    if (cp < EX || cp > SP) fail(src, std::string(fn) + ": field component code " + std::to_string(cp) + " out of range");
}

void checkquantity(const FieldPlotSource& src, const char* fn, Afo foa)
{
    if (foa < MOD || foa > IMP) fail(src, std::string(fn) + ": field quantity code " + std::to_string(foa) + " out of range");
}

void checkframes(const FieldPlotSource& src, const char* fn, int ntfr)
{
    if (ntfr < 1) fail(src, std::string(fn) + ": ntfr < 1, no frames");
}

// Writes name into buf (room for 16 characters).
struct Name {
    // The names are at most ten characters long with their suffix, so they fit with the
    // terminating zero. The struct lets compname return the text by value, and the writers later
    // shorten it in place.
    char buf[24];
};

Name compname(const char* pre, Fcomp cp, char ext0, char ext1, char type)
{
    Name n;
    // Between pre and type stand two characters for the component and the two extension
    // characters: "an" with type 'M' gives nine characters, two + four + "M.m".
    std::snprintf(n.buf, sizeof n.buf, "%s%c%c%c%c%c.m", pre, fldchr(cp), cpchr(cp), ext0, ext1, type);
    return n;
}

// Title, geometry sketch (unless left out) and mesh of the common frame.
FILE* openframe(const FieldPlotSource& src, const char* fn, char* name, const char* intro, bool sketch,
                double xbeg, double xend, double zbeg, double zend, int npx, int npz)
{
    // name must still carry its ".m" here, because it is the file name; the writers cut it only
    // after this call. The open file passes to the caller, which has to close it.
    FILE* dat = mlout_fieldopen(name, fn, src.error);
    mlout_title(dat, static_cast<const char*>(name), intro);
    if (sketch) mlout_gengeoxz(dat, *src.st, xbeg, xend, zbeg, zend);
    mlout_meshxz(dat, xbeg, xend, npx, zbeg, zend, npz);
    return dat;
}

// The source's values of cp on the mesh; any other count than npx x npz would be read
// out of bounds or leave points unwritten.
Cmatrix meshvalues(const FieldPlotSource& src, const char* fn, Fcomp cp, double xbeg, double xend, double zbeg,
                   double zend, int npx, int npz)
{
    Cmatrix m = src.mesh(cp, Interval(xbeg, xend), npx, Interval(zbeg, zend), npz);
    if (m.r != npx || m.c != npz)
        fail(src, std::string(fn) + ": field source gave " + std::to_string(m.r) + " x " + std::to_string(m.c) +
                      " values for the " + std::to_string(npx) + " x " + std::to_string(npz) + " mesh");
    return m;
}

// The source's np values of cp along the section from (x0, z0) to (x1, z1).
Cvector linevalues(const FieldPlotSource& src, const char* fn, Fcomp cp, double x0, double z0, double x1,
                   double z1, int np)
{
    Cvector v = src.line(cp, x0, z0, x1, z1, np);
    // The callers copy exactly np values from the result into a shared sample array, so a shorter
    // vector would be read past its end.
    if (v.nel != np)
        fail(src, std::string(fn) + ": field source gave " + std::to_string(v.nel) + " values for a line of " +
                      std::to_string(np));
    return v;
}

}  // namespace

// ---------------------------------------------------------------- pieces

FILE* mlout_fieldopen(const char* name, const char* fn, void (*err)(const char*))
{
    // Mode "w+" empties a script that already exists, which is why the writers finish their
    // argument tests before they come here.
    return openfile(name, "w+", fn, err);
}

void mlout_fieldstem(char* name)
{
    // Works in place and leaves a name without the suffix as it is: "ab.m" becomes "ab", "ab"
    // stays. The length test comes first because l - 2 is unsigned and would wrap around for
    // shorter names.
    const std::size_t l = std::strlen(name);
    if (l >= 2 && name[l - 2] == '.' && name[l - 1] == 'm') name[l - 2] = 0;
}

void mlout_movietimes(double lambda, int ntfr, double& T, double& dt, double& om)
{
    // T = lambda / c: 1 um of vacuum path takes 3.335640952 fs.
    T = PERIOD_FS_PER_LAMBDA * lambda;
    // The ntfr frames share one period, and a frame at t = T would repeat the one at t = 0. For
    // lambda = 1.5, T is about 5.003 fs, and 20 frames give dt of about 0.25 fs. ntfr must be at
    // least 1, which checkframes ensures for both movie writers.
    dt = T / ntfr;
    // The angular frequency is in 1/fs, matching T and dt, so om * dt is the phase step from frame
    // to frame: 2 pi / 20, or 18 degrees, for 20 frames.
    om = OMEGA_FS_TIMES_LAMBDA / lambda;
}

// Collects straight sections on which the field is sampled besides the regular mesh: pairs hugging
// each index step inside the window, then the four window edges. Each section has its end points,
// its number of points np and its offset si into one common sample array, which the callers
// allocate with nsamples entries and fill section by section.
FieldSections matlabdetail::fieldsections(const SegWgStruct& s, double xbeg, double xend, double zbeg, double zend,
                                     int npx, int npz)
{
    const Circuit c = s.circuit();
    const int nx = c.nx;
    const int nz = c.nz;
    FieldSections b;
    // This is the largest possible number of sections. There are nx + 2 layers with nz + 1
    // interfaces of constant z and nz + 2 segments with nx + 1 interfaces of constant x, two
    // sections for each piece, and four edges. For nx = 1 and nz = 2 that is 2 * 8 + 3 * 6 + 4 =
    // 38. Any section added to the loops below must be counted here too, as add does not test for
    // room.
    const int nsm = (nx + 1) * (2 * nz + 4) + (nz + 1) * (2 * nx + 4) + 4;
    b.si = Ivector(nsm);
    b.np = Ivector(nsm);
    b.x0 = Dvector(nsm);
    b.z0 = Dvector(nsm);
    b.x1 = Dvector(nsm);
    b.z1 = Dvector(nsm);
    int nc = 0;
    int si = 0;
    // si runs on by np with each call, so the sections lie one after the other without gaps:
    // lengths 50, 50 and 30 get the offsets 0, 50 and 100 and bring si to 130.
    auto add = [&](double xa, double za, double xb, double zb, int np) {
        b.x0(nc) = xa;
        b.z0(nc) = za;
        b.x1(nc) = xb;
        b.z1(nc) = zb;
        b.np(nc) = np;
        b.si(nc) = si;
        si += np;
        ++nc;
    };
    const Interval wx(xbeg, xend);
    const Interval wz(zbeg, zend);

    // Interfaces of constant z: the pieces of every layer where the value jumps between
    // two segments, sampled 1e-8 on either side.
    for (int l = 0; l <= nx + 1; ++l) {
        // The outermost layers have no outer boundary, so they are taken up to the window edge. If
        // the window does not reach beyond the outer interface, a strip of 1e-7 keeps the interval
        // in proper order, and clipping then leaves nothing of it to sample.
        const double a = (l == 0) ? (xbeg < c.hx(0) ? xbeg : c.hx(0) - 1.0e-7) : c.hx(l - 1);
        const double e = (l == nx + 1) ? (xend > c.hx(nx) ? xend : c.hx(nx) + 1.0e-7) : c.hx(l);
        Interval r(a, e);
        // clip also cuts r down to the part inside the window; the lengths and end points below
        // use this shortened piece.
        if (!wx.clip(r)) continue;
        for (int k = 0; k <= nz; ++k) {
            const double z = c.hz(k);
            // Neighbouring segments of equal index within 1e-7 have no visible interface in this
            // layer and get no section, even though the circuit has a boundary there.
            if (std::fabs(c.n(l, k) - c.n(l, k + 1)) > 1.0e-7 && zbeg <= z && z <= zend) {
                // The points are shared out by length, to keep about the density of the mesh: with
                // npx = 100 and a window 4 high, a piece of length 1 gets 25. The cast rounds
                // down, and a piece left with fewer than two points is dropped, since it makes no
                // line.
                const int np = static_cast<int>(npx * (r.x1 - r.x0) / (xend - xbeg));
                if (np > 1) {
                    // Field components can jump at an interface, so each side gets its own line.
                    // The ends are drawn in by the same 1e-8 to keep the samples off the corners,
                    // where it would be open which layer they belong to.
                    add(r.x0 + 1.0e-8, z - 1.0e-8, r.x1 - 1.0e-8, z - 1.0e-8, np);
                    add(r.x0 + 1.0e-8, z + 1.0e-8, r.x1 - 1.0e-8, z + 1.0e-8, np);
                }
            }
        }
    }
    // Interfaces of constant x: the pieces of every segment where the value jumps
    // between two layers.
    for (int k = 0; k <= nz + 1; ++k) {
        // Here the interval holds z values, although its ends are still called x0 and x1. The
        // outer segments are bounded in the same way as the outer layers above.
        const double a = (k == 0) ? (zbeg < c.hz(0) ? zbeg : c.hz(0) - 1.0e-7) : c.hz(k - 1);
        const double e = (k == nz + 1) ? (zend > c.hz(nz) ? zend : c.hz(nz) + 1.0e-7) : c.hz(k);
        Interval r(a, e);
        if (!wz.clip(r)) continue;
        for (int l = 0; l <= nx; ++l) {
            const double x = c.hx(l);
            if (std::fabs(c.n(l, k) - c.n(l + 1, k)) > 1.0e-7 && xbeg <= x && x <= xend) {
                const int np = static_cast<int>(npz * (r.x1 - r.x0) / (zend - zbeg));
                if (np > 1) {
                    // The fixed coordinate now comes first, with the z range taken from r; compare
                    // the argument order of the other loop.
                    add(x - 1.0e-8, r.x0 + 1.0e-8, x - 1.0e-8, r.x1 - 1.0e-8, np);
                    add(x + 1.0e-8, r.x0 + 1.0e-8, x + 1.0e-8, r.x1 - 1.0e-8, np);
                }
            }
        }
    }
    // Stored before the edges are added, so b.nc covers the interface sections only. Moving this
    // line below the next four calls would count the edges in as well.
    b.nc = nc;
    // The window frame.
    add(xbeg, zbeg, xend, zbeg, npx);
    add(xbeg, zend, xend, zend, npx);
    add(xbeg, zbeg, xbeg, zend, npz);
    add(xend, zbeg, xend, zend, npz);
    // Only now is the sum complete, with the edges included; an array sized from an earlier value
    // would be too short for them.
    b.nsamples = si;
    return b;
}

// The first index of the result runs along x and the second along z, the same layout as the field
// matrices, so that index and field values belong to the same mesh points.
Dmatrix matlabdetail::fieldindexmap(const SegWgStruct& s, double xbeg, double xend, double zbeg, double zend,
                                int npx, int npz)
{
    Dmatrix n(npx, npz);
    // Needs npx and npz of at least 2, which the viewer has tested by then. A window from 0 to 2
    // with npx = 5 has dx = 0.5 and points at 0, 0.5, 1, 1.5 and 2, both ends included.
    const double dx = (xend - xbeg) / (npx - 1);
    const double dz = (zend - zbeg) / (npz - 1);
    double z = zbeg;
    for (int j = 0; j < npz; ++j) {
        // x starts again at the window edge for every value of z.
        double x = xbeg;
        for (int i = 0; i < npx; ++i) {
            n(i, j) = s.n(x, z);
            x += dx;
        }
        z += dz;
    }
    return n;
}

// ---------------------------------------------------------------- writers

void mlout_fieldplot(const FieldPlotSource& src, Fcomp cp, Afo foa, double xbeg, double xend, double zbeg,
                     double zend, int npx, int npz, char ext0, char ext1)
{
    checkwindow(src, "plot", MESHMSG, NEEDMESH, xbeg, xend, zbeg, zend, npx, npz);
    checkcomp(src, "plot", cp);
    checkquantity(src, "plot", foa);
    Name n;
    std::snprintf(n.buf, sizeof n.buf, "pl%c%c%c%c%cI.m", afochr(foa), fldchr(cp), cpchr(cp), ext0, ext1);
    std::fprintf(stderr, "plot([%g, %g] x [%g, %g]) >> %s\n", xbeg, xend, zbeg, zend, n.buf);
    FILE* dat = openframe(src, "plot", n.buf, "Interference field", true, xbeg, xend, zbeg, zend, npx, npz);
    // realize reduces the complex values to the real quantity that foa selects; the script holds
    // only that quantity, so another one needs a new call.
    mlout_fld(dat, npx, npz, cp, realize(meshvalues(src, "plot", cp, xbeg, xend, zbeg, zend, npx, npz), foa));
    // The suffix goes after openframe has used the full file name, as the image and print blocks
    // take the bare name.
    mlout_fieldstem(n.buf);
    char desc[16];
    afocpdesc(foa, cp, desc);
    mlout_genimage(cp, foa, n.buf, desc, dat);
    // Modulus and square are never negative and get a map chosen by the source through linmap. The
    // other quantities share one map, whatever linmap says.
    if (foa == MOD || foa == SQR) {
        if (src.linmap) mlout_lincolormap(dat);
        else mlout_lowlevcolormap(dat);
    } else {
        mlout_magcolormap(dat);
    }
    mlout_print(dat, n.buf, 'e');
    std::fclose(dat);
}

void mlout_fieldphasemap(const FieldPlotSource& src, Fcomp cp, double xbeg, double xend, double zbeg,
                         double zend, int npx, int npz, char ext0, char ext1)
{
    checkwindow(src, "phasemap", MESHMSG, NEEDMESH, xbeg, xend, zbeg, zend, npx, npz);
    checkcomp(src, "phasemap", cp);
    Name n = compname("plp", cp, ext0, ext1, 'I');
    std::fprintf(stderr, "phasemap([%g, %g] x [%g, %g]) >> %s\n", xbeg, xend, zbeg, zend, n.buf);
    FILE* dat = openframe(src, "phasemap", n.buf, "Phasemap", true, xbeg, xend, zbeg, zend, npx, npz);
    // The phases are angles in radians, taken directly from the complex values without realize.
    mlout_fld(dat, npx, npz, cp, meshvalues(src, "phasemap", cp, xbeg, xend, zbeg, zend, npx, npz).arg());
    mlout_fieldstem(n.buf);
    char desc[16];
    std::snprintf(desc, sizeof desc, "arg %c%c", fldchr(cp), cpchr(cp));
    // MOD is only the quantity code that the image block asks for; the data are phases, and the
    // label for them comes from desc.
    mlout_genimage(cp, MOD, n.buf, desc, dat);
    mlout_lincolormap(dat);
    mlout_print(dat, n.buf, 'e');
    std::fclose(dat);
}

void mlout_fieldplot(const FieldPlotSource& src, FSid id, double xbeg, double xend, double zbeg,
                     double zend, int npx, int npz, char ext0, char ext1)
{
    // This overload works from src.lfs alone, so a source without a mesh function is accepted.
    checkwindow(src, "plot", "plot, lfs: npx, npz", NEEDLFS, xbeg, xend, zbeg, zend, npx, npz);
    if (id < mE || id > mW) fail(src, "plot: field quantity code " + std::to_string(id) + " out of range");
    Name n;
    std::snprintf(n.buf, sizeof n.buf, "pl%c%c%c%cI.m", mqchr(id), idchr(id), ext0, ext1);
    std::fprintf(stderr, "plot([%g, %g] x [%g, %g]) >> %s\n", xbeg, xend, zbeg, zend, n.buf);
    FILE* dat = openframe(src, "plot", n.buf, "Interference field", true, xbeg, xend, zbeg, zend, npx, npz);
    // samplemesh works with complex values, so the real quantity is wrapped with a zero imaginary
    // part and unwrapped again by re(). lfs is called point by point on the whole mesh.
    const Dmatrix v = samplemesh([&src, id](double x, double z) { return Complex(src.lfs(id, x, z), 0.0); },
                                 xbeg, xend, npx, zbeg, zend, npz)
                          .re();
    // The quantity has no field component of its own; SZ is used as the code here and again in
    // mlout_genimage, and the two must agree for the image to refer to the data written here.
    mlout_fld(dat, npx, npz, SZ, v);
    mlout_fieldstem(n.buf);
    char desc[16];
    iddesc(id, desc);
    mlout_genimage(SZ, MOD, n.buf, desc, dat);
    mlout_lowlevcolormap(dat);
    mlout_print(dat, n.buf, 'e');
    std::fclose(dat);
}

void mlout_fieldfplot(const FieldPlotSource& src, Fcomp cp, double xbeg, double xend, double zbeg,
                      double zend, int npx, int npz, char ext0, char ext1)
{
    // Both kinds of values are needed: the mesh for the surface and the line values for the
    // sections along interfaces and edges.
    checkwindow(src, "fplot", MESHMSG, NEEDMESH | NEEDLINE, xbeg, xend, zbeg, zend, npx, npz);
    checkcomp(src, "fplot", cp);
    Name n = compname("plf", cp, ext0, ext1, 'F');
    std::fprintf(stderr, "fplot([%g, %g] x [%g, %g]) >> %s\n", xbeg, xend, zbeg, zend, n.buf);
    FILE* dat = openframe(src, "fplot", n.buf, "Interference field", false, xbeg, xend, zbeg, zend, npx, npz);
    // ORG is used here and for the sections below. Surface and lines must show the same quantity,
    // or the lines would not lie on the surface.
    mlout_fld(dat, npx, npz, cp, realize(meshvalues(src, "fplot", cp, xbeg, xend, zbeg, zend, npx, npz), ORG));

    const FieldSections b = matlabdetail::fieldsections(*src.st, xbeg, xend, zbeg, zend, npx, npz);
    Dvector bf(b.nsamples);
    for (int k = 0; k < b.count(); ++k) {
        const Dvector f =
            realize(linevalues(src, "fplot", cp, b.x0(k), b.z0(k), b.x1(k), b.z1(k), b.np(k)), ORG);
        // Section k fills bf from si(k) to si(k) + np(k) - 1: offset 100 with 30 points takes the
        // entries 100 to 129. mlout_bddata gets the same si and np to find them again.
        for (int s = 0; s < b.np(k); ++s) bf(b.si(k) + s) = f(s);
    }
    mlout_bddata(dat, cp, b.count(), b.si, b.np, bf, b.x0, b.z0, b.x1, b.z1);
    mlout_fieldstem(n.buf);
    char desc[16];
    afocpdesc(ORG, cp, desc);
    // The section count must be the one given to mlout_bddata, so that the drawing commands match
    // the data in the script.
    mlout_fancy(n.buf, desc, dat, cp, b.count());
    mlout_print(dat, n.buf, 'p');
    std::fclose(dat);
}

namespace {

// The real and imaginary parts of the movie frames and the largest modulus.
double moviedata(FILE* dat, const FieldPlotSource& src, const char* fn, Fcomp cp, double xbeg, double xend,
                 double zbeg, double zend, int npx, int npz)
{
    // The field is evaluated once for all frames. Real and imaginary parts together fix it at
    // every instant of the period, so the script can form the frames itself.
    const Cmatrix f = meshvalues(src, fn, cp, xbeg, xend, zbeg, zend, npx, npz);
    // The largest modulus bounds the real field at any phase, which gives one amplitude for the
    // whole movie instead of one for each frame.
    const double famp = f.max();
    mlout_fld(dat, npx, npz, cp, f.re());
    // The order matters: the real part is put aside before the next mlout_fld writes the imaginary
    // part for the same component.
    mlout_fldtore(dat, cp);
    mlout_fld(dat, npx, npz, cp, f.im());
    mlout_fldtoim(dat, cp);
    return famp;
}

}  // namespace

void mlout_fieldmovie(const FieldPlotSource& src, Fcomp cp, double xbeg, double xend, double zbeg,
                      double zend, int npx, int npz, int ntfr, char ext0, char ext1)
{
    checkwindow(src, "movie", MESHMSG, NEEDMESH, xbeg, xend, zbeg, zend, npx, npz);
    checkcomp(src, "movie", cp);
    checkframes(src, "movie", ntfr);
    double T, dt, om;
    // Computed before the file is opened because the console line already reports T and dt.
    mlout_movietimes(src.lambda, ntfr, T, dt, om);
    Name n = compname("an", cp, ext0, ext1, 'M');
    std::fprintf(stderr, "movie(%d x [%g, %g] x [%g, %g]), T=%g fs, dt=%g fs >> %s\n", ntfr, xbeg, xend, zbeg,
                 zend, T, dt, n.buf);
    FILE* dat = openframe(src, "movie", n.buf, "Interference animation", true, xbeg, xend, zbeg, zend, npx,
                          npz);
    const double famp = moviedata(dat, src, "movie", cp, xbeg, xend, zbeg, zend, npx, npz);
    mlout_fieldstem(n.buf);
    char desc[16];
    afocpdesc(ORG, cp, desc);
    mlout_genmovie(cp, n.buf, desc, dat, ntfr, dt, om, famp);
    std::fclose(dat);
}

void mlout_fieldfmovie(const FieldPlotSource& src, Fcomp cp, double xbeg, double xend, double zbeg,
                       double zend, int npx, int npz, int ntfr, char ext0, char ext1)
{
    // The sections need line values in addition to the mesh, unlike in the plain movie.
    checkwindow(src, "fmovie", MESHMSG, NEEDMESH | NEEDLINE, xbeg, xend, zbeg, zend, npx, npz);
    checkcomp(src, "fmovie", cp);
    checkframes(src, "fmovie", ntfr);
    double T, dt, om;
    mlout_movietimes(src.lambda, ntfr, T, dt, om);
    Name n = compname("fa", cp, ext0, ext1, 'M');
    std::fprintf(stderr, "fmovie(%d x [%g, %g] x [%g, %g]), T=%g fs, dt=%g fs >> %s\n", ntfr, xbeg, xend, zbeg,
                 zend, T, dt, n.buf);
    FILE* dat = openframe(src, "fmovie", n.buf, "Interference animation", true, xbeg, xend, zbeg, zend, npx,
                          npz);
    const double famp = moviedata(dat, src, "fmovie", cp, xbeg, xend, zbeg, zend, npx, npz);

    const FieldSections b = matlabdetail::fieldsections(*src.st, xbeg, xend, zbeg, zend, npx, npz);
    // The samples stay complex here, in contrast to the still plot, because the lines have to move
    // in step with the surface and a real value alone would not give the later frames.
    Cvector bf(b.nsamples);
    for (int k = 0; k < b.count(); ++k) {
        const Cvector f = linevalues(src, "fmovie", cp, b.x0(k), b.z0(k), b.x1(k), b.z1(k), b.np(k));
        for (int s = 0; s < b.np(k); ++s) bf(b.si(k) + s) = f(s);
    }
    mlout_bddata(dat, cp, b.count(), b.si, b.np, bf, b.x0, b.z0, b.x1, b.z1);
    mlout_fieldstem(n.buf);
    char desc[16];
    afocpdesc(ORG, cp, desc);
    // The block gets the section count as well as the time data, since it has both the surface and
    // the lines to animate; famp comes from the mesh values only.
    mlout_genfmovie(cp, n.buf, desc, dat, b.count(), ntfr, dt, om, famp);
    std::fclose(dat);
}

void mlout_fieldviewer(const FieldPlotSource& src, double xbeg, double xend, double zbeg, double zend,
                       int npx, int npz, char ext0, char ext1)
{
    // There is no test of a component code, as the viewer takes its components from the fixed list
    // below.
    checkwindow(src, "viewer", MESHMSG, NEEDMESH, xbeg, xend, zbeg, zend, npx, npz);
    Name n;
    std::snprintf(n.buf, sizeof n.buf, "fld%c%cA.m", ext0, ext1);
    std::fprintf(stderr, "viewer([%g (%d) %g] x [%g (%d) %g]) >> %s\n", xbeg, npx, xend, zbeg, npz, zend, n.buf);
    FILE* dat = mlout_fieldopen(n.buf, "viewer", src.error);
    // Cut earlier than in the other writers: the opening block already takes the bare name, which
    // is also why openframe is not used.
    mlout_fieldstem(n.buf);

    mlout_viewertop(dat, n.buf, src.pol, src.lambda, src.vM);
    mlout_gengeoxz(dat, *src.st, xbeg, xend, zbeg, zend);
    mlout_meshxz(dat, xbeg, xend, npx, zbeg, zend, npz);

    // TE fields carry Ey, Hx, Hz, TM fields Ex, Ez, Hy; vectorial fields all six.
    const Fcomp comps[6] = {EX, EY, EZ, HX, HY, HZ};
    // The flags follow the order of comps, and TM is their complement. Reordering one array
    // without the other would write zeros for components that exist.
    const bool te[6] = {false, true, false, true, false, true};
    for (int c = 0; c < 6; ++c) {
        const Fcomp cp = comps[c];
        // A nonzero vM overrides the polarization. Otherwise any pol other than TM is handled as
        // TE.
        const bool computed = src.vM != 0 || (src.pol == TM ? !te[c] : te[c]);
        if (computed) {
            const Cmatrix f = meshvalues(src, "viewer", cp, xbeg, xend, zbeg, zend, npx, npz);
            mlout_fld(dat, npx, npz, cp, f.re());
            mlout_fldtore(dat, cp);
            mlout_fld(dat, npx, npz, cp, f.im());
            mlout_fldtoim(dat, cp);
        } else {
            // An absent component still gets its real and imaginary blocks, filled with zeros, so
            // the script holds all six components in every case. The source is not evaluated for
            // it.
            mlout_0fld(dat, cp);
            mlout_fldtore(dat, cp);
            mlout_0fld(dat, cp);
            mlout_fldtoim(dat, cp);
        }
    }
    // The index map uses the same window and point counts as the fields above, so the viewer can
    // pair them point by point.
    mlout_n(dat, npx, npz, matlabdetail::fieldindexmap(*src.st, xbeg, xend, zbeg, zend, npx, npz));
    mlout_fldviewer(dat, n.buf);
    std::fclose(dat);
}

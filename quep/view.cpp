// Views and ports of the beam bundles: the planes on which a bundle accumulates its field,
// their MATLAB scripts, the output ports and the two arrays.

#include <cmath>
#include <cstdio>

#include "matlab/fieldplot.h"
#include "matlab/matlvis.h"
#include "numerics/error.h"
#include "numerics/physconst.h"
#include "quep/bundle.h"

// Holds complex field samples on a rectangular mesh in a coordinate plane and turns them into
// MATLAB scripts. The constructor recasts the guiding structure into the plane's own vertical and
// horizontal coordinates, so that the output code can look up permittivity and index by mesh
// position whatever the orientation. Six equally sized matrices carry the field; trf maps a mesh
// position to space and comp picks the matrix to fill or read. Each output method builds a file
// name from the axes, the quantity and the two id characters, then writes structure and mesh ahead
// of the data. Bad arguments and indices end in bundleerror.
void bundleerror(const char* m)
{
    fatalexit("\nbundle: %s.\n", m);
}

// ---------------------------------------------------------------- View

// va_end is initialised with braces: followed by a parenthesis, the name would expand as
// the function-like stdarg macro wherever <cstdarg> has been included before.
View::View()
    : st(), ex(10, 10), ey(10, 10), ez(10, 10), hx(10, 10), hy(10, 10), hz(10, 10), type(XZ),
      va_chr('x'), ha_chr('z'), va_beg(-1.0), va_end{1.0}, va_N(10), ha_beg(-1.0), ha_end(1.0),
      ha_N(10), pos(0.0), pid0('-'), pid1('-')
{
}

// Delegates to the default constructor, so every member is valid before the arguments are tested
// and copied. The plane is normal to the axis missing from t, at position p on that axis.
View::View(Vtype t, SegWgStruct s, double v_beg, double v_end, int v_N, double h_beg,
           double h_end, int h_N, double p, char ext0, char ext1)
    : View()
{
    // The mesh steps divide by the point counts less one.
    if (v_N < 2 || h_N < 2) bundleerror("View: va_N, ha_N < 2");
    type = t;
    va_beg = v_beg;
    va_end = v_end;
    va_N = v_N;
    ha_beg = h_beg;
    ha_end = h_end;
    ha_N = h_N;
    pos = p;
    pid0 = ext0;
    pid1 = ext1;
    // The counts must be stored before this point, because they size the matrices: rows follow the
    // vertical axis, columns the horizontal one.
    for (Cmatrix* m : {&ex, &ey, &ez, &hx, &hy, &hz}) *m = Cmatrix(va_N, ha_N);
    switch (t) {
    case XZ:
        va_chr = 'x';
        ha_chr = 'z';
        st = s;
        break;
    case YZ: {
        // The segments along z, each a slab that does not change along y: three equal
        // layers with the value of the segment's layer at x = pos (the special flag kept,
        // so that permittivities stay permittivities).
        va_chr = 'y';
        ha_chr = 'z';
        // The copy keeps the segment boundaries along z; the loop below then replaces just the
        // layer stack of each segment.
        st = s;
        Dvector b(2);
        // The two inner boundaries cut the vertical range into thirds: for -3 to 3 they lie at -1
        // and 1. Their position has no effect on the values, as all three layers get the same one.
        b(0) = va_beg + (va_end - va_beg) / 3.0;
        b(1) = va_beg + 2.0 * (va_end - va_beg) / 3.0;
        // Runs over nz + 2 entries, since the outer regions before the first and after the last
        // boundary count as segments too: nz = 1 gives j = 0, 1, 2.
        for (int j = 0; j <= s.nz + 1; ++j) {
            const Waveguide& wg = s(j);
            Dvector n(3);
            n.init(wg.n(wg.layeridx(pos)));
            Waveguide y(1, b, wg.lambda, n);
            y.special = wg.special;
            st(j) = y;
        }
        break;
    }
    case XY: {
        va_chr = 'x';
        ha_chr = 'y';
        // Here the structure's z axis stands for y. One inner segment with two boundaries gives
        // three entries, and all of them receive the cross section found at z = pos, so nothing
        // varies along the horizontal axis.
        SegWgStruct x(1);
        x.hz(0) = ha_beg + (ha_end - ha_beg) / 3.0;
        x.hz(1) = ha_beg + 2.0 * (ha_end - ha_beg) / 3.0;
        const Waveguide& wg = s(s.segidx(pos));
        for (int j = 0; j < 3; ++j) x(j) = wg;
        st = x;
        break;
    }
    default:
        va_chr = 'v';
        ha_chr = 'h';
        break;
    }
}

// Inverse of the axis choice made in the constructor: v and h are the in-plane coordinates and pos
// supplies the third. For any other type x, y and z keep the values the caller gave them.
void View::trf(double v, double h, double& x, double& y, double& z) const
{
    switch (type) {
    case XZ: x = v; y = pos; z = h; break;
    case YZ: x = pos; y = v; z = h; break;
    case XY: x = v; y = h; z = pos; break;
    default: break;
    }
}

// The pointer refers to a matrix inside this view, so it must not outlive the view. A value that
// is not one of the six components gives null, which plot and movie turn into an error.
const Cmatrix* View::comp(Fcomp cp) const
{
    switch (cp) {
    case EX: return &ex;
    case EY: return &ey;
    case EZ: return &ez;
    case HX: return &hx;
    case HY: return &hy;
    case HZ: return &hz;
    default: return nullptr;
    }
}

Cmatrix* View::comp(Fcomp cp)
{
    // Casting const away is legitimate here, because this overload is called on a non-const view
    // and the matrix is its own member.
    return const_cast<Cmatrix*>(static_cast<const View*>(this)->comp(cp));
}

namespace {

// Opens a view script (a failed open ends the program naming the file) and writes its
// title unless intro is null.
FILE* viewopen(const char* name, const char* fn, const char* intro)
{
    FILE* dat = mlout_fieldopen(name, fn, bundleerror);
    if (intro) mlout_title(dat, name, intro);
    return dat;
}

// Uses st in plot coordinates, so a single routine serves all orientations. The field values
// written afterwards belong to this mesh.
void sketchmesh(const View& w, FILE* dat)
{
    mlout_gengeoxz(dat, w.st, w.va_beg, w.va_end, w.ha_beg, w.ha_end);
    mlout_mesh(dat, w.va_chr, w.va_beg, w.va_end, w.va_N, w.ha_chr, w.ha_beg, w.ha_end, w.ha_N);
}

// Value id (|E|, |H|, |E|^2, |H|^2, energy density) of the stored components at (i, k);
// eps is the permittivity of the plot structure there.
double strength(const View& w, FSid id, int i, int k, double eps)
{
    return fieldsum(id, w.ex(i, k), w.ey(i, k), w.ez(i, k), w.hx(i, k), w.hy(i, k), w.hz(i, k),
                    [eps] { return eps; });
}

// Real matrix of strength id over the mesh.
Dmatrix strengths(const View& w, FSid id)
{
    Dmatrix f(w.va_N, w.ha_N);
    for (int i = 0; i < w.va_N; ++i) {
        // Both end points are mesh points: from -1 to 1 with five points the step is 0.5, and i =
        // 4 lands on 1. A count of one would divide by zero, hence the tests in the callers.
        const double v = w.va_beg + i * (w.va_end - w.va_beg) / (w.va_N - 1);
        for (int k = 0; k < w.ha_N; ++k) {
            const double h = w.ha_beg + k * (w.ha_end - w.ha_beg) / (w.ha_N - 1);
            // The permittivity is looked up just for the energy density; the other quantities are
            // handed 0.0 in its place.
            f(i, k) = strength(w, id, i, k, id == mW ? w.st.eps(v, h) : 0.0);
        }
    }
    return f;
}

void consoleline(const View& w, const char* name)
{
    fprintf(stderr, "plot_%c%c([%g, %g] x [%g, %g] @ %g) >> %s\n", w.va_chr, w.ha_chr, w.va_beg,
            w.va_end, w.ha_beg, w.ha_end, w.pos, name);
}

}  // namespace

// Draws one component in the real form chosen by foa. The complex samples stay as they are, since
// realize supplies a separate matrix for the script.
void View::plot(Fcomp cp, Afo foa) const
{
    // The component is tested before the file is opened, so that no partial script is
    // left behind.
    const Cmatrix* f = comp(cp);
    if (f == nullptr) bundleerror("View::plot: cp");
    if (foa < MOD || foa > IMP) bundleerror("View::plot: foa");
    char name[32];
    // The name has twelve characters, well within the buffer. Views that agree in axes, component,
    // form and both id characters produce the same name, so the ids have to tell them apart.
    snprintf(name, sizeof(name), "%c%cpl%c%c%c%c%cI.m", va_chr, ha_chr, afochr(foa), fldchr(cp),
             cpchr(cp), pid0, pid1);
    consoleline(*this, name);
    FILE* dat = viewopen(name, "View::plot", "Interference field");
    sketchmesh(*this, dat);
    mlout_fld(dat, va_N, ha_N, cp, realize(*f, foa));
    char desc[16];
    afocpdesc(foa, cp, desc);
    mlout_fieldstem(name);
    mlout_genimage(va_chr, ha_chr, cp, foa, name, desc, dat);
    if (foa == MOD || foa == SQR)
        mlout_lincolormap(dat);
    else
        mlout_magcolormap(dat);
    mlout_print(dat, static_cast<const char*>(name), 'e');
    fclose(dat);
}

void View::plot(FSid id) const
{
    if (va_N < 2 || ha_N < 2) bundleerror("View::plot, FSid: va_N, ha_N");
    // The conversion to unsigned turns a negative id into a very large number, so this one
    // comparison rejects values on both sides of the range. It relies on mW being the last
    // enumerator.
    if (static_cast<unsigned>(id) > static_cast<unsigned>(mW)) bundleerror("plot, FSid?");
    char name[32];
    snprintf(name, sizeof(name), "%c%cpl%c%c%c%cI.m", va_chr, ha_chr, mqchr(id), idchr(id), pid0,
             pid1);
    consoleline(*this, name);
    FILE* dat = viewopen(name, "View::plot", "Interference field");
    sketchmesh(*this, dat);
    mlout_fld(dat, va_N, ha_N, SZ, strengths(*this, id));
    char desc[16];
    iddesc(id, desc);
    mlout_fieldstem(name);
    mlout_genimage(va_chr, ha_chr, SZ, MOD, name, desc, dat);
    mlout_lowlevcolormap(dat);
    mlout_print(dat, static_cast<const char*>(name), 'e');
    fclose(dat);
}

// Draws the same matrix as plot(mW), but under a fixed W in name and label and with the linear
// colour map.
void View::plot() const
{
    if (va_N < 2 || ha_N < 2) bundleerror("View::plot, energy density: va_N, ha_N");
    char name[32];
    // With axes x and z and ids 0 and 1 this gives xzplW01I.m.
    snprintf(name, sizeof(name), "%c%cplW%c%cI.m", va_chr, ha_chr, pid0, pid1);
    consoleline(*this, name);
    FILE* dat = viewopen(name, "View::plot", "Interference field");
    sketchmesh(*this, dat);
    mlout_fld(dat, va_N, ha_N, SZ, strengths(*this, mW));
    mlout_fieldstem(name);
    mlout_genimage(va_chr, ha_chr, SZ, MOD, name, "W", dat);
    mlout_lincolormap(dat);
    mlout_print(dat, static_cast<const char*>(name), 'e');
    fclose(dat);
}

// Stores the field once as real and imaginary part and leaves the frames to the script, which gets
// the time step dt and the frequency om; ntfr therefore does not change the amount of field data
// written.
void View::movie(Fcomp cp, int ntfr) const
{
    const Cmatrix* f = comp(cp);
    if (f == nullptr) bundleerror("View::movie: cp");
    if (ntfr < 1) bundleerror("View::movie: ntfr < 1, no frames");
    double T, dt, om;
    // The wavelength of the first segment stands for the whole structure.
    mlout_movietimes(st(0).lambda, ntfr, T, dt, om);
    char name[32];
    snprintf(name, sizeof(name), "%c%can%c%c%c%cM.m", va_chr, ha_chr, fldchr(cp), cpchr(cp), pid0,
             pid1);
    fprintf(stderr, "movie_%c%c(%d x [%g, %g] x [%g, %g] @ %g), T=%g fs, dt=%g fs >> %s\n", va_chr,
            ha_chr, ntfr, va_beg, va_end, ha_beg, ha_end, pos, T, dt, name);
    FILE* dat = viewopen(name, "View::movie", "Interference animation");
    sketchmesh(*this, dat);
    // One amplitude, taken from the whole complex field, is passed for all frames.
    const double famp = f->max();
    // Both parts are written under the same component, so each has to be followed by its own
    // mlout_fldtore or mlout_fldtoim call before the next one is written.
    mlout_fld(dat, va_N, ha_N, cp, f->re());
    mlout_fldtore(dat, cp);
    mlout_fld(dat, va_N, ha_N, cp, f->im());
    mlout_fldtoim(dat, cp);
    char desc[16];
    afocpdesc(ORG, cp, desc);
    mlout_fieldstem(name);
    mlout_genmovie(va_chr, ha_chr, cp, name, desc, dat, ntfr, dt, om, famp);
    fclose(dat);
}

void View::viewer() const
{
    char name[32];
    snprintf(name, sizeof(name), "%c%cfld%c%cA.m", va_chr, ha_chr, pid0, pid1);
    fprintf(stderr, "viewer_%c%c([%g (%d) %g] x [%g (%d) %g] @ %g) >> %s\n", va_chr, ha_chr,
            va_beg, va_N, va_end, ha_beg, ha_N, ha_end, pos, name);
    // The null intro suppresses the usual title; mlout_viewertop writes the head of this script
    // instead.
    FILE* dat = viewopen(name, "View::viewer", nullptr);
    mlout_fieldstem(name);
    mlout_viewertop(dat, name, va_chr, ha_chr, TE, st(0).lambda, 1);
    sketchmesh(*this, dat);
    for (Fcomp cp : {EX, EY, EZ, HX, HY, HZ}) {
        const Cmatrix* f = comp(cp);
        mlout_fld(dat, va_N, ha_N, cp, f->re());
        mlout_fldtore(dat, cp);
        mlout_fld(dat, va_N, ha_N, cp, f->im());
        mlout_fldtoim(dat, cp);
    }
    // The index profile is sampled at the same points as the fields, with st again addressed in
    // plot coordinates.
    Dmatrix n(va_N, ha_N);
    for (int i = 0; i < va_N; ++i) {
        const double v = va_beg + i * (va_end - va_beg) / (va_N - 1);
        for (int k = 0; k < ha_N; ++k)
            n(i, k) = st.n(v, ha_beg + k * (ha_end - ha_beg) / (ha_N - 1));
    }
    mlout_n(dat, va_N, ha_N, n);
    mlout_fldviewer(dat, name, va_chr, ha_chr);
    fclose(dat);
}

// ---------------------------------------------------------------- Port and arrays

Port::Port() : bdr(LEFT), pol(TE), ord(0), id('?'), Pout(0.0) {}

// The output power starts at zero and is not a constructor argument.
Port::Port(CBorder b, Polarization p, int o, char d) : bdr(b), pol(p), ord(o), id(d), Pout(0.0) {}

// Valid indices run from 0 to num - 1. The reference gives access to the stored view itself, so
// fields added through it stay in the array.
View& ViewArray::operator()(int i)
{
    if (i < 0 || i >= num) bundleerror("ViewArray: () out of range");
    return mvec[i];
}

// Returns a copy: changes to it do not reach the array, and each call duplicates the view with its
// six matrices.
View ViewArray::operator()(int i) const
{
    if (i < 0 || i >= num) bundleerror("ViewArray: () out of range");
    return mvec[i];
}

Port& PortArray::operator()(int i)
{
    if (i < 0 || i >= num) bundleerror("PortArray: () out of range");
    return mvec[i];
}

// As with the views, the const access yields a copy, so a power set on it would be lost; use the
// non-const overload to store one.
Port PortArray::operator()(int i) const
{
    if (i < 0 || i >= num) bundleerror("PortArray: () out of range");
    return mvec[i];
}

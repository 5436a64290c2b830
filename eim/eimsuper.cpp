// Superpositions of the channel modes of one cross-section ("VOZ interference field"):
// the field along z, its plot scripts, movies and the propagation image, and the power
// transfer through a multimode section between an input and an output waveguide.
//
// Mode j with amplitude a_j and propagation constant beta_j + pert_j varies as
// a_j exp(-i (beta_j + pert_j) z): the real part of the correction adds phase, the
// imaginary part growth per unit length. Amplitude and correction vectors shorter than
// the mode set count the missing entries as zero.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "eim/eim.h"
#include "eim/eimdetail.h"
#include "matlab/matlvis.h"
#include "numerics/inout.h"
#include "numerics/meshsample.h"

namespace {

// Factor between the real longitudinal mode profiles and the transverse ones; superposed applies
// it once, after the sum over the modes.
const Complex I1(0.0, 1.0);

// Only the upper bound is tested, so j must not be negative; the callers count up from zero.
inline Complex entry(const Cvector& v, int j)
{
    return (j < v.nel) ? v(j) : Complex(0.0);
}

// a_j exp(-i cbet_j z), cbet_j = beta_j + pert_j; the amplitudes unchanged at z = 0.
std::vector<Complex> zamplitudes(const EIModeArray& ma, const Cvector& amp, const Cvector& pert, double z)
{
    std::vector<Complex> a(static_cast<std::size_t>(ma.num));
    for (int j = 0; j < ma.num; ++j) {
        const Complex aj = entry(amp, j);
        // Skipping zero amplitudes is more than a saving: with a large growth exponent std::exp
        // can overflow to infinity, and zero times infinity would put a NaN into every sum that
        // uses this mode.
        if (z == 0.0 || (aj.re == 0.0 && aj.im == 0.0)) {
            a[j] = aj;
            continue;
        }
        const Complex cb = ma.mvec[j].beta + entry(pert, j);
        // The exponent -i (re + i im) z splits into the phase -re z and the real exponent im z.
        // With cb = 10 - 0.01i and z = 100 the phase is -1000 rad and the modulus shrinks by
        // exp(-1), about 0.37.
        a[j] = aj * expi(-cb.re * z) * std::exp(cb.im * z);
    }
    return a;
}

// The transverse components of every mode at one point.
struct Transverse {
    // Entry j belongs to mode j of the set last passed to eval.
    std::vector<double> ex, ey, hx, hy;
    // Must run before sz, with the same mode set that the amplitudes belong to, since sz indexes
    // these vectors by the amplitude count. The vectors are resized in place, so repeated calls
    // for one set need no new storage.
    void eval(const EIModeArray& ma, double x, double y)
    {
        const std::size_t n = static_cast<std::size_t>(ma.num);
        ex.resize(n);
        ey.resize(n);
        hx.resize(n);
        hy.resize(n);
        for (int j = 0; j < ma.num; ++j) {
            const EIMode& m = ma.mvec[j];
            ex[j] = m.field(EX, x, y);
            ey[j] = m.field(EY, x, y);
            hx[j] = m.field(HX, x, y);
            hy[j] = m.field(HY, x, y);
        }
    }
    // 1/2 sum_g sum_m Re(a_g conj(a_m)) (EX_g HY_m - EY_g HX_m), summed as
    // 1/2 Re(EX conj(HY) - EY conj(HX)) of the superposed (real-profile) components.
    double sz(const std::vector<Complex>& a) const
    {
        // Four running sums replace the double sum over mode pairs, so the cost grows linearly
        // with the number of modes and the cross terms come out of the final product. Two modes
        // with ex = hy = 1 and ey = hx = 0 give 0.5 * 2 * 2 = 2 for amplitudes (1, 1) and 0 for
        // (1, -1), where separate mode powers would add up to 1 in both cases.
        Complex sex(0.0), sey(0.0), shx(0.0), shy(0.0);
        for (std::size_t j = 0; j < a.size(); ++j) {
            sex = sex + a[j] * ex[j];
            sey = sey + a[j] * ey[j];
            shx = shx + a[j] * hx[j];
            shy = shy + a[j] * hy[j];
        }
        return 0.5 * ((sex * shy.conj()).re - (sey * shx.conj()).re);
    }
};

// t: scratch storage of the transverse components for SZ, reused from point to point.
Complex superposed(const EIModeArray& ma, const std::vector<Complex>& a, Fcomp cp, double x, double y,
                   Transverse& t)
{
    // SZ is quadratic in the fields, so the mode values of SZ cannot be added with amplitudes as
    // weights; the transverse components are superposed first and then multiplied. The result is
    // real, hence its IMP plot value is zero.
    if (cp == SZ) {
        t.eval(ma, x, y);
        return Complex(t.sz(a), 0.0);
    }
    Complex s(0.0);
    for (int j = 0; j < ma.num; ++j) {
        if (a[j].re == 0.0 && a[j].im == 0.0) continue;
        s = s + a[j] * ma.mvec[j].field(cp, x, y);
    }
    // The factor turns the phase by 90 degrees: it exchanges the roles of real and imaginary part
    // in REP and IMP plots but leaves MOD and SQR values unchanged.
    if (cp == EZ || cp == HZ) s = I1 * s;
    return s;
}

// The plotted real value: the modulus for MOD and ORG alike.
double realise(Complex f, Afo foa)
{
    // For SZ the modulus drops the direction of the power flow, while REP keeps its sign.
    switch (foa) {
    case MOD:
    case ORG: return f.abs();
    case SQR: return f.sqabs();
    case REP: return f.re;
    case IMP: return f.im;
    default: return 0.0;
    }
}

// Amplitude-weighted plot bounds S_E, S_H, S_S.
void weightedbounds(const EIModeArray& ma, const Cvector& amp, double& se, double& sh, double& ss)
{
    // The sums assume that all modes peak at the same point and in phase, which bounds the
    // superposition from above by the triangle inequality. The amplitudes enter as given, without
    // z or the corrections, so all frames of a movie share one scale.
    se = sh = ss = 0.0;
    for (int i = 0; i < ma.num && i < amp.nel; ++i) {
        const EIMode& m = ma.mvec[i];
        const double a = amp(i).abs();
        se += a * std::fmax(std::fabs(m.minE), std::fabs(m.maxE));
        sh += a * std::fmax(std::fabs(m.minH), std::fabs(m.maxH));
        // Power grows with the square of the field, so the roots are added and the caller squares
        // the sum. Two modes of amplitude 1 with peak power 4 give ss = 2 + 2 = 4 and the bound
        // 16: doubled fields, four times the power of one mode.
        ss += a * std::sqrt(std::fmax(std::fabs(m.minS), std::fabs(m.maxS)));
    }
}

// Has to come before the first access to mvec[0], from which the callers take the geometry or the
// polarization.
void needmodes(const EIModeArray& ma, const char* fn)
{
    if (ma.num < 1) eimodeerror((std::string(fn) + ": empty mode set").c_str());
}

// A cross-section mesh of npx x npy points needs both counts at least 2.
void needmesh(int npx, int npy)
{
    // The mesh steps divide by npx - 1 and npy - 1, so a count of one would divide by zero.
    if (npx < 2) eimodeerror("field: npx <= 1");
    if (npy < 2) eimodeerror("field: npy <= 1");
    {
        // An empty string means that the mesh size is accepted; otherwise the string is the error
        // message itself.
        const std::string lm = meshlimit("field", npx, npy);
        if (!lm.empty()) eimodeerror(lm.c_str());
    }
}

// Length i of the numl section lengths from lbeg to lend; a single length is the midpoint.
double samplelength(int i, int numl, double lbeg, double lend)
{
    // Both ends are included: numl = 5 from 0 to 100 gives 0, 25, 50, 75, 100. The separate case
    // for one length avoids the division by zero; counts below one are rejected by the callers.
    return (numl == 1) ? 0.5 * (lbeg + lend) : lbeg + i * (lend - lbeg) / (numl - 1);
}

using eimdetail::cutext;

}  // namespace

// ---------------------------------------------------------------- field values

Complex EIModeArray::field(Cvector amp, Cvector pert, Fcomp cp, double x, double y, double z) const
{
    // The amplitudes are propagated anew on each call, so the mesh and line versions below are
    // cheaper for many points at one z.
    Transverse t;
    return superposed(*this, zamplitudes(*this, amp, pert, z), cp, x, y, t);
}

// Row index i runs along x and column index j along y, both including the edges of disp. Three
// points from 0 to 4 lie at 0, 2 and 4.
Dmatrix EIModeArray::field(Cvector amp, Cvector pert, double z, Rect disp, int npx, int npy, Fcomp cp,
                           Afo foa) const
{
    needmesh(npx, npy);
    // z is fixed for the whole mesh, so the exponentials are needed only once.
    const std::vector<Complex> a = zamplitudes(*this, amp, pert, z);
    Dmatrix f(npx, npy);
    Transverse t;
    for (int i = 0; i < npx; ++i) {
        const double x = disp.x0 + i * (disp.x1 - disp.x0) / (npx - 1);
        for (int j = 0; j < npy; ++j) {
            const double y = disp.y0 + j * (disp.y1 - disp.y0) / (npy - 1);
            f(i, j) = realise(superposed(*this, a, cp, x, y, t), foa);
        }
    }
    return f;
}

// Samples the straight line from (x0, y0) to (x1, y1) at nump equidistant points, both ends
// included; the line may have any direction.
Dvector EIModeArray::field(Cvector amp, Cvector pert, double z, Fcomp cp, Afo foa, int nump, double x0,
                           double y0, double x1, double y1) const
{
    if (nump < 2) eimodeerror("field: nump <= 1");
    const std::vector<Complex> a = zamplitudes(*this, amp, pert, z);
    Dvector f(nump);
    Transverse t;
    for (int k = 0; k < nump; ++k) {
        const double x = x0 + k * (x1 - x0) / (nump - 1);
        const double y = y0 + k * (y1 - y0) / (nump - 1);
        f(k) = realise(superposed(*this, a, cp, x, y, t), foa);
    }
    return f;
}

// ---------------------------------------------------------------- scripts

void EIModeArray::plot(Cvector amp, Cvector pert, double z, Fcomp cp, Afo foa, Rect disp, int npx, int npy,
                       char ext0, char ext1, char pltype) const
{
    needmodes(*this, "EIModeArray: plot");
    needmesh(npx, npy);
    const EIMode& m0 = mvec[0];
    char name[16];
    // Six single characters between "int" and ".m" make 11 characters plus the terminator, which
    // fits the 16 bytes.
    std::snprintf(name, sizeof name, "int%c%c%c%c%c%c.m", afochr(foa), fldchr(cp), cpchr(cp), ext0, ext1, pltype);
    std::fprintf(stderr, "%c%c(z=%g) >> %s\n", fldchr(cp), cpchr(cp), z, name);
    // Rounds z to one decimal for the contour label: 12.34 becomes floor(123.9) * 0.1 = 12.3.
    const double rz = std::floor(10.0 * z + 0.5) * 0.1;

    double se, sh, ss;
    weightedbounds(*this, amp, se, sh, ss);
    double minf = -1.0, maxf = 1.0;
    const char fc = fldchr(cp);
    // ss is on the scale of the root of the power, so SZ itself is bounded by ss squared and its
    // square by the fourth power. The imaginary part of the power is zero everywhere, and the
    // fixed range 0 to 1 keeps the limits distinct.
    if (fc == 'S') {
        switch (foa) {
        case MOD:
        case ORG:
        case REP: minf = 0.0; maxf = ss * ss; break;
        case SQR: minf = 0.0; maxf = ss * ss * ss * ss; break;
        case IMP: minf = 0.0; maxf = 1.0; break;
        default: break;
        }
    } else {
        const double s = (fc == 'H') ? sh : se;
        switch (foa) {
        case MOD: minf = 0.0; maxf = s; break;
        case SQR: minf = 0.0; maxf = s * s; break;
        case ORG:
        case REP:
        case IMP: minf = -s; maxf = s; break;
        default: break;
        }
    }

    FILE* dat = eimdetail::eimodeopen("EIModeArray: plot", name);
    mlout_title(dat, static_cast<const char*>(name), "VOZ interference field");
    // The title gets the full file name, so it is written before cutext works on name; the plot
    // and print calls further down take name as cutext leaves it.
    cutext(name);
    if (pltype == 'I') mlout_gengeoxy(dat, m0.st, disp);
    else mlout_geo(dat, m0.wg, minf, maxf);
    mlout_meshxy(dat, disp, npx, npy);
    // The field values follow the mesh they belong to and precede the plot commands that use them;
    // npx and npy must be the same in all three calls.
    mlout_fld(dat, npx, npy, cp, field(amp, pert, z, disp, npx, npy, cp, foa));
    switch (pltype) {
    case 'I':
        mlout_image(name, dat, cp, foa, minf, maxf);
        if (foa == MOD || foa == SQR) mlout_lincolormap(dat);
        else mlout_magcolormap(dat);
        break;
    case 'S': mlout_surface(name, dat, cp, foa); break;
    case 'C':
        mlout_contour(name, dat, cp, foa);
        mlout_annotatezpos(dat, rz);
        break;
    default: break;
    }
    mlout_print(dat, name, 'e');
    std::fclose(dat);
}

// Writes the SZ surface together with its sections along the lines that eimfancylines picks from
// the cross-section. Component and value type are fixed to SZ and ORG, hence the missing
// parameters.
void EIModeArray::fplot(Cvector amp, Cvector pert, double z, Rect disp, int npx, int npy, char ext0,
                        char ext1) const
{
    needmodes(*this, "EIModeArray: fplot");
    needmesh(npx, npy);
    const EIMode& m0 = mvec[0];
    const WgCrs& wg = m0.wg;
    char name[16];
    std::snprintf(name, sizeof name, "intfSz%c%cF.m", ext0, ext1);
    std::fprintf(stderr, "Sz(z=%g) >> %s\n", z, name);
    double se, sh, ss;
    weightedbounds(*this, amp, se, sh, ss);
    std::vector<int> numx, numy;
    eimdetail::eimlinecounts("EIModeArray: fplot", wg, disp, npx, npy, numx, numy);

    FILE* dat = eimdetail::eimodeopen("EIModeArray: fplot", name);
    mlout_title(dat, static_cast<const char*>(name), "VOZ interference field  :-)");
    cutext(name);
    // The SZ modulus is plotted, so the range starts at zero and ends at the squared root-scale
    // bound.
    mlout_geo(dat, wg, 0.0, ss * ss);
    mlout_meshxy(dat, disp, npx, npy);
    mlout_fld(dat, npx, npy, SZ, field(amp, pert, z, disp, npx, npy, SZ, ORG));

    int k = 0;
    // Each call evaluates the field along one line and writes it as a section labelled with two
    // characters taken from k. k is captured by reference, so after eimfancylines has run it holds
    // the number of sections, which mlout_fancy needs.
    auto line = [&](double xa, double ya, double xb, double yb, int num) {
        mlout_sec(dat, xa, ya, xb, yb, num, SZ, dig10(k), dig1(k), field(amp, pert, z, SZ, ORG, num, xa, ya, xb, yb));
        ++k;
    };
    eimdetail::eimfancylines(wg, disp, npx, npy, numx, numy, line);

    mlout_fancy(name, dat, SZ, k);
    mlout_print(dat, name, 'p');
    std::fclose(dat);
}

void EIModeArray::movie(Cvector amp, Cvector pert, Fcomp cp, Afo foa, Rect disp, int npx, int npy, char pltype,
                        int numz, double z0, double z1) const
{
    needmodes(*this, "EIModeArray: movie");
    needmesh(npx, npy);
    // Frames are told apart by two characters made from the index, so the indices must stay within
    // 0 to 99. A request for 250 frames is cut to 100, which then still span the whole range from
    // z0 to z1.
    if (numz > 99) numz = 100;
    // The lit surfaces of SZ for every letter but the three plot types, so that the
    // player finds the frames it runs.
    if (pltype != 'C' && pltype != 'I' && pltype != 'S') pltype = 'F';
    // fplot draws only this combination under a fixed name prefix. The player's base name is built
    // from foa and cp below, so both must be set to match whatever the caller passed.
    if (pltype == 'F') {
        foa = ORG;
        cp = SZ;
    }
    for (int i = 0; i < numz; ++i) {
        // Division by numz, not numz - 1, leaves out z1: four frames from 0 to 100 show 0, 25, 50
        // and 75. If the range is one period of the pattern, the repeated movie then does not show
        // the same frame twice in a row. With numz of zero or less the loop, and with it the
        // division, is skipped.
        const double z = z0 + i * (z1 - z0) / numz;
        if (pltype == 'F') fplot(amp, pert, z, disp, npx, npy, dig10(i), dig1(i));
        else plot(amp, pert, z, cp, foa, disp, npx, npy, dig10(i), dig1(i), pltype);
    }
    char name[16];
    std::snprintf(name, sizeof name, "int%c%c%cplM.m", afochr(foa), fldchr(cp), cpchr(cp));
    std::fprintf(stderr, ">> %s\n", name);
    FILE* dat = eimdetail::eimodeopen("EIModeArray: movie", name);
    mlout_title(dat, static_cast<const char*>(name), "VOZ interference field animation");
    char base[16];
    std::snprintf(base, sizeof base, "int%c%c%cpl%c", afochr(foa), fldchr(cp), cpchr(cp), pltype);
    mlout_play(dat, base, numz);
    std::fclose(dat);
}

// Image of the root of |SZ| over the y-z plane at fixed x; rows of the matrix follow y and columns
// follow z, with both ends of each range included.
void EIModeArray::prop(Cvector amp, Cvector pert, double x, double ybeg, double yend, int npy, double zbeg,
                       double zend, int npz, char ext0, char ext1) const
{
    needmodes(*this, "EIModeArray: prop");
    if (npy < 2) eimodeerror("prop: npy <= 1");
    if (npz < 2) eimodeerror("prop: npz <= 1");
    char name[16];
    std::snprintf(name, sizeof name, "propSz%c%cI.m", ext0, ext1);
    std::fprintf(stderr, "prop(z=%g -> %g) >> %s\n", zbeg, zend, name);
    double se, sh, ss;
    weightedbounds(*this, amp, se, sh, ss);

    FILE* dat = eimdetail::eimodeopen("EIModeArray: prop", name);
    mlout_title(dat, static_cast<const char*>(name), "VOZ interference field");
    cutext(name);
    // The image shows the root of the power, so the upper limit is ss and not ss squared as in the
    // SZ plots.
    mlout_geoyz(dat, mvec[0].wg, 0.0, ss);
    mlout_meshyz(dat, ybeg, yend, npy, zbeg, zend, npz);

    // The mode profiles once per y, the amplitudes once per z.
    std::vector<std::vector<Complex>> az(static_cast<std::size_t>(npz));
    // Each z sample keeps its own amplitude vector, which the loop below combines with the
    // profiles of every y.
    for (int k = 0; k < npz; ++k) az[k] = zamplitudes(*this, amp, pert, zbeg + k * (zend - zbeg) / (npz - 1));
    Dmatrix f(npy, npz);
    Transverse t;
    for (int i = 0; i < npy; ++i) {
        // The profiles stay in t for the whole inner loop. With 200 y and 500 z samples the mode
        // fields are evaluated at 200 points instead of 100000.
        t.eval(*this, x, ybeg + i * (yend - ybeg) / (npy - 1));
        // Interference of several modes can make SZ locally negative, and the root would then be
        // NaN without fabs.
        for (int k = 0; k < npz; ++k) f(i, k) = std::sqrt(std::fabs(t.sz(az[k])));
    }
    mlout_fld(dat, npy, npz, SZ, f);
    mlout_propimage(name, dat);
    mlout_print(dat, name, 'e');
    std::fclose(dat);
}

// ---------------------------------------------------------------- power transfer

double EIModeArray::pweight(const EIMode& imode, int m, const EIMode& omode) const
{
    // Overlap of the input mode with section mode m times the overlap of that mode with the output
    // mode. The length does not enter, so one set of weights serves any number of lengths; m must
    // be a valid index into mvec.
    const EIMode& md = mvec[m];
    return lscalprod(md, imode) * lscalprod(omode, md);
}

namespace {

// Squared modulus of the weighted sum of the mode phase factors at length l. Two modes with
// weights 0.5 each transfer 1 at l = 0 and 0 where their phases differ by pi, that is at l = pi
// divided by the difference of the propagation constants, when there is no gain or loss.
double transfer(const EIModeArray& ma, const std::vector<double>& w, const Cvector& pert, double l)
{
    Complex s(0.0);
    for (int m = 0; m < ma.num; ++m) {
        const Complex cb = ma.mvec[m].beta + entry(pert, m);
        s = s + w[m] * (expi(-cb.re * l) * std::exp(cb.im * l));
    }
    return s.sqabs();
}

// One weight per section mode, in the order of mvec, as transfer expects.
std::vector<double> weights(const EIModeArray& ma, const EIMode& imode, const EIMode& omode)
{
    std::vector<double> w(static_cast<std::size_t>(ma.num));
    for (int m = 0; m < ma.num; ++m) w[m] = ma.pweight(imode, m, omode);
    return w;
}

}  // namespace

// An empty mode set leaves the sum at zero, so the transferred power is 0 rather than an error.
double EIModeArray::iopower(const EIMode& imode, const EIMode& omode, Cvector pert, double l) const
{
    return transfer(*this, weights(*this, imode, omode), pert, l);
}

Dvector EIModeArray::iopower(const EIMode& imode, const EIMode& omode, Cvector pert, int numl, double lbeg,
                             double lend) const
{
    if (numl <= 0) eimodeerror("iopower: numl <= 0");
    // The overlaps are computed once ahead of the length scan; each further length costs only one
    // exponential sum.
    const std::vector<double> w = weights(*this, imode, omode);
    Dvector p(numl);
    for (int i = 0; i < numl; ++i) p(i) = transfer(*this, w, pert, samplelength(i, numl, lbeg, lend));
    return p;
}

void EIModeArray::writeiopower(const EIMode& imode, const EIMode& omode, Cvector pert, int numl, double lbeg,
                               double lend, char ext0, char ext1) const
{
    if (numl <= 0) eimodeerror("iopower: numl <= 0");
    // The file name takes its polarization character from the first mode, so the set is checked
    // before the name is built.
    needmodes(*this, "writeiopower");
    char name[16];
    std::snprintf(name, sizeof name, "t%cpow%c%c.xyf", polchr(mvec[0].pol), ext0, ext1);
    std::fprintf(stderr, "P(L = %g -> %g) >> %s\n", lbeg, lend, name);
    const Dvector p = iopower(imode, omode, pert, numl, lbeg, lend);
    FILE* dat = eimdetail::eimodeopen("EIModeArray: writeiopower", name);
    // samplelength is called with the same arguments as in iopower, which keeps each printed
    // length paired with its power value.
    for (int i = 0; i < numl; ++i) std::fprintf(dat, "%g %.10g\n", samplelength(i, numl, lbeg, lend), p(i));
    std::fclose(dat);
}

// Expands the input field at z = 0 in the section modes, propagates these amplitudes to z = l and
// expands the result in the output modes. Only forward amplitudes are formed, with no reflected
// part at either junction. The amplitudes and their powers are listed on stderr, and the y-z image
// joins the three regions.
void EIModeArray::ioprop(Cvector iamp, const EIModeArray& imodes, WgCrs iwg, const EIModeArray& omodes,
                         WgCrs owg, Cvector pert, double x, double l, double ybeg, double yend, int npy,
                         double zbeg, double zend, int npz, char ext0, char ext1) const
{
    if (zbeg >= zend) eimodeerror("ioprop: invalid z-range");
    needmodes(*this, "ioprop");
    if (npy < 2) eimodeerror("ioprop: npy <= 1");
    if (npz < 2) eimodeerror("ioprop: npz <= 1");
    char name[16];
    std::snprintf(name, sizeof name, "propSz%c%cI.m", ext0, ext1);
    std::fprintf(stderr, "ioprop(z=%g -> %g) >> %s\n", zbeg, zend, name);
    FILE* dat = eimdetail::eimodeopen("EIModeArray: ioprop", name);
    mlout_title(dat, static_cast<const char*>(name), "VOZ interference field");
    cutext(name);

    const int ni = imodes.num, ns = num, no = omodes.num;
    std::vector<Complex> ai(static_cast<std::size_t>(ni)), as(static_cast<std::size_t>(ns)),
        ao(static_cast<std::size_t>(no));
    for (int i = 0; i < ni; ++i) ai[i] = entry(iamp, i);
    double se, sh, maxf;
    // The third bound, on the root scale, becomes the upper limit of the image. It comes from the
    // input modes alone, as the section amplitudes are not known yet.
    weightedbounds(imodes, iamp, se, sh, maxf);
    mlout_iopropgeo(dat, iwg, mvec[0].wg, owg, l, 0.0, maxf);
    mlout_meshyz(dat, ybeg, yend, npy, zbeg, zend, npz);

    // The total adds the squared moduli of the single amplitudes, without cross terms between
    // modes.
    auto table = [](const char* lab, const std::vector<Complex>& a, const char* total) {
        double p = 0.0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            std::fprintf(stderr, "    %s_%d = %g + i %g,  |A|^2: %g\n", lab, static_cast<int>(i), a[i].re,
                         a[i].im, a[i].sqabs());
            p += a[i].sqabs();
        }
        std::fprintf(stderr, "   %s: %g\n", total, p);
    };
    table("A^I", ai, "total input power");
    for (int j = 0; j < ns; ++j) {
        Complex s(0.0);
        // Projects the whole input superposition on section mode j, so the phases of the input
        // amplitudes matter. A single input mode of amplitude 1 with overlaps 0.6 and 0.8 puts
        // 0.36 + 0.64 = 1 into the two section modes.
        for (int i = 0; i < ni; ++i) s = s + ai[i] * lscalprod(mvec[j], imodes.mvec[i]);
        as[j] = s;
    }
    table("A^II", as, "propagating power");
    Cvector sa(ns);
    // zamplitudes takes a Cvector; this copy holds the amplitudes at z = 0 and serves both the
    // output plane and all z samples inside the section.
    for (int j = 0; j < ns; ++j) sa(j) = as[j];
    // Includes the imaginary part of the corrections, so gain or loss in the section changes the
    // output power.
    const std::vector<Complex> asl = zamplitudes(*this, sa, pert, l);
    for (int k = 0; k < no; ++k) {
        Complex s(0.0);
        for (int j = 0; j < ns; ++j) s = s + asl[j] * lscalprod(omodes.mvec[k], mvec[j]);
        ao[k] = s;
    }
    table("A^III", ao, "total output power");

    // Section amplitudes at every z inside (0, l).
    std::vector<std::vector<Complex>> az(static_cast<std::size_t>(npz));
    for (int k = 0; k < npz; ++k) {
        const double z = zbeg + k * (zend - zbeg) / (npz - 1);
        // Samples outside the section keep an empty vector. The image loop has to use the same z
        // formula and the same limits, because sz would return zero for an empty vector.
        if (z > 0.0 && z < l) az[k] = zamplitudes(*this, sa, pert, z);
    }
    Dmatrix f(npy, npz);
    Transverse t;
    for (int i = 0; i < npy; ++i) {
        const double y = ybeg + i * (yend - ybeg) / (npy - 1);
        // Input and output profiles: sums of the mode powers, without interference.
        double in = 0.0, out = 0.0;
        // These sums do not depend on z, so the input and output regions appear as uniform stripes
        // along z.
        for (int q = 0; q < ni; ++q) in += ai[q].sqabs() * imodes.mvec[q].field(SZ, x, y);
        for (int q = 0; q < no; ++q) out += ao[q].sqabs() * omodes.mvec[q].field(SZ, x, y);
        t.eval(*this, x, y);
        for (int k = 0; k < npz; ++k) {
            const double z = zbeg + k * (zend - zbeg) / (npz - 1);
            // The junction planes count as outside the section. For l = 100 and eight samples from
            // -20 to 120, the values at -20 and 0 show the input, 20 to 80 the interference field,
            // 100 and 120 the output.
            if (z <= 0.0) f(i, k) = std::sqrt(in);
            else if (z >= l) f(i, k) = std::sqrt(out);
            else f(i, k) = std::sqrt(std::fabs(t.sz(az[k])));
        }
    }
    mlout_fld(dat, npy, npz, SZ, f);
    mlout_iopropimage(name, dat);
    mlout_print(dat, name, 'e');
    std::fclose(dat);
}

// Wraps the input mode into a set of one with amplitude 1, so the listed input power is 1 and the
// other powers read as fractions of it. The input cross-section is taken from the mode.
void EIModeArray::ioprop(const EIMode& imode, const EIModeArray& omodes, WgCrs owg, Cvector pert, double x,
                         double l, double ybeg, double yend, int npy, double zbeg, double zend, int npz,
                         char ext0, char ext1) const
{
    EIModeArray im;
    im.add(imode);
    Cvector a(1);
    a(0) = Complex(1.0, 0.0);
    ioprop(a, im, imode.wg, omodes, owg, pert, x, l, ybeg, yend, npy, zbeg, zend, npz, ext0, ext1);
}

// Wraps the output mode into a set of one in the same way and passes on to the version above,
// which ends in the general one; checks and drawing therefore exist only there.
void EIModeArray::ioprop(const EIMode& imode, const EIMode& omode, Cvector pert, double x, double l, double ybeg,
                         double yend, int npy, double zbeg, double zend, int npz, char ext0, char ext1) const
{
    EIModeArray om;
    om.add(omode);
    ioprop(imode, om, omode.wg, pert, x, l, ybeg, yend, npy, zbeg, zend, npz, ext0, ext1);
}

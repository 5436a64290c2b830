// Field evaluation, inputs, outgoing amplitudes, powers, local mode amplitudes and phase
// adjustment of a bidirectional field.

#include <cmath>
#include <cstdio>
#include <string>

#include "bep/bepfld.h"
#include "numerics/meshsample.h"
#include "numerics/physconst.h"

namespace {
// A mode that carries power along z: the scalar propagation type, or the vectorial one
// for a mode with an out-of-plane wavenumber.
inline bool propagating(const Mode& m)
{
    return (m.vM ? m.cVppt : m.ppt) == PROPAG;
}

[[noreturn]] void fail(const std::string& msg)
{
    bepfielderror(msg.c_str());
}

// An amplitude vector read entry by entry over the n modes of its segment must hold
// exactly one entry per mode.
void needlength(const Cvector& v, int n, const char* op)
{
    if (v.nel != n) fail(std::string(op) + ": amplitude vector dimensions");
}

const char* sidename(SBorder bdr)
{
    return bdr == SBLEFT ? "SBLEFT" : "SBRIGHT";
}

// The outer segment of port bdr of a structure of nz + 2 segments, and the directions of
// the waves that enter and leave through it: SBLEFT is segment 0, fed forward, emitting
// backward; SBRIGHT is segment nz + 1, fed backward, emitting forward. False for a border
// that is no port.
bool outerport(SBorder bdr, int nz, int& seg, Propdir& in, Propdir& out)
{
    if (bdr == SBLEFT) {
        seg = 0;
        in = FORW;
        out = BACK;
        return true;
    }
    if (bdr == SBRIGHT) {
        seg = nz + 1;
        in = BACK;
        out = FORW;
        return true;
    }
    return false;
}
}  // namespace

// ------------------------------------------------------------ field evaluation

void BepField::evalamps(int i, const Cvector*& fa, double& zf, const Cvector*& ba,
                        double& zb) const
{
    const int nz = s.nz;
    if (nz == -1) {
        fa = &afl[0];
        ba = &abl[0];
        zf = zb = 0.0;
    } else if (i == 0) {
        fa = &afr[0];
        ba = &abr[0];
        zf = zb = s.hz(0);
    } else if (i == nz + 1) {
        fa = &afl[nz + 1];
        ba = &abl[nz + 1];
        zf = zb = s.hz(nz);
    } else {
        fa = &afl[i];
        ba = &abr[i];
        zf = s.hz(i - 1);
        zb = s.hz(i);
    }
}

// A vector that was never set (empty) holds no waves: before the solver has run, the
// field of a discretised structure is that of its inputs alone.
namespace {
struct SegAmps {
    const Cvector* fa;
    const Cvector* ba;
    Cvector zero;
    SegAmps(const Cvector* f, const Cvector* b, int n) : fa(f), ba(b)
    {
        if (fa->nel == 0 || ba->nel == 0) {
            zero = Cvector(n);
            if (fa->nel == 0) fa = &zero;
            if (ba->nel == 0) ba = &zero;
        }
    }
};
}  // namespace

Complex BepField::field(Fcomp cp, double x, double z) const
{
    if (cleared() || nums != s.nz + 2) bepfielderror("field: structure mismatch");
    const int i = s.segidx(z);
    const Cvector *fa, *ba;
    double zf, zb;
    evalamps(i, fa, zf, ba, zb);
    const SegAmps a(fa, ba, marr[i].num);
    return marr[i].field(*a.fa, *a.ba, cp, x, z, zf, zb);
}

void BepField::emfield(double x, double z, Complex& ex, Complex& ey, Complex& ez,
                       Complex& hx, Complex& hy, Complex& hz) const
{
    if (cleared() || nums != s.nz + 2) bepfielderror("emfield: structure mismatch");
    const int i = s.segidx(z);
    const Cvector *fa, *ba;
    double zf, zb;
    evalamps(i, fa, zf, ba, zb);
    const SegAmps a(fa, ba, marr[i].num);
    marr[i].emfield(*a.fa, *a.ba, x, z, zf, zb, ex, ey, ez, hx, hy, hz);
}

double BepField::lfs(FSid id, double x, double z) const
{
    if (id < mE || id > mW) bepfielderror("lfs(z0, z1), FSid?");
    Complex ex, ey, ez, hx, hy, hz;
    emfield(x, z, ex, ey, ez, hx, hy, hz);
    // Energy density with the permittivity of the structure at (x, z).
    return fieldsum(id, ex, ey, ez, hx, hy, hz, [&] { return s.eps(x, z); });
}

double BepField::endens(double x, double z) const
{
    return lfs(mW, x, z);
}

// ------------------------------------------------------------ segment powers

namespace {
// Sum of |a_k|^2 over the modes k of ma that carry power (and, when guided is set, are
// guided; when pol is not null, have polarisation *pol). An empty vector holds no waves.
double powersum(const ModeArray& ma, const Cvector& a, const Polarization* pol, bool guided)
{
    if (a.nel == 0) return 0.0;
    needlength(a, ma.num, "dir_power");
    double p = 0.0;
    for (int k = 0; k < ma.num; ++k) {
        const Mode& m = ma(k);
        if (!propagating(m)) continue;
        if (guided && !(m.npcB > 0.0)) continue;
        if (pol != nullptr && m.pol != *pol) continue;
        p += a.m[k].sqabs();
    }
    return p;
}
}  // namespace

// The vectors summed are those that field evaluation reads: the forward or backward
// waves of segment seg. direrr is the message for a direction other than FORW or BACK.
double BepField::segpower(int seg, Propdir dir, const Polarization* pol, bool guided,
                          const char* direrr) const
{
    if (dir != FORW && dir != BACK) bepfielderror(direrr);
    if (cleared() || nums != s.nz + 2)
        bepfielderror(guided ? "dir_guided_power: structure mismatch"
                             : "dir_power: structure mismatch");
    seg = seg < 0 ? 0 : (seg > s.nz + 1 ? s.nz + 1 : seg);
    const Cvector *fa, *ba;
    double zf, zb;
    evalamps(seg, fa, zf, ba, zb);
    return powersum(marr[seg], dir == FORW ? *fa : *ba, pol, guided);
}

double BepField::dir_power(int seg, Propdir dir) const
{
    return segpower(seg, dir, nullptr, false, BF_vM ? "dir_power, vM: dir" : "dir_power: dir");
}

double BepField::dir_power(int seg, Polarization pol, Propdir dir) const
{
    if (BF_vM == 0) return dir_power(seg, dir);
    return segpower(seg, dir, &pol, false, "dir_power, pol: dir");
}

double BepField::dir_guided_power(int seg, Propdir dir) const
{
    return segpower(seg, dir, nullptr, true,
                    BF_vM ? "cVdir_guided_power: dir" : "dir_guided_power: dir");
}

double BepField::dir_guided_power(int seg, Polarization pol, Propdir dir) const
{
    if (BF_vM == 0) return dir_guided_power(seg, dir);
    return segpower(seg, dir, &pol, true, "dir_guided_power, pol: dir");
}

// ------------------------------------------------------------ inputs

namespace {
// The incoming vector of a port, with one entry per mode of the port segment (an unset,
// empty vector counts as zero amplitudes).
Cvector incoming(const BepField& f, SBorder bdr)
{
    const int seg = (bdr == SBLEFT) ? 0 : f.s.nz + 1;
    Cvector v = (bdr == SBLEFT) ? f.f(0, SBRIGHT) : f.b(seg, SBLEFT);
    const int n = f(seg).num;
    if (v.nel == 0) return Cvector(n);
    if (v.nel != n) fail(std::string("input: dimensions, ") + sidename(bdr));
    return v;
}

void store(BepField& f, SBorder bdr, const Cvector& v)
{
    if (bdr == SBLEFT)
        f.setf(0, SBRIGHT, v);
    else
        f.setb(f.s.nz + 1, SBLEFT, v);
}
}  // namespace

void BepField::input(SBorder bdr, Complex A, const Mode& m)
{
    if (!propagating(m)) bepfielderror("input, EVANESC mode");
    if (bdr != SBLEFT && bdr != SBRIGHT) return;
    Cvector v = incoming(*this, bdr);
    const ModeArray& ma = (*this)(bdr == SBLEFT ? 0 : s.nz + 1);
    for (int i = 0; i < ma.num; ++i) {
        if (!propagating(ma(i))) continue;
        // Projection of the forward (backward) field of m onto mode i; the backward
        // self-overlap of a unit-power mode is -1.
        if (bdr == SBLEFT)
            v.m[i] += A * overlap(ma(i), FORW, m, FORW);
        else
            v.m[i] -= A * overlap(ma(i), BACK, m, BACK);
    }
    store(*this, bdr, v);
}

void BepField::input(SBorder bdr, Complex A, int o)
{
    if (bdr != SBLEFT && bdr != SBRIGHT) return;
    Cvector v = incoming(*this, bdr);
    const ModeArray& ma = (*this)(bdr == SBLEFT ? 0 : s.nz + 1);
    if (o < 0 || o >= v.nel) fail(std::string("input: order, ") + sidename(bdr));
    if (!propagating(ma(o))) fail(std::string("input, EVANESC mode, ") + sidename(bdr));
    v.m[o] += A;
    store(*this, bdr, v);
}

void BepField::input(SBorder bdr, const Gaussianbeam& gb, Complex A)
{
    if (bdr != SBLEFT && bdr != SBRIGHT) return;
    // The beam's unit-power amplitude goes as 1/sqrt(w): a beam without width has none.
    if (!(gb.w > 0.0) || !std::isfinite(gb.w)) bepfielderror("input: Gaussian beam width not positive");
    Cvector v = incoming(*this, bdr);
    const ModeArray& ma = (*this)(bdr == SBLEFT ? 0 : s.nz + 1);
    for (int i = 0; i < ma.num; ++i) {
        if (!propagating(ma(i))) continue;
        if (bdr == SBLEFT)
            v.m[i] += A * ma(i).overlap(gb, FORW);
        else
            v.m[i] -= A * ma(i).overlap(gb, BACK);
    }
    store(*this, bdr, v);
}

void BepField::input(SBorder bdr, const Gaussianbeam& gb)
{
    input(bdr, gb, Complex(1.0));
}

// ------------------------------------------------------------ amplitudes at the ports

// The outgoing waves of a port as field evaluation reads them: the backward waves of
// segment 0 (SBLEFT) or the forward waves of segment nz+1 (SBRIGHT), with their reference
// position in *zr when zr is not null.
const Cvector& BepField::outamps(SBorder bdr, double* zr) const
{
    const int seg = (bdr == SBLEFT) ? 0 : s.nz + 1;
    const Cvector *fa, *ba;
    double zf, zb;
    evalamps(seg, fa, zf, ba, zb);
    const Cvector& a = (bdr == SBLEFT) ? *ba : *fa;
    needlength(a, marr[seg].num, "Aout");
    if (zr != nullptr) *zr = (bdr == SBLEFT) ? zb : zf;
    return a;
}

Complex BepField::Aout(SBorder bdr, const Mode& m) const
{
    if (BF_vM == 0) {
        if (m.ppt != PROPAG) bepfielderror("Aout, EVANESC mode");
    } else {
        if (m.vM == 0) bepfielderror("Aout, vM, m: vM = 0");
        if (m.cVppt != PROPAG) bepfielderror("Aout, vM, m: EVANESC mode");
    }
    if (bdr != SBLEFT && bdr != SBRIGHT) return Complex(0.0);
    if (cleared() || nums != s.nz + 2) bepfielderror("Aout: structure mismatch");
    const int seg = (bdr == SBLEFT) ? 0 : s.nz + 1;
    const ModeArray& ma = marr[seg];
    const Cvector& a = outamps(bdr, nullptr);
    const Propdir d = (bdr == SBLEFT) ? BACK : FORW;
    Complex sum(0.0);
    for (int i = 0; i < ma.num; ++i)
        if (propagating(ma(i))) sum += a.m[i] * overlap(m, d, ma(i), d);
    // Scalar: the backward self-overlap of m is -m.power(); vectorial: divide by the
    // complex self-overlap in the direction of the outgoing waves.
    if (BF_vM == 0) return (bdr == SBLEFT) ? -sum / m.power() : sum / m.power();
    return sum / overlap(m, d, m, d);
}

Complex BepField::Aout(SBorder bdr, int o) const
{
    if (BF_vM != 0) bepfielderror("Aout, o: BF_vM");
    if (bdr != SBLEFT && bdr != SBRIGHT) return Complex(0.0);
    if (cleared() || nums != s.nz + 2) bepfielderror("Aout: structure mismatch");
    const int seg = (bdr == SBLEFT) ? 0 : s.nz + 1;
    if (o < 0 || o >= marr[seg].num)
        bepfielderror(bdr == SBLEFT ? "Aout: order, LEFT" : "Aout: order, RIGHT");
    return outamps(bdr, nullptr).m[o];
}

namespace {
// Index of the vectorial mode of polarisation pol and order o in the port set ma, with
// the tests of the polarisation-resolved amplitudes; op is "Ain" or "Aout".
int vmodeindex(const ModeArray& ma, SBorder bdr, Polarization pol, int o, const char* op)
{
    const std::string pre = std::string(op) + ", pol, o, p; ";
    const std::string side = (bdr == SBLEFT) ? "LEFT: " : "RIGHT: ";
    const int n = ma.num;
    if (n % 2 != 0) fail(pre + "confused");
    const int h = n / 2;
    if (o < 0 || o >= h) fail(pre + side + "val o");
    const int t = (pol == TE) ? o : o + h;
    if (ma(t).pol != pol) fail(pre + side + "pol");
    if (ma(t).ord != o) fail(pre + side + "ord");
    return t;
}
}  // namespace

// Reference positions of the ports: hz[0] and hz[nz]; z = 0 for a single segment.
Complex BepField::Ain(SBorder bdr, Polarization pol, int o, double p) const
{
    if (BF_vM == 0) bepfielderror("Ain, vM = 0, pol, pos: not implemented");
    if (bdr != SBLEFT && bdr != SBRIGHT) return Complex(0.0);
    if (cleared() || nums != s.nz + 2) bepfielderror("Ain: structure mismatch");
    const int seg = (bdr == SBLEFT) ? 0 : s.nz + 1;
    const ModeArray& ma = marr[seg];
    const int t = vmodeindex(ma, bdr, pol, o, "Ain");
    const Cvector& a = (bdr == SBLEFT) ? afr[0] : abl[seg];
    needlength(a, ma.num, "Ain");
    const double zr = (s.nz < 0) ? 0.0 : s.hz(bdr == SBLEFT ? 0 : s.nz);
    return a.m[t] * ma(t).efac(bdr == SBLEFT ? FORW : BACK, p - zr);
}

Complex BepField::Aout(SBorder bdr, Polarization pol, int o, double p) const
{
    if (BF_vM == 0) bepfielderror("Aout, vM = 0, pol, pos: not implemented");
    if (bdr != SBLEFT && bdr != SBRIGHT) return Complex(0.0);
    if (cleared() || nums != s.nz + 2) bepfielderror("Aout: structure mismatch");
    const int seg = (bdr == SBLEFT) ? 0 : s.nz + 1;
    const ModeArray& ma = marr[seg];
    const int t = vmodeindex(ma, bdr, pol, o, "Aout");
    if (ma(t).cVppt != PROPAG) return Complex(0.0);
    double zr;
    const Cvector& a = outamps(bdr, &zr);
    return a.m[t] * ma(t).efac(bdr == SBLEFT ? BACK : FORW, p - zr);
}

Complex BepField::Aout(SBorder bdr, Polarization pol, int o) const
{
    if (BF_vM == 0) bepfielderror("Aout, vM = 0, pol: not implemented");
    if (bdr != SBLEFT && bdr != SBRIGHT) return Complex(0.0);
    const double zr = (s.nz < 0) ? 0.0 : s.hz(bdr == SBLEFT ? 0 : s.nz);
    return Aout(bdr, pol, o, zr);
}

// ------------------------------------------------------------ powers at the ports

double BepField::Pin(SBorder bdr) const
{
    int seg;
    Propdir in, out;
    return outerport(bdr, s.nz, seg, in, out) ? dir_power(seg, in) : 0.0;
}

double BepField::Pout(SBorder bdr) const
{
    int seg;
    Propdir in, out;
    return outerport(bdr, s.nz, seg, in, out) ? dir_power(seg, out) : 0.0;
}

double BepField::Pout(SBorder bdr, Polarization pol) const
{
    int seg;
    Propdir in, out;
    return outerport(bdr, s.nz, seg, in, out) ? dir_power(seg, pol, out) : 0.0;
}

double BepField::Pgout(SBorder bdr) const
{
    int seg;
    Propdir in, out;
    return outerport(bdr, s.nz, seg, in, out) ? dir_guided_power(seg, out) : 0.0;
}

double BepField::Pgout(SBorder bdr, Polarization pol) const
{
    int seg;
    Propdir in, out;
    return outerport(bdr, s.nz, seg, in, out) ? dir_guided_power(seg, pol, out) : 0.0;
}

double BepField::Pout(SBorder bdr, const Mode& m) const
{
    if (bdr != SBLEFT && bdr != SBRIGHT) return 0.0;
    return Aout(bdr, m).sqabs();
}

double BepField::Pout(SBorder bdr, int o) const
{
    if (bdr != SBLEFT && bdr != SBRIGHT) return 0.0;
    return Aout(bdr, o).sqabs();
}

double BepField::Pout(SBorder bdr, Polarization pol, int o) const
{
    if (bdr != SBLEFT && bdr != SBRIGHT) return 0.0;
    return Aout(bdr, pol, o).sqabs();
}

// ------------------------------------------------------------ local mode amplitudes

Complex BepField::locModAmp(double z, const Mode& m, Propdir dir) const
{
    if (BF_vM != 0) bepfielderror("locModAmp: vM not implemented");
    if (cleared() || nums != s.nz + 2) bepfielderror("locModAmp: structure mismatch");
    const int i = s.segidx(z);
    const ModeArray& ma = marr[i];
    const Cvector *fa, *ba;
    double zf, zb;
    evalamps(i, fa, zf, ba, zb);
    needlength(*fa, ma.num, "locModAmp");
    needlength(*ba, ma.num, "locModAmp");
    Complex sum(0.0);
    for (int k = 0; k < ma.num; ++k) {
        const Mode& mk = ma(k);
        sum += mk.efac(FORW, z - zf) * overlap(m, dir, mk, FORW) * fa->m[k];
        sum += mk.efac(BACK, z - zb) * overlap(m, dir, mk, BACK) * ba->m[k];
    }
    // The self-overlap of m is m.power() forward and -m.power() backward.
    const double norm = (dir == BACK) ? -m.power() : m.power();
    return sum / norm;
}

double BepField::locModPow(double z, const Mode& m, Propdir dir) const
{
    if (BF_vM != 0) bepfielderror("locModPow: vM not implemented");
    return locModAmp(z, m, dir).sqabs() * m.power();
}

// ------------------------------------------------------------ phase adjustment

void BepField::adjustphase(double phi)
{
    if (cleared()) bepfielderror("adjustphase: SegWgStruct cleared");
    const Complex e(std::cos(phi), std::sin(phi));
    for (int i = 0; i < nums; ++i) {
        afl[i].multeq(e);
        afr[i].multeq(e);
        abl[i].multeq(e);
        abr[i].multeq(e);
    }
}

void BepField::adjustphase(double x, double z)
{
    if (cleared() || nums != s.nz + 2) bepfielderror("adjustphase: structure mismatch");
    const int i = s.segidx(z);
    if (marr[i].num == 0) return;
    const Fcomp cp = principalcomp(marr[i](0).pol);
    adjustphase(-field(cp, x, z).arg());
}

void BepField::adjustphase(int numx, int numz)
{
    if (cleared() || nums != s.nz + 2) bepfielderror("adjustphase: structure mismatch");
    if (marr[0].num == 0) return;
    const Fcomp cp = principalcomp(marr[0](0).pol);
    {
        const std::string lm = meshlimit("adjustphase", numx + 1LL, numz + 1LL);
        if (!lm.empty()) bepfielderror(lm.c_str());
    }
    Interval wx, wz;
    s.defaultwindow(wx, wz);
    double xm, zm;
    maxsqmesh([this, cp](double x, double z) { return field(cp, x, z); }, wx.x0, wx.x1, numx,
              wz.x0, wz.x1, numz, xm, zm);
    adjustphase(-field(cp, xm, zm).arg());
}

void BepField::adjustphase()
{
    Interval wx, wz;
    s.defaultwindow(wx, wz);
    const double lx = wx.x1 - wx.x0, lz = wz.x1 - wz.x0;
    // A structure some 1e9 times longer than wide would need more mesh points along z
    // than an int counts.
    double nx, nz;
    if (!phaserefmesh(lx, lz, nx, nz)) {
        char msg[200];
        std::snprintf(msg, sizeof msg,
                      "adjustphase: default window of %g um by %g um needs a mesh of %g by %g "
                      "points, more than an int counts; give numx, numz",
                      lx, lz, nx, nz);
        bepfielderror(msg);
    }
    adjustphase(static_cast<int>(nx), static_cast<int>(nz));
}

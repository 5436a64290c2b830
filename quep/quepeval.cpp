// Quadridirectional field: evaluation, sampling and phase adjustment.
//
// The total field is h at (x, z) plus v at the swapped point (z, x). v lives in a frame
// whose "z" is the structure's x and whose "x" is the structure's z; its components map
// back onto the structure's frame as
//   scalar:     EX = -vEZ, EY = +vEY, EZ = -vEX, HX = -vHZ, HY = +vHY, HZ = -vHX,
//   vectorial:  EX = -vEZ, EY = -vEY, EZ = -vEX, HX = +vHZ, HY = +vHY, HZ = +vHX,
// the signs for which the sum satisfies the curl equations -i omega mu0 H = curl E and
// i omega eps0 eps E = curl H (time factor exp(i omega t)) in the structure's frame.

#include <cmath>
#include <cstdio>

#include "numerics/meshsample.h"
#include "numerics/physconst.h"
#include "quep/quepfld.h"

Complex QuepField::field(Fcomp cp, double x, double z) const
{
    const bool vec = QF_vM != 0;
    switch (cp) {
    case EX: return h.field(EX, x, z) - v.field(EZ, z, x);
    case EY: return vec ? h.field(EY, x, z) - v.field(EY, z, x) : h.field(EY, x, z) + v.field(EY, z, x);
    case EZ: return h.field(EZ, x, z) - v.field(EX, z, x);
    case HX: return vec ? h.field(HX, x, z) + v.field(HZ, z, x) : h.field(HX, x, z) - v.field(HZ, z, x);
    case HY: return h.field(HY, x, z) + v.field(HY, z, x);
    case HZ: return vec ? h.field(HZ, x, z) + v.field(HX, z, x) : h.field(HZ, x, z) - v.field(HX, z, x);
    case SX: {
        const Complex ey = field(EY, x, z), hz = field(HZ, x, z);
        const Complex ez = field(EZ, x, z), hy = field(HY, x, z);
        return Complex(0.5 * (ey * hz.conj() - ez * hy.conj()).re);
    }
    case SY: {
        const Complex ez = field(EZ, x, z), hx = field(HX, x, z);
        const Complex ex = field(EX, x, z), hz = field(HZ, x, z);
        return Complex(0.5 * (ez * hx.conj() - ex * hz.conj()).re);
    }
    case SZ: {
        const Complex ex = field(EX, x, z), hy = field(HY, x, z);
        const Complex ey = field(EY, x, z), hx = field(HX, x, z);
        return Complex(0.5 * (ex * hy.conj() - ey * hx.conj()).re);
    }
    default: return Complex(0.0);
    }
}

void QuepField::fieldcomps(double x, double z, Complex f[6]) const
{
    Complex vex, vey, vez, vhx, vhy, vhz;
    h.emfield(x, z, f[0], f[1], f[2], f[3], f[4], f[5]);
    v.emfield(z, x, vex, vey, vez, vhx, vhy, vhz);
    f[0] = f[0] - vez;
    f[2] = f[2] - vex;
    f[4] = f[4] + vhy;
    if (QF_vM != 0) {
        f[1] = f[1] - vey;
        f[3] = f[3] + vhz;
        f[5] = f[5] + vhx;
    } else {
        f[1] = f[1] + vey;
        f[3] = f[3] - vhz;
        f[5] = f[5] - vhx;
    }
}

void QuepField::emfield(double x, double z, Complex& ex, Complex& ey, Complex& ez, Complex& hx,
                        Complex& hy, Complex& hz) const
{
    if (QF_vM != 0) quepfielderror("emfield: vM not yet implemented");
    Complex f[6];
    fieldcomps(x, z, f);
    ex = f[0];
    ey = f[1];
    ez = f[2];
    hx = f[3];
    hy = f[4];
    hz = f[5];
}

double QuepField::lfs(FSid id, double x, double z) const
{
    if (static_cast<unsigned>(id) > static_cast<unsigned>(mW)) quepfielderror("lfs, FSid?");
    // Energy density with the permittivity of the structure of h at (x, z).
    return fieldsum(id, field(EX, x, z), field(EY, x, z), field(EZ, x, z), field(HX, x, z),
                    field(HY, x, z), field(HZ, x, z), [&] { return h.s(h.s.segidx(z)).eps(x); });
}

double QuepField::endens(double x, double z) const
{
    return lfs(mW, x, z);
}

// ---------------------------------------------------------------- sampling

Cmatrix QuepField::field(Fcomp cp, Interval dwx, int npx, Interval dwz, int npz) const
{
    if (npx < 2 || npz < 2) quepfielderror("discretized field: npx, npz");
    {
        const std::string lm = meshlimit("discretized field", npx, npz);
        if (!lm.empty()) quepfielderror(lm.c_str());
    }
    return samplemesh([&](double x, double z) { return field(cp, x, z); }, dwx.x0, dwx.x1, npx,
                      dwz.x0, dwz.x1, npz);
}

Dmatrix QuepField::field(Fcomp cp, Afo foa, Interval dwx, int npx, Interval dwz, int npz) const
{
    return realize(field(cp, dwx, npx, dwz, npz), foa);
}

Cvector QuepField::field(Fcomp cp, double x0, double z0, double x1, double z1, int np) const
{
    if (np < 2) quepfielderror("discretized field: np");
    {
        const std::string lm = meshlimit("discretized field", np, 1);
        if (!lm.empty()) quepfielderror(lm.c_str());
    }
    return sampleline([&](double x, double z) { return field(cp, x, z); }, x0, z0, x1, z1, np);
}

Dvector QuepField::field(Fcomp cp, Afo foa, double x0, double z0, double x1, double z1,
                         int np) const
{
    return realize(field(cp, x0, z0, x1, z1, np), foa);
}

// ---------------------------------------------------------------- phase adjustment

void QuepField::adjustphase(double phi)
{
    h.adjustphase(phi);
    v.adjustphase(phi);
}

void QuepField::adjustphase(Fcomp cp, double x, double z)
{
    const double phi = field(cp, x, z).arg();
    adjustphase(-phi);
}

void QuepField::adjustphase(double x, double z)
{
    if (QF_vM != 0) quepfielderror("adjustphase, vM: specify a component");
    adjustphase(principalcomp(QF_pol), x, z);
}

void QuepField::adjustphase(Fcomp cp, int numx, int numz)
{
    // The phase reference is the strongest point of cp on the mesh over the window.
    {
        const std::string lm = meshlimit("adjustphase", numx + 1LL, numz + 1LL);
        if (!lm.empty()) quepfielderror(lm.c_str());
    }
    double xm, zm;
    maxsqmesh([&](double x, double z) { return field(cp, x, z); }, cwx.x0, cwx.x1, numx, cwz.x0,
              cwz.x1, numz, xm, zm);
    adjustphase(cp, xm, zm);
}

void QuepField::adjustphase(int numx, int numz)
{
    if (QF_vM != 0) quepfielderror("adjustphase, vM: specify a component");
    adjustphase(principalcomp(QF_pol), numx, numz);
}

void QuepField::adjustphase(Fcomp cp)
{
    // About 2500 mesh cells of roughly equal size along x and z. A window without extent,
    // or one so elongated that the mesh would need more points than an int counts, has no
    // such mesh.
    const double lx = cwx.len(), lz = cwz.len();
    double nx, nz;
    if (!phaserefmesh(lx, lz, nx, nz)) {
        char msg[200];
        std::snprintf(msg, sizeof msg,
                      "adjustphase: window of %g um by %g um has no mesh of about 2500 points; "
                      "give numx, numz",
                      lx, lz);
        quepfielderror(msg);
    }
    adjustphase(cp, static_cast<int>(nx), static_cast<int>(nz));
}

void QuepField::adjustphase()
{
    if (QF_vM != 0) quepfielderror("adjustphase, vM: specify a component");
    adjustphase(principalcomp(QF_pol));
}

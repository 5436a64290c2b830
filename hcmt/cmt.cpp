// The coupled mode unit's error exit and tuning value, its small enumerations, and the
// integration segments over which the circuit integrates products of basis fields.

#include "hcmt/cmt.h"

#include <algorithm>
#include <cmath>

#include "numerics/error.h"

const double MCROP = 0.001;

void cmterror(const char* msg)
{
    fatalexit("\ncmt: %s.\n", msg);
}

FKcp fcomp2fkcp(Fcomp cp)
{
    switch (cp) {
    case EX: return fcEx;
    case EY: return fcEy;
    case EZ: return fcEz;
    case HX: return fcHx;
    case HY: return fcHy;
    case HZ: return fcHz;
    default: cmterror("fcomp2fkcp: cp");
    }
}

Fcomp fkcp2fcomp(FKcp cp)
{
    switch (cp) {
    case fcEy: return EY;
    case fcHx: return HX;
    case fcHz: return HZ;
    case fcHy: return HY;
    case fcEx: return EX;
    case fcEz: return EZ;
    default: cmterror("fkcp2fcomp: cp");
    }
}

void hcmtbftchr(HcmtBft t, char& c0, char& c1, char& c2)
{
    static const char names[7][4] = {"MHF", "MHB", "MVU", "MVD", "SRC", "GBM", "RES"};
    if (t < MHF || t > RES) return;
    c0 = names[t][0];
    c1 = names[t][1];
    c2 = names[t][2];
}

// ---------------------------------------------------------------- integration segments

void Isegment::set_za_zb_al(Interval cwx, Interval cwz)
{
    cwx0 = cwx.x0;
    cwx1 = cwx.x1;
    cwz0 = cwz.x0;
    cwz1 = cwz.x1;
    cal = std::cos(alpha);
    sal = std::sin(alpha);
    if (std::fabs(cal) < 1e-8) {
        // The axis runs along x: the strip lines run along z over the whole window.
        za = cwz0;
        zb = cwz1;
        return;
    }
    // z where the line s = c crosses x = X.
    auto zcross = [this](double c, double X) { return (c * sal + x0 - X) * sal / cal + c * cal + z0; };
    const double c[4] = {zcross(sa, cwx0), zcross(sa, cwx1), zcross(sb, cwx0), zcross(sb, cwx1)};
    double lo = c[0], hi = c[0];
    for (int i = 1; i < 4; ++i) {
        lo = std::min(lo, c[i]);
        hi = std::max(hi, c[i]);
    }
    za = std::max(lo, cwz0);
    zb = std::min(hi, cwz1);
}

namespace {

// x of one boundary at z: kind bt with constant or centre (cx, cz), radius r, half sg.
inline double circlex(double cx, double cz, double r, double sg, double z)
{
    const double d = z - cz;
    return cx + sg * std::sqrt(std::fabs(r * r - d * d));
}

// x at z on the strip line s = c of a straight-line segment g (its axis not along x).
inline double stlx(const Isegment& g, double c, double z)
{
    return g.x0 + c * g.sal + (c * g.cal + g.z0 - z) * g.cal / g.sal;
}

}  // namespace

double Isegment::lbxpos(double z) const
{
    switch (lbt) {
    case CST: return lbcx;
    case CRV: return circlex(lbcx, lbcz, lbr, lbsg, z);
    case STL: {
        if (std::fabs(sal) < 1e-8) return cwx0;
        const double xa = stlx(*this, sa, z), xb = stlx(*this, sb, z);
        return std::min(std::max(cwx0, std::min(xa, xb)), cwx1);
    }
    default: return 0.0;
    }
}

double Isegment::ubxpos(double z) const
{
    switch (ubt) {
    case CST: return ubcx;
    case CRV: return circlex(ubcx, ubcz, ubr, ubsg, z);
    case STL: {
        if (std::fabs(sal) < 1e-8) return cwx1;
        const double xa = stlx(*this, sa, z), xb = stlx(*this, sb, z);
        return std::max(std::min(cwx1, std::max(xa, xb)), cwx0);
    }
    default: return 0.0;
    }
}

void Isegment::write(FILE* dat) const
{
    std::fprintf(dat, "[za, zb] = [%g, %g]\n", za, zb);
    switch (lbt) {
    case CST: std::fprintf(dat, "lb: CST, x = %g\n", lbcx); break;
    case CRV:
        std::fprintf(dat, "lb: CRV, r = %g, sg = %g\n", lbr, lbsg);
        std::fprintf(dat, "    xs = %g, zs = %g\n", lbcx, lbcz);
        break;
    case STL:
        std::fprintf(dat, "lb: STL, sa = %g, sb = %g\n", sa, sb);
        std::fprintf(dat, "    x0 = %g, z0 = %g, al = %g\n", x0, z0, alpha);
        break;
    default: break;
    }
    switch (ubt) {
    case CST: std::fprintf(dat, "ub: CST, x = %g\n", ubcx); break;
    case CRV:
        std::fprintf(dat, "ub: CRV, r = %g, sg = %g\n", ubr, ubsg);
        std::fprintf(dat, "    xs = %g, zs = %g\n", ubcx, ubcz);
        break;
    case STL: std::fprintf(dat, "ub: STL\n"); break;
    default: break;
    }
}

void Isegment::plot(FILE* dat, const char* s) const
{
    double pz[203], px[203];
    int n = 0;
    for (int i = 0; i <= 100; ++i) {
        pz[n] = za + 0.01 * i * (zb - za);
        px[n++] = lbxpos(za + 0.01 * i * (zb - za));
    }
    for (int i = 100; i >= 0; --i) {
        pz[n] = za + 0.01 * i * (zb - za);
        px[n++] = ubxpos(za + 0.01 * i * (zb - za));
    }
    pz[n] = za;
    px[n++] = lbxpos(za);
    std::fprintf(dat, "plot([ ");
    for (int i = 0; i < n; ++i) std::fprintf(dat, "%g ", pz[i]);
    std::fprintf(dat, " ], [ ");
    for (int i = 0; i < n; ++i) std::fprintf(dat, "%g ", px[i]);
    std::fprintf(dat, " ], '%s');\n", s);
}

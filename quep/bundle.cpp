// Beam bundles: a Gaussian beam of finite width along y as a sum of oblique
// quadridirectional problems over the out-of-plane wavenumber ky.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "numerics/physconst.h"
#include "quep/bundle.h"
#include "slab/vosko.h"
#include "structure/segwg.h"

Bundle::Bundle(SegWgStruct rc, CBorder bdr, Polarization p, int o, double t, double w,
               double fcy, double fcz, int na, double dtlev, Interval wx, int Mx, Interval wz,
               int Mz)
{
    setup(rc, bdr, p, o, t, w, fcy, fcz, na, dtlev, wx, Mx, wz, Mz);
}

Bundle::Bundle(Circuit rc, CBorder bdr, Polarization p, int o, double t, double w, double fcy,
               double fcz, int na, double dtlev, Interval wx, int Mx, Interval wz, int Mz)
{
    setup(SegWgStruct(rc), bdr, p, o, t, w, fcy, fcz, na, dtlev, wx, Mx, wz, Mz);
}

void Bundle::setup(const SegWgStruct& rc, CBorder bdr, Polarization p, int o, double t,
                   double w, double fcy, double fcz, int na, double dtlev, Interval wx, int Mx,
                   Interval wz, int Mz)
{
    str = rc;
    if (bdr != LEFT) bundleerror("Bundle::Bundle(): bdr !=  LEFT not yet implemented");
    entry = LEFT;
    pol = p;
    ord = o;
    Nky = na;
    theta0 = t;
    y0 = fcy;
    z0 = fcz;
    cwx = wx;
    nmx = Mx;
    cwz = wz;
    nmz = Mz;
    bhw = 0.5 * w;
    // At dtlev 1 the range would be empty (every weight 0, no input power); at 0 or
    // below it is unbounded, which the spectral range test below refuses.
    if (!(dtlev < 1.0)) bundleerror("Bundle::Bundle(): dtlev outside (0, 1)");
    // Gaussian spectrum exp(-(ky - ky0)^2 / Wky^2), cut where it has fallen to dtlev.
    Wky = 2.0 / bhw;
    Dky = std::sqrt(-std::log(dtlev)) * Wky;
    k0 = TWOPI / str(0).lambda;
    ky = 0.0;
    Pin = 0.0;
    nrej = 0;
    nthr = 4;

    ModeArray ma;
    modeanalysis(str(0), pol, ma, 1);
    if (ord < 0 || ord >= ma.num) bundleerror("Bundle::Bundle(): mode order not supported");
    Nin = ma(ord).neff;
    ky0 = Nin * k0 * std::sin(theta0 * RAD_PER_DEG);

    fprintf(stderr, "\n------------- zOVUR-bundle ----------------------------------------- '14 ---\n");
    fprintf(stderr, "in: T%c%d  N = %g  ", polCHR(pol), ord, Nin);
    fprintf(stderr, "y0 = %g mum  ", y0);
    fprintf(stderr, "z0 = %g mum\n", z0);
    fprintf(stderr, "width_y = %g mum  ", 2.0 * bhw);
    fprintf(stderr, "width_cr = %g mum\n", 2.0 * bhw * std::cos(theta0 * RAD_PER_DEG));
    fprintf(stderr, "theta0 = %g^o  ", theta0);
    fprintf(stderr, "ky0 = %g /mum\n", ky0);
    fprintf(stderr, "ky /mum: [%g :: %g : %g : %g :: %g]_%d\n", ky0 - Dky, ky0 - Wky, ky0,
            ky0 + Wky, ky0 + Dky, Nky);

    // Every member must enter at an angle below 90 degrees.
    const double kn = k0 * Nin;
    if (!(std::fabs(ky0 - Dky) / kn < 1.0) || !(std::fabs(ky0 + Dky) / kn < 1.0)) {
        fprintf(stderr, "ky_max = %g /mum\n", kn);
        bundleerror("Bundle::Bundle(): unphysical spectral range");
    }
    const double kk[5] = {ky0 - Dky, ky0 - Wky, ky0, ky0 + Wky, ky0 + Dky};
    double th[5];
    for (int i = 0; i < 5; ++i) th[i] = std::asin(kk[i] / kn) * DEG_PER_RAD;
    fprintf(stderr, "theta /^o: [%g :: %g : %g : %g :: %g]_%d\n", th[0], th[1], th[2], th[3],
            th[4], Nky);
    fprintf(stderr, "lambda =  %.10g mum  k0 = %g /mum", str(0).lambda, k0);
    fprintf(stderr, str.special() ? "  (!)\n" : "\n");
    bannerrule(stderr);
    fprintf(stderr, "x in (%.10g, %.10g), Mx: %d,  ", cwx.x0, cwx.x1, nmx);
    fprintf(stderr, "z in (%.10g, %.10g), Mz: %d\n", cwz.x0, cwz.x1, nmz);
    bannerrule(stderr);
    listcircuit(str.circuit(), stderr);
    bannerrule(stderr);

    VA.clear();
    PA.clear();
}

double Bundle::weight(int j) const
{
    // Closed fourth-order rule: end corrections 3/8, 7/6, 23/24 on both sides.
    const double h = 2.0 * Dky / Nky;
    if (j == 0 || j == Nky) return h * 3.0 / 8.0;
    if (j == 1 || j == Nky - 1) return h * 7.0 / 6.0;
    if (j == 2 || j == Nky - 2) return h * 23.0 / 24.0;
    return h;
}

Complex Bundle::spfld(Fcomp cp, double x, double y, double z) const
{
    const double ph = -ky * (y - y0);
    return qfld.field(cp, x, z) * Complex(std::cos(ph), std::sin(ph));
}

namespace {

// The six components of the member being solved at (x, y, z), times wj: the total field
// at (x, z) times exp(-i ky (y - y0)).
void memberfield(const Bundle& b, double x, double y, double z, double wj, Complex f[6])
{
    b.qfld.fieldcomps(x, z, f);
    const double ph = -b.ky * (y - b.y0);
    const Complex e = Complex(std::cos(ph), std::sin(ph)) * wj;
    for (int c = 0; c < 6; ++c) f[c] = f[c] * e;
}

// Adds wj times the six components of the member being solved at the mesh points
// p0 .. p1 - 1 of view w (point p is vertical index p / ha_N, horizontal index
// p % ha_N).
void addpoints(const Bundle& b, View& w, double wj, int p0, int p1)
{
    Cmatrix* m[6] = {&w.ex, &w.ey, &w.ez, &w.hx, &w.hy, &w.hz};
    Complex f[6];
    for (int p = p0; p < p1; ++p) {
        const int i = p / w.ha_N, k = p % w.ha_N;
        const double v = w.va_beg + i * (w.va_end - w.va_beg) / (w.va_N - 1);
        const double hv = w.ha_beg + k * (w.ha_end - w.ha_beg) / (w.ha_N - 1);
        double x = 0.0, y = 0.0, z = 0.0;
        w.trf(v, hv, x, y, z);
        memberfield(b, x, y, z, wj, f);
        for (int c = 0; c < 6; ++c) (*m[c])(i, k) += f[c];
    }
}

// Below this many mesh points a view is summed on the calling thread alone.
const int THREADEDVIEW = 1000;

}  // namespace

void Bundle::accumulate(View& w, double wj) const
{
    // Every mesh point is summed by one thread, member after member, so the sums do not
    // depend on how the points are shared out.
    const int np = w.va_N * w.ha_N;
    const int nt = (nthr < 1 || np < THREADEDVIEW) ? 1 : std::min(nthr, BUNDLE_MAXTHREADS);
    if (nt == 1) {
        addpoints(*this, w, wj, 0, np);
        return;
    }
    std::vector<std::thread> t;
    t.reserve(nt - 1);
    for (int r = 1; r < nt; ++r)
        t.emplace_back(addpoints, std::cref(*this), std::ref(w), wj, static_cast<int>(static_cast<long>(np) * r / nt),
                       static_cast<int>(static_cast<long>(np) * (r + 1) / nt));
    addpoints(*this, w, wj, 0, np / nt);
    for (std::thread& th : t) th.join();
}

void Bundle::solve(int numtr, double pviol, double bshift)
{
    if (Nky <= 6) bundleerror("Nky too small");
    const double h = 2.0 * Dky / Nky;
    const double kn = k0 * Nin;
    for (int j = 0; j <= Nky; ++j) {
        ky = ky0 - Dky + j * h;
        const double theta = std::asin(ky / kn) * DEG_PER_RAD;
        const double kz = std::sqrt(kn * kn - ky * ky);
        const double a = std::exp(-(ky - ky0) * (ky - ky0) / (Wky * Wky));
        // The focus at z = z0, the member's input referred to the left window edge.
        const double ph = -kz * (cwz.x0 - z0);
        const Complex amp = Complex(std::cos(ph), std::sin(ph)) * a;
        fprintf(stderr, "\n[%d] theta = %g ^o, amp = %g\n", j, theta, amp.abs());

        qfld = QuepField(str, LEFT, pol, ord, amp, theta, cwx, nmx, cwz, nmz);
        const int succ = qfld.quepsim_s(numtr, pviol, bshift);
        const double pout = qfld.Pout(LEFT) + qfld.Pout(RIGHT) + qfld.Pout(BOTTOM) + qfld.Pout(TOP);
        fprintf(stderr, "P_out/P_in = %g", pout / amp.sqabs());
        fprintf(stderr, succ ? "; ok.\n" : "; probably corrupt field!\n");
        if (!succ) ++nrej;

        const double wj = weight(j);
        for (int l = 0; l < VA.num; ++l) accumulate(VA(l), wj);
        Pin += wj * qfld.Pin(entry);
        for (int l = 0; l < PA.num; ++l) {
            Port& p = PA(l);
            p.Pout += wj * qfld.Aout(p.bdr, p.pol, p.ord).sqabs();
        }
        qfld.clear();
    }
    // Rejected members enter the sums all the same; the count says how far to trust them.
    fprintf(stderr, "\nBundle: %d of %d members rejected.\n", nrej, Nky + 1);
}

// The channel mode solver of the variational effective index method. The vertical slab
// modes of a reference slice, weighted by overlap integrals with every slice, reduce the
// cross-section to an effective horizontal slab along y; its modes are the channel
// modes.

#include "eim/zivaz.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>

#include "numerics/physconst.h"
#include "slab/vosko.h"

namespace {

// The log of one solve is collected and written in a few pieces, each before a step that
// may print or end the program: concurrent solves then cost few writes on the shared
// error stream, and their logs do not interleave line by line.
void logf(std::string& log, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void logf(std::string& log, const char* fmt, ...)
{
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof buf) {
        log.append(buf, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    va_start(ap, fmt);
    std::vsnprintf(&big[0], big.size(), fmt, ap);
    va_end(ap);
    log.append(big.data(), static_cast<size_t>(n));
}

void logflush(std::string& log)
{
    if (log.empty()) return;
    std::fwrite(log.data(), 1, log.size(), stderr);
    log.clear();
}

void dashes(std::string& log)
{
    log += "-----------------------------------------------------\n";
}

void loghead(std::string& log, const WgCrs& crs, Polarization pol, double lambda, double k0, int rs,
             int nxp)
{
    log += "\n------------- Plovek - ZIVAZ --------------- 2010 ---\n";
    log += (pol == TM) ? "TM, " : "TE, ";
    logf(log, "Lambda: %.10g, K0: %g, ", lambda, k0);
    logf(log, "RSlice: %d,  #VModes: %d\n", rs, nxp);
    dashes(log);
    logf(log, "    Nx: %d  Ny: %d\n", crs.nx, crs.ny);
    log += "    Hx: ";
    for (int i = 0; i <= crs.nx; ++i) logf(log, "%6.10g  ", crs.hx(i));
    log += "\n";
    log += "    Hy: ";
    for (int i = 0; i <= crs.ny; ++i) logf(log, "%6.10g  ", crs.hy(i));
    log += "\n";
    log += "     N: ";
    for (int l = crs.nx + 1; l >= 0; --l) {
        for (int s = 0; s <= crs.ny + 1; ++s) logf(log, "%6.10g  ", crs.n(l, s));
        if (l > 0) log += "\n        ";
    }
    log += "\n";
    dashes(log);
}

// 1 when both slabs hold exactly the same values.
bool identical(const Waveguide& a, const Waveguide& b)
{
    if (a.nx != b.nx || a.lambda != b.lambda || a.special != b.special) return false;
    if (a.hx.nel != b.hx.nel || a.n.nel != b.n.nel) return false;
    for (int i = 0; i < a.hx.nel; ++i)
        if (a.hx(i) != b.hx(i)) return false;
    for (int i = 0; i < a.n.nel; ++i)
        if (a.n(i) != b.n(i)) return false;
    return true;
}

void logrow(std::string& log, const char* label, const Dvector& v)
{
    log += label;
    for (int i = 0; i < v.nel; ++i) logf(log, "%6.4g  ", v(i));
    log += "\n";
}

}  // namespace

int zivaz_hsolve(Waveguide hwg, Dvector hwg_ec, double eemin, double eemax, ModeArray& ma)
{
    const double emin = hwg.defaultepseffmin();
    const double emax = hwg.defaultepseffmax();
    const double k0 = TWOPI / hwg.lambda;
    const double k0sq = k0 * k0;
    double lo = (eemin > 0.0) ? eemin : 0.0;
    if (emin > lo) lo = emin;
    const double bqmin = k0sq * lo + VOSKO_BQSEP;
    const double bqmax = k0sq * ((eemax < emax) ? eemax : emax);
    ma.clear();
    if (bqmin >= bqmax) return 0;
    findmodesX(hwg, TM, OPEN, -OUTER_EXTENT, OPEN, OUTER_EXTENT, bqmin, bqmax, ma, 0, hwg_ec);
    ma.sort();
    for (int j = 0; j < ma.num; ++j) {
        Mode& md = ma.mvec[j];
        if (md.special == 0 && md.ord != j) eimodeerror("zivaz_hsolve: mode set corrupted");
        md.setids(j);
    }
    return ma.num;
}

namespace {

// Reference slice: the given one (rsn >= 0) or the inner slice whose fundamental mode
// has the largest effective index; its vertical modes in xpa. -1 when no inner slice
// guides a mode.
int referenceslice(const SegWgCrs& st, Polarization pol, int rsn, int ny, ModeArray& xpa)
{
    if (rsn >= 0) {
        modeanalysis(st.wgvec[rsn], pol, xpa, 1);
        return rsn;
    }
    double best = 0.0;
    int rs = -1;
    for (int i = 1; i <= ny; ++i) {
        ModeArray a;
        const int n = modeanalysis(st.wgvec[i], pol, a, 1);
        if (n > 0 && a.mvec[0].neff > best) {
            best = a.mvec[0].neff;
            rs = i;
            xpa = std::move(a);
        }
    }
    return rs;
}

// Leaky level: the highest mode of either polarisation of the outer slices; a channel
// mode at or below it can couple to the outer slab modes. Only the largest index counts,
// so an outer slice identical to the other one adds nothing. -1 when they guide nothing.
double leakylevel(const SegWgCrs& st, int ny)
{
    ModeArray all, a;
    modeanalysis(st.wgvec[0], TE, a, 1);
    all.merge(a);
    modeanalysis(st.wgvec[0], TM, a, 1);
    all.merge(a);
    if (!identical(st.wgvec[0], st.wgvec[ny + 1])) {
        modeanalysis(st.wgvec[ny + 1], TE, a, 1);
        all.merge(a);
        modeanalysis(st.wgvec[ny + 1], TM, a, 1);
        all.merge(a);
    }
    all.sort();
    return (all.num > 0) ? all.mvec[0].neff : -1.0;
}

// The effective horizontal slab of the vertical mode vm with effective index Nv and
// principal profile V(x) (Ey for TE, Hy for TM). The channel field is taken separable,
// principal component V(x) W(y), and the variational (Rayleigh-Ritz) reduction of the
// vector wave equation over x gives a slab equation for W along y, whose slice s has
// the effective permittivity n_s, the weight q_s and the interface weight ec_s (W and
// W' / ec_s are continuous across the slice boundaries):
//   TE: n_s = Nv^2 + <V, (eps_s - eps_r) V> / <V, V>, q_s = 1, ec_s = n_s;
//   TM: q_s = <V', V'/eps_r> / <V', eps_s V'/eps_r^2>,
//       ec_s = Nv^2 q_s + (1 - q_s) <V, V> / <V, V/eps_r>,
//       n_s = ec_s <V, eps_s V/eps_r^2> / <V, V/eps_r>,
// with <f, g> the integral over x, eps_s the permittivity of slice s and eps_r that of
// the reference slice. The integrals are closed-form sums over the mesh layers (If: of
// V^2, Id: of V'^2, per layer), x0, x1 the layer bounds and eR the reference permittivity.
void effectiveslab(const Mode& vm, Polarization pol, const WgCrs& crs, const Dvector& x0,
                   const Dvector& x1, const Dvector& eR, Dvector& If, Dvector& Id, Waveguide& hwg,
                   Dvector& q, Dvector& ec)
{
    const int nx = crs.nx;
    const int ny = crs.ny;
    const double nvq = vm.neff * vm.neff;
    for (int l = 0; l <= nx + 1; ++l) {
        const Interval iv(x0(l), x1(l));
        If(l) = vm.integrate(FLD, FLD, iv);
        Id(l) = (pol == TM) ? vm.integrate(DER, DER, iv) : 0.0;
    }
    for (int s = 0; s <= ny + 1; ++s) {
        if (pol == TE) {
            double si = 0.0, sd = 0.0;
            for (int l = 0; l <= nx + 1; ++l) {
                si += If(l);
                sd += If(l) * (crs.eps(l, s) - eR(l));
            }
            hwg.n(s) = nvq + sd / si;
            q(s) = 1.0;
            ec(s) = hwg.n(s);
        } else {
            double x_1_x = 0.0, x_1de_x = 0.0, x_edeq_x = 0.0;
            double xp_1de_xp = 0.0, xp_edeq_xp = 0.0;
            for (int l = 0; l <= nx + 1; ++l) {
                const double e = crs.eps(l, s);
                const double er = eR(l);
                x_1_x += If(l);
                x_1de_x += If(l) / er;
                x_edeq_x += If(l) * e / (er * er);
                xp_1de_xp += Id(l) / er;
                xp_edeq_xp += Id(l) * e / (er * er);
            }
            q(s) = xp_1de_xp / xp_edeq_xp;
            ec(s) = nvq * q(s) + (1.0 - q(s)) * x_1_x / x_1de_x;
            hwg.n(s) = ec(s) * x_edeq_x / x_1de_x;
        }
    }
}

}  // namespace

namespace {

// The bounds x0, x1 of the mesh layers (outer ones to -1e20, 1e20) and the reference
// permittivity eR at each layer's midpoint.
struct MeshLayers {
    Dvector x0, x1, eR;
};

MeshLayers meshlayers(const WgCrs& crs, const Waveguide& rwg)
{
    const int nx = crs.nx;
    MeshLayers ml{Dvector(nx + 2), Dvector(nx + 2), Dvector(nx + 2)};
    for (int l = 0; l <= nx + 1; ++l) {
        ml.x0(l) = (l == 0) ? -OUTER_EXTENT : crs.hx(l - 1);
        ml.x1(l) = (l == nx + 1) ? OUTER_EXTENT : crs.hx(l);
        ml.eR(l) = rwg.eps(0.5 * (ml.x0(l) + ml.x1(l)));
    }
    return ml;
}

// The parts of the trial mode that do not depend on the vertical mode, set once; the
// effective slab keeps its geometry (the slice bounds hy), only its permittivities and
// weights change.
EIMode trialmode(const SegWgCrs& st, const WgCrs& crs, Polarization pol, double k0, int rs)
{
    const int ny = crs.ny;
    EIMode m;
    m.wg = crs;
    m.st = st;
    m.pol = pol;
    m.k0 = k0;
    m.rsegi = rs;
    m.hwg = Waveguide(ny);
    m.hwg.hx = crs.hy;
    m.hwg.lambda = crs.lambda;
    m.hwg.special = 1;
    m.hwg_q = Dvector(ny + 2);
    m.hwg_ec = Dvector(ny + 2);
    return m;
}

// The rows of one effective slab. A TM slice with eps_c <= 0 reverses the slope of the
// lateral profile at its edges (W'/eps_c continuous): the lateral problem may then lack
// the root of the guided mode or give one with a wrong index, which the listing says.
void logslab(std::string& log, const EIMode& m, Polarization pol)
{
    logrow(log, "eps_eff:  ", m.hwg.n);
    if (pol != TM) return;
    logrow(log, "eps_c:    ", m.hwg_ec);
    logrow(log, "q:        ", m.hwg_q);
    std::string bad;
    for (int s = 0; s < m.hwg_ec.nel; ++s)
        if (!(m.hwg_ec(s) > 0.0)) logf(bad, " %d", s);
    if (!bad.empty()) logf(log, "(!) eps_c <= 0 in slice%s: TM results not reliable\n", bad.c_str());
}

// The channel modes of the vertical mode i whose effective slab m holds: the lateral
// modes guided above the vertical slab's outer level, in descending beta, each
// normalised and marked leaky when at or below the outer slices' level.
void channelmodes(EIMode& m, int i, double leaklevel, int quiet, std::string& log, EIModeArray& ma)
{
    const Mode& vm = m.vmp;
    const double eemin = vm.wg.defaultepseffmin();
    const double eemax = vm.wg.defaultepseffmax();
    ModeArray hma;
    logflush(log);
    zivaz_hsolve(m.hwg, m.hwg_ec, eemin, eemax, hma);
    for (int j = 0; j < hma.num; ++j) {
        const Mode& hm = hma.mvec[j];
        if (!(hm.neff * hm.neff > eemin)) continue;
        m.beta = hm.beta;
        m.neff = hm.neff;
        m.hmp = hm;
        logflush(log);
        m.normalize(1.0);
        m.leaky = (leaklevel >= m.neff) ? 1 : 0;
        ma.add(m);
        if (quiet != 1) {
            logf(log, "T%c_(%d, %d), neff = %g", polCHR(m.pol), i, j, m.neff);
            if (m.leaky) log += " (leaky !)";
            log += "\n";
        }
    }
}

}  // namespace

int zivaz(SegWgCrs st, Polarization pol, int rsn, EIModeArray& ma, int quiet)
{
    st.consistency();
    // Fewer than one inner slice: the mesh conversion would pad the cross-section with
    // slices that the slice list does not have.
    if (st.ny < 1) eimodeerror("zivaz: ny < 1");
    if (rsn > st.ny + 1) eimodeerror("zivaz: reference slice out of range");
    const double lambda = st.lambda();
    const double k0 = TWOPI / lambda;
    const WgCrs crs = st.wgcrs();

    ModeArray xpa;
    const int rs = referenceslice(st, pol, rsn, crs.ny, xpa);
    if (rs < 0) {
        ma.clear();
        return 0;
    }
    const int nxp = xpa.num;
    const Waveguide& rwg = st.wgvec[rs];

    std::string log;
    if (quiet != 1) {
        loghead(log, crs, pol, lambda, k0, rs, nxp);
        logflush(log);
    }

    const double leaklevel = leakylevel(st, crs.ny);

    ma.clear();
    if (nxp > 0 && rwg.nx > crs.nx) eimodeerror("zivaz: nx");

    const MeshLayers ml = meshlayers(crs, rwg);
    Dvector If(crs.nx + 2), Id(crs.nx + 2);
    EIMode m = trialmode(st, crs, pol, k0, rs);
    for (int i = 0; i < nxp; ++i) {
        const Mode& vm = xpa.mvec[i];
        if (quiet != 1) logf(log, "v(%d):\n", i);
        effectiveslab(vm, pol, crs, ml.x0, ml.x1, ml.eR, If, Id, m.hwg, m.hwg_q, m.hwg_ec);
        m.vmp = vm;
        if (quiet != 1) logslab(log, m, pol);
        channelmodes(m, i, leaklevel, quiet, log, ma);
        if (quiet != 1) log += "   - - -\n";
    }
    if (quiet != 1) log += "\n";
    logflush(log);
    return ma.num;
}

int zivaz(SegWgCrs st, Polarization pol, EIModeArray& ma, int quiet)
{
    return zivaz(st, pol, -1, ma, quiet);
}

int zivaz(SegWgCrs st, Polarization pol, EIModeArray& ma)
{
    return zivaz(st, pol, -1, ma, 0);
}

int zivaz(WgCrs wg, Polarization pol, EIModeArray& ma, int quiet)
{
    return zivaz(SegWgCrs(wg), pol, -1, ma, quiet);
}

int zivaz(WgCrs wg, Polarization pol, EIModeArray& ma)
{
    return zivaz(SegWgCrs(wg), pol, -1, ma, 0);
}

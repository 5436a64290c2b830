// Persistent form of a slab mode and the small services around it: decay window,
// tolerance comparison, translation, the labelled text block and the mode file.

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "numerics/inout.h"
#include "slab/slamode.h"

namespace {
bool console(FILE* dat)
{
    return dat == stdout || dat == stderr;
}

// Name of the mode file with the polarisation letter and the two caller characters.
std::string modefilename(Polarization p, char ext0, char ext1)
{
    std::string name = "t";
    name += polchr(p);
    name += ext0;
    name += ext1;
    name += ".smo";
    return name;
}

[[noreturn]] void readerror(const std::string& why)
{
    slabmodeerror(("Mode: read: " + why).c_str());
}

// The slab of a mode read back and its piece count n: nx + 1 boundaries, nx + 2 layer
// values and as many pieces, or nothing at all for the empty mode.
void checkslab(const Waveguide& wg, int n)
{
    if (n == 0 && wg.nx == 0 && wg.hx.nel == 0 && wg.n.nel == 0) return;
    const long long nx = wg.nx;
    if (nx < 0 || wg.hx.nel != nx + 1 || wg.n.nel != nx + 2) {
        readerror("slab of nx = " + std::to_string(wg.nx) + " with " + std::to_string(wg.hx.nel)
                  + " boundaries and " + std::to_string(wg.n.nel) + " layer values");
    }
    if (n != nx + 2) {
        readerror("piece count " + std::to_string(n) + ", the slab has nx + 2 = "
                  + std::to_string(nx + 2) + " layers");
    }
}

// A code stored as an int outside 0 .. hi, the values its enumeration has: its message.
std::string badcode(int v, int hi, const std::string& what)
{
    if (v >= 0 && v <= hi) return "";
    return what + " " + std::to_string(v) + ", not 0 .. " + std::to_string(hi);
}

std::string codefault(const Mode& m)
{
    // The field of a piece is exponential or harmonic; any other behaviour would
    // silently evaluate to 0 everywhere in the layer.
    for (int l = 0; l < m.N; ++l) {
        const std::string p = "piece " + std::to_string(l) + ": ";
        std::string f = badcode(m.piece[l].pol, TM, p + "polarisation");
        if (f.empty()) f = badcode(m.piece[l].bhv, OSC, p + "behaviour");
        if (!f.empty()) return f;
    }
    const std::pair<int, std::pair<int, const char*>> codes[] = {
        {m.pol, {TM, "polarisation"}},
        {m.ppt, {EVANESC, "propagation type"}},
        {m.cVppt, {EVANESC, "vectorial propagation type"}},
        {m.bdt_b, {LIMN, "lower boundary type"}},
        {m.bdt_t, {LIMN, "upper boundary type"}},
    };
    for (const auto& c : codes) {
        const std::string f = badcode(c.first, c.second.first, c.second.second);
        if (!f.empty()) return f;
    }
    return "";
}

// Entry count of a table: len, or 0 for a table not built where that is allowed.
std::string badlen(int nel, int len, bool built, const char* name)
{
    if (nel == len || (!built && nel == 0)) return "";
    return std::string(name) + " of " + std::to_string(nel) + " entries, not "
           + std::to_string(len);
}

// The field map has one entry per component EX .. HZ in each of its tables, the
// propagation constants one per direction; a vectorial mode carries its vectorial map.
// built: the mode has pieces, so that its field is evaluated through these tables.
std::string mapfault(const Mode& m, bool built)
{
    const int len = m.zero.nel;
    std::string f = badlen(len, 6, built, "field map");
    if (!f.empty()) return f;
    for (int nel : {m.fac.nel, m.sfd.nel, m.dnq.nel, m.img.nel, m.brv.nel, m.evi.nel}) {
        if (nel != len) return "field map tables of different lengths";
    }
    f = badlen(m.cbeta.nel, 2, built, "cbeta");
    if (!f.empty()) return f;
    const int vlen = m.cVzero.nel;
    f = badlen(vlen, 6, false, "vectorial field map");
    if (!f.empty()) return f;
    for (int nel : {m.cVsfd.nel, m.cVdnq.nel, m.cVfac.nel, m.cVbrv.nel}) {
        if (nel != vlen) return "vectorial field map tables of different lengths";
    }
    f = badlen(m.ckz.nel, 2, false, "ckz");
    if (!f.empty()) return f;
    if (m.vM != 0 && (vlen == 0 || m.ckz.nel == 0)) {
        return "vectorial mode without its vectorial field map";
    }
    return "";
}
}  // namespace

std::string Mode::fault() const
{
    if (N < 1 || piece == nullptr) return "mode without a slab";
    if (N != wg.nx + 2) {
        return "piece count " + std::to_string(N) + ", the slab has nx + 2 = "
               + std::to_string(wg.nx + 2) + " layers";
    }
    if (const char* f = wg.fault()) return std::string("slab: ") + f;
    const std::string f = codefault(*this);
    if (!f.empty()) return f;
    return mapfault(*this, true);
}

Interval Mode::extent(double fac) const
{
    if (bdt_b != OPEN || bdt_t != OPEN) return Interval(bp_b, bp_t);
    const double xa = wg.hx(0);
    const double xb = wg.hx(wg.nx);
    const SmPiece& bot = piece[0];
    const SmPiece& top = piece[N - 1];
    if (bot.bhv == HYP && top.bhv == HYP) {
        // The evanescent tails fall off as exp(-g |x - interface|): the window ends
        // where they reach fac times the field maximum.
        const double f = std::fabs(fac) * maxF;
        Interval r;
        r.x0 = xa + std::log(f / std::fabs(bot.bfld(xa))) / bot.g;
        r.x1 = xb - std::log(f / std::fabs(top.bfld(xb))) / top.g;
        return r;
    }
    return Interval(xa, xb);
}

int Mode::equal(const Mode& m) const
{
    if (this == &m) return 1;
    if (wg.equal(m.wg) != 1) return 0;
    if (pol != m.pol) return 0;
    if (std::fabs(beta - m.beta) > 1e-7) return 0;
    if (std::fabs(betaq - m.betaq) > 1e-7) return 0;
    if (ppt != m.ppt || bdt_b != m.bdt_b || bdt_t != m.bdt_t) return 0;
    if (std::fabs(bp_b - m.bp_b) > SAMEPOS) return 0;
    if (std::fabs(bp_t - m.bp_t) > SAMEPOS) return 0;
    if (vM != m.vM) return 0;
    if ((ky - m.ky).sqabs() > 1e-7) return 0;
    if ((kz - m.kz).sqabs() > 1e-7) return 0;
    return 1;
}

void Mode::translate(double dx)
{
    wg.translate(dx);
    for (int l = 0; l < N; ++l) piece[l].translate(dx);
    bp_b += dx;
    bp_t += dx;
}

void Mode::write(FILE* dat) const
{
    comment("Mode", dat);
    wg.write(dat);
    comment("pol", dat);
    fputint(pol, dat);
    comment("k0", dat);
    fputdouble(k0, dat);
    comment("1/(om mu0)", dat);
    fputdouble(invommu0, dat);
    comment("1/(om ep0)", dat);
    fputdouble(invomep0, dat);
    comment("beta", dat);
    fputdouble(beta, dat);
    comment("betaq", dat);
    fputdouble(betaq, dat);
    comment("cbeta", dat);
    cbeta.write(dat);
    comment("neff", dat);
    fputdouble(neff, dat);
    comment("npcB", dat);
    fputdouble(npcB, dat);
    comment("ord", dat);
    fputint(ord, dat);
    comment("ppt", dat);
    fputint(ppt, dat);
    comment("bdt_b", dat);
    fputint(bdt_b, dat);
    comment("bdt_t", dat);
    fputint(bdt_t, dat);
    comment("bp_b", dat);
    fputdouble(bp_b, dat);
    comment("bp_t", dat);
    fputdouble(bp_t, dat);
    comment("maxF", dat);
    fputdouble(maxF, dat);
    comment("N", dat);
    fputint(N, dat);
    for (int l = 0; l < N; ++l) piece[l].write(dat);
    comment("ids", dat);
    if (console(dat)) {
        std::fprintf(dat, "%s\n", ids);
    } else {
        for (int c = 0; c < 8; ++c) fputchar(ids[c], dat);
    }
    comment("zero", dat);
    zero.write(dat);
    comment("fac", dat);
    fac.write(dat);
    comment("sfd", dat);
    sfd.write(dat);
    comment("dnq", dat);
    dnq.write(dat);
    comment("img", dat);
    img.write(dat);
    comment("brv", dat);
    brv.write(dat);
    comment("evi", dat);
    evi.write(dat);
    comment("special", dat);
    fputint(special, dat);
    comment("vM", dat);
    fputint(vM, dat);
    comment("ky", dat);
    ky.write(dat);
    comment("kz", dat);
    kz.write(dat);
    comment("ckz", dat);
    ckz.write(dat);
    comment("cVzero", dat);
    cVzero.write(dat);
    comment("cVsfd", dat);
    cVsfd.write(dat);
    comment("cVdnq", dat);
    cVdnq.write(dat);
    comment("cVfac", dat);
    cVfac.write(dat);
    comment("cVbrv", dat);
    cVbrv.write(dat);
    comment("cVppt", dat);
    fputint(cVppt, dat);
}

void Mode::read(FILE* dat)
{
    wg.read(dat);
    pol = static_cast<Polarization>(fgetint(dat));
    k0 = fgetdouble(dat);
    invommu0 = fgetdouble(dat);
    invomep0 = fgetdouble(dat);
    beta = fgetdouble(dat);
    betaq = fgetdouble(dat);
    cbeta.read(dat);
    neff = fgetdouble(dat);
    npcB = fgetdouble(dat);
    ord = fgetint(dat);
    ppt = static_cast<Propagation_type>(fgetint(dat));
    bdt_b = static_cast<Boundary_type>(fgetint(dat));
    bdt_t = static_cast<Boundary_type>(fgetint(dat));
    bp_b = fgetdouble(dat);
    bp_t = fgetdouble(dat);
    maxF = fgetdouble(dat);
    const int n = fgetint(dat);
    delete[] piece;
    piece = nullptr;
    N = 0;
    // Piece l covers layer l of the slab: a damaged block whose count disagrees with its
    // slab is refused before anything is allocated for it (the slab's own vectors are
    // backed by the stream, so the count is too). The empty mode has neither.
    checkslab(wg, n);
    N = n;
    if (N > 0) piece = new SmPiece[N];
    for (int l = 0; l < N; ++l) piece[l].read(dat);
    for (int c = 0; c < 8; ++c) ids[c] = fgetchar(dat);
    // Eight non-zero characters in a damaged block would leave the label unterminated.
    ids[7] = 0;
    zero.read(dat);
    fac.read(dat);
    sfd.read(dat);
    dnq.read(dat);
    img.read(dat);
    brv.read(dat);
    evi.read(dat);
    special = fgetint(dat);
    vM = fgetint(dat);
    ky.read(dat);
    kz.read(dat);
    ckz.read(dat);
    cVzero.read(dat);
    cVsfd.read(dat);
    cVdnq.read(dat);
    cVfac.read(dat);
    cVbrv.read(dat);
    cVppt = static_cast<Propagation_type>(fgetint(dat));
    // A mode with pieces is evaluated: it has to pass every check of one built here. The
    // empty mode has no slab to check, only codes and tables that are empty or complete.
    std::string f = (N > 0) ? fault() : codefault(*this);
    if (f.empty() && N == 0) f = mapfault(*this, false);
    if (!f.empty()) readerror(f);
}

void Mode::write(char ext0, char ext1) const
{
    const std::string name = modefilename(pol, ext0, ext1);
    std::fprintf(stderr, "beta: %.10g,  neff: %.10g,  npcB: %.10g  >> %s\n", beta, neff, npcB,
                 name.c_str());
    FILE* dat = openfile(name.c_str(), "w+", "Mode: write", slabmodeerror);
    write(dat);
    std::fclose(dat);
}

void Mode::read(Polarization p, char ext0, char ext1)
{
    const std::string name = modefilename(p, ext0, ext1);
    std::fprintf(stderr, "<< %s : ", name.c_str());
    FILE* dat = openfile(name.c_str(), "r", "Mode: read", slabmodeerror);
    read(dat);
    std::fclose(dat);
    std::fprintf(stderr, "beta: %.10g,  neff: %.10g,  npcB: %.10g\n", beta, neff, npcB);
}

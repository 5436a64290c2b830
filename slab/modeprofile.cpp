// Visible forms of a slab mode: profile files (one field component along x as an xy
// data file) and profile scripts (the component drawn section by section of equal
// permittivity, with the slab).

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "matlab/matlvis.h"
#include "numerics/inout.h"
#include "numerics/matrix.h"
#include "slab/slamode.h"
#include "structure/gengwed.h"

namespace {

// Display interval of the default profiles: the walls, or 2 um beyond the layer stack
// at an open side.
Interval defaultdisplay(const Mode& m)
{
    const double lo = (m.bdt_b != OPEN) ? m.bp_b : m.wg.hx(0) - 2.0;
    const double hi = (m.bdt_t != OPEN) ? m.bp_t : m.wg.hx(m.wg.nx) + 2.0;
    return Interval(lo, hi);
}

// Console prefix of a profile, without line end: quantity, component and range. Other
// quantities print nothing.
void announce(Afo foa, Fcomp cp, double x0, double x1)
{
    const char f = fldchr(cp);
    const char c = cpchr(cp);
    switch (foa) {
    case MOD: std::fprintf(stderr, "   |%c%c| [%g, %g] ", f, c, x0, x1); break;
    case ORG: std::fprintf(stderr, "   %c%c [%g, %g] ", f, c, x0, x1); break;
    case SQR: std::fprintf(stderr, "   |%c%c|^2 [%g, %g] ", f, c, x0, x1); break;
    case REP: std::fprintf(stderr, "   Re %c%c [%g, %g] ", f, c, x0, x1); break;
    case IMP: std::fprintf(stderr, "   Im %c%c [%g, %g] ", f, c, x0, x1); break;
    default: break;
    }
}

// One run of samples inside layers of equal permittivity.
struct Section {
    std::vector<double> pos;
    std::vector<Complex> val;
};

void profilescript(const Mode& m, Fcomp cp, Afo foa, Interval disp, int np, char ext0, char ext1,
                   char pltype, bool mustopen)
{
    const char tp = (pltype == 'V') ? 'V' : 'L';
    char name[11] = {'t', polchr(m.pol), afochr(foa), fldchr(cp), cpchr(cp), ext0, ext1, tp, '.', 'm', 0};

    const double x0 = (disp.x0 < disp.x1) ? disp.x0 : disp.x1;
    const double x1 = (disp.x0 < disp.x1) ? disp.x1 : disp.x0;

    announce(foa, cp, x0, x1);
    if (foa == MOD || foa == ORG || foa == SQR || foa == REP || foa == IMP)
        std::fprintf(stderr, "(%d) >> %s\n", np, name);

    // Sampling by sections: a step into a layer of different permittivity closes the
    // current section just below the lower end of the layer it lands in and opens the
    // next one just above it.
    const Waveguide& wg = m.wg;
    std::vector<Section> sec(1);
    std::vector<double> bd;
    std::vector<double> ri;
    sec[0].pos.push_back(x0);
    sec[0].val.push_back(m.cfield(cp, FORW, x0));
    double ce = wg.eps(x0);
    ri.push_back(sgn_sqrt(ce));
    const double d = 1.0e-8 * (x1 - x0);
    for (int i = 1; i <= np; ++i) {
        const double x = x0 + i * (x1 - x0) / np;
        const double e = wg.eps(x);
        if (std::fabs(e - ce) < 1.0e-10) {
            sec.back().pos.push_back(x);
            sec.back().val.push_back(m.cfield(cp, FORW, x));
            continue;
        }
        const double xb = wg.layer(x).x0;
        sec.back().pos.push_back(xb);
        sec.back().val.push_back(m.cfield(cp, FORW, xb - d));
        bd.push_back(xb);
        ri.push_back(sgn_sqrt(e));
        Section s;
        s.pos.push_back(xb);
        s.val.push_back(m.cfield(cp, FORW, xb + d));
        s.pos.push_back(x);
        s.val.push_back(m.cfield(cp, FORW, x));
        sec.push_back(s);
        ce = e;
    }
    const int nsec = static_cast<int>(sec.size());
    const int nbd = static_cast<int>(bd.size());

    // Bounds over the whole sample table of nx + 2 rows of np + 1 cells, where the cells
    // that received no sample count as 0.
    const long ncells = static_cast<long>(wg.nx + 2) * ((np > 0) ? np + 1 : 1);
    long nfilled = 0;
    double minf = 0.0;
    double maxf = 0.0;
    bool first = true;
    std::vector<Dvector> rf(nsec);
    for (int j = 0; j < nsec; ++j) {
        const int n = static_cast<int>(sec[j].val.size());
        rf[j] = Dvector(n);
        for (int k = 0; k < n; ++k) {
            const double v = realize(sec[j].val[k], foa);
            rf[j](k) = v;
            if (first || v < minf) minf = v;
            if (first || v > maxf) maxf = v;
            first = false;
        }
        nfilled += n;
    }
    if (nfilled < ncells) {
        if (minf > 0.0) minf = 0.0;
        if (maxf < 0.0) maxf = 0.0;
    }
    if (maxf <= minf) {
        maxf = minf + 1.0;
        minf = minf - 1.0;
    }

    FILE* dat = mustopen ? openfile(name, "w+", "Mode: plot", slabmodeerror)
                         : openfileorwarn(name, "w+", "Mode: plot");
    if (!dat) return;
    mlout_title(dat, static_cast<const char*>(name), "Mode profile");

    if (tp == 'L') {
        if (foa == ORG || foa == REP || foa == IMP) {
            maxf = (std::fabs(minf) > std::fabs(maxf)) ? std::fabs(minf) : std::fabs(maxf);
            minf = -maxf;
        }
        if (foa == MOD || foa == SQR) minf = 0.0;
        mlout_geo(dat, wg, minf, maxf);
        Dvector vbd(nbd);
        for (int k = 0; k < nbd; ++k) vbd(k) = bd[k];
        Dvector vri(nbd + 1);
        for (int k = 0; k <= nbd; ++k) vri(k) = ri[k];
        mlout_Lsecgeo(dat, x0, x1, nbd, vbd, vri);
    }

    const char s2 = (tp == 'L') ? ' ' : ext0;
    const char s3 = (tp == 'L') ? ' ' : ext1;
    for (int j = 0; j < nsec; ++j) {
        const int n = static_cast<int>(sec[j].pos.size());
        Dvector pos(n);
        for (int k = 0; k < n; ++k) pos(k) = sec[j].pos[k];
        mlout_sec(dat, cp, dig10(j), dig1(j), s2, s3, n, rf[j], pos);
    }

    if (tp == 'L') {
        name[8] = 0;
        mlout_Lsecplot(name, dat, cp, foa, nbd, nsec);
        mlout_print(dat, name, 'e');
    } else {
        mlout_Vsecplot(dat, cp, nsec, ext0, ext1);
    }
    std::fclose(dat);
}

}  // namespace

// ---------------------------------------------------------------- profile files

void Mode::writeprofile(Fcomp cp, Afo foa, Interval disp, int np, char ext0, char ext1) const
{
    if (np <= 0) slabmodeerror("writeprofile: np <= 0");
    const char name[8] = {'t', polchr(pol), afochr(foa), fldchr(cp), cpchr(cp), ext0, ext1, 0};
    announce(foa, cp, disp.x0, disp.x1);

    Dvector x(np);
    Dvector f(np);
    for (int j = 0; j < np; ++j) {
        x(j) = (np == 1) ? 0.5 * (disp.x0 + disp.x1) : disp.x0 + j * (disp.x1 - disp.x0) / (np - 1);
        f(j) = realize(cfield(cp, FORW, x(j)), foa);
    }
    toxyf(name, x, f);
}

void Mode::writeprofile(char ext0, char ext1) const
{
    writeprofile(principalcomp(pol), ORG, defaultdisplay(*this), 1000, ext0, ext1);
}

// ---------------------------------------------------------------- profile scripts

void Mode::plot(Fcomp cp, Afo foa, Interval disp, int np, char ext0, char ext1, char pltype) const
{
    profilescript(*this, cp, foa, disp, np, ext0, ext1, pltype, true);
}

void Mode::plot(char ext0, char ext1, char pltype) const
{
    profilescript(*this, principalcomp(pol), ORG, defaultdisplay(*this), 1000, ext0, ext1, pltype, true);
}

void Mode::plot(char ext0, char ext1) const
{
    plot(ext0, ext1, 'L');
}

void Mode::diagplot(char ext0, char ext1) const
{
    profilescript(*this, principalcomp(pol), ORG, defaultdisplay(*this), 1000, ext0, ext1, 'L', false);
}

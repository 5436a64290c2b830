// Slab modes: construction, the transverse resonance, root localisation, completion of
// a root into a normalised and labelled mode, node counts, power, field map, and the
// expansion and mirroring used by the symmetric split of the search.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "numerics/physconst.h"
#include "numerics/inout.h"
#include "slab/slamode.h"
#include "slab/smsweep.h"
#include "slab/vosko.h"

// Tuning values of the search.
const double VOSKO_BQTOL = 1.0e-13;
const double VOSKO_BQSEP = 1.0e-8;
const double VOSKO_DISCERRTOL = 1.0e-6;
const double VOSKO_MODEANGLELIM = 0.001;

double bqTol(double bq)
{
    const double a = std::fabs(bq);
    return (a < 10.0) ? VOSKO_BQTOL : a * VOSKO_BQTOL;
}

double bqSep(double bq)
{
    const double a = std::fabs(bq);
    return (a < 10.0) ? VOSKO_BQSEP : a * VOSKO_BQSEP;
}

namespace {

// A piece before its first sweep: no field.
void blank(SmPiece& s)
{
    s.A = s.B = 0.0;
    s.g = 0.0;
    s.xa = s.xb = 0.0;
    s.bhv = HYP;
}

// Scalars that only polish gives a meaning.
void unsetscalars(Mode& m)
{
    m.beta = m.betaq = m.neff = 0.0;
    m.npcB = -1.0;
    m.ppt = PROPAG;
    m.ord = 0;
    std::memset(m.ids, 0, sizeof m.ids);
    m.maxF = 0.0;
    m.cVppt = PROPAG;
}

// Constants of the wavelength and blank pieces for the layers and the outer media of a
// new mode; the pieces are set up by the constructor.
void allocpieces(Mode& m)
{
    unsetscalars(m);
    m.N = m.wg.nx + 2;
    m.k0 = TWOPI / m.wg.lambda;
    m.invommu0 = INVOMMU0_PER_LAMBDA * m.wg.lambda;
    m.invomep0 = INVOMEP0_PER_LAMBDA * m.wg.lambda;
    m.piece = new SmPiece[m.N];
    for (int l = 0; l < m.N; ++l) blank(m.piece[l]);
}

// Piece reflected at the plane x = P, field multiplied by s.
SmPiece reflected(const SmPiece& o, double P, double s)
{
    SmPiece r = o;
    r.bif = P - o.tif;
    r.tif = P - o.bif;
    if (o.bhv == HYP) {
        r.A = s * o.B;
        r.B = s * o.A;
        r.xa = P - o.xb;
        r.xb = P - o.xa;
    } else {
        r.A = -s * o.A;
        r.B = s * o.B;
        r.xa = P - o.xa;
        r.xb = P - o.xb;
    }
    return r;
}

double npcbof(const Waveguide& wg, double betaq, double k0)
{
    const double emin = wg.defaultepseffmin();
    const double emax = wg.defaultepseffmax();
    if (emax > emin) return (betaq / (k0 * k0) - emin) / (emax - emin);
    return -1.0;
}
}  // namespace

// ---------------------------------------------------------------- construction

Mode::Mode()
    : wg(), pol(TE), k0(0.0), invommu0(0.0), invomep0(0.0), bdt_b(OPEN), bdt_t(OPEN),
      bp_b(-OUTER_EXTENT), bp_t(OUTER_EXTENT), cbeta(), special(0), N(0), piece(nullptr), vM(0), ky(0.0),
      kz(0.0)
{
    unsetscalars(*this);
}

Mode::Mode(const Waveguide& g, Boundary_type bdtb, double bpb, Boundary_type bdtt, double bpt,
           Polarization p)
    : wg(g), pol(p), bdt_b(bdtb), bdt_t(bdtt), bp_b(bpb), bp_t(bpt), special(0), N(0),
      piece(nullptr), vM(0), ky(0.0), kz(0.0)
{
    allocpieces(*this);
    for (int l = 0; l < N; ++l) piece[l].init(pol, pieceextent(l), wg.eps(l), wg.lambda);
}

Mode::Mode(const Waveguide& g, const Dvector& ec, Boundary_type bdtb, double bpb,
           Boundary_type bdtt, double bpt)
    : wg(g), pol(TM), bdt_b(bdtb), bdt_t(bdtt), bp_b(bpb), bp_t(bpt), special(0), N(0),
      piece(nullptr), vM(0), ky(0.0), kz(0.0)
{
    allocpieces(*this);
    for (int l = 0; l < N; ++l) piece[l].init(pieceextent(l), wg.eps(l), ec(l), wg.lambda);
}

Mode::Mode(const Mode& m)
    : wg(m.wg), pol(m.pol), k0(m.k0), invommu0(m.invommu0), invomep0(m.invomep0), beta(m.beta),
      betaq(m.betaq), neff(m.neff), npcB(m.npcB), ppt(m.ppt), bdt_b(m.bdt_b), bdt_t(m.bdt_t),
      bp_b(m.bp_b), bp_t(m.bp_t), ord(m.ord), maxF(m.maxF), cbeta(m.cbeta),
      special(m.special), N(m.N), piece(nullptr), zero(m.zero), fac(m.fac), sfd(m.sfd),
      dnq(m.dnq), img(m.img), brv(m.brv), evi(m.evi), vM(m.vM), ky(m.ky), kz(m.kz),
      ckz(m.ckz), cVzero(m.cVzero), cVsfd(m.cVsfd), cVfac(m.cVfac), cVdnq(m.cVdnq),
      cVbrv(m.cVbrv), cVppt(m.cVppt)
{
    std::memcpy(ids, m.ids, sizeof ids);
    if (N > 0 && m.piece) {
        piece = new SmPiece[N];
        for (int l = 0; l < N; ++l) piece[l] = m.piece[l];
    }
}

namespace {
// Assignment of every member but the pieces (N, piece): Src is const Mode& for a copy,
// Mode for a move, which takes the slab and the vectors over.
template <class Src>
void assignfields(Mode& d, Src&& m)
{
    d.wg = std::forward<Src>(m).wg;
    d.pol = m.pol;
    d.k0 = m.k0;
    d.invommu0 = m.invommu0;
    d.invomep0 = m.invomep0;
    d.beta = m.beta;
    d.betaq = m.betaq;
    d.neff = m.neff;
    d.npcB = m.npcB;
    d.ppt = m.ppt;
    d.bdt_b = m.bdt_b;
    d.bdt_t = m.bdt_t;
    d.bp_b = m.bp_b;
    d.bp_t = m.bp_t;
    d.ord = m.ord;
    std::memcpy(d.ids, m.ids, sizeof d.ids);
    d.maxF = m.maxF;
    d.cbeta = std::forward<Src>(m).cbeta;
    d.special = m.special;
    d.zero = std::forward<Src>(m).zero;
    d.fac = std::forward<Src>(m).fac;
    d.sfd = std::forward<Src>(m).sfd;
    d.dnq = std::forward<Src>(m).dnq;
    d.img = std::forward<Src>(m).img;
    d.brv = std::forward<Src>(m).brv;
    d.evi = std::forward<Src>(m).evi;
    d.vM = m.vM;
    d.ky = m.ky;
    d.kz = m.kz;
    d.ckz = std::forward<Src>(m).ckz;
    d.cVzero = std::forward<Src>(m).cVzero;
    d.cVsfd = std::forward<Src>(m).cVsfd;
    d.cVfac = std::forward<Src>(m).cVfac;
    d.cVdnq = std::forward<Src>(m).cVdnq;
    d.cVbrv = std::forward<Src>(m).cVbrv;
    d.cVppt = m.cVppt;
}
}  // namespace

Mode& Mode::operator=(const Mode& m)
{
    if (this == &m) return *this;
    assignfields(*this, m);
    // The piece storage is kept when the counts agree.
    if (!(piece && m.piece && N == m.N)) {
        delete[] piece;
        piece = nullptr;
        N = m.N;
        if (N > 0 && m.piece) piece = new SmPiece[N];
    }
    if (piece)
        for (int l = 0; l < N; ++l) piece[l] = m.piece[l];
    return *this;
}

Mode::Mode(Mode&& m) noexcept
    : wg(std::move(m.wg)), pol(m.pol), k0(m.k0), invommu0(m.invommu0), invomep0(m.invomep0),
      beta(m.beta), betaq(m.betaq), neff(m.neff), npcB(m.npcB), ppt(m.ppt), bdt_b(m.bdt_b),
      bdt_t(m.bdt_t), bp_b(m.bp_b), bp_t(m.bp_t), ord(m.ord), maxF(m.maxF),
      cbeta(std::move(m.cbeta)), special(m.special), N(m.N), piece(m.piece),
      zero(std::move(m.zero)), fac(std::move(m.fac)), sfd(std::move(m.sfd)),
      dnq(std::move(m.dnq)), img(std::move(m.img)), brv(std::move(m.brv)),
      evi(std::move(m.evi)), vM(m.vM), ky(m.ky), kz(m.kz), ckz(std::move(m.ckz)),
      cVzero(std::move(m.cVzero)), cVsfd(std::move(m.cVsfd)), cVfac(std::move(m.cVfac)),
      cVdnq(std::move(m.cVdnq)), cVbrv(std::move(m.cVbrv)), cVppt(m.cVppt)
{
    std::memcpy(ids, m.ids, sizeof ids);
    m.piece = nullptr;
    m.N = 0;
}

Mode& Mode::operator=(Mode&& m) noexcept
{
    if (this == &m) return *this;
    assignfields(*this, std::move(m));
    delete[] piece;
    piece = m.piece;
    N = m.N;
    m.piece = nullptr;
    m.N = 0;
    return *this;
}

Mode::~Mode()
{
    delete[] piece;
    piece = nullptr;
    N = 0;
}

// ---------------------------------------------------------------- helpers

int Mode::outside(double x) const
{
    if (bdt_b != OPEN && x < bp_b - SIDESTEP) return 1;
    if (bdt_t != OPEN && x > bp_t + SIDESTEP) return 1;
    return 0;
}

Interval Mode::pieceextent(int l) const
{
    // Outer pieces next to a wall are mirrored about it: the wall is their centre.
    Interval iv = wg.layer(l);
    if (l == 0) iv.x0 = (bdt_b != OPEN) ? 2.0 * bp_b - wg.hx(0) : -OUTER_EXTENT;
    if (l == wg.nx + 1) iv.x1 = (bdt_t != OPEN) ? 2.0 * bp_t - wg.hx(wg.nx) : OUTER_EXTENT;
    return iv;
}

Interval Mode::layerdomain(int l) const
{
    Interval iv = wg.layer(l);
    if (l == 0 && bdt_b != OPEN) iv.x0 = bp_b;
    if (l == wg.nx + 1 && bdt_t != OPEN) iv.x1 = bp_t;
    return iv;
}

// ---------------------------------------------------------------- transverse resonance

double Mode::travres(double bq)
{
    double phi, phis;
    piece[0].start_tre(bq, phi, phis, bdt_b);
    for (int l = 1; l <= N - 2; ++l) piece[l].cont_tre(bq, phi, phis);
    return piece[N - 1].finish_tre(bq, phi, phis, bdt_t);
}

double Mode::revtravres(double bq)
{
    double phi, phis;
    piece[N - 1].start_revtre(bq, phi, phis, bdt_t);
    for (int l = N - 2; l >= 1; --l) piece[l].cont_revtre(bq, phi, phis);
    return piece[0].finish_revtre(bq, phi, phis, bdt_b);
}

double Mode::localize(double bql, double bqu, double lim)
{
    if (bql > bqu) slabmodeerror("localize (0)");
    double fl = travres(bql);
    if (travres(bqu) * fl > 0.0) slabmodeerror("localize (1)");
    // A residual of exactly zero is the root itself; bisecting on past it would keep
    // moving the lower end up to the upper one.
    if (fl == 0.0) {
        travres(bql);
        return bql;
    }
    while (bqu - bql > lim) {
        const double t = 0.5 * (bql + bqu);
        // lim 0: down to neighbouring doubles, where the midpoint is an end.
        if (t == bql || t == bqu) break;
        const double f = travres(t);
        if (f == 0.0) return t;
        if (fl * f < 0.0) {
            bqu = t;
        } else {
            bql = t;
            fl = f;
        }
    }
    const double t = 0.5 * (bql + bqu);
    travres(t);
    return t;
}

void Mode::polish(double bq)
{
    betaq = bq;
    if (bq >= 0.0) {
        beta = std::sqrt(bq);
        ppt = PROPAG;
    } else {
        beta = std::sqrt(-bq);
        ppt = EVANESC;
    }
    neff = beta / k0;
    npcB = npcbof(wg, betaq, k0);

    // Upward version.
    travres(betaq);
    piece[N - 1].polish_ub(bdt_t);
    setfieldmap();
    normalize(1.0);
    classify();
    setids();

    // Downward version in place, the upward pieces and what depends on them kept
    // aside; the one with the smaller interface jump is kept.
    const double upjump = checkcontinuity();
    SmPiece* up = new SmPiece[N];
    for (int l = 0; l < N; ++l) up[l] = piece[l];
    const double upmaxF = maxF;
    const int upord = ord;
    const int upspecial = special;
    char upids[sizeof ids];
    std::memcpy(upids, ids, sizeof ids);
    revtravres(betaq);
    piece[0].polish_lb(bdt_b);
    normalize(1.0);
    classify();
    setids();
    if (!(upjump > checkcontinuity())) {
        SmPiece* t = piece;
        piece = up;
        up = t;
        maxF = upmaxF;
        ord = upord;
        special = upspecial;
        std::memcpy(ids, upids, sizeof ids);
    }
    delete[] up;
}

int Mode::nummodesabove(double bq)
{
    travres(bq);
    int z = nodes();
    if (bdt_t == LIMN) {
        const SmPiece& p = piece[N - 1];
        if (p.bfld(bp_t) * p.bder(bp_t) < 0.0) ++z;
    }
    return z;
}

int Mode::nodes() const
{
    if (N < 1) return 0;
    const double dx = SIDESTEP;
    int z = 0;
    for (int l = 0; l < N; ++l) {
        Interval iv = wg.layer(l);
        if (l == 0 && bdt_b != OPEN) iv.x0 = bp_b + dx;
        if (l == wg.nx + 1 && bdt_t != OPEN) iv.x1 = bp_t - dx;
        z += piece[l].nodes(iv.x0 + dx, iv.x1 - dx);
        if (l >= N - 1) continue;
        const double p = iv.x1;
        const SmPiece& pl = piece[l];
        const SmPiece& pr = piece[l + 1];
        const double fb = pl.bfld(p - dx);
        const double fl = pl.bfld(p);
        const double fr = pr.bfld(p);
        const double ft = pr.bfld(p + dx);
        if (fl * fr >= 0.0) {
            if (ft * fb < 0.0) ++z;
            continue;
        }
        const double fls = pl.bder(p);
        const double frs = pr.bder(p);
        if (fls > 0.0 && frs > 0.0) {
            if (fl < 0.0 && 0.0 < fr) ++z;
            if (fl > 0.0 && 0.0 > fr) {
                ++z;
                if (fb > 0.0) --z;
                if (ft < 0.0) --z;
            }
        } else if (fls < 0.0 && frs < 0.0) {
            if (fl > 0.0 && 0.0 > fr) ++z;
            if (fl < 0.0 && 0.0 < fr) {
                ++z;
                if (fb < 0.0) --z;
                if (ft > 0.0) --z;
            }
        } else {
            std::fprintf(stderr, "nodes@interface:\n");
            std::fprintf(stderr, " p  = %g\n", p);
            std::fprintf(stderr, "dx  = %g\n", dx);
            std::fprintf(stderr, "fb  = %g\n", fb);
            std::fprintf(stderr, "fl  = %g\n", fl);
            std::fprintf(stderr, "fr  = %g\n", fr);
            std::fprintf(stderr, "ft  = %g\n", ft);
            std::fprintf(stderr, "fl' = %g\n", fls);
            std::fprintf(stderr, "fr' = %g\n", frs);
            pl.write(stderr);
            pr.write(stderr);
            slabmodeerror("nodes: confused");
        }
    }
    return z;
}

int Mode::dnodes() const
{
    if (N < 1) return 0;
    const double dx = SIDESTEP;
    int z = 0;
    for (int l = 0; l < N; ++l) {
        const Interval iv = layerdomain(l);
        z += piece[l].dnodes(iv.x0 + dx, iv.x1 - dx);
        if (l >= N - 1) continue;
        const double p = iv.x1;
        if (piece[l].bder(p - dx) * piece[l + 1].bder(p + dx) < 0.0) ++z;
    }
    return z;
}

void Mode::classify()
{
    special = 0;
    ord = nodes();
    const double lim = 1.0e-6 * maxF;
    for (int l = 0; l < N; ++l) {
        if (piece[l].maxf(layerdomain(l)) < lim) {
            special = 1;
            break;
        }
    }
}

void Mode::setids()
{
    int c = 0;
    ids[c++] = 'T';
    ids[c++] = (pol == TE) ? 'E' : 'M';
    if (ord >= 100) ids[c++] = dig100(ord);
    if (ord >= 10) ids[c++] = dig10(ord);
    ids[c++] = dig1(ord);
    if (special != 0) ids[c++] = 'x';
    while (c < 8) ids[c++] = 0;
}

void Mode::setids(int o)
{
    ord = o;
    setids();
}

double Mode::checkcontinuity() const
{
    double r = 0.0;
    for (int i = 0; i <= wg.nx; ++i) {
        const double x = wg.hx(i);
        const double j = std::fabs(piece[i + 1].bfld(x + 1.0e-12) - piece[i].bfld(x - 1.0e-12)) / maxF;
        if (j > r) r = j;
    }
    return r;
}

// Power through a cross-section of unit length along y, in W/um: P = 1/2 Re int
// (E x H*) . ez dx, which for a scalar mode is
//   TE: P = beta / (2 omega mu0) int Ey^2 dx,  TM: P = beta / (2 omega eps0) int Hy^2 / eps dx.
double Mode::power() const
{
    // The oblique variant's power is the modulus of its self-overlap, paired with the
    // backward field for a mode that is evanescent along z.
    if (vM) return cVoverlap(FORW, *this, (cVppt == EVANESC) ? BACK : FORW).abs();
    double s = 0.0;
    for (int l = 0; l < N; ++l) {
        const Interval iv = layerdomain(l);
        const double t = piece[l].intbfq(iv.x0, iv.x1);
        s += (pol == TM) ? t * piece[l].inve : t;
    }
    return (pol == TE) ? 0.5 * beta * invommu0 * s : 0.5 * beta * invomep0 * s;
}

// Field map. With exp(i omega t) and a forward mode varying as exp(-i beta z), Maxwell's
// curl equations curl E = -i omega mu0 H and curl H = i omega eps0 eps E for fields
// independent of y give, with phi the principal profile and phi' = d phi / dx:
//   TE (phi = Ey):  Hx = -beta / (omega mu0) Ey,      Hz = (i / (omega mu0)) phi';
//   TM (phi = Hy):  Ex = beta / (omega eps0 eps) Hy,  Ez = -(i / (omega eps0 eps)) phi'.
// In the units of the library (E in V/um, H in A/um) 1/(omega mu0) = invommu0 and
// 1/(omega eps0) = invomep0; 1/eps enters through the piece's inve (dnq). An evanescent
// mode (beta -> -i beta) is scaled so that E is real and H imaginary (evi, img); the
// backward mode keeps the transverse E and reverses Ez and the transverse H (brv).
void Mode::setfieldmap()
{
    if (zero.nel != 6) zero = Ivector(6);
    if (fac.nel != 6) fac = Dvector(6);
    if (sfd.nel != 6) sfd = Ivector(6);
    if (dnq.nel != 6) dnq = Ivector(6);
    if (img.nel != 6) img = Ivector(6);
    if (brv.nel != 6) brv = Ivector(6);
    if (evi.nel != 6) evi = Ivector(6);
    if (cbeta.nel != 2) cbeta = Cvector(2);
    const int ev = (ppt == EVANESC) ? 1 : 0;
    for (int c = EX; c <= HZ; ++c) {
        zero(c) = 1;
        fac(c) = 0.0;
        sfd(c) = 1;
        dnq(c) = 0;
        evi(c) = 0;
    }
    if (pol == TE) {
        zero(EY) = 0;
        fac(EY) = 1.0;
        zero(HX) = 0;
        fac(HX) = -beta * invommu0;
        evi(HX) = ev;
        zero(HZ) = 0;
        fac(HZ) = invommu0;
        sfd(HZ) = 0;
    } else {
        zero(EX) = 0;
        fac(EX) = beta * invomep0;
        dnq(EX) = 1;
        zero(EZ) = 0;
        fac(EZ) = -invomep0;
        sfd(EZ) = 0;
        dnq(EZ) = 1;
        evi(EZ) = ev;
        zero(HY) = 0;
        fac(HY) = 1.0;
    }
    // Imaginary components: Ez, Hz of a propagating mode, the magnetic field of an
    // evanescent one.
    const int ip[6] = {0, 0, 1, 0, 0, 1};
    const int ie[6] = {0, 0, 0, 1, 1, 1};
    const int br[6] = {0, 0, 1, 1, 1, 0};
    for (int c = 0; c < 6; ++c) {
        img(c) = ev ? ie[c] : ip[c];
        brv(c) = br[c];
    }
    if (ev) {
        cbeta(FORW) = Complex(0.0, -beta);
        cbeta(BACK) = Complex(0.0, beta);
    } else {
        cbeta(FORW) = Complex(beta, 0.0);
        cbeta(BACK) = Complex(-beta, 0.0);
    }
}

void Mode::setmaxF()
{
    maxF = 0.0;
    for (int l = 0; l < N; ++l) {
        const double m = piece[l].maxf(layerdomain(l));
        if (m > maxF) maxF = m;
    }
}

void Mode::normalize(double p)
{
    const double a = std::fabs(power());
    double r;
    if (a < 1.0e-10) {
        std::fprintf(stderr, "Mode::normalize: vM=%d (?)\n", vM);
        r = 1.0e-5;
    } else {
        r = std::sqrt(a);
    }
    const double f = std::sqrt(p) / r;
    for (int l = 0; l < N; ++l) {
        piece[l].A *= f;
        piece[l].B *= f;
    }
    setmaxF();
}

void Mode::normalize()
{
    normalize(1.0);
}

// ---------------------------------------------------------------- transformations

void Mode::expand()
{
    if (bdt_t == OPEN) slabmodeerror("expand: bdt");
    wg = wg.expand(bp_t);
    const double P = 2.0 * bp_t;
    double s;
    if (bdt_t == LIMD) {
        ord = 2 * ord + 1;
        s = -1.0;
    } else {
        ord = 2 * ord;
        s = 1.0;
    }
    bdt_t = bdt_b;
    bp_t = 2.0 * bp_t - bp_b;
    const int Nn = 2 * N - 1;
    SmPiece* np = new SmPiece[Nn];
    for (int l = 0; l < N; ++l) np[l] = piece[l];
    for (int l = 0; l <= N - 2; ++l) np[Nn - 1 - l] = reflected(piece[l], P, s);
    delete[] piece;
    piece = np;
    N = Nn;
    npcB = npcbof(wg, betaq, k0);
    normalize(1.0);
    setids();
}

void Mode::mirror(double p)
{
    if (bdt_t != OPEN) slabmodeerror("mirror: bdt");
    if (p < wg.hx(wg.nx) + MINGAP) slabmodeerror("mirror: p");
    wg = wg.mirror(p);
    bdt_t = bdt_b;
    bdt_b = OPEN;
    bp_t = 2.0 * p - bp_b;
    bp_b = -OUTER_EXTENT;
    const double P = 2.0 * p;
    for (int l = 0, r = N - 1; l <= r; ++l, --r) {
        const SmPiece a = reflected(piece[l], P, 1.0);
        const SmPiece b = reflected(piece[r], P, 1.0);
        piece[r] = a;
        piece[l] = b;
    }
}

void Mode::travresinspect(double bqmin, double bqmax)
{
    const int n = 20000;
    Dvector bq(n), r(n), nd(n);
    for (int j = 0; j < n; ++j) {
        bq(j) = bqmin + j * 5.0e-5 * (bqmax - bqmin);
        r(j) = travres(bq(j));
        nd(j) = nummodesabove(bq(j));
    }
    toxyf("tr", bq, r);
    toxyf("nd", bq, nd);
}

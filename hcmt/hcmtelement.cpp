// HCMT basis elements: construction of the seven kinds, the regular and the refined
// finite-element grids along the element coordinate, amplitudes and amplitude files, the
// element listing.

#include <cmath>
#include <vector>

#include "hcmt/cmt.h"
#include "numerics/inout.h"
#include "numerics/meshsample.h"
#include "numerics/physconst.h"

namespace {

// Largest number of steps of a regular grid; beyond it the dense circuit system could
// not be held anyway, and the count no longer fits the grid vectors.
const double MAXREGSTEPS = 1.0e6;
// Largest number of nodes of a refined grid.
const int MAXNP = 10000;

// The element coordinate range s0 .. sN and the grid steps in homogeneous and in
// structured regions.
void setrange(HcmtElement& e, double s_0, double s_n, double d_s_hom, double d_s_disc)
{
    e.s0 = s_0;
    e.sN = s_n;
    e.ds_hom = d_s_hom;
    e.ds_disc = d_s_disc;
}

}  // namespace

// Caches everything derived from the wavelength and the refractive index together, because kn and
// kqnq follow from k0 and n. It divides by wl without a test, so the source and beam constructors
// check wl > 0 before they call it.
void HcmtElement::setmedium(double wl, double n)
{
    k0 = TWOPI / wl;
    invommu0 = INVOMMU0_PER_LAMBDA * wl;
    invomep0 = INVOMEP0_PER_LAMBDA * wl;
    nb = n;
    kn = k0 * n;
    kqnq = kn * kn;
}

// Puts an element into a complete state for wavelength 1 in a medium of index 1. Constructors run
// it first, directly or by delegation, and then overwrite what their kind needs; running it later
// would wipe those values. The value -1 in recEli stands for no channel partner, which
// HcmtField::checkpartners refuses for mode elements; addchannel enters the real index.
void HcmtElement::setdefaults()
{
    pol = TE;
    k0 = TWOPI;
    invommu0 = INVOMMU0_PER_LAMBDA;
    invomep0 = INVOMEP0_PER_LAMBDA;
    type = MHF;
    ain = Complex(0.0, 0.0);
    aout = Complex(0.0, 0.0);
    s0 = -1.0;
    sN = 1.0;
    ds_hom = 0.01;
    ds_disc = 0.01;
    Ns = 0;
    recEli = -1;
    mext = Interval();
    dir = FORW;
    d_beta = 0.0;
    ord = 0;
    ordd = 0.0;
    orda = 0;
    x0 = 0.0;
    z0 = 0.0;
    baB = 1.0;
    width = 0.0;
    alpha = 0.0;
    sal = 0.0;
    cal = 1.0;
    nb = 1.0;
    kn = k0;
    kqnq = k0 * k0;
}

// The default range [-1, 1] with step 0.01 gives 200 steps, so even a default element owns a valid
// grid of 201 nodes.
HcmtElement::HcmtElement()
{
    setdefaults();
    initFEMreg();
}

// Takes polarization and vacuum constants from the mode, so it has to follow setdefaults. The
// range test on t relies on the four mode kinds being contiguous in the enumeration, from MHF to
// MVD.
void HcmtElement::setmode(HcmtBft t, const Mode& m)
{
    if (t < MHF || t > MVD) cmterror("HcmtElement constructor, mode");
    type = t;
    pol = m.pol;
    k0 = m.k0;
    invommu0 = m.invommu0;
    invomep0 = m.invomep0;
    mode = m;
    // Direction and sign of d_beta must agree: the two backward kinds get -beta, the others +beta.
    if (t == MHB || t == MVD) {
        dir = BACK;
        d_beta = -m.beta;
    } else {
        dir = FORW;
        d_beta = m.beta;
    }
    mext = m.extent(MCROP);
}

HcmtElement::HcmtElement(HcmtBft t, Mode m, double s_0, double s_n, double d_s)
{
    setdefaults();
    setmode(t, m);
    setrange(*this, s_0, s_n, d_s, d_s);
    initFEMreg();
}

HcmtElement::HcmtElement(HcmtBft t, Mode m, Circuit str, double s_0, double s_n,
                         double d_s_hom, double d_s_disc)
{
    setdefaults();
    setmode(t, m);
    setrange(*this, s_0, s_n, d_s_hom, d_s_disc);
    // The grid is refined where the mode crosses the circuit's boundaries along its own axis,
    // hence the hx positions for the vertical kinds and the hz positions for the horizontal ones.
    initFEMstr((t == MVU || t == MVD) ? str.hx : str.hz);
}

HcmtElement::HcmtElement(HcmtBft t, Mode m, SegWgStruct str, double s_0, double s_n,
                         double d_s_hom, double d_s_disc)
    : HcmtElement(t, m, str.circuit(), s_0, s_n, d_s_hom, d_s_disc)
{
}

HcmtElement::HcmtElement(HcmtBft t, Polarization p, double wl, int o, double x_0, double z_0,
                         double n, double s_0, double s_n, double d_s)
{
    setdefaults();
    if (p != TE) cmterror("TM polarization: not yet implemented");
    if (t != SRC) cmterror("HcmtElement constructor, source");
    if (!(wl > 0.0)) cmterror("HcmtElement constructor, source: wavelength <= 0");
    type = SRC;
    // The order is kept in three forms: o = -2 gives ord = -2, ordd = -2.0 and orda = 2.
    ord = o;
    ordd = o;
    orda = o < 0 ? -o : o;
    pol = TE;
    setmedium(wl, n);
    x0 = x_0;
    z0 = z_0;
    setrange(*this, s_0, s_n, d_s, d_s);
    // The grid has to exist before the radius test below, since initFEMreg adjusts the step. With
    // s0 = 1, sN = 2 and d_s = 0.7 the step becomes 1, so the first support starts at 0 and is
    // refused, although s0 - d_s is 0.3.
    initFEMreg();
    // The first support reaches one step below s0; a radius at or below 0 would fold
    // the annulus over the centre and count its integrals twice.
    if (!(sbeg.m[0] > 0.0)) cmterror("HcmtElement constructor, source: s0 - ds <= 0");
}

// The argument tests come before the normalisation, which divides by w and nb and takes a square
// root of a quantity that they keep positive. The angle a is in radians.
HcmtElement::HcmtElement(HcmtBft t, Polarization p, double wl, double w, double x_0,
                         double z_0, double a, double n, double s_0, double s_n, double d_s)
{
    setdefaults();
    if (t != GBM) cmterror("HcmtElement constructor, Gaussian beam");
    if (!(wl > 0.0)) cmterror("HcmtElement constructor, Gaussian beam: wavelength <= 0");
    type = GBM;
    pol = p;
    setmedium(wl, n);
    width = w;
    x0 = x_0;
    z0 = z_0;
    alpha = a;
    // The waist power (2 kn^2 w^2 - 1) / (2 kn w) of the paraxial profile must be
    // positive, else the normalisation has no real value.
    if (!(w > 0.0)) cmterror("HcmtElement constructor, Gaussian beam: w <= 0");
    if (!(n > 0.0)) cmterror("HcmtElement constructor, Gaussian beam: n <= 0");
    if (!(2.0 * kqnq * w * w > 1.0)) cmterror("HcmtElement constructor, Gaussian beam: 2 kn^2 w^2 <= 1");
    setrange(*this, s_0, s_n, d_s, d_s);
    initFEMreg();
    // Power through the waist: |baB|^2 d sqrt(pi/32) / (w kn) = 1.
    const double d = (pol == TE) ? (2.0 * kqnq * w * w - 1.0) * invommu0
                                 : (2.0 * kqnq * w * w - 1.0) * invomep0 / (nb * nb);
    // Solves the power condition above for a real, positive baB; d holds the
    // polarization-dependent factor, which for TM is divided by the squared index.
    baB = 1.0 / std::sqrt(d * 0.31332853432887503 / (w * kn));
    sal = std::sin(a);
    cal = std::cos(a);
}

HcmtElement::HcmtElement(HcmtBft t, Mode m1, Mode m2, double x_0, double z_0)
{
    setdefaults();
    if (t != RES) cmterror("HcmtElement constructor, resonance");
    if (m1.pol != TE) cmterror("TM polarization: not yet implemented");
    if (m2.pol != TE) cmterror("RES element: polarization mismatch");
    if (m1.wg.equal(m2.wg) != 1) cmterror("RES element: waveguide mismatch");
    if (m1.wg.nx != 1) cmterror("RES element: only one core layer allowed");
    if (m1.wg.checksymmetry() != 1) cmterror("RES element: symmetry");
    type = RES;
    mode = m1;
    rmode = m2;
    pol = mode.pol;
    k0 = mode.k0;
    invommu0 = mode.invommu0;
    invomep0 = mode.invomep0;
    // Each mode is shifted by its own core centre, so both cores lie symmetrically about 0.
    // Boundaries at 1 and 3 move to -1 and 1, and width, the half thickness, becomes 1. The
    // extents below must be taken after this shift, or the symmetry test on mext would fail.
    mode.translate(-0.5 * (mode.wg.hx(0) + mode.wg.hx(1)));
    rmode.translate(-0.5 * (rmode.wg.hx(0) + rmode.wg.hx(1)));
    x0 = x_0;
    z0 = z_0;
    width = 0.5 * (mode.wg.hx(1) - mode.wg.hx(0));
    const Interval e1 = mode.extent(MCROP);
    const Interval e2 = rmode.extent(MCROP);
    mext = Interval(std::fmin(e1.x0, e2.x0), std::fmax(e1.x1, e2.x1));
    if (std::fabs(mext.x0 + mext.x1) > 1e-10) cmterror("RES element: geometry");
    // A resonance has one amplitude and no grid. Ns = 0 keeps the rule of Ns + 1 coefficients per
    // element, on which the numbering in HcmtField depends.
    Ns = 0;
    u = Cvector(1);
}

// ---------------------------------------------------------------- grids

void HcmtElement::initFEMreg()
{
    if (!(s0 < sN)) cmterror("HcmtElement::initFEMreg: s0, sN");
    if (!(ds_hom > 0.0)) cmterror("HcmtElement::initFEMreg: ds <= 0");
    // Rounds to the nearest whole number of steps: a range of 1 with step 0.3 gives 3 steps of
    // 0.333. The count stays a double until it has passed the limit, as converting an oversized
    // value to int is undefined; the negated test also stops NaN.
    const double nd = std::floor((sN - s0) / ds_hom + 0.5);
    if (!(nd <= MAXREGSTEPS)) cmterror("HcmtElement::initFEMreg: too many steps");
    // A step longer than twice the range rounds to 0 steps; one step is then used, which also
    // avoids a division by zero below.
    Ns = (nd <= 0.0) ? 1 : static_cast<int>(nd);
    // The requested step is replaced so that the last node falls on sN.
    ds_hom = (sN - s0) / Ns;
    ds_disc = ds_hom;
    sbeg = Dvector(Ns + 1);
    scen = Dvector(Ns + 1);
    send = Dvector(Ns + 1);
    sdsL = Dvector(Ns + 1);
    sdsR = Dvector(Ns + 1);
    for (int k = 0; k <= Ns; ++k) {
        scen.m[k] = s0 + k * ds_hom;
        // The end functions have full supports too, reaching one step outside [s0, sN].
        sbeg.m[k] = scen.m[k] - ds_hom;
        send.m[k] = scen.m[k] + ds_hom;
        sdsL.m[k] = ds_hom;
        sdsR.m[k] = ds_hom;
    }
    checkgrid("HcmtElement::initFEMreg: nodes not increasing");
    u = Cvector(Ns + 1);
}

void HcmtElement::initFEMstr(Dvector d)
{
    if (!(s0 < sN)) cmterror("HcmtElement::initFEMstr: s0, sN");
    if (ds_disc >= ds_hom) cmterror("HcmtElement::initFEMstr: d_s");
    if (!(ds_disc > 0.0)) cmterror("HcmtElement::initFEMstr: ds <= 0");
    // The refinement step is cut to a third of the smallest boundary distance, so the points
    // around neighbouring boundaries keep their order. Boundaries 0.3 apart allow at most 0.1,
    // which puts points at 0.1 and 0.2 between them.
    double dsd = ds_disc;
    for (int i = 1; i < d.nel; ++i) {
        if (!(d.m[i] > d.m[i - 1])) cmterror("HcmtElement::initFEMstr: positions not increasing");
        dsd = std::fmin(dsd, (d.m[i] - d.m[i - 1]) / 3.0);
    }
    std::vector<double> cand;
    cand.push_back(s0);
    // Drops points closer than dsd to either end, which would leave very short steps there; the
    // 1e-8 keeps a point exactly dsd away despite rounding. With s0 = 0, dsd = 0.1 and a boundary
    // at 0.05, only 0.15 of its three points can stay.
    auto addcand = [&](double c) {
        if (c > s0 + dsd - 1e-8 && c < sN - dsd + 1e-8) {
            if (static_cast<int>(cand.size()) >= MAXNP) cmterror("HcmtElement::initFEMstr: maxnp");
            cand.push_back(c);
        }
    };
    for (int i = 0; i < d.nel; ++i) {
        addcand(d.m[i] - dsd);
        addcand(d.m[i]);
        addcand(d.m[i] + dsd);
    }
    if (static_cast<int>(cand.size()) >= MAXNP) cmterror("HcmtElement::initFEMstr: maxnp");
    cand.push_back(sN);

    std::vector<double> node;
    node.push_back(cand[0]);
    // Gaps wider than ds_hom are divided evenly, rounding the count up so that no step exceeds
    // ds_hom: a gap of 1 with ds_hom = 0.3 gets 4 steps of 0.25. Narrower gaps stay as they are.
    for (size_t i = 1; i < cand.size(); ++i) {
        const double c = cand[i];
        const double s = node.back();
        if (c - s > ds_hom) {
            const double nd = std::ceil((c - s) / ds_hom);
            if (!(node.size() + nd <= MAXNP)) cmterror("HcmtElement::initFEMstr: maxnp");
            const int n = static_cast<int>(nd);
            for (int j = 1; j <= n; ++j) node.push_back(s + j * (c - s) / n);
        } else {
            if (static_cast<int>(node.size()) >= MAXNP) cmterror("HcmtElement::initFEMstr: maxnp");
            node.push_back(c);
        }
    }
    Ns = static_cast<int>(node.size()) - 1;
    sbeg = Dvector(Ns + 1);
    scen = Dvector(Ns + 1);
    send = Dvector(Ns + 1);
    sdsL = Dvector(Ns + 1);
    sdsR = Dvector(Ns + 1);
    for (int k = 0; k <= Ns; ++k) {
        scen.m[k] = node[k];
        // Unlike on the regular grid, the two end functions extend to the outer limits. A range
        // that reaches those limits leaves a flank without positive width, and checkgrid refuses
        // it.
        sbeg.m[k] = (k == 0) ? -OUTER_EXTENT : node[k - 1];
        send.m[k] = (k == Ns) ? OUTER_EXTENT : node[k + 1];
        sdsL.m[k] = scen.m[k] - sbeg.m[k];
        sdsR.m[k] = send.m[k] - scen.m[k];
    }
    checkgrid("HcmtElement::initFEMstr: nodes not increasing");
    u = Cvector(Ns + 1);
}

// Needs both flank vectors filled for 0 to Ns. The negated comparisons also reject NaN.
void HcmtElement::checkgrid(const char* where) const
{
    // Hat functions divide by their flank widths: every width must be positive.
    for (int k = 0; k <= Ns; ++k)
        if (!(sdsL.m[k] > 0.0) || !(sdsR.m[k] > 0.0)) cmterror(where);
}

// ---------------------------------------------------------------- amplitudes

Complex HcmtElement::amp(double s) const
{
    // Sums over all nodes for each s, so the cost of a sample grows with Ns. The values are those
    // last stored in u, which HcmtField::solver fills.
    Complex a(0.0, 0.0);
    for (int k = 0; k <= Ns; ++k) a += u.m[k] * elf(k, s);
    return a;
}

void HcmtElement::amp2file(Afo foa, Interval disp, int np, char ext0, char ext1) const
{
    if (np <= 0) cmterror("amp2file: np <= 0");
    {
        // An empty message means that the sample count is accepted; this is settled before the
        // vectors are allocated.
        const std::string lm = meshlimit("amp2file", np, 1);
        if (!lm.empty()) cmterror(lm.c_str());
    }
    char c0 = ' ', c1 = ' ', c2 = ' ';
    hcmtbftchr(type, c0, c1, c2);
    switch (foa) {
    case MOD: std::fprintf(stderr, "   |a_%c%c%c%c%c| [%g, %g] ", c0, c1, c2, ext0, ext1, disp.x0, disp.x1); break;
    case ORG: std::fprintf(stderr, "   a_%c%c%c%c%c [%g, %g] ", c0, c1, c2, ext0, ext1, disp.x0, disp.x1); break;
    case SQR: std::fprintf(stderr, "   |a_%c%c%c%c%c|^2 [%g, %g] ", c0, c1, c2, ext0, ext1, disp.x0, disp.x1); break;
    case REP: std::fprintf(stderr, "   Re a_%c%c%c%c%c [%g, %g] ", c0, c1, c2, ext0, ext1, disp.x0, disp.x1); break;
    case IMP: std::fprintf(stderr, "   Im a_%c%c%c%c%c [%g, %g] ", c0, c1, c2, ext0, ext1, disp.x0, disp.x1); break;
    default: break;
    }
    Dvector s(np), v(np);
    for (int j = 0; j < np; ++j) {
        // Both ends are sampled: [0, 2] with np = 5 gives 0, 0.5, 1, 1.5, 2. A single sample goes
        // to the midpoint, since np - 1 would be 0.
        s.m[j] = (np == 1) ? 0.5 * (disp.x0 + disp.x1) : disp.x0 + j * (disp.x1 - disp.x0) / (np - 1);
        v.m[j] = realize(amp(s.m[j]), foa);
    }
    const char name[] = {'a', c0, c1, c2, ext0, ext1, afochr(foa), '\0'};
    toxyf(name, s, v);
}

void HcmtElement::amp2file(char ext0, char ext1) const
{
    // Shows a quarter of the range beyond each end: [-1, 1] is plotted over [-1.5, 1.5].
    const double q = 0.25 * (sN - s0);
    amp2file(MOD, Interval(s0 - q, sN + q), 1000, ext0, ext1);
}

// Evaluates each amplitude once and writes three files from it, instead of repeating the sum over
// the nodes for each quantity.
void HcmtElement::amp2files(char ext0, char ext1) const
{
    char c0 = ' ', c1 = ' ', c2 = ' ';
    hcmtbftchr(type, c0, c1, c2);
    const double q = 0.25 * (sN - s0);
    const double a = s0 - q, b = sN + q;
    std::fprintf(stderr, "a_%c%c%c%c%c [%g, %g]:\n", c0, c1, c2, ext0, ext1, a, b);
    const int np = 1000;
    Dvector s(np), re(np), im(np), md(np);
    for (int j = 0; j < np; ++j) {
        s.m[j] = a + j * (b - a) / (np - 1);
        const Complex v = amp(s.m[j]);
        re.m[j] = v.re;
        im.m[j] = v.im;
        md.m[j] = v.abs();
    }
    char name[] = {'a', c0, c1, c2, ext0, ext1, 'r', '\0'};
    std::fprintf(stderr, "   Re: ");
    toxyf(name, s, re);
    // Only the character at index 6 tells the three file names apart, so it must change before
    // each further write.
    name[6] = 'i';
    std::fprintf(stderr, "   Im: ");
    toxyf(name, s, im);
    name[6] = 'm';
    std::fprintf(stderr, "  |.|: ");
    toxyf(name, s, md);
}

// ---------------------------------------------------------------- listing

void HcmtElement::info() const
{
    char c0 = ' ', c1 = ' ', c2 = ' ';
    hcmtbftchr(type, c0, c1, c2);
    const char pc = polCHR(pol);
    const double lambda = TWOPI / k0;
    switch (type) {
    case MHF:
    case MHB:
    case MVU:
    case MVD:
        std::fprintf(stderr, "%c%c%c T%c%c%c lambda=%g neff=%g |a_in|^2=%g", c0, c1, c2, pc,
                     dig10(mode.ord), dig1(mode.ord), lambda, mode.neff, ain.sqabs());
        break;
    case SRC:
        std::fprintf(stderr, "%c%c%c T%c ord=%d x0=%g z0=%g lambda=%g |a_in|^2=%g", c0, c1, c2,
                     pc, ord, x0, z0, lambda, ain.sqabs());
        break;
    case GBM:
        // The stored angle is in radians and is listed in degrees.
        std::fprintf(stderr, "%c%c%c T%c lambda=%g w=%g n=%g al=%g x0=%g z0=%g |a_in|^2=%g", c0,
                     c1, c2, pc, lambda, width, nb, alpha * 57.29577951308232, x0, z0, ain.sqabs());
        break;
    case RES:
        // Here width is the half thickness, so it is doubled for the listing.
        std::fprintf(stderr, "%c%c%c T%c lambda=%g w=%g x0=%g z0=%g", c0, c1, c2, pc, lambda,
                     2.0 * width, x0, z0);
        break;
    default: break;
    }
    if (type == RES) std::fprintf(stderr, "\n    Amp.\n");
    else std::fprintf(stderr, "\n    FEM-disc.: [%g, %g] #%d\n", s0, sN, Ns + 1);
}

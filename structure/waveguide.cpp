// Intervals, multilayer slab waveguides and the error function of the structure unit.

#include "structure/waveguide.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "numerics/error.h"
#include "numerics/inout.h"
#include "structure/structuredetail.h"

using structuredetail::cellbeg;
using structuredetail::cellend;
using structuredetail::console;
using structuredetail::countbelow;
using structuredetail::unmatched;

// Enters decoupg() through its logarithm and so sets the level that the three decoupling functions
// return.
const double DECOUPLED = 1.0e-6;

namespace {
// Largest total thickness of a layer stack, in vacuum wavelengths.
constexpr double MAXTHICK = 1.0e7;
}  // namespace

void structerror(const char* m)
{
    fatalexit("\nstructure: %s.\n", m);
}

// ---------------------------------------------------------------- Interval

Interval::Interval() : x0(0.0), x1(1.0) {}

Interval::Interval(double xa, double xb)
{
    if (xa <= xb) {
        x0 = xa;
        x1 = xb;
    } else {
        x0 = xb;
        x1 = xa;
    }
}

double Interval::len() const
{
    return x1 - x0;
}

int Interval::in(double x) const
{
    return (x0 <= x && x <= x1) ? 1 : 0;
}

int Interval::equal(const Interval& i) const
{
    if (this == &i) return 1;
    if (std::fabs(x0 - i.x0) > SAMEPOS) return 0;
    if (std::fabs(x1 - i.x1) > SAMEPOS) return 0;
    return 1;
}

int Interval::clip(Interval& iv) const
{
    if (x0 >= x1) return 0;
    if (iv.x0 >= iv.x1) return 0;
    // Intervals that only touch do not overlap: [0, 1] against [1, 2] gives 0. All tests come
    // before the first assignment, which keeps iv intact on a 0 result. [0, 2] clips [1, 5] to [1,
    // 2].
    if (x0 >= iv.x1 || x1 <= iv.x0) return 0;
    if (x0 > iv.x0) iv.x0 = x0;
    if (x1 < iv.x1) iv.x1 = x1;
    return 1;
}

void Interval::write(FILE* dat) const
{
    if (console(dat)) {
        std::fprintf(dat, "[%g, %g]\n", x0, x1);
        return;
    }
    fputdouble(x0, dat);
    fputdouble(x1, dat);
}

void Interval::read(FILE* dat)
{
    if (console(dat)) structerror("Interval: read");
    // The ends are taken as stored, without the ordering that the two-value constructor applies.
    x0 = fgetdouble(dat);
    x1 = fgetdouble(dat);
}

// ---------------------------------------------------------------- Waveguide

Waveguide::Waveguide() : nx(0), hx(), lambda(1.0), n(), special(0) {}

Waveguide::Waveguide(int vnx) : nx(vnx), hx(vnx + 1), lambda(1.0), n(vnx + 2), special(0) {}

Waveguide::Waveguide(int vnx, Dvector vhx, double l, Dvector vn)
    : nx(vnx), hx(std::move(vhx)), lambda(l), n(std::move(vn)), special(0)
{
}

void Waveguide::strip()
{
    // nx = 0 otherwise stands for one boundary, but hx is now empty. The vectors must be refilled
    // before a lookup or a loop up to nx runs.
    nx = 0;
    hx.strip();
    n.strip();
}

// ------------------------------------------------ lookups

int Waveguide::layeridx(double x) const
{
    // With hx = {0, 1}: x = 0 gives layer 0, x = 0.5 and x = 1 give layer 1, x = 2 gives layer 2 =
    // nx + 1.
    return countbelow(hx, nx, x);
}

Interval Waveguide::layer(int l) const
{
    Interval iv;
    iv.x0 = cellbeg(hx, l);
    iv.x1 = cellend(hx, nx, l);
    return iv;
}

Interval Waveguide::layer(double x) const
{
    return layer(layeridx(x));
}

double Waveguide::eps(int l) const
{
    if (special) return n(l);
    return n(l) * n(l);
}

double Waveguide::eps(double x) const
{
    return eps(layeridx(x));
}

double Waveguide::defaultepseffmax() const
{
    // -100 is the lowest permittivity that fault() accepts, so the inner layers of a consistent
    // slab cannot fall below this start value. The outer layers are left out.
    double m = -100.0;
    for (int l = 1; l <= nx; ++l) {
        const double e = eps(l);
        if (e > m) m = e;
    }
    return m;
}

double Waveguide::defaultepseffmin() const
{
    const double e0 = eps(0);
    const double e1 = eps(nx + 1);
    // A guided field has to decay on both sides, so the larger outer permittivity is the bound:
    // 2.1 below and 1.0 above give 2.1.
    return (e0 > e1) ? e0 : e1;
}

// ------------------------------------------------ operations

void Waveguide::translate(double dx)
{
    // Runs over the stored elements instead of nx, so a stripped slab passes through untouched.
    for (int i = 0; i < hx.nel; ++i) hx(i) += dx;
}

void Waveguide::write(FILE* dat) const
{
    if (console(dat)) {
        comment("Waveguide", dat);
        std::fprintf(dat, "Nx: %d, Hx: ", nx);
        for (int i = 0; i <= nx; ++i) std::fprintf(dat, "%g ", hx(i));
        std::fprintf(dat, "\n");
        std::fprintf(dat, "lambda: %g\n", lambda);
        std::fprintf(dat, "n:\n");
        for (int l = 0; l <= nx + 1; ++l) std::fprintf(dat, "%g  ", n(l));
        std::fprintf(dat, "\n");
        std::fprintf(dat, "eps:\n");
        for (int l = 0; l <= nx + 1; ++l) std::fprintf(dat, "%g  ", eps(l));
        std::fprintf(dat, "\n");
        std::fprintf(dat, "special: %d\n", special);
        return;
    }
    // The order nx, hx, lambda, n, special is the one read() expects; a change here needs the same
    // change there.
    comment("Waveguide", dat);
    comment("nx", dat);
    fputint(nx, dat);
    comment("hx[0..nx]", dat);
    hx.write(dat);
    comment("lambda", dat);
    fputdouble(lambda, dat);
    comment("n[0..nx+1]", dat);
    n.write(dat);
    comment("special", dat);
    fputint(special, dat);
}

void Waveguide::read(FILE* dat)
{
    if (console(dat)) structerror("Waveguide: read");
    nx = fgetint(dat);
    hx.read(dat);
    lambda = fgetdouble(dat);
    n.read(dat);
    special = fgetint(dat);
}

int Waveguide::bdmatch(const Waveguide& w) const
{
    // The test goes one way: extra boundaries of this slab do not matter. {0, 1, 2} here matches
    // {0, 2} in w, but not the other way round.
    return unmatched(hx, nx, w.hx, w.nx);
}

int Waveguide::equal(const Waveguide& wg) const
{
    if (this == &wg) return 1;
    if (nx != wg.nx) return 0;
    if (std::fabs(lambda - wg.lambda) > SAMEPOS) return 0;
    for (int l = 0; l <= nx + 1; ++l) {
        if (std::fabs(n(l) - wg.n(l)) > SAMEINDEX) return 0;
    }
    for (int i = 0; i <= nx; ++i) {
        if (std::fabs(hx(i) - wg.hx(i)) > SAMEPOS) return 0;
    }
    if (special != wg.special) return 0;
    return 1;
}

int Waveguide::constmed() const
{
    for (int l = 1; l <= nx + 1; ++l) {
        // Each layer is compared with layer 0, not with its neighbour, so many small steps cannot
        // add up to a large difference unnoticed.
        if (std::fabs(n(l) - n(0)) > SAMEINDEX) return 0;
    }
    return 1;
}

void Waveguide::optimize()
{
    // Merging needs the vectors to be as long as nx says; shorter vectors go straight
    // to the final cut, which ends the program.
    while (nx > 1 && n.nel >= nx + 2 && hx.nel >= nx + 1) {
        int i = -1;
        for (int k = 0; k <= nx; ++k) {
            // Takes the lowest pair of equal neighbours; the scan restarts after each merge
            // because all higher indices have shifted.
            if (std::fabs(n(k) - n(k + 1)) < SAMEINDEX) {
                i = k;
                break;
            }
        }
        if (i < 0) break;
        // Layer i + 1 takes over the range of layer i once the boundary between them is gone. With
        // hx = {0, 1, 2} and n = {1, 1, 2, 1}, i = 0 leaves hx = {1, 2}, n = {1, 2, 1} and nx = 1.
        n.remove(i);
        hx.remove(i);  // hx[i] for i < nx, the top boundary hx[nx] for i = nx
        --nx;
    }
    // Cuts surplus elements at the end, so that both lengths agree with nx as fault() demands.
    n = n.subvector(nx + 2, 0);
    hx = hx.subvector(nx + 1, 0);
}

const char* Waveguide::fault() const
{
    if (nx < 1 || nx > 999) return "Waveguide: consistency: nx";
    // The length is settled before the loops below index hx up to nx; the same holds for n further
    // down.
    if (hx.nel != nx + 1) return "Waveguide: consistency, hx: #elements";
    // Every comparison with a NaN is false: the values are tested for finiteness first, so
    // that a NaN cannot slip through the order and magnitude tests.
    for (int i = 0; i <= nx; ++i) {
        if (!std::isfinite(hx(i))) return "Waveguide: consistency, hx: not finite";
    }
    for (int i = 1; i <= nx; ++i) {
        // Boundaries must rise by MINGAP or more: a gap of 5e-9 is refused, as are equal or
        // descending values.
        if (hx(i - 1) > hx(i) - MINGAP) return "Waveguide: consistency, hx: order/distance";
    }
    if (!std::isfinite(lambda)) return "Waveguide: consistency, lambda: not finite";
    if (lambda < 0.001 || lambda > 100.0) return "Waveguide: consistency, lambda: magnitude";
    // A field oscillates at most 2 n / lambda <= 20 / lambda times per unit length across
    // the stack (n <= 10, |eps| <= 100): capping the stack at MAXTHICK wavelengths keeps
    // every node count and mode order far inside the range of int.
    if (hx(nx) - hx(0) > MAXTHICK * lambda) {
        return "Waveguide: consistency, hx: layer stack thicker than 1e7 wavelengths";
    }
    if (n.nel != nx + 2) return "Waveguide: consistency, n: #elements";
    for (int l = 0; l <= nx + 1; ++l) {
        const double v = n(l);
        if (special) {
            if (!std::isfinite(v)) return "Waveguide: consistency(special), eps: not finite";
            if (v < -100.0 || v > 100.0) return "Waveguide: consistency(special), eps: magnitude";
            // TM fields and the TM interface conditions divide by the permittivity.
            if (v == 0.0) return "Waveguide: consistency(special), eps: 0";
        } else {
            if (!std::isfinite(v)) return "Waveguide: consistency, n: not finite";
            if (v < 1.0 || v > 10.0) return "Waveguide: consistency, n: magnitude";
        }
    }
    return nullptr;
}

void Waveguide::consistency() const
{
    if (const char* f = fault()) structerror(f);
}

int Waveguide::checksymmetry() const
{
    // Only an odd number of inner layers has a central one. The result 0 is free to mean "not
    // symmetric", since layer 0 is an outer layer.
    if (nx < 1 || nx % 2 == 0) return 0;
    const double s = hx(0) + hx(nx);
    const double c = 0.5 * s;
    int ci = 0;
    for (int i = 0; i <= nx; ++i) {
        // Half of the boundaries of a symmetric profile lie below the centre c, and their number
        // is the central layer's index: hx = {0, 1, 2, 3} gives c = 1.5 and ci = 2.
        if (hx(i) < c) ++ci;
    }
    // i = 0 can be skipped: s is defined as hx(0) + hx(nx), so that pair fits by construction.
    for (int i = 1; i <= nx; ++i) {
        if (std::fabs(hx(i) + hx(nx - i) - s) > SAMEPOS) return 0;
    }
    for (int i = 0; i <= nx + 1; ++i) {
        if (std::fabs(n(i) - n(nx + 1 - i)) > SAMEINDEX) return 0;
    }
    return ci;
}

void Waveguide::split(int sl, Waveguide& wg1, Waveguide& wg2) const
{
    // Both parts are completed in local slabs before either output is assigned, so wg1 or wg2 may
    // be this slab itself.
    Waveguide lo, up;
    if (sl == 1) {
        // The part below layer 1 has a single boundary, but a consistent slab needs nx >= 1. A
        // layer 5e-4 thick of the lower outer medium is added under hx(0), which leaves the index
        // profile unchanged.
        lo = Waveguide(1);
        lo.hx(0) = hx(0) - 5.0e-4;
        lo.hx(1) = hx(0);
        lo.n(0) = n(0);
        lo.n(1) = n(0);
        lo.n(2) = n(1);
    } else {
        // Layer sl becomes the top outer layer here and the bottom outer layer of the upper part.
        // With nx = 3 and sl = 2, this part gets hx[0..1] and n[0..2], the other hx[2..3] and
        // n[2..4].
        lo = Waveguide(sl - 1);
        for (int i = 0; i <= sl - 1; ++i) lo.hx(i) = hx(i);
        for (int l = 0; l <= sl; ++l) lo.n(l) = n(l);
    }
    if (sl == nx) {
        // The counterpart at the top: an added layer of the upper outer medium above hx(nx)
        // supplies the second boundary.
        up = Waveguide(1);
        up.hx(0) = hx(nx);
        up.hx(1) = hx(nx) + 5.0e-4;
        up.n(0) = n(nx);
        up.n(1) = n(nx + 1);
        up.n(2) = n(nx + 1);
    } else {
        up = Waveguide(nx - sl);
        for (int i = sl; i <= nx; ++i) up.hx(i - sl) = hx(i);
        for (int l = sl; l <= nx + 1; ++l) up.n(l - sl) = n(l);
    }
    lo.lambda = lambda;
    lo.special = special;
    up.lambda = lambda;
    up.special = special;
    wg1 = lo;
    wg2 = up;
}

Waveguide Waveguide::expand(double xs) const
{
    // The top boundary and its image end up at least 2 * MINGAP apart, which keeps the result
    // consistent in its order and distances.
    if (xs < hx(nx) + MINGAP) structerror("Waveguide: expand: xs");
    // The nx + 1 boundaries and their images make 2 nx + 2, hence 2 nx + 1 inner layers. hx = {0,
    // 1} with xs = 3 becomes {0, 1, 5, 6}, and the layers n0, n1, n2 become n0, n1, n2, n1, n0.
    Waveguide w(2 * nx + 1);
    for (int b = 0; b <= nx; ++b) {
        w.hx(b) = hx(b);
        w.hx(2 * nx + 1 - b) = 2.0 * xs - hx(b);
    }
    for (int l = 0; l <= nx; ++l) {
        w.n(l) = n(l);
        w.n(2 * nx + 2 - l) = n(l);
    }
    w.n(nx + 1) = n(nx + 1);
    w.lambda = lambda;
    w.special = special;
    return w;
}

Waveguide Waveguide::mirror(double xs) const
{
    if (xs < hx(nx) + MINGAP) structerror("Waveguide: mirror: xs");
    Waveguide w(nx);
    // Reflection reverses the order, so the indices run backwards to keep hx ascending: {0, 1}
    // with xs = 3 becomes {5, 6}.
    for (int i = 0; i <= nx; ++i) w.hx(nx - i) = 2.0 * xs - hx(i);
    for (int i = 0; i <= nx + 1; ++i) w.n(nx + 1 - i) = n(i);
    w.lambda = lambda;
    w.special = special;
    return w;
}

namespace {
// (ln(DECOUPLED) lambda / (2 pi))^2.
double decoupg(double lambda)
{
    // Solves exp(-(2 pi / lambda) sqrt(epseff - eps) t) = DECOUPLED for (epseff - eps) t^2. The
    // logarithm is negative, but squaring drops the sign. lambda = 1 gives about 4.83.
    const double a = std::log(DECOUPLED) * lambda / (2.0 * PI);
    return a * a;
}
}  // namespace

double Waveguide::decoupepseff(int l) const
{
    if (l < 1 || l > nx) structerror("Waveguide: decoupepseff: l");
    // The decay has to build up over the thickness of the layer: t = 2 at lambda = 1 lifts the
    // level by about 1.21 above eps(l), and t = 1 by about 4.83.
    const double t = hx(l) - hx(l - 1);
    return eps(l) + decoupg(lambda) / (t * t);
}

double Waveguide::lbdecepseff(double p) const
{
    // The negated comparison also refuses a NaN p. It keeps p clear of hx(0), so the division by t
    // * t below cannot meet zero.
    if (!(p < hx(0) - MINGAP)) structerror("Waveguide: lbdecepseff: p");
    // The gap counts twice: p at a distance of 1 gives the same rise as a layer of thickness 2 in
    // decoupepseff().
    const double t = 2.0 * (hx(0) - p);
    return eps(0) + decoupg(lambda) / (t * t);
}

double Waveguide::ubdecepseff(double p) const
{
    if (!(p > hx(nx) + MINGAP)) structerror("Waveguide: ubdecepseff: p");
    // Same doubling as in lbdecepseff(), measured upward from the top boundary.
    const double t = 2.0 * (p - hx(nx));
    return eps(nx + 1) + decoupg(lambda) / (t * t);
}

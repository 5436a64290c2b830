// Permittivity perturbations of slabs and channel cross-sections and the builders of
// index shift, attenuation and magneto-optic tensors.

#include "structure/perturb.h"

#include <cmath>
#include <cstdio>

#include "numerics/inout.h"
#include "structure/structuredetail.h"

using structuredetail::console;

namespace {
// Base for the helpers that set only some entries: whatever they leave alone is exactly zero. It
// is also the starting tensor of the constructors that take just a region.
Cmatrix zerotensor()
{
    Cmatrix e(3, 3);
    e.init(Complex(0.0, 0.0));
    return e;
}

// Real diagonal with a common imaginary part iabsv, real symmetric xy coupling, purely
// imaginary antisymmetric xz and yz couplings.
Cmatrix sevenreal(double rxxv, double ryyv, double rzzv, double rxyv, double ixzv,
                  double iyzv, double iabsv)
{
    // The real part is symmetric and the off-diagonal imaginary part antisymmetric, so the tensor
    // is Hermitian as long as iabsv is 0; a nonzero iabsv breaks that on the diagonal alone.
    Cmatrix e = zerotensor();
    e(0, 0) = Complex(rxxv, iabsv);
    e(1, 1) = Complex(ryyv, iabsv);
    e(2, 2) = Complex(rzzv, iabsv);
    e(0, 1) = Complex(rxyv, 0.0);
    e(1, 0) = Complex(rxyv, 0.0);
    e(0, 2) = Complex(0.0, ixzv);
    e(2, 0) = Complex(0.0, -ixzv);
    e(1, 2) = Complex(0.0, iyzv);
    e(2, 1) = Complex(0.0, -iyzv);
    return e;
}

// Imposes no symmetry: the arguments go in row by row as given, so exchanging p_xy and p_yx
// transposes that pair without notice. All nine entries are assigned, hence no zero fill first.
Cmatrix ninecomplex(Complex p_xx, Complex p_xy, Complex p_xz, Complex p_yx, Complex p_yy,
                    Complex p_yz, Complex p_zx, Complex p_zy, Complex p_zz)
{
    Cmatrix e(3, 3);
    e(0, 0) = p_xx;
    e(0, 1) = p_xy;
    e(0, 2) = p_xz;
    e(1, 0) = p_yx;
    e(1, 1) = p_yy;
    e(1, 2) = p_yz;
    e(2, 0) = p_zx;
    e(2, 1) = p_zy;
    e(2, 2) = p_zz;
    return e;
}

// The three rows, row x first.
void writerows(const Cmatrix& e, FILE* dat)
{
    // The plus sign is part of the format, so a negative imaginary part prints as 1+i-0.5. Only
    // the console branches use this form; the labelled blocks leave the tensor to its own write.
    for (int i = 0; i < 3; ++i) {
        std::fprintf(dat, " %g+i%g   %g+i%g   %g+i%g\n", e(i, 0).re, e(i, 0).im, e(i, 1).re,
                     e(i, 1).im, e(i, 2).re, e(i, 2).im);
    }
}

// Diagonal tensor with all three entries d.
Cmatrix diagtensor(Complex d)
{
    Cmatrix e = zerotensor();
    for (int i = 0; i < 3; ++i) e(i, i) = d;
    return e;
}

// Power decay alpha means amplitude decay alpha/2, an index change of -i alpha lambda/(4 pi);
// times 2 n this gives the entry. For n = 2, alpha = 0.01 and lambda = 1.5 it is about -0.00477i.
// The minus sign stands for loss under the time factor exp(i omega t), and a negative alpha turns
// it into gain.
Complex attenuationentry(double alpha, double n, double lambda)
{
    return Complex(0.0, -n * alpha * lambda / (2.0 * PI));
}

// Gyrotropy 2 n thetaF / k0 of a specific Faraday rotation sFrot in degrees per
// centimetre: n lambda sFrot / 1.8e6.
double gyrotropy(double sFrot, double n, double lambda)
{
    // The factor is 1/1.8e6: pi/180 for degrees, 1e-4 for centimetres to micrometres and lambda/(2
    // pi) for 1/k0, so lambda must be in micrometres. sFrot = 1800, n = 2 and lambda = 1.5 give
    // 0.003.
    return sFrot * 5.555555555555556e-7 * lambda * n;
}

// i xi times the antisymmetric matrix of the magnetisation (mx, my, mz): e v = i xi (v x m).
Cmatrix gyrotensor(double xi, double mx, double my, double mz)
{
    // The plus sign goes with the cyclic pairs (x, y), (y, z) and (z, x), which is why the my term
    // is negative at (0, 2) and positive at (2, 0).
    Cmatrix e = zerotensor();
    e(0, 1) = Complex(0.0, xi * mz);
    e(1, 0) = Complex(0.0, -xi * mz);
    e(0, 2) = Complex(0.0, -xi * my);
    e(2, 0) = Complex(0.0, xi * my);
    e(1, 2) = Complex(0.0, xi * mx);
    e(2, 1) = Complex(0.0, -xi * mx);
    return e;
}

// Magnetisation along one principal axis: only the two entries that couple the other two
// axes, e(j, k) = i xi and e(k, j) = -i xi.
Cmatrix principalgyrotensor(double xi, int j, int k)
{
    // j and k must differ and follow the cyclic order x, y, z, x; exchanging them reverses the
    // magnetisation. The other entries are exactly 0, whereas angles leave residues, such as
    // cos(pi/2) of about 6e-17.
    Cmatrix e = zerotensor();
    e(j, k) = Complex(0.0, xi);
    e(k, j) = Complex(0.0, -xi);
    return e;
}

// The direction has unit length by construction, so xi alone carries the strength. theta = 0 gives
// (0, 0, 1) for any phi and leaves only the xy coupling.
Cmatrix magopttensor(double sFrot, double theta, double phi, double n, double lambda)
{
    const double xi = gyrotropy(sFrot, n, lambda);
    const double st = std::sin(theta);
    return gyrotensor(xi, std::cos(phi) * st, std::sin(phi) * st, std::cos(theta));
}
}  // namespace

// ---------------------------------------------------------------- Perturbation

Perturbation::Perturbation() : pr(0.0, 0.0), e(zerotensor()) {}

Perturbation::Perturbation(Interval iv) : pr(iv), e(zerotensor()) {}

Perturbation::Perturbation(Interval iv, double rxxv, double ryyv, double rzzv, double rxyv,
                           double ixzv, double iyzv, double iabsv)
    : pr(iv), e(sevenreal(rxxv, ryyv, rzzv, rxyv, ixzv, iyzv, iabsv))
{
}

Perturbation::Perturbation(Interval iv, Complex p_xx, Complex p_xy, Complex p_xz,
                           Complex p_yx, Complex p_yy, Complex p_yz,
                           Complex p_zx, Complex p_zy, Complex p_zz)
    : pr(iv), e(ninecomplex(p_xx, p_xy, p_xz, p_yx, p_yy, p_yz, p_zx, p_zy, p_zz))
{
}

void Perturbation::write(FILE* dat) const
{
    // The console form is for reading by eye; the labelled block below is the one meant for read,
    // with the region before the tensor in both methods.
    if (console(dat)) {
        std::fprintf(dat, " perturbed region: ");
        pr.write(dat);
        std::fprintf(dat, " permittivity perturbation:\n");
        writerows(e, dat);
        return;
    }
    comment("perturbation:", dat);
    pr.write(dat);
    e.write(dat);
}

void Perturbation::read(FILE* dat)
{
    if (console(dat)) return;
    pr.read(dat);
    e.read(dat);
}

// ---------------------------------------------------------------- ChWgPert

ChWgPert::ChWgPert() : r(0.0, 0.0, 0.0, 0.0), e(zerotensor()) {}

ChWgPert::ChWgPert(Rect rv) : r(rv), e(zerotensor()) {}

ChWgPert::ChWgPert(Rect ri, double rxxv, double ryyv, double rzzv, double rxyv, double ixzv,
                   double iyzv, double iabsv)
    : r(ri), e(sevenreal(rxxv, ryyv, rzzv, rxyv, ixzv, iyzv, iabsv))
{
}

ChWgPert::ChWgPert(Rect ri, Complex p_xx, Complex p_xy, Complex p_xz,
                   Complex p_yx, Complex p_yy, Complex p_yz,
                   Complex p_zx, Complex p_zy, Complex p_zz)
    : r(ri), e(ninecomplex(p_xx, p_xy, p_xz, p_yx, p_yy, p_yz, p_zx, p_zy, p_zz))
{
}

void ChWgPert::write(FILE* dat) const
{
    if (console(dat)) {
        std::fprintf(dat, "perturbed region: ");
        r.write(dat);
        std::fprintf(dat, "\n");
        std::fprintf(dat, "permittivity perturbation:\n");
        writerows(e, dat);
        return;
    }
    comment("perturbation:", dat);
    r.write(dat);
    e.write(dat);
}

void ChWgPert::read(FILE* dat)
{
    // Resets the object on a console stream, whereas Perturbation::read leaves its object as it
    // was.
    if (console(dat)) {
        r = Rect(0.0, 0.0, 0.0, 0.0);
        e = zerotensor();
        return;
    }
    r.read(dat);
    e.read(dat);
}

// ---------------------------------------------------------------- builders

namespace {
// A perturbation P over the region r with the tensor e.
template <class P, class Region>
P withtensor(Region r, const Cmatrix& e)
{
    // P has to be constructible from the region and expose e. P is named by the caller, as it
    // appears only in the return type, while Region is deduced.
    P p(r);
    p.e = e;
    return p;
}
}  // namespace

Perturbation refindshift(double n, double deltan, Interval r)
{
    // First order in deltan: the exact change (n + deltan)^2 - n^2 also holds deltan^2. For n =
    // 1.5 and deltan = 0.01 the entry is 0.03 against an exact 0.0301.
    return withtensor<Perturbation>(r, diagtensor(Complex(2.0 * n * deltan, 0.0)));
}

Perturbation attenuation(double alpha, double n, double lambda, Interval r)
{
    return withtensor<Perturbation>(r, diagtensor(attenuationentry(alpha, n, lambda)));
}

ChWgPert attenuation(double alpha, double n, double lambda, Rect rl)
{
    return withtensor<ChWgPert>(rl, diagtensor(attenuationentry(alpha, n, lambda)));
}

Perturbation magopt(double sFrot, double theta, double phi, double n, double lambda, Interval r)
{
    return withtensor<Perturbation>(r, magopttensor(sFrot, theta, phi, n, lambda));
}

ChWgPert magopt(double sFrot, double theta, double phi, double n, double lambda, Rect rl)
{
    return withtensor<ChWgPert>(rl, magopttensor(sFrot, theta, phi, n, lambda));
}

Perturbation magopt_polar(double sFrot, double n, double lambda, Interval r)
{
    // The pair (y, z) belongs to magnetisation along +x, the case theta = pi/2, phi = 0 of magopt.
    return withtensor<Perturbation>(r, principalgyrotensor(gyrotropy(sFrot, n, lambda), 1, 2));
}

ChWgPert magopt_polar(double sFrot, double n, double lambda, Rect rl)
{
    return withtensor<ChWgPert>(rl, principalgyrotensor(gyrotropy(sFrot, n, lambda), 1, 2));
}

Perturbation magopt_equat(double sFrot, double n, double lambda, Interval r)
{
    // The order is (z, x), not (x, z): this puts +i xi at (2, 0), as magopt does for theta = phi =
    // pi/2.
    return withtensor<Perturbation>(r, principalgyrotensor(gyrotropy(sFrot, n, lambda), 2, 0));
}

ChWgPert magopt_equat(double sFrot, double n, double lambda, Rect rl)
{
    return withtensor<ChWgPert>(rl, principalgyrotensor(gyrotropy(sFrot, n, lambda), 2, 0));
}

Perturbation magopt_long(double sFrot, double n, double lambda, Interval r)
{
    // The pair (x, y) belongs to magnetisation along +z, the case theta = 0 of magopt.
    return withtensor<Perturbation>(r, principalgyrotensor(gyrotropy(sFrot, n, lambda), 0, 1));
}

ChWgPert magopt_long(double sFrot, double n, double lambda, Rect rl)
{
    return withtensor<ChWgPert>(rl, principalgyrotensor(gyrotropy(sFrot, n, lambda), 0, 1));
}

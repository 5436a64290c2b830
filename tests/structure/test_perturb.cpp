// Tests of the permittivity perturbations: constructors, tensor builders and text forms.

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "structure/perturb.h"
#include "tests/testutil.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Used for the angles given to magopt and for the vacuum wavenumber 2 PI / lambda, with which the
// attenuation and rotation tests work back from a tensor to the physical quantity that was put
// into the builder.
const double PI = 3.14159265358979323846;

// Compares real and imaginary parts separately; a tolerance of 0 asks for exact values. The size
// checks come first and leave this helper on failure, which prevents access outside a smaller
// matrix, but the calling test goes on.
void expecttensor(const Cmatrix& e, const Complex (&want)[3][3], double tol)
{
    ASSERT_EQ(e.r, 3);
    ASSERT_EQ(e.c, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(e(i, j).re, want[i][j].re, tol) << "(" << i << ", " << j << ")";
            EXPECT_NEAR(e(i, j).im, want[i][j].im, tol) << "(" << i << ", " << j << ")";
        }
}

// Copies b into a plain array and hands over to expecttensor. Only the size of a is checked there,
// so b must already be 3 by 3.
void expectsametensor(const Cmatrix& a, const Cmatrix& b, double tol)
{
    Complex w[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) w[i][j] = b(i, j);
    expecttensor(a, w, tol);
}

const Complex Z(0.0, 0.0);

TEST(PertConstruction, DefaultsAndRegions)
{
    const Complex zero[3][3] = {{Z, Z, Z}, {Z, Z, Z}, {Z, Z, Z}};
    Perturbation p;
    EXPECT_EQ(p.pr.x0, 0.0);
    EXPECT_EQ(p.pr.x1, 0.0);
    expecttensor(p.e, zero, 0.0);
    // The ends are given in descending order and the region must still store the smaller one in
    // x0.
    Perturbation q(Interval(2.0, -1.0));
    EXPECT_EQ(q.pr.x0, -1.0);
    EXPECT_EQ(q.pr.x1, 2.0);
    expecttensor(q.e, zero, 0.0);

    ChWgPert c;
    EXPECT_EQ(c.r.x0, 0.0);
    EXPECT_EQ(c.r.y0, 0.0);
    EXPECT_EQ(c.r.x1, 0.0);
    EXPECT_EQ(c.r.y1, 0.0);
    expecttensor(c.e, zero, 0.0);
    // The four numbers are x0, y0, x1, y1, that is one corner followed by the opposite one.
    ChWgPert d(Rect(0.0, -1.0, 0.5, 1.0));
    EXPECT_EQ(d.r.y0, -1.0);
    EXPECT_EQ(d.r.x1, 0.5);
    expecttensor(d.e, zero, 0.0);

    // Copies are deep.
    ChWgPert e(d);
    e.e(0, 1) = Complex(1.0, 1.0);
    EXPECT_EQ(d.e(0, 1).re, 0.0);
}

TEST(PertConstruction, SevenRealAndNineComplexEntries)
{
    // The seven real numbers are spread as follows: the first three go to the diagonal, 0.05 goes
    // to both xy positions, and 0.01 and 0.02 become +i in the last column and -i in the last row.
    // The final 0.001 is the imaginary part of the three diagonal entries.
    const Complex want[3][3] = {{Complex(0.1, 0.001), Complex(0.05, 0.0), Complex(0.0, 0.01)},
                                {Complex(0.05, 0.0), Complex(0.2, 0.001), Complex(0.0, 0.02)},
                                {Complex(0.0, -0.01), Complex(0.0, -0.02), Complex(0.3, 0.001)}};
    const Perturbation p(Interval(0, 1), 0.1, 0.2, 0.3, 0.05, 0.01, 0.02, 0.001);
    expecttensor(p.e, want, 0.0);
    const ChWgPert c(Rect(0, 0, 1, 1), 0.1, 0.2, 0.3, 0.05, 0.01, 0.02, 0.001);
    expecttensor(c.e, want, 0.0);

    // Nine distinct entries, row by row: a transposition would show.
    Complex v[3][3];
    // The digits of an entry name its place: v[1][2] is 12 - 12.5i and v[2][1] is 21 - 21.5i, so
    // an exchanged pair is seen at once in the failure output.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) v[i][j] = Complex(10 * i + j, -(10 * i + j) - 0.5);
    const Perturbation q(Interval(0, 1), v[0][0], v[0][1], v[0][2], v[1][0], v[1][1], v[1][2],
                         v[2][0], v[2][1], v[2][2]);
    expecttensor(q.e, v, 0.0);
    const ChWgPert d(Rect(0, 0, 1, 1), v[0][0], v[0][1], v[0][2], v[1][0], v[1][1], v[1][2],
                     v[2][0], v[2][1], v[2][2]);
    expecttensor(d.e, v, 0.0);
}

TEST(PertBuilders, IndexShiftIsFirstOrderChangeOfPermittivity)
{
    const Perturbation p = refindshift(1.5, 0.01, Interval(0.2, 0.4));
    EXPECT_EQ(p.pr.x0, 0.2);
    EXPECT_EQ(p.pr.x1, 0.4);
    // The builder puts 2 n dn on the diagonal: 2 * 1.5 * 0.01 = 0.03.
    const Complex d(0.03, 0.0);
    const Complex want[3][3] = {{d, Z, Z}, {Z, d, Z}, {Z, Z, d}};
    expecttensor(p.e, want, 1e-16);
    // (n + dn)^2 - n^2 = 2 n dn + dn^2.
    const double n = 3.2, dn = 1e-4;
    // The neglected term is dn^2 = 1e-8, so a tolerance of twice that admits the first-order
    // result without hiding an error in 2 n dn.
    EXPECT_NEAR(refindshift(n, dn, Interval()).e(1, 1).re, (n + dn) * (n + dn) - n * n, 2 * dn * dn);
}

TEST(PertBuilders, AttenuationDampsThePowerByAlpha)
{
    // The imaginary part is -n alpha lambda / (2 PI), with 2.0 * 0.01 * 1.55 = 0.031. The minus
    // sign stands for loss under the time convention of the plane wave used below.
    const Complex a(0.0, -0.031 / (2.0 * PI));
    const Complex want[3][3] = {{a, Z, Z}, {Z, a, Z}, {Z, Z, a}};
    const Perturbation p = attenuation(0.01, 2.0, 1.55, Interval(0, 1));
    expecttensor(p.e, want, 1e-17);
    const ChWgPert c = attenuation(0.01, 2.0, 1.55, Rect(0, 1, 2, 3));
    expecttensor(c.e, want, 1e-17);
    EXPECT_EQ(c.r.y1, 3.0);

    // A plane wave exp(-i k0 N z) in the medium n^2 + e loses power as exp(-alpha z):
    // alpha = -2 k0 Im N, to first order in the small attenuation.
    const double n = 1.8, lambda = 1.3, alpha = 1e-5;
    const Complex epsv = Complex(n * n, 0.0) + attenuation(alpha, n, lambda, Interval()).e(2, 2);
    // The principal root has a positive real part and here a small negative imaginary part, so -2
    // k0 Im N comes out positive and can be compared with alpha directly.
    const std::complex<double> N = std::sqrt(std::complex<double>(epsv.re, epsv.im));
    EXPECT_NEAR(-2.0 * (2.0 * PI / lambda) * N.imag(), alpha, 1e-9 * alpha);
}

// Magnetisation directions (theta from z, phi from x towards y).
struct Direction {
    double theta, phi;
};
// The list holds both poles, where phi has no effect, the directions along x, y and -x, and some
// general angles in which no component of the magnetisation vanishes.
const Direction DIRECTIONS[] = {{0.0, 0.0},         {0.0, 2.0},  {PI / 2, 0.0}, {PI / 2, PI / 2},
                                {PI / 2, PI},       {0.7, -1.1}, {2.5, 4.0},    {PI, 0.3},
                                {1.234, 5.678}};

TEST(PertBuilders, MagnetoOpticTensorActsAsCrossProduct)
{
    const double sFrot = 2.0e4, n = 2.2, lambda = 1.3;
    // The size of the off-diagonal entries, here 2.2 * 1.3 * 2e4 / 1.8e6, about 0.032. The divisor
    // joins 180 degrees with 1e4 um per cm, as follows from the rotation test further down. The
    // tolerances below scale with xi because the rounding errors do.
    const double xi = n * lambda * sFrot / 1.8e6;
    for (const Direction& dir : DIRECTIONS) {
        // The unit vector that belongs to the two angles.
        const double m[3] = {std::cos(dir.phi) * std::sin(dir.theta),
                             std::sin(dir.phi) * std::sin(dir.theta), std::cos(dir.theta)};
        const Perturbation p = magopt(sFrot, dir.theta, dir.phi, n, lambda, Interval(0, 1));
        const ChWgPert c = magopt(sFrot, dir.theta, dir.phi, n, lambda, Rect(0, 0, 1, 1));
        // The slab and the channel version must give identical tensors; they differ in the region
        // alone.
        expectsametensor(c.e, p.e, 0.0);
        // Lossless gyrotropy: a Hermitian tensor with a purely imaginary, antisymmetric
        // off-diagonal and no diagonal.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                EXPECT_EQ(p.e(i, j).re, 0.0);
                EXPECT_NEAR(p.e(i, j).im, -p.e(j, i).im, 1e-18);
            }
        // e v = i xi (v x m): the magnetisation direction itself is not coupled.
        const double v[3] = {0.3, -1.7, 0.9};
        const double vxm[3] = {v[1] * m[2] - v[2] * m[1], v[2] * m[0] - v[0] * m[2],
                               v[0] * m[1] - v[1] * m[0]};
        for (int i = 0; i < 3; ++i) {
            // The sums below start from the default value of Complex, so the test depends on that
            // value being zero.
            Complex ev, em;
            for (int j = 0; j < 3; ++j) {
                ev += p.e(i, j) * v[j];
                // Applying the tensor to m itself gives m x m, which is zero; this would catch an
                // entry with a wrong sign or place.
                em += p.e(i, j) * m[j];
            }
            EXPECT_NEAR(ev.re, 0.0, 1e-18);
            EXPECT_NEAR(ev.im, xi * vxm[i], 1e-15 * xi);
            EXPECT_NEAR(em.abs(), 0.0, 1e-15 * xi);
        }
    }
}

TEST(PertBuilders, PrincipalDirectionsEqualGeneralTensor)
{
    const double sFrot = 3.3e3, n = 1.9, lambda = 1.55;
    // This is 1e-16 times xi. The tolerance cannot be zero: PI / 2 is rounded, so its cosine is
    // about 6e-17 and leaves tiny entries where the principal tensors have zeros.
    const double tol = 1e-16 * n * lambda * sFrot / 1.8e6;
    const Interval iv(0.1, 0.2);
    const Rect rl(0, 0, 2, 1);
    for (double phi : {0.0, 1.0, -2.5, PI}) {
        // With theta = 0 the magnetisation points along z and phi must not matter, hence the loop
        // over several values of phi.
        expectsametensor(magopt(sFrot, 0.0, phi, n, lambda, iv).e, magopt_long(sFrot, n, lambda, iv).e, tol);
        expectsametensor(magopt(sFrot, 0.0, phi, n, lambda, rl).e, magopt_long(sFrot, n, lambda, rl).e, tol);
    }
    // Theta = PI / 2 turns the magnetisation into the x-y plane: phi = 0 is the x direction,
    // matched by magopt_polar, and phi = PI / 2 is the y direction, matched by magopt_equat.
    expectsametensor(magopt(sFrot, PI / 2, 0.0, n, lambda, iv).e, magopt_polar(sFrot, n, lambda, iv).e, tol);
    expectsametensor(magopt(sFrot, PI / 2, 0.0, n, lambda, rl).e, magopt_polar(sFrot, n, lambda, rl).e, tol);
    expectsametensor(magopt(sFrot, PI / 2, PI / 2, n, lambda, iv).e, magopt_equat(sFrot, n, lambda, iv).e, tol);
    expectsametensor(magopt(sFrot, PI / 2, PI / 2, n, lambda, rl).e, magopt_equat(sFrot, n, lambda, rl).e, tol);

    // The principal tensors hold exactly their two entries i xi and -i xi.
    const Complex a(0.0, 1.0), b(0.0, -1.0);
    // The places follow from e v = i xi (v x m). For m along x the product is (0, v_z, -v_y),
    // which puts +i at (1, 2) and -i at (2, 1); the two tables below follow in the same way for y
    // and z.
    const Complex pol[3][3] = {{Z, Z, Z}, {Z, Z, a}, {Z, b, Z}};
    const Complex equ[3][3] = {{Z, Z, b}, {Z, Z, Z}, {a, Z, Z}};
    const Complex lng[3][3] = {{Z, a, Z}, {b, Z, Z}, {Z, Z, Z}};
    // The value 1.8e6 with index and wavelength 1 makes xi exactly 1, so the entries are plain i
    // and -i.
    expecttensor(magopt_polar(1.8e6, 1.0, 1.0, iv).e, pol, 1e-15);
    expecttensor(magopt_equat(1.8e6, 1.0, 1.0, iv).e, equ, 1e-15);
    expecttensor(magopt_long(1.8e6, 1.0, 1.0, iv).e, lng, 1e-15);
    const Perturbation p = magopt_long(1.8e6, 1.0, 1.0, iv);
    EXPECT_EQ(p.pr.x0, 0.1);
    EXPECT_EQ(p.pr.x1, 0.2);
    EXPECT_EQ(magopt_polar(1.8e6, 1.0, 1.0, rl).r.x1, 2.0);
}

TEST(PertBuilders, LongitudinalGyrotropyRotatesPolarisationBySFrot)
{
    // Circular waves along the magnetisation see n^2 +- xi; the plane of polarisation
    // turns by k0 (n+ - n-) / 2 per unit length, which must be sFrot degrees per cm.
    const double sFrot = 500.0, n = 2.3, lambda = 1.3;
    const Cmatrix e = magopt_long(sFrot, n, lambda, Interval()).e;
    // The entry (0, 1) of the longitudinal tensor is +i xi, so xi is taken from the builder's
    // result and not computed again by its formula.
    const double xi = e(0, 1).im;
    const double np = std::sqrt(n * n + xi), nm = std::sqrt(n * n - xi);
    const double rot = (2.0 * PI / lambda) * (np - nm) / 2.0;  // rad per um
    // Degrees become radians and the length changes from cm to um, with 1e4 um per cm.
    const double want = sFrot * PI / 180.0 / 1.0e4;
    // The difference of the roots exceeds xi / n by a relative (xi / n^2)^2 / 8, about 3e-9 for
    // these numbers, which the bound of 1e-8 allows for.
    EXPECT_NEAR(rot, want, 1e-8 * want);
}

TEST(PertText, ConsoleForms)
{
    const Perturbation p(Interval(0.5, 1.5), 0.1, 0.2, 0.3, 0.05, 0.01, 0.02, 0.001);
    CaptureStderr();
    p.write(stderr);
    EXPECT_EQ(GetCapturedStderr(),
              " perturbed region: [0.5, 1.5]\n"
              " permittivity perturbation:\n"
              " 0.1+i0.001   0.05+i0   0+i0.01\n"
              " 0.05+i0   0.2+i0.001   0+i0.02\n"
              " 0+i-0.01   0+i-0.02   0.3+i0.001\n");
    // The x-values 1 and 0 and the y-values 4 and 2 are given in descending order. The expected
    // text shows them sorted, the lower corner (0, 2) before the bar and the upper corner (1, 4)
    // after it.
    const ChWgPert c(Rect(1, 4, 0, 2), 0.1, 0.2, 0.3, 0.05, 0.01, 0.02, 0.001);
    CaptureStderr();
    c.write(stderr);
    EXPECT_EQ(GetCapturedStderr(),
              "perturbed region: [0,2|1,4]\n"
              "permittivity perturbation:\n"
              " 0.1+i0.001   0.05+i0   0+i0.01\n"
              " 0.05+i0   0.2+i0.001   0+i0.02\n"
              " 0+i-0.01   0+i-0.02   0.3+i0.001\n");
}

TEST(PertText, FileRoundTrips)
{
    ScopedTempDir tmp;
    // General angles fill the tensor with numbers that have no short decimal form, so the digits
    // written are put to the test.
    const Perturbation p = magopt(1234.5, 0.7, -1.1, 2.2, 1.55, Interval(-0.25, 0.75));
    FILE* f = std::fopen("p.txt", "w");
    ASSERT_NE(f, nullptr);
    p.write(f);
    std::fclose(f);
    const std::string text = readfile("p.txt");
    EXPECT_EQ(text.rfind("## perturbation: ##\n-0.25\n0.75\n## r ##\n3\n## c ##\n3\n## [][] ##\n", 0), 0u)
        << text;
    // The target starts with another region and nonzero entries, so matching values can only come
    // from the file.
    Perturbation q(Interval(5, 6), 1, 1, 1, 1, 1, 1, 1);
    f = std::fopen("p.txt", "r");
    q.read(f);
    std::fclose(f);
    EXPECT_EQ(q.pr.x0, -0.25);
    EXPECT_EQ(q.pr.x1, 0.75);
    const double xi = 2.2 * 1.55 * 1234.5 / 1.8e6;
    // The comparison is relative to xi, since the text holds a limited number of digits.
    expectsametensor(q.e, p.e, 1e-14 * xi);

    // Nine different whole-number entries survive the text form unchanged, which allows the exact
    // comparison at the end and would reveal exchanged rows and columns.
    const ChWgPert c(Rect(0.1, -2.0, 0.4, 2.0), Complex(1, 2), Complex(3, 4), Complex(5, 6),
                     Complex(7, 8), Complex(9, 10), Complex(11, 12), Complex(13, 14),
                     Complex(15, 16), Complex(17, 18));
    f = std::fopen("c.txt", "w");
    c.write(f);
    std::fclose(f);
    // The region is written as x0, y0, x1, y1, the order in which the constructor takes it.
    EXPECT_EQ(readfile("c.txt").rfind("## perturbation: ##\n0.1\n-2\n0.4\n2\n## r ##\n3\n", 0), 0u);
    ChWgPert d;
    f = std::fopen("c.txt", "r");
    d.read(f);
    std::fclose(f);
    EXPECT_EQ(d.r.x0, 0.1);
    EXPECT_EQ(d.r.y0, -2.0);
    EXPECT_EQ(d.r.x1, 0.4);
    EXPECT_EQ(d.r.y1, 2.0);
    expectsametensor(d.e, c.e, 0.0);
}

TEST(PertText, ReadingFromConsole)
{
    // The slab perturbation stays as it is; the channel perturbation is reset.
    Perturbation p(Interval(1, 2), 0.1, 0.2, 0.3, 0.05, 0.01, 0.02, 0.001);
    // The copy keeps the state before the two reads, so the tensor can be compared afterwards with
    // zero tolerance.
    const Perturbation before = p;
    p.read(stderr);
    p.read(stdout);
    EXPECT_EQ(p.pr.x0, 1.0);
    EXPECT_EQ(p.pr.x1, 2.0);
    expectsametensor(p.e, before.e, 0.0);

    // The region and tensor start out nonzero, so the zeros below show that the read really
    // overwrote them.
    ChWgPert c(Rect(1, 2, 3, 4), 0.1, 0.2, 0.3, 0.05, 0.01, 0.02, 0.001);
    c.read(stderr);
    EXPECT_EQ(c.r.x0, 0.0);
    EXPECT_EQ(c.r.y0, 0.0);
    EXPECT_EQ(c.r.x1, 0.0);
    EXPECT_EQ(c.r.y1, 0.0);
    const Complex zero[3][3] = {{Z, Z, Z}, {Z, Z, Z}, {Z, Z, Z}};
    expecttensor(c.e, zero, 0.0);
}

}  // namespace

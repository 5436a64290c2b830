/*
 * Holds the parts of Complex that are not inline: arguments resolved by quadrant, the reciprocal,
 * the square root and text input and output. The square root halves the result of arg, so its
 * branch choice depends on that range starting at 0. Writing to a console stream gives one
 * readable line, while reading from one ends in complexerror.
 */
#include "numerics/complex.h"

#include "numerics/error.h"
#include "numerics/inout.h"
#include "numerics/physconst.h"

namespace {
const double PI3_2 = 4.71238898038469;  // 3 pi / 2
}  // namespace

double Complex::arg() const
{
    if (im == 0.0) return (re < 0.0) ? PI : 0.0;
    if (re == 0.0) return (im > 0.0) ? PI_HALF : PI3_2;
    if (re > 0.0 && im > 0.0) return std::atan(im / re);
    const double a = std::fabs(im / re);
    if (re < 0.0 && im > 0.0) return PI - std::atan(a);
    if (re < 0.0 && im < 0.0) return PI + std::atan(a);
    // Fourth quadrant: 1 - i has a = 1 and gives 7 pi / 4, where args returns -pi / 4.
    return TWOPI - std::atan(a);
}

double Complex::args() const
{
    if (im == 0.0) return (re < 0.0) ? PI : 0.0;
    if (re == 0.0) return (im > 0.0) ? PI_HALF : -PI_HALF;
    if (re > 0.0 && im > 0.0) return std::atan(im / re);
    const double a = std::fabs(im / re);
    if (re < 0.0 && im > 0.0) return PI - std::atan(a);
    if (re < 0.0 && im < 0.0) return std::atan(a) - PI;
    return -std::atan(a);
}

Complex Complex::inv() const
{
    const double d = re * re + im * im;
    return Complex(re / d, -im / d);
}

// For c = -1, arg is pi: s = 0 gives i, s = 1 adds pi and gives -i.
Complex sqrt(const Complex& c, int s)
{
    const double r = std::sqrt(std::sqrt(c.re * c.re + c.im * c.im));
    double phi = c.arg() / 2.0;
    if (s > 0) phi += PI;
    return Complex(r * std::cos(phi), r * std::sin(phi));
}

void Complex::write(FILE* dat) const
{
    if (dat == stderr || dat == stdout) {
        std::fprintf(dat, "%g + i %g\n", re, im);
        return;
    }
    fputdouble(re, dat);
    fputdouble(im, dat);
}

void Complex::read(FILE* dat)
{
    if (dat == stderr || dat == stdout) complexerror("Complex: read");
    re = fgetdouble(dat);
    im = fgetdouble(dat);
}

void complexerror(const char* m)
{
    fatalexit("\ncomplex: %s.\n", m);
}

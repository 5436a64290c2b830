#include "numerics/complex.h"

#include "numerics/error.h"
#include "numerics/inout.h"

namespace {
const double PI = 3.141592653589793;
const double PI_2 = 1.5707963267948966;
const double PI3_2 = 4.71238898038469;
const double PI2 = 6.283185307179586;
}  // namespace

double Complex::arg() const
{
    if (im == 0.0) return (re < 0.0) ? PI : 0.0;
    if (re == 0.0) return (im > 0.0) ? PI_2 : PI3_2;
    if (re > 0.0 && im > 0.0) return std::atan(im / re);
    const double a = std::fabs(im / re);
    if (re < 0.0 && im > 0.0) return PI - std::atan(a);
    if (re < 0.0 && im < 0.0) return PI + std::atan(a);
    return PI2 - std::atan(a);
}

double Complex::args() const
{
    if (im == 0.0) return (re < 0.0) ? PI : 0.0;
    if (re == 0.0) return (im > 0.0) ? PI_2 : -PI_2;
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

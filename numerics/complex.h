#ifndef NUMERICS_COMPLEX_H
#define NUMERICS_COMPLEX_H

// Complex numbers: a plain value type of two doubles. Everything that the solvers use in
// their innermost loops is defined inline here.

#include <cmath>
#include <cstdio>

class Complex
{
public:
    double re;
    double im;

    Complex() : re(0.0), im(0.0) {}
    Complex(const double& r) : re(r), im(0.0) {}
    Complex(const double& a, const double& b) : re(a), im(b) {}
    Complex(const Complex& c) = default;
    Complex& operator=(const Complex& c) = default;

    Complex operator-() const { return Complex(-re, -im); }
    Complex conj() const { return Complex(re, -im); }
    // Plain modulus, no scaling against overflow or underflow.
    double abs() const { return std::sqrt(re * re + im * im); }
    double sqabs() const { return re * re + im * im; }
    // Argument in [0, 2 pi).
    double arg() const;
    // Argument in (-pi, pi].
    double args() const;

    void neg() { re = -re; im = -im; }
    // Multiplication by i, in place.
    void muli() { const double t = re; re = -im; im = t; }
    // Multiplication by -i, in place.
    void mulmi() { const double t = re; re = im; im = -t; }
    // Reciprocal 1/z.
    Complex inv() const;

    Complex operator+(const Complex& z) const { return Complex(re + z.re, im + z.im); }
    Complex operator-(const Complex& z) const { return Complex(re - z.re, im - z.im); }
    Complex operator*(const Complex& z) const
    {
        return Complex(re * z.re - im * z.im, re * z.im + im * z.re);
    }
    Complex operator/(const Complex& z) const
    {
        const double d = z.re * z.re + z.im * z.im;
        return Complex((re * z.re + im * z.im) / d, (im * z.re - re * z.im) / d);
    }
    Complex operator+(const double& d) const { return Complex(re + d, im); }
    Complex operator-(const double& d) const { return Complex(re - d, im); }
    Complex operator*(const double& d) const { return Complex(re * d, im * d); }
    Complex operator/(const double& d) const { return Complex(re / d, im / d); }

    void operator+=(const Complex& z) { re += z.re; im += z.im; }
    void operator-=(const Complex& z) { re -= z.re; im -= z.im; }
    void operator*=(const Complex& z)
    {
        const double r = re * z.re - im * z.im;
        im = re * z.im + im * z.re;
        re = r;
    }
    void operator/=(const Complex& z) { *this = *this / z; }
    void operator+=(const double& d) { re += d; }
    void operator-=(const double& d) { re -= d; }
    void operator*=(const double& d) { re *= d; im *= d; }
    void operator/=(const double& d) { re /= d; im /= d; }

    // conj(this) * z
    Complex conjmult(const Complex& z) const
    {
        return Complex(re * z.re + im * z.im, re * z.im - im * z.re);
    }
    // conj(this) * d
    Complex conjmult(const double& d) const { return Complex(re * d, -im * d); }

    // Text forms: one console line on stdout/stderr, two value lines elsewhere.
    void read(FILE* dat);
    void write(FILE* dat) const;
};

inline Complex operator+(const double& d, const Complex& z) { return Complex(d + z.re, z.im); }
inline Complex operator-(const double& d, const Complex& z) { return Complex(d - z.re, -z.im); }
inline Complex operator*(const double& d, const Complex& z) { return Complex(d * z.re, d * z.im); }

// e^z
inline Complex exp(const Complex& z)
{
    const double e = std::exp(z.re);
    return Complex(e * std::cos(z.im), e * std::sin(z.im));
}
// cos x + i sin x
inline Complex expi(double x) { return Complex(std::cos(x), std::sin(x)); }
// exp(i z)
inline Complex expi(const Complex& z)
{
    const double e = std::exp(-z.im);
    return Complex(e * std::cos(z.re), e * std::sin(z.re));
}
// exp(-i z)
inline Complex expmi(const Complex& z)
{
    const double e = std::exp(z.im);
    return Complex(e * std::cos(z.re), -e * std::sin(z.re));
}

// Square root on a chosen branch: s <= 0 gives the root with argument in [0, pi),
// s > 0 the opposite one.
Complex sqrt(const Complex& c, int s);
inline Complex sqrt_pos(const Complex& c) { return sqrt(c, 0); }
inline Complex sqrt_neg(const Complex& c) { return sqrt(c, 1); }

// Error exit of the complex number unit.
[[noreturn]] void complexerror(const char* m);

#endif

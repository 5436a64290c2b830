// Tests of the closed-form integrals against composite Gauss-Legendre
// quadrature, of the expansion branches, the semi-infinite bounds, the node counts and
// the maxima.

#include "numerics/integral.h"

#include <gtest/gtest.h>

#include "tests/quadrature.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// With this value as wavenumber, sin(PI x) has its zeros at whole x, which lets the node tests
// state counts and positions as whole numbers.
const double PI = 3.141592653589793;

// ---------------------------------------------------------------------------------------
// Reference quadrature: composite 20-point Gauss-Legendre; nodes by Newton iteration.

using GaussLegendre = testquad::GaussLegendreRule<20>;

// The rule sits in a function-local static, so its nodes and weights are computed once, on the
// first call, and every later quad call reuses the same object.
const GaussLegendre& gl()
{
    static const GaussLegendre g;
    return g;
}

// Integral of f over [a, b] (b < a allowed) with n panels; also the integral of |f|.
double quad(const std::function<double(double)>& f, double a, double b, int n,
            double* absint = nullptr)
{
    const GaussLegendre& g = gl();
    // The width keeps the sign of b - a. From a = 1 to b = 0 with n = 2 it is -0.5, the panel
    // centres are 0.75 and 0.25, and the sum comes out negated as a reversed integral must. n has
    // to be positive, since it is the divisor.
    const double h = (b - a) / n;
    double sum = 0.0, asum = 0.0;
    for (int j = 0; j < n; ++j) {
        const double c = a + (j + 0.5) * h;
        double ps = 0.0, pa = 0.0;
        for (int i = 0; i < GaussLegendre::N; ++i) {
            // The nodes refer to [-1, 1]; centre plus half width times node maps them into the
            // panel, and the same factor 0.5 h scales the weighted sum afterwards.
            const double v = f(c + 0.5 * h * g.t[i]);
            ps += g.w[i] * v;
            pa += g.w[i] * std::fabs(v);
        }
        sum += 0.5 * h * ps;
        // Here the width enters by magnitude, so the integral of |f| stays non-negative for
        // reversed bounds too and can serve as a tolerance scale.
        asum += 0.5 * std::fabs(h) * pa;
    }
    if (absint) *absint = asum;
    return sum;
}

// Panel count for quad: two panels per unit of phase or exponent, on top of a floor of 64. For
// bounds -1 and 2.5 and rate 3.4 this is 64 + ceil(23.8) = 88. The floor also keeps the count
// positive for an empty interval, where the second term is 0.
int panels(double a, double b, double rate)
{
    return 64 + static_cast<int>(std::ceil(std::fabs(b - a) * rate * 2.0));
}

TEST(IntegralQuadrature, GaussLegendreIsExactForPolynomials)
{
    // A 20-point Gauss-Legendre rule integrates polynomials up to degree 2 * 20 - 1 = 39 exactly,
    // so a single panel has to give 1/40 here up to rounding. A wrong node or weight would show
    // before the rule is used as a reference.
    const double v = quad([](double x) { return std::pow(x, 39); }, 0.0, 1.0, 1);
    EXPECT_NEAR(v, 1.0 / 40.0, 1e-15);
    // The exponential is not a polynomial, so this checks the composite sum over three panels of
    // width 1 instead of the exactness of one panel.
    const double e = quad([](double x) { return std::exp(x); }, -1.0, 2.0, 3);
    EXPECT_NEAR(e, std::exp(2.0) - std::exp(-1.0), 1e-14);
}

// ---------------------------------------------------------------------------------------
// Product integrals, table of functions x table of argument sets.

using ProdFn = double (*)(const double&, const double&, const double&, const double&,
                          const double&, const double&);

// Builds one factor of a reference integrand from its letter. Any letter other than C or S yields
// the exponential, so a mistyped letter in the table would not be reported here.
double factor(char X, double p, double r, double x)
{
    switch (X) {
    case 'C': return std::cos(p * (x - r));
    case 'S': return std::sin(p * (x - r));
    default: return std::exp(p * (x - r));
    }
}

// The values are single bits, because an argument set combines several groups with | and the
// product test selects them with &.
enum Group { HARM = 1, EXPO = 2, MIXED = 4 };

// One closed form together with the recipe for its integrand: X is the factor that takes (p1, r1),
// Y the one that takes (p2, r2). The letters must match the function, since the reference is built
// from them alone.
struct ProdFunc
{
    const char* name;
    ProdFn f;
    char X, Y;
    Group group;
};

const ProdFunc prodfuncs[] = {
    {"intfCC", intfCC, 'C', 'C', HARM}, {"intfCS", intfCS, 'C', 'S', HARM},
    {"intfSC", intfSC, 'S', 'C', HARM}, {"intfSS", intfSS, 'S', 'S', HARM},
    {"intfEE", intfEE, 'E', 'E', EXPO}, {"intfEC", intfEC, 'E', 'C', MIXED},
    {"intfES", intfES, 'E', 'S', MIXED}, {"intfCE", intfCE, 'C', 'E', MIXED},
    {"intfSE", intfSE, 'S', 'E', MIXED},
};

// One set of arguments for the product integrals, in the parameter order of ProdFn. Reversed
// bounds (x0 > x1) and empty intervals are valid entries.
struct ArgSet
{
    const char* what;
    double p1, r1, p2, r2, x0, x1;
    int groups;  // the function groups that the set is meant for
    bool tiny;   // all coefficients tiny: see the tolerance below
};

// Paired with a first coefficient of 1, this puts the difference p1 - p2, or after a sign change
// the sum p1 + p2, at 9.9e-6 and so just inside the expansion branch.
const double P1MQ = 1.0 - 9.9e-6;  // |1 - P1MQ| just below 1e-5

// Many sets aim at the switch at 1e-5 of the sum or difference coefficient. In the expansion the
// error grows with the coefficient squared times length cubed, so those intervals must stay short:
// q = 9.9e-6 on [-1, 1.5] leaves about 3e-11, while on [-1.5, 4] it would be about 5e-10. The tiny
// sets leave out MIXED, whose antiderivative has the divisor p1^2 + p2^2.
const ArgSet argsets[] = {
    {"generic", 1.3, 0.2, 2.1, -0.4, -1.0, 2.5, HARM | EXPO | MIXED, false},
    {"generic, signs", -0.7, 1.1, 1.9, 0.3, 0.5, 3.0, HARM | EXPO | MIXED, false},
    {"reversed bounds", 1.3, 0.2, 2.1, -0.4, 2.5, -1.0, HARM | EXPO | MIXED, false},
    {"decay vs growth", 2.5, 1.0, -0.8, 0.5, -2.0, 3.0, HARM | EXPO | MIXED, false},
    {"long interval", 3.1, -0.7, 0.45, 2.2, -6.0, 9.0, HARM | MIXED, false},
    {"near p1: difference expansion", 1.0, 0.3, 1.000003, -0.2, -1.5, 4.0, HARM | EXPO | MIXED, false},
    {"near -p1: sum expansion", 1.0, 0.3, -0.999997, -0.2, -1.5, 4.0, HARM | EXPO | MIXED, false},
    {"|p1-p2| just below 1e-5", 1.0, 0.3, P1MQ, -0.2, -1.0, 1.5, HARM | EXPO | MIXED, false},
    {"|p1+p2| just below 1e-5", 1.0, 0.3, -P1MQ, -0.2, -1.0, 1.5, HARM | EXPO | MIXED, false},
    {"|p1-p2| exactly 1e-5", 2e-5, 0.3, 1e-5, -0.2, -1.5, 4.0, HARM | EXPO, true},
    {"p1 == p2", 1.7, 0.3, 1.7, -0.6, -1.0, 2.0, HARM | EXPO | MIXED, false},
    {"p1 == -p2", 1.7, 0.3, -1.7, -0.6, -1.0, 2.0, HARM | EXPO | MIXED, false},
    {"both parts in expansion", 4e-6, 0.3, -3e-6, -0.2, -1.5, 4.0, HARM | EXPO, true},
    {"p1 == p2 == 0", 0.0, 0.3, 0.0, -0.2, -1.5, 4.0, HARM | EXPO, true},
    {"sum near 0, exponential", 1.2, 0.3, -1.2 + 9.9e-6, -0.4, -1.0, 1.5, HARM | EXPO | MIXED, false},
    {"empty interval", 1.2, 0.3, 0.8, -0.4, 1.0, 1.0, HARM | EXPO | MIXED, false},
};

// Runs each function over the argument sets of its group and compares it with quadrature of the
// product that factor builds from the two letters.
TEST(IntegralProducts, AgreeWithQuadrature)
{
    int checked = 0;
    for (const ProdFunc& pf : prodfuncs) {
        for (const ArgSet& a : argsets) {
            if (!(a.groups & pf.group)) continue;
            SCOPED_TRACE(std::string(pf.name) + ", " + a.what);
            const auto f = [&](double x) {
                return factor(pf.X, a.p1, a.r1, x) * factor(pf.Y, a.p2, a.r2, x);
            };
            double absint = 0.0;
            // The integrand changes at most at the rate |p1| + |p2|, the sum of the rates of its
            // factors, so that sum sets the panel count.
            const double ref = quad(f, a.x0, a.x1,
                                    panels(a.x0, a.x1, std::fabs(a.p1) + std::fabs(a.p2)),
                                    &absint);
            const double v = pf.f(a.p1, a.r1, a.p2, a.r2, a.x0, a.x1);
            // Relative to the integral of |f|, so that a result near 0 by cancellation
            // is measured on the scale of the integrand. With all coefficients tiny the
            // harmonic products are differences of two parts of size up to L (sin sin is
            // O(p1 p2 L^3), below the first-order expansion): there the scale is L.
            double scale = absint;
            if (a.tiny && pf.group == HARM) scale = std::max(scale, std::fabs(a.x1 - a.x0));
            // For the empty interval the scale is 0, which leaves a tolerance of 0: the closed
            // form must then return exactly 0, as the quadrature does.
            EXPECT_NEAR(v, ref, 1e-10 * scale) << "ref " << ref;
            ++checked;
        }
    }
    // Guards against a group mask that silently skips work. The tables give 4 * 16 harmonic, 15
    // exponential and 4 * 13 mixed combinations, 131 in all; lower the limit if sets are removed
    // on purpose.
    EXPECT_GT(checked, 100);
}

TEST(IntegralProducts, ReversedBoundsNegate)
{
    for (const ProdFunc& pf : prodfuncs) {
        SCOPED_TRACE(pf.name);
        const double v = pf.f(1.3, 0.2, 2.1, -0.4, -1.0, 2.5);
        const double w = pf.f(1.3, 0.2, 2.1, -0.4, 2.5, -1.0);
        EXPECT_NEAR(v, -w, 1e-14 * std::fabs(v));
    }
}

// Exchanging (p1, r1) with (p2, r2) only swaps the two factors, so the integral must not change.
// The negative p2 makes the sum and difference coefficients trade roles in sign as well as in
// order.
TEST(IntegralProducts, ExchangedPairsAgreeToRounding)
{
    const double p1 = 1.3, r1 = 0.2, p2 = -2.1, r2 = -0.4, x0 = -1.0, x1 = 2.5;
    // For products of two like factors the same function is called with the pairs exchanged.
    const auto sym = [&](ProdFn f) {
        return std::make_pair(f(p1, r1, p2, r2, x0, x1), f(p2, r2, p1, r1, x0, x1));
    };
    // For unlike factors the exchange leads to the mirrored function, for example intfCS(p1, r1,
    // p2, r2) against intfSC(p2, r2, p1, r1).
    const auto twin = [&](ProdFn f, ProdFn g) {
        return std::make_pair(f(p1, r1, p2, r2, x0, x1), g(p2, r2, p1, r1, x0, x1));
    };
    const std::pair<double, double> pairs[] = {
        sym(intfCC), sym(intfSS), sym(intfEE),
        twin(intfCS, intfSC), twin(intfEC, intfCE), twin(intfES, intfSE),
    };
    for (const auto& pr : pairs) EXPECT_NEAR(pr.first, pr.second, 1e-14);
}

TEST(IntegralProducts, EqualCoefficientDifferencePart)
{
    // p1 == p2: the difference part of intfCC is (L/2) cos(p1 (r1 - r2)), that of intfSC
    // is -(L/2) sin(p1 (r1 - r2)); the sum part is the exact antiderivative.
    const double p = 1.7, r1 = 0.3, r2 = -0.6, x0 = -1.0, x1 = 2.0, L = x1 - x0;
    const double rm = 0.5 * (r1 + r2);
    const double psi = 0.0;
    // The two phases p (x - r1) and p (x - r2) add up to 2 p (x - rm), with rm the midpoint of r1
    // and r2. The extra constant (p2 - p1)(r1 - r2)/2 vanishes for equal coefficients, hence psi =
    // 0.
    const double s0 = 2.0 * p * (x0 - rm) + psi, s1 = 2.0 * p * (x1 - rm) + psi;
    const double sumcos = (std::sin(s1) - std::sin(s0)) / (2.0 * p);
    const double sumsin = (std::cos(s0) - std::cos(s1)) / (2.0 * p);
    // This follows cos A cos B = (cos(A - B) + cos(A + B))/2. A - B is the constant -p (r1 - r2),
    // here -1.53, so its half integrates to L/2 times a cosine.
    EXPECT_NEAR(intfCC(p, r1, p, r2, x0, x1), 0.5 * L * std::cos(p * (r1 - r2)) + 0.5 * sumcos,
                1e-14);
    // From sin A cos B = (sin(A + B) + sin(A - B))/2; the sine is odd, so the constant phase -p
    // (r1 - r2) brings the minus sign in front of the first term.
    EXPECT_NEAR(intfSC(p, r1, p, r2, x0, x1), -0.5 * L * std::sin(p * (r1 - r2)) + 0.5 * sumsin,
                1e-14);
    // p1 == -p2 in intfEE: L exp(psi), psi = (p2 - p1)(r1 - r2)/2.
    EXPECT_NEAR(intfEE(p, r1, -p, r2, x0, x1), L * std::exp(-p * (r1 - r2)), 1e-14);
}

// The expansion branch leaves a second-order error; for a long interval it is measurable
// and shows which branch was taken.
TEST(IntegralProducts, ExpansionBranchSelection)
{
    // With bounds of -100 and 100 the cubic factor is about 2e6. The neglected term then reaches
    // about 1.4e-5 for q = 9.9e-6, far above the quadrature error, so the two branches can be told
    // apart by their results.
    const double r1 = 0.3, r2 = -0.2, x0 = -100.0, x1 = 100.0;
    const double rm = 0.5 * (r1 + r2), y0 = x0 - rm, y1 = x1 - rm;
    const double cub = y1 * y1 * y1 - y0 * y0 * y0;
    {
        // Difference coefficient just below 1e-5: expansion, error q^2 cos(th) cub / 12.
        const double p1 = 1.0, p2 = P1MQ, q = p1 - p2;
        ASSERT_LT(std::fabs(q), 1e-5);
        // Written around the midpoint rm, the difference phase is q (x - rm) + th. Expanding half
        // its cosine to first order drops -q^2 y^2 cos(th)/4, with y = x - rm, and integrating
        // that gives the term cub / 12 used below.
        const double th = -0.5 * (p1 + p2) * (r1 - r2);
        const auto f = [&](double x) { return std::cos(p1 * (x - r1)) * std::cos(p2 * (x - r2)); };
        const double ref = quad(f, x0, x1, panels(x0, x1, 2.0));
        const double pred = q * q * std::cos(th) * cub / 12.0;
        EXPECT_GT(std::fabs(pred), 1e-6);
        // The deviation itself must match the prediction to 0.1 percent. The exact antiderivative
        // would leave a deviation near 0 and fail here, so a change of the threshold or of the
        // expansion order is noticed.
        EXPECT_NEAR(intfCC(p1, r1, p2, r2, x0, x1) - ref, pred, 1e-3 * std::fabs(pred));
        // The sum part in the expansion (p2 -> -p2): cos(A+B) error q^2 cos(psi) cub / 12.
        const double qs = p1 - p2;
        // With -p2 as second coefficient, the roles are exchanged: the sum phase is now the slowly
        // varying one, with slope p1 - p2 and this constant at the midpoint.
        const double psi = 0.5 * (-p2 - p1) * (r1 - r2);
        const auto g = [&](double x) { return std::cos(p1 * (x - r1)) * std::cos(-p2 * (x - r2)); };
        const double refs = quad(g, x0, x1, panels(x0, x1, 2.0));
        const double preds = qs * qs * std::cos(psi) * cub / 12.0;
        EXPECT_NEAR(intfCC(p1, r1, -p2, r2, x0, x1) - refs, preds, 1e-3 * std::fabs(preds));
    }
    {
        // Difference coefficient exactly 1e-5: exact antiderivative.
        const double p1 = 2e-5, p2 = 1e-5;
        // The switch is a strict comparison, so the value must hit 1e-5 to the last bit. It does
        // because the double 2e-5 is exactly twice the double 1e-5; other decimal pairs need not
        // subtract so cleanly.
        ASSERT_EQ(p1 - p2, 1e-5);
        const ProdFn fns[] = {intfCC, intfCS, intfSC, intfSS};
        const char* xs = "CCSS";
        const char* ys = "CSCS";
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const auto f = [&](double x) {
                return factor(xs[i], p1, r1, x) * factor(ys[i], p2, r2, x);
            };
            double absint = 0.0;
            const double ref = quad(f, x0, x1, 64, &absint);
            // The integral of |f| is at most 200 here, so the tolerance is at most 2e-8. The
            // expansion would be off by about 1.7e-5 for the cosine product, so passing shows the
            // exact branch.
            EXPECT_NEAR(fns[i](p1, r1, p2, r2, x0, x1), ref, 1e-10 * absint);
        }
    }
    {
        // intfEE: sum just below 1e-5 takes the expansion, error -exp(psi) s^2 cub / 6.
        const double p1 = 1.2, p2 = -1.2 + 9.9e-6, s = p1 + p2;
        ASSERT_LT(std::fabs(s), 1e-5);
        const double xa = -50.0, xb = 50.0, ya = xa - rm, yb = xb - rm;
        const double psi = 0.5 * (p2 - p1) * (r1 - r2);
        const auto f = [&](double x) { return std::exp(p1 * (x - r1) + p2 * (x - r2)); };
        const double ref = quad(f, xa, xb, 64);
        // The dropped second-order term of exp(s y + psi) is exp(psi) s^2 y^2 / 2, which
        // integrates to cub / 6. It is positive, so the expansion falls short and the deviation is
        // negative, about -2.2e-6 with these numbers.
        const double pred = -std::exp(psi) * s * s * (yb * yb * yb - ya * ya * ya) / 6.0;
        EXPECT_GT(std::fabs(pred), 1e-6);
        EXPECT_NEAR(intfEE(p1, r1, p2, r2, xa, xb) - ref, pred, 1e-3 * std::fabs(pred));
        // Sum exactly 1e-5: exact antiderivative.
        const double q1 = 2e-5, q2 = -1e-5;
        // As above, the sum has to be 1e-5 bit for bit to sit on the exact side of the strict
        // comparison.
        ASSERT_EQ(q1 + q2, 1e-5);
        const auto g = [&](double x) { return std::exp(q1 * (x - r1) + q2 * (x - r2)); };
        const double refg = quad(g, x0, x1, 64);
        EXPECT_NEAR(intfEE(q1, r1, q2, r2, x0, x1), refg, 1e-10 * std::fabs(refg));
    }
}

// ---------------------------------------------------------------------------------------
// Semi-infinite bounds.

const double INF = 1e20;

// One integral with a single unbounded side. The value takes both bounds as arguments because the
// test calls it in normal and in exchanged order.
struct SemiInf
{
    const char* what;
    std::function<double(double, double)> value;  // (x0, x1) -> integral
    std::function<double(double)> integrand;
    double rate;   // decay rate towards the infinite side
    double fin;    // finite bound
    bool toleft;   // infinite bound is -1e20 (else +1e20)
    double limit;  // analytic value of the semi-infinite integral
};

TEST(IntegralSemiInfinite, DecayingIntegrandsGiveTheLimit)
{
    const double p1 = 1.3, r1 = 0.2, p2 = 0.9, r2 = -0.4;
    const double s = p1 + p2;
    const double xf = 0.7;
    const auto F = [&](double x) { return std::exp(p1 * (x - r1) + p2 * (x - r2)); };
    // Antiderivative of exp(pe (x - re)) cos(ph (x - rh)) without its divisor pe^2 + ph^2. The
    // exponential pair always comes first, so for intfCE the arguments are passed as (p2, r2, p1,
    // r1), with p2 negated for decay.
    const auto Gec = [](double pe, double re, double ph, double rh, double x) {
        return std::exp(pe * (x - re)) * (pe * std::cos(ph * (x - rh)) + ph * std::sin(ph * (x - rh)));
    };
    // The same for the sine; differentiating it gives (pe^2 + ph^2) times the integrand.
    const auto Ges = [](double pe, double re, double ph, double rh, double x) {
        return std::exp(pe * (x - re)) * (pe * std::sin(ph * (x - rh)) - ph * std::cos(ph * (x - rh)));
    };
    const double pq = p1 * p1 + p2 * p2;
    const double q = 1.1, ra = 0.4, rb = -0.3, a = 0.8, b = -1.7;
    // The limit is the antiderivative at the finite bound, with a plus sign if the unbounded side
    // is on the left and a minus sign if it is on the right. The intfqHYP entries keep only one of
    // its two exponentials, as the other would grow towards that side. The lambdas hold references
    // to the locals above, so the table must not outlive this test.
    const std::vector<SemiInf> cases = {
        {"intfEE, p1+p2 > 0, x0 = -inf",
         [&](double u, double v) { return intfEE(p1, r1, p2, r2, u, v); },
         [&](double x) { return F(x); }, s, xf, true, F(xf) / s},
        {"intfEE, p1+p2 < 0, x1 = +inf",
         [&](double u, double v) { return intfEE(-p1, r1, -p2, r2, u, v); },
         [&](double x) { return 1.0 / F(x); }, s, xf, false, 1.0 / F(xf) / s},
        {"intfEC, x0 = -inf", [&](double u, double v) { return intfEC(p1, r1, p2, r2, u, v); },
         [&](double x) { return std::exp(p1 * (x - r1)) * std::cos(p2 * (x - r2)); }, p1, xf,
         true, Gec(p1, r1, p2, r2, xf) / pq},
        {"intfES, x1 = +inf", [&](double u, double v) { return intfES(-p1, r1, p2, r2, u, v); },
         [&](double x) { return std::exp(-p1 * (x - r1)) * std::sin(p2 * (x - r2)); }, p1, xf,
         false, -Ges(-p1, r1, p2, r2, xf) / pq},
        {"intfCE, x1 = +inf", [&](double u, double v) { return intfCE(p1, r1, -p2, r2, u, v); },
         [&](double x) { return std::cos(p1 * (x - r1)) * std::exp(-p2 * (x - r2)); }, p2, xf,
         false, -Gec(-p2, r2, p1, r1, xf) / pq},
        {"intfSE, x0 = -inf", [&](double u, double v) { return intfSE(p1, r1, p2, r2, u, v); },
         [&](double x) { return std::sin(p1 * (x - r1)) * std::exp(p2 * (x - r2)); }, p2, xf,
         true, Ges(p2, r2, p1, r1, xf) / pq},
        {"intfEEpp, x0 = -inf", [&](double u, double v) { return intfEEpp(q, ra, u, v); },
         [&](double x) { return std::exp(2.0 * q * (x - ra)); }, 2.0 * q, xf, true,
         std::exp(2.0 * q * (xf - ra)) / (2.0 * q)},
        {"intfEEpp, x1 = +inf", [&](double u, double v) { return intfEEpp(-q, ra, u, v); },
         [&](double x) { return std::exp(-2.0 * q * (x - ra)); }, 2.0 * q, xf, false,
         std::exp(-2.0 * q * (xf - ra)) / (2.0 * q)},
        {"intfqHYP, b = 0, x0 = -inf",
         [&](double u, double v) { return intfqHYP(a, 0.0, q, ra, rb, u, v); },
         [&](double x) { return a * a * std::exp(2.0 * q * (x - ra)); }, 2.0 * q, xf, true,
         a * a * std::exp(2.0 * q * (xf - ra)) / (2.0 * q)},
        {"intfqHYP, a = 0, x1 = +inf",
         [&](double u, double v) { return intfqHYP(0.0, b, q, ra, rb, u, v); },
         [&](double x) { return b * b * std::exp(-2.0 * q * (x - rb)); }, 2.0 * q, xf, false,
         b * b * std::exp(-2.0 * q * (xf - rb)) / (2.0 * q)},
    };
    for (const SemiInf& c : cases) {
        SCOPED_TRACE(c.what);
        const double x0 = c.toleft ? -INF : c.fin;
        const double x1 = c.toleft ? c.fin : INF;
        const double v = c.value(x0, x1);
        EXPECT_NEAR(v, c.limit, 1e-12 * std::fabs(c.limit));
        // The limit itself against quadrature over a long finite range.
        const double far = 45.0 / c.rate;
        const double q0 = c.toleft ? c.fin - far : c.fin;
        const double q1 = c.toleft ? c.fin : c.fin + far;
        double absint = 0.0;
        // The added 2.0 covers the oscillating factor, whose wavenumber is at most 1.3 in these
        // cases and is not part of the decay rate.
        const double ref = quad(c.integrand, q0, q1, panels(q0, q1, c.rate + 2.0), &absint);
        EXPECT_NEAR(v, ref, 1e-10 * absint);
        // Reversed bounds give the negative.
        EXPECT_NEAR(c.value(x1, x0), -v, 1e-14 * std::fabs(v));
    }
}

TEST(IntegralSemiInfinite, BoundAtExactly5e19IsEvaluated)
{
    // Only magnitudes strictly above 5e19 are replaced; 5e19 itself is evaluated
    // (exp of a huge negative argument, 0 anyway for a decaying integrand).
    EXPECT_EQ(intfEEpp(1.0, 0.0, -5e19, 0.0), 0.5);
    // Growing towards the bound: 5e19 is evaluated and overflows, 5.0000001e19 gives 0.
    EXPECT_TRUE(std::isinf(intfEEpp(1.0, 0.0, 0.0, 5e19)));
    // Only the finite bound contributes: 0 - exp(0)/2 = -0.5. Such a result is the integral only
    // if the integrand decays towards the dropped bound, a condition the caller has to meet.
    EXPECT_EQ(intfEEpp(1.0, 0.0, 0.0, 5.0000001e19), -0.5);
}

// ---------------------------------------------------------------------------------------
// Equal-argument forms, squared layer functions, intfEEpn.

TEST(IntegralEqualArgument, AgreeWithQuadrature)
{
    struct Case
    {
        const char* what;
        double p, r, x0, x1;
    };
    const Case cases[] = {
        {"generic", 1.7, 0.3, -1.0, 2.5},
        {"negative p", -2.3, -0.4, 0.2, 3.1},
        {"reversed", 0.9, 1.2, 4.0, -2.0},
        {"small p", 1e-3, 0.5, -2.0, 3.0},
        {"long", 3.3, 0.1, -7.0, 8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Squares and products of two equal-argument factors vary with 2 p, hence the doubled
        // rate.
        const int n = panels(c.x0, c.x1, 2.0 * std::fabs(c.p));
        const auto C = [&](double x) { return std::cos(c.p * (x - c.r)); };
        const auto S = [&](double x) { return std::sin(c.p * (x - c.r)); };
        double ai = 0.0;
        double ref = quad([&](double x) { return C(x) * C(x); }, c.x0, c.x1, n, &ai);
        EXPECT_NEAR(intfCCeq(c.p, c.r, c.x0, c.x1), ref, 1e-10 * ai);
        ref = quad([&](double x) { return S(x) * S(x); }, c.x0, c.x1, n, &ai);
        EXPECT_NEAR(intfSSeq(c.p, c.r, c.x0, c.x1), ref, 1e-10 * ai);
        ref = quad([&](double x) { return S(x) * C(x); }, c.x0, c.x1, n, &ai);
        // For small p the closed form divides a product of O(p^2) by 2 p: relative to
        // its own size it keeps about 1e-13.
        EXPECT_NEAR(intfSCeq(c.p, c.r, c.x0, c.x1), ref, 1e-10 * ai);
        // Both functions have the same integrand, so they are required to agree bit for bit and
        // not just within a tolerance.
        EXPECT_EQ(intfCSeq(c.p, c.r, c.x0, c.x1), intfSCeq(c.p, c.r, c.x0, c.x1));

        // Both signs are tried, so each case covers growth and decay of the exponential forms.
        for (const double pe : {c.p, -c.p}) {
            const auto E = [&](double x) { return std::exp(2.0 * pe * (x - c.r)); };
            ref = quad(E, c.x0, c.x1, n, &ai);
            EXPECT_NEAR(intfEEpp(pe, c.r, c.x0, c.x1), ref, 1e-10 * ai);
            const double r2 = c.r - 0.7;
            // The x dependence cancels and leaves the constant exp(-0.7 pe), so the integral is
            // just the interval length times that constant.
            const auto En = [&](double x) {
                return std::exp(pe * (x - c.r)) * std::exp(-pe * (x - r2));
            };
            ref = quad(En, c.x0, c.x1, n, &ai);
            EXPECT_NEAR(intfEEpn(pe, c.r, r2, c.x0, c.x1), ref, 1e-10 * ai);
        }
    }
}

// Checks the integrals of squared two-term functions. The first reference point ra serves both
// harmonic terms, while the growing and the decaying exponential have separate ones, ra and rb.
TEST(IntegralSquares, AgreeWithQuadrature)
{
    struct Case
    {
        double a, b, p, ra, rb, x0, x1;
    };
    const Case cases[] = {
        {0.8, -1.3, 1.7, 0.3, -0.2, -1.0, 2.5},
        {1.0, 0.0, 2.2, 0.0, 0.5, 0.3, 3.0},
        {0.0, 2.0, 0.6, -1.0, 0.9, -3.0, 1.0},
        {-0.4, -0.9, 1.1, 0.7, 0.1, 3.0, -2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        const int n = panels(c.x0, c.x1, 2.0 * std::fabs(c.p));
        double ai = 0.0;
        const auto osc = [&](double x) {
            const double v = c.a * std::sin(c.p * (x - c.ra)) + c.b * std::cos(c.p * (x - c.ra));
            return v * v;
        };
        double ref = quad(osc, c.x0, c.x1, n, &ai);
        EXPECT_NEAR(intfqOSC(c.a, c.b, c.p, c.ra, c.x0, c.x1), ref, 1e-10 * ai);
        // Multiplying out (a sin + b cos)^2 gives the three equal-argument integrals. This is a
        // second route without quadrature, so it can be held to rounding level.
        const double viaeq = c.a * c.a * intfSSeq(c.p, c.ra, c.x0, c.x1)
                             + 2.0 * c.a * c.b * intfSCeq(c.p, c.ra, c.x0, c.x1)
                             + c.b * c.b * intfCCeq(c.p, c.ra, c.x0, c.x1);
        EXPECT_NEAR(intfqOSC(c.a, c.b, c.p, c.ra, c.x0, c.x1), viaeq, 1e-14 * ai);
        const auto hyp = [&](double x) {
            const double v = c.a * std::exp(c.p * (x - c.ra)) + c.b * std::exp(-c.p * (x - c.rb));
            return v * v;
        };
        ref = quad(hyp, c.x0, c.x1, n, &ai);
        EXPECT_NEAR(intfqHYP(c.a, c.b, c.p, c.ra, c.rb, c.x0, c.x1), ref, 1e-10 * ai);
    }
}

// ---------------------------------------------------------------------------------------
// intcexp.

TEST(IntegralCexp, AgreesWithQuadratureAndLimit)
{
    struct Case
    {
        double kr, ki, r, x0, x1;
    };
    const Case cases[] = {
        {0.5, -0.2, 0.0, 0.0, 3.0},
        {2.3, 0.4, 0.7, -1.0, 2.0},
        {-1.1, 0.0, -0.3, 0.5, 4.0},
        {0.0, 1.5, 0.2, 1.0, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kr);
        const int n = panels(c.x0, c.x1, std::fabs(c.kr) + std::fabs(c.ki));
        double ar = 0.0, ai = 0.0;
        // The integrand of intcexp is exp(-i k (x - r)). With k = kr + i ki the exponent is (ki -
        // i kr)(x - r), so ki sets the growth, and the imaginary part below carries a minus sign.
        const double re = quad([&](double x) {
            return std::exp(c.ki * (x - c.r)) * std::cos(c.kr * (x - c.r));
        }, c.x0, c.x1, n, &ar);
        const double im = quad([&](double x) {
            return -std::exp(c.ki * (x - c.r)) * std::sin(c.kr * (x - c.r));
        }, c.x0, c.x1, n, &ai);
        const Complex v = intcexp(Complex(c.kr, c.ki), c.r, c.x0, c.x1);
        // One scale serves both parts. With kr = 0 the imaginary part is identically 0 and its own
        // scale would demand an exact match.
        const double scale = std::max(ar, ai);
        EXPECT_NEAR(v.re, re, 1e-10 * scale);
        EXPECT_NEAR(v.im, im, 1e-10 * scale);
    }
    // Decaying towards +inf: the limit 1/(i k).
    const Complex k(0.5, -0.2);
    const Complex v = intcexp(k, 0.0, 0.0, 1e20);
    const Complex lim = Complex(1.0) / (Complex(0.0, 1.0) * k);
    EXPECT_NEAR(v.re, lim.re, 1e-14 * lim.abs());
    EXPECT_NEAR(v.im, lim.im, 1e-14 * lim.abs());
    // Decaying towards -inf (ki > 0): integral from -inf to 0 is -1/(i k).
    const Complex k2(0.5, 0.2);
    const Complex w = intcexp(k2, 0.0, -1e20, 0.0);
    const Complex lim2 = -(Complex(1.0) / (Complex(0.0, 1.0) * k2));
    EXPECT_NEAR(w.re, lim2.re, 1e-14 * lim2.abs());
    EXPECT_NEAR(w.im, lim2.im, 1e-14 * lim2.abs());
}

// ---------------------------------------------------------------------------------------
// Node counts.

// Sign changes of f on a dense grid over [xl, xr]; first and last change positions.
int signchanges(const std::function<double(double)>& f, double xl, double xr, int n,
                double* first, double* last)
{
    int cnt = 0;
    double prev = f(xl);
    for (int i = 1; i <= n; ++i) {
        const double x = xl + (xr - xl) * i / n;
        const double v = f(x);
        // A value of exactly 0 counts as positive, so a sample that lands on a zero is not counted
        // twice. The recorded position is the right end of the grid step, at most one step past
        // the true zero. Without a change, first and last are not written.
        if ((prev < 0.0) != (v < 0.0)) {
            if (cnt == 0) *first = x;
            *last = x;
            ++cnt;
        }
        prev = v;
    }
    return cnt;
}

TEST(IntegralNodes, HarmonicCountsMatchDenseSampling)
{
    struct Case
    {
        double a, b, g, x0, xl, xr;
    };
    const Case cases[] = {
        {1.0, 0.5, 2.3, 0.1, -3.0, 4.0}, {-0.7, 1.2, 5.1, -0.4, -1.0, 2.0},
        {0.0, 1.3, 3.7, 0.3, -2.0, 2.5}, {0.4, 0.0, 1.9, 0.2, -5.0, 5.0},
        {-1.0, -2.0, 0.8, 1.0, 0.2, 9.0}, {2.0, -0.3, 7.7, -1.3, -0.6, 0.9},
        {1.0, 1.0, 0.3, 0.0, 0.5, 1.5},  // no zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + 10 * c.b);
        const auto f = [&](double x) {
            return c.a * std::sin(c.g * (x - c.x0)) + c.b * std::cos(c.g * (x - c.x0));
        };
        double first = 0.0, last = 0.0;
        // The step is at most 5e-5, while neighbouring zeros are at least pi/7.7 = 0.41 apart in
        // these cases, so no step can hide two of them.
        const int n = 200000;
        const int ref = signchanges(f, c.xl, c.xr, n, &first, &last);
        // Marker values outside all intervals used here. They show below that the outputs stay
        // untouched when no zero is found.
        double zl = -77.0, zr = 77.0;
        const int cnt = harmon_nodes(c.a, c.b, c.g, c.x0, c.xl, c.xr, zl, zr);
        EXPECT_EQ(cnt, ref);
        // The overload without output arguments must report the same count.
        EXPECT_EQ(harmon_nodes(c.a, c.b, c.g, c.x0, c.xl, c.xr), cnt);
        if (cnt >= 1) {
            const double h = (c.xr - c.xl) / n;
            EXPECT_NEAR(zl, first, h);
            EXPECT_NEAR(zr, last, h);
            EXPECT_NEAR(f(zl), 0.0, 1e-13);
            EXPECT_NEAR(f(zr), 0.0, 1e-13);
        } else {
            EXPECT_EQ(zl, -77.0);
            EXPECT_EQ(zr, 77.0);
        }
    }
}

TEST(IntegralNodes, HarmonicSpecialCases)
{
    double zl = -5.0, zr = 5.0;
    // a = b = 0: 10000, nothing written.
    EXPECT_EQ(harmon_nodes(0.0, 0.0, 1.0, 0.0, -1.0, 1.0), 10000);
    EXPECT_EQ(harmon_nodes(0.0, 0.0, 1.0, 0.0, -1.0, 1.0, zl, zr), 10000);
    EXPECT_EQ(zl, -5.0);
    EXPECT_EQ(zr, 5.0);
    // Zeros of sin(pi x) exactly on both bounds count: 0, 1, 2.
    EXPECT_EQ(harmon_nodes(1.0, 0.0, PI, 0.0, 0.0, 2.0, zl, zr), 3);
    EXPECT_EQ(zl, 0.0);
    EXPECT_EQ(zr, 2.0);
    // cos(pi (x - 0.5)) (a = 0, chi = pi/2): zeros at whole x; bounds 0 and 1 count.
    EXPECT_EQ(harmon_nodes(0.0, 2.0, PI, 0.5, 0.0, 1.0, zl, zr), 2);
    EXPECT_EQ(zl, 0.0);
    EXPECT_EQ(zr, 1.0);
    // Only the zero on the left bound.
    EXPECT_EQ(harmon_nodes(1.0, 0.0, PI, 0.0, 0.0, 0.5), 1);
    // Interval without a zero: 0, zl and zr unchanged.
    zl = -5.0;
    zr = 5.0;
    EXPECT_EQ(harmon_nodes(1.0, 0.0, PI, 0.0, 0.25, 0.75, zl, zr), 0);
    EXPECT_EQ(zl, -5.0);
    EXPECT_EQ(zr, 5.0);
    // Empty interval away from a zero.
    EXPECT_EQ(harmon_nodes(1.0, 0.0, PI, 0.0, 0.5, 0.5, zl, zr), 0);
    EXPECT_EQ(zl, -5.0);
    EXPECT_EQ(zr, 5.0);
}

TEST(IntegralNodes, ExponentialCases)
{
    struct Case
    {
        const char* what;
        double a, b, g, xa, xb, xl, xr;
        int expect;
        double z;  // expected zero when expect == 1
    };
    // a e^{g(x-xa)} + b e^{-g(x-xb)} = 0 at z = (ln(-b/a)/g + xa + xb)/2.
    const double zc = (std::log(3.0 / 2.0) / 1.5 + 0.4 - 0.2) / 2.0;
    // A zero exists only if a and b have opposite signs, and then there is exactly one, because
    // the function is monotonic. The entries on the bounds fix that the interval is open: at the
    // right bound 0 the count is 0, at 1e-12 it is 1.
    const Case cases[] = {
        {"a = b = 0", 0.0, 0.0, 1.0, 0.0, 0.0, -1.0, 1.0, 10000, 0.0},
        {"a = 0", 0.0, 1.0, 1.0, 0.0, 0.0, -1.0, 1.0, 0, 0.0},
        {"b = 0", 1.0, 0.0, 1.0, 0.0, 0.0, -1.0, 1.0, 0, 0.0},
        {"a b > 0", 1.0, 2.0, 1.0, 0.0, 0.0, -1.0, 1.0, 0, 0.0},
        {"a b > 0, both negative", -1.0, -2.0, 1.0, 0.0, 0.0, -1.0, 1.0, 0, 0.0},
        {"zero inside", 2.0, -3.0, 1.5, 0.4, -0.2, -1.0, 1.0, 1, zc},
        {"zero inside, signs", -2.0, 3.0, 1.5, 0.4, -0.2, -1.0, 1.0, 1, zc},
        {"zero right of interval", 2.0, -3.0, 1.5, 0.4, -0.2, -1.0, 0.0, 0, 0.0},
        {"zero left of interval", 2.0, -3.0, 1.5, 0.4, -0.2, 0.5, 1.0, 0, 0.0},
        {"zero on left bound", 1.0, -1.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0, 0.0},
        {"zero on right bound", 1.0, -1.0, 1.0, 0.0, 0.0, -1.0, 0.0, 0, 0.0},
        {"zero just inside", 1.0, -1.0, 1.0, 0.0, 0.0, -1.0, 1e-12, 1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double z = 99.0;
        EXPECT_EQ(exp_nodes(c.a, c.b, c.g, c.xa, c.xb, c.xl, c.xr, z), c.expect);
        EXPECT_EQ(exp_nodes(c.a, c.b, c.g, c.xa, c.xb, c.xl, c.xr), c.expect);
        if (c.expect == 1) {
            EXPECT_NEAR(z, c.z, 1e-15);
            // The position is also put back into the function, so a mistake shared by the formula
            // in the table and the code would still show.
            const double f = c.a * std::exp(c.g * (z - c.xa)) + c.b * std::exp(-c.g * (z - c.xb));
            EXPECT_NEAR(f, 0.0, 1e-14);
        } else {
            EXPECT_EQ(z, 99.0);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Maxima.

double densemax(const std::function<double(double)>& f, double xl, double xr, int n)
{
    // Starting from 0 is enough since magnitudes are compared. The loop includes both end points,
    // which matters where the maximum sits on a bound.
    double m = 0.0;
    for (int i = 0; i <= n; ++i) m = std::max(m, std::fabs(f(xl + (xr - xl) * i / n)));
    return m;
}

TEST(IntegralMaxima, HarmonicMatchesDenseSampling)
{
    struct Case
    {
        double a, b, g, x0, xl, xr;
    };
    const Case cases[] = {
        {1.0, 0.5, 2.3, 0.1, -3.0, 4.0},   {-0.7, 1.2, 5.1, -0.4, -1.0, 2.0},
        {0.0, 1.3, 3.7, 0.3, -2.0, 2.5},   {0.4, 0.0, 1.9, 0.2, -0.3, 0.5},
        {-1.0, -2.0, 0.8, 1.0, 0.2, 1.1},  {2.0, -0.3, 0.3, -1.3, -0.6, 0.9},
        {1.0, 1.0, 0.3, 0.0, 0.5, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + 10 * c.b);
        const auto f = [&](double x) {
            return c.a * std::sin(c.g * (x - c.x0)) + c.b * std::cos(c.g * (x - c.x0));
        };
        const int n = 100000;
        const double ref = densemax(f, c.xl, c.xr, n);
        const double v = harmon_max(c.a, c.b, c.g, c.x0, c.xl, c.xr);
        const double R = std::hypot(c.a, c.b);
        // Grid step expressed as phase. An extremum lies at most half a step from a sample, so the
        // sampled maximum is low by no more than about R h^2 / 8, well within the R h^2 allowed
        // below.
        const double h = c.g * (c.xr - c.xl) / n;
        EXPECT_GE(v, ref - 1e-14);
        EXPECT_LE(v, ref + R * h * h);
        // No value of a sin + b cos can exceed the amplitude hypot(a, b); the small factor only
        // leaves room for rounding.
        EXPECT_LE(v, R * (1.0 + 1e-15));
    }
    EXPECT_EQ(harmon_max(0.0, 0.0, 1.0, 0.0, -1.0, 1.0), 0.0);
}

TEST(IntegralMaxima, ExponentialMatchesDenseSampling)
{
    struct Case
    {
        double a, b, g, xa, xb, xl, xr;
    };
    const Case cases[] = {
        {1.0, 2.0, 1.0, 0.0, 0.0, -1.0, 1.0},     // a b > 0, stationary point inside
        {2.0, -3.0, 1.5, 0.4, -0.2, -1.0, 1.0},   // zero inside
        {-0.5, -0.2, 0.7, 1.0, -1.0, -2.0, 3.0},  // both negative
        {0.0, 1.2, 2.0, 0.0, 0.3, -1.0, 0.5},     // a = 0
        {0.8, 0.0, 2.0, 0.1, 0.0, -1.0, 0.5},     // b = 0
        {1.0, 1.0, 0.5, 0.0, 0.0, 2.0, -2.0},     // reversed bounds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + 10 * c.b);
        const auto f = [&](double x) {
            return c.a * std::exp(c.g * (x - c.xa)) + c.b * std::exp(-c.g * (x - c.xb));
        };
        const double ref = densemax(f, c.xl, c.xr, 100000);
        // The largest magnitude always sits on a bound: with a b > 0 the stationary point is a
        // minimum of |f|, otherwise f is monotonic. The dense sampling includes both bounds, so
        // the tolerance can be at rounding level.
        EXPECT_NEAR(exp_max(c.a, c.b, c.g, c.xa, c.xb, c.xl, c.xr), ref, 1e-14 * ref);
    }
    EXPECT_EQ(exp_max(0.0, 0.0, 1.0, 0.0, 0.0, -1.0, 1.0), 0.0);
}

// ---------------------------------------------------------------------------------------
// Error exit.

TEST(IntegralDeathTest, InterrorPrintsAndExits)
{
    // In this style the child process runs the test binary anew up to the death statement instead
    // of continuing from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The anchored pattern fixes the whole message: a leading newline, the prefix, the text, and a
    // full stop with a newline, both added by interror.
    EXPECT_EXIT(interror("bad bounds"), ::testing::ExitedWithCode(1),
                "^\nintegral: bad bounds\\.\n$");
}

// Counts that cannot be an int end the program instead of converting a NaN or an
// out-of-range double: a non-finite coefficient or wavenumber, and a layer of 1e12 half
// periods. The largest count that fits is still returned.
TEST(IntegralDeathTest, NodeCountsBeyondIntStop)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const double nan = std::nan("");
    const char* notanumber =
        "^\nintegral: harmon_nodes: node count not a number \\(non-finite field or layer\\)\\.\n$";
    EXPECT_EXIT(harmon_nodes(nan, 1.0, PI, 0.0, 0.0, 1.0), ::testing::ExitedWithCode(1), notanumber);
    EXPECT_EXIT(harmon_nodes(1.0, 0.0, nan, 0.0, 0.0, 1.0), ::testing::ExitedWithCode(1), notanumber);
    // An infinite bound must be reported as too many nodes and not as a NaN, so the two messages
    // keep the causes apart.
    EXPECT_EXIT(harmon_nodes(1.0, 0.0, PI, 0.0, 0.0, HUGE_VAL), ::testing::ExitedWithCode(1),
                "harmon_nodes: more than 2\\^31 nodes in the interval \\(layer too thick\\)");
    EXPECT_EXIT(harmon_nodes(1.0, 0.0, PI, 0.0, 0.0, 1.0e12), ::testing::ExitedWithCode(1),
                "harmon_nodes: more than 2\\^31 nodes");
    EXPECT_EXIT(harmon_max(1.0, 0.0, PI, 0.0, 0.0, 1.0e12), ::testing::ExitedWithCode(1),
                "harmon_max: more than 2\\^31 extrema in the interval \\(layer too thick\\)");
    // sin(pi x) on [0, 2147483646] has 2147483647 zeros, the largest int.
    EXPECT_EQ(harmon_nodes(1.0, 0.0, PI, 0.0, 0.0, 2147483646.0), 2147483647);
}

// The sanitizer build (the one with the address sanitizer) must trap a double converted
// to an int out of range or from NaN, the fault an unguarded count would commit; the
// undefined-behaviour sanitizer leaves that check out unless it is asked for.
// g++ announces the address sanitizer with __SANITIZE_ADDRESS__, clang++ through
// __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define WG_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The __has_feature test needs its own nested line: a compiler without that macro could not parse
// the call, even behind a defined() check in the same condition.
#define WG_TEST_ASAN 1
#endif
#endif

TEST(IntegralDeathTest, SanitizerBuildTrapsFloatToIntOverflow)
{
#ifdef WG_TEST_ASAN
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto cast = [](double v) {
        // The volatile variables keep the compiler from evaluating the conversion at build time or
        // dropping it as unused, so it really happens in the child process.
        volatile double d = v;
        volatile int n = static_cast<int>(d);
        (void)n;
        // A conversion that is not trapped ends with status 0. EXPECT_DEATH needs a nonzero
        // status, so a build without the check fails the test.
        std::exit(0);
    };
    EXPECT_DEATH(cast(1.0e12), "outside the range of representable values of type 'int'");
    EXPECT_DEATH(cast(std::nan("")), "outside the range of representable values of type 'int'");
    // The largest int is exactly representable as a double and must pass, which shows that the
    // trap does not fire on valid values at the edge.
    EXPECT_EXIT(cast(2147483647.0), ::testing::ExitedWithCode(0), "");
#else
    // Without the sanitizer an out-of-range conversion is undefined and nothing can be expected of
    // it, so the test is reported as skipped.
    GTEST_SKIP() << "not a sanitizer build";
#endif
}

}  // namespace

// Example: two perpendicular slab waveguides crossing at the origin, the horizontal one lit
// from the left by its fundamental TE mode, solved by quadridirectional eigenmode
// propagation. Prints the power balance over the four sides and writes the image script
// plmEy01I.m of |Ey| over the crossing (quepcrossing.log holds the solver's log).

#include <cstdio>

#include "quep/quepfld.h"

int main()
{
    // Cores of index 1.5 and width 0.5 um in air, vacuum wavelength 1 um.
    Circuit c(1, 1);
    c.hx(0) = -0.25;
    c.hx(1) = 0.25;
    c.hz(0) = -0.25;
    c.hz(1) = 0.25;
    c.lambda = 1.0;
    c.special = 0;
    const double n[3][3] = {{1.0, 1.5, 1.0}, {1.5, 1.5, 1.5}, {1.0, 1.5, 1.0}};
    for (int l = 0; l < 3; ++l)
        for (int m = 0; m < 3; ++m) c.n(l, m) = n[l][m];

    const Interval w(-1.65, 1.65);
    QuepField q(c, TE, w, 40, w, 40, 1);
    q.input(LEFT, Complex(1.0), 0);
    q.quepsim(0.01);

    std::printf("power in: %.6f\n", q.Pin(LEFT));
    std::printf("power out: right %.6f, top %.6f, left %.6f, bottom %.6f\n", q.Pout(RIGHT), q.Pout(TOP),
                q.Pout(LEFT), q.Pout(BOTTOM));
    std::printf("guided through: %.6f\n", q.Pout(RIGHT, 0));
    q.plot(EY, MOD, -1.65, 1.65, -1.65, 1.65, 166, 166, '0', '1');
    return 0;
}

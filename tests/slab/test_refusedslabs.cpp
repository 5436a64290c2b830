// Slabs that no mode can be computed for are refused before the search starts, with the
// message of the slab test, instead of running into NaN or overflowing node counts.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "slab/slamarr.h"
#include "slab/vosko.h"
#include "structure/waveguide.h"
#include "tests/slabs.h"

namespace {

using ::testing::ExitedWithCode;
using testslabs::slab;

TEST(RefusedSlabs, ModeAnalysisStopsAtTheSlabTest)
{
    ModeArray ma;
    // Permittivities 2.25 | 12 | 0: the TM fields divide by the cover's permittivity.
    const Waveguide eps0 = slab({0.0, 0.5}, {2.25, 12.0, 0.0}, 1.55, 1);
    EXPECT_EXIT(modeanalysis(eps0, TM, ma, 1), ExitedWithCode(1),
                "\nstructure: Waveguide: consistency\\(special\\), eps: 0\\.\n");
    // A film 5e307 um thick at 1.55 um: its node counts would be beyond any int.
    const Waveguide thick = slab({0.0, 5.0e307}, {1.45, 1.46, 1.45}, 1.55);
    for (Polarization p : {TE, TM}) {
        EXPECT_EXIT(modeanalysis(thick, p, ma, 1), ExitedWithCode(1),
                    "\nstructure: Waveguide: consistency, hx: layer stack thicker than 1e7 "
                    "wavelengths\\.\n");
    }
    // A NaN index, which every comparison of the range test let through.
    Waveguide nanfilm = slab({0.0, 0.5}, {1.45, 1.5, 1.0}, 1.55);
    nanfilm.n(1) = std::nan("");
    EXPECT_EXIT(modeanalysis(nanfilm, TE, ma, 1), ExitedWithCode(1),
                "\nstructure: Waveguide: consistency, n: not finite\\.\n");
}

}  // namespace

// Sweep program of a rib waveguide phase shifter: the effective index of the fundamental
// TE mode over a grid of wavelengths and sizes of the doped junction region, solved on
// four worker threads.

#include <iostream>

#include <xmmintrin.h>

#include "apps/pexil/sweep.h"
#include "apps/pexil/wpnprofiledef.h"

int main(int argc, char** argv)
{
    // Flush subnormal results to zero and read subnormal operands as zero (MXCSR FTZ and
    // DAZ); the workers inherit the setting.
    _mm_setcsr(_mm_getcsr() | 0x8040);

    utils::parse_args(argc, argv);
    std::cout << utils::wavelength << std::endl;
    utils::read_file(utils::filename);
    utils::check_params();
    // The result file is written after the sweep; whether it can be is known before.
    utils::check_outputfile();

    setup_sweep();
    const float ms = run_sweep(PEXIL_WORKERS);
    std::cerr << "Time(ms): " << ms << std::endl;

    utils::write_file(neff, w_eff);
    free_sweep();
    return 0;
}

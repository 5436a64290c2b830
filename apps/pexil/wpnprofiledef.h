#ifndef APPS_PEXIL_WPNPROFILEDEF_H
#define APPS_PEXIL_WPNPROFILEDEF_H

// Parameter record of the phase shifter sweep: a silicon rib waveguide with a doped p-n
// region, the swept wavelengths and the swept sizes of the doped region. Filled once from
// the sweep parameter file by the main thread, read by the cross-section builders and the
// workers, never changed while they run.

#include <string>

struct phaseshifter
{
    double ns = 0.0;            // substrate index
    double nf = 0.0;            // index of the guiding film (slab and rib)
    double na = 0.0;            // index inside the doped region
    double nab = 0.0;           // index inside the doped region below the rib (horizontal)
    double nc = 0.0;            // cover index
    double w = 0.0;             // rib width (um)
    double h = 0.0;             // rib height above the substrate (um)
    double d = 0.0;             // etch depth: the slab beside the rib is h - d thick (um)
    double hc = 0.0;            // cover thickness above the rib top (um)
    double lambda_min = 0.0;    // first wavelength (um)
    double lambda_max = 0.0;    // last wavelength (um)
    int lam_sweepnum = 0;       // number of wavelengths
    bool ishoriz = false;       // horizontal junction (doped span side by side across the rib)
    bool iswrapped = false;     // junction wrapped around a corner
    bool isupp = false;         // which side of the junction the first extent belongs to
    double hori_offset = 0.0;   // lateral junction position (um)
    double vert_offset = 0.0;   // vertical junction position from the middle of the etched part (um)
    double npratio = 0.0;       // ratio of the second extent of the doped region to the first
    double pdwidth_min = 0.0;   // first size of the doped region (um)
    double pdwidth_max = 0.0;   // last size of the doped region (um)
    int pdwidth_sweepnum = 0;   // number of sizes
};

// The parameter record of this run, all zero at start.
extern phaseshifter psstruct;

namespace utils {

// The parameter file named by -i ("" unless given).
extern std::string filename;
// The result file named by -o ("output.txt" unless given).
extern std::string outputfile;
// The value of -w (0 unless given); printed, read by nothing else.
extern double wavelength;

// Reads the options "w:i:o:h", echoing each option's character code on stdout.
void parse_args(int argc, char** argv);
// Usage text on stdout, status 0.
[[noreturn]] void print_usage();
// Usage text on stderr, status 2 (bad option or missing option argument).
[[noreturn]] void print_usage_error();

// Reads the sweep parameter file into psstruct; every non-empty line is echoed on stdout.
// A file that cannot be opened or is a directory, and a count that is no finite number,
// end the program with status 1, an unknown devtype with "Error Type: horizontal/vertical"
// and status 255.
void read_file(std::string filename);
// Ends the program with status 1 and the violated condition when psstruct cannot give a
// sweep: non-finite values, counts, indices, rib geometry, npratio, the wavelength range
// of the slab solver (0.001 .. 100 um), rib width, height and cover thickness of at most
// 1000 of the shortest wavelengths, and the junction offsets.
void check_params();
// Before the sweep: ends the program with status 1 when the sweep result file outputfile
// cannot be opened for writing, is a directory, or is the sweep parameter file filename
// (same device and inode). Leaves an existing file as it is and creates none.
void check_outputfile();
// Writes the sweep result file outputfile: the two range lines, the realised sizes and
// one line of effective indices per size. A file that cannot be opened ends the program
// with status 1.
void write_file(double* neff, double* w_eff);

}  // namespace utils

// Error exit of the sweep program: "\npexil: %s.\n" on stderr, status 1.
[[noreturn]] void pexilerror(const std::string& s);
// Unless ok, the error exit with "parameters: violated condition <cond>".
void pexilrequire(bool ok, const char* cond);

#endif  // APPS_PEXIL_WPNPROFILEDEF_H

// Command line, sweep parameter file and sweep result file of the phase shifter sweep.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "apps/pexil/ribwgdef.h"
#include "apps/pexil/wpnprofiledef.h"

phaseshifter psstruct;

namespace utils {
std::string filename;
std::string outputfile;
double wavelength = 0.0;
}  // namespace utils

void pexilerror(const std::string& s)
{
    std::cout.flush();
    std::fprintf(stderr, "\npexil: %s.\n", s.c_str());
    std::exit(1);
}

namespace {

const char* const USAGE = "Usage:\n\tpexil -w wavelength | -i <input file>\n";

// A count as read: the value truncated to int, kept inside the int range; a value that
// is no finite number (nan, inf) is no count at all.
int tocount(const std::string& key, const std::string& val, double v)
{
    if (!std::isfinite(v)) {
        pexilerror("parameters: " + key + " " + val + " is not a finite number of points");
    }
    if (!(v > -2147483648.0)) return -2147483647 - 1;
    if (!(v < 2147483647.0)) return 2147483647;
    return static_cast<int>(v);
}

// Cross-section type: the first ten characters of the word, a shorter word compared with
// its terminating null.
void setdevtype(const std::string& v)
{
    const char* s = v.c_str();
    if (std::strncmp(s, "horizontal", 10) == 0) {
        psstruct.ishoriz = true;
    } else if (std::strncmp(s, "vertical-p", 10) == 0) {
        psstruct.ishoriz = false;
        psstruct.isupp = true;
    } else if (std::strncmp(s, "vertical-n", 10) == 0) {
        psstruct.ishoriz = false;
        psstruct.isupp = false;
    } else if (std::strncmp(s, "wrapped-n", 10) == 0) {
        psstruct.iswrapped = true;
        psstruct.isupp = false;
    } else if (std::strncmp(s, "wrapped-p", 10) == 0) {
        psstruct.iswrapped = true;
        psstruct.isupp = true;
    } else {
        std::cout << "Error Type: horizontal/vertical" << std::endl;
        std::exit(-1);
    }
}

void setparam(const std::string& key, const std::string& val)
{
    const double v = std::strtod(val.c_str(), nullptr);
    phaseshifter& p = psstruct;
    if (key == "ns") p.ns = v;
    else if (key == "nf") p.nf = v;
    else if (key == "na") p.na = v;
    else if (key == "nab") p.nab = v;
    else if (key == "nc") p.nc = v;
    else if (key == "w") p.w = v;
    else if (key == "h") p.h = v;
    else if (key == "hc") p.hc = v;
    else if (key == "d") p.d = v;
    else if (key == "lambda_min") p.lambda_min = v;
    else if (key == "lambda_max") p.lambda_max = v;
    else if (key == "lambda_SweepNum") p.lam_sweepnum = tocount(key, val, v);
    else if (key == "devtype") setdevtype(val);
    else if (key == "hori_offset") p.hori_offset = v;
    else if (key == "vert_offset") p.vert_offset = v;
    else if (key == "npratio") p.npratio = v;
    else if (key == "pdwidth_min") p.pdwidth_min = v;
    else if (key == "pdwidth_max") p.pdwidth_max = v;
    else if (key == "pdwidth_SweepNum") p.pdwidth_sweepnum = tocount(key, val, v);
}

void checkindex(double n, const char* cond)
{
    pexilrequire(n >= 1.0 && n <= 10.0, cond);
}

// Every real parameter is a finite number: a NaN passes every comparison below as
// false, and would reach the solver as a wavelength or a boundary.
void checkfinite(const phaseshifter& p)
{
    const struct {
        const char* key;
        double v;
    } fields[] = {{"ns", p.ns},
                  {"nf", p.nf},
                  {"na", p.na},
                  {"nab", p.nab},
                  {"nc", p.nc},
                  {"w", p.w},
                  {"h", p.h},
                  {"d", p.d},
                  {"hc", p.hc},
                  {"lambda_min", p.lambda_min},
                  {"lambda_max", p.lambda_max},
                  {"hori_offset", p.hori_offset},
                  {"vert_offset", p.vert_offset},
                  {"npratio", p.npratio},
                  {"pdwidth_min", p.pdwidth_min},
                  {"pdwidth_max", p.pdwidth_max}};
    for (const auto& f : fields) {
        if (!std::isfinite(f.v)) {
            pexilerror(std::string("parameters: ") + f.key + " is not a finite number");
        }
    }
}

// Largest rib width, rib height and cover thickness, in wavelengths: no integrated
// waveguide cross-section is larger, and the mode count and the solver's time grow with
// the size in wavelengths, so that a typing error would otherwise run for hours.
constexpr double MAXSIZE_WAVELENGTHS = 1000.0;

void checksize(const char* key, double v, double lmin)
{
    const double bound = MAXSIZE_WAVELENGTHS * lmin;
    if (v <= bound) return;
    std::ostringstream msg;
    msg << "parameters: " << key << " = " << v << " um is larger than " << MAXSIZE_WAVELENGTHS
        << " wavelengths (" << bound << " um at lambda " << lmin << " um)";
    pexilerror(msg.str());
}

}  // namespace

void pexilrequire(bool ok, const char* cond)
{
    if (!ok) pexilerror(std::string("parameters: violated condition ") + cond);
}

namespace utils {

void print_usage()
{
    std::cout << USAGE << std::flush;
    std::exit(0);
}

void print_usage_error()
{
    std::cout.flush();
    std::cerr << USAGE << std::flush;
    std::exit(2);
}

void parse_args(int argc, char** argv)
{
    filename = "";
    outputfile = "output.txt";
    int c;
    while ((c = getopt(argc, argv, "w:i:o:h")) != -1) {
        std::cout << c << std::endl;
        switch (c) {
        case 'i':
            filename = optarg;
            break;
        case 'o':
            outputfile = optarg;
            break;
        case 'w':
            std::cout << "here" << std::endl;
            wavelength = std::strtod(optarg, nullptr);
            std::cout << wavelength << std::endl;
            break;
        case 'h':
            std::cout << "here" << std::endl;
            print_usage();
        default:
            std::cout << "here" << std::endl;
            print_usage_error();
        }
    }
}

void read_file(std::string name)
{
    if (name.empty()) pexilerror("no sweep parameter file: option -i missing");
    // A directory opens as a stream, but nothing can be read from it.
    struct stat st;
    if (stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        pexilerror("the sweep parameter file \"" + name + "\" is a directory");
    }
    std::ifstream in(name);
    if (!in) pexilerror("cannot open the sweep parameter file \"" + name + "\"");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::cout << line << std::endl;
        // A line needs a keyword and a value; a keyword alone or a line of blanks is
        // echoed and otherwise ignored.
        std::istringstream ss(line);
        std::string key, val;
        if (!(ss >> key >> val)) continue;
        setparam(key, val);
    }
}

void check_params()
{
    const phaseshifter& p = psstruct;
    checkfinite(p);
    pexilrequire(p.lam_sweepnum >= 1, "lambda_SweepNum>=1");
    pexilrequire(p.pdwidth_sweepnum >= 1, "pdwidth_SweepNum>=1");
    checkindex(p.ns, "1<=ns<=10");
    checkindex(p.nf, "1<=nf<=10");
    checkindex(p.nc, "1<=nc<=10");
    checkindex(p.na, "1<=na<=10");
    if (p.ishoriz && !p.iswrapped) checkindex(p.nab, "1<=nab<=10");
    pexilrequire(p.w > 0.0, "w>0");
    pexilrequire(p.hc > 0.0, "hc>0");
    pexilrequire(p.h - p.d >= 0.0, "0<=h-d");
    pexilrequire(p.h - p.d < p.h, "h-d<h");
    pexilrequire(p.npratio >= 0.0, "npratio>=0");
    // The wavelength range of the slab solver.
    pexilrequire(p.lambda_min >= 0.001 && p.lambda_min <= 100.0, "0.001<=lambda_min<=100");
    pexilrequire(p.lambda_max >= 0.001 && p.lambda_max <= 100.0, "0.001<=lambda_max<=100");
    const double lmin = std::fmin(p.lambda_min, p.lambda_max);
    checksize("w", p.w, lmin);
    checksize("h", p.h, lmin);
    checksize("hc", p.hc, lmin);
    if (p.iswrapped || p.ishoriz) check_hori_offset();
    if (p.iswrapped || !p.ishoriz) check_vert_offset();
}

void check_outputfile()
{
    struct stat out;
    if (stat(outputfile.c_str(), &out) != 0) {
        // Not there yet: it must be creatable; the trial file is removed again.
        const int fd = open(outputfile.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0) pexilerror("cannot open the sweep result file \"" + outputfile + "\"");
        close(fd);
        unlink(outputfile.c_str());
        return;
    }
    struct stat in;
    if (!filename.empty() && stat(filename.c_str(), &in) == 0 && in.st_dev == out.st_dev
        && in.st_ino == out.st_ino) {
        pexilerror("the sweep result file \"" + outputfile
                   + "\" is the sweep parameter file: writing it would destroy the parameters");
    }
    if (S_ISDIR(out.st_mode)) {
        pexilerror("the sweep result file \"" + outputfile + "\" is a directory");
    }
    // An existing regular file is opened for writing without truncation, which leaves it
    // as it is; other files (a terminal, a pipe) are opened only at the end.
    if (S_ISREG(out.st_mode)) {
        const int fd = open(outputfile.c_str(), O_WRONLY);
        if (fd < 0) pexilerror("cannot open the sweep result file \"" + outputfile + "\"");
        close(fd);
    }
}

void write_file(double* neff, double* w_eff)
{
    std::ofstream out(outputfile, std::ios::trunc);
    if (!out) pexilerror("cannot open the sweep result file \"" + outputfile + "\"");
    const phaseshifter& p = psstruct;
    const int nw = p.pdwidth_sweepnum;
    const int nl = p.lam_sweepnum;
    out.precision(15);
    out << p.pdwidth_min << " " << p.pdwidth_max << " " << nw << "\n";
    out << p.lambda_min << " " << p.lambda_max << " " << nl << "\n";
    for (int ii = 0; ii < nw; ++ii) out << w_eff[ii] << " ";
    out << "\n";
    for (int ii = 0; ii < nw; ++ii) {
        for (int jj = 0; jj < nl; ++jj) out << neff[static_cast<size_t>(ii) * nl + jj] << " ";
        out << "\n";
    }
    out.close();
    if (!out) pexilerror("cannot write the sweep result file \"" + outputfile + "\"");
}

}  // namespace utils

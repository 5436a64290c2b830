// Command line, sweep parameter file and sweep result file of the phase shifter sweep.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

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

// A count as read: the value truncated to int, kept inside the int range.
int tocount(double v)
{
    if (!(v > -2147483648.0)) return v != v ? 0 : -2147483647 - 1;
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
    else if (key == "lambda_SweepNum") p.lam_sweepnum = tocount(v);
    else if (key == "devtype") setdevtype(val);
    else if (key == "hori_offset") p.hori_offset = v;
    else if (key == "vert_offset") p.vert_offset = v;
    else if (key == "npratio") p.npratio = v;
    else if (key == "pdwidth_min") p.pdwidth_min = v;
    else if (key == "pdwidth_max") p.pdwidth_max = v;
    else if (key == "pdwidth_SweepNum") p.pdwidth_sweepnum = tocount(v);
}

void checkindex(double n, const char* cond)
{
    pexilrequire(n >= 1.0 && n <= 10.0, cond);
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
    if (p.iswrapped || p.ishoriz) check_hori_offset();
    if (p.iswrapped || !p.ishoriz) check_vert_offset();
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

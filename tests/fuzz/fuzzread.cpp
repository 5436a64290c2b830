// Fuzz target of one file reader: the bep-field file (WG_FUZZ_READER = 0), the quep-field
// file (1), the mode file (2) or the mode-set file (3). An input that the reader accepts
// is then used the way a caller would use it: a small field is solved again, then the
// field components at points in every segment and layer and the port powers, so that a file accepted with inconsistent
// contents shows up as an out-of-bounds read or a hang, not only a damaged header.
//
// The library ends the process on every refused input. Here that exit becomes an unwind
// back to the harness (the replacement of fatalexit below is linked in place of the
// library's), so that one process can try many inputs; the library itself never throws.
//
// Build and run: see tests/fuzz/README.md.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bep/bepfld.h"
#include "numerics/error.h"
#include "quep/quepfld.h"
#include "slab/slamarr.h"
#include "slab/slamode.h"

#ifndef WG_FUZZ_READER
#define WG_FUZZ_READER 0
#endif

namespace {
struct Refused {
};

// WG_FUZZ_VERBOSE=1 prints the message of every refused input.
const bool verbose = std::getenv("WG_FUZZ_VERBOSE") != nullptr;

// Points along one axis: the ends of [a, b], their midpoint and points just inside and
// outside every boundary of h.
std::vector<double> probes(const Dvector& h, double a, double b)
{
    std::vector<double> p = {a, b, 0.5 * (a + b)};
    for (int i = 0; i < h.nel && i < 64; ++i) {
        p.push_back(h.m[i] - 1e-3);
        p.push_back(h.m[i] + 1e-3);
    }
    return p;
}

// Total number of modes of a field, for the size limit of a solve.
int modecount(const BepField& f)
{
    int n = 0;
    for (int i = 0; i <= f.s.nz + 1; ++i) n += f(i).num;
    return n;
}

void use(BepField& f)
{
    // A small accepted field is solved again as it stands (inputs as read).
    if (f.s.nz <= 4 && modecount(f) <= 60) f.bepsim();
    double sum = 0.0;
    const Dvector& hx = f(0)(0).wg.hx;
    for (double z : probes(f.s.hz, -2.0, 2.0)) {
        for (double x : probes(hx, -2.0, 2.0)) {
            for (int c = EX; c <= SZ; ++c) sum += f.field(static_cast<Fcomp>(c), x, z).abs();
        }
    }
    for (SBorder b : {SBLEFT, SBRIGHT}) sum += f.Pin(b) + f.Pout(b);
    if (sum == 1.2345) std::fprintf(stderr, ".");  // keeps the evaluations
}

void use(QuepField& q)
{
    if (q.h.s.nz <= 5 && q.v.s.nz <= 5 && modecount(q.h) + modecount(q.v) <= 80) q.quepsim();
    double sum = 0.0;
    for (double z : probes(q.h.s.hz, q.cwz.x0, q.cwz.x1)) {
        for (double x : probes(q.v.s.hz, q.cwx.x0, q.cwx.x1)) {
            for (int c = EX; c <= SZ; ++c) sum += q.field(static_cast<Fcomp>(c), x, z).abs();
        }
    }
    for (CBorder b : {LEFT, RIGHT, BOTTOM, TOP}) sum += q.Pin(b) + q.Pout(b);
    if (sum == 1.2345) std::fprintf(stderr, ".");
}

void use(const Mode& m)
{
    if (m.N == 0) return;
    double sum = m.power();
    for (double x : probes(m.wg.hx, m.wg.hx.m[0] - 1.0, m.wg.hx.m[m.wg.nx] + 1.0)) {
        for (int c = EX; c <= HZ; ++c) {
            sum += m.cfield(static_cast<Fcomp>(c), FORW, x).abs();
            sum += m.cfield(static_cast<Fcomp>(c), BACK, x, 0.5).abs();
        }
    }
    if (sum == 1.2345) std::fprintf(stderr, ".");
}

void use(const ModeArray& ma)
{
    for (int i = 0; i < ma.num; ++i) use(ma(i));
    if (ma.num == 0 || ma(0).N == 0) return;
    Cvector a(ma.num);
    for (int i = 0; i < ma.num; ++i) a(i) = Complex(1.0, -0.5);
    double sum = 0.0;
    for (double x : probes(ma(0).wg.hx, -2.0, 2.0)) {
        for (int c = EX; c <= SZ; ++c) sum += ma.field(a, a, static_cast<Fcomp>(c), x, 0.3).abs();
    }
    if (sum == 1.2345) std::fprintf(stderr, ".");
}

template <class T>
void readanduse(FILE* dat)
{
    T obj;
    obj.read(dat);
    use(obj);
}
}  // namespace

void fatalexit(const char* format, const char* m)
{
    if (verbose) std::fprintf(stderr, format, m);
    throw Refused();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    FILE* dat = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (dat == nullptr) return 0;
    // The readers announce nothing on a stream; the field set-ups are not called here.
    try {
        switch (WG_FUZZ_READER) {
        case 0: readanduse<BepField>(dat); break;
        case 1: readanduse<QuepField>(dat); break;
        case 2: readanduse<Mode>(dat); break;
        default: readanduse<ModeArray>(dat); break;
        }
    } catch (const Refused&) {
    }
    std::fclose(dat);
    return 0;
}

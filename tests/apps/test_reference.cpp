// Stored results of the slab and channel solvers at full precision: every mode of the
// benchmark slabs and of a 100-mode spectrum, the channel modes of the demo and silicon
// ribs, the example sweep's result file and the demo program's log and scripts. The
// values were recorded once; any change of the search, the field evaluation or the
// sweep that moves a single bit of them fails here.
//
// WG_WRITE_REFERENCE=<file> writes the values computed now to <file> instead of
// comparing (to record a deliberate change of results).

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eim/eim.h"
#include "eim/zivaz.h"
#include "slab/slamarr.h"
#include "slab/slamode.h"
#include "slab/vosko.h"
#include "structure/waveguide.h"
#include "structure/wgcrs.h"
#include "tests/crosssections.h"
#include "tests/slabs.h"
#include "tests/testutil.h"

namespace {

using testslabs::slab;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Ordered list of "key value" lines; doubles in hexadecimal floating point, exact.
class Record
{
public:
    // The "%a" form gives a double's exact binary value, for example 0.5 becomes "0x1p-1", so
    // comparing two lines as text compares the bits. Even 0.0 and -0.0 differ, the latter printing
    // with a minus sign.
    void put(const std::string& key, double v)
    {
        char b[64];
        std::snprintf(b, sizeof b, "%a", v);
        lines.push_back(key + " " + b);
    }
    void put(const std::string& key, int v) { lines.push_back(key + " " + std::to_string(v)); }
    // The string must hold no newline: the reference file is read back one entry per line, and an
    // embedded break would shift every later entry. Multi-line output goes through text() instead.
    void put(const std::string& key, const std::string& v) { lines.push_back(key + " " + v); }
    // Text by its length and 64-bit FNV-1a hash.
    void text(const std::string& key, const std::string& s)
    {
        std::uint64_t h = 1469598103934665603ull;
        // The unsigned type keeps bytes above 127 from being sign-extended, which would flip the
        // upper bits of h in the xor. The product wraps modulo 2^64, as is defined for unsigned
        // integers.
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        char b[64];
        std::snprintf(b, sizeof b, "%zu:%016llx", s.size(), static_cast<unsigned long long>(h));
        lines.push_back(key + " " + b);
    }
    // The test compares entries by position, so the order of the put calls is part of the stored
    // format.
    std::vector<std::string> lines;
};

// Writes one entry per element, with keys such as "k.fac[0]". An empty vector adds nothing, so a
// changed length shows up as a different total number of lines.
void putvec(Record& r, const std::string& key, const Dvector& v)
{
    for (int i = 0; i < v.nel; ++i) r.put(key + "[" + std::to_string(i) + "]", v(i));
}

// Records the scalars of a mode, then its N pieces under keys like "k.p0.A", then the fac vector.
// N comes before the pieces, so a changed layer count is reported ahead of the shifted lines.
// Adding or reordering a field here means the reference has to be recorded again.
void putmode(Record& r, const std::string& k, const Mode& m)
{
    r.put(k + ".ids", std::string(m.ids));
    r.put(k + ".ord", m.ord);
    r.put(k + ".special", m.special);
    r.put(k + ".beta", m.beta);
    r.put(k + ".betaq", m.betaq);
    r.put(k + ".neff", m.neff);
    r.put(k + ".npcB", m.npcB);
    r.put(k + ".maxF", m.maxF);
    r.put(k + ".power", m.power());
    r.put(k + ".N", m.N);
    for (int l = 0; l < m.N; ++l) {
        const SmPiece& p = m.piece[l];
        const std::string pk = k + ".p" + std::to_string(l);
        // The enumerator is stored as its number, so renumbering the enumeration changes the
        // record even when the fields stay the same.
        r.put(pk + ".bhv", static_cast<int>(p.bhv));
        r.put(pk + ".A", p.A);
        r.put(pk + ".B", p.B);
        r.put(pk + ".g", p.g);
        r.put(pk + ".xa", p.xa);
        r.put(pk + ".xb", p.xb);
        r.put(pk + ".bif", p.bif);
        r.put(pk + ".tif", p.tif);
        r.put(pk + ".inve", p.inve);
    }
    putvec(r, k + ".fac", m.fac);
}

// The search's return value n and the array's own count are both recorded, and the loop runs to
// the latter, so a disagreement between them is visible and cannot index past the array.
void putset(Record& r, const std::string& k, const ModeArray& ma, int n)
{
    r.put(k + ".num", n);
    r.put(k + ".setnum", ma.num);
    for (int i = 0; i < ma.num; ++i) putmode(r, k + "." + std::to_string(i), ma(i));
}

// Both constituent modes are written in full through putmode, so a shift that starts in the
// vertical or horizontal slab solution can be traced below the combined values.
void puteimode(Record& r, const std::string& k, const EIMode& m)
{
    r.put(k + ".vord", m.vmp.ord);
    r.put(k + ".hord", m.hmp.ord);
    r.put(k + ".leaky", m.leaky);
    r.put(k + ".rsegi", m.rsegi);
    r.put(k + ".beta", m.beta);
    r.put(k + ".neff", m.neff);
    r.put(k + ".minE", m.minE);
    r.put(k + ".maxE", m.maxE);
    r.put(k + ".minH", m.minH);
    r.put(k + ".maxH", m.maxH);
    r.put(k + ".minS", m.minS);
    r.put(k + ".maxS", m.maxS);
    r.put(k + ".power", m.power());
    putvec(r, k + ".q", m.hwg_q);
    putvec(r, k + ".ec", m.hwg_ec);
    putvec(r, k + ".heps", m.hwg.n);
    putmode(r, k + ".vmp", m.vmp);
    putmode(r, k + ".hmp", m.hmp);
}

struct SlabCase
{
    const char* name;
    Waveguide wg;
};

// compute() also picks entries by index, 1 for the listing and 4 for the wide window, so new cases
// belong at the end.
std::vector<SlabCase> slabcases()
{
    // Each list of n interface positions goes with n + 1 layer values, outer regions included. The
    // trailing 1 of the last case marks the values as permittivities: 2.085 is about 1.444 squared
    // and 12.08 about 3.476 squared.
    return {
        {"silicon", slab({0.0, 0.22}, {1.444, 3.476, 1.444}, 1.55)},
        {"fivelayer", slab({0.0, 0.22, 0.42, 0.57}, {1.444, 3.476, 1.444, 2.0, 1.0}, 1.55)},
        {"symmetric5", slab({0.0, 1.0, 2.0, 3.0}, {1.45, 1.5, 1.45, 1.5, 1.45}, 1.55)},
        {"multimode", slab({0.0, 4.0}, {1.45, 1.6, 1.0}, 1.55)},
        // Two unequal guides 4 um apart: decoupled parts and the remainder below them.
        {"decoupled", slab({0.0, 1.0, 5.0, 6.2}, {1.45, 1.5, 1.45, 1.52, 1.45}, 1.55)},
        {"permittivities", slab({0.0, 0.3, 0.5}, {2.085, 12.08, 4.0, 1.0}, 1.3, 1)},
    };
}

// The exit code is only meaningful after a normal exit, so a program killed by a signal gives -1.
// The command goes through the shell, hence the quoted paths at the callers.
int runprogram(const std::string& cmd)
{
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

Record compute()
{
    Record r;
    for (const SlabCase& c : slabcases()) {
        for (Polarization p : {TE, TM}) {
            ModeArray ma;
            const int n = modeanalysis(c.wg, p, ma, 1);
            putset(r, std::string(c.name) + "." + polCHR(p), ma, n);
        }
    }
    {
        // The listing of a non-quiet search.
        ModeArray ma;
        // Only one stderr capture may be active at a time, so each start must be followed by
        // GetCapturedStderr before the next one.
        CaptureStderr();
        modeanalysis(slabcases()[1].wg, TM, ma, 0);
        r.text("fivelayer.TM.log", GetCapturedStderr());
    }
    for (Polarization p : {TE, TM}) {
        ModeArray ma;
        const Waveguide wg = slab({0.0, 0.22}, {1.444, 3.476, 1.444}, 1.55);
        // The window reaches 3 um beyond both faces of the 0.22 um film.
        const int n = modespectrum(wg, p, Interval(-3.0, 3.22), LIMD, 100, ma, 1);
        putset(r, std::string("spectrum100.") + polCHR(p), ma, n);
    }
    {
        ModeArray ma;
        const Waveguide wg = slab({0.0, 0.22}, {1.444, 3.476, 1.444}, 1.55);
        const int n = modespectrum(wg, TE, Interval(-3.0, 3.22), LIMN, 40, ma, 1);
        putset(r, "spectrum40N.E", ma, n);
    }
    for (Polarization p : {TE, TM}) {
        // A window far wider than the guides: far-wall and decoupled sub-searches.
        ModeArray ma;
        // The guides span 0 to 6.2, which leaves 8 um below them and 9.8 um above.
        const int n = modespectrum(slabcases()[4].wg, p, Interval(-8.0, 16.0), LIMD, 60, ma, 1);
        putset(r, std::string("spectrumwide.") + polCHR(p), ma, n);
    }
    const std::vector<std::pair<const char*, WgCrs>> ribs = {{"demorib", demorib()},
                                                             {"siliconrib", siliconrib()},
        {"widerib", filmrib(4.0, 1.2, 0.5, 1.45, 1.6, 1.0, 1.3)}};
    for (const auto& rib : ribs) {
        for (Polarization p : {TE, TM}) {
            EIModeArray ma;
            const int n = zivaz(rib.second, p, ma, 1);
            const std::string k = std::string(rib.first) + "." + polCHR(p);
            r.put(k + ".num", n);
            for (int i = 0; i < ma.num; ++i) puteimode(r, k + "." + std::to_string(i), ma(i));
        }
        EIModeArray ma;
        CaptureStderr();
        zivaz(rib.second, TM, ma, 0);
        r.text(std::string(rib.first) + ".TM.log", GetCapturedStderr());
    }
#if defined(PEXIL_PATH) && defined(VEIMSDEMO_PATH)
    {
        ScopedTempDir tmp;
        const char* src = std::getenv("WG_SOURCE_DIR");
        const std::string example =
            std::string(src ? src : ".") + "/examples/phaseshifter.txt";
        const int rc = runprogram(std::string("'") + PEXIL_PATH + "' -i '" + example +
                                  "' -o res.txt >pexil.out 2>pexil.err </dev/null");
        r.put("pexil.status", rc);
        std::istringstream in(readfile("res.txt"));
        std::string l;
        // Rows are kept as text, including the blank that ends each row of indices, so an editor
        // that trims trailing blanks in the reference file breaks the comparison.
        for (int i = 0; std::getline(in, l); ++i) r.put("pexil.line" + std::to_string(i), l);
    }
    {
        ScopedTempDir tmp;
        const int rc = runprogram(std::string("'") + VEIMSDEMO_PATH +
                                  "' >veimsdemo.out 2>veimsdemo.err </dev/null");
        r.put("veimsdemo.status", rc);
        for (const char* f : {"veimsdemo.err", "veimsdemo.out", "n00.m", "tefEy00C.m",
                              "tefEy01C.m"})
            r.text(std::string("veimsdemo.") + f, readfile(f));
    }
#endif
    return r;
}

std::string referencefile()
{
    const char* src = std::getenv("WG_SOURCE_DIR");
    return std::string(src ? src : ".") + "/tests/apps/reference/solvers.txt";
}

TEST(StoredResults, SolversAndProgramsReproduceEveryBit)
{
    const Record now = compute();
    // The values are computed before this branch, so recording and comparing use the same path;
    // the skip leaves the test before any comparison.
    if (const char* out = std::getenv("WG_WRITE_REFERENCE")) {
        std::ofstream f(out);
        for (const std::string& l : now.lines) f << l << "\n";
        GTEST_SKIP() << "reference written to " << out;
    }
    std::ifstream f(referencefile());
    ASSERT_TRUE(f.good()) << "cannot read " << referencefile();
    std::vector<std::string> stored;
    for (std::string l; std::getline(f, l);) stored.push_back(l);
    // This has to stop the test, since the loop below indexes now.lines by the stored count.
    ASSERT_EQ(now.lines.size(), stored.size());
    int bad = 0;
    // One changed bit in a solver can alter thousands of entries, so reporting ends after 20
    // mismatches.
    for (size_t i = 0; i < stored.size() && bad < 20; ++i) {
        if (now.lines[i] != stored[i]) {
            ++bad;
            ADD_FAILURE() << "stored: " << stored[i] << "\n   now: " << now.lines[i];
        }
    }
}

}  // namespace

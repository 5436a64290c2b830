// BepField container: life cycle, guarded amplitude access, consistency test and the
// bep-field file.

#include "bep/bepfld.h"

#include <cstdio>
#include <string>

#include "numerics/error.h"
#include "numerics/inout.h"
#include "slab/vosko.h"

void bepfielderror(const char* m)
{
    fatalexit("\nbepfld: %s.\n", m);
}

namespace {
// Guarded access: the message "<op><what>".
[[noreturn]] void accesserror(const char* op, const char* what)
{
    std::string msg = op;
    msg += what;
    bepfielderror(msg.c_str());
}

std::string fieldfilename(char ext0, char ext1)
{
    std::string name = "sla";
    name += ext0;
    name += ext1;
    name += ".mef";
    return name;
}

// The bep-field file "sla", ext0, ext1, ".mef" opened in mode, announced on stderr after
// arrow (">>" written, "<<" read); one that cannot be opened ends the process with
// "<op>: cannot open <name>".
FILE* openfieldfile(char ext0, char ext1, const char* mode, const char* arrow, const char* op)
{
    const std::string name = fieldfilename(ext0, ext1);
    std::fprintf(stderr, "%s %s\n", arrow, name.c_str());
    return openfile(name.c_str(), mode, op, bepfielderror);
}

// An amplitude vector in the labelled text layout of Cvector::write, but with 17
// significant digits, so that reading it back restores every bit.
void writeamplitudes(const Cvector& v, FILE* dat)
{
    if (dat == stdout || dat == stderr) {
        v.write(dat);
        return;
    }
    comment("nel", dat);
    fputint(v.nel, dat);
    comment("[]", dat);
    for (int i = 0; i < v.nel; ++i) std::fprintf(dat, "%.17g\n%.17g\n", v.m[i].re, v.m[i].im);
}
}  // namespace

// ------------------------------------------------------------ life cycle

void BepField::allocate(int n)
{
    release();
    marr = new ModeArray[n];
    afl = new Cvector[n];
    afr = new Cvector[n];
    abl = new Cvector[n];
    abr = new Cvector[n];
    nums = n;
}

void BepField::release()
{
    delete[] marr;
    delete[] afl;
    delete[] afr;
    delete[] abl;
    delete[] abr;
    marr = nullptr;
    afl = afr = abl = abr = nullptr;
    nums = 0;
}

int BepField::cleared() const
{
    return marr == nullptr || afl == nullptr || afr == nullptr || abl == nullptr ||
           abr == nullptr;
}

void BepField::copyarrays(const BepField& mef)
{
    if (mef.cleared()) return;
    allocate(mef.nums);
    for (int i = 0; i < nums; ++i) {
        marr[i] = mef.marr[i];
        afl[i] = mef.afl[i];
        afr[i] = mef.afr[i];
        abl[i] = mef.abl[i];
        abr[i] = mef.abr[i];
    }
}

BepField::BepField()
    : s(), BF_pol(TE), BF_lambda(0.0), BF_vM(0), BF_ky(0.0), marr(nullptr), nums(0),
      afl(nullptr), afr(nullptr), abl(nullptr), abr(nullptr)
{
    allocate(1);
}

BepField::BepField(SegWgStruct st)
    : s(st), BF_pol(TE), BF_lambda(0.0), BF_vM(0), BF_ky(0.0), marr(nullptr), nums(0),
      afl(nullptr), afr(nullptr), abl(nullptr), abr(nullptr)
{
    allocate(s.nz + 2);
}

BepField::BepField(Circuit rc) : BepField(SegWgStruct(rc)) {}

BepField::BepField(Circuit rc, int opt) : BepField(SegWgStruct(rc, opt)) {}

BepField::BepField(const BepField& mef)
    : s(mef.s), BF_pol(mef.BF_pol), BF_lambda(mef.BF_lambda), BF_vM(mef.BF_vM),
      BF_ky(mef.BF_ky), marr(nullptr), nums(0), afl(nullptr), afr(nullptr), abl(nullptr),
      abr(nullptr)
{
    copyarrays(mef);
}

BepField& BepField::operator=(const BepField& mef)
{
    if (this == &mef) return *this;
    release();
    s = mef.s;
    BF_pol = mef.BF_pol;
    BF_lambda = mef.BF_lambda;
    BF_vM = mef.BF_vM;
    BF_ky = mef.BF_ky;
    copyarrays(mef);
    return *this;
}

BepField::~BepField()
{
    release();
    s.clear();
}

void BepField::clear()
{
    s.clear();
    release();
}

void BepField::init(ModeArray ma)
{
    if (cleared()) bepfielderror("init: SegWgStruct cleared");
    if (nums <= s.nz + 1) bepfielderror("init: structure mismatch");
    for (int i = 0; i <= s.nz + 1; ++i) marr[i] = ma;
}

// ------------------------------------------------------------ guarded amplitude access

// Guarded store of one amplitude vector into afl/abl[seg] (SBLEFT) or afr/abr[seg]
// (SBRIGHT); op is "setf" or "setb", dimerr its message for a vector of the wrong length.
void BepField::setamps(const char* op, const char* dimerr, Cvector* left, Cvector* right,
                       int seg, SBorder pos, const Cvector& amp)
{
    if (cleared()) accesserror(op, ": SegWgStruct cleared");
    if (seg < 0) accesserror(op, " ( < 0)");
    if (seg > s.nz + 1) accesserror(op, " ( > s.nz+1)");
    // The length test reads the segment's mode set, which exists only below nums; a
    // segment beyond it is a structure mismatch, reported below.
    if (seg < nums && amp.nel != marr[seg].num) bepfielderror(dimerr);
    if (pos != SBLEFT && pos != SBRIGHT) accesserror(op, ": pos");
    if (seg >= nums) accesserror(op, ": struct mismatch");
    if (pos == SBLEFT)
        left[seg] = amp;
    else
        right[seg] = amp;
}

void BepField::setf(int seg, SBorder pos, const Cvector& amp)
{
    setamps("setf", "setf: dimensions", afl, afr, seg, pos, amp);
}

void BepField::setb(int seg, SBorder pos, const Cvector& amp)
{
    setamps("setb", "setb: dimensions ", abl, abr, seg, pos, amp);
}

// Guarded read of afl/abl[seg] (SBLEFT) or afr/abr[seg] (SBRIGHT); op is "f" or "b".
Cvector BepField::getamps(const char* op, const Cvector* left, const Cvector* right, int seg,
                          SBorder pos) const
{
    if (cleared()) accesserror(op, ": SegWgStruct cleared");
    if (seg < 0) accesserror(op, " ( < 0)");
    if (seg > s.nz + 1) accesserror(op, " ( > s.nz+1)");
    if (pos != SBLEFT && pos != SBRIGHT) accesserror(op, ": pos");
    if (seg >= nums) accesserror(op, ": struct mismatch");
    return pos == SBLEFT ? left[seg] : right[seg];
}

Cvector BepField::f(int seg, SBorder pos) const
{
    return getamps("f", afl, afr, seg, pos);
}

Cvector BepField::b(int seg, SBorder pos) const
{
    return getamps("b", abl, abr, seg, pos);
}

// ------------------------------------------------------------ consistency

void BepField::consistency() const
{
    if (cleared() || nums != s.nz + 2) bepfielderror("check: general array dimensions");
    // The structure: nz+1 ordered boundaries and consistent segment slabs.
    s.checkboundaries();
    for (int i = 0; i <= s.nz + 1; ++i) s(i).consistency();
    // Every mode is evaluated over its own slab, piece by piece, through its field map.
    for (int i = 0; i <= s.nz + 1; ++i) {
        for (int k = 0; k < marr[i].num; ++k) {
            const std::string f = marr[i](k).fault();
            if (!f.empty()) {
                bepfielderror(("check: segment " + std::to_string(i) + ", mode "
                               + std::to_string(k) + ": " + f).c_str());
            }
        }
    }
}

void BepField::check()
{
    if (cleared() || nums != s.nz + 2) bepfielderror("check: general array dimensions");
    // The derived fields come from the first mode of segment 0; without it there is
    // nothing to derive them from.
    for (int i = 0; i <= s.nz + 1; ++i) {
        if (marr[i].num < 1) {
            char m[64];
            std::snprintf(m, sizeof m, "check: no modes in segment %d", i);
            bepfielderror(m);
        }
    }
    consistency();
    const Mode& m0 = marr[0](0);
    BF_lambda = m0.wg.lambda;
    BF_pol = m0.pol;
    BF_vM = m0.vM;
    BF_ky = m0.ky;
    for (int i = 0; i <= s.nz + 1; ++i) {
        const ModeArray& ma = marr[i];
        for (int k = 0; k < ma.num; ++k) {
            const Mode& m = ma(k);
            if (m.wg.lambda != BF_lambda) bepfielderror("check: wavelengths mixed");
            if (BF_vM != 0) {
                if (m.vM != BF_vM) bepfielderror("check: nonuniform vM");
                if ((m.ky - BF_ky).sqabs() > VOSKO_BQTOL) bepfielderror("check: nonuniform ky");
            } else {
                if (m.pol != BF_pol) bepfielderror("check: polarizations mixed");
            }
        }
    }
}

// ------------------------------------------------------------ bep-field file

void BepField::write(FILE* dat) const
{
    if (cleared()) bepfielderror("write: SegWgStruct cleared");
    comment("BepField", dat);
    s.write(dat);
    for (int i = 0; i <= s.nz + 1; ++i) marr[i].write(dat);
    comment("fl's", dat);
    for (int i = 0; i <= s.nz + 1; ++i) writeamplitudes(afl[i], dat);
    comment("fr's", dat);
    for (int i = 0; i <= s.nz + 1; ++i) writeamplitudes(afr[i], dat);
    comment("bl's", dat);
    for (int i = 0; i <= s.nz + 1; ++i) writeamplitudes(abl[i], dat);
    comment("br's", dat);
    for (int i = 0; i <= s.nz + 1; ++i) writeamplitudes(abr[i], dat);
}

void BepField::write(char ext0, char ext1) const
{
    FILE* dat = openfieldfile(ext0, ext1, "w+", ">>", "write");
    write(dat);
    std::fclose(dat);
}

void BepField::read(FILE* dat)
{
    if (dat == stdout || dat == stderr) bepfielderror("BepField: read");
    release();
    s.read(dat);
    const int n = s.nz + 2;
    allocate(n);
    for (int i = 0; i < n; ++i) marr[i].read(dat);
    for (int i = 0; i < n; ++i) afl[i].read(dat);
    for (int i = 0; i < n; ++i) afr[i].read(dat);
    for (int i = 0; i < n; ++i) abl[i].read(dat);
    for (int i = 0; i < n; ++i) abr[i].read(dat);
    check();
    // An amplitude vector holds one entry per mode of its segment, or none (not set).
    for (int i = 0; i < n; ++i) {
        for (const Cvector* a : {&afl[i], &afr[i], &abl[i], &abr[i]}) {
            if (a->nel != 0 && a->nel != marr[i].num) {
                bepfielderror(("read: segment " + std::to_string(i) + ": amplitude vector of "
                               + std::to_string(a->nel) + " entries for "
                               + std::to_string(marr[i].num) + " modes").c_str());
            }
        }
    }
}

void BepField::read(char ext0, char ext1)
{
    FILE* dat = openfieldfile(ext0, ext1, "r", "<<", "read");
    read(dat);
    std::fclose(dat);
}

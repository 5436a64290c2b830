/*
 * Maintains an ordered set of slab modes: inserting, removing, sorting, filtering and comparing
 * them, and storing the set as text. The storage itself is left to ObjArray. The read and write
 * forms with two characters build a file name, open the file and hand over to the stream forms,
 * which treat a set as a mode count followed by the modes. Failed checks end in slamarrerror,
 * which does not return, so the code after a check can rely on it.
 */
#include "slab/slamarr.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "numerics/error.h"
#include "numerics/inout.h"

void slamarrerror(const char* msg)
{
    fatalexit("slamarr: %s.\n", msg);
}

namespace {
// Name of the mode-set file with the two caller characters.
std::string setfilename(char ext0, char ext1)
{
    // Characters 'a' and 'b' give "slaab.sma".
    std::string name = "sla";
    name += ext0;
    name += ext1;
    name += ".sma";
    return name;
}

void listmodes(const ModeArray& ma)
{
    for (int i = 0; i < ma.num; ++i) {
        const Mode& m = ma.mvec[i];
        std::fprintf(stderr, "   (%d) %s,  beta: %.10g,  neff: %.10g,  npcB: %.10g\n", i, m.ids,
                     m.beta, m.neff, m.npcB);
    }
}
}  // namespace

void ModeArray::add(const Mode& m)
{
    // The qualification is needed: a plain add(m) would find this method again and recurse without
    // end.
    ObjArray<Mode>::add(m);
}

void ModeArray::add(Mode&& m)
{
    ObjArray<Mode>::add(std::move(m));
}

void ModeArray::remove(int i)
{
    if (i < 0 || i >= num) slamarrerror("ModeArray: remove: argument out of range");
    removeat(i);
}

void ModeArray::merge(ModeArray& ma)
{
    append(ma);
}

// Amplitude vectors are matched to modes by index, so any made before sorting no longer fit
// afterwards.
void ModeArray::sort()
{
    // Selection sort: betaq 2, 5, 3 becomes 5, 2, 3 after the first pass and 5, 3, 2 after the
    // second. An empty set or a single mode skips the loop.
    for (int p = 0; p + 1 < num; ++p) {
        int best = p;
        double bestbq = mvec[p].betaq;
        // Node counts are needed only for near-degenerate pairs; -1: not yet counted.
        int bestnodes = -1;
        for (int i = p + 1; i < num; ++i) {
            const double bq = mvec[i].betaq;
            if (bq - 1e-13 > bestbq) {
                best = i;
                bestbq = bq;
                // The stored count belonged to the previous best mode.
                bestnodes = -1;
            } else if (std::fabs(bestbq - bq) < 1e-13) {
                if (bestnodes < 0) bestnodes = mvec[best].nodes();
                const int nd = mvec[i].nodes();
                if (nd < bestnodes) {
                    best = i;
                    bestbq = bq;
                    bestnodes = nd;
                }
            }
        }
        swapitems(p, best);
    }
}

int ModeArray::equal(ModeArray& ma)
{
    if (this == &ma) return 1;
    if (num != ma.num) return 0;
    for (int i = 0; i < num; ++i) {
        // Compared position by position, so the same modes in another order count as different;
        // two empty sets are equal.
        if (mvec[i].equal(ma.mvec[i]) != 1) return 0;
    }
    return 1;
}

void ModeArray::restrict2prop()
{
    // Slots below k hold the modes kept so far. With A and C evanescent, A B C D turns into B A C
    // D, then B D C A, and resize(2) leaves B D.
    int k = 0;
    for (int i = 0; i < num; ++i) {
        const Mode& m = mvec[i];
        if ((m.vM ? m.cVppt : m.ppt) == EVANESC) continue;
        if (k != i) swapitems(k, i);
        ++k;
    }
    resize(k);
}

void ModeArray::write(FILE* dat)
{
    comment("ModeArray", dat);
    comment("num", dat);
    fputint(num, dat);
    for (int i = 0; i < num; ++i) {
        comment("*** -------- ***", dat);
        mvec[i].write(dat);
    }
}

void ModeArray::read(FILE* dat)
{
    if (dat == stdout || dat == stderr) slamarrerror("ModeArray: read");
    clear();
    const int n = fgetint(dat);
    // The set is already cleared here, so a count of zero or less leaves it empty.
    if (n <= 0) return;
    // Modes are added as they arrive: a count that the stream does not back (a damaged
    // file) ends the read where the stream ends instead of allocating for it.
    for (int i = 0; i < n; ++i) {
        if (atstreamend(dat)) {
            const std::string msg = "ModeArray: read: the stream ends before mode "
                                    + std::to_string(i) + " of " + std::to_string(n);
            slamarrerror(msg.c_str());
        }
        Mode m;
        m.read(dat);
        // The set's superpositions evaluate every mode over its slab: a set built here
        // never holds the empty mode.
        if (m.N == 0) {
            const std::string msg = "ModeArray: read: mode " + std::to_string(i) + " without a slab";
            slamarrerror(msg.c_str());
        }
        add(std::move(m));
    }
}

void ModeArray::write(char ext0, char ext1)
{
    const std::string name = setfilename(ext0, ext1);
    std::fprintf(stderr, ">> %s #%d\n", name.c_str(), num);
    listmodes(*this);
    // Mode "w+" discards an existing file of that name.
    FILE* dat = openfile(name.c_str(), "w+", "ModeArray: write", slamarrerror);
    write(dat);
    std::fclose(dat);
}

void ModeArray::read(char ext0, char ext1)
{
    const std::string name = setfilename(ext0, ext1);
    // The line stays open until the modes are read, since their number is known only then.
    std::fprintf(stderr, "<< %s ", name.c_str());
    FILE* dat = openfile(name.c_str(), "r", "ModeArray: read", slamarrerror);
    read(dat);
    std::fclose(dat);
    std::fprintf(stderr, "#%d\n", num);
    listmodes(*this);
}

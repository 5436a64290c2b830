#ifndef SLAB_SLAMARR_H
#define SLAB_SLAMARR_H

// Sets of slab modes.
//
// A ModeArray owns its modes (storage: numerics/objarray.h); copies are deep. The order
// of the modes is the order of insertion until sort() puts them in descending betaq.

#include <cstdio>

#include "numerics/objarray.h"
#include "slab/slamode.h"

// Error exit of the mode-set unit: "slamarr: %s.\n" on stderr (no empty line before
// it), status 1.
[[noreturn]] void slamarrerror(const char* msg);

// Members of ObjArray<Mode>: num (number of modes held), mvec (the modes, null when the
// set is empty), clear(), reserve(), resize(), deep copies, moves.
class ModeArray : public ObjArray<Mode>
{
public:
    // Mode i, unchecked.
    Mode& operator()(int i) { return mvec[i]; }
    const Mode& operator()(int i) const { return mvec[i]; }

    // Appends a copy of m / takes m over.
    void add(const Mode& m);
    void add(Mode&& m);
    // Removes mode i, keeping the order of the rest; fatal for i outside 0 .. num-1.
    void remove(int i);
    // Appends copies of all modes of ma (ma itself unchanged; a set merged with itself
    // holds its modes twice).
    void merge(ModeArray& ma);
    // Descending betaq; modes whose betaq differ by less than 1e-13 are ordered by fewer
    // field nodes first.
    void sort();
    // 1 when both sets hold equal modes (Mode::equal) in the same order.
    int equal(ModeArray& ma);

    // Labelled text block.
    void write(FILE* dat);
    void read(FILE* dat);
    // Mode-set file "sla", ext0, ext1, ".sma".
    void write(char ext0, char ext1);
    void read(char ext0, char ext1);
};

#endif

// Ordered sets of channel modes; element access tests the index.

#include "eim/eim.h"

#include <utility>

EIMode& EIModeArray::operator()(int i)
{
    if (i < 0 || i >= num) eimodeerror("EIModeArray: () out of range");
    return mvec[i];
}

// Returns a copy, so changes made to the result do not reach the stored mode.
EIMode EIModeArray::operator()(int i) const
{
    if (i < 0 || i >= num) eimodeerror("EIModeArray: () out of range");
    return mvec[i];
}

void EIModeArray::add(const EIMode& m)
{
    ObjArray<EIMode>::add(m);
}

void EIModeArray::add(EIMode&& m)
{
    ObjArray<EIMode>::add(std::move(m));
}

void EIModeArray::remove(int i)
{
    if (i < 0 || i >= num) eimodeerror("EIModeArray: remove: argument out of range");
    removeat(i);
}

void EIModeArray::merge(EIModeArray& ma)
{
    append(ma);
}

// Selection sort by falling beta: betas 1, 3, 2 become 3, 1, 2 and then 3, 2, 1. An index taken
// before the call may name another mode afterwards.
void EIModeArray::sort()
{
    for (int p = 0; p + 1 < num; ++p) {
        int k = p;
        for (int j = p + 1; j < num; ++j) {
            // Strict comparison: among equal betas the lowest index is chosen.
            if (mvec[j].beta > mvec[k].beta) k = j;
        }
        swapitems(k, p);
    }
}

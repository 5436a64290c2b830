// The stack of slabs along one axis behind SegWgStruct and SegWgCrs.

#include <string>

#include "structure/structuredetail.h"

namespace structuredetail {

void stackreplace(Waveguide*& v, int& cnt, const Waveguide* src, int n)
{
    Waveguide* nv = nullptr;
    if (n > 0) {
        nv = new Waveguide[n];
        for (int s = 0; s < n; ++s) nv[s] = src[s];
    }
    delete[] v;
    v = nv;
    cnt = n;
}

void stackdefault(int vnb, int& nb, Dvector& h, Waveguide*& v, int& cnt)
{
    nb = vnb;
    h = Dvector(nb + 1);
    // With vnb = 2 the boundaries are 0, 1, 2 and four slabs follow. With vnb = -1 the loop does
    // not run and one slab fills the whole axis.
    for (int i = 0; i <= nb; ++i) h(i) = i;
    const Waveguide d = defaultslab();
    delete[] v;
    cnt = nb + 2;
    v = new Waveguide[cnt];
    for (int s = 0; s < cnt; ++s) v[s] = d;
}

void stackclear(int& nb, Dvector& h, Waveguide*& v, int& cnt)
{
    nb = -1;
    h.strip();
    stackreplace(v, cnt, nullptr, 0);
}

void stackfill(int nb, Waveguide*& v, int& cnt, const Waveguide& wg)
{
    const int n = (nb + 2 > 0) ? nb + 2 : 0;
    if (n != cnt) {
        // The old array goes before wg is read, so wg must not refer to an element of v.
        // SegWgCrs::init keeps to this by taking its slab by value.
        delete[] v;
        v = (n > 0) ? new Waveguide[n] : nullptr;
        cnt = n;
    }
    for (int s = 0; s < cnt; ++s) v[s] = wg;
}

void stackconsistency(const Waveguide* v, int n, const char* who)
{
    for (int s = 1; s < n; ++s) {
        // The comparison is exact, without the SAMEPOS tolerance, so the slabs must carry the very
        // same stored wavelength.
        if (v[s].lambda != v[0].lambda)
            structerror((std::string(who) + ": lambda not unique").c_str());
    }
    for (int s = 1; s < n; ++s) {
        if (v[s].special != v[0].special)
            structerror((std::string(who) + ": wg.special not unique").c_str());
    }
    for (int s = 0; s < n; ++s) v[s].consistency();
}

}  // namespace structuredetail

// Ordered sets of channel modes. Every insertion or removal builds a new array of the
// new size; element access tests the index.

#include "eim/eim.h"

EIModeArray::EIModeArray() : num(0), mvec(nullptr) {}

EIModeArray::~EIModeArray()
{
    delete[] mvec;
}

EIModeArray::EIModeArray(const EIModeArray& ma) : num(0), mvec(nullptr)
{
    if (ma.num > 0) {
        mvec = new EIMode[ma.num];
        for (int i = 0; i < ma.num; ++i) mvec[i] = ma.mvec[i];
        num = ma.num;
    }
}

EIModeArray& EIModeArray::operator=(const EIModeArray& ma)
{
    if (this == &ma) return *this;
    clear();
    if (ma.num > 0) {
        mvec = new EIMode[ma.num];
        for (int i = 0; i < ma.num; ++i) mvec[i] = ma.mvec[i];
        num = ma.num;
    }
    return *this;
}

void EIModeArray::clear()
{
    delete[] mvec;
    mvec = nullptr;
    num = 0;
}

EIMode& EIModeArray::operator()(int i)
{
    if (i < 0 || i >= num) eimodeerror("EIModeArray: () out of range");
    return mvec[i];
}

EIMode EIModeArray::operator()(int i) const
{
    if (i < 0 || i >= num) eimodeerror("EIModeArray: () out of range");
    return mvec[i];
}

void EIModeArray::add(const EIMode& m)
{
    EIMode* nv = new EIMode[num + 1];
    for (int i = 0; i < num; ++i) nv[i] = mvec[i];
    nv[num] = m;
    delete[] mvec;
    mvec = nv;
    ++num;
}

void EIModeArray::remove(int i)
{
    if (i < 0 || i >= num) eimodeerror("EIModeArray: remove: argument out of range");
    if (num == 1) {
        clear();
        return;
    }
    EIMode* nv = new EIMode[num - 1];
    int k = 0;
    for (int j = 0; j < num; ++j) {
        if (j != i) nv[k++] = mvec[j];
    }
    delete[] mvec;
    mvec = nv;
    --num;
}

void EIModeArray::merge(EIModeArray& ma)
{
    // Both counts are read before the new array replaces the old one, so a set merged
    // with itself holds its modes twice.
    const int n1 = num;
    const int n2 = ma.num;
    if (n2 == 0) return;
    EIMode* nv = new EIMode[n1 + n2];
    for (int i = 0; i < n1; ++i) nv[i] = mvec[i];
    for (int i = 0; i < n2; ++i) nv[n1 + i] = ma.mvec[i];
    delete[] mvec;
    mvec = nv;
    num = n1 + n2;
}

void EIModeArray::sort()
{
    for (int p = 0; p + 1 < num; ++p) {
        int k = p;
        for (int j = p + 1; j < num; ++j) {
            if (mvec[j].beta > mvec[k].beta) k = j;
        }
        EIMode t = mvec[k];
        mvec[k] = mvec[p];
        mvec[p] = t;
    }
}

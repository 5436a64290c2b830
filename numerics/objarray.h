#ifndef NUMERICS_OBJARRAY_H
#define NUMERICS_OBJARRAY_H

// Storage of the library's result sets (mode sets and the like): an owning, ordered
// array of objects of one class with deep-copy semantics.
//
//   template <class T> class ObjArray
//
// Public members (read them freely; change them only through the members below):
//   int num;   number of objects held
//   T* mvec;   the objects mvec[0] .. mvec[num-1], null when nothing is stored
//
// Members:
//   ObjArray()                       empty, no storage
//   copy construction / assignment   deep copies of every object
//   move construction / assignment   takes over the storage; the source is left empty
//   clear()                          destroys all objects, frees the storage
//   reserve(n)                       room for n objects without further reallocation
//   resize(n)                        num = n: default-constructed objects appended, or
//                                    the last ones destroyed
//   add(const T&), add(T&&)          appends a copy / takes over the object
//   append(const ObjArray&)          appends copies of all objects; an array appended
//                                    to itself holds its objects twice
//   removeat(i)                      removes object i, keeping the order of the rest
//                                    (unchecked: callers test i with their own error)
//   swapitems(i, j)                  exchanges objects i and j (a move, no deep copy
//                                    when T is movable), the building block of sorts
//   capacity()                       number of objects the storage holds room for
//
// The storage grows geometrically, so n add() calls cost O(n) moves rather than the
// O(n^2) copies of rebuilding the array at each insertion. Objects are moved with T's
// move constructor when it has one and copied otherwise; give T a noexcept move
// constructor and move assignment for cheap growth and sorting.
//
// Usage: derive the result set from ObjArray<T> and keep only its own behaviour there
// (index checks with the unit's error function, sort order, file formats):
//
//   class ModeArray : public ObjArray<Mode> { ... void remove(int i) { check; removeat(i); } };

#include <cstddef>
#include <new>
#include <utility>

template <class T>
class ObjArray
{
public:
    int num = 0;         // number of objects held
    T* mvec = nullptr;   // the objects, null when nothing is stored

    ObjArray() = default;

    ObjArray(const ObjArray& a)
    {
        if (a.num <= 0) return;
        reserve(a.num);
        for (int i = 0; i < a.num; ++i) {
            new (mvec + i) T(a.mvec[i]);
            ++num;
        }
    }

    ObjArray(ObjArray&& a) noexcept : num(a.num), mvec(a.mvec), cap(a.cap)
    {
        a.num = 0;
        a.mvec = nullptr;
        a.cap = 0;
    }

    ObjArray& operator=(const ObjArray& a)
    {
        if (this == &a) return *this;
        ObjArray t(a);
        swapstorage(t);
        return *this;
    }

    ObjArray& operator=(ObjArray&& a) noexcept
    {
        if (this == &a) return *this;
        clear();
        swapstorage(a);
        return *this;
    }

    ~ObjArray() { clear(); }

    void clear()
    {
        destroyall();
        ::operator delete(static_cast<void*>(mvec));
        mvec = nullptr;
        cap = 0;
    }

    int capacity() const { return cap; }

    void reserve(int n)
    {
        if (n <= cap) return;
        T* nv = static_cast<T*>(::operator new(sizeof(T) * static_cast<std::size_t>(n)));
        for (int i = 0; i < num; ++i) {
            new (nv + i) T(std::move(mvec[i]));
            mvec[i].~T();
        }
        ::operator delete(static_cast<void*>(mvec));
        mvec = nv;
        cap = n;
    }

    void resize(int n)
    {
        if (n < 0) n = 0;
        if (n == 0) {
            clear();
            return;
        }
        while (num > n) {
            --num;
            mvec[num].~T();
        }
        reserve(n);
        while (num < n) {
            new (mvec + num) T();
            ++num;
        }
    }

    void add(const T& m)
    {
        if (num < cap) {
            new (mvec + num) T(m);
            ++num;
            return;
        }
        // m may be an object of this array: copy it before the storage moves.
        T t(m);
        grow();
        new (mvec + num) T(std::move(t));
        ++num;
    }

    void add(T&& m)
    {
        if (num == cap) {
            T t(std::move(m));
            grow();
            new (mvec + num) T(std::move(t));
        } else {
            new (mvec + num) T(std::move(m));
        }
        ++num;
    }

    void append(const ObjArray& a)
    {
        const int n = a.num;
        if (n <= 0) return;
        reserve(num + n);
        // a may be this array: its first n objects stay in place while copies go behind.
        for (int i = 0; i < n; ++i) {
            new (mvec + num) T(a.mvec[i]);
            ++num;
        }
    }

    void removeat(int i)
    {
        for (int j = i + 1; j < num; ++j) mvec[j - 1] = std::move(mvec[j]);
        --num;
        mvec[num].~T();
        if (num == 0) clear();
    }

    void swapitems(int i, int j)
    {
        if (i == j) return;
        T t(std::move(mvec[i]));
        mvec[i] = std::move(mvec[j]);
        mvec[j] = std::move(t);
    }

private:
    int cap = 0;  // objects the storage has room for

    void destroyall()
    {
        while (num > 0) {
            --num;
            mvec[num].~T();
        }
    }

    void grow() { reserve(cap < 4 ? 4 : cap + cap / 2); }

    void swapstorage(ObjArray& a) noexcept
    {
        std::swap(num, a.num);
        std::swap(mvec, a.mvec);
        std::swap(cap, a.cap);
    }
};

#endif

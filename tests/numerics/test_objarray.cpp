/*
 * Checks the owning array ObjArray with an element type that keeps global counts of live objects
 * and of copies. Each test zeroes the live count, works on arrays inside an inner block and
 * expects zero again once the block has destroyed them. In between, contents are compared as lists
 * of strings, and the counts show which operations copied or left objects behind.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/objarray.h"

namespace {

// An object that counts its live instances and records whether it was copied, so the
// tests see leaks, double destruction and needless deep copies.
struct Probe {
    static int live;
    static int copies;
    std::string v;
    Probe() : v("-") { ++live; }
    explicit Probe(std::string s) : v(std::move(s)) { ++live; }
    Probe(const Probe& p) : v(p.v) { ++live; ++copies; }
    // A moved-from Probe is still destroyed later, so move construction counts as a new live
    // object; assignment leaves live alone.
    Probe(Probe&& p) noexcept : v(std::move(p.v)) { ++live; }
    Probe& operator=(const Probe& p) { v = p.v; ++copies; return *this; }
    Probe& operator=(Probe&& p) noexcept { v = std::move(p.v); return *this; }
    ~Probe() { --live; }
};
int Probe::live = 0;
int Probe::copies = 0;

// Copies only the strings, so a call changes neither Probe counter.
std::vector<std::string> values(const ObjArray<Probe>& a)
{
    std::vector<std::string> r;
    for (int i = 0; i < a.num; ++i) r.push_back(a.mvec[i].v);
    return r;
}

using V = std::vector<std::string>;

TEST(ObjArray, AddRemoveAppendKeepOrderAndOwnership)
{
    Probe::live = 0;
    {
        ObjArray<Probe> a;
        EXPECT_EQ(a.num, 0);
        EXPECT_EQ(a.mvec, nullptr);
        for (const char* s : {"a", "b", "c", "d", "e", "f"}) a.add(Probe(s));
        EXPECT_EQ(values(a), (V{"a", "b", "c", "d", "e", "f"}));
        EXPECT_GE(a.capacity(), 6);
        // Later indices shift down: b c d e f has "d" at 2, then b c e f loses "f".
        a.removeat(0);
        a.removeat(2);  // "d"
        a.removeat(a.num - 1);
        EXPECT_EQ(values(a), (V{"b", "c", "e"}));
        a.append(a);  // appended to itself: twice
        EXPECT_EQ(values(a), (V{"b", "c", "e", "b", "c", "e"}));
        a.add(a.mvec[0]);  // an element of the array itself, across a reallocation
        EXPECT_EQ(a.mvec[a.num - 1].v, "b");
        // Holds only if spare capacity contains no constructed elements.
        EXPECT_EQ(Probe::live, a.num);
        while (a.num > 0) a.removeat(0);
        EXPECT_EQ(a.mvec, nullptr);  // empty again: no storage
        a.resize(3);
        EXPECT_EQ(values(a), (V{"-", "-", "-"}));
        a.resize(1);
        EXPECT_EQ(a.num, 1);
        EXPECT_EQ(Probe::live, 1);
    }
    EXPECT_EQ(Probe::live, 0);
}

TEST(ObjArray, CopiesAreDeepMovesAndSwapsCopyNothing)
{
    Probe::live = 0;
    {
        ObjArray<Probe> a;
        for (const char* s : {"x", "y", "z"}) a.add(Probe(s));
        ObjArray<Probe> b(a);
        b.mvec[0].v = "changed";
        EXPECT_EQ(a.mvec[0].v, "x");
        b = a;
        auto& bself = b;  // self-assignment through an alias
        b = bself;  // self-assignment keeps the contents
        EXPECT_EQ(values(b), values(a));
        EXPECT_NE(b.mvec, a.mvec);

        // Filling b copied elements, so the count restarts for the steps up to its check.
        Probe::copies = 0;
        a.reserve(100);       // growth moves
        a.swapitems(0, 2);
        a.swapitems(1, 1);    // no-op
        ObjArray<Probe> c(std::move(a));
        EXPECT_EQ(Probe::copies, 0);
        EXPECT_EQ(a.num, 0);
        EXPECT_EQ(a.mvec, nullptr);
        EXPECT_EQ(values(c), (V{"z", "y", "x"}));
        c = std::move(b);
        EXPECT_EQ(values(c), (V{"x", "y", "z"}));
        // Counted over a, b and c together: the z, y, x that c held before the assignment are
        // gone, not parked in b.
        EXPECT_EQ(Probe::live, 3);
        c.clear();
        EXPECT_EQ(c.num, 0);
        EXPECT_EQ(c.capacity(), 0);
    }
    EXPECT_EQ(Probe::live, 0);
}

}  // namespace

// Mode sets: storage, order, equality, text block and mode-set file.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "slab/slamarr.h"
#include "slab/slamode.h"
#include "slab/vosko.h"
#include "structure/waveguide.h"
#include "tests/slabs.h"
#include "tests/testutil.h"

namespace {

using ::testing::ExitedWithCode;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

using testslabs::slab3;

// Box modes of a uniform medium between Dirichlet walls: mode j has j nodes.
class ModeSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        freespacemodes(slab3(1.5, 1.5, 1.0, 1.5, 1.55), TE, LIMD, -1.0, 2.0, 6, box, 0);
        ASSERT_EQ(box.num, 6);
        // The tests use the index of a box mode as its node count. A failed assertion here keeps
        // the test body from running on a set where that does not hold.
        for (int j = 0; j < box.num; ++j) ASSERT_EQ(box(j).nodes(), j);
    }
    // Box mode with the given node count, relabelled with the value bq.
    Mode withnodes(int nodes, double bq) const
    {
        Mode m = box(nodes);
        // Only betaq changes; the field pieces stay those of the box mode. Node count and betaq
        // can thus be combined freely to drive the sort.
        m.betaq = bq;
        return m;
    }
    ModeArray box;
};

// Node counts serve as fingerprints of the modes, so that one comparison checks both the content
// and the order of a set.
std::vector<int> nodecounts(const ModeArray& ma)
{
    std::vector<int> r;
    for (int i = 0; i < ma.num; ++i) r.push_back(ma(i).nodes());
    return r;
}

TEST_F(ModeSetTest, SortIsDescendingWithNodeCountTieBreak)
{
    ModeArray ma;
    ma.add(withnodes(2, 5.0));
    // By betaq alone the order would be 3, 2, 1 nodes. The three values lie within about 1e-13 of
    // each other and count as equal, so the lower node count goes first.
    ma.add(withnodes(3, 5.0 + 5e-14));
    ma.add(withnodes(1, 5.0 - 5e-14));
    ma.sort();
    EXPECT_EQ(nodecounts(ma), (std::vector<int>{1, 2, 3}));

    // Further apart than the tolerance: by betaq alone.
    ModeArray mb;
    mb.add(withnodes(1, 5.0));
    // A gap of 2e-13 is beyond the tolerance: the larger betaq wins although its mode has more
    // nodes.
    mb.add(withnodes(3, 5.0 + 2e-13));
    mb.sort();
    EXPECT_EQ(nodecounts(mb), (std::vector<int>{3, 1}));

    // Equal node counts within the tolerance: the first met keeps its place.
    ModeArray mc;
    mc.add(withnodes(2, 5.0));
    Mode second = withnodes(2, 5.0 + 5e-14);
    // The two modes have the same node count, so ord = 99 tells them apart. The second has the
    // slightly larger betaq and would move to the front if the tolerance were ignored.
    second.ord = 99;
    mc.add(second);
    mc.sort();
    EXPECT_EQ(mc(0).ord, box(2).ord);
    EXPECT_EQ(mc(1).ord, 99);

    // A scrambled set.
    const double bq[] = {3.0, -7.5, 12.0, 0.25, 12.5, -1.0};
    ModeArray md;
    for (int i = 0; i < 6; ++i) md.add(withnodes(i, bq[i]));
    md.sort();
    const double expect[] = {12.5, 12.0, 3.0, 0.25, -1.0, -7.5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(md(i).betaq, expect[i]);
    // The largest value, 12.5, was given to the mode with 4 nodes, which shows that whole modes
    // move and not just their betaq.
    EXPECT_EQ(md(0).nodes(), 4);
}

TEST_F(ModeSetTest, InsertionRemovalAndMerging)
{
    ModeArray ma;
    EXPECT_EQ(ma.num, 0);
    EXPECT_EQ(ma.mvec, nullptr);
    for (int j = 0; j < 4; ++j) ma.add(box(j));
    ASSERT_EQ(ma.num, 4);
    ma.remove(1);
    EXPECT_EQ(nodecounts(ma), (std::vector<int>{0, 2, 3}));
    // Indices refer to the set as it is now: of the modes with 0, 2 and 3 nodes, index 2 is the
    // last one, and index 0 then takes the first.
    ma.remove(2);
    ma.remove(0);
    EXPECT_EQ(nodecounts(ma), (std::vector<int>{2}));
    ma.remove(0);
    EXPECT_EQ(ma.num, 0);
    // A set emptied by removal is back in the state of a new one, with a null mvec.
    EXPECT_EQ(ma.mvec, nullptr);

    ModeArray mb;
    mb.add(box(4));
    mb.add(box(1));
    // Source and target are the same object, so merge must not lose the old modes, or let the
    // growing count extend the copy, while it still reads from them.
    mb.merge(mb);
    EXPECT_EQ(nodecounts(mb), (std::vector<int>{4, 1, 4, 1}));
    ModeArray mc;
    mc.add(box(0));
    mc.merge(mb);
    EXPECT_EQ(nodecounts(mc), (std::vector<int>{0, 4, 1, 4, 1}));
    EXPECT_EQ(mb.num, 4);
    ModeArray empty;
    mc.merge(empty);
    EXPECT_EQ(mc.num, 5);

    // Copies are deep.
    ModeArray cp(mc);
    cp(0).betaq = -123.0;
    // The pieces are an array of their own inside each mode. Checking betaq alone would miss
    // copies that share this array.
    cp(0).piece[1].A = 77.0;
    EXPECT_NE(mc(0).betaq, -123.0);
    EXPECT_NE(mc(0).piece[1].A, 77.0);
    ModeArray as;
    as = cp;
    // An assignment that released the target's storage before copying would lose the five modes
    // here.
    auto& asself = as;  // self-assignment through an alias
    as = asself;
    EXPECT_EQ(as.num, 5);
    EXPECT_EQ(as(0).betaq, -123.0);
    as(0).betaq = 1.0;
    EXPECT_EQ(cp(0).betaq, -123.0);
    as.clear();
    EXPECT_EQ(as.num, 0);
    EXPECT_EQ(as.mvec, nullptr);
}

TEST_F(ModeSetTest, Equality)
{
    ModeArray a, b;
    EXPECT_EQ(a.equal(b), 1);
    a.add(box(0));
    a.add(box(3));
    EXPECT_EQ(a.equal(a), 1);
    EXPECT_EQ(a.equal(b), 0);
    b = a;
    EXPECT_EQ(a.equal(b), 1);
    // The comparison has a tolerance: a difference of 2e-7 in betaq makes the sets unequal, while
    // 5e-8 below still passes.
    b(1).betaq += 2e-7;
    EXPECT_EQ(a.equal(b), 0);
    // The offset starts again from a(1), so the earlier 2e-7 does not add to it.
    b(1).betaq = a(1).betaq + 5e-8;
    EXPECT_EQ(a.equal(b), 1);
    // Order matters.
    ModeArray c;
    c.add(box(3));
    c.add(box(0));
    EXPECT_EQ(a.equal(c), 0);
}

TEST(ModeSetFile, BlockRoundTrip)
{
    ModeArray ma;
    ASSERT_EQ(modeanalysis(slab3(1.45, 1.5, 4.0, 1.45, 1.55), TM, ma, 1), 2);
    ModeArray walled;
    freespacemodes(slab3(1.5, 1.5, 1.0, 1.5, 1.55), TE, LIMN, -1.0, 2.0, 2, walled, 0);
    // Two open TM modes and two TE modes between walls make up the four that the block's head
    // announces below, so the round trip covers both kinds of boundary.
    ma.merge(walled);

    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ma.write(f);
    std::rewind(f);
    ModeArray rd;
    // A mode already in the set must be replaced by the read, not kept; otherwise the count would
    // be 5 instead of 4.
    rd.add(Mode());
    rd.read(f);
    std::fclose(f);
    ASSERT_EQ(rd.num, ma.num);
    EXPECT_EQ(rd.equal(ma), 1);
    for (int i = 0; i < ma.num; ++i) {
        // This relative bound requires the text to carry nearly the full precision of a double.
        EXPECT_NEAR(rd(i).betaq, ma(i).betaq, 1e-14 * std::fabs(ma(i).betaq));
        EXPECT_EQ(std::string(rd(i).ids), std::string(ma(i).ids));
        for (double x : {-0.5, 0.3, 1.7, 4.5})
            EXPECT_NEAR(rd(i).field(x), ma(i).field(x), 1e-13 * ma(i).maxF);
    }

    // Block layout.
    f = std::tmpfile();
    ma.write(f);
    std::rewind(f);
    char buf[256];
    std::string head;
    // fgets keeps the line ends, so the five pieces join to exactly the text expected below.
    for (int l = 0; l < 5 && std::fgets(buf, sizeof buf, f); ++l) head += buf;
    std::fclose(f);
    EXPECT_EQ(head, "## ModeArray ##\n## num ##\n4\n## *** -------- *** ##\n## Mode ##\n");
}

TEST(ModeSetFile, CountZeroOrNegativeGivesAnEmptySet)
{
    for (const char* text : {"## ModeArray ##\n## num ##\n0\n", "## ModeArray ##\n## num ##\n-3\n"}) {
        FILE* f = std::tmpfile();
        std::fputs(text, f);
        std::rewind(f);
        ModeArray ma;
        ma.add(Mode());
        ma.read(f);
        std::fclose(f);
        EXPECT_EQ(ma.num, 0);
        EXPECT_EQ(ma.mvec, nullptr);
    }
}

TEST(ModeSetFile, FileRoundTripAndAnnouncements)
{
    ScopedTempDir dir;
    ModeArray ma;
    ASSERT_EQ(modeanalysis(slab3(1.45, 1.5, 4.0, 1.45, 1.55), TE, ma, 1), 2);
    CaptureStderr();
    // The two characters become the digits of the file name, sla07.sma.
    ma.write('0', '7');
    const std::string out = GetCapturedStderr();
    char line[300];
    std::string expect = ">> sla07.sma #2\n";
    for (int i = 0; i < 2; ++i) {
        std::snprintf(line, sizeof line, "   (%d) %s,  beta: %.10g,  neff: %.10g,  npcB: %.10g\n", i,
                      ma(i).ids, ma(i).beta, ma(i).neff, ma(i).npcB);
        expect += line;
    }
    EXPECT_EQ(out, expect);
    EXPECT_NE(readfile("sla07.sma").find("## ModeArray ##\n## num ##\n2\n"), std::string::npos);

    ModeArray rd;
    CaptureStderr();
    rd.read('0', '7');
    const std::string in = GetCapturedStderr();
    // Reading lists the modes just as writing does; only the first line differs, so it is cut from
    // the expected text and replaced.
    EXPECT_EQ(in, "<< sla07.sma #2\n" + expect.substr(std::string(">> sla07.sma #2\n").size()));
    EXPECT_EQ(rd.equal(ma), 1);

    // Rewriting truncates the old file.
    ModeArray one;
    one.add(ma(1));
    CaptureStderr();
    one.write('0', '7');
    // rd still holds two modes from the first read, so a count of 1 needs both the truncated file
    // and a replaced set.
    rd.read('0', '7');
    GetCapturedStderr();
    EXPECT_EQ(rd.num, 1);
    EXPECT_EQ(rd.equal(one), 1);
}

// A mode count that the stream does not back ends the read where the stream ends, before
// any storage is made for it; so does a set file cut between two modes.
TEST(ModeSetDeath, UnbackedCountStops)
{
    ScopedTempDir tmp;
    ModeArray ma;
    // The count comes without its label lines and is still read. The exit happens in a child
    // process, so ma stays usable in the test.
    EXPECT_EXIT(
        {
            FILE* f = input("2147483647\n");
            ma.read(f);
        },
        ExitedWithCode(1), "^slamarr: ModeArray: read: the stream ends before mode 0 of 2147483647\\.\n$");
    ModeArray two;
    ASSERT_EQ(modeanalysis(slab3(1.45, 1.5, 4.0, 1.45, 1.55), TE, two, 1), 2);
    std::string text = written([&two](FILE* f) { two.write(f); });
    // The 12 characters replaced are the label line, the digit and both line ends. The count now
    // claims three modes where two follow, so the read stops at index 2.
    text.replace(text.find("## num ##\n2\n"), 12, "## num ##\n3\n");
    EXPECT_EXIT(
        {
            FILE* f = input(text);
            ma.read(f);
        },
        ExitedWithCode(1), "ModeArray: read: the stream ends before mode 2 of 3\\.\n$");
}

// A set whose superposition would evaluate a mode without a slab (the empty mode, which
// only a damaged file puts into a set) is refused with the mode's index.
TEST(ModeSetDeath, EmptyModeInASetIsRefused)
{
    ScopedTempDir tmp;
    ModeArray two;
    ASSERT_EQ(modeanalysis(slab3(1.45, 1.5, 4.0, 1.45, 1.55), TE, two, 1), 2);
    // The argument is an element of the set itself, so it must be copied before the old storage
    // goes. The extra mode also places the empty one, at index 1, between two complete ones.
    two.add(two(0));
    two(1) = Mode();
    // Writing a set with an empty mode succeeds; the refusal comes from the read.
    const std::string text = written([&two](FILE* f) { two.write(f); });
    ModeArray ma;
    EXPECT_EXIT(
        {
            FILE* f = input(text);
            ma.read(f);
        },
        ExitedWithCode(1), "^slamarr: ModeArray: read: mode 1 without a slab\\.\n$");
}

// The listing of a set read back from a file whose label lines fill all eight characters
// stops at the terminated label.
TEST(ModeSetFile, ListingOfAFullLabel)
{
    ScopedTempDir tmp;
    ModeArray one;
    ASSERT_EQ(modeanalysis(slab3(1.45, 1.5, 1.0, 1.45, 1.55), TE, one, 1), 1);
    std::string text = written([&one](FILE* f) { one.write(f); });
    const size_t at = text.find("## ids ##\n");
    // Everything from the ids label up to the next label is swapped for eight one-letter lines.
    // The last of the eight places is needed for the terminator, so H does not show up in the
    // listing.
    text.replace(at, text.find("## zero ##", at) - at, "## ids ##\nA\nB\nC\nD\nE\nF\nG\nH\n");
    writefile("sla01.sma", text);
    ModeArray rd;
    CaptureStderr();
    rd.read('0', '1');
    const std::string err = GetCapturedStderr();
    // The first 31 characters are the 16 of the announcement line and the 15 up to the comma after
    // the label.
    EXPECT_EQ(err.substr(0, 31), "<< sla01.sma #1\n   (0) ABCDEFG,") << err;
}

TEST(ModeSetDeath, Errors)
{
    ModeArray ma;
    EXPECT_EXIT(ma.remove(0), ExitedWithCode(1),
                "^slamarr: ModeArray: remove: argument out of range\\.\n$");
    // With one mode in the set, 0 is the sole valid index; 1 and -1 test the range on either side.
    ma.add(Mode());
    EXPECT_EXIT(ma.remove(1), ExitedWithCode(1), "^slamarr: ModeArray: remove: argument out of range\\.");
    EXPECT_EXIT(ma.remove(-1), ExitedWithCode(1), "ModeArray: remove: argument out of range");
    EXPECT_EXIT(ma.read(stdout), ExitedWithCode(1), "^slamarr: ModeArray: read\\.\n$");
    EXPECT_EXIT(ma.read(stderr), ExitedWithCode(1), "^slamarr: ModeArray: read\\.\n$");
    // slamarrerror adds the prefix, the full stop and the line end itself, so callers pass the
    // bare text.
    EXPECT_EXIT(slamarrerror("some text"), ExitedWithCode(1), "^slamarr: some text\\.\n$");
}

}  // namespace

// Floquet-Bloch mode container and folding into the base period (no solve needed).

#include <gtest/gtest.h>

#include "bep/fbmode.h"

namespace {

// L is nonzero and st has storage of its own, so copies can be tested down to the boundaries;
// nothing is solved, so beta and neff are plain labels here.
FBMode tagged(double beta, double neff)
{
    FBMode m;
    m.beta = beta;
    m.neff = neff;  // tag that tells equal betas apart
    m.L = 1.0;
    m.st = SegWgStruct(3);
    return m;
}

// The tag is the position in the list: {1.0, 3.0} gives tags 0 and 1, which lets a test see where
// each mode ended up after reordering.
FBModeArray fromlist(const std::vector<double>& betas)
{
    FBModeArray a;
    for (size_t i = 0; i < betas.size(); ++i) a.add(tagged(betas[i], static_cast<double>(i)));
    return a;
}

TEST(FBMode, WrapFoldsIntoTheBasePeriod)
{
    FBMode m;
    m.st = SegWgStruct(3);
    // Three segments have four boundaries, and L has to equal hz(3) - hz(0), here 2.0.
    m.st.hz(0) = 0.0;
    m.st.hz(1) = 0.5;
    m.st.hz(2) = 1.5;
    m.st.hz(3) = 2.0;
    m.L = 2.0;
    // The two ends of the period are not interchangeable. Points above the end fold down into [0,
    // 2), so 4.0 gives 0.0; points below the start fold up into (0, 2], so -2.0 gives 2.0. Points
    // already inside, both ends included, stay put.
    const struct {
        double z, w;
    } cases[] = {{2.5, 0.5}, {-0.5, 1.5}, {4.0, 0.0}, {-2.0, 2.0}, {2.0, 2.0},
                 {0.0, 0.0}, {1.25, 1.25}, {10.75, 0.75}, {-9.25, 0.75}, {6.0, 0.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(m.wrap(c.z), c.w) << "z = " << c.z;

    // Shifted base period [3, 5].
    for (int i = 0; i <= 3; ++i) m.st.hz(i) += 3.0;
    // 5.5 moves down by one period, while 1.0 and 0.5 move up by two: 1.0 + 4.0 lands on the upper
    // end 5.0, not on 3.0.
    EXPECT_DOUBLE_EQ(m.wrap(5.5), 3.5);
    EXPECT_DOUBLE_EQ(m.wrap(1.0), 5.0);
    EXPECT_DOUBLE_EQ(m.wrap(0.5), 2.5 + 2.0);
}

TEST(FBModeDeathTest, EvaluationRefusesOtherComponentsAndTooFewPoints)
{
    FBMode m;
    m.st = SegWgStruct(3);
    // A mode without a solved period is refused with another message, so st and L are set to get
    // to the checks meant here.
    m.L = 3.0;
    m.beta = 0.0;
    EXPECT_EXIT(m.field(SZ, 0.0, 0.5), ::testing::ExitedWithCode(1),
                "\nfbmode: field: cp not implemented.\n");
    EXPECT_EXIT(m.fbmprof(ER, 0.0, 0.5), ::testing::ExitedWithCode(1),
                "\nfbmode: fbmprof: cp.\n");
    EXPECT_EXIT(m.field(EY, Interval(0, 1), 1, Interval(0, 1), 10),
                ::testing::ExitedWithCode(1), "fbmode: discretized field: npx, npz\\.");
    EXPECT_EXIT(m.field(EY, MOD, Interval(0, 1), 10, Interval(0, 1), 1),
                ::testing::ExitedWithCode(1), "fbmode: discretized field: npx, npz\\.");
    EXPECT_EXIT(m.field(EY, 0.0, 0.0, 1.0, 1.0, 1), ::testing::ExitedWithCode(1),
                "fbmode: discretized field: np\\.");
    EXPECT_EXIT(m.field(HY, ORG, 0.0, 0.0, 1.0, 1.0, 0), ::testing::ExitedWithCode(1),
                "fbmode: discretized field: np\\.");
}

TEST(FBModeArray, AccessIsChecked)
{
    FBModeArray a = fromlist({1.0, 2.0});
    EXPECT_EQ(a(1).beta, 2.0);
    a(1).beta = 5.0;
    EXPECT_EQ(a.mvec[1].beta, 5.0);
    const FBModeArray& c = a;
    EXPECT_EQ(c(0).beta, 1.0);
    // Index 2 equals num and is the first illegal one. EXPECT_EXIT runs the call in a child
    // process, so a keeps its two modes for the checks that follow.
    EXPECT_EXIT(a(2), ::testing::ExitedWithCode(1), "\nfbmode: FBModeArray: \\(\\) out of range.\n");
    EXPECT_EXIT(a(-1), ::testing::ExitedWithCode(1), "FBModeArray: \\(\\) out of range");
    EXPECT_EXIT(c(2), ::testing::ExitedWithCode(1), "FBModeArray: \\(\\) out of range");
    EXPECT_EXIT(a.remove(2), ::testing::ExitedWithCode(1),
                "\nfbmode: FBModeArray: remove: argument out of range.\n");
    EXPECT_EXIT(a.remove(-1), ::testing::ExitedWithCode(1),
                "FBModeArray: remove: argument out of range");
    FBModeArray e;
    EXPECT_EXIT(e(0), ::testing::ExitedWithCode(1), "FBModeArray: \\(\\) out of range");
}

TEST(FBModeArray, RemoveAddMergeAndCopies)
{
    FBModeArray a = fromlist({4.0});
    // Removing the last mode leaves a null mvec, and add has to work from that state again.
    a.remove(0);
    EXPECT_EQ(a.num, 0);
    EXPECT_EQ(a.mvec, nullptr);
    a.add(tagged(7.0, 0.0));
    ASSERT_EQ(a.num, 1);
    EXPECT_EQ(a(0).beta, 7.0);

    FBModeArray b = fromlist({1.0, 2.0, 3.0});
    b.remove(1);
    ASSERT_EQ(b.num, 2);
    EXPECT_EQ(b(0).beta, 1.0);
    EXPECT_EQ(b(1).beta, 3.0);

    // The source is the array being extended: its two modes must be read with the old count and
    // survive the growth.
    b.merge(b);
    ASSERT_EQ(b.num, 4);
    const double want[] = {1.0, 3.0, 1.0, 3.0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b(i).beta, want[i]);

    FBModeArray c(b);  // deep: changing the copy leaves the original
    c(0).beta = -1.0;
    // st holds its boundaries in separate storage, so a copy of the mode alone would not prove
    // independence.
    c(0).st.hz(0) = 99.0;
    EXPECT_EQ(b(0).beta, 1.0);
    EXPECT_NE(b(0).st.hz(0), 99.0);
    auto& cself = c;  // self-assignment through an alias
    c = cself;
    EXPECT_EQ(c.num, 4);
    b = a;
    EXPECT_EQ(b.num, 1);
    // b took its mode from a, so its beta must outlive the clearing of a.
    a.clear();
    EXPECT_EQ(a.num, 0);
    EXPECT_EQ(a.mvec, nullptr);
    EXPECT_EQ(b(0).beta, 7.0);
}

TEST(FBModeArray, SortDescendingFirstOfEqualsWins)
{
    FBModeArray a = fromlist({1.0, 3.0, 2.0, 3.0});
    a.sort();
    const double beta[] = {3.0, 3.0, 2.0, 1.0};
    const double tag[] = {1.0, 3.0, 2.0, 0.0};  // the former second mode comes first
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a(i).beta, beta[i]);
        EXPECT_EQ(a(i).neff, tag[i]);
    }
    FBModeArray one = fromlist({2.0});
    one.sort();
    EXPECT_EQ(one(0).beta, 2.0);
    FBModeArray none;
    none.sort();
    EXPECT_EQ(none.num, 0);
}

}  // namespace

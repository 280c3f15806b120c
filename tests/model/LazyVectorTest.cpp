#include "formats/LazyVector.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

LazyVector<int> Pending(int& builds)
{
    LazyVector<int> values;
    values.BuildOnFirstUse([&builds](std::vector<int>& made) {
        ++builds;
        made = {3, 1, 2};
    });
    return values;
}

} // namespace

TEST(LazyVector, ReadingThroughAConstVectorBuildsOnce)
{
    int builds = 0;
    LazyVector<int> values;
    values.BuildOnFirstUse([&builds](std::vector<int>& made) {
        ++builds;
        made = {3, 1, 2};
    });
    EXPECT_TRUE(values.Pending());
    EXPECT_EQ(builds, 0);
    const LazyVector<int>& view = values;
    ASSERT_EQ(view.size(), 3u);
    EXPECT_EQ(view[0], 3);
    EXPECT_EQ(std::vector<int>(view.begin(), view.end()), (std::vector<int>{3, 1, 2}));
    EXPECT_FALSE(values.Pending());
    EXPECT_EQ(builds, 1);
}

TEST(LazyVector, CopiesHoldTheBuiltContentsAndNoBuilder)
{
    int builds = 0;
    LazyVector<int> source = Pending(builds);
    LazyVector<int> copy;
    copy = source;
    EXPECT_FALSE(copy.Pending());
    EXPECT_EQ(copy, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(source, copy);
    EXPECT_EQ(builds, 1);
}

TEST(LazyVector, ChangesApplyToTheBuiltContents)
{
    int builds = 0;
    LazyVector<int> values = Pending(builds);
    values.insert(values.begin(), 0);
    values.push_back(9);
    std::erase_if(values, [](int v) { return v == 1; });
    EXPECT_EQ(values, (std::vector<int>{0, 3, 2, 9}));

    LazyVector<int> cleared = Pending(builds);
    cleared.clear();
    EXPECT_TRUE(cleared.empty());
    EXPECT_EQ(builds, 1);
}

// A builder whose source cannot be read now (a file written over) builds
// nothing: the vector reads as empty and waits, and a later use that can
// read it gets the real contents instead of the empty ones.
TEST(LazyVector, ABuilderThatCannotReadItsSourceIsTriedAgain)
{
    bool readable = false;
    int attempts = 0;
    LazyVector<int> values;
    values.BuildWhenReadable([&](std::vector<int>& made) {
        ++attempts;
        made = {9}; // what a failing read may leave behind
        if (!readable)
            return false;
        made = {3, 1, 2};
        return true;
    });
    const LazyVector<int>& view = values;
    EXPECT_TRUE(view.empty());
    EXPECT_TRUE(values.Pending());
    EXPECT_EQ(view.size(), 0u);
    readable = true;
    EXPECT_EQ(std::vector<int>(view.begin(), view.end()), (std::vector<int>{3, 1, 2}));
    EXPECT_FALSE(values.Pending());
    EXPECT_EQ(view.size(), 3u);
    EXPECT_EQ(attempts, 3);
}

// A list copied shares its items until one side changes them: whatever way
// the change takes, the other copies keep the items they had.

#include "formats/CopyOnWriteList.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using List = CopyOnWriteList<int>;

TEST(CopyOnWriteList, EveryChangeToACopyLeavesTheOthersAsTheyWere)
{
    // Each entry changes the copy by a different route. Writable references and iterators count as
    // changes too, so obtaining one must already separate the copy from the original.
    const struct {
        const char* name;
        std::function<void(List& copy)> change;
        std::vector<int> expected;
    } cases[] = {
        {"edit", [](List& c) { c.edit()[0] = 9; }, {9, 2, 3}},
        {"through an iterator", [](List& c) { *c.begin() = 9; }, {9, 2, 3}},
        {"through the end", [](List& c) { *(c.end() - 1) = 9; }, {1, 2, 9}},
        {"by index", [](List& c) { c[1] = 9; }, {1, 9, 3}},
        {"front", [](List& c) { c.front() = 9; }, {9, 2, 3}},
        {"back", [](List& c) { c.back() = 9; }, {1, 2, 9}},
        {"push_back", [](List& c) { c.push_back(4); }, {1, 2, 3, 4}},
        {"resize", [](List& c) { c.resize(1); }, {1}},
        {"clear", [](List& c) { c.clear(); }, {}},
        {"assigned", [](List& c) { c = List{7}; }, {7}},
        // Positions found in the shared items, before the copy is its own.
        {"insert at a shared position", [](List& c) { c.insert(c.cbegin() + 1, 8); },
         {1, 8, 2, 3}},
        {"erase at a shared position", [](List& c) { c.erase(c.cbegin() + 1); }, {1, 3}},
        {"erase a shared range", [](List& c) { c.erase(c.cbegin(), c.cbegin() + 2); }, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const List original{1, 2, 3};
        List copy = original;
        // Confirms that the two really share before the change; otherwise the checks below would
        // pass without testing the separation.
        ASSERT_EQ(copy.Identity(), original.Identity());
        c.change(copy);
        EXPECT_EQ(original.values(), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(copy.values(), c.expected);
        // No entry restores 1, 2, 3, so the lists must compare unequal after each change.
        EXPECT_EQ(copy == original, (c.expected == std::vector<int>{1, 2, 3}));
    }
}

TEST(CopyOnWriteList, ReadingAndComparingShareTheItems)
{
    const List original{1, 2, 3};
    List copy = original;
    // The const reference selects the read-only overloads. On the non-const copy, begin or an
    // index hands out write access, which the cases above treat as a change.
    const List& readOnly = copy;
    int sum = 0;
    for (int item : readOnly)
        sum += item;
    EXPECT_EQ(sum + readOnly[0] + readOnly.front() + readOnly.back() + int(readOnly.size()), 6 + 1 + 1 + 3 + 3);
    EXPECT_TRUE(copy == original);
    // Neither the reads nor the comparison may have split the two.
    EXPECT_EQ(copy.Identity(), original.Identity());
    // Equal items held apart are equal too.
    EXPECT_TRUE(List({1, 2, 3}) == original);
    EXPECT_FALSE(List({1, 2}) == original);
    // A list made without items equals one made from an empty vector.
    EXPECT_TRUE(List() == List(std::vector<int>{}));
}

} // namespace

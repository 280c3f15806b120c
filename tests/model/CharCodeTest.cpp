/*
 * Pins down the lookup and the ordering of character codes: the search gives a lower-bound
 * position by code alone, while the sort also ranks equal codes by selector.
 */
#include "model/CharCode.h"

#include <gtest/gtest.h>

namespace {

TEST(FindCharCodeIndex, EmptyArrayGivesMinusOne)
{
    // An empty array is the special case: a lower bound would give 0 here, the array's size.
    EXPECT_EQ(FindCharCodeIndex({}, 0x42), -1);
}

struct FindCase {
    uint32_t key;
    int expected;
};

class FindCharCodeIndexLowerBound : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindCharCodeIndexLowerBound, GivesFirstCodeNotBelowKey)
{
    // The second value never takes part: the first of the equal codes is found
    // even though its selector is the largest.
    const std::vector<CCharCode> codes{{0x41, 0}, {0x42, 0xE0100}, {0x42, 0}, {0x45, 0}, {0x80000000u, 0}};
    EXPECT_EQ(FindCharCodeIndex(codes, GetParam().key), GetParam().expected);
}

// 0x43 is absent and gives 3, the place of 0x45; 0xFFFFFFFF lies above every code and gives 5, the
// size. 0x80000000 would sort below 0x41 if compared as signed. Test names show the key in
// decimal, so 0x42 runs as key_66.
INSTANTIATE_TEST_SUITE_P(Cases, FindCharCodeIndexLowerBound,
                         ::testing::Values(FindCase{0x00, 0}, FindCase{0x41, 0}, FindCase{0x42, 1},
                                           FindCase{0x43, 3}, FindCase{0x46, 4}, FindCase{0x80000000u, 4},
                                           FindCase{0xFFFFFFFFu, 5}),
                         [](const auto& info) { return "key_" + std::to_string(info.param.key); });

TEST(FindCharCodeIndex, FindsPositionsInThePlainExample)
{
    const std::vector<CCharCode> codes{{0x41, 0}, {0x42, 0}, {0x42, 0}, {0x45, 0}};
    EXPECT_EQ(FindCharCodeIndex(codes, 0x42), 1);
    EXPECT_EQ(FindCharCodeIndex(codes, 0x43), 3);
    EXPECT_EQ(FindCharCodeIndex(codes, 0x46), 4);
}

TEST(SortCharCodes, OrdersByCodeThenSelectorAsUnsigned)
{
    std::vector<CCharCode> codes{{0x8DDB, 0xE0101}, {0xFFFFFFF0u, 0}, {0x8DDB, 0}, {0x41, 0xFE00},
                                 {0x8DDB, 0xFE00},  {0x80000000u, 0}, {0x41, 0}};
    SortCharCodes(codes);
    // The three 0x8DDB entries end up by selector: 0, 0xFE00, 0xE0101.
    const std::vector<CCharCode> expected{{0x41, 0},           {0x41, 0xFE00},    {0x8DDB, 0},
                                          {0x8DDB, 0xFE00},    {0x8DDB, 0xE0101}, {0x80000000u, 0},
                                          {0xFFFFFFF0u, 0}};
    EXPECT_EQ(codes, expected);
}

} // namespace
